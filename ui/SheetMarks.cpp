/*
 * Keeps the cells' mark flags in step with cursor moves. Follow decides whether a move stretches a
 * range. If it does, it marks the block the cursor reaches by the new range; if not, it clears the
 * shown range or unmarks the old cell, and it always marks the destination. UpdateRowMarks then
 * turns selected cells into row marks on sheets with whole-row selection. The cursor's RangeShown
 * flag is the state the two share. Every flag change goes through SetFlag, which repaints a cell
 * only when its flags actually change.
 */
#include "ui/SheetMarks.h"

void SheetMarks::Follow(Cell current, Cell to, bool extend, bool frozen) {
    const bool moved = to != current;
    // A range forms only when both ends may join, and either multi-selection is on and the cursor
    // moved, or a range already shows.
    const bool multi = ((slots_.MultiSelect() != 0 && moved) || cursor_.RangeShown()) &&
                       MayJoin(current.col, current.row) && MayJoin(to.col, to.row);
    cursor_.Follow(to, multi && extend);
    if (extend && multi && !frozen) {
        const SheetCursor::Block reach = cursor_.Reach(current, to);
        const SheetCursor::Block range = cursor_.Range(to);
        // Every cell of the block is set on inside the new range and off outside it, so cells a
        // shrinking range leaves lose their marks.
        for (int32_t r = reach.first.row; r <= reach.last.row; ++r)
            for (int32_t c = reach.first.col; c <= reach.last.col; ++c)
                Mark(c, r, range.Contains(c, r));
        cursor_.SetRangeShown(true);
    } else if (cursor_.RangeShown()) {
        Clear();
    } else {
        // With no range shown, only the old cell loses its selection and its row mark.
        Mark(current.col, current.row, false);
        MarkRow(current.col, current.row, false);
    }
    // This runs after Clear, so the destination stays marked. Mark has no effect on a cell that
    // does not take the cursor.
    Mark(to.col, to.row, true);
    UpdateRowMarks();
}

bool SheetMarks::IsMarked(Cell cell, Cell current) const {
    const uint8_t f = slots_.MarkFlags(cell.col, cell.row);
    // A cell that may not join shows as marked only when it is the current cell.
    if ((f & clsSheetCellId::kMayJoin) && (f & (clsSheetCellId::kSelected | clsSheetCellId::kRowMark)))
        return true;
    return cell == current;
}

void SheetMarks::SetFlag(int32_t col, int32_t row, uint8_t flag, bool on) {
    const uint8_t old = slots_.MarkFlags(col, row);
    const uint8_t flags = on ? uint8_t(old | flag) : uint8_t(old & ~flag);
    if (flags == old) return;
    slots_.SetMarkFlags(col, row, flags);
    slots_.Redraw(col, row);
}

void SheetMarks::Mark(int32_t col, int32_t row, bool on) {
    if (slots_.TakesCursor(col, row)) SetFlag(col, row, clsSheetCellId::kSelected, on);
}

void SheetMarks::MarkRow(int32_t col, int32_t row, bool on) {
    SetFlag(col, row, clsSheetCellId::kRowMark, on);
}

void SheetMarks::Clear() {
    // UpdateRowMarks runs below while RangeShown is still true, so with no cell selected every row
    // mark is cleared.
    if (!cursor_.RangeShown()) return;
    for (int32_t r = 0; r < slots_.CellRows(); ++r)
        for (int32_t c = 0; c < slots_.CellCols(); ++c)
            Mark(c, r, false);
    UpdateRowMarks();
    cursor_.SetRangeShown(false);
}

void SheetMarks::UpdateRowMarks() {
    // Selected cells in any column, fixed ones included, mark their row. The mark itself is set
    // only from FixedCols onward.
    if (!cursor_.RangeShown() || slots_.MultiSelect() != 2) return;
    const int32_t cols = slots_.CellCols();
    for (int32_t r = 0; r < slots_.CellRows(); ++r) {
        bool any = false;
        for (int32_t c = 0; c < cols && !any; ++c)
            any = slots_.MarkFlags(c, r) & clsSheetCellId::kSelected;
        for (int32_t c = slots_.FixedCols(); c < cols; ++c)
            MarkRow(c, r, any);
    }
}

void SheetMarks::RedrawMarked() {
    for (int32_t r = 0; r < slots_.CellRows(); ++r)
        for (int32_t c = 0; c < slots_.CellCols(); ++c) {
            const uint8_t f = slots_.MarkFlags(c, r);
            if ((f & clsSheetCellId::kMayJoin) &&
                (f & (clsSheetCellId::kSelected | clsSheetCellId::kRowMark)))
                slots_.Redraw(c, r);
        }
}
