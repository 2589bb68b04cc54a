/*
 * Tests the hex helpers with tables of cases. One test reads a digit's value under either letter
 * policy. Another writes the low bits of a value as upper-case digits of a fixed width. Others
 * parse a whole string into an optional 32-bit number and decode strict pairs into a buffer. The
 * last pairs digits loosely, skipping whatever is not a digit.
 */
#include "platform/HexCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using plat::HexLetters;

// The cases include the characters just beside '0'-'9', 'A'-'F' and 'a'-'f' in ASCII, and a byte
// above 0x7F. With kUpperOnly, lower-case letters give -1.
TEST(HexCodec, DigitValuesByCase) {
    struct Case {
        char c;
        int anyCase, upperOnly;
    } cases[] = {
        {'0', 0, 0},   {'9', 9, 9},   {'A', 10, 10}, {'F', 15, 15},  {'a', 10, -1},
        {'f', 15, -1}, {'G', -1, -1}, {'g', -1, -1}, {'/', -1, -1},  {':', -1, -1},
        {'@', -1, -1}, {'`', -1, -1}, {' ', -1, -1}, {'\0', -1, -1}, {'\xC1', -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::HexDigitValue(c.c), c.anyCase) << int(c.c);
        EXPECT_EQ(plat::HexDigitValue(c.c, HexLetters::kUpperOnly), c.upperOnly) << int(c.c);
    }
}

// Only the lowest digits×4 bits are written: 0x12345 with 4 digits gives "2345", 0x7 with 3 gives
// "007", and 0 digits writes nothing. The same call works through an inserter and through a raw
// pointer.
TEST(HexCodec, WritesUpperCaseDigitsOfTheLowBits) {
    struct Case {
        uint32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {0x0A, 2, "0A"}, {0xBEEF, 4, "BEEF"},         {0x12345, 4, "2345"},
        {0x7, 3, "007"}, {0xFFFFFFFF, 8, "FFFFFFFF"}, {0x5, 0, ""},
    };
    for (const Case& c : cases) {
        std::string text = "<";
        plat::WriteHex(std::back_inserter(text), c.value, c.digits);
        EXPECT_EQ(text, std::string("<") + c.text) << c.value;
        uint8_t bytes[8] = {};
        // WriteHex returns the position after its output, so the pointer difference equals the
        // digit count.
        EXPECT_EQ(plat::WriteHex(bytes, c.value, c.digits) - bytes, c.digits);
        EXPECT_EQ(std::string(bytes, bytes + c.digits), c.text);
    }
}

// An empty string parses as 0, and leading zeros are fine. Over eight digits only the low 32 bits
// remain: "123456789" gives 0x23456789. Blanks and signs give nothing.
TEST(HexCodec, ParsesANumberOrNothing) {
    struct Case {
        const char* text;
        HexLetters letters;
        std::optional<uint32_t> value;
    } cases[] = {
        {"", HexLetters::kAnyCase, 0u},
        {"7f", HexLetters::kAnyCase, 0x7Fu},
        {"7f", HexLetters::kUpperOnly, std::nullopt},
        {"7F", HexLetters::kUpperOnly, 0x7Fu},
        {"00FF7F", HexLetters::kAnyCase, 0xFF7Fu},
        {"1 2", HexLetters::kAnyCase, std::nullopt},
        {"+1", HexLetters::kAnyCase, std::nullopt},
        {"123456789", HexLetters::kAnyCase, 0x23456789u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ParseHex(c.text, c.letters), c.value) << c.text;
}

// Decoding stops at the first bad pair, and bytes before it stay written: "00ff7E" under
// kUpperOnly writes 0x00. An odd length, as in "00FF7", writes nothing.
TEST(HexCodec, DecodesPairsOrRefusesTheText) {
    struct Case {
        const char* text;
        HexLetters letters;
        bool ok;
        std::vector<uint8_t> bytes; // the first bytes written
    } cases[] = {
        {"", HexLetters::kAnyCase, true, {}},
        {"00ff7E", HexLetters::kAnyCase, true, {0x00, 0xFF, 0x7E}},
        {"00ff7E", HexLetters::kUpperOnly, false, {0x00}},
        {"00FF7", HexLetters::kAnyCase, false, {}},
        {"0G12", HexLetters::kAnyCase, false, {}},
        {"12 4", HexLetters::kAnyCase, false, {0x12}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(8, 0xAA);
        EXPECT_EQ(plat::DecodeHexBytes(c.text, out.data(), c.letters), c.ok) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(c.bytes.size())), c.bytes) << c.text;
        // The byte after the expected output is still 0xAA, so nothing was written past it.
        EXPECT_EQ(out[c.bytes.size()], 0xAA) << c.text;
    }
}

// Digits pair up across separators: "0A b-C" gives 0x0A and 0xBC. A last odd digit becomes a high
// half: "ABC" gives 0xAB and 0xC0.
TEST(HexCodec, HexToBytesPairsDigitsAndSkipsTheRest) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"0A b-C", {0x0A, 0xBC}},
        {"ABC", {0xAB, 0xC0}},
        {"xyz -", {}},
        {"", {}},
        {"FEFE EE EF E0 3412 00FF FD", {0xFE, 0xFE, 0xEE, 0xEF, 0xE0, 0x34, 0x12, 0x00, 0xFF, 0xFD}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::HexToBytes(c.text), c.bytes) << c.text;
}

} // namespace
