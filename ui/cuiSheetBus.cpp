// The sheet on the event bus: redrawing the cells an event or a changed cell
// names, answering for its pop-up menu, committing the editor on request.
#include "ui/cuiSheet.h"

#include "ui/cuiSheetState.h"

#include "cells/CellEngine.h"
#include "foundation/cmcEvMan.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMenu.h"

#include <QMenu>

#include <cstdlib>

namespace {

// Selector bits of InvalidateMatching.
constexpr uint32_t kMatchCellAndIndex = 1u << 0;
// Selects cells whose category equals the pattern's.
constexpr uint32_t kMatchCategory = 1u << 1;
constexpr uint32_t kMatchCellId = 1u << 2;
constexpr uint32_t kMatchIndex = 1u << 3;
constexpr uint32_t kMatchNeighbours = 1u << 4;
// Selects every cell whose cellId is not the vocabulary's NoCell, whatever the pattern holds.
constexpr uint32_t kMatchAll = 1u << 5;
// kMatchIndexFrom and kMatchIndexUpTo compare indexes only when the pattern's category is not
// NoCategory and the cell's cellId is not NoCell.
constexpr uint32_t kMatchIndexFrom = 1u << 6;
constexpr uint32_t kMatchIndexUpTo = 1u << 7;

// The events that redraw the cells matching one field, the event's second value.
struct RedrawEvent {
    int32_t type;
    uint32_t selector;
    // The member that the event's second value is written into before matching.
    int32_t cmcCellObj::*field;
};
// evRedrawIndex redraws indexes up to the given one, and evRowDeleted redraws the given index and
// all after it. OnEvent takes the first entry whose type matches.
constexpr RedrawEvent kRedrawEvents[] = {
    {evRedrawCategory, kMatchCategory, &cmcCellObj::category},
    {evRedrawCellId, kMatchCellId, &cmcCellObj::cellId},
    {evRedrawRow, kMatchIndex, &cmcCellObj::index},
    {evRedrawIndex, kMatchIndexUpTo, &cmcCellObj::index},
    {evRowDeleted, kMatchIndexFrom, &cmcCellObj::index},
};

// A pattern no field of which matches by accident: the caller sets the one it asks about.
cmcCellObj BlankPattern(const CellVocabulary& words) {
    cmcCellObj pattern(words);
    pattern.category = 0;
    pattern.cellId = 0;
    pattern.index = -1;
    return pattern;
}

} // namespace

// Maps result bits to selector bits. Bit 1 matches the same cellId and index, bit 8 the same
// index, and bit 4 or 32 every real cell. For example, resultFlags 9 gives kMatchCellAndIndex |
// kMatchIndex.
void cuiSheet::OnCellChanged(const cmcCellCapsule& request, int32_t resultFlags) {
    if (!request.cell) return;
    uint32_t selector = 0;
    if (resultFlags & 1) selector |= kMatchCellAndIndex;
    if (resultFlags & 8) selector |= kMatchIndex;
    if (resultFlags & (4 | 32)) selector |= kMatchAll;
    InvalidateMatching(*request.cell, selector);
}

// Scans from row 0 and column 0 up to one past the last visible row and column, clamped to the
// sheet's size. For example, TopRow 10, VisibleRowCount 5 and rows_ 12 give rowEnd = min(16, 12) =
// 12. Any set selector bit that holds is enough to invalidate a cell.
void cuiSheet::InvalidateMatching(const cmcCellObj& p, uint32_t selector) {
    // GetCellId reads the slots, so an unbuilt sheet redraws nothing.
    if (!d_->grid_ || d_->slots_.empty()) return;
    const int32_t rowEnd = std::min(d_->grid_->TopRow() + d_->grid_->VisibleRowCount() + 1, d_->rows_);
    const int32_t colEnd = std::min(d_->grid_->LeftCol() + d_->grid_->VisibleColCount() + 1, d_->cols_);
    const int32_t noCell = d_->engine_.Vocabulary().NoCell();
    // A pattern with no real category never matches by index.
    const bool patternReal = p.category != d_->engine_.Vocabulary().NoCategory();
    for (int32_t r = 0; r < rowEnd; ++r)
        for (int32_t c = 0; c < colEnd; ++c) {
            const cmcCellObj& x = *GetCellId(c, r).cell;
            const bool real = patternReal && x.cellId != noCell;
            const bool hit =
                ((selector & kMatchCategory) && x.category == p.category) ||
                ((selector & kMatchCellId) && x.cellId == p.cellId) ||
                ((selector & kMatchIndex) && real && x.index == p.index) ||
                ((selector & kMatchIndexUpTo) && real && x.index <= p.index) ||
                ((selector & kMatchIndexFrom) && real && x.index >= p.index) ||
                ((selector & kMatchCellAndIndex) && x.cellId == p.cellId && x.index == p.index) ||
                ((selector & kMatchNeighbours) && x.category == p.category && x.cellId != noCell &&
                 std::abs(x.index - p.index) <= 1) ||
                ((selector & kMatchAll) && x.cellId != noCell);
            if (hit) d_->grid_->InvalidateCell(c, r);
        }
}

// kMatchAll ignores the pattern's fields, so a blank pattern serves.
void cuiSheet::RedrawCells() {
    InvalidateMatching(BlankPattern(Engine().Vocabulary()), kMatchAll);
}

// user is the sheet that registered this listener.
void cuiSheet::State::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<cuiSheet*>(user)->OnEvent(ev);
}

void cuiSheet::OnEvent(const cmcEvent& ev) {
    if (!d_->grid_ || d_->slots_.empty()) return;
    switch (ev.type) {
    case evQueryCurrentCell:
        // Answers only a query from the sheet's own pop-up menu or one of its sub-menus, and only
        // when the current cell lies in the grid.
        if (d_->OwnsMenu(ev.p1) && d_->InGrid(CurrentCol(), CurrentRow()))
            cuiMenu::AnswerCell(GetCell(CurrentCol(), CurrentRow()));
        return;
    case evRedrawSheet:
        RedrawCells();
        return;
    case evEndEditing:
        CommitEditor();
        return;
    default:
        break;
    }
    // Events not handled above are looked up in kRedrawEvents. The event's second value is
    // narrowed to 32 bits and written into that entry's field of a blank pattern.
    for (const RedrawEvent& r : kRedrawEvents) {
        if (r.type != ev.type) continue;
        cmcCellObj pattern = BlankPattern(Engine().Vocabulary());
        pattern.*r.field = static_cast<int32_t>(ev.p2);
        InvalidateMatching(pattern, r.selector);
        return;
    }
}
