/*
 * Builds the widgets a sheet is shown in, and works out texts and sizes that depend only on fonts,
 * scale and what a cell paints. MakePanels puts an optional title frame above a framed panel that
 * holds a cuiGrid, both hidden, into the parent's layout. BasicCellText appends font directives to
 * a base text, while CaptionRoom and CaptionInTwoLines measure and split captions. GlyphRoom runs
 * the caller's paint callback on GlyphNote, a canvas that draws nothing and only records the glyph
 * grid the painter reports. It then turns that grid into pixels through GlyphDotPixels or
 * PaperGlyphDotPixels.
 */
#include "ui/SheetBuilder.h"

#include "cells/CellCanvas.h"
#include "cells/cmcCellCapsule.h"
#include "platform/QtText.h"
#include "ui/QtConvert.h"
#include "ui/SheetPainter.h"
#include "ui/cuiGrid.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A surface that paints nothing and keeps what the radio-display painter
// says it lays out.
class GlyphNote : public CellCanvas {
public:
    ColorValue FontColor() const override { return font_; }
    void SetFontColor(ColorValue color) override { font_ = color; }
    ColorValue BrushColor() const override { return brush_; }
    void SetBrushColor(ColorValue color) override { brush_ = color; }
    void FillRect(int32_t, int32_t, int32_t, int32_t) override {}
    void FrameRect(int32_t, int32_t, int32_t, int32_t, ColorValue) override {}
    // Only this call's arguments are kept, and fills and frames are dropped. Each call overwrites
    // the last one, so the final report is what GlyphRoom sees.
    void NoteGlyphs(int32_t glyphsPerLine, int32_t glyphLines, int32_t glyphDotsWide,
                    int32_t glyphDotsHigh) override {
        perLine = glyphsPerLine;
        lines = glyphLines;
        dotsWide = glyphDotsWide;
        dotsHigh = glyphDotsHigh;
    }

    // These stay zero until the painter reports. GlyphRoom reads a zero perLine or lines as a cell
    // that paints no glyphs.
    int32_t perLine = 0, lines = 0, dotsWide = 0, dotsHigh = 0;

private:
    ColorValue font_ = 0, brush_ = 0;
};

// Room enough for any cell while it is asked what it paints.
constexpr int32_t kMeasureExtent = 1 << 14;
// A radio-display dot is a seventh of a text line, and two pixels at the least.
constexpr int32_t kDotsPerLine = 7;
// GlyphDotPixels multiplies this floor by scale, so at scale 2 a dot is never under 4 pixels.
constexpr int32_t kMinDotPixels = 2;
// A glyph line is no taller than the mobile display's small glyphs at that
// dot: taller glyphs take smaller dots, so that every model's names fit rows
// as dense as a mobile's.
constexpr int32_t kGlyphLineDots = 17;

} // namespace

namespace SheetBuilder {

Panels MakePanels(QWidget* parent, const SheetStyle& style, bool listMode) {
    Panels out;
    // With a null parent nothing is laid out: the frames are made without a parent, and the caller
    // places them.
    QLayout* parentLayout = parent ? parent->layout() : nullptr;
    // Only a parent with no layout gets a new vertical one with no margins or spacing. An existing
    // layout is reused with its own margins.
    if (parent && !parentLayout) {
        parentLayout = new QVBoxLayout(parent);
        parentLayout->setContentsMargins(0, 0, 0, 0);
        parentLayout->setSpacing(0);
    }
    if (style.title) {
        out.title = new QFrame(parent);
        out.title->hide();
        out.title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        out.title->setLineWidth(2);
        out.titleLabel = new QLabel(plat::ToQString(*style.title), out.title);
        QLabel* label = out.titleLabel;
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAutoFillBackground(true);
        if (style.titleFont) label->setFont(ToQFont(*style.titleFont, label->font()));
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, ToQColor(style.titleColor, pal));
        // The title font's colour is the text's: a dark title bar asks for a light one.
        if (style.titleFont) pal.setColor(QPalette::WindowText, ToQColor(style.titleFont->color, pal));
        label->setPalette(pal);
        auto* titleLayout = new QVBoxLayout(out.title);
        titleLayout->setContentsMargins(2, 2, 2, 2);
        titleLayout->addWidget(label);
        // The bar is one line of the label's font plus 10 pixels, so a 16-pixel line gives a
        // 26-pixel bar.
        out.title->setFixedHeight(QFontMetrics(label->font()).height() + 2 + 8);
        if (parentLayout) parentLayout->addWidget(out.title);
    }
    // The sheet frame is added after the title, so in a shared layout the title sits above it.
    out.sheet = new QFrame(parent);
    out.sheet->hide();
    // A list gets a thin raised panel and a 2-pixel margin around the grid. Otherwise the panel is
    // sunken, 2 wide, and the grid sits flush inside it.
    if (listMode) {
        out.sheet->setFrameStyle(QFrame::Panel | QFrame::Raised);
        out.sheet->setLineWidth(1);
    } else {
        out.sheet->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        out.sheet->setLineWidth(2);
    }
    auto* panelLayout = new QVBoxLayout(out.sheet);
    const int border = listMode ? 2 : 0;
    panelLayout->setContentsMargins(border, border, border, border);
    out.grid = new cuiGrid(out.sheet);
    // The grid's own frame is removed, so only the sheet frame's border shows.
    out.grid->setFrameShape(QFrame::NoFrame);
    panelLayout->addWidget(out.grid);
    if (parentLayout) parentLayout->addWidget(out.sheet);
    return out;
}

std::string BasicCellText(const std::string& basic, int32_t fontHeight, int32_t zoom, bool printing,
                          int32_t printFontRatio) {
    std::string text = basic;
    // A non-zero fontHeight wins over zoom. For example, "X" with height 0, zoom 125, printing and
    // a ratio of 80 gives "X{(Font=,,,%125,,,)}{(Font=,,,%80,,,)}".
    if (fontHeight != 0)
        text += "{(Font=,,," + std::to_string(fontHeight) + ",,,)}";
    else
        text += "{(Font=,,,%" + std::to_string(zoom) + ",,,)}";
    if (printing && printFontRatio != 100) text += "{(Font=,,,%" + std::to_string(printFontRatio) + ",,,)}";
    return text;
}

QSize CaptionRoom(const QFontMetrics& metrics, const std::string& caption, int32_t scale) {
    int width = 0, height = 0;
    // The width is the widest line and the height is one font line per part. An empty caption
    // still counts one line, because SplitCellLines always returns at least one part.
    for (const std::string& part : SplitCellLines(caption)) {
        width = std::max(width, metrics.horizontalAdvance(plat::ToQString(part)));
        height += metrics.height();
    }
    // The padding of 8*scale matches the 4*scale text inset on each side that SheetPainter::Draw
    // uses.
    return {width + 8 * scale, height + 2 * scale};
}

std::string CaptionInTwoLines(const QFontMetrics& metrics, const std::string& caption, int room) {
    const auto width = [&](const std::string& text) {
        return metrics.horizontalAdvance(plat::ToQString(text));
    };
    const int whole = width(caption);
    // A caption that already fits, or already holds a line feed, comes back unchanged.
    if (whole <= room || caption.find('\n') != std::string::npos) return caption;
    std::string best = caption;
    int narrowest = whole;
    // Every space is tried, and the split whose wider half is narrowest wins. On a tie the earlier
    // split is kept. With no spaces, or no split narrower than the whole, the caption returns
    // unsplit even though it is wider than room.
    for (size_t at = caption.find(' '); at != std::string::npos; at = caption.find(' ', at + 1)) {
        const int wider = std::max(width(caption.substr(0, at)), width(caption.substr(at + 1)));
        if (wider < narrowest) {
            narrowest = wider;
            best = caption.substr(0, at) + "\n" + caption.substr(at + 1);
        }
    }
    return best;
}

int32_t GlyphDotPixels(int lineHeight, int32_t scale, int32_t dotsHigh) {
    // Rounded, so that each font size in the View menu moves the dots with the text.
    const int32_t dot = std::max(kMinDotPixels * scale, (lineHeight + kDotsPerLine / 2) / kDotsPerLine);
    if (dotsHigh <= kGlyphLineDots) return dot;
    // Taller glyphs shrink the dot so that a glyph line stays near kGlyphLineDots dots of the
    // unshrunk size. For example, dot 3 and dotsHigh 24 give (51+12)/24 = 2, and the result is
    // never below scale.
    return std::max(scale, (dot * kGlyphLineDots + dotsHigh / 2) / dotsHigh);
}

int32_t PaperGlyphDotPixels(int rowHeight, int32_t dotsHigh) {
    // The result is floored. A 20-pixel row of 7-dot glyphs gives 18/7 = 2. A dotsHigh of 0 is
    // treated as 1, and the result is at least 1.
    return std::max(1, (rowHeight - 2) / std::max(1, dotsHigh));
}

std::optional<QSize> GlyphRoom(const std::function<void(CellCanvas&, const CellRect&)>& paint, int lineHeight,
                               int32_t scale, bool paper) {
    GlyphNote note;
    const CellRect rect{0, 0, kMeasureExtent, kMeasureExtent};
    // paint must report through NoteGlyphs during this call, because note lives only on this stack
    // frame.
    paint(note, rect);
    if (note.perLine <= 0 || note.lines <= 0) return std::nullopt;
    // On paper the row handed over is the text line plus 2*scale.
    const int32_t dot = paper ? PaperGlyphDotPixels(lineHeight + 2 * scale, note.dotsHigh)
                              : GlyphDotPixels(lineHeight, scale, note.dotsHigh);
    // Each glyph takes dotsWide dots plus a 1-pixel gap, and 2 pixels of border are added. For
    // example, 20 glyphs 5 dots wide at dot 2 on one 7-dot line give 20*11+2 = 222 by 14+2 = 16.
    return QSize(note.perLine * (dot * note.dotsWide + 1) + 2,
                 note.lines * dot * note.dotsHigh + (note.lines == 2 ? 4 : 2));
}

} // namespace SheetBuilder
