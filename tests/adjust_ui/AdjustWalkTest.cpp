// The adjustment program walked as its user walks it, for every model: every
// node of its tree opened, every cell of every sheet shown, Enter on each
// kind of selectable cell and every pop-up list that opens read item by
// item, and the radio information and A/D sheets shown. No text may be a
// cell without its case ("*Yet*"), no cell of a setting may show no value,
// no step may reach the fatal handler.
#include "adjust/AdjustChannelFields.h"
#include "adjust/AdjustProfile.h"
#include "adjust/AdjustRecords.h"
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/AdjustMain.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/PopupOpener.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/BankSite.h"
#include "platform/Fatal.h"
#include "tests/adjust/AdjustDocumentFixture.h"
#include "tests/support/TestEngine.h"
#include "ui/ProgramPopupOpener.h"
#include "ui/TForm1.h"
#include "ui/cuiFlector.h"
#include "ui/cuiGrid.h"
#include "ui/cuiInformation.h"
#include "ui/cuiSheet.h"
#include "ui/iuiRptSetWin.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <initializer_list>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Lists open as the program opens them; the editors that are windows of
// their own are only noted, so that the walk goes on without them.
class WalkingOpener : public PopupOpener {
public:
    explicit WalkingOpener(ProgramPopupOpener& program) : program_(program) {}

    void OpenList(const cmcCellCapsule& request, int32_t listCellId, int32_t currentValue, cmcGTex* texts,
                  const std::string& listKey) override {
        program_.OpenList(request, listCellId, currentValue, texts, listKey);
        opened = listKey;
    }
    void OpenChannelList(const cmcCellCapsule& request, int32_t listCellId, cmcGTex* texts,
                         const std::string& listKey, const std::string& text) override {
        program_.OpenChannelList(request, listCellId, texts, listKey, text);
        opened = listKey;
    }
    void OpenBitsEditor(const cmcCellCapsule&, cmcGTex*, int32_t, int32_t, int32_t, int32_t, int32_t,
                        const std::string&) override {}
    void OpenTextEditor(const cmcCellCapsule&, cmcGTex*, const std::string&, bool, int32_t) override {}
    void OpenCharEditor(const cmcCellCapsule&, int32_t, int32_t, int32_t,
                        const std::vector<uint8_t>&) override {}

    cuiFlector* List() const { return program_.LastOpened(); }
    std::string opened;

private:
    ProgramPopupOpener& program_;
};

class AdjustWalkTest : public adjtest::AdjustDocumentFixture {
protected:
    void Settle() {
        scheduler_.Advance(100);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool Selectable(const cmcCellObj& cell) { return (cell.flags & cmcCellObj::kFlagS) != 0; }

    // What a cell shows, drawn as the sheet draws it.
    std::string Shown(cuiSheet& sheet, int32_t col, int32_t row) {
        cmcCellCapsule request;
        sheet.PrepareRequest(col, row, request);
        Engine().Execute(request, 0);
        return request.displayText;
    }

    // Every cell of the sheet that shows no case of its own, by place and name.
    void ExpectNoYet(cuiSheet& sheet, const std::string& where) {
        const CellVocabulary& v = Engine().Vocabulary();
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                const std::string text = Shown(sheet, c, r);
                ++cellsShown_;
                if (text.find("*Yet*") != std::string::npos)
                    ADD_FAILURE() << where << " " << c << "," << r << " "
                                  << v.CellName(sheet.GetCell(c, r).cellId) << ": " << text;
            }
    }

    // Every cell a user can stand on, in a column on screen, of a row that
    // holds a setting shows a value: on a channel sheet the channel the walk
    // programmed, elsewhere every row. Nothing is shown only where the
    // setting itself is nothing: a text or name the radio holds as blanks
    // (a channel's name and a user character are painted), DTMF digits not
    // yet given, a channel without marks, and the sweeps that start from
    // their row's Enter.
    void ExpectValues(cuiSheet& sheet) {
        static const std::set<std::string> kBlankable = {
            "CL_2T_Text",
            "CL_2T_TxText",
            "CL_5TRx_Text",
            "CL_5TTx_Text",
            "CL_Comm_CloneComment1",
            "CL_Comm_CloneComment2",
            "CL_Digi_Grp_Id_Name",
            "CL_Digi_Ind_Id_Name",
            "CL_Dtmf_Text",
            "CL_KDisp_OpeningText",
            "CL_Mch_BankText",
            "CL_Mch_Text",
            "CL_Msk_CallList_Text",
            "CL_Msk_IdGroup_Text",
            "CL_Msk_Msg_ShortTxtTxMsg_1",
            "CL_Msk_Msg_Status_Text_Rx",
            "CL_Msk_Msg_Status_Text_Tx",
            "CL_CEdit",
            "CL_Dtmf_Code",
            "CL_Mch_Atr",
            "CL_Adjust_BpfAll",
            "CL_Adjust_AUTO19",
            "CL_Adjust_AUTO20",
        };
        const CellVocabulary& v = Engine().Vocabulary();
        const bool channels = sheet.GetDefinition().starts_with("[St_ChBank]");
        const int32_t last =
            channels ? std::min(sheet.RowCount(), sheet.FirstSelectableRow() + 1) : sheet.RowCount();
        for (int32_t r = sheet.FirstSelectableRow(); r < last; ++r)
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                const cmcCellObj& cell = sheet.GetCell(c, r);
                if (!Selectable(cell) || sheet.Grid()->ColWidth(c) == 0) continue;
                const std::string name = v.CellName(cell.cellId);
                ++valuesChecked_;
                if (Shown(sheet, c, r).empty() && !kBlankable.contains(name))
                    ADD_FAILURE() << sheet.GetDefinition() << " " << c << "," << r << " " << name
                                  << " shows no value";
            }
    }

    // Enter on the first cell of each cell name the sheet lets the user stand
    // on; a list that opens is read item by item and closed again.
    void EnterOnEachKind(adj::indMainAdj& window, cuiSheet& sheet, WalkingOpener& opener) {
        const CellVocabulary& v = Engine().Vocabulary();
        const int32_t adjust = v.CategoryIndex("CT_ADJ");
        ProgramFirstRow(sheet);
        std::set<int32_t> tried;
        for (int32_t r = 0; r < sheet.RowCount(); ++r)
            for (int32_t c = 0; c < sheet.ColCount(); ++c) {
                const cmcCellObj& cell = sheet.GetCell(c, r);
                // The adjustment items talk to the radio and open no list.
                if (!Selectable(cell) || cell.category == adjust || !tried.insert(cell.cellId).second)
                    continue;
                opener.opened.clear();
                sheet.SetCurrentCell(c, r);
                QTest::keyClick(sheet.Grid(), Qt::Key_Return);
                if (sheet.EditorVisible()) QTest::keyClick(sheet.Editor(), Qt::Key_Escape);
                if (iuiRptSetWin* site = window.RepeaterWindow()) site->Form()->close();
                if (!opener.opened.empty()) ReadList(opener, sheet.Name() + " " + v.CellName(cell.cellId));
                Settle();
            }
    }

    // A channel sheet's rows not in use send every key to the frequency:
    // the first row gets one, typed as the user types it.
    void ProgramFirstRow(cuiSheet& sheet) {
        const int32_t freq = adj::AdjustCellVocabulary().CellIndex("CL_Mch_FreqR");
        if (sheet.FirstSelectableRow() >= sheet.RowCount()) return;
        for (int32_t c = 0; c < sheet.ColCount(); ++c) {
            if (sheet.GetCell(c, sheet.FirstSelectableRow()).cellId != freq) continue;
            sheet.SetCurrentCell(c, sheet.FirstSelectableRow());
            QTest::keyClick(sheet.Grid(), Qt::Key_1);
            ASSERT_TRUE(sheet.EditorVisible());
            QTest::keyClicks(sheet.Editor(), "46.52");
            QTest::keyClick(sheet.Editor(), Qt::Key_Return);
            Settle();
            EXPECT_EQ(Shown(sheet, c, sheet.FirstSelectableRow()), "146.520000");
            return;
        }
    }

    void ReadList(WalkingOpener& opener, const std::string& from) {
        cuiFlector* list = opener.List();
        ASSERT_NE(list, nullptr) << from << " " << opener.opened;
        cuiSheet& items = *list->Sheet();
        ExpectNoYet(items, from + " list " + opener.opened);
        std::string first;
        int shown = 0;
        for (int32_t r = 0; r < items.RowCount(); ++r)
            for (int32_t c = 0; c < items.ColCount(); ++c)
                if (Selectable(items.GetCell(c, r))) {
                    const std::string text = Shown(items, c, r);
                    EXPECT_FALSE(text.empty())
                        << from << " list " << opener.opened << " item " << c << "," << r;
                    if (first.empty()) first = text;
                    ++shown;
                }
        EXPECT_GT(shown, 0) << from << " list " << opener.opened;
        if (lists_.emplace(opener.opened, first + " (" + std::to_string(shown) + " items)").second)
            std::cout << "  list " << opener.opened << " from " << from << ": " << lists_[opener.opened]
                      << "\n";
        QTest::keyClick(items.Grid(), Qt::Key_Escape);
        Settle();
        EXPECT_EQ(opener.List(), nullptr) << "Esc closes " << opener.opened;
    }

    // The program's window for each of the models, shown and active, as its start-up shows it.
    void ForEachModel(std::initializer_list<int32_t> models,
                      const std::function<void(adj::indMainAdj&, TForm1&)>& walk) {
        for (int32_t model : models) {
            SCOPED_TRACE("model " + std::to_string(model));
            gEnviron->ModelType = model;
            adj::indMainAdj window(Doc());
            TForm1 form(window);
            form.resize(1000, 700);
            form.show();
            QApplication::setActiveWindow(&form);
            Settle();
            walk(window, form);
            form.close();
        }
    }

    // The column of a row's cell of that name; -1 none.
    static int32_t ColumnOf(cuiSheet& sheet, int32_t row, const char* cell) {
        const int32_t id = adj::AdjustCellVocabulary().CellIndex(cell);
        for (int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, row).cellId == id) return c;
        return -1;
    }

    std::map<std::string, std::string> lists_;
    long cellsShown_ = 0;
    long valuesChecked_ = 0;
};

TEST_F(AdjustWalkTest, EveryNodeCellAndListOfEveryModelShowsItsText) {
    StartAdjust();
    ForEachModel({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, [&](adj::indMainAdj& window, TForm1& form) {
        auto* program = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
        ASSERT_NE(program, nullptr);
        WalkingOpener opener(*program);
        ScopedHostPart<PopupOpener> walking(Engine().Host(), &opener);

        std::set<std::string> opened;
        for (QTreeWidgetItemIterator it(window.Tree()->View()); *it; ++it) {
            // Every bank opens the same sheet: the first and the last stand for them.
            const int32_t bank = iuiTree::BankOfNode(*it);
            if (bank > 0 && bank < 127) continue;
            try {
                window.Tree()->View()->setCurrentItem(*it);
                window.OnTreeChange();
                Settle();
                cuiSheet* sheet = window.Sheet();
                if (!sheet || !opened.insert(sheet->GetDefinition()).second) continue;
                sheet->Grid()->setFocus();
                ExpectNoYet(*sheet, sheet->GetDefinition());
                EnterOnEachKind(window, *sheet, opener);
                ExpectValues(*sheet);
            } catch (const plat::FatalError& e) {
                ADD_FAILURE() << (*it)->text(0).toStdString() << ": " << e.what();
            }
        }
        EXPECT_GT(opened.size(), 20u);

        // The radio's information, before any radio has answered, and the A/D readings.
        try {
            window.OpenCloneInformation();
            cuiInformation* info = window.Information();
            ASSERT_NE(info, nullptr);
            ExpectNoYet(*info->Sheet(), "information");
            info->Form()->reject();
            Settle();
            cuiSheet ad(Engine(), form.centralWidget(), nullptr, 0, 0, *gGTex, adj::iuiWinAd::kName);
            ad.Build();
            ExpectNoYet(ad, "A/D monitor");
        } catch (const plat::FatalError& e) {
            ADD_FAILURE() << e.what();
        }
    });
    // The lists of the key, on/off, channel switch, tone and bit-field cells among them.
    for (const char* list : {"GI_Sheet_Sel_Misc_OnOff", "GI_Sheet_Sel_Mch_Moni", "GI_Sheet_Sel_Mch_Sel",
                             "GI_Sheet_Sel_Mch_Call", "GI_Sheet_Sel_Mch_Ptt", "GI_Sheet_Sel_Mch_ChMute"})
        EXPECT_TRUE(lists_.contains(list)) << list;
    std::cout << "  " << lists_.size() << " lists, " << cellsShown_ << " cells shown, " << valuesChecked_
              << " values checked\n";
    EXPECT_GT(valuesChecked_, 1000);
}

// A click on any cell a user can stand on makes it current, and a click on a
// cell that belongs to the selectable cell on its left (a row's level bar or
// its "Press Enter to start") makes that cell current; on every sheet of the
// tree, for a model whose channel sheet lays columns out 0 wide and for one
// whose does not.
TEST_F(AdjustWalkTest, AClickOnACellMakesItOrTheCellItBelongsToCurrent) {
    StartAdjust();
    ForEachModel({0, 2, 4}, [&](adj::indMainAdj& window, TForm1&) {
        std::set<std::string> opened;
        int hidden = 0, clicked = 0;
        for (QTreeWidgetItemIterator it(window.Tree()->View()); *it; ++it) {
            if (iuiTree::BankOfNode(*it) > 0) continue;
            window.Tree()->View()->setCurrentItem(*it);
            window.OnTreeChange();
            Settle();
            cuiSheet* sheet = window.Sheet();
            if (!sheet || !opened.insert(sheet->GetDefinition()).second) continue;
            cuiGrid& grid = *sheet->Grid();
            const int32_t lastRow = std::min(sheet->RowCount(), sheet->FirstSelectableRow() + 3);
            for (int32_t r = sheet->FirstSelectableRow(); r < lastRow; ++r)
                for (int32_t c = grid.FixedCols(); c < sheet->ColCount(); ++c) {
                    if (grid.ColWidth(c) == 0) {
                        ++hidden;
                        EXPECT_FALSE(Selectable(sheet->GetCell(c, r)))
                            << sheet->Name() << " " << c << "," << r;
                        continue;
                    }
                    int32_t owner = c;
                    while (owner >= 0 && !Selectable(sheet->GetCell(owner, r)) &&
                           (sheet->GetCell(owner, r).flags & cmcCellObj::kFlagT))
                        --owner;
                    if (owner < 0 || !Selectable(sheet->GetCell(owner, r))) continue;
                    // Brought wholly into view first, as a user scrolls to it.
                    if (!grid.viewport()->rect().contains(grid.CellRect(c, r))) {
                        grid.SetLeftCol(c);
                        grid.SetTopRow(r);
                    }
                    const QRect cell = grid.CellRect(c, r);
                    ASSERT_FALSE(cell.isEmpty()) << sheet->Name() << " " << c << "," << r;
                    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
                    ++clicked;
                    EXPECT_EQ(std::make_pair(grid.Col(), grid.Row()), std::make_pair(owner, r))
                        << sheet->Name() << " " << c << "," << r << " "
                        << Engine().Vocabulary().CellName(sheet->GetCell(c, r).cellId);
                }
        }
        EXPECT_GT(clicked, 100);
        std::cout << "  " << clicked << " cells clicked, " << hidden << " in columns laid out 0 wide\n";
    });
}

// A pick in a list, made with the keys, is what the cell shows afterwards and
// lands in the image: the channel switches with their marks, a key function,
// a set-mode switch, a scan list's mode and a bank's SmarTrunk switch.
TEST_F(AdjustWalkTest, APickMadeWithTheKeysIsStored) {
    struct Case {
        const char* sheet;
        const char* cell;
    };
    const Case cases[] = {
        {"[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0", "CL_Mch_Moni"},
        {"[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0", "CL_Mch_CH_Mute"},
        {"[St_Common]GI_Sheet_Adj_Set_Keys", "CL_KDisp_Key_Conv_P0"},
        {"[St_Common]GI_Sheet_Adj_Set_SetMode", "CL_SetM_BeepOn"},
        {"[St_Common]GI_Sheet_Adj_Set_ScanLists", "CL_ScanList_ScanMode"},
        {"[St_Common]GI_Sheet_Adj_BankList", "CL_Mch_SmarTrunk"},
    };
    StartAdjust();
    ForEachModel({0}, [&](adj::indMainAdj& window, TForm1&) {
        auto* program = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
        ASSERT_NE(program, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.cell);
            window.OpenSheet(c.sheet);
            Settle();
            cuiSheet& sheet = *window.Sheet();
            sheet.Grid()->setFocus();
            ProgramFirstRow(sheet);
            const int32_t id = adj::AdjustCellVocabulary().CellIndex(c.cell);
            int32_t col = -1, row = -1;
            for (int32_t r = sheet.RowCount() - 1; r >= 0; --r)
                for (int32_t k = 0; k < sheet.ColCount(); ++k)
                    if (sheet.GetCell(k, r).cellId == id) std::tie(col, row) = std::pair{k, r};
            ASSERT_GE(col, 0);
            sheet.SetCurrentCell(col, row);
            const std::string before = Shown(sheet, col, row);
            const cmcEeprom image = Doc().WorkingImage();
            QTest::keyClick(sheet.Grid(), Qt::Key_Return);
            cuiFlector* list = program->LastOpened();
            ASSERT_NE(list, nullptr);
            cuiSheet& items = *list->Sheet();
            // Down to the next item that shows another text, then Enter.
            std::string picked;
            for (int step = 0; step < 8 && (picked.empty() || picked == before); ++step) {
                QTest::keyClick(items.Grid(), Qt::Key_Down);
                picked = Shown(items, items.Grid()->Col(), items.Grid()->Row());
            }
            ASSERT_NE(picked, before);
            QTest::keyClick(items.Grid(), Qt::Key_Return);
            Settle();
            // A key function shows its option after it.
            EXPECT_EQ(Shown(sheet, col, row).substr(0, picked.size()), picked);
            EXPECT_FALSE(Doc().WorkingImage().IsEqual(image)) << "the pick is in the image";
        }
    });
}

// The columns of each class's channel sheet, driven with the keys: a pick
// moved one item in a column's list lands in that column's field of the
// channel read back from the image, and no other field of the row moves; a
// name typed shows as typed and lands in the record's name.
TEST_F(AdjustWalkTest, AClassColumnsPickLandsInItsFieldAlone) {
    struct Case {
        int32_t model;
        const char* cell;
        ChField field;
    };
    const Case cases[] = {
        {0, "CL_Mch_TxInh", ChField::TxInhibit},
        {0, "CL_Mch_Nar", ChField::Narrow},
        {0, "CL_Mch_PwrSave", ChField::PowerSave},
        {0, "CL_Mch_RfPo", ChField::RfPower},
        {1, "CL_Mch_RfPo", ChField::RfPower},
        {2, "CL_Mch_Lockout", ChField::Lockout},
        {0, "CL_Mch_Compander", ChField::Compander},
        {0, "CL_Mch_Tot", ChField::Tot},
        {0, "CL_Mch_AutoChScan", ChField::AutoChScan},
        {0, "CL_Mch_Inh", ChField::RxInhibit},
        {5, "CL_Mch_Scan_Inc", ChField::ScanInc},
        {2, "CL_Mch_Moni", ChField::Monitor},
        {3, "CL_Mch_Nar_Pmr", ChField::Narrow},
        {3, "CL_Mch_AutoReset_Pmr", ChField::AutoReset},
        {4, "CL_Mch_PwrSave_Zuro", ChField::PowerSave},
        {4, "CL_Mch_Tot_Zuro", ChField::Tot},
        {4, "CL_Mch_Sel_Zuro", ChField::Select},
        // A P25 channel's strapped switch keeps its bit outside the fields.
        {2, "CL_Digi_Grp_Op_Strapped", ChField::Count},
        {9, "CL_Mch_TxInh_Zuro", ChField::TxInhibit},
    };
    StartAdjust();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        ForEachModel({c.model}, [&](adj::indMainAdj& window, TForm1&) {
            auto* program = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
            ASSERT_NE(program, nullptr);
            window.OpenSheet(adjtest::BankSheetLink(0));
            Settle();
            cuiSheet& sheet = *window.Sheet();
            EXPECT_EQ(sheet.Name(), adj::AdjustProfile().BankSheetName(ModelKeySuffix()));
            sheet.Grid()->setFocus();
            ProgramFirstRow(sheet);
            const int32_t row = sheet.FirstSelectableRow();
            const int32_t id = adj::AdjustCellVocabulary().CellIndex(c.cell);
            int32_t col = -1;
            for (int32_t k = 0; k < sheet.ColCount(); ++k)
                if (sheet.GetCell(k, row).cellId == id) col = k;
            ASSERT_GE(col, 0);
            const int32_t channel = sheet.GetCell(col, row).index;
            adj::datChAdj record(&Doc().WorkingImage());
            record.Load(GetModelClass(), channel);
            std::vector<int32_t> before;
            for (int f = 0; f < static_cast<int>(ChField::Count); ++f)
                before.push_back(adj::AdjustChannelFields(record).Get(static_cast<ChField>(f)));

            const cmcEeprom image = Doc().WorkingImage();
            sheet.SetCurrentCell(col, row);
            QTest::keyClick(sheet.Grid(), Qt::Key_Return);
            cuiFlector* list = program->LastOpened();
            ASSERT_NE(list, nullptr);
            cuiSheet& items = *list->Sheet();
            // One item on, or one back from the last.
            const bool last = items.Grid()->Row() + 1 >= items.RowCount();
            QTest::keyClick(items.Grid(), last ? Qt::Key_Up : Qt::Key_Down);
            const std::string picked = Shown(items, items.Grid()->Col(), items.Grid()->Row());
            QTest::keyClick(items.Grid(), Qt::Key_Return);
            Settle();
            EXPECT_EQ(Shown(sheet, col, row).substr(0, picked.size()), picked);

            record.Load(GetModelClass(), channel);
            const size_t field = static_cast<size_t>(c.field);
            if (c.field != ChField::Count)
                EXPECT_EQ(adj::AdjustChannelFields(record).Get(c.field), before[field] + (last ? -1 : 1));
            else
                EXPECT_FALSE(Doc().WorkingImage().IsEqual(image)) << "the pick is in the image";
            for (int f = 0; f < static_cast<int>(ChField::Count); ++f) {
                if (f == static_cast<int>(field)) continue;
                EXPECT_EQ(adj::AdjustChannelFields(record).Get(static_cast<ChField>(f)), before[f])
                    << "field " << f;
            }
            list = program->LastOpened();
            if (list) list->Form()->close();
        });
    }
}

// A channel's name typed on its class sheet shows as typed and lands in the
// record read back from the image, for a handheld and a mobile of two classes.
TEST_F(AdjustWalkTest, ANameTypedOnTheClassSheetLandsInTheRecord) {
    StartAdjust();
    ForEachModel({2, 8}, [&](adj::indMainAdj& window, TForm1& form) {
        window.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        cuiSheet& sheet = *window.Sheet();
        sheet.Grid()->setFocus();
        ProgramFirstRow(sheet);
        const int32_t row = sheet.FirstSelectableRow();
        const int32_t id = adj::AdjustCellVocabulary().CellIndex("CL_Mch_Text");
        int32_t col = -1;
        for (int32_t k = 0; k < sheet.ColCount(); ++k)
            if (sheet.GetCell(k, row).cellId == id) col = k;
        ASSERT_GE(col, 0);
        sheet.SetCurrentCell(col, row);
        // Enter opens the name's text editor, a window of its own, beside the cell.
        QTest::keyClick(sheet.Grid(), Qt::Key_Return);
        QLineEdit* box = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* edit = qobject_cast<QLineEdit*>(w);
                edit && edit->isVisible() && edit->window() != &form)
                box = edit;
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, "BENCH 7");
        QTest::keyClick(box, Qt::Key_Return);
        Settle();
        EXPECT_EQ(Shown(sheet, col, row).substr(0, 7), "BENCH 7");
        adj::datChAdj record(&Doc().WorkingImage());
        record.Load(GetModelClass(), sheet.GetCell(col, row).index);
        const std::span<uint8_t> name = adj::AdjustChannelFields(record).Name();
        ASSERT_GE(name.size(), 7u);
        EXPECT_EQ(std::string(name.begin(), name.begin() + 7), "BENCH 7");
    });
}

// An LTR model's bank made an LTR bank on the LTR banks sheet shows its
// channels' group columns in place of the conventional ones; IDs and the
// home repeater typed there stay in the image, as the sheet opened afresh
// shows them.
TEST_F(AdjustWalkTest, AnLtrBanksGroupColumnsKeepWhatIsTyped) {
    struct Typed {
        const char* cell;
        Qt::Key first;
        const char* rest;
        const char* shown;
    };
    const Typed typed[] = {
        {"CL_Grp_RxId", Qt::Key_1, "2", "12"},
        {"CL_Grp_TxId", Qt::Key_1, "4", "14"},
        {"CL_Grp_HomeRptCh", Qt::Key_3, "", "3"},
    };
    const auto trimmed = [](std::string text) {
        text.erase(0, text.find_first_not_of(' '));
        return text;
    };
    StartAdjust();
    ForEachModel({1}, [&](adj::indMainAdj& window, TForm1&) {
        auto* program = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
        ASSERT_NE(program, nullptr);
        window.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        window.Sheet()->Grid()->setFocus();
        ProgramFirstRow(*window.Sheet());
        ASSERT_FALSE(IsBankFlagB(Doc().WorkingImage(), 0));

        window.OpenSheet("[St_Common]GI_Sheet_BankOpLtr");
        Settle();
        cuiSheet& banks = *window.Sheet();
        banks.Grid()->setFocus();
        const int32_t ltr = ColumnOf(banks, banks.FirstSelectableRow(), "CL_Mch_LTR");
        ASSERT_GE(ltr, 0);
        banks.SetCurrentCell(ltr, banks.FirstSelectableRow());
        QTest::keyClick(banks.Grid(), Qt::Key_Return);
        cuiFlector* list = program->LastOpened();
        ASSERT_NE(list, nullptr);
        cuiSheet& items = *list->Sheet();
        const bool last = items.Grid()->Row() + 1 >= items.RowCount();
        QTest::keyClick(items.Grid(), last ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(items.Grid(), Qt::Key_Return);
        Settle();
        ASSERT_TRUE(IsBankFlagB(Doc().WorkingImage(), 0));

        window.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        cuiSheet& sheet = *window.Sheet();
        sheet.Grid()->setFocus();
        const int32_t row = sheet.FirstSelectableRow();
        // The channel's other conventional columns give way to the group's;
        // its receive frequency, which keeps the row, stays.
        EXPECT_EQ(sheet.Grid()->ColWidth(ColumnOf(sheet, row, "CL_Mch_FreqT")), 0);
        EXPECT_GT(sheet.Grid()->ColWidth(ColumnOf(sheet, row, "CL_Mch_FreqR")), 0);
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.cell);
            const int32_t col = ColumnOf(sheet, row, t.cell);
            ASSERT_GE(col, 0);
            EXPECT_GT(sheet.Grid()->ColWidth(col), 0);
            sheet.SetCurrentCell(col, row);
            QTest::keyClick(sheet.Grid(), t.first);
            ASSERT_TRUE(sheet.EditorVisible());
            QTest::keyClicks(sheet.Editor(), t.rest);
            QTest::keyClick(sheet.Editor(), Qt::Key_Return);
            Settle();
        }
        window.CloseSheet();
        Settle();
        window.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        for (const Typed& t : typed)
            EXPECT_EQ(trimmed(Shown(*window.Sheet(), ColumnOf(*window.Sheet(), row, t.cell), row)), t.shown)
                << t.cell;
    });
}

// A key typed into any column of an LTR bank's empty row goes to the row's
// receive frequency, by which this program keeps every channel row, LTR
// banks' too: typed there it adds the channel to the bank, and the group IDs
// are typed on the channel afterwards. The handheld and the mobile LTR model.
TEST_F(AdjustWalkTest, AChannelIsAddedOnTheNewRowOfAnLtrBank) {
    StartAdjust();
    ForEachModel({1, 6}, [&](adj::indMainAdj& window, TForm1&) {
        cmcEeprom& image = Doc().WorkingImage();
        SetBankFlagB(image, 0, 1);
        const int32_t before = GetBankChannelCount(image, 0);
        window.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        cuiSheet& sheet = *window.Sheet();
        sheet.Grid()->setFocus();
        const int32_t row = sheet.RowCount() - 1;
        const int32_t rxId = ColumnOf(sheet, row, "CL_Grp_RxId");
        const int32_t freq = ColumnOf(sheet, row, "CL_Mch_FreqR");
        ASSERT_GE(rxId, 0);
        ASSERT_GE(freq, 0);
        ASSERT_GT(sheet.Grid()->ColWidth(freq), 0);
        const int32_t channel = sheet.GetCell(rxId, row).index;
        EXPECT_EQ(Shown(sheet, 0, row), "New");

        sheet.SetCurrentCell(rxId, row);
        QTest::keyClick(sheet.Grid(), Qt::Key_1);
        ASSERT_TRUE(sheet.EditorVisible()) << "the digit opens the receive frequency's editor";
        EXPECT_EQ(sheet.Grid()->Col(), freq);
        QTest::keyClicks(sheet.Editor(), "46.52");
        QTest::keyClick(sheet.Editor(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(GetBankChannelCount(image, 0), before + 1);
        EXPECT_EQ(sheet.RowCount(), row + 2) << "a new empty row below the channel";

        sheet.SetCurrentCell(rxId, row);
        QTest::keyClick(sheet.Grid(), Qt::Key_2);
        ASSERT_TRUE(sheet.EditorVisible());
        QTest::keyClicks(sheet.Editor(), "5");
        QTest::keyClick(sheet.Editor(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(Shown(sheet, freq, row), "146.520000");
        std::string id = Shown(sheet, rxId, row);
        id.erase(0, id.find_first_not_of(' '));
        EXPECT_EQ(id, "25");

        adj::datChAdj record(&image);
        record.Load(GetModelClass(), channel);
        EXPECT_TRUE(record.InUse());
        EXPECT_EQ(record.rxFreq, 146520000u);
        EXPECT_EQ(record.display[1], 25) << "the receive ID in the channel's first group byte";
        EXPECT_TRUE(IsBankFlagB(image, 0));
        window.CloseSheet();
        Settle();
    });
}

} // namespace
