// The program's own start-up for the start-up benchmark: the real program
// (ui/program.h) with its real services, start-up and the main window shown;
// it ends once the window has been painted. With a number as its argument it
// ends with code 4 unless the library list shows that many sections.

#include <QApplication>
#include <QListWidget>
#include <cstdlib>

#include "bench/first_paint.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    tavlo::bench::StartWatchdog();

    tavlo::Program program;
    program.Start();
    const int code = tavlo::bench::ExecUntilFirstPaint();
    if (argc > 1) {
        int shown = -1;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (const auto* list = window->findChild<QListWidget*>(QStringLiteral("List1"))) {
                shown = list->count();
            }
        }
        if (shown != std::atoi(argv[1])) {
            return 4;
        }
    }
    return code;
}
