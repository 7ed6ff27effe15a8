#include "bench/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

namespace tavlo::bench {

namespace {

class QuitOnPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Queued, so the painted frame is flushed before the loop ends.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void StartWatchdog() {
    QTimer::singleShot(10000, [] { std::_Exit(3); });
}

int ExecUntilFirstPaint(QWidget& widget) {
    QuitOnPaint filter;
    widget.installEventFilter(&filter);
    const int code = QApplication::exec();
    widget.removeEventFilter(&filter);
    return code;
}

}  // namespace tavlo::bench
