#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/shell_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::ScopedEnv;

const std::string kWine = "/home/bob/.wine/drive_c/users/bob/AppData/Roaming";
const std::string kSteamPfx = "/home/bob/.local/share/Steam/steamapps/compatdata/314160/pfx";
const std::string kSteam = kSteamPfx + "/drive_c/users/steamuser/AppData/Roaming";
const std::string kDllXml = "/Microsoft/FSX/dll.xml";

struct WineCase {
    const char* label;
    std::optional<std::string> winePrefix;
    std::string home;
    std::string login;
    std::set<std::string> files;
    std::string folder;
};

TEST(WineAppDataFolderTest, PrefixUserAndSteamFallback) {
    const WineCase cases[] = {
        {"prefix set",
         "/games/fsx",
         "/home/bob",
         "bob",
         {},
         "/games/fsx/drive_c/users/bob/AppData/Roaming"},
        {"prefix with a trailing slash",
         "/games/fsx//",
         "/home/bob",
         "bob",
         {},
         "/games/fsx/drive_c/users/bob/AppData/Roaming"},
        {"prefix is the root", "/", "/home/bob", "bob", {}, "/drive_c/users/bob/AppData/Roaming"},
        {"prefix set wins over Steam",
         "/games/fsx",
         "/home/bob",
         "bob",
         {kSteam + kDllXml},
         "/games/fsx/drive_c/users/bob/AppData/Roaming"},
        {"prefix set, no home",
         "/games/fsx",
         "",
         "bob",
         {},
         "/games/fsx/drive_c/users/bob/AppData/Roaming"},
        {"prefix set, no login", "/games/fsx", "/home/bob", "", {}, ""},
        {"empty prefix counts as unset", "", "/home/bob", "bob", {}, kWine},
        {"default prefix, nothing there", std::nullopt, "/home/bob", "bob", {}, kWine},
        {"home with a trailing slash", std::nullopt, "/home/bob/", "bob", {}, kWine},
        {"default prefix holds dll.xml",
         std::nullopt,
         "/home/bob",
         "bob",
         {kWine + kDllXml},
         kWine},
        {"only Steam holds dll.xml", std::nullopt, "/home/bob", "bob", {kSteam + kDllXml}, kSteam},
        {"both hold dll.xml",
         std::nullopt,
         "/home/bob",
         "bob",
         {kWine + kDllXml, kSteam + kDllXml},
         kWine},
        {"Steam prefix, other user",
         std::nullopt,
         "/home/bob",
         "bob",
         {kSteamPfx + "/drive_c/users/bob/AppData/Roaming" + kDllXml},
         kWine},
        {"Steam prefix, other file",
         std::nullopt,
         "/home/bob",
         "bob",
         {kSteam + "/Microsoft/FSX/dll.xml.orig"},
         kWine},
        {"no home",
         std::nullopt,
         "",
         "bob",
         {"/.wine/drive_c/users/bob/AppData/Roaming" + kDllXml},
         ""},
        {"no login, Steam holds dll.xml",
         std::nullopt,
         "/home/bob",
         "",
         {kSteam + kDllXml},
         kSteam},
        {"no login, nothing there", std::nullopt, "/home/bob", "", {}, ""},
    };
    for (const WineCase& c : cases) {
        WineEnvironment env;
        env.winePrefix = c.winePrefix;
        env.home = c.home;
        env.login = c.login;
        env.fileExists = [&c](const std::string& path) { return c.files.count(path) != 0; };
        EXPECT_EQ(WineAppDataFolder(env), c.folder) << c.label;
    }
}

TEST(WineAppDataFolderTest, WorksWithoutAFileTest) {
    WineEnvironment env;
    env.home = "/home/bob";
    env.login = "bob";
    EXPECT_EQ(WineAppDataFolder(env), kWine);
}

std::string LoginOfThisProcess() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_name ? pw->pw_name : "";
}

TEST(GetSpecialFolderPathTest, ReadsThePrefixFromTheEnvironment) {
    const std::string login = LoginOfThisProcess();
    ASSERT_FALSE(login.empty());
    const ScopedEnv prefix("WINEPREFIX", "/games/fsx");
    EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent),
              "/games/fsx/drive_c/users/" + login + "/AppData/Roaming");
    EXPECT_EQ(GetSpecialFolderPath(0x05, kShgfpTypeCurrent), "");  // CSIDL_PERSONAL
}

TEST(GetSpecialFolderPathTest, FindsTheSteamPrefixUnderHome) {
    const std::string login = LoginOfThisProcess();
    ASSERT_FALSE(login.empty());
    const test::TempFolder home;
    const ScopedEnv prefix("WINEPREFIX", std::nullopt);
    const ScopedEnv homeVar("HOME", home.path());

    EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent),
              home.path() + "/.wine/drive_c/users/" + login + "/AppData/Roaming");

    const std::string steam =
        ".local/share/Steam/steamapps/compatdata/314160/pfx/drive_c/users/"
        "steamuser/AppData/Roaming";
    home.write(steam + "/Microsoft/FSX/dll.xml", "<SimBase.Document/>\r\n");
    EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent), home.path() + "/" + steam);

    // A folder named dll.xml under ~/.wine is no dll.xml; a real one is.
    const std::string wine = ".wine/drive_c/users/" + login + "/AppData/Roaming";
    home.write(wine + "/Microsoft/FSX/dll.xml/inner.xml", "");
    EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent), home.path() + "/" + steam);
    std::filesystem::remove_all(home.file(wine + "/Microsoft/FSX/dll.xml"));
    home.write(wine + "/Microsoft/FSX/dll.xml", "<SimBase.Document/>\r\n");
    EXPECT_EQ(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent), home.path() + "/" + wine);
}

// A tree of folders and links, for the search's look-ups: a link stands for
// every path below it, as the system follows it.
struct FakeTree {
    std::set<std::string> folders;
    std::map<std::string, std::string> links;  // a link's path and where it leads
    std::set<std::string> refused;             // folders the system will not look into
    std::map<std::string, SmallFileRead> files;

    FolderLookup LookUp(std::string path) const {
        FolderLookup found;
        const bool isLink = links.count(path) != 0;
        for (int step = 0;; ++step) {
            if (refused.count(path) != 0) {
                found.outcome = FolderLookup::Outcome::Unreadable;
                found.reason = "Permission denied";
                return found;
            }
            bool followed = false;
            for (const auto& [link, target] : links) {
                if (path == link || path.compare(0, link.size() + 1, link + "/") == 0) {
                    path = target + path.substr(link.size());
                    followed = true;
                    break;
                }
            }
            if (!followed) {
                break;
            }
            if (step == 40) {
                found.outcome = FolderLookup::Outcome::LinkLoop;
                return found;
            }
        }
        if (folders.count(path) != 0) {
            found.outcome = FolderLookup::Outcome::Folder;
            found.resolved = path;
        } else if (isLink) {
            found.outcome = FolderLookup::Outcome::DanglingLink;
        }
        return found;
    }

    void Into(WineEnvironment& env) const {
        env.lookUpFolder = [this](const std::string& path) { return LookUp(path); };
        env.readSmallFile = [this](const std::string& path) {
            const auto file = files.find(path);
            return file == files.end() ? SmallFileRead{} : file->second;
        };
    }
};

SmallFileRead ReadOf(const std::string& bytes) {
    return {SmallFileRead::Outcome::Read, bytes, ""};
}

// One prefix's known folders as a line: prefix | appData | localAppData | programData.
std::vector<std::string> FolderLines(const std::vector<KnownFolderPaths>& roots) {
    std::vector<std::string> lines;
    for (const KnownFolderPaths& r : roots) {
        lines.push_back(r.prefix + " | " + r.appData + " | " + r.localAppData + " | " +
                        r.programData);
    }
    return lines;
}

TEST(WineKnownFoldersTest, EveryPrefixOnceInOrder) {
    const std::string steam = "/home/bob/.local/share/Steam/steamapps/compatdata/";
    const auto proton = [&steam](const std::string& appId) {
        const std::string pfx = steam + appId + "/pfx";
        return pfx + " | " + pfx + "/drive_c/users/steamuser/AppData/Roaming | " + pfx +
               "/drive_c/users/steamuser/AppData/Local | " + pfx + "/drive_c/ProgramData";
    };
    const std::string wine =
        "/home/bob/.wine | /home/bob/.wine/drive_c/users/bob/AppData/Roaming | "
        "/home/bob/.wine/drive_c/users/bob/AppData/Local | /home/bob/.wine/drive_c/ProgramData";
    const std::vector<std::string> steamGames = {proton("314160"), proton("1250410"),
                                                 proton("2537590")};
    struct Case {
        const char* label;
        std::optional<std::string> winePrefix;
        std::string home;
        std::string login;
        std::vector<std::string> expected;
    };
    std::vector<std::string> withPrefix = {
        "/games/p3d | /games/p3d/drive_c/users/bob/AppData/Roaming | "
        "/games/p3d/drive_c/users/bob/AppData/Local | /games/p3d/drive_c/ProgramData",
        wine};
    withPrefix.insert(withPrefix.end(), steamGames.begin(), steamGames.end());
    std::vector<std::string> defaultOnly = {wine};
    defaultOnly.insert(defaultOnly.end(), steamGames.begin(), steamGames.end());
    std::vector<std::string> noLogin = {
        "/home/bob/.wine |  |  | /home/bob/.wine/drive_c/ProgramData"};
    noLogin.insert(noLogin.end(), steamGames.begin(), steamGames.end());
    const Case cases[] = {
        {"$WINEPREFIX first", "/games/p3d/", "/home/bob", "bob", withPrefix},
        {"$WINEPREFIX is ~/.wine: once", "/home/bob/.wine", "/home/bob/", "bob", defaultOnly},
        {"no $WINEPREFIX", std::nullopt, "/home/bob", "bob", defaultOnly},
        {"no login: the user's folders are not known", "", "/home/bob", "", noLogin},
        {"no home", "/games/p3d", "", "bob", {withPrefix.front()}},
        {"nothing known", std::nullopt, "", "bob", {}},
    };
    // The three games' prefixes under the one Steam root that is there.
    FakeTree tree;
    tree.folders = {"/home/bob/.local/share/Steam"};
    for (const char* appId : {"314160", "1250410", "2537590"}) {
        tree.folders.insert(steam + appId + "/pfx");
    }
    for (const Case& c : cases) {
        WineEnvironment env;
        env.winePrefix = c.winePrefix;
        env.home = c.home;
        env.login = c.login;
        tree.Into(env);
        EXPECT_EQ(FolderLines(WineKnownFolders(env)), c.expected) << c.label;
    }
}

// Skipped places as lines: reason | path | detail.
std::vector<std::string> SkipLines(const std::vector<SkippedPlace>& skipped) {
    std::vector<std::string> lines;
    for (const SkippedPlace& s : skipped) {
        lines.push_back(std::to_string(static_cast<int>(s.reason)) + " | " + s.path + " | " +
                        s.detail);
    }
    return lines;
}

// Two Steam roots (the native one, also reached through the link
// ~/.steam/steam, and the Flatpak's), each with its list of libraries, and
// every way a place can lead nowhere.
TEST(WineLaunchFilePlacesTest, EverySteamLibraryOnceAndEveryBrokenPlaceSaid) {
    const std::string home = "/home/bob";
    const std::string native = home + "/.local/share/Steam";
    const std::string flatpak = home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam";
    const std::string debian = home + "/.steam/debian-installation";
    const auto pfx = [](const std::string& library, const char* appId) {
        return library + "/steamapps/compatdata/" + appId + "/pfx";
    };
    FakeTree tree;
    tree.folders = {home + "/.wine",
                    native,
                    flatpak,
                    debian,
                    "/mnt/games/SteamLibrary",
                    "/srv/steam",
                    pfx(native, "314160"),
                    pfx("/mnt/games/SteamLibrary", "1250410"),
                    pfx(flatpak, "2537590"),
                    pfx("/srv/steam", "314160")};
    tree.links = {
        {home + "/.steam/steam", native},
        // The second library again, through a link.
        {"/mnt/games-link", "/mnt/games"},
        {"/mnt/old", "/mnt/gone"},
        {"/mnt/loop1", "/mnt/loop2"},
        {"/mnt/loop2", "/mnt/loop1"},
        // A game's prefix that is a link to nothing.
        {pfx(native, "2537590"), "/mnt/gone/pfx"},
    };
    tree.refused = {"/root/steam"};
    tree.files[native + "/steamapps/libraryfolders.vdf"] =
        ReadOf("\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + native +
               "\"\n\t}\n\t\"1\" { \"path\" \"/mnt/games/SteamLibrary/\" }\n"
               "\t\"2\" { \"path\" \"/mnt/games-link/SteamLibrary\" }\n"
               "\t\"3\" { \"path\" \"/media/usb/SteamLibrary\" }\n"
               "\t\"4\" { \"path\" \"/mnt/old\" }\n"
               "\t\"5\" { \"path\" \"/mnt/loop1\" }\n"
               "\t\"6\" { \"path\" \"/root/steam\" }\n"
               "\t\"7\" { \"path\" \"D:\\\\Steam\" }\n"
               "\t\"8\" { \"path\" \"steamapps/..\" }\n}\n");
    // Damaged after its first library: that one is searched.
    tree.files[flatpak + "/steamapps/libraryfolders.vdf"] =
        ReadOf("\"libraryfolders\" { \"0\" { \"path\" \"/srv/steam\" } \"1\" { \"path");
    tree.files[debian + "/steamapps/libraryfolders.vdf"] = {SmallFileRead::Outcome::Unreadable, "",
                                                            "Permission denied"};

    WineEnvironment env;
    env.home = home + "/";
    env.login = "bob";
    env.winePrefix = "/home/bob/.wine/";  // the same as ~/.wine: once
    tree.Into(env);
    const LaunchFilePlaces places = WineLaunchFilePlaces(env);
    std::vector<std::string> prefixes;
    for (const KnownFolderPaths& folders : places.folders) {
        prefixes.push_back(folders.prefix + " " + folders.appData);
    }
    const std::string user = "/drive_c/users/steamuser/AppData/Roaming";
    EXPECT_EQ(prefixes, (std::vector<std::string>{
                            home + "/.wine " + home + "/.wine/drive_c/users/bob/AppData/Roaming",
                            pfx(native, "314160") + " " + pfx(native, "314160") + user,
                            pfx("/mnt/games/SteamLibrary", "1250410") + " " +
                                pfx("/mnt/games/SteamLibrary", "1250410") + user,
                            pfx(flatpak, "2537590") + " " + pfx(flatpak, "2537590") + user,
                            pfx("/srv/steam", "314160") + " " + pfx("/srv/steam", "314160") + user,
                        }));
    EXPECT_EQ(SkipLines(places.skipped),
              (std::vector<std::string>{
                  "3 | " + pfx(native, "2537590") + " | ",
                  "2 | /media/usb/SteamLibrary | ",
                  "3 | /mnt/old | ",
                  "4 | /mnt/loop1 | ",
                  "5 | /root/steam | Permission denied",
                  "2 | D:\\Steam | ",
                  "2 | steamapps/.. | ",
                  "0 | " + debian + "/steamapps/libraryfolders.vdf | Permission denied",
                  "1 | " + flatpak + "/steamapps/libraryfolders.vdf | ",
              }));
}

// The Steam folders themselves: one that is not there, or a link left behind
// by a Steam removed, is no skip; a loop of links or a refused one is.
TEST(WineLaunchFilePlacesTest, SteamRootsThatLeadNowhere) {
    FakeTree tree;
    tree.links = {{"/h/.steam/steam", "/gone"},
                  {"/h/.local/share/Steam", "/h/.local/share/Steam2"},
                  {"/h/.local/share/Steam2", "/h/.local/share/Steam"}};
    tree.refused = {"/h/.steam/debian-installation"};
    WineEnvironment env;
    env.home = "/h";
    env.login = "bob";
    tree.Into(env);
    const LaunchFilePlaces places = WineLaunchFilePlaces(env);
    ASSERT_EQ(places.folders.size(), 1u);
    EXPECT_EQ(places.folders[0].prefix, "/h/.wine");  // there or not, as the simulator's folders
    EXPECT_EQ(SkipLines(places.skipped),
              (std::vector<std::string>{"4 | /h/.local/share/Steam | ",
                                        "5 | /h/.steam/debian-installation | Permission denied"}));
}

TEST(LaunchFileFoldersTest, ReadsThePrefixesFromTheEnvironment) {
    const std::string login = LoginOfThisProcess();
    ASSERT_FALSE(login.empty());
    const ScopedEnv prefix("WINEPREFIX", "/games/p3d");
    const ScopedEnv home("HOME", "/home/nobody-here");
    const std::vector<KnownFolderPaths> roots = LaunchFileFolders();
    // No Steam game is there, so no Proton prefix is searched.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].prefix, "/games/p3d");
    EXPECT_EQ(roots[0].localAppData, "/games/p3d/drive_c/users/" + login + "/AppData/Local");
    EXPECT_EQ(roots[1].prefix, "/home/nobody-here/.wine");
}

// The system's look-ups on a real tree: links followed, a loop and a link to
// nothing said, and a list of libraries that is a FIFO, a device or a folder
// refused without waiting on it.
TEST(FindLaunchFilePlacesTest, TheSystemsLookUpsOnARealTree) {
    const test::TempFolder home;
    const ScopedEnv prefix("WINEPREFIX", std::nullopt);
    const ScopedEnv homeVar("HOME", home.path());
    namespace fs = std::filesystem;
    const std::string native = home.file(".local/share/Steam");
    const std::string library = home.file("drive2/SteamLibrary");
    fs::create_directories(native + "/steamapps/compatdata/314160/pfx");
    fs::create_directories(library + "/steamapps/compatdata/1250410/pfx");
    fs::create_directories(home.file(".steam"));
    fs::create_symlink(native, home.file(".steam/steam"));
    fs::create_symlink(home.file("nowhere"), native + "/steamapps/compatdata/2537590");
    fs::create_directories(library + "/steamapps/compatdata/2537590");
    fs::create_symlink(library + "/steamapps/compatdata/2537590/pfx",
                       library + "/steamapps/compatdata/2537590/pfx");
    // A third library through a link, with no game in it: nothing to say.
    fs::create_directories(home.file("drive3"));
    fs::create_symlink(home.file("drive3"), home.file("games"));
    home.write(".local/share/Steam/steamapps/libraryfolders.vdf",
               "\"libraryfolders\" { \"0\" { \"path\" \"" + native + "\" } \"1\" { \"path\" \"" +
                   library + "\" } \"2\" { \"path\" \"" + home.file("games") + "\" } }\n");
    // The Debian root's list is a FIFO no one writes; the Flatpak's a device.
    const std::string debian = home.file(".steam/debian-installation");
    fs::create_directories(debian + "/steamapps");
    ASSERT_EQ(::mkfifo((debian + "/steamapps/libraryfolders.vdf").c_str(), 0600), 0);
    const std::string flatpak = home.file(".var/app/com.valvesoftware.Steam/.local/share/Steam");
    fs::create_directories(flatpak + "/steamapps");
    fs::create_symlink("/dev/zero", flatpak + "/steamapps/libraryfolders.vdf");

    const LaunchFilePlaces places = FindLaunchFilePlaces();
    std::vector<std::string> prefixes;
    for (const KnownFolderPaths& folders : places.folders) {
        prefixes.push_back(folders.prefix);
    }
    EXPECT_EQ(prefixes, (std::vector<std::string>{home.file(".wine"),
                                                  native + "/steamapps/compatdata/314160/pfx",
                                                  library + "/steamapps/compatdata/1250410/pfx"}));
    EXPECT_EQ(SkipLines(places.skipped),
              (std::vector<std::string>{
                  // Below a link to nothing, and a link to itself.
                  "3 | " + native + "/steamapps/compatdata/2537590/pfx | ",
                  "4 | " + library + "/steamapps/compatdata/2537590/pfx | ",
                  "0 | " + debian + "/steamapps/libraryfolders.vdf | it is not an ordinary file",
                  "0 | " + flatpak + "/steamapps/libraryfolders.vdf | it is not an ordinary file",
              }));
}

}  // namespace
}  // namespace tavlo
