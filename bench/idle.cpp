// What an idle program costs: each release program started on an X server
// (Xvfb; the bench starts one under xvfb-run when there is none), driven
// with xdotool as a user's hands would to a sheet, then left alone: after
// 10 s, its main thread's wakeups (voluntary context switches) and the
// process's CPU time over 30 s. Beside it, measured over the same 30 s, a
// plain Qt window with the same parts (a tree and a table of 515 x 70
// cells) and no program behind it. Goal: at most 1.5x the plain window's
// wakeups plus one a second, and at most 0.2 % of a core.
//  - QT4410R: a clone data file with all 512 channels in bank 1 opened
//    (File > Open), bank 1's sheet open;
//  - QT4411R: Read and adjust from the radio simulator on a pseudo-terminal,
//    then the Transmitter's item sheet open.
#include "BenchPrograms.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcGTex.h"
#include "image/ImagePacking.h"
#include "image/ImageUnpacking.h"
#include "image/cmcEeprom.h"
#include "image/cmcIcfFile.h"
#include "tests/support/ProgramProcess.h"

#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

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
constexpr char kUnderXvfb[] = "--under-xvfb";
constexpr int32_t kModel = 5; // LMR mobile, the programs' model without settings
constexpr int kSettleSeconds = 10;
constexpr int kMeasureSeconds = 30;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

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
    table->setFocus();
    return QApplication::exec();
}

bool Alive(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

std::vector<unsigned long> Windows(pid_t pid) {
    return testsupport::FindWindows(pid, ".*");
}

// The process's visible window whose title matches the pattern; 0 when none came in time.
unsigned long WaitForWindow(pid_t pid, const std::string& title, int seconds = 30) {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end && Alive(pid);
         Pause(100))
        if (const std::vector<unsigned long> found = testsupport::FindWindows(pid, title); !found.empty())
            return found.front();
    return 0;
}

bool WaitUntilGone(pid_t pid, unsigned long window, int seconds = 30) {
    for (auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end; Pause(100)) {
        const std::vector<unsigned long> shown = Windows(pid);
        if (std::find(shown.begin(), shown.end(), window) == shown.end()) return true;
    }
    return false;
}

// Keys as the X server delivers a user's typing, to the window given the focus first.
void Keys(unsigned long window, const std::string& keys) {
    testsupport::RunCommand("xdotool windowfocus --sync " + std::to_string(window) +
                            " key --clearmodifiers --delay 80 " + keys);
    Pause(300);
}

void Type(unsigned long window, const std::string& text) {
    testsupport::RunCommand("xdotool windowfocus --sync " + std::to_string(window) + " type --delay 10 '" +
                            text + "'");
    Pause(200);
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

// What a process has used so far: its main thread's voluntary context
// switches, and the CPU time of all its threads, those ended too, in seconds.
struct Usage {
    long long wakeups = -1;
    double cpu = 0;
};

Usage Measure(pid_t pid) {
    Usage u;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc + "/task/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:"))
            u.wakeups = std::stoll(line.substr(line.find(':') + 1));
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

// A clone data file of the model's start-up radio with every channel in bank 1.
bool WriteFullBankFile(const std::string& path) {
    cmcGTex texts;
    texts.SetFile(TOLVANE_BIN_DIR "/QT4410R.OVL");
    cmcEeprom image;
    bench::LoadStartupData(image, texts, kModel);
    ExpandStartupData(image);
    bench::ProgramBankZero(image, ModelClassOf(kModel));
    if (Static2DynamicInit(image, ModelClassOf(kModel)) != 0) return false;
    cmcIcfFile file;
    file.SetImage(&image);
    file.SetCode1(0x4410);
    file.SetCode2(0);
    file.SetMapRev(1);
    return file.Save(path, RangeList{{0, 0xFF7F}, kRangeListEnd}) == cmcIcfFile::kOk;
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
        dir_ = (std::filesystem::temp_directory_path() / "tolvane-bench-idle-XXXXXX").string();
        if (!mkdtemp(dir_.data())) {
            error_ = "no temp folder";
            return;
        }
        if (!std::getenv("DISPLAY") || testsupport::RunCommand("command -v xdotool").empty()) {
            error_ = "needs an X server (Xvfb and xvfb-run) and xdotool";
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
            if (!Alive(pid) || after.wakeups < 0) {
                error_ = name + " ended while measured";
                return;
            }
            figures_[name] = {static_cast<double>(after.wakeups - before[name].wakeups) / seconds,
                              100 * (after.cpu - before[name].cpu) / seconds};
        }
    }
    ~Session() {
        for (pid_t pid : {pids_["plain"], pids_["QT4410R"], pids_["QT4411R"], sim_}) {
            if (!Alive(pid)) continue;
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && Alive(pid); ++i)
                Pause(100);
            if (Alive(pid)) kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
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
        if (!WriteFullBankFile(file)) return "could not write the clone data file";
        const unsigned long window = Launch("QT4410R", "Untitled");
        if (!window) return "QT4410R showed no window";
        const pid_t pid = pids_["QT4410R"];
        Keys(window, "ctrl+o");
        unsigned long dialog = 0;
        for (int i = 0; i < 100 && !dialog; ++i, Pause(100))
            for (unsigned long w : Windows(pid))
                if (w != window) dialog = w;
        if (!dialog) return "QT4410R showed no file dialog";
        Pause(300);
        Type(dialog, file);
        Keys(dialog, "Return");
        if (!WaitUntilGone(pid, dialog) || !WaitForWindow(pid, "bank512.icf", 10))
            return "QT4410R did not open the file";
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

    std::string dir_;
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
    if (program) state.counters["goal_wakeups_s"] = 1.5 * s.Of("plain").wakeupsPerSecond + 1;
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
    // Without an X server the bench runs itself again under a new Xvfb.
    if (!std::getenv("DISPLAY") && !(argc > 1 && std::strcmp(argv[1], kUnderXvfb) == 0)) {
        std::vector<std::string> words = {"xvfb-run",
                                          "-a",
                                          "-s",
                                          "-screen 0 1280x1024x24",
                                          std::filesystem::canonical("/proc/self/exe").string(),
                                          kUnderXvfb};
        for (int i = 1; i < argc; ++i)
            words.emplace_back(argv[i]);
        std::vector<char*> args;
        for (std::string& w : words)
            args.push_back(w.data());
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
        // No xvfb-run: the benchmarks say what they need.
    }
    // The children are windows on that server.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::vector<char*> args(argv, argv + argc);
    if (args.size() > 1 && std::strcmp(args[1], kUnderXvfb) == 0) args.erase(args.begin() + 1);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
