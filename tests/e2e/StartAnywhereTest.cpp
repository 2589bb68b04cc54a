// Both programs started as their users start them on machines set up in ways
// the programs do not choose, on an X server (Xvfb): settings in a folder the
// user cannot write, a read-only home without a configuration folder, and a
// second user without a runtime folder after root ran the program. Each shows
// its window at once, says once that its settings will not be saved where
// that is so, and a second copy for the same user and settings still ends at
// once without a window. The pictures of the windows are kept.
//
// Mode bits do not stop root: run as root, the tests start the programs as
// the unprivileged user nobody (65534), which also stands for the second user.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

// After gtest: Xlib's macros would break its templates.
#include "tests/support/XPicture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::FindWindows;
using testsupport::TempDir;

constexpr uid_t kNobody = 65534;
constexpr char kNotSaved[] = "will not be saved";

struct Program {
    const char* name;
    const char* iniFile; // below the configuration folder
    const char* window;  // the main window's title
};
const Program kCloning{"QT4410R", "Morv/Tolvane.ini", "^Untitled - QT4410R Cloning Software$"};
const Program kAdjust{"QT4411R", "Morv/TolvaneADJ.ini", "^QT4411R Adjustment Software$"};

// A user the tests run a program as.
struct User {
    uid_t uid;
    gid_t gid;
};

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class StartAnywhereTest : public ::testing::TestWithParam<const Program*> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs an X server and xdotool (the StartAnywhereUnderXvfb test runs it)";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // Another user's programs must find their way through the test's
        // folder and onto the X server.
        fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        if (const char* cookie = std::getenv("XAUTHORITY"); cookie && fs::exists(cookie)) {
            fs::copy_file(cookie, dir_.File("xauthority"));
            fs::permissions(dir_.File("xauthority"), fs::perms::owner_read | fs::perms::owner_write |
                                                         fs::perms::group_read | fs::perms::others_read);
        }
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
        // Read-only folders would keep a user's temp dir from going.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(dir_.Path(), ignored))
            if (entry.is_directory(ignored)) fs::permissions(entry.path(), fs::perms::owner_all, ignored);
    }

    // The user whose folders mode bits keep out: the test's own, or nobody when it runs as root.
    static User Plain() { return geteuid() == 0 ? User{kNobody, kNobody} : User{geteuid(), getegid()}; }

    // A folder of the user's, with the mode given.
    std::string Folder(const std::string& name, const User& user, fs::perms mode) {
        const std::string path = dir_.File(name);
        fs::create_directories(path);
        if (user.uid != geteuid()) {
            EXPECT_EQ(chown(path.c_str(), user.uid, user.gid), 0) << path;
        }
        fs::permissions(path, mode);
        return path;
    }

    pid_t Launch(const Program& program, const User& user, std::map<std::string, std::string> env,
                 const std::string& errPath) {
        env["QT_QPA_PLATFORM"] = "xcb";
        if (fs::exists(dir_.File("xauthority"))) env["XAUTHORITY"] = dir_.File("xauthority");
        const pid_t pid = user.uid == geteuid()
                              ? testsupport::LaunchProgram(program.name, env, errPath)
                              : testsupport::LaunchProgramAs(user.uid, user.gid, program.name, env, errPath);
        EXPECT_GT(pid, 0);
        return pid;
    }

    // Waits, the process watched, until its main window is there; 0 when it
    // ended first or did not show one within a minute.
    static unsigned long WaitForWindow(pid_t pid, const Program& program) {
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < giveUp) {
            if (const auto ids = FindWindows(pid, program.window); !ids.empty()) return ids.front();
            if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // The exit code of a start that must end by itself, having shown no
    // window; -1 for one still running after the patience (then ended).
    static int WaitForEndWithoutWindow(pid_t pid) {
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < giveUp) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            EXPECT_TRUE(FindWindows(pid, ".*").empty()) << "a second copy shows a window";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }

    // Keeps the window's picture, once drawn and settled, as <name>.png in
    // $TOLVANE_PNG_DIR (the temp dir when unset); false when the window was
    // not drawn or could not be read.
    bool KeepPicture(unsigned long window, const std::string& name) {
        return testsupport::KeepPicture(testsupport::WaitForSettledPicture(display_, window, 30000), name,
                                        fs::temp_directory_path().string());
    }

    // Starts the program as the user, waits for its window and keeps its
    // picture; a second copy in the same environment must end at once.
    pid_t StartFirstAndSecond(const Program& program, const User& user,
                              const std::map<std::string, std::string>& env, const std::string& picture,
                              testsupport::KillOnExit& ending) {
        const std::string err = dir_.File(picture + ".err");
        pid_t pid = -1;
        unsigned long window = 0;
        // A busy test machine's X server now and then turns a connection
        // away; that start is no start of the program's, and is made once more.
        for (int attempt = 0; attempt < 2 && window == 0; ++attempt) {
            pid = Launch(program, user, env, err);
            ending.pid = pid;
            window = WaitForWindow(pid, program);
            if (TempDir::ReadFile(err).find("could not connect to display") == std::string::npos) break;
        }
        EXPECT_NE(window, 0u) << TempDir::ReadFile(err);
        if (window == 0) return -1;
        EXPECT_TRUE(KeepPicture(window, std::string(program.name) + "_" + picture));
        EXPECT_EQ(WaitForEndWithoutWindow(Launch(program, user, env, dir_.File(picture + "-second.err"))), 0)
            << "a second copy for the same user and settings ends at once";
        return pid;
    }

    // Ends the program as the session does; its exit code.
    static int End(pid_t pid) {
        EXPECT_EQ(kill(pid, SIGTERM), 0);
        return testsupport::WaitForExit(pid);
    }

    TempDir dir_;
    Display* display_ = nullptr;
};

// Settings the user may read but not write: the program runs on them, says
// once that they will not be saved, and leaves the file as it was. An earlier
// run's lock file there is still locked, read-only.
TEST_P(StartAnywhereTest, ASettingsFolderTheUserCannotWrite) {
    const Program& program = *GetParam();
    const User user = Plain();
    const std::string config = dir_.File("config");
    const std::string ini = config + "/" + program.iniFile;
    fs::create_directories(fs::path(ini).parent_path());
    const std::string settings = "[Global]\nBBT=753951\nComPort=3\n[Setup]\nModelType=2\n";
    TempDir::WriteFile(ini, settings);
    const bool lockLeftBefore = &program == &kCloning;
    if (lockLeftBefore) TempDir::WriteFile(ini + ".lock", "");
    for (const std::string& file : {ini, ini + ".lock"})
        if (fs::exists(file))
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(fs::path(ini).parent_path(), readOnly);
    fs::permissions(config, readOnly);
    const std::map<std::string, std::string> env{
        {"XDG_CONFIG_HOME", config},
        {"XDG_RUNTIME_DIR", Folder("run", user, fs::perms::owner_all)},
        {"HOME", Folder("home", user, fs::perms::owner_all)}};

    testsupport::KillOnExit ending;
    const pid_t pid = StartFirstAndSecond(program, user, env, "read_only_settings_folder", ending);
    ASSERT_GT(pid, 0);
    if (lockLeftBefore) {
        EXPECT_TRUE(testsupport::HoldsLock(pid, ini + ".lock")) << "the lock an earlier run left";
    }
    EXPECT_EQ(End(pid), 0);
    const std::string err = TempDir::ReadFile(dir_.File("read_only_settings_folder.err"));
    EXPECT_EQ(Count(err, kNotSaved), 1) << err;
    EXPECT_NE(err.find(ini), std::string::npos) << err;
    EXPECT_EQ(TempDir::ReadFile(ini), settings);
}

// A home the user cannot write, with no configuration folder, and no runtime
// folder: the program runs, says once that its settings will not be saved,
// and two starts meet at the lock in a folder of the user's own below TMPDIR.
TEST_P(StartAnywhereTest, AReadOnlyHomeWithoutAConfigurationFolder) {
    const Program& program = *GetParam();
    const User user = Plain();
    const std::string home =
        Folder("home", user,
               fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                   fs::perms::others_read | fs::perms::others_exec);
    const std::string tmp = Folder("tmp", user, fs::perms::all | fs::perms::sticky_bit);
    const std::map<std::string, std::string> env{
        {"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp}};

    testsupport::KillOnExit ending;
    const pid_t pid = StartFirstAndSecond(program, user, env, "read_only_home", ending);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(End(pid), 0);
    const std::string err = TempDir::ReadFile(dir_.File("read_only_home.err"));
    EXPECT_EQ(Count(err, kNotSaved), 1) << err;
    EXPECT_NE(err.find(home + "/.config/" + program.iniFile), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(home + "/.config"));
}

// Without XDG_RUNTIME_DIR, root's copy and a second user's never meet: each
// takes its lock in a folder of its own below the temp folder. The second
// user's settings are saved at the end, and each user's second copy ends.
TEST_P(StartAnywhereTest, ASecondUserWithoutARuntimeFolderAfterRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can start a program as a second user";
    const Program& program = *GetParam();
    const User root{0, 0}, second{kNobody, kNobody};
    const std::string tmp = Folder("tmp", root, fs::perms::all | fs::perms::sticky_bit);
    const std::map<std::string, std::string> rootEnv{
        {"XDG_CONFIG_HOME", Folder("root-config", root, fs::perms::owner_all)},
        {"XDG_RUNTIME_DIR", ""},
        {"TMPDIR", tmp}};
    const std::string home = Folder("home", second, fs::perms::owner_all);
    const std::map<std::string, std::string> secondEnv{
        {"HOME", home}, {"XDG_CONFIG_HOME", ""}, {"XDG_RUNTIME_DIR", ""}, {"TMPDIR", tmp}};

    testsupport::KillOnExit rootEnding, secondEnding;
    const pid_t first = StartFirstAndSecond(program, root, rootEnv, "root_first", rootEnding);
    ASSERT_GT(first, 0);
    const pid_t pid = StartFirstAndSecond(program, second, secondEnv, "second_user", secondEnding);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(End(pid), 0);
    EXPECT_EQ(End(first), 0);
    const std::string err = TempDir::ReadFile(dir_.File("second_user.err"));
    EXPECT_EQ(Count(err, kNotSaved), 0) << err;
    const std::string ini = home + "/.config/" + program.iniFile;
    ASSERT_TRUE(fs::exists(ini)) << "the second user's settings are saved";
    struct stat st {};
    ASSERT_EQ(stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_NE(TempDir::ReadFile(ini).find("BBT=753951"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Starts, StartAnywhereTest, ::testing::Values(&kCloning, &kAdjust),
                         [](const ::testing::TestParamInfo<const Program*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace
