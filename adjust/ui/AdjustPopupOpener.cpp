/*
 * Opens this program's own bit-field and glyph editors in place of the shared host's. Each is
 * built on the opener's cell engine and is then left to run on its own.
 */
#include "adjust/ui/AdjustPopupOpener.h"

#include "adjust/ui/cuiCEditAdj.h"
#include "adjust/ui/cuiFBitsRAdj.h"
#include "cells/CellEngine.h"
#include "foundation/Globals.h"

namespace adj {

// The editors own themselves from here on, as the shared host's do.
void AdjustPopupOpener::OpenBitsEditor(const cmcCellCapsule& request, cmcGTex* texts, int32_t value,
                                       int32_t firstDigit, int32_t lastDigit, int32_t style,
                                       int32_t markStyle, const std::string& dialogKey) {
    // A null text table falls back to the program-wide gGTex.
    new adj::cuiFBitsRAdj(Engine(), request, texts ? *texts : *gGTex, value, firstDigit, lastDigit, style,
                          markStyle, dialogKey);
}

void AdjustPopupOpener::OpenCharEditor(const cmcCellCapsule& request, int32_t dotSize, int32_t width,
                                       int32_t height, const std::vector<uint8_t>& dots) {
    // The glyph editor also gets the opener's tool images for its buttons.
    new adj::cuiCEditAdj(Engine(), request, dotSize, width, height, dots, ToolImages());
}

} // namespace adj
