#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "core/text_rules.h"
#include "platform/code_page.h"
#include "platform/native_file_system.h"
#include "platform/posix/code_page_posix.h"
#include "platform/posix/file_calls_posix.h"
#include "platform/posix/ntfs_name_order.h"
#include "platform/posix/replacement_calls_posix.h"
#include "platform/temporary_file_name.h"

namespace tavlo {
namespace {

// Program paths are ANSI text; the file system's names are UTF-8. A path the
// code page gives no such name (AnsiPathToUtf8) fails as action of it: a '?'
// in its place could name another file.
std::string Native(const std::string& path, const char* action) {
    if (auto native = AnsiPathToUtf8(path)) {
        return *std::move(native);
    }
    throw FileError(action, path, UnwritableNameReason(path));
}

std::string SystemReason(int error) {
    return std::strerror(error);
}

[[noreturn]] void Fail(const std::string& action, const std::string& path, int error) {
    throw FileError(action, path, SystemReason(error));
}

struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

bool IsRegularFile(const std::string& nativePath) {
    struct stat st {};
    return ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An entry the folder listing already calls a plain file needs no lookup;
// links and entries of a kind the listing does not tell are looked up.
bool IsRegularEntry(const dirent& entry, const std::string& nativePath) {
#ifdef DT_REG
    if (entry.d_type == DT_REG) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
#endif
    return IsRegularFile(nativePath);
}

bool EndsWithNoCase(std::string_view name, std::string_view ext) {
    return name.size() >= ext.size() && EqualsNoCase(name.substr(name.size() - ext.size()), ext);
}

// The names of a folder's entries, as ANSI text. Names that the code page
// cannot hold are left out: the program could not open them by name.
template <typename Fn>
void ForEachEntry(const std::string& folder, Fn fn) {
    const auto native = AnsiPathToUtf8(folder);
    if (!native) {
        return;
    }
    const std::string& nativeFolder = *native;
    std::unique_ptr<DIR, DirCloser> dir(
        ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str()));
    if (!dir) {
        return;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        const auto ansi = Utf8NameToAnsi(name);
        if (name == "." || name == ".." || !ansi) {
            continue;
        }
        if (!fn(*ansi, nativeFolder + "/" + std::string(name), *entry)) {
            return;
        }
    }
}

// Follows the symbolic links at nativePath to the file a write lands in:
// where the last link points, whether or not a file lies there yet (a
// relative link counts from its own folder), so a write keeps every link a
// link and creates the file a dangling one names. Returns 0 or an errno;
// linked tells whether nativePath changed.
int FollowLinks(std::string& nativePath, bool& linked) {
    linked = false;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(nativePath.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return 0;
        }
        std::string link(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(nativePath.c_str(), link.data(), link.size());
            if (n < 0) {
                return errno;
            }
            if (static_cast<std::size_t>(n) < link.size()) {
                link.resize(static_cast<std::size_t>(n));
                break;
            }
            link.resize(link.size() * 2);  // the link grew meanwhile
        }
        if (link.empty()) {
            return ENOENT;
        }
        const std::size_t slash = nativePath.rfind('/');
        if (link[0] == '/' || slash == std::string::npos) {
            nativePath = std::move(link);
        } else {
            nativePath.resize(slash + 1);
            nativePath += link;
        }
        linked = true;
    }
    return ELOOP;
}

// A batch of the native file system: the program's paths become the file
// system's, through links as for WriteAll.
class NativeWriteBatch final : public WriteBatch {
public:
    explicit NativeWriteBatch(const FileCalls& calls) : calls_(calls, 0666), batch_(calls_) {}

    void Add(const std::string& path, std::string_view bytes) override {
        std::string target = Native(path, "cannot write");
        bool linked = false;
        int error = FollowLinks(target, linked);
        if (error == 0) {
            error = static_cast<int>(batch_.Add(target, bytes));
        }
        if (error != 0) {
            Fail("cannot write", path, error);
        }
        // A failure names the path it was given; most paths are their native
        // ones read back, so only the others are kept.
        if (linked || Utf8ToAnsi(target) != path) {
            givenPaths_.emplace(batch_.size() - 1, path);
        }
    }

    WriteBatchOutcome Commit() override {
        const FileReplacementBatch::Result result = batch_.Commit();
        WriteBatchOutcome outcome;
        outcome.placed = result.placed;
        if (result.error != 0) {
            const auto given = givenPaths_.find(result.placed);
            outcome.failure = FileError(
                "cannot write",
                given != givenPaths_.end() ? given->second : Utf8ToAnsi(result.failedPath),
                SystemReason(static_cast<int>(result.error)));
        }
        givenPaths_.clear();
        return outcome;
    }

private:
    PosixReplacementCalls calls_;
    FileReplacementBatch batch_;
    std::map<std::size_t, std::string> givenPaths_;  // by place in the batch
};

}  // namespace

NativeFileSystem::NativeFileSystem() : calls_(&SystemFileCalls()) {}

NativeFileSystem::NativeFileSystem(const FileCalls& calls) : calls_(&calls) {}

char NativeFileSystem::Separator() const {
    return '/';
}

std::string NativeFileSystem::ReadAll(const std::string& path) {
    const int fd = ::open(Native(path, "cannot open").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail("cannot open", path, errno);
    }
    FdCloser closer{fd};
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        Fail("cannot read", path, EISDIR);
    }
    if (known && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) > kLargestReadableFile) {
        Fail("cannot read", path, EFBIG);
    }
    std::string bytes;
    try {
        if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
            // One block of the file's size: growing by appends would hold up
            // to twice a large file for a moment.
            bytes.reserve(static_cast<std::size_t>(st.st_size));
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("cannot read", path, errno);
            }
            if (n == 0) {
                break;
            }
            // A file that grows while it is read, or a device, stops here.
            if (bytes.size() + static_cast<std::size_t>(n) > kLargestReadableFile) {
                Fail("cannot read", path, EFBIG);
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        Fail("cannot read", path, ENOMEM);
    }
    return bytes;
}

bool NativeFileSystem::Exists(const std::string& path) {
    const auto native = AnsiPathToUtf8(path);
    return native && IsRegularFile(*native);
}

EntryKind NativeFileSystem::KindOf(const std::string& path) {
    const auto native = AnsiPathToUtf8(path);
    if (!native) {
        return EntryKind::Other;
    }
    struct stat st {};
    if (::stat(native->c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    }
    return S_ISREG(st.st_mode)   ? EntryKind::File
           : S_ISDIR(st.st_mode) ? EntryKind::Folder
                                 : EntryKind::Other;
}

bool NativeFileSystem::IsReadOnly(const std::string& path) {
    const auto native = AnsiPathToUtf8(path);
    struct stat st {};
    return native && ::stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

std::vector<std::string> NativeFileSystem::ListByExtension(const std::string& folder,
                                                           std::string_view extension) {
    std::vector<std::string> names;
    ForEachEntry(folder,
                 [&](const std::string& name, const std::string& nativePath, const dirent& entry) {
                     if (EndsWithNoCase(name, extension) && IsRegularEntry(entry, nativePath)) {
                         names.push_back(name);
                     }
                     return true;
                 });
    // The file system's own order says nothing (a hash, the order of
    // creation): the names come as NTFS would give them, as on Windows.
    SortInNtfsOrder(names, AnsiCodePage());
    return names;
}

// Through the safe write: a copy cut short never leaves a partial target
// (a partial dll.xml.orig would pass for the backup for ever).
void NativeFileSystem::Copy(const std::string& from, const std::string& to) {
    WriteAll(to, ReadAll(from));
}

void NativeFileSystem::WriteAll(const std::string& path, std::string_view bytes) {
    // A file reached through a symbolic link is replaced where it really
    // lies, so the link stays a link.
    std::string target = Native(path, "cannot write");
    bool linked = false;
    int error = FollowLinks(target, linked);
    // Only an ordinary file is replaced: a pipe or a device put a file in
    // its place would be lost (as root even /dev/null), and a folder is no
    // file to write.
    struct stat st {};
    if (error == 0 && ::lstat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    }
    if (error == 0) {
        error = static_cast<int>(
            ReplaceFileContents(PosixReplacementCalls(*calls_, 0666), target, bytes));
    }
    if (error != 0) {
        Fail("cannot write", path, error);
    }
}

void NativeFileSystem::CreateFolders(const std::string& folder) {
    const std::string native = Native(folder, "cannot create the folder");
    for (std::size_t pos = 1; pos <= native.size(); ++pos) {
        if (pos != native.size() && native[pos] != '/') {
            continue;
        }
        const std::string part = native.substr(0, pos);
        if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            Fail("cannot create the folder", Utf8ToAnsi(part), errno);
        }
    }
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        Fail("cannot create the folder", folder, ENOTDIR);
    }
}

void NativeFileSystem::Remove(const std::string& path) {
    const std::string native = Native(path, "cannot remove");
    struct stat st {};
    if (::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Fail("cannot remove", path, EISDIR);
    }
    if (calls_->Unlink(native.c_str()) != 0) {
        Fail("cannot remove", path, errno);
    }
}

std::string NativeFileSystem::MatchName(const std::string& folder, const std::string& name) {
    const auto native = AnsiPathToUtf8(folder + "/" + name);
    struct stat st {};
    if (!native || ::lstat(native->c_str(), &st) == 0) {
        return name;
    }
    std::string found = name;
    ForEachEntry(folder, [&](const std::string& entry, const std::string&, const dirent&) {
        if (EqualsNoCase(entry, name)) {
            found = entry;
            return false;
        }
        return true;
    });
    return found;
}

std::unique_ptr<WriteBatch> NativeFileSystem::StartWriteBatch() {
    return std::make_unique<NativeWriteBatch>(*calls_);
}

std::size_t NativeFileSystem::RemoveStaleTemporaryFiles(const std::string& folder) {
    const auto native = AnsiPathToUtf8(folder);
    if (!native) {
        return 0;
    }
    const std::string& nativeFolder = *native;
    std::vector<std::pair<std::string, TemporaryFileOwner>> candidates;
    {
        std::unique_ptr<DIR, DirCloser> dir(
            ::opendir(nativeFolder.empty() ? "." : nativeFolder.c_str()));
        if (!dir) {
            return 0;
        }
        while (const dirent* entry = ::readdir(dir.get())) {
            if (const auto owner = TemporaryFileOwnerOf(entry->d_name)) {
                candidates.emplace_back(entry->d_name, *owner);
            }
        }
    }
    // A crash in a large batch leaves many files of one writer.
    std::map<std::pair<std::uint64_t, std::uint64_t>, bool> running;
    std::size_t removed = 0;
    for (const auto& [name, owner] : candidates) {
        const std::string path = (nativeFolder.empty() ? "." : nativeFolder) + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            continue;  // a folder or a link of that name is not ours
        }
        const auto [known, added] = running.try_emplace({owner.pid, owner.token}, false);
        if (added) {
            known->second = TemporaryFileOwnerIsRunning(owner);
        }
        if (!known->second && calls_->Unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace tavlo
