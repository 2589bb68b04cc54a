#pragma once
// What the bench tests of the adjustment program share: the items it set on
// the simulated radio, read from the simulator's log of what crossed the
// line, and where a sheet shows a cell.
#include "adjust/AdjustVocabulary.h"
#include "tools/radiosim/RadioSim.h"
#include "ui/cuiSheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace adjwintest {

// (code, value) of every item frame the program sent since the log entry
// `from`, in order; the link scripts' speed frames (item 01) left out.
inline std::vector<std::pair<int, int>> ItemsSent(const radiosim::RadioSim& sim, size_t from = 0) {
    std::vector<std::pair<int, int>> out;
    const std::vector<radiosim::LogEntry> log = sim.Log();
    for (size_t i = from; i < log.size(); ++i) {
        const std::vector<uint8_t>& b = log[i].bytes;
        if (log[i].fromRadio || log[i].what != "E8") continue;
        size_t at = 0;
        while (at + 2 < b.size() && !(b[at] == 0xEE && b[at + 1] == 0xEF && b[at + 2] == 0xE8))
            ++at;
        if (at + 10 > b.size() || b[at + 7] == 0x01) continue;
        const auto digit = [](uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
        out.emplace_back(b[at + 7], digit(b[at + 8]) * 16 + digit(b[at + 9]));
    }
    return out;
}

inline std::vector<int> ValuesOf(const std::vector<std::pair<int, int>>& items, int code) {
    std::vector<int> values;
    for (const auto& [c, v] : items)
        if (c == code) values.push_back(v);
    return values;
}

// Column and row of the cell of that name on the sheet.
inline std::pair<int32_t, int32_t> FindCell(cuiSheet& sheet, const std::string& name) {
    const int32_t id = adj::AdjustCellVocabulary().CellIndex(name);
    for (int32_t r = 0; r < sheet.RowCount(); ++r)
        for (int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, r).cellId == id) return {c, r};
    ADD_FAILURE() << name << " is not on " << sheet.Name();
    return {0, 0};
}

} // namespace adjwintest
