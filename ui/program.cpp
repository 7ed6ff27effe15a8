#include "ui/program.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "ui/qt_message_box.h"
#include "window_logic/system_services.h"

#ifdef _WIN32
#include "platform/windows/file_dialog_backend_windows.h"
#else
#include "ui/qt_file_dialog_backend.h"
#endif

namespace tavlo {

struct Program::Services : SystemServices {
    QtMessageBox messages;
    // The Windows common dialogs where there are some, Qt's elsewhere.
#ifdef _WIN32
    WindowsFileDialogBackend dialogs;
#else
    QtFileDialogBackend dialogs;
#endif
};

Program::Program() : services_(std::make_unique<Services>()) {
    form_ =
        std::make_unique<Form1>(services_->ForMainWindow(services_->messages, services_->dialogs));
    cleanupFiles_ = &services_->cleanupFiles;
    services_->messages.SetParent(form_.get());
#ifndef _WIN32
    services_->dialogs.SetParent(form_.get());
#endif
}

Program::Program(WindowServices services, FileSystem& cleanupFiles)
    : form_(std::make_unique<Form1>(std::move(services))), cleanupFiles_(&cleanupFiles) {}

Program::~Program() = default;

void Program::Start() {
    form_->Form_Load();
    form_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, form_->size(),
                                           QGuiApplication::primaryScreen()->availableGeometry()));
    form_->show();
    // The window first: the user works while the leftovers go.
    cleanup_.emplace(*cleanupFiles_, form_->logic().temporaryFileFolders());
}

}  // namespace tavlo
