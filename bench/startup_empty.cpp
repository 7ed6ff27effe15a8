// The start-up benchmark's yardstick: a Qt program that shows one empty
// QWidget and ends once it has been painted.

#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavlo::bench::StartWatchdog();
    QWidget widget;
    widget.show();
    return tavlo::bench::ExecUntilFirstPaint(widget);
}
