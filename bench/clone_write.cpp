// A clone write of the radio's data as the program makes it, against the
// radio simulator answering at once (the program paces its frames to the line
// time at 38400 baud itself), two ways in one run:
//  - after:  the program reads a radio, saves the data, the radio is taken
//            away and a new one put on the same port, and the data is written;
//  - fresh:  a program just started opens that file and writes it to a new radio.
// The ratio after / fresh should stay at 1: what the read and the save leave
// behind in the port, the driver or the document must not slow the next write
// down. Each write's frames are checked to be all there.
#include "bench/BenchPrograms.h"
#include "bench/NotedBoxes.h"
#include "bench/Summary.h"
#include "clone/indCloneMan.h"
#include "platform/MessageBox.h"
#include "tools/radiosim/RadioSim.h"
#include "tools/radiosim/StartupMemory.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t kTickMs = 10; // the program's timer period

// A radio on COM1 of the folder holding the program's start-up data with a
// few channels, as the simulator's binary has it, answering at once.
std::unique_ptr<radiosim::RadioSim> NewRadio(const std::string& dir) {
    auto sim = std::make_unique<radiosim::RadioSim>();
    if (!sim->Open() || sim->LinkAs(dir, 1).empty()) std::abort();
    const radiosim::StartupMemory memory = radiosim::BuildStartupMemory(*radiosim::ModelOfSuffix("Lmr_Mob"));
    sim->Memory() = memory.bytes;
    sim->SetInfoModel(memory.model);
    sim->SetPacing(false);
    sim->Start();
    return sim;
}

// Runs the program's timers in step with the wall clock until the clone jobs
// are over; the ticks the program misses while it waits (a port open's settle
// time) are skipped, as its timers skip them. The seconds it took.
double RunJobs(bench::ProgramFolder& program, const std::function<void()>& start) {
    indCloneMan& man = program.Doc().CloneManager();
    plat::ManualScheduler& sched = program.Scheduler();
    const auto begin = std::chrono::steady_clock::now();
    const uint64_t virtualStart = sched.Now();
    int64_t skippedMs = 0;
    start();
    while (man.IsBusy()) {
        const int64_t wall =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin)
                .count();
        const int64_t behind = wall - skippedMs - static_cast<int64_t>(sched.Now() - virtualStart);
        if (behind > 2 * kTickMs) skippedMs += behind - kTickMs;
        if (behind >= kTickMs)
            sched.Advance(kTickMs);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

int DataFramesTaken(const radiosim::RadioSim& sim) {
    int n = 0;
    for (const radiosim::LogEntry& e : sim.Log())
        if (!e.fromRadio && e.what == "E4") ++n;
    return n;
}

// The write ended well and every frame of the data reached the radio.
std::string WriteProblem(const bench::NotedBoxes& boxes, const radiosim::RadioSim& sim, int frames) {
    if (boxes.shown.find("The data was written") == std::string::npos)
        return "the write did not end well: " + (boxes.shown.empty() ? std::string("no box") : boxes.shown);
    if (DataFramesTaken(sim) != frames)
        return "the radio took " + std::to_string(DataFramesTaken(sim)) + " frames, not " +
               std::to_string(frames);
    return {};
}

void BM_WriteAfterReadAndSave(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "tolvane-bench-write-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    setenv("TOLVANE_COM_DIR", dir.c_str(), 1);
    // Every box is answered OK, as a dealer confirms the write.
    bench::NotedBoxes boxes;
    plat::SetMessageBoxes(&boxes);
    const std::string saved = dir + "/radio.icf";
    const std::string overlay = bench::ShippedOverlay();
    for (auto _ : state) {
        double after = 0;
        int frames = 0;
        std::string problem;
        {
            bench::ProgramFolder program("tolvane_bench_write_after", overlay);
            Document& doc = program.Doc();
            // What the main window's start does: the model's start-up data in the document.
            doc.LoadStartupData();
            {
                auto clean = NewRadio(dir);
                RunJobs(program, [&] { doc.CloneRead(); });
                if (!boxes.shown.empty()) problem = "the read failed: " + boxes.shown;
            }
            if (problem.empty() && doc.SaveFile(saved) != 0) problem = "the data could not be saved";
            if (problem.empty()) {
                auto radio = NewRadio(dir);
                after = RunJobs(program, [&] { doc.CloneWrite(); });
                frames = DataFramesTaken(*radio);
                if (frames == 0) problem = "no frame was written";
                if (problem.empty()) problem = WriteProblem(boxes, *radio, frames);
            }
        }
        double fresh = 0;
        if (problem.empty()) {
            boxes.shown.clear();
            bench::ProgramFolder program("tolvane_bench_write_fresh", overlay);
            Document& doc = program.Doc();
            doc.LoadStartupData();
            if (doc.OpenFile(saved) != 0) problem = "the saved data could not be opened: " + boxes.shown;
            if (problem.empty()) {
                auto radio = NewRadio(dir);
                fresh = RunJobs(program, [&] { doc.CloneWrite(); });
                problem = WriteProblem(boxes, *radio, frames);
            }
        }
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        state.SetIterationTime(after);
        state.counters["frames"] = frames;
        state.counters["after_s"] = after;
        state.counters["fresh_s"] = fresh;
        state.counters["after_per_fresh"] = after / fresh;
        // A few per cent either way are the machine's, not the program's.
        bench::Compare(state, "clone write after a read and a save", after, fresh, "s", 1.05,
                       "baseline: a fresh program writing the same file");
    }
    plat::SetMessageBoxes(nullptr);
    unsetenv("TOLVANE_COM_DIR");
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_WriteAfterReadAndSave)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
