#pragma once
// A bench's comparisons for the one line `make bench` prints of it: each a
// figure beside its baseline measured in the same run, their ratio and the
// goal for that ratio. They are set as the benchmark's counters too, and
// written at the end of the run into the file TOLVANE_BENCH_SUMMARY names
// (scripts/run-benches reads it). A header, not a bench: every .cpp here is one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

namespace bench {

class Summary {
public:
    static Summary& Get() {
        static Summary summary;
        return summary;
    }
    // Later runs of the same comparison replace earlier ones (the library
    // runs a benchmark more than once while it picks its iterations).
    void Set(const std::string& what, const std::string& line) { lines_[what] = line; }

    Summary(const Summary&) = delete;
    Summary& operator=(const Summary&) = delete;

private:
    Summary() = default;
    ~Summary() {
        const char* path = std::getenv("TOLVANE_BENCH_SUMMARY");
        if (!path || lines_.empty()) return;
        std::ofstream out(path);
        for (const auto& [what, line] : lines_)
            out << line << '\n';
    }

    std::map<std::string, std::string> lines_;
};

inline std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value < 10 ? "%.3g" : "%.1f", value);
    return text;
}

// One comparison: the figure and its baseline in the unit given, and the
// goal as the largest ratio of the two that meets it (a smaller figure is
// better), with what else stands beside them; a figure behind its goal says
// by how much.
inline void Compare(benchmark::State& state, const std::string& what, double figure, double baseline,
                    const std::string& unit, double goal, const std::string& beside = std::string()) {
    const double ratio = baseline > 0 ? figure / baseline : 0;
    state.counters["ratio"] = ratio;
    state.counters["goal_ratio"] = goal;
    std::string line = what + ": " + Fixed(figure) + " " + unit + ", baseline " + Fixed(baseline) + " " +
                       unit + ", ratio " + Fixed(ratio) + "x, goal at most " + Fixed(goal) + "x";
    if (!beside.empty()) line += " (" + beside + ")";
    if (ratio > goal) line += ", BEHIND by " + Fixed(ratio / goal) + "x";
    Summary::Get().Set(what, line);
}

// A figure with a goal of its own and no baseline (a bound such as 50 ms).
inline void Meets(benchmark::State& state, const std::string& what, double figure, const std::string& unit,
                  double goal, const std::string& beside = std::string()) {
    state.counters["goal"] = goal;
    std::string line = what + ": " + Fixed(figure) + " " + unit;
    if (!beside.empty()) line += " (" + beside + ")";
    line += ", goal at most " + Fixed(goal) + " " + unit;
    if (figure > goal) line += ", BEHIND by " + Fixed(figure - goal) + " " + unit;
    Summary::Get().Set(what, line);
}

// The program's work and its baseline's, timed in turn in every iteration so
// that both meet the machine as it is at that moment; Report compares their
// means. What is not timed (setting up, checking, tidying) may run between.
class Paired {
public:
    using Clock = std::chrono::steady_clock;

    template <class Work> void Program(Work&& work) {
        program_ += Time(work);
        ++runs_;
    }
    template <class Work> void Baseline(Work&& work) { baseline_ += Time(work); }

    // The mean of each per run, in the unit given (scale: units a second),
    // divided by the runs' items where each run does several.
    void Report(benchmark::State& state, const std::string& what, const std::string& unit, double scale,
                double goal, const std::string& beside, double items = 1) const {
        if (runs_ == 0) return;
        const double per = scale / (static_cast<double>(runs_) * items);
        const double program = std::chrono::duration<double>(program_).count() * per;
        const double baseline = std::chrono::duration<double>(baseline_).count() * per;
        state.counters["program_" + unit] = program;
        state.counters["baseline_" + unit] = baseline;
        Compare(state, what, program, baseline, unit, goal, beside);
    }

private:
    template <class Work> static Clock::duration Time(Work& work) {
        const Clock::time_point start = Clock::now();
        work();
        return Clock::now() - start;
    }

    Clock::duration program_{};
    Clock::duration baseline_{};
    int64_t runs_ = 0;
};

} // namespace bench
