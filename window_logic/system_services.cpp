#include "window_logic/system_services.h"

#include "platform/app_folder.h"
#include "platform/shell_folder.h"
#include "platform/simulator_folder.h"
#include "window_logic/data_folder_message.h"

namespace tavlo {

WindowServices SystemServices::ForMainWindow(MessageBox& messages, FileDialogBackend& dialogs) {
    WindowServices s;
    s.messages = &messages;
    s.files = &files;
    s.appFolder = SettleDataFolder(files, messages, ProgramDataFolderFacts());
    s.specialFolder = &GetSpecialFolderPath;
    s.registry = &registry;
    s.dialogs = &dialogs;
    s.shell = shell.get();
    // The search runs beside the window and may outlive these services
    // (the user quits while a drive hangs): it has a file system of its own.
    s.findLaunchFiles = [] {
        NativeFileSystem searchFiles;
        return FindLaunchFiles(searchFiles, LaunchFileFolders());
    };
    s.surroundingsOf = [this](const std::string& path) {
        return SurroundingsOfLaunchFile(files, path);
    };
    return s;
}

}  // namespace tavlo
