// Whole programs on an X server (Xvfb) with something at the settings path
// that is no settings file: a pipe, a device, a huge file, a folder, bytes of
// another kind. Each program says so in a box, shows its window once the box
// is answered, ends on the session's signal and stays small. It leaves the
// thing at the path as it found it, or, for a file of another kind, keeps it
// beside under a name of its own and saves its settings in its place, so
// that the box does not come back. Windows are found and the box answered
// with xdotool, as a user's hands would.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::FindWindows;
using testsupport::TempDir;

struct Program {
    const char* name;
    const char* iniFile; // below the configuration folder
    const char* box;     // the box's title
    const char* window;  // the main window's title
};
const Program kCloning{"QT4410R", "Morv/Tolvane.ini", "^QT4410R Cloning Software$",
                       "^Untitled - QT4410R Cloning Software$"};
const Program kAdjust{"QT4411R", "Morv/TolvaneADJ.ini", "^QT4411R Adjustment Software$",
                      "^QT4411R Adjustment Software$"};

struct Thing {
    const char* name;
    std::function<void(const std::string&)> make;
    // A file of another kind is moved aside and the settings saved in its
    // place; anything else stays where it is, as it is.
    bool keptAside = false;
};
const Thing kThings[] = {
    {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    {"dev_zero", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); }},
    {"sparse_2gb",
     [](const std::string& p) {
         TempDir::WriteFile(p, "");
         std::filesystem::resize_file(p, uint64_t{2} << 30); // sparse: no room taken on the disk
     }},
    {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }},
    {"garbage",
     [](const std::string& p) {
         std::string bytes;
         for (int i = 0; i < 4096; ++i)
             bytes += static_cast<char>((i * 7919 + 13) % 256);
         TempDir::WriteFile(p, bytes);
     },
     true},
};

struct Case {
    const Program* program;
    const Thing* thing;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Program* p : {&kCloning, &kAdjust})
        for (const Thing& t : kThings)
            cases.push_back({p, &t});
    return cases;
}

// The height of a window on the screen, 0 when it cannot be told.
int WindowHeight(unsigned long id) {
    FILE* out =
        popen(("xdotool getwindowgeometry --shell " + std::to_string(id) + " 2>/dev/null").c_str(), "r");
    if (!out) return 0;
    int height = 0;
    char line[128];
    while (std::fgets(line, sizeof line, out))
        std::sscanf(line, "HEIGHT=%d", &height);
    pclose(out);
    return height;
}

// Resident memory of the process in MB; -1 once it is gone.
double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        std::getline(status, key);
    }
    return -1;
}

// What a path names, itself and not what a link leads to.
struct Stamp {
    mode_t mode = 0;
    off_t size = 0;
    timespec changed{};
    bool operator==(const Stamp& o) const {
        return mode == o.mode && size == o.size && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};
Stamp StampOf(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return {};
    return {st.st_mode, st.st_size, st.st_mtim};
}

class SettingsPathTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs an X server and xdotool (the SettingsPathUnderXvfb test runs it)";
    }

    // The program's resident memory with no settings file at all, its window
    // shown: what a refused file must not add much to. Measured once a program.
    double BaselineMb(const Program& program) {
        static std::map<std::string, double> measured;
        if (auto it = measured.find(program.name); it != measured.end()) return it->second;
        // Two tries, as the test's own start (a connection the X server turned away).
        for (int attempt = 0; attempt < 2; ++attempt) {
            TempDir dir;
            const pid_t pid =
                testsupport::LaunchProgram(program.name, {{"QT_QPA_PLATFORM", "xcb"},
                                                          {"XDG_CONFIG_HOME", dir.File("config")},
                                                          {"XDG_RUNTIME_DIR", dir.Path()}});
            if (pid <= 0) continue;
            testsupport::KillOnExit ending{pid};
            double peakMb = 0;
            if (WaitForWindow(pid, program.window, 0, peakMb) == 0) continue;
            Sample(pid, peakMb);
            kill(pid, SIGTERM);
            testsupport::WaitForExit(pid);
            return measured[program.name] = peakMb;
        }
        ADD_FAILURE() << program.name << " showed no window without a settings file";
        return 0;
    }
    // Half a second of the running program's memory.
    static void Sample(pid_t pid, double& peakMb) {
        for (int i = 0; i < 10; ++i) {
            peakMb = std::max(peakMb, ResidentMb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // Waits, the process watched, until a window other than `other` is
    // there; 0 when the program ended first.
    static unsigned long WaitForWindow(pid_t pid, const std::string& pattern, unsigned long other,
                                       double& peakMb) {
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < giveUp) {
            peakMb = std::max(peakMb, ResidentMb(pid));
            for (const unsigned long id : FindWindows(pid, pattern))
                if (id != other) return id;
            if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    TempDir dir_;
};

TEST_P(SettingsPathTest, TheProgramSaysSoShowsItsWindowEndsAndLeavesThePathAlone) {
    const Program& program = *GetParam().program;
    const std::string config = dir_.File("config");
    const std::string ini = config + "/" + program.iniFile;
    std::filesystem::create_directories(std::filesystem::path(ini).parent_path());
    GetParam().thing->make(ini);
    const Stamp before = StampOf(ini);

    auto start = Clock::now();
    pid_t pid = -1;
    testsupport::KillOnExit ending;
    double peakMb = 0;
    unsigned long box = 0;
    // A busy test machine's X server now and then turns a connection away;
    // that start is no start of the program's, and is made once more.
    const auto launch = [&] {
        return testsupport::LaunchProgram(
            program.name,
            {{"QT_QPA_PLATFORM", "xcb"}, {"XDG_CONFIG_HOME", config}, {"XDG_RUNTIME_DIR", dir_.Path()}},
            dir_.File("stderr.txt"));
    };
    for (int attempt = 0; attempt < 2 && box == 0; ++attempt) {
        start = Clock::now();
        pid = launch();
        ASSERT_GT(pid, 0);
        ending.pid = pid;
        // The box comes first, alone: the window waits for it.
        box = WaitForWindow(pid, program.box, 0, peakMb);
        if (TempDir::ReadFile(dir_.File("stderr.txt")).find("could not connect to display") ==
            std::string::npos)
            break;
    }
    ASSERT_NE(box, 0u) << TempDir::ReadFile(dir_.File("stderr.txt"));
    const double boxSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(FindWindows(pid, ".*"), std::vector<unsigned long>{box});
    const std::string key =
        "xdotool windowfocus --sync " + std::to_string(box) + " key --clearmodifiers Return";
    ASSERT_EQ(std::system(key.c_str()), 0);

    const unsigned long window = WaitForWindow(pid, program.window, box, peakMb);
    ASSERT_NE(window, 0u) << TempDir::ReadFile(dir_.File("stderr.txt"));
    const double windowSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    Sample(pid, peakMb);
    const double baselineMb = BaselineMb(program);
    std::printf(
        "%s %s: box after %.2f s, window after %.2f s, peak resident memory %.1f MB (%.1f MB without a "
        "settings file)\n",
        program.name, GetParam().thing->name, boxSeconds, windowSeconds, peakMb, baselineMb);
    RecordProperty("peak_rss_mb", std::to_string(peakMb));
    // The sanitizers' own memory makes an absolute bound meaningless here; a
    // file that was read, even in part, would add far more than this.
    EXPECT_LT(peakMb, baselineMb + 20.0) << "the file is refused, not read";

    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(testsupport::WaitForExit(pid), 0) << TempDir::ReadFile(dir_.File("stderr.txt"));
    EXPECT_EQ(TempDir::ReadFile(dir_.File("stderr.txt")), "");
    if (!GetParam().thing->keptAside) {
        EXPECT_TRUE(StampOf(ini) == before) << "the thing at the settings path is as it was";
        return;
    }
    EXPECT_TRUE(StampOf(ini + ".refused") == before) << "the file is kept as it was, beside";
    EXPECT_EQ(TempDir::ReadFile(ini).find("[Global]\nBBT=753951\n"), 0u) << "the settings are saved";

    // The next start shows its window without a box.
    pid = launch();
    ASSERT_GT(pid, 0);
    ending.pid = pid;
    const unsigned long next = WaitForWindow(pid, program.window, 0, peakMb);
    ASSERT_NE(next, 0u) << TempDir::ReadFile(dir_.File("stderr.txt"));
    // QT4411R's box and window share a title: the main window is the tall one.
    EXPECT_GT(WindowHeight(next), 300) << "no box at the next start, the window at once";
    EXPECT_EQ(FindWindows(pid, ".*"), std::vector<unsigned long>{next});
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(testsupport::WaitForExit(pid), 0);
}

INSTANTIATE_TEST_SUITE_P(Things, SettingsPathTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.program->name) + "_" + info.param.thing->name;
                         });

} // namespace
