/*
 * Site sheets start at row 0 and take their entry count from the image. A deletion leaves the row
 * number unchanged.
 */
#include "adjust/ui/iuiSh_MchAdj.h"

#include "adjust/AdjustVocabulary.h"

#include <cstdio>

namespace adj {

void iuiSh_MchAdj::Build() {
    ::iuiSh_Mch::Build();
    if (Kind() != 'R' || !Style().title) return;
    char site[16];
    // The site is shown one-based and padded to three places, so site 0 reads "  1".
    std::snprintf(site, sizeof site, "%3d", Site() + 1);
    ShowCaption(" " + *Style().title + " (Site:" + site + ")");
}

int32_t iuiSh_MchAdj::SiteFirstRow(int32_t) const {
    return 0;
}

int32_t iuiSh_MchAdj::SiteCount(int32_t site) const {
    return GetSiteRange(Engine().Host().Image(), site).count;
}

int32_t iuiSh_MchAdj::RowAfterRemoval(int32_t row, int32_t, int32_t) const {
    return row;
}

} // namespace adj
