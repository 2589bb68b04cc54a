#include "tests/support/ProgramProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

// A failure to come up within this long is a broken program, not a slow one.
constexpr auto kPatience = std::chrono::seconds(60);

} // namespace

namespace {

// The test's environment with the given variables set over it, as texts.
std::vector<std::string> Environment(const std::map<std::string, std::string>& environment) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [key, value] : environment)
        env[key] = value;
    std::vector<std::string> texts;
    for (const auto& [key, value] : env)
        texts.push_back(key + "=" + value);
    return texts;
}

// The program of that name in the build's program directory, or in another
// build's (a release build's, as users get it) where the variable names its folder.
std::string ProgramPath(const std::string& name) {
    const char* dir = std::getenv("TOLVANE_TEST_PROGRAM_DIR");
    return std::string(dir && *dir ? dir : TOLVANE_BIN_DIR) + "/" + name;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

namespace {

// What a child is started with; empty paths leave the stream as the test's.
struct Start {
    std::string program;
    std::vector<std::string> args; // after the program's path
    std::vector<std::string> environment;
    std::string outPath;
    std::string errPath;
    std::string cwd;
    bool terminalSignals = false; // SIGINT and SIGHUP at their defaults
    bool asUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Starts the child, which the kernel ends with SIGKILL should the test's
// process die first (a crash, an abort, a time-out's kill), so that no
// simulator or program outlives the run that started it. -1 when the
// program could not be started.
pid_t StartChild(Start s) {
    std::vector<std::string> words = {s.program};
    words.insert(words.end(), s.args.begin(), s.args.end());
    std::vector<char*> argv = Pointers(words);
    std::vector<char*> envp = Pointers(s.environment);
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    const int out = s.outPath.empty() ? -1 : ::open(s.outPath.c_str(), flags, 0644);
    // Made by the test's user, written by the program's.
    const int err = s.errPath.empty() ? -1 : ::open(s.errPath.c_str(), flags, s.asUser ? 0666 : 0644);
    if (err >= 0 && s.asUser) (void)!::fchown(err, s.uid, s.gid);
    // The exec's failure comes back through the pipe; its success closes it.
    int status[2] = {-1, -1};
    const pid_t parent = ::getpid();
    pid_t pid = -1;
    if ((s.outPath.empty() || out >= 0) && (s.errPath.empty() || err >= 0) && ::pipe2(status, O_CLOEXEC) == 0)
        pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec from here.
        const auto fail = [&status] {
            const int code = errno;
            (void)!::write(status[1], &code, sizeof code);
            ::_exit(127);
        };
        if (out >= 0 && ::dup2(out, 1) < 0) fail();
        if (err >= 0 && ::dup2(err, 2) < 0) fail();
        if (!s.cwd.empty() && ::chdir(s.cwd.c_str()) != 0) fail();
        if (s.terminalSignals) {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
        }
        if (s.asUser && (::setgroups(0, nullptr) != 0 || ::setgid(s.gid) != 0 || ::setuid(s.uid) != 0))
            fail();
        // Set after the change of user, which clears it; a parent already gone leaves the child to end now.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent) ::_exit(126);
        ::execve(s.program.c_str(), argv.data(), envp.data());
        fail();
    }
    for (int fd : {out, err, status[1]})
        if (fd >= 0) ::close(fd);
    if (pid > 0) {
        int code = 0;
        ssize_t n;
        while ((n = ::read(status[0], &code, sizeof code)) < 0 && errno == EINTR) {
        }
        if (n > 0) {
            ::waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    if (status[0] >= 0) ::close(status[0]);
    return pid;
}

std::vector<std::string> TestEnvironment() {
    std::vector<std::string> texts;
    for (char** e = environ; *e; ++e)
        texts.emplace_back(*e);
    return texts;
}

} // namespace

pid_t LaunchProgram(const std::string& name, const std::map<std::string, std::string>& environment,
                    const std::string& errPath) {
    Start s;
    s.program = ProgramPath(name);
    s.environment = Environment(environment);
    s.errPath = errPath;
    // As from a terminal, whatever started the tests: a run in the
    // background of a script would ignore Ctrl+C and hang-up.
    s.terminalSignals = true;
    return StartChild(std::move(s));
}

pid_t LaunchProgramAs(uid_t uid, gid_t gid, const std::string& name,
                      const std::map<std::string, std::string>& environment, const std::string& errPath) {
    Start s;
    s.program = ProgramPath(name);
    s.environment = Environment(environment);
    s.errPath = errPath;
    s.terminalSignals = true;
    s.asUser = true;
    s.uid = uid;
    s.gid = gid;
    return StartChild(std::move(s));
}

pid_t SpawnCommand(std::vector<std::string> words, const std::string& outPath, const std::string& cwd) {
    if (words.empty()) return -1;
    Start s;
    s.program = words.front();
    s.args.assign(words.begin() + 1, words.end());
    s.environment = TestEnvironment();
    s.outPath = outPath;
    s.cwd = cwd;
    return StartChild(std::move(s));
}

bool WaitForOutput(pid_t pid, const std::string& path, const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream in(path);
        std::stringstream got;
        got << in.rdbuf();
        if (got.str().find(text) != std::string::npos) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int WaitForExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HoldsLock(pid_t pid, const std::string& path) {
    // /proc/locks names the file by its device's major:minor in hex and its inode.
    std::string file;
    if (!path.empty()) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) return false;
        char id[64];
        std::snprintf(id, sizeof id, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                      static_cast<unsigned long>(st.st_ino));
        file = id;
    }
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string n, kind, mode, access, where;
        pid_t holder = 0;
        if (in >> n >> kind >> mode >> access >> holder >> where && kind == "FLOCK" && holder == pid &&
            (file.empty() || where == file))
            return true;
    }
    return false;
}

bool WaitForLock(pid_t pid, const std::string& path) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (HoldsLock(pid, path)) return true;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::vector<unsigned long> FindWindows(pid_t pid, const std::string& pattern) {
    const std::string command = "xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                " --name '" + pattern + "' 2>/dev/null";
    std::vector<unsigned long> ids;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return ids;
    unsigned long id = 0;
    while (std::fscanf(out, "%lu", &id) == 1)
        ids.push_back(id);
    pclose(out);
    return ids;
}

KillOnExit::~KillOnExit() {
    if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

} // namespace testsupport
