/*
 * Tests of the main window, each built the same way: start the application through AppFixture,
 * build a TForm1 over it, then check what the window shows and what it writes back to gEnviron.
 * Time moves only when scheduler_ is advanced, message boxes are answered ahead of time through
 * boxes_.Expect, and bus events are counted in events_ once ListenToTheBus has run. The held-close
 * tests run one body over two kinds of window lying over the form, each supplied as a hold
 * function that opens it, calls back while it is open, and closes it again.
 */
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/WindowCommands.h"
#include "tests/ui/AppFixture.h"
#include "ui/TForm1.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>

namespace {

using uitest::AppFixture;

class MainWindowTest : public AppFixture {};

// The title is the document name, "Untitled" for fresh data, followed by " - " and the overlay's
// application title.
TEST_F(MainWindowTest, StartsUntitledWithTheOverlaysTitleFontAndTheStoredModelsData) {
    indMain& app = Start();
    TForm1 form(app);
    CloningDocument& doc = Doc();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle().toStdString(), "Untitled - " + AppTitle());
    EXPECT_EQ(form.minimumSize(), QSize(400, 200));
    // What the user sees: the window drawn at the stored size.
    const QPixmap shot = form.grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), QSize(gEnviron->WindowWidth, gEnviron->WindowHeight));
    EXPECT_EQ(shot.size(), form.size());
    // 9 points at 96 dots per inch is 9 × 96 / 72 = 12 pixels.
    EXPECT_EQ(form.font().pixelSize(), 12) << "9 points of the basic cell at 96 dots per inch";
    EXPECT_EQ(form.TreeImages().size(), 12);
    EXPECT_EQ(form.ToolBarImages().size(), 15);
    ASSERT_NE(app.ToolBar(), nullptr);
    EXPECT_TRUE(app.ToolBar()->isVisible());
    ASSERT_NE(app.TreePanel(), nullptr);
    EXPECT_EQ(app.TreePanel()->width(), gEnviron->SplitterV) << "the stored splitter position";

    // The default model is model 5; its start-up data, expanded, is the
    // reference, and packed again it is the working image.
    ExpectModelData(doc, 5);
    EXPECT_TRUE(doc.IsUntitled());
    EXPECT_FALSE(doc.UpdateModified());
    EXPECT_EQ(doc.GetFileName(), Documents() + "/Untitled");
}

TEST_F(MainWindowTest, SavedBoundsOutsideTheWorkAreaComeBackAndTheCloseWritesThemBack) {
    indMain& app = Start();
    // Left 5000 and top -300 both lie outside the work area; the form must pull them back when it
    // is built.
    gEnviron->WindowLeft = 5000;
    gEnviron->WindowTop = -300;
    gEnviron->WindowWidth = 640;
    gEnviron->WindowHeight = 480;
    gEnviron->SplitterV = 3;
    {
        TForm1 form(app);
        // The top is clamped to 0, and the left is brought back from 5000 to 1280 - 16 = 1264.
        EXPECT_EQ(form.geometry().left(), 1280 - 16);
        EXPECT_EQ(form.geometry().top(), 0);
        EXPECT_EQ(app.TreePanel()->width(), 8) << "never narrower than the splitter's minimum";
        form.setGeometry(100, 50, 640, 480);
        EXPECT_TRUE(form.close()) << "unmodified data closes without a question";
        // Once the form has closed, the application holds no form any more.
        EXPECT_EQ(app.Form(), nullptr);
    }
    EXPECT_EQ(gEnviron->WindowLeft, 100);
    EXPECT_EQ(gEnviron->WindowTop, 50);
    EXPECT_EQ(gEnviron->WindowWidth, 640);
    // The stored splitter value is the clamped width of 8, not the 3 it started with.
    EXPECT_EQ(gEnviron->SplitterV, 8);

    // The settings object, destroyed last, writes them to the file.
    Stop();
    // Stop has destroyed the settings object by now, so the values can be read back from the ini
    // file it wrote.
    plat::IniSettingsStore ini(dir_.File("config") + "/Morv/Tolvane.ini");
    EXPECT_EQ(ini.Get("Window Position", "Left").integer, 100);
    EXPECT_EQ(ini.Get("Global", "BBT").integer, indEnviron::ValidMarker);
}

TEST_F(MainWindowTest, ClosingWithUnsavedDataAsksAndCancelKeepsTheWindowOpen) {
    indMain& app = Start();
    TForm1 form(app);
    // One changed comment byte is enough to make the data count as modified.
    Doc().WorkingImage().SetByte(layout::kComment1, 'X');
    ASSERT_TRUE(Doc().UpdateModified());

    boxes_.Expect("Do you want to save the changes to 'Untitled'?", plat::IDCANCEL);
    // Cancel on the save question makes close() return false and leaves the form open.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    // The question box carries the application title as its caption.
    EXPECT_EQ(boxes_.Log().back().caption, AppTitle());

    // The next close asks again, and No discards the change so the form can close.
    boxes_.Expect("Untitled", plat::IDNO);
    EXPECT_TRUE(form.close());
}

// A close that comes while a window over the form holds it (the About box,
// which locks the form; a modal dialog) is not forgotten: the status line
// says so, and once the window is closed the form closes, the question to
// save first.
struct HeldCloseCase {
    const char* name;
    // Opens the window and, inside it, asks for the close; then closes it.
    std::function<void(indMain&, TForm1&, const std::function<void()>& whileOpen)> hold;
};

class HeldCloseTest : public AppFixture, public ::testing::WithParamInterface<HeldCloseCase> {};

TEST_P(HeldCloseTest, TheFormClosesOnceTheWindowOverItIsClosed) {
    indMain& app = Start();
    TForm1 form(app);
    Doc().WorkingImage().SetByte(layout::kComment1, 'X');
    ASSERT_TRUE(Doc().UpdateModified());
    // The checks in this lambda run while the held window is open; the close they request must
    // wait until it is gone.
    GetParam().hold(app, form, [&] {
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(app.CloseWaiting());
        EXPECT_EQ(app.StatusMessage(), gGTex->GetTextLine("GI_AppMess_CloseWaits", 1));
        scheduler_.Advance(500);
        EXPECT_TRUE(form.isVisible()) << "the close waits while the window is open";
        EXPECT_TRUE(boxes_.Log().empty()) << "nothing asked while the window is open";
    });
    boxes_.Expect("Do you want to save the changes to 'Untitled'?", plat::IDNO);
    // With the window gone, the waiting close runs within 200 ms of scheduler time and asks the
    // save question answered above.
    scheduler_.Advance(200);
    EXPECT_FALSE(form.isVisible()) << "the close was lost";
    EXPECT_EQ(app.Form(), nullptr);
    EXPECT_FALSE(app.CloseWaiting());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, HeldCloseTest,
    ::testing::Values(HeldCloseCase{"AboutBox",
                                    [](indMain& app, TForm1& form, const std::function<void()>& whileOpen) {
                                        // The About box disables the form while it is shown, and
                                        // deleting it enables the form again.
                                        gEvMan->Send(evShowAbout);
                                        ASSERT_NE(app.AboutBox(), nullptr);
                                        ASSERT_FALSE(form.isEnabled());
                                        whileOpen();
                                        delete app.AboutBox();
                                        ASSERT_TRUE(form.isEnabled());
                                    }},
                      HeldCloseCase{"ModalDialog",
                                    [](indMain&, TForm1& form, const std::function<void()>& whileOpen) {
                                        QDialog dialog(&form);
                                        // A zero-delay shot runs inside dialog.exec()'s own event
                                        // loop, so whileOpen sees the modal dialog open; reject()
                                        // then ends exec().
                                        QTimer::singleShot(0, &dialog, [&] {
                                            whileOpen();
                                            dialog.reject();
                                        });
                                        dialog.exec();
                                    }}),
    [](const ::testing::TestParamInfo<HeldCloseCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, TheMakerSwitchInAnyLetterCaseAsksTheCautionFirst) {
    indMain& app = Start();
    // The switch is given in mixed letter case, so it must be matched without regard to case.
    app.SetCommandLine({"QT4410R", "/VorPlex"});
    // The caution is asked while the form is built; Cancel here must keep user mode.
    boxes_.Expect(Text("GI_Mess_Maker_Caution"), plat::IDCANCEL);
    {
        TForm1 form(app);
        EXPECT_FALSE(Doc().IsMakerMode()) << "Cancel leaves the program in user mode";
        EXPECT_EQ(form.findChild<QLabel*>("MakerPanel"), nullptr);

        boxes_.Expect(Text("GI_Mess_Maker_Caution"), plat::IDOK);
        Doc().EnterMakerMode();
        EXPECT_TRUE(Doc().IsMakerMode());
        const QLabel* panel = form.findChild<QLabel*>("MakerPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->text().toStdString(), Text("GI_StatusPanel_Maker"));
        // A second request while maker mode is on asks nothing (the script
        // would refuse an unexpected box).
        Doc().EnterMakerMode();
        EXPECT_TRUE(form.close());
    }
}

TEST_F(MainWindowTest, TheWarningCheckRunsOnce250MsAfterTheLastChange) {
    indMain& app = Start();
    TForm1 form(app);
    ListenToTheBus();
    // Each change comes 200 ms after the one before, inside the 250 ms delay, so every change
    // restarts the wait; after the fifth change only 200 ms have passed.
    for (int change = 0; change < 5; ++change) {
        Engine().Host().Window().ScheduleWarningCheck();
        scheduler_.Advance(200);
    }
    EXPECT_EQ(events_[evRedrawImageDebug], 0) << "still typing: the check waits";
    // The window's own start-up checks are behind us by now.
    const int rebuilds = events_[evRebuildTree];
    // 200 + 100 = 300 ms after the last change is past the 250 ms delay, so the check runs exactly
    // once, and the further 1000 ms below start nothing new.
    scheduler_.Advance(100);
    EXPECT_EQ(events_[evRedrawImageDebug], 1);
    EXPECT_EQ(events_[evRebuildTree], rebuilds + 1) << "the tree's bank marks follow the check";
    scheduler_.Advance(1000);
    EXPECT_EQ(events_[evRedrawImageDebug], 1);
}

TEST_F(MainWindowTest, StatusTextAndToolBarToggleReachTheWindow) {
    indMain& app = Start();
    TForm1 form(app);
    // 0x0000FF comes out as QColor(255, 0, 0), so the low byte of the colour value is red.
    gEvMan->SendText(evStatusText, 0x0000FF, 0xFFFFFF, "Bank 3 full");
    const QLabel* message = form.findChild<QLabel*>("MessagePanel");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text().toStdString(), "Bank 3 full");
    EXPECT_EQ(message->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    Engine().Host().Window().ToggleToolBar();
    // The toolbar starts visible, so one toggle hides it and stores 0.
    EXPECT_EQ(gEnviron->ToolbarVisible, 0);
    EXPECT_FALSE(app.ToolBar()->isVisible());
}

} // namespace
