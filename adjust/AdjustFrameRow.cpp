/*
 * Lets a cell frame load, blank, store and expose one adjustment row record. The free functions
 * reach that record through the frame.
 */
#include "adjust/AdjustFrameRow.h"

#include "cells/CellFrame.h"

namespace adj {
namespace {
// Kinds 1..5 are the channel rows of the five model classes.
} // namespace

bool AdjustFrameRow::Load(cmcEeprom& image, int32_t kind, int32_t n) {
    record = datChAdj(&image);
    record.Load(kind, n);
    // The record is loaded even when this returns false.
    return record.CanAccess(kind, n);
}

void AdjustFrameRow::LoadBlank(int32_t kind, int32_t n) {
    record = datChAdj(nullptr);
    record.Load(kind, n);
}

void AdjustFrameRow::StoreAndReload() {
    // Reloading after the store makes the record show the bytes as they were stored.
    record.Store(record.kind, record.row);
    record.Load(record.kind, record.row);
}

ChannelRowFields* AdjustFrameRow::ChannelFields() {
    // Non-channel kinds return null and leave fields_ unbound.
    if (!IsChannelKind(record.kind)) return nullptr;
    fields_.Bind(record);
    return &fields_;
}

std::unique_ptr<ProgramRow> MakeAdjustFrameRow() {
    return std::make_unique<AdjustFrameRow>();
}

datChAdj* FrameRecord(CellFrame& f) {
    if (!f.programRow || !f.programRowLoaded) return nullptr;
    return &static_cast<AdjustFrameRow&>(*f.programRow).record;
}

void StoreFrameRecord(CellFrame& f) {
    f.StoreProgramRow();
}

} // namespace adj
