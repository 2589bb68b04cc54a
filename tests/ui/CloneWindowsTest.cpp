// The "Cloning" progress window and the COM port dialog on the offscreen platform.
#include "cells/cloning/CommandCells.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempDir.h"
#include "tools/radiosim/RadioSim.h"
#include "ui/CloneProgressWindow.h"
#include "ui/ComPortDialog.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class CloneWindowsTest : public ::testing::Test {
protected:
    CloneWindowsTest() {
        // The fixture's constructor body runs after every member is built. It loads the text table
        // from the build's binary directory and points the global gGTex at it, so the windows
        // under test read their captions from this fixture's texts.
        texts.SetFile(std::string(TOLVANE_BIN_DIR) + "/QT4410R.OVL");
        gGTex = &texts;
        // The main form is shown at a fixed geometry so that its frameGeometry is real: the
        // progress window is expected to centre on it, and the dialogs use it as parent.
        main.setGeometry(100, 100, 640, 480);
        main.show();
    }

    testimage::ScopedModel model{0};
    cmcGTex texts;
    testsupport::ScopedStartupObjects startup;
    plat::ScriptedMessageBox boxes;
    // Declared after boxes, so it is built after the scripted box it routes message boxes to and
    // destroyed before it.
    plat::ScopedMessageBoxes useBoxes{&boxes};
    QWidget main;
};

TEST_F(CloneWindowsTest, ProgressWindowSizesColoursAndTheMainForm) {
    CloneProgressWindow window(&main);
    int filled = 16;
    // The callback captures filled by reference, so raising filled later and calling Repaint
    // redraws the bar without opening again: 16 of 32 fills half the width.
    window.Open([&](int width) { return ProgressSpans(width, filled, 32); });
    ASSERT_TRUE(window.IsOpen());
    QWidget* form = window.Form();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Cloning");
    EXPECT_TRUE(form->windowFlags() & Qt::Tool);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form->size(), QSize(290, 50));
    // The panel is two pixels wider and taller than the 256x16 paint box it frames: 258x18 at (16,
    // 8).
    EXPECT_EQ(window.Panel()->geometry(), QRect(16, 8, 258, 18));
    EXPECT_EQ(window.Panel()->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(window.PaintBox()->size(), QSize(256, 16));
    const QRect frame = main.frameGeometry();
    // Worked example: with a frame 646 wide, x is frame.x() + (646 - 290) / 2 = frame.x() + 178;
    // the same is done for the height with 50.
    EXPECT_EQ(form->pos(),
              QPoint(frame.x() + (frame.width() - 290) / 2, frame.y() + (frame.height() - 50) / 2))
        << "centred over the main form";
    // While the progress window is open the main form is disabled and only the progress form takes
    // input.
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(form->isEnabled());

    // Half of the bytes: cells 0..15 of 8 pixels in the highlight colour, each with one window-colour column.
    const QImage bar = window.PaintBox()->grab().toImage();
    const QColor high = window.PaintBox()->palette().color(QPalette::Highlight);
    const QColor base = window.PaintBox()->palette().color(QPalette::Base);
    ASSERT_NE(high, base);
    // Each cell is 8 pixels wide: columns 0..6 in the highlight colour and column 7 in the base
    // colour. Cell 15 ends at 15 * 8 + 6 = 126, and pixel 128 is the first one past the filled
    // half.
    EXPECT_EQ(bar.pixelColor(0, 8), high);
    EXPECT_EQ(bar.pixelColor(6, 8), high);
    EXPECT_EQ(bar.pixelColor(7, 8), base);
    EXPECT_EQ(bar.pixelColor(15 * 8 + 6, 8), high);
    EXPECT_EQ(bar.pixelColor(16 * 8, 8), base);
    filled = 32;
    window.Repaint();
    // Cell 31 starts at 31 * 8 = 248, the last cell of the 256-pixel box.
    EXPECT_EQ(window.PaintBox()->grab().toImage().pixelColor(31 * 8, 8), high);

    window.Open([](int) { return std::vector<ProgressSpan>{}; }); // already open: nothing
    EXPECT_EQ(window.Form(), form);
    // The main form is enabled again before Close; after Close the test checks that it stays
    // enabled.
    window.SetMainFormEnabled(true);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(main.isEnabled());

    // A window destroyed from elsewhere is forgotten.
    window.Open([](int) { return std::vector<ProgressSpan>{}; });
    // The form is deleted behind the window's back; IsOpen then reports false, and Repaint and
    // Close still run on a window without a form.
    delete window.Form();
    EXPECT_FALSE(window.IsOpen());
    window.Repaint();
    window.Close();
}

TEST_F(CloneWindowsTest, ComPortDialogLayout) {
    // The stored port 3 is what the edit box shows when the dialog opens.
    gEnviron->ComPort = 3;
    ComPortDialog dialog(&main, "Caption");
    // The title comes from the text table, not from the "Caption" argument; that argument is the
    // caption of the refusal box.
    EXPECT_EQ(dialog.windowTitle().toStdString(), texts.GetTextLine("GI_AppInd_Opt_ComSel_Caption", 0));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(dialog.Edit()->text(), "3");
    EXPECT_EQ(dialog.Edit()->maxLength(), 4);
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    // The dialog layout is measured in units of the font's line height h.
    const QFontMetrics fm(dialog.font());
    const int h = fm.height();
    const QRect label = dialog.Notice()->geometry();
    EXPECT_EQ(label.topLeft(), QPoint(h, h));
    EXPECT_EQ(dialog.Notice()->text().count('\n'), 1); // both notice lines
    const QRect edit = dialog.Edit()->geometry();
    // The edit is inset by the width of "WW" and is wide enough for "255WWWW".
    EXPECT_EQ(edit.left(), label.left() + fm.horizontalAdvance("WW"));
    EXPECT_EQ(edit.width(), fm.horizontalAdvance("255WWWW"));
    // QRect::bottom() is inclusive, hence the + 1: the edit starts half a line below the notice's
    // last pixel row.
    EXPECT_EQ(edit.top(), label.bottom() + 1 + h / 2);
    const QRect ok = dialog.OkButton()->geometry();
    const QRect cancel = dialog.CancelButton()->geometry();
    EXPECT_EQ(cancel.right(), label.right());
    // The buttons are two lines tall, sit four edit heights below the edit's top, and are h apart.
    EXPECT_EQ(cancel.top(), edit.top() + 4 * edit.height());
    EXPECT_EQ(cancel.height(), 2 * h);
    EXPECT_EQ(ok.width(), cancel.width());
    EXPECT_EQ(ok.top(), cancel.top());
    EXPECT_EQ(cancel.left() - (ok.right() + 1), h);
    EXPECT_EQ(dialog.width(), label.width() + 2 * h);
    // The height leaves room for the 2h buttons plus an h margin below them.
    EXPECT_EQ(dialog.height(), cancel.top() + 3 * h);
}

// Below the number, as it is typed, the device it opens and whether it is
// there: the cable's link in a link folder is, a number without one is not,
// and what is no port number shows nothing.
TEST_F(CloneWindowsTest, ComPortDialogNamesTheDeviceOfTheNumberTyped) {
    testsupport::TempDir dir;
    radiosim::RadioSim sim;
    ASSERT_TRUE(sim.Open());
    // The simulator's link is made as COM5 inside the temp directory, and TOLVANE_COM_DIR points
    // the dialog at that directory.
    ASSERT_FALSE(sim.LinkAs(dir.Path(), 5).empty());
    testsupport::ScopedEnv comDir{"TOLVANE_COM_DIR", dir.Path()};
    gEnviron->ComPort = 3;
    ComPortDialog dialog(&main, "Caption");
    dialog.show();
    const QFontMetrics fm(dialog.font());
    const QRect edit = dialog.Edit()->geometry();
    const QRect device = dialog.Device()->geometry();
    EXPECT_EQ(device.left(), edit.left());
    EXPECT_EQ(device.top(), edit.bottom() + 1 + fm.height() / 2);
    EXPECT_LT(device.bottom(), dialog.CancelButton()->geometry().top());

    const std::string absent = texts.GetTextLine("GI_AppInd_Opt_ComSel_Device", kDeviceAbsent);
    const struct {
        const char* typed;
        std::string shown;
    } cases[] = {
        {"", FormatOneText(absent, dir.File("COM3"))},
        {"5", dir.File("COM5")},
        {"256", FormatOneText(absent, dir.File("COM256"))},
        {"0", ""},
        {"x", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (*c.typed) {
            // Selecting all first makes keyClicks replace the text instead of appending to it.
            dialog.Edit()->selectAll();
            QTest::keyClicks(dialog.Edit(), c.typed);
        }
        EXPECT_EQ(dialog.Device()->text().toStdString(), c.shown);
        EXPECT_LE(dialog.Device()->sizeHint().width(), device.width()) << "the text fits where it stands";
    }
    // Changing the device text must not resize the dialog.
    EXPECT_EQ(dialog.size(), dialog.minimumSize()) << "the dialog keeps its size";
}

TEST_F(CloneWindowsTest, ComPortDialogTakesOnlyAPortFrom1To256) {
    const std::string refusal = GetMultiLineText(texts, "GI_AppInd_Opt_ComSel_OutofRange");
    gEnviron->ComPort = 3;
    // Each bad value gets a fresh dialog, so a refusal cannot carry over from one case to the
    // next.
    for (const char* bad : {"0", "257", "abc"}) {
        ComPortDialog dialog(&main, "Caption");
        dialog.show();
        // The box is scripted before the click; Done then proves the refusal was shown and
        // answered.
        boxes.Expect(refusal, plat::IDOK);
        dialog.Edit()->setText(bad);
        // Focus is put on OK so that the check below proves the refusal moves focus back to the
        // edit.
        dialog.OkButton()->setFocus();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_TRUE(boxes.Done()) << bad;
        EXPECT_TRUE(dialog.isVisible()) << bad;
        // The dialog stays open and its result stays Rejected, QDialog's initial value.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(dialog.focusWidget(), dialog.Edit()) << bad;
        EXPECT_EQ(gEnviron->ComPort, 3);
    }
    // One refusal was logged for each of the three bad values.
    ASSERT_EQ(boxes.Log().size(), 3u);
    EXPECT_EQ(boxes.Log()[0].flags, plat::MB_OK | plat::MB_ICONERROR);
    EXPECT_EQ(boxes.Log()[0].caption, "Caption") << "the caption the window was given";

    ComPortDialog cancelled(&main, "Caption");
    cancelled.show();
    cancelled.Edit()->setText("9");
    QTest::mouseClick(cancelled.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(gEnviron->ComPort, 3);

    ComPortDialog dialog(&main, "Caption");
    dialog.show();
    // The blanks around 7 are accepted, and the stored port becomes 7.
    dialog.Edit()->setText(" 7 ");
    QTest::keyClick(dialog.Edit(), Qt::Key_Return); // OK is the default button
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(gEnviron->ComPort, 7);
}

} // namespace
