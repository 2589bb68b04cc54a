/*
 * Paints and edits cells drawn in the radio's glyphs. PaintTextCell scales each character's glyph
 * dots into the cell, using up to two lines. EditTextCell writes committed or picked text into a
 * fixed-width record field, paints or shows the stored text, and opens the text editor on a key.
 * UserCharCell writes a picked dot string into a user-character record of kind 6, paints that
 * character, and opens the character editor with its dots on Enter. All three take the glyph
 * format from the image's large-glyph bit and the engine's mobile strip count.
 */
#include "cells/TextCell.h"

#include "cells/CellCanvas.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/ConvSupport.h"
#include "cells/PopupOpener.h"
#include "cells/RadioFont.h"
#include "cells/TextEscape.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/indEnviron.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0x000000;
constexpr ColorValue kOlive = 0x008080;
constexpr ColorValue kGrey = 0x808080;
constexpr int32_t kCharsPerLine = 12;
constexpr int32_t kRecordUserChar = 6;

int32_t CutToMultiple(int32_t size, int32_t unit) {
    return size >= unit ? size / unit * unit : size;
}

} // namespace

void PaintTextCell(const CellEngine& engine, const cmcCellCapsule& request, std::string_view bytes,
                   int32_t count, int32_t perLine, int32_t lines, bool frames) {
    CellCanvas* canvas = request.canvas;
    // Nothing is drawn without a canvas and a cell rectangle, or when there are no characters or
    // no characters per line.
    if (!canvas || !request.cellRect || count <= 0 || perLine <= 0) return;
    const cmcEeprom& image = conv::HostOf(request).Image();
    const GlyphFormat format = CurrentGlyphFormat(image, engine.Numbers().mobileGlyphStrips);
    const bool large = format.large;
    const CellRect& cell = *request.cellRect;
    const int32_t cellWidth = cell.right - cell.left;
    const int32_t cellHeight = cell.bottom - cell.top;

    perLine = std::min(perLine, count);
    const bool paper = request.markFlags.printing;
    // On paper a name shows its characters' rows only, not the display's
    // space between lines: the rows the font draws in and any a user
    // character of the name uses, so that its letters stand as tall as the
    // printed text beside them.
    GlyphRows rows{0, format.height};
    if (paper) {
        const GlyphRows font = BuiltInGlyphRows(format);
        int32_t first = font.first, end = font.first + font.count;
        // Only the first 2 * perLine bytes are looked at, since only two lines are ever painted.
        // Example, handheld small glyphs: the font rows are {9, 14}, and a user character inked in
        // rows 5..30 widens them to {5, 26}.
        for (size_t i = 0; i < bytes.size() && static_cast<int32_t>(i) < 2 * perLine; ++i) {
            const GlyphRows ink = InkRows(DisplayGlyph(image, static_cast<uint8_t>(bytes[i])), format);
            if (ink.count == 0) continue;
            first = std::min(first, ink.first);
            end = std::max(end, ink.first + ink.count);
        }
        rows = {first, end - first};
    }
    // A small font paints one line only: it stops at the field's end.
    // On paper a glyph keeps the shape the display gives it: a column as wide
    // as the display draws it, the glyph scaled as a whole.
    const int32_t across = format.width * (paper ? ColumnWidthInRows(format) : 1);
    canvas->NoteGlyphs(perLine, large ? std::min(lines, 2) : 1, across,
                       paper ? BuiltInGlyphRows(format).count : format.height);
    // Two large lines get (height - 4) / 2 each, and the second line starts available + 2 below
    // the first. A single line gets the height less one pixel each side.
    const int32_t available = (large && lines == 2) ? (cellHeight - 4) / 2 : cellHeight - 2;
    // Sizes are cut to whole multiples of the dot rows and columns, then matched to keep the
    // glyph's shape. Example: a 50-wide cell with 12 per line and 7 columns gives 48 / 12 = 4,
    // which stays 4 because it is under 7; the height is then at most 4 * 32 / 7 = 18.
    int32_t height = CutToMultiple(available, rows.count);
    int32_t width = CutToMultiple((cellWidth - 2) / perLine, across);
    width = std::min(width, across * height / rows.count);
    height = std::min(height, width * rows.count / across);
    if (width <= 0 || height <= 0) return;

    // The cell is centred when its horizontal alignment value is 1; otherwise it keeps a 1-pixel
    // left margin.
    const bool centred = request.cell && (request.cell->layout & cmcCellObj::kAlignHMask) == 1;
    const int32_t left = cell.left + (centred ? (cellWidth - width - 1) / 2 : 1);
    const int32_t firstTop = cell.top + (available - height) / 2 + 1;

    const ColorValue saved = canvas->BrushColor();
    ColorValue ink = canvas->FontColor();
    // When printing, any ink but white becomes black.
    if (request.markFlags.printing) ink = ink == kWhite ? kWhite : kBlack;

    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto at = static_cast<int32_t>(i);
        const int32_t line = at / perLine;
        // In the small format, characters past count stop the loop. In the large format they go on
        // in olive until the third line would begin.
        if (line >= 2) break;
        // Characters past the field show in olive where the display has room for them.
        if (at >= count && !large) break;
        canvas->SetBrushColor(at >= count ? kOlive : ink);
        // Characters are width + 1 apart, which leaves a 1-pixel gap between them.
        const int32_t x = left + (at % perLine) * (width + 1);
        const int32_t top = firstTop + line * (available + 2);
        const GlyphBytes glyph = DisplayGlyph(image, static_cast<uint8_t>(bytes[i]));
        for (int32_t c = 0; c < format.width; ++c) {
            // Integer division spreads the columns and rows evenly over the character's box, and
            // every dot is at least one pixel.
            const int32_t x0 = x + c * width / format.width;
            const int32_t x1 = std::max(x + (c + 1) * width / format.width, x0 + 1);
            for (int32_t k = 0; k < rows.count; ++k) {
                if (!GlyphDot(glyph, format, c, rows.first + k)) continue;
                const int32_t y0 = top + k * height / rows.count;
                const int32_t y1 = std::max(top + (k + 1) * height / rows.count, y0 + 1);
                canvas->FillRect(x0, y0, x1, y1);
            }
        }
        if (frames) canvas->FrameRect(x, top, x + width + 1, top + height + 1, kGrey);
    }
    // The caller's brush colour is restored.
    canvas->SetBrushColor(saved);
}

int EditTextCell(const CellEngine& engine, cmcCellCapsule& request, uint8_t* field, int32_t width,
                 bool zeroTerminated, int32_t& out) {
    int changed = 0;
    // A commit or pick unescapes the edited text and pads or cuts it to the width with zeros or
    // blanks. It overwrites the whole field and reports a change.
    if (request.mode == cmcCellCapsule::kModeCommit || request.mode == cmcCellCapsule::kModePick) {
        std::string bytes = UnescapeText(request.editText);
        bytes.resize(static_cast<size_t>(width), zeroTerminated ? '\0' : ' ');
        std::copy(bytes.begin(), bytes.end(), field);
        changed = 1;
    }
    std::string text(reinterpret_cast<const char*>(field), static_cast<size_t>(width));
    // Reading back stops at the first zero. Blank-padded fields lose their trailing blanks, so "AB
    // " becomes "AB", and an all-blank field becomes empty because npos + 1 wraps to 0.
    text.resize(std::min(text.find('\0'), text.size()));
    if (!zeroTerminated) text.erase(text.find_last_not_of(' ') + 1);

    // Large glyphs paint the whole field in lines of 12, so a width of 24 gives (24 + 11) / 12 = 2
    // lines. Small glyphs paint 12 characters only.
    const int32_t paintWidth = IsLargeGlyphs(conv::HostOf(request).Image()) ? width : kCharsPerLine;
    if (request.canvas) {
        PaintTextCell(engine, request, text, paintWidth, kCharsPerLine, (paintWidth + 11) / 12, false);
        conv::Show(request, std::string());
    } else {
        conv::Show(request, text);
    }
    if (conv::HasKey(request)) {
        const int32_t key = request.key;
        // Enter or backspace opens the editor on the current text. A printable key opens it with
        // that key alone as the text.
        const bool enter = conv::IsEnter(request) || key == conv::kKeyBackspace;
        if (enter || conv::IsPrintableKey(key)) {
            conv::HostOf(request).Popups().OpenTextEditor(
                request, request.texts, enter ? text : std::string(1, static_cast<char>(key)), enter, width);
            out = cmcCellCapsule::kResultPopupOpened;
        }
    }
    return changed;
}

int UserCharCell(const CellEngine& engine, cmcCellCapsule& request, int32_t& out) {
    const int32_t n = request.cell ? request.cell->index : -1;
    // Only indexes 0..15 are user characters.
    if (n < 0 || n >= kUserChars) return 0;
    cmcEeprom& image = conv::HostOf(request).Image();
    const GlyphFormat format = CurrentGlyphFormat(image, engine.Numbers().mobileGlyphStrips);
    auto glyphOf = [](const datCh& record) {
        GlyphBytes glyph{};
        std::copy(record.row6Head.begin(), record.row6Head.end(), glyph.begin());
        std::copy(record.row6Body.begin(), record.row6Body.end(), glyph.begin() + kGlyphHeadBytes);
        glyph[kGlyphHeadBytes + record.row6Body.size()] = record.row6Tail;
        return glyph;
    };

    int changed = 0;
    if (request.mode == cmcCellCapsule::kModePick) {
        datCh record(&image);
        record.Load(kRecordUserChar, n);
        GlyphBytes glyph = glyphOf(record);
        // Only the current format's bytes are cleared, so the drawings for the other display types
        // survive. The dots are read row by row, so dot (c, r) is dots[c + r * width].
        ClearGlyph(glyph, format);
        // A short answer leaves the dots it does not reach clear.
        const std::string& dots = request.editText;
        for (int32_t r = 0; r < format.height; ++r)
            for (int32_t c = 0; c < format.width; ++c) {
                const auto at = static_cast<size_t>(c + r * format.width);
                if (at < dots.size() && dots[at] != '0') SetGlyphDot(glyph, format, c, r, true);
            }
        // Writes back the head, 48 body bytes, and the final glyph byte as the tail.
        std::copy(glyph.begin(), glyph.begin() + kGlyphHeadBytes, record.row6Head.begin());
        std::copy(glyph.begin() + kGlyphHeadBytes, glyph.begin() + kGlyphHeadBytes + 48,
                  record.row6Body.begin());
        record.row6Tail = glyph[kGlyphHeadBytes + 48];
        record.Store(kRecordUserChar, n);
        changed = 1;
    }

    const std::string code(1, static_cast<char>(kFirstUserChar + n));
    // Paints the character's own code, 16 + n, in a single framed cell.
    PaintTextCell(engine, request, code, 1, kCharsPerLine, 1, true);

    if (conv::HasKey(request) && conv::IsEnter(request)) {
        datCh record(&image);
        record.Load(kRecordUserChar, n);
        const GlyphBytes glyph = glyphOf(record);
        std::vector<uint8_t> dots;
        dots.reserve(static_cast<size_t>(format.width * format.height));
        for (int32_t r = 0; r < format.height; ++r)
            for (int32_t c = 0; c < format.width; ++c)
                dots.push_back(GlyphDot(glyph, format, c, r) ? 1 : 0);
        // The editor's dot size is 14 scaled by the font percentage, but never below 14: 150%
        // gives 21, and 50% gives 14.
        const int32_t percent = gEnviron ? gEnviron->FontSizePercentage : 100;
        conv::HostOf(request).Popups().OpenCharEditor(request, std::max(14, 14 * percent / 100), format.width,
                                                      format.height, dots);
        out = cmcCellCapsule::kResultPopupOpened;
    }
    return changed;
}
