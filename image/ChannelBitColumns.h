#pragma once
#include "image/RecordCodec.h"
#include "image/RecordLayout.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The channel columns whose value is a run of bits of one byte of the
// channel's S, X or G record that no named field of either program's channel
// record holds. Such a column is one line here and nothing else in the code:
// both programs' channel records keep its value (in table order) and move its
// bits, the cloning program's vocabulary takes its cell name and id, and the
// channel table (cells/cloning/ChannelCells.cpp) makes it a column. Its
// overlay lines (the sheets, the help table, its list) go beside it.
//
//   COLUMN(cell, id, record, byte, first bit, width, programs, converter[, column options...])
//
// One line a column, each but the last continued with a backslash. cell and
// id: the new cell's name and its id (the next one past the highest of the
// cloning program's cells and past "none"); record: S, X or G; the bits
// first..first + width - 1 of that record's byte (bit 0 the least
// significant); programs: Both, or CloningOnly when the adjustment program
// has no such column; the converter and any further options are the channel
// table's, in its words, e.g.
//
//   COLUMN(CL_Mch_Name, 964, X, 19, 0, 1, Both, Sel(kOnOff2), .greyModes = Modes({3}))
//
// clang-format off
#define TOLVANE_CHANNEL_BIT_COLUMNS(COLUMN)
// clang-format on

// Which of the channel records a column's bits lie in.
enum class ChannelRecord : uint8_t { S, X, G };

// Which programs have a column.
enum class ColumnPrograms : uint8_t { Both, CloningOnly };

struct ChannelBitColumn {
    const char* cell;
    int32_t id;
    ChannelRecord record;
    int32_t byte;
    int32_t first;
    int32_t width;
    ColumnPrograms programs;

    constexpr bool InAdjust() const { return programs == ColumnPrograms::Both; }
    constexpr const layout::RecordPlace& Place() const {
        return record == ChannelRecord::S   ? layout::kChannelS
               : record == ChannelRecord::X ? layout::kChannelX
                                            : layout::kChannelG;
    }
    constexpr uint8_t Mask() const { return static_cast<uint8_t>(((1u << width) - 1u) << first); }
};

#define TOLVANE_CHANNEL_BIT_COLUMN_COUNT(...) +1
#define TOLVANE_CHANNEL_BIT_COLUMN_ROW(cell, id, record, byte, first, width, programs, ...)                  \
    ChannelBitColumn{#cell, id, ChannelRecord::record, byte, first, width, ColumnPrograms::programs},
inline constexpr std::array<ChannelBitColumn, 0 TOLVANE_CHANNEL_BIT_COLUMNS(TOLVANE_CHANNEL_BIT_COLUMN_COUNT)>
    kChannelBitColumns{TOLVANE_CHANNEL_BIT_COLUMNS(TOLVANE_CHANNEL_BIT_COLUMN_ROW)};
#undef TOLVANE_CHANNEL_BIT_COLUMN_ROW
#undef TOLVANE_CHANNEL_BIT_COLUMN_COUNT

// The values of a channel row's bit columns, in table order.
using ChannelBitValues = std::array<int32_t, kChannelBitColumns.size()>;

// Each column's bits lie inside one byte of its record.
constexpr bool BitColumnsFit(std::span<const ChannelBitColumn> columns) {
    for (const ChannelBitColumn& c : columns)
        if (c.width < 1 || c.first < 0 || c.first + c.width > 8 || c.byte < 0 || c.byte >= c.Place().size)
            return false;
    return true;
}
static_assert(BitColumnsFit(kChannelBitColumns), "a bit column's bits lie outside one byte of its record");

// The position of a column in the table, by its cell id.
constexpr std::optional<size_t> BitColumnIndex(int32_t id) {
    for (size_t i = 0; i < kChannelBitColumns.size(); ++i)
        if (kChannelBitColumns[i].id == id) return i;
    return std::nullopt;
}
constexpr std::optional<size_t> BitColumnIndex(std::string_view cell) {
    for (size_t i = 0; i < kChannelBitColumns.size(); ++i)
        if (cell == kChannelBitColumns[i].cell) return i;
    return std::nullopt;
}

// Moves the columns' values of channel row n, each in its own bits (every
// other bit stays); a column the record does not keep is left out, its bits
// as they are in the image.
inline void TransferBitColumns(RecordCodec& c, int32_t n, std::span<const ChannelBitColumn> columns,
                               std::span<int32_t> values, bool adjustProgram) {
    for (size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        const ChannelBitColumn& column = columns[i];
        if (adjustProgram && !column.InAdjust()) continue;
        c.At(column.Place(), n);
        c.Bits(values[i], column.byte, column.first, column.width);
    }
}
