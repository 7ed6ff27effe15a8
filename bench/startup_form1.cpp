// The program's own start-up for the start-up benchmark: the real Form1 with
// the real services, made as app/main.cpp makes them off Windows (where the
// benchmark runs), Form_Load, shown; the program ends once the window has
// been painted. With a number as its argument it ends with code 4 unless the
// library holds that many sections.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <cstdlib>

#include "bench/first_paint.h"
#include "platform/app_folder.h"
#include "platform/modRegistry.h"
#include "platform/native_file_system.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "ui/Form1.h"
#include "ui/qt_file_dialog_backend.h"
#include "ui/qt_message_box.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));
    tavlo::bench::StartWatchdog();

    tavlo::NativeFileSystem files;
    tavlo::QtMessageBox messages;
    const auto registryBackend = tavlo::MakeSystemRegistryBackend();
    tavlo::modRegistry registry(*registryBackend);
    tavlo::QtFileDialogBackend dialogs;
    const auto shell = tavlo::MakeNativeShell();

    tavlo::Form1Services services;
    services.messages = &messages;
    services.files = &files;
    services.appFolder = tavlo::ApplicationFolder();
    services.specialFolder = &tavlo::GetSpecialFolderPath;
    services.registry = &registry;
    services.dialogs = &dialogs;
    services.shell = shell.get();

    tavlo::Form1 form(std::move(services));
    messages.SetParent(&form);
    dialogs.SetParent(&form);
    form.Form_Load();
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         QGuiApplication::primaryScreen()->availableGeometry()));
    form.show();
    const int code = tavlo::bench::ExecUntilFirstPaint(form);
    if (argc > 1 && form.sectionTable().count != std::atoi(argv[1])) {
        return 4;
    }
    return code;
}
