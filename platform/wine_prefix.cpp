#include "platform/shell_folder.h"

#include "core/dll_xml_files.h"

namespace tavlo {
namespace {

constexpr const char* kSteamPrefix = "/.local/share/Steam/steamapps/compatdata/314160/pfx";
constexpr const char* kSteamUser = "steamuser";
const std::string kDllXmlBelowAppData = "/" + DllXmlRelativePath('/');

// A folder from the environment without its trailing slashes ("/" gives the
// empty text, to which every path below adds its own leading slash).
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string AppDataOf(const std::string& prefix, const std::string& user) {
    return WithoutTrailingSlashes(prefix) + "/drive_c/users/" + user + "/AppData/Roaming";
}

}  // namespace

std::string WineAppDataFolder(const WineEnvironment& env) {
    if (env.winePrefix && !env.winePrefix->empty()) {
        return env.login.empty() ? std::string() : AppDataOf(*env.winePrefix, env.login);
    }
    if (env.home.empty()) {
        return {};
    }
    const std::string home = WithoutTrailingSlashes(env.home);
    const std::string wine =
        env.login.empty() ? std::string() : AppDataOf(home + "/.wine", env.login);
    if (!wine.empty() && env.fileExists && env.fileExists(wine + kDllXmlBelowAppData)) {
        return wine;
    }
    const std::string steam = AppDataOf(home + kSteamPrefix, kSteamUser);
    if (env.fileExists && env.fileExists(steam + kDllXmlBelowAppData)) {
        return steam;
    }
    return wine;
}

}  // namespace tavlo
