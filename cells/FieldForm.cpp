/*
 * Reads, writes and edits image fields described by form tables, one row of a cell form at a time.
 * A Field says where its entries lie and how their bits are laid out; EntryOffset maps an index to
 * an entry, and Get and Set turn that entry into a 64-bit value and back. RunRow ties these
 * together. It reads the field for the frame's index and hands the value to the row's converter
 * through RunConv, or edits byte fields as text. It writes back only a changed value, stores the
 * record when the row asks, and then greys the cell or flags a rebuild through Finish.
 */
#include "cells/FieldForm.h"

#include "cells/CellFields.h"
#include "cells/CellFrame.h"
#include "cells/CodeConv.h"
#include "cells/ListConv.h"
#include "cells/NumberConv.h"
#include "cells/TextCell.h"
#include "cells/TextConv.h"
#include "image/cmcEeprom.h"
#include "platform/Fatal.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace form {
namespace {

// The address of the field's entry for the index; none outside the table.
std::optional<int32_t> EntryOffset(const Field& field, int32_t index) {
    // A field with stride 0 is a single value: every index, even one outside count, reads the same
    // address.
    if (field.stride == 0) return 0;
    if (index < 0 || index >= field.count) return std::nullopt;
    // Entries are grouped in blocks of slots. With slots 4, stride 2 and blockStride 16, index 9
    // lies at 16*2 + 2*1 = 34.
    if (field.slots > 0)
        return field.blockStride * (index / field.slots) + field.stride * (index % field.slots);
    return field.stride * index;
}

int32_t Held(int32_t value, int32_t lo, int32_t hi) {
    return std::clamp(value, lo, hi);
}

int32_t Maximum(const CellFrame& f, int32_t maximum) {
    // kUnitIdMax as a maximum means the frame's unitIdMax, taken at run time.
    return maximum == kUnitIdMax ? f.unitIdMax : maximum;
}

// A converter on a narrower type: the value held to that type's range, and
// its result taken back as it is.
template <class T, class Fn> int Narrow(int32_t& value, Fn&& convert) {
    // A value of 300 goes to a uint8_t converter as 255. value takes the narrow result only when
    // the converter reports a change, so an untouched 300 stays 300.
    T narrow = static_cast<T>(Held(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    const int changed = convert(narrow);
    if (changed) value = narrow;
    return changed;
}

// The 16-bit and byte number converters: the held value goes to the general
// integer cell, whose edited value is whole (a wider field takes it as it is).
int IntCell(CellFrame& f, int32_t& value, int32_t lo, int32_t hi, int32_t minimum, int32_t maximum) {
    // value keeps its old, unclamped contents when nothing changed.
    int32_t held = Held(value, lo, hi);
    const int changed = ConvIntCell(f.request, held, minimum, maximum, 0, 1, nullptr, false, false, f.result);
    if (changed) value = held;
    return changed;
}

int RunText(CellFrame& f, const Row& row, int32_t offset) {
    const Field& field = row.field;
    // The whole field is copied into a buffer, but only its first min(conv.a, width) bytes are
    // offered for editing.
    std::vector<uint8_t> bytes(static_cast<size_t>(field.width));
    for (int32_t i = 0; i < field.width; ++i)
        bytes[static_cast<size_t>(i)] = f.image.GetByte(field.address + offset + i);
    const int32_t width = std::min(row.conv.a, field.width);
    // Text uses the plain text converter; any other conv kind uses the editable text cell with
    // flag1.
    const int changed =
        row.conv.kind == ConvKind::Text
            ? ConvTextCell(f.request, bytes.data(), width, f.result)
            : EditTextCell(f.engine, f.request, bytes.data(), width, row.conv.flag1, f.result);
    // On a change all width bytes go back, with the unedited tail as it was.
    if (changed)
        for (int32_t i = 0; i < field.width; ++i)
            f.image.SetByte(field.address + offset + i, bytes[static_cast<size_t>(i)]);
    return changed;
}

} // namespace

std::optional<int64_t> Get(const cmcEeprom& image, const Field& field, int32_t index) {
    const std::optional<int32_t> offset = EntryOffset(field, index);
    if (!offset) return std::nullopt;
    const int32_t at = field.address + *offset;
    switch (field.kind) {
    case FieldKind::Bits:
        return field::GetBits(image, at, field.lowBit, field.width);
    case FieldKind::SignedByte:
        return static_cast<int8_t>(image.GetByte(at));
    case FieldKind::Word:
        return field::GetWord(image, at);
    case FieldKind::Long:
        return field::GetLong(image, at);
    // Split builds the value from single flags: each piece whose flag is set sets its valueBit, so
    // pieces at value bits 0 and 1 both set give 3. Each piece's own address is offset by the
    // entry, not field.address.
    case FieldKind::Split: {
        int64_t value = 0;
        for (int32_t i = 0; i < field.pieceCount; ++i) {
            const Piece& p = field.pieces[static_cast<size_t>(i)];
            if (field::GetFlag(image, p.address + *offset, p.bit)) value |= int64_t(1) << p.valueBit;
        }
        return value;
    }
    // Bytes fields hold no number; RunRow edits them as text instead.
    case FieldKind::Bytes:
    case FieldKind::None:
        break;
    }
    return std::nullopt;
}

void Set(cmcEeprom& image, const Field& field, int32_t index, int64_t value) {
    const std::optional<int32_t> offset = EntryOffset(field, index);
    if (!offset) return;
    const int32_t at = field.address + *offset;
    // The value is cut to 32 bits, then to the field's own width: Word keeps the low 16 bits and
    // SignedByte the low 8.
    const auto bits = static_cast<uint32_t>(value);
    switch (field.kind) {
    case FieldKind::Bits:
        field::SetBits(image, at, field.lowBit, field.width, bits);
        break;
    case FieldKind::SignedByte:
        image.SetByte(at, static_cast<uint8_t>(bits));
        break;
    case FieldKind::Word:
        field::SetWord(image, at, static_cast<uint16_t>(bits));
        break;
    case FieldKind::Long:
        field::SetLong(image, at, bits);
        break;
    case FieldKind::Split:
        for (int32_t i = 0; i < field.pieceCount; ++i) {
            const Piece& p = field.pieces[static_cast<size_t>(i)];
            // Each piece's flag takes the value bit named by its valueBit.
            field::SetFlag(image, p.address + *offset, p.bit, (bits >> p.valueBit & 1u) != 0);
        }
        break;
    case FieldKind::Bytes:
    case FieldKind::None:
        break;
    }
}

const char* ListKey(const CellFrame& frame, const Conv& conv) {
    // A list chosen at run time through listOf wins over the fixed key.
    return conv.listOf ? conv.listOf(frame) : conv.list;
}

int RunConv(CellFrame& f, const Conv& c, int32_t& v) {
    cmcCellCapsule& r = f.request;
    int32_t& out = f.result;
    switch (c.kind) {
    case ConvKind::Sel:
        return ConvSelCell(r, ListKey(f, c), v, out);
    case ConvKind::Sel4:
        return ConvSelCell4(r, ListKey(f, c), v, out);
    case ConvKind::SelByte:
        // Byte-wide converters go through Narrow, so the int32 value is held to 0..255 first.
        return Narrow<uint8_t>(v, [&](uint8_t& b) { return ConvSelByteCell(r, ListKey(f, c), b, out); });
    case ConvKind::SelPtr:
        return ConvSelPtrCell(r, ListKey(f, c), v, out);
    case ConvKind::SelList:
        return ConvSelListCell(r, ListKey(f, c), c.a, v, c.b, out);
    case ConvKind::SelPair:
        return ConvSelPairCell(r, ListKey(f, c), c.list2, v, out);
    case ConvKind::DigitSet:
        return ConvDigitSetCell(r, v, c.a, c.b, c.c, std::string(), out);
    case ConvKind::Int16:
        // The 16-bit and byte cells hold the value to their type's range before the general
        // integer cell sees it.
        return IntCell(f, v, 0, 0xFFFF, c.a, Maximum(f, c.b));
    case ConvKind::Int16Signed:
        return IntCell(f, v, INT16_MIN, INT16_MAX, c.a, Maximum(f, c.b));
    case ConvKind::ByteInt:
        return IntCell(f, v, 0, 0xFF, c.a, Maximum(f, c.b));
    case ConvKind::Number:
        return ConvNumberCell(r, v, c.a, c.b, c.c, !c.flag1, out);
    case ConvKind::HexValue:
        return ConvHexValueCell(r, v, c.a, c.b, c.c, out);
    case ConvKind::HexNibbles:
        return ConvHexNibblesCell(r, v, c.a, c.flag1, out);
    case ConvKind::Scaled:
        return ConvScaledCell(r, v, c.a, c.b, c.minimum, c.maximum, c.c, c.flag1, c.flag2, out);
    case ConvKind::Range:
        return ConvRangeCell(r, v, c.a, c.b, c.c, c.d, c.e, out);
    case ConvKind::ByteRange:
        return Narrow<uint8_t>(v, [&](uint8_t& b) { return ConvByteRangeCell(r, b, c.a, c.b, out); });
    case ConvKind::Time:
        return ConvTimeCell(r, v, c.a, c.b, c.c, out);
    case ConvKind::ModelKeys:
        return Narrow<uint8_t>(
            v, [&](uint8_t& b) { return ConvModelKeysCell(r, f.image, b, f.resultFlags, out); });
    case ConvKind::Dials:
        return Narrow<uint8_t>(v,
                               [&](uint8_t& b) { return ConvDialsCell(r, f.image, b, f.resultFlags, out); });
    // The text kinds have no number to convert here and report no change.
    case ConvKind::Text:
    case ConvKind::EditText:
        break;
    }
    return 0;
}

void Finish(CellFrame& f, const Row& row, int changed) {
    const Grey& g = row.grey;
    // A grey address below 0 means the row is never greyed; otherwise the row greys while the flag
    // equals whileSet.
    if (g.address >= 0 && field::GetFlag(f.image, g.address, g.bit) == g.whileSet) f.Grey();
    // Always rebuilds on every run; OnChange rebuilds only when this run changed the value.
    if (row.rebuild == Rebuild::Always || (row.rebuild == Rebuild::OnChange && changed))
        f.resultFlags |= CellFrame::kFlagRebuildAll;
}

int RunRow(CellFrame& f, const Row& row) {
    const std::optional<int32_t> offset = EntryOffset(row.field, f.index);
    // An index outside the field's table shows an empty cell, changes nothing and skips greying
    // and rebuild.
    if (!offset) {
        f.Show(std::string());
        return 0;
    }
    int changed = 0;
    if (row.field.kind == FieldKind::Bytes) {
        changed = RunText(f, row, *offset);
    } else {
        // A field with no number reads as 0. A wide value is clamped into int32 range before the
        // converter sees it, so a stored 5000000000 arrives as 2147483647.
        const int64_t stored = Get(f.image, row.field, f.index).value_or(0);
        f.value = static_cast<int32_t>(std::clamp<int64_t>(stored, std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max()));
        changed = RunConv(f, row.conv, f.value);
        // Only a reported change is written back, through Set, which cuts it to the field's width.
        if (changed) Set(f.image, row.field, f.index, f.value);
    }
    // Rows with storesRecord also store the frame's record once the image has changed.
    if (changed && row.storesRecord) f.StoreRow();
    Finish(f, row, changed);
    return changed;
}

int RunRowText(CellFrame& f, std::span<uint8_t> text) {
    // The span is edited in place over its full size, and any change stores the record.
    const int changed =
        EditTextCell(f.engine, f.request, text.data(), static_cast<int32_t>(text.size()), false, f.result);
    if (changed) f.StoreRow();
    return changed;
}

std::string CellNameOf(const CellFrame& frame) {
    return frame.engine.Vocabulary().CellName(frame.cellId);
}

void DuplicateName(std::string_view name) {
    // Two rows claiming the same cell are fatal, and the message names the cell.
    plat::Fatal("Overlapped cell row. (" + std::string(name) + ")");
}

} // namespace form
