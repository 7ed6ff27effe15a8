#include <string>

#include "platform/cFileDialog.h"
#include "platform/shell.h"
#include "ui/Form1.h"

namespace tavlo {

// Browse: another dll.xml to work on. The name is taken as chosen; nothing
// is read.
void Form1::Command8_Click() {
    cFileDialog dialog(*services_.dialogs);
    dialog.Filter("DLL.XML file|dll.xml");
    dialog.ShowOpen();
    if (dialog.Cancel()) {
        return;
    }
    SetDllXmlPath(dialog.FileName());
}

// Exit: closing the main window ends the program; nothing is asked.
void Form1::Command11_Click() {
    close();
}

// Open XML Folder: the folder that holds DllXmlPath, with its trailing
// separator, in the file browser. A path without a folder opens nothing.
void Form1::Command12_Click() {
    const FileSystem& files = *services_.files;
    const std::string path = DllXmlPath();
    const std::string folder = FolderOf(files, path);
    if (folder.empty() && (path.empty() || path.front() != files.Separator())) {
        return;
    }
    services_.shell->Execute(static_cast<std::intptr_t>(winId()), "explore",
                             folder + files.Separator(), "", "", kSwShowNormal);
}

// Open DLL.XML: Notepad on DllXmlPath, which the shell hands over as one
// argument, spaces and all.
void Form1::Command13_Click() {
    services_.shell->Execute(static_cast<std::intptr_t>(winId()), "open", "notepad", DllXmlPath(),
                             "", kSwShowNormal);
}

}  // namespace tavlo
