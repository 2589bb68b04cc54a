// Showing a channel sheet through the per-cell function: every channel column
// of all 512 rows of a model's start-up data with programmed channels, as a
// sheet paints them, beside the same texts from the converters alone. The
// frame's share is the ratio of the two per cell (goal: at most 3).
#include "BenchPrograms.h"
#include "ChannelConverters.h"
#include "Summary.h"
#include "cells/CellEngine.h"
#include "cells/CellIds.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "image/ImageLayout.h"
#include "image/RecordLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Column;
using bench::ConvCall;
using bench::kColumns;

constexpr int32_t kModel = 0; // LMR handheld

// The program's globals over the shipped overlay and the model's start-up
// data, with all 512 channel rows programmed in bank 0 and an open sheet
// that shows bank 0.
class ChannelSheet : public bench::CellGlobals {
public:
    ChannelSheet() : CellGlobals(plat::ProgramDirectory() + "QT4410R.OVL", kModel) {}
};

// One pass over the sheet: every row's columns through Execute, or through
// their converters over the row decoded once (as a sheet's row would be).
class Passes {
public:
    Passes() {
        const CellCaseTable& cases = sheet_.Engine().Cases();
        for (const Column& c : kColumns)
            if (cases.Has(c.id)) columns_.push_back(&c);
        for (int32_t id = cellid::CL_Mch_No; id <= cellid::CL_Mch_SQL_Type; ++id)
            if (cases.Has(id) && !Covered(id)) missing_ += std::to_string(id) + " ";
        scanListSwitch_ = (sheet_.Image().GetByte(layout::kRefCFlags) & 0x40) != 0;
        unitIdMax_ = sheet_.Engine().UnitIdMax();
    }

    // Empty when both passes show the same texts for every cell; else what differs.
    std::string Differences() {
        if (!missing_.empty()) return "columns without their converters here: " + missing_;
        std::vector<std::string> executed, converted;
        ExecutePass([&](const std::string& text) { executed.push_back(text); });
        ConvertPass([&](const std::string& text) { converted.push_back(text); });
        for (size_t i = 0; i < executed.size(); ++i) {
            if (executed[i] == converted[i]) continue;
            const Column& c = *columns_[i % columns_.size()];
            return "cell " + std::to_string(c.id) + " row " + std::to_string(i / columns_.size()) + ": \"" +
                   executed[i] + "\" from Execute, \"" + converted[i] + "\" from the converter";
        }
        return std::string();
    }

    template <class Sink> int64_t ExecutePass(Sink&& sink) {
        int64_t cells = 0;
        for (int32_t n = 0; n < layout::kChannelRows; ++n) {
            for (const Column* c : columns_) {
                cell_.category = catid::CT_Mch;
                cell_.cellId = c->id;
                cell_.index = n;
                request_.Clear();
                request_.cell = &cell_;
                sheet_.Engine().Execute(request_, 0);
                sink(request_.displayText);
                ++cells;
            }
        }
        return cells;
    }

    template <class Sink> int64_t ConvertPass(Sink&& sink) {
        int64_t cells = 0;
        for (int32_t n = 0; n < layout::kChannelRows; ++n) {
            datCh row(&sheet_.Image());
            row.Load(sheet_.Kind(), n);
            for (const Column* c : columns_) {
                bench::Prepare(request_, cell_, sheet_.Engine());
                ConvCall call{sheet_.Engine(), request_, row, n};
                bench::Convert(*c, call, unitIdMax_, scanListSwitch_);
                sink(request_.displayText);
                ++cells;
            }
        }
        return cells;
    }

private:
    static bool Covered(int32_t id) { return bench::ColumnOf(id) != nullptr; }

    ChannelSheet sheet_;
    std::vector<const Column*> columns_;
    std::string missing_;
    bool scanListSwitch_ = false;
    int32_t unitIdMax_ = 0;
    cmcCellObj cell_{CloningCellVocabulary()};
    cmcCellCapsule request_;
};

void Keep(const std::string& text) {
    benchmark::DoNotOptimize(text.data());
}

void BM_ExecuteChannelSheet(benchmark::State& state) {
    Passes passes;
    if (std::string d = passes.Differences(); !d.empty()) return state.SkipWithError(d.c_str());
    int64_t cells = 0;
    for (auto _ : state)
        cells += passes.ExecutePass(Keep);
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_ExecuteChannelSheet)->Unit(benchmark::kMillisecond);

void BM_ConvertChannelSheet(benchmark::State& state) {
    Passes passes;
    if (std::string d = passes.Differences(); !d.empty()) return state.SkipWithError(d.c_str());
    int64_t cells = 0;
    for (auto _ : state)
        cells += passes.ConvertPass(Keep);
    state.SetItemsProcessed(cells);
}
BENCHMARK(BM_ConvertChannelSheet)->Unit(benchmark::kMillisecond);

// Both passes in turn in every iteration; "ratio" is Execute's time per cell
// over the converters' (goal: at most 3).
void BM_ExecuteOverConverters(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Passes passes;
    if (std::string d = passes.Differences(); !d.empty()) return state.SkipWithError(d.c_str());
    Clock::duration executing{}, converting{};
    int64_t cells = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        cells += passes.ExecutePass(Keep);
        const Clock::time_point middle = Clock::now();
        passes.ConvertPass(Keep);
        executing += middle - start;
        converting += Clock::now() - middle;
    }
    const double perCell = 1e9 / static_cast<double>(std::max<int64_t>(cells, 1));
    state.counters["execute_ns"] = std::chrono::duration<double>(executing).count() * perCell;
    state.counters["convert_ns"] = std::chrono::duration<double>(converting).count() * perCell;
    bench::Compare(state, "Execute per cell", state.counters["execute_ns"], state.counters["convert_ns"],
                   "ns", 3, "baseline: the converters alone");
}
BENCHMARK(BM_ExecuteOverConverters)->Unit(benchmark::kMillisecond);

} // namespace
