// The debug log and the memory-image dump as the main window opens them on
// events 5 and 6.
#include "cells/CellEngine.h"
#include "image/ImageLayout.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiDebugWin.h"
#include "ui/cuiEeDebugWin.h"
#include "ui/cuiGrid.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using uitest::AppFixture;

// The grid place of an image address in the dump.
struct Place {
    int32_t col;
    int32_t row;
};

class DebugWindowsTest : public AppFixture {
protected:
    // Each test starts the application and shows a fresh main form, whose event handlers open the
    // debug windows.
    void SetUp() override {
        indMain& app = Start();
        form_ = std::make_unique<TForm1>(app);
        form_->show();
    }
    void TearDown() override {
        // The form is destroyed before the base fixture's teardown, so it goes while the
        // application objects still exist.
        form_.reset();
        AppFixture::TearDown();
    }

    cuiEeDebugWin* OpenDump() {
        gEvMan->Send(evOpenImageDebugWindow);
        // findChild returns null when the event opened no window under the form.
        return form_->findChild<cuiEeDebugWin*>();
    }

    // What the dump's cell at the place shows now, and whether it is marked.
    cmcCellCapsule Evaluate(cuiEeDebugWin& dump, Place at) {
        cmcCellCapsule request;
        // The sheet fills the request for that cell and the engine executes it, setting
        // displayText and markFlags.
        dump.Sheet()->PrepareRequest(at.col, at.row, request);
        Engine().Execute(request, 0);
        return request;
    }

    static Place Current(const cuiEeDebugWin& dump) {
        return {dump.Sheet()->CurrentCol(), dump.Sheet()->CurrentRow()};
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(DebugWindowsTest, TheLogAppendsLinesAndDropsThemWhileTextIsSelected) {
    gEvMan->Send(evOpenDebugWindow);
    auto* log = form_->findChild<cuiDebugWin*>();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Form()->windowTitle().toStdString(), "Free Debug Window");
    // The log's height is 80% of the main form's, but never under 100: a 400-pixel form gives 320,
    // and a 100-pixel one gives 100 rather than 80.
    EXPECT_EQ(log->Form()->height(), std::max(form_->height() * 8 / 10, 100));
    EXPECT_TRUE(log->Form()->isVisible());
    EXPECT_TRUE(form_->isEnabled());
    QPlainTextEdit* memo = log->Memo();

    gEvMan->SendText(evDebugLine, 0, 0, "first");
    gEvMan->SendText(evDebugLine, 0, 0, "second");
    // Ctrl+Home followed by Shift+End selects the first line, so "lost" arrives while text is
    // selected and is dropped.
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(memo->textCursor().hasSelection());
    gEvMan->SendText(evDebugLine, 0, 0, "lost");
    // Ctrl+End without Shift clears the selection, so the next line is appended again.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    gEvMan->SendText(evDebugLine, 0, 0, "third");
    EXPECT_EQ(memo->toPlainText().toStdString(), "first\nsecond\nthird");
    uitest::SavePicture(log->Form()->grab(), "debug_log_window");

    // Closing the window ends the log; a later line finds nobody.
    log->Form()->close();
    // Closing defers the window's deletion; flushing the DeferredDelete events runs it so that
    // findChild sees it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form_->findChild<cuiDebugWin*>(), nullptr);
    gEvMan->SendText(evDebugLine, 0, 0, "after");
}

TEST_F(DebugWindowsTest, TheDumpShowsTheImageAndMarksChangesUntilSetComp) {
    cuiEeDebugWin* dump = OpenDump();
    ASSERT_NE(dump, nullptr);
    EXPECT_EQ(dump->Form()->windowTitle().toStdString(), gGTex->GetTextLine("GI_Sys_AppTitle", 0));
    EXPECT_EQ(dump->Sheet()->Name(), "GI_Sheet_EeDebugWin");
    EXPECT_TRUE(form_->isEnabled()) << "the dump is modeless";
    // The snapshot is taken first so that later differences are measured against it.
    gEvMan->Send(evTakeImageSnapshot);

    cmcEeprom& image = Doc().WorkingImage();
    const struct {
        int32_t address;
        Place place;
    } cases[] = {
        {0, {3, 3}},
        {0x1F, {33, 4}},
        {0xFF7F, {33, 0xFF7 + 3}},
        {layout::kImageSize - 1, {21, (layout::kImageSize - 1) / 16 + 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        image.SetByte(c.address, 0xA5);
        // Snapshotting after each write makes the new value the reference, so it shows unmarked;
        // the write after it differs and is marked.
        gEvMan->Send(evTakeImageSnapshot);
        cmcCellCapsule shown = Evaluate(*dump, c.place);
        EXPECT_EQ(shown.displayText, "A5");
        EXPECT_FALSE(shown.markFlags.warning);

        image.SetByte(c.address, 0x5A);
        gEvMan->Send(evRedrawImageDebug);
        shown = Evaluate(*dump, c.place);
        EXPECT_EQ(shown.displayText, "5A");
        EXPECT_TRUE(shown.markFlags.warning);

        QTest::mouseClick(dump->SetCompButton(), Qt::LeftButton);
        EXPECT_FALSE(Evaluate(*dump, c.place).markFlags.warning);
    }
}

TEST_F(DebugWindowsTest, RedrawRepaintsTheDumpAndTheButtonsReachTheBus) {
    cuiEeDebugWin* dump = OpenDump();
    ASSERT_NE(dump, nullptr);
    // From here events_ counts the events on the bus and scheduler_ holds the posted ones until
    // Advance.
    ListenToTheBus();
    QWidget* viewport = dump->Sheet()->Grid()->viewport();
    QApplication::processEvents();

    // Counts the paints of the dump's cells.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            // Returning false lets every paint through; the filter only counts.
            return false;
        }
    } counter;
    viewport->installEventFilter(&counter);
    QApplication::processEvents();
    // With nothing changed, processing events causes no paint; only the redraw below does.
    EXPECT_EQ(counter.paints, 0);
    gEvMan->Send(evRedrawImageDebug);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);

    QTest::mouseClick(dump->SetCompButton(), Qt::LeftButton);
    EXPECT_EQ(events_[evTakeImageSnapshot], 1);
    EXPECT_EQ(events_[evRedrawImageDebug], 1) << "one redraw so far: the one the test sent";
    // Set Comp's redraw is posted rather than sent, so it arrives only once the scheduler
    // advances.
    scheduler_.Advance(20);
    EXPECT_EQ(events_[evRedrawImageDebug], 2) << "Set Comp posts a redraw";
    QTest::mouseClick(dump->RedrawButton(), Qt::LeftButton);
    EXPECT_EQ(events_[evDataReloaded], 1);
    // None of the buttons is a default, so Return in the grid presses none of them.
    for (QPushButton* b : {dump->CloseButton(), dump->SetCompButton(), dump->RedrawButton()})
        EXPECT_FALSE(b->isDefault() || b->autoDefault());

    // The filter is removed while the counter, a local, is still alive.
    viewport->removeEventFilter(&counter);
    QTest::mouseClick(dump->CloseButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form_->findChild<cuiEeDebugWin*>(), nullptr);
    // After the dump is gone, a redraw and an address selection reach no window.
    gEvMan->Send(evRedrawImageDebug);
    gEvMan->Send(evSelectImageAddress, 0, 0x10);
}

TEST_F(DebugWindowsTest, Event24MovesTheCursorToAnAddressInsideTheDumpOnly) {
    cuiEeDebugWin* dump = OpenDump();
    ASSERT_NE(dump, nullptr);
    const int32_t last = layout::kImageSize - 1;
    const struct {
        intptr_t address;
        Place place;
    } inside[] = {
        {0x1F, {33, 4}},
        {0, {3, 3}},
        {last, {21, last / 16 + 3}},
        {0x8000, {3, 0x800 + 3}},
    };
    for (const auto& c : inside) {
        SCOPED_TRACE(c.address);
        gEvMan->Send(evSelectImageAddress, 0, c.address);
        EXPECT_EQ(Current(*dump).col, c.place.col);
        EXPECT_EQ(Current(*dump).row, c.place.row);
        const cuiGrid& grid = *dump->Sheet()->Grid();
        // Moving the cursor also scrolls the grid so that the row lies among the visible rows.
        EXPECT_GE(c.place.row, grid.TopRow());
        EXPECT_LT(c.place.row, grid.TopRow() + grid.VisibleRowCount());
    }
    // Below zero, at the image size, past it and at the largest 32-bit value: none of them moves
    // the cursor.
    for (intptr_t outside : {intptr_t{-1}, intptr_t{layout::kImageSize}, intptr_t{layout::kImageSize + 5},
                             intptr_t{0x7FFFFFFF}}) {
        gEvMan->Send(evSelectImageAddress, 0, outside);
        // Still where the last address inside put it.
        EXPECT_EQ(Current(*dump).col, 3) << outside;
        EXPECT_EQ(Current(*dump).row, 0x800 + 3) << outside;
    }
}

TEST_F(DebugWindowsTest, ATallDumpTakesHalfTheScreenAndScrolls) {
    cuiEeDebugWin* dump = OpenDump();
    ASSERT_NE(dump, nullptr);
    QApplication::processEvents();
    // Half the screen height: 512 on a screen 1024 pixels high.
    EXPECT_EQ(dump->Panel()->height(), 1024 / 2);
    cuiGrid* grid = dump->Sheet()->Grid();
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    // Every column in view: the dump is as wide as its sixteen bytes.
    int width = 0;
    for (int32_t c = 0; c < dump->Sheet()->ColCount(); ++c)
        width += grid->ColWidth(c);
    // The viewport is at least the sum of the column widths, so there is no horizontal scrolling.
    EXPECT_GE(grid->viewport()->width(), width);
    // The buttons sit at the bottom right, below the panel.
    const QRect close = dump->CloseButton()->geometry();
    // QRect::right() is inclusive, hence the - 1: there is a 5-pixel margin to the form's right
    // edge.
    EXPECT_EQ(dump->Form()->width() - 1 - close.right(), 5);
    EXPECT_GT(close.top(), dump->Panel()->geometry().bottom());
    EXPECT_LT(dump->SetCompButton()->geometry().right(), close.left());
    EXPECT_LT(dump->RedrawButton()->geometry().right(), dump->SetCompButton()->geometry().left());
    uitest::SavePicture(dump->Form()->grab(), "ee_debug_window");
}

// The dump on a real X server's screen: a picture of the window, not a blank
// or black one. The picture is kept in $TOLVANE_PNG_DIR when it is set.
TEST_F(DebugWindowsTest, OnScreenTheDumpIsDrawn) {
    Doc().WorkingImage().SetByte(0x12, 0x5A);
    cuiEeDebugWin* dump = OpenDump();
    ASSERT_NE(dump, nullptr);
    const QImage shot = uitest::GrabOnScreen(*dump->Form(), "ee-debug-window");
    // Dark pixels (lightness under 100) stand for text; pure black counts separately.
    int dark = 0, black = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            dark += c.lightness() < 100;
            black += c == Qt::black;
        }
    }
    // Text is drawn, and the window is not a black hole.
    EXPECT_GT(dark, shot.width() * shot.height() / 200);
    EXPECT_LT(black, shot.width() * shot.height() / 2);
}

} // namespace
