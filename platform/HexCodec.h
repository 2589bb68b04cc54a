#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// Hexadecimal text as every layer writes and reads it: the settings file's
// escapes, the clone data file, the clone frames and the adjustment items,
// the radio's information block, the cells' digits. It lives here, below
// the settings file, so that one codec serves them all.
//
// Digits are written upper-case. A reader takes lower-case letters too,
// unless the text comes from the radio, which never sends them: there a
// lower-case letter is no digit.
namespace plat {

enum class HexLetters { kAnyCase, kUpperOnly };

namespace hex_detail {
constexpr std::array<int8_t, 256> DigitTable(bool lowerCase) {
    std::array<int8_t, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 10; ++i)
        t[static_cast<size_t>('0' + i)] = static_cast<int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        t[static_cast<size_t>('A' + i)] = static_cast<int8_t>(10 + i);
        if (lowerCase) t[static_cast<size_t>('a' + i)] = static_cast<int8_t>(10 + i);
    }
    return t;
}
// Looked up, not compared: a whole clone read is 130,000 digits.
inline constexpr std::array<int8_t, 256> kAnyCase = DigitTable(true);
inline constexpr std::array<int8_t, 256> kUpperOnly = DigitTable(false);
} // namespace hex_detail

// 0..15 for a hexadecimal digit, -1 for any other character.
inline int HexDigitValue(unsigned char c, HexLetters letters = HexLetters::kAnyCase) {
    return (letters == HexLetters::kAnyCase ? hex_detail::kAnyCase : hex_detail::kUpperOnly)[c];
}

// The upper-case digit of the value's low four bits.
inline char HexDigit(unsigned value) {
    return "0123456789ABCDEF"[value & 15];
}

// The value's low digits four-bit digits, high first, written at out; answers
// the place behind them. out is any output iterator of characters or bytes.
template <typename Out> Out WriteHex(Out out, uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        *out++ = HexDigit(value >> shift);
    return out;
}

// The number the digits spell, high first (the low 32 bits of a longer one);
// none when a character is no digit. An empty text is 0.
std::optional<uint32_t> ParseHex(std::string_view digits, HexLetters letters = HexLetters::kAnyCase);

// Pairs of digits, high first, as text.size() / 2 bytes at out; false when the
// length is odd or a character is no digit (out is then partly written).
bool DecodeHexBytes(std::string_view text, uint8_t* out, HexLetters letters = HexLetters::kAnyCase);

// Digits paired in order into bytes, high first; every other character is
// skipped, and an odd last digit becomes a high nibble.
std::vector<uint8_t> HexToBytes(std::string_view text);

} // namespace plat
