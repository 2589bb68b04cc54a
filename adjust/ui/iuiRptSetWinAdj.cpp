/*
 * The constructor only passes a variant to the shared repeater-site window. Every difference from
 * the cloning program lives in that variant's fields.
 */
#include "adjust/ui/iuiRptSetWinAdj.h"

#include "adjust/ui/iuiSh_MchAdj.h"

namespace adj {

namespace {

::iuiRptSetWin::Variant AdjustVariant() {
    ::iuiRptSetWin::Variant v;
    v.fileButtons = false;
    // Each site sheet the window makes is the adjustment one, tied to the window's opening
    // request.
    v.makeSheet = [](const CellEngine& engine, QWidget* parent, const cmcCellCapsule& opening, cmcGTex& texts,
                     const std::string& name,
                     const cuiSheet::ImageList* images) -> std::unique_ptr<::iuiSh_Mch> {
        return std::make_unique<adj::iuiSh_MchAdj>(engine, parent, &opening, 0, 0, texts, name, images);
    };
    v.redrawEvent = evBankNodeTextFromImage;
    v.asksBeforeRestoring = false;
    return v;
}

} // namespace

iuiRptSetWinAdj::iuiRptSetWinAdj(const CellEngine& engine, QWidget* owner, const std::string& caption,
                                 cmcGTex& texts, const std::string& name, const cuiSheet::ImageList* images,
                                 const cmcCellCapsule& opening)
    : ::iuiRptSetWin(engine, owner, caption, texts, name, images, opening, {}, AdjustVariant()) {}

} // namespace adj
