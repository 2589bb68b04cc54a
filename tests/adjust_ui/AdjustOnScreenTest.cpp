// The adjustment program as the screen shows it: its main window with an
// adjustment sheet opened from the tree and the A/D monitor beside it with
// the simulated radio's readings. Grabbed from the X server's screen under
// Xvfb (kept in $TOLVANE_PNG_DIR when set), from the windows themselves on
// the offscreen platform.
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/PopupOpener.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "tests/adjust/AdjustDocumentFixture.h"
#include "tests/adjust_ui/AdjustMainFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "tools/radiosim/RadioSim.h"
#include "tools/radiosim/StartupMemory.h"
#include "ui/ProgramPopupOpener.h"
#include "ui/TForm1.h"
#include "ui/cuiFlector.h"
#include "ui/cuiGrid.h"
#include "ui/cuiInformation.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace {

class AdjustOnScreenTest : public adjwintest::AdjustMainFixture {
protected:
    void Settle() {
        scheduler_.Advance(300);
        QApplication::processEvents();
    }
    static QImage Grab(QWidget& form, const std::string& name) {
        QApplication::processEvents();
        QImage shot;
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            shot = form.grab().toImage();
        } else {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            QApplication::processEvents();
            const QRect frame = form.frameGeometry();
            shot =
                form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        }
        EXPECT_TRUE(uitest::SavePicture(shot, "adjust-" + QString::fromStdString(name)));
        return shot;
    }
    // A click on the tree's node that links to the sheet; the sheet opens
    // once the tree's change delay has passed.
    void ClickNode(adj::indMainAdj& app, const std::string& link) {
        QTreeWidget* view = app.Tree()->View();
        QTreeWidgetItem* node = app.Tree()->FindNode(link);
        ASSERT_NE(node, nullptr) << link;
        for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
            up->setExpanded(true);
        view->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
        Settle();
        Settle();
        ASSERT_NE(app.Sheet(), nullptr);
        EXPECT_EQ(app.Sheet()->GetDefinition(), link);
    }
    // The form shown with the first bank's sheet open.
    cuiSheet* ShowFirstBank(adj::indMainAdj& app, TForm1& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        Settle();
        ClickNode(app, adjtest::BankSheetLink(0));
        return app.Sheet();
    }
    // A frequency typed into the empty row makes a channel of it, as a
    // technician adds one.
    void AddChannel(cuiSheet& channels, const char* typed) {
        const int32_t freq = adj::AdjustCellVocabulary().CellIndex("CL_Mch_FreqR");
        const int32_t row = channels.RowCount() - 1;
        for (int32_t c = 0; c < channels.ColCount(); ++c)
            if (channels.GetCell(c, row).cellId == freq) channels.SetCurrentCell(c, row);
        QTest::keyClick(channels.Grid(), Qt::Key_1);
        ASSERT_TRUE(channels.EditorVisible());
        QTest::keyClicks(channels.Editor(), typed);
        QTest::keyClick(channels.Editor(), Qt::Key_Return);
        Settle();
    }
    static int Dark(const QImage& shot) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += qGray(shot.pixel(x, y)) < 96;
        return n;
    }

    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    radiosim::RadioSim sim_;
};

TEST_F(AdjustOnScreenTest, TheTransmitAdjustmentSheetBesideTheAdMonitor) {
    adj::indMainAdj& app = StartAdjust();
    TForm1 form(app);
    form.resize(900, 600);
    Settle();
    LinkRadio(sim_);

    // A click on the tree's node opens its sheet.
    ClickNode(app, "GI_Sheet_Adj_Tx");
    ASSERT_NE(app.Sheet(), nullptr);
    EXPECT_EQ(app.Sheet()->Name(), "GI_Sheet_Adj_Tx");

    gEvMan->Send(evOpenAdWindow);
    adj::iuiWinAd* ad = app.AdWindow();
    ASSERT_NE(ad, nullptr);
    for (int t = 0; t < 60000 && Doc().CloneManager().IsBusy(); t += 2) {
        sim_.Pump();
        scheduler_.Advance(2);
    }
    ASSERT_FALSE(Doc().CloneManager().IsBusy());
    QApplication::processEvents();

    // Every button of the tool bar shows a picture; none is a blank square.
    for (const QToolButton* button : app.ToolBar()->findChildren<QToolButton*>())
        if (!button->toolTip().isEmpty()) {
            EXPECT_FALSE(button->icon().isNull()) << button->toolTip().toStdString();
        }
    // The sheet's title is drawn in a colour that stands out from its bar.
    const QLabel* title = nullptr;
    for (const QLabel* label : app.SheetPanel()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Transmitter")) title = label;
    ASSERT_NE(title, nullptr);
    const QColor text = title->palette().color(QPalette::WindowText);
    const QColor bar = title->palette().color(QPalette::Window);
    EXPECT_GT(std::abs(qGray(text.rgb()) - qGray(bar.rgb())), 100);
    EXPECT_GT(Dark(Grab(form, "main-window")), 500) << "tree, caption and cells on the picture";
    EXPECT_GT(Dark(Grab(*ad->Form(), "ad-window")), 200) << "readings and frames on the picture";
    EXPECT_TRUE(boxes_.Log().empty());
}

// A technician's two windows beside the main one: a channel switch's list
// popped up over the channel sheet, and the radio's information.
TEST_F(AdjustOnScreenTest, AChannelListPoppedUpAndTheRadioInformation) {
    adj::indMainAdj& app = StartAdjust();
    TForm1 form(app);
    form.resize(1000, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    Settle();
    HoldStartupData(sim_, gEnviron->ModelType);
    LinkRadio(sim_);
    auto run = [&] {
        for (int round = 0; round < 40; ++round) {
            for (int t = 0; t < 60000 && Doc().CloneManager().IsBusy(); t += 2) {
                sim_.Pump();
                scheduler_.Advance(2);
            }
            Settle();
        }
    };
    AdjustDoc().CloneRead();
    run();
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;

    // The read left the first bank open: Enter on its first channel's monitor switch pops its list up.
    ASSERT_NE(app.Sheet(), nullptr);
    cuiSheet& sheet = *app.Sheet();
    ASSERT_EQ(sheet.GetDefinition(), adjtest::BankSheetLink(0));
    const int32_t moni = adj::AdjustCellVocabulary().CellIndex("CL_Mch_Moni");
    int32_t col = -1;
    const int32_t row = sheet.FirstSelectableRow();
    for (int32_t c = 0; c < sheet.ColCount(); ++c)
        if (sheet.GetCell(c, row).cellId == moni) col = c;
    ASSERT_GE(col, 0);
    // Scrolled to the column first, as a user scrolls the wide channel sheet.
    sheet.Grid()->SetLeftCol(col);
    QApplication::processEvents();
    QTest::mouseClick(sheet.Grid()->viewport(), Qt::LeftButton, {},
                      sheet.Grid()->CellRect(col, row).center());
    Settle();
    QTest::keyClick(sheet.Grid(), Qt::Key_Return);
    Settle();
    auto* popups = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
    ASSERT_NE(popups, nullptr);
    cuiFlector* list = popups->LastOpened();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Form()->isVisible());
    EXPECT_GT(Dark(Grab(form, "list-popup")), 500) << "the sheet and its list on the picture";
    EXPECT_GT(Dark(Grab(*list->Form(), "list-popup-alone")), 50) << "the list's items";
    QTest::keyClick(list->Sheet()->Grid(), Qt::Key_Escape);
    Settle();

    // Radio information from the tool bar.
    for (QToolButton* b : app.ToolBar()->findChildren<QToolButton*>())
        if (b->toolTip() == QStringLiteral("Radio information")) QTest::mouseClick(b, Qt::LeftButton);
    run();
    cuiInformation* info = app.Information();
    ASSERT_NE(info, nullptr);
    EXPECT_GT(Dark(Grab(*info->Form(), "information")), 300) << "model, comments and serial number";
    QTest::mouseClick(info->OkButton(), Qt::LeftButton);
    // The window goes once the event loop has it back.
    for (int i = 0; i < 50 && app.Information(); ++i) {
        QTest::qWait(10);
        Settle();
    }
    ASSERT_EQ(app.Information(), nullptr);
    ASSERT_TRUE(form.isEnabled()) << "the window gave the main form back";

    // A click on a filter's "Press Enter to start" marks the filter's whole row.
    app.OpenSheet("GI_Sheet_Adj_Rx");
    Settle();
    cuiSheet& rx = *app.Sheet();
    const int32_t start = adj::AdjustCellVocabulary().CellIndex("CL_Adjust_BpfT3_Sweep");
    for (int32_t r = 0; r < rx.RowCount(); ++r)
        for (int32_t c = 0; c < rx.ColCount(); ++c)
            if (rx.GetCell(c, r).cellId == start)
                QTest::mouseClick(rx.Grid()->viewport(), Qt::LeftButton, {},
                                  rx.Grid()->CellRect(c, r).center());
    Settle();
    EXPECT_EQ(rx.GetCell(rx.Grid()->Col(), rx.Grid()->Row()).cellId,
              adj::AdjustCellVocabulary().CellIndex("CL_Adjust_BpfT3"));
    EXPECT_GT(Dark(Grab(form, "receiver-row")), 500);
    EXPECT_TRUE(boxes_.Log().empty());
}

// The channel sheet of a P25 model's class, with its digital columns, and the
// adjustment parameters, each opened by a click on its tree node as a
// technician checks them before a write.
TEST_F(AdjustOnScreenTest, AClassChannelSheetAndTheParameterSheet) {
    adj::indMainAdj& app = StartAdjust();
    gEnviron->ModelType = 2;
    TForm1 form(app);
    form.resize(1100, 600);
    ASSERT_NE(ShowFirstBank(app, form), nullptr);
    cuiSheet& channels = *app.Sheet();
    EXPECT_EQ(channels.Name(), "GI_Sheet_Mch_LmrP25");
    // Two channels typed in.
    for (const char* typed : {"46.52", "55.34"})
        AddChannel(channels, typed);
    EXPECT_EQ(channels.RowCount(), channels.FirstSelectableRow() + 3);
    EXPECT_GT(Dark(Grab(form, "p25-channel-sheet-left")), 500);
    // Scrolled to the digital columns at the sheet's right end.
    channels.Grid()->SetLeftCol(channels.ColCount() - 8);
    EXPECT_GT(Dark(Grab(form, "p25-channel-sheet")), 500);
    // A few adjustment bytes as a radio holds them: the power high item's,
    // a signed squelch level and a word.
    cmcEeprom& image = Doc().WorkingImage();
    image.SetByte(164, 200);
    image.SetByte(130, 0xF6);
    image.SetWord(172, 1234);
    ClickNode(app, "GI_Sheet_Adj_Param");
    EXPECT_GT(Dark(Grab(form, "parameter-sheet")), 500);
    EXPECT_TRUE(boxes_.Log().empty());
}

// A mobile model's maker settings read from the radio: every row shows its
// value, the squelch levels and battery thresholds among them, and the timers
// their unit.
TEST_F(AdjustOnScreenTest, AMobileModelsMakerSettings) {
    adj::indMainAdj& app = StartAdjust();
    gEnviron->ModelType = 7;
    TForm1 form(app);
    form.resize(1000, 700);
    form.show();
    QApplication::setActiveWindow(&form);
    Settle();
    HoldStartupData(sim_, 7);
    // The radio's factory settings: squelch levels, battery thresholds and timers.
    const uint8_t factory[] = {40, 55, 70, 85, 100, 115, 130};
    std::copy(std::begin(factory), std::end(factory), sim_.Memory().begin() + 73);
    const uint8_t thresholds[] = {200, 180, 150, 220, 190, 160, 210, 180};
    std::copy(std::begin(thresholds), std::end(thresholds), sim_.Memory().begin() + 64);
    std::fill(sim_.Memory().begin() + 24, sim_.Memory().begin() + 31, 50);
    LinkRadio(sim_);
    AdjustDoc().CloneRead();
    for (int round = 0; round < 40; ++round) {
        for (int t = 0; t < 60000 && Doc().CloneManager().IsBusy(); t += 2) {
            sim_.Pump();
            scheduler_.Advance(2);
        }
        Settle();
    }
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    ClickNode(app, "[St_Common]GI_Sheet_Set_Maker");
    cuiSheet& maker = *app.Sheet();
    const CellVocabulary& words = adj::AdjustCellVocabulary();
    int32_t levels = 0, timers = 0;
    for (int32_t r = maker.FirstSelectableRow(); r < maker.RowCount(); ++r) {
        const cmcCellObj& value = maker.GetCell(1, r);
        if (!(value.flags & cmcCellObj::kFlagS)) continue;
        cmcCellCapsule request;
        maker.PrepareRequest(1, r, request);
        Engine().Execute(request, 0);
        const std::string name = words.CellName(value.cellId);
        EXPECT_FALSE(request.displayText.empty()) << name;
        levels += name.starts_with("CL_Maker_Sql_Level_") || name.starts_with("CL_Maker_Liion_");
        const std::string caption = maker.GetCell(0, r).GetCaption();
        if (caption.find("timer") != std::string::npos) {
            ++timers;
            EXPECT_TRUE(caption.ends_with("(s)")) << caption;
        }
    }
    EXPECT_EQ(levels, 7 + 8 + 11);
    const auto shown = [&](const char* cell) {
        for (int32_t r = maker.FirstSelectableRow(); r < maker.RowCount(); ++r)
            if (maker.GetCell(1, r).cellId == words.CellIndex(cell)) {
                cmcCellCapsule request;
                maker.PrepareRequest(1, r, request);
                Engine().Execute(request, 0);
                return request.displayText;
            }
        return std::string("(none)");
    };
    EXPECT_EQ(shown("CL_Maker_Sql_Level_A"), "40");
    EXPECT_EQ(shown("CL_Maker_Liion_Dry_Low2"), "180");
    EXPECT_EQ(shown("CL_Maker_Sql_SigDetTimer"), "  0.050");
    EXPECT_GT(timers, 8);
    // The program's clone write leaves the maker area alone, so the rows take
    // no value: typed digits and a list choice by Space leave every byte as read.
    const std::vector<uint8_t> read(Doc().WorkingImage().Data(),
                                    Doc().WorkingImage().Data() + Doc().WorkingImage().GetSize());
    for (const char* cell : {"CL_Maker_Sql_Level_A", "CL_Maker_Sql_SigDetTimer", "CL_Maker_Dtcs_TxPolar"}) {
        SCOPED_TRACE(cell);
        int32_t row = -1;
        for (int32_t r = maker.FirstSelectableRow(); r < maker.RowCount(); ++r)
            if (maker.GetCell(1, r).cellId == words.CellIndex(cell)) row = r;
        ASSERT_GE(row, 0);
        maker.Grid()->SetTopRow(row);
        QApplication::processEvents();
        QTest::mouseClick(maker.Grid()->viewport(), Qt::LeftButton, {},
                          maker.Grid()->CellRect(1, row).center());
        Settle();
        QTest::keyClick(maker.Grid(), Qt::Key_Space);
        QTest::keyClicks(maker.Grid(), "99");
        if (maker.EditorVisible()) QTest::keyClick(maker.Editor(), Qt::Key_Return);
        QTest::keyClick(maker.Grid(), Qt::Key_Return);
        Settle();
        EXPECT_TRUE(std::equal(read.begin(), read.end(), Doc().WorkingImage().Data()));
    }
    EXPECT_EQ(shown("CL_Maker_Sql_Level_A"), "40");
    EXPECT_TRUE(boxes_.Log().empty());
    EXPECT_NE(maker.GetTitle().find("shown only"), std::string::npos) << maker.GetTitle();
    maker.Grid()->SetTopRow(maker.RowCount() - 1);
    EXPECT_GT(Dark(Grab(form, "maker-settings-mobile")), 500);
    maker.Grid()->SetTopRow(maker.FirstSelectableRow());
    EXPECT_GT(Dark(Grab(form, "maker-settings-mobile-top")), 500);
}

// Every label of the tree is whole in the tree panel as the window first
// opens, with every branch open and the scroll bar it brings, for the
// models' trees; the banks' labels, which carry the banks' names, aside.
TEST_F(AdjustOnScreenTest, EveryTreeLabelFitsThePanelAsTheWindowOpens) {
    adj::indMainAdj& app = StartAdjust();
    // The LTR, P25 and Zuro PMR handhelds: between them every node of the
    // tree, under the longest model captions (a mobile's tree has the same
    // nodes under a shorter one).
    for (const int32_t model : {1, 2, 4}) {
        SCOPED_TRACE("model " + std::to_string(model));
        gEnviron->ModelType = model;
        adj::indMainAdj window(Doc());
        TForm1 form(window);
        form.show();
        Settle();
        QTreeWidget* view = window.Tree()->View();
        view->expandAll();
        QApplication::processEvents();
        EXPECT_EQ(window.TreePanel()->width(), 200) << "a first start's tree panel";
        const int width = view->viewport()->width();
        ASSERT_GT(width, 100);
        int labels = 0, widest = 0;
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            if (iuiTree::BankOfNode(*it) >= 0) continue;
            const QModelIndex index = view->indexFromItem(*it);
            const int right = view->visualItemRect(*it).left() + view->sizeHintForIndex(index).width();
            EXPECT_LE(right, width) << (*it)->text(0).toStdString();
            widest = std::max(widest, right);
            ++labels;
        }
        EXPECT_GT(labels, 20);
        std::cout << "  model " << model << ": labels end by " << widest << " of " << width << " pixels\n";
        if (model == 1) {
            Grab(form, "tree-at-default-width");
            view->scrollToBottom();
            Grab(form, "tree-at-default-width-end");
        }
        form.close();
    }
    (void)app;
}

// The main window destroyed without a close (an error thrown out of the
// message loop unwinds it) while a channel's name editor is open: the sheet
// lets go of its grid as the grid goes, so nothing reads it half destroyed
// (the sanitizer build ends the test at such a read), and the half-typed
// name is answered into nothing.
TEST_F(AdjustOnScreenTest, ANameEditorOpenWhenTheWindowGoesAnswersNothing) {
    adj::indMainAdj& app = StartAdjust();
    gEnviron->ModelType = 2;
    const CellVocabulary& words = adj::AdjustCellVocabulary();
    std::optional<cmcEeprom> before;
    {
        TForm1 form(app);
        ASSERT_NE(ShowFirstBank(app, form), nullptr);
        cuiSheet& channels = *app.Sheet();
        AddChannel(channels, "46.52");
        const int32_t row = channels.RowCount() - 2;
        int32_t name = -1;
        for (int32_t c = 0; c < channels.ColCount() && name < 0; ++c)
            if (channels.GetCell(c, row).cellId == words.CellIndex("CL_Mch_Text")) name = c;
        ASSERT_GE(name, 0);
        channels.SetCurrentCell(name, row);
        before.emplace(Doc().WorkingImage());
        QTest::keyClick(channels.Grid(), Qt::Key_X);
        // The X server moves the keys to the editor's window in its own time.
        (void)QTest::qWaitFor(
            [&] {
                QWidget* focused = QApplication::focusWidget();
                return focused && focused->window() != &form;
            },
            5000);
        QWidget* box = QApplication::focusWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->window(), &form) << "the name editor has the keys";
        QTest::keyClicks(box, "YZ");
    }
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(*before));
}

} // namespace
