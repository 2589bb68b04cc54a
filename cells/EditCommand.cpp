/*
 * Carries out the row commands of the channel and repeater sheets (copy, paste, move, clear,
 * delete and insert) on a datCh record's image, and swaps the rows of two neighbouring banks or
 * sites. EditCommand dispatches each command to a helper. The helper narrows the request's
 * selection, or the current row, to the rows the sheet shows, asks for confirmation when rows with
 * data would be lost, changes the image, and writes the resulting selection and jump back into the
 * request. Insert and delete do not edit the tables themselves. They send row events through the
 * global event manager and compare the bank's or site's row count before and after. Inserts then
 * repack the image through the host's document and take the row out again when packing fails.
 * Status and error texts come from the global text table.
 */
#include "cells/EditCommand.h"

#include "cells/AppManager.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/TextConv.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/DynamicCapacity.h"
#include "image/ImagePacking.h"
#include "image/RecordLayout.h"
#include "image/RowEdit.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "image/datClipCh.h"
#include "platform/Fatal.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <string>

namespace {

// The most pool entries one site may hold; RoomForOneMore refuses a new entry once a site has this
// many.
constexpr int32_t kMaxSiteEntries = 20;

// Whether the program deletes and inserts rows of this kind as pool entries.
bool IsPoolKind(const CellFrameNumbers& numbers, int32_t kind) {
    // kNone marks a program with no pool kind, so then no kind counts as pool, not even one equal
    // to kNone.
    const int32_t pool = numbers.poolRowKind;
    return pool != CellFrameNumbers::kNone && kind == pool;
}

cmcGTex& Texts() {
    // Every message lookup goes through here, and a missing text table is fatal.
    if (!gGTex) plat::Fatal("No text table for the message.");
    return *gGTex;
}

void StatusText(const std::string& text, bool post) {
    // With no event manager nothing is shown; post picks PostText over SendText.
    if (!gEvMan) return;
    if (post) {
        gEvMan->PostText(evStatusText, clWindowText, clBtnFace, text);
    } else {
        gEvMan->SendText(evStatusText, clWindowText, clBtnFace, text);
    }
}

void Status(const char* key, bool post) {
    // The event manager is checked before the key is looked up, so with no event manager a missing
    // text table is not fatal here.
    if (gEvMan) StatusText(Texts().GetText(key), post);
}

void ErrorBox(const CellHost& host, const char* key) {
    // The box text may span several lines, and its caption is the host program's.
    plat::ShowMessageBox(GetMultiLineText(Texts(), key), host.Program().BoxCaption(Texts()),
                         plat::MB_OK | plat::MB_ICONERROR);
}

void Post(int32_t type, intptr_t p2 = 0) {
    if (gEvMan) gEvMan->Post(type, 0, p2);
}

// An inclusive row range, where first > last means empty. Within produces an empty range when the
// selection lies outside the sheet's rows.
struct Rows {
    int32_t first;
    int32_t last;
    bool Empty() const { return first > last; }
    int32_t Count() const { return last - first + 1; }
};

// The selected rows, or the current row alone.
Rows Selection(const cmcCellCapsule& request, const datCh& record) {
    if (!request.rangeSelected) return {record.index, record.index};
    // A selection dragged upwards arrives reversed: rangeFirst 9 and rangeLast 4 give rows 4..9.
    return {std::min(request.rangeFirst, request.rangeLast), std::max(request.rangeFirst, request.rangeLast)};
}

Rows Within(Rows rows, int32_t first, int32_t last) {
    // The overlap of two ranges: rows 4..9 within 6..20 give 6..9, and rows 4..5 within 6..20 give
    // the empty 6..5.
    return {std::max(rows.first, first), std::min(rows.last, last)};
}

void CopyRows(cmcCellCapsule& request, datCh& record, int32_t firstRow, int32_t lastRow) {
    // Nothing is copied when the current row is not one the sheet shows.
    if (record.index < firstRow || record.index > lastRow) return;
    const Rows rows = Within(Selection(request, record), firstRow, lastRow);
    ProgramClipboard().Copy(*record.image, record.kind, rows.first, rows.Count());
    // Answers with the copied range, so the sheet selects what went to the clipboard.
    request.rangeRequest = true;
    request.rangeFirst = rows.first;
    request.rangeLast = rows.last;
    Status("GI_AppMess_S_Copy", false);
}

void PasteRows(const CellHost& host, cmcCellCapsule& request, datCh& record, int32_t firstRow,
               int32_t lastRow) {
    const int32_t at = record.index;
    datClipCh& clip = ProgramClipboard();
    // The clipboard must hold rows of this record's kind.
    if (!clip.CanPaste(record.kind)) {
        Status("GI_AppMess_S_PasteNothing", false);
        return;
    }
    if (at < firstRow || at > lastRow) {
        Status("GI_AppMess_S_PasteNoRow", false);
        return;
    }
    // The paste stops at the last row of the bank or site.
    const int32_t n = std::min(lastRow - at + 1, clip.Count());
    // Confirmation is asked only when one of the target rows holds data; cancelling leaves the
    // image untouched.
    if (!RowsEmpty(record, at, at + n - 1) &&
        ConfirmOkCancel(host.Program(), "GI_AppMess_Conv_Overwrite") != plat::IDOK)
        return;
    clip.PasteKeepingAttributes(*record.image, record.kind, at, n);
    // A single row is redrawn alone; more rows redraw the whole sheet.
    if (n == 1) {
        Post(evRedrawRow, at);
    } else {
        Post(evRedrawSheet);
    }
    // Reloaded so the record holds the pasted contents of the current row.
    record.Reload();
    request.rangeRequest = true;
    request.rangeFirst = at;
    request.rangeLast = at + n - 1;
    // A shortened paste names three numbers: in the example above, 3 pasted, 5 on the clipboard
    // and 2 left out.
    if (n == clip.Count()) {
        StatusText(FormatOneNumber(Texts().GetText("GI_AppMess_S_Paste"), n), false);
    } else {
        const std::string cut = Texts().GetText("GI_AppMess_S_PasteCut");
        StatusText(FormatOneNumber(FormatOneNumber(FormatOneNumber(cut, n), clip.Count()), clip.Count() - n),
                   false);
    }
}

// Moves the block and answers with the block's new place.
bool MoveRows(cmcCellCapsule& request, cmcEeprom& image, int32_t kind, Rows block, int32_t step,
              int32_t lowest, int32_t highest) {
    // When MoveRowBlock refuses, the request is left as it was and false goes back.
    if (!MoveRowBlock(image, kind, block.first, block.last, step, lowest, highest)) return false;
    request.rangeRequest = true;
    request.rangeFirst = block.first + step;
    request.rangeLast = block.last + step;
    request.jumpRequest = 1;
    // The jump goes to the block's leading edge. Rows 4..6 moved down by 1 become 5..7 and jump to
    // 7; moved up, they become 3..5 and jump to 3.
    request.jumpIndex = step > 0 ? block.last + step : block.first + step;
    return true;
}

void ClearSelectedRows(CellHost& host, cmcCellCapsule& request, datCh& record, int32_t firstRow,
                       int32_t lastRow) {
    // Only kinds for which datCh::FieldFlag holds can be cleared.
    if (!datCh::FieldFlag(record.kind)) return;
    const Rows rows = Within(Selection(request, record), firstRow, lastRow);
    if (rows.Empty()) return;
    // Clearing always asks, even for empty rows, unlike paste and delete.
    if (ConfirmOkCancel(host.Program(), "GI_AppMess_Conv_Clear") != plat::IDOK) return;
    // The document's reference image goes along with the sheet's image. Nothing in this helper
    // posts a redraw.
    ClearRows(*record.image, host.Document().ReferenceImage(), record.kind, rows.first, rows.last);
    Status("GI_AppMess_S_Clear", false);
}

// Removes exactly the selected rows of the sheet's bank or site: the rows go
// one by one, each time the first of them, so the current row plays no part.
void DeleteRows(CellHost& host, const CellFrameNumbers& numbers, cmcCellCapsule& request, datCh& record,
                int32_t firstRow, int32_t lastRow, int32_t unit) {
    const bool pool = IsPoolKind(numbers, record.kind);
    // Only channel rows and pool entries can be deleted.
    if (!IsChannelKind(record.kind) && !pool) return;
    const Rows rows = Within(Selection(request, record), firstRow, lastRow);
    if (rows.Empty()) return;
    // Deleting rows that are all empty needs no confirmation.
    if (!RowsEmpty(record, rows.first, rows.last) &&
        ConfirmOkCancel(host.Program(), "GI_AppMess_Conv_Delete") != plat::IDOK)
        return;
    datCh row(record.image);
    if (pool) {
        // Site marks on the entries to be removed are cleared and stored before any entry is
        // removed.
        for (int32_t n = rows.first; n <= rows.last; ++n) {
            if (!row.Load(record.kind, n).siteMark) continue;
            row.siteMarkClear = true;
            row.Store(record.kind, n);
        }
        // n only counts the sends; whether a row goes is up to the event's handler.
        for (int32_t n = rows.first; n <= rows.last; ++n)
            if (gEvMan) gEvMan->Send(evRemovePoolRow, unit, rows.first);
    } else {
        // If any selected row has isRefA or isRefB set, the whole delete is refused with the error
        // box. A row with isRefC is removed after its refCOff is set; if several rows hold isRefC,
        // only the last one found gets it.
        bool holdsRefAOrB = false;
        int32_t refC = -1;
        for (int32_t n = rows.first; n <= rows.last; ++n) {
            row.Load(record.kind, n);
            holdsRefAOrB = holdsRefAOrB || row.isRefA || row.isRefB;
            if (row.isRefC) refC = n;
        }
        if (holdsRefAOrB) {
            ErrorBox(host, "GI_AppMess_ChErr_DelPrio");
        } else {
            if (refC >= 0) {
                row.Load(record.kind, refC);
                row.refCOff = true;
                row.Store(record.kind, refC);
            }
            // Held across the remove events below, so the host knows channel rows are being
            // deleted while they run.
            const CellHost::RowsDeleting deleting(host);
            for (int32_t n = rows.first; n <= rows.last; ++n)
                if (gEvMan) gEvMan->Send(evRemoveChannelRow, unit, rows.first);
        }
    }
    // No range is answered back, and the cursor jumps to rows.first.
    request.rangeRequest = false;
    request.jumpRequest = 1;
    request.jumpIndex = rows.first;
    Post(evRedrawSheet);
    Status("GI_AppMess_S_Delete", true);
}

// Whether one more row fits the bank or site: in its table, in the site's
// limit and in the radio's dynamic area.
bool RoomForOneMore(const CellFrameNumbers& numbers, const cmcEeprom& image, bool pool, int32_t unit) {
    // fits is the program's own test of the dynamic area, asked here for room for one more entry
    // of the given category in this unit.
    const FitsTest fits = numbers.fitsDynamicArea;
    // A pool entry needs room in the pool table, must stay under its site's 20-entry limit and
    // needs room in the dynamic area. A channel needs room in the channel table and in the dynamic
    // area.
    if (pool) {
        return GetTotalSiteChannels(image) < layout::kPoolRows &&
               GetSiteChannelCount(image, unit) < kMaxSiteEntries && fits(image, kCategoryRepeater, 1, unit);
    }
    return GetTotalBankChannels(image) < layout::kChannelRows && fits(image, kCategoryChannel, 1, unit);
}

int32_t UnitCount(const cmcEeprom& image, bool pool, int32_t unit) {
    // The row count of the bank or site, compared before and after an insert event to see whether
    // the insert took effect.
    return pool ? GetSiteChannelCount(image, unit) : GetBankChannelCount(image, unit);
}

// Inserts as many empty rows as are selected, before the first selected row.
void InsertRows(CellHost& host, const CellFrameNumbers& numbers, cmcCellCapsule& request, datCh& record,
                int32_t unit) {
    const bool pool = IsPoolKind(numbers, record.kind);
    if (!IsChannelKind(record.kind) && !pool) return;
    // Unlike delete, the selection is not clipped to the sheet's rows.
    const Rows rows = Selection(request, record);
    const int32_t at = rows.first;
    // At most one whole table's worth of rows. For example, selected rows 3..5 insert three rows
    // before row 3.
    const int32_t n = std::min(rows.Count(), pool ? layout::kPoolRows : layout::kChannelRows);
    for (int32_t i = 0; i < n; ++i)
        if (!InsertRowWithRoom(host, numbers, *record.image, pool, unit, at)) break;
    // The selection is answered back unchanged, so when all rows went in it names the newly
    // inserted empty rows.
    request.rangeRequest = true;
    request.rangeFirst = rows.first;
    request.rangeLast = rows.last;
    Status("GI_AppMess_S_Insert", false);
}

} // namespace

bool RoomForNewRow(const CellHost& host, const CellFrameNumbers& numbers, const cmcEeprom& image, bool pool,
                   int32_t unit) {
    // The overflow box appears only when the test fails.
    if (RoomForOneMore(numbers, image, pool, unit)) return true;
    ErrorBox(host, "GI_AppMess_ChErr_Overflow");
    return false;
}

bool InsertRowWithRoom(CellHost& host, const CellFrameNumbers& numbers, cmcEeprom& image, bool pool,
                       int32_t unit, int32_t row) {
    if (!RoomForNewRow(host, numbers, image, pool, unit)) return false;
    // The count taken before the event is the only sign of whether a handler inserted the row.
    const int32_t before = UnitCount(image, pool, unit);
    if (gEvMan) gEvMan->Send(pool ? evInsertPoolRow : evInsertChannelRow, unit, row);
    // Nobody took the row (no main window, or a row outside the bank or site).
    if (UnitCount(image, pool, unit) != before + 1) return false;
    AppManager& document = host.Document();
    if (PackImage(document, image) != 0) {
        // The capacity test was too kind: take the row out again rather than
        // keep an image whose dynamic area does not hold its tables.
        gEvMan->Send(pool ? evRemovePoolRow : evRemoveChannelRow, unit, row);
        PackImage(document, image);
        ErrorBox(host, "GI_AppMess_ChErr_Overflow");
        return false;
    }
    return true;
}

datCh& EditCommand(CellHost& host, const CellFrameNumbers& numbers, RowCommand command,
                   cmcCellCapsule& request, datCh& record, int32_t firstRow, int32_t lastRow,
                   int32_t bankOrSite) {
    // Without an image there are no rows, and only paste tells the user so.
    if (!record.image) {
        if (command == RowCommand::Paste) Status("GI_AppMess_S_PasteNoRow", false);
        return record;
    }
    switch (command) {
    case RowCommand::Copy:
        CopyRows(request, record, firstRow, lastRow);
        break;
    case RowCommand::Paste:
        PasteRows(host, request, record, firstRow, lastRow);
        break;
    case RowCommand::MoveUp:
    case RowCommand::MoveDown:
        MoveRows(request, *record.image, record.kind, Selection(request, record),
                 command == RowCommand::MoveDown ? 1 : -1, firstRow, lastRow);
        break;
    case RowCommand::Clear:
        ClearSelectedRows(host, request, record, firstRow, lastRow);
        break;
    case RowCommand::Delete:
        DeleteRows(host, numbers, request, record, firstRow, lastRow, bankOrSite);
        break;
    case RowCommand::Insert:
        InsertRows(host, numbers, request, record, bankOrSite);
        break;
    case RowCommand::None:
        break;
    }
    // Every command, None included, ends in a reload, so the caller's record reflects the changed
    // image.
    return record.Reload();
}

namespace {

// The bank or the site accessors, so one swap routine serves both; units is how many banks or
// sites there are.
struct UnitCounts {
    int32_t (*get)(const cmcEeprom&, int32_t);
    int32_t (*set)(cmcEeprom&, int32_t, int32_t);
    int32_t (*first)(const cmcEeprom&, int32_t);
    int32_t units;
};

void SwapUnitRows(cmcCellCapsule& request, cmcEeprom& image, int32_t kind, int32_t lastRow, int32_t n,
                  int32_t step, const UnitCounts& u) {
    const int32_t other = n + step;
    // Anything other than a single step to a neighbouring unit within 0..units-1 is ignored.
    if ((step != 1 && step != -1) || n < 0 || n >= u.units || other < 0 || other >= u.units) return;
    const int32_t count = u.get(image, n);
    const int32_t otherCount = u.get(image, other);
    // The block's place and both counts are taken before the counts change.
    Rows block{u.first(image, n), u.first(image, n) + count - 1};
    // The counts are exchanged first, and the rows follow afterwards.
    u.set(image, n, otherCount);
    u.set(image, other, count);
    // When unit n has no rows, exchanging the counts is all that is done.
    if (block.Empty()) return;
    // The block steps over the neighbour one row at a time. Take bank 2 with rows 10..12 and bank
    // 3 with rows 13..14, step +1: the block 10..12 moves twice, to 12..14. Bank 3's old rows end
    // at 10..11, and the swapped counts 2 and 3 match.
    for (int32_t i = 0; i < otherCount; ++i) {
        request.rangeFirst = block.first;
        request.rangeLast = block.last;
        // Rows may move anywhere in 0..lastRow, and a refused move stops the walk.
        if (!MoveRows(request, image, kind, block, step, 0, lastRow)) break;
        block = {block.first + step, block.last + step};
    }
}

} // namespace

void SwapBankRows(cmcCellCapsule& request, cmcEeprom& image, int32_t kind, int32_t lastRow, int32_t bank,
                  int32_t step) {
    SwapUnitRows(request, image, kind, lastRow, bank, step,
                 {GetBankChannelCount, SetBankChannelCount, GetBankFirstChannel, layout::kBanks});
}

void SwapSiteRows(cmcCellCapsule& request, cmcEeprom& image, int32_t kind, int32_t lastRow, int32_t site,
                  int32_t step) {
    // The marked entry's position belongs to the site record, which stays where it is.
    const auto markAt = [](int32_t s) { return layout::kGroupRecords.Row(s) + 7; };
    // The mark bytes are saved and restored only when both sites are valid; the swap itself still
    // runs and applies its own bounds.
    const bool valid = IsValidSite(site) && IsValidSite(site + step);
    const uint8_t markN = valid ? image.GetByte(markAt(site)) : 0;
    const uint8_t markOther = valid ? image.GetByte(markAt(site + step)) : 0;
    SwapUnitRows(request, image, kind, lastRow, site, step,
                 {GetSiteChannelCount, SetSiteChannelCount, GetSiteFirstChannel, layout::kSites});
    if (!valid) return;
    // Each site record gets back the byte it held before the swap.
    image.SetByte(markAt(site), markN);
    image.SetByte(markAt(site + step), markOther);
}
