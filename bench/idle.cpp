// What an idle program costs: each release program started on an X server
// of the bench's own (scripts/xvfb-run-free) with a window manager, driven
// with xdotool as a user's hands would to a sheet, then left alone: after
// 10 s, the wakeups (voluntary context switches) of all its threads and the
// process's CPU time over 60 s. Beside it, measured over the same 60 s, a
// plain Qt window with the same parts (a tree and a table of 515 x 70
// cells, the tree holding the keyboard as the programs' do) and no program
// behind it. Goal: at most 1.5x the plain window's
// wakeups plus one a second, and at most 0.2 % of a core.
//  - QT4410R: a clone data file with all 512 channels in bank 1 opened
//    (File > Open), bank 1's sheet open;
//  - QT4411R: Read and adjust from the radio simulator on a pseudo-terminal,
//    then the Transmitter's item sheet open.
#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include "Summary.h"
#include "XPrograms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kChildPlain[] = "--child-plain-window";
constexpr int32_t kModel = 5; // LMR mobile, the programs' model without settings
constexpr int kSettleSeconds = 10;
constexpr int kMeasureSeconds = 60;

using xbench::Alive;
using xbench::Clock;
using xbench::Keys;
using xbench::Pause;
using xbench::WaitForWindow;
using xbench::Windows;

// The plain window: a tree of the main window's size beside a table of the
// full bank sheet's size, every cell with a text.
int RunPlainWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1024, 768);
    auto* splitter = new QSplitter(&window);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    QTreeWidgetItem* banks = nullptr;
    for (int i = 0; i < 50; ++i) {
        auto* node = new QTreeWidgetItem(tree, {QStringLiteral("Settings sheet %1").arg(i)});
        if (i == 1) banks = node;
    }
    for (int i = 0; i < 128; ++i)
        new QTreeWidgetItem(banks, {QStringLiteral("%1: BANK %1").arg(i + 1)});
    banks->setExpanded(true);
    auto* table = new QTableWidget(515, 70, splitter);
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("136.012500")));
    window.setCentralWidget(splitter);
    window.setWindowTitle(QStringLiteral("Plain window"));
    window.show();
    tree->setCurrentItem(banks->child(0));
    tree->setFocus();
    return QApplication::exec();
}

// How many colours the middle of the window's right part shows: a panel
// showing a sheet has its grid and texts, an empty one a colour or two.
int SheetColours(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    XWindowAttributes a{};
    int colours = 0;
    if (XGetWindowAttributes(display, window, &a) && a.width > 100 && a.height > 100) {
        const int x = a.width * 2 / 5, y = a.height / 4, w = a.width / 2, h = a.height / 2;
        if (XImage* image = XGetImage(display, window, x, y, w, h, AllPlanes, ZPixmap)) {
            std::set<unsigned long> seen;
            for (int j = 0; j < h; j += 2)
                for (int i = 0; i < w; i += 2)
                    seen.insert(XGetPixel(image, i, j));
            colours = static_cast<int>(seen.size());
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return colours;
}

// What a process has used so far: the voluntary context switches of each of
// its threads now running, by thread id, and the CPU time of all its
// threads, those ended too, in seconds.
struct Usage {
    bool read = false;
    std::map<std::string, long long> wakeups;
    double cpu = 0;
};

// The wakeups of the threads between two readings: a thread started since
// counts all of its own; one that ended meanwhile took its count with it.
long long WakeupsBetween(const Usage& before, const Usage& after) {
    long long sum = 0;
    for (const auto& [thread, count] : after.wakeups) {
        const auto earlier = before.wakeups.find(thread);
        sum += count - (earlier == before.wakeups.end() ? 0 : earlier->second);
    }
    return sum;
}

Usage Measure(pid_t pid) {
    Usage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:")) {
                u.wakeups[task.path().filename().string()] = std::stoll(line.substr(line.find(':') + 1));
                u.read = true;
            }
    }
    // The fields after the command's name, which may hold blanks: state is
    // the first, user and system time the 12th and 13th, in clock ticks.
    std::ifstream stat(proc + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::vector<std::string> f;
    for (std::string word; fields >> word;)
        f.push_back(word);
    if (f.size() > 12)
        u.cpu = static_cast<double>(std::stoll(f[11]) + std::stoll(f[12])) / sysconf(_SC_CLK_TCK);
    return u;
}

struct Figures {
    double wakeupsPerSecond = 0;
    double cpuPercent = 0;
};

// The three processes, brought to their sheets one after the other, then
// measured together; each benchmark reports its own figures.
class Session {
public:
    Session() {
        if (!desktop_.Error().empty()) {
            error_ = desktop_.Error();
            return;
        }
        error_ = Start();
        if (!error_.empty()) return;
        Pause(kSettleSeconds * 1000);
        std::map<std::string, Usage> before;
        for (const auto& [name, pid] : pids_)
            before[name] = Measure(pid);
        const Clock::time_point start = Clock::now();
        Pause(kMeasureSeconds * 1000);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (const auto& [name, pid] : pids_) {
            const Usage after = Measure(pid);
            if (!Alive(pid) || !after.read) {
                error_ = name + " ended while measured";
                return;
            }
            figures_[name] = {static_cast<double>(WakeupsBetween(before[name], after)) / seconds,
                              100 * (after.cpu - before[name].cpu) / seconds};
        }
    }
    ~Session() {
        for (pid_t pid : {pids_["plain"], pids_["QT4410R"], pids_["QT4411R"], sim_})
            xbench::End(pid);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& Error() const { return error_; }
    const Figures& Of(const std::string& name) { return figures_[name]; }

private:
    // The program on the X server, with settings of its own; its main
    // window once it has come up (its title matching the pattern), or 0.
    unsigned long Launch(const std::string& name, const std::string& title) {
        std::map<std::string, std::string> environment = {{"QT_QPA_PLATFORM", "xcb"},
                                                          {"XDG_CONFIG_HOME", dir_ + "/" + name + "-config"},
                                                          {"XDG_RUNTIME_DIR", dir_},
                                                          {"TOLVANE_COM_DIR", dir_}};
        pids_[name] = testsupport::LaunchProgram(name, environment, dir_ + "/" + name + ".err");
        const unsigned long window = WaitForWindow(pids_[name], title);
        // Shown, and taking keys a moment later.
        Pause(500);
        return window;
    }

    std::string Start() {
        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        std::vector<std::string> plain = {self, kChildPlain};
        pids_["plain"] = testsupport::SpawnCommand(plain, dir_ + "/plain.out");
        if (!WaitForWindow(pids_["plain"], "Plain window")) return "the plain window did not show";

        if (std::string e = StartCloning(); !e.empty()) return e;
        return StartAdjustment();
    }

    std::string StartCloning() {
        const std::string file = dir_ + "/bank512.icf";
        if (!xbench::WriteBanksFile(file, kModel, {layout::kChannelRows}))
            return "could not write the clone data file";
        const unsigned long window = Launch("QT4410R", "Untitled");
        if (!window) return "QT4410R showed no window";
        const pid_t pid = pids_["QT4410R"];
        if (std::string e = xbench::OpenInCloningProgram(pid, window, file); !e.empty()) return e;
        // The tree: Radio, Channel memory (opened), bank 1.
        Keys(window, "Home Down Right Down");
        Pause(1500);
        if (SheetColours(window) < 20) return "QT4410R shows no sheet of bank 1";
        return {};
    }

    std::string StartAdjustment() {
        const std::string log = dir_ + "/radiosim.log";
        sim_ = testsupport::SpawnCommand(
            {TOLVANE_BIN_DIR "/radiosim", "--dir", dir_, "--port", "1", "--no-pace"}, log);
        if (!testsupport::WaitForOutput(sim_, log, "COM link: ")) return "the radio simulator did not start";
        const unsigned long window = Launch("QT4411R", "QT4411R");
        if (!window) return "QT4411R showed no window";
        const pid_t pid = pids_["QT4411R"];
        // Read and adjust; the link is quiet once the radio is in adjustment use.
        Keys(window, "ctrl+r");
        size_t size = 0;
        int quiet = 0;
        for (int i = 0; i < 600 && quiet < 20; ++i, Pause(100)) {
            const size_t now = std::filesystem::file_size(log);
            quiet = now == size ? quiet + 1 : 0;
            size = now;
        }
        const std::string frames = bench::ReadAll(log);
        if (frames.find(" E4 ") == std::string::npos ||
            frames.find("E8 44 10 00 00 02 30 31") == std::string::npos)
            return "Read and adjust did not reach adjustment use";
        if (Windows(pid).size() != 1) return "QT4411R shows a box after Read and adjust";
        // The tree: Radio, Test channel, Transmitter.
        Keys(window, "Home Down Down");
        Pause(1500);
        if (SheetColours(window) < 20) return "QT4411R shows no item sheet";
        return {};
    }

    xbench::Desktop desktop_{"idle"};
    std::string dir_ = desktop_.Dir();
    std::string error_;
    std::map<std::string, pid_t> pids_;
    pid_t sim_ = -1;
    std::map<std::string, Figures> figures_;
};

Session& TheSession() {
    static Session session;
    return session;
}

void Report(benchmark::State& state, const std::string& name, bool program) {
    Session& s = TheSession();
    for (auto _ : state) {
        if (!s.Error().empty()) {
            state.SkipWithError(s.Error().c_str());
            return;
        }
        state.SetIterationTime(kMeasureSeconds);
    }
    const Figures& f = s.Of(name);
    state.counters["wakeups_s"] = f.wakeupsPerSecond;
    state.counters["cpu_pct"] = f.cpuPercent;
    if (!program) return;
    const double goal = 1.5 * s.Of("plain").wakeupsPerSecond + 1;
    state.counters["goal_wakeups_s"] = goal;
    bench::Meets(state, name + " wakeups", f.wakeupsPerSecond, "/s", goal,
                 "plain window " + bench::Fixed(s.Of("plain").wakeupsPerSecond) + "/s; goal 1.5x that + 1/s");
    bench::Meets(state, name + " CPU", f.cpuPercent, "% of a core", 0.2,
                 "plain window " + bench::Fixed(s.Of("plain").cpuPercent) + " %");
}

void BM_IdlePlainQtWindow(benchmark::State& state) {
    Report(state, "plain", false);
}
BENCHMARK(BM_IdlePlainQtWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_IdleQT4410RBankSheet(benchmark::State& state) {
    Report(state, "QT4410R", true);
}
BENCHMARK(BM_IdleQT4410RBankSheet)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_IdleQT4411RItemSheet(benchmark::State& state) {
    Report(state, "QT4411R", true);
}
BENCHMARK(BM_IdleQT4411RItemSheet)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildPlain) == 0) return RunPlainWindow(argc, argv);
    xbench::OnOwnServer(argc, argv);
    // The children are windows on that server.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<char*> args(argv, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
