/*
 * Shifts channel rows and repeater-site entries when a row is inserted or removed, and routes row
 * events to HandleRowEventOn with one table for the banks and one for the sites. Each shift moves
 * records one at a time with MoveRecord. The freed row is then refilled from the reference image
 * by CopyChannelKeepFlags.
 */
#include "adjust/AdjustRowEvents.h"

#include "adjust/AdjustRecords.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "image/RowEdit.h"

namespace adj {

namespace {

// The number of entries of one site, used both as its table size and as its limit.
constexpr int32_t kSiteEntries = 20;
// Mark bit 4, which Load takes from the flag of the row's bank.
constexpr uint8_t kPositionMark = 0x10;

void MoveRecord(cmcEeprom& image, int32_t kind, int32_t from, int32_t to) {
    datChAdj at(&image);
    at.Load(kind, to);
    // The destination keeps its own bank-flag mark, while marks 0..3 travel with the moved record.
    const uint8_t kept = at.marks & kPositionMark;
    datChAdj moved(&image);
    moved.Load(kind, from);
    moved.marks = static_cast<uint8_t>((moved.marks & ~kPositionMark) | kept);
    moved.Store(kind, to);
}

// A site's entries are a table of their own, counted from 0.
int32_t FirstOfSite(const cmcEeprom&, int32_t) {
    return 0;
}
int32_t NoTotal(const cmcEeprom&) {
    return 0;
}

} // namespace

void CopyChannelKeepFlags(cmcEeprom& image, cmcEeprom& source, int32_t kind, int32_t row, int32_t& change) {
    datChAdj own(&image);
    own.Load(kind, row);
    datChAdj from(&source);
    from.Load(kind, row);
    // The row's own marks are kept. The record is then rebound to image, so Store writes into
    // image and not into source.
    from.marks = own.marks;
    from.image = &image;
    from.Store(kind, row);
    change |= kChangeRowRewritten;
}

void ImageRemoveRow(cmcEeprom& image, cmcEeprom& reference, int32_t count, int32_t kind, int32_t row, int32_t,
                    int32_t& change) {
    if (row < 0 || row >= count) return;
    // With count 5 and row 1, rows 2, 3 and 4 move down to 1, 2 and 3, and row 4 is refilled from
    // the reference.
    for (int32_t r = row; r <= count - 2; ++r)
        MoveRecord(image, kind, r + 1, r);
    adj::CopyChannelKeepFlags(image, reference, kind, count - 1, change);
    change |= kChangeRowsShifted;
}

void ImageInsertRow(cmcEeprom& image, cmcEeprom& reference, int32_t count, int32_t kind, int32_t row, int32_t,
                    int32_t& change) {
    if (row < 0 || row >= count) return;
    // The last row's content is overwritten first and lost. The opened row then takes the
    // reference's content.
    for (int32_t r = count - 1; r >= row + 1; --r)
        MoveRecord(image, kind, r - 1, r);
    adj::CopyChannelKeepFlags(image, reference, kind, row, change);
    change |= kChangeRowsShifted;
}

int32_t HandleRowEvent(const cmcEvent& ev, cmcEeprom& image, cmcEeprom& reference, int modelClass) {
    static const RowEventTable channels{layout::kChannelRows, layout::kBanks,      0xFFFF,
                                        GetBankChannelCount,  SetBankChannelCount, GetBankFirstChannel,
                                        GetTotalBankChannels, ImageInsertRow,      ImageRemoveRow};
    // The pool table passes site-relative row numbers, because datChAdj adds the current site's
    // first entry itself.
    static const RowEventTable pool{kSiteEntries,        layout::kSites, kSiteEntries, GetSiteChannelCount,
                                    SetSiteChannelCount, FirstOfSite,    NoTotal,      ImageInsertRow,
                                    ImageRemoveRow};
    return HandleRowEventOn(ev, image, reference, channels, modelClass, pool, kindAdjRepeaterPool);
}

} // namespace adj
