// QT4411R as its user runs it, on an X server: the binary and the radio
// simulator's binary side by side, keys and the close box sent to its window
// as the X server delivers them, and the session ended while a procedure
// runs. The program must end by itself within moments, never by SIGKILL,
// with the procedure's items back in the radio as they were before it.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// Xlib names a type Bool, as gtest names a generator.
#undef Bool

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using testsupport::TempDir;
using Clock = std::chrono::steady_clock;

// The items of the E8 frames the program sent, from the simulator's log lines
// (">radio <baud> E8 <hex bytes>"), link scripts' item 01 left out.
std::vector<std::pair<int, int>> ItemsInLog(const std::string& log) {
    std::vector<std::pair<int, int>> items;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, std::regex(R"(^>radio +\d+ +E8 +(.*)$)"))) continue;
        std::string hex = m[1];
        std::erase(hex, ' ');
        const size_t at = hex.find("EEEFE8");
        if (at == std::string::npos || at + 20 > hex.size()) continue;
        const int code = std::stoi(hex.substr(at + 14, 2), nullptr, 16);
        if (code == 1) continue;
        // The value goes as two hex digits, each an ASCII byte.
        const int high = std::stoi(hex.substr(at + 16, 2), nullptr, 16);
        const int low = std::stoi(hex.substr(at + 18, 2), nullptr, 16);
        const auto digit = [](int c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        items.emplace_back(code, digit(high) * 16 + digit(low));
    }
    return items;
}

std::optional<int> LastValue(const std::vector<std::pair<int, int>>& items, int code) {
    std::optional<int> last;
    for (const auto& [c, v] : items)
        if (c == code) last = v;
    return last;
}

class AdjustSessionEndTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        for (pid_t pid : {program_, sim_})
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        if (display_) XCloseDisplay(display_);
    }

    // The program's shown top-level window, by the process id Qt puts on it.
    Window FindWindow(pid_t pid) {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        for (int tries = 0; tries < 600; ++tries) {
            Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(display_, root, &root, &parent, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && !found; ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long n = 0, after = 0;
                unsigned char* data = nullptr;
                XWindowAttributes attributes{};
                if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                       &format, &n, &after, &data) == Success &&
                    data && n == 1 &&
                    *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
                    XGetWindowAttributes(display_, children[i], &attributes) &&
                    attributes.map_state == IsViewable && attributes.width > 300)
                    found = children[i];
                if (data) XFree(data);
            }
            if (children) XFree(children);
            if (found) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }
    // A key's press and release, sent to the window as the X server sends them.
    void Key(KeySym symbol) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = display_;
            e.xkey.window = window_;
            e.xkey.root = DefaultRootWindow(display_);
            e.xkey.subwindow = None;
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.keycode = XKeysymToKeycode(display_, symbol);
            XSendEvent(display_, window_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The window manager's close request: what the close box sends.
    void CloseBox() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &e);
        XFlush(display_);
    }
    std::string SimLog() const { return TempDir::ReadFile(dir_.File("radiosim.log")); }

    TempDir dir_;
    Display* display_ = nullptr;
    Window window_ = 0;
    pid_t sim_ = -1;
    pid_t program_ = -1;
};

// Band-pass filters 1 and 2, the Receiver sheet's first row, swept from the
// keyboard; the session ends (SIGTERM, or the close box) while it runs.
TEST_P(AdjustSessionEndTest, DuringASweepTheProgramEndsWithTheFiltersAsBefore) {
    const bool closeBox = GetParam();
    sim_ = testsupport::SpawnCommand(
        {TOLVANE_BIN_DIR "/radiosim", "--dir", dir_.Path(), "--port", "1", "--no-pace"},
        dir_.File("radiosim.log"));
    ASSERT_TRUE(testsupport::WaitForOutput(sim_, dir_.File("radiosim.log"), "COM link: "));
    // The leak check's scan at exit would count against the program's own ending; other tests run it.
    program_ = testsupport::LaunchProgram("QT4411R",
                                          {{"QT_QPA_PLATFORM", "xcb"},
                                           {"ASAN_OPTIONS", "detect_leaks=0"},
                                           {"XDG_CONFIG_HOME", dir_.File("config")},
                                           {"XDG_RUNTIME_DIR", dir_.Path()},
                                           {"TOLVANE_COM_DIR", dir_.Path()}},
                                          dir_.File("program.err"));
    ASSERT_GT(program_, 0);
    window_ = FindWindow(program_);
    ASSERT_NE(window_, 0u) << "no window of the program";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The tree: Radio, Test channel, Transmitter, Receiver; then the sheet, on its first row.
    for (KeySym k : {XK_Down, XK_Down, XK_Down})
        Key(k);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    Key(XK_Tab);
    Key(XK_Return);
    // The sweep runs once the radio has answered a few of its reads.
    bool running = false;
    for (int i = 0; i < 100 && !running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        running = ItemsInLog(SimLog()).size() > 30;
    }
    ASSERT_TRUE(running) << SimLog();

    const Clock::time_point asked = Clock::now();
    if (closeBox)
        CloseBox();
    else
        ASSERT_EQ(kill(program_, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    // A guard against a lost request, not a speed goal.
    while ((ended = waitpid(program_, &status, WNOHANG)) == 0 &&
           Clock::now() - asked < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ended, program_) << "still running 2 s after the request\n"
                               << TempDir::ReadFile(dir_.File("program.err"));
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Both filters went back to the start-up data's value, which the sheet showed before.
    const std::vector<std::pair<int, int>> items = ItemsInLog(SimLog());
    EXPECT_EQ(LastValue(items, 19), 0);
    EXPECT_EQ(LastValue(items, 20), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, AdjustSessionEndTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CloseBox" : "Sigterm");
                         });

} // namespace
