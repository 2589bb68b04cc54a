#pragma once
// What the benches that run whole programs on an X server share: an X
// server of their own (scripts/xvfb-run-free) with a window manager on it,
// the programs' windows found and driven with xdotool as a user's hands
// would, and clone data files to open. A header, not a bench: every .cpp
// here is one.
#include "BenchPrograms.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/ImagePacking.h"
#include "image/ImageUnpacking.h"
#include "image/cmcEeprom.h"
#include "image/cmcIcfFile.h"
#include "tests/support/ProgramProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace xbench {

using Clock = std::chrono::steady_clock;

// The argument a bench runs itself again with on its own X server.
inline constexpr char kOnOwnServer[] = "--on-own-server";

inline void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline bool Alive(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

// Ends a process started here: SIGTERM, then SIGKILL after 5 s.
inline void End(pid_t pid) {
    if (!Alive(pid)) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 50 && Alive(pid); ++i)
        Pause(100);
    if (Alive(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

inline std::vector<unsigned long> Windows(pid_t pid) {
    return testsupport::FindWindows(pid, ".*");
}

// The process's visible window whose title matches the pattern; 0 when none came in time.
inline unsigned long WaitForWindow(pid_t pid, const std::string& title, int seconds = 30) {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end && Alive(pid);
         Pause(100))
        if (const std::vector<unsigned long> found = testsupport::FindWindows(pid, title); !found.empty())
            return found.front();
    return 0;
}

inline bool WaitUntilGone(pid_t pid, unsigned long window, int seconds = 30) {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end; Pause(100)) {
        const std::vector<unsigned long> shown = Windows(pid);
        if (std::find(shown.begin(), shown.end(), window) == shown.end()) return true;
    }
    return false;
}

// Keys as the X server delivers a user's typing, to the window given the focus first.
inline void Keys(unsigned long window, const std::string& keys) {
    testsupport::RunCommand("xdotool windowactivate --sync " + std::to_string(window) +
                            " key --clearmodifiers --delay 80 " + keys);
    Pause(300);
}

inline void Type(unsigned long window, const std::string& text) {
    testsupport::RunCommand("xdotool windowactivate --sync " + std::to_string(window) + " type --delay 10 '" +
                            text + "'");
    Pause(200);
}

// Whether a window manager has said on the root window that it runs.
inline bool WindowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool runs = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success) {
            runs = items == 1;
            if (data) XFree(data);
        }
    }
    XCloseDisplay(display);
    return runs;
}

// Starts the window manager on the X server of DISPLAY; its pid once it
// runs, -1 when it did not come (openbox not installed).
inline pid_t StartWindowManager(const std::string& logPath) {
    std::string path = testsupport::RunCommand("command -v openbox");
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back())))
        path.pop_back();
    if (path.empty()) return -1;
    const pid_t pid = testsupport::SpawnCommand({path, "--sm-disable"}, logPath);
    for (int i = 0; i < 300 && Alive(pid); ++i, Pause(100))
        if (WindowManagerRuns()) return pid;
    End(pid);
    return -1;
}

// A bench's folder for its files in the temp dir, and the window manager
// on the X server of DISPLAY; Error() says what is missing.
class Desktop {
public:
    explicit Desktop(const std::string& name) {
        dir_ = (std::filesystem::temp_directory_path() / ("tolvane-bench-" + name + "-XXXXXX")).string();
        if (!mkdtemp(dir_.data())) {
            dir_.clear();
            error_ = "no temp folder";
            return;
        }
        if (!std::getenv("DISPLAY") || testsupport::RunCommand("command -v xdotool").empty()) {
            error_ = "needs an X server (Xvfb) and xdotool";
            return;
        }
        // The plain windows' runtime folder, as the programs have theirs.
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        manager_ = StartWindowManager(dir_ + "/openbox.log");
        if (manager_ < 0) error_ = "needs a window manager (openbox)";
    }
    ~Desktop() {
        End(manager_);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& Dir() const { return dir_; }
    const std::string& Error() const { return error_; }

private:
    std::string dir_;
    std::string error_;
    pid_t manager_ = -1;
};

// Runs the bench again on an X server of its own unless it is there
// already; returns only on its own server (or when none could be started:
// the benchmarks then say what they need).
inline void OnOwnServer(int& argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kOnOwnServer) == 0) {
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
        return;
    }
    std::vector<std::string> words = {TOLVANE_SOURCE_DIR "/scripts/xvfb-run-free",
                                      std::filesystem::canonical("/proc/self/exe").string(), kOnOwnServer};
    for (int i = 1; i < argc; ++i)
        words.emplace_back(argv[i]);
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
}

// A clone data file of the model's start-up radio with the channels given
// in each of the first banks (programmed as ProgramBankZero has them), the
// other banks empty.
inline bool WriteBanksFile(const std::string& path, int32_t model, const std::vector<int32_t>& counts) {
    cmcGTex texts;
    texts.SetFile(TOLVANE_BIN_DIR "/QT4410R.OVL");
    cmcEeprom image;
    bench::LoadStartupData(image, texts, model);
    ExpandStartupData(image);
    bench::ProgramBankZero(image, ModelClassOf(model));
    for (int32_t bank = 0; bank < layout::kBanks; ++bank)
        SetBankChannelCount(image, bank, bank < static_cast<int32_t>(counts.size()) ? counts[bank] : 0);
    if (Static2DynamicInit(image, ModelClassOf(model)) != 0) return false;
    cmcIcfFile file;
    file.SetImage(&image);
    file.SetCode1(0x4410);
    file.SetCode2(0);
    file.SetMapRev(1);
    return file.Save(path, RangeList{{0, 0xFF7F}, kRangeListEnd}) == cmcIcfFile::kOk;
}

// Opens the file in the cloning program's window through File > Open, as a
// user does; empty when it did, else what went wrong.
inline std::string OpenInCloningProgram(pid_t pid, unsigned long window, const std::string& file) {
    Keys(window, "ctrl+o");
    unsigned long dialog = 0;
    for (int i = 0; i < 100 && !dialog; ++i, Pause(100))
        for (unsigned long w : Windows(pid))
            if (w != window) dialog = w;
    if (!dialog) return "QT4410R showed no file dialog";
    Pause(300);
    Type(dialog, file);
    Keys(dialog, "Return");
    if (!WaitUntilGone(pid, dialog) ||
        !WaitForWindow(pid, std::filesystem::path(file).filename().string(), 10))
        return "QT4410R did not open the file";
    return std::string();
}

} // namespace xbench
