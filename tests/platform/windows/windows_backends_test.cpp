// The Windows backends against the real Win32 functions: the program's
// folder, the shell folder query, the file system, the ANSI code page, the file dialog record and
// the registry helpers.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <shlobj.h>
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/dll_xml_check.h"
#include "core/environment_check.h"
#include "core/registry_access.h"
#include "core/text_rules.h"
#include "file_dialog_record.h"
#include "platform/app_folder.h"
#include "platform/cFileDialog.h"
#include "platform/code_page.h"
#include "platform/file_dialog_backend.h"
#include "platform/modRegistry.h"
#include "platform/native_file_system.h"
#include "platform/registry_backend.h"
#include "platform/shell_folder.h"
#include "platform/simulator_folder.h"
#include "platform/windows/simulator_folder_windows.h"
#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::TempFolder;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// ---------------------------------------------------------------------------
// Program folder

TEST(WindowsApplicationFolderTest, IsTheFolderOfTheProgramFile) {
    NativeFileSystem fs;
    const std::string folder = ApplicationFolder();
    ASSERT_GE(folder.size(), 3u);
    // A full path: a drive letter, a colon and a backslash, and no separator
    // at the end.
    EXPECT_EQ(folder.substr(1, 2), ":\\") << folder;
    EXPECT_NE(folder.back(), '\\') << folder;
    EXPECT_NE(folder.back(), '/') << folder;
    EXPECT_TRUE(fs.Exists(JoinPath(fs, folder, "tavlo_platform_tests.exe"))) << folder;
}

// ---------------------------------------------------------------------------
// Shell folders

TEST(WindowsSpecialFolderTest, AppDataIsTheCurrentUsersFolder) {
    const std::string folder = GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent);
    ASSERT_FALSE(folder.empty());

    const DWORD attributes = GetFileAttributesA(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u) << folder;

    char appData[MAX_PATH + 1] = {};
    const DWORD n = GetEnvironmentVariableA("APPDATA", appData, MAX_PATH);
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, static_cast<DWORD>(MAX_PATH));
    // Windows paths match in any letter case.
    EXPECT_TRUE(EqualsNoCase(folder, appData)) << folder << " vs " << appData;
}

TEST(WindowsSpecialFolderTest, AskedAgainItAnswersAsTheShellDoes) {
    // The answers are kept for the run: each folder asked twice, after the
    // others, is still the one the shell reports.
    for (int round = 0; round < 2; ++round) {
        for (const std::int32_t id : {kCsidlAppData, kCsidlLocalAppData, kCsidlCommonAppData}) {
            char shell[MAX_PATH + 1] = {};
            ASSERT_EQ(SHGetFolderPathA(nullptr, id, nullptr, 0, shell), S_OK) << id;
            EXPECT_EQ(GetSpecialFolderPath(id, kShgfpTypeCurrent), std::string(shell))
                << id << " round " << round;
        }
    }
    EXPECT_NE(GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent),
              GetSpecialFolderPath(kCsidlCommonAppData, kShgfpTypeCurrent));
}

TEST(WindowsSpecialFolderTest, AFailedQueryGivesTheEmptyText) {
    // Not a folder id the shell knows.
    EXPECT_EQ(GetSpecialFolderPath(0x7FFF, kShgfpTypeCurrent), "");
}

// ---------------------------------------------------------------------------
// File system

// Files whose attributes a test changed get ordinary ones back at its end, so
// that TempFolder can remove them (a read-only file cannot be deleted).
class WindowsFileSystemTest : public ::testing::Test {
protected:
    void SetAttributes(const std::string& name, DWORD attributes) {
        const std::string path = folder_.file(name);
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), attributes)) << path;
        marked_.push_back(path);
    }
    void TearDown() override {
        for (const std::string& path : marked_) {
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }

    TempFolder folder_;
    NativeFileSystem fs_;
    std::vector<std::string> marked_;
};

TEST_F(WindowsFileSystemTest, ExistsCountsOnlyOrdinaryFiles) {
    struct Case {
        const char* name;
        DWORD attributes;  // 0: left as written
        bool exists;
    };
    const Case cases[] = {
        {"plain.xml", 0, true},
        {"readonly.xml", FILE_ATTRIBUTE_READONLY, true},
        {"archive.xml", FILE_ATTRIBUTE_ARCHIVE, true},
        {"hidden.xml", FILE_ATTRIBUTE_HIDDEN, false},
        {"system.xml", FILE_ATTRIBUTE_SYSTEM, false},
        {"both.xml", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
        {"hiddenreadonly.xml", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false},
    };
    for (const Case& c : cases) {
        folder_.write(c.name, "<x/>\r\n");
        if (c.attributes != 0) {
            SetAttributes(c.name, c.attributes);
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(fs_.Exists(folder_.file(c.name)), c.exists) << c.name;
    }

    std::filesystem::create_directory(folder_.file("dll.xml"));
    EXPECT_FALSE(fs_.Exists(folder_.file("dll.xml"))) << "a folder";
    EXPECT_FALSE(fs_.Exists(folder_.file("missing.xml")));
    EXPECT_FALSE(fs_.Exists(folder_.file("missing\\dll.xml")));
    EXPECT_TRUE(fs_.Exists(folder_.file("PLAIN.XML"))) << "names match in any letter case";
}

TEST_F(WindowsFileSystemTest, ListByExtensionListsOrdinaryFilesOfThatExtension) {
    for (const char* name :
         {"a.section", "B.SECTION", "c.Section", "hidden.section", "system.section", "notes.txt",
          "a.section.bak", "section", "x.sections"}) {
        folder_.write(name, "<Launch.Addon/>\r\n");
    }
    SetAttributes("hidden.section", FILE_ATTRIBUTE_HIDDEN);
    SetAttributes("system.section", FILE_ATTRIBUTE_SYSTEM);
    std::filesystem::create_directory(folder_.file("folder.section"));

    EXPECT_THAT(fs_.ListByExtension(folder_.path(), ".section"),
                UnorderedElementsAre("a.section", "B.SECTION", "c.Section"));
    EXPECT_THAT(fs_.ListByExtension(folder_.path(), ".SECTION"),
                UnorderedElementsAre("a.section", "B.SECTION", "c.Section"));
}

TEST_F(WindowsFileSystemTest, AShorterExtensionDoesNotMatchThroughShortNames) {
    // The system's own "*.sec" would also find a.section by its 8.3 name.
    folder_.write("a.section", "x");
    folder_.write("longer name.section", "x");
    EXPECT_THAT(fs_.ListByExtension(folder_.path(), ".sec"), IsEmpty());
    EXPECT_THAT(fs_.ListByExtension(folder_.path() + "\\missing", ".section"), IsEmpty());
}

// A file past the size a read can hold is refused before a byte of it is
// read, with the system's reason, instead of running out of memory.
TEST_F(WindowsFileSystemTest, ReadAllRefusesAFileItCannotHold) {
    folder_.write("huge.xml", "");
    std::filesystem::resize_file(folder_.file("huge.xml"), kLargestReadableFile + 1);
    try {
        fs_.ReadAll(folder_.file("huge.xml"));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), folder_.file("huge.xml"));
        EXPECT_FALSE(e.reason().empty());
    }
    std::filesystem::resize_file(folder_.file("huge.xml"), 4096);
    EXPECT_EQ(fs_.ReadAll(folder_.file("huge.xml")), std::string(4096, '\0'));
}

TEST_F(WindowsFileSystemTest, WriteAllReplacesAnExistingFile) {
    const std::string path = folder_.file("dll.xml");
    folder_.write("dll.xml", "old text that is longer than the new one\r\n");

    fs_.WriteAll(path, "new\r\n\t\xE9\r\n");

    EXPECT_EQ(folder_.read("dll.xml"), "new\r\n\t\xE9\r\n");
    EXPECT_EQ(fs_.ReadAll(path), "new\r\n\t\xE9\r\n");
    EXPECT_THAT(NamesIn(folder_.path()), UnorderedElementsAre("dll.xml"))
        << "no temporary file left";

    fs_.WriteAll(path, "");
    EXPECT_EQ(folder_.read("dll.xml"), "");
}

TEST_F(WindowsFileSystemTest, AFailedWriteLeavesTheOldFile) {
    const std::string path = folder_.file("dll.xml");
    folder_.write("dll.xml", "old\r\n");

    // Another program holds the file open without letting it be replaced.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        fs_.WriteAll(path, "new\r\n");
        ADD_FAILURE() << "the write succeeded";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), path);
        EXPECT_FALSE(e.reason().empty());
    }
    CloseHandle(held);

    EXPECT_EQ(folder_.read("dll.xml"), "old\r\n");
    EXPECT_THAT(NamesIn(folder_.path()), UnorderedElementsAre("dll.xml"))
        << "no temporary file left";
}

TEST_F(WindowsFileSystemTest, AWriteIntoAMissingFolderFails) {
    const std::string path = folder_.file("missing\\dll.xml");
    EXPECT_THROW(fs_.WriteAll(path, "new\r\n"), FileError);
    EXPECT_THAT(NamesIn(folder_.path()), IsEmpty());
}

// ---------------------------------------------------------------------------
// ANSI code page

TEST(WindowsCodePageTest, AsciiAndEmptyTextPassUnchanged) {
    std::string ascii;
    for (char c = ' '; c <= '~'; ++c) {
        ascii.push_back(c);
    }
    ascii += "\t\r\n";
    EXPECT_EQ(AnsiToUtf8(ascii), ascii);
    EXPECT_EQ(Utf8ToAnsi(ascii), ascii);
    EXPECT_EQ(AnsiToUtf8(""), "");
    EXPECT_EQ(Utf8ToAnsi(""), "");
}

TEST(WindowsCodePageTest, TheSystemCodePage1252RoundTrips) {
    if (GetACP() != 1252) {
        GTEST_SKIP() << "the system's ANSI code page is " << GetACP() << ", not 1252";
    }
    // ANSI bytes, their UTF-8 form.
    const std::pair<std::string, std::string> cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80", "\xE2\x82\xAC"},                  // euro sign
        {"\x93\x94", "\xE2\x80\x9C\xE2\x80\x9D"},  // quotation marks
        {"\x9F", "\xC5\xB8"},                      // Y with diaeresis
        {"\xFF", "\xC3\xBF"},
    };
    for (const auto& [ansi, utf8] : cases) {
        EXPECT_EQ(AnsiToUtf8(ansi), utf8) << ansi;
        EXPECT_EQ(Utf8ToAnsi(utf8), ansi) << ansi;
        EXPECT_TRUE(FitsAnsi(utf8)) << ansi;
    }
    // Greek capital omega is not in the code page.
    EXPECT_EQ(Utf8ToAnsi("\xCE\xA9 m"), "? m");
    EXPECT_FALSE(FitsAnsi("\xCE\xA9"));
}

// ---------------------------------------------------------------------------
// File dialog record

// Keeps what the record held when a dialog was asked for, and cancels it.
class RecordingDialogs : public FileDialogBackend {
public:
    std::int32_t GetOpenFileName(FileDialogRecord& record) override { return Keep(record); }
    std::int32_t GetSaveFileName(FileDialogRecord& record) override { return Keep(record); }
    std::vector<DWORD> structSizes;

private:
    std::int32_t Keep(const FileDialogRecord& record) {
        structSizes.push_back(record.lStructSize);
        return 0;
    }
};

TEST(WindowsFileDialogRecordTest, TheRecordIsTheVersion400Structure) {
    RecordingDialogs dialogs;
    cFileDialog dialog(dialogs);
    dialog.Filter("DLL.XML file|dll.xml");
    dialog.ShowOpen();
    dialog.flags(kOfnAllowMultiSelect);
    dialog.ShowOpen();
    dialog.ShowSave();

    const DWORD version400 = OPENFILENAME_SIZE_VERSION_400A;
    EXPECT_THAT(dialogs.structSizes, ::testing::ElementsAre(version400, version400, version400));
    // 76 bytes in a 32-bit program; its pointers make it larger in a 64-bit one.
    EXPECT_EQ(version400, sizeof(void*) == 4 ? 76u : 136u);
    EXPECT_EQ(kFileDialogRecordSize, version400);
    // The record holds at least the bytes its size announces, and the
    // version-400 fields end where that size says.
    EXPECT_GE(sizeof(FileDialogRecord), version400);
    EXPECT_EQ(offsetof(OPENFILENAMEA, lpTemplateName) + sizeof(LPCSTR), version400);
}

// ---------------------------------------------------------------------------
// Registry helpers

constexpr const char* kScratchRoot = "Software\\TavloTest";
constexpr const char* kScratch = "Software\\TavloTest\\Scratch";

// A scratch key under HKEY_CURRENT_USER, removed with everything below it.
// Values are put there and read back with the Win32 functions themselves.
class WindowsRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratchRoot);
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &scratch_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        if (scratch_) {
            RegCloseKey(scratch_);
        }
        EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, kScratchRoot), ERROR_SUCCESS);
        HKEY left = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kScratchRoot, 0, KEY_READ, &left),
                  ERROR_FILE_NOT_FOUND);
    }

    void Put(const char* name, DWORD type, const std::string& data) {
        ASSERT_EQ(
            RegSetValueExA(scratch_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size())),
            ERROR_SUCCESS)
            << name;
    }

    static bool KeyExists(const std::string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
            return false;
        }
        RegCloseKey(key);
        return true;
    }

    std::unique_ptr<RegistryBackend> backend_ = MakeSystemRegistryBackend();
    modRegistry registry_{*backend_};
    HKEY scratch_ = nullptr;
};

TEST_F(WindowsRegistryTest, QueryReadsWhateverFitsInFourBytes) {
    Put("Dword", REG_DWORD, std::string("\x00\x3C\x02\x00", 4));
    Put("Binary4", REG_BINARY, "\xFF\xFE\xFD\xFC");
    Put("Binary3", REG_BINARY, "\x11\x22\x33");
    Put("Short", REG_SZ, std::string("ab\0", 3));
    Put("Text", REG_SZ, std::string("hello\0", 6));
    Put("Empty", REG_BINARY, "");

    struct Case {
        const char* name;
        bool read;
        DwordBytes bytes;
    };
    // In this order, so a value shorter than 4 bytes follows a full one and
    // shows that the bytes it leaves out read as 0.
    const Case cases[] = {
        {"Dword", true, {0x00, 0x3C, 0x02, 0x00}},
        {"Binary4", true, {0xFF, 0xFE, 0xFD, 0xFC}},
        {"Binary3", true, {0x11, 0x22, 0x33, 0x00}},
        {"Binary4", true, {0xFF, 0xFE, 0xFD, 0xFC}},
        {"Short", true, {'a', 'b', 0x00, 0x00}},
        {"Binary4", true, {0xFF, 0xFE, 0xFD, 0xFC}},
        {"Empty", true, {0x00, 0x00, 0x00, 0x00}},
        {"Text", false, {}},
        {"Missing", false, {}},
    };
    const RegistryKey key = registry_.RegOpenKeyAll(kHkeyCurrentUser, kScratch);
    ASSERT_NE(key, kNoKey);
    for (const Case& c : cases) {
        const RegistryStatus status = registry_.RegQueryDword(key, c.name);
        if (c.read) {
            EXPECT_EQ(status, kErrorSuccess) << c.name;
            EXPECT_EQ(registry_.StateBytes(), c.bytes) << c.name;
        } else {
            EXPECT_NE(status, kErrorSuccess) << c.name;
        }
    }
    EXPECT_EQ(registry_.RegCloseKey(key), kErrorSuccess);
}

TEST_F(WindowsRegistryTest, OpeningAMissingKeyGivesNoHandleAndCreatesNothing) {
    const std::string missing = std::string(kScratch) + "\\Missing\\Deeper";
    EXPECT_EQ(registry_.RegOpenKeyAll(kHkeyCurrentUser, missing), kNoKey);
    EXPECT_FALSE(KeyExists(std::string(kScratch) + "\\Missing"));
}

TEST_F(WindowsRegistryTest, CreateMakesTheKeyAndItsParentsAndOpensAnExistingOne) {
    const std::string path = std::string(kScratch) + "\\Trust Providers\\Software Publishing";
    const RegistryKey created = registry_.RegCreateKeyAll(kHkeyCurrentUser, path);
    ASSERT_NE(created, kNoKey);
    EXPECT_TRUE(KeyExists(path));

    const RegistryKey again = registry_.RegCreateKeyAll(kHkeyCurrentUser, path);
    const RegistryKey opened = registry_.RegOpenKeyAll(kHkeyCurrentUser, path);
    EXPECT_NE(again, kNoKey);
    EXPECT_NE(opened, kNoKey);
    for (const RegistryKey key : {created, again, opened}) {
        EXPECT_EQ(registry_.RegCloseKey(key), kErrorSuccess);
    }
}

TEST_F(WindowsRegistryTest, SetWritesADwordReplacingAValueOfAnotherType) {
    Put("State", REG_SZ, std::string("23c00\0", 6));
    const RegistryKey key = registry_.RegOpenKeyAll(kHkeyCurrentUser, kScratch);
    ASSERT_NE(key, kNoKey);

    EXPECT_EQ(registry_.RegSetDword(key, "State", {0x00, 0x3C, 0x02, 0x00}), kErrorSuccess);
    EXPECT_EQ(registry_.RegSetDword(key, "New", {0x01, 0x02, 0x03, 0x04}), kErrorSuccess);
    EXPECT_EQ(registry_.RegCloseKey(key), kErrorSuccess);

    struct Expected {
        const char* name;
        DWORD value;
    };
    for (const Expected& e : {Expected{"State", 0x00023C00}, Expected{"New", 0x04030201}}) {
        DWORD type = 0;
        DWORD value = 0;
        DWORD size = sizeof value;
        ASSERT_EQ(RegQueryValueExA(scratch_, e.name, nullptr, &type,
                                   reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS)
            << e.name;
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)) << e.name;
        EXPECT_EQ(size, 4u) << e.name;
        EXPECT_EQ(value, e.value) << e.name;
    }
}

TEST_F(WindowsRegistryTest, OperationsWithoutAKeyReportAStatus) {
    // What the check does when opening failed: it goes on with handle 0.
    EXPECT_NE(registry_.RegQueryDword(kNoKey, "State"), kErrorSuccess);
    EXPECT_NE(registry_.RegSetDword(kNoKey, "State", {1, 0, 0, 0}), kErrorSuccess);
}

// The simulator's folder as its registry key gives it: REG_SZ and
// REG_EXPAND_SZ as they stand, up to a NUL; nothing of another type.
TEST_F(WindowsRegistryTest, SimulatorFolderStringsAreReadAsTheyStand) {
    Put("AppPath", REG_SZ, std::string("C:\\Program Files\\FSX\\\0", 23));
    Put("Expanded", REG_EXPAND_SZ, std::string("%ProgramFiles%\\FSX\0", 19));
    Put("NoNul", REG_SZ, "D:\\P3D");
    Put("Inner", REG_SZ, std::string("C:\\A\0B\0", 7));
    Put("Long", REG_SZ, std::string(3000, 'x'));
    Put("Dword", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
    SystemRegistryStrings strings;
    const struct {
        const char* name;
        std::optional<std::string> text;
    } cases[] = {
        {"AppPath", "C:\\Program Files\\FSX\\"},
        {"Expanded", "%ProgramFiles%\\FSX"},
        {"NoNul", "D:\\P3D"},
        {"Inner", "C:\\A"},
        {"Long", std::string(3000, 'x')},
        {"Dword", std::nullopt},
        {"Missing", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strings.String(RegistryRoot::CurrentUser, kScratch, c.name), c.text) << c.name;
    }
    EXPECT_EQ(strings.String(RegistryRoot::CurrentUser, "Software\\TavloTest\\None", "AppPath"),
              std::nullopt);
    EXPECT_EQ(strings.String(RegistryRoot::LocalMachine, kScratch, "AppPath"), std::nullopt);
}

// A dll.xml in FSX's folder under the shell's application data: the
// simulator's folder from FSX's key, and its modules judged there.
TEST(WindowsSimulatorFolderTest, ALaunchFileInFsxsFolderIsJudgedInTheSimulatorsFolder) {
    constexpr const char* kFsxKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";
    HKEY existing = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kFsxKey, 0, KEY_READ, &existing) == ERROR_SUCCESS) {
        RegCloseKey(existing);
        GTEST_SKIP() << "this machine has FSX's key; the test leaves it alone";
    }
    TempFolder simulator;
    simulator.write("Modules\\FSUIPC4.dll", "MZ");
    simulator.write("Gauges\\a.gau", "");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kFsxKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::string folder = simulator.path() + "\\";
    RegSetValueExA(key, "AppPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);

    NativeFileSystem fs;
    const std::string appData = GetSpecialFolderPath(kCsidlAppData, kShgfpTypeCurrent);
    ASSERT_FALSE(appData.empty());
    // The file need not be there: its path tells the place.
    const std::optional<SimulatorSurroundings> surroundings =
        SurroundingsOfLaunchFile(fs, appData + "\\microsoft\\fsx\\dll.xml");
    const std::optional<SimulatorSurroundings> elsewhere =
        SurroundingsOfLaunchFile(fs, simulator.file("dll.xml"));
    // What the test made: the key, and its parent when it holds no other.
    RegDeleteTreeA(HKEY_CURRENT_USER, kFsxKey);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Microsoft\\Microsoft Games\\Flight Simulator");
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Microsoft\\Microsoft Games");
    ASSERT_TRUE(surroundings.has_value());
    EXPECT_FALSE(elsewhere.has_value());
    EXPECT_EQ(surroundings->place->simulator, "FSX");
    EXPECT_EQ(surroundings->simulatorFolder, folder);
    EXPECT_TRUE(surroundings->dosDevices.empty());

    const std::string text =
        "<SimBase.Document Type=\"Launch\" version=\"1,0\">\r\n"
        "<Launch.Addon><Name>A</Name><Path>Modules\\FSUIPC4.dll</Path></Launch.Addon>\r\n"
        "<Launch.Addon><Name>B</Name><Path>Modules\\gone.dll</Path></Launch.Addon>\r\n"
        "<Launch.Addon><Name>C</Name><Path>" +
        simulator.path() +
        "\\Gauges</Path></Launch.Addon>\r\n"
        "</SimBase.Document>\r\n";
    CheckResult result = CheckDllXml(text);
    AddEnvironmentProblems(result, text, fs, *surroundings);
    std::vector<ProblemKind> kinds;
    std::vector<std::size_t> lines;
    for (const Problem& problem : result.problems) {
        kinds.push_back(problem.kind);
        lines.push_back(problem.line);
    }
    EXPECT_EQ(kinds,
              (std::vector<ProblemKind>{ProblemKind::ModuleMissing, ProblemKind::ModuleIsFolder}));
    EXPECT_EQ(lines, (std::vector<std::size_t>{3, 4}));
}

}  // namespace
}  // namespace tavlo
