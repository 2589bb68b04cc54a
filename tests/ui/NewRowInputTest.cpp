// The empty row below a bank's last channel, and below a repeater site's last
// entry, typed into with real keys as a dealer types: only a text that gives
// a frequency makes a row. A refused text, an empty one or Esc leave the
// file as it was saved, and the sheet's count of free rows as it stood.
#include "cells/CellEngine.h"
#include "cells/CellVocabulary.h"
#include "cells/cmcCellObj.h"
#include "foundation/ModelClass.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/ui/RepeaterFixture.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiRptSetWin.h"
#include "ui/iuiTree.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>

namespace {

// What a dealer types on the empty row: '\n' is Enter, '\x1b' Esc.
struct Typed {
    const char* name;
    const char* keys;
};
constexpr Typed kRefused[] = {
    {"two decimal marks", "146,6,2\n"}, {"letters", "abc\n"}, {"zero", "0\n"},
    {"left with Esc", "15\x1b"},        {"empty", "\n\n"},
};

class NewRowInputTest : public uitest::RepeaterFixture {
protected:
    ~NewRowInputTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Settle(int ms = 100) {
        scheduler_.Advance(ms);
        QApplication::processEvents();
    }
    // Each key where the keyboard is: the sheet's editor while it is open,
    // else its grid.
    void Type(cuiSheet& sheet, const std::string& keys) {
        for (char c : keys) {
            QWidget* to = sheet.EditorVisible() ? static_cast<QWidget*>(sheet.Editor()) : sheet.Grid();
            if (c == '\n')
                QTest::keyClick(to, Qt::Key_Return);
            else if (c == '\x1b')
                QTest::keyClick(to, Qt::Key_Escape);
            else
                QTest::keyClicks(to, QString(QChar(c)));
            Settle(20);
        }
    }
    std::string Saved(const std::string& name) {
        const std::string path = dir_.File(name);
        EXPECT_EQ(Doc().SaveFile(path), 0);
        return testsupport::TempDir::ReadFile(path);
    }
    // Makes the cell of that name and index current; false when the sheet has none.
    static bool Place(cuiSheet& sheet, const char* cellName, int32_t index) {
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        for (int r = 0; r < sheet.RowCount(); ++r)
            for (int c = 0; c < sheet.ColCount(); ++c)
                if (sheet.GetCell(c, r).cellId == id && sheet.GetCell(c, r).index == index) {
                    sheet.SetCurrentCell(c, r);
                    return sheet.CurrentRow() == r;
                }
        return false;
    }
    // The sheet's title, with the count of rows still free.
    static QString Title(cuiSheet& sheet) {
        for (QLabel* label : sheet.SheetPanel()->parentWidget()->findChildren<QLabel*>())
            if (label->text().contains("Left CH")) return label->text();
        return QString();
    }
    // Bank 0 of the model with three channels, its sheet open with the
    // keyboard on the empty row's receive frequency.
    cuiSheet& OpenBank(int32_t model) {
        indMain& app = Start();
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        form_ = std::make_unique<TForm1>(app);
        cmcEeprom& image = Doc().WorkingImage();
        SetBankChannelCount(image, 0, 3);
        datCh ch(&image);
        for (int32_t row = 0; row < 3; ++row) {
            ch.Load(ModelClassOf(model), row);
            ch.rxFreq = ch.txFreq = 150000000 + row * 12500;
            ch.programmed = true;
            ch.Store(ModelClassOf(model), row);
        }
        EXPECT_EQ(Doc().Static2Dynamic(image, kPackPlain), 0);
        gEvMan->Send(evDataReloaded);
        form_->show();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        iuiTree& tree = *app.Tree();
        tree.View()->setCurrentItem(tree.FindNode("GI_Sheet_Memory_CH_Top")->child(0));
        Settle(300);
        cuiSheet& sheet = *app.Sheet();
        EXPECT_TRUE(Place(sheet, "CL_Mch_FreqR", 3)) << "the empty row below channel 3";
        sheet.Grid()->setFocus();
        Settle();
        return sheet;
    }

    // Each refused input on the sheet's empty row: the file saved after it
    // is the one saved before, the free rows the title counts stay.
    // A save ends every edit, and so closes the repeater-site window: there
    // the image stands for the file until the window is closed.
    void EachRefusedInputChangesNothing(cuiSheet& sheet, int32_t (*count)(const cmcEeprom&),
                                        bool save = true) {
        const std::string before = save ? Saved("before.icf") : std::string();
        // As the save left it: a save packs the image.
        const cmcEeprom image = Doc().WorkingImage();
        const QString title = Title(sheet);
        ASSERT_TRUE(title.contains("Left CH")) << title.toStdString();
        const int32_t rows = count(Doc().WorkingImage());
        const int row = sheet.CurrentRow(), col = sheet.CurrentCol();
        for (const Typed& t : kRefused) {
            SCOPED_TRACE(t.name);
            Type(sheet, t.keys);
            if (sheet.EditorVisible()) Type(sheet, "\x1b");
            EXPECT_EQ(count(Doc().WorkingImage()), rows);
            EXPECT_EQ(Title(sheet), title);
            EXPECT_TRUE(Doc().WorkingImage().IsEqual(image));
            if (save) {
                EXPECT_EQ(Saved("after.icf"), before);
            }
            EXPECT_EQ(sheet.CurrentRow(), row);
            sheet.SetCurrentCell(col, row);
        }
        // A frequency still makes its row.
        Type(sheet, "146.52\n");
        EXPECT_EQ(count(Doc().WorkingImage()), rows + 1);
        EXPECT_NE(Title(sheet), title);
        if (save) {
            EXPECT_NE(Saved("after.icf"), before);
        }
    }

    std::unique_ptr<TForm1> form_;
};

int32_t Bank0(const cmcEeprom& image) {
    return GetBankChannelCount(image, 0);
}

TEST_F(NewRowInputTest, OnAHandheldsBankOnlyAFrequencyMakesAChannel) {
    EachRefusedInputChangesNothing(OpenBank(0), Bank0);
}

TEST_F(NewRowInputTest, OnAMobilesBankOnlyAFrequencyMakesAChannel) {
    EachRefusedInputChangesNothing(OpenBank(9), Bank0);
}

// The repeater-site window of an LTR model: its empty row takes an entry
// only for a frequency, and what it refuses is said in the window itself.
TEST_F(NewRowInputTest, InTheRepeaterSiteWindowOnlyAFrequencyMakesAnEntry) {
    form_ = std::make_unique<TForm1>(StartLtr());
    form_->show();
    FillSites();
    SetBankFlagB(Doc().WorkingImage(), 2, 1);
    const std::string before = Saved("before.icf");
    cmcCellObj cell{CloningCellVocabulary()};
    cell.category = CloningCellVocabulary().CategoryIndex("CT_BankOp");
    cell.cellId = CloningCellVocabulary().CellIndex("CL_Mch_Rpt");
    cell.index = 2;
    Engine().ExecuteCell(&cell, cmcCellCapsule::kKeyEnter);
    iuiRptSetWin* win = Window().RepeaterWindow();
    ASSERT_NE(win, nullptr);
    Settle();
    cuiSheet& sheet = *win->Sheet();
    // Site 2's entries are pool rows 3 and 4: its empty row is row 5.
    ASSERT_TRUE(Place(sheet, "CL_Rpt_FreqR", 5));
    sheet.Grid()->setFocus();
    Settle();
    Type(sheet, "146,6,2\n");
    EXPECT_TRUE(win->StatusLine()->text().contains("146,6,2")) << win->StatusLine()->text().toStdString();
    EachRefusedInputChangesNothing(
        sheet, [](const cmcEeprom& image) { return GetSiteChannelCount(image, 2); }, false);
    // Cancel asks, for an entry was made; without it the file is as saved.
    boxes_.Expect(GetMultiLineText(*gGTex, "GI_Mess_Confirm_Repeater"), plat::IDOK);
    QTest::mouseClick(win->CancelButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Saved("after.icf"), before);
}

// After File > Save As, Enter on an LTR bank's home repeater cell opens the
// repeater-site window; left with Esc, it leaves the file as saved.
TEST_F(NewRowInputTest, OpeningTheRepeaterSiteWindowAfterSaveAsChangesNothing) {
    form_ = std::make_unique<TForm1>(StartLtr());
    form_->show();
    FillSites();
    SetBankFlagB(Doc().WorkingImage(), 2, 1);
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTreeWidget* view = Window().Tree()->View();
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (cuiTree::LinkOf(*it).ends_with("GI_Sheet_BankOpLtr")) view->setCurrentItem(*it);
    Settle(300);

    const std::string path = dir_.File("saved.icf");
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Save, path);
    QAction* saveAs = nullptr;
    for (QAction* title : form_->menuBar()->actions())
        if (title->menu())
            for (QAction* a : title->menu()->actions())
                if (a->text() == "Save &As...") saveAs = a;
    ASSERT_NE(saveAs, nullptr);
    saveAs->trigger();
    Settle(300);
    const std::string saved = testsupport::TempDir::ReadFile(path);
    ASSERT_FALSE(saved.empty());

    cuiSheet& sheet = *Window().Sheet();
    const int32_t id = CloningCellVocabulary().CellIndex("CL_Mch_Rpt");
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, r).cellId == id && sheet.GetCell(c, r).index == 2)
                sheet.SetCurrentCell(c, r);
    sheet.Grid()->setFocus();
    Settle();
    const cmcEeprom before = Doc().WorkingImage();
    Type(sheet, "\n");
    iuiRptSetWin* win = Window().RepeaterWindow();
    ASSERT_NE(win, nullptr);
    for (int i = 0; i < 10; ++i)
        Settle(10);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    EXPECT_EQ(GetSiteChannelCount(Doc().WorkingImage(), 2), 2);
    QTest::keyClick(win->Sheet()->Grid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window().RepeaterWindow(), nullptr);
    EXPECT_EQ(Saved("again.icf"), saved);
}

} // namespace
