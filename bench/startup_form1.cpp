// The program's own start-up for the start-up benchmark: the real program
// (ui/program.h), Form_Load, shown; the program ends once the window has
// been painted. With a number as its argument it ends with code 4 unless the
// library holds that many sections.

#include <QApplication>
#include <cstdlib>

#include "bench/first_paint.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    tavlo::bench::StartWatchdog();

    tavlo::Program program;
    program.Start();
    const int code = tavlo::bench::ExecUntilFirstPaint(program.form());
    if (argc > 1 && program.form().sectionTable().count != std::atoi(argv[1])) {
        return 4;
    }
    return code;
}
