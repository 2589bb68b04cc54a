// The shipped overlay holds every key the sheet kinds, the list pop-ups and
// the information window read, in the form they read it: a missing key ends
// the program.
#include "cells/CellEngine.h"
#include "cells/SheetLines.h"
#include "cells/cmcCellObj.h"
#include "foundation/cmcGTex.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

class KindsOverlayTest : public ::testing::Test {
protected:
    // Every test of the fixture reads the same overlay, loaded from the build's program directory
    // before any test body runs.
    KindsOverlayTest() { texts.SetFile(TOLVANE_BIN_DIR "/QT4410R.OVL"); }

    // The cells of a key's lines up to its end, each parsed as the sheet parses it.
    std::vector<cmcCellObj> Cells(const std::string& key, bool menu = false) {
        // Reading stops at the first absent line or at a line opening with "#", and lines opening
        // with ":" are directives that carry no cells.
        std::vector<cmcCellObj> out;
        for (int n = 0;; ++n) {
            const std::optional<std::string> line = texts.TryGetTextLine(key, n);
            if (!line || line->starts_with('#')) break;
            if (line->starts_with(':')) continue;
            // For a menu line only the text after its first "+" is parsed; with no "+" the npos
            // plus one wraps to zero and the whole line is taken.
            std::string rest = menu ? line->substr(line->find('+') + 1) : *line;
            while (!rest.empty()) {
                cmcCellObj cell{CloningCellVocabulary()};
                // Parse hands back the unparsed remainder, so a line yields cells until nothing is
                // left, while a menu line gives just its first cell; the loop parameters passed in
                // are all zero.
                rest = cell.Parse(CloningCellVocabulary(), rest, chParams.data(), nullptr);
                out.push_back(cell);
                if (menu) break;
            }
        }
        return out;
    }
    // A set, so a cell id met on several lines or columns counts once.
    std::set<int32_t> Ids(const std::vector<cmcCellObj>& cells) {
        std::set<int32_t> out;
        for (const cmcCellObj& c : cells)
            out.insert(c.cellId);
        return out;
    }
    int32_t Id(const char* name) { return CloningCellVocabulary().CellIndex(name); }
    SheetStyle Style(const std::string& name) {
        SheetStyle style;
        // Only the first line of the "_Style" key is read, each of its groups applied to a default
        // style in turn.
        ForEachGroup(texts.GetTextLine(name + "_Style", 0),
                     [&](const std::string& i) { ApplyStyleItem(style, i); });
        return style;
    }

    cmcGTex texts;
    // @ch0 to @ch9 of the loop lines.
    std::array<int32_t, cmcCellObj::kChParams> chParams{};
};

// Ten channel sheets, one per model: a title, line selection, the group
// headings, the channel loop, the class's columns and a row menu with the
// row commands.
TEST_F(KindsOverlayTest, ChannelSheetsOfTheTenModels) {
    // Five classes, each with and without "_Mob", give the ten sheet names.
    for (const char* cls : {"Lmr", "LmrLtr", "LmrP25", "Pmr", "PmrZ"})
        for (const char* mob : {"", "_Mob"}) {
            const std::string name = std::string("GI_Sheet_Mch_") + cls + mob;
            SCOPED_TRACE(name);
            const SheetStyle style = Style(name);
            ASSERT_TRUE(style.title.has_value());
            EXPECT_EQ(style.multiSelect, 2);
            EXPECT_EQ(style.fixedRows, 2) << "the group headings over the captions";
            std::vector<std::string> directives;
            for (int n = 0;; ++n) {
                const std::optional<std::string> line = texts.TryGetTextLine(name + "_Cells", n);
                if (!line || line->starts_with('#')) break;
                // Directive lines are gathered in order, so the expectation below needs exactly
                // the loop start then the loop end, with no other directive.
                if (line->starts_with(':')) directives.push_back(*line);
            }
            EXPECT_EQ(directives, (std::vector<std::string>{":(LoopFrom)", ":(LoopTo)"}));
            const std::set<int32_t> ids = Ids(Cells(name + "_Cells"));
            for (const char* cell : {"CL_Mch_No", "CL_Mch_FreqR", "CL_Mch_FreqT", "CL_Mch_Text"})
                EXPECT_TRUE(ids.count(Id(cell))) << cell;
            // The group receive id column appears in the LmrLtr sheets and in no other class.
            EXPECT_EQ(ids.count(Id("CL_Grp_RxId")), std::string(cls) == "LmrLtr" ? 1u : 0u);

            cmcCellObj basic{CloningCellVocabulary()};
            basic.Parse(CloningCellVocabulary(), texts.GetTextLine(name + "_BasicCell", 0), nullptr, nullptr);
            ASSERT_NE(basic.GetPopupMenu(), nullptr);
            const std::string menu = *basic.GetPopupMenu();
            EXPECT_TRUE(menu.starts_with("GI_PMenu_"));
            // The result is unused; the read only checks that the menu's basic cell key exists.
            texts.GetTextLine(menu + "_BasicCell", 0);
            const std::set<int32_t> commands = Ids(Cells(menu + "_Body", true));
            // Ids 88 through 94 inclusive, seven commands, must each be in the row menu body.
            for (int32_t command = 88; command <= 94; ++command)
                EXPECT_TRUE(commands.count(command)) << command;
        }
}

TEST_F(KindsOverlayTest, RepeaterSiteAndInformationSheets) {
    const std::set<int32_t> site = Ids(Cells("GI_Sheet_RptSetWin_Cells"));
    for (const char* cell : {"CL_Rpt_No", "CL_Rpt_FreqR", "CL_Rpt_Text"})
        EXPECT_TRUE(site.count(Id(cell))) << cell;
    EXPECT_TRUE(Style("GI_Sheet_RptSetWin").title.has_value()) << "the site sheet shows its caption";

    const std::vector<cmcCellObj> info = Cells("GI_Sheet_CloneInfo_Cells");
    const std::set<int32_t> ids = Ids(info);
    // Each of these eight ids must appear among the information sheet's cells.
    for (int32_t cell : {56, 57, 59, 60, 62, 63, 64, 65})
        EXPECT_TRUE(ids.count(cell)) << cell;
    int selectable = 0;
    for (const cmcCellObj& c : info) {
        // Only cells with the selectable flag are checked and counted, and the count must come to
        // one.
        if (!(c.flags & cmcCellObj::kFlagS)) continue;
        ++selectable;
        EXPECT_EQ(c.cellId, Id("CL_CloneInfo_Esn")) << "only the serial number takes the cursor";
        ASSERT_NE(c.GetPopupMenu(), nullptr);
        // The serial number's pop-up body must hold exactly one command, 96, and nothing else.
        EXPECT_EQ(Ids(Cells(*c.GetPopupMenu() + "_Body", true)), std::set<int32_t>{96});
    }
    EXPECT_EQ(selectable, 1);

    for (const char* key : {"GI_AppInd_MchSheet_Printer_Head", "GI_AppInd_MchSheet_Printer_SmarTrunk",
                            "GI_AppInd_RptSheet_Printer_Head", "GI_AppInd_Button_OkCancel"}) {
        const std::string line = texts.GetTextLine(key, 0);
        EXPECT_FALSE(line.empty()) << key;
        // Lines containing "%" fail, so each key must be plain text, not a format.
        EXPECT_EQ(line.find('%'), std::string::npos) << key << ": a text, never a format";
    }
}

} // namespace
