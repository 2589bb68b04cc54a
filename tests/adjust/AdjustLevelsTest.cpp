// The level slope procedures and the test-channel scan against the simulator.
#include "adjust/TestChannel.h"
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/support/ParamNames.h"

namespace {

using namespace adjtest;
using testsupport::PrintTo;

// Group 1: level code 13 in image byte 108, slope items 180 (low side) and 181 (high side).
constexpr int32_t kLevelByte = 108;
// The level's item code, used to query the simulator's copy of the level.
constexpr int kLevelCode = 13;

class AdjustLevelsTest : public AdjustLinkFixture {
protected:
    void SetChannel(int channel, uint32_t hertz) {
        // Channels are numbered from 1: channel 1 starts at kBase, and each next record starts
        // kRecordSize bytes further on.
        const int32_t at = adj::TestChannel::kBase + adj::TestChannel::kRecordSize * (channel - 1);
        // Writes the hertz value most significant byte first, so 450000000 (0x1AD27480) becomes 1A
        // D2 74 80.
        for (int i = 0; i < 4; ++i)
            workspace.work.SetByte(at + i, static_cast<uint8_t>(hertz >> (24 - 8 * i)));
    }
    // An event that is not the link's own: the handler's pass runs.
    void Pass() {
        // Any event makes the fixture's listener run StepPass; Run then drives whatever job that
        // pass started to its end.
        bus.Send(evCellSelected);
        Run();
    }
    void Confirm() {
        // Marks the level accepted; the Pass after it runs the step pass that acts on the
        // acceptance.
        automation.AcceptLevel();
        Pass();
    }
    // The centre procedure run to its end at the level and frequency given (in the procedures' units).
    void Centre(uint8_t level, int32_t frequency) {
        // Converts procedure units to hertz: 4500 becomes 450000000, the reverse of
        // ReadTestChannel giving 4500 for that value.
        SetChannel(1, static_cast<uint32_t>(frequency) * 100000);
        workspace.work.SetByte(kLevelByte, level);
        // Auto10 is the centre procedure; Auto11 and Auto12 below are the low and high ones.
        automation.StartSweep(adj::Sweep::Auto10, 0);
        Run();
        Confirm();
        ASSERT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    }
};

TEST_F(AdjustLevelsTest, CentreLowAndHighLeaveTheSlopesAndTheRadioAtTheCentreLevel) {
    SetChannel(1, 450000000); // 4500 in the procedures' units
    workspace.work.SetWord(176, 4600);
    workspace.work.SetByte(kLevelByte, 100);
    automation.StartSweep(adj::Sweep::Auto10, 0);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::Auto10);
    Run();
    EXPECT_EQ(automation.State().LevelStep, adj::AdjustStep::LevelLive);
    Confirm();
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    // Centring zeroes both slopes, each by selecting the item with code 64 and setting it with
    // code 65, and then sends the level 100 twice.
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{64, 180}, {65, 0}, {64, 181}, {65, 0}, {13, 100}, {13, 100}}));

    const size_t low = LogSize();
    SetChannel(1, 440000000);
    workspace.work.SetByte(kLevelByte, 80);
    automation.StartSweep(adj::Sweep::Auto11, 0);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::Auto11);
    Run();
    Confirm();
    // For the low slope, the centre is 100 at 4500 and the low point is 80 at 4400. That gives
    // (100 - 80) * 256 / (4500 - 4400) = 51.2, stored as 51, after which the radio is put back to
    // the centre level.
    EXPECT_EQ(ItemsSent(low), (std::vector<Item>{{13, 80}, {13, 80}, {64, 180}, {65, 51}, {13, 100}}));
    EXPECT_EQ(workspace.work.GetByte(180), 51);

    const size_t high = LogSize();
    SetChannel(1, 460000000);
    workspace.work.SetByte(kLevelByte, 130);
    automation.StartSweep(adj::Sweep::Auto12, 0);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::Auto12);
    Run();
    Confirm();
    EXPECT_EQ(ItemsSent(high),
              (std::vector<Item>{{13, 130}, {13, 130}, {64, 181}, {65, 30 * 256 / 100}, {13, 100}}));
    // The high slope is (130 - 100) * 256 / (4600 - 4500) = 76.8, truncated to 76.
    EXPECT_EQ(workspace.work.GetByte(181), 76);
    EXPECT_EQ(workspace.work.GetByte(kLevelByte), 100);
    EXPECT_EQ(sim.ItemValue(kLevelCode), 100);
    // The second argument reads an item set through the 64/65 pair rather than by its own code.
    EXPECT_EQ(sim.ItemValue(180, true), 51);
    EXPECT_EQ(sim.ItemValue(181, true), 76);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
}

TEST_F(AdjustLevelsTest, AnEditedLevelGoesOutOnceHoweverOftenItIsRepeated) {
    SetChannel(1, 440000000);
    workspace.work.SetByte(kLevelByte, 80);
    automation.StartSweep(adj::Sweep::Auto11, 0);
    Run();
    const size_t from = LogSize();
    // Three edits to the same value 90 send one frame; the later return to 80 sends one more, and
    // the extra passes send nothing.
    for (int i = 0; i < 3; ++i) {
        automation.EditLevel(adj::AdjustPhaseCode::Auto11, 90);
        Pass();
    }
    automation.EditLevel(adj::AdjustPhaseCode::Auto11, 80);
    Pass();
    Pass();
    EXPECT_EQ(ItemsSent(from), (std::vector<Item>{{13, 90}, {13, 80}}));
    EXPECT_EQ(automation.State().LevelStep, adj::AdjustStep::LevelLive);
}

struct SlopeCase {
    const char* name;
    bool low; // the low procedure, else the high one
    uint8_t centreLevel;
    uint8_t level;
    int32_t centreFrequency;
    uint32_t hertz;
    int slope;
};

class SlopeTest : public AdjustLevelsTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, IsTheLevelStepPer256FrequencyUnitsHeldToASignedByte) {
    const SlopeCase& c = GetParam();
    // Centring first fixes the reference level and frequency the slope is measured from.
    Centre(c.centreLevel, c.centreFrequency);
    ASSERT_EQ(sim.ItemValue(kLevelCode), c.centreLevel);
    SetChannel(1, c.hertz);
    workspace.work.SetByte(kLevelByte, c.level);
    if (c.low)
        automation.StartSweep(adj::Sweep::Auto11, 0);
    else
        automation.StartSweep(adj::Sweep::Auto12, 0);
    Run();
    Confirm();
    const int32_t item = c.low ? 180 : 181;
    // Reads the stored byte as signed, so 0xCD compares as -51.
    EXPECT_EQ(static_cast<int8_t>(workspace.work.GetByte(item)), c.slope);
    EXPECT_EQ(sim.ItemValue(item, true), static_cast<uint8_t>(c.slope));
}

// In LowClampedUp, (200 - 100) * 256 / 100 = 256 is held to 127; LowClampedDown gives -256, held
// to -128. Equal frequencies give 0. HighFalling truncates -51.2 toward zero to -51, and a high
// point below the centre frequency gives 0.
INSTANTIATE_TEST_SUITE_P(Slopes, SlopeTest,
                         ::testing::Values(SlopeCase{"Low51", true, 100, 80, 4500, 440000000, 51},
                                           SlopeCase{"LowClampedUp", true, 200, 100, 4500, 440000000, 127},
                                           SlopeCase{"LowClampedDown", true, 0, 100, 4500, 440000000, -128},
                                           SlopeCase{"LowEqualFrequencies", true, 100, 80, 4500, 450000000,
                                                     0},
                                           SlopeCase{"HighFalling", false, 100, 80, 4500, 460000000, -51},
                                           SlopeCase{"HighBelowCentre", false, 100, 120, 4500, 440000000, 0}),
                         testsupport::CaseName());

TEST_F(AdjustLevelsTest, AStepTheLinkRefusedKeepsItsPlaceAndGoesOnAtTheNextPass) {
    SetChannel(1, 440000000);
    workspace.work.SetByte(kLevelByte, 80);
    automation.StartSweep(adj::Sweep::Auto11, 0);
    Run();
    const size_t from = LogSize();
    // MainFormEnabled reads this flag, so the accepted step is not sent and stays LevelAccepted
    // until the form is back.
    progress->mainEnabled = false;
    Confirm();
    EXPECT_EQ(automation.State().LevelStep, adj::AdjustStep::LevelAccepted);
    EXPECT_TRUE(ItemsSent(from).empty());
    progress->mainEnabled = true;
    Pass();
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    // Once the form is enabled again, four items go out and the procedure ends.
    EXPECT_EQ(ItemsSent(from).size(), 4u);
}

TEST(TestChannelTest, TheRecordsTopBitIsNoPartOfTheFrequency) {
    cmcEeprom image;
    image.SetSize(kImageSize);
    // The start of the second record; the first record is left unwritten.
    const int32_t at = adj::TestChannel::kBase + adj::TestChannel::kRecordSize;
    const uint32_t flagged = 0x80000000u | 450000000u;
    for (int i = 0; i < 4; ++i)
        image.SetByte(at + i, static_cast<uint8_t>(flagged >> (24 - 8 * i)));
    // The unwritten first record reads as empty, while the flagged one still yields 4500: the top
    // bit is dropped before the conversion to procedure units.
    EXPECT_TRUE(adj::ReadTestChannel(image, 1).empty);
    const adj::TestChannel c = adj::ReadTestChannel(image, 2);
    EXPECT_FALSE(c.empty);
    EXPECT_EQ(c.frequency, 4500u);
}

TEST_F(AdjustLevelsTest, TheEntrySelectsTheFirstProgrammedChannel) {
    // Only channel 4 is programmed, so the scan has to pass over channels 1 to 3.
    SetChannel(4, 450000000);
    // Every search missed its target: a line 40..200 holds no 250.
    radiosim::Adjustment line;
    line.at0 = 40;
    line.at255 = 200;
    sim.SetAdjustment(line);
    for (const auto& [sweep, target] :
         {std::pair{adj::Sweep::Auto04, 170}, std::pair{adj::Sweep::Auto05, 187},
          std::pair{adj::Sweep::Auto06, 171}}) {
        // Each sweep aims at 250 in its target byte, out of the line's reach, so each one leaves
        // its TargetNotReached flag set.
        workspace.work.SetByte(target, 250);
        automation.StartSweep(sweep, 0);
        Run();
    }
    ASSERT_EQ(automation.State().TargetNotReached, (std::array<uint8_t, 3>{1, 1, 1}));
    automation.SendItemCode(175, 1); // the Vox item, by its code 33
    Run();
    const size_t entry = LogSize();
    // Entering clears the three flags and starts the Entry phase. The run then sends item 2 with
    // value 1, followed by item 0 with the channel number 4.
    automation.EnterAdjustment();
    EXPECT_EQ(automation.State().TargetNotReached, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::Entry);
    Run();
    EXPECT_EQ(ItemsSent(entry), (std::vector<Item>{{2, 1}, {0, 4}}));
    EXPECT_EQ(automation.State().WorkBytes[0], 4);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(sim.ItemValue(0), 4);
    // The radio was at the slow speed already: the script plays because the read may have changed it.
    EXPECT_GT(ScriptFrames(entry), 0);
}

TEST_F(AdjustLevelsTest, WithEveryChannelEmptyTheScanSelectsChannelOne) {
    // The explicit selection of 9 does not survive the entry: with every record empty, the scan
    // falls back to channel 1.
    automation.SelectTestChannel(9);
    automation.EnterAdjustment();
    Run();
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{2, 1}, {0, 1}}));
    EXPECT_EQ(automation.State().WorkBytes[0], 1);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
}

} // namespace
