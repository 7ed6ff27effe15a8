#include <string>

#include "core/program_file_names.h"
#include "platform/cFileDialog.h"
#include "platform/shell.h"
#include "window_logic/main_window.h"

namespace tavlo {

// Browse: another dll.xml or exe.xml to work on, opened as a choice in the
// launch files' list is. The name is taken as chosen: a file that is not
// there yet is neither backed up nor checked.
void MainWindow::Browse() {
    cFileDialog dialog(*services_.dialogs);
    // Either kind of launch file, each in its own library.
    dialog.Filter("DLL.XML or EXE.XML file|" + std::string(kDllXmlName) + ";" +
                  std::string(kExeXmlName));
    dialog.ShowOpen();
    if (dialog.Cancel()) {
        return;
    }
    OpenLaunchFile(dialog.FileName());
}

// Exit: closing the main window ends the program; nothing is asked.
void MainWindow::Exit() {
    view_.Close();
}

// Open XML Folder: the folder that holds DllXmlPath, with its trailing
// separator, in the file browser. A path without a folder opens nothing.
void MainWindow::OpenXmlFolder() {
    const FileSystem& files = *services_.files;
    const std::string folder = FolderOf(files, dllXmlPath_);
    if (folder.empty() && (dllXmlPath_.empty() || dllXmlPath_.front() != files.Separator())) {
        return;
    }
    services_.shell->Execute(view_.Handle(), "explore", folder + files.Separator(), "", "",
                             kSwShowNormal);
}

// Open DLL.XML: Notepad on DllXmlPath, which the shell hands over as one
// argument, spaces and all.
void MainWindow::OpenDllXml() {
    services_.shell->Execute(view_.Handle(), "open", "notepad", dllXmlPath_, "", kSwShowNormal);
}

}  // namespace tavlo
