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
    if (rowLoaded) row.StoreAndReload();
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

bool CellFrame::AddRowForInput(bool pool) {
    const int32_t key = request.key;
    const bool input = key == conv::kKeySpace || key == conv::kKeyBackspace || key == '.' ||
                       conv::IsDigitKey(key) || key == cmcCellCapsule::kKeyEnter;
    if (!input) return false;
    if (!InsertRowWithRoom(host, engine.Numbers(), image, pool, pool ? siteRange.number : bankRange.number,
                           index))
        return false;
    LoadRow(pool ? kindRepeaterPool : engine.Numbers().RowRecordKind(recordKind), index);
    // The program's own record numbers its kinds itself: the row's own kind.
    if (programRow) LoadProgramRow(recordKind, index);
    newRow = false;
    return true;
}

bool CellFrame::ChannelRowTakesInput() {
    if (!newRow) return true;
    if (!AddRowForInput(false)) {
        Show(std::string());
        return false;
    }
    resultFlags |= kFlagRowCounts;
    return true;
}

void CellFrame::JumpTo(int32_t targetCell) {
    if (targetCell == cellId) return;
    request.jumpRequest = 1;
    request.jumpCell = targetCell;
    request.jumpKey = request.key;
}
