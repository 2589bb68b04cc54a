// The cell engine and its per-cell function: the rules the frame applies
// before any case, and the dispatch.
#include "cells/CellEngine.h"

#include "cells/AppManager.h"
#include "cells/CellCanvas.h"
#include "cells/CellCases.h"
#include "cells/CellFrame.h"
#include "cells/ChannelFields.h"
#include "cells/ConvSupport.h"
#include "cells/EditCommand.h"
#include "cells/ProgramHelp.h"
#include "cells/WindowCommands.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/ImagePacking.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "platform/Fatal.h"
#include "platform/HelpViewer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kNone = CellFrameNumbers::kNone;

// True only when the program defines the number and it equals value, so a number the program lacks
// (kNone) never matches, not even a value of -1.
bool Is(int32_t number, int32_t value) {
    return number != kNone && number == value;
}

// Linear search of the program's basic-column list; an empty list makes every id a non-basic
// column.
bool IsBasicColumn(const CellFrameNumbers& n, int32_t id) {
    const std::vector<int32_t>& basic = n.firstColumn.basic;
    return std::find(basic.begin(), basic.end(), id) != basic.end();
}

// Inclusive test against groupFirst..groupLast, false for every id when the program has no group
// columns; e.g. groupFirst 40 and groupLast 44 make 44 a group column but not 45.
bool IsGroupColumn(const CellFrameNumbers& n, int32_t id) {
    return n.firstColumn.groupFirst != kNone && id >= n.firstColumn.groupFirst &&
           id <= n.firstColumn.groupLast;
}

// Only the seven row commands map to a row-edit command, with CarryUp and CarryDown becoming
// moves; Run, Help, WinCopy, None and Other all become RowCommand::None.
RowCommand RowCommandOf(FrameCommand command) {
    switch (command) {
    case FrameCommand::Copy:
        return RowCommand::Copy;
    case FrameCommand::Paste:
        return RowCommand::Paste;
    case FrameCommand::CarryUp:
        return RowCommand::MoveUp;
    case FrameCommand::CarryDown:
        return RowCommand::MoveDown;
    case FrameCommand::Clear:
        return RowCommand::Clear;
    case FrameCommand::Delete:
        return RowCommand::Delete;
    case FrameCommand::Insert:
        return RowCommand::Insert;
    default:
        return RowCommand::None;
    }
}

// Fills the frame from the cell, the model and the image before any rule runs, and resets the
// request's outputs; Commands, the rules and Dispatch all read what it sets.
void Prepare(CellFrame& f) {
    cmcCellCapsule& r = f.request;
    f.recordKind = f.engine.Vocabulary().CategoryInfo(f.cell.category);
    f.unitIdMax = f.engine.UnitIdMax();
    f.category = f.cell.category;
    f.cellId = f.cell.cellId;
    f.index = f.cell.index;
    f.model.lmr = IsModelLmr();
    f.model.pmr = IsModelPmr();
    f.model.pmrZ = IsModelPmrZ();
    f.model.p25 = IsModelP25();
    f.model.mobile = IsModelMobile();
    f.model.ltr = IsModelLtr();
    f.model.notPmrZ = IsModelNotPmrZ();
    f.bankFree = GetBankFree(f.image);
    f.bank = r.bank;

    f.bankRange = GetCurrentBankRange(f.image);
    f.siteRange = GetCurrentSiteRange(f.image);
    // An index past the open bank's last row, or any row of an empty bank, is the sheet's new row;
    // e.g. a bank whose last row is 14 makes index 15 new.
    f.newRow = f.index > f.bankRange.last || f.bankRange.count == 0;

    // Cleared here so that a case which shows nothing leaves no text or mark behind from an
    // earlier run of the same request.
    r.displayText.clear();
    r.markFlags.warning = false;
    r.markFlags.error = false;

    // Kind 0 means the category has no record, so only record categories load the row that the
    // cases read.
    if (f.recordKind != 0) f.LoadRequestRow(f.recordKind, f.index);

    // The jump address defaults to the evaluated cell's own address.
    r.jumpCategory = f.category;
    r.jumpCell = f.cellId;
    r.jumpIndex = f.index;

    // A mouse choice is treated as Enter from here on, so the rules and the cases need test only
    // Enter.
    if (r.key == cmcCellCapsule::kKeyMouseChoice) r.key = cmcCellCapsule::kKeyEnter;
    // The code is translated through the program's own numbers: 0 becomes None and an unknown code
    // becomes Other.
    f.command = f.engine.CommandOf(r.command);
}

// One step applies to both the bank's channel rows and its site rows, each measured against its
// own total of channels.
void SwapBanks(CellFrame& f, cmcCellCapsule& r, int32_t modelClass, int32_t bank, int32_t step) {
    SwapBankRows(r, f.image, modelClass, GetTotalBankChannels(f.image), bank, step);
    SwapSiteRows(r, f.image, kindRepeaterPool, GetTotalSiteChannels(f.image), bank, step);
}

// Banks moved up or down with their channels and repeater entries, the
// selection (or the bank alone) as one block.
void MoveBanks(CellFrame& f) {
    cmcCellCapsule& r = f.request;
    const int32_t step = f.command == FrameCommand::CarryDown ? 1 : -1;
    int32_t first = r.rangeFirst;
    int32_t last = r.rangeLast;
    // A selection of a single cell moves only the current bank, and a reversed selection is put in
    // order; e.g. rangeFirst 7 and rangeLast 5 become 5..7.
    if (first == last) first = last = f.index;
    if (first > last) std::swap(first, last);
    if (!IsValidBank(first) || !IsValidBank(last)) return;

    // The swaps run with rangeSelected forced on, and restoring this copy afterwards hands the
    // caller back its request unchanged.
    const cmcCellCapsule saved = r;
    r.rangeSelected = true;
    const int32_t modelClass = GetModelClass();
    // Moving up needs a bank above the block and moving down needs one below it (banks 0..127); at
    // the edge nothing moves. Up runs from the top of the block and down from the bottom, so each
    // bank steps into the place just freed; e.g. 5..7 moved up swaps 5 with 4, then 6 with 5, then
    // 7 with 6.
    if (step < 0 && first > 0) {
        for (int32_t b = first; b <= last; ++b)
            SwapBanks(f, r, modelClass, b, -1);
    } else if (step > 0 && last < 127) {
        for (int32_t b = last; b >= first; --b)
            SwapBanks(f, r, modelClass, b, 1);
    }
    r = saved;

    // Without an event manager nothing is refreshed. Otherwise the tree is rebuilt and every bank
    // the move touched gets its text refreshed, which is the block widened by the neighbour it
    // swapped with; e.g. 5..7 moved up refreshes 4..7.
    if (gEvMan) {
        gEvMan->Post(evRebuildTree);
        if (step < 0 && first > 0) --first;
        if (step > 0 && last < 127) ++last;
        for (int32_t b = first; b <= last; ++b)
            gEvMan->Post(evBankNodeTextFromImage, 0, b);
    }
    f.resultFlags |= CellFrame::kFlagRebuildAll;
}

// The row edit commands, kept inside the rows the sheet shows: a bank's
// channels, a site's repeater entries, or the kind's table. A row just after
// a bank or site (the sheet's new row) takes an insert, and a paste only to
// say why it pastes nothing there.
void RowEdit(CellFrame& f) {
    // The bounds first..last are the open bank's rows for channel categories, the open site's rows
    // for the repeater category, and otherwise the row range of the kind's table. Only the bank
    // and site bounds are open-ended.
    cmcCellCapsule& r = f.request;
    const CellFrameNumbers::Categories& cat = f.engine.Numbers().categories;
    const RowCommand command = RowCommandOf(f.command);
    int32_t first = 0;
    int32_t last = -1;
    int32_t bankOrSite = f.bankRange.number;
    bool openEnded = false;
    if (Is(cat.channel, f.category) || Is(cat.channelCheck, f.category)) {
        first = f.bankRange.first;
        // E.g. a bank that starts at row 20 with 5 channels gives 20..24, while an empty bank
        // gives first..first - 1, which holds no rows.
        last = f.bankRange.first + f.bankRange.count - 1;
        openEnded = true;
    } else if (Is(cat.repeater, f.category)) {
        first = f.siteRange.first;
        last = f.siteRange.first + f.siteRange.count - 1;
        bankOrSite = f.siteRange.number;
        openEnded = true;
    } else {
        // The program's kind is first mapped to datCh's numbering before datCh is asked for its
        // rows.
        const int32_t kind = f.engine.Numbers().RowRecordKind(f.recordKind);
        first = datCh::FieldMin(kind);
        last = datCh::FieldMax(kind);
    }
    // MoveBanks does not end the row edit: the checks below still decide whether EditCommand runs
    // as well.
    if (Is(cat.bankOp, f.category) && (command == RowCommand::MoveUp || command == RowCommand::MoveDown))
        MoveBanks(f);

    // Marked handled even when the checks below let the command do nothing, so Dispatch uses id 0,
    // which is empty, and the cell's case does not run.
    f.handled = true;
    const bool newRowToo = command == RowCommand::Insert || command == RowCommand::Paste;
    // Only insert and paste reach the new row just past an open-ended range; e.g. with rows 20..24
    // an insert reaches 25 while a clear stops at 24.
    const int32_t reach = newRowToo && openEnded ? last + 1 : last;
    if (f.recordKind == 0 || !f.rowLoaded || f.index < first || f.index > reach) return;
    // A selection is clipped to the reach and dropped when nothing of it is left; e.g. 18..22
    // against 20..24 becomes 20..22, and 10..15 is dropped.
    if (r.rangeSelected) {
        r.rangeFirst = std::max(r.rangeFirst, first);
        r.rangeLast = std::min(r.rangeLast, reach);
        if (r.rangeFirst > r.rangeLast) r.rangeSelected = false;
    }
    // EditCommand receives the unwidened last, and the image is then packed again in plain mode
    // the way the document packs it.
    EditCommand(f.host, f.engine.Numbers(), command, r, f.row, first, last, bankOrSite);
    PackImage(f.host.Document(), f.image);
}

// The serial number goes to the clipboard as the information sheet shows it.
void CopySerialNumber(CellFrame& f) {
    // Nothing is copied unless the host lends a document and the program formats serial numbers; a
    // block that holds no serial number leaves the clipboard as it was.
    const auto serialNumber = f.engine.Numbers().serialNumber;
    AppManager* document = f.host.Lent<AppManager>();
    if (!document || !serialNumber) return;
    if (std::optional<std::string> text = serialNumber(document->InfoBlock().data()))
        plat::SystemClipboard().SetText(*text);
}

// The help context is 0 when no document is lent, and the request is always marked handled so that
// no case sees the command.
void ContextHelp(CellFrame& f) {
    AppManager* document = f.host.Lent<AppManager>();
    ShowProgramHelp(f.request, document ? document->GetCellHelpContext(f.request) : 0);
    f.handled = true;
}

// Run is turned into Enter with no command, so the rules and the case see an ordinary Enter.
// WinCopy copies only on the serial-number cell and otherwise does nothing here.
void Commands(CellFrame& f) {
    cmcCellCapsule& r = f.request;
    switch (f.command) {
    case FrameCommand::Copy:
    case FrameCommand::Paste:
    case FrameCommand::CarryUp:
    case FrameCommand::CarryDown:
    case FrameCommand::Clear:
    case FrameCommand::Delete:
    case FrameCommand::Insert:
        RowEdit(f);
        break;
    case FrameCommand::Help:
        ContextHelp(f);
        break;
    case FrameCommand::WinCopy:
        if (Is(f.engine.Numbers().serialNumberCell, f.cellId)) CopySerialNumber(f);
        break;
    case FrameCommand::Run:
        r.key = cmcCellCapsule::kKeyEnter;
        r.command = 0;
        f.command = FrameCommand::None;
        break;
    case FrameCommand::None:
    case FrameCommand::Other:
        break;
    }
}

// Pop-up menu items act on the row the menu was opened on.
void PopupMenuRow(CellFrame& f) {
    // Applies only to the pop-up menu category with an opener that has a cell; the kind, index and
    // row are switched to the opener's row, and newRow is measured again against the bank range
    // Prepare read.
    const cmcCellCapsule* opener = f.request.linkedRequest;
    if (!Is(f.engine.Numbers().categories.popupMenu, f.category) || !opener || !opener->cell) return;
    f.recordKind = f.engine.Vocabulary().CategoryInfo(opener->cell->category);
    f.index = opener->cell->index;
    f.LoadRequestRow(f.recordKind, f.index);
    f.newRow = f.index > f.bankRange.last || f.bankRange.count == 0;
}

// Input on a channel row starts in its first column: the receive frequency in
// an ordinary bank, the group receive id in an LTR bank.
void FirstColumnRule(CellFrame& f) {
    const CellFrameNumbers& n = f.engine.Numbers();
    const CellFrameNumbers::FirstColumnCells& c = n.firstColumn;
    // Skipped outside the channel category, after a command was handled, and for key codes above
    // 127.
    if (!Is(n.categories.channel, f.category) || f.handled || f.request.key > 127) return;
    // The row-number column shows something for every row and is never redirected.
    if (Is(c.rowNumber, f.cellId)) return;
    // A bank counts as LTR only when the program has group columns and the bank's flag B is set.
    const bool ltrBank = c.groupFirst != kNone && IsBankFlagB(f.image, f.bankRange.number);
    const bool basic = IsBasicColumn(n, f.cellId);
    const bool group = IsGroupColumn(n, f.cellId);
    // On a canvas, the columns the bank's type does not use are greyed: basic columns in an LTR
    // bank, group columns otherwise.
    if (f.request.canvas && (ltrBank ? basic : group)) f.Grey();

    // A program with its own row record has no LTR group rows.
    const bool noRx = f.programRow ? !f.programRow->InUse() : f.row.rxFreq == 0;
    const bool noGroup = f.programRow || f.row.grpRxId == 0;
    // A row is empty when it is the new row or has neither a receive frequency nor a group id, and
    // then it shows no text.
    const bool empty = f.newRow || (noRx && noGroup);
    if (empty) f.request.displayText.clear();

    // A column is basic or group, never both, so the two column rules cannot clash.
    const int32_t keyCell = ltrBank ? c.groupFirst : c.rxFreq;
    int32_t target = kNone;
    // An empty row sends every column to its key column, except the attributes column of a row
    // that is not new. A filled row sends a basic column to rxFreq when it has no frequency, and a
    // group column to groupFirst when it has no group id.
    if (empty) {
        if (!(Is(c.attributes, f.cellId) && !f.newRow)) target = keyCell;
    } else if (basic && noRx) {
        target = c.rxFreq;
    } else if (group && noGroup) {
        target = c.groupFirst;
    }
    // The target is never the cell itself, because a jump must not name the evaluated cell; a jump
    // marks the request handled so that no case runs.
    if (target != kNone && target != f.cellId) {
        f.JumpTo(target);
        f.handled = true;
    }
}

// An empty or new repeater entry takes input only in its frequency, text and
// area columns; the others send it to the frequency.
void RepeaterEntryRule(CellFrame& f) {
    const CellFrameNumbers& n = f.engine.Numbers();
    const CellFrameNumbers::RepeaterEntryCells& c = n.repeaterEntry;
    // Skipped outside the repeater category, after a command was handled, or when the program
    // names no frequency column.
    if (!Is(n.categories.repeater, f.category) || f.handled || c.rxFreq == kNone) return;
    if (Is(c.rowNumber, f.cellId)) return;
    // Measured again against the site's range, because Prepare measured newRow against the bank's
    // range.
    f.newRow = f.index > f.siteRange.last || f.siteRange.count == 0;
    const bool entryColumn = f.cellId == c.rxFreq || Is(c.text, f.cellId) || Is(c.areaBit, f.cellId);
    const bool noEntry = f.programRow ? !f.programRow->InUse() : f.row.poolRxFreq == 0;
    // For typed keys, an entry without a frequency shows no text, and a non-entry column jumps to
    // the frequency; the attributes column is not marked handled, so its case still runs.
    if (noEntry && f.request.key <= 127) {
        f.request.displayText.clear();
        if (!entryColumn) {
            f.JumpTo(c.rxFreq);
            if (!Is(c.attributes, f.cellId)) f.handled = true;
        }
    }
    // On the new row after the site's last entry, a non-entry column is handled and shows nothing,
    // and it jumps to the frequency only for typed keys.
    if (!f.handled && f.newRow) {
        f.request.displayText.clear();
        if (!entryColumn) {
            if (f.request.key <= 127) f.JumpTo(c.rxFreq);
            f.handled = true;
        }
    }
}

void Dispatch(CellFrame& f) {
    // A handled request selects id 0, which is empty, so nothing more happens. An id that has no
    // case and is not empty shows its number followed by *Yet*, e.g. "57 *Yet*".
    const int32_t selector = f.handled ? 0 : f.cellId;
    const CellCaseTable& cases = f.engine.Cases();
    if (cases.IsEmptyId(selector)) return;
    if (CellCaseTable::Case fn = cases.Find(selector)) {
        fn(f);
        return;
    }
    f.Show(conv::Format("%d *Yet*", selector));
}

void Finish(CellFrame& f, int32_t notify) {
    cmcCellCapsule& r = f.request;
    // Record cells add the record flag; the notify closure runs only when notify is nonzero and a
    // closure is set.
    if (f.recordKind != 0) f.resultFlags |= CellFrame::kFlagRecord;
    if (notify && r.notifyClosure) r.notifyClosure(r, f.resultFlags);
    // Only user input with a lent document schedules a warning check and refreshes the modified
    // flag.
    if (AppManager* document = f.host.Lent<AppManager>(); f.IsUserInput() && document) {
        f.host.Window().ScheduleWarningCheck();
        document->UpdateModified();
    }
}

} // namespace

// The host is borrowed, so the caller must keep it alive for as long as the engine lives.
CellEngine::CellEngine(const CellVocabulary& vocabulary, CellFrameNumbers numbers,
                       std::function<void(CellCaseTable&)> fillCases, CellHost& host)
    : vocabulary_(vocabulary), host_(&host), numbers_(std::move(numbers)), fillCases_(std::move(fillCases)) {}

// host_ points into ownHost_, which works because ownHost_ is declared before host_ and is
// therefore initialised first.
CellEngine::CellEngine(const CellVocabulary& vocabulary, CellFrameNumbers numbers,
                       std::function<void(CellCaseTable&)> fillCases, std::unique_ptr<CellHost> host)
    : vocabulary_(vocabulary), ownHost_(std::move(host)), host_(ownHost_.get()), numbers_(std::move(numbers)),
      fillCases_(std::move(fillCases)) {}

const CellCaseTable& CellEngine::Cases() const {
    // Built on first use from the program's extra empty ids and then filled by fillCases; every
    // later call returns the same table.
    if (!cases_) {
        // Filled aside, so that a fatal clash leaves no half table behind.
        CellCaseTable table(vocabulary_, numbers_.emptyIds);
        if (fillCases_) fillCases_(table);
        cases_.emplace(std::move(table));
    }
    return *cases_;
}

CellCaseTable& CellEngine::Cases() {
    // The table lives in a mutable member, so the non-const form reuses the const one and casts
    // its constness away.
    return const_cast<CellCaseTable&>(std::as_const(*this).Cases());
}

FrameCommand CellEngine::CommandOf(int32_t code) const {
    // Code 0 is always None. Otherwise the first code in the listed order that equals it wins, and
    // codes the program lacks never match; e.g. with copy 5 and paste 5, code 5 is Copy.
    if (code == 0) return FrameCommand::None;
    const CellFrameNumbers::CommandCodes& c = numbers_.commands;
    const std::pair<int32_t, FrameCommand> codes[] = {
        {c.run, FrameCommand::Run},
        {c.copy, FrameCommand::Copy},
        {c.paste, FrameCommand::Paste},
        {c.carryUp, FrameCommand::CarryUp},
        {c.carryDown, FrameCommand::CarryDown},
        {c.clear, FrameCommand::Clear},
        {c.deleteRows, FrameCommand::Delete},
        {c.insertRows, FrameCommand::Insert},
        {c.help, FrameCommand::Help},
        {c.winCopy, FrameCommand::WinCopy},
    };
    for (const auto& [number, command] : codes)
        if (number != CellFrameNumbers::kNone && number == code) return command;
    return FrameCommand::Other;
}

int32_t CellEngine::UnitIdMax() const {
    // Returns 0 without a text table. The line is read again whenever the table object or its
    // binding changes, and a line that is not numeric gives 0 through strtol.
    if (!gGTex) return 0;
    // An unbound table is not kept: its lookup is the fatal error it always was.
    if (gGTex != overlay_.table || gGTex->Binding() != overlay_.binding || overlay_.binding == 0) {
        overlay_.unitIdMax =
            static_cast<int32_t>(std::strtol(gGTex->GetTextLine("GI_AppUnitIdMax", 0).c_str(), nullptr, 10));
        overlay_.table = gGTex;
        overlay_.binding = gGTex->Binding();
    }
    return overlay_.unitIdMax;
}

int32_t CellEngine::ExecuteCell(cmcCellObj* cell, int32_t key) const {
    // A null cell gives 0; otherwise the request is a default one apart from its cell and key, and
    // notify is off.
    if (!cell) return 0;
    cmcCellCapsule request;
    request.cell = cell;
    request.key = key;
    return Execute(request, 0);
}

CellEngine::Marks CellEngine::QueryMarks(int32_t category, int32_t cellId, int32_t index) const {
    // The cell and request are temporaries that live only for this call; of what Execute leaves,
    // only the marks are kept.
    cmcCellObj cell(vocabulary_);
    cell.category = category;
    cell.cellId = cellId;
    cell.index = index;
    cmcCellCapsule request;
    request.cell = &cell;
    request.bank = BankOfChannelNumber(Host().Image(), index + 1);
    Execute(request, 0);
    return Marks{request.markFlags.warning, request.markFlags.error};
}

ScopedCellCase::ScopedCellCase(CellEngine& engine, int32_t id, CellCase standIn)
    : table_(engine.Cases()), id_(id), old_(table_.Find(id)) {
    if (id_ >= 0 && id_ < table_.Size()) table_.cases_[static_cast<size_t>(id_)] = standIn;
}

ScopedCellCase::ScopedCellCase(CellEngine& engine, const std::string& name, CellCase standIn)
    : ScopedCellCase(engine, engine.Vocabulary().CellIndex(name), standIn) {}

ScopedCellCase::~ScopedCellCase() {
    // The saved case is put back even when it is null, so nested scopes on the same id must end in
    // reverse order.
    if (id_ >= 0 && id_ < table_.Size()) table_.cases_[static_cast<size_t>(id_)] = old_;
}

int32_t CellEngine::Execute(cmcCellCapsule& request, int32_t notify) const {
    // The text is cleared before the null-cell check, so a request without a cell returns 0 with
    // no text. The steps then run in this order: Prepare resets and reads, Commands and the rules
    // may mark the request handled or jump, Dispatch runs the case unless the request is handled,
    // and Finish notifies.
    request.displayText.clear();
    if (!request.cell) return 0;
    request.host = &Host();
    request.words = &vocabulary_;
    CellFrame f(*this, request, Host().Image());
    Prepare(f);
    Commands(f);
    PopupMenuRow(f);
    FirstColumnRule(f);
    RepeaterEntryRule(f);
    Dispatch(f);
    Finish(f, notify);
    return f.result;
}
