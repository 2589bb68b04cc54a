/*
 * Converts raw text bytes to an editable escaped form and back. EscapeText doubles '%', keeps
 * printable bytes, and writes escapable ones as '%' followed by two hex digits. UnescapeText
 * reverses this and turns unknown characters into blanks. Both functions cap their input at
 * kMaxEscapedLength.
 */
#include "cells/TextEscape.h"

#include "platform/HexCodec.h"

#include <algorithm>
#include <iterator>
#include <optional>

std::string EscapeText(const uint8_t* bytes, int32_t length) {
    std::string text;
    const int32_t n = std::min(length, kMaxEscapedLength);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t c = bytes[i];
        if (c == '%') {
            text += "%%";
        } else if (IsPrintable(c)) {
            text += static_cast<char>(c);
        } else if (IsEscapable(c)) {
            text += '%';
            plat::WriteHex(std::back_inserter(text), c, 2);
        } else {
            // Escaping stops at the first byte that is neither printable nor escapable, and
            // everything after it is dropped.
            break;
        }
    }
    return text;
}

std::string UnescapeText(std::string_view text) {
    std::string bytes;
    const size_t n = std::min(text.size(), static_cast<size_t>(kMaxEscapedLength));
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        if (c == '%') {
            if (i + 1 < n && text[i + 1] == '%') {
                bytes += '%';
                i += 2;
                continue;
            }
            // Both hex digits must lie inside the capped text. A trailing "%4" therefore stays as
            // a literal '%' followed by '4'.
            if (i + 2 < n) {
                const std::optional<uint32_t> code = plat::ParseHex(text.substr(i + 1, 2));
                // A code that fails to parse, or that decodes to a low control byte, is not
                // decoded; the '%' is kept as a literal character.
                if (code && !IsLowControl(static_cast<int>(*code))) {
                    bytes += static_cast<char>(*code);
                    i += 3;
                    continue;
                }
            }
            bytes += '%';
            ++i;
            continue;
        }
        // Any character that is not a text character becomes a blank rather than being dropped, so
        // the text keeps its length.
        bytes += IsTextChar(static_cast<uint8_t>(c)) ? c : ' ';
        ++i;
    }
    return bytes;
}
