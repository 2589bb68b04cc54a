// The adjustment program's per-cell function: its frame numbers and the
// adjustment item, test channel, A/D and parameter cells, run through the
// program's engine against a recording adjustment manager.
#include "tests/adjust/AdjustCellFixture.h"

#include "adjust/AdjustConv.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "foundation/Globals.h"
#include "foundation/indEnviron.h"
#include "image/BankSite.h"

#include <algorithm>

namespace adjtest {
namespace {

using Call = adj::RecordingAdjustManager::Call;

class AdjustFrameTest : public AdjustCellFixture {};

// The engine's row-command codes are fixed numbers, and the run code also equals the vocabulary
// index of CL_PMenu_Edit.
TEST_F(AdjustFrameTest, TheRowCommandsAreThePopupItemsEightyFourToNinetyThree) {
    const CellFrameNumbers::CommandCodes& c = h.cells.engine.Numbers().commands;
    EXPECT_EQ(c.run, 84);
    EXPECT_EQ(c.copy, 85);
    EXPECT_EQ(c.insertRows, 91);
    EXPECT_EQ(c.help, 92);
    EXPECT_EQ(c.winCopy, 93);
    EXPECT_EQ(c.run, Id("CL_PMenu_Edit"));
}

// A key of 256, the run command 84 and Enter (13) each record one identical StartSweep, so the
// call's second value does not depend on which input started the sweep.
TEST_F(AdjustFrameTest, Key256RunCommandAndEnterAllStartTheSweepOfAnAutomaticItem) {
    h.Key(Adj("CL_Adjust_BpfT1"), 256);
    h.Command(Adj("CL_Adjust_BpfT1"), 84);
    h.Key(Adj("CL_Adjust_BpfT1"), 13);
    const Call start{"StartSweep", static_cast<int32_t>(adj::Sweep::BpfT1), 84};
    EXPECT_EQ(CallsOf("StartSweep"), (std::vector<Call>{start, start, start}));
}

// With bank 0 open and the channel blank, a digit in the receive tone cell only asks to jump to
// the receive frequency cell and draws no text.
TEST_F(AdjustFrameTest, ADigitInABlankChannelsToneCellGoesToTheReceiveFrequency) {
    h.OpenBank(0);
    const auto out = h.Key({Category("CT_Mch"), Id("CL_Mch_CTone_R"), 0}, '5');
    EXPECT_EQ(out.request.jumpCell, Id("CL_Mch_FreqR"));
    EXPECT_EQ(out.text, "");
}

TEST_F(AdjustFrameTest, AKeyOnAnEmptyRepeaterEntryActsOnlyOnItsFrequency) {
    h.OpenSite(0);
    const auto out = h.Key({Category("CT_Rpt"), Id("CL_Rpt_FreqT"), 0}, '5');
    EXPECT_EQ(out.request.jumpCell, Id("CL_Rpt_FreqR"));
    EXPECT_EQ(out.text, "");
    // The transmit frequency's own case never ran on the key.
    const cmcEeprom& reference = h.app.ReferenceImage();
    // The whole working image still equals the reference image byte for byte, so the key wrote
    // nothing.
    EXPECT_TRUE(std::equal(reference.Data(), reference.Data() + reference.GetSize(), h.Image().Data()));
}

TEST_F(AdjustFrameTest, TheHelpCommandShowsTheContextInTheAdjustmentHelpFileAndHandlesTheRequest) {
    h.app.helpContextAnswer = 4711;
    // The help command's code is the vocabulary index of CL_PMenu_Help, and the context comes from
    // the host's answer, 4711 here.
    const auto out = h.Command(Adj("CL_Adjust_High"), Id("CL_PMenu_Help"));
    ASSERT_EQ(h.help.shown.size(), 1u);
    EXPECT_EQ(h.help.shown[0].context, 4711);
    // The shown file's name ends with the overlay's base name, and the harness's own help file
    // field stays empty.
    EXPECT_TRUE(h.help.shown[0].file.ends_with("QT4411R.html")) << h.help.shown[0].file;
    EXPECT_EQ(h.help.file, "");
    EXPECT_TRUE(man.calls.empty()); // the item's own case did not run
    EXPECT_EQ(out.text, "");
}

// Only an edit (here a right-edge key) schedules the warning check and updates the modified state,
// once each; drawing does neither.
TEST_F(AdjustFrameTest, ADrawingRequestNeitherChecksWarningsNorUpdatesTheModifiedState) {
    h.Display(Adj("CL_Adjust_High"));
    EXPECT_EQ(h.app.Count("ScheduleWarningCheck"), 0);
    EXPECT_EQ(h.app.Count("UpdateModified"), 0);
    h.Key(Adj("CL_Adjust_High"), cmcCellCapsule::kKeyRightEdge);
    EXPECT_EQ(h.app.Count("ScheduleWarningCheck"), 1);
    EXPECT_EQ(h.app.Count("UpdateModified"), 1);
}

// A cell without its own case shows its vocabulary index followed by " *Yet*"; the sweep and
// signal bar cells show nothing when idle.
TEST_F(AdjustFrameTest, LabelsWithoutACaseShowTheirIdAndTheEmptyOnesNothing) {
    EXPECT_EQ(h.Key({0, Id("CL_Menu_File_Open"), 0}, 13, false).text, "9 *Yet*");
    EXPECT_EQ(h.Display({0, Id("CL_Dummy"), 0}).text, "1102 *Yet*");
    EXPECT_EQ(h.Display(Adj("CL_ADP_POW_MIN")).text, std::to_string(Id("CL_ADP_POW_MIN")) + " *Yet*");
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO10_Sweep")).text, "");
    EXPECT_EQ(h.Display(Adj("CL_Adjust_Rssi_Bar")).text, "");
}

class AdjustItemTest : public AdjustCellFixture {};

TEST_F(AdjustItemTest, ATypedValueIsStoredAndSentOnceARedrawSendsNothingMore) {
    // Committing "70" stores 70 at byte 164 and the outcome carries flag 0x20; a later draw adds
    // no second send because the radio copy already matches.
    const auto out = h.Commit(Adj("CL_Adjust_High"), "70");
    EXPECT_EQ(Byte(164), 70);
    EXPECT_TRUE(out.flags & 0x20);
    h.Display(Adj("CL_Adjust_High"));
    EXPECT_EQ(man.calls, (std::vector<Call>{{"SendAdjustCommand", 164, 70}}));
}

TEST_F(AdjustItemTest, ABalanceEditSetsAllFourBytesAndTheOthersGoOutAsTheirCellsDraw) {
    // All four balance bytes, seven apart, start at 100 in both the image and the radio copy.
    for (int32_t b : {102, 109, 116, 123}) {
        Byte(b) = 100;
        man.RadioCopy().SetByte(b, 100);
    }
    // One right-edge step raises all four bytes to 101, but only byte 109 is sent at once.
    h.Key(Adj("CL_Adjust_BALN"), cmcCellCapsule::kKeyRightEdge);
    for (int32_t b : {102, 109, 116, 123})
        EXPECT_EQ(Byte(b), 101) << b;
    EXPECT_EQ(man.calls, (std::vector<Call>{{"SendAdjustCommand", 109, 101}}));
    // Drawing each balance cell sends its own lagging byte; BALN adds nothing because 109 already
    // went out.
    for (const char* name : {"CL_Adjust_BALW", "CL_Adjust_BALM", "CL_Adjust_BALD", "CL_Adjust_BALN"})
        h.Display(Adj(name));
    EXPECT_EQ(man.calls, (std::vector<Call>{{"SendAdjustCommand", 109, 101},
                                            {"SendAdjustCommand", 102, 101},
                                            {"SendAdjustCommand", 116, 101},
                                            {"SendAdjustCommand", 123, 101}}));
}

TEST_F(AdjustItemTest, ASendTheBusyLinkRefusedGoesOutWithTheNextDraw) {
    // A send answer of 1 is a refusal, so the radio copy of byte 169 stays 0 after the commit.
    man.sendAnswer = 1;
    h.Commit(Adj("CL_Adjust_Ref"), "40");
    EXPECT_EQ(man.RadioCopy().GetByte(169), 0);
    man.sendAnswer = 0;
    // The next draw retries and succeeds, and a further draw sends nothing, so two sends are
    // recorded in all: the refused one and the retry.
    h.Display(Adj("CL_Adjust_Ref"));
    EXPECT_EQ(man.RadioCopy().GetByte(169), 40);
    h.Display(Adj("CL_Adjust_Ref"));
    EXPECT_EQ(CallsOf("SendAdjustCommand").size(), 2u);
}

TEST_F(AdjustItemTest, AfterAFailedTransferDrawingSendsNothingUntilTheUsersNextInputOnAnItem) {
    // The radio copy lags on an item, the test channel and the signal level.
    Byte(169) = 40;
    man.SelectTestChannel(5);
    man.SelectRssiLevel(7);
    // With redraw sends held, three passes over item, bar, channel and level cells record no call
    // even though all three values lag.
    man.HoldRedrawSends();
    for (int pass = 0; pass < 3; ++pass)
        for (const char* name : {"CL_Adjust_Ref", "CL_Adjust_Ref_Bar", "CL_Adjust_ChNo", "CL_Adjust_Rssi"})
            h.Display(Adj(name));
    EXPECT_TRUE(man.calls.empty());
    // The user's key on an item lifts the hold: it sends, and drawing sends again.
    h.Key(Adj("CL_Adjust_Ref"), cmcCellCapsule::kKeyRightEdge);
    EXPECT_FALSE(man.State().RedrawSendsHeld);
    EXPECT_EQ(man.calls, (std::vector<Call>{{"SendAdjustCommand", 169, 41}}));
    h.Display(Adj("CL_Adjust_ChNo"));
    h.Display(Adj("CL_Adjust_Rssi"));
    // After the hold lifts, drawing sends code 0 with the test channel 5 and code 32 with the
    // signal level 7.
    EXPECT_EQ(CallsOf("SendCode"), (std::vector<Call>{{"SendCode", 0, 5}, {"SendCode", 32, 7}}));
}

TEST_F(AdjustItemTest, AListItemGoesOutByItsByteAndEnterStartsItsProcedure) {
    // A list item's committed value goes to its own byte (88), and Enter on AUTO05 records a
    // StartSweep of that procedure.
    h.Commit(Adj("CL_Adjust_BpfT3"), "7");
    EXPECT_EQ(Byte(88), 7);
    h.Key(Adj("CL_Adjust_AUTO05"), 13);
    EXPECT_EQ(man.calls, (std::vector<Call>{{"SendAdjustCommand", 88, 7},
                                            {"StartSweep", static_cast<int32_t>(adj::Sweep::Auto05), 186}}));
}

TEST_F(AdjustItemTest, ASearchShowsItsErrorUntilItsMarkIsCleared) {
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO05_Sweep")).text, "Press Enter to start");
    // Index 1 of the target-not-reached marks belongs to AUTO05 only, so AUTO04 still shows its
    // start prompt.
    man.Held().TargetNotReached[1] = 1;
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO05_Sweep")).text, "Target not reached");
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO04_Sweep")).text, "Press Enter to start");
}

TEST_F(AdjustItemTest, TargetBarsShowVoltsAndTargetsAreNeverSent) {
    struct Case {
        uint8_t byte;
        const char* text;
    };
    // The bar scales byte 170 so that 128 shows 2.50V, whereas the monitor cell shows 128 as
    // 2.51V.
    for (const Case& c : {Case{0, "0.00V"}, Case{128, "2.50V"}, Case{255, "5.00V"}}) {
        Byte(170) = c.byte;
        EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO07_Bar")).text, c.text);
    }
    // A committed target goes only into byte 170; neither the commit nor Enter records a call.
    h.Commit(Adj("CL_Adjust_AUTO07"), "9");
    h.Key(Adj("CL_Adjust_AUTO07"), 13);
    EXPECT_EQ(Byte(170), 9);
    EXPECT_TRUE(man.calls.empty());
}

TEST_F(AdjustItemTest, TestChannelStepsWalkToTheNextProgrammedChannelAndWrap) {
    // A channel record is 30 bytes from 65378; 0x08 in its first byte marks channels 1, 5 and 40
    // as programmed.
    for (int32_t channel : {1, 5, 40})
        Byte(65378 + 30 * channel) = 0x08;
    man.SelectTestChannel(5);
    man.Held().RadioChannel = 5;
    struct Case {
        bool up;
        uint8_t expected;
    };
    // Starting at 5: up gives 40, up again wraps to 1, down wraps back to 40, then down gives 5
    // and 1; each step sets both the work byte and the radio channel.
    for (const Case& c : {Case{true, 40}, Case{true, 1}, Case{false, 40}, Case{false, 5}, Case{false, 1}}) {
        h.Key(Adj("CL_Adjust_ChNo"), c.up ? cmcCellCapsule::kKeyRightEdge : cmcCellCapsule::kKeyLeftEdge);
        EXPECT_EQ(man.State().WorkBytes[0], c.expected);
        EXPECT_EQ(man.State().RadioChannel, c.expected);
    }
    // Each step sends code 0 with the new channel, five sends in the order stepped.
    EXPECT_EQ(CallsOf("SendCode"), (std::vector<Call>{{"SendCode", 0, 40},
                                                      {"SendCode", 0, 1},
                                                      {"SendCode", 0, 40},
                                                      {"SendCode", 0, 5},
                                                      {"SendCode", 0, 1}}));
}

TEST_F(AdjustItemTest, ALoneProgrammedChannelStaysWhicheverWayItSteps) {
    // With only channel 5 programmed, stepping either way lands on 5 again, so nothing changes and
    // no call is recorded.
    Byte(65378 + 30 * 5) = 0x08;
    man.SelectTestChannel(5);
    man.Held().RadioChannel = 5;
    h.Key(Adj("CL_Adjust_ChNo"), cmcCellCapsule::kKeyRightEdge);
    h.Key(Adj("CL_Adjust_ChNo"), cmcCellCapsule::kKeyLeftEdge);
    EXPECT_EQ(man.State().WorkBytes[0], 5);
    EXPECT_TRUE(man.calls.empty());
}

TEST_F(AdjustItemTest, EnterOnALevelItemStartsItOnlyWhenIdleAndAcceptsTheLevelAtSubStepFour) {
    // While AUTO10 runs, Enter on AUTO13 is ignored: the phase stays Auto10 and no sweep starts.
    man.Held().AdjustPhase = adj::AdjustPhaseCode::Auto10;
    h.Key(Adj("CL_Adjust_AUTO13"), 13);
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::Auto10);
    EXPECT_TRUE(man.calls.empty());

    // In the live level step a commit on the running item becomes its edited level, and Enter
    // moves the step to accepted.
    man.Held().LevelStep = adj::AdjustStep::LevelLive;
    h.Commit(Adj("CL_Adjust_AUTO10"), "77");
    EXPECT_EQ(man.EditedLevel(adj::AdjustPhaseCode::Auto10), 77);
    h.Key(Adj("CL_Adjust_AUTO10"), 13);
    EXPECT_EQ(man.State().LevelStep, adj::AdjustStep::LevelAccepted);

    // Back at the idle state, a typed level for AUTO13 is not recorded, since no procedure is
    // waiting on it.
    man.Held() = adj::AdjustState();
    h.Commit(Adj("CL_Adjust_AUTO13"), "50");
    EXPECT_EQ(man.EditedLevel(adj::AdjustPhaseCode::Auto13), 0); // dropped: the procedure does not wait on it
    h.Key(Adj("CL_Adjust_AUTO13"), 13);
    // The procedure marks itself running once its first command is out, not the cell.
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(CallsOf("StartSweep"),
              (std::vector<Call>{{"StartSweep", static_cast<int32_t>(adj::Sweep::Auto13), 101}}));
}

TEST_F(AdjustItemTest, ALevelBarShowsTheDrivenByteOnlyWhileItsProcedureRuns) {
    // Idle, the level bar shows the start prompt; once its procedure runs, byte 108 at 255 fills
    // all twenty marks.
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO10_Bar")).text, "Press Enter to start");
    man.Held().AdjustPhase = adj::AdjustPhaseCode::Auto10;
    Byte(108) = 255;
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO10_Bar")).text, "[####################]");
}

TEST_F(AdjustItemTest, ThreeEntersCaptureTwoReadingsAndSendThemAsReferences) {
    // Committing a value does not write the reading byte 166.
    h.Commit(Adj("CL_Adjust_AUTO01"), "50");
    EXPECT_EQ(Byte(166), 0);

    // The first Enter stores the live reading 90 in byte 166, and the bar names the S3 level.
    man.readAnswer = 90;
    h.Key(Adj("CL_Adjust_AUTO01"), 13); // live reading into 166
    EXPECT_EQ(Byte(166), 90);
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO01_Bar")).text, "RSSI S3 Level");
    // The second Enter keeps 90 as the first reference; the next draw reads 40 into byte 165 for
    // S1.
    h.Key(Adj("CL_Adjust_AUTO01"), 13); // first reference
    man.readAnswer = 40;
    h.Display(Adj("CL_Adjust_AUTO01")); // live reading into 165
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO01_Bar")).text, "RSSI S1 Level");
    // While the driver is busy the third Enter cannot send, so the phase stays in signal capture.
    man.driverBusy = true;
    h.Key(Adj("CL_Adjust_AUTO01"), 13); // waits for the link
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::SignalCapture);
    man.driverBusy = false;
    // The first draw after the link frees sends both references and returns flag 0x20.
    const auto last = h.Display(Adj("CL_Adjust_AUTO01"));
    EXPECT_TRUE(last.flags & 0x20);

    // Sends with code 3 are filtered out so that only the two references are compared: code 22
    // with 90, then 21 with 40.
    std::vector<Call> sends;
    for (const Call& c : CallsOf("SendCode"))
        if (c.value != 3) sends.push_back(c);
    EXPECT_EQ(sends, (std::vector<Call>{{"SendCode", 22, 90}, {"SendCode", 21, 40}}));
    // After the last reference the phase and step are reset, and the bar shows the start prompt
    // again.
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(man.State().LevelStep, adj::AdjustStep::Idle);
    EXPECT_EQ(h.Display(Adj("CL_Adjust_AUTO01_Bar")).text, "Press Enter to start");
}

// Enters pressed before the radio has answered a reading are not lost: each
// keeps the next reading once it comes, one reference a press; a press past
// the last reference is not kept for a capture of its own.
TEST_F(AdjustItemTest, EntersBeforeAReadingKeepTheReadingsThatComeAfterThem) {
    // While sends are refused, the first Enter still enters signal capture but no reading arrives.
    man.sendAnswer = 1; // the radio has not answered yet
    h.Key(Adj("CL_Adjust_AUTO01"), 13);
    ASSERT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::SignalCapture);
    // Three more presses are queued; none yields a reference, and the step stays at the first live
    // reading.
    for (int press = 0; press < 3; ++press)
        h.Key(Adj("CL_Adjust_AUTO01"), 13);
    const auto references = [this] {
        std::vector<Call> sends;
        for (const Call& c : CallsOf("SendCode"))
            if (c.value != 3) sends.push_back(c);
        return sends;
    };
    EXPECT_TRUE(references().empty()) << "no reading to keep yet";
    EXPECT_EQ(man.State().LevelStep, adj::AdjustStep::CaptureFirstLive);

    man.sendAnswer = 0;
    man.readAnswer = 70;
    // Each reading takes two draws: one brings the value in, the next keeps it and sends it.
    h.Display(Adj("CL_Adjust_AUTO01")); // the S3 reading comes in
    h.Display(Adj("CL_Adjust_AUTO01")); // and is kept
    EXPECT_EQ(references(), (std::vector<Call>{{"SendCode", 22, 70}}));
    man.readAnswer = 30;
    h.Display(Adj("CL_Adjust_AUTO01")); // the S1 reading
    h.Display(Adj("CL_Adjust_AUTO01"));
    EXPECT_EQ(references(), (std::vector<Call>{{"SendCode", 22, 70}, {"SendCode", 21, 30}}));
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::None);
    // A further draw leaves the phase at None, so the surplus press started no third capture.
    h.Display(Adj("CL_Adjust_AUTO01"));
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::None) << "the press past the last was not kept";
}

TEST_F(AdjustItemTest, TheSignalLevelStaysWithinOneToFourteenAndIsSent) {
    // Typed levels are clamped: 20 becomes 14 and 0 becomes 1; each clamped value is sent with
    // code 32 and copied to the radio level.
    h.Commit(Adj("CL_Adjust_Rssi"), "20");
    EXPECT_EQ(man.State().RssiLevel, 14);
    h.Commit(Adj("CL_Adjust_Rssi"), "0");
    EXPECT_EQ(man.State().RssiLevel, 1);
    EXPECT_EQ(man.State().RadioRssiLevel, 1);
    EXPECT_EQ(CallsOf("SendCode"), (std::vector<Call>{{"SendCode", 32, 14}, {"SendCode", 32, 1}}));
}

TEST_F(AdjustItemTest, TheSelectedChannelsDataIsShownInMegahertzTruncatedToTenHertz) {
    man.SelectTestChannel(2);
    // Channel 2's record starts 60 bytes past 65378.
    const int32_t record = 65378 + 30 * 2;
    // The receive bytes differ from the transmit bytes only in the top bit of the first byte, yet
    // both show the same frequency, so that bit is not part of the value.
    const uint8_t rx[] = {0x88, 0xBB, 0xB7, 0xC0};
    // 0x08BBB7C9 is 146,520,009; the display cuts it to 146.52000, dropping the 9 Hz.
    const uint8_t tx[] = {0x08, 0xBB, 0xB7, 0xC9}; // 146,520,009 Hz
    for (int32_t i = 0; i < 4; ++i) {
        Byte(record + i) = rx[i];
        Byte(record + 4 + i) = tx[i];
    }
    Byte(record + 12) = 0x42;
    // A second table of 22-byte entries from 82490 supplies, together with record byte 12, the
    // type, power and mode texts checked below.
    Byte(82490 + 22 * 2) = 0x01;
    EXPECT_EQ(h.Display(Adj("CL_Adjust_ChNoFreq")).text, "RX=146.52000, TX=146.52000");
    EXPECT_EQ(h.Display(Adj("CL_Adjust_ChGrp")).text, "CH Type=Mixed(Digital)");
    EXPECT_EQ(h.Display(Adj("CL_Adjust_RfPow")).text, "RF Power=Low1, Mode=Narrow");
}

class AdjustMonitorTest : public AdjustCellFixture {};

TEST_F(AdjustMonitorTest, EachReadingShowsDecimalHexAndItsPhysicalValue) {
    struct Case {
        int32_t reading; // index into the manager's readings
        uint8_t value;
        const char* cell;
        const char* text;
    };
    // 255 gives full scale, 5.00V for noise, 20.00V for the battery and 100.00% for squelch; 128
    // gives 128/255 of it, e.g. 10.04V and 50.20%. Temperature readings of 0 or 255 show nothing,
    // the decimal form pads to three columns and the hex form to two.
    const Case cases[] = {
        {1, 255, "CL_Maker_NOISD", "255"},         {1, 255, "CL_Maker_NOISH", "FF"},
        {1, 255, "CL_Maker_NOISV", "5.00V"},       {0, 255, "CL_WinAD_BATTV", "20.00V"},
        {12, 255, "CL_WinAD_SQLV", "100.00%"},     {1, 128, "CL_Maker_NOISV", "2.51V"},
        {0, 128, "CL_WinAD_BATTV", "10.04V"},      {6, 128, "CL_Maker_VOXTV", "50.20%"},
        {4, 128, "CL_Maker_TEMPSV", "9.27\260C"},  {4, 64, "CL_Maker_TEMPSV", "-11.10\260C"},
        {4, 200, "CL_Maker_TEMPSV", "37.41\260C"}, {4, 0, "CL_Maker_TEMPSV", ""},
        {4, 255, "CL_Maker_TEMPSV", ""},           {4, 0, "CL_Maker_TEMPSD", "  0"},
        {4, 255, "CL_Maker_TEMPSH", "FF"},         {8, 10, "CL_WinAD_T1H", " A"},
    };
    // Each case clears every reading before setting one, so no earlier case's value leaks into the
    // cell.
    for (const Case& c : cases) {
        man.adReadings = {};
        man.adReadings[static_cast<size_t>(c.reading)] = c.value;
        EXPECT_EQ(h.Display(Adj(c.cell)).text, c.text) << c.cell << " " << int(c.value);
    }
}

TEST_F(AdjustMonitorTest, ParametersShowTheirBytesSignedUnsignedOrAsAWord) {
    // 0xF6 shows as -10 through the signed cell and 246 through the unsigned one.
    Byte(130) = 0xF6;
    Byte(164) = 0xF6;
    // The word cell reads byte 172 as the high byte, so 1234 shows as 123.400.
    Byte(172) = 1234 >> 8;
    Byte(173) = 1234 & 0xFF;
    EXPECT_EQ(h.Display(Adj("CL_ADP_SQLOP2_L1")).text, "-10");
    EXPECT_EQ(h.Display(Adj("CL_ADP_SQL19")).text, "246");
    EXPECT_EQ(h.Display(Adj("CL_ADP_SQLCL1_OP")).text, "123.400");
}

TEST_F(AdjustMonitorTest, UpdateWithTheWindowClosedOpensItAndWithItOpenReads) {
    ASSERT_NE(gEnviron, nullptr);
    // With the monitor window closed, the update key posts an open-window event and sets the flag
    // instead of reading.
    gEnviron->AdWindowFlag = 0;
    h.Key({0, Id("CL_Menu_View_Ad_Update"), 0}, 13, false);
    bool opened = false;
    for (const cmcEvent& ev : h.Events())
        opened = opened || ev.type == evOpenAdWindow;
    EXPECT_TRUE(opened);
    EXPECT_EQ(gEnviron->AdWindowFlag, 1);
    EXPECT_TRUE(man.calls.empty());
    EXPECT_TRUE(h.Display({0, Id("CL_Menu_View_Ad"), 0}).Checked());

    // With the window open, the same key records one read of the A/D values.
    h.Key({0, Id("CL_Menu_View_Ad_Update"), 0}, 13, false);
    EXPECT_EQ(man.calls, (std::vector<Call>{{"ReadAdValues", 0, 0}}));
    // The flag lives in a global environment that outlives the fixture, so it is reset here.
    gEnviron->AdWindowFlag = 0;
}

} // namespace
} // namespace adjtest

namespace adjtest {
namespace {

class AdjustOtherCellsTest : public AdjustCellFixture {
protected:
    // The info block is filled with spaces first, so a short serial leaves a space where its last
    // character would be.
    void SetSerial(const std::string& chars) {
        auto& info = h.app.InfoBlock();
        info.fill(' ');
        std::copy(chars.begin(), chars.end(), info.begin() + 37);
    }
};

TEST_F(AdjustOtherCellsTest, TheUsbPortIsCheckedFromPortFiveAndAComPortOnlyAtItsOwn) {
    struct Case {
        int32_t port;
        bool usb;
        bool com2;
    };
    // Port 2 checks COM row 2; port 4 checks neither; every port from 5 up, shown by 5 and 9,
    // checks USB.
    for (const Case& c :
         {Case{2, false, true}, Case{4, false, false}, Case{5, true, false}, Case{9, true, false}}) {
        h.Env().ComPort = c.port;
        EXPECT_EQ(h.Display({0, Id("CL_Menu_Port_Usb"), 0}).Checked(), c.usb) << c.port;
        EXPECT_EQ(h.Display({0, Id("CL_Menu_Port_Com"), 2}).Checked(), c.com2) << c.port;
    }
}

TEST_F(AdjustOtherCellsTest, TheFileAndCloneCommandsRunTheManagersOperationsOnEnterOnly) {
    struct Case {
        const char* cell;
        const char* call;
    };
    for (const Case& c : {Case{"CL_Menu_File_New", "NewFile"}, Case{"CL_Menu_File_Exit", "CloseMainForm"},
                          Case{"CL_Menu_Clone_Read", "CloneRead"}, Case{"CL_Menu_Clone_Write", "CloneWrite"},
                          Case{"CL_Menu_Clone_Info", "ReadCloneInfo"}}) {
        // Drawing a command cell runs nothing; only Enter runs its operation, once.
        h.Display({0, Id(c.cell), 0});
        EXPECT_EQ(h.app.Count(c.call), 0) << c.cell;
        h.Key({0, Id(c.cell), 0}, 13, false);
        EXPECT_EQ(h.app.Count(c.call), 1) << c.cell;
    }
    // The read itself marks the adjustment state; the menu cell only starts it.
    EXPECT_EQ(man.State().AdjustPhase, adj::AdjustPhaseCode::None);
}

TEST_F(AdjustOtherCellsTest, AModelCellIsCheckedForItsOwnModelAndChangesToIt) {
    // Model type 3 checks the Pmr cell and not the mobile Pmr cell; Enter on another model cell
    // asks the host to change the model.
    h.Env().ModelType = 3;
    EXPECT_TRUE(h.Display({0, Id("CL_Model_Pmr"), 0}).Checked());
    EXPECT_FALSE(h.Display({0, Id("CL_Model_Pmr_Mob"), 0}).Checked());
    h.Key({0, Id("CL_Model_ZuroPmr_Mob"), 0}, 13, false);
    EXPECT_EQ(h.app.Count("ChangeModel"), 1);
}

TEST_F(AdjustOtherCellsTest, ChannelsLeftAreFiveHundredTwelveLessTheProgrammedOnes) {
    h.LoadStartupData(0);
    // The count left is derived from the total: with the startup data, 512 minus the used total.
    const int32_t total = std::stoi(h.Display({0, Id("CL_Bank_UsedTotal"), 0}).text);
    EXPECT_EQ(std::stoi(h.Display({0, Id("CL_Bank_UsedLeft"), 0}).text), 512 - total);
}

TEST_F(AdjustOtherCellsTest, TheSerialNumberIsAByteAndATwentyFourBitNumberInDecimal) {
    struct Case {
        const char* chars;
        const char* shown;
    };
    // "0A" gives 10 and "00FFFF" gives 65535, shown as 1065535; "FF" and "000001" give 25500001,
    // so the second number is padded to five digits. Eleven characters or a non-hex character show
    // a single space.
    for (const Case& c : {Case{"0A00FFFF1234", "1065535"}, Case{"FF0000010000", "25500001"},
                          Case{"0A00FFFF123", " "}, Case{"0A00FFFF123G", " "}}) {
        SetSerial(c.chars);
        EXPECT_EQ(h.Display({0, Id("CL_CloneInfo_Esn"), 0}).text, c.shown) << c.chars;
    }
}

TEST_F(AdjustOtherCellsTest, CopyingTheSerialNumberCopiesWhatTheCellShows) {
    SetSerial("0A00FFFF1234");
    // Command 93 is the row-copy code checked earlier; it puts exactly the displayed text on the
    // clipboard.
    h.Command({0, Id("CL_CloneInfo_Esn"), 0}, 93);
    EXPECT_EQ(h.clipboard.texts, (std::vector<std::string>{"1065535"}));
}

} // namespace
} // namespace adjtest

namespace adjtest {
namespace {

class AdjustRowCommandTest : public AdjustCellFixture {
protected:
    // Counts the events of one type among those the harness returns.
    int CountEvents(int32_t type) {
        int n = 0;
        for (const cmcEvent& ev : h.Events())
            n += ev.type == type;
        return n;
    }
    // Runs a range command from the receive frequency cell of the given row, with rows first to
    // last selected.
    celltest::Outcome Command(int32_t category, int32_t row, int32_t first, int32_t last, int32_t code) {
        return h.Run({category, Id("CL_Mch_FreqR"), row}, [&](cmcCellCapsule& r) {
            r.command = code;
            r.rangeSelected = true;
            r.rangeFirst = first;
            r.rangeLast = last;
        });
    }
};

TEST_F(AdjustRowCommandTest, DeletingThreeUnusedRowsAsksNothingAndRemovesThreeRows) {
    h.OpenBank(0);
    // Bank 0 holds 5 channels; deleting rows 1 to 3 of unused rows asks no question, removes each
    // row with its own event and leaves 2.
    SetBankChannelCount(h.host.Image(), 0, 5);
    Command(Category("CT_Mch"), 1, 1, 3, Id("CL_PMenu_Delete"));
    EXPECT_EQ(CountEvents(evRemoveChannelRow), 3);
    EXPECT_EQ(GetBankChannelCount(h.host.Image(), 0), 2);
}

TEST_F(AdjustRowCommandTest, InsertingThreeRowsSendsThreeEvents) {
    h.OpenBank(0);
    SetBankChannelCount(h.host.Image(), 0, 5);
    // Inserting at rows 1 to 3 adds three rows, each with its own event, so the bank grows from 5
    // to 8.
    Command(Category("CT_Mch"), 1, 1, 3, Id("CL_PMenu_Insert"));
    EXPECT_EQ(CountEvents(evInsertChannelRow), 3);
    EXPECT_EQ(GetBankChannelCount(h.host.Image(), 0), 8);
}

TEST_F(AdjustMonitorTest, AFontSizeIsSetAndTellsTheOpenMonitorWindowOnly) {
    ASSERT_NE(gEnviron, nullptr);
    // For a closed and an open window, choosing the row-125 entry sets the size to 125, posts the
    // font event only when the window is open, and checks only that entry.
    for (int32_t open : {0, 1}) {
        gEnviron->AdWindowFlag = open;
        gEnviron->FontSizePercentage = 100;
        h.Events();
        h.Key({0, Id("CL_Menu_View_FontSize"), 125}, 13, false);
        EXPECT_EQ(gEnviron->FontSizePercentage, 125);
        int told = 0;
        for (const cmcEvent& ev : h.Events())
            told += ev.type == evAdFontChanged ? 1 : 0;
        EXPECT_EQ(told, open) << open;
        EXPECT_TRUE(h.Display({0, Id("CL_Menu_View_FontSize"), 125}).Checked());
        EXPECT_FALSE(h.Display({0, Id("CL_Menu_View_FontSize"), 100}).Checked());
    }
    gEnviron->AdWindowFlag = 0;
    gEnviron->FontSizePercentage = 100;
}

TEST_F(AdjustMonitorTest, TheToolBarCellAsksTheMainWindowAndIsCheckedWhileShown) {
    ASSERT_NE(gEnviron, nullptr);
    // The toolbar key only asks the host to toggle; the check mark follows the global visibility,
    // which is restored at the end.
    const int32_t shown = gEnviron->ToolbarVisible;
    h.Key({0, Id("CL_Menu_View_ToolBar"), 0}, 13, false);
    EXPECT_EQ(h.app.Count("ToggleToolBar"), 1);
    for (int32_t visible : {0, 1}) {
        gEnviron->ToolbarVisible = visible;
        EXPECT_EQ(h.Display({0, Id("CL_Menu_View_ToolBar"), 0}).Checked(), visible != 0);
    }
    gEnviron->ToolbarVisible = shown;
}

} // namespace
} // namespace adjtest
