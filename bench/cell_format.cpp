// Formatting a channel sheet: the frequency and tone cells of all 512 rows,
// as a sheet paints them after a clone read, beside a baseline making the
// same texts from the same records with snprintf and the tone names read
// once from the overlay. Goal: the converters take at most 3 times the plain
// code (they go through the cell request and the overlay's list).
#include "Summary.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/FreqToneConv.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "platform/Fatal.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program's globals over an image of 512 programmed channels with a mix
// of tones: CTCSS, DTCS normal and inverted, off, and transmit equal to receive.
class ChannelTable {
public:
    ChannelTable() {
        env_.ModelType = 0;
        gEnviron = &env_;
        image_.SetSize(layout::kImageSize);
        host_.Lend<cmcEeprom>(&image_);
        texts_.SetFile(plat::ProgramDirectory() + "QT4410R.OVL");
        gGTex = &texts_;
        host_.Lend<cmcFCache>(&cache_);
        for (int32_t n = 0; n < layout::kChannelRows; ++n) {
            datCh record(&image_);
            record.Load(1, n);
            record.rxFreq = 136000000 + 12500 * n;
            record.txFreq = n % 3 == 0 ? record.rxFreq + 600000 : record.rxFreq;
            switch (n % 4) {
            case 0:
                record.rxTone = datTone{true, false, false, static_cast<int16_t>(n % 52), 0};
                break;
            case 1:
                record.rxTone = datTone{true, true, n % 8 == 1, 0, static_cast<int16_t>(n % 512)};
                break;
            case 2:
                record.rxTone = datTone{};
                break;
            default:
                record.rxTone = datTone{true, false, false, 12, 0};
                break;
            }
            record.txTone = n % 2 == 0 ? record.rxTone : datTone{true, false, false, 20, 0};
            record.Store(1, n);
        }
    }
    ~ChannelTable() {
        gGTex = nullptr;
        gEnviron = nullptr;
    }

    cmcEeprom& Image() { return image_; }
    CellHost& Host() { return host_; }

private:
    plat::MemorySettingsStore store_;
    indEnviron env_{"Tolvane Bench Mutex", "Software\\Morv\\TolvaneBench", store_};
    cmcEeprom image_;
    cmcGTex texts_;
    cmcFCache cache_{CloningCellVocabulary()};
    CellHost host_;
};

constexpr int kColumns = 4; // receive and transmit frequency, receive and transmit tone

// The texts of one row's four cells through the program's converters.
void ProgramRow(ChannelTable& table, cmcCellObj& cell, cmcCellCapsule& request, int32_t n,
                std::string* texts) {
    datCh record(&table.Image());
    record.Load(1, n);
    for (int column = 0; column < kColumns; ++column) {
        request.Clear();
        request.host = &table.Host();
        request.cell = &cell;
        int32_t out = 0;
        const bool receive = column % 2 == 0;
        if (column < 2)
            ConvChannelFreqCell(request, record, receive, out);
        else
            ConvCtcssDtcsCell(request, record, receive, out);
        texts[column] = request.displayText;
    }
}

// The baseline's tone names: the CTCSS tones of the overlay's name list and
// the tone list's "off" item, read once.
class PlainTones {
public:
    PlainTones() {
        for (int line = 0; static_cast<int>(names_.size()) < 52; ++line) {
            std::istringstream items(gGTex->GetTextLine("GI_AppItem_Ctcss", line));
            for (std::string item; std::getline(items, item, ',');)
                names_.push_back(item);
        }
        std::string cells;
        for (int line = 0;; ++line) {
            const std::optional<std::string> text =
                gGTex->TryGetTextLine("GI_Sheet_Sel_Mch_CTone_Cells", line);
            if (!text || text->starts_with('#')) break;
            cells += *text;
        }
        const std::string off = "[52])}";
        const size_t at = cells.find(off) + off.size();
        offName_ = cells.substr(at, cells.find('|', at) - at);
    }
    // The texts of one row's four cells with plain code.
    void Row(cmcEeprom& image, int32_t n, std::string* texts) const {
        datCh record(&image);
        record.Load(1, n);
        char text[16];
        for (int column = 0; column < kColumns; ++column) {
            const bool receive = column % 2 == 0;
            if (column < 2) {
                const int32_t hz = receive ? record.rxFreq : record.txFreq;
                if (record.rxFreq == 0) {
                    texts[column].clear();
                } else if (!receive && record.txFreq == record.rxFreq) {
                    texts[column] = "<-";
                } else {
                    std::snprintf(text, sizeof text, "%d.%06d", hz / 1000000, hz % 1000000);
                    texts[column] = text;
                }
                continue;
            }
            const datTone& tone = receive ? record.rxTone : record.txTone;
            if (!receive && tone.on && record.txTone == record.rxTone) {
                texts[column] = "<-";
            } else if (!tone.on) {
                texts[column] = offName_;
            } else if (tone.dcs) {
                const int code = tone.dcsCode & 0x1FF;
                std::snprintf(text, sizeof text, "%d%d%d%c", code >> 6 & 7, code >> 3 & 7, code & 7,
                              tone.dcsInverted ? 'i' : 'N');
                texts[column] = text;
            } else {
                texts[column] = names_[static_cast<size_t>(tone.ctcss)];
            }
        }
    }

private:
    std::vector<std::string> names_;
    std::string offName_;
};

void BM_FormatChannelSheet(benchmark::State& state) {
    ChannelTable table;
    const PlainTones plain;
    cmcCellObj cell{CloningCellVocabulary()};
    cmcCellCapsule request;
    std::string programTexts[kColumns], plainTexts[kColumns];
    // Like with like: the baseline makes the very texts the sheet shows.
    for (int32_t n = 0; n < layout::kChannelRows; ++n) {
        ProgramRow(table, cell, request, n, programTexts);
        plain.Row(table.Image(), n, plainTexts);
        for (int column = 0; column < kColumns; ++column)
            if (programTexts[column] != plainTexts[column]) {
                const std::string error = "row " + std::to_string(n) + " column " + std::to_string(column) +
                                          ": the sheet shows \"" + programTexts[column] +
                                          "\", the baseline \"" + plainTexts[column] + "\"";
                return state.SkipWithError(error.c_str());
            }
    }
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            for (int32_t n = 0; n < layout::kChannelRows; ++n)
                ProgramRow(table, cell, request, n, programTexts);
        });
        times.Baseline([&] {
            for (int32_t n = 0; n < layout::kChannelRows; ++n)
                plain.Row(table.Image(), n, plainTexts);
        });
        benchmark::DoNotOptimize(programTexts[0].data());
        benchmark::DoNotOptimize(plainTexts[0].data());
    }
    state.SetItemsProcessed(state.iterations() * layout::kChannelRows * kColumns);
    times.Report(state, "format 512 rows' frequency and tone cells", "us", 1e6, 3,
                 "baseline: the same texts with snprintf");
}
BENCHMARK(BM_FormatChannelSheet)->Unit(benchmark::kMicrosecond);

} // namespace
