/*
 * Fills a repeater or channel sheet from the working image according to its kind letter. SetParams
 * reads the kind and, for 'R', takes the site's first pool row and entry count. SetRowDirective
 * sizes the channel loop from these, or from the scan-selection bank for 'C', and OnLayoutRow
 * passes the first pool row as channel parameter 0 of the loop's first row. A printer walk given
 * through SetPrintWalk replaces the site and turns on the print-only lines and the site header.
 * Bus events answer bank and site queries and redraw the caption.
 */
#include "ui/iuiSh_Mch.h"

#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/DynamicCapacity.h"
#include "platform/QtText.h"
#include "ui/PrintWalk.h"
#include "ui/QtConvert.h"
#include "ui/iuiSh_Common.h"

#include <QLabel>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t kPoolRows = 2560;
constexpr ColorValue kClYellow = 0x00FFFF;

} // namespace

iuiSh_Mch::iuiSh_Mch(const CellEngine& engine, QWidget* parent, const cmcCellCapsule* opening,
                     int32_t initialCellId, int32_t initialIndex, cmcGTex& texts, const std::string& name,
                     const ImageList* images)
    : iuiSh_RowStock(engine, parent, opening, initialCellId, initialIndex, texts, name, images) {
    // Without an opening request or its cell the site stays 0, which shows as site 1.
    if (opening && opening->cell) site_ = opening->cell->index;
}

void iuiSh_Mch::SetPrintWalk(const PrintWalk* walk) {
    walk_ = walk;
    // SetParams reads site_, so the walk's site only reaches the first row and count if this runs
    // before SetParams.
    if (Walk().active) site_ = Walk().site;
}

const PrintWalk& iuiSh_Mch::Walk() const {
    // One shared default walk stands in for every sheet without a walk, so callers never test for
    // null.
    static const PrintWalk idle;
    return walk_ ? *walk_ : idle;
}

std::string iuiSh_Mch::SetParams(const std::string& params) {
    cuiSheet::SetParams(params);
    std::string text = params;
    TrimBlanks(text);
    // Only the first non-blank character counts: "Repeater" and "R" both give 'R', and empty
    // parameters give kind 0, a plain list.
    kind_ = text.empty() ? 0 : text.front();
    // An invalid site leaves the first row and count as they were (0 from construction), so the
    // loop then shows only the empty row.
    if (kind_ == 'R' && IsValidSite(site_)) {
        firstIndex_ = SiteFirstRow(site_);
        count_ = std::max(SiteCount(site_), 0);
    }
    return GetParams();
}

void iuiSh_Mch::SetRowDirective(const std::string& text) {
    if (text.starts_with("Only_Print")) {
        // Lines only a printed sheet shows.
        if (!Walk().active) SkipLinesOf(Lines(), text, std::string("Only_Print").size());
    } else if (text.starts_with("LoopFrom") && text.find(' ') == std::string::npos) {
        if (GetPrinter()) {
            // Paper shows the site's entries and no row for a new one.
            StartChannelLoop(count_);
        } else if (kind_ == 'R') {
            // The site's entries plus the empty row for a new one: 5 entries give 6 loop rows.
            StartChannelLoop(count_ + 1);
        } else if (kind_ == 'C' && ShowsScanSelectionBank()) {
            const int32_t bank = Engine().Host().ScanSelectionBank();
            const int32_t chosen =
                IsValidBank(bank) ? std::max(GetBankChannelCount(Engine().Host().Image(), bank), 0) : 0;
            // An empty bank shows no channel row at all.
            if (chosen == 0) ++Lines().skip;
            StartChannelLoop(chosen);
        } else {
            // Other kinds only mark where the loop starts and its first row; the loop count stays
            // as the lines set it.
            Lines().loopFrom = Lines().currentLine;
            SetFirstLoopRow(static_cast<int32_t>(Lines().rows.size()));
        }
    } else {
        cuiSheet::SetRowDirective(text);
    }
}

void iuiSh_Mch::OnLayoutRow(int32_t row) {
    if (row == FirstLoopRow()) SetChParam(0, firstIndex_);
}

int32_t iuiSh_Mch::PoolCount() const {
    // An invalid site counts as empty, so row events shrink the sheet down to the empty row.
    return IsValidSite(site_) ? SiteCount(site_) : 0;
}

int32_t iuiSh_Mch::SiteFirstRow(int32_t site) const {
    return GetSiteFirstChannel(Engine().Host().Image(), site);
}

int32_t iuiSh_Mch::SiteCount(int32_t site) const {
    return GetSiteChannelCount(Engine().Host().Image(), site);
}

std::string iuiSh_Mch::GetTitle() const {
    // The site's header belongs to the printed walk over the sites.
    if (!Walk().sitePass) return std::string();
    char number[16];
    // Padded to three places: site index 4 shows as "  5".
    std::snprintf(number, sizeof number, "%3d", site_ + 1);
    return Texts().GetTextLine("GI_AppInd_RptSheet_Printer_Head", 0) + " (Site:" + number + ")";
}

int32_t iuiSh_Mch::IsPrintable() const {
    return cuiSheet::IsPrintable() != 0 && count_ > 0 ? 1 : 0;
}

std::string iuiSh_Mch::Caption() const {
    return TitleLabel() ? plat::FromQString(TitleLabel()->text()) : std::string();
}

void iuiSh_Mch::RefreshCaption() {
    if (!TitleLabel() || !Style().title) return;
    const cmcEeprom& image = Engine().Host().Image();
    const int32_t left = std::max(
        MaxFittingCount(image, kCategoryRepeater, kPoolRows - GetTotalSiteChannels(image), site_), 0);
    char text[64];
    std::snprintf(text, sizeof text, " - Site:%3d  (Left CH - %4d)", site_ + 1, left);
    ShowCaption(" " + *Style().title + text);
}

void iuiSh_Mch::ShowCaption(const std::string& text) {
    if (!TitleLabel()) return;
    TitleLabel()->setText(plat::ToQString(text));
    QPalette pal = TitleLabel()->palette();
    pal.setColor(QPalette::WindowText, ToQColor(kClYellow, pal));
    TitleLabel()->setPalette(pal);
    TitleLabel()->update();
}

void iuiSh_Mch::OnKindEvent(const cmcEvent& ev) {
    switch (ev.type) {
    case evQueryBank:
        // A repeater sheet belongs to no bank: it answers bank 0 with its first pool row.
        if (ev.mode == evModeSentWithAnswer) gEvMan->Answer(0, firstIndex_);
        break;
    case evQuerySite:
        if (ev.mode == evModeSentWithAnswer) gEvMan->Answer(site_, 0);
        break;
    case evRefreshCaption:
        // Only site sheets retitle, and a subclass can turn this off through FollowsCaption.
        if (kind_ == 'R' && FollowsCaption()) RefreshCaption();
        break;
    default:
        break;
    }
}
