/*
 * Handles one row of a record form in a cell frame. RunRow first makes sure the frame holds a
 * record of the row's kinds, then shows blank or dashes when the row does not apply, and otherwise
 * hands the row to Convert. Convert picks the row's own record function, the text editor for a
 * Text12 or Text24 member, or a numeric cell for any other member. Any change is written back with
 * StoreRow.
 */
#include "cells/RecordForm.h"

#include "cells/CellFields.h"
#include "cells/CellFrame.h"
#include "cells/TextCell.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <variant>

namespace recform {
namespace {

// The width is the converter's a, capped at the member's size, so the editor never writes past the
// text. flag1 is passed on as the zero-terminated choice, which decides whether padding is zeros
// or blanks.
template <class Text> int EditText(CellFrame& f, Text& text, const form::Conv& conv) {
    const int32_t width = std::min(conv.a, static_cast<int32_t>(text.size()));
    return EditTextCell(f.engine, f.request, text.data(), width, conv.flag1, f.result);
}

// Stores the row when the converter changed it.
int Stored(CellFrame& f, int changed) {
    if (changed) f.StoreRow();
    return changed;
}

// A row's record function takes precedence over its field. A monostate field converts nothing and
// reports no change.
int Convert(CellFrame& f, const Row& row) {
    if (row.record) return Stored(f, row.record(f));
    return std::visit(
        [&](auto member) -> int {
            using M = decltype(member);
            if constexpr (std::is_same_v<M, std::monostate>) {
                return 0;
            } else if constexpr (std::is_same_v<M, Text12> || std::is_same_v<M, Text24>) {
                return Stored(f, EditText(f, f.row.*member, row.conv));
            } else {
                // The row's value function, when set, replaces the generic converter run on the
                // member's value.
                return field::RowCell(f, f.row.*member, [&](int32_t& v, int32_t&) {
                    return row.value ? row.value(f, v) : form::RunConv(f, row.conv, v);
                });
            }
        },
        row.field);
}

} // namespace

bool TakeRow(CellFrame& f, Kinds kinds) {
    // A record already loaded under either of the row's kinds is kept as it is. A recordKind of 0
    // means nothing is loaded, which forces a load of the own kind at the frame's index. Returning
    // rowLoaded makes a failed load read as no row.
    const bool kept = f.recordKind != 0 && (f.recordKind == kinds.own || f.recordKind == kinds.other);
    if (!kept) f.LoadRow(kinds.own, f.index);
    return f.rowLoaded;
}

void Dash(CellFrame& f, const char* dashes) {
    f.Show(dashes);
    f.Grey();
}

// Indexes below the kind's first field index are heading lines.
bool IsHeading(const CellFrame& f) {
    return f.index < datCh::FieldMin(f.row.kind);
}

// The order matters. A missing record blanks the cell before any dash rule is checked, and heading
// dashes win over the row's applies test.
int RunRow(CellFrame& f, const Row& row) {
    if (!TakeRow(f, row.kinds)) {
        f.Show(std::string());
        return 0;
    }
    if (row.dashedOnHeading && IsHeading(f)) {
        Dash(f);
        return 0;
    }
    if (row.applies && !row.applies(f)) {
        Dash(f, row.dashes);
        return 0;
    }
    return Convert(f, row);
}

} // namespace recform
