#pragma once
#include "cells/cmcCellObj.h"
#include "ui/SheetCursor.h"

#include <cstdint>
#include <memory>

// One grid cell of a sheet: its cell object and how it takes part in a
// selection.
class clsSheetCellId {
public:
    static constexpr uint8_t kMayJoin = 0x01;  // may take part in a multi-selection
    static constexpr uint8_t kSelected = 0x02; // part of the selection shown
    static constexpr uint8_t kRowMark = 0x04;  // its row is marked as a whole

    explicit clsSheetCellId(const CellVocabulary& words) : cell(std::make_unique<cmcCellObj>(words)) {}
    explicit clsSheetCellId(const cmcCellObj& copy) : cell(std::make_unique<cmcCellObj>(copy)) {}

    std::unique_ptr<cmcCellObj> cell;
    uint8_t flags = kMayJoin;
};

// The selection marks of a sheet's cells: which cells a single or ranged
// selection covers as the cursor moves, and the row marks of a sheet that
// marks whole rows. Works on the cells' mark flags through a small interface
// and asks it to repaint each cell whose marks change; nothing here holds a
// widget.
class SheetMarks {
public:
    using Cell = SheetCursor::Cell;
    // The cells and their marks; asked about cells inside the grid only.
    class Slots : public SheetCursor::Cells {
    public:
        virtual uint8_t MarkFlags(int32_t col, int32_t row) const = 0;
        virtual void SetMarkFlags(int32_t col, int32_t row, uint8_t flags) = 0;
        // The style's multi-selection: 0 none, 1 cells, 2 whole rows.
        virtual int32_t MultiSelect() const = 0;
        // Columns that take no row mark.
        virtual int32_t FixedCols() const = 0;
        virtual void Redraw(int32_t col, int32_t row) = 0;
    };

    // The slots and the cursor must outlive the unit.
    SheetMarks(Slots& cells, SheetCursor& cursor) : slots_(cells), cursor_(cursor) {}

    // The cursor goes from current to `to`, both in the grid. extend: Shift
    // is down or a button is held; frozen: rows are being deleted, so no
    // range is stretched.
    void Follow(Cell current, Cell to, bool extend, bool frozen);
    // Shown as marked: selected or row-marked where it may join, or the current cell.
    bool IsMarked(Cell cell, Cell current) const;
    // Marks a cell that takes the cursor as selected, or not.
    void Mark(int32_t col, int32_t row, bool on);
    void MarkRow(int32_t col, int32_t row, bool on);
    // The range goes, with its marks.
    void Clear();
    // On a sheet that marks whole rows, every row with a selected cell is
    // marked past the fixed columns, the others unmarked.
    void UpdateRowMarks();
    // Repaints every marked cell (the focus changes how they look).
    void RedrawMarked();

private:
    bool MayJoin(int32_t col, int32_t row) const {
        return slots_.MarkFlags(col, row) & clsSheetCellId::kMayJoin;
    }
    void SetFlag(int32_t col, int32_t row, uint8_t flag, bool on);

    Slots& slots_;
    SheetCursor& cursor_;
};
