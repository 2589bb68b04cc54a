#include "ui/SheetMouse.h"

std::optional<SheetMouse::Cell> SheetMouse::CellAt(Cell at) const {
    int32_t col = at.col;
    if (!cursor_.InGrid(at.col, at.row) || !cursor_.FindSpanStart(col, at.row)) return std::nullopt;
    return Cell{col, at.row};
}

SheetMouse::Answer SheetMouse::Choose(Cell at, const Sheet& sheet) const {
    if (!cursor_.InGrid(at.col, at.row)) return {};
    int32_t col = at.col;
    cursor_.FindSpanStart(col, at.row);
    if (Cell{col, at.row} != sheet.current) return {};
    Answer answer;
    answer.choose = Cell{col, at.row};
    return answer;
}

SheetMouse::Answer SheetMouse::On(const Event& event, const Sheet& sheet) {
    switch (event.kind) {
    case Kind::Down: {
        Answer answer;
        if (event.button == Qt::RightButton) {
            // With a range shown the menu acts on the range, wherever the click is.
            answer.popUp = sheet.rangeShown;
            if (!sheet.rangeShown) {
                answer.select = CellAt(event.at);
                answer.popUp = answer.select.has_value();
            }
            return answer;
        }
        // A cell that belongs to the selectable cell on its left stands for
        // it: a click on it makes that cell current, as the grid does for a
        // selectable cell before the sheet hears of the click.
        if (!sheet.listMode && event.button == Qt::LeftButton && cursor_.InGrid(event.at.col, event.at.row) &&
            !cursor_.IsSelectable(event.at.col, event.at.row))
            answer.select = CellAt(event.at);
        answer.hold = true;
        return answer;
    }
    case Kind::Up:
        held_ = false;
        // A list takes its choice at the release of a single click.
        if (sheet.listMode && event.button == Qt::LeftButton) return Choose(event.at, sheet);
        return {};
    case Kind::DoubleClick:
        return Choose(event.at, sheet);
    case Kind::Move: {
        // A list's cursor follows the pointer once it has moved over it.
        Answer answer;
        if (sheet.listMode && event.pos != last_ && last_ != QPoint(-1, -1) && !sheet.editing)
            answer.select = CellAt(event.at);
        last_ = event.pos;
        return answer;
    }
    }
    return {};
}
