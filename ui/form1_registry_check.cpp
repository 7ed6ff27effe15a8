#include "ui/Form1.h"

namespace tavlo {

void Form1::Command14_Click() {}

}  // namespace tavlo
