#include "platform/native_file_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace tavlo {
namespace {

using test::SortedNamesIn;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace stdfs = std::filesystem;

// The names in a folder, sorted, as the disk holds them.
// A text with NUL bytes, from a literal.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the process's umask for the life of the object.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

// Lets this process write no file beyond limit bytes for the life of the
// object: a write past it fails with EFBIG (SIGXFSZ is ignored meanwhile).
// This makes a write fail half-way even for root.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = old_;
        lower.rlim_cur = limit;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lower), 0);
    }
    ~ScopedFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

class NativeFileSystemTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }

    // Expects action to throw a FileError naming path.
    template <typename Fn>
    void ExpectFileError(Fn action, const std::string& path) {
        try {
            action();
            ADD_FAILURE() << "no FileError for " << path;
        } catch (const FileError& e) {
            EXPECT_EQ(e.path(), path);
            EXPECT_FALSE(e.reason().empty());
        }
    }

    TempFolder dir_;
    NativeFileSystem fs_;
};

TEST_F(NativeFileSystemTest, OnlyOrdinaryFilesExist) {
    dir_.write("dll.xml", "x");
    dir_.write("sub/inner.xml", "x");
    stdfs::create_symlink(Path("sub"), Path("link-to-folder"));
    stdfs::create_symlink(Path("dll.xml"), Path("link-to-file"));

    EXPECT_TRUE(fs_.Exists(Path("dll.xml")));
    EXPECT_TRUE(fs_.Exists(Path("sub/inner.xml")));
    EXPECT_TRUE(fs_.Exists(Path("link-to-file")));
    EXPECT_FALSE(fs_.Exists(Path("sub")));
    EXPECT_FALSE(fs_.Exists(Path("link-to-folder")));
    EXPECT_FALSE(fs_.Exists(Path("missing.xml")));
    EXPECT_FALSE(fs_.Exists(Path("dll.xml/inner")));
    EXPECT_FALSE(fs_.Exists(""));
    EXPECT_EQ(fs_.Separator(), '/');
}

TEST_F(NativeFileSystemTest, ListsByExtensionInAnyLetterCase) {
    for (const char* name : {"Foo.SECTION", "a.section", "b.Section", "c.sectionx", "d.txt",
                             "section", "e.section.bak", "sub/f.section", "g.extract"}) {
        dir_.write(name, "x");
    }
    stdfs::create_directory(Path("folder.section"));

    EXPECT_THAT(Sorted(fs_.ListByExtension(dir_.path(), ".section")),
                ElementsAre("Foo.SECTION", "a.section", "b.Section"));
    EXPECT_THAT(fs_.ListByExtension(dir_.path(), ".EXTRACT"), ElementsAre("g.extract"));
    EXPECT_THAT(fs_.ListByExtension(Path("missing"), ".section"), IsEmpty());
}

// A link counts as what it leads to: a file is listed, a folder or nothing is not.
TEST_F(NativeFileSystemTest, ListsLinksToFilesOnly) {
    dir_.write("target.txt", "x");
    stdfs::create_directory(Path("folder"));
    stdfs::create_symlink(Path("target.txt"), Path("to-file.section"));
    stdfs::create_symlink(Path("folder"), Path("to-folder.section"));
    stdfs::create_symlink(Path("missing.txt"), Path("dangling.section"));

    EXPECT_THAT(fs_.ListByExtension(dir_.path(), ".section"), ElementsAre("to-file.section"));
}

TEST_F(NativeFileSystemTest, AnsiNamesAreStoredAsUtf8AndListedBack) {
    const std::string ansiName = "Caf\xE9.section";      // Windows-1252
    const std::string diskName = "Caf\xC3\xA9.section";  // the same name in UTF-8
    fs_.WriteAll(Path(ansiName), "\t<Name>Caf\xE9</Name>\r\n");

    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre(diskName));
    EXPECT_EQ(dir_.read(diskName), "\t<Name>Caf\xE9</Name>\r\n");  // contents stay ANSI
    EXPECT_TRUE(fs_.Exists(Path(ansiName)));
    EXPECT_EQ(fs_.ReadAll(Path(ansiName)), "\t<Name>Caf\xE9</Name>\r\n");

    // Names the code page cannot hold cannot be opened by their ANSI name:
    // they are left out of the listing.
    dir_.write("\xE6\x97\xA5\xE6\x9C\xAC.section", "x");
    dir_.write("raw\xE9.section", "x");  // not UTF-8 at all
    EXPECT_THAT(fs_.ListByExtension(dir_.path(), ".section"), ElementsAre(ansiName));
}

TEST_F(NativeFileSystemTest, NamesInTheApplicationFolderMatchInAnyLetterCase) {
    dir_.write("Sample.extract", "old");
    dir_.write("CAF\xC3\x89.extract", "old");  // CAFÉ

    EXPECT_EQ(AppFilePath(fs_, dir_.path(), "sample.extract"), Path("Sample.extract"));
    EXPECT_EQ(AppFilePath(fs_, dir_.path(), "caf\xE9.EXTRACT"), Path("CAF\xC9.extract"));
    EXPECT_EQ(AppFilePath(fs_, dir_.path(), "new.extract"), Path("new.extract"));
    EXPECT_TRUE(fs_.Exists(AppFilePath(fs_, dir_.path(), "SAMPLE.EXTRACT")));

    WriteTextAndLineEnd(fs_, AppFilePath(fs_, dir_.path(), "sample.extract"), "new");
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("CAF\xC3\x89.extract", "Sample.extract"));
    EXPECT_EQ(dir_.read("Sample.extract"), "new\r\n");

    // Where both spellings exist, the exact one is the file meant.
    dir_.write("sample.extract", "lower");
    EXPECT_EQ(fs_.MatchName(dir_.path(), "sample.extract"), "sample.extract");
    EXPECT_EQ(fs_.MatchName(dir_.path(), "Sample.extract"), "Sample.extract");
}

TEST_F(NativeFileSystemTest, ReadAllGivesTheBytesOrFails) {
    const std::string bytes = Bytes("<a>\r\n\t<b/>\r\x00\xFF\n");
    dir_.write("bytes.xml", bytes);
    EXPECT_EQ(fs_.ReadAll(Path("bytes.xml")), bytes);
    dir_.write("empty.xml", "");
    EXPECT_EQ(fs_.ReadAll(Path("empty.xml")), "");
    const std::string large(300000, 'x');  // more than one read
    dir_.write("large.xml", large);
    EXPECT_EQ(fs_.ReadAll(Path("large.xml")), large);

    ExpectFileError([&] { fs_.ReadAll(Path("missing.xml")); }, Path("missing.xml"));
    stdfs::create_directory(Path("folder.xml"));
    ExpectFileError([&] { fs_.ReadAll(Path("folder.xml")); }, Path("folder.xml"));
}

// Past the size a read can hold, ReadAll refuses with a reason instead of
// running out of memory: a file that says so before a byte is read (a
// sparse one here), and a device that never ends (the check command's test
// reads /dev/zero through it too).
TEST_F(NativeFileSystemTest, ReadAllRefusesWhatItCannotHold) {
    dir_.write("huge.xml", "");
    stdfs::resize_file(Path("huge.xml"), kLargestReadableFile + 1);
    dir_.write("largest.xml", "");
    stdfs::resize_file(Path("largest.xml"), 4096);
    EXPECT_EQ(fs_.ReadAll(Path("largest.xml")).size(), 4096u);
    try {
        fs_.ReadAll(Path("huge.xml"));
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
        EXPECT_EQ(e.path(), Path("huge.xml"));
        EXPECT_EQ(e.reason(), std::strerror(EFBIG));
    }
}

TEST_F(NativeFileSystemTest, WrittenLinesReadBackWithoutAnExtraEmptyLine) {
    WriteTextAndLineEnd(fs_, Path("dll.xml"), "<SimBase.Document>\r\n\t<Launch.Addon/>");
    EXPECT_EQ(dir_.read("dll.xml"), "<SimBase.Document>\r\n\t<Launch.Addon/>\r\n");
    EXPECT_THAT(ReadLines(fs_, Path("dll.xml")),
                ElementsAre("<SimBase.Document>", "\t<Launch.Addon/>"));

    dir_.write("lf.xml", "<a>\n\t<b/>\n");
    EXPECT_THAT(ReadLines(fs_, Path("lf.xml")), ElementsAre("<a>", "\t<b/>"));
}

TEST_F(NativeFileSystemTest, NewFilesGetTheUsualPermissions) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}, mode_t{0}}) {
        const std::string path = Path("new" + std::to_string(mask) + ".xml");
        {
            const ScopedUmask umask(mask);
            fs_.WriteAll(path, "a\r\n");
        }
        EXPECT_EQ(ModeOf(path), 0666 & ~mask) << "umask " << mask;
    }
}

TEST_F(NativeFileSystemTest, ReplacedFilesKeepTheirPermissions) {
    const ScopedUmask umask(022);
    for (const mode_t mode :
         {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0755}, mode_t{0444}, mode_t{0400}}) {
        const std::string name = "dll" + std::to_string(mode) + ".xml";
        const std::string path = Path(name);
        dir_.write(name, "old contents\r\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        fs_.WriteAll(path, "new\r\n");
        EXPECT_EQ(fs_.ReadAll(path), "new\r\n");
        EXPECT_EQ(ModeOf(path), mode);
    }
}

// Read-only: no write permission for anyone, also for root; through a link
// the file it leads to counts; a folder or nothing is no read-only file.
TEST_F(NativeFileSystemTest, AFileWithoutWritePermissionIsReadOnly) {
    struct Case {
        mode_t mode;
        bool readOnly;
    };
    for (const Case c : {Case{0444, true}, Case{0400, true}, Case{0555, true}, Case{0644, false},
                         Case{0200, false}, Case{0464, false}, Case{0446, false}}) {
        const std::string name = "fsx" + std::to_string(c.mode) + ".cfg";
        dir_.write(name, "[Trusted]\r\n");
        ASSERT_EQ(::chmod(Path(name).c_str(), c.mode), 0);
        EXPECT_EQ(fs_.IsReadOnly(Path(name)), c.readOnly) << std::oct << c.mode;
    }
    stdfs::create_symlink(Path("fsx" + std::to_string(mode_t{0444}) + ".cfg"), Path("link.cfg"));
    EXPECT_TRUE(fs_.IsReadOnly(Path("link.cfg")));
    dir_.write("sub/inner.cfg", "x");
    ASSERT_EQ(::chmod(Path("sub").c_str(), 0555), 0);
    EXPECT_FALSE(fs_.IsReadOnly(Path("sub")));
    ASSERT_EQ(::chmod(Path("sub").c_str(), 0755), 0);
    EXPECT_FALSE(fs_.IsReadOnly(Path("missing.cfg")));
}

TEST_F(NativeFileSystemTest, AFileReachedThroughALinkIsReplacedWhereItLies) {
    dir_.write("real/dll.xml", "old\r\n");
    ASSERT_EQ(::symlink(Path("real/dll.xml").c_str(), Path("dll.xml").c_str()), 0);
    fs_.WriteAll(Path("dll.xml"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::lstat(Path("dll.xml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir_.read("real/dll.xml"), "new\r\n");
}

TEST_F(NativeFileSystemTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    dir_.write("dll.xml", "old contents\r\n");
    const std::string path = Path("dll.xml");
    {
        const ScopedFileSizeLimit limit(16);
        ExpectFileError([&] { fs_.WriteAll(path, std::string(100000, 'n')); }, path);
    }
    EXPECT_EQ(dir_.read("dll.xml"), "old contents\r\n");
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("dll.xml"));
}

TEST_F(NativeFileSystemTest, AWriteIntoAFileAsFolderFails) {
    dir_.write("plain", "I am a file\r\n");
    const std::string path = Path("plain/dll.xml");
    ExpectFileError([&] { fs_.WriteAll(path, "x"); }, path);
    EXPECT_EQ(dir_.read("plain"), "I am a file\r\n");
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("plain"));
}

TEST_F(NativeFileSystemTest, AWriteOverAFolderFailsAndLeavesNoTemporaryFile) {
    dir_.write("dll.xml/inner.txt", "kept");
    const std::string path = Path("dll.xml");
    ExpectFileError([&] { fs_.WriteAll(path, "x"); }, path);
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("dll.xml"));
    EXPECT_EQ(dir_.read("dll.xml/inner.txt"), "kept");
}

// A pipe in the target's place (a device alike, which only root could
// replace) is not a file to replace: the write fails and the pipe stays, also
// when a link leads to it.
TEST_F(NativeFileSystemTest, AWriteOverAPipeFailsAndLeavesThePipe) {
    ASSERT_EQ(::mkfifo(Path("dll.xml").c_str(), 0644), 0);
    stdfs::create_symlink("dll.xml", Path("link.xml"));
    for (const std::string& path : {Path("dll.xml"), Path("link.xml")}) {
        ExpectFileError([&] { fs_.WriteAll(path, "x"); }, path);
    }
    struct stat st {};
    ASSERT_EQ(::lstat(Path("dll.xml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("dll.xml", "link.xml"));
}

// The temporary file lies next to the target: a rename into another file
// system would fail.
TEST(NativeFileSystemOtherDeviceTest, WritesIntoAFolderOnAnotherFileSystem) {
    const stdfs::path shm = "/dev/shm";
    struct stat tmp {};
    struct stat other {};
    if (::stat(stdfs::temp_directory_path().c_str(), &tmp) != 0 ||
        ::stat(shm.c_str(), &other) != 0 || tmp.st_dev == other.st_dev ||
        ::access(shm.c_str(), W_OK) != 0) {
        GTEST_SKIP() << "no writable folder on another file system";
    }
    const stdfs::path folder = shm / ("tavlo-test-" + std::to_string(::getpid()));
    stdfs::create_directory(folder);
    NativeFileSystem fs;
    const std::string path = (folder / "dll.xml").string();
    EXPECT_NO_THROW(fs.WriteAll(path, "old\r\n"));
    EXPECT_NO_THROW(fs.WriteAll(path, "new\r\n"));
    EXPECT_EQ(fs.ReadAll(path), "new\r\n");
    EXPECT_THAT(SortedNamesIn(folder.string()), ElementsAre("dll.xml"));
    std::error_code ec;
    stdfs::remove_all(folder, ec);
}

TEST_F(NativeFileSystemTest, CopyCopiesTheBytesAndReplacesTheTarget) {
    const std::string bytes = Bytes("<a>\r\n\t\x00\xE9\r\n");
    dir_.write("dll.xml", bytes);
    fs_.Copy(Path("dll.xml"), Path("dll.xml.orig"));
    EXPECT_EQ(dir_.read("dll.xml.orig"), bytes);
    EXPECT_EQ(dir_.read("dll.xml"), bytes);

    dir_.write("other.xml", "a much longer older text\r\n");
    fs_.Copy(Path("dll.xml"), Path("other.xml"));
    EXPECT_EQ(dir_.read("other.xml"), bytes);
}

TEST_F(NativeFileSystemTest, CopyFailsForAMissingSourceOrAnUnwritableTarget) {
    ExpectFileError([&] { fs_.Copy(Path("missing.xml"), Path("copy.xml")); }, Path("missing.xml"));
    EXPECT_FALSE(dir_.exists("copy.xml"));

    dir_.write("dll.xml", "x");
    ExpectFileError([&] { fs_.Copy(Path("dll.xml"), Path("no/such/copy.xml")); },
                    Path("no/such/copy.xml"));
    EXPECT_THAT(SortedNamesIn(dir_.path()), ElementsAre("dll.xml"));
}

TEST_F(NativeFileSystemTest, CreateFoldersMakesTheMissingParents) {
    fs_.CreateFolders(Path("a/b/c"));
    EXPECT_TRUE(stdfs::is_directory(Path("a/b/c")));
    fs_.CreateFolders(Path("a/b"));  // already there
    fs_.CreateFolders(Path("a/b/c/"));
    EXPECT_TRUE(stdfs::is_directory(Path("a/b/c")));

    dir_.write("file", "x");
    EXPECT_THROW(fs_.CreateFolders(Path("file/sub")), FileError);
    EXPECT_THROW(fs_.CreateFolders(Path("file")), FileError);
    EXPECT_EQ(dir_.read("file"), "x");
}

}  // namespace
}  // namespace tavlo
