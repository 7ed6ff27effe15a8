#include "bench/first_paint.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace tavlo::bench {

namespace {

// With TAVLO_BENCH_SNAPSHOT set to a file name, the painted window is saved
// there as a picture, to see that the programs show the same.
void SaveSnapshot(QWidget& window) {
    const QByteArray file = qgetenv("TAVLO_BENCH_SNAPSHOT");
    if (!file.isEmpty()) {
        window.grab().save(QString::fromLocal8Bit(file));
    }
}

class QuitOnPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && qobject_cast<QDialog*>(widget) == nullptr) {
                // Queued, so the painted frame is flushed before the loop ends.
                QMetaObject::invokeMethod(
                    qApp,
                    [widget] {
                        SaveSnapshot(*widget);
                        QCoreApplication::quit();
                    },
                    Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void StartWatchdog() {
    QTimer::singleShot(10000, [] {
        // Says what holds the window up, for whoever runs the benchmark.
        for (const QWidget* window : QApplication::topLevelWidgets()) {
            if (const auto* box = qobject_cast<const QMessageBox*>(window);
                box && box->isVisible()) {
                std::fprintf(stderr, "a message box is waiting: %s\n", qPrintable(box->text()));
            }
        }
        std::_Exit(3);
    });
}

int ExecUntilFirstPaint() {
    QuitOnPaint filter;
    qApp->installEventFilter(&filter);
    const int code = QApplication::exec();
    qApp->removeEventFilter(&filter);
    return code;
}

}  // namespace tavlo::bench
