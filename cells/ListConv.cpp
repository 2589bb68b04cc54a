/*
 * Converts settings whose values are items of a text-table list into cells. ForEachListCell parses
 * the lines of "<key>_Cells" into cell objects. ItemsOf gathers items from them, and ListFirstItem
 * and ListLastItem take bounds from them. ListCell is the core: it takes a pick of its own list,
 * steps with Space and Backspace through the layout cache, draws the item text and opens the
 * pop-up on Enter. The typed, two-level and bit-string converters first fold an edit text, pick or
 * bit into a value and leave drawing to ListCell, while ConvAttributeCell draws its own letters.
 */
#include "cells/ListConv.h"

#include "cells/CellHost.h"
#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/PopupOpener.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/ByteUtil.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "platform/Fatal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

using conv::HasKey;
using conv::kKeyBackspace;
using conv::kKeySpace;

namespace {

struct ListItem {
    int32_t value;
    std::string text;
};

// Every cell of the list's lines, line by line, up to the first line that
// begins with '#'; the channel parameters run on from cell to cell, as in the
// layout cache.
void ForEachListCell(const CellVocabulary& words, cmcGTex& texts, const std::string& listKey,
                     const std::function<void(int32_t line, const cmcCellObj& cell)>& visit) {
    const std::string key = listKey + "_Cells";
    // One array serves the whole walk rather than one per line, so the carry-over also crosses
    // line breaks.
    std::array<int32_t, cmcCellObj::kChParams> chParams{};
    for (int32_t n = 0;; ++n) {
        std::optional<std::string> line = texts.TryGetTextLine(key, n);
        if (!line || line->starts_with('#')) break;
        std::string rest = std::move(*line);
        while (!rest.empty()) {
            cmcCellObj cell(words);
            // Parse takes one cell from the front of rest and returns the text after it, until the
            // line is used up.
            rest = cell.Parse(words, rest, chParams.data(), nullptr);
            visit(n, cell);
        }
    }
}

std::vector<ListItem> ItemsOf(const CellVocabulary& words, cmcGTex& texts, const std::string& listKey,
                              int32_t listCell) {
    std::vector<ListItem> items;
    ForEachListCell(words, texts, listKey, [&](int32_t, const cmcCellObj& cell) {
        if (cell.cellId != listCell) return;
        items.push_back(
            {cell.index, cell.argument && !cell.argument->empty() ? *cell.argument : cell.GetCaption()});
    });
    return items;
}

cmcGTex& ProgramTexts() {
    // The bound lookups take no request, so they read the global table; without it the program
    // stops.
    if (!gGTex) plat::Fatal("No text table for the lists.");
    return *gGTex;
}

// The leading decimal number of a text; 0 when it has none.
double LeadingNumber(const std::string& text) {
    double value = 0;
    const std::string t = conv::Trimmed(text);
    // from_chars stops at the first character that cannot continue a number and leaves value at 0
    // when none starts the text: "12.5 kHz" gives 12.5 and "OFF" gives 0. Trimming is needed
    // because from_chars skips no leading spaces.
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

std::optional<int32_t> FirstWithPrefix(const std::vector<ListItem>& items, const std::string& typed) {
    // Callers pass typed already upper-cased; the item text is upper-cased here so case is
    // ignored, and the first item in list order wins.
    for (const ListItem& item : items)
        if (conv::UpperCased(item.text).starts_with(typed)) return item.value;
    return std::nullopt;
}

std::optional<int32_t> NearestNumber(const std::vector<ListItem>& items, const std::string& typed) {
    const double wanted = LeadingNumber(typed);
    std::optional<int32_t> best;
    double bestDistance = 0;
    for (const ListItem& item : items) {
        const double distance = std::fabs(LeadingNumber(item.text) - wanted);
        // Strict less-than keeps the earliest item on a tie, and items with no leading number
        // count as 0. Example: typed "12.3" against "10", "12.5" and "15" picks 12.5 at distance
        // 0.2.
        if (!best || distance < bestDistance) {
            best = item.value;
            bestDistance = distance;
        }
    }
    return best;
}

int ListCell(cmcCellCapsule& request, const std::string& listKey, int32_t listCell, int32_t& value,
             int32_t& out, bool otherPickIsNoPick) {
    const int32_t picked = conv::PickedList(request);
    if (picked != 0) {
        if (picked == listCell) {
            // A pick of this list stores the picked index and counts as a change even when it
            // equals the old value; keys are not looked at.
            value = conv::PickedItem(request)->index;
            conv::Show(request, conv::HostOf(request).Layouts().Text(listKey, listCell, value));
            return 1;
        }
        // ConvListCell returns on a foreign pick without drawing; ConvListCellFrom falls through
        // and draws the current value as if no pick came.
        if (!otherPickIsNoPick) return 0;
    }
    cmcFCache& cache = conv::HostOf(request).Layouts();
    int changed = 0;
    std::string text = cache.Text(listKey, listCell, value);
    if (HasKey(request) && (request.key == kKeySpace || request.key == kKeyBackspace)) {
        int32_t next = value;
        // A step counts only when Step succeeds and lands on another value; otherwise value and
        // text stay as they were.
        if (cache.Step(listKey, listCell, value, request.key == kKeySpace ? 1 : -1, next) && next != value) {
            value = next;
            changed = 1;
            text = cache.Text(listKey, listCell, value);
        }
    }
    conv::Show(request, text);
    if (HasKey(request) && conv::IsEnter(request)) {
        conv::HostOf(request).Popups().OpenList(request, listCell, value, request.texts, listKey);
        out = cmcCellCapsule::kResultPopupOpened;
    }
    return changed;
}

} // namespace

int ConvListCell(cmcCellCapsule& request, const std::string& listKey, int32_t listCell, int32_t& value,
                 int32_t& out) {
    return ListCell(request, listKey, listCell, value, out, false);
}

int ConvListCellFrom(cmcCellCapsule& request, const std::string& listKey, int32_t listCell, int32_t& value,
                     int32_t& out) {
    return ListCell(request, listKey, listCell, value, out, true);
}

int ConvSelCell(cmcCellCapsule& request, const std::string& listKey, int32_t& value, int32_t& out) {
    return ConvListCell(request, listKey, listcell::Flex0, value, out);
}

int ConvSelCell4(cmcCellCapsule& request, const std::string& listKey, int32_t& value, int32_t& out) {
    return ConvListCell(request, listKey, listcell::FlexMark, value, out);
}

int ConvSelByteCell(cmcCellCapsule& request, const std::string& listKey, uint8_t& field, int32_t& out) {
    int32_t value = field;
    const int changed = ConvSelCell(request, listKey, value, out);
    if (changed) field = static_cast<uint8_t>(value);
    return changed;
}

int ConvSelPtrCell(cmcCellCapsule& request, const std::string& listKey, int32_t& value, int32_t& out) {
    return ConvListCellFrom(request, listKey, listcell::Flex0, value, out);
}

int ConvSelListCell(cmcCellCapsule& request, const std::string& listKey, int32_t listCell, int32_t& value,
                    int32_t matchMode, int32_t& out) {
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit) {
        std::string typed = conv::UpperCased(conv::Trimmed(request.editText));
        const std::vector<ListItem> items =
            ItemsOf(conv::WordsOf(request), conv::TextsOf(request), listKey, listCell);
        std::optional<int32_t> match;
        if (matchMode == 1) {
            match = FirstWithPrefix(items, typed);
        } else if (matchMode == 0) {
            // In mode 0 a text of two or more characters starting "OF" means the item nearest 0.
            // Any other such text starting with 'O' matches nothing. A lone "O" has no leading
            // number and so also lands nearest 0.
            if (typed.size() > 1 && typed.starts_with("OF"))
                match = NearestNumber(items, "0");
            else if (!(typed.size() > 1 && typed[0] == 'O'))
                match = NearestNumber(items, typed);
        } else if (matchMode == 2 && typed.size() >= 2) {
            match = FirstWithPrefix(items, typed);
            if (!match) match = NearestNumber(items, typed);
        }
        if (match) {
            value = *match;
            changed = 1;
        }
    }
    const int32_t key = request.key;
    // Mode 0 treats only digits and 'o'/'O' as typing; other modes take any printable key except
    // Space, which stays the step key.
    const bool typing =
        HasKey(request) && (matchMode == 0 ? (conv::IsDigitKey(key) || key == 'o' || key == 'O')
                                           : (conv::IsPrintableKey(key) && key != kKeySpace));
    if (typing) {
        // The list cell runs first so the cell still shows the current item text, and then the
        // editor opens on an empty text.
        changed |= ConvListCell(request, listKey, listCell, value, out);
        conv::OpenEditor(request, std::string(), out);
        return changed;
    }
    return changed | ConvListCell(request, listKey, listCell, value, out);
}

int ConvTwoLevelListCell(cmcCellCapsule& request, const std::string& firstKey, const std::string& secondKey,
                         int32_t firstCell, int32_t secondCell, int32_t& value, bool offAllowed,
                         int32_t& out) {
    const CellVocabulary& words = conv::WordsOf(request);
    const int32_t numberItem = ListFirstItem(words, firstKey, firstCell);
    const int32_t lastNumber = ListLastItem(words, secondKey, secondCell);
    auto inSpan = [&](int32_t v) { return v >= numberItem && v <= lastNumber; };
    int changed = 0;

    if (request.mode == cmcCellCapsule::kModeCommit) {
        if (offAllowed && conv::UpperCased(conv::Trimmed(request.editText)).starts_with("OF")) {
            value = 0;
            changed = 1;
        } else {
            std::string digits;
            // Every digit anywhere in the text is kept, so "1.5" reads as 15 and "ch 12" as 12; at
            // most 18 digits are parsed, so n fits int64.
            for (char c : request.editText)
                if (c >= '0' && c <= '9') digits += c;
            if (!digits.empty()) {
                int64_t n = 0;
                std::from_chars(digits.data(), digits.data() + std::min<size_t>(digits.size(), 18), n);
                // A 0 escapes clamping only with offAllowed. The max keeps clamp's bounds ordered
                // when lastNumber is below numberItem, for example -1 from an empty second list.
                // Example: with span 3..99, "250" stores 99 and "1" stores 3.
                if (!(offAllowed && n == 0))
                    n = std::clamp<int64_t>(n, numberItem, std::max(numberItem, lastNumber));
                value = static_cast<int32_t>(n);
                changed = 1;
            }
        }
    }

    const int32_t picked = conv::PickedList(request);
    if (picked == secondCell) {
        value = conv::PickedItem(request)->index;
        conv::Show(request, conv::Format("%d", value));
        return 1;
    }
    if (picked == firstCell) {
        const int32_t item = conv::PickedItem(request)->index;
        // Picking the number item opens the second list instead of storing anything; the number
        // comes back later as a secondCell pick.
        if (item == numberItem) {
            conv::HostOf(request).Popups().OpenList(conv::OpenerOf(request), secondCell, value, request.texts,
                                                    secondKey);
            out = cmcCellCapsule::kResultPopupOpened;
            return 0;
        }
        value = item;
        changed = 1;
    }

    const int32_t key = request.key;
    if (HasKey(request) && (conv::IsDigitKey(key) || key == '.' || key == 'O' || key == 'o')) {
        conv::OpenEditor(request, std::string(), out);
        return changed;
    }
    // Every number in the span is drawn and stepped as the first list's number item.
    int32_t shown = inSpan(value) ? numberItem : value;
    if (HasKey(request) && (key == kKeySpace || key == kKeyBackspace)) {
        cmcFCache& cache = conv::HostOf(request).Layouts();
        cache.Text(firstKey, firstCell, shown);
        const int32_t delta = key == kKeySpace ? 1 : -1;
        int32_t next = shown;
        // Landing on numberItem steps once more in the same direction, so Space and Backspace move
        // only between plain items; a number is reached by picking or typing.
        if (cache.Step(firstKey, firstCell, shown, delta, next) && next == numberItem)
            cache.Step(firstKey, firstCell, next, delta, next);
        if (next != value) {
            value = next;
            changed = 1;
        }
        shown = inSpan(value) ? numberItem : value;
    }
    // The copy keeps no key except Enter, so ListCell neither steps again nor touches value. It
    // draws the shown item into the copy's displayText, which is read back below, and opens the
    // first list on Enter.
    cmcCellCapsule plain = request;
    plain.key = (HasKey(request) && conv::IsEnter(request)) ? request.key : 0;
    plain.mode = cmcCellCapsule::kModeFormat;
    plain.linkedRequest = nullptr;
    ConvListCell(plain, firstKey, firstCell, shown, out);
    conv::Show(request, inSpan(value) ? conv::Format("%d", value) : plain.displayText);
    return changed;
}

int ConvSelPairCell(cmcCellCapsule& request, const std::string& firstKey, const std::string& secondKey,
                    int32_t& value, int32_t& out) {
    return ConvTwoLevelListCell(request, firstKey, secondKey, listcell::Flex0, listcell::Flex1, value, true,
                                out);
}

int ConvAttributeCell(cmcCellCapsule& request, const std::string& listKey, uint8_t& flags, int32_t& out,
                      int32_t lastItem) {
    int changed = 0;
    if (conv::PickedList(request) == listcell::Flex0) {
        uint8_t v = flags;
        const int32_t item = conv::PickedItem(request)->index;
        switch (item > lastItem ? 0 : item) {
        case 1:
            v |= 0x01;
            break;
        case 2:
            v |= 0x02;
            break;
        case 3:
            // Items 3 and 4 keep bits 2 and 3 exclusive: 0x09 with item 3 becomes 0x05.
            v = static_cast<uint8_t>((v | 0x04) & ~0x08);
            break;
        case 4:
            v = static_cast<uint8_t>((v & ~0x04) | 0x08);
            break;
        case 5:
            v ^= 0x10;
            break;
        case 6:
            v ^= 0x20;
            break;
        default:
            break;
        }
        // Events go out only on a real change; picking an item whose bit is already set returns 0.
        if (v != flags) {
            flags = v;
            changed = 1;
            if (gEvMan) {
                gEvMan->Post(evRebuildTree);
                gEvMan->Post(evRefreshCaption);
            }
        }
    }
    std::string text;
    // Bits 4 and 5 are not shown, and E needs bit 2 without bit 3. Example: 0x05 shows "AE" and
    // 0x0D shows "A".
    if (flags & 0x01) text += 'A';
    if (flags & 0x02) text += 'B';
    if ((flags & 0x04) && !(flags & 0x08)) text += 'E';
    conv::Show(request, text);
    if (HasKey(request) && conv::IsEnter(request)) {
        conv::HostOf(request).Popups().OpenList(request, listcell::Flex0, flags, request.texts, listKey);
        out = cmcCellCapsule::kResultPopupOpened;
    }
    return changed;
}

int ConvUserSetEnableCell(cmcCellCapsule& request, uint8_t* bytes, int32_t length, int32_t bit,
                          int32_t& out) {
    if (bit < 0 || bit / 8 >= length) return 0;
    int32_t value = GetBitMsb(bytes, length, bit);
    const int changed = ConvSelCell(request, ConvKeyText(ConvKey::UserSetEnable), value, out);
    if (changed) {
        // Bits count from each byte's most significant bit: bit 10 is byte 1 with mask 0x80 >> 2 =
        // 0x20. Only that bit is rewritten.
        const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
        uint8_t& byte = bytes[bit / 8];
        byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    }
    return changed;
}

int32_t ListFirstItem(const CellVocabulary& words, const std::string& listKey, int32_t listCell) {
    int32_t result = -1;
    int32_t resultLine = -1;
    // Both bound lookups read the global text table, not a request's.
    ForEachListCell(words, ProgramTexts(), listKey, [&](int32_t line, const cmcCellObj& cell) {
        if (cell.cellId != listCell || line == resultLine) return;
        result = cell.index;
        resultLine = line;
    });
    return result;
}

int32_t ListLastItem(const CellVocabulary& words, const std::string& listKey, int32_t listCell) {
    std::optional<int32_t> highest;
    ForEachListCell(words, ProgramTexts(), listKey, [&](int32_t, const cmcCellObj& cell) {
        if (cell.cellId == listCell && (!highest || cell.index > *highest)) highest = cell.index;
    });
    return highest.value_or(-1);
}
