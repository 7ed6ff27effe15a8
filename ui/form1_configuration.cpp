#include "ui/Form1.h"

namespace tavlo {

void Form1::Command5_Click() {}

void Form1::Command9_Click() {}

}  // namespace tavlo
