// The digital-system cells (284..330) through CellEngine::Execute on each
// class's start-up data: the two views of one value, the bounded encryption
// pair and unit ID, the trunking timers, the NAC channels, the status
// messages, a channel's strapped talk group and the fixed settings.
#include "SettingsCellFixture.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace settingstest;

// The digital-system categories, and the channel check category (a channel
// row without the channel sheet's first-column rule).
constexpr int32_t kIndividual = 21;
// Ids passed as the category part of a CellAddress; they pick the record that a cell's sheet
// loads, so a cell can act on a different record under another category.
constexpr int32_t kTalkGroup = 22;
constexpr int32_t kOptions = 23;
constexpr int32_t kNac = 24;
constexpr int32_t kStatus = 25;
constexpr int32_t kChannel = 3;
constexpr int32_t kCallList = 16;

// The low two bits of a cell's layout hold its horizontal alignment, and 1 is the centred value;
// the NAC test masks with this to tell "<-" from a typed value.
constexpr uint8_t kAlignHMask = 0x03;
constexpr uint8_t kCentred = 1;

// Expands a value into four big-endian bytes starting at address, most significant first. For
// example, Long(100576, 300) gives {100576, 0}, {100577, 0}, {100578, 0x01} and {100579, 0x2C},
// because 300 is 0x12C.
Bytes Long(int32_t address, uint32_t v) {
    return {{address, static_cast<uint8_t>(v >> 24)},
            {address + 1, static_cast<uint8_t>(v >> 16)},
            {address + 2, static_cast<uint8_t>(v >> 8)},
            {address + 3, static_cast<uint8_t>(v)}};
}
// Appends b's entries after a's. a is taken by value, so the caller's list is left as it was, and
// nothing is merged if the same address appears in both.
Bytes With(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Parameterised by the values in kEachClass, so every TEST_P below runs once per class.
class DigitalCellsTest : public ::testing::TestWithParam<int32_t> {
protected:
    // gtest builds a new fixture for each test and parameter, so every test starts from that
    // class's start-up data.
    SettingsCellFixture h{GetParam()};
};

// Each row gives a case name, a cell address as category, cell and index, the bytes set before the
// run, the action, the typed text, a picked value, the text expected on screen and the bytes
// expected afterwards. The two ID cells share the four big-endian bytes at 100576 for index 3. The
// committed hex "1A2B" fills all four as 00 00 1A 2B and leaves the name's first byte at 100580 a
// space. The same cell on sheet 0 with index 99 lands at 102112, which is 1536 bytes on from index
// 3. That makes 96 records of 16 bytes.
TEST_P(DigitalCellsTest, IdViewsShareOneFieldAndWriteItsWholeWidth) {
    // The value 0x12345 is stored as 00 01 23 45 and needs 17 bits. The hex view prints "12345",
    // while the decimal view is capped at 65535. In both cases the expected bytes equal the input,
    // which shows that neither Display nor Enter writes the capped value back.
    const Bytes individual3 = Long(100576, 0x00012345);
    RunCases(h,
             {
                 {"IndividualHexWritesFourBytes", CellAddress{kIndividual, 284, 3}, Long(100576, 0xFFFFFFFF),
                  Act::Commit, "1A2B", 0, "1A2B", With(Long(100576, 0x00001A2B), {{100580, ' '}})},
                 {"IndividualDecimalWritesFourBytes", CellAddress{kIndividual, 285, 3},
                  Long(100576, 0xFFFFFFFF), Act::Commit, "300", 0, "300", Long(100576, 300)},
                 // A stored value above 16 bits is never cut: the hexadecimal
                 // view shows it whole, the decimal view held to its top, and
                 // neither writes it.
                 {"IndividualHexShowsAWideValueWhole", CellAddress{kIndividual, 284, 3}, individual3,
                  Act::Display, "", 0, "12345", individual3},
                 {"IndividualDecimalHoldsAWideValue", CellAddress{kIndividual, 285, 3}, individual3,
                  Act::Display, "", 0, "65535", individual3},
                 {"IndividualDecimalEnterWritesNothing", CellAddress{kIndividual, 285, 3}, individual3,
                  Act::Enter, "", 0, "65535", individual3},
                 // The cells load their own record on any sheet.
                 {"IndividualOnAnotherSheet",
                  CellAddress{0, 285, 99},
                  {},
                  Act::Commit,
                  "7",
                  0,
                  "7",
                  Long(102112, 7)},
                 {"IndividualName",
                  CellAddress{kIndividual, 286, 3},
                  {},
                  Act::Commit,
                  "UNIT",
                  0,
                  "",
                  With(Long(100576, 0), {{100580, 'U'}, {100583, 'T'}, {100584, ' '}})},
                 {"TalkGroupHexWritesTwoBytes",
                  CellAddress{kTalkGroup, 287, 2},
                  {},
                  Act::Commit,
                  "BEEF",
                  0,
                  "BEEF",
                  {{102156, 0xBE}, {102157, 0xEF}, {102158, ' '}}},
                 {"TalkGroupDecimal",
                  CellAddress{kTalkGroup, 288, 2},
                  {},
                  Act::Commit,
                  "513",
                  0,
                  "513",
                  {{102156, 0x02}, {102157, 0x01}, {102158, ' '}}},
                 {"TalkGroupOnAnotherSheet",
                  CellAddress{0, 287, 249},
                  {},
                  Act::Commit,
                  "1",
                  0,
                  "0001",
                  {{105614, 0x00}, {105615, 0x01}}},
                 {"TalkGroupName",
                  CellAddress{kTalkGroup, 289, 2},
                  {},
                  Act::Commit,
                  "TG",
                  0,
                  "",
                  {{102156, 0}, {102157, 0}, {102158, 'T'}, {102159, 'G'}, {102160, ' '}}},
             });
}

// Neither end of the encryption range can pass the other; the maximum is
// also held to the unit-ID maximum (65535 in the shipped overlay).
TEST_P(DigitalCellsTest, TheEncryptionRangeNeverCrosses) {
    // The minimum sits at 105632 and the maximum at 105636, each as a four-byte big-endian value,
    // here 100 and 200. Committing 300 to the minimum stops at the maximum, 200, and committing 50
    // to the maximum stops at the minimum, 100. Space on a minimum of 200 that already equals the
    // maximum wraps to 0.
    const Bytes range = With(Long(105632, 100), Long(105636, 200));
    RunCases(h, {
                    {"MinimumHeldBelowMaximum", CellAddress{kOptions, 292, 0}, range, Act::Commit, "300", 0,
                     "200", With(Long(105632, 200), Long(105636, 200))},
                    {"MaximumHeldAboveMinimum", CellAddress{kOptions, 293, 0}, range, Act::Commit, "50", 0,
                     "100", With(Long(105632, 100), Long(105636, 100))},
                    {"MaximumHeldToTheUnitMaximum", CellAddress{kOptions, 293, 0}, range, Act::Commit,
                     "70000", 0, "65535", Long(105636, 65535)},
                    {"MinimumWrapsWithinItsRange", CellAddress{kOptions, 292, 0},
                     With(Long(105632, 200), Long(105636, 200)), Act::Space, "", 0, "0", Long(105632, 0)},
                    {"MaximumTypedInside", CellAddress{kOptions, 293, 0}, range, Act::Commit, "150", 0, "150",
                     With(Long(105632, 100), Long(105636, 150))},
                });
}

// Bit 7 of 105658 (0x80) makes the unit ID global; the unit ID itself is the four bytes at 105628.
// The hex view pads to six digits, so "FFFFFF" is held to 0x00FFFF, which is 65535. A typed 0 is
// raised to 1 in both views.
TEST_P(DigitalCellsTest, TheUnitIdIsHeldToOneUpToTheMaximum) {
    const Bytes global = {{105658, 0x80}};
    RunCases(
        h,
        {
            {"HexAboveTheMaximum", CellAddress{kOptions, 310, 0}, global, Act::Commit, "FFFFFF", 0, "00FFFF",
             Long(105628, 65535)},
            {"HexZero", CellAddress{kOptions, 310, 0}, global, Act::Commit, "0", 0, "000001",
             Long(105628, 1)},
            {"HexInside", CellAddress{kOptions, 310, 0}, global, Act::Commit, "1A", 0, "00001A",
             Long(105628, 0x1A)},
            {"DecimalZero", CellAddress{kOptions, 311, 0}, global, Act::Commit, "0", 0, "1", Long(105628, 1)},
            {"DecimalAboveTheMaximum", CellAddress{kOptions, 311, 0}, global, Act::Commit, "70000", 0,
             "65535", Long(105628, 65535)},
            {"DecimalHoldsAWideValueUnwritten", CellAddress{kOptions, 311, 0},
             With(global, Long(105628, 0x10000)), Act::Display, "", 0, "65535", Long(105628, 0x10000)},
        });
    // Grey while the unit ID is not global, and every view follows them.
    for (int32_t cell : {310, 311}) {
        // Each cell is run separately so that a failure names the view it came from.
        SCOPED_TRACE(cell);
        // 0x7F clears bit 7 and sets all the others, so only the global bit decides whether the
        // cell is grey.
        h.Reset({{105658, 0x7F}});
        const Outcome perChannel = h.Display(CellAddress{kOptions, cell, 0});
        EXPECT_TRUE(perChannel.grey);
        // The per-channel display must also report Rebuilds(), not just come out grey.
        EXPECT_TRUE(perChannel.Rebuilds());
        h.Reset(global);
        EXPECT_FALSE(h.Display(CellAddress{kOptions, cell, 0}).grey);
    }
    // Reset with no bytes goes back to the start-up data, and cell 309 (the global choice) must
    // report Rebuilds() there too.
    h.Reset();
    EXPECT_TRUE(h.Display(CellAddress{kOptions, 309, 0}).Rebuilds());
}

// The radio takes no 0 for these timers: a stored 0 becomes 1 when shown,
// though "off" can still be chosen and lasts until the next request.
TEST_P(DigitalCellsTest, TrunkingTimersTurnAStoredZeroIntoOne) {
    // The bytes 105664..105666 hold one timer each. Cell 302 shows a stored 1 as "  1.000", while
    // 303 and 304 count tenths, so 1 becomes "  0.100" and 25 becomes "  2.500". A stored 0 on
    // first display is both shown and written as 1.
    RunCases(h, {
                    {"BusyWaitFirstDisplay",
                     CellAddress{kOptions, 302, 0},
                     {{105664, 0}},
                     Act::Display,
                     "",
                     0,
                     "  1.000",
                     {{105664, 1}}},
                    {"GroupWaitTenths",
                     CellAddress{kOptions, 303, 0},
                     {{105665, 0}},
                     Act::Display,
                     "",
                     0,
                     "  0.100",
                     {{105665, 1}}},
                    {"RandomAccessTimer",
                     CellAddress{kOptions, 304, 0},
                     {{105666, 25}},
                     Act::Display,
                     "",
                     0,
                     "  2.500",
                     {{105666, 25}}},
                    {"OffChosen",
                     CellAddress{kOptions, 302, 0},
                     {{105664, 5}},
                     Act::Commit,
                     "off",
                     0,
                     "Off",
                     {{105664, 0}}},
                });
    // A commit of "off" stores 0. The next display turns that 0 back into 1 and writes it, as the
    // comment above the test says.
    h.Reset({{105664, 5}});
    h.Commit(CellAddress{kOptions, 302, 0}, "off");
    EXPECT_EQ(h.Display(CellAddress{kOptions, 302, 0}).text, "  1.000");
    EXPECT_EQ(h.Byte(105664), 1);
}

// The transmit NAC follows the receive NAC while the two are equal, and
// shows "<-" then; the channel columns work the same way.
TEST_P(DigitalCellsTest, TheTransmitNacFollowsAnEqualReceiveNac) {
    // The receive NAC is the two bytes at 105792 and the transmit NAC the two at 105794. In equal
    // both are 0x0012; in apart the transmit low byte is 0x13.
    const Bytes equal = {{105792, 0x00}, {105793, 0x12}, {105794, 0x00}, {105795, 0x12}};
    const Bytes apart = {{105792, 0x00}, {105793, 0x12}, {105794, 0x00}, {105795, 0x13}};
    // Cell 324 is the receive NAC and cell 325 the transmit NAC, both for index 4. A commit to the
    // receive NAC moves the transmit NAC with it only when the two were equal beforehand. The
    // transmit NAC is capped at 0x3F, so "FF" shows "3F", and it is shown as two hex digits, so
    // "7" becomes "07".
    RunCases(h, {
                    {"BothFollow",
                     CellAddress{kNac, 324, 4},
                     equal,
                     Act::Commit,
                     "20",
                     0,
                     "20",
                     {{105792, 0x00}, {105793, 0x20}, {105794, 0x00}, {105795, 0x20}}},
                    {"OnlyReceive",
                     CellAddress{kNac, 324, 4},
                     apart,
                     Act::Commit,
                     "20",
                     0,
                     "20",
                     {{105792, 0x00}, {105793, 0x20}, {105794, 0x00}, {105795, 0x13}}},
                    {"OnAnotherSheet",
                     CellAddress{0, 324, 4},
                     equal,
                     Act::Commit,
                     "3F",
                     0,
                     "3F",
                     {{105793, 0x3F}, {105795, 0x3F}}},
                    {"TransmitOwnValue",
                     CellAddress{kNac, 325, 4},
                     equal,
                     Act::Commit,
                     "7",
                     0,
                     "07",
                     {{105793, 0x12}, {105795, 0x07}}},
                    {"HeldToSixtyThree",
                     CellAddress{kNac, 325, 4},
                     equal,
                     Act::Commit,
                     "FF",
                     0,
                     "3F",
                     {{105793, 0x12}, {105795, 0x3F}}},
                });
    // While the two NACs are equal the transmit cell shows "<-" centred. Once a key is typed, it
    // shows the typed digit with alignment 0 instead.
    h.Reset(equal);
    const Outcome same = h.Display(CellAddress{kNac, 325, 4});
    EXPECT_EQ(same.text, "<-");
    EXPECT_EQ(same.cell.layout & kAlignHMask, kCentred);
    const Outcome typing = h.Key(CellAddress{kNac, 325, 4}, '5');
    EXPECT_EQ(typing.text, "5");
    EXPECT_EQ(typing.result, 2);
    EXPECT_EQ(typing.cell.layout & kAlignHMask, 0);
    // When the NACs differ, the transmit cell shows its own value with alignment 0, so the
    // centring belongs only to "<-".
    h.Reset(apart);
    const Outcome own = h.Display(CellAddress{kNac, 325, 4});
    EXPECT_EQ(own.text, "13");
    EXPECT_EQ(own.cell.layout & kAlignHMask, 0);
}

TEST_P(DigitalCellsTest, ListFieldsShowAndStoreExactBytes) {
    // The NAC selection uses an inverted bit, where a clear bit reads "On". Index 9 is counted
    // from bit 7 of 93907, so it falls on bit 6 (0x40) of 93908. Picking 1 ("Off") sets just that
    // bit. The status beep fills the low nibble, so 0xF0 becomes 0xF7 and the high nibble is kept.
    RunCases(h, {
                    // Bit n of the bitmap at 93907, from its first byte's bit 7.
                    {"NacSelectedInverted",
                     CellAddress{kNac, 326, 9},
                     {{93908, 0x00}},
                     Act::Display,
                     "",
                     0,
                     "On",
                     {}},
                    {"NacSelectPicked",
                     CellAddress{kNac, 326, 9},
                     {{93908, 0x00}},
                     Act::Pick,
                     "",
                     1,
                     "Off",
                     {{93907, 0x00}, {93908, 0x40}}},
                    {"StatusBeep",
                     CellAddress{kStatus, 327, 1},
                     {{106726, 0xF0}},
                     Act::Pick,
                     "",
                     7,
                     "Beep 7",
                     {{106726, 0xF7}}},
                    {"StatusSelection",
                     CellAddress{kStatus, 328, 1},
                     {{106214, 0x00}},
                     Act::Pick,
                     "",
                     1,
                     "On",
                     {{106214, 0x02}}},
                    {"StatusReceiveText",
                     CellAddress{kStatus, 329, 31},
                     {},
                     Act::Commit,
                     "RX",
                     0,
                     "",
                     {{107194, 'R'}, {107195, 'X'}, {107196, ' '}}},
                    {"StatusTransmitText",
                     CellAddress{kStatus, 330, 31},
                     {},
                     Act::Commit,
                     "TX",
                     0,
                     "",
                     {{106682, 'T'}, {106683, 'X'}, {107194, ' '}}},
                });
}

// The preamble is stored in tens, so a stored 25 shows "250", a typed "120" stores 12, and Space
// steps one stored unit to "260". Both beep nibbles share 105663: cell 306 writes the high nibble
// and cell 313 the low one. The GPS choice 3 sets bits 6 and 5 (0x60) alongside the bit 7 already
// stored, giving 0xE0. The ack wait counts twentieths, so a typed 5 is held to 20 and shows "
// 1.000". "HELP ME" puts 'E' at 98966 + 6 and pads with spaces up to 98989, followed by a 0 byte.
TEST_P(DigitalCellsTest, FixedFieldsShowAndStoreExactBytes) {
    RunCases(h, {
                    {"PreambleTensShown",
                     CellAddress{kOptions, 296, 0},
                     {{105641, 25}},
                     Act::Display,
                     "",
                     0,
                     "250",
                     {{105641, 25}}},
                    {"PreambleTyped",
                     CellAddress{kOptions, 296, 0},
                     {},
                     Act::Commit,
                     "120",
                     0,
                     "120",
                     {{105641, 12}}},
                    {"PreambleStepsByTen",
                     CellAddress{kOptions, 296, 0},
                     {{105641, 25}},
                     Act::Space,
                     "",
                     0,
                     "260",
                     {{105641, 26}}},
                    {"IdmrBit7",
                     CellAddress{kOptions, 290, 0},
                     {{105656, 0x7F}},
                     Act::Pick,
                     "",
                     1,
                     "On",
                     {{105656, 0xFF}}},
                    {"ReceiveUnitIdInverted",
                     CellAddress{kOptions, 294, 0},
                     {{105656, 0x00}},
                     Act::Pick,
                     "",
                     1,
                     "Off",
                     {{105656, 0x20}}},
                    {"HangTenths",
                     CellAddress{kOptions, 295, 0},
                     {},
                     Act::Commit,
                     "1.2",
                     0,
                     "  1.200",
                     {{105640, 12}}},
                    {"ReceiveBeepHighNibble",
                     CellAddress{kOptions, 306, 0},
                     {{105663, 0x0A}},
                     Act::Pick,
                     "",
                     5,
                     "Beep 5",
                     {{105663, 0x5A}}},
                    {"GroupBeepLowNibble",
                     CellAddress{kOptions, 313, 0},
                     {{105663, 0xA0}},
                     Act::Pick,
                     "",
                     5,
                     "Beep 5",
                     {{105663, 0xA5}}},
                    {"GpsSentenceBits65",
                     CellAddress{kOptions, 308, 0},
                     {{105668, 0x80}},
                     Act::Pick,
                     "",
                     3,
                     "GGA+RMC",
                     {{105668, 0xE0}}},
                    {"GlobalBit7",
                     CellAddress{kOptions, 309, 0},
                     {{105658, 0x05}},
                     Act::Pick,
                     "",
                     1,
                     "Global",
                     {{105658, 0x85}}},
                    {"ScanWaitHundredths",
                     CellAddress{kOptions, 315, 0},
                     {},
                     Act::Commit,
                     "0.25",
                     0,
                     "  0.250",
                     {{105643, 25}}},
                    {"FsspTwentieths",
                     CellAddress{kOptions, 316, 0},
                     {},
                     Act::Commit,
                     "2.5",
                     0,
                     "  2.500",
                     {{105659, 50}}},
                    {"AckWaitHeldToTwenty",
                     CellAddress{kOptions, 317, 0},
                     {},
                     Act::Commit,
                     "5",
                     0,
                     "  1.000",
                     {{105660, 20}}},
                    {"EmergencyText",
                     CellAddress{kOptions, 320, 0},
                     {},
                     Act::Commit,
                     "HELP ME",
                     0,
                     "",
                     {{98966, 'H'}, {98972, 'E'}, {98989, ' '}, {98990, 0x00}}},
                    {"EmergencyBeepSharedByte",
                     CellAddress{kOptions, 321, 0},
                     {{93901, 0xF0}},
                     Act::Pick,
                     "",
                     2,
                     "Beep 2",
                     {{93901, 0xF2}}},
                    {"IdDisplayBit4",
                     CellAddress{kOptions, 322, 0},
                     {{93901, 0x0F}},
                     Act::Pick,
                     "",
                     1,
                     "On",
                     {{93901, 0x1F}}},
                    {"RetriesWholeByte",
                     CellAddress{kOptions, 305, 0},
                     {},
                     Act::Commit,
                     "255",
                     0,
                     "255",
                     {{105667, 255}}},
                });
}

// Settings that sit on the sheet of a record write that record back after a
// change: the call list's row brings its address's two 0xFF bytes.
TEST_P(DigitalCellsTest, SomeSettingsWriteBackTheRecordOfTheirSheet) {
    // Call-list row 5 starts at 82020. Its bytes 82022 and 82023 are 0 here, and writing the
    // record back turns them into 0xFF.
    const Bytes row5 = {{82020, 0x12}, {82021, 0x34}, {82022, 0x00}, {82023, 0x00}};
    const Bytes stored = {{82020, 0x12}, {82021, 0x34}, {82022, 0xFF}, {82023, 0xFF}};
    // Each of these cells sits on the call list's sheet and triggers the record write-back.
    for (int32_t cell : {306, 309, 312, 313, 321}) {
        SCOPED_TRACE(cell);
        h.Reset(row5);
        // A plain display must leave the record's bytes unchanged; only a change writes it back.
        h.Display(CellAddress{kCallList, cell, 5});
        EXPECT_EQ(Hex(h.Read(row5)), Hex(row5)) << "only a change writes";
        // Space changes the setting, which writes the whole record back, including the two 0xFF
        // bytes.
        h.Key(CellAddress{kCallList, cell, 5}, ' ');
        EXPECT_EQ(Hex(h.Read(stored)), Hex(stored));
    }
}

// A channel's strapped talk group means nothing to an analog row.
TEST_P(DigitalCellsTest, StrappedIsGreyOnAnAnalogRow) {
    // Bits 1-0 of this byte give the mode. 0 makes the row analog and 3 a digital row.
    constexpr int32_t kModeByte = 65408 + 12; // channel row 0's S[12], bits 1-0
    h.Reset({{kModeByte, 0x00}});
    EXPECT_TRUE(h.Display(CellAddress{kChannel, 297, 0}).grey);
    h.Reset({{kModeByte, 0x03}});
    EXPECT_FALSE(h.Display(CellAddress{kChannel, 297, 0}).grey);
    // Grey does not block a pick: picking 1 on an analog row still shows "On" and sets bit 3
    // (0x08) of 82512 + 17.
    h.Reset({{kModeByte, 0x00}, {82512 + 17, 0x00}});
    EXPECT_EQ(h.Pick(CellAddress{kChannel, 297, 0}, 1).text, "On");
    EXPECT_EQ(h.Byte(82512 + 17), 0x08);
}

// Each test's name carries the class, as ModelParamName builds it from the parameter.
INSTANTIATE_TEST_SUITE_P(EachClass, DigitalCellsTest, ::testing::ValuesIn(kEachClass),
                         testsupport::ModelParamName());

} // namespace
