#include <windows.h>

#include <algorithm>

#include "core/text_rules.h"
#include "platform/native_file_system.h"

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

}  // namespace

char NativeFileSystem::Separator() const {
    return '\\';
}

std::string NativeFileSystem::ReadAll(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Fail("cannot open", path, GetLastError());
    }
    HandleCloser closer{h};
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr)) {
            Fail("cannot read", path, GetLastError());
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

bool NativeFileSystem::Exists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotOrdinary) == 0;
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
    std::string folder = FolderOf(*this, path);
    if (folder.empty()) {
        folder = ".";
    }
    char temp[MAX_PATH + 1] = {};
    if (GetTempFileNameA(folder.c_str(), "tav", 0, temp) == 0) {
        Fail("cannot write", path, GetLastError());
    }
    bool done = false;
    struct TempRemover {
        const char* temp;
        const bool& done;
        ~TempRemover() {
            if (!done) {
                DeleteFileA(temp);
            }
        }
    } remover{temp, done};
    {
        HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            Fail("cannot write", path, GetLastError());
        }
        HandleCloser closer{h};
        std::size_t written = 0;
        while (written < bytes.size()) {
            const DWORD chunk =
                static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1 << 20));
            DWORD n = 0;
            if (!WriteFile(h, bytes.data() + written, chunk, &n, nullptr)) {
                Fail("cannot write", path, GetLastError());
            }
            written += n;
        }
        if (!FlushFileBuffers(h)) {
            Fail("cannot write", path, GetLastError());
        }
    }
    if (!MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail("cannot replace", path, GetLastError());
    }
    done = true;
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

std::string NativeFileSystem::MatchName(const std::string&, const std::string& name) {
    return name;
}

}  // namespace tavlo
