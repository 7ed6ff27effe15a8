#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>

#include "core/text_rules.h"
#include "platform/native_file_system.h"
#include "platform/temporary_file_name.h"
#include "platform/windows/file_calls_windows.h"
#include "platform/windows/replacement_calls_windows.h"

namespace tavlo {
namespace {

std::string SystemReason(DWORD error) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = n > 0 && text ? std::string(text, n) : "error " + std::to_string(error);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' ||
                               reason.back() == ' ' || reason.back() == '.')) {
        reason.pop_back();
    }
    return reason;
}

[[noreturn]] void Fail(const std::string& action, const std::string& path, DWORD error) {
    throw FileError(action, path, SystemReason(error));
}

struct HandleCloser {
    HANDLE h;
    ~HandleCloser() {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
};

constexpr DWORD kNotOrdinary =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

bool EndsWithNoCase(std::string_view name, std::string_view ext) {
    return name.size() >= ext.size() && EqualsNoCase(name.substr(name.size() - ext.size()), ext);
}

class NativeWriteBatch final : public WriteBatch {
public:
    explicit NativeWriteBatch(const FileCalls& calls) : calls_(calls), batch_(calls_) {}

    void Add(const std::string& path, std::string_view bytes) override {
        if (const DWORD error = batch_.Add(path, bytes); error != 0) {
            Fail("cannot write", path, error);
        }
    }

    WriteBatchOutcome Commit() override {
        const FileReplacementBatch::Result result = batch_.Commit();
        WriteBatchOutcome outcome;
        outcome.placed = result.placed;
        if (result.error != 0) {
            outcome.failure =
                FileError("cannot write", result.failedPath, SystemReason(result.error));
        }
        return outcome;
    }

private:
    WindowsReplacementCalls calls_;
    FileReplacementBatch batch_;
};

}  // namespace

NativeFileSystem::NativeFileSystem() : calls_(&SystemFileCalls()) {}

NativeFileSystem::NativeFileSystem(const FileCalls& calls) : calls_(&calls) {}

char NativeFileSystem::Separator() const {
    return '\\';
}

// A file past the longest path is neither read nor written (kLongestPath).
std::string NativeFileSystem::ReadAll(const std::string& path) {
    if (!FitsLongestPath(path)) {
        Fail("cannot open", path, ERROR_FILENAME_EXCED_RANGE);
    }
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Fail("cannot open", path, GetLastError());
    }
    HandleCloser closer{h};
    LARGE_INTEGER size{};
    const bool known = GetFileSizeEx(h, &size) != 0;
    if (known && static_cast<std::uint64_t>(size.QuadPart) > kLargestReadableFile) {
        Fail("cannot read", path, ERROR_FILE_TOO_LARGE);
    }
    std::string bytes;
    try {
        if (known) {
            // One read of the size and a byte more: a shorter read is the
            // end, so a file that did not grow takes a single call.
            const auto expected = static_cast<std::size_t>(size.QuadPart);
            bytes.resize(expected + 1);
            DWORD n = 0;
            if (!ReadFile(h, bytes.data(), static_cast<DWORD>(expected + 1), &n, nullptr)) {
                Fail("cannot read", path, GetLastError());
            }
            bytes.resize(n);
            if (n <= expected) {
                return bytes;
            }
        }
        char buffer[65536];
        for (;;) {
            DWORD n = 0;
            if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
                Fail("cannot read", path, GetLastError());
            }
            if (n == 0) {
                break;
            }
            // A file that grows while it is read stops here.
            if (bytes.size() + n > kLargestReadableFile) {
                Fail("cannot read", path, ERROR_FILE_TOO_LARGE);
            }
            bytes.append(buffer, n);
        }
    } catch (const std::bad_alloc&) {
        Fail("cannot read", path, ERROR_NOT_ENOUGH_MEMORY);
    }
    return bytes;
}

bool NativeFileSystem::Exists(const std::string& path) {
    if (!FitsLongestPath(path)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
}

EntryKind NativeFileSystem::KindOf(const std::string& path) {
    if (!FitsLongestPath(path)) {
        return EntryKind::Other;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME
                   ? EntryKind::Missing
                   : EntryKind::Other;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return EntryKind::Folder;
    }
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? EntryKind::Other : EntryKind::File;
}

bool NativeFileSystem::IsReadOnly(const std::string& path) {
    if (!FitsLongestPath(path)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) ==
               FILE_ATTRIBUTE_READONLY;
}

std::vector<std::string> NativeFileSystem::ListByExtension(const std::string& folder,
                                                           std::string_view extension) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data{};
    // "*" and our own suffix test: the system's pattern also matches short
    // 8.3 names, so "*.sec" would find "a.section".
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = data.cFileName;
        if ((data.dwFileAttributes & kNotOrdinary) == 0 && EndsWithNoCase(name, extension)) {
            names.push_back(name);
        }
    } while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
}

// Through the safe write: a copy cut short never leaves a partial target
// (a partial dll.xml.orig would pass for the backup for ever).
void NativeFileSystem::Copy(const std::string& from, const std::string& to) {
    WriteAll(to, ReadAll(from));
}

void NativeFileSystem::WriteAll(const std::string& path, std::string_view bytes) {
    if (const DWORD error = ReplaceFileContents(WindowsReplacementCalls(*calls_), path, bytes);
        error != 0) {
        Fail("cannot write", path, error);
    }
}

void NativeFileSystem::CreateFolders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos != folder.size() && folder[pos] != '\\' && folder[pos] != '/') {
            continue;
        }
        const std::string part = folder.substr(0, pos);
        if (part.size() == 2 && part[1] == ':') {
            continue;  // a drive letter
        }
        if (!CreateDirectoryA(part.c_str(), nullptr)) {
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED) {
                Fail("cannot create the folder", part, error);
            }
        }
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        Fail("cannot create the folder", folder, ERROR_PATH_NOT_FOUND);
    }
}

void NativeFileSystem::Remove(const std::string& path) {
    if (!FitsLongestPath(path)) {
        Fail("cannot remove", path, ERROR_FILENAME_EXCED_RANGE);
    }
    if (!calls_->DeleteFileA(path.c_str())) {
        Fail("cannot remove", path, GetLastError());
    }
}

std::string NativeFileSystem::MatchName(const std::string&, const std::string& name) {
    return name;
}

std::unique_ptr<WriteBatch> NativeFileSystem::StartWriteBatch() {
    return std::make_unique<NativeWriteBatch>(*calls_);
}

std::size_t NativeFileSystem::RemoveStaleTemporaryFiles(const std::string& folder) {
    const std::string base = folder.empty() ? "." : folder;
    std::vector<std::pair<std::string, TemporaryFileOwner>> candidates;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((base + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        // Only plain files: a folder or a link of that name is not ours.
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
            0) {
            if (const auto owner = TemporaryFileOwnerOf(data.cFileName)) {
                candidates.emplace_back(data.cFileName, *owner);
            }
        }
    } while (FindNextFileA(find, &data));
    FindClose(find);
    // A crash in a large batch leaves many files of one writer.
    std::map<std::pair<std::uint64_t, std::uint64_t>, bool> running;
    std::size_t removed = 0;
    for (const auto& [name, owner] : candidates) {
        const auto [known, added] = running.try_emplace({owner.pid, owner.token}, false);
        if (added) {
            known->second = TemporaryFileOwnerIsRunning(owner);
        }
        if (!known->second && DeleteTemporaryFile(*calls_, base + "\\" + name)) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace tavlo
