// A full clone read (0 to 0xFF7F) at 38400 baud against the radio simulator,
// which paces its bytes at the real line speed, beside the time the frames
// that crossed the line need at their speeds (10 bits a byte): about 49 s.
// The driver runs in real time on Qt's timers, as in the program; its
// overhead (port opens with their 100 ms settle waits, 10 ms ticks) should
// stay within 2 % of that bound. The driver is set up by the
// clone manager, with the program's own link script, for COM1 (the port of a
// program without settings) in a temporary folder.
#include "Summary.h"
#include "clone/indCloneMan.h"
#include "platform/QtServices.h"
#include "tools/radiosim/RadioSim.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int64_t kTickMs = 10; // the driver's step period

struct Outcome {
    int code = -1;
};

void OnDone(void* user, dst_CDrv_Result* r) {
    static_cast<Outcome*>(user)->code = r->result;
}

void BM_CloneReadAt38400(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    setenv("TOLVANE_COM_DIR", dir.c_str(), 1);
    for (auto _ : state) {
        radiosim::RadioSim sim;
        if (!sim.Open() || sim.LinkAs(dir, 1).empty()) std::abort();
        sim.FillPattern("random");
        sim.SetPacing(true);
        sim.Start();

        // Real time, as in the program: Qt's timers on an event loop, the
        // steady clock. A timer that falls behind fires once and keeps its
        // period, as the program's does; nothing here drops ticks of its own.
        plat::QtTimerService timers;
        plat::SetTimers(&timers);
        Outcome outcome;
        const auto start = std::chrono::steady_clock::now();
        {
            indCloneMan man;
            man.SetModel(0x4410, 0);
            man.SetImageSize(148298);
            man.BuildLinkScript(true, false);
            cmcCloneDrv& drv = man.Driver();
            if (!drv.StartRead({{0, 0xFF7F}, {1, 0}}, &OnDone, &outcome)) std::abort();
            QEventLoop loop;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (!drv.IsBusy()) loop.quit();
            });
            watch.start(kTickMs);
            loop.exec();
        }
        plat::SetTimers(nullptr);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sim.Stop();
        if (outcome.code != kCloneOk) {
            state.SkipWithError(("the clone read failed with code " + std::to_string(outcome.code)).c_str());
            break;
        }
        double dataSeconds = 0;
        for (const radiosim::LogEntry& e : sim.Log())
            if (e.fromRadio) dataSeconds += 10.0 * static_cast<double>(e.bytes.size()) / e.baud;
        const double bound = sim.WireSeconds();
        state.SetIterationTime(seconds);
        state.counters["wire_bound_s"] = bound;
        state.counters["radio_frames_s"] = dataSeconds;
        state.counters["over_bound_pct"] = (seconds / bound - 1.0) * 100.0;
        bench::Compare(state, "clone read at 38400 baud", seconds, bound, "s", 1.02,
                       "baseline: the frames' time on the wire");
    }
    unsetenv("TOLVANE_COM_DIR");
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_CloneReadAt38400)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
