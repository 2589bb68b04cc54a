// Opening a bank sheet of 512 channels (parameters, building with the row
// stock and the hidden columns, first paint) beside a plain sheet of the
// same cell lines whose loop is counted to the same rows, the two opened in
// turn in every iteration. Goal: the kind adds at most 20% to the plain sheet.
#include "BenchPrograms.h"
#include "QtBench.h"
#include "Summary.h"
#include "app/Document.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cmcFCache.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageLayout.h"
#include "platform/Fatal.h"
#include "ui/cuiSheet.h"
#include "ui/iuiSh_ChBank.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kModel = 0; // LMR handheld
const char kBankSheet[] = "GI_Sheet_Mch_Lmr";
const char kPlainSheet[] = "GI_Sheet_BenchPlain";

// The shipped bank sheet again under another name, its channel loop counted
// to the 512 channels and the empty row.
std::string PlainCopy(const std::string& overlay) {
    const std::string from = std::string("#") + kBankSheet + "_Style\n";
    const size_t start = overlay.find(from);
    const size_t end = overlay.find("\n#", overlay.find(std::string("#") + kBankSheet + "_Cells\n") + 1);
    if (start == std::string::npos || end == std::string::npos) plat::Fatal("No bank sheet to copy.");
    std::string copy = overlay.substr(start, end + 1 - start);
    for (size_t at; (at = copy.find(kBankSheet)) != std::string::npos;)
        copy.replace(at, std::string(kBankSheet).size(), kPlainSheet);
    const std::string loop = ":(LoopFrom)";
    copy.replace(copy.find(loop), loop.size(),
                 ":(LoopFrom " + std::to_string(layout::kChannelRows + 1) + ")");
    return copy;
}

// The rows the bank sheet shows with all 512 channels in its bank: its cell
// lines outside the channel loop once, the loop's lines once a channel and
// once more for the empty row that takes a new one.
int32_t BankRows(const std::string& overlay) {
    const std::string key = std::string("#") + kBankSheet + "_Cells\n";
    const size_t at = overlay.find(key);
    if (at == std::string::npos) plat::Fatal("No bank sheet to count.");
    std::istringstream lines(overlay.substr(at + key.size()));
    int32_t outside = 0, body = 0;
    bool inLoop = false;
    for (std::string line; std::getline(lines, line) && !line.starts_with("#");) {
        if (line.starts_with(":(LoopFrom"))
            inLoop = true;
        else if (line.starts_with(":(LoopTo"))
            inLoop = false;
        else if (!line.starts_with(":"))
            ++(inLoop ? body : outside);
    }
    return outside + body * (layout::kChannelRows + 1);
}

// The cloning program's globals over a program folder holding the shipped
// start-up data and overlay (with the plain sheet joined to it), the
// model's data loaded and bank 0 holding all 512 channels.
class Program : public bench::ProgramFolder {
public:
    Program()
        : ProgramFolder("bench_bank_sheet", bench::OverlayWith(PlainCopy(bench::ShippedOverlay()))),
          rows_(BankRows(bench::ShippedOverlay())) {
        gEnviron->ModelType = kModel;
        gEnviron->FontSizePercentage = 100;
        Doc().LoadStartupData();
        Engine().Host().Lend<cmcFCache>(&lists_);
        bench::ProgramBankZero(Doc().WorkingImage(), ModelClassOf(kModel));
        host_.resize(1000, 600);
        host_.show();
        QApplication::processEvents();
    }
    ~Program() { Engine().Host().Lend<cmcFCache>(nullptr); }

    // The host as the main window's sheet panel is, shown.
    QWidget& Host() { return host_; }
    // What both sheets must show for the bench to compare like with like.
    int32_t Rows() const { return rows_; }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

private:
    int32_t rows_;
    cmcFCache lists_{CloningCellVocabulary()};
    QWidget host_;
};

Program* gProgram = nullptr;

QWidget& Host() {
    return gProgram->Host();
}

// The plain sheet's cells are told of bank 0 as the bank sheet tells its
// own, so that both show the same channels.
void AnswerBankZero(void*, const cmcEvent& ev) {
    if (ev.type == evQueryBank && ev.mode == evModeSentWithAnswer) gEvMan->Answer(0, 0);
}

// Opens the sheet (built, laid out and painted) in the timed part; an empty
// text when it shows the rows of a full bank, else what it shows.
template <class Sheet>
std::string Open(bench::Paired& times, bool program, const char* name, const std::string& params) {
    QWidget& host = Host();
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    std::unique_ptr<Sheet> sheet;
    const auto open = [&] {
        sheet = std::make_unique<Sheet>(gProgram->Engine(), &host, nullptr, 0, 0, *gGTex, name);
        sheet->SetParams(params);
        sheet->Build();
        host.layout()->activate();
        sheet->Grid()->viewport()->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    };
    if (program) {
        times.Program(open);
    } else {
        gEvMan->AddListener(&AnswerBankZero, nullptr);
        times.Baseline(open);
        gEvMan->RemoveListener(&AnswerBankZero, nullptr);
    }
    const int32_t rows = sheet->RowCount();
    sheet.reset();
    QApplication::processEvents();
    gProgram->Tick();
    if (rows == gProgram->Rows()) return std::string();
    return std::string(name) + " shows " + std::to_string(rows) + " rows, not the " +
           std::to_string(gProgram->Rows()) + " of a full bank";
}

void BM_BankSheetOpen(benchmark::State& state) {
    bench::Paired times;
    for (auto _ : state) {
        std::string error = Open<iuiSh_ChBank>(times, true, kBankSheet, "Bank 0");
        if (error.empty()) error = Open<cuiSheet>(times, false, kPlainSheet, "");
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    times.Report(state, "bank sheet of 512 channels opened", "ms", 1e3, 1.2,
                 "baseline: a plain sheet of the same cell lines and rows");
}
BENCHMARK(BM_BankSheetOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithProgram(argc, argv, gProgram);
}
