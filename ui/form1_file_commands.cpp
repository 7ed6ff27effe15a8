#include "ui/Form1.h"

namespace tavlo {

void Form1::Command8_Click() {}

void Form1::Command11_Click() {}

void Form1::Command12_Click() {}

void Form1::Command13_Click() {}

}  // namespace tavlo
