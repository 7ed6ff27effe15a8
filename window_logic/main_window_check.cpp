#include "window_logic/main_window.h"

namespace tavlo {

void MainWindow::CheckAtStart() {}

void MainWindow::CheckDllXml() {}

}  // namespace tavlo
