#include "ui/Form1.h"

namespace tavlo {

void Form1::Command10_Click() {}

void Form1::ExtractSections(const std::string&) {}

}  // namespace tavlo
