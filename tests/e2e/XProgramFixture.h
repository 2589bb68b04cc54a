#pragma once
// A program's binary beside the radio simulator's binary on an X server, as
// its user runs it: its windows found by the process id on them, keys and
// close requests sent to them as the X server delivers them, and what went
// over the line read from the simulator's log.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

// After gtest: Xlib's macros would break its templates.
#include "tests/support/XPicture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// Xlib names a type Bool, as gtest names a generator.
#undef Bool

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace e2etest {

using Clock = std::chrono::steady_clock;

// The items of the E8 frames the program sent, from the simulator's log lines
// (">radio <baud> E8 <hex bytes>"), link scripts' item 01 left out.
inline std::vector<std::pair<int, int>> ItemsInLog(const std::string& log) {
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

inline std::optional<int> LastValue(const std::vector<std::pair<int, int>>& items, int code) {
    std::optional<int> last;
    for (const auto& [c, v] : items)
        if (c == code) last = v;
    return last;
}

inline size_t CountOf(const std::vector<std::pair<int, int>>& items, int code) {
    size_t n = 0;
    for (const auto& item : items)
        n += item.first == code ? 1 : 0;
    return n;
}

class XProgramFixture : public ::testing::Test {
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

    // The simulator on COM1 of the temp dir, paced like a cable unless told
    // otherwise, in place of the one there before; its log is <log>.log.
    void StartSimulator(bool paced, const std::vector<std::string>& more = {},
                        const std::string& log = "radiosim") {
        StopSimulator();
        simLog_ = log + ".log";
        std::vector<std::string> words = {TOLVANE_BIN_DIR "/radiosim", "--dir", dir_.Path(), "--port", "1"};
        if (!paced) words.push_back("--no-pace");
        words.insert(words.end(), more.begin(), more.end());
        sim_ = testsupport::SpawnCommand(words, dir_.File(simLog_));
        ASSERT_GT(sim_, 0);
        ASSERT_TRUE(testsupport::WaitForOutput(sim_, dir_.File(simLog_), "COM link: ")) << SimLog();
    }
    // The cable pulled: the simulator ends and its link goes with it.
    void StopSimulator() {
        if (sim_ <= 0) return;
        kill(sim_, SIGTERM);
        waitpid(sim_, nullptr, 0);
        sim_ = -1;
    }
    // The program on the X server, its settings and lock in the temp dir; its
    // main window found and drawn.
    void StartProgram(const std::string& name) {
        // The leak check's scan at exit would count against the program's own ending; other tests run it.
        program_ = testsupport::LaunchProgram(name,
                                              {{"QT_QPA_PLATFORM", "xcb"},
                                               {"ASAN_OPTIONS", "detect_leaks=0"},
                                               {"XDG_CONFIG_HOME", dir_.File("config")},
                                               {"XDG_RUNTIME_DIR", dir_.Path()},
                                               {"TOLVANE_COM_DIR", dir_.Path()}},
                                              dir_.File("program.err"));
        ASSERT_GT(program_, 0);
        window_ = FindWindow(program_);
        ASSERT_NE(window_, 0u) << "no window of the program\n" << ProgramErr();
        ASSERT_FALSE(WaitForSettledPicture(window_, 30000).isNull()) << "the window was not drawn";
    }

    // The program's shown top-level windows, by the process id Qt puts on them.
    std::vector<Window> Windows(pid_t pid, int minWidth = 0) {
        const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
        std::vector<Window> found;
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, root, &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long n = 0, after = 0;
            unsigned char* data = nullptr;
            XWindowAttributes attributes{};
            if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &n, &after, &data) == Success &&
                data && n == 1 &&
                *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid) &&
                XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable && attributes.width > minWidth)
                found.push_back(children[i]);
            if (data) XFree(data);
        }
        if (children) XFree(children);
        return found;
    }
    // The main window: the program's first wide window.
    Window FindWindow(pid_t pid) {
        for (int tries = 0; tries < 600; ++tries) {
            const std::vector<Window> found = Windows(pid, 300);
            if (!found.empty()) return found.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return 0;
    }
    // A window of the program's other than its main window, once one is shown; 0 when none came in time.
    Window WaitForOtherWindow(int ms) {
        for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
             Clock::now() < end;) {
            for (Window w : Windows(program_))
                if (w != window_) return w;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return 0;
    }

    // A key's press and release, sent to the window as the X server sends them.
    void Key(KeySym symbol, unsigned modifiers = 0, Window to = 0) {
        if (!to) to = window_;
        XSetInputFocus(display_, to, RevertToParent, CurrentTime);
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.display = display_;
            e.xkey.window = to;
            e.xkey.root = DefaultRootWindow(display_);
            e.xkey.subwindow = None;
            e.xkey.time = CurrentTime;
            e.xkey.same_screen = True;
            e.xkey.state = modifiers;
            e.xkey.keycode = XKeysymToKeycode(display_, symbol);
            XSendEvent(display_, to, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(display_);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // QT4411R's tree from the keys: Radio, Test channel, Transmitter,
    // Receiver; then, once the Receiver sheet is shown, on its first row.
    void OpenReceiver() {
        const QImage before = Picture(window_);
        for (KeySym k : {XK_Down, XK_Down, XK_Down})
            Key(k);
        ASSERT_FALSE(WaitForSettledPicture(window_, 30000, before).isNull()) << "no sheet came";
        Key(XK_Tab);
    }
    // Keys as the keyboard gives them (XTest through xdotool), to the window that has the keyboard.
    static void XTest(const std::string& what) {
        ASSERT_EQ(std::system(("xdotool " + what).c_str()), 0) << what;
    }
    void FocusProgram() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    // The window manager's close request: what the close box sends.
    void CloseBox(Window to = 0) {
        if (!to) to = window_;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = to;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, to, False, NoEventMask, &e);
        XFlush(display_);
    }

    // The window's picture as the X server shows it; a null one when it cannot be read.
    QImage Picture(Window w) { return testsupport::GrabXWindow(display_, w); }
    // The window drawn and settled (testsupport::WaitForSettledPicture).
    QImage WaitForSettledPicture(Window w, int ms, const QImage& unlike = {}) {
        return testsupport::WaitForSettledPicture(display_, w, ms, unlike);
    }

    std::string SimLog() const { return testsupport::TempDir::ReadFile(dir_.File(simLog_)); }
    std::vector<std::pair<int, int>> Items() const { return ItemsInLog(SimLog()); }
    // Polls until done holds or ms have passed.
    static bool WaitUntil(const std::function<bool()>& done, int ms, int every = 20) {
        for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms); !done();) {
            if (Clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(every));
        }
        return true;
    }
    // Polls until what count gives has not changed for quietMs, at most ms in all.
    static bool WaitForQuiet(const std::function<size_t()>& count, int quietMs, int ms) {
        size_t last = count();
        Clock::time_point since = Clock::now();
        return WaitUntil(
            [&] {
                if (const size_t now = count(); now != last) {
                    last = now;
                    since = Clock::now();
                }
                return Clock::now() - since >= std::chrono::milliseconds(quietMs);
            },
            ms, 50);
    }
    // The program's exit within ms; its status, or none while it still runs.
    std::optional<int> WaitForEnd(int ms) {
        int status = 0;
        pid_t ended = 0;
        WaitUntil([&] { return (ended = waitpid(program_, &status, WNOHANG)) != 0; }, ms);
        if (ended != program_) return std::nullopt;
        program_ = -1;
        return status;
    }
    std::string ProgramErr() const { return testsupport::TempDir::ReadFile(dir_.File("program.err")); }

    testsupport::TempDir dir_;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::string simLog_ = "radiosim.log";
    pid_t sim_ = -1;
    pid_t program_ = -1;
};

} // namespace e2etest
