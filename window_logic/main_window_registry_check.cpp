#include "core/trust_check.h"
#include "window_logic/main_window.h"

namespace tavlo {

void MainWindow::RegistryCheck() {
    RegistryCheckClick(*services_.registry, *services_.messages);
}

}  // namespace tavlo
