#include "ui/Form1.h"

namespace tavlo {

void Form1::Command3_Click() {}

void Form1::Command4_Click() {}

void Form1::Command6_Click() {}

void Form1::Command7_Click() {}

void Form1::List1_DblClick() {}

void Form1::List2_DblClick() {}

}  // namespace tavlo
