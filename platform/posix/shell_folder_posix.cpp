#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/code_page_posix.h"
#include "platform/shell_folder.h"

namespace tavlo {
namespace {

std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) {
        return pw->pw_name;
    }
    for (const char* var : {"LOGNAME", "USER"}) {
        if (const char* v = std::getenv(var); v && *v) {
            return v;
        }
    }
    return {};
}

// Steam's library list is a few kilobytes; anything far larger is no such list.
constexpr off_t kLargestSmallFile = off_t{16} << 20;

// A stat first: most places looked at are not there, and realpath, which
// reads every link on the way, is only for the folders that are.
FolderLookup LookUpFolder(const std::string& path) {
    FolderLookup found;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode)) {
            return found;
        }
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            found.outcome = FolderLookup::Outcome::Folder;
            found.resolved = resolved;
            std::free(resolved);
            return found;
        }
    }
    const int error = errno;
    if (error == ELOOP) {
        found.outcome = FolderLookup::Outcome::LinkLoop;
    } else if (error == ENOENT || error == ENOTDIR) {
        // Not there, or below a link to nothing: the nearest part of the path
        // that is there tells.
        std::string part = path;
        while (::lstat(part.c_str(), &st) != 0) {
            const std::size_t slash = part.find_last_of('/');
            if (slash == std::string::npos || slash == 0) {
                return found;
            }
            part.resize(slash);
        }
        if (S_ISLNK(st.st_mode) && ::stat(part.c_str(), &st) != 0) {
            found.outcome = FolderLookup::Outcome::DanglingLink;
        }
    } else {
        found.outcome = FolderLookup::Outcome::Unreadable;
        found.reason = std::strerror(error);
    }
    return found;
}

// Opened without waiting (a FIFO or a device in its place is refused, not
// read), and only up to a bound.
SmallFileRead ReadSmallFile(const std::string& path) {
    SmallFileRead read;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR) {
            read.outcome = SmallFileRead::Outcome::Unreadable;
            read.reason = std::strerror(error);
        }
        return read;
    }
    read.outcome = SmallFileRead::Outcome::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        read.reason = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        read.reason = "it is not an ordinary file";
    } else if (st.st_size > kLargestSmallFile) {
        read.reason = "it is too large for a list of Steam libraries";
    } else {
        std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                read.reason = std::strerror(errno);
                break;
            }
            filled += static_cast<std::size_t>(n);
            if (n == 0 || filled == bytes.size()) {
                if (filled == bytes.size()) {
                    read.reason = "it grew while it was read";
                    break;
                }
                bytes.resize(filled);
                read.outcome = SmallFileRead::Outcome::Read;
                read.bytes = std::move(bytes);
                break;
            }
        }
    }
    ::close(fd);
    return read;
}

WineEnvironment CurrentWineEnvironment() {
    WineEnvironment env;
    if (const char* prefix = std::getenv("WINEPREFIX")) {
        env.winePrefix = prefix;
    }
    if (const char* home = std::getenv("HOME")) {
        env.home = home;
    }
    env.login = LoginName();
    env.fileExists = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    };
    env.lookUpFolder = LookUpFolder;
    env.readSmallFile = ReadSmallFile;
    return env;
}

}  // namespace

std::string GetSpecialFolderPath(std::int32_t folderId, std::int32_t) {
    if (folderId != kCsidlAppData) {
        return {};
    }
    return SystemPathToAnsi(WineAppDataFolder(CurrentWineEnvironment()));
}

LaunchFilePlaces FindLaunchFilePlaces() {
    LaunchFilePlaces places = WineLaunchFilePlaces(CurrentWineEnvironment());
    for (KnownFolderPaths& root : places.folders) {
        for (std::string* path :
             {&root.prefix, &root.appData, &root.localAppData, &root.programData}) {
            if (!path->empty()) {
                *path = SystemPathToAnsi(*path);
            }
        }
    }
    for (SkippedPlace& skipped : places.skipped) {
        skipped.path = SystemPathToAnsi(skipped.path);
    }
    return places;
}

std::vector<KnownFolderPaths> LaunchFileFolders() {
    return FindLaunchFilePlaces().folders;
}

}  // namespace tavlo
