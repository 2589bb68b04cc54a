// The columns of the channel sheets over each model's start-up data: what the
// image bytes show, what typing, stepping and picking store, the greying,
// the PMR-Z gates and marks, and the new row of a bank.
#include "cells/cloning/ChannelCells.h"
#include "CellHarness.h"
#include "cells/CellFrame.h"
#include "cells/ConvKeys.h"
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/DynamicCapacity.h"
#include "image/ImagePacking.h"
#include "image/RecordLayout.h"
#include "image/datCh.h"
#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::PrintTo;

using celltest::CellHarness;
using celltest::Outcome;

// Font colour that the harness canvas holds after a greyed cell is drawn; Grey() and the gate
// tests compare the canvas colour with it.
constexpr ColorValue kGrey = 0xC0C0C0;
// Row 1 lies inside bank 0, which the fixture gives rows 0..2, so it is neither the bank's first
// row nor the new row under it.
constexpr int32_t kRow = 1; // a programmed row of bank 0

// Gives each row its own frequency, so a test can tell whether a row stayed or moved: row 3 gives
// 150000000 + 12500 * 3 = 150037500.
int32_t Freq(int32_t row) {
    return 150000000 + 12500 * row;
}

// A model's start-up data as the program holds it: bank 0 with rows 0..2,
// bank 1 with rows 3..4, all five programmed; the sheet shows bank 0.
struct Channels {
    // The order matters: the start-up data is loaded first, then the bank counts are set, then
    // each row is rewritten, then the dynamic area is built, and only then is bank 0 opened.
    // `kind` depends only on `model`, so it does not wait for `h`.
    explicit Channels(int32_t model) : h(model), kind(ModelClassOf(model)) {
        h.LoadStartupData(model);
        // Three rows for bank 0 and two for bank 1 give the row indices 0..2 and 3..4 that the
        // tests use, for example row 3 as both bank 0's new row and bank 1's first channel.
        SetBankChannelCount(h.Image(), 0, 3);
        SetBankChannelCount(h.Image(), 1, 2);
        datCh ch(&h.Image());
        for (int32_t row = 0; row < 5; ++row) {
            // Each row is loaded before its frequencies are set, so its other fields keep their
            // start-up values when Store writes it back.
            ch.Load(kind, row);
            ch.rxFreq = ch.txFreq = Freq(row);
            ch.Store(kind, row);
        }
        // EXPECT rather than ASSERT, because an ASSERT cannot stop a constructor; a failure is
        // reported and the test goes on.
        EXPECT_EQ(Static2DynamicInit(h.Image()), 0);
        // The sheet shows bank 0, so row addresses in the tests mean bank 0's rows unless a test
        // opens another bank.
        h.OpenBank(0);
    }

    // Absolute image address of byte i of a row's S or X record; `row` defaults to kRow, so S(12)
    // is byte 12 of row 1's S record.
    static int32_t S(int32_t i, int32_t row = kRow) { return layout::kChannelS.Row(row) + i; }
    static int32_t X(int32_t i, int32_t row = kRow) { return layout::kChannelX.Row(row) + i; }

    // Reads straight from the harness image, so it sees every store the cells have made.
    uint8_t Byte(int32_t at) { return h.Image().GetByte(at); }
    // Only the bits under `mask` are replaced, and bits of `bits` outside the mask are dropped:
    // byte 0xF0, mask 0x0C and bits 0x08 give (0xF0 & 0xF3) | 0x08 = 0xF8.
    void SetBits(int32_t at, uint8_t mask, uint8_t bits) {
        h.Image().SetByte(at, static_cast<uint8_t>((Byte(at) & ~mask) | (bits & mask)));
    }
    // Returns a fresh load by value, so a test that changes the returned datCh must call Store
    // before the cells see the change.
    datCh Row(int32_t row = kRow) {
        datCh ch(&h.Image());
        ch.Load(kind, row);
        return ch;
    }
    // The MSK signalling (X[3] bit 3) and the no-repeater choice (bit 2) of the row.
    void Signalling(bool on, bool noRepeater = false) {
        // Both bits are written together under mask 0x0C, so Signalling(true) alone also clears
        // the no-repeater bit.
        SetBits(X(3), 0x0C, static_cast<uint8_t>((on ? 0x08 : 0) | (noRepeater ? 0x04 : 0)));
    }
    // Sets the two low bits of S[12]; the greying cases use modes 0 to 3.
    void DigitalMode(int32_t mode) { SetBits(S(12), 0x03, static_cast<uint8_t>(mode)); }

    // Category 2 is the one the sheets use; a few tests pass 3, which the file's comments call the
    // check category.
    Outcome Show(int32_t cell, int32_t row = kRow, int32_t category = 2) {
        return h.Display({category, cell, row});
    }
    // Displays the cell first, because fontColor holds only what the last drawing left on the
    // canvas.
    bool Grey(int32_t cell, int32_t row = kRow) {
        Show(cell, row);
        return h.canvas->fontColor == kGrey;
    }

    CellHarness h;
    // Model class of the fixture's model; every Load and Store of a row takes it.
    const int32_t kind;
};

// ---- one byte of the row through one column ----

enum class Act { StepUp, StepDown, Pick, PickMark, Commit, Key };

// One column's round trip: the masked bits set before, the text they show, one user action, then
// the stored bits and the new text.
struct ByteCase {
    const char* name;
    int32_t model;
    int32_t cell;
    // Picks the record that `at` indexes: X when true, else S.
    bool x; // X record, else S
    int32_t at;
    uint8_t mask;
    // Written with SetBits under `mask`, so the rest of the byte keeps its start-up bits.
    uint8_t before; // the bits under the mask
    const char* shown;
    Act act;
    // Used by Pick and PickMark as the picked item and by Key as the key code; StepUp, StepDown
    // and Commit ignore it.
    int32_t arg; // picked value or key
    // Used only by Commit.
    const char* typed;
    // Compared under `mask` alone, so a case can check that a neighbouring bit stays by widening
    // the mask, as in AutoResetLtrKeepsBit0 with mask 0x03.
    uint8_t after;
    const char* shownAfter;
};

// Parameterised over ByteCase; the instantiation names each case from its `name`.
class ByteColumn : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteColumn, ShowsTheBitsAndStoresTheInput) {
    const ByteCase& c = GetParam();
    Channels ch(c.model);
    // Turns the record index into an absolute address for row kRow.
    const int32_t at = c.x ? Channels::X(c.at) : Channels::S(c.at);
    ch.SetBits(at, c.mask, c.before);
    const CellAddress cell{2, c.cell, kRow};
    EXPECT_EQ(ch.h.Display(cell).text, c.shown);
    // Each Act maps to one harness call; Pick and PickMark differ only in the list they name,
    // Flex0 or FlexMark.
    switch (c.act) {
    case Act::StepUp:
    case Act::StepDown:
        // The direction is true for StepUp and false for StepDown.
        ch.h.Step(cell, c.act == Act::StepUp);
        break;
    case Act::Pick:
        ch.h.Pick(cell, listcell::Flex0, c.arg);
        break;
    case Act::PickMark:
        ch.h.Pick(cell, listcell::FlexMark, c.arg);
        break;
    case Act::Commit:
        ch.h.Commit(cell, c.typed);
        break;
    case Act::Key:
        ch.h.Key(cell, c.arg);
        break;
    }
    // Only the masked bits are checked; bits of the byte outside the mask are not compared.
    EXPECT_EQ(ch.Byte(at) & c.mask, c.after);
    EXPECT_EQ(ch.h.Display(cell).text, c.shownAfter);
    // Any edit that wrote outside its own bits could disturb the row's frequency, so every case
    // also checks that rxFreq is still Freq(kRow).
    EXPECT_EQ(ch.Row().rxFreq, Freq(kRow)) << "the rest of the row stays";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Columns, ByteColumn, ::testing::Values(
    ByteCase{"ChInh", 0, 126, false, 0, 0x80, 0, "Off", Act::Pick, 1, "", 0x80, "Inhibit"},
    ByteCase{"TxInh", 0, 129, false, 4, 0x80, 0x80, "Inhibit", Act::StepUp, 0, "", 0, "Off"},
    ByteCase{"TxInhZuro", 4, 174, false, 4, 0x80, 0, "Off", Act::StepDown, 0, "", 0x80, "Inhibit"},
    ByteCase{"Nar", 0, 130, false, 12, 0x40, 0x40, "Narrow", Act::StepUp, 0, "", 0, "Wide"},
    ByteCase{"NarMobile", 5, 130, false, 12, 0x40, 0, "Wide", Act::StepUp, 0, "", 0x40, "Narrow"},
    ByteCase{"NarPmr", 3, 152, false, 12, 0x40, 0, "Wide", Act::Pick, 1, "", 0x40, "Narrow"},
    ByteCase{"Compander", 0, 134, true, 3, 0x10, 0, "Off", Act::StepUp, 0, "", 0x10, "On"},
    ByteCase{"PwrSave", 1, 135, true, 0, 0x80, 0x80, "On", Act::StepUp, 0, "", 0, "Off"},
    ByteCase{"Tot", 2, 136, true, 0, 0x10, 0, "Off", Act::Pick, 1, "", 0x10, "On"},
    ByteCase{"RfPoWraps", 0, 137, true, 0, 0x03, 0x03, "High", Act::StepUp, 0, "", 0, "Low1"},
    ByteCase{"LockoutLmr", 0, 138, true, 0, 0x0C, 0x0C, "Tone", Act::StepUp, 0, "", 0, "Off"},
    ByteCase{"LockoutP25", 2, 138, true, 17, 0x07, 0x01, "NAC", Act::Pick, 2, "", 0, "Repeater"},
    ByteCase{"LockoutPmrHighBits", 3, 153, true, 17, 0x07, 0x01, "Code", Act::StepDown, 0, "", 0, "Tone"},
    ByteCase{"LockoutLmrLacksTheCode", 0, 138, true, 17, 0x07, 0x01, "error", Act::Pick, 1, "", 0, "Busy"},
    ByteCase{"AutoChScan", 0, 140, true, 3, 0x01, 0, "Off", Act::StepUp, 0, "", 0x01, "On"},
    ByteCase{"AutoResetLmr", 0, 141, true, 2, 0x02, 0, "Off", Act::StepUp, 0, "", 0x02, "On"},
    ByteCase{"AutoResetLtrKeepsBit0", 1, 141, true, 2, 0x03, 0x01, "Off", Act::StepUp, 0, "", 0x03, "On"},
    ByteCase{"AutoResetPmr", 3, 154, true, 2, 0x03, 0x01, "Timer B", Act::StepUp, 0, "", 0x03, "Timer A+B"},
    ByteCase{"AutoResetZuroMobile", 9, 172, true, 2, 0x03, 0x02, "Timer A", Act::Pick, 2, "", 0x01, "Timer B"},
    ByteCase{"TwoToneTyped", 0, 142, true, 8, 0x7F, 3, "3", Act::Commit, 0, "7", 7, "7"},
    ByteCase{"TwoToneOff", 2, 142, true, 8, 0x7F, 3, "3", Act::Commit, 0, "off", 0, "Off"},
    ByteCase{"LogLmr", 0, 143, true, 1, 0xF0, 0x20, "Or", Act::Pick, 1, "", 0x10, "And"},
    ByteCase{"LogPmr", 8, 155, true, 1, 0xF0, 0x30, "Code", Act::StepUp, 0, "", 0, "Off"},
    ByteCase{"ScanInc", 0, 144, true, 1, 0x02, 0, "Off", Act::StepUp, 0, "", 0x02, "On"},
    ByteCase{"ScramOn", 0, 147, true, 3, 0x60, 0x20, "On", Act::StepDown, 0, "", 0, "Off"},
    ByteCase{"SqlTight", 6, 150, true, 1, 0x04, 0, "Off", Act::StepUp, 0, "", 0x04, "On"},
    ByteCase{"RxCodeSetLmr", 0, 151, true, 10, 0xC0, 0, "__________\n", Act::Key, '2', "", 0x40, "_2________\n"},
    ByteCase{"RxCodeSetLtrDigit10", 1, 191, true, 11, 0x40, 0, "__________\n", Act::Key, '0', "", 0x40,
             "_________0\n"},
    ByteCase{"Moni", 4, 156, true, 2, 0x30, 0, "Off", Act::PickMark, 6, "", 0x10, "Auto"},
    ByteCase{"Sel", 3, 157, true, 2, 0xC0, 0x40, "Individual", Act::StepUp, 0, "", 0x80, "Group"},
    ByteCase{"Call", 4, 180, true, 2, 0x08, 0, "Off", Act::StepUp, 0, "", 0x08, "On"},
    ByteCase{"Ptt", 4, 159, true, 2, 0x04, 0x04, "On", Act::PickMark, 0, "", 0, "Off"},
    ByteCase{"ChMute", 3, 160, true, 1, 0x01, 0, "Off", Act::StepUp, 0, "", 0x01, "On"},
    ByteCase{"FormPmr", 3, 161, true, 6, 0x0F, 0, "Standard", Act::Pick, 2, "", 0x02, "Short"},
    ByteCase{"RptCodePmr", 3, 162, true, 7, 0x7F, 5, "5", Act::Commit, 0, "12", 12, "12"},
    ByteCase{"RptLongTone", 8, 163, true, 7, 0x80, 0, "Off", Act::StepUp, 0, "", 0x80, "On"},
    ByteCase{"StationCode", 3, 164, true, 8, 0x7F, 1, "1", Act::Commit, 0, "32", 32, "32"},
    ByteCase{"StationLongTone", 3, 165, true, 8, 0x80, 0x80, "On", Act::StepUp, 0, "", 0, "Off"},
    ByteCase{"IdCode", 3, 166, true, 9, 0x7F, 2, "2", Act::Commit, 0, "31.6", 32, "32"},
    ByteCase{"IdLongTone", 3, 167, true, 9, 0x80, 0, "Off", Act::Pick, 1, "", 0x80, "On"},
    ByteCase{"Pos", 3, 168, true, 6, 0xC0, 0x40, "2nd", Act::StepUp, 0, "", 0x80, "3rd"},
    ByteCase{"RxCodeSetPmr", 3, 169, true, 10, 0xFF, 0, "________\n", Act::Key, '2', "", 0x40, "_2______\n"},
    ByteCase{"DtmfDecode", 1, 171, true, 18, 0x20, 0, "Off", Act::StepUp, 0, "", 0x20, "On"},
    ByteCase{"MskSignal", 4, 185, true, 3, 0x08, 0, "Off", Act::StepUp, 0, "", 0x08, "MSK"},
    ByteCase{"MskSignalMobile", 9, 185, true, 3, 0x08, 0x08, "MSK", Act::Pick, 0, "", 0, "Off"},
    ByteCase{"SendStatus", 4, 187, true, 3, 0x02, 0, "Off", Act::PickMark, 1, "", 0x02, "On"},
    ByteCase{"DigitalMode", 2, 193, false, 12, 0x03, 0, "Analog", Act::Pick, 3, "", 0x03, "Digital"},
    ByteCase{"UnitHex", 2, 196, true, 15, 0xFF, 0, "0000", Act::Commit, 0, "2b", 0x2B, "002B"},
    ByteCase{"UnitDec", 7, 197, true, 15, 0xFF, 0x10, "16", Act::Commit, 0, "255", 0xFF, "255"},
    ByteCase{"TalkGroupList", 2, 198, true, 16, 0xFF, 0, "Off", Act::Commit, 0, "12", 12, "12"},
    ByteCase{"FastMute", 2, 199, true, 17, 0x80, 0, "Off", Act::StepUp, 0, "", 0x80, "On"},
    ByteCase{"SqlType", 2, 200, true, 17, 0x30, 0x10, "NAC", Act::Pick, 3, "", 0x30, "Talkgroup"}),
    testsupport::CaseName());
// clang-format on

// ---- greying ----

struct GreyCase {
    const char* name;
    int32_t model;
    int32_t cell;
    // Written into the low bits of S[12] before the cell is drawn.
    int32_t digitalMode;
    // Expected greying: true when the column must draw in kGrey.
    bool grey;
};

class GreyColumn : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyColumn, FollowsTheDigitalMode) {
    const GreyCase& c = GetParam();
    Channels ch(c.model);
    // The mode is set before Grey() draws the cell, so the greying follows the stored mode and not
    // the start-up one.
    ch.DigitalMode(c.digitalMode);
    EXPECT_EQ(ch.Grey(c.cell), c.grey);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Modes, GreyColumn, ::testing::Values(
    GreyCase{"NarrowInDigitalOnly", 2, 130, 3, true},
    GreyCase{"NarrowInDual", 2, 130, 2, false},
    GreyCase{"ReceiveToneInDual", 2, 131, 2, false},
    GreyCase{"ReceiveToneInDigital", 2, 131, 3, true},
    GreyCase{"TransmitToneInDual", 2, 132, 2, true},
    GreyCase{"CompanderInDigital", 2, 134, 3, true},
    GreyCase{"TwoToneInDual", 2, 142, 2, true},
    GreyCase{"LogInDigitalReceive", 2, 143, 1, false},
    GreyCase{"ScrambleInDigital", 2, 147, 3, true},
    GreyCase{"ScrambleTypeInDigital", 2, 148, 3, true},
    GreyCase{"ScrambleCodeInDigital", 2, 149, 3, true},
    GreyCase{"ReceiveCodeSetInDigital", 2, 151, 3, true},
    GreyCase{"ReceiveNacInAnalog", 2, 194, 0, true},
    GreyCase{"ReceiveNacInDigitalReceive", 2, 194, 1, false},
    GreyCase{"TransmitNacInDigitalReceive", 2, 195, 1, true},
    GreyCase{"TransmitNacInDual", 2, 195, 2, false},
    GreyCase{"UnitInAnalog", 7, 196, 0, true},
    GreyCase{"UnitDecimalInDual", 7, 197, 2, false},
    GreyCase{"TalkGroupsInAnalog", 2, 198, 0, true},
    GreyCase{"FastMuteInAnalog", 2, 199, 0, true},
    GreyCase{"SqlTypeInDigital", 2, 200, 3, false}),
    testsupport::CaseName());
// clang-format on

TEST(ChannelGreyTest, LtrBankAndInhibitRules) {
    // Model 1 is the model these LTR rules are checked on.
    Channels ch(1);
    // A row of an LTR bank starts from its group id; give it one.
    ch.SetBits(layout::kChannelG.Row(kRow), 0xFF, 7);
    // Before bank flag B is set on bank 0, both DTMF decode columns draw grey while the two-tone
    // column 142 does not.
    EXPECT_TRUE(ch.Grey(170)) << "the DTMF decode columns belong to LTR banks";
    EXPECT_TRUE(ch.Grey(171));
    EXPECT_FALSE(ch.Grey(142));
    // After bank flag B is set on bank 0, the DTMF columns open, and with the decode switch still
    // off the two-tone column and column 151 stay open too.
    SetBankFlagB(ch.h.Image(), 0, 1);
    EXPECT_FALSE(ch.Grey(170));
    EXPECT_FALSE(ch.Grey(171));
    EXPECT_FALSE(ch.Grey(142));
    EXPECT_FALSE(ch.Grey(151));
    // X[18] bit 0x20 is the switch the DtmfDecode case steps for column 171; turning it on greys
    // columns 142, 151 and 191.
    ch.SetBits(Channels::X(18), 0x20, 0x20);
    EXPECT_TRUE(ch.Grey(142)) << "two-tone gives way to DTMF decoding in an LTR bank";
    EXPECT_TRUE(ch.Grey(151));
    EXPECT_TRUE(ch.Grey(191));

    // Flag B is cleared again so the inhibit check below runs without the LTR rules in play.
    SetBankFlagB(ch.h.Image(), 0, 0);
    EXPECT_FALSE(ch.Grey(128));
    // S[4] bit 0x80 is the bit the TxInh case shows as "Inhibit"; setting it greys the transmit
    // frequency column 128.
    ch.SetBits(Channels::S(4), 0x80, 0x80);
    EXPECT_TRUE(ch.Grey(128)) << "an inhibited transmit frequency";
}

// ---- the PMR-Z columns that a row may not use ----

struct GateCase {
    const char* name;
    int32_t model;
    int32_t cell;
    bool sigOn;
    bool noRepeater;
    // Whether the row may use the column; a closed column must draw blank and grey and must not
    // take input.
    bool open;
    // `mask` limits the comparison to the bits the cell owns, so changes that the same byte's
    // other fields pick up do not count.
    int32_t at; // X byte the cell edits, and what a space does to it under mask
    uint8_t mask;
};

class GatedColumn : public ::testing::TestWithParam<GateCase> {};

// A closed column is checked three ways: its drawing, its alignment bits and that two kinds of
// input leave its bits alone.
TEST_P(GatedColumn, AnUnusedColumnIsBlankGreyCentredAndEditsNothing) {
    const GateCase& c = GetParam();
    Channels ch(c.model);
    ch.Signalling(c.sigOn, c.noRepeater);
    const CellAddress cell{2, c.cell, kRow};
    const Outcome shown = ch.h.Display(cell);
    // An open column draws text and a closed one draws none.
    EXPECT_EQ(shown.text.empty(), !c.open);
    EXPECT_EQ(ch.h.canvas->fontColor == kGrey, !c.open);
    if (!c.open) {
        // Only the horizontal and vertical alignment bits of the layout are compared, so other
        // layout bits may differ.
        EXPECT_EQ(shown.cell.layout & (cmcCellObj::kAlignHMask | cmcCellObj::kAlignVMask), 0x05);
    }
    // Read before both edits; the check below is on their combined effect.
    const uint8_t before = ch.Byte(Channels::X(c.at));
    // A commit of "3" and a step up both go to the cell, so a column that refuses only one of the
    // two kinds of input still fails when closed.
    ch.h.Commit(cell, "3");
    ch.h.Step(cell, true);
    // For an open column the masked bits must have changed; for a closed one they must equal
    // `before`.
    EXPECT_EQ((ch.Byte(Channels::X(c.at)) & c.mask) != (before & c.mask), c.open);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Gates, GatedColumn, ::testing::Values(
    GateCase{"SignallingFieldWithSignallingOff", 4, 161, false, false, true, 6, 0x0F},
    GateCase{"SignallingFieldNeedsNoRepeater", 4, 161, true, false, false, 6, 0x0F},
    GateCase{"SignallingFieldWithoutRepeater", 4, 183, true, true, true, 7, 0x7F},
    GateCase{"RepeaterLongTone", 9, 184, true, false, false, 7, 0x80},
    GateCase{"StationFieldWithSignallingOn", 4, 164, true, true, false, 8, 0x7F},
    GateCase{"StationFieldWithSignallingOff", 4, 166, false, false, true, 9, 0x7F},
    GateCase{"StationPosition", 4, 168, true, false, false, 6, 0xC0},
    GateCase{"StationCodeSet", 4, 169, true, false, false, 10, 0xFF},
    GateCase{"MskStationWithSignallingOff", 4, 189, false, false, false, 8, 0x7F},
    GateCase{"MskStationWithSignallingOn", 4, 189, true, false, true, 8, 0x7F},
    GateCase{"MskRepeaterWithSignallingOff", 4, 188, false, false, false, 7, 0x7F},
    GateCase{"MskCodeSetWithSignallingOff", 9, 190, false, false, false, 10, 0x7F},
    GateCase{"PmrUsesEveryColumn", 3, 164, true, false, true, 8, 0x7F},
    GateCase{"PmrMskStation", 3, 189, false, false, true, 8, 0x7F}),
    testsupport::CaseName());
// clang-format on

TEST(ChannelGateTest, ScanListColumnsNeedTheScanListSwitch) {
    Channels ch(0);
    // Bit 0x40 of kRefCFlags is the scan-list switch; clearing it must close both scan-list
    // columns.
    ch.SetBits(layout::kRefCFlags, 0x40, 0);
    // S[13] holds 4, so the test can see that the closed column 145 hides it behind dashes and
    // that a step leaves it at 4.
    ch.SetBits(Channels::S(13), 0xFF, 4);
    EXPECT_EQ(ch.Show(145).text, "----");
    EXPECT_EQ(ch.h.canvas->fontColor, kGrey);
    EXPECT_EQ(ch.Show(146).text, "---");
    EXPECT_EQ(ch.h.canvas->fontColor, kGrey);
    // The byte stays 4, so a step on a closed column writes nothing.
    ch.h.Step({2, 145, kRow}, true);
    EXPECT_EQ(ch.Byte(Channels::S(13)), 4);

    // With the switch set, the same byte shows as "4" in the normal ink.
    ch.SetBits(layout::kRefCFlags, 0x40, 0x40);
    EXPECT_EQ(ch.Show(145).text, "4");
    EXPECT_EQ(ch.h.canvas->fontColor, CellHarness::kInk);
    // The picked value is stored as is: picking 17 leaves 17 in S[13].
    ch.h.Pick({2, 145, kRow}, listcell::Flex0, 17);
    EXPECT_EQ(ch.Byte(Channels::S(13)), 17);
    // Column 146 steps X[0] bit 0x20 and shows it as "On".
    ch.h.Step({2, 146, kRow}, true);
    EXPECT_EQ(ch.Byte(Channels::X(0)) & 0x20, 0x20);
    EXPECT_EQ(ch.Show(146).text, "On");
}

// ---- PMR-Z marks while the MSK signalling is on ----

struct MarkCase {
    int32_t model;
    int32_t cell;
    bool sigOn;
    // Written into the datCh field that the cell shows, picked by the switch below.
    int32_t value;
    // The marks expected on the drawn cell, read from the request's markFlags.
    bool warning, error;
};

TEST(ChannelMarkTest, SignallingColumnsMarkWhatTheSignallingCannotUse) {
    // Each entry is model, cell, signalling on, stored value, expected warning and expected error;
    // model 3 is the PMR entry, which marks nothing.
    const MarkCase cases[] = {
        {4, 156, true, 5, true, false},   {4, 156, true, 7, false, false}, {4, 178, true, 6, false, false},
        {4, 156, false, 5, false, false}, {3, 156, true, 5, false, false}, // PMR marks nothing
        {4, 157, true, 2, false, true},   {4, 179, true, 1, false, false}, {4, 158, true, 1, false, true},
        {4, 181, true, 1, false, true},   {9, 159, true, 0, false, false}, {4, 160, true, 0, true, false},
        {4, 160, true, 1, false, false},
    };
    for (const MarkCase& c : cases) {
        // Names the model, cell and value in any failure, since one test runs all the entries.
        SCOPED_TRACE(testing::Message() << "model " << c.model << " cell " << c.cell << " value " << c.value);
        // A fresh fixture for each entry, so no entry sees the fields an earlier one stored.
        Channels ch(c.model);
        ch.Signalling(c.sigOn);
        // A loaded copy of row kRow; the switch changes one field and Store writes the whole row
        // back.
        datCh r = ch.Row();
        // Cells that share a case show the same field, so 156 and 178 both show chCombo4.
        switch (c.cell) {
        case 156:
        case 178:
            r.chCombo4 = static_cast<uint8_t>(c.value);
            break;
        case 157:
        case 179:
            r.chX2Top2 = static_cast<uint8_t>(c.value);
            break;
        case 158:
        case 180:
            r.chX2b3 = c.value != 0;
            break;
        case 159:
        case 181:
            r.chX2b2 = c.value != 0;
            break;
        // Cell 160 is the only cell in the table that reaches this branch.
        default:
            r.chX1b0 = c.value != 0;
            break;
        }
        r.Store(ch.kind, kRow);
        const Outcome out = ch.Show(c.cell);
        EXPECT_EQ(out.request.markFlags.warning, c.warning);
        EXPECT_EQ(out.request.markFlags.error, c.error);
    }
}

// The fixture is built once, so the steps accumulate; stepping 185, the MSK signal column, also
// toggles the signalling for the cells after it.
TEST(ChannelMarkTest, SignallingChangesRebuildEveryView) {
    Channels ch(4);
    for (int32_t cell : {156, 157, 158, 159, 160, 185, 187, 193}) {
        // Each of these columns changes what other columns may show, so a step must ask the frame
        // to rebuild every view.
        const Outcome out = ch.h.Step({2, cell, kRow}, true);
        EXPECT_EQ(out.flags & CellFrame::kFlagRebuildAll, CellFrame::kFlagRebuildAll) << cell;
    }
    // Column 150, the tight-squelch column, is checked as the counter-case: its step sets no
    // rebuild flag.
    EXPECT_EQ(ch.h.Step({2, 150, kRow}, true).flags & CellFrame::kFlagRebuildAll, 0);
    // The signalling is switched off outright, whatever the steps above left it at.
    ch.Signalling(false);
    EXPECT_TRUE(ch.Grey(187)) << "sending status needs the signalling";
}

// ---- columns with rules of their own ----

TEST(ChannelColumnTest, RowNumbersCountWithinTheBank) {
    Channels ch(0);
    // Row 1 is bank 0's second row and shows "1-  2"; row 4, bank 1's second row, shows "2-  2"
    // below.
    EXPECT_EQ(ch.Show(124, 1).text, "1-  2");
    // The row under the bank's last channel is labelled as the new row in
    // the channel category the sheets use as well as in the check category,
    // while its other columns send input to its frequency.
    EXPECT_EQ(ch.Show(124, 3).text, "New");
    // Category 3 is also checked, since the label must not depend on which category draws the row.
    EXPECT_EQ(ch.Show(124, 3, 3).text, "New");
    // The new row's name column draws nothing.
    EXPECT_EQ(ch.Show(133, 3).text, "");
    // An empty row inside the bank (one just inserted) keeps its number.
    datCh empty = ch.Row(1);
    empty.rxFreq = empty.txFreq = 0;
    empty.Store(ch.kind, 1);
    EXPECT_EQ(ch.Show(124, 1).text, "1-  2");
    EXPECT_EQ(ch.Show(133, 1).text, "");
    // Opening bank 1 makes row 4 the bank's second row.
    ch.h.OpenBank(1);
    EXPECT_EQ(ch.Show(124, 4).text, "2-  2");
}

TEST(ChannelColumnTest, AttributesSetTheReferenceChannelsAndBankMarks) {
    Channels ch(0);
    // A and B are cleared and C's flag bit 0x20 is cleared, so the attribute cell of row 2 starts
    // empty.
    ch.h.Image().SetWord(layout::kRefAChannel, 0);
    ch.h.Image().SetWord(layout::kRefBChannel, 0);
    ch.SetBits(layout::kRefCFlags, 0x20, 0);
    const CellAddress atr{2, 125, 2};
    EXPECT_EQ(ch.h.Display(atr).text, "");
    // Picking 1 makes row 2 the A channel; the change also needs fresh row counts and a full
    // rebuild, both checked by their flags.
    Outcome out = ch.h.Pick(atr, listcell::Flex0, 1);
    EXPECT_EQ(ch.h.Image().GetWord(layout::kRefAChannel), 2);
    EXPECT_EQ(out.text, "A");
    EXPECT_EQ(out.flags & (CellFrame::kFlagRowCounts | CellFrame::kFlagRebuildAll),
              CellFrame::kFlagRowCounts | CellFrame::kFlagRebuildAll);
    ch.h.Pick(atr, listcell::Flex0, 2);
    // Picking 3 stores row 2 as the C channel and sets bit 0x20 of kRefCFlags; the cell then shows
    // "ABE".
    ch.h.Pick(atr, listcell::Flex0, 3);
    EXPECT_EQ(ch.h.Image().GetWord(layout::kRefCChannel), 2);
    EXPECT_EQ(ch.Byte(layout::kRefCFlags) & 0x20, 0x20);
    EXPECT_EQ(ch.h.Display(atr).text, "ABE");
    // Picking 4 clears the C flag bit again while the C channel word stays.
    ch.h.Pick(atr, listcell::Flex0, 4);
    EXPECT_EQ(ch.Byte(layout::kRefCFlags) & 0x20, 0);
    // Picking 6 sets bank flag B of bank 0, and the cell now shows "AB".
    ch.h.Pick(atr, listcell::Flex0, 6);
    EXPECT_TRUE(IsBankFlagB(ch.h.Image(), 0));
    EXPECT_EQ(ch.h.Display(atr).text, "AB");
    // The Enter key (13) on the cell opens its popup list.
    EXPECT_EQ(ch.h.Key(atr, 13).result, cmcCellCapsule::kResultPopupOpened);
}

TEST(ChannelColumnTest, FrequenciesToneAndName) {
    Channels ch(5);
    // Row 1's transmit frequency equalled its receive one, so committing the receive frequency
    // moves both.
    ch.h.Commit({2, 127, kRow}, "146.52");
    EXPECT_EQ(ch.Row().rxFreq, 146520000);
    EXPECT_EQ(ch.Row().txFreq, 146520000) << "the transmit frequency was equal and follows";
    // While the two are equal, the transmit column shows "<-" instead of a number.
    EXPECT_EQ(ch.Show(128).text, "<-");
    // Once the transmit frequency differs, it is shown with six decimals.
    ch.h.Commit({2, 128, kRow}, "146.0");
    EXPECT_EQ(ch.Row().txFreq, 146000000);
    EXPECT_EQ(ch.Show(128).text, "146.000000");
    // "146.5213" stores 146520000, the same value as "146.52".
    ch.h.Commit({2, 127, kRow}, "146.5213");
    EXPECT_EQ(ch.Row().rxFreq, 146520000) << "off the raster";

    // The typed "023n" is shown upper-cased, and the transmit tone follows as a DCS tone shown as
    // "<-".
    ch.h.Commit({2, 131, kRow}, "023n");
    EXPECT_EQ(ch.Show(131).text, "023N");
    EXPECT_EQ(ch.Show(132).text, "<-");
    EXPECT_TRUE(ch.Row().txTone.dcs);

    // The stored name is padded with spaces to twelve characters: "ABC" plus nine spaces.
    ch.h.Commit({2, 133, kRow}, "ABC");
    const datCh row = ch.Row();
    EXPECT_EQ(std::string(row.name.begin(), row.name.end()), "ABC         ");
    // S[12] bit 0x20 is set when a name is stored.
    EXPECT_EQ(ch.Byte(Channels::S(12)) & 0x20, 0x20) << "the name's presence bit";
}

TEST(ChannelColumnTest, ScanMembershipIsOneBitOfEachScanList) {
    Channels ch(0);
    const CellAddress scan{2, 139, kRow};
    auto member = [&](int32_t list) {
        // Each scan list has one byte, with one bit per row of the bank, from bit 7 down: row 1
        // uses 0x80 >> 1 = 0x40.
        return (ch.Byte(layout::kScanMembership.Row(list)) & (0x80 >> kRow)) != 0;
    };
    // Row 1's bit is cleared in every list first, so only the keys below can set it.
    for (int32_t list = 0; list < layout::kScanLists; ++list)
        ch.SetBits(layout::kScanMembership.Row(list), static_cast<uint8_t>(0x80 >> kRow), 0);
    // Keys '1', 'z' and 'a' join lists 0, 16 and 9; the cell shows them as '1', 'Z' and 'A' at
    // those positions of a 17-character line.
    ch.h.Key(scan, '1');
    ch.h.Key(scan, 'z');
    ch.h.Key(scan, 'a');
    EXPECT_TRUE(member(0));
    EXPECT_TRUE(member(9));
    EXPECT_TRUE(member(16));
    EXPECT_FALSE(member(1));
    EXPECT_EQ(ch.Show(139).text, "1________A______Z\n");
    // Key 8 on column 177 takes row 1 out of list 0 and puts it into list 1.
    ch.h.Key({2, 177, kRow}, 8);
    EXPECT_FALSE(member(0));
    EXPECT_TRUE(member(1));
}

TEST(ChannelColumnTest, DtmfDecodeSetsItsSwitch) {
    Channels ch(1);
    // Bank flag B and a group id are set first, as the LTR greying test needs them for the DTMF
    // columns to open.
    SetBankFlagB(ch.h.Image(), 0, 1);
    ch.SetBits(layout::kChannelG.Row(kRow), 0xFF, 7);
    const CellAddress dec{2, 170, kRow};
    // A decode code stored in X[20] also turns on the decode switch, X[18] bit 0x20.
    ch.h.Commit(dec, "4");
    EXPECT_EQ(ch.Byte(Channels::X(20)), 4);
    EXPECT_EQ(ch.Byte(Channels::X(18)) & 0x20, 0x20);
    EXPECT_EQ(ch.Show(171).text, "On");
    // "off" clears both the code and the switch.
    ch.h.Commit(dec, "off");
    EXPECT_EQ(ch.Byte(Channels::X(20)), 0);
    EXPECT_EQ(ch.Byte(Channels::X(18)) & 0x20, 0);
}

// The type's change moves the code so that the number shown stays, and the
// code stays a byte at both ends.
TEST(ChannelColumnTest, ScrambleCodeFollowsItsType) {
    Channels ch(0);
    const CellAddress type{2, 148, kRow};
    const CellAddress code{2, 149, kRow};
    auto setType = [&](int32_t t) { ch.h.Pick(type, listcell::Flex0, t); };
    // X[18] bits 0xC0 hold the scramble type; 0x80 is type 2.
    ch.SetBits(Channels::X(18), 0xC0, 0x80); // type 2
    ch.SetBits(Channels::X(5), 0xFF, 4);
    // Type 2 shows the stored byte plus one: 4 shows as "5".
    EXPECT_EQ(ch.Show(149).text, "5");
    // Under type 1 the column shows dashes, and the byte becomes 5, so the number shown earlier is
    // what it stores.
    setType(1);
    EXPECT_EQ(ch.Show(149).text, "----");
    EXPECT_EQ(ch.Byte(Channels::X(5)), 5);
    // Back to type 2 the byte goes down by one again, to 4, and still shows "5".
    setType(2);
    EXPECT_EQ(ch.Show(149).text, "5");
    EXPECT_EQ(ch.Byte(Channels::X(5)), 4);
    // Under type 2 a typed 16 stores 15, and the typed 40 is refused, so the byte keeps 15.
    ch.h.Commit(code, "16");
    EXPECT_EQ(ch.Byte(Channels::X(5)), 15);
    ch.h.Commit(code, "40");
    EXPECT_EQ(ch.Byte(Channels::X(5)), 15) << "type 2 codes end at 16";

    setType(3);
    // Under type 3, "300" stores 255.
    ch.h.Commit(code, "300");
    EXPECT_EQ(ch.Byte(Channels::X(5)), 255);
    setType(2);
    // Changing to type 2 takes one off the byte: 255 becomes 254.
    EXPECT_EQ(ch.Byte(Channels::X(5)), 254);
    ch.SetBits(Channels::X(5), 0xFF, 255);
    // When the shift would pass 255 or fall below 0, the byte stays at its end instead of
    // wrapping.
    setType(0);
    EXPECT_EQ(ch.Byte(Channels::X(5)), 255) << "a code of 256 would wrap to 0";
    ch.SetBits(Channels::X(5), 0xFF, 0);
    setType(2);
    EXPECT_EQ(ch.Byte(Channels::X(5)), 0) << "a code of -1 would wrap to 255";
    EXPECT_EQ(ch.Show(149).text, "1");
}

TEST(ChannelColumnTest, TransmitNacTracksTheReceiveNacWhileEqual) {
    Channels ch(2);
    // Mode 2 is the mode in which both NAC columns draw open in the greying cases.
    ch.DigitalMode(2);
    const CellAddress rx{2, 194, kRow};
    const CellAddress tx{2, 195, kRow};
    // NACs are typed in hex: "2a" stores 0x2A, and the transmit NAC follows while it equals the
    // receive one.
    ch.h.Commit(rx, "2a");
    EXPECT_EQ(ch.Row().rxNac, 0x2A);
    EXPECT_EQ(ch.Row().txNac, 0x2A);
    Outcome out = ch.h.Display(tx);
    EXPECT_EQ(out.text, "<-");
    // The "<-" is drawn with horizontal alignment 1, while a shown number uses 0.
    EXPECT_EQ(out.cell.layout & cmcCellObj::kAlignHMask, 1);
    // The Enter key (13) opens the editor on the NAC's number, not on the arrow.
    EXPECT_EQ(ch.h.Key(tx, 13).text, "2A") << "the editor opens on the number";

    ch.h.Commit(tx, "10");
    // Once the transmit NAC differs, a new receive NAC no longer moves it.
    ch.h.Commit(rx, "11");
    EXPECT_EQ(ch.Row().rxNac, 0x11);
    EXPECT_EQ(ch.Row().txNac, 0x10);
    out = ch.h.Display(tx);
    EXPECT_EQ(out.text, "10");
    EXPECT_EQ(out.cell.layout & cmcCellObj::kAlignHMask, 0);
    // The typed 0x99 is clamped to 0x3F.
    ch.h.Commit(rx, "99");
    EXPECT_EQ(ch.Row().rxNac, 0x3F) << "NACs end at 63";
}

TEST(ChannelColumnTest, MskRepeaterKeepsItsCodeBesideTheNoRepeaterChoice) {
    Channels ch(4);
    // With the signalling on, column 188 shows the repeater code from X[7]'s low seven bits.
    ch.Signalling(true);
    ch.SetBits(Channels::X(7), 0x7F, 9);
    const CellAddress rpt{2, 188, kRow};
    EXPECT_EQ(ch.h.Display(rpt).text, "9");
    // Picking the no-repeater item sets X[3] bit 0x04 and keeps code 9, so the code comes back
    // when a number is chosen again.
    ch.h.Pick(rpt, listcell::Flex0, chlist::kMskNoRepeater);
    EXPECT_EQ(ch.Byte(Channels::X(3)) & 0x04, 0x04);
    EXPECT_EQ(ch.Byte(Channels::X(7)) & 0x7F, 9);
    EXPECT_EQ(ch.h.Display(rpt).text, "No RPT");
    // A typed code clears the no-repeater bit and stores the number.
    ch.h.Commit(rpt, "12");
    EXPECT_EQ(ch.Byte(Channels::X(3)) & 0x04, 0);
    EXPECT_EQ(ch.Byte(Channels::X(7)) & 0x7F, 12);
    // The number item of the first list opens a popup, and the second list (Flex1) supplies the
    // code itself.
    EXPECT_EQ(ch.h.Pick(rpt, listcell::Flex0, chlist::kMskRptNumberItem).result,
              cmcCellCapsule::kResultPopupOpened);
    ch.h.Pick(rpt, listcell::Flex1, 20);
    EXPECT_EQ(ch.Byte(Channels::X(7)) & 0x7F, 20);
    // A repeater number taken from the second list is drawn with horizontal alignment 2.
    EXPECT_EQ(ch.h.Display(rpt).cell.layout & cmcCellObj::kAlignHMask, 2);
}

TEST(ChannelColumnTest, MskCodeSetKeepsBit7) {
    Channels ch(4);
    ch.Signalling(true);
    // 0x85 shows as "____5_7\n"; bit 0x80 has no place in the line.
    ch.SetBits(Channels::X(10), 0xFF, 0x85);
    const CellAddress set{2, 190, kRow};
    EXPECT_EQ(ch.h.Display(set).text, "____5_7\n");
    // Key '1' toggles bit 0x40 and key '7' toggles bit 0x01, while bit 0x80 is kept both times.
    ch.h.Key(set, '1');
    EXPECT_EQ(ch.Byte(Channels::X(10)), 0xC5);
    ch.h.Key(set, '7');
    EXPECT_EQ(ch.Byte(Channels::X(10)), 0xC4);
}

// ---- the new row of a bank ----

class NewRowTest : public ::testing::Test {
protected:
    // Every box a test expected must have been shown by the end of the test.
    void TearDown() override { EXPECT_TRUE(ch.h.boxes.Done()) << "an expected box was not shown"; }
    Channels ch{0};
};

// A flags value of -1 counts as no change, even though it has every bit set.
bool CountsChanged(const Outcome& out) {
    return out.flags != -1 && (out.flags & CellFrame::kFlagRowCounts) != 0;
}

// Row insertion is seen through the events the harness recorded, not through the image.
bool InsertedRow(Channels& ch) {
    for (const cmcEvent& ev : ch.h.Events())
        if (ev.type == evInsertChannelRow) return true;
    return false;
}

// The first key opens the editor on the empty row; only the frequency it
// commits makes the row the bank's.
TEST_F(NewRowTest, AFrequencyTypedAfterTheLastChannelInsertsOne) {
    // Kept to check that the repack moves the end of the data.
    const int32_t end = ch.h.Image().GetWord(layout::kHdrEndAddress);
    const cmcEeprom before = ch.h.Image();
    // Row 3 lies under bank 0's last row 2, so it is the bank's new row, and its index is also
    // bank 1's first channel.
    const CellAddress freq{2, 127, 3};
    // The first key only opens the editor: the image, the counts and the events stay as they were.
    const Outcome key = ch.h.Key(freq, '1');
    EXPECT_EQ(key.result, cmcCellCapsule::kResultOpenEditor);
    EXPECT_EQ(key.text, "1");
    EXPECT_FALSE(CountsChanged(key));
    EXPECT_TRUE(ch.h.Image().IsEqual(before)) << "the editor opened, nothing else";
    EXPECT_FALSE(InsertedRow(ch));

    // Committing the frequency inserts the row: bank 0 gets four rows, and bank 1's rows move to 4
    // and 5.
    const Outcome out = ch.h.Commit(freq, "146.52");
    EXPECT_TRUE(CountsChanged(out));
    EXPECT_EQ(GetBankChannelCount(ch.h.Image(), 0), 4);
    EXPECT_EQ(ch.Row(3).rxFreq, 146520000);
    EXPECT_TRUE(ch.Row(3).programmed);
    EXPECT_EQ(ch.Row(4).rxFreq, Freq(3)) << "bank 1 moved down";
    EXPECT_EQ(ch.Row(5).rxFreq, Freq(4));
    // The repack moves the end address 52 bytes further.
    EXPECT_EQ(ch.h.Image().GetWord(layout::kHdrEndAddress), end + 52) << "repacked";
    EXPECT_TRUE(InsertedRow(ch));
    EXPECT_EQ(out.text, "146.520000");
    EXPECT_EQ(ch.Show(124, 3).text, "1-  4");
    // The new row label moves to row 4, checked in the check category.
    EXPECT_EQ(ch.Show(124, 4, 3).text, "New");
}

// Keys alone, a text that gives no frequency, an empty one: the bank, its
// counts and the image stay as they were, and the next bank's first channel,
// whose index the empty row shares, keeps its frequency.
TEST_F(NewRowTest, NothingButAFrequencyTakesTheRow) {
    const cmcEeprom before = ch.h.Image();
    // Letters, control keys, digits and codes outside the byte range; none may change the counts,
    // whether it opens the editor or not.
    for (int32_t key : {int32_t('x'), 0, 200, int32_t(' '), 8, int32_t('.'), int32_t('0'), 13, 256}) {
        const Outcome out = ch.h.Key({2, 127, 3}, key);
        EXPECT_FALSE(CountsChanged(out)) << key;
    }
    // Texts with no usable frequency, including "0" and blanks, must leave the cell empty and add
    // no row.
    for (const char* text : {"146,6,2", "abc", "0", "", "   "}) {
        const Outcome out = ch.h.Commit({2, 127, 3}, text);
        EXPECT_EQ(out.text, "") << text;
        EXPECT_FALSE(CountsChanged(out)) << text;
    }
    EXPECT_TRUE(ch.h.Image().IsEqual(before));
    EXPECT_FALSE(InsertedRow(ch));
    // Row 3 still holds bank 1's first channel, untouched by the failed inputs.
    EXPECT_EQ(ch.Row(3).rxFreq, Freq(3));
}

TEST_F(NewRowTest, AnEmptyBankTakesItsFirstRow) {
    // Bank 2 is emptied; after bank 1's rows 3 and 4, its new row is row 5.
    SetBankChannelCount(ch.h.Image(), 2, 0);
    ch.h.OpenBank(2);
    // A key alone does not take the row, so the count stays 0.
    ch.h.Key({2, 127, 5}, '4');
    EXPECT_EQ(GetBankChannelCount(ch.h.Image(), 2), 0);
    ch.h.Commit({2, 127, 5}, "446.0");
    EXPECT_EQ(GetBankChannelCount(ch.h.Image(), 2), 1);
    // The committed row becomes bank 2's first channel, at index 5.
    EXPECT_EQ(GetBankFirstChannel(ch.h.Image(), 2), 5);
    EXPECT_EQ(ch.Row(5).rxFreq, 446000000);
}

struct FullCase {
    const char* name;
    int32_t category;
};

// Takes the fixture from NewRowTest, including its TearDown check of the expected boxes, and the
// parameter from FullCase.
class NewRowRefused : public NewRowTest, public ::testing::WithParamInterface<FullCase> {
protected:
    // The case name chooses the fill: "Bank..." sets bank 5's count to 507, and "Dynamic..." moves
    // the end address to kDynamicEnd - 1 - 57.
    void Fill(const std::string& name) {
        if (name.starts_with("Bank")) SetBankChannelCount(ch.h.Image(), 5, 507);
        if (name.starts_with("Dynamic"))
            ch.h.Image().SetWord(layout::kHdrEndAddress, layout::kDynamicEnd - 1 - 57);
    }
};

// A full table or dynamic area refuses the row with the overflow box and
// leaves the image as it was, also for the check category's cells, whose own
// category the capacity test would take for one that always fits.
TEST_P(NewRowRefused, ShowsTheOverflowBoxAndChangesNothing) {
    // The fill is applied before the snapshot, so the check below compares against the filled
    // image.
    Fill(GetParam().name);
    const cmcEeprom before = ch.h.Image();
    // The overflow box is expected and answered with IDOK; TearDown fails the test if it is not
    // shown.
    ch.h.boxes.Expect("No more rows", plat::IDOK);
    // The refusal already comes on the first key: no editor opens, the text is empty and the
    // result is 0.
    const Outcome out = ch.h.Key({GetParam().category, 127, 3}, '5');
    EXPECT_EQ(out.text, "");
    EXPECT_EQ(out.result, 0);
    EXPECT_TRUE(ch.h.Image().IsEqual(before));
    // Nor does a frequency committed there (the table filled while the
    // editor was open).
    ch.h.boxes.Expect("No more rows", plat::IDOK);
    ch.h.Commit({GetParam().category, 127, 3}, "146.52");
    EXPECT_TRUE(ch.h.Image().IsEqual(before));
}

// The third case refuses from a category 3 cell, so the capacity check is tested for that category
// too.
INSTANTIATE_TEST_SUITE_P(Full, NewRowRefused,
                         ::testing::Values(FullCase{"BankTableFull", 2}, FullCase{"DynamicAreaFull", 2},
                                           FullCase{"DynamicAreaFullFromACheckCell", 3}),
                         testsupport::CaseName());

} // namespace
