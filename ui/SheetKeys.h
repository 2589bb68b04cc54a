#pragma once
#include <QString>
#include <Qt>

#include <cstdint>

// What a key does on a sheet, worked out from the key alone: the sheet asks
// here and carries out the answer (moves the cursor, hands the cell a key or
// a command, commits or drops the in-place editor). Nothing here holds a
// widget.
class SheetKeys {
public:
    // Page keys move this many rows.
    static constexpr int32_t kPageRows = 10;

    enum class Act {
        Pass,       // not the sheet's key: the grid (or the editor) keeps it
        Keep,       // taken, nothing happens
        Move,       // move the cursor by (dx, dy)
        MoveOrEdge, // move by (dx, dy); where the cursor cannot move, hand the cell `cellKey`
        CellKey,    // hand the current cell `cellKey`
        Help,       // send the current cell the program's help command
        Commit,     // commit the editor, then move by (dx, dy)
        Cancel,     // put the editor away, its text dropped
    };
    struct Answer {
        Act act = Act::Pass;
        int32_t dx = 0, dy = 0;
        int32_t cellKey = 0;
        bool operator==(const Answer&) const = default;
    };

    // A key pressed on the grid. hasHelp: the program's cells have a help command.
    static Answer OnGrid(int key, Qt::KeyboardModifiers modifiers, bool hasHelp);
    // F1 alone asks for the help of the cell under the cursor, where the
    // program's cells have a help command; the grid keeps it from the menus.
    static bool IsHelpKey(int key, Qt::KeyboardModifiers modifiers, bool hasHelp);
    // A key pressed in the in-place editor.
    static Answer OnEditor(int key);
    // The byte a typed text hands the cell: only a character of the code
    // page reaches the cells; 0 for anything else.
    static int32_t TypedByte(const QString& text);
};
