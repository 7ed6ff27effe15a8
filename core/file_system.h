#pragma once

// The file operations every command uses. Paths and names are ANSI text; the
// platform backend converts them to the file system's own encoding.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo {

// The largest file ReadAll holds. A launch file or a section is a few
// kilobytes; past this size a read is refused with a reason instead of
// exhausting memory (a device such as /dev/zero never ends).
inline constexpr std::uint64_t kLargestReadableFile = std::uint64_t{1} << 30;

// A file operation that failed: "what failed: system message", with the path
// and the system's reason kept apart so a message box can show both.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& action, std::string path, std::string reason);
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

// What a batch's Commit did: the first placed files added are in place, and
// failure says why the next one is not.
struct WriteBatchOutcome {
    std::size_t placed = 0;
    std::optional<FileError> failure;
};

// Many whole-file writes made durable together, for a command that writes
// many files: each Add writes a temporary file beside its target, and Commit
// makes them all durable at once, then puts them in place in the order they
// were added. Every target is at all times either untouched or complete, and
// what a failure or a crash leaves of temporary files RemoveStaleTemporaryFiles
// removes. A batch holds the names of its files, not their bytes.
class WriteBatch {
public:
    // Removes the temporary files of whatever was not put in place; the
    // targets stay untouched.
    virtual ~WriteBatch() = default;

    // Writes bytes to a temporary file for path; path itself is not touched
    // yet. Throws FileError naming path, and then holds what it held before.
    virtual void Add(const std::string& path, std::string_view bytes) = 0;

    // Puts the files in place, in the order they were added. The first one
    // that cannot be made durable or put in place stops it: the files before
    // it are in place and complete, it and the files after it are untouched.
    // A path added twice ends with the later bytes. The batch is empty
    // afterwards.
    virtual WriteBatchOutcome Commit() = 0;
};

// What is at a path.
enum class EntryKind {
    Missing,  // nothing (also when a folder on the way is missing)
    File,     // an ordinary file, hidden and system files too
    Folder,
    Other,  // something else (a device, a pipe), or it cannot be told
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The character that joins a folder and a name ('\\' on Windows, '/' elsewhere).
    virtual char Separator() const = 0;

    // The whole file as one text. Throws FileError when it cannot be read.
    virtual std::string ReadAll(const std::string& path) = 0;

    // True when an ordinary file has that path; folders (and on Windows hidden
    // and system files) count as absent.
    virtual bool Exists(const std::string& path) = 0;

    // What is at path, links followed.
    virtual EntryKind KindOf(const std::string& path) = 0;

    // True when an ordinary file at path is marked read-only (on Windows its
    // read-only attribute, elsewhere no write permission for anyone). WriteAll
    // replaces such a file all the same; a command that must leave it alone
    // asks first.
    virtual bool IsReadOnly(const std::string& path) = 0;

    // Names (without folder) of the ordinary files of folder whose names end in
    // extension, compared in any letter case, in the order NTFS yields them
    // (by the upper case of each character; the POSIX backend sorts them so).
    // A folder that cannot be listed gives no names.
    virtual std::vector<std::string> ListByExtension(const std::string& folder,
                                                     std::string_view extension) = 0;

    // Copies a file; throws FileError if the source is missing or the target
    // cannot be written. An existing target is replaced.
    virtual void Copy(const std::string& from, const std::string& to) = 0;

    // Writes the whole file: a temporary file in the same folder first, which
    // then replaces the old file, so a failed write leaves the old file as it
    // was. Throws FileError.
    virtual void WriteAll(const std::string& path, std::string_view bytes) = 0;

    // Creates a folder and its missing parents. Throws FileError.
    virtual void CreateFolders(const std::string& folder) = 0;

    // Removes the ordinary file at path. Throws FileError when it cannot
    // (also when there is none, or a folder is there).
    virtual void Remove(const std::string& path) = 0;

    // A batch of writes (see WriteBatch), for a command that writes many files;
    // a single file goes through WriteAll.
    virtual std::unique_ptr<WriteBatch> StartWriteBatch() = 0;

    // Removes the temporary files that writes into folder left when their
    // process ended before they were done (a crash): only files of the
    // program's own pattern whose writer no longer runs, never those of a
    // write still going on in this or another process. Returns how many were
    // removed; a folder that cannot be listed, or a file that cannot be
    // removed, is passed over.
    virtual std::size_t RemoveStaleTemporaryFiles(const std::string& folder) = 0;

    // The name of an existing entry of folder that matches name in any letter
    // case, or name itself when none does. On Windows the file system matches
    // names in any letter case by itself and name comes back unchanged.
    virtual std::string MatchName(const std::string& folder, const std::string& name) = 0;
};

// folder + separator + name.
std::string JoinPath(const FileSystem& fs, const std::string& folder, const std::string& name);

// The folder part of a path (everything before its last separator), or the
// empty text when it has none.
std::string FolderOf(const FileSystem& fs, const std::string& path);

// A file directly in the application folder. Names match in any letter case,
// so an existing Sample.extract is found and keeps its name for sample.extract.
std::string AppFilePath(FileSystem& fs, const std::string& appFolder, const std::string& name);

// The lines of a file, each without its line end (see SplitLines).
std::vector<std::string> ReadLines(FileSystem& fs, const std::string& path);

// Creates or empties the file and writes text followed by CR LF.
void WriteTextAndLineEnd(FileSystem& fs, const std::string& path, std::string_view text);

}  // namespace tavlo
