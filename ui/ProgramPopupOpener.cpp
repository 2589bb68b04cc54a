/*
 * Answers the engine's pop-up requests by creating the matching editor window. The hosting part is
 * constructed with the engine's host and this opener. Each editor is created on the heap and not
 * kept here. Only list pop-ups are remembered, in a guarded pointer that empties when that pop-up
 * is destroyed. A null text table falls back to the global one, and the tool-bar pictures are
 * built on first use.
 */
#include "ui/ProgramPopupOpener.h"

#include "cells/CellEngine.h"
#include "foundation/Globals.h"
#include "ui/AppIcons.h"
#include "ui/cuiCEdit.h"
#include "ui/cuiFBitsR.h"
#include "ui/cuiFText.h"
#include "ui/cuiFlector.h"
#include "ui/indFlector.h"

namespace {

// A null table means the program's global texts, gGTex.
cmcGTex& TextsOr(cmcGTex* texts) {
    return texts ? *texts : *gGTex;
}

} // namespace

ProgramPopupOpener::ProgramPopupOpener(const CellEngine& engine)
    : engine_(engine), lent_(engine.Host(), this) {}

ProgramPopupOpener::~ProgramPopupOpener() = default;

// The hosts own themselves from here on: each goes when its pop-up closes.
void ProgramPopupOpener::OpenList(const cmcCellCapsule& request, int32_t listCellId, int32_t currentValue,
                                  cmcGTex* texts, const std::string& listKey) {
    // last_ is a QPointer, so LastOpened returns null once this pop-up is destroyed.
    last_ = new cuiFlector(engine_, request, listCellId, currentValue, TextsOr(texts), listKey);
}

void ProgramPopupOpener::OpenChannelList(const cmcCellCapsule& request, int32_t listCellId, cmcGTex* texts,
                                         const std::string& listKey, const std::string& text) {
    // A channel list always opens with 0 as its current value.
    last_ = new indFlector(engine_, request, listCellId, 0, TextsOr(texts), listKey, text);
}

void ProgramPopupOpener::OpenBitsEditor(const cmcCellCapsule& request, cmcGTex* texts, int32_t value,
                                        int32_t firstDigit, int32_t lastDigit, int32_t style,
                                        int32_t markStyle, const std::string& dialogKey) {
    // An empty dialog key: the editor's own sheet.
    new cuiFBitsR(engine_, request, TextsOr(texts), value, firstDigit, lastDigit, style, markStyle,
                  dialogKey);
}

void ProgramPopupOpener::OpenTextEditor(const cmcCellCapsule& request, cmcGTex* texts,
                                        const std::string& bytes, bool openedByEnter, int32_t maxLength) {
    new cuiFText(engine_, request, TextsOr(texts), bytes, openedByEnter, maxLength);
}

void ProgramPopupOpener::OpenCharEditor(const cmcCellCapsule& request, int32_t dotSize, int32_t width,
                                        int32_t height, const std::vector<uint8_t>& dots) {
    new cuiCEdit(engine_, request, dotSize, width, height, dots, ToolImages());
}

const ImageList* ProgramPopupOpener::ToolImages() const {
    // The list is built on the first call and cached. Later calls return the same list, and
    // mutable allows this from a const method.
    if (!toolImages_) toolImages_ = MakeToolBarImageList();
    return &*toolImages_;
}
