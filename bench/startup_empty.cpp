// The start-up of Qt itself, for the start-up benchmark: a program that shows
// one empty QWidget and ends once it has been painted.

#include <QApplication>
#include <QWidget>

#include "bench/first_paint.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tavlo::bench::StartWatchdog();
    QWidget widget;
    widget.show();
    return tavlo::bench::ExecUntilFirstPaint();
}
