// Building a sheet from its definition: panels, basic cell, cell lines,
// layout, and the handlers that wire the grid to the sheet.
#include "ui/cuiSheet.h"

#include "cells/CellEngine.h"
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "platform/QtPrinter.h"
#include "ui/QtConvert.h"
#include "ui/SheetBuilder.h"
#include "ui/SheetKeys.h"
#include "ui/SheetPainter.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheetState.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Printer pixels per screen pixel: a sheet keeps its screen proportions on paper.
constexpr int kPrinterScaleDpi = 120;

} // namespace

void cuiSheet::Build() {
    if (!d_->owner_)
        d_->owner_ = [this](cmcCellCapsule& request, int32_t) { return d_->engine_.Execute(request, 1); };
    d_->building_ = true;

    ForEachGroup(d_->texts_.GetTextLine(d_->name_ + "_Style", 0),
                 [this](const std::string& item) { SetStyleItem(item); });

    const SheetBuilder::Panels panels = SheetBuilder::MakePanels(d_->parent_, d_->style_, d_->listMode_);
    d_->titlePanel_ = panels.title;
    d_->titleLabel_ = panels.titleLabel;
    d_->sheetPanel_ = panels.sheet;
    d_->grid_ = panels.grid;
    // A window destroyed under a retired sheet takes the grid before the
    // sheet: from the grid's first step out, the sheet hears nothing more
    // and its in-place editor commits nothing into it.
    QObject::connect(d_->grid_, &QObject::destroyed, this, [this] { LetGoOfGrid(); });

    LoadCells();

    d_->grid_->SetFixedCols(std::min(d_->style_.fixedCols, d_->cols_ - 1));
    d_->grid_->SetFixedRows(std::min(d_->style_.fixedRows, d_->rows_ - 1));
    d_->grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    d_->grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    d_->popup_ = new QMenu(d_->grid_);
    // The items' states follow the cell the menu opens on.
    QObject::connect(d_->popup_, &QMenu::aboutToShow, this,
                     [this] { AnnounceCell(CurrentCol(), CurrentRow(), false); });

    // Before the handlers are in: the grid takes (0, 0) whatever it holds,
    // and the steps leave the current cell on a selectable cell near it.
    d_->grid_->MoveColRow(0, 0, true, false);
    MoveBy(0, 1);
    MoveBy(0, -1);
    MoveBy(1, 0);
    MoveBy(-1, 0);

    InstallHandlers();

    if (d_->titlePanel_) d_->titlePanel_->show();
    d_->sheetPanel_->show();

    if (d_->remembered_.col >= d_->cols_ || d_->remembered_.row >= d_->rows_ || d_->remembered_.col < 0 ||
        d_->remembered_.row < 0)
        d_->remembered_ = {};
    if (d_->remembered_.col < 0) {
        if (d_->initialCellId_ != 0) {
            bool found = false;
            for (int32_t r = 0; r < d_->rows_ && !found; ++r)
                for (int32_t c = 0; c < d_->cols_ && !found; ++c) {
                    const cmcCellObj& cell = *GetCellId(c, r).cell;
                    if ((cell.flags & cmcCellObj::kFlagS) && cell.cellId == d_->initialCellId_ &&
                        cell.index == d_->initialIndex_) {
                        MoveCurrent(c, r);
                        found = true;
                    }
                }
        }
    } else if (d_->IsSelectable(d_->remembered_.col, d_->remembered_.row)) {
        d_->grid_->SetLeftCol(d_->remembered_.leftCol);
        d_->grid_->SetTopRow(d_->remembered_.topRow);
        MoveCurrent(d_->remembered_.col, d_->remembered_.row);
    }

    if (!d_->IsSelectable(CurrentCol(), CurrentRow())) d_->grid_->setEnabled(false);

    d_->building_ = false;
    d_->grid_->InvalidateGrid();
    AnnounceCell(CurrentCol(), CurrentRow(), false);
}

void cuiSheet::SetPrinter(plat::Printer* printer) {
    d_->printer_ = printer;
    d_->scale_ = printer ? std::max(1, printer->Resolution() / kPrinterScaleDpi) : 1;
}

QFontMetrics cuiSheet::State::Metrics(const QFont& font) const {
    return printer_ ? QFontMetrics(font, &printer_->Device()) : QFontMetrics(font);
}

void cuiSheet::LoadCells() {
    LoadBasicCell();
    ParseCellLines(d_->name_ + "_Cells");
    d_->slots_.clear();
    const size_t cells = static_cast<size_t>(d_->cols_) * static_cast<size_t>(d_->rows_);
    d_->slots_.reserve(cells);
    while (d_->slots_.size() < cells)
        d_->slots_.emplace_back(Engine().Vocabulary());
    d_->grid_->SetDefaultColWidth(d_->scale_);
    // A row no 'H' cell heightens still shows one line of text: the shipped
    // lists flag none, and rows one pixel high would show nothing at all.
    d_->grid_->SetDefaultRowHeight(
        std::max(d_->scale_, d_->Metrics(d_->CellFont(*d_->baseCell_)).height() + 2 * d_->scale_));
    d_->firstSelCol_ = d_->cols_;
    d_->firstSelRow_ = d_->rows_;
    Layout(d_->name_ + "_Cells");
}

void cuiSheet::LoadBasicCell() {
    d_->baseCell_ = std::make_unique<cmcCellObj>(Engine().Vocabulary());
    const std::string text = SheetBuilder::BasicCellText(
        d_->texts_.GetTextLine(d_->name_ + "_BasicCell", 0), d_->fontHeight_,
        gEnviron ? gEnviron->FontSizePercentage : 100, d_->printer_ != nullptr, d_->style_.printFontRatio);
    d_->baseCell_->Parse(Engine().Vocabulary(), text, nullptr, nullptr);
    if (d_->grid_) {
        d_->grid_->SetColor(ToQColor(d_->baseCell_->color, d_->grid_->palette()));
        if (d_->baseCell_->font)
            d_->sheetPanel_->setFont(ToQFont(*d_->baseCell_->font, d_->sheetPanel_->font()));
        d_->lineHeight_ = d_->Metrics(d_->sheetPanel_->font()).height();
    }
}

void cuiSheet::ParseCellLines(const std::string& cellsKey) {
    d_->lines_.image = Engine().Host().Lent<cmcEeprom>();
    d_->lines_.Parse(d_->texts_, cellsKey, [this](const std::string& d) { SetRowDirective(d); });
    d_->cols_ = d_->lines_.columns;
    d_->rows_ = static_cast<int32_t>(d_->lines_.rows.size());
    d_->grid_->SetColCount(d_->cols_);
    d_->grid_->SetRowCount(d_->rows_);
}

QFont cuiSheet::State::CellFont(const cmcCellObj& cell) const {
    const FontDesc* font = cell.font ? cell.font.get() : baseCell_->font.get();
    const QFont base = sheetPanel_ ? sheetPanel_->font() : QFont();
    return font ? ToQFont(*font, base) : base;
}

void cuiSheet::Layout(const std::string& cellsKey) {
    std::string line;
    // Headings on paper that may take a second line, once their columns'
    // values have said how wide they are.
    std::vector<std::pair<int32_t, int32_t>> headings;
    for (int32_t r = 0; r < d_->rows_; ++r) {
        OnLayoutRow(r);
        const int32_t l = d_->lines_.rows[static_cast<size_t>(r)].line;
        const bool repeat = r > 0 && d_->lines_.rows[static_cast<size_t>(r - 1)].line == l;
        if (!repeat) line = d_->texts_.GetTextLine(cellsKey, l);
        std::string rest = line;
        const bool mayJoin = d_->style_.multiSelect != 0 && d_->lines_.rows[static_cast<size_t>(r)].Select();
        for (int32_t c = 0; c < d_->cols_ && (repeat || !rest.empty()); ++c) {
            OnLayoutCell(c, r);
            clsSheetCellId& slot = GetCellId(c, r);
            cmcCellObj& cell = *slot.cell;
            if (repeat) {
                cell = *GetCellId(c, r - 1).cell;
                ++cell.index;
                d_->grid_->SetRowHeight(r, d_->grid_->RowHeight(r - 1));
            } else {
                rest = cell.Parse(Engine().Vocabulary(), rest, d_->chParams_.data(), d_->baseCell_.get());
                // On paper a cell that prints the radio's glyphs takes their
                // room alone: its caption is the template of a text it never prints.
                const bool glyphs = !d_->IsEmptyCell(cell) && d_->FitGlyphs(c, r, cell);
                const bool paper = d_->printer_ != nullptr;
                if (paper && d_->IsEmptyCell(cell) && r < d_->style_.fixedRows &&
                    (cell.layout & cmcCellObj::kLayoutW) &&
                    cell.GetCaption().find(' ') != std::string::npos) {
                    headings.emplace_back(c, r);
                } else if ((cell.layout & (cmcCellObj::kLayoutW | cmcCellObj::kLayoutH)) &&
                           !(paper && glyphs)) {
                    const QSize room = SheetBuilder::CaptionRoom(d_->Metrics(d_->CellFont(cell)),
                                                                 cell.GetCaption(), d_->scale_);
                    // The mark of an item of a list of choices goes after
                    // its text, never over it.
                    const bool choices = d_->listMode_ && d_->cols_ == 1;
                    const int width = room.width() + (choices ? SheetPainter::kMarkWidth : 0);
                    const int height = room.height();
                    if ((cell.layout & cmcCellObj::kLayoutW) && d_->grid_->ColWidth(c) < width)
                        d_->grid_->SetColWidth(c, width);
                    if ((cell.layout & cmcCellObj::kLayoutH) && d_->grid_->RowHeight(r) < height)
                        d_->grid_->SetRowHeight(r, height);
                }
            }
            if (cell.flags & cmcCellObj::kFlagS) {
                d_->firstSelCol_ = std::min(d_->firstSelCol_, c);
                d_->firstSelRow_ = std::min(d_->firstSelRow_, r);
            }
            slot.flags = static_cast<uint8_t>(mayJoin ? clsSheetCellId::kMayJoin : 0);
        }
    }
    // Paper is narrower than a sheet's columns side by side: a heading wider
    // than its column's values goes on two lines rather than widen it.
    for (const auto& [c, r] : headings) {
        cmcCellObj& cell = GetCell(c, r);
        const QFontMetrics metrics = d_->Metrics(d_->CellFont(cell));
        cell.SetCaption(SheetBuilder::CaptionInTwoLines(metrics, cell.GetCaption(),
                                                        d_->grid_->ColWidth(c) - 8 * d_->scale_));
        const QSize room = SheetBuilder::CaptionRoom(metrics, cell.GetCaption(), d_->scale_);
        if (d_->grid_->ColWidth(c) < room.width()) d_->grid_->SetColWidth(c, room.width());
        if (d_->grid_->RowHeight(r) < room.height()) d_->grid_->SetRowHeight(r, room.height());
    }
}

void cuiSheet::State::PrepareDrawRequest(cmcCellCapsule& request, cmcCellObj& cell, CellCanvas& canvas,
                                         const CellRect& rect) {
    request.Clear();
    request.linkedRequest = opening_.get();
    request.cell = &cell;
    request.canvas = &canvas;
    request.cellRect = &rect;
    request.texts = &texts_;
    request.grid = grid_;
    request.owner = &sheet_;
    request.markFlags.printing = printer_ != nullptr;
}

int32_t cuiSheet::GlyphDotPixels(int lineHeight, int32_t scale, int32_t dotsHigh) {
    return SheetBuilder::GlyphDotPixels(lineHeight, scale, dotsHigh);
}

// A cell that paints radio-display glyphs gets a whole number of pixels a
// dot, on screen a share of a text line and on paper as many as fit one row:
// its column and row grow to the glyphs at that size. Asked once a sheet line; the rows a
// loop repeats take the height of the row above.
bool cuiSheet::State::FitGlyphs(int32_t col, int32_t row, cmcCellObj& cell) {
    const std::optional<QSize> room = SheetBuilder::GlyphRoom(
        [&](CellCanvas& note, const CellRect& rect) {
            cmcCellCapsule request;
            PrepareDrawRequest(request, cell, note, rect);
            CallOwner(request, 0);
        },
        lineHeight_, scale_, printer_ != nullptr);
    if (!room) return false;
    if (grid_->ColWidth(col) < room->width()) grid_->SetColWidth(col, room->width());
    if (grid_->RowHeight(row) < room->height()) grid_->SetRowHeight(row, room->height());
    return true;
}

void cuiSheet::UnselectHiddenColumns() {
    for (int32_t c = 0; c < d_->cols_; ++c) {
        if (d_->grid_->ColWidth(c) != 0) continue;
        for (int32_t r = 0; r < d_->rows_; ++r)
            GetCell(c, r).flags &= ~cmcCellObj::kFlagS;
    }
}

void cuiSheet::InstallHandlers() {
    d_->handlersIn_ = true;
    d_->grid_->SetFocusGainedHandler([this] { OnFocus(true); });
    d_->grid_->SetFocusLostHandler([this] { OnFocus(false); });
    d_->grid_->SetKeyDownHandler([this](QKeyEvent& e) { return OnKeyDown(e); });
    d_->grid_->SetKeepKeyHandler(
        [this](const QKeyEvent& e) { return SheetKeys::IsHelpKey(e.key(), e.modifiers(), d_->HasHelp()); });
    d_->grid_->SetKeyPressHandler([this](QKeyEvent& e) {
        if (const int32_t byte = SheetKeys::TypedByte(e.text()))
            SendEdit(CurrentCol(), CurrentRow(), byte, 0);
    });
    d_->grid_->SetMouseDownHandler([this](QMouseEvent& e) { OnMouse(e, SheetMouse::Kind::Down); });
    d_->grid_->SetMouseUpHandler([this](QMouseEvent& e) { OnMouse(e, SheetMouse::Kind::Up); });
    d_->grid_->SetDoubleClickHandler([this](QMouseEvent& e) { OnMouse(e, SheetMouse::Kind::DoubleClick); });
    d_->grid_->SetMouseMoveHandler([this](QMouseEvent& e) { OnMouse(e, SheetMouse::Kind::Move); });
    d_->grid_->SetContextPopupHandler([this](QContextMenuEvent& e) { OnContextPopup(e); });
    d_->grid_->SetTimedScrollHandler([this](unsigned d) {
        auto on = [d](unsigned bit) { return (d & bit) ? 1 : 0; };
        MoveBy(on(cuiGrid::kScrollRight) - on(cuiGrid::kScrollLeft),
               on(cuiGrid::kScrollDown) - on(cuiGrid::kScrollUp));
    });
    d_->grid_->SetSelectCellHandler([this](int c, int r) { return OnSelectCell(c, r); });
    d_->grid_->SetCurrentChangedHandler([this] { AnnounceCell(CurrentCol(), CurrentRow(), false); });
    d_->grid_->SetDrawCellHandler(
        [this](QPainter& p, int c, int r, const QRect& rect, unsigned) { DrawCell(p, c, r, rect); });
    d_->grid_->SetSpansColumnsHandler([this](int r) {
        for (int32_t c = d_->grid_->FixedCols(); c < d_->cols_; ++c)
            if (GetCell(c, r).layout & cmcCellObj::kLayoutPlus) return true;
        return false;
    });
}
