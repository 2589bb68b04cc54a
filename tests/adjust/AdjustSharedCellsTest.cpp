// The settings cases the adjustment program takes from the cloning program
// by name: on the same data each shows the same text and, pressed, leaves the
// same bytes in both programs, over every model's start-up data. The maker
// rows are the exception: the cloning program takes their input in maker
// mode, the adjustment program, whose clone write leaves the maker area
// alone, shows them alike and takes none.
#include "adjust/AdjustVocabulary.h"
#include "cells/CellCases.h"
#include "cells/CellEngine.h"
#include "tests/cells/CellHarness.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What a press left in the image, as the bytes it changed (address and new
// value, and the size it left): both programs press on the same data, so two
// presses left the same image exactly when they changed the same bytes.
struct Changes {
    int32_t size = 0;
    std::vector<std::pair<int32_t, uint8_t>> bytes;
    bool operator==(const Changes&) const = default;

    Changes(const cmcEeprom& was, const cmcEeprom& is) : size(is.GetSize()) {
        // Whole blocks compare at once; only a block that differs is read byte by byte.
        constexpr int32_t kBlock = 256;
        for (int32_t start = 0; start < size; start += kBlock) {
            const int32_t n = std::min(kBlock, size - start);
            if (start + n <= was.GetSize() && std::memcmp(was.Data() + start, is.Data() + start, n) == 0)
                continue;
            for (int32_t a = start; a < start + n; ++a)
                if (a >= was.GetSize() || was.Data()[a] != is.Data()[a]) bytes.emplace_back(a, is.Data()[a]);
        }
    }
    bool None(const cmcEeprom& was) const { return size == was.GetSize() && bytes.empty(); }
};

// What a cell showed and what a press of Space left in the image.
struct Seen {
    std::string text;
    Changes image;
};

std::vector<std::string> SharedNames() {
    const CellVocabulary& ours = adj::AdjustCellVocabulary();
    const CellVocabulary& theirs = CloningCellVocabulary();
    const testsupport::TestEngine adjust{adj::MakeAdjustCellEngine};
    const testsupport::TestEngine cloning;
    std::vector<std::string> names;
    for (int32_t id = 1; id < ours.NoCell(); ++id) {
        const CellCase fn = adjust.engine.Cases().Find(id);
        const std::optional<int32_t> theirId = theirs.FindCell(ours.CellName(id));
        if (fn && theirId && cloning.engine.Cases().Find(*theirId) == fn) names.push_back(ours.CellName(id));
    }
    return names;
}

// The channel cells are tried on a channel row, which both programs keep in the same places.
bool IsChannelCell(const std::string& name) {
    static const CellCaseList channel = [] {
        CellCaseList list;
        RegisterChannelCells(list);
        return list;
    }();
    for (const CellCaseList::Entry& e : channel.Entries())
        if (e.first == name || e.last == name) return true;
    return false;
}

std::map<std::string, Seen> PressEach(celltest::CellHarness& h, const CellVocabulary& v,
                                      const cmcEeprom& data, const std::vector<std::string>& names) {
    std::map<std::string, Seen> seen;
    for (const std::string& name : names) {
        h.Image() = data;
        const int32_t category = IsChannelCell(name) ? v.CategoryIndex("CT_Mch") : 0;
        const CellAddress at{category, v.CellIndex(name), 0};
        std::string text = h.Display(at).text;
        h.Key(at, ' ');
        seen.insert_or_assign(name, Seen{std::move(text), Changes(data, h.Image())});
    }
    return seen;
}

TEST(AdjustSharedCellsTest, EachSharedCaseShowsAndStoresAlikeInBothPrograms) {
    const std::vector<std::string> names = SharedNames();
    ASSERT_GT(names.size(), 100u);
    for (int32_t model = 0; model < 10; ++model) {
        cmcEeprom data;
        cmcEeprom reference;
        std::map<std::string, Seen> cloning;
        {
            // The cloning program in maker mode: this program's maker rows act without it.
            celltest::CellHarness h(model);
            h.app.SetMakerMode(true);
            h.LoadStartupData(model);
            data = h.Image();
            reference = h.app.ReferenceImage();
            cloning = PressEach(h, CloningCellVocabulary(), data, names);
        }
        testsupport::TestEngine adjust{adj::MakeAdjustCellEngine};
        celltest::CellHarness h(model, TOLVANE_BIN_DIR "/QT4411R.OVL", adj::MakeAdjustCellEngine);
        // Rows a cell adds come from the same empty records.
        h.app.ReferenceImage() = reference;
        const std::map<std::string, Seen> adjusting = PressEach(h, adj::AdjustCellVocabulary(), data, names);
        int32_t makerRowsTakingInput = 0;
        for (const std::string& name : names) {
            EXPECT_EQ(adjusting.at(name).text, cloning.at(name).text) << name << " model " << model;
            if (name.starts_with("CL_Maker_")) {
                EXPECT_TRUE(adjusting.at(name).image.None(data)) << name << " model " << model;
                makerRowsTakingInput += !cloning.at(name).image.None(data);
            } else {
                EXPECT_TRUE(adjusting.at(name).image == cloning.at(name).image) << name << " model " << model;
            }
        }
        // The press is one the cloning program's maker rows take.
        EXPECT_GT(makerRowsTakingInput, 10) << "model " << model;
    }
}

} // namespace
