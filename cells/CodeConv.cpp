/*
 * Converts cell values stored in records and in the image to and from the text a cell shows. Each
 * converter works on one request in a fixed order: a commit (mode kModeCommit) parses
 * request.editText into the value, or a pick (mode kModePick) takes the value from the bits editor
 * or from a list item. Only then is the display text rebuilt through conv::Show, so the text
 * shown, and any editor that opens, reflects the value just written. Last, a key that HasKey
 * accepts may open the in-place editor or a pop-up and set out. The result is 1 when the value was
 * written, or ConvSelByteCell's answer where that converter takes the request.
 */
#include "cells/CodeConv.h"

#include "cells/CellHost.h"
#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/ListConv.h"
#include "cells/PopupOpener.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/ByteUtil.h"
#include "foundation/ModelClass.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "platform/HexCodec.h"

#include <algorithm>
#include <charconv>
#include <iterator>

using conv::HasKey;
using conv::kKeyBackspace;
using conv::kKeySpace;

namespace {

using plat::HexDigit;
using plat::HexDigitValue;

// Keeps digits and the characters of extra.
std::string Reduced(const std::string& text, std::string_view extra) {
    // Order is kept and everything else is dropped: "12-3a" with the hex letters as extra gives
    // "123a".
    std::string r;
    for (char c : text)
        if ((c >= '0' && c <= '9') || extra.find(c) != std::string_view::npos) r += c;
    return r;
}

// The hexadecimal digits of a typed text, padded on the left with '0' and cut to n.
std::string HexDigitsOf(const std::string& text, int32_t n, bool allowLetters) {
    // With n = 4: "1a" becomes "001a", "12345" is cut to "1234", and "ab" with letters off reduces
    // to "" and becomes "0000".
    std::string digits = Reduced(text, allowLetters ? "abcdefABCDEF" : "");
    if (digits.size() < static_cast<size_t>(n)) digits.insert(0, static_cast<size_t>(n) - digits.size(), '0');
    digits.resize(static_cast<size_t>(n));
    return digits;
}

} // namespace

int ConvDtmfCodeCell(cmcCellCapsule& request, std::span<uint8_t> digits, uint8_t& count, int32_t maxDigits,
                     int32_t& out) {
    // The clamp keeps every loop below inside the span, whatever maxDigits the caller passes.
    maxDigits = std::clamp<int32_t>(maxDigits, 0, static_cast<int32_t>(digits.size()));
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        std::string typed = conv::UpperCased(Reduced(request.editText, "abcdefABCDEF*#"));
        if (typed.size() > static_cast<size_t>(maxDigits)) typed.resize(static_cast<size_t>(maxDigits));
        // All maxDigits entries are zeroed first, so a shorter code leaves no digits of an older,
        // longer one behind it.
        std::fill_n(digits.begin(), maxDigits, uint8_t(0));
        for (size_t i = 0; i < typed.size(); ++i) {
            const char c = typed[i];
            // '*' stores 14 and '#' stores 15; a letter stores its hex value, so a typed 'E' or
            // 'F' also stores 14 or 15 and reads back as '*' or '#'. For example, "1*#" gives 1,
            // 14, 15 with count 3.
            digits[i] = static_cast<uint8_t>(c == '*' ? 14 : c == '#' ? 15 : HexDigitValue(c));
        }
        count = static_cast<uint8_t>(typed.size());
        changed = 1;
    }
    // A count kept in the record that exceeds maxDigits is cut here, before the text is built from
    // it.
    if (count > maxDigits) count = static_cast<uint8_t>(maxDigits);
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += "0123456789ABCD*#"[digits[static_cast<size_t>(i)] & 15];
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        if (key == kKeySpace || key == kKeyBackspace)
            conv::OpenEditorOn(request, text, out);
        else if (conv::IsEnter(request) || conv::IsHexKey(key) || key == '*' || key == '#')
            conv::OpenEditor(request, text, out);
    }
    // Only a commit reports a change; keys only open the editor.
    return changed;
}

int ConvToneCode(cmcCellCapsule& request, std::span<uint8_t, 4> code, uint8_t* mark, int32_t groupDigit,
                 int32_t maxDigits, int32_t& out) {
    // The code is 4 bytes of two nibbles each.
    constexpr int32_t kNibbles = 8;
    maxDigits = std::clamp<int32_t>(maxDigits, 0, kNibbles);
    int changed = 0;
    // An empty text is no new code: nothing is written.
    if (request.mode == cmcCellCapsule::kModeCommit && !request.editText.empty()) {
        // '+' survives only when there is a mark byte to hold it, so the transmit code, which has
        // none, drops it.
        std::string typed = Reduced(request.editText, mark ? "abcdefgABCDEFG*+" : "abcdefgABCDEFG*");
        // Nibble 15 ends the code, so an F would cut it short; it is removed rather than stored.
        std::erase_if(typed, [](char c) { return c == 'f' || c == 'F'; });
        typed = conv::UpperCased(typed);
        if (typed.size() > static_cast<size_t>(maxDigits)) typed.resize(static_cast<size_t>(maxDigits));
        uint8_t marks = 0;
        int32_t n = 0;
        for (char c : typed) {
            int digit = HexDigitValue(c);
            if (c == '+') {
                digit = 0;
                // '+' stores 0 and sets bit 0x80 >> n of the marks, n being its position: "1+2"
                // gives marks 0x40.
                marks |= static_cast<uint8_t>(0x80 >> n);
            } else if (c == '*' || c == 'G') {
                // Both '*' and 'G' store the low nibble of the group digit.
                digit = groupDigit & 15;
            }
            SetNibble(code.data(), n++, digit);
        }
        // The code ends with a nibble 15 where the field has room for one.
        while (n < std::min(maxDigits + 1, kNibbles))
            SetNibble(code.data(), n++, 15);
        // The marks are rebuilt from scratch, so '+' positions from the old code are cleared.
        if (mark) *mark = marks;
        changed = 1;
    }
    std::string text;
    const uint8_t marks = mark ? *mark : 0;
    // Decoding stops at the first 15. A marked position shows '+' before the group digit is
    // checked, and any nibble equal to the group digit shows '*'.
    for (int32_t j = 0; j < kNibbles; ++j) {
        const int digit = GetNibble(code.data(), j);
        if (digit == 15) break;
        if (marks & (0x80 >> j))
            text += '+';
        else if (digit == groupDigit)
            text += '*';
        else
            text += "0123456789ABCDE*"[digit];
    }
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        if (key == kKeySpace || key == kKeyBackspace)
            conv::OpenEditorOn(request, text, out);
        else if (conv::IsEnter(request) || conv::IsHexKey(key) || key == '*' || key == 'G' || key == 'g' ||
                 key == '#' || key == '+')
            conv::OpenEditor(request, text, out);
    }
    return changed;
}

int ConvToneCodeCell(cmcCellCapsule& request, datCh& record, int32_t maxDigits, bool isReceive,
                     int32_t& out) {
    // The receive code keeps its '+' marks in codeByte28; the transmit code has no mark byte. Both
    // take globalByte as the group digit.
    if (isReceive)
        return ConvToneCode(request, record.codeHead, &record.codeByte28, record.globalByte, maxDigits, out);
    return ConvToneCode(request, record.txCode, nullptr, record.globalByte, maxDigits, out);
}

int ConvHexNibblesCell(cmcCellCapsule& request, int32_t& value, int32_t digits, bool allowLetters,
                       int32_t& out) {
    // Eight hex digits fill all 32 bits of the value.
    digits = std::clamp<int32_t>(digits, 1, 8);
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        // Only digits are left, so the text always reads.
        value = static_cast<int32_t>(
            plat::ParseHex(HexDigitsOf(request.editText, digits, allowLetters)).value_or(0));
        changed = 1;
    }
    std::string text;
    plat::WriteHex(std::back_inserter(text), static_cast<uint32_t>(value), digits);
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        if (key == kKeySpace || key == kKeyBackspace)
            conv::OpenEditorOn(request, text, out);
        else if (conv::IsEnter(request) || conv::IsHexKey(key))
            conv::OpenEditor(request, text, out);
    }
    return changed;
}

int ConvHexStringCell(cmcCellCapsule& request, std::span<int32_t> digits, int32_t length, bool allowLetters,
                      int32_t& out) {
    // One hex digit is held in each element of the span.
    length = std::clamp<int32_t>(length, 0, static_cast<int32_t>(digits.size()));
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        const std::string typed = HexDigitsOf(request.editText, length, allowLetters);
        for (int32_t i = 0; i < length; ++i)
            digits[static_cast<size_t>(i)] = HexDigitValue(typed[static_cast<size_t>(i)]);
        changed = 1;
    }
    std::string text;
    for (int32_t i = 0; i < length; ++i)
        text += HexDigit(static_cast<unsigned>(digits[static_cast<size_t>(i)]));
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        // Space and Backspace open nothing here, and a letter key opens the editor only when
        // letters are allowed.
        const bool letter = conv::IsHexKey(key) && !conv::IsDigitKey(key);
        if (conv::IsEnter(request) || conv::IsDigitKey(key) || (allowLetters && letter))
            conv::OpenEditor(request, text, out);
    }
    return changed;
}

int ConvSingleDigitCell(cmcCellCapsule& request, int32_t& value, bool allowF, int32_t& out) {
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        if (!request.editText.empty()) {
            const char c = conv::UpperCased(request.editText.substr(0, 1))[0];
            // Only the first character counts, so "7x" gives 7. A character that is not accepted
            // (not hex, or F without allowF) leaves the value alone, yet the commit still reports
            // a change.
            const int digit = HexDigitValue(c);
            if (digit >= 0 && (digit < 15 || allowF)) value = digit;
        }
        changed = 1;
    }
    std::string text;
    // A value outside 0..15 shows an empty text.
    if (value >= 0 && value <= 15) text = std::string(1, HexDigit(static_cast<unsigned>(value)));
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        // Enter is not among the keys that open the editor here; F opens it only with allowF.
        if (conv::IsHexKey(key) && (allowF || (key != 'F' && key != 'f')))
            conv::OpenEditor(request, text, out);
    }
    return changed;
}

namespace {

// Where the digits of a digit set lie in its value.
struct DigitSet {
    // The positions 0..width-1 of a set stand for the digits first..last.
    int32_t first, last, width;
    // A set of up to 8 digits sits in the top of a byte: with width 3, positions 0 to 2 are bits
    // 7, 6 and 5. A wider set ends at bit 0: with width 10, position 0 is bit 9.
    int32_t Bit(int32_t position) const { return width <= 8 ? 7 - position : width - 1 - position; }
    bool Has(int32_t position) const { return position >= 0 && position < width; }
    // The mask is 0xE0 for width 3 and 0x3FF for width 10.
    int32_t Mask() const {
        int32_t mask = 0;
        for (int32_t p = 0; p < width; ++p)
            mask |= 1 << Bit(p);
        return mask;
    }
};

// The bit-field editor shows column k (k = 1 at the left) as bit 26 - k of its word.
constexpr int32_t kEditorFirstBit = 25;

} // namespace

int ConvDigitSetCell(cmcCellCapsule& request, int32_t& value, int32_t first, int32_t last, int32_t style,
                     const std::string& dialogKey, int32_t& out, const DigitSetZ& z) {
    // The width is clamped to the editor's 26 columns. When last < first the width is 0, and no
    // position toggles or shows.
    const DigitSet set{first, last, std::clamp<int32_t>(last - first + 1, 0, 26)};
    int changed = 0;
    // A position outside the set is ignored, so a key for a digit the set lacks changes nothing.
    auto toggle = [&](int32_t position) {
        if (!set.Has(position)) return;
        value ^= 1 << set.Bit(position);
        changed = 1;
    };
    // A pick brings back the bits editor's word as decimal text. Only the set's bits are replaced;
    // all other bits of the value are kept.
    if (request.mode == cmcCellCapsule::kModePick) {
        int32_t word = 0;
        const std::string& text = request.editText;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), word);
        // Text that is empty or not a number leaves the value unchanged.
        if (ec == std::errc() && !text.empty()) {
            int32_t v = value & ~set.Mask();
            for (int32_t p = 0; p < set.width; ++p)
                if (word >> (kEditorFirstBit - p) & 1) v |= 1 << set.Bit(p);
            value = v;
            changed = 1;
        }
    }
    const int32_t key = request.key;
    // Keys act when a grid is present, or without one when z.keysWithoutGrid allows it.
    if (HasKey(request) || (z.keysWithoutGrid && key != 0)) {
        if (key == kKeySpace) {
            // Space clears the whole set if any bit is on and sets it all otherwise; Backspace
            // inverts every bit of the set.
            value = (value & set.Mask()) ? value & ~set.Mask() : value | set.Mask();
            changed = 1;
        } else if (key == kKeyBackspace) {
            value ^= set.Mask();
            changed = 1;
        } else if (key == 'z' || key == 'Z') {
            toggle(z.digit - first);
        } else if (conv::IsDigitKey(key)) {
            const int32_t digit = key - '0';
            if (digit >= first && digit <= last)
                toggle(digit - first);
            else if (digit == 0 && style != 3)
                toggle(10 - first);
        } else if (style == 3 && ((key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z'))) {
            // In style 3, letters count on from 10 ('A' or 'a' is 10), and only digits below last
            // can be toggled this way.
            const int32_t digit = (key | 0x20) - 'a' + 10;
            if (digit >= first && digit <= last - 1) toggle(digit - first);
        }
    }
    std::string text;
    for (int32_t p = 0; p < set.width; ++p) {
        // For first = 1, last = 10 and style 0, with digits 1 and 10 on, the text is "1________0".
        if (!(value >> set.Bit(p) & 1)) {
            text += '_';
            continue;
        }
        const int32_t digit = first + p;
        if (digit == 10 && style != 3)
            text += '0';
        else if (digit == z.digit && (style == 3 || z.alwaysShown))
            text += 'Z';
        else if (digit >= 0 && digit <= 9)
            text += static_cast<char>('0' + digit);
        else
            text += static_cast<char>('A' + digit - 10);
    }
    text += '\n';
    conv::Show(request, text);
    // Unlike the key handling above, the editor opens only with a grid (HasKey). Enter sends the
    // set in the editor's column layout, position p at bit 25 - p.
    if (HasKey(request)) {
        if (conv::IsEnter(request)) {
            int32_t word = 0;
            for (int32_t p = 0; p < set.width; ++p)
                if (value >> set.Bit(p) & 1) word |= 1 << (kEditorFirstBit - p);
            conv::HostOf(request).Popups().OpenBitsEditor(request, request.texts, word, first, last, style, 1,
                                                          dialogKey);
            out = cmcCellCapsule::kResultPopupOpened;
        } else if (conv::IsHexKey(key)) {
            // A hex key leaves the caret at the end of the text and selects nothing.
            request.selStart = static_cast<int32_t>(text.size());
            request.selLength = 0;
        }
    }
    return changed;
}

int GetBitReversed24(const uint8_t* bytes, int32_t length, int32_t n) {
    // n counts from the other end of the 24 bits: n = 0 reads bit 23. An n outside 0..23 reads 0.
    if (n < 0 || n > 23) return 0;
    return GetBitMsb(bytes, length, 23 - n);
}

namespace {

// The image byte that holds the H/L flags of option ids 11 to 13; a change to it marks
// kKeyOptionChanged in changeFlags.
constexpr int32_t kKeyOptionByte = 93826;
constexpr int32_t kKeyOptionChanged = 0x20;
// List item 1 stands for "a code", and the codes themselves are 1 to kAbcCodeMax.
constexpr int32_t kAbcCodeItem = 1;
constexpr int32_t kAbcCodeMax = 32;

} // namespace

int32_t KeyOptionId(int32_t key) {
    // Keys come in pairs that share one option id, and 0 means no option. Only ids 11 to 13 have a
    // flag bit, so ids 21 to 23 always read 0 and take nothing.
    switch (key) {
    case '0':
    case '3':
        return 11;
    case '1':
    case '4':
        return 12;
    case '2':
    case '5':
        return 13;
    case '6':
    case '9':
        return 21;
    case '7':
    case ':':
        return 22;
    case '8':
    case ';':
        return 23;
    default:
        return 0;
    }
}

int32_t GetKeyOptionHL(const cmcEeprom& image, int32_t id) {
    if (id < 11 || id > 13) return 0;
    // Id 11 is bit 5, 12 is bit 6 and 13 is bit 7 of the byte.
    return image.GetByte(kKeyOptionByte) >> (5 + id - 11) & 1;
}

void SetKeyOptionHL(cmcEeprom& image, int32_t id, int32_t high) {
    if (id < 11 || id > 13) return;
    const auto mask = static_cast<uint8_t>(1 << (5 + id - 11));
    const uint8_t byte = image.GetByte(kKeyOptionByte);
    image.SetByte(kKeyOptionByte,
                  high ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask));
}

int ConvKeyOptionCell(cmcCellCapsule& request, cmcEeprom& image, uint8_t& key, int32_t& changeFlags,
                      const std::string& listKey, int32_t& out) {
    const std::string optionKey = ConvKeyText(ConvKey::KeyOptHL);
    int changed = 0;
    const int32_t picked = conv::PickedList(request);
    if (picked == listcell::Flex0) {
        // Picking a key with an option at once opens the H/L list, preselected with the key's
        // current flag.
        key = static_cast<uint8_t>(conv::PickedItem(request)->index);
        changed = 1;
        const int32_t id = KeyOptionId(key);
        if (id != 0) {
            conv::HostOf(request).Popups().OpenList(conv::OpenerOf(request), listcell::FlexKeyOpt,
                                                    GetKeyOptionHL(image, id), request.texts, optionKey);
            out = cmcCellCapsule::kResultPopupOpened;
        }
        conv::Show(request, conv::HostOf(request).Layouts().Text(listKey, listcell::Flex0, key));
    } else if (picked == listcell::FlexKeyOpt) {
        const int32_t id = KeyOptionId(key);
        if (id >= 11 && id <= 13) {
            // A nonzero item index sets H; index 0 sets L.
            SetKeyOptionHL(image, id, conv::PickedItem(request)->index ? 1 : 0);
            changeFlags |= kKeyOptionChanged;
            changed = 1;
        }
        conv::Show(request, conv::HostOf(request).Layouts().Text(listKey, listcell::Flex0, key));
    } else {
        // Every other request is the plain byte selector's.
        changed = ConvSelByteCell(request, listKey, key, out);
    }
    const int32_t id = KeyOptionId(key);
    // The " /H" or " /L" suffix is left off when the editor opens, because displayText then holds
    // the editor's text.
    if (id != 0 && out != cmcCellCapsule::kResultOpenEditor)
        conv::Show(request, request.displayText + (GetKeyOptionHL(image, id) ? " /H" : " /L"));
    return changed;
}

std::string DialsListKey() {
    return ConvKeyText(IsModelPmrZ() ? ConvKey::DialsConvPmrZ : ConvKey::DialsConv);
}

std::string ModelKeysListKey() {
    // For example, model class 2 on a mobile gives 1 + 5 = 6, the sixth key after KeysConvLmr. The
    // ConvKey values must therefore follow one another in this order.
    const int32_t model = (GetModelClass() - 1) + (IsModelMobile() ? 5 : 0);
    return ConvKeyText(static_cast<ConvKey>(static_cast<int32_t>(ConvKey::KeysConvLmr) + model));
}

int ConvDialsCell(cmcCellCapsule& request, cmcEeprom& image, uint8_t& key, int32_t& changeFlags,
                  int32_t& out) {
    return ConvKeyOptionCell(request, image, key, changeFlags, DialsListKey(), out);
}

int ConvModelKeysCell(cmcCellCapsule& request, cmcEeprom& image, uint8_t& key, int32_t& changeFlags,
                      int32_t& out) {
    return ConvKeyOptionCell(request, image, key, changeFlags, ModelKeysListKey(), out);
}

int ConvRxAbcCodeCell(cmcCellCapsule& request, int32_t& value, int32_t& out) {
    const std::string selKey = ConvKeyText(ConvKey::RxAbcSel);
    const std::string codeKey = ConvKeyText(ConvKey::RxAbcCode);
    auto isCode = [](int32_t v) { return v >= 1 && v <= kAbcCodeMax; };
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        // "OF…" sets 0, but any digits override it: "Off 5" gives 5, and "40" is clamped to 32. At
        // most 18 digits are parsed, which fit in int64_t.
        const std::string text = conv::UpperCased(conv::Trimmed(request.editText));
        if (text.starts_with("OF")) value = 0;
        const std::string digits = Reduced(request.editText, "");
        if (!digits.empty()) {
            int64_t n = 0;
            std::from_chars(digits.data(), digits.data() + std::min<size_t>(digits.size(), 18), n);
            value = static_cast<int32_t>(std::clamp<int64_t>(n, 0, kAbcCodeMax));
        }
        changed = 1;
    }
    const int32_t picked = conv::PickedList(request);
    if (picked == listcell::Flex0) {
        const int32_t item = conv::PickedItem(request)->index;
        // Choosing the code item opens the list of codes instead of storing 1.
        if (item == kAbcCodeItem) {
            conv::HostOf(request).Popups().OpenList(conv::OpenerOf(request), listcell::Flex1, value,
                                                    request.texts, codeKey);
            out = cmcCellCapsule::kResultPopupOpened;
        } else {
            value = item;
            changed = 1;
        }
    } else if (picked == listcell::Flex1) {
        value = conv::PickedItem(request)->index;
        changed = 1;
    }

    const int32_t key = request.key;
    // A digit, '.' or 'O' opens the editor on that key's character. The early return leaves
    // displayText as the editor's text.
    if (HasKey(request) && (conv::IsDigitKey(key) || key == '.' || key == 'O' || key == 'o')) {
        conv::OpenEditor(request, std::string(), out);
        return changed;
    }
    // Every code collapses to item 1 for the selector list.
    int32_t shown = isCode(value) ? kAbcCodeItem : value;
    if (HasKey(request) && (key == kKeySpace || key == kKeyBackspace)) {
        cmcFCache& cache = conv::HostOf(request).Layouts();
        cache.Text(selKey, listcell::Flex0, shown);
        const int32_t delta = key == kKeySpace ? 1 : -1;
        int32_t next = shown;
        // Stepping never stops on the code item: stepping up from 0 onto 1 steps on again to 2, so
        // a code is reached only by typing or through the code list.
        if (cache.Step(selKey, listcell::Flex0, shown, delta, next) && next == kAbcCodeItem)
            cache.Step(selKey, listcell::Flex0, next, delta, next);
        if (next != value) {
            value = next;
            changed = 1;
        }
        shown = isCode(value) ? kAbcCodeItem : value;
    }
    // A copy in format mode with no link keeps ConvSelCell from taking the pick again, and only
    // Enter reaches it, so it may open its list.
    cmcCellCapsule plain = request;
    plain.key = (HasKey(request) && conv::IsEnter(request)) ? key : 0;
    plain.mode = cmcCellCapsule::kModeFormat;
    plain.linkedRequest = nullptr;
    ConvSelCell(plain, selKey, shown, out);
    // A code shows as its number, e.g. "7"; any other value shows the list item's text.
    conv::Show(request, isCode(value) ? conv::Format("%d", value) : plain.displayText);
    return changed;
}
