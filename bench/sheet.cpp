// The 512-row channel sheet with all its columns on the grid: building it
// from its definition, its first paint and paging through it ten rows at a
// time, each measured in the same iteration beside a QTableView over a plain
// QAbstractTableModel that formats the same image bytes with the same
// converters as the view asks for a cell (and, apart, over the texts made
// beforehand). Goal: building at most 1.5x the plain model's table, first
// paint and paging at most 1.0x.
#include "BenchPrograms.h"
#include "ChannelConverters.h"
#include "QtBench.h"
#include "Summary.h"
#include "cells/CellEngine.h"
#include "cells/CellVocabulary.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/RecordLayout.h"
#include "image/datCh.h"
#include "platform/Fatal.h"
#include "platform/QtText.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kModel = 2; // P25 handheld: the most columns of a conventional bank
constexpr int kPage = 10;
const char kSheet[] = "GI_Sheet_BenchChannels";
const char kShipped[] = "GI_Sheet_Mch_LmrP25";
// The shipped sheet's heading and caption rows.
constexpr int kHeaderRows = 2;

// The lines of a key of the shipped overlay, up to the next key.
std::string ShippedLines(const std::string& key) {
    const std::string overlay = bench::ShippedOverlay();
    const size_t at = overlay.find("#" + key + "\n");
    if (at == std::string::npos) plat::Fatal("No " + key + " in the overlay.");
    const size_t from = overlay.find('\n', at) + 1;
    return overlay.substr(from, overlay.find("\n#", from) + 1 - from);
}

// The shipped P25 channel sheet with all its columns, over 512 rows: its
// style, base cell and cell lines, the channel loop counted.
std::string Definition() {
    std::string cells = ShippedLines(std::string(kShipped) + "_Cells");
    const std::string loop = ":(LoopFrom)";
    cells.replace(cells.find(loop), loop.size(), ":(LoopFrom 512)");
    const std::string name = kSheet;
    return "#" + name + "_Style\n" + ShippedLines(std::string(kShipped) + "_Style") + "#" + name +
           "_BasicCell\n" + ShippedLines(std::string(kShipped) + "_BasicCell") + "#" + name + "_Cells\n" +
           cells;
}

// The cell globals over the shipped overlay with the bench sheet joined to
// it, in a temp file.
class Program {
public:
    Program() : overlayPath_(WriteOverlay()), globals_(overlayPath_, kModel) {}
    ~Program() { std::filesystem::remove_all(std::filesystem::path(overlayPath_).parent_path()); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void Tick() { globals_.Tick(); }
    CellEngine& Engine() { return globals_.Engine(); }
    cmcEeprom& Image() { return globals_.Image(); }
    int32_t Kind() const { return globals_.Kind(); }

private:
    static std::string WriteOverlay() {
        char dir[] = "/tmp/bench_sheet_XXXXXX";
        if (!mkdtemp(dir)) plat::Fatal("No temp dir.");
        const std::string path = std::string(dir) + "/QT4410R.OVL";
        std::ofstream(path, std::ios::binary) << bench::OverlayWith(Definition());
        return path;
    }

    std::string overlayPath_;
    bench::CellGlobals globals_;
};

Program* gProgram = nullptr;

// A shown window of the size a sheet panel has in the main window.
std::unique_ptr<QWidget> Host() {
    auto host = std::make_unique<QWidget>();
    host->resize(800, 600);
    host->show();
    QApplication::processEvents();
    return host;
}

std::unique_ptr<cuiSheet> BuildSheet(QWidget* host) {
    auto sheet = std::make_unique<cuiSheet>(gProgram->Engine(), host, nullptr, 0, 0, *gGTex, kSheet);
    sheet->Build();
    return sheet;
}

// Paints the whole client area of the view into an image.
void Paint(QWidget* viewport, QImage& image) {
    viewport->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// The column widths and the channel rows' height of the sheet, which the
// table views take so that all show the same cells at once; each column's
// cell id and caption, and the channel each row shows.
struct SheetShape {
    std::vector<int> widths;
    int rowHeight = 0;
    std::vector<int32_t> cellIds;
    std::vector<int32_t> categories;
    std::vector<QString> captions;
    std::vector<int32_t> channels;
};
SheetShape gShape;

// The texts the sheet shows, taken from the sheet's own cells once.
std::vector<std::vector<QString>> SheetTexts() {
    auto host = Host();
    auto sheet = BuildSheet(host.get());
    for (int c = 1; c < sheet->ColCount(); ++c)
        gShape.widths.push_back(sheet->Grid()->ColWidth(c));
    gShape.rowHeight = sheet->Grid()->RowHeight(kHeaderRows);
    for (int c = 0; c < sheet->ColCount(); ++c) {
        gShape.cellIds.push_back(sheet->GetCell(c, kHeaderRows).cellId);
        gShape.categories.push_back(sheet->GetCell(c, kHeaderRows).category);
    }
    for (int r = kHeaderRows; r < sheet->RowCount(); ++r)
        gShape.channels.push_back(sheet->GetCell(0, r).index);
    std::vector<std::vector<QString>> texts(static_cast<size_t>(sheet->RowCount()));
    for (int r = 0; r < sheet->RowCount(); ++r)
        for (int c = 0; c < sheet->ColCount(); ++c) {
            cmcCellObj& cell = sheet->GetCell(c, r);
            std::string text = cell.GetCaption();
            if (cell.cellId != gProgram->Engine().Vocabulary().NoCell()) {
                cmcCellCapsule request;
                request.cell = &cell;
                gProgram->Engine().Execute(request, 0);
                text = request.displayText;
            }
            texts[static_cast<size_t>(r)].push_back(plat::ToQString(text));
        }
    gShape.captions = texts[kHeaderRows - 1];
    return texts;
}

const std::vector<std::vector<QString>>& Texts() {
    static const std::vector<std::vector<QString>> texts = SheetTexts();
    return texts;
}

// A plain table model over the image: the view asks for a cell's text, the
// model formats it from the channel's bytes with the column's converter, the
// channel's record decoded once for the cells of a row. The few columns that
// read other records than the channel's (MDC, digital) have no converter
// here: the model asks the engine for those. The first column heads the
// rows, the captions the columns.
class ConvertingModel : public QAbstractTableModel {
public:
    ConvertingModel() : row_(&gProgram->Image()) {
        for (int32_t id : gShape.cellIds)
            columns_.push_back(bench::ColumnOf(id));
        scanListSwitch_ = (gProgram->Image().GetByte(layout::kRefCFlags) & 0x40) != 0;
        unitIdMax_ = gProgram->Engine().UnitIdMax();
    }
    // The columns the model asks the engine for.
    static int EngineColumns() {
        return static_cast<int>(std::count_if(gShape.cellIds.begin(), gShape.cellIds.end(),
                                              [](int32_t id) { return !bench::ColumnOf(id); }));
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(gShape.channels.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns_.size()) - 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return Text(index.row(), index.column() + 1);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return gShape.captions[static_cast<size_t>(section) + 1];
        return Text(section, 0);
    }

    QString Text(int row, int column) const {
        const int32_t channel = gShape.channels[static_cast<size_t>(row)];
        if (channel != decoded_) {
            row_.Load(gProgram->Kind(), channel);
            decoded_ = channel;
        }
        const size_t c = static_cast<size_t>(column);
        if (!columns_[c]) {
            cell_.category = gShape.categories[c];
            cell_.cellId = gShape.cellIds[c];
            cell_.index = channel;
            request_.Clear();
            request_.cell = &cell_;
            gProgram->Engine().Execute(request_, 0);
            return plat::ToQString(request_.displayText);
        }
        bench::Prepare(request_, cell_, gProgram->Engine());
        bench::ConvCall call{gProgram->Engine(), request_, row_, channel};
        bench::Convert(*columns_[c], call, unitIdMax_, scanListSwitch_);
        return plat::ToQString(request_.displayText);
    }

private:
    std::vector<const bench::Column*> columns_;
    bool scanListSwitch_ = false;
    int32_t unitIdMax_ = 0;
    mutable datCh row_;
    mutable int32_t decoded_ = -1;
    mutable cmcCellObj cell_{CloningCellVocabulary()};
    mutable cmcCellCapsule request_;
};

// A plain table model over the texts made beforehand.
class ReadyTextModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(Texts().size()) - kHeaderRows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(Texts()[0].size()) - 1;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return Texts()[static_cast<size_t>(index.row() + kHeaderRows)]
                      [static_cast<size_t>(index.column()) + 1];
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (orientation == Qt::Horizontal) return gShape.captions[static_cast<size_t>(section) + 1];
        return Texts()[static_cast<size_t>(section + kHeaderRows)][0];
    }
};

// Empty when the converting model shows the sheet's texts in every cell; else the first that differs.
std::string ModelDifferences() {
    const auto& texts = Texts();
    ConvertingModel model;
    for (size_t r = kHeaderRows; r < texts.size(); ++r)
        for (size_t c = 0; c < texts[r].size(); ++c) {
            const QString made = model.Text(static_cast<int>(r) - kHeaderRows, static_cast<int>(c));
            if (made != texts[r][c])
                return "cell " + std::to_string(gShape.cellIds[c]) + " row " + std::to_string(r) + ": \"" +
                       texts[r][c].toStdString() + "\" on the sheet, \"" + made.toStdString() +
                       "\" from the converter";
        }
    return std::string();
}

std::unique_ptr<QTableView> Table(QWidget* host, QAbstractItemModel* model) {
    auto view = std::make_unique<QTableView>(host);
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(gShape.rowHeight);
    for (size_t c = 0; c < gShape.widths.size(); ++c)
        view->setColumnWidth(static_cast<int>(c), gShape.widths[c]);
    view->resize(host->size());
    view->show();
    return view;
}

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The sheet, the converting model's table and the ready texts' table, each
// timed in every iteration; the iteration's time is the sheet's.
struct Times {
    double sheet = 0;
    double table = 0;
    double texts = 0;
    int runs = 0;

    void Add(benchmark::State& state, double sheetMs, double tableMs, double textsMs) {
        sheet += sheetMs;
        table += tableMs;
        texts += textsMs;
        ++runs;
        state.SetIterationTime(sheetMs / 1000);
    }
    void Report(benchmark::State& state, const std::string& what, double goal) const {
        if (runs == 0) return;
        state.counters["sheet_ms"] = sheet / runs;
        state.counters["table_ms"] = table / runs;
        state.counters["texts_table_ms"] = texts / runs;
        state.counters["engine_columns"] = ConvertingModel::EngineColumns();
        bench::Compare(state, what, sheet / runs, table / runs, "ms", goal,
                       "ready texts' table " + bench::Fixed(texts / runs) + " ms");
    }
};

// Made, shown and run until the first paint is due; the made view.
template <class Model> std::unique_ptr<QTableView> Made(QWidget* host, std::unique_ptr<Model>& model) {
    model = std::make_unique<Model>();
    return Table(host, model.get());
}

void BM_Build(benchmark::State& state) {
    if (std::string d = ModelDifferences(); !d.empty()) return state.SkipWithError(d.c_str());
    auto host = Host();
    Times times;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        auto sheet = BuildSheet(host.get());
        const double sheetMs = MsSince(start);
        benchmark::DoNotOptimize(sheet.get());
        sheet.reset();
        gProgram->Tick();

        std::unique_ptr<ConvertingModel> converting;
        start = Clock::now();
        auto table = Made(host.get(), converting);
        const double tableMs = MsSince(start);
        table.reset();

        std::unique_ptr<ReadyTextModel> ready;
        start = Clock::now();
        auto texts = Made(host.get(), ready);
        const double textsMs = MsSince(start);
        texts.reset();
        times.Add(state, sheetMs, tableMs, textsMs);
    }
    times.Report(state, "build", 1.5);
}
BENCHMARK(BM_Build)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstPaint(benchmark::State& state) {
    if (std::string d = ModelDifferences(); !d.empty()) return state.SkipWithError(d.c_str());
    auto host = Host();
    QImage image(host->size(), QImage::Format_ARGB32_Premultiplied);
    Times times;
    for (auto _ : state) {
        auto sheet = BuildSheet(host.get());
        QApplication::processEvents();
        Clock::time_point start = Clock::now();
        Paint(sheet->Grid()->viewport(), image);
        const double sheetMs = MsSince(start);
        sheet.reset();
        gProgram->Tick();

        std::unique_ptr<ConvertingModel> converting;
        auto table = Made(host.get(), converting);
        QApplication::processEvents();
        start = Clock::now();
        Paint(table->viewport(), image);
        const double tableMs = MsSince(start);
        table.reset();

        std::unique_ptr<ReadyTextModel> ready;
        auto texts = Made(host.get(), ready);
        QApplication::processEvents();
        start = Clock::now();
        Paint(texts->viewport(), image);
        const double textsMs = MsSince(start);
        texts.reset();
        times.Add(state, sheetMs, tableMs, textsMs);
    }
    times.Report(state, "first paint", 1.0);
}
BENCHMARK(BM_FirstPaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A page down (back to the top at the end) and the paint that follows.
void BM_Paging(benchmark::State& state) {
    if (std::string d = ModelDifferences(); !d.empty()) return state.SkipWithError(d.c_str());
    auto host = Host();
    auto sheet = BuildSheet(host.get());
    std::unique_ptr<ConvertingModel> converting;
    auto table = Made(host.get(), converting);
    std::unique_ptr<ReadyTextModel> ready;
    auto texts = Made(host.get(), ready);
    QApplication::processEvents();
    QImage image(host->size(), QImage::Format_ARGB32_Premultiplied);
    const auto page = [&](QTableView* view, int& row) {
        row = row + kPage < view->model()->rowCount() ? row + kPage : 0;
        view->setCurrentIndex(view->model()->index(row, 0));
        Paint(view->viewport(), image);
    };
    int tableRow = 0, textsRow = 0;
    Times times;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        if (sheet->CurrentRow() >= sheet->RowCount() - 1) {
            sheet->ScrollHome();
            sheet->MoveCurrent(1, kHeaderRows);
        }
        sheet->MoveBy(0, kPage);
        Paint(sheet->Grid()->viewport(), image);
        const double sheetMs = MsSince(start);
        gProgram->Tick();

        start = Clock::now();
        page(table.get(), tableRow);
        const double tableMs = MsSince(start);
        start = Clock::now();
        page(texts.get(), textsRow);
        times.Add(state, sheetMs, tableMs, MsSince(start));
    }
    times.Report(state, "paging", 1.0);
}
BENCHMARK(BM_Paging)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithProgram(argc, argv, gProgram);
}
