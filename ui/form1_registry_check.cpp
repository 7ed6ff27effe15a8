#include "core/trust_check.h"
#include "ui/Form1.h"

namespace tavlo {

// Registry Check
void Form1::Command14_Click() {
    RegistryCheckClick(*services_.registry, *services_.messages);
}

}  // namespace tavlo
