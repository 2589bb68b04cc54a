// The general and expansion settings (cells 444..520) through
// CellEngine::Execute on each class's start-up data: what a stored field
// shows, what typing or choosing stores, stepping at both ends of a range,
// greying, the rebuild flag; and, for these and the key and display cells
// together, the option bytes that cells share and the ids not built yet.
#include "SettingsCellFixture.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace settingstest;

// The suite is parameterised by a model number, and the instantiation below runs every test once
// for each entry of kEachClass. That is one model of each class, handheld and mobile among them.
class SettingsCellsTest : public ::testing::TestWithParam<int32_t> {
protected:
    // Each test gets a new fixture loaded with its model's start-up data. Each case still calls
    // Reset, so bytes set by one case never carry into the next.
    SettingsCellFixture h{GetParam()};
};

// The cells here are addressed by id alone, which means category 0 and index 0. Only the addresses
// listed in a case's after bytes are compared, so bytes outside that list may change without
// failing the case.
TEST_P(SettingsCellsTest, FieldsShowAndStoreExactBytes) {
    // These cases can be checked by hand. The user code packs two digits per byte, so "123456" is
    // stored as 12 34 56, and "12AB34" keeps 1234, padded to 001234 and stored as 00 12 34. The
    // beep word holds tenths of a hertz: 0x0FA5 is 4005 and shows 400, and 401 is stored as 4010,
    // which is 0x0FAA. The user tone also holds tenths: 88.5 is stored as 885 (0x0375), and 20 is
    // raised to 60.0, stored as 600 (0x0258). The ignition byte counts half-minutes, so 3 shows
    // 1:30.
    RunCases(
        h,
        {
            {"UserCodeTyped",
             444,
             {},
             Act::Commit,
             "123456",
             0,
             "123456",
             {{93776, 0x12}, {93777, 0x34}, {93778, 0x56}}},
            {"UserCodeLetterShownAsStored",
             444,
             {{93776, 0xA1}},
             Act::Display,
             "",
             0,
             "A10000",
             {{93776, 0xA1}, {93777, 0x00}, {93778, 0x00}}},
            // Only decimal digits are typed; the code is padded in front.
            {"UserCodeLettersNotTyped",
             444,
             {},
             Act::Commit,
             "12AB34",
             0,
             "001234",
             {{93776, 0x00}, {93777, 0x12}, {93778, 0x34}}},
            {"DealerCodeOwnBytes",
             445,
             {{93778, 0xFF}, {93782, 0xFF}},
             Act::Commit,
             "987654",
             0,
             "987654",
             {{93778, 0xFF}, {93779, 0x98}, {93780, 0x76}, {93781, 0x54}, {93782, 0xFF}}},
            {"ResetZeroIsOff", 457, {}, Act::Display, "", 0, "Off", {{93897, 0}}},
            // Enter opens the editor on the number.
            {"ResetZeroWithAKeyIsANumber", 457, {}, Act::Enter, "", 0, "0.000", {{93897, 0}}},
            {"ResetSeconds", 457, {{93897, 7}}, Act::Display, "", 0, "  7.000", {{93897, 7}}},
            {"ResetTyped", 457, {}, Act::Commit, "12", 0, " 12.000", {{93897, 12}}},
            {"CommentTabStoredAsBlank",
             458,
             {{94230, 'X'}},
             Act::Commit,
             "A\tB",
             0,
             "A B",
             {{94214, 'A'}, {94215, ' '}, {94216, 'B'}, {94229, ' '}, {94230, 'X'}}},
            {"CommentShownBlankStaysUntilEdited",
             458,
             {{94214, 'A'}, {94215, 0x01}, {94216, 'B'}},
             Act::Display,
             "",
             0,
             "A B",
             {{94215, 0x01}}},
            {"SecondCommentOwnBytes",
             459,
             {{94229, 'Z'}},
             Act::Commit,
             "HI",
             0,
             "HI",
             {{94229, 'Z'}, {94230, 'H'}, {94231, 'I'}, {94245, ' '}}},
            {"BeepLowWholeHertz",
             501,
             {{93786, 0x0F}, {93787, 0xA5}},
             Act::Display,
             "",
             0,
             "400",
             {{93786, 0x0F}, {93787, 0xA5}}},
            {"BeepLowTypedInTenths", 501, {}, Act::Commit, "401", 0, "401", {{93786, 0x0F}, {93787, 0xAA}}},
            {"BeepHighOwnWord",
             502,
             {{93786, 0x12}, {93787, 0x34}},
             Act::Commit,
             "3000",
             0,
             "3000",
             {{93786, 0x12}, {93787, 0x34}, {93788, 0x75}, {93789, 0x30}}},
            {"UserToneTenths",
             497,
             {{95536, 0x03}, {95537, 0xE8}},
             Act::Display,
             "",
             0,
             "100.0",
             {{95536, 0x03}, {95537, 0xE8}}},
            {"UserToneTyped", 497, {}, Act::Commit, "88.5", 0, " 88.5", {{95536, 0x03}, {95537, 0x75}}},
            {"UserToneHeldToItsRange",
             497,
             {},
             Act::Commit,
             "20",
             0,
             " 60.0",
             {{95536, 0x02}, {95537, 0x58}}},
            {"IgnitionTimerHalfMinutes", 517, {{93859, 3}}, Act::Display, "", 0, " 1:30", {{93859, 3}}},
            {"IgnitionTimerTyped", 517, {}, Act::Commit, "2:00", 0, " 2:00", {{93859, 4}}},
            {"AutoResetOff", 449, {}, Act::Display, "", 0, "Off", {{93852, 0}}},
            {"InactiveTimerHasNoOff", 451, {}, Act::Display, "", 0, "  0.000", {{93854, 0}}},
            {"ReverseBurstHundredths", 463, {{93830, 25}}, Act::Display, "", 0, "  0.250", {{93830, 25}}},
            {"PowerSaveTenths", 478, {}, Act::Commit, "2.5", 0, "  2.500", {{93892, 25}}},
            {"ManDownRecycleHeldToEight", 486, {}, Act::Commit, "9", 0, "8", {{99715, 8}}},
            {"SquelchOffsetWholeByte", 492, {}, Act::Pick, "", 10, "Tight", {{93917, 10}}},
            {"SpeedLowNibble", 467, {{93820, 0xF0}}, Act::Pick, "", 3, "9600", {{93820, 0xF3}}},
            {"ModeBitsFiveFour", 468, {{93820, 0xCF}}, Act::Pick, "", 2, "GPS", {{93820, 0xEF}}},
            {"IgnitionBitFour", 516, {{82248, 0xEF}}, Act::Pick, "", 1, "Enable", {{82248, 0xFF}}},
            {"GroupCodeBitsOneZero", 476, {}, Act::Pick, "", 3, "Group 4", {{93782, 0x03}}},
        });
}

// Space (key 32) steps forward and backspace (key 8) steps back, and both wrap at the ends of the
// range.
TEST_P(SettingsCellsTest, SpaceAndBackspaceStepAndWrapAtBothEnds) {
    // Some wraps traced through the numbers. The speed nibble runs 0..5, so 5 followed by Space
    // gives 0, shown as 1200. The beep word 0x7530 (30000 tenths, or 3000 Hz) wraps to 0x0FA0 (400
    // Hz). Ignition 240 half-minutes shows 120:00 and wraps to 0.
    RunCases(h, {
                    {"ListLastToFirst", 446, {{93825, 0x20}}, Act::Space, "", 0, "Off", {{93825, 0x00}}},
                    {"ListFirstToLast", 446, {{93825, 0x00}}, Act::Back, "", 0, "On", {{93825, 0x20}}},
                    {"SpeedsStepUp", 467, {{93820, 0x01}}, Act::Space, "", 0, "4800", {{93820, 0x02}}},
                    {"SpeedsStepBack", 467, {{93820, 0x02}}, Act::Back, "", 0, "2400", {{93820, 0x01}}},
                    {"SpeedsLastToFirst", 467, {{93820, 0x05}}, Act::Space, "", 0, "1200", {{93820, 0x00}}},
                    {"SpeedsFirstToLast", 467, {{93820, 0x00}}, Act::Back, "", 0, "38400", {{93820, 0x05}}},
                    {"TimerTopToZero", 449, {{93852, 255}}, Act::Space, "", 0, "  0.000", {{93852, 0}}},
                    {"TimerZeroToTop", 449, {{93852, 0}}, Act::Back, "", 0, "255.000", {{93852, 255}}},
                    {"TenthsStepOneUnit", 478, {{93892, 25}}, Act::Space, "", 0, "  2.600", {{93892, 26}}},
                    {"RecycleTopToBottom", 486, {{99715, 8}}, Act::Space, "", 0, "1", {{99715, 1}}},
                    {"RecycleBottomToTop", 486, {{99715, 1}}, Act::Back, "", 0, "8", {{99715, 8}}},
                    {"ResetTopToZero", 457, {{93897, 15}}, Act::Space, "", 0, "  0.000", {{93897, 0}}},
                    {"ResetZeroToTop", 457, {{93897, 0}}, Act::Back, "", 0, " 15.000", {{93897, 15}}},
                    {"IgnitionTopToZero", 517, {{93859, 240}}, Act::Space, "", 0, " 0:00", {{93859, 0}}},
                    {"IgnitionZeroToTop", 517, {{93859, 0}}, Act::Back, "", 0, "120:00", {{93859, 240}}},
                    {"BeepTopToBottom",
                     501,
                     {{93786, 0x75}, {93787, 0x30}},
                     Act::Space,
                     "",
                     0,
                     "400",
                     {{93786, 0x0F}, {93787, 0xA0}}},
                    {"BeepBottomToTop",
                     501,
                     {{93786, 0x0F}, {93787, 0xA0}},
                     Act::Back,
                     "",
                     0,
                     "3000",
                     {{93786, 0x75}, {93787, 0x30}}},
                    // The user tone does not step: space opens its editor.
                    {"UserToneStaysOnSpace",
                     497,
                     {{95536, 0x03}, {95537, 0xE8}},
                     Act::Space,
                     "",
                     0,
                     "100.0",
                     {{95536, 0x03}, {95537, 0xE8}}},
                    {"SquelchOffsetLastToFirst", 492, {{93917, 10}}, Act::Space, "", 0, "Open", {{93917, 0}}},
                    {"SquelchOffsetFirstToLast", 492, {{93917, 0}}, Act::Back, "", 0, "Tight", {{93917, 10}}},
                });
}

// The scrambler settings mean nothing while the type bit is set, the man-down
// settings nothing while the man-down switch is off: they are grey then, but
// still take input.
TEST_P(SettingsCellsTest, GreyWhileTheirSwitchSaysSoAndStillEditable) {
    // One greying check: a cell, the bytes set before it is displayed, and whether its text should
    // come out in the grey ink.
    struct Grey {
        int32_t cell;
        Bytes before;
        bool grey;
    };
    // Cells 475..477 are grey while bit 3 (0x08) of 93782 is set, but 474, the type cell itself,
    // is not. Cells 481..486 are grey while bit 2 (0x04) of 93821 is clear; 0xFB is an example
    // with that bit clear. Cells 480 and 478 stay black either way.
    const Grey cases[] = {
        {475, {{93782, 0x08}}, true},  {475, {{93782, 0xF7}}, false}, {476, {{93782, 0x08}}, true},
        {476, {{93782, 0xF7}}, false}, {477, {{93782, 0x08}}, true},  {477, {{93782, 0x00}}, false},
        {474, {{93782, 0x08}}, false}, {481, {{93821, 0x00}}, true},  {481, {{93821, 0x04}}, false},
        {482, {{93821, 0xFB}}, true},  {483, {{93821, 0x04}}, false}, {484, {{93821, 0x00}}, true},
        {485, {{93821, 0x00}}, true},  {485, {{93821, 0xFF}}, false}, {486, {{93821, 0x00}}, true},
        {486, {{93821, 0x04}}, false}, {480, {{93821, 0x00}}, false}, {478, {{93821, 0x00}}, false},
    };
    // Each entry resets the image first, so the byte it lists is the only one that differs from
    // the start-up data.
    for (const Grey& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " " << Hex(c.before));
        h.Reset(c.before);
        EXPECT_EQ(h.Display(c.cell).grey, c.grey);
    }

    // Picking 2 for the group bits, with bit 3 already set, gives 0x08 | 0x02 = 0x0A. The cell is
    // grey, yet the value is still stored.
    h.Reset({{93782, 0x08}});
    const Outcome picked = h.Pick(476, 2);
    EXPECT_TRUE(picked.grey);
    EXPECT_EQ(h.Byte(93782), 0x0A);
    // With the man-down switch off, typing 1.5 into 483 still stores 15 tenths at 99718.
    h.Reset({{93821, 0x00}});
    const Outcome typed = h.Commit(483, "1.5");
    EXPECT_TRUE(typed.grey);
    EXPECT_EQ(h.Byte(99718), 15);
}

// The scrambler type and the man-down switch change what other cells mean:
// every view is rebuilt after they change, and only then.
TEST_P(SettingsCellsTest, SwitchesRebuildEveryViewOnlyOnAChange) {
    // The calls in this loop run in sequence on one image with no Reset between them, so the Pick
    // acts on whatever the Space stored. Rebuilds tests bit 0x20 of the notification flags; flags
    // are -1 when no notification was sent.
    for (int32_t cell : {474, 480}) {
        SCOPED_TRACE(cell);
        h.Reset();
        EXPECT_FALSE(h.Display(cell).Rebuilds());
        EXPECT_FALSE(h.Key(cell, 13).Rebuilds());
        EXPECT_TRUE(h.Key(cell, ' ').Rebuilds());
        EXPECT_TRUE(h.Pick(cell, 0).Rebuilds());
    }
    // Cell 446 is an ordinary list cell: stepping it stores a new value but does not ask for a
    // rebuild.
    EXPECT_FALSE(h.Key(446, ' ').Rebuilds());
}

// 453 and 454 are two names for one bit.
TEST_P(SettingsCellsTest, TheTwoTimeOutIdCellsShareOneBit) {
    // 0xDF clears bit 5 (0x20) of 93823. Picking 1 on 453 sets that bit, giving 0xFF, and Space on
    // 454 clears it again, giving 0xDF. Each change is read back through the other cell.
    h.Reset({{93823, 0xDF}});
    EXPECT_EQ(h.Display(454).text, "Off");
    h.Pick(453, 1);
    EXPECT_EQ(h.Byte(93823), 0xFF);
    EXPECT_EQ(h.Display(454).text, "On");
    h.Key(454, ' ');
    EXPECT_EQ(h.Byte(93823), 0xDF);
    EXPECT_EQ(h.Display(453).text, "Off");
}

// ---- the option bytes that cells share ----

struct Owned {
    // The image address of a shared byte.
    int32_t address;
    // The bits of that byte the cell may change. A zero bit must keep its background value.
    uint8_t mask;
};

// One cell and every shared-byte bit it owns. Some cells own bits in two bytes, and cells 453 and
// 454 own the same bit.
struct SharedCase {
    const char* name;
    int32_t cell;
    // Pairs are matched by address. An address that is not listed means the cell owns no bits
    // there.
    std::vector<Owned> owns; // the bits the cell may change
};

// Every cell that owns bits of a shared option byte, with those bits.
const SharedCase kShared[] = {
    {"RS232CSpeed", 467, {{93820, 0x0F}}},
    {"RS232CMode", 468, {{93820, 0x30}}},
    {"OpeningBeep", 396, {{93820, 0xC0}}},
    {"ManDownOn", 480, {{93821, 0x04}}},
    {"DtmfDecoderInput", 495, {{93821, 0x10}}},
    {"DtcsInvTx", 503, {{93821, 0x80}}},
    {"DtcsInvRx", 504, {{93821, 0x40}}},
    {"MrCode", 402, {{93821, 0x03}}},
    {"ToneBurst", 462, {{93822, 0x08}}},
    {"RxAfFilter", 464, {{93822, 0x04}}},
    {"ManDownSiren", 485, {{93822, 0x80}}},
    {"TenKey", 389, {{93822, 0x10}}},
    {"SetModeAccess", 447, {{93823, 0x08}}},
    {"TotIdOut", 453, {{93823, 0x20}}},
    {"TotDtmfIdOut", 454, {{93823, 0x20}}},
    {"TotBeep", 456, {{93823, 0x10}}},
    {"TrDataOut", 489, {{93823, 0x04}}},
    {"PriorityASwitch", 410, {{93823, 0x02}}},
    {"ClShift", 518, {{93824, 0x03}}},
    {"BatteryTypeChange", 519, {{93824, 0x08}}},
    {"DisplayLines", 399, {{93824, 0x04}}},
    {"PriorityAClearDown", 412, {{93824, 0x80}}},
    {"PowerSwitch", 404, {{93900, 0x80}, {93824, 0x10}}},
    {"PowerSwitchHandheld", 405, {{93900, 0x80}, {93824, 0x10}}},
    {"PowerOnPassword", 446, {{93825, 0x20}}},
    {"LockoutOverride", 461, {{93825, 0x40}}},
    {"CtcssBackup", 466, {{93825, 0x02}}},
    {"Wide", 491, {{93825, 0x80}}},
    {"Amplifier", 394, {{93825, 0x01}}},
    {"Rotary", 397, {{93825, 0x18}}},
    {"RfPowerSelect", 401, {{93825, 0x04}}},
    {"ExternalRx", 508, {{93827, 0x08}}},
    {"ToneMuteExternalPtt", 511, {{93827, 0x04}}},
    {"HangMonitor", 390, {{93827, 0x80}}},
    {"HangScan", 391, {{93827, 0x20}}},
    {"HangPriorityA", 392, {{93827, 0x40}}},
    {"ScanSuspend", 393, {{93918, 0x18}, {93827, 0x10}}},
    {"ChMuteControl", 465, {{93900, 0x02}}},
    {"Tactical", 490, {{93900, 0x40}}},
    {"BatteryPower", 406, {{93900, 0x0C}}},
    {"AfOn2", 493, {{93912, 0x04}}},
    {"Deemphasis", 494, {{93912, 0x03}}},
    {"BatteryChangeMode", 520, {{93912, 0x80}}},
    {"ErrorChannelDisplay", 400, {{93912, 0x08}}},
    {"PriorityAAutoReset", 411, {{93912, 0x10}}},
    {"AutoTxMic", 496, {{93918, 0x04}}},
    {"ScramblerType", 474, {{93782, 0x08}}},
    {"ScramblerSync", 475, {{93782, 0xC0}}},
    {"ScramblerGroup", 476, {{93782, 0x03}}},
    {"ScramblerToneStart", 477, {{93782, 0x30}}},
};

// Every shared byte is filled with the background and checked. Byte 93826 has no owner in kShared,
// so any change to it fails the test for every cell.
constexpr int32_t kSharedBytes[] = {93782, 93820, 93821, 93822, 93823, 93824,
                                    93825, 93826, 93827, 93900, 93912, 93918};

// Each cell, stepped on a background of all ones and of all zeros, changes
// some of its own bits and no other bit of the shared bytes.
TEST_P(SettingsCellsTest, AnEditChangesOnlyTheCellsOwnBitsOfASharedByte) {
    // Two backgrounds are used because a stray write that sets bits only shows on zeros, and one
    // that clears bits only shows on ones.
    for (const SharedCase& c : kShared) {
        for (uint8_t background : {uint8_t(0x00), uint8_t(0xFF)}) {
            SCOPED_TRACE(testing::Message() << c.name << " on " << int(background));
            Bytes before;
            // Every shared byte starts from the same value, so each changed bit stands out in the
            // XOR below.
            for (int32_t address : kSharedBytes)
                before.emplace_back(address, background);
            h.Reset(before);
            // A single Space step, which for these cells changes the stored value.
            h.Key(c.cell, ' ');
            bool changed = false;
            for (int32_t address : kSharedBytes) {
                // The mask stays 0 when the cell owns nothing at this address, so any change to
                // that byte fails the check below.
                uint8_t mask = 0;
                for (const Owned& o : c.owns)
                    if (o.address == address) mask = o.mask;
                // XOR gives the bits that changed. For example, a 0xFF background becoming 0xF3
                // gives diff 0x0C.
                const uint8_t diff = static_cast<uint8_t>(h.Byte(address) ^ background);
                // For a cell owning mask 0x0F, that diff passes, because 0x0C & 0xF0 is 0. The
                // same diff under mask 0x30 would fail.
                EXPECT_EQ(diff & ~mask, 0) << "byte " << address;
                changed = changed || diff != 0;
            }
            // At least one bit must change, so the step really wrote something on both
            // backgrounds.
            EXPECT_TRUE(changed);
        }
    }
}

// ModelParamName supplies readable test names for each model parameter.
INSTANTIATE_TEST_SUITE_P(EachClass, SettingsCellsTest, ::testing::ValuesIn(kEachClass),
                         testsupport::ModelParamName());

// ---- what is not built yet ----

TEST(SettingsNotBuiltTest, OnlyTheCellsWithoutAFieldShowYet) {
    // Each id in this set must show exactly its own number followed by " *Yet*".
    const std::set<int32_t> notBuilt = {363, 364, 366, 377, 378, 380, 403, 407, 408, 409, 421, 436, 448,
                                        469, 470, 471, 472, 473, 505, 506, 507, 512, 513, 514, 515};
    // The check runs on one model only, the LMR handheld.
    SettingsCellFixture h(kLmrHandheld);
    // Every id from 361 to 520 that is not in the set must show anything other than that marker.
    for (int32_t id = 361; id <= 520; ++id) {
        SCOPED_TRACE(id);
        const std::string yet = std::to_string(id) + " *Yet*";
        // Display is called a second time only to print the text when the check fails.
        EXPECT_EQ(h.Display(id).text == yet, notBuilt.count(id) == 1) << h.Display(id).text;
    }
}

} // namespace
