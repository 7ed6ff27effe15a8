#include "platform/special_folder.h"

namespace tavlo {
namespace {

constexpr const char* kSteamPrefix = "/.local/share/Steam/steamapps/compatdata/314160/pfx";
constexpr const char* kSteamUser = "steamuser";
constexpr const char* kDllXmlBelowAppData = "/Microsoft/FSX/dll.xml";

std::string AppDataOf(const std::string& prefix, const std::string& user) {
    return prefix + "/drive_c/users/" + user + "/AppData/Roaming";
}

}  // namespace

std::string WineAppDataFolder(const WineEnvironment& env) {
    if (env.winePrefix && !env.winePrefix->empty()) {
        return env.login.empty() ? std::string() : AppDataOf(*env.winePrefix, env.login);
    }
    if (env.home.empty()) {
        return {};
    }
    const std::string wine = env.login.empty() ? std::string() : AppDataOf(env.home + "/.wine", env.login);
    if (!wine.empty() && env.fileExists && env.fileExists(wine + kDllXmlBelowAppData)) {
        return wine;
    }
    const std::string steam = AppDataOf(env.home + kSteamPrefix, kSteamUser);
    if (env.fileExists && env.fileExists(steam + kDllXmlBelowAppData)) {
        return steam;
    }
    return wine;
}

}  // namespace tavlo
