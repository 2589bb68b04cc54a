#pragma once
#include "ui/SheetCursor.h"

#include <QPoint>
#include <Qt>

#include <optional>

// What a click, a release, a double click or a move of the mouse does on a
// sheet, worked out over the cursor's cells: the sheet maps the pointer to a
// cell, asks here, and carries out the answer. The unit keeps the two things
// the mouse leaves behind: whether a button is held (a held button stretches
// a range as Shift does; the sheet holds it when an answer says so) and where
// the pointer last was.
class SheetMouse {
public:
    using Cell = SheetCursor::Cell;
    enum class Kind { Down, Up, DoubleClick, Move };
    struct Event {
        Kind kind = Kind::Down;
        Qt::MouseButton button = Qt::NoButton;
        QPoint pos;
        Cell at; // the cell under the pointer, outside the grid when none
    };
    // What the sheet is like when the event comes.
    struct Sheet {
        Cell current;
        bool listMode = false;
        bool rangeShown = false;
        bool editing = false;
    };
    struct Answer {
        std::optional<Cell> select; // make this cell current
        bool popUp = false;         // open the current cell's pop-up menu
        std::optional<Cell> choose; // hand this cell the mouse's choice
        // The button is held from now on: after the cell is selected, so
        // that the click itself stretches no range.
        bool hold = false;
        bool operator==(const Answer&) const = default;
    };

    // The cells must outlive the unit.
    explicit SheetMouse(const SheetCursor& cursor) : cursor_(cursor) {}

    Answer On(const Event& event, const Sheet& sheet);
    // The selectable cell a click at the cell stands for: a cell that
    // continues the one on its left stands for that one.
    std::optional<Cell> CellAt(Cell at) const;

    bool ButtonHeld() const { return held_; }
    void HoldButton() { held_ = true; }
    void ReleaseButton() { held_ = false; }

private:
    Answer Choose(Cell at, const Sheet& sheet) const;

    const SheetCursor& cursor_;
    bool held_ = false;
    QPoint last_{-1, -1};
};
