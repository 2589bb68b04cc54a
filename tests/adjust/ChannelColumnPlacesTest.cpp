// Every column of the channel table has its places in both programs: a line
// on a channel sheet of each program that keeps the column's field, a line in
// the help table, and the lists it names in the overlay of each program that
// shows it. A column added to the table without one of them is reported by
// its name and the place it lacks. (That the cloning program's record keeps
// every column's field, and that a bit column's name, id and bits are sound,
// is checked where the tables are built.)
#include "adjust/AdjustChannelFields.h"
#include "adjust/AdjustVocabulary.h"
#include "cells/cloning/ChannelCells.h"
#include "cells/cloning/CloningCells.h"
#include "image/ChannelBitColumns.h"
#include "tests/support/OverlayCells.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The channel cells the overlay's sheets lay out.
std::set<std::string> SheetCells(const std::string& overlay) {
    static const std::regex cell(R"(%CT_Mch\.(\w+)\[)");
    std::set<std::string> cells;
    for (const auto& [key, lines] : overlaycells::OverlayKeys({overlay}))
        if (key.ends_with("_Cells"))
            for (const std::string& line : lines)
                for (std::sregex_iterator m(line.begin(), line.end(), cell), end; m != end; ++m)
                    cells.insert((*m)[1]);
    return cells;
}

// The cells the help table sends to a page.
std::set<std::string> HelpCells(const std::string& overlay) {
    std::set<std::string> cells;
    for (const auto& [key, lines] : overlaycells::OverlayKeys({overlay}))
        for (const std::string& line : lines)
            if (const size_t tab = line.find('\t'); tab != std::string::npos && line.starts_with("CL_Mch_"))
                cells.insert(line.substr(0, tab));
    return cells;
}

// The names of the channel table's columns, in the cloning program's vocabulary.
std::vector<std::string> Columns() {
    std::vector<std::string> names;
    const CellVocabulary& words = CloningCellVocabulary();
    for (int32_t id = 0; id < words.CellCount(); ++id)
        if (const std::string name = words.CellName(id); ChannelColumnField(name)) names.push_back(name);
    return names;
}

TEST(ChannelColumnPlacesTest, EveryColumnHasItsPlaces) {
    const std::vector<std::string> columns = Columns();
    ASSERT_GT(columns.size(), 40u) << "the table's columns are found by name";
    const std::set<std::string> cloningSheets = SheetCells(TOLVANE_BIN_DIR "/QT4410R.OVL");
    const std::set<std::string> adjustSheets = SheetCells(TOLVANE_BIN_DIR "/QT4411R.OVL");
    const std::set<std::string> help = HelpCells(TOLVANE_BIN_DIR "/QT4410RH.OVL");
    const auto cloningKeys = overlaycells::OverlayKeys({TOLVANE_BIN_DIR "/QT4410R.OVL"});
    const auto adjustKeys = overlaycells::OverlayKeys({TOLVANE_BIN_DIR "/QT4411R.OVL"});
    const CellVocabulary& adjustWords = adj::AdjustCellVocabulary();
    for (const std::string& name : columns) {
        EXPECT_TRUE(cloningSheets.contains(name)) << name << ": no line on QT4410R's channel sheets";
        EXPECT_TRUE(help.contains(name)) << name << ": no line in the help table";
        const bool adjustKeeps = adjustWords.FindCell(name).has_value() &&
                                 adj::AdjustChannelFields::Keeps(*ChannelColumnField(name));
        if (adjustKeeps)
            EXPECT_TRUE(adjustSheets.contains(name)) << name << ": no line on QT4411R's channel sheets";
        else
            EXPECT_FALSE(adjustSheets.contains(name))
                << name << ": on QT4411R's channel sheets, but its record keeps no field for it";
        for (const std::string& list : ChannelColumnLists(name)) {
            EXPECT_TRUE(cloningKeys.contains(list + "_Cells"))
                << name << ": no list " << list << " in QT4410R's overlay";
            if (adjustKeeps) {
                EXPECT_TRUE(adjustKeys.contains(list + "_Cells"))
                    << name << ": no list " << list << " in QT4411R's overlay";
            }
        }
    }
}

// Each bit column is a column of the table under its own name and id, kept
// by the adjustment program's record exactly when its line says so.
TEST(ChannelColumnPlacesTest, EveryBitColumnIsAColumnOfTheTable) {
    for (const ChannelBitColumn& b : kChannelBitColumns) {
        const std::optional<ChField> field = ChannelColumnField(b.cell);
        ASSERT_TRUE(field.has_value()) << b.cell << ": not a column of the channel table";
        EXPECT_EQ(CloningCellVocabulary().FindCell(b.cell), b.id) << b.cell;
        EXPECT_EQ(adj::AdjustChannelFields::Keeps(*field), b.InAdjust()) << b.cell;
        EXPECT_TRUE(adj::AdjustCellVocabulary().FindCell(b.cell).has_value()) << b.cell;
    }
}

} // namespace
