#include "core/dll_xml_files.h"

namespace tavlo {

std::string DllXmlRelativePath(char separator) {
    std::string path;
    for (std::string_view folder : kDllXmlFolders) {
        path.append(folder);
        path.push_back(separator);
    }
    path.append(kDllXmlName);
    return path;
}

std::string DllXmlUnder(const FileSystem& fs, const std::string& appData) {
    return appData + fs.Separator() + DllXmlRelativePath(fs.Separator());
}

std::string BackupPathOf(const std::string& dllXmlPath) {
    return dllXmlPath + std::string(kBackupExtension);
}

bool MakeBackupOnce(FileSystem& fs, const std::string& dllXmlPath) {
    const std::string backup = BackupPathOf(dllXmlPath);
    if (!fs.Exists(dllXmlPath) || fs.Exists(backup)) {
        return false;
    }
    fs.Copy(dllXmlPath, backup);
    return true;
}

}  // namespace tavlo
