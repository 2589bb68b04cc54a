/*
 * Measures multi-line text and keeps rectangles on screen. MeasureText takes the widest line and
 * sums the line heights. The other functions move a control over its form, or a form's saved
 * bounds back into the work area, by fixing each edge in turn.
 */
#include "foundation/Placement.h"

#include "foundation/TextUtil.h"

#include <algorithm>

// A text without line feeds is one line, and an empty text measures as one empty line.
TextExtent MeasureText(const TextMeasurer& canvas, const std::string& text) {
    TextExtent extent;
    for (const std::string& line : SplitFields(text, "\n")) {
        extent.width = std::max(extent.width, canvas.TextWidth(line));
        extent.height += canvas.TextHeight(line);
    }
    return extent;
}

void CenterOnForm(plat::Rect& control, const plat::Rect& form) {
    control.left = form.left + (form.width - control.width) / 2;
    control.top = form.top + (form.height - control.height) / 2;
    ClampToWorkArea(control);
}

// Right and bottom are fixed before left and top, so the top left wins: a 900-wide control in an
// 800-wide area starting at 0 goes to left -100, then to 0.
void ClampToWorkArea(plat::Rect& control) {
    const plat::Rect work = plat::Screen().WorkArea();
    if (control.Right() > work.Right()) control.left = work.Right() - control.width;
    if (control.left < work.left) control.left = work.left;
    if (control.Bottom() > work.Bottom()) control.top = work.Bottom() - control.height;
    if (control.top < work.top) control.top = work.top;
}

// The left test uses the form's right edge. With the area starting at 0, margin 20 and width 300,
// a form at -400 moves to 20 - 300 = -280, leaving 20 pixels inside. The top gets no margin.
void KeepFormReachable(plat::Rect& form, const plat::Rect& workArea, int margin) {
    if (workArea.Right() - margin < form.left) form.left = workArea.Right() - margin;
    if (workArea.Bottom() - margin < form.top) form.top = workArea.Bottom() - margin;
    if (form.left + form.width < workArea.left + margin) form.left = workArea.left + margin - form.width;
    if (form.top < workArea.top) form.top = workArea.top;
}

void RestoreFormBounds(plat::Rect& form, const plat::Rect& workArea, int margin, int minWidth,
                       int minHeight) {
    // The max keeps clamp's bounds ordered when the work area is smaller than the minimum; the
    // minimum then wins.
    form.width = std::clamp(form.width, minWidth, std::max(minWidth, workArea.width));
    form.height = std::clamp(form.height, minHeight, std::max(minHeight, workArea.height));
    KeepFormReachable(form, workArea, margin);
}
