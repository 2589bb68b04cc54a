/*
 * Keeps a pool sheet's grid in step with the pool in the image without rebuilding it. LoadCells
 * extends the cell slots to a fixed stock of kStockRows rows, each spare row copying the one above
 * with the next index. The add and remove row events make FollowPool add or drop only the rows
 * between the grid's count and the pool's. The row and slot selection flags are kept so that the
 * last row, the empty one for a new entry, does not join multi-selections. firstLoopRow_ is set
 * once by the first channel loop and is the floor for removal.
 */
#include "ui/iuiSh_RowStock.h"

#include "cells/CellEngine.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "platform/Fatal.h"
#include "ui/cuiGrid.h"

#include <algorithm>

iuiSh_RowStock::iuiSh_RowStock(const CellEngine& engine, QWidget* parent, const cmcCellCapsule* opening,
                               int32_t initialCellId, int32_t initialIndex, cmcGTex& texts,
                               const std::string& name, const ImageList* images)
    : cuiSheet(engine, parent, opening, initialCellId, initialIndex, texts, name, images) {
    // Every sheet hears every bus event; FollowPool's count comparison is what leaves other pools'
    // events without effect.
    if (gEvMan) gEvMan->AddListener(&iuiSh_RowStock::OnEventThunk, this);
}

iuiSh_RowStock::~iuiSh_RowStock() {
    if (gEvMan) gEvMan->RemoveListener(&iuiSh_RowStock::OnEventThunk, this);
}

void iuiSh_RowStock::StartChannelLoop(int32_t count) {
    Lines().loopFrom = Lines().currentLine;
    const auto appended = static_cast<int32_t>(Lines().rows.size());
    // The loop never reaches past the stock: with 10 rows already appended, a count of 600 becomes
    // 512, and a negative count becomes 0.
    Lines().loopCount = std::clamp(count, 0, std::max(kStockRows - appended, 0));
    SetFirstLoopRow(appended);
}

void iuiSh_RowStock::SetFirstLoopRow(int32_t row) {
    // Only the first call counts, so a later loop in the lines cannot move the pool's start.
    if (firstLoopRow_ < 0) firstLoopRow_ = row;
}

void iuiSh_RowStock::ParseCellLines(const std::string& cellsKey) {
    cuiSheet::ParseCellLines(cellsKey);
    std::vector<clsSheeRowAtr>& rows = Lines().rows;
    // Lines after the loop could still reach past the stock.
    if (rows.size() > static_cast<size_t>(kStockRows)) {
        // Trimming to the stock keeps every row index within the slots LoadCells makes.
        rows.resize(kStockRows);
        SetRowCount(kStockRows);
    }
    // Every pool row may join a multi-selection but the empty row for a new
    // entry, whatever the header lines' layout; the directives' select
    // switches do not apply to these sheets.
    for (clsSheeRowAtr& row : rows)
        row.flags |= clsSheeRowAtr::kSelect;
    // The RowCount check makes sure the cleared last row is a loop row and not a header row.
    if (firstLoopRow_ >= 0 && ExtraRows() > 0 && RowCount() > firstLoopRow_)
        rows.back().flags &= static_cast<uint8_t>(~clsSheeRowAtr::kSelect);
}

void iuiSh_RowStock::LoadCells() {
    cuiSheet::LoadCells();
    // The spare rows continue the last row: each is a copy of the row above
    // with the next index, ready to be shown when the pool grows.
    const auto cols = static_cast<size_t>(ColCount());
    std::vector<clsSheetCellId>& stock = CellSlots();
    // At least one row, so the copy loop below always has a row above its first row.
    const auto rows = static_cast<size_t>(std::max(RowCount(), 1));
    // Slots beyond the laid-out rows are dropped and missing ones filled with blank slots, leaving
    // exactly cols times rows before copying.
    const size_t kept = cols * std::min(rows, static_cast<size_t>(kStockRows));
    if (stock.size() > kept) stock.erase(stock.begin() + static_cast<std::ptrdiff_t>(kept), stock.end());
    while (stock.size() < kept)
        stock.emplace_back(Engine().Vocabulary());
    stock.reserve(cols * kStockRows);
    for (auto r = rows; r < static_cast<size_t>(kStockRows); ++r)
        for (size_t c = 0; c < cols; ++c) {
            // The reserve above keeps this reference valid across push_back. Row r copies row r-1,
            // so a last row at index 40 gives spares 41, 42 and on.
            const clsSheetCellId& above = stock[c + (r - 1) * cols];
            clsSheetCellId slot(*above.cell);
            ++slot.cell->index;
            slot.flags = above.flags;
            stock.push_back(std::move(slot));
        }
}

void iuiSh_RowStock::Layout(const std::string& cellsKey) {
    cuiSheet::Layout(cellsKey);
    HideColumns();
    UnselectHiddenColumns();
}

const clsSheetCellId& iuiSh_RowStock::StockSlot(int32_t col, int32_t row) const {
    // A column or row outside the stock, or a stock LoadCells has not yet filled, is fatal instead
    // of being read past the slots.
    if (col < 0 || row < 0 || col >= ColCount() || row >= kStockRows ||
        CellSlots().size() < static_cast<size_t>(ColCount()) * kStockRows)
        plat::Fatal("Illegal Cell selection");
    return CellSlots()[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(ColCount())];
}

void iuiSh_RowStock::SetRowMayJoin(int32_t row, bool on) {
    // A row joins only if the style allows multi-selection at all; every other flag bit of its
    // slots is cleared.
    const bool mayJoin = on && Style().multiSelect != 0;
    const int32_t cols = ColCount();
    for (int32_t c = 0; c < cols; ++c) {
        clsSheetCellId& slot = CellSlots()[static_cast<size_t>(c) + static_cast<size_t>(row) * cols];
        slot.flags = static_cast<uint8_t>(mayJoin ? clsSheetCellId::kMayJoin : 0);
    }
}

void iuiSh_RowStock::AddRows(int32_t n) {
    // Stops at the stock's end and never runs on an empty grid, since the new row takes the last
    // row's line and height.
    for (; n > 0 && RowCount() < kStockRows && RowCount() > 0; --n) {
        // The former last row joins multi-selections, the new last one does not.
        SetRowMayJoin(RowCount() - 1, true);
        SetRowMayJoin(RowCount(), false);
        Lines().rows.back().flags |= clsSheeRowAtr::kSelect;
        Lines().rows.emplace_back(Lines().rows.back().line, false);
        SetRowCount(RowCount() + 1);
        Grid()->SetRowHeight(RowCount() - 1, Grid()->RowHeight(RowCount() - 2));
    }
}

void iuiSh_RowStock::RemoveRows(int32_t n) {
    const int32_t lowest = std::max(firstLoopRow_, 0);
    // At least one row stays from the first pool row on: with the loop at row 3 and 10 rows, at
    // most 6 go.
    n = std::min(n, RowCount() - lowest - 1);
    if (n <= 0) return;
    const int32_t last = RowCount() - 1;
    const int32_t newRows = RowCount() - n;
    const int32_t col = CurrentCol(), row = CurrentRow();
    // Never above the first pool row.
    const int32_t target = std::clamp(RowAfterRemoval(row, n, last), lowest, newRows - 1);
    if (target != row) MoveCurrent(col, target);
    const int32_t cols = ColCount();
    // Rows leaving the grid keep their slots in the stock but lose selection and row marks, so
    // they come back unselected.
    for (int32_t r = newRows; r < RowCount(); ++r)
        for (int32_t c = 0; c < cols; ++c)
            CellSlots()[static_cast<size_t>(c) + static_cast<size_t>(r) * cols].flags &=
                static_cast<uint8_t>(~(clsSheetCellId::kSelected | clsSheetCellId::kRowMark));
    // The new last row joins neither through its slots nor through its row flags.
    SetRowMayJoin(newRows - 1, false);
    Lines().rows.resize(static_cast<size_t>(newRows));
    Lines().rows.back().flags &= static_cast<uint8_t>(~clsSheeRowAtr::kSelect);
    SetRowCount(newRows);
    Grid()->viewport()->update();
}

int32_t iuiSh_RowStock::RowAfterRemoval(int32_t row, int32_t n, int32_t last) const {
    // One row removed always moves up one, even from far above the end; with several, row 5 of
    // last 9 and n=2 stays, since 7<5 fails.
    return n == 1 ? row - 1 : (last - n < row ? row - (n + row - last) : row);
}

void iuiSh_RowStock::FollowPool(bool add) {
    // Nothing happens before the loop is laid out and the slots are loaded.
    if (!FollowsRows() || firstLoopRow_ < 0 || !Grid() || CellSlots().empty()) return;
    const int32_t count = std::max(PoolCount(), 0);
    // Loop at row 4, 7 entries and the empty row give 12 rows, capped at the stock.
    const int32_t wanted = std::min(firstLoopRow_ + count + ExtraRows(), kStockRows);
    // An add event never removes rows and a remove event never adds them, so a count that moved
    // the other way waits for the matching event.
    if (add && wanted > RowCount()) AddRows(wanted - RowCount());
    if (!add && wanted < RowCount()) RemoveRows(RowCount() - wanted);
    // Called even when no rows changed, so the subclass's count matches the image.
    OnRowsFollowed(count);
}

void iuiSh_RowStock::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<iuiSh_RowStock*>(user)->OnEvent(ev);
}

void iuiSh_RowStock::OnEvent(const cmcEvent& ev) {
    if (ev.type == evAddRow) FollowPool(true);
    if (ev.type == evRemoveLastRow) FollowPool(false);
    // The kind sees every event, the row events too, after the rows have followed.
    OnKindEvent(ev);
}
