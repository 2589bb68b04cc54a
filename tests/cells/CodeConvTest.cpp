/*
 * Tests the converters that turn typed text or key presses into code fields, and code fields back
 * into shown text. The fields covered are DTMF digit arrays, tone codes packed two digits per
 * byte, fixed-width hex values and digit arrays, single digits, digit sets held as bit masks, and
 * the tone-code cell that reads and writes row records in an image. Each test builds a convtest
 * Request, either a commit of text or a key, and passes it to the converter with the storage to
 * change. It then checks the stored bytes, the return value, the display text, and the out code
 * (0, kEditor or kPopup).
 */
#include "cells/CodeConv.h"
#include "ConvFixture.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/ConvKeys.h"
#include "cells/cmcCellObj.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "tests/support/RecordingPopupOpener.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using convtest::Request;
using namespace convtest::grid;

TEST(ConvDtmfCodeCell, CommitsTheTypedDigitsAndClearsTheRestOfTheField) {
    struct Case {
        const char* text;
        int32_t maxDigits;
        std::vector<uint8_t> digits;
        const char* shown;
    } cases[] = {
        {"12*#", 24, {1, 2, 14, 15}, "12*#"},
        {"12*#", 3, {1, 2, 14}, "12*"},
        {"a-b 9", 24, {10, 11, 9}, "AB9"},
        {"", 24, {}, ""},
        {"xyz", 24, {}, ""},
    };
    for (const Case& c : cases) {
        // The field has two spare bytes, and only the first 24 go into the span. The 9 fill shows
        // which bytes the converter wrote: bytes past maxDigits and byte 24 must stay 9.
        std::array<uint8_t, 26> field;
        field.fill(9);
        // Count starts at 5 so the check below proves it is replaced by the number of digits
        // taken, not added to.
        uint8_t count = 5;
        Request q = Request::Commit(c.text);
        EXPECT_EQ(ConvDtmfCodeCell(q.r, std::span(field).first(24), count, c.maxDigits, q.out), 1) << c.text;
        EXPECT_EQ(count, c.digits.size()) << c.text;
        for (size_t i = 0; i < 24; ++i) {
            // Expected layout is the typed digits, then 0 up to maxDigits, then the untouched 9.
            // For "12*#" with maxDigits 3 that is 1, 2, 14, then 9 from byte 3 on. '*' and '#'
            // store 14 and 15, 'a' and 'b' store 10 and 11, and other characters are dropped.
            const uint8_t expected = i < c.digits.size() ? c.digits[i] : i < size_t(c.maxDigits) ? 0 : 9;
            EXPECT_EQ(field[i], expected) << c.text << " digit " << i;
        }
        EXPECT_EQ(field[24], 9);
        EXPECT_EQ(q.r.displayText, c.shown);
    }
}

// Request::Key() with no key only asks for the display, so the return is 0. Even so, count 200 is
// cut to 4 and only "1234" is shown.
TEST(ConvDtmfCodeCell, ACountAboveTheMaximumIsCutEvenWhenOnlyShown) {
    std::array<uint8_t, 24> field{1, 2, 3, 4, 5};
    uint8_t count = 200;
    Request q = Request::Key();
    EXPECT_EQ(ConvDtmfCodeCell(q.r, field, count, 4, q.out), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(q.r.displayText, "1234");
}

// Space, Back and Enter open the editor on the current digits "19". A key that is itself a DTMF
// character opens it with that character as the text. 'x' is neither and leaves out at 0.
TEST(ConvDtmfCodeCell, KeysThatOpenTheEditor) {
    struct Case {
        int32_t key, out;
        const char* text;
    } cases[] = {{kSpace, kEditor, "19"}, {kBack, kEditor, "19"}, {kEnter, kEditor, "19"},
                 {'*', kEditor, "*"},     {'#', kEditor, "#"},    {'c', kEditor, "c"},
                 {'x', 0, "19"}};
    for (const Case& c : cases) {
        std::array<uint8_t, 24> field{1, 9};
        uint8_t count = 2;
        Request q = Request::Key(c.key);
        ConvDtmfCodeCell(q.r, field, count, 24, q.out);
        EXPECT_EQ(q.out, c.out) << c.key;
        EXPECT_EQ(q.r.displayText, c.text) << c.key;
    }
}

namespace {
// Four code bytes, then the byte that follows them in the record.
struct CodeField {
    std::array<uint8_t, 5> bytes{};
    uint8_t mark = 0;
    // The span covers only bytes 0..3, so any write past the code would show up in bytes[4].
    std::span<uint8_t, 4> Code() { return std::span<uint8_t, 4>(bytes.data(), 4); }
};
} // namespace

// Digits are packed two per byte, high nibble first, and an F nibble ends the code with the rest
// set to 0xFF. With a mark pointer, '+' takes a 0 nibble and sets a mark bit: in these cases 0x40
// marks the second position and 0x20 the third. With a null pointer, '+' is dropped, so "12+4"
// gives 0x12 0x4F. Group digit 10 makes 'g' store 0xA, shown as '*'. 'f' is dropped, and
// "123456789" is cut to seven digits with its F in byte 3.
TEST(ConvToneCode, CommitsDigitsPlusMarksAndGroupDigitsThenEndsTheCode) {
    struct Case {
        const char* text;
        bool receive;
        int32_t maxDigits;
        std::array<uint8_t, 4> code;
        uint8_t mark;
        const char* shown;
    } cases[] = {
        {"12+4", true, 8, {0x12, 0x04, 0xFF, 0xFF}, 0x20, "12+4"},
        {"12+4", false, 8, {0x12, 0x4F, 0xFF, 0xFF}, 0x77, "124"}, // no '+' in a transmit code
        {"*g3", true, 7, {0xAA, 0x3F, 0xFF, 0xFF}, 0x00, "**3"},   // the group digit is 10
        {"1f2F", true, 7, {0x12, 0xFF, 0xFF, 0xFF}, 0x00, "12"},
        {"abcde", true, 7, {0xAB, 0xCD, 0xEF, 0xFF}, 0x00, "*BCDE"},
        {"123456789", true, 7, {0x12, 0x34, 0x56, 0x7F}, 0x00, "1234567"},
        {"x-y", true, 7, {0xFF, 0xFF, 0xFF, 0xFF}, 0x00, ""},
    };
    for (const Case& c : cases) {
        CodeField f;
        // The mark is preset so a receive commit is seen overwriting it (0x00 when no '+' is
        // typed) and a transmit commit leaving it at 0x77.
        f.mark = 0x77;
        Request q = Request::Commit(c.text);
        EXPECT_EQ(ConvToneCode(q.r, f.Code(), c.receive ? &f.mark : nullptr, 10, c.maxDigits, q.out), 1)
            << c.text;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(f.bytes[i], c.code[i]) << c.text << " byte " << i;
        EXPECT_EQ(f.mark, c.mark) << c.text;
        EXPECT_EQ(q.r.displayText, c.shown) << c.text;
    }
}

// Eight digits fill the four bytes with no room for an F nibble. maxDigits 9 and 20 must still
// stop at eight digits and leave the guard byte 0x5A.
TEST(ConvToneCode, AFullCodeNeverWritesPastItsFourBytes) {
    for (int32_t maxDigits : {8, 9, 20}) {
        CodeField f;
        f.bytes[4] = 0x5A;
        Request q = Request::Commit("123456789ABC");
        ConvToneCode(q.r, f.Code(), nullptr, 15, maxDigits, q.out);
        EXPECT_EQ(f.bytes[0], 0x12);
        EXPECT_EQ(f.bytes[3], 0x78);
        EXPECT_EQ(f.bytes[4], 0x5A) << maxDigits;
        EXPECT_EQ(q.r.displayText, "12345678");
    }
}

// An empty commit returns 0 and keeps the code and mark, and the display is rebuilt from them.
// 0x12 0x3F with mark 0x40 shows "1+3", the second position as '+'.
TEST(ConvToneCode, AnEmptyTextChangesNothing) {
    CodeField f;
    f.bytes = {0x12, 0x3F, 0xFF, 0xFF, 0};
    f.mark = 0x40;
    Request q = Request::Commit("");
    EXPECT_EQ(ConvToneCode(q.r, f.Code(), &f.mark, 15, 7, q.out), 0);
    EXPECT_EQ(f.bytes[1], 0x3F);
    EXPECT_EQ(f.mark, 0x40);
    EXPECT_EQ(q.r.displayText, "1+3");
}

// 'g', 'G', '+', '#' and 'e' are characters a tone code accepts, so each opens the editor with
// itself as the text. 'h' is not and leaves out at 0.
TEST(ConvToneCode, KeysThatOpenTheEditor) {
    struct Case {
        int32_t key, out;
        const char* text;
    } cases[] = {{kSpace, kEditor, "12"}, {kEnter, kEditor, "12"}, {'g', kEditor, "g"}, {'G', kEditor, "G"},
                 {'+', kEditor, "+"},     {'#', kEditor, "#"},     {'e', kEditor, "e"}, {'h', 0, "12"}};
    for (const Case& c : cases) {
        CodeField f;
        f.bytes = {0x12, 0xFF, 0xFF, 0xFF, 0};
        Request q = Request::Key(c.key);
        ConvToneCode(q.r, f.Code(), &f.mark, 15, 7, q.out);
        EXPECT_EQ(q.out, c.out) << c.key;
        EXPECT_EQ(q.r.displayText, c.text) << c.key;
    }
}

// The value is shown with exactly `digits` hex digits, zero padded. With letters false, 'a' is
// rejected and 0 is stored. "12345" keeps its first four digits, '-' is skipped, and eight F
// digits give -1 in the int32.
TEST(ConvHexNibblesCell, ShowsAndTakesAFixedNumberOfDigits) {
    struct Case {
        const char* text;
        int32_t digits;
        bool letters;
        int32_t value;
        const char* shown;
    } cases[] = {
        {"a", 4, true, 0x000A, "000A"},        {"a", 4, false, 0, "0000"},
        {"12345", 4, true, 0x1234, "1234"},    {"be-ef", 4, true, 0xBEEF, "BEEF"},
        {"ffffffff", 8, true, -1, "FFFFFFFF"}, {"e12", 3, true, 0xE12, "E12"},
    };
    for (const Case& c : cases) {
        Request q = Request::Commit(c.text);
        int32_t value = 7;
        EXPECT_EQ(ConvHexNibblesCell(q.r, value, c.digits, c.letters, q.out), 1) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(q.r.displayText, c.shown) << c.text;
    }
}

// Digits are right aligned one per element with leading zeros, so "12" in six elements gives
// 0,0,0,0,1,2. Here Space leaves out at 0, and 'a' opens the editor only when letters are allowed.
TEST(ConvHexStringCell, OneDigitPerElement) {
    std::array<int32_t, 6> digits{9, 9, 9, 9, 9, 9};
    Request q = Request::Commit("12");
    EXPECT_EQ(ConvHexStringCell(q.r, digits, 6, false, q.out), 1);
    EXPECT_EQ(digits, (std::array<int32_t, 6>{0, 0, 0, 0, 1, 2}));
    EXPECT_EQ(q.r.displayText, "000012");

    for (auto [letters, key, out] :
         {std::tuple{false, int32_t('a'), 0}, std::tuple{true, int32_t('a'), kEditor},
          std::tuple{false, int32_t('4'), kEditor}, std::tuple{false, kSpace, 0}}) {
        Request k = Request::Key(key);
        ConvHexStringCell(k.r, digits, 6, letters, k.out);
        EXPECT_EQ(k.out, out) << key;
    }
}

// Only the first character counts, so "7x" stores 7, and 'f' counts only with allowF. An empty or
// non-digit text still returns 1 but keeps the value 3.
TEST(ConvSingleDigitCell, TakesTheFirstCharacter) {
    struct Case {
        const char* text;
        bool allowF;
        int32_t value;
        const char* shown;
    } cases[] = {{"a", false, 10, "A"}, {"7x", false, 7, "7"}, {"f", false, 3, "3"},
                 {"f", true, 15, "F"},  {"", false, 3, "3"},   {"#", false, 3, "3"}};
    for (const Case& c : cases) {
        Request q = Request::Commit(c.text);
        int32_t value = 3;
        EXPECT_EQ(ConvSingleDigitCell(q.r, value, c.allowF, q.out), 1);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(q.r.displayText, c.shown) << c.text;
    }
    // Value 16 lies past F, so the shown text is empty.
    Request none = Request::Key();
    int32_t value = 16;
    ConvSingleDigitCell(none.r, value, true, none.out);
    EXPECT_EQ(none.r.displayText, "");
    for (auto [allowF, key, out] :
         {std::tuple{false, int32_t('F'), 0}, std::tuple{true, int32_t('f'), kEditor},
          std::tuple{false, int32_t('e'), kEditor}, std::tuple{false, kEnter, 0}}) {
        Request k = Request::Key(key);
        int32_t v = 1;
        ConvSingleDigitCell(k.r, v, allowF, k.out);
        EXPECT_EQ(k.out, out) << key;
    }
}

TEST(ConvDigitSetCell, KeysToggleSetClearAndInvertTheDigits) {
    struct Case {
        int32_t first, last, style, start, key, value;
        const char* shown;
    } cases[] = {
        {1, 9, 0, 0x000, kSpace, 0x1FF, "123456789\n"}, // nine digits: bits 8..0
        {1, 9, 0, 0x010, kSpace, 0x000, "_________\n"},
        {1, 7, 0, 0x01, kSpace, 0xFF, "1234567\n"}, // bit 0 is not a digit and stays
        {1, 7, 0, 0x81, kBack, 0x7F, "_234567\n"},
        {1, 7, 0, 0x00, '3', 0x20, "__3____\n"},
        {1, 7, 0, 0x20, '3', 0x00, "_______\n"},
        {1, 7, 0, 0x00, '9', 0x00, "_______\n"},       // out of range
        {1, 10, 2, 0x000, '0', 0x001, "_________0\n"}, // '0' is digit 10
        {1, 17, 3, 0x00000, 'a', 0x00080, "_________A_______\n"},
        {1, 17, 3, 0x00000, 'Z', 0x00001, "________________Z\n"},
        {1, 17, 3, 0x00000, 'h', 0x00000, "_________________\n"}, // 17 is typed as Z only
        {1, 17, 3, 0x00000, '0', 0x00000, "_________________\n"},
        {1, 4, 0, 0x00, 'z', 0x00, "____\n"},
    };
    for (const Case& c : cases) {
        Request q = Request::Key(c.key);
        int32_t value = c.start;
        ConvDigitSetCell(q.r, value, c.first, c.last, c.style, "", q.out);
        EXPECT_EQ(value, c.value) << c.shown << " key " << c.key;
        EXPECT_EQ(q.r.displayText, c.shown) << " key " << c.key;
        EXPECT_EQ(q.out, 0);
    }
}

// The shown text "_2_____\n" is eight characters, so the caret at 8 sits after the newline with
// nothing selected.
TEST(ConvDigitSetCell, ATypedDigitPutsTheCaretAtTheEnd) {
    Request q = Request::Key('2');
    int32_t value = 0;
    EXPECT_EQ(ConvDigitSetCell(q.r, value, 1, 7, 0, "", q.out), 1);
    EXPECT_EQ(q.r.selStart, 8);
    EXPECT_EQ(q.r.selLength, 0);
}

// 0x21 in a 1..7 set is bit 5, which is digit 3, plus bit 0. The editor numbers column c as bit 26
// - c, so digit 3 becomes 1 << 23 and bit 0 is not passed. The host lends the recording opener, so
// the open is logged, and the cell returns 0 with out kPopup.
TEST(ConvDigitSetCell, EnterOpensTheBitFieldEditorWithTheDigitsFromColumnOne) {
    RecordingPopupOpener popups;
    CellHost host;
    host.Lend<PopupOpener>(&popups);
    Request q = Request::Key(kEnter);
    q.r.host = &host;
    int32_t value = 0x21; // digit 3, and bit 0 which is no digit
    EXPECT_EQ(ConvDigitSetCell(q.r, value, 1, 7, 2, "GI_Sheet_Bits", q.out), 0);
    EXPECT_EQ(q.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    const auto& o = popups.Log()[0];
    EXPECT_EQ(o.kind, RecordingPopupOpener::Kind::BitsEditor);
    EXPECT_EQ(o.value, 1 << 23); // column 3 is bit 26 - 3
    EXPECT_EQ(o.firstDigit, 1);
    EXPECT_EQ(o.lastDigit, 7);
    EXPECT_EQ(o.style, 2);
    EXPECT_EQ(o.markStyle, 1);
    EXPECT_EQ(o.key, "GI_Sheet_Bits");
}

// Pick mode with a linked request carries the editor's answer as decimal text, where bits 25 and
// 19 are columns 1 and 7. They become bits 7 and 1, digit 3's bit 5 is cleared, and bit 0 stays:
// 0x82 | 0x01 = 0x83.
TEST(ConvDigitSetCell, TheEditorsAnswerSetsTheDigitsAndKeepsTheOtherBits) {
    cmcCellObj item{CloningCellVocabulary()};
    item.cellId = listcell::Flex0;
    cmcCellCapsule pick;
    pick.cell = &item;
    Request q = Request::Key();
    q.r.mode = cmcCellCapsule::kModePick;
    q.r.linkedRequest = &pick;
    q.r.editText = std::to_string((1 << 25) | (1 << 19));
    int32_t value = 0x21;
    EXPECT_EQ(ConvDigitSetCell(q.r, value, 1, 7, 0, "", q.out), 1);
    EXPECT_EQ(value, 0x83);
    EXPECT_EQ(q.r.displayText, "1_____7\n");
}

// Bit n counts upward from the lowest bit of byte 2, so bit 0 is 0x01 in bytes[2] and bit 23 is
// 0x80 in bytes[0]. With a length of 2, byte 2 is out of reach and bit 0 reads 0. Bit 24 lies past
// all three bytes.
TEST(GetBitReversed24, CountsFromTheLastBitOfTheThirdByte) {
    const uint8_t bytes[3] = {0x80, 0x00, 0x01};
    EXPECT_EQ(GetBitReversed24(bytes, 3, 0), 1);
    EXPECT_EQ(GetBitReversed24(bytes, 3, 23), 1);
    EXPECT_EQ(GetBitReversed24(bytes, 3, 1), 0);
    EXPECT_EQ(GetBitReversed24(bytes, 2, 0), 0); // beyond the length
    EXPECT_EQ(GetBitReversed24(bytes, 3, 24), 0);
}

TEST(ConvToneCodeCell, WorksOnTheReceiveAndTransmitCodesOfTheRowRecords) {
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    image.SetByte(93817, 10); // the group digit
    // The record for Load(10, 3) is expected at 98560 + 34 * 3 = 98662. Bytes rx..rx+3 take the
    // code and rx + 28 the mark, and the 'N' at rx + 4 must survive. '*' stores 0xA, so "12+4*"
    // gives 0x12 0x04 0xAF.
    const int32_t rx = 98560 + 34 * 3;
    image.SetByte(rx + 4, 'N');

    datCh receive(&image);
    receive.Load(10, 3);
    Request q = Request::Commit("12+4*");
    EXPECT_EQ(ConvToneCodeCell(q.r, receive, 7, true, q.out), 1);
    // StoreAndReload writes the record back into the image, which the byte checks below read.
    receive.StoreAndReload();
    EXPECT_EQ(image.GetByte(rx), 0x12);
    EXPECT_EQ(image.GetByte(rx + 1), 0x04);
    EXPECT_EQ(image.GetByte(rx + 2), 0xAF);
    EXPECT_EQ(image.GetByte(rx + 3), 0xFF);
    EXPECT_EQ(image.GetByte(rx + 28), 0x20);
    EXPECT_EQ(image.GetByte(rx + 4), 'N');
    EXPECT_EQ(q.r.displayText, "12+4*");

    // The transmit code for Load(11, 5) is expected at 81872 + 4 * 5 = 81892, four bytes long.
    // Eight digits fill it, and the next code's 0x3C at tx + 4 must stay.
    const int32_t tx = 81872 + 4 * 5;
    image.SetByte(tx + 4, 0x3C); // the next transmit code
    datCh transmit(&image);
    transmit.Load(11, 5);
    Request t = Request::Commit("12345678");
    EXPECT_EQ(ConvToneCodeCell(t.r, transmit, 8, false, t.out), 1);
    transmit.StoreAndReload();
    EXPECT_EQ(image.GetByte(tx), 0x12);
    EXPECT_EQ(image.GetByte(tx + 3), 0x78);
    EXPECT_EQ(image.GetByte(tx + 4), 0x3C);
}
