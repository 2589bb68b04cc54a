// The sheet's input without a widget: what a key, a click or a move of the
// cursor does, worked out by SheetKeys, SheetMouse and SheetMarks over masks
// of cells, as the sheet asks them before it acts on the grid.
#include "cells/cmcCellCapsule.h"
#include "ui/SheetKeys.h"
#include "ui/SheetMarks.h"
#include "ui/SheetMouse.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cell = SheetCursor::Cell;
using Act = SheetKeys::Act;

// Turns an answer into text for a failed check. The act is printed as its integer value, so the
// reader matches it against the order of SheetKeys::Act.
std::string Describe(const SheetKeys::Answer& a) {
    return "act " + std::to_string(static_cast<int>(a.act)) + " by (" + std::to_string(a.dx) + "," +
           std::to_string(a.dy) + ") key " + std::to_string(a.cellKey);
}

// Each case gives a key, its modifiers and whether the cells offer a help command, and states what
// SheetKeys::OnGrid answers. Ctrl on an arrow leaves the key to the menus, but Ctrl with Shift
// moves again. Shift on an arrow moves exactly as the bare arrow does. F1 is Help only when help
// exists and Shift is not held; otherwise it goes to the cell as its F1 key.
TEST(SheetKeys, GridKeys) {
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // The table is const and built once. Each case's text goes into the failure message, so a
    // broken case can be found by name.
    const struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Only F1 reacts to this flag among the shown cases; every other key gets the same answer
        // with or without help.
        bool hasHelp;
        // Written as act, dx, dy, cellKey in that order. Cases that give only the act, such as
        // {Act::Keep}, leave the other fields at their defaults.
        SheetKeys::Answer expected;
    } cases[] = {
        {"page up moves ten rows up", Qt::Key_PageUp, none, true, {Act::Move, 0, -10, 0}},
        {"page down moves ten rows down", Qt::Key_PageDown, none, true, {Act::Move, 0, 10, 0}},
        {"home is taken and does nothing", Qt::Key_Home, none, true, {Act::Keep}},
        {"end is taken and does nothing", Qt::Key_End, none, true, {Act::Keep}},
        {"left moves, at the edge the cell hears it",
         Qt::Key_Left,
         none,
         true,
         {Act::MoveOrEdge, -1, 0, cmcCellCapsule::kKeyLeftEdge}},
        {"right moves, at the edge the cell hears it",
         Qt::Key_Right,
         none,
         true,
         {Act::MoveOrEdge, 1, 0, cmcCellCapsule::kKeyRightEdge}},
        {"up moves a row", Qt::Key_Up, none, true, {Act::Move, 0, -1, 0}},
        {"down with Shift stretches as it moves",
         Qt::Key_Down,
         Qt::ShiftModifier,
         true,
         {Act::Move, 0, 1, 0}},
        {"down on the keypad moves", Qt::Key_Down, Qt::KeypadModifier, true, {Act::Move, 0, 1, 0}},
        {"Ctrl+up belongs to the menus", Qt::Key_Up, Qt::ControlModifier, true, {Act::Keep}},
        {"Ctrl+down on the keypad belongs to the menus",
         Qt::Key_Down,
         Qt::ControlModifier | Qt::KeypadModifier,
         true,
         {Act::Keep}},
        {"Ctrl+Shift+down moves",
         Qt::Key_Down,
         Qt::ControlModifier | Qt::ShiftModifier,
         true,
         {Act::Move, 0, 1, 0}},
        {"F1 asks for help where the cells have it", Qt::Key_F1, none, true, {Act::Help}},
        {"F1 without a help command is the cell's F1",
         Qt::Key_F1,
         none,
         false,
         {Act::CellKey, 0, 0, cmcCellCapsule::kKeyF1}},
        {"Shift+F1 is the cell's F1",
         Qt::Key_F1,
         Qt::ShiftModifier,
         true,
         {Act::CellKey, 0, 0, cmcCellCapsule::kKeyF1}},
        {"F5 is the cell's virtual key", Qt::Key_F5, none, true, {Act::CellKey, 0, 0, 0x74 * 256}},
        {"F12 is the cell's virtual key", Qt::Key_F12, none, true, {Act::CellKey, 0, 0, 0x7B * 256}},
        {"F13 is not the sheet's", Qt::Key_F13, none, true, {Act::Pass}},
        {"a letter goes on as a typed character", Qt::Key_A, none, true, {Act::Pass}},
        {"return goes on to the grid", Qt::Key_Return, none, true, {Act::Pass}},
    };
    // Every case is checked twice: once for the full answer, once for IsHelpKey. This way the two
    // functions cannot disagree about which keys mean help.
    for (const Case& c : cases) {
        const SheetKeys::Answer answer = SheetKeys::OnGrid(c.key, c.modifiers, c.hasHelp);
        EXPECT_EQ(answer, c.expected) << c.what << ": " << Describe(answer);
        // The grid keeps from the menus exactly the keys that ask for help.
        EXPECT_EQ(SheetKeys::IsHelpKey(c.key, c.modifiers, c.hasHelp), c.expected.act == Act::Help) << c.what;
    }
}

// While the cell editor is open, SheetKeys::OnEditor only claims the keys that end editing. Return
// and Enter commit in place. Up and Down commit and move one row, and the page keys commit and
// move ten rows, the same step as on the grid. Escape cancels. Everything else, including Left and
// Tab, passes to the editor's own text handling.
TEST(SheetKeys, EditorKeys) {
    const struct Case {
        const char* what;
        int key;
        SheetKeys::Answer expected;
    } cases[] = {
        {"return commits and stays", Qt::Key_Return, {Act::Commit, 0, 0, 0}},
        {"enter commits and stays", Qt::Key_Enter, {Act::Commit, 0, 0, 0}},
        {"up commits and moves up", Qt::Key_Up, {Act::Commit, 0, -1, 0}},
        {"down commits and moves down", Qt::Key_Down, {Act::Commit, 0, 1, 0}},
        {"page up commits and moves a page", Qt::Key_PageUp, {Act::Commit, 0, -10, 0}},
        {"page down commits and moves a page", Qt::Key_PageDown, {Act::Commit, 0, 10, 0}},
        {"escape drops the text", Qt::Key_Escape, {Act::Cancel}},
        {"left stays in the editor's text", Qt::Key_Left, {Act::Pass}},
        {"a letter is the editor's", Qt::Key_B, {Act::Pass}},
        {"tab is the editor's", Qt::Key_Tab, {Act::Pass}},
    };
    for (const Case& c : cases) {
        const SheetKeys::Answer answer = SheetKeys::OnEditor(c.key);
        EXPECT_EQ(answer, c.expected) << c.what << ": " << Describe(answer);
    }
}

// TypedByte yields one byte for the typed text. A single character up to 0xFF gives its own code,
// control characters such as 0x01 included. A character past 0xFF, empty text or more than one
// character all give 0. That makes them indistinguishable from a typed NUL.
TEST(SheetKeys, TypedBytes) {
    const struct Case {
        QString text;
        int32_t byte;
    } cases[] = {
        {QStringLiteral("a"), 'a'},
        {QStringLiteral("7"), '7'},
        {QString(QChar(0xE9)), 0xE9},
        {QString(QChar(0xFF)), 0xFF},
        {QString(QChar(0x100)), 0},
        {QString(QChar(0x20AC)), 0},
        {QString(), 0},
        {QStringLiteral("ab"), 0},
        {QString(QChar(0x01)), 1},
        {QString(QChar(u'\0')), 0},
    };
    // Printing the text on failure shows which input broke, since several cases share the expected
    // 0.
    for (const Case& c : cases)
        EXPECT_EQ(SheetKeys::TypedByte(c.text), c.byte) << c.text.toStdString();
}

// One text a row: 'S' takes the cursor and may join a multi-selection, 's'
// takes the cursor alone, '.' neither takes it nor continues a cell but may
// join, 'T' continues the cell on its left, 'x' nothing at all.
class Mask : public SheetMarks::Slots {
public:
    // Flags start with kMayJoin on 'S' and '.' cells and nothing else. A fresh mask therefore
    // shows all '.' in Marks(). A multiSelect of 1 allows cell ranges. The tests pass 2 to have
    // ranges mark whole rows from fixedCols onward, and 0 to forbid stretching.
    Mask(std::vector<std::string> rows, int32_t multiSelect = 1, int32_t fixedCols = 0)
        : rows_(std::move(rows)), multiSelect_(multiSelect), fixedCols_(fixedCols) {
        // Flags are pushed row by row, column by column, which is the same row-major order Index
        // computes.
        for (int32_t r = 0; r < CellRows(); ++r)
            for (int32_t c = 0; c < CellCols(); ++c) {
                const char k = At(c, r);
                // 's' and 'T' cells start without kMayJoin, so a range can neither start on them
                // nor grow across them.
                flags_.push_back(k == 'S' || k == '.' ? clsSheetCellId::kMayJoin : 0);
            }
    }
    // The width comes from the first row alone. At does not check bounds, so every row must be as
    // long as the first, and callers must stay inside the grid.
    int32_t CellCols() const override { return rows_.empty() ? 0 : static_cast<int32_t>(rows_[0].size()); }
    int32_t CellRows() const override { return static_cast<int32_t>(rows_.size()); }
    // Only these two letters take the cursor. '.' may join a range yet is never a cursor target,
    // and 'T' belongs to the cell on its left.
    bool TakesCursor(int32_t col, int32_t row) const override {
        return At(col, row) == 'S' || At(col, row) == 's';
    }
    bool ContinuesLeft(int32_t col, int32_t row) const override { return At(col, row) == 'T'; }
    // Flags live apart from the letters, so SheetMarks can rewrite them while TakesCursor and
    // ContinuesLeft stay fixed.
    uint8_t MarkFlags(int32_t col, int32_t row) const override { return flags_[Index(col, row)]; }
    void SetMarkFlags(int32_t col, int32_t row, uint8_t flags) override { flags_[Index(col, row)] = flags; }
    int32_t MultiSelect() const override { return multiSelect_; }
    int32_t FixedCols() const override { return fixedCols_; }
    // Repaint requests go into a set, so a cell asked twice counts once. The tests compare exactly
    // which cells were repainted.
    void Redraw(int32_t col, int32_t row) override { redrawn.insert({col, row}); }

    // The marks, one text a row: 'o' selected, '=' row-marked, '#' both, '.' neither.
    std::vector<std::string> Marks() const {
        // kMayJoin is left out of the picture; only the selected and row-mark bits show.
        std::vector<std::string> out;
        for (int32_t r = 0; r < CellRows(); ++r) {
            std::string line;
            for (int32_t c = 0; c < CellCols(); ++c) {
                const uint8_t f = MarkFlags(c, r);
                // A cell with both bits is drawn '#'. For example, the fixed-column case gives
                // ".#=" when column 1 is selected and the rows are marked.
                const bool sel = f & clsSheetCellId::kSelected, row = f & clsSheetCellId::kRowMark;
                line += sel && row ? '#' : sel ? 'o' : row ? '=' : '.';
            }
            out.push_back(line);
        }
        return out;
    }

    // The tests clear this between steps, so each expectation covers only one call.
    std::set<std::pair<int32_t, int32_t>> redrawn;

private:
    // Rows are indexed first, then columns. This matches how the tests write a mask as one string
    // per row.
    char At(int32_t col, int32_t row) const {
        return rows_[static_cast<size_t>(row)][static_cast<size_t>(col)];
    }
    // col + row × width. In a 3-wide mask, (2,1) lands at 5.
    size_t Index(int32_t col, int32_t row) const {
        return static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(CellCols());
    }
    std::vector<std::string> rows_;
    int32_t multiSelect_, fixedCols_;
    std::vector<uint8_t> flags_;
};

// extend stands for Shift held while moving. frozen makes the step act as a plain move, as a sheet
// does while rows are being deleted.
struct MarkStep {
    Cell to;
    bool extend = false;
    bool frozen = false;
};

// The marks after the cursor starts on a cell (as a sheet marks the cell it
// first makes current) and takes the steps in turn.
struct Marked {
    std::vector<std::string> marks;
    bool rangeShown;
};
// A fresh SheetCursor and SheetMarks are built over the mask. The first Follow goes from start to
// itself without extending, as the sheet does for its first current cell. Each step then follows
// from the cell the previous step reached.
Marked Walk(Mask& mask, Cell start, const std::vector<MarkStep>& steps) {
    SheetCursor cursor(mask);
    SheetMarks marks(mask, cursor);
    marks.Follow(start, start, false, false);
    Cell current = start;
    for (const MarkStep& s : steps) {
        marks.Follow(current, s.to, s.extend, s.frozen);
        current = s.to;
    }
    return {mask.Marks(), cursor.RangeShown()};
}

// Worked examples. From (0,0), stretching to (2,2) selects the whole block; going back to (1,1)
// unmarks the rest, leaving the top-left 2×2. A range anchored at (1,1), stretched to (2,2) and
// then to (0,0), turns round the anchor to the top-left 2×2. With whole-row marking and one fixed
// column, stretching down column 1 marks it '#' and column 2 '='. Column 0 is left alone.
TEST(SheetMarks, FollowTheCursor) {
    // A 3×3 mask where every cell takes the cursor and may join.
    const std::vector<std::string> block = {"SSS", "SSS", "SSS"};
    const struct Case {
        const char* what;
        std::vector<std::string> mask;
        int32_t multiSelect, fixedCols;
        Cell start;
        std::vector<MarkStep> steps;
        std::vector<std::string> marks;
        // Whether a range is on show after the last step. It is false whenever only the single
        // current cell is marked.
        bool rangeShown;
    } cases[] = {
        {"the first cell is marked", block, 1, 0, {1, 1}, {}, {"...", ".o.", "..."}, false},
        {"a plain move takes the mark along", block, 1, 0, {0, 0}, {{{2, 1}}}, {"...", "..o", "..."}, false},
        {"Shift stretches a range of cells",
         block,
         1,
         0,
         {0, 0},
         {{{1, 0}, true}, {{1, 1}, true}},
         {"oo.", "oo.", "..."},
         true},
        {"shrinking a range unmarks what it left",
         block,
         1,
         0,
         {0, 0},
         {{{2, 2}, true}, {{1, 1}, true}},
         {"oo.", "oo.", "..."},
         true},
        {"a range turns round its anchor",
         block,
         1,
         0,
         {1, 1},
         {{{2, 2}, true}, {{0, 0}, true}},
         {"oo.", "oo.", "..."},
         true},
        {"a plain move after a range clears it",
         block,
         1,
         0,
         {0, 0},
         {{{1, 1}, true}, {{2, 2}}},
         {"...", "...", "..o"},
         false},
        {"a sheet without multi-selection never stretches",
         block,
         0,
         0,
         {0, 0},
         {{{1, 1}, true}},
         {"...", ".o.", "..."},
         false},
        {"a cell that may not join ends the range",
         {"SSs"},
         1,
         0,
         {0, 0},
         {{{1, 0}, true}, {{2, 0}, true}},
         {"..o"},
         false},
        {"from a cell that may not join nothing stretches",
         {"sSS"},
         1,
         0,
         {0, 0},
         {{{2, 0}, true}},
         {"..o"},
         false},
        {"whole-row marking marks the rows past the fixed columns",
         {"xSS", "xSS", "xSS"},
         2,
         1,
         {1, 0},
         {{{1, 1}, true}},
         {".#=", ".#=", "..."},
         true},
        {"whole-row marks go with the range",
         {"xSS", "xSS", "xSS"},
         2,
         1,
         {1, 0},
         {{{1, 1}, true}, {{2, 2}}},
         {"...", "...", "..o"},
         false},
        {"rows being deleted stretch no range",
         block,
         1,
         0,
         {0, 0},
         {{{1, 1}, true, true}},
         {"...", ".o.", "..."},
         false},
        {"a cell that takes no cursor is never marked",
         {"S.S", "SSS"},
         1,
         0,
         {0, 0},
         {{{2, 1}, true}},
         {"o.o", "ooo"},
         true},
    };
    // Each case builds its own Mask, so no flags or repaints carry over from one case to the next.
    for (const Case& c : cases) {
        Mask mask(c.mask, c.multiSelect, c.fixedCols);
        const Marked after = Walk(mask, c.start, c.steps);
        EXPECT_EQ(after.marks, c.marks) << c.what;
        EXPECT_EQ(after.rangeShown, c.rangeShown) << c.what;
    }
}

// Checks which cells SheetMarks asks to repaint. A plain move repaints the cell left and the cell
// reached. Stretching repaints only the newly added cells. RedrawMarked repaints every selected
// cell. Clear repaints them too, then unmarks them and hides the range.
TEST(SheetMarks, RepaintsOnlyWhatChanges) {
    Mask mask({"SSS", "SSS"});
    SheetCursor cursor(mask);
    SheetMarks marks(mask, cursor);
    // Marking the first current cell repaints only that cell.
    marks.Follow({0, 0}, {0, 0}, false, false);
    EXPECT_EQ(mask.redrawn, (std::set<std::pair<int32_t, int32_t>>{{0, 0}}));
    mask.redrawn.clear();
    // The mark leaves (0,0) and lands on (2,0), so exactly those two cells change.
    marks.Follow({0, 0}, {2, 0}, false, false);
    EXPECT_EQ(mask.redrawn, (std::set<std::pair<int32_t, int32_t>>{{0, 0}, {2, 0}}));
    mask.redrawn.clear();
    // Stretching down adds a row; the row above keeps its marks and its paint.
    marks.Follow({2, 0}, {2, 1}, true, false);
    EXPECT_EQ(mask.redrawn, (std::set<std::pair<int32_t, int32_t>>{{2, 1}}));
    mask.redrawn.clear();
    // The range now covers (2,0) and (2,1). Both are repainted, whether or not they just changed.
    marks.RedrawMarked();
    EXPECT_EQ(mask.redrawn, (std::set<std::pair<int32_t, int32_t>>{{2, 0}, {2, 1}}));
    mask.redrawn.clear();
    // Clearing resets the selection bits on every cell it unmarks, as the following Marks() check
    // confirms.
    marks.Clear();
    EXPECT_FALSE(cursor.RangeShown());
    EXPECT_EQ(mask.redrawn, (std::set<std::pair<int32_t, int32_t>>{{2, 0}, {2, 1}}));
    EXPECT_EQ(mask.Marks(), (std::vector<std::string>{"...", "..."}));
}

// Case by case: (0,0) may join but is not selected, so it shows as marked only while current.
// (1,0) is selected but cannot join, so the same holds for it. (2,0) has a row mark and may join,
// so it shows as marked even though it is not current and kSelected is not set.
TEST(SheetMarks, ShownAsMarked) {
    // Selected where it may join, or the current cell whatever its flags.
    Mask mask({"SsS"});
    // Overwriting the flags also removes the kMayJoin bit this 's' cell never had. Only kSelected
    // is left.
    mask.SetMarkFlags(1, 0, clsSheetCellId::kSelected);
    mask.SetMarkFlags(2, 0, clsSheetCellId::kMayJoin | clsSheetCellId::kRowMark);
    SheetCursor cursor(mask);
    // IsMarked is asked through a const SheetMarks, so it changes no flags.
    const SheetMarks marks(mask, cursor);
    const struct Case {
        Cell cell, current;
        bool marked;
    } cases[] = {
        {{0, 0}, {1, 0}, false}, {{0, 0}, {0, 0}, true}, {{1, 0}, {0, 0}, false},
        {{1, 0}, {1, 0}, true},  {{2, 0}, {0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marks.IsMarked(c.cell, c.current), c.marked) << c.cell.col << " current " << c.current.col;
}

using Kind = SheetMouse::Kind;

// One step of a run. heldAfter is what ButtonHeld must report once the step is done, including any
// HoldButton the answer asked for.
struct MouseStep {
    const char* what;
    SheetMouse::Event event;
    SheetMouse::Sheet sheet;
    SheetMouse::Answer expected;
    bool heldAfter;
};

// The hold flag is not printed; its effect is checked separately through ButtonHeld.
std::string Describe(const SheetMouse::Answer& a) {
    auto cell = [](const std::optional<Cell>& c) {
        return c ? "(" + std::to_string(c->col) + "," + std::to_string(c->row) + ")" : std::string("none");
    };
    return "select " + cell(a.select) + " popUp " + std::to_string(a.popUp) + " choose " + cell(a.choose);
}

TEST(SheetMouse, AnswersClicksAndMoves) {
    // (0,0) takes the cursor and (1,0) continues it; (2,0) continues nothing;
    // (3,0) continues (2,0), which takes no cursor.
    const Mask mask({"ST.T", "SSSS"});
    // These four sheet states differ by their positional fields, all with (0,0) as the current
    // cell. onFirst sets nothing else. list sets the second field, ranged the third, and
    // listEditing the second and fourth.
    const SheetMouse::Sheet onFirst{{0, 0}};
    const SheetMouse::Sheet list{{0, 0}, true};
    const SheetMouse::Sheet ranged{{0, 0}, false, true};
    const SheetMouse::Sheet listEditing{{0, 0}, true, false, true};
    // Two different pointer positions. A move only counts once the position differs from the last
    // one the unit recorded.
    const QPoint p1(5, 5), p2(9, 5);
    // The default position (1,1) is used where the pointer's place plays no part in the answer.
    auto ev = [](Kind kind, Qt::MouseButton button, Cell at, QPoint pos = QPoint(1, 1)) {
        return SheetMouse::Event{kind, button, pos, at};
    };
    auto select = [](Cell c) {
        SheetMouse::Answer a;
        a.select = c;
        return a;
    };
    auto selectAndPop = [](Cell c) {
        SheetMouse::Answer a;
        a.select = c;
        a.popUp = true;
        return a;
    };
    auto choose = [](Cell c) {
        SheetMouse::Answer a;
        a.choose = c;
        return a;
    };
    // A press of any button but the right one holds it.
    auto held = [](SheetMouse::Answer a) {
        // Only hold is switched on; whatever select, popUp and choose the answer already carried
        // stays as it was.
        a.hold = true;
        return a;
    };
    // A pop-up with nothing selected, which is what a right click gives while a range is shown.
    SheetMouse::Answer popOnly;
    popOnly.popUp = true;
    // The default answer: no select, no pop-up, no choice and no hold.
    const SheetMouse::Answer nothing;

    // Each run starts with a fresh unit: the button and the pointer remembered are its own.
    const std::vector<std::vector<MouseStep>> runs = {
        {{"right click on a cell selects it and pops up", ev(Kind::Down, Qt::RightButton, {0, 1}), onFirst,
          selectAndPop({0, 1}), false}},
        {{"right click on a continuing cell selects the one it belongs to",
          ev(Kind::Down, Qt::RightButton, {1, 0}), onFirst, selectAndPop({0, 0}), false}},
        {{"right click on a cell nobody owns does nothing", ev(Kind::Down, Qt::RightButton, {3, 0}), onFirst,
          nothing, false}},
        {{"right click outside the grid does nothing", ev(Kind::Down, Qt::RightButton, {7, 7}), onFirst,
          nothing, false}},
        {{"right click with a range shown pops up over the range", ev(Kind::Down, Qt::RightButton, {2, 1}),
          ranged, popOnly, false}},
        {{"left click on a continuing cell selects its owner", ev(Kind::Down, Qt::LeftButton, {1, 0}),
          onFirst, held(select({0, 0})), true},
         {"the release lets the button go", ev(Kind::Up, Qt::LeftButton, {1, 0}), onFirst, nothing, false}},
        {{"left click on a selectable cell is the grid's", ev(Kind::Down, Qt::LeftButton, {2, 1}), onFirst,
          held(nothing), true}},
        {{"left click on a cell nobody owns", ev(Kind::Down, Qt::LeftButton, {2, 0}), onFirst, held(nothing),
          true}},
        {{"a middle click holds the button too", ev(Kind::Down, Qt::MiddleButton, {1, 0}), onFirst,
          held(nothing), true}},
        {{"a list leaves continuing cells to the grid", ev(Kind::Down, Qt::LeftButton, {1, 0}), list,
          held(nothing), true},
         {"a list takes the release on the current cell as its choice", ev(Kind::Up, Qt::LeftButton, {1, 0}),
          list, choose({0, 0}), false}},
        {{"a list's release elsewhere chooses nothing", ev(Kind::Up, Qt::LeftButton, {1, 1}), list, nothing,
          false}},
        {{"a list's right release chooses nothing", ev(Kind::Up, Qt::RightButton, {0, 0}), list, nothing,
          false}},
        {{"a sheet's release chooses nothing", ev(Kind::Up, Qt::LeftButton, {0, 0}), onFirst, nothing,
          false}},
        {{"a double click on the current cell chooses it", ev(Kind::DoubleClick, Qt::LeftButton, {0, 0}),
          onFirst, choose({0, 0}), false}},
        {{"a double click on its continuation chooses it", ev(Kind::DoubleClick, Qt::LeftButton, {1, 0}),
          onFirst, choose({0, 0}), false}},
        {{"a double click on another cell chooses nothing", ev(Kind::DoubleClick, Qt::LeftButton, {1, 1}),
          onFirst, nothing, false}},
        {{"a double click outside the grid", ev(Kind::DoubleClick, Qt::LeftButton, {9, 0}), onFirst, nothing,
          false}},
        {{"a list's first move only notes the pointer", ev(Kind::Move, Qt::NoButton, {2, 1}, p1), list,
          nothing, false},
         {"then the cursor follows it", ev(Kind::Move, Qt::NoButton, {3, 1}, p2), list, select({3, 1}),
          false},
         {"a pointer that did not move selects nothing", ev(Kind::Move, Qt::NoButton, {3, 1}, p2), list,
          nothing, false},
         {"nor while the editor is open", ev(Kind::Move, Qt::NoButton, {2, 1}, p1), listEditing, nothing,
          false},
         {"it follows again once closed", ev(Kind::Move, Qt::NoButton, {1, 0}, p2), list, select({0, 0}),
          false}},
        {{"a sheet's cursor does not follow the pointer", ev(Kind::Move, Qt::NoButton, {2, 1}, p1), onFirst,
          nothing, false},
         {"", ev(Kind::Move, Qt::NoButton, {3, 1}, p2), onFirst, nothing, false}},
    };
    // One SheetCursor over the mask serves every run. Each run builds its own SheetMouse, so the
    // button it holds and the pointer it last saw start fresh.
    SheetCursor cursor(mask);
    for (const std::vector<MouseStep>& run : runs) {
        SheetMouse mouse(cursor);
        for (const MouseStep& s : run) {
            // Every step's sheet state is passed in with the event. The unit keeps only the held
            // button and the last pointer position between calls.
            const SheetMouse::Answer answer = mouse.On(s.event, s.sheet);
            EXPECT_EQ(answer, s.expected) << s.what << ": " << Describe(answer);
            // The sheet holds the button once it has acted on the answer.
            EXPECT_FALSE(answer.hold && mouse.ButtonHeld()) << s.what << ": held before the select";
            // As the sheet does, the hold is taken only after the answer has been acted on. The
            // check above this line therefore never sees a held button on a press that asks for
            // one.
            if (answer.hold) mouse.HoldButton();
            EXPECT_EQ(mouse.ButtonHeld(), s.heldAfter) << s.what;
        }
    }
}

// ReleaseButton drops a held button without any release event, as a row deletion does on the
// sheet.
TEST(SheetMouse, ReleasedByARowDeletion) {
    const Mask mask({"SS"});
    SheetCursor cursor(mask);
    SheetMouse mouse(cursor);
    // The event is written as kind, button, position and cell. The sheet has (0,0) as its current
    // cell. A left press asks for a hold.
    EXPECT_TRUE(mouse.On({Kind::Down, Qt::LeftButton, QPoint(1, 1), {0, 0}}, {{0, 0}}).hold);
    mouse.HoldButton();
    EXPECT_TRUE(mouse.ButtonHeld());
    mouse.ReleaseButton();
    EXPECT_FALSE(mouse.ButtonHeld());
}

} // namespace
