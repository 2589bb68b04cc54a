// The repeater-site window over the main form, opened from bank 2's home
// repeater cell on an LTR image with entries in sites 1 and 2: its site,
// the question before edits are dropped, what OK, Cancel, event 21 and Load
// do, and its placement on a second opening.
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cmcCellObj.h"
#include "tests/ui/RepeaterFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/iuiRptSetWin.h"
#include "ui/iuiTree.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWindow>

#include <memory>
#include <string>

namespace {

constexpr int32_t kSite = 2;

class RepeaterWindowTest : public uitest::RepeaterFixture {
protected:
    RepeaterWindowTest() {
        form_ = std::make_unique<TForm1>(StartLtr());
        form_->show();
        FillSites();
        SetBankFlagB(Doc().WorkingImage(), kSite, 1);
        Doc().ClearModified();
    }
    ~RepeaterWindowTest() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Enter on bank 2's home repeater cell.
    iuiRptSetWin* Open() {
        cmcCellObj cell{CloningCellVocabulary()};
        cell.category = CloningCellVocabulary().CategoryIndex("CT_BankOp");
        cell.cellId = CloningCellVocabulary().CellIndex("CL_Mch_Rpt");
        cell.index = kSite;
        Engine().ExecuteCell(&cell, cmcCellCapsule::kKeyEnter);
        iuiRptSetWin* win = Window().RepeaterWindow();
        if (win) QApplication::processEvents();
        return win;
    }
    // Runs the deferred deletion of a closed window; true when it is gone.
    bool Gone() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Window().RepeaterWindow() == nullptr;
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    int Column(iuiSh_Mch& sheet, const char* cellName) {
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        for (int c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, 1).cellId == id) return c;
        return -1;
    }
    void TypeInto(iuiSh_Mch& sheet, int col, int row, const char* first, const char* rest) {
        sheet.SetCurrentCell(col, row);
        QTest::keyClicks(sheet.Grid(), first);
        ASSERT_TRUE(sheet.EditorVisible());
        QTest::keyClicks(sheet.Editor(), rest);
        QTest::keyClick(sheet.Editor(), Qt::Key_Return);
    }
    // A typed frequency on entry 0, an entry typed into the empty row and
    // entry 1 deleted.
    void Edit(iuiSh_Mch& sheet) {
        const int rx = Column(sheet, "CL_Rpt_FreqR");
        ASSERT_GE(rx, 0);
        TypeInto(sheet, rx, 1, "4", "51.5");
        TypeInto(sheet, rx, 3, "4", "52.5");
        ASSERT_EQ(GetSiteChannelCount(Engine().Host().Image(), kSite), 3);
        sheet.SetCurrentCell(rx, 2);
        QApplication::processEvents();
        QAction* remove = nullptr;
        for (QAction* a : sheet.PopupMenu()->actions())
            if (a->text() == "Delete") remove = a;
        ASSERT_NE(remove, nullptr);
        boxes_.Expect(GetMultiLineText(*gGTex, "GI_AppMess_Conv_Delete"), plat::IDOK);
        remove->trigger();
        QApplication::processEvents();
        ASSERT_EQ(GetSiteChannelCount(Engine().Host().Image(), kSite), 2);
    }
    std::string Question() { return GetMultiLineText(*gGTex, "GI_Mess_Confirm_Repeater"); }

    // The LTR banks' sheet of the main window, its keys on the bank's cell of that column.
    cuiSheet& OpenLtrBanks(const char* cellName) {
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        QTreeWidget* view = Window().Tree()->View();
        for (QTreeWidgetItemIterator it(view); *it; ++it)
            if (cuiTree::LinkOf(*it).ends_with("GI_Sheet_BankOpLtr")) view->setCurrentItem(*it);
        scheduler_.Advance(300);
        QApplication::processEvents();
        cuiSheet& sheet = *Window().Sheet();
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        for (int r = 0; r < sheet.RowCount(); ++r)
            for (int c = 0; c < sheet.ColCount(); ++c)
                if (sheet.GetCell(c, r).cellId == id && sheet.GetCell(c, r).index == kSite)
                    sheet.SetCurrentCell(c, r);
        sheet.Grid()->setFocus();
        QApplication::processEvents();
        return sheet;
    }
    QTreeWidgetItem* BankNode() {
        const QString label = QString::number(kSite + 1) + ": ";
        for (QTreeWidgetItemIterator it(Window().Tree()->View()); *it; ++it)
            if ((*it)->text(0).startsWith(label)) return *it;
        return nullptr;
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(RepeaterWindowTest, OpensOnTheSiteOfTheAskingCellOverADisabledOwner) {
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Site(), kSite);
    EXPECT_NE(win->Sheet()->Caption().find("Site:  3"), std::string::npos) << win->Sheet()->Caption();
    EXPECT_EQ(win->Sheet()->ChannelCount(), 2);
    EXPECT_EQ(win->Form()->windowTitle().toStdString(), AppTitle());
    EXPECT_FALSE(form_->isEnabled());
    EXPECT_EQ(win->LoadButton()->text().toStdString(), gGTex->GetTextLine("GI_AppInd_Button_LoadSave", 0));
    EXPECT_EQ(win->AreaLabel()->text().toStdString(), gGTex->GetTextLine("GI_AreaSetBit_Bar", 0));
    EXPECT_EQ(GetCurrentSite(), kSite) << "the window's sheet answers for its site";
    uitest::SavePicture(win->Form()->grab(), "repeater_window");
}

TEST_F(RepeaterWindowTest, CancelAfterEditsAsksAndOkPutsTheImageBackByteForByte) {
    const cmcEeprom opened = Doc().WorkingImage();
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    Edit(*win->Sheet());
    ASSERT_FALSE(Doc().WorkingImage().IsEqual(opened));
    boxes_.Expect(Question(), plat::IDOK);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(opened));
    EXPECT_TRUE(form_->isEnabled());
}

TEST_F(RepeaterWindowTest, CancelInTheQuestionKeepsTheWindowAndTheEdits) {
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    Edit(*win->Sheet());
    const cmcEeprom edited = Doc().WorkingImage();
    boxes_.Expect(Question(), plat::IDCANCEL);
    Click(win->CancelButton());
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(edited));
    // The close box asks the same.
    boxes_.Expect(Question(), plat::IDCANCEL);
    win->Form()->close();
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(win->Form()->isVisible());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(edited));
}

TEST_F(RepeaterWindowTest, OkAfterEditsAndEvent21CloseWithoutAQuestionAndKeepThem) {
    for (bool byEvent : {false, true}) {
        SCOPED_TRACE(byEvent ? "event 21" : "OK");
        iuiRptSetWin* win = Open();
        ASSERT_NE(win, nullptr);
        Edit(*win->Sheet());
        const cmcEeprom edited = Doc().WorkingImage();
        if (byEvent)
            gEvMan->Send(evEndEditing);
        else
            Click(win->OkButton());
        EXPECT_TRUE(Gone());
        EXPECT_TRUE(Doc().WorkingImage().IsEqual(edited));
        EXPECT_TRUE(form_->isEnabled());
    }
}

// The site name is the window's too: a name changed alone is a change to
// take back, letter for letter.
TEST_F(RepeaterWindowTest, ANameChangedAloneAsksAndOkPutsItBack) {
    const cmcEeprom opened = Doc().WorkingImage();
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    const int32_t name = layout::Table(13).offset + layout::Table(13).recordSize * kSite;
    Doc().WorkingImage().SetByte(name, static_cast<uint8_t>(opened.GetByte(name) ^ 0x41));
    boxes_.Expect(Question(), plat::IDOK);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
    EXPECT_EQ(boxes_.Log().size(), 1u);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(opened));
}

TEST_F(RepeaterWindowTest, CancelWithoutEditsClosesSilently) {
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(boxes_.Log().empty());
}

TEST_F(RepeaterWindowTest, LoadImportsIntoTheWindowsSiteAndTheWindowStaysOpen) {
    // A file of site 1's three entries with the area bit set.
    RepeaterBlock block = BuildRepeaterBlock(Doc().WorkingImage(), 1);
    block[0] = 1;
    const std::string path = dir_.File("docs/three.rpt");
    WriteBlock(path, block);
    const cmcEeprom opened = Doc().WorkingImage();
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Open, path);
    Click(win->LoadButton());
    ASSERT_FALSE(Gone()) << "the dialog's end of editing does not close the window";
    EXPECT_EQ(GetSiteChannelCount(Doc().WorkingImage(), kSite), 3);
    EXPECT_EQ(GetSiteChannelCount(Doc().WorkingImage(), 0), 0);
    EXPECT_EQ(GetSiteChannelCount(Doc().WorkingImage(), 1), 3);
    EXPECT_EQ(win->Sheet()->ChannelCount(), 3);
    EXPECT_EQ(win->Sheet()->RowCount(), 1 + 3 + 1);
    EXPECT_EQ(win->AreaLabel()->text().toStdString(), gGTex->GetTextLine("GI_AreaSetBit_Bar", 1));
    const int32_t group0 = layout::kGroupRecords.address;
    EXPECT_EQ(Doc().WorkingImage().GetByte(group0), opened.GetByte(group0)) << "site 0 untouched";

    // The Load alone counts as a change to take back.
    boxes_.Expect(Question(), plat::IDOK);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(opened));
}

TEST_F(RepeaterWindowTest, SaveCommitsTheOpenEditAndWritesTheWindowsSite) {
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    iuiSh_Mch& sheet = *win->Sheet();
    sheet.SetCurrentCell(Column(sheet, "CL_Rpt_FreqR"), 1);
    QTest::keyClicks(sheet.Grid(), "4");
    ASSERT_TRUE(sheet.EditorVisible());
    QTest::keyClicks(sheet.Editor(), "61.25");
    const std::string path = dir_.File("docs/saved.rpt");
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Save, path);
    // Pressed without taking the focus from the editor, as a shortcut would.
    win->SaveButton()->click();
    ASSERT_FALSE(Gone());
    const RepeaterBlock block = ReadBlock(path);
    EXPECT_EQ(block[3], kSite);
    EXPECT_EQ(block[4], 2);
    const uint32_t rx = uint32_t(block[14]) << 24 | block[15] << 16 | block[16] << 8 | block[17];
    EXPECT_EQ(rx, 461250000u) << "the edit went into the image before the file was written";
    boxes_.Expect(Question(), plat::IDOK);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
}

TEST_F(RepeaterWindowTest, ASecondOpeningRestoresSizeAndPositionAndStaysMaximised) {
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    win->Form()->setGeometry(120, 90, 700, 420);
    Click(win->OkButton());
    ASSERT_TRUE(Gone());

    win = Open();
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->Form()->geometry(), QRect(120, 90, 700, 420));
    win->Form()->showMaximized();
    Click(win->OkButton());
    ASSERT_TRUE(Gone());
    const indEditFormPos* stored = gEnviron->FindEditFormPos("GI_Sheet_RptSetWin");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(QRect(stored->Left, stored->Top, stored->Width, stored->Height), QRect(120, 90, 700, 420))
        << "its normal bounds kept";
    EXPECT_EQ(stored->WindowState, 2);

    win = Open();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->Form()->isMaximized());
    Click(win->OkButton());
    ASSERT_TRUE(Gone());
}

// The window is the main window's modal dialog, transient for it, so that a
// window manager keeps it above the main window; a click on the main window
// takes neither the keys nor the window's place.
TEST_F(RepeaterWindowTest, StaysTheModalWindowOverTheMainWindowWhenTheMainWindowIsClicked) {
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    QWidget* dialog = win->Form();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ASSERT_NE(dialog->windowHandle(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), form_->windowHandle());
    EXPECT_NE(dialog->windowModality(), Qt::NonModal);

    QTest::mouseClick(form_.get(), Qt::LeftButton, {}, form_->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), dialog);
    EXPECT_FALSE(form_->isEnabled());
    Click(win->OkButton());
    EXPECT_TRUE(Gone());
}

// Esc is Cancel: after an edit it asks, and its Cancel keeps the window;
// while the editor is open it only puts the editor away.
TEST_F(RepeaterWindowTest, EscAsksAsCancelDoesAndLeavesAnOpenEditorFirst) {
    const cmcEeprom opened = Doc().WorkingImage();
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    iuiSh_Mch& sheet = *win->Sheet();
    Edit(sheet);
    const size_t boxesAfterEdit = boxes_.Log().size();

    sheet.SetCurrentCell(Column(sheet, "CL_Rpt_FreqR"), 1);
    QTest::keyClicks(sheet.Grid(), "4");
    ASSERT_TRUE(sheet.EditorVisible());
    QTest::keyClick(sheet.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(sheet.EditorVisible());
    EXPECT_FALSE(Gone());
    EXPECT_EQ(boxes_.Log().size(), boxesAfterEdit);

    boxes_.Expect(Question(), plat::IDCANCEL);
    QTest::keyClick(sheet.Grid(), Qt::Key_Escape);
    EXPECT_FALSE(Gone());
    EXPECT_TRUE(win->Form()->isVisible());
    boxes_.Expect(Question(), plat::IDOK);
    QTest::keyClick(sheet.Grid(), Qt::Key_Escape);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(opened));
    EXPECT_EQ(boxes_.Log().size(), boxesAfterEdit + 2);
}

// Enter on the home repeater opens the window; when it closes, the keys are
// on that cell again: the next arrow moves the sheet's cursor, not the tree.
TEST_F(RepeaterWindowTest, ClosingGivesTheKeysBackToTheCellTheWindowWasOpenedFrom) {
    for (bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "OK");
        cuiSheet& sheet = OpenLtrBanks("CL_Mch_Rpt");
        const int row = sheet.CurrentRow();
        QTest::keyClick(sheet.Grid(), Qt::Key_Return);
        iuiRptSetWin* win = Window().RepeaterWindow();
        ASSERT_NE(win, nullptr);
        QApplication::processEvents();
        if (byEsc)
            QTest::keyClick(win->Sheet()->Grid(), Qt::Key_Escape);
        else
            Click(win->OkButton());
        ASSERT_TRUE(Gone());
        QApplication::processEvents();
        EXPECT_EQ(form_->focusWidget(), Window().Sheet()->Grid());
        const int expanded = Window().Tree()->View()->currentItem()->parent()->isExpanded();
        QTest::keyClick(form_->focusWidget(), Qt::Key_Down);
        EXPECT_EQ(Window().Sheet()->CurrentRow(), row + 1);
        EXPECT_EQ(Window().Tree()->View()->currentItem()->parent()->isExpanded(), expanded);
    }
}

// A bank's name typed in the name editor on the LTR banks' sheet: the tree's
// label follows each letter, keeps the name stored with Enter and takes the
// stored name back when the editor is left with Esc; taking the repeater
// window's changes back takes the label back too.
TEST_F(RepeaterWindowTest, TheTreeLabelFollowsTheBanksNameAsItIsTyped) {
    const auto label = [this] { return BankNode() ? BankNode()->text(0).trimmed().toStdString() : ""; };
    const std::string site = std::to_string(kSite + 1) + ": ";
    cuiSheet& sheet = OpenLtrBanks("CL_Mch_BankText");
    // The first letter opens the name editor on it.
    QTest::keyClicks(sheet.Grid(), "H");
    QApplication::processEvents();
    auto* nameBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(nameBox, nullptr);
    EXPECT_EQ(label(), site + "H");
    QTest::keyClicks(nameBox, "IL");
    EXPECT_EQ(label(), site + "HIL");
    QTest::keyClicks(nameBox, "L");
    QTest::keyClick(nameBox, Qt::Key_Return);
    scheduler_.Advance(10);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(label(), site + "HILL");

    sheet.Grid()->setFocus();
    QTest::keyClicks(sheet.Grid(), "W");
    QApplication::processEvents();
    nameBox = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(nameBox, nullptr);
    EXPECT_EQ(label(), site + "W");
    QTest::keyClick(nameBox, Qt::Key_Escape);
    scheduler_.Advance(10);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(label(), site + "HILL");

    const cmcEeprom named = Doc().WorkingImage();
    iuiRptSetWin* win = Open();
    ASSERT_NE(win, nullptr);
    const int32_t name = layout::Table(13).offset + layout::Table(13).recordSize * kSite;
    Doc().WorkingImage().SetByte(name, 'W');
    gEvMan->Post(evBankNodeTextFromImage, 0, kSite);
    scheduler_.Advance(10);
    QApplication::processEvents();
    EXPECT_EQ(label(), site + "WILL");
    boxes_.Expect(Question(), plat::IDOK);
    Click(win->CancelButton());
    EXPECT_TRUE(Gone());
    scheduler_.Advance(10);
    QApplication::processEvents();
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(named));
    EXPECT_EQ(label(), site + "HILL");
}

} // namespace
