// The adjustment program on the bench in real time: its own event loop and
// timers, the radio simulator on a thread of its own on the far side of a
// pseudo-terminal, and keys posted into the loop at a person's pace while
// the transfers run. A key that arrives while a transfer holds the main form
// waits for the form and is then taken, in order.
#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustCells.h"
#include "adjust/AdjustProfile.h"
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/AdjustProgram.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/WindowCommands.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/cmcEeprom.h"
#include "platform/QtServices.h"
#include "tests/adjust/ProcedureNames.h"
#include "tests/adjust_ui/BenchHelpers.h"
#include "tests/adjust_ui/LiveBenchFixture.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/ProgramRun.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMain.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using adjwintest::ValuesOf;

constexpr int kSelect = 64;
constexpr int kSetSelected = 65;
constexpr int kFirstReference = 22;
constexpr int kSecondReference = 21;

class AdjustLiveBenchTest : public adjwintest::LiveBenchFixture {
protected:
    std::string Status() const {
        return form_->statusBar()->findChild<QLabel*>("MessagePanel")->text().toStdString();
    }
    // What the status line says of a procedure that failed with one item put
    // back: line 3 the radio holds it as before, line 4 it is marked to go out.
    static std::string FailedText(const std::string& name, int line, int value) {
        using A = adj::AdjustAutomation;
        const std::string item =
            FormatOneNumber(FormatOneText(gGTex->GetTextLine(A::kFailedKey, 2), name), value);
        return FormatOneText(FormatOneText(gGTex->GetTextLine(A::kFailedKey, 0), name),
                             FormatOneText(gGTex->GetTextLine(A::kFailedKey, line), item));
    }
};

class CapturePaceTest : public AdjustLiveBenchTest, public ::testing::WithParamInterface<int> {};

// Enter on "Signal strength" starts the live reading; two more presses at the
// pace given, whenever they come while the readings hold the form, keep the
// two references and end the capture, each press taken once; the window
// takes the next key at once.
TEST_P(CapturePaceTest, TwoFurtherEntersKeepBothReferencesAndEndTheCapture) {
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    Click(rx, "CL_Adjust_AUTO01");
    const size_t from = sim_.Log().size();
    const int readsBefore = sim_.ReadCount();
    PressEvery(GetParam(), Qt::Key_Return, [&] { return presses_ == 3; });
    // A guard against a hang, not a speed goal.
    ASSERT_TRUE(RunUntil(
        [&] { return !ValuesOf(adjwintest::ItemsSent(sim_, from), kSecondReference).empty() && LinkIdle(); },
        5000 + 10 * GetParam()))
        << presses_ << " presses, phase " << int(Automation().State().AdjustPhase) << " sub-step "
        << int(Automation().State().LevelStep);
    RunFor(300);

    const std::vector<std::pair<int, int>> items = adjwintest::ItemsSent(sim_, from);
    ASSERT_EQ(ValuesOf(items, kFirstReference).size(), 1u);
    ASSERT_EQ(ValuesOf(items, kSecondReference).size(), 1u);
    EXPECT_GE(sim_.ReadCount() - readsBefore, 2) << "a reading for each reference";
    // The references are the readings last taken, as the image keeps them.
    EXPECT_EQ(ValuesOf(items, kFirstReference)[0], Doc().WorkingImage().GetByte(166));
    EXPECT_EQ(ValuesOf(items, kSecondReference)[0], Doc().WorkingImage().GetByte(165));
    EXPECT_EQ(Automation().State().AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(Automation().State().LevelStep, adj::AdjustStep::Idle);

    // Once the last reference is out, one key is taken: the cursor goes down a row.
    ASSERT_TRUE(RunUntil([this] { return LinkIdle(); }, 2000));
    const int32_t row = rx.Grid()->Row();
    PostKey(Qt::Key_Down);
    RunFor(50);
    EXPECT_EQ(rx.Grid()->Row(), row + 1);
    EXPECT_EQ(Automation().State().AdjustPhase, adj::AdjustPhaseCode::None) << "nothing started again";
    EXPECT_TRUE(boxes_.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Presses, CapturePaceTest, ::testing::Values(50, 400),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Every" + std::to_string(info.param) + "ms";
                         });

// A sweep run to its result, then the capture, then the cable pulled: one
// box, the sweep's result stays on the screen and in the radio copy, and
// once the cable is back the step of another item sends that item alone.
TEST_F(AdjustLiveBenchTest, ALinkFailureInTheCaptureLeavesTheFinishedSweepAlone) {
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    SweepToItsEnd(rx, "CL_Adjust_BpfT1");
    // The middle of the simulator's plateau 100..140.
    ASSERT_EQ(sim_.ItemValue(19), 120);
    ASSERT_EQ(Doc().WorkingImage().GetByte(84), 120);

    Click(rx, "CL_Adjust_AUTO01");
    PostKey(Qt::Key_Return);
    const int reads = sim_.ReadCount();
    ASSERT_TRUE(RunUntil([&] { return sim_.ReadCount() > reads + 2; }, 5000)) << "the live reading runs";
    boxes_.Expect("", plat::IDOK);
    PullCable();
    ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && !ProcedureRunning() && LinkIdle(); }, 10000));
    RunFor(300);
    EXPECT_EQ(boxes_.Log().size(), 1u) << "one box for the failed procedure";
    EXPECT_EQ(Doc().WorkingImage().GetByte(84), 120);
    EXPECT_EQ(Drawn(rx, "CL_Adjust_BpfT1").displayText, "120");
    EXPECT_FALSE(Drawn(rx, "CL_Adjust_BpfT1").markFlags.warning) << "the radio holds it";

    PlugCable();
    const size_t from = sim_.Log().size();
    const int before = Doc().WorkingImage().GetByte(91);
    Click(rx, "CL_Adjust_AUTO03");
    PostKey(Qt::Key_Right);
    ASSERT_TRUE(RunUntil([&] { return sim_.ItemValue(91, true) == before + 1; }, 5000));
    RunFor(500);
    for (const auto& [code, value] : adjwintest::ItemsSent(sim_, from)) {
        EXPECT_TRUE(code == kSelect || code == kSetSelected) << "item " << code << " = " << value;
        if (code == kSelect) {
            EXPECT_EQ(value, 91);
        }
    }
    EXPECT_EQ(sim_.ItemValue(19), 120);
    EXPECT_EQ(boxes_.Log().size(), 1u);
}

// Enter held down on a filter: the first press starts its sweep, the
// repeats start nothing. The cable pulled mid-sweep gives one box, which the
// repeat answers; the sweep stays ended, also once the radio is back.
TEST_F(AdjustLiveBenchTest, AFailedSweepEndsOnceUnderAHeldEnter) {
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    const int before = Doc().WorkingImage().GetByte(84);
    Click(rx, "CL_Adjust_BpfT1");
    PostKey(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([this] { return ProcedureRunning(); }, 2000));
    bool held = true;
    PressEvery(
        50, Qt::Key_Return, [&] { return !held; }, true);
    const int reads = sim_.ReadCount();
    ASSERT_TRUE(RunUntil([&] { return sim_.ReadCount() > reads + 20; }, 10000));
    boxes_.Expect("", plat::IDOK);
    PullCable();
    ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && !ProcedureRunning() && LinkIdle(); }, 10000));
    RunFor(1000);
    PlugCable();
    const size_t from = sim_.Log().size();
    RunFor(1500);
    held = false;
    RunFor(200);

    EXPECT_EQ(boxes_.Log().size(), 1u);
    EXPECT_FALSE(ProcedureRunning()) << "the sweep did not start again";
    EXPECT_EQ(sim_.Log().size(), from) << "nothing went out once the radio was back";
    EXPECT_EQ(Doc().WorkingImage().GetByte(84), before) << "the filter as before the sweep";
    EXPECT_TRUE(Drawn(rx, "CL_Adjust_BpfT1").markFlags.warning) << "what the radio holds of it is unknown";
}

// "Power high" typed with no port: one box, and the cell stays marked with the
// value on the screen until the radio has it. Once the cable is in, a click
// elsewhere sends it; no step is needed.
TEST_F(AdjustLiveBenchTest, AValueTheRadioDidNotTakeIsMarkedUntilItGoesOut) {
    StartOnBench(false);
    cuiSheet& tx = OpenByTree("GI_Sheet_Adj_Tx");
    Click(tx, "CL_Adjust_High");
    boxes_.Expect("", plat::IDOK);
    for (Qt::Key key : {Qt::Key_5, Qt::Key_0, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget(), key);
    ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && LinkIdle(); }, 10000));
    RunFor(500);
    EXPECT_EQ(boxes_.Log().size(), 1u);
    EXPECT_EQ(Doc().WorkingImage().GetByte(164), 50);
    cmcCellCapsule shown = Drawn(tx, "CL_Adjust_High");
    EXPECT_EQ(shown.displayText, "50");
    EXPECT_TRUE(shown.markFlags.warning);
    EXPECT_FALSE(Drawn(tx, "CL_Adjust_Mid").markFlags.warning);

    PlugCable();
    Click(tx, "CL_Adjust_Mid");
    ASSERT_TRUE(RunUntil([this] { return sim_.ItemValue(9) == 50; }, 5000));
    ASSERT_TRUE(RunUntil([this] { return LinkIdle(); }, 2000));
    EXPECT_FALSE(Drawn(tx, "CL_Adjust_High").markFlags.warning);
    EXPECT_EQ(ValuesOf(adjwintest::ItemsSent(sim_), 9), std::vector<int>{50});
    EXPECT_EQ(boxes_.Log().size(), 1u);
}

// Two values typed with no port, each told in a box and marked. Once the
// cable is in, one click sends both, also a click that moves nothing and
// draws neither of them: on an item's name.
TEST_F(AdjustLiveBenchTest, OneClickSendsEveryMarkedValue) {
    StartOnBench(false);
    cuiSheet& tx = OpenByTree("GI_Sheet_Adj_Tx");
    for (const auto& [cell, value] : {std::pair{"CL_Adjust_High", 50}, std::pair{"CL_Adjust_Low", 51}}) {
        Click(tx, cell);
        boxes_.Expect("", plat::IDOK);
        for (Qt::Key key : {static_cast<Qt::Key>(Qt::Key_0 + value / 10),
                            static_cast<Qt::Key>(Qt::Key_0 + value % 10), Qt::Key_Return})
            QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && LinkIdle(); }, 10000));
    }
    RunFor(300);
    ASSERT_TRUE(Drawn(tx, "CL_Adjust_High").markFlags.warning);
    ASSERT_TRUE(Drawn(tx, "CL_Adjust_Low").markFlags.warning);

    PlugCable();
    RunFor(300);
    EXPECT_TRUE(adjwintest::ItemsSent(sim_).empty()) << "drawing sends nothing until the user acts";
    const int32_t row = tx.Grid()->Row();
    const int32_t name = Find(tx, "CL_Adjust_Mid").second;
    QTest::mouseClick(tx.Grid()->viewport(), Qt::LeftButton, {}, tx.Grid()->CellRect(0, name).center());
    ASSERT_TRUE(RunUntil([this] { return sim_.ItemValue(9) == 50 && sim_.ItemValue(11) == 51; }, 5000))
        << "High " << sim_.ItemValue(9) << ", Low " << sim_.ItemValue(11);
    ASSERT_TRUE(RunUntil([this] { return LinkIdle(); }, 2000));
    RunFor(300);
    EXPECT_FALSE(Drawn(tx, "CL_Adjust_High").markFlags.warning);
    EXPECT_FALSE(Drawn(tx, "CL_Adjust_Low").markFlags.warning);
    EXPECT_EQ(tx.Grid()->Row(), row);
    EXPECT_EQ(boxes_.Log().size(), 2u);
}

struct CloseCase {
    const char* name;
    const char* cell; // Enter on it starts the procedure
    int item;         // the simulator's item it changes, selected through code 64 when `selected`
    bool selected;
    int32_t byte; // its image byte
    // Enter is pressed until this holds of the simulator (reads before), then the program is closed.
    std::function<bool(const radiosim::RadioSim&, int)> runsWhen;
};

class CloseDuringProcedureTest : public AdjustLiveBenchTest,
                                 public ::testing::WithParamInterface<CloseCase> {};

// File > Exit while a procedure runs: the form goes after the running step,
// the radio's item and the screen are back at what they were before the
// procedure, and nothing more goes out.
TEST_P(CloseDuringProcedureTest, TheProgramEndsWithTheItemAsBefore) {
    const CloseCase& c = GetParam();
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    // The radio holds the image's value before the procedure.
    const int before = Doc().WorkingImage().GetByte(c.byte);
    Click(rx, c.cell);
    const int reads = sim_.ReadCount();
    PressEvery(50, Qt::Key_Return, [&] { return c.runsWhen(sim_, reads); });
    ASSERT_TRUE(RunUntil([this] { return !pacer_.isActive(); }, 30000));
    ASSERT_TRUE(ProcedureRunning());

    window_->CloseMainForm();
    EXPECT_TRUE(RunUntil([this] { return !form_->isVisible(); }, 2000)) << "the close was lost";
    RunFor(100);
    const size_t after = sim_.Log().size();
    RunFor(300);
    EXPECT_EQ(sim_.Log().size(), after) << "nothing went out after the close";
    EXPECT_FALSE(ProcedureRunning());
    EXPECT_EQ(Doc().WorkingImage().GetByte(c.byte), before);
    EXPECT_EQ(sim_.ItemValue(c.item, c.selected), before);
    EXPECT_TRUE(boxes_.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, CloseDuringProcedureTest,
    ::testing::Values(
        CloseCase{"PeakSweep", "CL_Adjust_BpfT3", 88, true, 88,
                  [](const radiosim::RadioSim& sim, int reads) { return sim.ReadCount() > reads + 40; }},
        CloseCase{"CaptureAfterTheFirstReference", "CL_Adjust_AUTO01", kFirstReference, false, 166,
                  [](const radiosim::RadioSim& sim, int) {
                      return !ValuesOf(adjwintest::ItemsSent(sim), kFirstReference).empty();
                  }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The Receiver sheet while the signal strength is read live: its bar says so,
// and the status line says what the next Enter keeps. Grabbed to be looked at.
TEST_F(AdjustLiveBenchTest, OnScreenTheReceiverSheetDuringTheCapture) {
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    Click(rx, "CL_Adjust_AUTO01");
    PostKey(Qt::Key_Return);
    const int reads = sim_.ReadCount();
    ASSERT_TRUE(RunUntil([&] { return sim_.ReadCount() > reads + 2 && LinkIdle(); }, 5000));
    EXPECT_EQ(Drawn(rx, "CL_Adjust_AUTO01_Bar").displayText, "RSSI S3 Level");
    const std::string status = form_->statusBar()->findChild<QLabel*>("MessagePanel")->text().toStdString();
    EXPECT_EQ(status, gGTex->GetText(adj::kCaptureFirstKey));
    EXPECT_TRUE(uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-capture"), "adjust-capture"));
    EXPECT_TRUE(boxes_.Log().empty());
}

// The Receiver sheet while a band-pass filter is swept: its row says that
// it runs and the status line names it; a key is refused with a word. Then
// the cable is pulled: the status line says which sweep failed and what it
// put back, and the row offers it again. Grabbed at both moments.
TEST_F(AdjustLiveBenchTest, OnScreenTheReceiverSheetDuringASweepAndAfterItFailed) {
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    const int before = Doc().WorkingImage().GetByte(84);
    const std::string name = adjtest::ProcedureName(adj::Sweep::BpfT1);
    const auto status = [this] {
        return form_->statusBar()->findChild<QLabel*>("MessagePanel")->text().toStdString();
    };
    Click(rx, "CL_Adjust_BpfT1");
    PostKey(Qt::Key_Return);
    const int reads = sim_.ReadCount();
    ASSERT_TRUE(RunUntil([&] { return sim_.ReadCount() > reads + 20; }, 10000)) << "the sweep runs";
    EXPECT_EQ(Drawn(rx, "CL_Adjust_BpfT1_Sweep").displayText, gGTex->GetText(adj::kSweepRunningKey));
    EXPECT_EQ(Drawn(rx, "CL_Adjust_BpfT2_Sweep").displayText, gGTex->GetText(adj::kSweepStartKey));
    EXPECT_EQ(status(), FormatOneText(gGTex->GetText(adj::AdjustAutomation::kRunningKey), name));
    EXPECT_TRUE(
        uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-sweep-running"), "adjust-sweep-running"));

    const int32_t row = rx.Grid()->Row();
    PostKey(Qt::Key_Down);
    RunFor(100);
    EXPECT_EQ(rx.Grid()->Row(), row) << "the key was not taken";
    EXPECT_EQ(status(), FormatOneText(gGTex->GetTextLine(adj::AdjustAutomation::kRefusedKey, 0), name));

    boxes_.Expect("", plat::IDOK);
    PullCable();
    ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && !ProcedureRunning() && LinkIdle(); }, 10000));
    RunFor(300);
    EXPECT_EQ(Doc().WorkingImage().GetByte(84), before);
    EXPECT_EQ(Drawn(rx, "CL_Adjust_BpfT1_Sweep").displayText, gGTex->GetText(adj::kSweepStartKey));
    // The radio went with the cable: the value put back is marked to go out, not said to be on the radio.
    EXPECT_EQ(status(), FailedText(name, 4, before));
    EXPECT_EQ(rx.Grid()->Row(), row) << "the refused key did not come later";
    EXPECT_TRUE(
        uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-sweep-failed"), "adjust-sweep-failed"));
    EXPECT_EQ(boxes_.Log().size(), 1u);
}

// At the default window size, a radio that stops answering the sweep's
// readings (its tenth): the status line names the filter's value as marked
// to go out, since the radio still holds the sweep's last value, and the
// user's next key sends it. Grabbed with the sheet's every column.
TEST_F(AdjustLiveBenchTest, OnScreenAFailedSweepSaysWhatTheRadioHolds) {
    radiosim::Adjustment silent;
    silent.silentFromRead = 10;
    sim_.SetAdjustment(silent);
    sim_.SetPacing(true);
    StartOnBench();
    form_->resize(800, 600);
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    int width = 0;
    for (int32_t c = 0; c < rx.ColCount(); ++c)
        width += rx.Grid()->ColWidth(c);
    EXPECT_LE(width, rx.Grid()->viewport()->width()) << "every column shows";
    const int before = Doc().WorkingImage().GetByte(84);
    boxes_.Expect("", plat::IDOK);
    Click(rx, "CL_Adjust_BpfT1");
    PostKey(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && !ProcedureRunning() && LinkIdle(); }, 20000));
    RunFor(200);
    EXPECT_NE(sim_.ItemValue(19), before) << "the radio holds the sweep's last value";
    EXPECT_EQ(Status(), FailedText(adjtest::ProcedureName(adj::Sweep::BpfT1), 4, before));
    EXPECT_TRUE(Drawn(rx, "CL_Adjust_BpfT1").markFlags.warning) << "the value is marked";
    EXPECT_TRUE(
        uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-sweep-silent"), "adjust-sweep-silent"));
    // The next key sends the marked value: the radio holds it, as the screen shows.
    const size_t from = sim_.Log().size();
    PostKey(Qt::Key_Down);
    ASSERT_TRUE(RunUntil([&] { return sim_.ItemValue(19) == before && LinkIdle(); }, 5000));
    EXPECT_EQ(ValuesOf(adjwintest::ItemsSent(sim_, from), 19), std::vector<int>{before});
    EXPECT_FALSE(Drawn(rx, "CL_Adjust_BpfT1").markFlags.warning);
    EXPECT_EQ(boxes_.Log().size(), 1u);
}

// A level waits on the user: the status line says on which row Enter takes
// it, and keeps saying so as the user moves, clicks and presses Enter on
// another row, which starts nothing. Grabbed at 800 x 600 while it waits.
TEST_F(AdjustLiveBenchTest, OnScreenAWaitingLevelKeepsItsWordOnTheStatusLine) {
    StartOnBench();
    form_->resize(800, 600);
    cuiSheet& levels = OpenByTree("GI_Sheet_Adj_Levels");
    Click(levels, "CL_Adjust_AUTO10");
    PostKey(Qt::Key_Return);
    ASSERT_TRUE(RunUntil(
        [this] { return Automation().State().LevelStep == adj::AdjustStep::LevelLive && LinkIdle(); },
        10000));
    RunFor(100);
    const std::string waiting = Status();
    EXPECT_NE(waiting.find(adjtest::ProcedureName(adj::Sweep::Auto10)), std::string::npos) << waiting;
    EXPECT_EQ(waiting, Automation().StandingStatus());
    const size_t from = sim_.Log().size();
    PostKey(Qt::Key_Down);
    RunFor(200);
    EXPECT_EQ(Status(), waiting) << "after Down";
    Click(levels, "CL_Adjust_AUTO13");
    PostKey(Qt::Key_Return);
    RunFor(300);
    EXPECT_EQ(Status(), waiting) << "after Enter on another level's row";
    EXPECT_EQ(Automation().RunningProcedure(), adj::Sweep::Auto10);
    EXPECT_TRUE(adjwintest::ItemsSent(sim_, from).empty()) << "nothing went out";
    EXPECT_TRUE(
        uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-level-waits"), "adjust-level-waits"));
    // Enter on the procedure's own row takes the level.
    Click(levels, "CL_Adjust_AUTO10");
    PostKey(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([this] { return !ProcedureRunning() && LinkIdle(); }, 10000));
    RunFor(100);
    const std::string done = gGTex->GetText(adj::AdjustAutomation::kLevelDoneKey);
    EXPECT_TRUE(Status().starts_with(done.substr(0, done.find('%')))) << Status();
    EXPECT_TRUE(boxes_.Log().empty());
}

// A value typed where none is taken is refused in words: on the signal
// strength, whose references come from the radio's readings, and on a
// level's row while its procedure does not wait for one. A click while the
// capture reads live leaves its word on the status line.
TEST_F(AdjustLiveBenchTest, ATypedValueNoCellTakesIsRefusedInWords) {
    StartOnBench();
    struct Case {
        const char* sheet;
        const char* cell;
        int line;
    };
    for (const Case& c : {Case{"GI_Sheet_Adj_Rx", "CL_Adjust_AUTO01", 0},
                          Case{"GI_Sheet_Adj_Levels", "CL_Adjust_AUTO13", 1}}) {
        SCOPED_TRACE(c.cell);
        cuiSheet& sheet = OpenByTree(c.sheet);
        Click(sheet, c.cell);
        const cmcEeprom image = Doc().WorkingImage();
        const size_t from = sim_.Log().size();
        for (Qt::Key k : {Qt::Key_8, Qt::Key_0, Qt::Key_Return})
            PostKey(k);
        RunFor(300);
        EXPECT_EQ(Status(), gGTex->GetTextLine(adj::kNotTakenKey, c.line));
        EXPECT_TRUE(Doc().WorkingImage().IsEqual(image));
        EXPECT_TRUE(adjwintest::ItemsSent(sim_, from).empty());
        EXPECT_FALSE(ProcedureRunning());
    }
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    Click(rx, "CL_Adjust_AUTO01");
    PostKey(Qt::Key_Return);
    ASSERT_TRUE(RunUntil([this] { return ProcedureRunning() && LinkIdle(); }, 5000));
    RunFor(100);
    const std::string prompt = gGTex->GetText(adj::kCaptureFirstKey);
    EXPECT_EQ(Status(), prompt);
    const auto [c, r] = Find(rx, "CL_Adjust_BpfT2");
    QTest::mouseClick(rx.Grid()->viewport(), Qt::LeftButton, {}, rx.Grid()->CellRect(c, r).center());
    RunFor(300);
    EXPECT_EQ(Status(), prompt) << "after a click on another row";
    EXPECT_TRUE(ProcedureRunning());
    EXPECT_TRUE(boxes_.Log().empty());
}

// Through the X server: F9 opens the A/D monitor with the keyboard, and Esc
// closes it; a click on the parameter sheet, which takes no value, gives it
// the keyboard, and Page Down then moves down the sheet, not through the tree.
TEST_F(AdjustLiveBenchTest, OnScreenTheMonitorAndTheParameterSheetTakeTheKeyboard) {
    if (!OnXServer()) GTEST_SKIP() << "needs an X server";
    StartOnBench();
    form_->resize(800, 600);
    TakeKeyboard();
    ASSERT_TRUE(XTest({"key", "F9"}));
    ASSERT_TRUE(RunUntil([this] { return window_->AdWindow() && LinkIdle(); }, 5000));
    ASSERT_TRUE(RunUntil([this] { return window_->AdWindow()->Form()->isActiveWindow(); }, 2000))
        << "the monitor has the keyboard";
    ASSERT_TRUE(XTest({"key", "Escape"}));
    EXPECT_TRUE(RunUntil([this] { return window_->AdWindow() == nullptr; }, 2000))
        << "Esc closes the monitor";

    cuiSheet& params = OpenByTree("GI_Sheet_Adj_Param");
    TakeKeyboard();
    QTreeWidgetItem* node = window_->Tree()->View()->currentItem();
    const int32_t first = params.Grid()->Row();
    const auto [c, r] = Find(params, "CL_ADP_SQL10");
    const QPoint at = params.Grid()->viewport()->mapToGlobal(params.Grid()->CellRect(c - 1, r).center());
    ASSERT_TRUE(XTest({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    ASSERT_TRUE(RunUntil([&] { return params.Grid()->hasFocus(); }, 2000)) << "the sheet has the keyboard";
    ASSERT_TRUE(XTest({"key", "Next"}));
    RunFor(300);
    EXPECT_EQ(window_->Sheet(), &params) << "the same sheet is open";
    EXPECT_EQ(window_->Tree()->View()->currentItem(), node) << "the tree did not move";
    EXPECT_GT(params.Grid()->Row(), first + 5) << "Page Down moved down the sheet";
    EXPECT_TRUE(uitest::SavePicture(uitest::GrabOnScreen(*form_, "adjust-parameters-paged"),
                                    "adjust-parameters-paged"));
    EXPECT_TRUE(boxes_.Log().empty());
}

// The whole program as its main() runs it, with its own services, its signal
// handling and its event loop; the simulator is its COM1. A script on the
// loop's timer clicks and presses Enter every 50 ms as a user would, then
// ends the session with a signal while the procedure runs.
struct SignalCase {
    const char* name;
    int signal;
    const char* cell;
    int item;
    bool selected;
    int32_t byte;
    std::function<bool(const radiosim::RadioSim&, int)> runsWhen;
};

class AdjustSignalTest : public ::testing::TestWithParam<SignalCase> {
protected:
    AdjustSignalTest() {
        plat::SetClock(&clock_);
        plat::SetTimers(&timers_);
        plat::SetScreen(&screen_);
    }
    ~AdjustSignalTest() override {
        sim_.Stop();
        plat::SetScreen(nullptr);
        plat::SetTimers(nullptr);
        plat::SetClock(nullptr);
    }

    testsupport::TempDir dir_;
    testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", dir_.File("config")};
    testsupport::ScopedEnv runtime_{"XDG_RUNTIME_DIR", dir_.Path()};
    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    plat::SteadyClock clock_;
    plat::QtTimerService timers_;
    plat::QtScreenService screen_;
    plat::ScriptedMessageBox boxes_;
    plat::ScopedMessageBoxes boxService_{&boxes_};
    radiosim::RadioSim sim_;
};

TEST_P(AdjustSignalTest, EndsTheProgramAfterTheRunningStepWithTheItemAsBefore) {
    const SignalCase& c = GetParam();
    ASSERT_TRUE(sim_.Open());
    ASSERT_FALSE(sim_.LinkAs(dir_.Path(), 1).empty());
    sim_.Start();

    enum Step { kTree, kSheet, kEnter, kSignalled } step = kTree;
    int before = -1;
    int reads = 0;
    QElapsedTimer run, sinceSignal;
    run.start();
    // The program as its start runs it, with a hand on the main window it makes.
    ProgramMakers makers = adj::AdjustProgramMakers();
    cuiMain* main = nullptr;
    makers.window = [&main, make = makers.window](Document& document) {
        std::unique_ptr<cuiMain> window = make(document);
        main = window.get();
        return window;
    };
    QTimer script;
    QObject::connect(&script, &QTimer::timeout, [&] {
        if (run.elapsed() > 60000) {
            ADD_FAILURE() << "the program still runs at step " << step;
            QCoreApplication::exit(99);
            return;
        }
        if (!main || !main->Form() || !main->Form()->isVisible() || !main->Tree()) return;
        QMainWindow& form = *main->Form();
        if (step == kTree && form.isEnabled()) {
            QTreeWidget* view = main->Tree()->View();
            QTreeWidgetItem* node = main->Tree()->FindNode("GI_Sheet_Adj_Rx");
            view->scrollToItem(node);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
            step = kSheet;
        } else if (step == kSheet && main->Sheet() && main->Sheet()->Name() == "GI_Sheet_Adj_Rx" &&
                   form.isEnabled()) {
            cuiSheet& sheet = *main->Sheet();
            const auto [col, row] = adjwintest::FindCell(sheet, c.cell);
            QTest::mouseClick(sheet.Grid()->viewport(), Qt::LeftButton, {},
                              sheet.Grid()->CellRect(col, row).center());
            before = main->Doc().WorkingImage().GetByte(c.byte);
            reads = sim_.ReadCount();
            step = kEnter;
        } else if (step == kEnter) {
            if (c.runsWhen(sim_, reads)) {
                step = kSignalled;
                sinceSignal.start();
                ::kill(::getpid(), c.signal);
                return;
            }
            QWidget* to = form.focusWidget() ? form.focusWidget() : &form;
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}, "\r"));
            QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, {}, "\r"));
        }
    });
    script.start(50);
    std::string name = "QT4411R";
    char* argv[] = {name.data(), nullptr};
    const int code = [&] { return RunProgram(adj::AdjustProfile(), makers, 1, argv); }();
    const qint64 took = sinceSignal.isValid() ? sinceSignal.elapsed() : -1;
    script.stop();

    EXPECT_EQ(code, 0);
    ASSERT_EQ(step, kSignalled);
    // A guard against a lost request, not a speed goal.
    EXPECT_LT(took, 2000) << "ms from the signal to the end";
    EXPECT_EQ(sim_.ItemValue(c.item, c.selected), before) << "the radio's item as before the procedure";
    EXPECT_TRUE(boxes_.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, AdjustSignalTest,
    ::testing::Values(
        SignalCase{"SigtermInASweep", SIGTERM, "CL_Adjust_BpfT4", 90, true, 90,
                   [](const radiosim::RadioSim& sim, int reads) { return sim.ReadCount() > reads + 40; }},
        SignalCase{"SigtermInTheCapture", SIGTERM, "CL_Adjust_AUTO01", kFirstReference, false, 166,
                   [](const radiosim::RadioSim& sim, int) {
                       return !ValuesOf(adjwintest::ItemsSent(sim), kFirstReference).empty();
                   }},
        SignalCase{"SighupInASweep", SIGHUP, "CL_Adjust_BpfT2", 20, false, 85,
                   [](const radiosim::RadioSim& sim, int reads) { return sim.ReadCount() > reads + 40; }}),
    [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

} // namespace
