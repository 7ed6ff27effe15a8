#include "core/launch_file_kind.h"

#include "core/program_file_names.h"

namespace tavlo {

LaunchFileKind KindOfLaunchFile(std::string_view path, std::string_view bytes) {
    const LaunchFileKind named = LaunchFileKindOfPath(path);
    if (named != LaunchFileKind::Auto) {
        return named;
    }
    return KindFromCheck(CheckDllXml(bytes, LaunchFileKind::Auto));
}

LaunchFileKind KindFromCheck(const CheckResult& check) {
    return check.checkedAs;
}

std::string LibraryFolderOf(LaunchFileKind kind, const std::string& appFolder, char separator) {
    if (kind != LaunchFileKind::ExeXml) {
        return appFolder;
    }
    return appFolder + separator + std::string(kExeLibraryFolderName);
}

}  // namespace tavlo
