// The simulator and the programs a test starts end with the process that
// started them, however that process ends: killed by ctest's time-out or by
// a signal, the child does not run on and hold the run's output open.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testsupport::TempDir;

// Whether the process still runs: neither gone nor ended and waiting for its parent.
bool Runs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string stat = text.str();
    const size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); !done();) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

struct Case {
    const char* name;
    int signal; // what ends the process that started the child
    std::function<pid_t(const TempDir&)> start;
};

class ChildProcessEndTest : public ::testing::TestWithParam<Case> {};

TEST_P(ChildProcessEndTest, EndsWithTheProcessThatStartedIt) {
    const Case& c = GetParam();
    TempDir dir;
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t starter = ::fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
        // The test's process in small: it starts the child, says which, and waits to be ended.
        ::close(pipe[0]);
        const pid_t child = c.start(dir);
        (void)!::write(pipe[1], &child, sizeof child);
        while (true)
            ::pause();
    }
    ::close(pipe[1]);
    pid_t child = -1;
    const bool told = ::read(pipe[0], &child, sizeof child) == sizeof child;
    ::close(pipe[0]);
    if (told && child > 0) {
        EXPECT_TRUE(Runs(child)) << "the child did not start";
        EXPECT_EQ(::kill(starter, c.signal), 0);
    } else {
        ::kill(starter, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(starter, &status, 0), starter);
    ASSERT_TRUE(told && child > 0) << "the starter could not start the child";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal);
    EXPECT_TRUE(WaitUntil([child] { return !Runs(child); }, 10000)) << c.name << " runs on";
    if (Runs(child)) ::kill(child, SIGKILL);
}

pid_t StartSimulator(const TempDir& dir) {
    const pid_t pid = testsupport::SpawnCommand(
        {TOLVANE_BIN_DIR "/radiosim", "--dir", dir.Path(), "--port", "5", "--no-pace"}, dir.File("sim.log"));
    return pid > 0 && testsupport::WaitForOutput(pid, dir.File("sim.log"), "COM link: ") ? pid : -1;
}

pid_t StartProgram(const TempDir& dir) {
    return testsupport::LaunchProgram("QT4410R",
                                      {{"QT_QPA_PLATFORM", "offscreen"},
                                       {"ASAN_OPTIONS", "detect_leaks=0"},
                                       {"XDG_CONFIG_HOME", dir.File("config")},
                                       {"XDG_RUNTIME_DIR", dir.Path()}},
                                      dir.File("program.err"));
}

INSTANTIATE_TEST_SUITE_P(Children, ChildProcessEndTest,
                         ::testing::Values(Case{"simulator_killed", SIGKILL, StartSimulator},
                                           Case{"simulator_terminated", SIGTERM, StartSimulator},
                                           Case{"program_killed", SIGKILL, StartProgram}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
