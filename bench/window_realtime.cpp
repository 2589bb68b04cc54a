// The main window in real time, on Qt's event loop and timers as the running
// program has them (not virtual time), each beside a baseline measured in
// the same run:
//  - a click on a bank's tree node to its painted sheet, with 5 and with 512
//    channels in the bank, beside building and painting the same sheet
//    directly (goal: at most 50 ms, or at most 2x the direct build);
//  - the Down arrow held in the tree at the keyboard's usual auto-repeat
//    paces (every 30 and 40 ms), through banks of 5 channels: how late the
//    tree takes each key (goal: no key more than one frame, 16 ms, late, so
//    the selection moves smoothly with the key) and how many sheets open on
//    the way;
//  - Print All of a model's start-up radio into a PDF file: its wall time
//    beside its CPU time (goal: at most 2x), and the pages printed.
#include "BenchPrograms.h"
#include "NotedBoxes.h"
#include "QtBench.h"
#include "Summary.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "platform/MessageBox.h"
#include "platform/QtPrinter.h"
#include "platform/QtServices.h"
#include "tests/support/ProgramProcess.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/indMain.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int32_t kLmrMobile = 5;
// Longer than anything here takes: a run that gets there measured nothing.
constexpr int kPatienceMs = 20000;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Quits the event loop it runs once the widget the test names has painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool(QObject*)> target) : target_(std::move(target)) {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    // Runs the event loop until the paint has been done; false on running out of patience.
    bool Wait() {
        if (painted_) return true;
        QTimer patience;
        patience.setSingleShot(true);
        QObject::connect(&patience, &QTimer::timeout, &loop_, &QEventLoop::quit);
        patience.start(kPatienceMs);
        loop_.exec();
        return painted_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The loop ends once this paint has been handled.
        if (event->type() == QEvent::Paint && !painted_ && target_(watched)) {
            painted_ = true;
            loop_.quit();
        }
        return false;
    }

private:
    std::function<bool(QObject*)> target_;
    QEventLoop loop_;
    bool painted_ = false;
};

// Lets the event loop run for that long, timers and all.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The offscreen platform says for every window shown that it cannot pass
// size hints on; nothing here needs them.
void QuietAboutSizeHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Qt's timers, made before the program's globals that take them.
struct QtTimers {
    plat::QtTimerService timers;
};

// The cloning program's window, shown, on Qt's timers, printing into a PDF file.
class Program : private QtTimers, public bench::ProgramFolder {
public:
    Program() : ProgramFolder("bench_window_realtime", bench::ShippedOverlay(), &timers) {
        qInstallMessageHandler(QuietAboutSizeHints);
        plat::SetMessageBoxes(&boxes_);
        plat::SetPrinter(&printer_);
        gEnviron->FontSizePercentage = 100;
        window_ = std::make_unique<indMain>(Doc());
        form_ = std::make_unique<TForm1>(*window_);
        form_->show();
        RunFor(500);
    }
    ~Program() {
        form_.reset();
        window_.reset();
        plat::SetPrinter(nullptr);
        plat::SetMessageBoxes(nullptr);
        std::filesystem::remove(pdf_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    indMain& Window() { return *window_; }
    const std::string& Box() const { return boxes_.shown; }
    const std::string& Pdf() const { return pdf_; }

    // The model's start-up radio, the tree built for the model.
    void StartupRadio(int32_t model) {
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        window_->BuildTree();
        RunFor(400);
    }
    // The start-up radio of LMR mobiles with channels in bank 0 only, or
    // the same count in each of the first banks while the channels last.
    void Banks(int32_t channels, bool spread) {
        StartupRadio(kLmrMobile);
        cmcEeprom& image = Doc().WorkingImage();
        bench::ProgramBankZero(image, ModelClassOf(kLmrMobile));
        for (int32_t bank = 0; bank < layout::kBanks; ++bank) {
            const bool filled = spread ? (bank + 1) * channels <= layout::kChannelRows : bank == 0;
            SetBankChannelCount(image, bank, filled ? channels : 0);
        }
        gEvMan->Send(evRebuildTree);
        RunFor(400);
    }
    QTreeWidgetItem* BankNode(int32_t bank) {
        return window_->Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(bank);
    }
    // Clicks the node and runs the event loop until the sheet it opens has
    // painted; the time from the click to then, or a negative time when no
    // sheet came.
    double ClickToPaintedSheet(QTreeWidgetItem* node) {
        QTreeWidget* view = window_->Tree()->View();
        view->scrollToItem(node);
        const QPoint at = view->visualItemRect(node).center();
        const std::string want = cuiTree::LinkOf(node);
        PaintWatch watch([&](QObject* watched) {
            const cuiSheet* sheet = window_->Sheet();
            return sheet && sheet->GetDefinition() == want && sheet->Grid() &&
                   watched == sheet->Grid()->viewport();
        });
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (!watch.Wait()) return -1;
        return Ms(Clock::now() - start);
    }

private:
    bench::NotedBoxes boxes_;
    std::string pdf_ = (std::filesystem::temp_directory_path() / "bench_window_realtime.pdf").string();
    plat::PdfPrinter printer_{pdf_, 600};
    std::unique_ptr<indMain> window_;
    std::unique_ptr<TForm1> form_;
};

Program* gProgram = nullptr;

void BM_ClickToPaintedSheet(benchmark::State& state) {
    Program& p = *gProgram;
    const auto channels = static_cast<int32_t>(state.range(0));
    p.Banks(channels, false);
    std::vector<double> times;
    for (auto _ : state) {
        // Away to another bank first; its sheet and the warning check the
        // click puts off run before the measured click, as for a user.
        if (p.ClickToPaintedSheet(p.BankNode(1)) < 0) {
            state.SkipWithError("no sheet for bank 2");
            break;
        }
        RunFor(cuiMain::kWarningDelayMs + 2 * cuiMain::kTaskIntervalMs);
        const double ms = p.ClickToPaintedSheet(p.BankNode(0));
        if (ms < 0) {
            state.SkipWithError("no sheet for bank 1");
            break;
        }
        if (p.Window().Sheet()->Grid()->RowCount() < channels) {
            state.SkipWithError("the sheet does not show the bank's channels");
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
    state.counters["change_delay_ms"] = std::atoi(gGTex->GetTextLine("GI_Sys_TreeChangeDelay", 0).c_str());
    bench::Meets(state,
                 "click to painted sheet in the loop, " + std::to_string(channels) + " channels, median",
                 times[times.size() / 2], "ms", 50, "max " + bench::Fixed(times.back()) + " ms");
}
BENCHMARK(BM_ClickToPaintedSheet)
    ->Arg(5)
    ->Arg(512)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Baseline: the sheet the node opens, built from its definition in a panel
// of the sheet panel's size, shown, and run until it has painted.
void BM_SheetBuiltAndPaintedDirectly(benchmark::State& state) {
    Program& p = *gProgram;
    const auto channels = static_cast<int32_t>(state.range(0));
    p.Banks(channels, false);
    const std::string definition = cuiTree::LinkOf(p.BankNode(0));
    QWidget host;
    host.resize(p.Window().SheetPanel()->size());
    host.show();
    RunFor(100);
    for (auto _ : state) {
        std::unique_ptr<cuiSheet> sheet;
        PaintWatch watch([&](QObject* watched) { return sheet && watched == sheet->Grid()->viewport(); });
        const Clock::time_point start = Clock::now();
        sheet = p.Window().CreateSheet(&host, definition);
        sheet->Build();
        host.layout()->activate();
        if (!watch.Wait()) {
            state.SkipWithError("the sheet never painted");
            break;
        }
        state.SetIterationTime(Ms(Clock::now() - start) / 1000);
        if (sheet->Grid()->RowCount() < channels) {
            state.SkipWithError("the sheet does not show the bank's channels");
            break;
        }
        sheet.reset();
        RunFor(20);
    }
}
BENCHMARK(BM_SheetBuiltAndPaintedDirectly)
    ->Arg(5)
    ->Arg(512)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Counts the sheets the window opens: it refreshes the menus after each.
struct SheetOpenings {
    explicit SheetOpenings(const indMain& window) : window(window) {
        gEvMan->AddListener(&SheetOpenings::OnEvent, this);
    }
    ~SheetOpenings() { gEvMan->RemoveListener(&SheetOpenings::OnEvent, this); }
    SheetOpenings(const SheetOpenings&) = delete;
    SheetOpenings& operator=(const SheetOpenings&) = delete;
    static void OnEvent(void* user, const cmcEvent& ev) {
        auto* self = static_cast<SheetOpenings*>(user);
        if (ev.type == evRefreshMenusAndToolBar && self->window.Sheet()) ++self->count;
    }
    const indMain& window;
    int count = 0;
};

// The Down arrow held on the tree at an auto-repeat pace from bank 1's node
// through the next 40 banks, each of 5 channels: each key is posted when
// it falls due, and its lateness is how long after that the tree took it.
void BM_ArrowHeldThroughBanks(benchmark::State& state) {
    Program& p = *gProgram;
    const auto repeatMs = static_cast<int>(state.range(0));
    p.Banks(5, true);
    constexpr int kSteps = 40;
    QTreeWidget* view = p.Window().Tree()->View();
    for (auto _ : state) {
        view->setFocus();
        view->setCurrentItem(p.BankNode(0));
        RunFor(400);
        std::vector<double> lateness;
        Clock::time_point due;
        const QMetaObject::Connection changed = QObject::connect(
            view, &QTreeWidget::currentItemChanged, [&] { lateness.push_back(Ms(Clock::now() - due)); });
        // The window tells the menus of every sheet it opens and closes.
        SheetOpenings sheets(p.Window());
        const Clock::time_point start = Clock::now();
        QTimer repeat;
        repeat.setTimerType(Qt::PreciseTimer);
        int sent = 0;
        QEventLoop loop;
        QObject::connect(&repeat, &QTimer::timeout, [&] {
            if (sent == kSteps) {
                repeat.stop();
                loop.quit();
                return;
            }
            due = Clock::now();
            QCoreApplication::postEvent(
                view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), sent > 0));
            ++sent;
        });
        repeat.start(repeatMs);
        loop.exec();
        QObject::disconnect(changed);
        RunFor(400);
        state.SetIterationTime(Ms(Clock::now() - start) / 1000);
        if (static_cast<int>(lateness.size()) != kSteps ||
            cuiTree::LinkOf(view->currentItem()) != cuiTree::LinkOf(p.BankNode(kSteps))) {
            state.SkipWithError("the keys did not all move the selection");
            break;
        }
        std::sort(lateness.begin(), lateness.end());
        state.counters["late_max_ms"] = lateness.back();
        state.counters["late_median_ms"] = lateness[lateness.size() / 2];
        state.counters["sheets_opened"] = sheets.count;
        state.counters["change_delay_ms"] =
            std::atoi(gGTex->GetTextLine("GI_Sys_TreeChangeDelay", 0).c_str());
        // A key handled more than one frame late makes the held key stutter.
        bench::Meets(state, "Down held every " + std::to_string(repeatMs) + " ms: latest key",
                     lateness.back(), "ms", 16,
                     "median " + bench::Fixed(lateness[lateness.size() / 2]) + " ms, " +
                         std::to_string(sheets.count) + " sheets opened");
    }
}
BENCHMARK(BM_ArrowHeldThroughBanks)
    ->Arg(30)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int PdfPages(const std::string& path) {
    const std::string out = testsupport::RunCommand("pdfinfo '" + path + "' 2>/dev/null");
    std::smatch m;
    return std::regex_search(out, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

// Ends the event loop it runs once a print job's end has been told on the bus.
class JobEnd {
public:
    explicit JobEnd(const indMain& window) : window_(window) { gEvMan->AddListener(&JobEnd::OnEvent, this); }
    ~JobEnd() { gEvMan->RemoveListener(&JobEnd::OnEvent, this); }
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;
    bool Wait() {
        QTimer::singleShot(kPatienceMs * 10, &loop_, &QEventLoop::quit);
        loop_.exec();
        return !window_.PrintJob().IsActive();
    }

private:
    static void OnEvent(void* user, const cmcEvent& ev) {
        auto* self = static_cast<JobEnd*>(user);
        if (ev.type == evRedrawSheet && !self->window_.PrintJob().IsActive()) self->loop_.quit();
    }
    const indMain& window_;
    QEventLoop loop_;
};

void BM_PrintAllStartupRadio(benchmark::State& state) {
    Program& p = *gProgram;
    const auto model = static_cast<int32_t>(state.range(0));
    p.StartupRadio(model);
    p.Window().OpenSheet("[St_Common]GI_Sheet_Set_BankList");
    for (auto _ : state) {
        std::filesystem::remove(p.Pdf());
        JobEnd end(p.Window());
        const double cpu = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        p.Window().Print(1);
        if (!end.Wait()) {
            state.SkipWithError("the print job did not end");
            break;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        const double used = ProcessCpuSeconds() - cpu;
        state.SetIterationTime(wall);
        const int pages = PdfPages(p.Pdf());
        if (pages == 0 || !p.Box().empty()) {
            state.SkipWithError(("nothing printed " + p.Box()).c_str());
            break;
        }
        state.counters["pages"] = pages;
        state.counters["cpu_s"] = used;
        state.counters["wall_over_cpu"] = wall / used;
        bench::Compare(state, "Print All, model " + std::to_string(model) + ": wall time", wall, used, "s", 2,
                       "baseline: its CPU time; " + std::to_string(pages) + " pages");
    }
}
BENCHMARK(BM_PrintAllStartupRadio)
    ->Arg(kLmrMobile)
    ->Arg(9) // PMR-Z mobile
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithProgram(argc, argv, gProgram);
}
