#include "platform/Launch.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace plat {
namespace {

constexpr int kStepMs = 10;

// What the watcher tells the program through the pipe.
constexpr char kStarted = 1;
constexpr char kFailed = 0;

// The watcher: a child of the program that starts the launched program as its
// own child, waits a moment for an early failure and ends, leaving the
// launched program to the system. Between fork and exec only calls that are
// safe in a child of a threaded process are made.
[[noreturn]] void Watch(const char* program, char* const* argv, int devNull, int report, int failWithinMs) {
    ::setsid();
    const pid_t child = ::fork();
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // A browser run from a terminal reads nothing of it.
        if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
        ::execv(program, argv);
        ::_exit(127);
    }
    char verdict = child > 0 ? kStarted : kFailed;
    for (int waited = 0; child > 0 && waited <= failWithinMs; waited += kStepMs) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            verdict = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kStarted : kFailed;
            break;
        }
        if (done < 0 && errno != EINTR) break;
        const timespec step{0, kStepMs * 1000000L};
        ::nanosleep(&step, nullptr);
    }
    [[maybe_unused]] const ssize_t n = ::write(report, &verdict, 1);
    ::_exit(0);
}

} // namespace

bool LaunchDetached(const std::string& program, const std::vector<std::string>& arguments, int failWithinMs) {
    // Everything the children need is made before the fork.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t watcher = ::fork();
    if (watcher == 0) {
        ::close(report[0]);
        Watch(program.c_str(), argv.data(), devNull, report[1], failWithinMs);
    }
    ::close(report[1]);
    if (devNull >= 0) ::close(devNull);
    char verdict = kFailed;
    if (watcher > 0) {
        ssize_t n;
        do
            n = ::read(report[0], &verdict, 1);
        while (n < 0 && errno == EINTR);
        if (n != 1) verdict = kFailed;
        while (::waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(report[0]);
    return verdict == kStarted;
}

} // namespace plat
