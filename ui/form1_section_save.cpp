#include "ui/Form1.h"

namespace tavlo {

void Form1::Command2_Click() {}

}  // namespace tavlo
