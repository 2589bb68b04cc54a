// Parsing cell definitions as a sheet does: 10,000 of them with a parent,
// channel parameters, references, options, a model and captions with escapes,
// beside a baseline reading the same bytes with plain loops and strtol: its
// options split and their names looked up in a hash map, the channel
// parameters counted, the captions unescaped. Goal: at most 2 times the
// plain loops.
#include "cells/CellVocabulary.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"

#include "Summary.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kDefinitions = 10000;

const char* const kOverlay[] = {
    "#CellModel_Sel",
    "S^(Color=clYellow)",
    "#End_Of_Ovl",
    nullptr,
};

// The kinds of cell a channel sheet row is made of, in turn.
std::string Definition(int i) {
    switch (i % 5) {
    case 0:
        return "{(@ch0++)(%CT_Mch.CL_Mch_No[@ch0])>S}\\(@ch0+1)";
    case 1:
        return "{(%CL_Mch_FreqR[@ch0])($Sel)(Font=,,clRed)}Receive\\nfrequency";
    case 2:
        return "{(%CT_BankOp.CL_Mch_Text[" + std::to_string(i) + "]:GI_Sheet_Sel.Text)!S(Flag2=1)}Name";
    case 3:
        return "{(%CL_Mch_CTone_R[@ch0])(PopupMenu=GI_PopupMenu_Mch)(ImageIndex=4)W}CTCSS\\_RX";
    default:
        return "{<_(Color=clSilver)}\\(@ch0)";
    }
}

class Fixture {
public:
    Fixture() {
        table_.SetLines(kOverlay);
        gGTex = &table_;
        for (int i = 0; i < kDefinitions; ++i)
            definitions_.push_back(Definition(i));
        for (const std::string& d : definitions_)
            line_ += d + "|";
    }
    ~Fixture() { gGTex = nullptr; }

    std::vector<std::string> definitions_;
    std::string line_;
    cmcGTex table_;
};

// What the baseline reads of a definition: the cell's index, image and caption.
struct PlainCell {
    long index = 0;
    long image = -1;
    std::string caption;
};

// The definitions read with plain loops: the options between the braces split
// at '(' and ')', each option's name looked up in a hash map of the names the
// definitions use, numbers read with strtol, "@chN" parameters counted, and
// the caption behind the braces unescaped with its parameter references.
class PlainParser {
public:
    explicit PlainParser(const std::vector<std::string>& definitions) {
        for (const std::string& d : definitions)
            for (size_t open = d.find('('); open != std::string::npos; open = d.find('(', open + 1))
                names_.emplace(std::string(Name(std::string_view(d).substr(open + 1))), names_.size());
    }

    void Parse(std::string_view d, long* ch, PlainCell& cell) const {
        cell = PlainCell{};
        const size_t close = d.find('}');
        std::string_view options = d.substr(1, close - 1);
        for (size_t open = options.find('('); open != std::string_view::npos;
             open = options.find('(', open)) {
            const size_t end = options.find(')', open);
            Option(options.substr(open + 1, end - open - 1), ch, cell);
            open = end;
        }
        std::string_view caption = d.substr(close + 1);
        cell.caption.reserve(caption.size());
        for (size_t i = 0; i < caption.size(); ++i) {
            if (caption[i] != '\\' || ++i == caption.size()) {
                cell.caption += caption[i];
            } else if (caption[i] == 'n' || caption[i] == 'N') {
                cell.caption += '\n';
            } else if (caption[i] == '_') {
                cell.caption += ' ';
            } else if (caption[i] == '(') {
                // "\(@chN+k)"
                const size_t end = caption.find(')', i);
                const long value =
                    ch[caption[i + 4] - '0'] + std::strtol(caption.data() + i + 5, nullptr, 10);
                cell.caption += std::to_string(value);
                i = end;
            } else {
                cell.caption += caption[i];
            }
        }
    }

private:
    static std::string_view Name(std::string_view option) {
        return option.substr(0, option.find_first_of("=[:)+"));
    }

    void Option(std::string_view option, long* ch, PlainCell& cell) const {
        benchmark::DoNotOptimize(names_.find(std::string(Name(option))));
        if (option.starts_with("@ch")) {
            if (option.substr(4) == "++") ++ch[option[3] - '0'];
            return;
        }
        const size_t bracket = option.find('[');
        if (option.starts_with('%') && bracket != std::string_view::npos)
            cell.index = option[bracket + 1] == '@' ? ch[option[bracket + 4] - '0']
                                                    : std::strtol(option.data() + bracket + 1, nullptr, 10);
        if (option.starts_with("ImageIndex=")) cell.image = std::strtol(option.data() + 11, nullptr, 10);
    }

    std::unordered_map<std::string, size_t> names_;
};

void BM_ParseDefinitions(benchmark::State& state) {
    Fixture f;
    cmcCellObj basic{CloningCellVocabulary()};
    basic.Parse(CloningCellVocabulary(), "{<-(Color=clWindow)}", nullptr, nullptr);
    const PlainParser plain(f.definitions_);
    // Like with like: the baseline reads the same index, image and caption from every definition.
    {
        std::array<int32_t, cmcCellObj::kChParams> ch{};
        std::array<long, cmcCellObj::kChParams> plainCh{};
        PlainCell read;
        for (const std::string& d : f.definitions_) {
            cmcCellObj cell{CloningCellVocabulary()};
            cell.Parse(CloningCellVocabulary(), d, ch.data(), &basic);
            plain.Parse(d, plainCh.data(), read);
            if (cell.index != read.index || cell.imageIndex != read.image ||
                cell.GetCaption() != read.caption) {
                const std::string error = d + ": the cell reads " + std::to_string(cell.index) + ", " +
                                          std::to_string(cell.imageIndex) + ", \"" + cell.GetCaption() +
                                          "\"; the baseline " + std::to_string(read.index) + ", " +
                                          std::to_string(read.image) + ", \"" + read.caption + "\"";
                return state.SkipWithError(error.c_str());
            }
        }
    }
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            std::array<int32_t, cmcCellObj::kChParams> ch{};
            for (const std::string& d : f.definitions_) {
                cmcCellObj cell{CloningCellVocabulary()};
                benchmark::DoNotOptimize(cell.Parse(CloningCellVocabulary(), d, ch.data(), &basic));
            }
        });
        times.Baseline([&] {
            std::array<long, cmcCellObj::kChParams> ch{};
            PlainCell cell;
            for (const std::string& d : f.definitions_) {
                plain.Parse(d, ch.data(), cell);
                benchmark::DoNotOptimize(cell.caption.data());
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
    times.Report(state, "parse 10000 cell definitions", "ms", 1e3, 2,
                 "baseline: plain loops, strtol and a hash map of the names");
}
BENCHMARK(BM_ParseDefinitions)->Unit(benchmark::kMillisecond);

// The same definitions as one text, taken cell after cell off its front.
void BM_ParseOneLongText(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        std::array<int32_t, cmcCellObj::kChParams> ch{};
        std::string rest = f.line_;
        cmcCellObj cell{CloningCellVocabulary()};
        while (!rest.empty())
            rest = cell.Parse(CloningCellVocabulary(), rest, ch.data(), nullptr);
        benchmark::DoNotOptimize(cell.cellId);
    }
    state.SetItemsProcessed(state.iterations() * kDefinitions);
}
BENCHMARK(BM_ParseOneLongText)->Unit(benchmark::kMillisecond);

} // namespace
