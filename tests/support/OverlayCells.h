#pragma once
// The cells an overlay puts where a user reaches them, read from the overlay
// text itself: which of a program's cases no sheet, list, menu, tool bar or
// tree of its overlay shows.
#include "cells/CellEngine.h"
#include "cells/cmcCellObj.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace overlaycells {

// The lines of each key of overlay files: a folder's fragments or a joined overlay.
inline std::map<std::string, std::vector<std::string>> OverlayKeys(const std::vector<std::string>& paths) {
    std::map<std::string, std::vector<std::string>> keys;
    const auto read = [&keys](const std::filesystem::path& path) {
        std::ifstream file(path);
        std::vector<std::string>* lines = nullptr;
        for (std::string line; std::getline(file, line);)
            if (line.starts_with('#'))
                lines = &keys[line.substr(1)];
            else if (lines)
                lines->push_back(line);
    };
    for (const std::string& path : paths)
        if (std::filesystem::is_directory(path))
            for (const auto& entry : std::filesystem::directory_iterator(path))
                read(entry.path());
        else
            read(path);
    return keys;
}

// The cell ids of the definitions in a sheet's cell lines or a list's body
// lines (a menu or tree line's indent and '+' first).
inline void AddCells(const CellVocabulary& words, const std::vector<std::string>& lines, bool body,
                     std::set<int32_t>& ids) {
    std::array<int32_t, cmcCellObj::kChParams> ch{};
    for (std::string line : lines) {
        if (line.starts_with(':')) continue;
        if (body) line = line.substr(std::min(line.find('+') + 1, line.size()));
        // A line naming a cell the program's table lacks is one the program
        // never builds (it would end it): its other cells are not reached there.
        std::set<int32_t> lineIds;
        try {
            for (std::string rest = line; !rest.empty();) {
                cmcCellObj cell{words};
                rest = cell.Parse(words, rest, ch.data(), nullptr);
                lineIds.insert(cell.cellId);
            }
        } catch (const std::exception&) {
            continue;
        }
        ids.insert(lineIds.begin(), lineIds.end());
    }
}

// The cells of the sheets the tree opens (by sheet name), of the sheets of
// the pop-ups and windows (keys starting with one of windowSheets), of
// every menu, tool bar and tree list and of the cell models the editors take.
inline std::set<int32_t> ReachedCells(const CellVocabulary& words,
                                      const std::map<std::string, std::vector<std::string>>& keys,
                                      const std::set<std::string>& treeSheets,
                                      const std::vector<std::string>& windowSheets) {
    std::set<int32_t> reached;
    for (const auto& [key, lines] : keys) {
        const bool cells = key.ends_with("_Cells");
        const std::string sheet = cells ? key.substr(0, key.size() - 6) : std::string();
        // The key is captured by name: clang before 16 cannot capture a structured binding.
        const bool window =
            cells && std::any_of(windowSheets.begin(), windowSheets.end(),
                                 [&k = key](const std::string& p) { return k.starts_with(p); });
        const bool list =
            key.ends_with("_Body") && (key.starts_with("GI_Menu_") || key.starts_with("GI_PMenu_") ||
                                       key.starts_with("GI_ToolBar_") || key.starts_with("GI_Tree_"));
        if ((cells && treeSheets.contains(sheet)) || window) AddCells(words, lines, false, reached);
        // A cell model is a cell's attributes, which the editors' cells take.
        if (key.starts_with("CellModel_"))
            for (const std::string& line : lines)
                AddCells(words, {"{" + line + "}|"}, false, reached);
        if (list) AddCells(words, lines, !key.starts_with("GI_ToolBar_"), reached);
    }
    return reached;
}

// The names of the cells the engine has a case for that are not reached.
inline std::vector<std::string> CasesNotReached(const CellEngine& engine, const std::set<int32_t>& reached) {
    std::vector<std::string> names;
    for (int32_t id = 0; id < engine.Cases().Size(); ++id)
        if (engine.Cases().Has(id) && !engine.Cases().IsEmptyId(id) && !reached.contains(id))
            names.push_back(engine.Vocabulary().CellName(id));
    return names;
}

// Every case is reached but the listed exceptions (each with its reason) and
// the cells other parts of the program ask by name; an exception that has no
// case or is reached now fails too, so that the list stays short and true.
inline void ExpectEveryCaseReached(const CellEngine& engine, const std::set<int32_t>& reached,
                                   const std::map<std::string, const char*>& elsewhere,
                                   const std::function<bool(const std::string&)>& byName) {
    std::vector<std::string> missing;
    for (const std::string& name : CasesNotReached(engine, reached))
        if (!elsewhere.contains(name) && !byName(name)) missing.push_back(name);
    std::string all;
    for (const std::string& m : missing)
        all += m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " cells on no sheet:\n" << all;
    for (const auto& [name, why] : elsewhere) {
        const std::optional<int32_t> id = engine.Vocabulary().FindCell(name);
        ASSERT_TRUE(id.has_value()) << name;
        EXPECT_TRUE(engine.Cases().Has(*id)) << name << ": " << why;
        EXPECT_FALSE(reached.contains(*id)) << name << " is on a sheet now";
    }
}

} // namespace overlaycells
