// Start-up of tavlo.exe beside the same window in plain Win32
// (win32_plain_window.cpp), run under Wine (or on Windows) to the first
// visible, answering window: from just before CreateProcess until a visible
// top-level window of the child exists and its thread has answered a sent
// WM_NULL, so it is in its message loop. Then the window is closed and the
// child waited for. The two are timed in interleaved pairs
// (bench/paired_runs.h).
//
//   tavlo_win32_startup_bench TAVLO_EXE PLAIN_EXE [PAIRS] [JSON]
//
// It sets up what the program's own start-up needs to show its window and no
// message: an application folder of its own with a copy of tavlo.exe, the
// template beside the original and a full library of 101 section files, and
// a dll.xml of ten add-ons with its backup in the user's application-data
// folder, where the program looks for it. It refuses to run when a dll.xml
// lies there already (it is meant for a Wine prefix of its own). It prints
// the medians and the spread, and with JSON writes them as Google
// Benchmark's JSON (BM_Win32StartupBesidePlainWindow) for
// scripts/bench_summary.py.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/paired_runs.h"
#include "bench/sample_sections.h"
#include "bench/scratch_folder.h"
#include "core/assembly.h"
#include "core/dll_xml_files.h"
#include "core/program_file_names.h"
#include "core/section_library.h"
#include "platform/shell_folder.h"
#include "window_logic/launch_file_choice.h"

namespace {

constexpr DWORD kTimeoutMs = 20000;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

struct Found {
    DWORD process;
    HWND window;
    bool dialog;  // a message box or another dialog showed instead
};

BOOL CALLBACK FindVisible(HWND window, LPARAM param) {
    Found& found = *reinterpret_cast<Found*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != found.process || !IsWindowVisible(window)) {
        return TRUE;
    }
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "#32770") {
        found.dialog = true;
        return TRUE;
    }
    found.window = window;
    return FALSE;
}

std::string Quoted(const std::string& argument) {
    return "\"" + argument + "\"";
}

// Starts the command line in folder and gives the seconds until its window
// is up and answering, or a negative number when it failed; the child is
// closed and waited for in either case.
double TimeToAnsweringWindow(const std::string& commandLine, const std::string& folder) {
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION child{};
    std::string line = commandLine;
    const double start = Now();
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &child)) {
        std::fprintf(stderr, "cannot start %s\n", commandLine.c_str());
        return -1;
    }
    double seconds = -1;
    Found found{child.dwProcessId, nullptr, false};
    while (Now() - start < kTimeoutMs / 1000.0) {
        if (WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0) {
            std::fprintf(stderr, "%s ended before its window showed\n", commandLine.c_str());
            break;
        }
        EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&found));
        if (found.dialog) {
            std::fprintf(stderr, "%s showed a message instead of its window\n",
                         commandLine.c_str());
            break;
        }
        DWORD_PTR ignored = 0;
        if (found.window && SendMessageTimeoutA(found.window, WM_NULL, 0, 0, SMTO_NORMAL,
                                                kTimeoutMs, &ignored) != 0) {
            seconds = Now() - start;
            break;
        }
        Sleep(1);
    }
    if (found.window) {
        PostMessageA(found.window, WM_CLOSE, 0, 0);
    }
    if (WaitForSingleObject(child.hProcess, kTimeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(child.hProcess, 1);
        WaitForSingleObject(child.hProcess, kTimeoutMs);
        seconds = -1;
    }
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return seconds;
}

void WriteJson(const std::string& path, const tavlo::bench::PairedRuns& runs) {
    // ReportPairs sets state.counters[name], as on a benchmark's state.
    struct {
        std::map<std::string, double> counters;
    } state;
    tavlo::bench::ReportPairs(state, runs);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    std::fprintf(out,
                 "{\n  \"benchmarks\": [\n    {\"name\": \"BM_Win32StartupBesidePlainWindow\", "
                 "\"run_name\": \"BM_Win32StartupBesidePlainWindow\", \"run_type\": "
                 "\"iteration\", \"iterations\": 1, \"real_time\": %.6f, \"time_unit\": \"ms\"",
                 runs.medianA * 1e3);
    for (const auto& [name, value] : state.counters) {
        std::fprintf(out, ", \"%s\": %.9g", name.c_str(), value);
    }
    std::fprintf(out, "}\n  ]\n}\n");
    std::fclose(out);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TAVLO_EXE PLAIN_EXE [PAIRS] [JSON]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path program = argv[1];
    const std::string plain = argv[2];
    const std::size_t pairs = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : 25;
    const std::string json = argc > 4 ? argv[4] : "";

    const std::string dllXml = tavlo::GetSpecialFolderPath(tavlo::kCsidlAppData, 0) + "\\" +
                               tavlo::DllXmlRelativePath('\\');
    if (std::filesystem::exists(dllXml)) {
        std::fprintf(stderr, "%s exists already; run this in a Wine prefix of its own\n",
                     dllXml.c_str());
        return 2;
    }
    tavlo::bench::ScratchFolder scratch;
    const std::string app = scratch.Next();
    const std::string baseXml = (program.parent_path() / tavlo::kTemplateFileName).string();
    const std::string copy = app + "/tavlo.exe";
    std::filesystem::copy_file(program, copy);
    std::filesystem::copy_file(baseXml, app + "/" + std::string(tavlo::kTemplateFileName));
    tavlo::bench::WriteSampleSections(app, tavlo::SectionTable::kSlots, 2048);
    std::filesystem::create_directories(std::filesystem::path(dllXml).parent_path());
    std::vector<std::string> addOns;
    for (int number = 1; number <= 10; ++number) {
        addOns.push_back(tavlo::bench::SampleSectionText(number, 2048));
    }
    tavlo::bench::ScratchFolder::WriteFile(
        dllXml, tavlo::AssembleDllXml(ReadFile(baseXml), addOns) + "\r\n");
    std::filesystem::copy_file(dllXml, tavlo::BackupPathOf(dllXml));

    const std::string tavloLine = Quoted(copy);
    // The one launch file there, FSX's dll.xml, is the drop-down list's entry.
    const std::string plainLine =
        Quoted(plain) + " " + Quoted(dllXml) + " " + std::to_string(tavlo::SectionTable::kSlots) +
        " " + Quoted(tavlo::LaunchFileEntryText("FSX", tavlo::LaunchFileKind::DllXml));
    // Once each untimed, so both programs and Wine's libraries are in the
    // page cache.
    const bool started =
        TimeToAnsweringWindow(tavloLine, app) >= 0 && TimeToAnsweringWindow(plainLine, app) >= 0;
    tavlo::bench::PairedRuns runs;
    if (started) {
        runs = tavlo::bench::TimeInPairs(
            pairs, [&] { return TimeToAnsweringWindow(tavloLine, app); },
            [&] { return TimeToAnsweringWindow(plainLine, app); });
    }
    std::error_code ignored;
    std::filesystem::remove(tavlo::BackupPathOf(dllXml), ignored);
    std::filesystem::remove(dllXml, ignored);
    if (!started || runs.pairs != pairs) {
        std::fprintf(stderr, "a start-up failed after %zu pairs\n", runs.pairs);
        return 1;
    }
    std::printf(
        "tavlo.exe %.1f ms, the same window in plain Win32 %.1f ms (medians of %zu "
        "interleaved pairs); tavlo.exe / plain: median %.3fx, quartiles %.3f-%.3fx\n",
        runs.medianA * 1e3, runs.medianB * 1e3, runs.pairs, runs.ratio, runs.ratioLow,
        runs.ratioHigh);
    if (!json.empty()) {
        WriteJson(json, runs);
    }
    return 0;
}
