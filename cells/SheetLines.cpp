/*
 * Parses a sheet's text definitions. ApplyStyleItem folds one style item into a SheetStyle.
 * ForEachGroup cuts a directive line into its parenthesised groups. SheetLineParser::Parse walks a
 * key's lines: it drops lines while skip is set, hands directive groups to a callback, and then
 * expands a finished loop. Cell lines become rows carrying the current select flag, and columns
 * keeps the widest cell count. Directive and Parse share the skip, loop and select fields, so a
 * directive only affects the lines read after it.
 */
#include "cells/SheetLines.h"

#include "cells/cmcCellObj.h"
#include "foundation/ModelClass.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "platform/CodePage.h"
#include "platform/Fatal.h"

#include <algorithm>
#include <climits>

namespace {

// The value is everything after the first '='. It is an empty view when there is no '='; HasValue
// tells "X=" apart from "X".
std::string_view ValueOf(std::string_view item) {
    const size_t eq = item.find('=');
    return eq == std::string_view::npos ? std::string_view() : item.substr(eq + 1);
}

bool HasValue(std::string_view item) {
    return item.find('=') != std::string_view::npos;
}

// The decimal digits after the directive's first blank; none when the
// directive has no blank or nothing follows it. Signs and other characters
// end the number, so a count is never negative.
std::optional<int32_t> CountAfterBlank(std::string_view text) {
    // Worked cases: "Only_Mob 3" gives 3, "Never" gives none, and "LoopFrom -2" gives 0, because
    // the '-' ends the digits at once. Clamping after each digit keeps n at most INT32_MAX, so n *
    // 10 + 9 always fits in int64.
    const size_t blank = text.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= text.size()) return std::nullopt;
    int64_t n = 0;
    for (size_t i = blank + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        n = std::min<int64_t>(n * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<int32_t>(n);
}

// Without an image the font directives cannot be decided, so the program stops.
bool DisplayFormBit(const cmcEeprom* image) {
    if (!image) plat::Fatal("No current memory image.");
    return image->GetByte(layout::kDisplayForm) & layout::kDisplayFormBit;
}

} // namespace

// Items match by prefix, except "NoPrint", which must match exactly. A numeric item without '='
// keeps its old value. An unknown MultiSelect value gives 0.
void ApplyStyleItem(SheetStyle& style, std::string_view item) {
    const std::string_view value = ValueOf(item);
    auto number = [&](int32_t& field) {
        if (HasValue(item)) field = ParseLeadingDecimal(value);
    };
    if (item.starts_with("TitleString")) {
        if (!value.empty()) style.title = std::string(value);
    } else if (item.starts_with("TitleColor")) {
        if (std::optional<ColorValue> c = ColorFromName(std::string(value))) style.titleColor = *c;
    } else if (item.starts_with("TitleFont")) {
        // Resetting the font before parsing keeps an earlier TitleFont item from leaking into this
        // one.
        style.titleFont = FontDesc{};
        ParseFontDesc(std::string(value), *style.titleFont);
    } else if (item.starts_with("FixedCols")) {
        number(style.fixedCols);
    } else if (item.starts_with("FixedRows")) {
        number(style.fixedRows);
    } else if (item == "NoPrint") {
        style.noPrint = true;
    } else if (item.starts_with("PrintFontRatio")) {
        number(style.printFontRatio);
    } else if (item.starts_with("MultiSelect")) {
        style.multiSelect = value == "Cell" ? 1 : value == "Line" ? 2 : 0;
    }
}

void ForEachGroup(std::string_view text, const std::function<void(const std::string&)>& group) {
    const plat::CodePage& page = plat::CurrentCodePage();
    std::optional<size_t> open;
    for (size_t i = 0; i < text.size();) {
        // Skipping both bytes of a double-byte character keeps a trailing byte equal to '(' or ')'
        // from counting. A lead byte in the last position is read as a single byte.
        if (i + 1 < text.size() && page.IsLeadByte(static_cast<uint8_t>(text[i]))) {
            i += 2;
            continue;
        }
        // An '(' inside an open group is ordinary text, and a group left unclosed at the end is
        // dropped.
        if (!open && text[i] == '(') {
            open = i + 1;
        } else if (open && text[i] == ')') {
            group(std::string(text.substr(*open, i - *open)));
            open.reset();
        }
        ++i;
    }
}

// Counts by taking RestAfter repeatedly; the loop ends only once RestAfter returns an empty
// string.
int32_t CountCells(const std::string& line) {
    int32_t n = 0;
    for (std::string rest = line; !rest.empty(); ++n)
        rest = cmcCellObj::RestAfter(rest);
    return n;
}

void SheetLineParser::Directive(std::string_view text) {
    // skip is set only when a count parses and the condition holds. Parse tests skip before it
    // tests for ':', so skipped lines include directive lines.
    auto skipWhen = [&](bool condition) {
        std::optional<int32_t> n = CountAfterBlank(text);
        if (n && condition) skip = *n;
    };
    if (text.starts_with("Only_NFont")) {
        skipWhen(!DisplayFormBit(image));
    } else if (text.starts_with("Only_TFont")) {
        skipWhen(DisplayFormBit(image));
    } else if (text.starts_with("Only_Handy")) {
        skipWhen(IsModelMobile());
    } else if (text.starts_with("Only_Mob")) {
        skipWhen(IsModelHandheld());
    } else if (text.starts_with("Never")) {
        skipWhen(true);
    } else if (text.starts_with("LoopFrom")) {
        // "LoopFrom" with no number leaves any loop unset. A count of 0 becomes 1.
        if (std::optional<int32_t> n = CountAfterBlank(text)) {
            loopFrom = currentLine;
            loopCount = std::max(*n, 1);
        }
    } else if (text.starts_with("LoopTo")) {
        loopTo = currentLine;
    } else if (text.starts_with("SelectON")) {
        select = true;
    } else if (text.starts_with("SelectOFF")) {
        select = false;
    }
}

void SheetLineParser::ExpandLoop() {
    if (loopFrom < 0 || loopTo < 0 || loopCount <= 0) return;
    for (int32_t j = 1; j < loopCount; ++j)
        for (int32_t b = 0; b < loopBody; ++b)
            rows.emplace_back(loopFrom + 1 + b, select);
    loopFrom = loopTo = loopCount = -1;
    loopBody = 0;
}

void SheetLineParser::Parse(cmcGTex& texts, const std::string& key,
                            const std::function<void(const std::string&)>& directive) {
    // skip is deliberately not reset here.
    loopFrom = loopTo = loopCount = -1;
    columns = 0;
    rows.clear();
    select = true;
    loopBody = 0;
    for (int32_t i = 0;; ++i) {
        currentLine = i;
        std::optional<std::string> line = texts.TryGetTextLine(key, i);
        // The end test comes before the skip test, so a '#' line always ends the sheet even while
        // lines are being skipped.
        if (!line || line->starts_with('#')) break;
        if (skip > 0) {
            --skip;
            continue;
        }
        if (line->starts_with(':')) {
            ForEachGroup(std::string_view(*line).substr(1), directive);
            ExpandLoop();
            continue;
        }
        columns = std::max(columns, CountCells(*line));
        rows.emplace_back(i, select);
        // loopBody counts cell lines only between LoopFrom and LoopTo. Any cell line outside a
        // loop zeroes it.
        loopBody = loopFrom >= 0 && loopTo < 0 ? loopBody + 1 : 0;
    }
    if (columns == 0 || rows.empty()) plat::Fatal("Illegal Cell assign");
}
