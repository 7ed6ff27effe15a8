#include "platform/replace_file_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavlo {
namespace {

int WriteWhole(int fd, std::string_view bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

mode_t ModeFor(const std::string& nativePath, mode_t newFileMode) {
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return newFileMode & ~mask;
}

}  // namespace

int ReplaceFileContents(const std::string& nativePath, std::string_view bytes, mode_t newFileMode) {
    std::string temp = nativePath + ".tavlo-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return errno;
    }
    int error = ::fchmod(fd, ModeFor(nativePath, newFileMode)) == 0 ? 0 : errno;
    if (error == 0) {
        error = WriteWhole(fd, bytes);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), nativePath.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    const std::size_t slash = nativePath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : nativePath.substr(0, slash + 1);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return 0;
}

}  // namespace tavlo
