#include <unistd.h>

#include <string>
#include <vector>

#include "core/text_rules.h"
#include "platform/posix/code_page_posix.h"
#include "platform/simulator_folder.h"

namespace tavlo {

// Wine keeps drive C: of a prefix in its folder drive_c, the users' folders
// in drive_c/users (AppData/Roaming and AppData/Local in each) and the
// folder of all users in drive_c/ProgramData, as the prefix's known folders
// (platform/wine_prefix.cpp) are laid out.
std::optional<SimulatorSurroundings> SurroundingsOfLaunchFile(FileSystem& fs,
                                                              const std::string& given) {
    // A path from the command line may be relative to the current folder.
    std::string path = given;
    if (!path.empty() && path.front() != '/') {
        std::vector<char> buffer(4096);
        if (::getcwd(buffer.data(), buffer.size()) == nullptr) {
            return std::nullopt;
        }
        const std::string current = SystemPathToAnsi(buffer.data());
        path = current + (current.size() > 1 ? "/" : "") + path;
    }
    constexpr std::string_view kDriveC = "/drive_c/";
    constexpr std::string_view kUsers = "users/";
    const std::size_t drive = path.rfind(kDriveC);
    if (drive == std::string::npos) {
        return std::nullopt;
    }
    KnownFolderPaths root;
    root.prefix = path.substr(0, drive);
    const std::string driveC = root.prefix + std::string(kDriveC);
    root.programData = driveC + "ProgramData";
    const std::size_t usersAt = drive + kDriveC.size();
    if (EqualsNoCase(std::string_view(path).substr(usersAt, kUsers.size()), kUsers)) {
        const std::size_t userAt = usersAt + kUsers.size();
        const std::size_t userEnd = path.find('/', userAt);
        if (userEnd != std::string::npos && userEnd > userAt) {
            const std::string user = path.substr(0, userEnd);
            root.appData = user + "/AppData/Roaming";
            root.localAppData = user + "/AppData/Local";
        }
    }
    const std::unique_ptr<RegistryStrings> registry = PrefixRegistryStrings(fs, root.prefix);
    return SurroundingsAmong(fs, path, {root}, *registry, root.prefix + "/dosdevices");
}

}  // namespace tavlo
