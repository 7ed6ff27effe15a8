#include "core/module_path.h"

#include <cctype>
#include <vector>

namespace tavlo {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool IsDriveLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

ModulePathForm FormOfModulePath(std::string_view path) {
    if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
        return path.size() >= 3 && IsSeparator(path[2]) ? ModulePathForm::Absolute
                                                        : ModulePathForm::Unknown;
    }
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\?\C:\... and \\.\device name no share.
        if (path.size() >= 3 && (path[2] == '?' || path[2] == '.')) {
            return ModulePathForm::Unknown;
        }
        return ModulePathForm::Unc;
    }
    if (!path.empty() && IsSeparator(path[0])) {
        return ModulePathForm::Unknown;
    }
    return ModulePathForm::Relative;
}

std::string JoinWindowsPath(std::string_view folder, std::string_view relative) {
    std::string joined(folder);
    while (!joined.empty() && IsSeparator(joined.back())) {
        joined.pop_back();
    }
    return joined + '\\' + std::string(relative);
}

std::optional<std::string> HostPathOf(FileSystem& fs, const std::string& dosDevices,
                                      std::string_view windowsPath) {
    const ModulePathForm form = FormOfModulePath(windowsPath);
    if (form != ModulePathForm::Absolute && form != ModulePathForm::Unc) {
        return std::nullopt;
    }
    if (dosDevices.empty()) {
        // Only a file system that reads Windows paths itself takes them.
        if (fs.Separator() != '\\') {
            return std::nullopt;
        }
        return std::string(windowsPath);
    }
    if (form == ModulePathForm::Unc) {
        return std::nullopt;
    }
    // Wine names the drives' entries in small letters ("c:"); one made by
    // hand may have a capital.
    const std::string drive{
        static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0]))), ':'};
    // Windows takes out "." and ".." by the names alone, before it looks at
    // the disk ("C:\..\a.dll" is C:\a.dll), so they never lead out of the
    // drive through the link in dosdevices.
    std::vector<std::string> names;
    std::size_t at = 3;
    while (at <= windowsPath.size()) {
        std::size_t end = at;
        while (end < windowsPath.size() && !IsSeparator(windowsPath[end])) {
            ++end;
        }
        const std::string_view name = windowsPath.substr(at, end - at);
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (!name.empty() && name != ".") {
            names.emplace_back(name);
        }
        at = end + 1;
    }
    std::string host = dosDevices + fs.Separator() + fs.MatchName(dosDevices, drive);
    for (const std::string& name : names) {
        const std::string folder = host;
        host = folder + fs.Separator() + fs.MatchName(folder, name);
    }
    return host;
}

}  // namespace tavlo
