#pragma once
#include "cells/SheetLines.h"

#include <QFontMetrics>
#include <QPointer>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class CellCanvas;
class QFrame;
class QLabel;
class QWidget;
class cuiGrid;
struct CellRect;

// The pieces a sheet is built of that need nothing of the sheet's cells: the
// panels it shows in, the basic cell's text and the room cells take.
namespace SheetBuilder {

// The title panel (when the style has a title) and the sheet panel with its
// grid, hidden, laid out one above the other in parent.
struct Panels {
    QPointer<QFrame> title;
    QPointer<QLabel> titleLabel;
    QPointer<QFrame> sheet;
    QPointer<cuiGrid> grid;
};
Panels MakePanels(QWidget* parent, const SheetStyle& style, bool listMode);

// The "<Name>_BasicCell" text with the font size the sheet is drawn at: a
// fixed height when given (not 0), else the user's zoom in percent, and on
// paper the style's print ratio on top.
std::string BasicCellText(const std::string& basic, int32_t fontHeight, int32_t zoom, bool printing,
                          int32_t printFontRatio);

// The room a caption of one or more lines takes in a cell at the scale.
QSize CaptionRoom(const QFontMetrics& metrics, const std::string& caption, int32_t scale);

// A caption wider than room split at the blank that leaves its two lines
// narrowest, when that makes it narrower; else the caption as it is.
std::string CaptionInTwoLines(const QFontMetrics& metrics, const std::string& caption, int room);

// Pixels a dot of glyphs dotsHigh dots tall takes beside text lines of that
// height, at the scale: a whole number, a seventh of a line and two at the
// least, and for glyphs taller than a mobile display's small ones no more
// than keeps them at that height.
int32_t GlyphDotPixels(int lineHeight, int32_t scale, int32_t dotsHigh);

// Pixels a dot of glyphs dotsHigh dots tall takes on paper, where a glyph
// line fills a row of that height and no more: a printer's dots are fine
// enough that names still read at a text line's height, and long name lists
// print on half the paper of rows as tall as the screen's.
int32_t PaperGlyphDotPixels(int rowHeight, int32_t dotsHigh);

// The room a cell that paints radio-display glyphs takes at whole pixels a
// dot beside text lines of that height, on paper at a text row a glyph line;
// none when it paints none. paint lets the cell's owner paint it on a canvas
// that only notes the glyphs laid out.
std::optional<QSize> GlyphRoom(const std::function<void(CellCanvas&, const CellRect&)>& paint, int lineHeight,
                               int32_t scale, bool paper);

} // namespace SheetBuilder
