// A click on a bank's node in the tree to the bank's sheet on the screen, as
// a user meets it: the release QT4410R on an X server of its own with a
// window manager, a clone data file opened, the mouse button pressed and
// released through the X server (XTest), and the time from the press to the
// sheet panel's pixels changing, polled from the server. Beside it, in the
// same run and the same way, a plain Qt window with a tree and a table: a
// click on a bank's node fills the table with that bank's rows. Each
// measured click on bank 1 comes after one on bank 2, with 5 and with 512
// channels in bank 1. Goal: at most 50 ms median.
// Qt's headers come before Xlib's, whose macros they cannot stand.
#include <QAbstractTableModel>
#include <QApplication>
#include <QMainWindow>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>

#include "Summary.h"
#include "XPrograms.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using xbench::Clock;
using xbench::Pause;

constexpr char kChildPlain[] = "--child-plain-window";
constexpr int32_t kModel = 5; // LMR mobile, the program's model without settings
constexpr int kClicks = 20;
constexpr int kPatienceMs = 5000;
// Longer than the warning check a click puts off and its paint.
constexpr int kAfterClickMs = 600;
// The tree's path from its top to bank 1's node, as keys.
const char kToBankOne[] = "Home Down Right Down";

// ---- the plain window ----

// A bank's rows as a plain model shows them: 70 columns of ready texts.
class BankRows : public QAbstractTableModel {
public:
    BankRows(int bank, int rows) : bank_(bank), rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 70; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return QStringLiteral("%1-%2 %3")
            .arg(bank_)
            .arg(index.row() + 1)
            .arg(136.0125 + index.column(), 0, 'f', 4);
    }

private:
    int bank_;
    int rows_;
};

// The plain window: a tree of the program's shape (a node, the channel
// memory with 128 banks, more nodes) beside a table that shows the rows of
// the bank whose node is current; argv: the rows of bank 1 and of bank 2,
// the window's width and height.
int RunPlainWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 6) return 2;
    const int counts[2] = {std::atoi(argv[2]), std::atoi(argv[3])};
    QMainWindow window;
    window.resize(std::atoi(argv[4]), std::atoi(argv[5]));
    auto* splitter = new QSplitter(&window);
    auto* tree = new QTreeWidget(splitter);
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, {QStringLiteral("Radio")});
    auto* banks = new QTreeWidgetItem(tree, {QStringLiteral("Channel memory")});
    for (int i = 0; i < 128; ++i)
        new QTreeWidgetItem(banks, {QStringLiteral("%1: BANK %1").arg(i + 1)});
    for (int i = 0; i < 40; ++i)
        new QTreeWidgetItem(tree, {QStringLiteral("Settings sheet %1").arg(i)});
    auto* table = new QTableView(splitter);
    std::unique_ptr<BankRows> shown;
    QObject::connect(tree, &QTreeWidget::currentItemChanged, [&](QTreeWidgetItem* current) {
        if (!current || current->parent() != banks) return;
        const int bank = banks->indexOfChild(current);
        auto rows = std::make_unique<BankRows>(bank + 1, bank < 2 ? counts[bank] : 0);
        table->setModel(rows.get());
        shown = std::move(rows);
    });
    splitter->setSizes({200, window.width() - 200});
    window.setCentralWidget(splitter);
    window.setWindowTitle(QStringLiteral("Plain window"));
    window.show();
    return QApplication::exec();
}

// ---- the X server's side ----

// The button pressed and released through the XTest extension, from the
// X client library's own XTest library (which xdotool uses too).
class FakeInput {
public:
    FakeInput() {
        lib_ = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        button_ = reinterpret_cast<Button>(dlsym(lib_, "XTestFakeButtonEvent"));
        motion_ = reinterpret_cast<Motion>(dlsym(lib_, "XTestFakeMotionEvent"));
    }
    // The library stays loaded: the display may outlive this.
    ~FakeInput() = default;
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool Works() const { return button_ && motion_; }
    void MoveTo(Display* display, int x, int y) const {
        motion_(display, -1, x, y, CurrentTime);
        XSync(display, False);
    }
    void Click(Display* display) const {
        button_(display, 1, True, CurrentTime);
        button_(display, 1, False, CurrentTime);
        XFlush(display);
    }

private:
    using Button = int (*)(Display*, unsigned int, Bool, unsigned long);
    using Motion = int (*)(Display*, int, int, int, unsigned long);
    void* lib_ = nullptr;
    Button button_ = nullptr;
    Motion motion_ = nullptr;
};

struct Area {
    int x = 0, y = 0, w = 0, h = 0;
};

// The pixels of an area of a window, as the server has them.
std::vector<uint32_t> Grab(Display* display, unsigned long window, const Area& a) {
    std::vector<uint32_t> pixels;
    XImage* image = XGetImage(display, window, a.x, a.y, static_cast<unsigned>(a.w),
                              static_cast<unsigned>(a.h), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(a.w) * static_cast<size_t>(a.h));
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

// Whether the area's pixels differ from those given; cheaper than Grab, for polling.
bool Differs(Display* display, unsigned long window, const Area& a, const std::vector<char>& before) {
    XImage* image = XGetImage(display, window, a.x, a.y, static_cast<unsigned>(a.w),
                              static_cast<unsigned>(a.h), AllPlanes, ZPixmap);
    if (!image) return false;
    const size_t size = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(a.h);
    const bool differs = size != before.size() || std::memcmp(image->data, before.data(), size) != 0;
    XDestroyImage(image);
    return differs;
}

std::vector<char> Raw(Display* display, unsigned long window, const Area& a) {
    XImage* image = XGetImage(display, window, a.x, a.y, static_cast<unsigned>(a.w),
                              static_cast<unsigned>(a.h), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<char> bytes(image->data, image->data + static_cast<size_t>(image->bytes_per_line) *
                                                           static_cast<size_t>(a.h));
    XDestroyImage(image);
    return bytes;
}

// Writes the window's pixels to a PPM file in the folder TOLVANE_BENCH_SHOTS
// names, when it names one, to look at what the bench saw.
void Shot(Display* display, unsigned long window, const std::string& name) {
    const char* dir = std::getenv("TOLVANE_BENCH_SHOTS");
    XWindowAttributes a{};
    if (!dir || !XGetWindowAttributes(display, window, &a)) return;
    const std::vector<uint32_t> pixels = Grab(display, window, Area{0, 0, a.width, a.height});
    std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << a.width << " " << a.height << "\n255\n";
    for (uint32_t p : pixels)
        out << static_cast<char>(p >> 16 & 0xFF) << static_cast<char>(p >> 8 & 0xFF)
            << static_cast<char>(p & 0xFF);
}

// A window on the server with a tree of banks at its left and the bank's
// sheet or table beside it: where bank 1's and bank 2's nodes are, found
// from the selection's move when Down goes from one to the other, and the
// panel right of the tree.
class Target {
public:
    Target(Display* display, unsigned long window, std::string name)
        : display_(display), window_(window), name_(std::move(name)) {}

    // Selects bank 1's node with the keys, then bank 2's; empty when the nodes were found.
    std::string Locate() {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display_, window_, &a)) return "the window went";
        width_ = a.width;
        height_ = a.height;
        xbench::Keys(window_, kToBankOne);
        Pause(1000);
        Shot(display_, window_, name_ + "-bank1");
        const Area left{0, 0, width_ / 2, height_};
        const std::vector<uint32_t> one = Grab(display_, window_, left);
        xbench::Keys(window_, "Down");
        Pause(1000);
        Shot(display_, window_, name_ + "-bank2");
        const std::vector<uint32_t> two = Grab(display_, window_, left);
        if (one.empty() || one.size() != two.size()) return "no pixels of the window";
        // The rows at the tree's left edge whose pixels changed: the node left and the node selected.
        const int strip = std::min(150, left.w);
        std::vector<int> rows;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < strip; ++x)
                if (one[static_cast<size_t>(y * left.w + x)] != two[static_cast<size_t>(y * left.w + x)]) {
                    rows.push_back(y);
                    break;
                }
        // The longest run of such rows: the two nodes, one below the other
        // (a tool bar button that changes with the sheet makes a shorter one).
        int top = 0, bottom = -1;
        for (size_t i = 0, from = 0; i < rows.size(); ++i) {
            if (i > 0 && rows[i] > rows[i - 1] + 2) from = i;
            if (rows[i] - rows[from] > bottom - top) top = rows[from], bottom = rows[i];
        }
        if (bottom - top < 8) return "the selection did not move in the tree";
        bankOneY_ = top + (bottom - top) / 4;
        bankTwoY_ = top + 3 * (bottom - top) / 4;
        // The tree's right edge: where the selected row's change ends.
        const int y = bankTwoY_;
        int x = 0;
        while (x < left.w &&
               one[static_cast<size_t>(y * left.w + x)] == two[static_cast<size_t>(y * left.w + x)])
            ++x;
        nodeX_ = x + 20;
        int same = 0;
        for (; x < left.w && same < 4; ++x)
            same = one[static_cast<size_t>(y * left.w + x)] == two[static_cast<size_t>(y * left.w + x)]
                       ? same + 1
                       : 0;
        if (x >= left.w) return "no edge right of the tree";
        panel_ = Area{x + 4, height_ / 10, width_ - x - 12, height_ * 8 / 10};
        return std::string();
    }

    // Clicks bank 1's node (true) or bank 2's; the milliseconds from the
    // press to the panel's first change, or a negative time when it did not.
    double Click(const FakeInput& input, bool bankOne) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), nodeX_,
                              bankOne ? bankOneY_ : bankTwoY_, &rootX, &rootY, &child);
        input.MoveTo(display_, rootX, rootY);
        Pause(50);
        const std::vector<char> before = Raw(display_, window_, panel_);
        const Clock::time_point start = Clock::now();
        input.Click(display_);
        while (!Differs(display_, window_, panel_, before))
            if (Clock::now() - start > std::chrono::milliseconds(kPatienceMs)) return -1;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }

    std::vector<uint32_t> Panel() { return Grab(display_, window_, panel_); }

private:
    Display* display_;
    unsigned long window_;
    std::string name_;
    int width_ = 0, height_ = 0;
    int nodeX_ = 0, bankOneY_ = 0, bankTwoY_ = 0;
    Area panel_;
};

// The share of pixels two grabs of one area differ in.
double Unlike(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ += a[i] != b[i];
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

struct Clicks {
    std::vector<double> ms;
    std::string error;
    double Median() const { return ms.empty() ? -1 : ms[ms.size() / 2]; }
    double Max() const { return ms.empty() ? -1 : ms.back(); }
};

// kClicks measured clicks on bank 1, each after one on bank 2, each
// checked to end on bank 1's sheet as the first showed it.
Clicks Measure(Display* display, unsigned long window, const std::string& name) {
    Clicks result;
    static const FakeInput input;
    if (!input.Works()) {
        result.error = "no XTest library (libXtst.so.6)";
        return result;
    }
    Target target(display, window, name);
    if (result.error = target.Locate(); !result.error.empty()) return result;
    // Bank 2's node is current once the nodes are found.
    std::vector<uint32_t> sheet;
    for (int i = 0; i <= kClicks; ++i) {
        const double ms = target.Click(input, true);
        if (ms < 0) {
            Shot(display, window, name + "-failed");
            result.error = "the panel did not change for bank 1";
            return result;
        }
        Pause(kAfterClickMs);
        if (i == 0) {
            sheet = target.Panel(); // the first click warms up and shows what bank 1 looks like
        } else if (Unlike(target.Panel(), sheet) > 0.01) {
            result.error = "bank 1's panel looked different after a click";
            return result;
        } else {
            result.ms.push_back(ms);
        }
        if (target.Click(input, false) < 0) {
            result.error = "the panel did not change for bank 2";
            return result;
        }
        Pause(kAfterClickMs);
    }
    std::sort(result.ms.begin(), result.ms.end());
    return result;
}

// The X server's session: the window manager and a folder for the files.
class Session {
public:
    Session() {
        if (!desktop_.Error().empty()) {
            error_ = desktop_.Error();
            return;
        }
        display_ = XOpenDisplay(nullptr);
        if (!display_) error_ = "cannot open the display";
    }
    ~Session() {
        if (display_) XCloseDisplay(display_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const std::string& Error() const { return error_; }

    // The program with bank 1 of the given channels open, then the plain window of its size.
    std::map<std::string, Clicks> Run(int32_t channels) {
        std::map<std::string, Clicks> out;
        const int32_t second = std::min<int32_t>(channels, layout::kChannelRows - channels);
        const std::string file = dir_ + "/banks" + std::to_string(channels) + ".icf";
        if (!xbench::WriteBanksFile(file, kModel, {channels, second})) {
            out["program"].error = "could not write the clone data file";
            return out;
        }
        const std::map<std::string, std::string> environment = {
            {"QT_QPA_PLATFORM", "xcb"},
            {"XDG_CONFIG_HOME", dir_ + "/config" + std::to_string(channels)},
            {"XDG_RUNTIME_DIR", dir_}};
        const pid_t program = testsupport::LaunchProgram("QT4410R", environment, dir_ + "/QT4410R.err");
        int width = 1024, height = 768;
        if (const unsigned long window = xbench::WaitForWindow(program, "Untitled")) {
            Pause(500);
            if (std::string e = xbench::OpenInCloningProgram(program, window, file); !e.empty())
                out["program"].error = e;
            else
                out["program"] = Measure(display_, window, "program" + std::to_string(channels));
            XWindowAttributes a{};
            if (XGetWindowAttributes(display_, window, &a)) width = a.width, height = a.height;
        } else {
            out["program"].error = "QT4410R showed no window";
        }
        xbench::End(program);

        const std::string self = std::filesystem::canonical("/proc/self/exe").string();
        const pid_t plain =
            testsupport::SpawnCommand({self, kChildPlain, std::to_string(channels), std::to_string(second),
                                       std::to_string(width), std::to_string(height)},
                                      dir_ + "/plain.out");
        if (const unsigned long window = xbench::WaitForWindow(plain, "Plain window")) {
            Pause(500);
            out["plain"] = Measure(display_, window, "plain" + std::to_string(channels));
        } else {
            out["plain"].error = "the plain window did not show";
        }
        xbench::End(plain);
        return out;
    }

private:
    xbench::Desktop desktop_{"click"};
    std::string dir_ = desktop_.Dir();
    std::string error_;
    Display* display_ = nullptr;
};

Session& TheSession() {
    static Session session;
    return session;
}

void BM_ClickToSheetThroughX(benchmark::State& state) {
    Session& s = TheSession();
    const auto channels = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        if (!s.Error().empty()) return state.SkipWithError(s.Error().c_str());
        std::map<std::string, Clicks> clicks = s.Run(channels);
        for (const char* who : {"program", "plain"})
            if (!clicks[who].error.empty())
                return state.SkipWithError((std::string(who) + ": " + clicks[who].error).c_str());
        const Clicks& p = clicks["program"];
        const Clicks& plain = clicks["plain"];
        state.SetIterationTime(p.Median() / 1000);
        state.counters["median_ms"] = p.Median();
        state.counters["max_ms"] = p.Max();
        state.counters["plain_median_ms"] = plain.Median();
        state.counters["plain_max_ms"] = plain.Max();
        bench::Meets(state, "click to sheet, " + std::to_string(channels) + " channels, median", p.Median(),
                     "ms", 50,
                     "max " + bench::Fixed(p.Max()) + " ms; plain tree and table " +
                         bench::Fixed(plain.Median()) + " ms, max " + bench::Fixed(plain.Max()) + " ms");
    }
}
BENCHMARK(BM_ClickToSheetThroughX)
    ->Arg(5)
    ->Arg(512)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kChildPlain) == 0) return RunPlainWindow(argc, argv);
    xbench::OnOwnServer(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
