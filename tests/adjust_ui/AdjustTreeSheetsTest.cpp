// The adjustment program's tree, menus and sheets over its shipped overlay:
// every node of its tree opens its sheet through the main window's sheet
// factory, with every cell naming a cell of the program's own table and
// reaching one of its cases, for every model.
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/AdjustMain.h"
#include "adjust/ui/iuiSh_MchAdj.h"
#include "adjust/ui/iuiTreeAdj.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/CellEngine.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageLayout.h"
#include "platform/Fatal.h"
#include "tests/adjust/AdjustDocumentFixture.h"
#include "tests/support/OverlayCells.h"
#include "tests/support/TestEngine.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/SheetDefinition.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMain.h"
#include "ui/cuiSheet.h"
#include "ui/iuiRptSetWin.h"
#include "ui/iuiTree.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

const std::set<std::string> kPictures = {"GI_Sheet_Adj_Tx", "GI_Sheet_Adj_Rx", "GI_Sheet_Adj_Param",
                                         "GI_Sheet_Adj_Set_Common", "GI_Sheet_Set_FiveToneRx"};

class AdjustTreeSheetsTest : public adjtest::AdjustDocumentFixture {
protected:
    void Settle() {
        scheduler_.Advance(100);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The cells of the sheet that name no cell of the table or reach no case.
    std::vector<std::string> Unresolved(const cuiSheet& sheet) {
        const CellEngine& engine = Engine();
        const CellVocabulary& v = engine.Vocabulary();
        std::vector<std::string> bad;
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                const cmcCellObj& cell = *sheet.GetCellId(c, r).cell;
                if (cell.cellId == v.NoCell() || cell.cellId == 0) continue;
                if (cell.cellId < 0 || cell.cellId >= v.CellCount() || cell.category < 0 ||
                    cell.category > v.NoCategory() ||
                    !(engine.Cases().Has(cell.cellId) || engine.Cases().IsEmptyId(cell.cellId)))
                    bad.push_back(sheet.Name() + ": " + std::to_string(c) + "," + std::to_string(r) + " " +
                                  v.CellName(cell.cellId));
            }
        return bad;
    }
};

TEST_F(AdjustTreeSheetsTest, EveryNodeOpensItsSheetWithEveryCellResolvedForEveryModel) {
    StartAdjust();
    for (int32_t model = 0; model < 10; ++model) {
        SCOPED_TRACE("model " + std::to_string(model));
        gEnviron->ModelType = model;
        adj::indMainAdj window(Doc());
        TForm1 form(window);
        Settle();
        ASSERT_NE(window.Tree(), nullptr);
        std::set<std::string> opened;
        for (QTreeWidgetItemIterator it(window.Tree()->View()); *it; ++it) {
            // Every bank opens the same sheet: the first and the last stand for them.
            const int32_t bank = iuiTree::BankOfNode(*it);
            if (bank > 0 && bank < 127) continue;
            window.Tree()->View()->setCurrentItem(*it);
            try {
                window.OnTreeChange();
                Settle();
            } catch (const plat::FatalError& e) {
                ADD_FAILURE() << (*it)->text(0).toStdString() << ": " << e.what();
                continue;
            }
            cuiSheet* sheet = window.Sheet();
            if (!sheet || !opened.insert(sheet->GetDefinition()).second) continue;
            EXPECT_GT(sheet->RowCount(), 1) << sheet->Name();
            EXPECT_EQ(Unresolved(*sheet), std::vector<std::string>{});
            // A few of them as the user sees them.
            if (model == 0 && kPictures.contains(sheet->Name()))
                uitest::SavePicture(form.grab(), QString::fromStdString("adj24ovl_" + sheet->Name()));
        }
        // The adjustment sheets, the parameters and the settings, its own and the shared, are all reached.
        for (const char* name :
             {"GI_Sheet_Adj_TestCh", "GI_Sheet_Adj_Tx", "GI_Sheet_Adj_Rx", "GI_Sheet_Adj_Levels",
              "GI_Sheet_Adj_Param", "[St_Common]GI_Sheet_Set_Maker", "[St_Common]GI_Sheet_Adj_Set_Common",
              "[St_Common]GI_Sheet_Set_UserTone", "[St_Common]GI_Sheet_Set_Msk"})
            EXPECT_TRUE(opened.contains(name)) << name;
        EXPECT_TRUE(opened.contains(adjtest::BankSheetLink(127)));
        // The repeater-site sheet, through the same factory.
        try {
            window.OpenSheet("GI_Sheet_RptSetWin,R 0");
        } catch (const plat::FatalError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_NE(window.Sheet(), nullptr);
        EXPECT_GT(window.Sheet()->RowCount(), 1);
        EXPECT_NE(dynamic_cast<adj::iuiSh_MchAdj*>(window.Sheet()), nullptr);
        EXPECT_EQ(Unresolved(*window.Sheet()), std::vector<std::string>{});
        window.CloseSheet();
        Settle();
    }
}

// Settings tables of many columns, a list entry a row: they scroll sideways
// as the channel banks do.
const std::set<std::string> kWideTables = {"GI_Sheet_Set_TwoTone",       "GI_Sheet_Set_FiveToneRx",
                                           "GI_Sheet_Set_FiveToneTx",    "GI_Sheet_Set_MskStatus",
                                           "GI_Sheet_Adj_Set_ScanLists", "GI_Sheet_Set_UserTone"};

// At the program's default window size, with the tree at its default width
// and at the wider width of before, every sheet of the tree shows every
// column without scrolling sideways; the channel banks, tables of many
// columns, scroll as the cloning program's do.
TEST_F(AdjustTreeSheetsTest, EverySheetShowsEveryColumnAtTheDefaultWindowSize) {
    StartAdjust();
    for (const int treeWidth : {200, 280})
        for (const int32_t model : {0, 3, 7, 9}) {
            SCOPED_TRACE("tree " + std::to_string(treeWidth) + ", model " + std::to_string(model));
            gEnviron->ModelType = model;
            gEnviron->SplitterV = treeWidth;
            adj::indMainAdj window(Doc());
            TForm1 form(window);
            form.resize(800, 600);
            form.show();
            Settle();
            ASSERT_NE(window.Tree(), nullptr);
            std::set<std::string> seen;
            for (QTreeWidgetItemIterator it(window.Tree()->View()); *it; ++it) {
                if (iuiTree::BankOfNode(*it) >= 0) continue;
                window.Tree()->View()->setCurrentItem(*it);
                window.OnTreeChange();
                Settle();
                cuiSheet* sheet = window.Sheet();
                if (!sheet || !sheet->Grid() || !seen.insert(sheet->GetDefinition()).second) continue;
                if (kWideTables.contains(sheet->Name())) continue;
                const cuiGrid& grid = *sheet->Grid();
                int width = 0;
                for (int32_t c = 0; c < sheet->ColCount(); ++c)
                    width += grid.ColWidth(c);
                EXPECT_LE(width, grid.viewport()->width()) << sheet->Name();
                if (model == 0 && sheet->Name() == "GI_Sheet_Adj_Rx")
                    uitest::SavePicture(form.grab(),
                                        QString("adjust-receiver-800x600-tree%1").arg(treeWidth));
            }
            EXPECT_GT(seen.size(), 5u);
        }
}

// Every cell the program's engine has a case for is on a sheet its tree
// opens for some model (no maker mode: this program has none), on a pop-up
// list, the A/D window or the radio information, a menu, the tool bar or the
// tree; the few that are not are listed with the reason.
TEST_F(AdjustTreeSheetsTest, EveryCellWithACaseIsOnASheetAUserReaches) {
    const std::map<std::string, const char*> elsewhere = {
        {"CL_Bank_SmarTrunk", "a fixed \"Non\"; the bank overview's SmarTrunk column shows each bank's flag"},
        {"CL_KDisp_PwrSW_HH", "the second entry of the power switch, which the keys sheet shows"},
        {"CL_SetM_Backlight_HH", "the second entry of the backlight, which the set mode sheet shows"},
        {"CL_Comm_Tot_Dtmf_ID_Out", "the same bit as the time-out ID out the common sheet shows"},
        {"CL_Dtmf_CodeID", "a second view of the DTMF code the DTMF sheet shows"},
        {"CL_Dtmf_CodeEmer", "a second view of the DTMF code the DTMF sheet shows"},
        {"CL_5TRx_ExoTimer", "the same byte as the two-tone external output timer"},
        {"CL_5TRx_BeepRepeatTimer", "the same byte as the two-tone beep repeat timer"},
        {"CL_5TRx_AutoTxTimer", "the same byte as the two-tone auto TX timer"},
    };
    // The warning check asks these for the tree's marks.
    const auto byName = [](const std::string& name) { return name.starts_with("CL_Check_"); };
    StartAdjust();
    std::set<std::string> sheets;
    std::set<std::string> banks;
    for (int32_t model = 0; model < 10; ++model) {
        gEnviron->ModelType = model;
        adj::indMainAdj window(Doc());
        TForm1 form(window);
        Settle();
        ASSERT_NE(window.Tree(), nullptr);
        for (QTreeWidgetItemIterator it(window.Tree()->View()); *it; ++it) {
            const SheetDefinition d = SheetDefinition::Split(cuiTree::LinkOf(*it));
            sheets.insert(d.name);
            if (iuiTree::BankOfNode(*it) >= 0) banks.insert(d.name);
        }
    }
    // Each class's own channel sheet, the same for handheld and mobile but its name.
    EXPECT_EQ(banks, (std::set<std::string>{"GI_Sheet_Mch_Lmr", "GI_Sheet_Mch_LmrLtr", "GI_Sheet_Mch_LmrP25",
                                            "GI_Sheet_Mch_Pmr", "GI_Sheet_Mch_PmrZ", "GI_Sheet_Mch_Lmr_Mob",
                                            "GI_Sheet_Mch_LmrLtr_Mob", "GI_Sheet_Mch_LmrP25_Mob",
                                            "GI_Sheet_Mch_Pmr_Mob", "GI_Sheet_Mch_PmrZ_Mob"}));
    const std::set<int32_t> reached = overlaycells::ReachedCells(
        Engine().Vocabulary(), overlaycells::OverlayKeys({TOLVANE_BIN_DIR "/QT4411R.OVL"}), sheets,
        {"GI_Sheet_Sel_", "GI_Sheet_RptSetWin", "GI_Sheet_CloneInfo", adj::iuiWinAd::kName});
    overlaycells::ExpectEveryCaseReached(Engine(), reached, elsewhere, byName);
}

// The adjustment parameters are in every model's tree, without maker mode,
// and show the adjustment bytes of the working image in each row's form:
// unsigned, signed or a word in tenths. The rows are a view: keys typed on
// the sheet change no byte of the image and send nothing to the radio.
TEST_F(AdjustTreeSheetsTest, TheParameterSheetShowsTheImagesBytesAndTakesNoKeys) {
    struct Case {
        const char* cell;
        int32_t byte;
        std::vector<uint8_t> bytes;
        const char* shown;
    };
    const Case cases[] = {
        {"CL_ADP_SQL19", 164, {200}, "200"},
        {"CL_ADP_BATTN_NU0", 88, {0xF6}, "246"},
        {"CL_ADP_SQLOP2_L1", 130, {0xF6}, "-10"},
        {"CL_ADP_SQLSC_OP", 144, {0x7F}, "127"},
        {"CL_ADP_SQLCL1_OP", 172, {0x04, 0xD2}, "123.400"},
        {"CL_ADP_TAIL_L5", 80, {0x00, 0x07}, "0.700"},
    };
    StartAdjust();
    for (int32_t model : {0, 7}) {
        SCOPED_TRACE("model " + std::to_string(model));
        gEnviron->ModelType = model;
        adj::indMainAdj window(Doc());
        TForm1 form(window);
        form.resize(900, 600);
        form.show();
        Settle();
        QTreeWidget* view = window.Tree()->View();
        QTreeWidgetItem* node = window.Tree()->FindNode("GI_Sheet_Adj_Param");
        ASSERT_NE(node, nullptr);
        view->scrollToItem(node);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
        // The tree opens the node's sheet once its change delay has passed.
        for (int i = 0; i < 4; ++i)
            Settle();
        ASSERT_NE(window.Sheet(), nullptr);
        cuiSheet& sheet = *window.Sheet();
        ASSERT_EQ(sheet.Name(), "GI_Sheet_Adj_Param");
        for (const Case& c : cases)
            for (size_t k = 0; k < c.bytes.size(); ++k)
                Doc().WorkingImage().SetByte(c.byte + static_cast<int32_t>(k), c.bytes[k]);
        const cmcEeprom image = Doc().WorkingImage();
        for (const Case& c : cases) {
            const int32_t id = adj::AdjustCellVocabulary().CellIndex(c.cell);
            int32_t col = -1, row = -1;
            for (int32_t r = 0; r < sheet.RowCount(); ++r)
                for (int32_t k = 0; k < sheet.ColCount(); ++k)
                    if (sheet.GetCell(k, r).cellId == id) std::tie(col, row) = std::pair{k, r};
            ASSERT_GE(col, 0) << c.cell;
            cmcCellCapsule request;
            sheet.PrepareRequest(col, row, request);
            Engine().Execute(request, 0);
            EXPECT_EQ(request.displayText, c.shown) << c.cell;
            // A click on the row and a value typed there.
            cuiGrid& grid = *sheet.Grid();
            grid.SetTopRow(std::max(row - 2, grid.FixedRows()));
            QApplication::processEvents();
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
            QTest::keyClicks(&grid, "57");
            QTest::keyClick(&grid, Qt::Key_Return);
            QTest::keyClick(&grid, Qt::Key_Up);
            Settle();
            EXPECT_FALSE(sheet.EditorVisible()) << c.cell;
        }
        EXPECT_TRUE(Doc().WorkingImage().IsEqual(image)) << "the keys changed the image";
        EXPECT_FALSE(Doc().CloneManager().IsBusy()) << "the keys started a transfer";
        if (model == 7) uitest::SavePicture(form.grab(), "adjust-parameters");
    }
}

} // namespace

namespace {

// The edit menu is the program's own edit cell: with no sheet cell current
// it shows the one "no item" entry under that cell's command.
TEST_F(AdjustTreeSheetsTest, TheEditMenuFillsUnderTheProgramsEditCell) {
    StartAdjust();
    adj::indMainAdj window(Doc());
    TForm1 form(window);
    Settle();
    QAction* edit = nullptr;
    for (QAction* a : form.menuBar()->actions())
        if (a->text() == QStringLiteral("&Edit")) edit = a;
    ASSERT_NE(edit, nullptr);
    if (edit->menu())
        emit edit->menu()->aboutToShow();
    else
        edit->trigger();
    Settle();
    const int32_t editCell = adj::AdjustCellVocabulary().CellIndex("CL_Menu_Edit_Top");
    EXPECT_NE(editCell, CloningCellVocabulary().CellIndex("CL_Menu_Edit_Top"));
    EXPECT_EQ(window.MainMenuSubItemCount(editCell), 1);

    // A sheet cell with a pop-up menu made current puts that menu's items there.
    window.OpenSheet(adjtest::BankSheetLink(0));
    Settle();
    ASSERT_NE(window.Sheet(), nullptr);
    window.Sheet()->Grid()->setFocus();
    window.Sheet()->SetCurrentCell(1, 1);
    Settle();
    EXPECT_EQ(window.MainMenuSubItemCount(editCell), 10) << "the row pop-up menu's items";
}

// The LTR banks sheet is where a bank's repeater site is reached: Enter on
// a bank's site cell opens the site's window.
TEST_F(AdjustTreeSheetsTest, EnterOnABanksSiteOpensThatSitesWindow) {
    StartAdjust();
    gEnviron->ModelType = 1; // LMR/LTR handheld
    adj::indMainAdj window(Doc());
    TForm1 form(window);
    form.resize(900, 600);
    form.show();
    Settle();
    QTreeWidgetItem* node = window.Tree()->FindNode("[St_Common]GI_Sheet_BankOpLtr");
    ASSERT_NE(node, nullptr);
    window.Tree()->View()->setCurrentItem(node);
    window.OnTreeChange();
    Settle();
    cuiSheet* sheet = window.Sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->Name(), "GI_Sheet_BankOpLtr");

    const CellVocabulary& v = Engine().Vocabulary();
    int32_t col = -1;
    for (int32_t c = 0; c < sheet->ColCount() && col < 0; ++c)
        if (sheet->GetCellId(c, sheet->FirstSelectableRow()).cell->cellId == v.CellIndex("CL_Mch_Rpt"))
            col = c;
    ASSERT_GE(col, 0);
    // The second bank's repeater site.
    const int32_t row = sheet->FirstSelectableRow() + 1;
    const int32_t site = sheet->GetCellId(col, row).cell->index;

    sheet->Grid()->setFocus();
    sheet->SetCurrentCell(col, row);
    uitest::GrabOnScreen(form, QStringLiteral("adjust-ltr-banks"));
    QTest::keyClick(sheet->Grid(), Qt::Key_Return);
    Settle();
    iuiRptSetWin* repeater = window.RepeaterWindow();
    ASSERT_NE(repeater, nullptr);
    char caption[40];
    // The caption counts the sites from 1.
    std::snprintf(caption, sizeof caption, " Repeater site (Site:%3d)", site + 1);
    EXPECT_EQ(repeater->Sheet()->Caption(), caption);
    EXPECT_FALSE(form.isEnabled());

    // A receive frequency typed on the new-entry row makes the site's first entry.
    const int32_t count = layout::kSiteCounts + site;
    ASSERT_EQ(Doc().WorkingImage().GetByte(count), 0);
    cuiSheet& entries = *repeater->Sheet();
    entries.Grid()->setFocus();
    // The first digit opens the cell's editor; the rest go where the focus is.
    QTest::keyClick(entries.Grid(), Qt::Key_4);
    QTest::keyClicks(QApplication::focusWidget(), "51.0125");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Doc().WorkingImage().GetByte(count), 1);

    uitest::GrabOnScreen(*repeater->Form(), QStringLiteral("adjust-repeater-window"));
    QTest::mouseClick(repeater->OkButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(window.RepeaterWindow(), nullptr);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_EQ(Doc().WorkingImage().GetByte(count), 1) << "OK keeps the entry";
}

} // namespace
