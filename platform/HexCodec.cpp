/*
 * Turns hexadecimal text into numbers and bytes through the header's digit table. ParseHex and
 * DecodeHexBytes give up at the first character that is not a digit. HexToBytes skips such
 * characters.
 */
#include "platform/HexCodec.h"

namespace plat {

std::optional<uint32_t> ParseHex(std::string_view digits, HexLetters letters) {
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = HexDigitValue(static_cast<unsigned char>(c), letters);
        if (digit < 0) return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1A" gives 1, then 0x1A. Past eight
        // digits the top ones drop out.
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

bool DecodeHexBytes(std::string_view text, uint8_t* out, HexLetters letters) {
    // An odd length is refused before anything is written.
    if (text.size() % 2 != 0) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(static_cast<unsigned char>(text[i]), letters);
        const int low = HexDigitValue(static_cast<unsigned char>(text[i + 1]), letters);
        if (high < 0 || low < 0) return false;
        *out++ = static_cast<uint8_t>(high << 4 | low);
    }
    return true;
}

std::vector<uint8_t> HexToBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        const int digit = HexDigitValue(static_cast<unsigned char>(c));
        // Separators are skipped, so "1a 2b" gives 0x1A, 0x2B.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    // "ABC" gives 0xAB, then 0xC0.
    if (high >= 0) bytes.push_back(static_cast<uint8_t>(high << 4));
    return bytes;
}

} // namespace plat
