// The maker cells (661..810) through CellEngine::Execute on each class's
// start-up data: the factory switches, timers and signed frequencies, the
// cells that act only in maker mode, the battery thresholds with bounds from
// their neighbours and their voltage bands; and, for all the cells 522..810,
// the ids that have no case yet.
#include "SettingsCellFixture.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace settingstest;

// Each instance builds its fixture for one model class from kEachClass and switches maker mode on,
// so every cell is checked as a maker would see it.
class MakerCellsTest : public ::testing::TestWithParam<int32_t> {
protected:
    // Members are built before the constructor body runs, so h already exists when maker mode is
    // set on it; a test that needs the other mode turns it off itself, as the squelch and battery
    // test does.
    MakerCellsTest() { h.SetMakerMode(true); }

    SettingsCellFixture h{GetParam()};
};

TEST_P(MakerCellsTest, FactorySettings) {
    // Picks change only their own bits: 0x00 becomes 0x80 for bit 7, a two-bit field picked as 2
    // turns 0xFC into 0xFE, and 0xFF loses bit 3 to become 0xF7. Byte 35 shows its value plus
    // eleven, so 1 shows 12, 23 stores 12, and 30 is held to 23. Times are stored as thousandths
    // (0.1 gives 100) and as hundredths (1.5 gives 150). The word 12.3 is stored as 123,
    // big-endian in bytes 40 and 41.
    RunCases(h,
             {
                 {"SquelchDelayBitSeven", 661, {{11, 0x00}}, Act::Pick, "", 1, "Off", {{11, 0x80}}},
                 {"PllTypeBitsOneZero", 686, {{11, 0xFC}}, Act::Pick, "", 2, "Type 2", {{11, 0xFE}}},
                 {"DigitalRxPolarityBitThree", 680, {{12, 0xFF}}, Act::Pick, "", 0, "Normal", {{12, 0xF7}}},
                 {"FiveToneMethodBitZero", 696, {{12, 0x02}}, Act::Pick, "", 1, "Software", {{12, 0x03}}},
                 {"DtcsDecodeCountsFromEleven", 678, {{35, 1}}, Act::Display, "", 0, "12", {{35, 1}}},
                 {"DtcsDecodeTyped", 678, {}, Act::Commit, "23", 0, "23", {{35, 12}}},
                 {"DtcsDecodeHeldToItsRange", 678, {}, Act::Commit, "30", 0, "23", {{35, 12}}},
                 {"SignalDetectMilliseconds", 663, {}, Act::Commit, "0.1", 0, "  0.100", {{24, 100}}},
                 {"PowerOffHundredths", 681, {}, Act::Commit, "1.5", 0, "  1.500", {{37, 150}}},
                 {"AttackWholeByte", 673, {}, Act::Commit, "200", 0, "200", {{32, 200}}},
                 {"VcoControlWord", 697, {}, Act::Commit, "12.3", 0, " 12.3000", {{40, 0x00}, {41, 0x7B}}},
             });
}

// Bytes 16..19 and 20..23 are big-endian signed hertz, shown in megahertz.
TEST_P(MakerCellsTest, FrequenciesAreSignedAndOnTheirStep) {
    // 0x000186A0 is 100000 Hz, shown as 0.1000, and 0xFFFE7960 is -100000. The step is 25000 Hz:
    // 0.06 MHz is cut down to 50000 (0xC350), and 150 is held to 99975000 (0x05F57F58). For the
    // reference, -5 is held to zero, so the preset byte 23 must be cleared. 0x61A8 is 25000 Hz,
    // shown as 0.0250.
    RunCases(h, {
                    {"IfShown",
                     685,
                     {{16, 0x00}, {17, 0x01}, {18, 0x86}, {19, 0xA0}},
                     Act::Display,
                     "",
                     0,
                     "  0.1000",
                     {{16, 0x00}}},
                    {"IfNegativeShown",
                     685,
                     {{16, 0xFF}, {17, 0xFE}, {18, 0x79}, {19, 0x60}},
                     Act::Display,
                     "",
                     0,
                     " -0.1000",
                     {{16, 0xFF}}},
                    {"IfNegativeTyped",
                     685,
                     {},
                     Act::Commit,
                     "-0.1",
                     0,
                     " -0.1000",
                     {{16, 0xFF}, {17, 0xFE}, {18, 0x79}, {19, 0x60}}},
                    {"IfTypedDownToItsStep",
                     685,
                     {},
                     Act::Commit,
                     "0.06",
                     0,
                     "  0.0500",
                     {{16, 0x00}, {17, 0x00}, {18, 0xC3}, {19, 0x50}}},
                    {"IfHeldToItsRange",
                     685,
                     {},
                     Act::Commit,
                     "150",
                     0,
                     " 99.9750",
                     {{16, 0x05}, {17, 0xF5}, {18, 0x7F}, {19, 0x58}}},
                    {"ReferenceNotNegative",
                     687,
                     {{23, 0x01}},
                     Act::Commit,
                     "-5",
                     0,
                     "  0.0000",
                     {{20, 0x00}, {21, 0x00}, {22, 0x00}, {23, 0x00}}},
                    // Space opens the editor on the value, backspace does nothing: these two do
                    // not step.
                    {"IfDoesNotStep",
                     685,
                     {{16, 0x00}, {17, 0x01}, {18, 0x86}, {19, 0xA0}},
                     Act::Space,
                     "",
                     0,
                     "0.1000",
                     {{16, 0x00}, {17, 0x01}, {18, 0x86}, {19, 0xA0}}},
                    {"ReferenceDoesNotStep",
                     687,
                     {{22, 0x61}, {23, 0xA8}},
                     Act::Back,
                     "",
                     0,
                     "  0.0250",
                     {{20, 0x00}, {21, 0x00}, {22, 0x61}, {23, 0xA8}}},
                });
}

// With maker mode off, squelch levels 665..671 and battery cells 706..724 must show nothing and
// refuse typing and stepping. They must also leave every byte unchanged, while cell 673 still
// writes.
TEST_P(MakerCellsTest, OutsideMakerModeSquelchAndBatteryCellsDoNothing) {
    h.SetMakerMode(false);
    std::vector<int32_t> cells;
    for (int32_t id = 665; id <= 671; ++id)
        cells.push_back(id);
    for (int32_t id = 706; id <= 724; ++id)
        cells.push_back(id);
    for (int32_t cell : cells) {
        SCOPED_TRACE(cell);
        // Each cell starts from the same image, and before is taken after that reset, so only the
        // three acts below can change it.
        h.Reset({{64, 200}, {65, 150}, {66, 100}, {73, 40}});
        const cmcEeprom before = h.Image();
        EXPECT_EQ(h.Display(cell).text, "");
        EXPECT_EQ(h.Commit(cell, "120").text, "");
        EXPECT_EQ(h.Key(cell, ' ').text, "");
        EXPECT_TRUE(h.Image().IsEqual(before));
    }
    // The others act whatever the mode.
    EXPECT_EQ(h.Commit(673, "9").text, "9");
    // The byte shows that the commit was stored, not just shown.
    EXPECT_EQ(h.Byte(32), 9);
}

TEST_P(MakerCellsTest, SquelchLevelsInMakerMode) {
    // In maker mode, 665 writes byte 73 and 671 writes byte 79; byte 78 is preset so LevelG can
    // check that its neighbour keeps 5.
    RunCases(h, {
                    {"LevelA", 665, {}, Act::Commit, "77", 0, "77", {{73, 77}}},
                    {"LevelG", 671, {{78, 5}}, Act::Commit, "255", 0, "255", {{78, 5}, {79, 255}}},
                });
}

// A threshold's bounds are its neighbours' bytes with fixed gaps, held to
// 0..255; bounds that cross leave the byte as it is.
TEST_P(MakerCellsTest, BatteryThresholdsStayWithinTheirNeighbours) {
    // Cell 707 writes byte 65, with floor byte 66 + 1 = 151 and top byte 64 - 7 = 193; a space
    // past the top wraps to the floor. 706 tops at a fixed 245, 710 at byte 67 - 25 = 175, and 712
    // floors at byte 71 + 7 = 57. With byte 64 at 10, the top 3 falls under the floor 151, so 42
    // stays. For 713, the top 3 - 7 falls below zero and is held to 0.
    RunCases(
        h, {
               {"LowestAccepted", 707, {{64, 200}, {66, 150}}, Act::Commit, "151", 0, "151", {{65, 151}}},
               {"HighestAccepted", 707, {{64, 200}, {66, 150}}, Act::Commit, "193", 0, "193", {{65, 193}}},
               {"BelowHeldUp", 707, {{64, 200}, {66, 150}}, Act::Commit, "150", 0, "151", {{65, 151}}},
               {"AboveHeldDown", 707, {{64, 200}, {66, 150}}, Act::Commit, "194", 0, "193", {{65, 193}}},
               {"StepsWrapWithinTheBounds",
                707,
                {{64, 200}, {65, 193}, {66, 150}},
                Act::Space,
                "",
                0,
                "151",
                {{65, 151}}},
               {"FixedTop", 706, {{65, 100}}, Act::Commit, "250", 0, "245", {{64, 245}}},
               {"LowBandGap", 710, {{67, 200}, {69, 10}}, Act::Commit, "180", 0, "175", {{68, 175}}},
               {"LastOfABandFromZero", 708, {{65, 90}}, Act::Commit, "0", 0, "0", {{66, 0}}},
               {"DryBandFloor", 712, {{71, 50}}, Act::Commit, "20", 0, "57", {{70, 57}}},
               {"CrossedBoundsShowTheByte",
                707,
                {{64, 10}, {65, 42}, {66, 150}},
                Act::Commit,
                "100",
                0,
                "42",
                {{65, 42}}},
               // A floor of 256 is held to 255, above the fixed top:
               // nothing can be chosen, and nothing turns into 0.
               {"FloorOfTwoFiftySix", 709, {{67, 100}, {68, 231}}, Act::Commit, "250", 0, "100", {{67, 100}}},
               {"CrossedBoundsDoNotStep",
                707,
                {{64, 10}, {65, 42}, {66, 150}},
                Act::Space,
                "",
                0,
                "42",
                {{65, 42}}},
               // A top below zero is held to zero: zero is all there is.
               {"NoRoomLeftHoldsAtZero", 713, {{70, 3}, {71, 9}}, Act::Space, "", 0, "0", {{71, 0}}},
           });
    // A stored threshold reports Rebuilds, since its neighbours' bounds and bands read the same
    // byte; showing it does not.
    h.Reset({{64, 200}, {66, 150}});
    EXPECT_TRUE(h.Commit(707, "160").Rebuilds());
    EXPECT_FALSE(h.Display(707).Rebuilds());
}

// A byte b stands for b * 10 / 255 volts.
TEST_P(MakerCellsTest, BatteryBandsInVolts) {
    // A band's low end is the next threshold's byte plus one. With byte 64 at 200, 201 * 10 / 255
    // gives 7.88 V; with byte 69 at 50, 51 gives 2.00 V. A top can pass 10 V, as 10.20 V with byte
    // 71 at 255 shows.
    RunCases(
        h, {
               {"NormalTop", 714, {{64, 200}}, Act::Display, "", 0, "[9.84V] - [7.88V]", {}},
               {"NormalFirstLow", 715, {{64, 200}, {65, 150}}, Act::Display, "", 0, "[8.00V] - [5.92V]", {}},
               {"NormalLastDownToZero", 717, {{66, 150}}, Act::Display, "", 0, "[5.88V] - [0.00V]", {}},
               {"LowSecond", 720, {{68, 100}, {69, 50}}, Act::Display, "", 0, "[4.82V] - [2.00V]", {}},
               {"DryLastAboveTheByte", 724, {{71, 255}}, Act::Display, "", 0, "[10.20V] - [0.00V]", {}},
           });
}

// Each maker suite runs once per entry of kEachClass, named by ModelParamName.
INSTANTIATE_TEST_SUITE_P(EachClass, MakerCellsTest, ::testing::ValuesIn(kEachClass),
                         testsupport::ModelParamName());

// ---- what is not built yet ----

TEST(ToneScanMakerNotBuiltTest, OnlyTheCellsWithoutAFieldShowYet) {
    // These ids, plus 640..649 and 725..810, must show their id followed by " *Yet*"; every other
    // id from 522 must not.
    std::set<int32_t> notBuilt = {527, 631, 632, 655, 672, 684, 701, 702, 703, 704, 705};
    for (int32_t id = 640; id <= 649; ++id)
        notBuilt.insert(id);
    for (int32_t id = 725; id <= 810; ++id)
        notBuilt.insert(id);
    SettingsCellFixture h(kLmrHandheld);
    // Maker mode is on, so cells that act only in that mode show their fields rather than nothing.
    h.SetMakerMode(true);
    for (int32_t id = 522; id <= 810; ++id) {
        SCOPED_TRACE(id);
        const std::string yet = std::to_string(id) + " *Yet*";
        const std::string shown = h.Display(id).text;
        // The two truths are compared, so the check fails both ways: when a built cell shows the
        // marker, or when an unbuilt one shows something else. The shown text goes into the
        // failure message.
        EXPECT_EQ(shown == yet, notBuilt.count(id) == 1) << shown;
    }
}

} // namespace
