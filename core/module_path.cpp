#include "core/module_path.h"

#include <cctype>
#include <vector>

#include "core/text_rules.h"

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
    return HostPaths(fs, dosDevices).Of(windowsPath);
}

std::optional<std::string> HostPaths::Of(std::string_view windowsPath) {
    const ModulePathForm form = FormOfModulePath(windowsPath);
    if (form != ModulePathForm::Absolute && form != ModulePathForm::Unc) {
        return std::nullopt;
    }
    if (dosDevices_.empty()) {
        // Only a file system that reads Windows paths itself takes them.
        if (fs_.Separator() != '\\') {
            return std::nullopt;
        }
        return std::string(windowsPath);
    }
    if (form == ModulePathForm::Unc) {
        return std::nullopt;
    }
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
    // Wine names the drives' entries in small letters ("c:"); one made by
    // hand may have a capital.
    std::string key{static_cast<char>(std::tolower(static_cast<unsigned char>(windowsPath[0]))),
                    ':'};
    auto found = folders_.find(key);
    if (found == folders_.end()) {
        found =
            folders_.emplace(key, dosDevices_ + fs_.Separator() + fs_.MatchName(dosDevices_, key))
                .first;
    }
    std::string host = found->second;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string lower = ToLowerAnsi(names[i]);
        if (i + 1 == names.size()) {
            // The last name: among the folder's files, listed once.
            auto listed = files_.find(host);
            if (listed == files_.end()) {
                std::map<std::string, std::string> byName;
                for (std::string& file : fs_.ListByExtension(host, "")) {
                    std::string small = ToLowerAnsi(file);
                    byName.emplace(std::move(small), std::move(file));
                }
                listed = files_.emplace(host, std::move(byName)).first;
            }
            const auto file = listed->second.find(lower);
            return host + fs_.Separator() +
                   (file != listed->second.end() ? file->second : names[i]);
        }
        key += '\\';
        key += lower;
        found = folders_.find(key);
        if (found == folders_.end()) {
            found =
                folders_.emplace(key, host + fs_.Separator() + fs_.MatchName(host, names[i])).first;
        }
        host = found->second;
    }
    return host;
}

}  // namespace tavlo
