/*
 * Pastes clipboard rows over an image's rows and holds the program's one clipboard. StoreOne loads
 * the destination row into scratch, then writes a copy of the clipboard record that takes the
 * destination's bank bits and reference-C switch, and under PasteKeepingAttributes also its
 * reference and site-mark flags.
 */
#include "image/datClipCh.h"

#include "platform/Fatal.h"

#include <utility>

namespace {
datClipCh* gClipboard = nullptr;
}

void datClipCh::StoreOne(cmcEeprom& image, int32_t k, int32_t row, datCh& record) {
    scratch->SetImage(&image);
    // The destination must be read here, before cmcClipCh::StoreOne writes the copy over that row.
    scratch->Load(k, row);
    // The clipboard's own record stays as copied: the flags are the destination's business.
    datCh out = record;
    if (keepAttributes) {
        out.isRefA = scratch->isRefA;
        out.isRefB = scratch->isRefB;
        out.isRefC = scratch->isRefC;
        out.siteMark = scratch->siteMark;
        out.siteMarkClear = scratch->siteMarkClear;
    }
    KeepPositionFlags(out, *scratch);
    cmcClipCh::StoreOne(image, k, row, out);
}

void datClipCh::KeepPositionFlags(datCh& out, const datCh& destination) const {
    out.refCOff = destination.refCOff;
    out.smarTrunkBank = destination.smarTrunkBank;
    out.ltrBank = destination.ltrBank;
}

void datClipCh::PasteKeepingAttributes(cmcEeprom& image, int32_t k, int32_t first, int32_t n) {
    keepAttributes = true;
    Paste(image, k, first, n);
    // Cleared afterwards so that a later plain Paste carries the pasted rows' references along.
    keepAttributes = false;
}

datClipCh& ProgramClipboard() {
    if (!gClipboard) plat::Fatal("No channel clipboard.");
    return *gClipboard;
}

datClipCh* SetProgramClipboard(datClipCh* clipboard) {
    // Only the pointer is swapped; whoever set the clipboard still owns it.
    return std::exchange(gClipboard, clipboard);
}
