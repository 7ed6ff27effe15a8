#include "platform/shell_folder.h"

#include <set>

#include "core/dll_xml_files.h"
#include "core/steam_library_folders.h"

namespace tavlo {
namespace {

// Steam keeps the Proton prefix of each game below its folder of such
// prefixes, under the game's app id: the Steam editions of FSX, MSFS 2020
// and MSFS 2024. The first one is the prefix of FSX's own dll.xml.
constexpr const char* kSteamCompatData = "/steamapps/compatdata/";
constexpr const char* kSteamLibraryList = "/steamapps/libraryfolders.vdf";
constexpr const char* kSteamAppIds[] = {"314160", "1250410", "2537590"};
constexpr const char* kProtonPrefix = "/pfx";
constexpr const char* kSteamUser = "steamuser";
const std::string kSteamPrefix =
    std::string(kSteamRoots[0]) + kSteamCompatData + kSteamAppIds[0] + kProtonPrefix;
const std::string kDllXmlBelowAppData = "/" + DllXmlRelativePath('/');

// A folder from the environment without its trailing slashes ("/" gives the
// empty text, to which every path below adds its own leading slash).
std::string WithoutTrailingSlashes(std::string folder) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string UserFolderOf(const std::string& prefix, const std::string& user) {
    return WithoutTrailingSlashes(prefix) + "/drive_c/users/" + user;
}

std::string AppDataOf(const std::string& prefix, const std::string& user) {
    return UserFolderOf(prefix, user) + "/AppData/Roaming";
}

KnownFolderPaths FoldersOf(const std::string& prefix, const std::string& user) {
    KnownFolderPaths folders;
    folders.prefix = WithoutTrailingSlashes(prefix);
    if (!user.empty()) {
        folders.appData = AppDataOf(prefix, user);
        folders.localAppData = UserFolderOf(prefix, user) + "/AppData/Local";
    }
    folders.programData = folders.prefix + "/drive_c/ProgramData";
    return folders;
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

namespace {

// The search of WineLaunchFilePlaces: each place looked at once, each folder
// kept once by the path its links lead to.
class PrefixSearch {
public:
    explicit PrefixSearch(const WineEnvironment& env) : env_(env) {}

    LaunchFilePlaces Run() {
        if (env_.winePrefix && !env_.winePrefix->empty()) {
            AddPrefix(*env_.winePrefix, env_.login, true);
        }
        if (env_.home.empty()) {
            return std::move(places_);
        }
        const std::string home = WithoutTrailingSlashes(env_.home);
        AddPrefix(home + "/.wine", env_.login, true);
        for (const char* root : kSteamRoots) {
            SearchSteam(home + root);
        }
        return std::move(places_);
    }

private:
    FolderLookup LookUp(const std::string& path) const {
        return env_.lookUpFolder ? env_.lookUpFolder(path) : FolderLookup{};
    }

    void Skip(SkipReason reason, const std::string& path, std::string detail = {}) {
        places_.skipped.push_back({reason, path, std::move(detail)});
    }

    // Passes over a folder that leads nowhere, with its reason; true when the
    // look found it so.
    bool SkipBroken(const FolderLookup& found, const std::string& path) {
        switch (found.outcome) {
            case FolderLookup::Outcome::DanglingLink:
                Skip(SkipReason::DanglingLink, path);
                return true;
            case FolderLookup::Outcome::LinkLoop:
                Skip(SkipReason::LinkLoop, path);
                return true;
            case FolderLookup::Outcome::Unreadable:
                Skip(SkipReason::UnreadableFolder, path, found.reason);
                return true;
            case FolderLookup::Outcome::Folder:
            case FolderLookup::Outcome::Absent:
                break;
        }
        return false;
    }

    // $WINEPREFIX and ~/.wine are searched even when not there (as the
    // simulator's folders are, they simply hold nothing); a game's prefix
    // only when it is there.
    void AddPrefix(const std::string& path, const std::string& user, bool evenWhenAbsent) {
        const std::string prefix = WithoutTrailingSlashes(path);
        const FolderLookup found = LookUp(prefix.empty() ? "/" : prefix);
        if (SkipBroken(found, prefix)) {
            return;
        }
        if (found.outcome == FolderLookup::Outcome::Absent && !evenWhenAbsent) {
            return;
        }
        const std::string& key =
            found.outcome == FolderLookup::Outcome::Folder ? found.resolved : prefix;
        if (!prefixes_.insert(key).second) {
            return;
        }
        places_.folders.push_back(FoldersOf(prefix, user));
    }

    void SearchSteam(const std::string& root) {
        const FolderLookup found = LookUp(root);
        if (found.outcome == FolderLookup::Outcome::LinkLoop ||
            found.outcome == FolderLookup::Outcome::Unreadable) {
            SkipBroken(found, root);
            return;
        }
        // A Steam that is not there, also a link left behind by one removed.
        if (found.outcome != FolderLookup::Outcome::Folder ||
            !roots_.insert(found.resolved).second) {
            return;
        }
        std::vector<std::string> libraries = {root};
        const std::string listPath = root + kSteamLibraryList;
        const SmallFileRead list =
            env_.readSmallFile ? env_.readSmallFile(listPath) : SmallFileRead{};
        if (list.outcome == SmallFileRead::Outcome::Unreadable) {
            Skip(SkipReason::UnreadableLibraryList, listPath, list.reason);
        } else if (list.outcome == SmallFileRead::Outcome::Read) {
            SteamLibraryList read = ReadSteamLibraryList(list.bytes);
            if (read.damaged) {
                Skip(SkipReason::DamagedLibraryList, listPath);
            }
            for (std::string& library : read.paths) {
                libraries.push_back(std::move(library));
            }
        }
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            const std::string library = i == 0 ? root : WithoutTrailingSlashes(libraries[i]);
            // A library is a whole path; a relative one (or a Windows one, "D:\\Steam",
            // from a list copied over) would be looked for wherever Tavlo runs.
            if (i != 0 && (libraries[i].empty() || libraries[i].front() != '/')) {
                Skip(SkipReason::MissingLibrary, libraries[i]);
                continue;
            }
            const FolderLookup at = i == 0 ? found : LookUp(library.empty() ? "/" : library);
            if (SkipBroken(at, library)) {
                continue;
            }
            if (at.outcome != FolderLookup::Outcome::Folder) {
                Skip(SkipReason::MissingLibrary, library);
                continue;
            }
            if (!libraries_.insert(at.resolved).second) {
                continue;
            }
            for (const char* appId : kSteamAppIds) {
                AddPrefix(library + kSteamCompatData + appId + kProtonPrefix, kSteamUser, false);
            }
        }
    }

    const WineEnvironment& env_;
    LaunchFilePlaces places_;
    std::set<std::string> prefixes_;
    std::set<std::string> roots_;
    std::set<std::string> libraries_;
};

}  // namespace

LaunchFilePlaces WineLaunchFilePlaces(const WineEnvironment& env) {
    return PrefixSearch(env).Run();
}

std::vector<KnownFolderPaths> WineKnownFolders(const WineEnvironment& env) {
    return WineLaunchFilePlaces(env).folders;
}

}  // namespace tavlo
