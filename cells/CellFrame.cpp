// The frame every case of a cell engine shares: how it loads and stores the
// request's row, and what it offers the cases.
#include "cells/CellFrame.h"

#include "cells/CellCanvas.h"
#include "cells/ChannelFields.h"
#include "cells/ConvSupport.h"
#include "cells/EditCommand.h"
#include "cells/cmcCellObj.h"
#include "image/ImagePacking.h"
#include "image/datCh.h"

#include <string>

namespace {

// The frame's own row rule: rows the kind's table holds are decoded from the
// working image; any other row is a cleared record without an image, so that
// nothing a case does to it reaches the image.
bool KindHasRows(int32_t kind) {
    return kind >= 1 && kind < datCh::kKinds && kind != kindTwoToneCommon;
}

bool RowInTable(int32_t kind, int32_t n) {
    return KindHasRows(kind) && n >= 0 && n <= datCh::FieldMax(kind);
}

} // namespace

CellFrame::CellFrame(const CellEngine& engine, cmcCellCapsule& request, cmcEeprom& image)
    : engine(engine), host(engine.Host()), request(request), cell(*request.cell), image(image), row(&image),
      zuroAdr(&image) {
    if (engine.Numbers().programRow) programRow = engine.Numbers().programRow();
}

void CellFrame::LoadRow(int32_t kind, int32_t n) {
    Load(kind, n, RowInTable(kind, n));
}

void CellFrame::LoadRequestRow(int32_t kind, int32_t n) {
    LoadRow(engine.Numbers().RowRecordKind(kind), n);
    if (programRow) LoadProgramRow(kind, n);
}

void CellFrame::LoadProgramRow(int32_t kind, int32_t n) {
    programRowLoaded = programRow->Load(image, kind, n);
    // The PMR-Z signalling switches are the program record's own.
    ChannelRowFields* fields = programRowLoaded ? programRow->ChannelFields() : nullptr;
    if (fields && kind == kindChannelPmrZ)
        SetSignalling(fields->Get(ChField::MskSignal) != 0, fields->Get(ChField::NoRepeater) != 0);
    else
        sigOn = sigOff = noRepeater = false;
}

void CellFrame::SetSignalling(bool on, bool noRepeaterBit) {
    sigOn = on;
    sigOff = !on;
    noRepeater = noRepeaterBit && (model.pmr || model.pmrZ);
}

void CellFrame::LoadTableRow(int32_t kind, int32_t n) {
    Load(kind, n, KindHasRows(kind) && n >= 0 && n <= datCh::TableMax(kind));
}

void CellFrame::Load(int32_t kind, int32_t n, bool inTable) {
    rowLoaded = inTable;
    row.SetImage(rowLoaded ? &image : nullptr);
    row.Load(kind, n);
    sigOn = sigOff = noRepeater = false;
    if (rowLoaded && kind == kindChannelPmrZ) SetSignalling(row.chX3b3, row.chX3b2);
}

void CellFrame::StoreRow() {
    if (trialRow_)
        trialStored_ = true;
    else if (rowLoaded)
        row.StoreAndReload();
}

void CellFrame::StoreProgramRow() {
    if (trialRow_)
        trialStored_ = true;
    else if (programRow && programRowLoaded)
        programRow->StoreAndReload();
}

void CellFrame::Grey() {
    if (request.canvas) request.canvas->SetFontColor(kGrey);
}

void CellFrame::SetMenuState(uint8_t bits, bool on) {
    if (on)
        cell.flags2 = static_cast<uint8_t>(cell.flags2 | bits);
    else
        cell.flags2 = static_cast<uint8_t>(cell.flags2 & ~bits);
}

bool CellFrame::MenuState(uint8_t bits) const {
    return (cell.flags2 & bits) == bits;
}

std::optional<CellFrame::NewRowPlace> CellFrame::NewRowOf(bool pool) const {
    const RowRange& unit = pool ? siteRange : bankRange;
    if (index <= unit.last && unit.count != 0) return std::nullopt;
    return NewRowPlace{pool, unit.number, index};
}

namespace {

// The keys that start an input on a row: the editor opens, or the value steps.
bool StartsRowInput(int32_t key) {
    return key == conv::kKeySpace || key == conv::kKeyBackspace || key == '.' || conv::IsDigitKey(key) ||
           key == cmcCellCapsule::kKeyEnter;
}

} // namespace

void CellFrame::EditRow(const std::optional<NewRowPlace>& newRowPlace, const RowEdit& edit) {
    if (!newRowPlace) {
        edit(*this);
        return;
    }
    const NewRowPlace& place = *newRowPlace;
    const bool typed = request.mode != cmcCellCapsule::kModeFormat;
    if (!typed && !StartsRowInput(request.key)) {
        Show(std::string());
        return;
    }
    // A key on a bank that is full is told at once, before anything is typed
    // in vain.
    if (!typed && !RoomForNewRow(host, engine.Numbers(), image, place.pool, place.unit)) {
        Show(std::string());
        return;
    }
    // The row's index is the next bank's (site's) first row: the try runs on
    // a blank row that belongs to no image.
    Load(engine.Numbers().RowRecordKind(recordKind), index, false);
    if (programRow) {
        programRow->LoadBlank(recordKind, index);
        programRowLoaded = true;
    }
    trialRow_ = true;
    trialStored_ = false;
    edit(*this);
    trialRow_ = false;
    if (!trialStored_) return;

    // The input gives the row a value: now it becomes the bank's.
    if (!InsertRowWithRoom(host, engine.Numbers(), image, place.pool, place.unit, place.row)) {
        Show(std::string());
        result = 0;
        return;
    }
    LoadRequestRow(recordKind, index);
    newRow = false;
    resultFlags |= kFlagRowCounts;
    request.displayText.clear();
    value = 0;
    result = 0;
    edit(*this);
}

void CellFrame::JumpTo(int32_t targetCell) {
    if (targetCell == cellId) return;
    request.jumpRequest = 1;
    request.jumpCell = targetCell;
    request.jumpKey = request.key;
}
