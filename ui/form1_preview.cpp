#include "ui/Form1.h"

namespace tavlo {

void Form1::Command1_Click() {}

}  // namespace tavlo
