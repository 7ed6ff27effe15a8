// The search for the simulators' launch files on Linux (what "tavlo --list"
// and the window's list of launch files run) on a home with ~/.wine, two
// Steam roots (the native one, also reached through the link ~/.steam/steam,
// and the Flatpak's), each with a libraryfolders.vdf naming a second library,
// and the Steam games' prefixes in them; beside a stat of every folder and
// file the search looks at, made by hand from a list worked out beforehand.
// What the search does on top (following links, reading the two lists,
// matching names in any letter case) should keep it within a few times the
// bare stats: well under a frame (16 ms) in all.

#include <benchmark/benchmark.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "bench/scratch_folder.h"
#include "core/launch_file_finder.h"
#include "core/simulator_places.h"
#include "platform/native_file_system.h"
#include "platform/shell_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kAppIds[] = {"314160", "1250410", "2537590"};

std::string Login() {
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_name ? pw->pw_name : "user";
}

std::string Vdf(const std::vector<std::string>& libraries) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i) {
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i] +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"contentid\"\t\t\"4387599227550003888\"\n"
                "\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1317702376\"\n\t\t}\n\t}\n";
    }
    return text + "}\n";
}

void Touch(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    tavlo::bench::ScratchFolder::WriteFile(path, "<SimBase.Document/>\r\n");
}

// The fake home, made once; HOME points at it and WINEPREFIX is unset while
// the benchmark runs.
struct FakeHome {
    FakeHome() {
        const std::string login = Login();
        const std::string wine = home + "/.wine/drive_c/users/" + login + "/AppData/Roaming";
        Touch(wine + "/Microsoft/FSX/dll.xml");
        Touch(wine + "/Microsoft/FSX/exe.xml");
        Touch(wine + "/Lockheed Martin/Prepar3D v5/dll.xml");
        const std::string native = home + "/.local/share/Steam";
        const std::string flatpak = home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam";
        const std::string second = root + "/drive2/SteamLibrary";
        const std::string third = root + "/drive3/SteamLibrary";
        fs::create_directories(home + "/.steam");
        fs::create_symlink(native, home + "/.steam/steam");
        fs::create_directories(third + "/steamapps");
        const std::string user = "/drive_c/users/steamuser/AppData/Roaming";
        const auto pfx = [](const std::string& library, const char* appId) {
            return library + "/steamapps/compatdata/" + appId + "/pfx";
        };
        Touch(pfx(native, kAppIds[0]) + user + "/Microsoft/FSX/dll.xml");
        Touch(pfx(second, kAppIds[1]) + user + "/Microsoft Flight Simulator/exe.xml");
        Touch(pfx(flatpak, kAppIds[2]) + user + "/Microsoft Flight Simulator 2024/exe.xml");
        tavlo::bench::ScratchFolder::WriteFile(native + "/steamapps/libraryfolders.vdf",
                                               Vdf({native, second}));
        tavlo::bench::ScratchFolder::WriteFile(flatpak + "/steamapps/libraryfolders.vdf",
                                               Vdf({flatpak, third}));
        ::setenv("HOME", home.c_str(), 1);
        ::unsetenv("WINEPREFIX");

        // What the search looks at: each Steam root, its list, each library
        // and each game's prefix in it, and in each prefix found every
        // launch file of every place.
        for (const char* steamRoot : tavlo::kSteamRoots) {
            looked.push_back(home + steamRoot);
            looked.push_back(home + steamRoot + "/steamapps/libraryfolders.vdf");
        }
        for (const std::string& library : {native, second, flatpak, third}) {
            looked.push_back(library);
            for (const char* appId : kAppIds) {
                looked.push_back(pfx(library, appId));
            }
        }
        for (const tavlo::KnownFolderPaths& folders : tavlo::LaunchFileFolders()) {
            for (const tavlo::SimulatorPlace& place : tavlo::SimulatorPlaces()) {
                std::string folder = folders.Of(place.knownFolder);
                for (const std::string_view name : place.folder) {
                    folder += "/" + std::string(name);
                }
                if (place.dllXml) {
                    looked.push_back(folder + "/dll.xml");
                }
                if (place.exeXml) {
                    looked.push_back(folder + "/exe.xml");
                }
            }
        }
    }

    tavlo::bench::ScratchFolder scratch;
    std::string root = scratch.Next();
    std::string home = root + "/home";
    std::vector<std::string> looked;
};

const FakeHome& TheHome() {
    static const FakeHome home;
    return home;
}

constexpr std::size_t kFound = 6;

// One search: true when it found every launch file and passed nothing over.
bool SearchOnce() {
    tavlo::NativeFileSystem fs;
    const tavlo::LaunchFilePlaces places = tavlo::FindLaunchFilePlaces();
    const std::vector<tavlo::FoundLaunchFile> found = tavlo::FindLaunchFiles(fs, places.folders);
    benchmark::DoNotOptimize(found.data());
    return found.size() == kFound && places.skipped.empty();
}

// The same places by hand: one stat each.
bool StatOnce(const std::vector<std::string>& paths) {
    std::size_t there = 0;
    for (const std::string& path : paths) {
        struct stat st {};
        there += ::stat(path.c_str(), &st) == 0 ? 1 : 0;
    }
    benchmark::DoNotOptimize(there);
    return there >= kFound;
}

void BM_LaunchFileSearch(benchmark::State& state) {
    TheHome();
    for (auto _ : state) {
        if (!SearchOnce()) {
            state.SkipWithError("the search did not find every launch file");
            break;
        }
    }
}
BENCHMARK(BM_LaunchFileSearch)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_StatByHand(benchmark::State& state) {
    const FakeHome& home = TheHome();
    for (auto _ : state) {
        if (!StatOnce(home.looked)) {
            state.SkipWithError("the stats did not find the launch files");
            break;
        }
    }
    state.counters["paths"] = static_cast<double>(home.looked.size());
}
BENCHMARK(BM_StatByHand)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two in pairs (bench/paired_runs.h), a hundred runs each to a sample:
// the ratio the summary shows. The benchmark's time is the search's median.
void BM_SearchBesideStats(benchmark::State& state) {
    constexpr std::size_t kPairs = 25;
    constexpr int kRuns = 100;
    const FakeHome& home = TheHome();
    const auto timed = [](const auto& run) {
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; i < kRuns; ++i) {
            ok = run() && ok;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        return ok ? took.count() / kRuns : -1.0;
    };
    const auto search = [&] { return timed(SearchOnce); };
    const auto stats = [&] { return timed([&] { return StatOnce(home.looked); }); };
    for (auto _ : state) {
        search();
        stats();
        const tavlo::bench::PairedRuns runs = tavlo::bench::TimeInPairs(kPairs, search, stats);
        if (runs.pairs != kPairs) {
            state.SkipWithError("the search or the stats did not find the launch files");
            return;
        }
        state.SetIterationTime(runs.medianA);
        tavlo::bench::ReportPairs(state, runs);
    }
}
BENCHMARK(BM_SearchBesideStats)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
