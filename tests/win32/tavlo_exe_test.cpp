#include "win32/windows_api.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/simulator_places.h"
#include "tavlo/version_numbers.h"
#include "tests/support/temp_folder.h"
#include "tests/win32/form1_fixture.h"
#include "tests/win32/other_process_window.h"
#include "tests/win32/win32_harness.h"
#include "win32/Form1.h"

namespace tavlo::test {
namespace {

namespace fs = std::filesystem;

// A path compiled in on Linux ("/work/...") as Wine's drive Z: sees it.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path.front() == '/') {
        path = "Z:" + path;
    }
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

struct ProcessWindows {
    DWORD process;
    std::vector<HWND> found;
};

std::vector<HWND> WindowsOf(DWORD process) {
    ProcessWindows search{process, {}};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<ProcessWindows*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// tavlo.exe from start-up to its main window and out by "Exit", as a user
// starts it from its folder.
TEST(TavloExe, StartsWithTheSectionFilesOfItsFolderAndExitEndsIt) {
#ifndef TAVLO_EXE
    GTEST_SKIP() << "built without tavlo.exe";
#else
    TempFolder folder;
    fs::copy_file(WindowsPath(TAVLO_EXE), fs::path(folder.path()) / "tavlo.exe");
    folder.write("base.xml", kBaseXml);
    folder.write("Alpha.section", SectionText("Alpha"));
    folder.write("Beta.section", SectionText("Beta"));

    std::string commandLine = "\"" + folder.file("tavlo.exe") + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               folder.path().c_str(), &startup, &process));
    struct Ends {
        PROCESS_INFORMATION& p;
        ~Ends() {
            if (WaitForSingleObject(p.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(p.hProcess, 99);
                WaitForSingleObject(p.hProcess, 5000);
            }
            CloseHandle(p.hThread);
            CloseHandle(p.hProcess);
        }
    } ends{process};

    // Start-up may have something to say first (no dll.xml in this profile,
    // say): each message box is answered with its first button.
    HWND main = nullptr;
    std::vector<std::string> said;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!main && std::chrono::steady_clock::now() < limit) {
        for (HWND window : WindowsOf(process.dwProcessId)) {
            if (!IsWindowVisible(window)) {
                continue;
            }
            if (ClassOf(window) == "#32770" && Text(window) == "Tavlo") {
                said.push_back(Text(GetDlgItem(window, 0xFFFF)));
                PostMessageA(window, WM_COMMAND, IDOK, 0);
            } else if (ClassOf(window) == win32::kForm1Class && IsWindowEnabled(window)) {
                main = window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(WaitForSingleObject(process.hProcess, 0), WAIT_TIMEOUT) << "tavlo.exe ended";
    }
    ASSERT_NE(main, nullptr) << "no main window within 30 s";
    for (const std::string& text : said) {
        std::cout << "tavlo.exe said: " << text << "\n";
    }
    EXPECT_EQ(Text(main), "Tavlo Version " TAVLO_VERSION_TEXT);
    std::vector<std::string> library = OtherEntries(GetDlgItem(main, win32::form1::List1));
    std::sort(library.begin(), library.end());
    EXPECT_EQ(library, (std::vector<std::string>{"Alpha", "Beta"}));

    // The manifest makes it aware of the resolution: its client area is the
    // layout's at the screen's dots per inch.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(ClientRect(main),
              (RECT{0, 0, TwipsToPixels(kForm1Width, dpi), TwipsToPixels(kForm1Height, dpi)}));

    HWND exit = GetDlgItem(main, win32::form1::CommandId(MainCommand::Exit));
    ASSERT_EQ(Text(exit), "Exit");
    ASSERT_TRUE(Enabled(exit) && Visible(exit));
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(exit, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 10000), WAIT_OBJECT_0)
        << "tavlo.exe is still running after Exit";
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
#endif
}

// "tavlo --check FILE" prints the problems to the output it was given and
// opens no window.
TEST(TavloExe, CheckWritesTheProblemsAndTheirLinesToItsOutput) {
    TempFolder folder;
    folder.write("dll.xml",
                 "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
                 "  <Descr>A & B</Descr>\r\n"
                 "</SimBase.Document>\r\n");
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::string commandLine =
        "\"" + WindowsPath(TAVLO_EXE) + "\" --check \"" + folder.file("dll.xml") + "\"";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               folder.path().c_str(), &startup, &process));
    CloseHandle(writeEnd);
    // The report is short, so the pipe holds it until the program has ended.
    const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 5000);
    }
    std::string output;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        output.append(buffer, got);
    }
    CloseHandle(readEnd);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(ended) << "tavlo.exe --check did not end within 20 s";
    EXPECT_EQ(code, 1u) << output;
    EXPECT_NE(output.find(folder.file("dll.xml") + ":2:"), std::string::npos) << output;
    EXPECT_NE(output.find(": error: "), std::string::npos) << output;
    EXPECT_TRUE(WindowsOf(process.dwProcessId).empty());
}

struct ExeRun {
    DWORD code = 0;
    std::string out;
    std::string err;
};

// tavlo.exe run with arguments in folder, its standard output and error
// each read from a pipe of its own.
ExeRun RunTavloExe(const TempFolder& folder, const std::string& arguments) {
    ExeRun run;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 1 << 16));
    EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &inherit, 1 << 16));
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    std::string commandLine = "\"" + WindowsPath(TAVLO_EXE) + "\" " + arguments;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, folder.path().c_str(), &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    EXPECT_TRUE(started) << commandLine;
    if (started) {
        // The texts are short, so the pipes hold them until the program has ended.
        const bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
        if (!ended) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        EXPECT_TRUE(ended) << "tavlo.exe " << arguments << " did not end within 20 s";
        GetExitCodeProcess(process.hProcess, &run.code);
        EXPECT_TRUE(WindowsOf(process.dwProcessId).empty());
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (auto [pipe, text] : {std::pair{outRead, &run.out}, std::pair{errRead, &run.err}}) {
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(pipe, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
            text->append(buffer, got);
        }
        CloseHandle(pipe);
    }
    return run;
}

// "tavlo --repair FILE" writes the repaired bytes (CR LF as CR LF) to its
// output and the changes to its error output; with -o naming the file
// itself, the backup first.
TEST(TavloExe, RepairWritesTheTextAndItsChangesAndRepairsInPlace) {
    TempFolder folder;
    const std::string damaged = Fixture("dll_xml_left_out.xml");
    const std::string repaired = Fixture("dll_xml_left_out_repaired.xml");
    folder.write("dll.xml", damaged);
    const std::string named =
        "dll.xml:12: note: the block \"Broken Path\" could not be recovered and is left out";

    const ExeRun out = RunTavloExe(folder, "--repair dll.xml");
    EXPECT_EQ(out.code, 1u) << out.err;
    EXPECT_EQ(out.out, repaired);
    EXPECT_EQ(out.err.rfind(named, 0), 0u) << out.err;
    EXPECT_EQ(folder.read("dll.xml"), damaged);

    folder.write("clean.xml", Fixture("dll_xml_clean.xml"));
    const ExeRun clean = RunTavloExe(folder, "--repair clean.xml");
    EXPECT_EQ(clean.code, 0u) << clean.err;
    EXPECT_EQ(clean.out, Fixture("dll_xml_clean.xml"));
    EXPECT_EQ(clean.err, "");

    const ExeRun inPlace = RunTavloExe(folder, "--repair dll.xml -o .\\DLL.XML");
    EXPECT_EQ(inPlace.code, 1u) << inPlace.err;
    EXPECT_EQ(inPlace.out, "");
    EXPECT_EQ(folder.read("dll.xml.orig"), damaged);
    EXPECT_EQ(folder.read("dll.xml"), repaired);

    const ExeRun again =
        RunTavloExe(folder, "--repair \"" + folder.file("dll.xml") + "\" -o dll.xml");
    EXPECT_EQ(again.code, 0u) << again.err;
    EXPECT_EQ(folder.read("dll.xml.orig"), damaged);
    EXPECT_EQ(folder.read("dll.xml"), repaired);

    const ExeRun missing = RunTavloExe(folder, "--repair none.xml -o out.xml");
    EXPECT_EQ(missing.code, 2u);
    EXPECT_EQ(missing.err.rfind("tavlo: cannot read none.xml: ", 0), 0u) << missing.err;
    EXPECT_FALSE(folder.exists("out.xml"));
}

std::string ShellFolder(int csidl) {
    char path[MAX_PATH + 1] = {};
    EXPECT_EQ(SHGetFolderPathA(nullptr, csidl, nullptr, 0, path), S_OK) << csidl;
    return path;
}

// "tavlo --list" finds the launch files under the folders the shell reports:
// every place of the simulators' table, in its order, names in another
// letter case too.
TEST(TavloExe, ListNamesTheLaunchFilesUnderTheShellsFolders) {
    const std::string roaming = ShellFolder(CSIDL_APPDATA);
    const std::string local = ShellFolder(CSIDL_LOCAL_APPDATA);
    const std::string common = ShellFolder(CSIDL_COMMON_APPDATA);
    // Files named in other letters than the simulators write them.
    const std::string p3d = common + "\\Lockheed Martin\\Prepar3D v5";
    const std::string fsxSe = roaming + "\\Microsoft\\FSX-SE";
    const std::vector<std::pair<std::string, std::string>> renamed = {
        {p3d + "\\dll.xml", "DLL.XML"}, {fsxSe + "\\exe.xml", "Exe.Xml"}};
    std::vector<std::string> created;
    std::vector<std::string> lines;
    for (const SimulatorPlace& place : SimulatorPlaces()) {
        std::string folder = place.knownFolder == KnownFolder::AppData        ? roaming
                             : place.knownFolder == KnownFolder::LocalAppData ? local
                                                                              : common;
        for (const std::string_view name : place.folder) {
            folder += "\\" + std::string(name);
        }
        fs::create_directories(folder);
        for (const auto& [present, name] :
             {std::pair{place.dllXml, "dll.xml"}, std::pair{place.exeXml, "exe.xml"}}) {
            if (!present) {
                continue;
            }
            std::string path = folder + "\\" + name;
            lines.push_back(std::string(place.simulator) + "\t" + name + "\t" + path + "\n");
            for (const auto& [listed, onDisk] : renamed) {
                if (path == listed) {
                    path = folder + "\\" + onDisk;
                }
            }
            if (fs::exists(path)) {
                continue;  // another test's: kept as it is
            }
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr) << path;
            std::fclose(file);
            created.push_back(path);
        }
    }
    ASSERT_EQ(lines.size(), 28u);  // 12 places with both files, 4 of MSFS with exe.xml alone
    TempFolder here;
    const ExeRun run = RunTavloExe(here, "--list");
    for (const std::string& path : created) {
        fs::remove(path);
    }
    EXPECT_EQ(run.code, 0u) << run.err;
    std::string out = run.out;
    out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
    // Other launch files of the prefix may stand between these, never before.
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "in\n" << out;
        at = found == std::string::npos ? at : found + line.size();
    }
    EXPECT_NE(out.find("Prepar3D v5 (all users)\tdll.xml\t" + p3d + "\\dll.xml\n"),
              std::string::npos);
    EXPECT_NE(out.find("MSFS 2024 (Steam)\texe.xml\t" + roaming +
                       "\\Microsoft Flight Simulator 2024\\exe.xml\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tavlo::test
