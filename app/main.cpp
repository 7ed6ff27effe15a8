#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "platform/app_folder.h"
#include "platform/modRegistry.h"
#include "platform/native_file_system.h"
#include "platform/shell.h"
#include "platform/special_folder.h"
#include "ui/Form1.h"
#include "ui/qt_file_dialog_backend.h"
#include "ui/qt_message_box.h"

#ifdef _WIN32
#include "platform/file_dialog_backend_windows.h"
#endif

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlo"));

    tavlo::NativeFileSystem files;
    tavlo::QtMessageBox messages;
    const auto registryBackend = tavlo::MakeSystemRegistryBackend();
    tavlo::modRegistry registry(*registryBackend);
    // The Windows common dialogs where there are some, Qt's elsewhere.
#ifdef _WIN32
    tavlo::WindowsFileDialogBackend dialogs;
#else
    tavlo::QtFileDialogBackend dialogs;
#endif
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
#ifndef _WIN32
    dialogs.SetParent(&form);
#endif
    form.Form_Load();
    form.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form.size(),
                                         QGuiApplication::primaryScreen()->availableGeometry()));
    form.show();
    return QApplication::exec();
}
