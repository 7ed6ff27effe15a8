#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/process_launcher.h"

extern char** environ;

namespace tavlo {
namespace {

// What a started program may write to its standard output before the rest
// is ignored.
constexpr std::size_t kMaxCapture = 64 * 1024;

std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The file a program name stands for: the name itself when it holds a '/',
// else the first executable file of that name in $PATH. Looked up before
// forking, so the child only has to call execv.
std::optional<std::string> ProgramFile(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + name;
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(file.c_str(), X_OK) == 0) {
            return file;
        }
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        dirs.remove_prefix(colon + 1);
    }
}

void WaitFor(pid_t pid, int* status) {
    while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

// In a child after fork: only async-signal-safe calls from here on.
[[noreturn]] void ReportAndExit(int fd, int error) {
    [[maybe_unused]] const ssize_t n = ::write(fd, &error, sizeof error);
    ::_exit(127);
}

class ForkLauncher : public ProcessLauncher {
public:
    bool Start(const std::vector<std::string>& argv, const std::string& folder) override {
        const std::optional<std::string> program =
            argv.empty() ? std::nullopt : ProgramFile(argv[0]);
        if (!program) {
            return false;
        }
        std::vector<char*> args = ArgumentPointers(argv);
        const char* dir = folder.empty() ? nullptr : folder.c_str();

        // The grandchild writes errno here when it cannot exec; a successful
        // exec closes the pipe, which the parent reads as end of file.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            return false;
        }
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(report[0]);
            ::close(report[1]);
            return false;
        }
        if (child == 0) {
            // The middle process starts a new session, forks the program and
            // ends at once, so the program is adopted by init and reaped there.
            ::close(report[0]);
            ::setsid();
            const pid_t grandchild = ::fork();
            if (grandchild < 0) {
                ReportAndExit(report[1], errno);
            }
            if (grandchild == 0) {
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                if (dir && ::chdir(dir) != 0) {
                    ReportAndExit(report[1], errno);
                }
                const int devNull = ::open("/dev/null", O_RDONLY);
                if (devNull > 0) {
                    ::dup2(devNull, 0);
                    ::close(devNull);
                }
                ::execv(program->c_str(), args.data());
                ReportAndExit(report[1], errno);
            }
            ::_exit(0);
        }
        ::close(report[1]);
        int status = 0;
        WaitFor(child, &status);
        int error = 0;
        ssize_t n = 0;
        do {
            n = ::read(report[0], &error, sizeof error);
        } while (n < 0 && errno == EINTR);
        ::close(report[0]);
        return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::optional<std::string> Capture(const std::vector<std::string>& argv) override {
        if (argv.empty()) {
            return std::nullopt;
        }
        std::vector<char*> args = ArgumentPointers(argv);
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int started = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (started != 0) {
            ::close(out[0]);
            return std::nullopt;
        }
        std::string output;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            if (output.size() < kMaxCapture) {
                output.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(out[0]);
        int status = 0;
        WaitFor(pid, &status);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return std::nullopt;
        }
        return output;
    }
};

}  // namespace

ProcessLauncher& SystemProcessLauncher() {
    static ForkLauncher launcher;
    return launcher;
}

}  // namespace tavlo
