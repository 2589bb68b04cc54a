/*
 * Drives the sheet widget through its fixture: each test opens a named sheet definition, acts on
 * it with keys, mouse events or bus events, and then checks the grid's current cell, marks,
 * editor, pixels or the working image. The fixture supplies Open, Key, Current, Grid, Sheet, Doc
 * and Engine, along with a recorder that captures the edits, draws and texts the sheet sends to
 * its owner, a scheduler, a log of sleeps and expected message boxes. A test that sets
 * recorder_.onEdit decides what each edit request returns, and may ask for jumps, ranges or
 * replays, so the sheet's reaction to those answers is checked without real cells. Grid positions
 * are (column, row) pairs, and on the channel sheet row 0 is the header.
 */
#include "SheetFixture.h"
#include "cells/CellFrame.h"
#include "foundation/SheetDef.h"
#include "image/RecordLayout.h"
#include "tests/cells/CellTestSupport.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/cuiMenu.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <cstring>
#include <fstream>
#include <regex>

namespace uitest {
namespace {

using celltest::FatalText;

// The empty subclass only groups the building and editing tests under their own name; it uses the
// fixture unchanged.
class SheetTest : public SheetFixture {};

// --- building

TEST_F(SheetTest, BuildsTheChannelColumns) {
    // GI_Sheet_TChan is the channel sheet most tests use: one fixed header row and one fixed
    // column around twelve repeated channel rows, so selectable cells start at (1, 1).
    cuiSheet& s = Open("GI_Sheet_TChan");
    EXPECT_EQ(s.ColCount(), 5);
    EXPECT_EQ(s.RowCount(), 13);
    EXPECT_EQ(Grid().FixedCols(), 1);
    EXPECT_EQ(Grid().FixedRows(), 1);
    EXPECT_EQ(s.FirstSelectableCol(), 1);
    EXPECT_EQ(s.FirstSelectableRow(), 1);
    // The first selectable cell near the top left is current.
    EXPECT_EQ(Current(), std::make_pair(1, 1));
    EXPECT_TRUE(Grid().isEnabled());
    EXPECT_EQ(s.GetTitle(), "Bank channels");
    ASSERT_NE(s.TitlePanel(), nullptr);
    EXPECT_TRUE(s.TitlePanel()->isVisible());
    // Saves a picture of the host window for inspection; it asserts nothing.
    uitest::SavePicture(host_.grab(), "sheet13-window");
    EXPECT_EQ(s.IsPrintable(), 1);
    // The repeated rows count their index up from the first.
    for (int r = 1; r < 13; ++r) {
        // Row r holds record r - 1 because row 0 is the header: row 1 is index 0 and row 12 is
        // index 11.
        EXPECT_EQ(s.GetCell(1, r).index, r - 1);
        EXPECT_EQ(s.GetCell(1, r).cellId, Id("CL_Mch_FreqR"));
    }
    // Rows of a line style take part in a line selection; the header row too.
    EXPECT_EQ(s.GetCellId(2, 5).flags & clsSheetCellId::kMayJoin, clsSheetCellId::kMayJoin);
}

TEST_F(SheetTest, WideAndHighCellsSizeTheirColumnsAndRows) {
    cuiSheet& s = Open("GI_Sheet_TTall");
    // Widths are measured with the panel's own font, so the expectations follow whatever font the
    // platform supplies.
    const QFontMetrics fm(s.SheetPanel()->font());
    // 'W' widens to the widest caption line + 8, 'H' heightens to all lines + 2.
    EXPECT_EQ(Grid().ColWidth(0), fm.horizontalAdvance("short") + 8);
    EXPECT_EQ(Grid().ColWidth(1), 1) << "a column no 'W' cell widened keeps the default";
    EXPECT_EQ(Grid().ColWidth(2), fm.horizontalAdvance("wide and tall") + 8);
    EXPECT_EQ(Grid().RowHeight(0), 3 * fm.height() + 2);
    // No selectable cell: the sheet takes no input.
    EXPECT_FALSE(Grid().isEnabled());
}

TEST_F(SheetTest, NoSelectableCellDisablesTheGrid) {
    Open("GI_Sheet_TNoSel");
    EXPECT_FALSE(Grid().isEnabled());
}

TEST_F(SheetTest, NoCellLineIsFatal) {
    // FatalText runs the call and returns the text of the fatal error it raises, so a definition
    // without a cell line must fail with exactly this message.
    EXPECT_EQ(FatalText([this] { Open("GI_Sheet_TIllegal"); }), "Illegal Cell assign");
}

TEST_F(SheetTest, StyleNoPrintAndNoTitle) {
    // GI_Sheet_TBanks has a style with no print and no title, so no title panel is made and the
    // sheet stays in single selection.
    cuiSheet& s = Open("GI_Sheet_TBanks");
    EXPECT_EQ(s.IsPrintable(), 0);
    EXPECT_EQ(s.GetTitle(), "");
    EXPECT_EQ(s.TitlePanel(), nullptr);
    EXPECT_EQ(s.MultiSelectMode(), 0);
}

TEST_F(SheetTest, RememberedPositionOutsideTheGridIsDropped) {
    // The initial cell and index are where the sheet goes when no remembered position fits:
    // CL_Mch_FreqT with index 4 lands at (2, 5), column 2 and row index + 1.
    initialCell_ = Id("CL_Mch_FreqT");
    initialIndex_ = 4;
    // Row 40 lies past the 13 rows, so this remembered position is dropped; the second call shows
    // that the first two arguments are column and row.
    Open("GI_Sheet_TChan", [](cuiSheet& s) { s.SetPosition(3, 40, 1, 30); });
    EXPECT_EQ(Current(), std::make_pair(2, 5)) << "the initial cell serves instead";

    Open("GI_Sheet_TChan", [](cuiSheet& s) { s.SetPosition(4, 7, 1, 1); });
    EXPECT_EQ(Current(), std::make_pair(4, 7));
}

TEST_F(SheetTest, CellOutsideTheGridIsFatal) {
    // Column 3 and row 4 lie past this sheet's cells, as do negative indexes, and each lookup
    // raises the same fatal text.
    cuiSheet& s = Open("GI_Sheet_TGaps");
    EXPECT_EQ(FatalText([&] { s.GetCellId(3, 0); }), "Illegal Cell selection");
    EXPECT_EQ(FatalText([&] { s.GetCellId(0, 4); }), "Illegal Cell selection");
    EXPECT_EQ(FatalText([&] { s.GetCellId(-1, 0); }), "Illegal Cell selection");
    EXPECT_EQ(FatalText([&] { s.GetCellId(0, -1); }), "Illegal Cell selection");
}

// Every list the program ships for its pop-up lists builds as a sheet.
TEST_F(SheetTest, EveryShippedSelectionListBuilds) {
    // The overlay is read line by line, and each key line '#GI_Sheet_Sel_<name>_Cells' gives one
    // list name, its GI_Sheet_Sel_ prefix kept. The optional carriage return lets lines with CR-LF
    // endings match as well.
    std::ifstream overlay(TOLVANE_BIN_DIR "/QT4410R.OVL");
    const std::regex key("^#(GI_Sheet_Sel_.*)_Cells\\r?$");
    std::vector<std::string> names;
    for (std::string line; std::getline(overlay, line);) {
        std::smatch m;
        if (std::regex_match(line, m, key)) names.push_back(m[1]);
    }
    // More than 100 names are required, so a missing file or a pattern that matches nothing fails
    // here instead of passing over an empty loop.
    ASSERT_GT(names.size(), 100u);
    for (const std::string& name : names) {
        // Each list is built directly in list mode rather than through Open, and is freed before
        // the next one, so only one sheet exists at a time.
        sheet_ = std::make_unique<cuiSheet>(Engine(), &host_, nullptr, 0, 0, *gGTex, name, &images_);
        sheet_->SetListMode(true);
        sheet_->Build();
        EXPECT_GT(sheet_->ColCount(), 0) << name;
        EXPECT_GT(sheet_->RowCount(), 0) << name;
        sheet_.reset();
    }
}

// --- editing over the real cells

TEST_F(SheetTest, TypedFrequencyIsStoredAsItsBytes) {
    Open("GI_Sheet_TChan");
    ASSERT_EQ(Current(), std::make_pair(1, 1));
    // A digit on the grid opens the editor with that digit already in it, so typing '46.52' after
    // it gives 146.52.
    Key('1');
    ASSERT_TRUE(Sheet().EditorVisible());
    QTest::keyClicks(Sheet().Editor(), "46.52");
    QTest::keyClick(Sheet().Editor(), Qt::Key_Return);
    EXPECT_FALSE(Sheet().EditorVisible());
    // 146.520 MHz in hertz, big-endian, at the start of row 0's record.
    const cmcEeprom& image = Doc().WorkingImage();
    // 146520000 is 0x08BBB7C0, which gives the four bytes 0x08, 0xBB, 0xB7 and 0xC0 in that order.
    const int32_t at = layout::kChannelS.address;
    EXPECT_EQ(image.GetByte(at), 0x08);
    EXPECT_EQ(image.GetByte(at + 1), 0xBB);
    EXPECT_EQ(image.GetByte(at + 2), 0xB7);
    EXPECT_EQ(image.GetByte(at + 3), 0xC0);
    // Return commits without moving, so the current cell stays at (1, 1).
    EXPECT_EQ(Current(), std::make_pair(1, 1));
}

TEST_F(SheetTest, EscapeLeavesTheImageAsItWas) {
    Open("GI_Sheet_TChan");
    // A full copy of the image is kept so that IsEqual can prove Escape wrote nothing.
    const cmcEeprom before = Doc().WorkingImage();
    Key('1');
    ASSERT_TRUE(Sheet().EditorVisible());
    QTest::keyClicks(Sheet().Editor(), "46.52");
    QTest::keyClick(Sheet().Editor(), Qt::Key_Escape);
    EXPECT_FALSE(Sheet().EditorVisible());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    // Escape hands the keyboard back to the grid as well as closing the editor.
    EXPECT_TRUE(Grid().hasFocus());
}

TEST_F(SheetTest, UpAndDownCommitAndMove) {
    Open("GI_Sheet_TChan");
    Key(Qt::Key_Down);
    ASSERT_EQ(Current(), std::make_pair(1, 2));
    Key('1');
    QTest::keyClicks(Sheet().Editor(), "47");
    // Down in the editor commits '147' to row 2, which is channel record 1, and moves to row 3;
    // the Up below commits '148' to row 3, record 2, and moves back to row 2.
    QTest::keyClick(Sheet().Editor(), Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(1, 3));
    // datCh reads a channel record straight from the working image, so the check goes through the
    // stored bytes, not the grid's text.
    datCh ch(&Doc().WorkingImage());
    ch.Load(ModelClassOf(gEnviron->ModelType), 1);
    EXPECT_EQ(ch.rxFreq, 147000000);

    Key('1');
    QTest::keyClicks(Sheet().Editor(), "48");
    QTest::keyClick(Sheet().Editor(), Qt::Key_Up);
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    ch.Load(ModelClassOf(gEnviron->ModelType), 2);
    EXPECT_EQ(ch.rxFreq, 148000000);
}

TEST_F(SheetTest, SpaceStepsAListCell) {
    Open("GI_Sheet_TChan");
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(Current(), std::make_pair(3, 1));
    // Column 3 of the first channel row is a list cell whose value lives in byte 12 of record 0; a
    // space steps it, flipping bit 0x40 here, without opening the editor.
    const int32_t at = layout::kChannelS.address + 12;
    const uint8_t before = Doc().WorkingImage().GetByte(at);
    Key(' ');
    EXPECT_EQ(Doc().WorkingImage().GetByte(at), before ^ 0x40);
    EXPECT_FALSE(Sheet().EditorVisible());
}

TEST_F(SheetTest, EndEditingCommitsAnOpenEditorWithinTheSend) {
    Open("GI_Sheet_TChan");
    Key('1');
    QTest::keyClicks(Sheet().Editor(), "46.52");
    // evEndEditing is handled within Send: by the time Send returns, the editor is closed and
    // 146.52 MHz is in record 0.
    gEvMan->Send(evEndEditing);
    EXPECT_FALSE(Sheet().EditorVisible());
    datCh ch(&Doc().WorkingImage());
    ch.Load(ModelClassOf(gEnviron->ModelType), 0);
    EXPECT_EQ(ch.rxFreq, 146520000);
}

// A transfer locks the window for a moment while the user types: what is
// typed so far is not committed, and the editor has the keyboard again once
// the window is free, also when the request that opened it started the
// transfer.
TEST_F(SheetTest, AnEditGoesOnAcrossALockOfItsWindow) {
    // RecordOwner routes the sheet's requests through recorder_, so onEdit can act inside the very
    // request that opens the editor.
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    const cmcEeprom before = Doc().WorkingImage();
    // The handler locks the window and clears itself, so only this first request does so. It then
    // runs the request normally, so the editor still opens.
    recorder_.onEdit = [this](cmcCellCapsule& request) {
        host_.setEnabled(false);
        recorder_.onEdit = nullptr;
        return Engine().Execute(request, 1);
    };
    Key('1');
    ASSERT_TRUE(Sheet().EditorVisible());
    EXPECT_FALSE(host_.isEnabled());
    // Freeing the window must give the keyboard to the editor that opened while the window was
    // locked.
    host_.setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), Sheet().Editor()) << "opened under the lock";
    QTest::keyClicks(Sheet().Editor(), "46");
    // A second lock in the middle of typing must neither close the editor nor commit the partial
    // text '146'.
    host_.setEnabled(false);
    EXPECT_TRUE(Sheet().EditorVisible());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before)) << "nothing committed by the lock";
    host_.setEnabled(true);
    EXPECT_EQ(QApplication::focusWidget(), Sheet().Editor()) << "the edit goes on";
    // The rest of the text joins what was typed before the lock, so record 0 ends up with 146.52
    // MHz.
    QTest::keyClicks(Sheet().Editor(), ".52");
    QTest::keyClick(Sheet().Editor(), Qt::Key_Return);
    EXPECT_FALSE(Sheet().EditorVisible());
    datCh ch(&Doc().WorkingImage());
    ch.Load(ModelClassOf(gEnviron->ModelType), 0);
    EXPECT_EQ(ch.rxFreq, 146520000);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

// Groups the tests of moves, ranges, replays and mouse handling.
class SheetMoveTest : public SheetFixture {};

TEST_F(SheetMoveTest, PageKeysMoveTenRowsAndHomeEndNothing) {
    Open("GI_Sheet_TChan");
    // PageDown moves ten rows but stops at the last row: from 1 to 11, then from 11 to 12 instead
    // of 21; PageUp from 12 then gives 2.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Current(), std::make_pair(1, 11));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Current(), std::make_pair(1, 12)) << "as far as there are rows";
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    Key(Qt::Key_Right);
    Key(Qt::Key_Home);
    EXPECT_EQ(Current(), std::make_pair(2, 2));
    Key(Qt::Key_End);
    EXPECT_EQ(Current(), std::make_pair(2, 2));
    // Ctrl with Up or Down belongs to the menus' short-cuts.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Current(), std::make_pair(2, 2));
}

TEST_F(SheetMoveTest, LeftAtTheLeftEdgeGoesToTheCell) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    // The owner accepts every request with 0 and does nothing else, so only the requests the sheet
    // sends are recorded.
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    Key(Qt::Key_Right);
    EXPECT_EQ(Current(), std::make_pair(2, 1));
    EXPECT_TRUE(recorder_.edits.empty()) << "a move is no edit";
    // The first Left moves from column 2 to column 1. The second, at the first selectable column,
    // cannot move, so it goes to cell (1, 1) as an edit request carrying that key.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    EXPECT_EQ(Current(), std::make_pair(1, 1));
    ASSERT_EQ(recorder_.edits.size(), 1u);
    EXPECT_EQ(recorder_.edits[0].request.key, 9472);
    EXPECT_EQ(std::make_pair(recorder_.edits[0].col, recorder_.edits[0].row), std::make_pair(1, 1));

    // Three Rights reach column 4, the last one. The fourth Right cannot move and is sent as an
    // edit, and so is F5, which is no move key.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    ASSERT_EQ(recorder_.edits.size(), 2u);
    EXPECT_EQ(recorder_.edits[1].request.key, 9984);
    Key(Qt::Key_F5);
    ASSERT_EQ(recorder_.edits.size(), 3u);
    EXPECT_EQ(recorder_.edits[2].request.key, 0x74 * 256);
}

TEST_F(SheetMoveTest, DownWithoutASelectableCellBelowTakesTheNearest) {
    // On this sheet column 0 is selectable only in rows 0 and 3, as the first Down shows by
    // jumping straight from row 0 to row 3.
    Open("GI_Sheet_TGaps");
    ASSERT_EQ(Current(), std::make_pair(0, 0));
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(0, 3)) << "straight down over the gaps";
    Key(Qt::Key_Up);
    Key(Qt::Key_Right);
    ASSERT_EQ(Current(), std::make_pair(1, 0));
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(2, 2)) << "the nearest column of the next row that has one";
}

TEST_F(SheetMoveTest, ShiftDownMarksLinesAndCopySendsTheRange) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    Key(Qt::Key_Right);
    // Two Shift+Downs from (2, 1) mark rows 1 to 3 across every non-fixed column.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Current(), std::make_pair(2, 3));
    EXPECT_TRUE(Sheet().RangeShown());
    for (int r = 0; r < Sheet().RowCount(); ++r)
        for (int c = 1; c < Sheet().ColCount(); ++c)
            EXPECT_EQ(Sheet().IsCellMarked(c, r), r >= 1 && r <= 3) << c << "," << r;
    EXPECT_FALSE(Sheet().IsCellMarked(0, 2)) << "fixed columns take no row mark";

    QAction* copy = nullptr;
    for (QAction* a : Sheet().PopupMenu()->actions())
        if (a->text() == "Copy") copy = a;
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    ASSERT_EQ(recorder_.edits.size(), 1u);
    // The Copy request carries the marked rows as record indexes: rows 1 to 3 become rangeFirst 0
    // and rangeLast 2, with no key.
    const cmcCellCapsule& r = recorder_.edits[0].request;
    EXPECT_EQ(r.command, 88);
    EXPECT_EQ(r.key, 0);
    EXPECT_TRUE(r.rangeSelected);
    EXPECT_EQ(r.rangeFirst, 0);
    EXPECT_EQ(r.rangeLast, 2);

    // The items' short-cuts act on the grid while the menu is closed.
    Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(recorder_.edits.size(), 2u);
    EXPECT_EQ(recorder_.edits[1].request.command, 88);

    // A plain move ends the range.
    Key(Qt::Key_Down);
    EXPECT_FALSE(Sheet().RangeShown());
    EXPECT_FALSE(Sheet().IsCellMarked(2, 2));
}

TEST_F(SheetMoveTest, ReplayPacesAndEnds) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    // The owner answers the first seven requests with jumpKey 'x', so the typed '5' is followed by
    // seven replays of 'x', eight requests in all.
    int asks = 7;
    recorder_.onEdit = [&asks](cmcCellCapsule& r) {
        if (asks-- > 0) r.jumpKey = 'x';
        return 0;
    };
    Key('5');
    ASSERT_EQ(recorder_.edits.size(), 8u);
    EXPECT_EQ(recorder_.edits[0].request.key, '5');
    // Each replay carries the key the owner asked for, not the key first typed.
    for (size_t i = 1; i < recorder_.edits.size(); ++i)
        EXPECT_EQ(recorder_.edits[i].request.key, 'x');
    // 30, 24, 18, 12, 6, then no pause at all.
    EXPECT_EQ(sleeps_.pauses, (std::vector<int>{30, 24, 18, 12, 6}));
}

TEST_F(SheetMoveTest, ReplayGoesToTheCellAskedFor) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    const int32_t freqT = Id("CL_Mch_FreqT");
    // A request from any cell other than CL_Mch_FreqT asks the sheet to go to CL_Mch_FreqT index 4
    // and replay the same key. The request from that cell asks for nothing, which ends the replay
    // after two requests.
    recorder_.onEdit = [freqT](cmcCellCapsule& r) {
        if (r.cell->cellId == freqT) return 0;
        r.jumpRequest = 1;
        r.jumpCategory = r.cell->category;
        r.jumpCell = freqT;
        r.jumpIndex = 4;
        r.jumpKey = r.key;
        return 0;
    };
    Key('7');
    ASSERT_EQ(recorder_.edits.size(), 2u);
    // Index 4 of CL_Mch_FreqT is row 5 in column 2.
    EXPECT_EQ(std::make_pair(recorder_.edits[1].col, recorder_.edits[1].row), std::make_pair(2, 5));
    EXPECT_EQ(recorder_.edits[1].request.key, '7');
    EXPECT_EQ(Current(), std::make_pair(2, 5));
}

// A cell that names a place the sheet has no selectable cell for would be
// asked again for ever: the replay ends there.
TEST_F(SheetMoveTest, ReplayEndsWhenTheCellAskedForIsNotThere) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    // Every request asks for index 40, a row the sheet does not have. A single request and an
    // unmoved current cell show that the replay stops there.
    recorder_.onEdit = [](cmcCellCapsule& r) {
        r.jumpRequest = 1;
        r.jumpCategory = r.cell->category;
        r.jumpCell = r.cell->cellId;
        r.jumpIndex = 40;
        r.jumpKey = r.key;
        return 0;
    };
    Key('7');
    EXPECT_EQ(recorder_.edits.size(), 1u);
    EXPECT_EQ(Current(), std::make_pair(1, 1));
}

TEST_F(SheetMoveTest, MouseOutsideTheCellsDoesNothing) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    // The point lies 20 pixels right of and below the last cell, and the two assertions keep it
    // inside the viewport, so the events do reach the grid.
    const QRect last = Grid().CellRect(4, 12);
    const QPoint outside(last.right() + 20, last.bottom() + 20);
    ASSERT_LT(outside.x(), Grid().viewport()->width());
    ASSERT_LT(outside.y(), Grid().viewport()->height());
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, outside);
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, outside);
    QTest::mouseMove(Grid().viewport(), outside);
    EXPECT_TRUE(recorder_.edits.empty());
    EXPECT_FALSE(Sheet().PopupMenu()->isVisible());
    EXPECT_EQ(Current(), std::make_pair(1, 1));
}

TEST_F(SheetMoveTest, RightClickAndTheMenuKeyOpenThePopupMenu) {
    Open("GI_Sheet_TChan");
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, Centre(3, 4));
    EXPECT_EQ(Current(), std::make_pair(3, 4));
    EXPECT_TRUE(Sheet().PopupMenu()->isVisible());
    Sheet().PopupMenu()->hide();

    // A keyboard context-menu event carries no useful position, so the menu opens at the
    // bottom-left corner of the current cell, mapped to global coordinates.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint(), Qt::NoModifier);
    QApplication::sendEvent(&Grid(), &key);
    EXPECT_TRUE(Sheet().PopupMenu()->isVisible());
    const QRect cell = Grid().CellRect(3, 4);
    EXPECT_EQ(Sheet().PopupMenu()->pos(), Grid().viewport()->mapToGlobal(cell.bottomLeft()));
    Sheet().PopupMenu()->hide();
}

TEST_F(SheetMoveTest, DoubleClickOnTheCurrentCellSendsAMouseChoice) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    // The first click of a double click makes the cell current.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Centre(2, 3));
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, Centre(2, 3));
    EXPECT_EQ(Current(), std::make_pair(2, 3));
    ASSERT_EQ(recorder_.edits.size(), 1u);
    EXPECT_EQ(recorder_.edits[0].request.key, 256);
}

// --- list mode

class SheetListTest : public SheetFixture {
protected:
    // opener_ stands for the cell that opened the list, and opening_ is a request pointing at it;
    // a pick is reported against this cell.
    SheetListTest() {
        opener_.category = 0;
        opener_.cellId = Id("CL_Mch_Nar");
        opening_ = std::make_unique<cmcCellCapsule>();
        opening_->cell = &opener_;
    }
    cuiSheet& OpenList() {
        cuiSheet& s = Open("GI_Sheet_Sel_Comm_Wide", [this](cuiSheet& sheet) {
            sheet.SetListMode(true);
            RecordOwner(sheet);
        });
        // Each request is stored as a Pick with its mode and its cell. When it links another
        // request, that request's cell and key are stored too, otherwise null and -1.
        recorder_.onEdit = [this](cmcCellCapsule& r) {
            picks_.push_back({r.mode, r.cell, r.linkedRequest ? r.linkedRequest->cell : nullptr,
                              r.linkedRequest ? r.linkedRequest->key : -1});
            return 0;
        };
        return s;
    }
    struct Pick {
        int32_t mode;
        const cmcCellObj* cell;
        const cmcCellObj* picked;
        int32_t pickedKey;
    };
    // A single pick must come from the opener, name the current cell as the picked one with key 0,
    // and leave the host hidden. how names the gesture in the failure messages.
    void ExpectOnePick(const char* how) {
        ASSERT_EQ(picks_.size(), 1u) << how;
        EXPECT_EQ(picks_[0].mode, cmcCellCapsule::kModePick) << how;
        EXPECT_EQ(picks_[0].cell, &opener_) << how;
        EXPECT_EQ(picks_[0].picked, &Sheet().GetCell(Grid().Col(), Grid().Row())) << how;
        EXPECT_EQ(picks_[0].pickedKey, 0) << how;
        EXPECT_FALSE(host_.isVisible()) << how;
    }
    cmcCellObj opener_{CloningCellVocabulary()};
    std::vector<Pick> picks_;
};

TEST_F(SheetListTest, EnterPicks) {
    OpenList();
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    Key(' ');
    EXPECT_TRUE(picks_.empty()) << "other keys do nothing in a list";
    Key(Qt::Key_Return);
    ExpectOnePick("Enter");
}

TEST_F(SheetListTest, LeftReleasePicks) {
    OpenList();
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Centre(0, 1));
    ExpectOnePick("left release");
    EXPECT_EQ(Current(), std::make_pair(0, 1));
}

TEST_F(SheetListTest, DoubleClickPicks) {
    OpenList();
    // Sent as one raw double-click event, with no press or release around it, so the pick can come
    // only from the double click itself.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, Centre(0, 0), Grid().viewport()->mapToGlobal(Centre(0, 0)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid().viewport(), &dbl);
    ExpectOnePick("double click");
}

TEST_F(SheetListTest, HoverSelects) {
    OpenList();
    // Moving over row 1 with no button pressed makes it current, and nothing is picked.
    QTest::mouseMove(Grid().viewport(), Centre(0, 0));
    QTest::mouseMove(Grid().viewport(), Centre(0, 1));
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    EXPECT_TRUE(picks_.empty());
}

TEST_F(SheetListTest, MovesWrapAroundInAList) {
    OpenList();
    // The list has two rows, so Up from row 0 wraps to row 1 and Down from row 1 wraps to row 0.
    Key(Qt::Key_Up);
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), std::make_pair(0, 0));
    // Page keys run to the end and stop there.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Current(), std::make_pair(0, 1));
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

// Shared by the drawing tests: it reads pixels from a shot and colours from the grid's palette.
class SheetDrawTestBase : public SheetFixture {
protected:
    using Cells = std::set<std::pair<int, int>>;
    // Every cell of the columns in the rows, both ranges inclusive.
    static Cells Block(int c0, int c1, int r0, int r1) {
        Cells out;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                out.insert({c, r});
        return out;
    }
    // The colour of a pixel of the shot at a point of the grid's client area.
    QColor At(const QImage& shot, QPoint p) {
        // Shots are taken in the sheet panel's coordinates, so a viewport point is first mapped
        // into the panel.
        return QColor(shot.pixel(Grid().viewport()->mapTo(Sheet().SheetPanel(), p)));
    }
    QColor Palette(QPalette::ColorRole role) { return Grid().palette().color(role); }
};

class SheetDrawTest : public SheetDrawTestBase {};

// One redraw event and the block of cells it must redraw. value is resolved with Id when
// isCellName is set and is otherwise parsed as a number.
struct RedrawCase {
    int event;
    const char* value; // a cell name, or a number
    bool isCellName;
    int c0, c1, r0, r1; // the cells redrawn; c0 -1 for none
};

// Each case pairs an event and its argument with the cells expected: whole rows 1 to 12, column 2
// alone for a cell name, one row, rows 1 to 3, rows 11 to 12, or nothing.
const RedrawCase kRedrawCases[] = {
    {13, "0", false, 0, 4, 1, 12},           {14, "2", false, 0, 4, 1, 12}, // the channel category
    {14, "6", false, -1, 0, 0, 0}, // a category no cell of the sheet has
    {15, "CL_Mch_FreqT", true, 2, 2, 1, 12}, {16, "3", false, 0, 4, 4, 4},  {17, "2", false, 0, 4, 1, 3},
    {18, "10", false, 0, 4, 11, 12},
};

TEST_F(SheetDrawTest, RedrawEventsRedrawTheirCells) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    for (const RedrawCase& c : kRedrawCases) {
        Settle();
        const int value = c.isCellName ? Id(c.value) : std::stoi(c.value);
        // Each event goes through Send and then processEvents, so the redraws it queues are
        // painted before the recorded draws are compared.
        gEvMan->Send(c.event, 0, value);
        QApplication::processEvents();
        const Cells expected = c.c0 < 0 ? Cells{} : Block(c.c0, c.c1, c.r0, c.r1);
        EXPECT_EQ(recorder_.draws, expected) << "event " << c.event << " " << c.value;
    }
}

TEST_F(SheetDrawTest, CurrentCellHighlightWithAndWithoutFocus) {
    Open("GI_Sheet_TChan");
    Key(Qt::Key_Down);
    const QRect cell = Grid().CellRect(1, 2);
    // Pixels are read one step inside the cell's top-left corner.
    const QPoint corner = cell.topLeft() + QPoint(1, 1);
    const QImage focused = Shot("focused");
    // The current cell (1, 2) fills with Highlight while the grid has focus, and the row below
    // keeps Base.
    EXPECT_EQ(At(focused, corner), Palette(QPalette::Highlight));
    EXPECT_EQ(At(focused, Grid().CellRect(1, 3).topLeft() + QPoint(1, 1)), Palette(QPalette::Base));

    Grid().clearFocus();
    QApplication::processEvents();
    const QImage unfocused = Shot("unfocused");
    // Without focus, the current cell is drawn with Button instead.
    EXPECT_EQ(At(unfocused, corner), Palette(QPalette::Button));
}

TEST_F(SheetDrawTest, LineSelectionIsHighlighted) {
    Open("GI_Sheet_TChan");
    // One Shift+Down from (1, 1) marks rows 1 and 2 across columns 1 to 4, and row 3 stays
    // unmarked.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    const QImage shot = Shot("lines");
    for (int c = 1; c < 5; ++c) {
        EXPECT_EQ(At(shot, Grid().CellRect(c, 1).topLeft() + QPoint(1, 1)), Palette(QPalette::Highlight))
            << c;
        EXPECT_EQ(At(shot, Grid().CellRect(c, 2).topLeft() + QPoint(1, 1)), Palette(QPalette::Highlight))
            << c;
        EXPECT_EQ(At(shot, Grid().CellRect(c, 3).topLeft() + QPoint(1, 1)), Palette(QPalette::Base)) << c;
    }
}

TEST_F(SheetDrawTest, BottomRule) {
    Open("GI_Sheet_TChan");
    const QImage shot = Shot("rule");
    // Grey under window-coloured cells, white under others; none without 'B'.
    const QRect name = Grid().CellRect(4, 5);
    // The rule lies on the cell's bottom pixel row; the row just above it still shows the cell's
    // own background.
    EXPECT_EQ(At(shot, QPoint(name.left() + 2, name.bottom())), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(At(shot, QPoint(name.left() + 2, name.bottom() - 1)), Palette(QPalette::Base));
    const QRect header = Grid().CellRect(2, 0);
    EXPECT_EQ(At(shot, QPoint(header.left() + 2, header.bottom())), QColor(Qt::white));
    const QRect freq = Grid().CellRect(2, 5);
    EXPECT_EQ(At(shot, QPoint(freq.left() + 2, freq.bottom())), Palette(QPalette::Base));
}

TEST_F(SheetDrawTest, WarningAndErrorMarks) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    const int32_t freqT = Id("CL_Mch_FreqT");
    recorder_.onDraw = [freqT](cmcCellCapsule& r) {
        if (r.cell->cellId != freqT) return;
        if (r.cell->index == 3) {
            r.markFlags.warning = true;
            r.markPosition = 1;
        }
        if (r.cell->index == 4) {
            r.markFlags.error = true;
            r.markPosition = 2;
        }
    };
    // evRedrawSheet redraws every cell, so onDraw sets the marks for rows 4 and 5, which hold
    // indexes 3 and 4, before the shot is taken.
    gEvMan->Send(evRedrawSheet);
    const QImage shot = Shot("marks");
    // e is the mark size in pixels. The warning sits e / 8 in from the left edge and the error e +
    // 1 in from the right edge, and both start at bottom + 1 - 16 - 1 = bottom - 16, ending one
    // pixel above the cell's bottom row.
    constexpr int e = 16;
    const QImage warning = images_[10].pixmap(e, e).toImage();
    const QImage error = images_[11].pixmap(e, e).toImage();
    // At the left edge, and at the right edge.
    const QRect w = Grid().CellRect(2, 4);
    const QRect x = Grid().CellRect(2, 5);
    const QPoint wAt(w.left() + e / 8, w.bottom() + 1 - e - 1);
    // w and x are in the same column, so w's left edge and width also place the error mark in row
    // 5.
    const QPoint xAt(w.left() + w.width() - e - 1, x.bottom() + 1 - e - 1);
    // Only fully opaque icon pixels are compared, since blended ones depend on the background.
    // More than 20 such pixels must exist for the comparison to mean anything.
    int same = 0, total = 0;
    for (int dy = 0; dy < e; ++dy)
        for (int dx = 0; dx < e; ++dx) {
            if (qAlpha(warning.pixel(dx, dy)) == 255) {
                ++total;
                same += At(shot, wAt + QPoint(dx, dy)) == QColor(warning.pixel(dx, dy));
            }
            if (qAlpha(error.pixel(dx, dy)) == 255) {
                ++total;
                same += At(shot, xAt + QPoint(dx, dy)) == QColor(error.pixel(dx, dy));
            }
        }
    ASSERT_GT(total, 20);
    EXPECT_EQ(same, total);
    // A cell without a mark shows none.
    EXPECT_EQ(At(shot, QPoint(w.left() + e / 2, Grid().CellRect(2, 6).bottom() - e / 2)),
              Palette(QPalette::Base));
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetBusTest : public SheetFixture {
protected:
    // Record is registered with this as its user data and removed again in the destructor, if
    // gEvMan is still set.
    void Listen() { gEvMan->AddListener(&SheetBusTest::Record, this); }
    ~SheetBusTest() override {
        if (gEvMan) gEvMan->RemoveListener(&SheetBusTest::Record, this);
    }
    // Every event except evQueryBank is kept with its type, parameters, text and data, in the
    // order it was sent.
    static void Record(void* user, const cmcEvent& ev) {
        auto* self = static_cast<SheetBusTest*>(user);
        if (ev.type == evQueryBank) return;
        self->seen_.push_back({ev.type, ev.p1, ev.p2, ev.Text(), ev.data});
    }
    struct Seen {
        int32_t type;
        intptr_t p1, p2;
        std::string text;
        std::vector<uint8_t> data;
    };
    // Returns the recorded events of one type, keeping their order.
    std::vector<Seen> Of(int32_t type) const {
        std::vector<Seen> out;
        for (const Seen& s : seen_)
            if (s.type == type) out.push_back(s);
        return out;
    }
    std::vector<Seen> seen_;
};

TEST_F(SheetBusTest, FocusBuildsAndDropsTheCellsPopupMenu) {
    Listen();
    cuiSheet& s = Open("GI_Sheet_TChan");
    ASSERT_NE(s.PopupMenuItems(), nullptr);
    EXPECT_EQ(s.PopupMenu()->actions().size(), 2);
    const std::vector<Seen> built = Of(evBuildMenuItems);
    ASSERT_FALSE(built.empty());
    // The build request names the popup's item container by its bus id in p1 and the menu
    // definition GI_PMenu_TChan in its text.
    EXPECT_EQ(built.back().p1, cuiMenu::BusId(s.PopupMenuItems()));
    EXPECT_EQ(built.back().p2, 20);
    EXPECT_EQ(built.back().text, "GI_PMenu_TChan");
    EXPECT_FALSE(Of(evUpdateMenus).empty());

    // The menu's own items ask which cell they act on; the sheet answers.
    Key(Qt::Key_Down);
    // The question is addressed to the popup menu's bus id. The sheet answers with its current
    // cell, FreqR index 1 after one Down, and stays silent for an id that is not its menu.
    const std::vector<cmcEvAns> answers =
        gEvMan->SendWithAnswer(evQueryCurrentCell, cuiMenu::BusId(s.PopupMenu()));
    cmcCellObj current{CloningCellVocabulary()};
    ASSERT_TRUE(cuiMenu::CellFromAnswers(answers, current));
    EXPECT_EQ(current.cellId, Id("CL_Mch_FreqR"));
    EXPECT_EQ(current.index, 1);
    EXPECT_TRUE(gEvMan->SendWithAnswer(evQueryCurrentCell, 12345).empty()) << "another menu's question";

    seen_.clear();
    // Losing focus drops the items again, with exactly one clear request and one menu update.
    Grid().clearFocus();
    EXPECT_EQ(s.PopupMenuItems(), nullptr);
    ASSERT_EQ(Of(evClearMenuItems).size(), 1u);
    EXPECT_EQ(Of(evClearMenuItems)[0].p2, 20);
    EXPECT_EQ(Of(evUpdateMenus).size(), 1u);
}

TEST_F(SheetBusTest, ANewCurrentCellIsPosted) {
    Open("GI_Sheet_TChan");
    // Advancing the scheduler before listening lets whatever the opening posted go out first, so
    // only the move's post is seen.
    scheduler_.Advance(20);
    Listen();
    Key(Qt::Key_Right);
    scheduler_.Advance(20);
    const std::vector<Seen> moved = Of(evCellSelected);
    ASSERT_EQ(moved.size(), 1u);
    // The payload holds three int32 values: the category, the cell id and the index of the new
    // cell (2, 1), which is index 0.
    ASSERT_EQ(moved[0].data.size(), 12u);
    int32_t address[3];
    std::memcpy(address, moved[0].data.data(), sizeof address);
    EXPECT_EQ(address[0], Sheet().GetCell(2, 1).category);
    EXPECT_EQ(address[1], Id("CL_Mch_FreqT"));
    EXPECT_EQ(address[2], 0);
    EXPECT_FALSE(Of(evStatusText).empty()) << "a selection clears the status message";
}

TEST_F(SheetBusTest, ACommittedFrequencyRedrawsItsRow) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    Settle();
    Key('1');
    QTest::keyClicks(Sheet().Editor(), "46.52");
    QTest::keyClick(Sheet().Editor(), Qt::Key_Return);
    QApplication::processEvents();
    // The cell and the rest of its record's row: the transmit frequency follows.
    for (int c = 0; c < 5; ++c)
        EXPECT_TRUE(recorder_.draws.count({c, 1})) << c;
    // Row 2 holds another record and must not be redrawn.
    EXPECT_FALSE(recorder_.draws.count({1, 2}));
}

TEST_F(SheetBusTest, TheEditorTakesAtMost1024Characters) {
    Open("GI_Sheet_TChan");
    Key('1');
    ASSERT_TRUE(Sheet().EditorVisible());
    // The 2000 inserted characters are cut at the editor's limit of 1024.
    Sheet().Editor()->insert(QString(2000, 'B'));
    EXPECT_EQ(Sheet().Editor()->text().size(), 1024);
    QTest::keyClick(Sheet().Editor(), Qt::Key_Escape);
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetInputTest : public SheetFixture {};

TEST_F(SheetInputTest, RepeatedLinesAreParsedAgain) {
    // GI_Sheet_TLoop repeats a two-line block: six rows alternate between FreqR and FreqT, each
    // with index 0, and a seventh row follows them.
    cuiSheet& s = Open("GI_Sheet_TLoop");
    ASSERT_EQ(s.RowCount(), 7);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(s.GetCell(0, r).cellId, Id(r % 2 == 0 ? "CL_Mch_FreqR" : "CL_Mch_FreqT")) << r;
        EXPECT_EQ(s.GetCell(0, r).index, 0) << "a line between repeats is no copy: " << r;
    }
    // The repeats are made after the whole directive line, SelectOFF included.
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(s.GetCellId(0, r).flags & clsSheetCellId::kMayJoin, r < 2 ? clsSheetCellId::kMayJoin : 0)
            << r;
    EXPECT_EQ(s.MultiSelectMode(), 1);
}

TEST_F(SheetInputTest, TypedCharactersReachTheCellsAsTheirBytes) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    auto type = [this](const QString& text) {
        // Key_unknown with only a text stands for a typed character that has no key code, so the
        // sheet must take the byte from the text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&Grid(), &press);
    };
    type(QString::fromUtf8("\xc3\xa9"));     // e acute, byte 0xE9
    type(QString::fromUtf8("\xe2\x82\xac")); // the euro sign has no byte
    QTest::keyClick(&Grid(), Qt::Key_Backspace);
    // Only two requests arrive, é as 0xE9 and Backspace as 8, because the euro sign sends nothing.
    ASSERT_EQ(recorder_.edits.size(), 2u);
    EXPECT_EQ(recorder_.edits[0].request.key, 0xE9);
    EXPECT_EQ(recorder_.edits[1].request.key, 8);
}

TEST_F(SheetInputTest, AnOpenPopupMenuIsNoFocusLoss) {
    cuiSheet& s = Open("GI_Sheet_TChan");
    // Opening the popup takes focus away from the grid, yet the popup's items must survive that.
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, Centre(2, 2));
    ASSERT_TRUE(s.PopupMenu()->isVisible());
    QApplication::processEvents();
    EXPECT_NE(s.PopupMenuItems(), nullptr) << "the menu's items stay while it is open";
    s.PopupMenu()->hide();
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetSpanTest : public SheetDrawTestBase {};

TEST_F(SheetSpanTest, TailCellsFollowTheirSelectableCell) {
    // On GI_Sheet_TSpan, column 1 holds tail cells that belong to the selectable cell in column 0
    // of the same row.
    Open("GI_Sheet_TSpan", [this](cuiSheet& s) { RecordOwner(s); });
    recorder_.onEdit = [](cmcCellCapsule&) { return 0; };
    ASSERT_EQ(Current(), std::make_pair(0, 0));
    const QImage shot = Shot("span");
    EXPECT_EQ(At(shot, Grid().CellRect(1, 0).topLeft() + QPoint(1, 1)), Palette(QPalette::Highlight))
        << "the tail of the current cell";
    EXPECT_EQ(At(shot, Grid().CellRect(1, 1).topLeft() + QPoint(1, 1)), Palette(QPalette::Base));

    // A double click on the tail is one on its selectable cell.
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, Centre(1, 0));
    ASSERT_EQ(recorder_.edits.size(), 1u);
    EXPECT_EQ(std::make_pair(recorder_.edits[0].col, recorder_.edits[0].row), std::make_pair(0, 0));
    EXPECT_EQ(recorder_.edits[0].request.key, 256);

    // A right click on the tail of another row selects that row's cell.
    QTest::mouseClick(Grid().viewport(), Qt::RightButton, {}, Centre(1, 1));
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    Sheet().PopupMenu()->hide();
}

TEST_F(SheetSpanTest, AClickOnATailSelectsItsCellAlone) {
    // The press makes the tail's cell current before the button counts as
    // held: on a sheet of ranges the click itself stretches none.
    Open("GI_Sheet_TSpanRange");
    ASSERT_EQ(Current(), std::make_pair(0, 0));
    // A plain click on the tail in row 2 moves to (0, 2) and marks nothing, not even the row that
    // was current before.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Centre(1, 2));
    EXPECT_EQ(Current(), std::make_pair(0, 2));
    EXPECT_FALSE(Sheet().RangeShown());
    EXPECT_FALSE(Sheet().IsCellMarked(0, 0));
    EXPECT_FALSE(Sheet().IsCellMarked(0, 1));
    // Shift stretches the range as ever.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(1, 0));
    EXPECT_EQ(Current(), std::make_pair(0, 0));
    EXPECT_TRUE(Sheet().RangeShown());
    // The Shift click back at row 0 marks rows 0 to 2, running from the anchor at row 2.
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(Sheet().IsCellMarked(0, r)) << r;
}

TEST_F(SheetSpanTest, ContinuationCellsShowTheTextOnTheirLeft) {
    Open("GI_Sheet_TSpan");
    const QImage shot = Shot("span-continued");
    // The long caption runs on into the '+' cell of its row; the short one does not.
    auto inked = [&](int col, int row) {
        const QRect r = Grid().CellRect(col, row);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += At(shot, QPoint(x, y)) != Palette(QPalette::Base);
        return n;
    };
    EXPECT_GT(inked(3, 0), 0);
    EXPECT_EQ(inked(3, 1), 0);
}

class SheetRangeTest : public SheetFixture {};

TEST_F(SheetRangeTest, ARangeTheCellAnswersIsSelected) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    // The owner answers every request with records 1 to 3 as a range; F2 at (2, 2) sends one.
    // Records 1 to 3 are rows 2 to 4, so those rows get kSelected in column 2 and marks in every
    // non-fixed column.
    recorder_.onEdit = [](cmcCellCapsule& r) {
        r.rangeRequest = true;
        r.rangeFirst = 1;
        r.rangeLast = 3;
        return 0;
    };
    Key(Qt::Key_Right);
    Key(Qt::Key_Down);
    ASSERT_EQ(Current(), std::make_pair(2, 2));
    Key(Qt::Key_F2);
    EXPECT_TRUE(Sheet().RangeShown());
    for (int r = 1; r < Sheet().RowCount(); ++r) {
        const bool in = r >= 2 && r <= 4;
        EXPECT_EQ(static_cast<bool>(Sheet().GetCellId(2, r).flags & clsSheetCellId::kSelected), in) << r;
        for (int c = 1; c < Sheet().ColCount(); ++c)
            EXPECT_EQ(Sheet().IsCellMarked(c, r), in) << c << "," << r;
    }
    // The far end of the range is the anchor: extending goes on from there.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    // The far end is row 4, and Shift+Down moves the current cell from row 2 to row 3, so rows 3
    // and 4 stay marked.
    for (int r = 1; r < Sheet().RowCount(); ++r)
        EXPECT_EQ(Sheet().IsCellMarked(2, r), r >= 3 && r <= 4) << r;
}

TEST_F(SheetRangeTest, NoRangeWhileRowsAreDeleted) {
    Open("GI_Sheet_TChan");
    {
        // RowsDeleting holds the host in its deleting state for the scope of the block, and a
        // Shift move inside it starts no range.
        const CellHost::RowsDeleting deleting(Engine().Host());
        Key(Qt::Key_Down, Qt::ShiftModifier);
    }
    EXPECT_FALSE(Sheet().RangeShown());
    EXPECT_FALSE(Sheet().IsCellMarked(1, 1));
}

// A move that comes while the delete command's events take its rows out
// starts no range; once they are out, Shift extends again.
TEST_F(SheetRangeTest, TheDeleteCommandsOwnEventsStartNoRange) {
    // The priority channels A and B, which no delete takes, lie outside the row deleted.
    Doc().WorkingImage().SetWord(layout::kRefAChannel, 2);
    Doc().WorkingImage().SetWord(layout::kRefBChannel, 2);
    Open("GI_Sheet_TChan");
    using Self = std::remove_pointer_t<decltype(this)>;
    struct Seen {
        Self* test;
        std::vector<bool> deleting;
        std::vector<bool> ranged;
    } seen{this, {}, {}};
    // On each evRemoveChannelRow the listener records whether rows are being deleted, presses
    // Shift+Down at that moment, and records whether a range showed.
    const auto onEvent = [](void* user, const cmcEvent& ev) {
        if (ev.type != evRemoveChannelRow) return;
        auto* s = static_cast<Seen*>(user);
        s->deleting.push_back(s->test->Engine().Host().DeletingRows());
        s->test->Key(Qt::Key_Down, Qt::ShiftModifier);
        s->ranged.push_back(s->test->Sheet().RangeShown());
    };
    gEvMan->AddListener(onEvent, &seen);
    // The delete asks about holding data, and the expected box is answered with OK, so the delete
    // goes ahead.
    boxes_.Expect("hold data", plat::IDOK);
    // SendEdit with key 0 and the CL_PMenu_Delete cell index sends the delete command for the
    // current cell.
    Sheet().SendEdit(Grid().Col(), Grid().Row(), 0, Engine().Vocabulary().CellIndex("CL_PMenu_Delete"));
    gEvMan->RemoveListener(onEvent, &seen);
    // Exactly one row removal came, during the delete, and the Shift move inside it showed no
    // range. Afterwards the flag is clear and bank 0 holds two channels.
    EXPECT_EQ(seen.deleting, std::vector<bool>{true});
    EXPECT_EQ(seen.ranged, std::vector<bool>{false});
    EXPECT_FALSE(Engine().Host().DeletingRows());
    EXPECT_EQ(GetBankChannelCount(Doc().WorkingImage(), 0), 2);
    EXPECT_FALSE(Sheet().RangeShown());

    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(Sheet().RangeShown());
}

// Collects p2 of every evObjectDestroyed event into the vector passed as user data.
void RecordGone(void* user, const cmcEvent& ev) {
    if (ev.type == evObjectDestroyed) static_cast<std::vector<intptr_t>*>(user)->push_back(ev.p2);
}

TEST_F(SheetRangeTest, TheSheetTellsItsGridIsGone) {
    Open("GI_Sheet_TChan");
    std::vector<intptr_t> gone;
    gEvMan->AddListener(&RecordGone, &gone);
    // The grid's address is taken before the reset, because Grid() refers into the sheet that is
    // then destroyed.
    const auto grid = reinterpret_cast<intptr_t>(&Grid());
    sheet_.reset();
    gEvMan->RemoveListener(&RecordGone, &gone);
    EXPECT_EQ(gone, std::vector<intptr_t>{grid});
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetZoomTest : public SheetDrawTestBase {};

TEST_F(SheetZoomTest, TheFontSizeSettingScalesTheSheet) {
    // The font height and row height at the default setting are the base for the scaled sheet.
    const int32_t base = Open("GI_Sheet_TChan").BaseCell().font->height;
    const int rowHeight = Grid().RowHeight(1);
    sheet_.reset();
    // 300 percent must triple the base cell's font height, and rows must grow to more than double
    // their height.
    gEnviron->FontSizePercentage = 300;
    cuiSheet& s = Open("GI_Sheet_TChan");
    EXPECT_EQ(s.BaseCell().font->height, 3 * base);
    EXPECT_GT(Grid().RowHeight(1), 2 * rowHeight);
    Shot("zoom");
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetLifetimeTest : public SheetFixture {};

// A command the cell runs may close the sheet that sent it.
TEST_F(SheetLifetimeTest, AnOwnerMayCloseTheSheet) {
    Open("GI_Sheet_TChan", [this](cuiSheet& s) { RecordOwner(s); });
    // The owner closes the sheet inside the request and still asks for a replay. SendEdit must
    // stop after that one request and pause not at all.
    recorder_.onEdit = [this](cmcCellCapsule& r) {
        r.jumpKey = 'x';
        sheet_.reset();
        return 0;
    };
    // sheet_ is reset during the call, so the raw pointer is taken first to make the call with.
    cuiSheet* sheet = sheet_.get();
    sheet->SendEdit(1, 1, '5', 0);
    EXPECT_EQ(sheet_, nullptr);
    EXPECT_EQ(recorder_.edits.size(), 1u);
    EXPECT_TRUE(sleeps_.pauses.empty());
}

TEST_F(SheetLifetimeTest, AListWithoutOpenerOnlyCloses) {
    // No opening request is set up here, so Enter has no opener to pick for and only hides the
    // host.
    Open("GI_Sheet_Sel_Comm_Wide", [this](cuiSheet& s) {
        s.SetListMode(true);
        RecordOwner(s);
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(recorder_.edits.empty());
    EXPECT_FALSE(host_.isVisible());
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetMouseRangeTest : public SheetFixture {};

TEST_F(SheetMouseRangeTest, ShiftClickAndDragExtendTheLines) {
    Open("GI_Sheet_TChan");
    // A plain click at (2, 2) and then a Shift click at (3, 4) mark rows 2 to 4.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Centre(2, 2));
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(3, 4));
    EXPECT_EQ(Current(), std::make_pair(3, 4));
    for (int r = 1; r < Sheet().RowCount(); ++r)
        EXPECT_EQ(Sheet().IsCellMarked(1, r), r >= 2 && r <= 4) << r;

    // A plain click starts afresh; dragging with the button held extends.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Centre(1, 6));
    EXPECT_FALSE(Sheet().RangeShown());
    // Press at row 6, move to row 8 with the button held, then release: rows 6 to 8 are marked and
    // row 8 is current.
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, Centre(1, 6));
    QTest::mouseMove(Grid().viewport(), Centre(1, 8));
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, Centre(1, 8));
    EXPECT_EQ(Current(), std::make_pair(1, 8));
    for (int r = 1; r < Sheet().RowCount(); ++r)
        EXPECT_EQ(Sheet().IsCellMarked(4, r), r >= 6 && r <= 8) << r;
}

TEST_F(SheetMouseRangeTest, HoldingTheButtonPastTheEdgeMovesOnInTime) {
    Open("GI_Sheet_TChan");
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, {}, Centre(2, 2));
    const QRect last = Grid().CellRect(2, 12);
    // Holding the button 30 pixels below the last row moves nothing at once. Each kTimedScrollMs
    // of scheduler time then moves one row down, and the release stops the timed moves.
    QTest::mouseMove(Grid().viewport(), QPoint(last.center().x(), last.bottom() + 30));
    EXPECT_EQ(Current(), std::make_pair(2, 2));
    scheduler_.Advance(cuiGrid::kTimedScrollMs);
    EXPECT_EQ(Current(), std::make_pair(2, 3));
    scheduler_.Advance(cuiGrid::kTimedScrollMs);
    EXPECT_EQ(Current(), std::make_pair(2, 4));
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 30));
    scheduler_.Advance(cuiGrid::kTimedScrollMs);
    EXPECT_EQ(Current(), std::make_pair(2, 4)) << "released: no more moves";
    for (int r = 1; r < Sheet().RowCount(); ++r)
        EXPECT_EQ(Sheet().IsCellMarked(1, r), r >= 2 && r <= 4) << r;
}

TEST_F(SheetMouseRangeTest, ARowThatMayNotJoinEndsTheRange) {
    Open("GI_Sheet_TLoop");
    // On GI_Sheet_TLoop only rows 0 and 1 carry kMayJoin, so a range started at row 0 holds for
    // row 1 and falls away on reaching row 2.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Current(), std::make_pair(0, 1));
    EXPECT_TRUE(Sheet().RangeShown());
    EXPECT_TRUE(Sheet().IsCellMarked(0, 0));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Current(), std::make_pair(0, 2));
    EXPECT_FALSE(Sheet().RangeShown()) << "row 2 may not join a range";
    EXPECT_FALSE(Sheet().IsCellMarked(0, 0));
    EXPECT_FALSE(Sheet().IsCellMarked(0, 1));
}

} // namespace
} // namespace uitest

namespace uitest {
namespace {

class SheetBankTest : public SheetFixture {};

TEST_F(SheetBankTest, TheBankOverviewFollowsTheImage) {
    Open("GI_Sheet_TBanks", [this](cuiSheet& s) { RecordOwner(s); });
    QApplication::processEvents();
    // recorder_.texts maps (column, row) to the text drawn there; column 1 of row 1 shows bank 0's
    // channel count, 3 at first.
    EXPECT_EQ(recorder_.texts[std::make_pair(1, 1)], "3");
    EXPECT_EQ(recorder_.texts[std::make_pair(1, 2)], "0");
    // Row 2 of bank 0 holds nothing any more.
    datCh ch(&Doc().WorkingImage());
    const int32_t kind = ModelClassOf(gEnviron->ModelType);
    // Clearing both frequencies of channel record 2 empties it, and after evRedrawSheet bank 0's
    // count drops from 3 to 2.
    ch.Load(kind, 2);
    ch.rxFreq = ch.txFreq = 0;
    ch.Store(kind, 2);
    gEvMan->Send(evRedrawSheet);
    QApplication::processEvents();
    EXPECT_EQ(recorder_.texts[std::make_pair(1, 1)], "2");
    Shot("banks");
}

} // namespace
} // namespace uitest
