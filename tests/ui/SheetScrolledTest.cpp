// A bank's sheet scrolled sideways, as a dealer scrolls it, in the main
// window driven by real clicks and keys: a channel typed into the empty row
// while the receive column is out of view, and the group headings drawn over
// their columns after every way of scrolling. Under Xvfb the pictures of the
// heading row are kept in $TOLVANE_PNG_DIR when it is set.
#include "cells/CellVocabulary.h"
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/support/BankFill.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiSh_ChBank.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using uitest::AppFixture;

// The channel sheets' first channel row, below the group headings and the captions.
constexpr int kFirstRow = 2;

class SheetScrolledTest : public AppFixture {
protected:
    void Settle(int ms = 300) {
        scheduler_.Advance(ms);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The model's start-up data with bank 0 holding count channels; its
    // sheet opened by a click on its tree node.
    iuiSh_ChBank& OpenBank0(indMain& app, TForm1& form, int32_t model, int32_t count) {
        // A button an earlier test in this process pressed and never let go
        // would be held through every click here, and a scroll bar takes no
        // click while another button is down.
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        testsupport::FillBank(Doc().WorkingImage(), 0, count);
        gEvMan->Send(evDataReloaded);
        Settle();
        if (!form.isVisible()) form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        QTreeWidget& view = *app.Tree()->View();
        QTreeWidgetItem* bank = app.Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0);
        view.scrollToItem(bank);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualItemRect(bank).center());
        Settle();
        auto* sheet = dynamic_cast<iuiSh_ChBank*>(app.Sheet());
        EXPECT_NE(sheet, nullptr);
        return *sheet;
    }

    static int ColumnOf(cuiSheet& sheet, const std::string& cellName) {
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        for (int c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, kFirstRow).cellId == id) return c;
        return -1;
    }

    // A click on a part of the scroll bar, where the user's pointer would land.
    static void ClickBar(QScrollBar& bar, QStyle::SubControl part) {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = bar.invertedAppearance();
        if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
        const QRect r = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar);
        ASSERT_FALSE(r.isEmpty()) << part;
        QTest::mouseClick(&bar, Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    // Every bank's channels by their place in the bank: receive and transmit.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> Channels() {
        std::vector<std::vector<std::pair<int32_t, int32_t>>> banks;
        cmcEeprom& image = Doc().WorkingImage();
        datCh ch(&image);
        const int32_t kind = ModelClassOf(gEnviron->ModelType);
        for (int32_t bank = 0; bank < 128; ++bank) {
            banks.emplace_back();
            const int32_t first = GetBankFirstChannel(image, bank);
            for (int32_t i = 0; i < GetBankChannelCount(image, bank); ++i) {
                ch.Load(kind, first + i);
                banks.back().emplace_back(ch.rxFreq, ch.txFreq);
            }
        }
        return banks;
    }
    static int32_t LeftInCaption(const iuiSh_ChBank& sheet) {
        const std::string caption = sheet.Caption();
        const size_t at = caption.rfind("(Left CH - ");
        EXPECT_NE(at, std::string::npos) << caption;
        return at == std::string::npos ? -1 : std::stoi(caption.substr(at + 11));
    }
    // The keys typed as a person types them: each to the widget that has the keyboard.
    static void Type(const std::string& text) {
        for (char c : text) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, c);
            QApplication::processEvents();
        }
    }
    static void Press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        QApplication::processEvents();
    }
};

// The receive column scrolled out of view with the track of the scroll bar,
// a click on the empty row in a column in view, 151.8 and Enter: the channel
// holds 151.8 MHz, one channel fewer is left, and nothing else changed. On
// a conventional handheld, a P25 handheld and a Zuro PMR mobile.
TEST_F(SheetScrolledTest, AChannelTypedWithTheReceiveColumnOutOfViewHoldsWhatWasTyped) {
    indMain& app = Start();
    TForm1 form(app);
    for (const int32_t model : {0, 2, 9}) {
        SCOPED_TRACE("model " + std::to_string(model));
        constexpr int32_t kChannels = 3;
        iuiSh_ChBank& sheet = OpenBank0(app, form, model, kChannels);
        cuiGrid& grid = *sheet.Grid();
        const int rx = ColumnOf(sheet, "CL_Mch_FreqR");
        ASSERT_GT(rx, 0);
        const int newRow = kFirstRow + kChannels;
        ASSERT_EQ(sheet.RowCount(), newRow + 1);
        for (int i = 0; i < 10 && !grid.CellRect(rx, newRow).isEmpty(); ++i)
            ClickBar(*grid.horizontalScrollBar(), QStyle::SC_ScrollBarAddPage);
        ASSERT_TRUE(grid.CellRect(rx, newRow).isEmpty()) << "the receive column is out of view";

        // A column in view on the empty row.
        int col = -1;
        for (int c = grid.LeftCol(); c < sheet.ColCount() && col < 0; ++c)
            if ((sheet.GetCell(c, newRow).flags & cmcCellObj::kFlagS) && !grid.CellRect(c, newRow).isEmpty())
                col = c;
        ASSERT_GT(col, rx);
        const auto before = Channels();
        const int32_t leftBefore = LeftInCaption(sheet);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, newRow).center());
        QApplication::processEvents();
        ASSERT_EQ(std::make_pair(sheet.CurrentCol(), sheet.CurrentRow()), std::make_pair(col, newRow));

        Type("151.8");
        EXPECT_TRUE(sheet.EditorVisible());
        EXPECT_FALSE(grid.CellRect(rx, newRow).isEmpty()) << "the receive cell came into view to be typed in";
        Press(Qt::Key_Return);
        Settle();

        auto after = Channels();
        ASSERT_EQ(after[0].size(), before[0].size() + 1);
        EXPECT_EQ(after[0].back(), std::make_pair(151800000, 151800000));
        after[0].pop_back();
        EXPECT_EQ(after, before) << "every other channel as it was";
        EXPECT_EQ(LeftInCaption(sheet), leftBefore - 1);
        EXPECT_EQ(sheet.RowCount(), newRow + 2) << "a new empty row below the channel";
        EXPECT_EQ(app.StatusMessage(), "") << "nothing refused";
        EXPECT_EQ(std::make_pair(sheet.CurrentCol(), sheet.CurrentRow()), std::make_pair(rx, newRow));
    }
}

// The heading row as the screen holds it, after each way a user scrolls
// sideways, is the heading row the grid draws afresh at that scroll
// position: each group's heading once over its columns, never a piece of it
// left where it stood before the scroll.
TEST_F(SheetScrolledTest, GroupHeadingsAreDrawnRightAfterEveryWayOfScrolling) {
    indMain& app = Start();
    TForm1 form(app);
    iuiSh_ChBank& sheet = OpenBank0(app, form, 9, 3);
    cuiGrid& grid = *sheet.Grid();
    grid.setFocus();
    QApplication::processEvents();
    QScrollBar& bar = *grid.horizontalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    const QRect heading(0, 0, grid.viewport()->width(), grid.RowHeight(0));
    int compared = 0;
    const auto expectDrawnRight = [&](const std::string& way) {
        SCOPED_TRACE(way + ", left column " + std::to_string(grid.LeftCol()));
        QApplication::processEvents();
        const QImage shown = uitest::ScreenPixels(*grid.viewport(), heading);
        ASSERT_FALSE(shown.isNull()) << "the screen's pixels";
        const QImage fresh = grid.viewport()->grab(heading).toImage().convertToFormat(shown.format());
        EXPECT_TRUE(shown == fresh) << "the heading row differs from the one drawn afresh";
        if (shown != fresh) {
            uitest::SavePicture(shown, QString::fromStdString("heading-shown-" + std::to_string(compared)));
            uitest::SavePicture(fresh, QString::fromStdString("heading-fresh-" + std::to_string(compared)));
        }
        ++compared;
    };

    // The arrows, one column a click, right to the end and back.
    for (int i = 0; i < 25 && bar.value() < bar.maximum(); ++i) {
        ClickBar(bar, QStyle::SC_ScrollBarAddLine);
        expectDrawnRight("right arrow " + std::to_string(i));
    }
    for (int i = 0; i < 25 && bar.value() > bar.minimum(); ++i) {
        ClickBar(bar, QStyle::SC_ScrollBarSubLine);
        expectDrawnRight("left arrow " + std::to_string(i));
        if (i == 19)
            uitest::SavePicture(
                uitest::ScreenPixels(*grid.viewport(), heading.adjusted(0, 0, 0, heading.height())),
                "sheet-scrolled-headings-after-twenty-left-arrows");
    }
    // The track, a page a click.
    for (int i = 0; i < 4 && bar.value() < bar.maximum(); ++i) {
        ClickBar(bar, QStyle::SC_ScrollBarAddPage);
        expectDrawnRight("track right " + std::to_string(i));
    }
    for (int i = 0; i < 2 && bar.value() > bar.minimum(); ++i) {
        ClickBar(bar, QStyle::SC_ScrollBarSubPage);
        expectDrawnRight("track left " + std::to_string(i));
    }
    // The wheel turned sideways over the cells.
    bool wheelScrolled = false;
    for (const int delta : {-120, -120, 120, -120, 120, 120}) {
        const int before = grid.LeftCol();
        const QPoint at = grid.viewport()->rect().center();
        QWheelEvent wheel(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(delta, 0), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &wheel);
        wheelScrolled |= grid.LeftCol() != before;
        expectDrawnRight("wheel " + std::to_string(delta));
    }
    EXPECT_TRUE(wheelScrolled);
    // The keys: the cursor walked past the right edge and back.
    grid.setFocus();
    const int start = grid.LeftCol();
    for (int i = 0; i < 60 && grid.LeftCol() == start; ++i)
        Press(Qt::Key_Right);
    ASSERT_NE(grid.LeftCol(), start) << "the keys scrolled";
    expectDrawnRight("right key");
    for (int i = 0; i < 60 && grid.LeftCol() != start; ++i)
        Press(Qt::Key_Left);
    expectDrawnRight("left key");
    // A jump to a cell: a digit on the empty row, far right, goes to the
    // receive cell and takes the view with it.
    while (bar.value() < bar.maximum())
        ClickBar(bar, QStyle::SC_ScrollBarAddPage);
    const int newRow = sheet.RowCount() - 1;
    int col = -1;
    for (int c = sheet.ColCount() - 1; c > 0 && col < 0; --c)
        if ((sheet.GetCell(c, newRow).flags & cmcCellObj::kFlagS) && !grid.CellRect(c, newRow).isEmpty())
            col = c;
    ASSERT_GT(col, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, newRow).center());
    const int before = grid.LeftCol();
    Type("1");
    ASSERT_LT(grid.LeftCol(), before) << "the jump scrolled";
    Press(Qt::Key_Escape);
    expectDrawnRight("jump to the receive cell");
    uitest::SavePicture(uitest::ScreenPixels(*grid.viewport(), grid.viewport()->rect()),
                        "sheet-scrolled-after-jump");
    EXPECT_GT(compared, 20);
}

} // namespace
