/*
 * These tests check the adjustment cell converters. Each case builds a Request, which holds a cell
 * record `r` and an out code. It passes the record, the value by reference and the value's limits
 * to a Conv function. It then checks the returned code, the stored value, `r.displayText` and the
 * out code. The Request comes from `Key` for a key press, `Commit` for typed text or `NoGrid` for
 * a cell outside a grid. The channel tests bind a record to an image sized to `layout::kImageSize`
 * while a `ScopedModel` is held.
 */
#include "adjust/AdjustConv.h"
#include "adjust/AdjustRecords.h"
#include "image/ImageLayout.h"
#include "tests/cells/ConvFixture.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ScopedShift.h"

#include <gtest/gtest.h>

namespace {

using convtest::Request;
namespace grid = convtest::grid;

// One case: the value's inclusive limits, whether Shift is held, the value before, the request,
// and the expected value and return code.
struct Step {
    const char* what;
    int32_t minimum, maximum;
    bool shift;
    int32_t before;
    Request request;
    int32_t after;
    int result;
};

// With Shift, the expected values move to the next multiple of 5, clamped to the limits (3 goes to
// 5 or 0, 12 in 1..14 goes to 14). Typed numbers with Shift round to the nearest multiple of 5 (7
// to 5, 8 to 10). Typed text out of range is clamped, and a fraction is dropped (41.4 to 41).
// Unparsable text, or arrows outside a grid, keep the value and return 0.
TEST(AdjustConvTest, SteppedValuesStayInRange) {
    const Step cases[] = {
        {"Right at 255", 0, 255, false, 255, Request::Key(cmcCellCapsule::kKeyRightEdge), 255, 1},
        {"Left at 0", 0, 255, false, 0, Request::Key(cmcCellCapsule::kKeyLeftEdge), 0, 1},
        {"Right at 17", 0, 255, false, 17, Request::Key(cmcCellCapsule::kKeyRightEdge), 18, 1},
        {"Shift Right at 3", 0, 255, true, 3, Request::Key(cmcCellCapsule::kKeyRightEdge), 5, 1},
        {"Shift Left at 3", 0, 255, true, 3, Request::Key(cmcCellCapsule::kKeyLeftEdge), 0, 1},
        {"Shift Right at 253", 0, 255, true, 253, Request::Key(cmcCellCapsule::kKeyRightEdge), 255, 1},
        {"Shift Left at 3 of 1..14", 1, 14, true, 3, Request::Key(cmcCellCapsule::kKeyLeftEdge), 1, 1},
        {"Shift Right at 12 of 1..14", 1, 14, true, 12, Request::Key(cmcCellCapsule::kKeyRightEdge), 14, 1},
        {"typed 7 with Shift", 0, 255, true, 100, Request::Commit("7"), 5, 1},
        {"typed 8 with Shift", 0, 255, true, 100, Request::Commit("8"), 10, 1},
        {"typed 300", 0, 255, false, 100, Request::Commit("300"), 255, 1},
        {"typed -4", 0, 255, false, 100, Request::Commit("-4"), 0, 1},
        {"typed letters", 0, 255, false, 100, Request::Commit("abc"), 100, 0},
        {"typed 41 of 0..41", 0, 41, false, 3, Request::Commit("41.4"), 41, 1},
        {"arrows outside a grid", 0, 255, false, 9, Request::NoGrid(cmcCellCapsule::kKeyRightEdge), 9, 0},
    };
    // Each case is copied because `cases` is const and the converter writes into the request's
    // record and out code.
    for (Step c : cases) {
        int32_t v = c.before;
        // Shift stays held only for this iteration, so it never leaks into the next case.
        testsupport::ScopedShift shift(c.shift);
        const int r = adj::ConvAdjustCell(c.request.r, 0, v, c.minimum, c.maximum, c.request.out);
        EXPECT_EQ(v, c.after) << c.what;
        EXPECT_EQ(r, c.result) << c.what;
    }
}

// Every case starts from 77, and none of them changes it. In mode 0, a digit or Enter opens the
// editor, showing the digit or the current value. In mode 1, Enter returns 2 and leaves the out
// code at 0. With a minimum of 0, '-' does nothing.
TEST(AdjustConvTest, KeysOpenTheEditorOrAct) {
    struct Case {
        const char* what;
        int32_t enterMode;
        int32_t key;
        int result;
        int32_t out;
        std::string shown;
    };
    const Case cases[] = {
        {"digit", 0, '4', 0, grid::kEditor, "4"},
        {"Enter, mode 0", 0, grid::kEnter, 0, grid::kEditor, "77"},
        {"Enter, mode 1", 1, grid::kEnter, 2, 0, "77"},
        {"digit, mode 1", 1, '9', 0, grid::kEditor, "9"},
        {"minus without negatives", 0, '-', 0, 0, "77"},
    };
    for (const Case& c : cases) {
        Request q = Request::Key(c.key);
        int32_t v = 77;
        EXPECT_EQ(adj::ConvAdjustCell(q.r, c.enterMode, v, 0, 255, q.out), c.result) << c.what;
        EXPECT_EQ(q.out, c.out) << c.what;
        EXPECT_EQ(q.r.displayText, c.shown) << c.what;
        EXPECT_EQ(v, 77) << c.what;
    }
}

// With the sixth argument 1, a stored 5 shows as 6 and a typed 10 stores as 9. With the fixed text
// "OFF" and the flag set, the cell returns 1, shows that text and sets the value to the maximum,
// 41.
TEST(AdjustConvTest, IntStepCellShowsItsOffsetOrFixedText) {
    Request q = Request::NoGrid(0);
    int32_t v = 5;
    adj::ConvIntStepCell(q.r, 0, v, 0, 41, 1, 1, nullptr, false, q.out);
    EXPECT_EQ(q.r.displayText, "6");
    Request commit = Request::Commit("10");
    adj::ConvIntStepCell(commit.r, 0, v, 0, 41, 1, 1, nullptr, false, commit.out);
    EXPECT_EQ(v, 9);
    Request fixed = Request::NoGrid(0);
    int32_t out = 99;
    EXPECT_EQ(adj::ConvIntStepCell(fixed.r, 0, out, 0, 41, 0, 1, "OFF", true, fixed.out), 1);
    EXPECT_EQ(fixed.r.displayText, "OFF");
    EXPECT_EQ(out, 41);
}

// The bar has 20 places, and the expected hashes are value·20/255 truncated: 127 gives 9.96, so 9,
// and 128 gives 10.04, so 10. Values outside 0..255 give an empty or a full bar.
TEST(AdjustConvTest, LevelBar) {
    struct Case {
        int32_t value;
        size_t hashes;
    };
    for (const Case c :
         {Case{0, 0}, Case{127, 9}, Case{128, 10}, Case{255, 20}, Case{300, 20}, Case{-5, 0}}) {
        Request q = Request::NoGrid(0);
        adj::FormatLevelBar(q.r, c.value, 0, 255);
        EXPECT_EQ(q.r.displayText, "[" + std::string(c.hashes, '#') + std::string(20 - c.hashes, '-') + "]")
            << c.value;
    }
}

// The value is shown seven characters wide with three decimals. After a commit, the expected text
// is the typed number clamped to 0.010..2.789, not the stored byte read back. Space at 255 wraps
// to 1, and Backspace at 1 wraps to 255.
TEST(AdjustConvTest, ScaledByteShownAndTyped) {
    struct Case {
        const char* what;
        int32_t before;
        Request request;
        int32_t after;
        std::string shown;
        int result;
    };
    const Case cases[] = {
        {"byte 0", 0, Request::NoGrid(0), 0, "  0.000", 0},
        {"byte 1", 1, Request::NoGrid(0), 1, "  0.011", 0},
        {"byte 255", 255, Request::NoGrid(0), 255, "  2.789", 0},
        {"typed 1.5", 0, Request::Commit("1.5"), 137, "  1.500", 1},
        {"typed 0", 50, Request::Commit("0"), 1, "  0.010", 1},
        {"typed 9", 50, Request::Commit("9"), 255, "  2.789", 1},
        {"typed 12.345", 50, Request::Commit("12.345"), 255, "  2.789", 1},
        {"typed letters", 50, Request::Commit("x"), 50, "  0.547", 0},
        {"Space at 255", 255, Request::Key(grid::kSpace), 1, "  2.789", 1},
        {"Backspace at 1", 1, Request::Key(grid::kBack), 255, "  0.011", 1},
    };
    for (Case c : cases) {
        int32_t v = c.before;
        EXPECT_EQ(adj::ConvScaledByteCell(c.request.r, v, c.request.out), c.result) << c.what;
        EXPECT_EQ(v, c.after) << c.what;
        EXPECT_EQ(c.request.r.displayText, c.shown) << c.what;
    }
    // What was stored shows as the byte gives it back.
    Request again = Request::NoGrid(0);
    // 137 is what typing 1.5 stored. Read back, it shows 1.498, not the 1.500 shown right after
    // the commit.
    int32_t v = 137;
    adj::ConvScaledByteCell(again.r, v, again.out);
    EXPECT_EQ(again.r.displayText, "  1.498");
}

// Each key opens the editor from the value 255, and none of them changes it. '.' puts the caret at
// index 4, two spaces and "2." in. Enter opens the editor on the text without its padding. A digit
// replaces the text.
TEST(AdjustConvTest, ScaledByteKeysOpenTheEditor) {
    Request dot = Request::Key('.');
    int32_t v = 255;
    adj::ConvScaledByteCell(dot.r, v, dot.out);
    EXPECT_EQ(dot.out, grid::kEditor);
    EXPECT_EQ(dot.r.selStart, 4); // behind the point of "  2.789"
    Request enter = Request::Key(grid::kEnter);
    adj::ConvScaledByteCell(enter.r, v, enter.out);
    EXPECT_EQ(enter.out, grid::kEditor);
    EXPECT_EQ(enter.r.displayText, "2.789");
    Request digit = Request::Key('3');
    adj::ConvScaledByteCell(digit.r, v, digit.out);
    EXPECT_EQ(digit.r.displayText, "3");
    EXPECT_EQ(v, 255);
}

} // namespace

namespace {

using convtest::PickedItem;

// `model` is declared first, so the model is set before the image and record are built. The record
// is bound to the image before `Load(1, 0)`.
struct ChannelRow {
    testimage::ScopedModel model{0};
    cmcEeprom image;
    adj::datChAdj record;
    ChannelRow() {
        image.SetSize(layout::kImageSize);
        record.image = &image;
        record.Load(1, 0);
    }
};

// Typed megahertz are stored in hertz: 146.52 becomes 146520000. A transmit frequency equal to the
// receive frequency shows as "<-", and a rejected entry returns 0 and keeps the stored frequency.
TEST(AdjustConvTest, FrequencyTypedShownAndCopied) {
    ChannelRow row;
    row.record.flagA = 0; // not in use
    // Enter on a channel not in use opens an empty editor.
    Request enter = Request::Key(grid::kEnter);
    adj::ConvFrequencyCell(enter.r, row.record, true, enter.out);
    EXPECT_EQ(enter.out, grid::kEditor);
    EXPECT_EQ(enter.r.displayText, "");
    // Its first receive frequency is its transmit frequency too.
    Request typed = Request::Commit("146.52");
    EXPECT_EQ(adj::ConvFrequencyCell(typed.r, row.record, true, typed.out), 1);
    EXPECT_EQ(row.record.rxFreq, 146520000u);
    EXPECT_EQ(row.record.txFreq, 146520000u);
    EXPECT_TRUE(row.record.InUse());
    EXPECT_EQ(typed.r.displayText, "146.520000");
    Request tx = Request::NoGrid(0);
    adj::ConvFrequencyCell(tx.r, row.record, false, tx.out);
    EXPECT_EQ(tx.r.displayText, "<-");
    // 900 MHz is beyond the raster: the frequency stays.
    Request far = Request::Commit("900");
    EXPECT_EQ(adj::ConvFrequencyCell(far.r, row.record, true, far.out), 0);
    EXPECT_EQ(row.record.rxFreq, 146520000u);
    // '=' on the transmit cell opens the editor on the receive frequency.
    row.record.txFreq = 150000000;
    Request equals = Request::Key('=');
    adj::ConvFrequencyCell(equals.r, row.record, false, equals.out);
    EXPECT_EQ(equals.out, grid::kEditor);
    EXPECT_EQ(equals.r.displayText, "146.520000");
}

// With `wildcard` 14, each shown '*' goes into the code as the nibble 0xE, and the '+' sets 0x40
// in `codeMarks`. The fifth argument 1 is the receive code, and 0 is the transmit code, which
// drops the '+'.
TEST(AdjustConvTest, ToneCodesWithMarksAndWildcards) {
    ChannelRow row;
    adj::datChAdj code(&row.image);
    code.Load(12, 2);
    code.wildcard = 14;
    Request typed = Request::Commit("1+*G3f");
    EXPECT_EQ(adj::ConvToneCodeCell(typed.r, code, 8, 1, typed.out), 1);
    EXPECT_EQ(typed.r.displayText, "1+**3");
    EXPECT_EQ(code.codeMarks, 0x40);
    EXPECT_EQ(code.code[0], 0x10);
    EXPECT_EQ(code.code[1], 0xEE);
    // The transmit code takes no '+'.
    adj::datChAdj tx(&row.image);
    tx.Load(13, 0);
    Request noPlus = Request::Commit("12+3");
    adj::ConvToneCodeCell(noPlus.r, tx, 8, 0, noPlus.out);
    EXPECT_EQ(noPlus.r.displayText, "123");
    Request key = Request::Key('G');
    adj::ConvToneCodeCell(key.r, tx, 8, 0, key.out);
    EXPECT_EQ(key.out, grid::kEditor);
    EXPECT_EQ(key.r.displayText, "G");
}

// Number n sits in bit 11−n, shown as 1 to 9, 0 and Z, or '_' when clear. An upper-case key sets
// its bit, and a lower-case one clears it. Space sets all 11 bits when none is set and clears them
// all otherwise. Backspace inverts them: 0x7F0 becomes 0x00F.
TEST(AdjustConvTest, FlagDigits) {
    struct Case {
        int32_t key;
        int32_t before, after;
        std::string shown;
    };
    // Numbers 1..11 in bits 10 (number 1) down to 0 (number 11).
    const Case cases[] = {
        {'1', 0, 0x400, "1__________\n"},
        {'0', 0, 0x002, "_________0_\n"},
        {'Z', 0, 0x001, "__________Z\n"},
        {'z', 0x001, 0, "___________\n"},
        {grid::kSpace, 0, 0x7FF, "1234567890Z\n"},
        {grid::kSpace, 0x010, 0, "___________\n"},
        {grid::kBack, 0x7F0, 0x00F, "_______890Z\n"},
    };
    for (const Case& c : cases) {
        int32_t v = c.before;
        // Keys count outside a grid as well.
        Request q = Request::NoGrid(c.key);
        EXPECT_EQ(adj::ConvFlagDigitsCell(q.r, v, 1, 11, 0, "", q.out), 1) << c.key;
        EXPECT_EQ(v, c.after) << c.key;
        // A second call, with no key, only renders the stored bits.
        Request show = Request::NoGrid(0);
        adj::ConvFlagDigitsCell(show.r, v, 1, 11, 0, "", show.out);
        EXPECT_EQ(show.r.displayText, c.shown) << c.key;
    }
}

// Items 1 to 5 work on the bits 0x01 to 0x10. Item 3 sets 0x04 and clears 0x08, and item 4 does
// the reverse. Item 5 flips 0x10. Item 6 is out of range, returns 0 and leaves the marks as they
// were.
TEST(AdjustConvTest, FiveMarkItems) {
    struct Case {
        int32_t item;
        uint8_t before, after;
        int result;
    };
    const Case cases[] = {
        {1, 0x00, 0x01, 1}, {2, 0x00, 0x02, 1}, {3, 0x08, 0x04, 1},
        {4, 0x04, 0x08, 1}, {5, 0x10, 0x00, 1}, {6, 0x00, 0x00, 0},
    };
    for (const Case& c : cases) {
        PickedItem pick;
        Request q = pick.Pick(1, c.item);
        uint8_t marks = c.before;
        EXPECT_EQ(adj::ConvMarkFlagsCell(q.r, "GI_Sheet_Sel_Mch_Atr", marks, q.out), c.result) << c.item;
        EXPECT_EQ(marks, c.after) << c.item;
    }
    Request show = Request::NoGrid(0);
    uint8_t marks = 0x07;
    adj::ConvMarkFlagsCell(show.r, "GI_Sheet_Sel_Mch_Atr", marks, show.out);
    EXPECT_EQ(show.r.displayText, "ABE");
}

// A word of 0x0800 at 65408 + 30·n marks channel n, so channels 3 and 9 are set. Both bounds are
// inclusive: 4..9 counts only channel 9. A reversed range, or a bound past 511, returns −1.
TEST(AdjustConvTest, ProgrammedChannelsInARange) {
    ChannelRow row;
    row.image.SetWord(65408 + 30 * 3, 0x0800);
    row.image.SetWord(65408 + 30 * 9, 0x0800);
    EXPECT_EQ(adj::CountProgrammedChannelRange(row.image, 0, 511), 2);
    EXPECT_EQ(adj::CountProgrammedChannelRange(row.image, 4, 9), 1);
    EXPECT_EQ(adj::CountProgrammedChannelRange(row.image, 9, 4), -1);
    EXPECT_EQ(adj::CountProgrammedChannelRange(row.image, 0, 512), -1);
    EXPECT_EQ(adj::ModelClassOfKind(7), 3);
    EXPECT_EQ(adj::ModelClassOfKind(0), 1);
}

} // namespace
