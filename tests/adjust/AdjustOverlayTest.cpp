// Every key the adjustment program's cells read stands in its shipped
// overlay: a missing one would end the program when the cell is drawn.
#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustCells.h"
#include "adjust/AdjustItems.h"
#include "foundation/cmcGTex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The items the level procedures drive.
bool IsLevelByte(int32_t byte) {
    for (const adj::LevelItem& level : adj::kLevelItems)
        if (level.byte == byte) return true;
    return false;
}

TEST(AdjustOverlayTest, HoldsEveryKeyTheCellsRead) {
    cmcGTex overlay;
    overlay.SetFile(TOLVANE_BIN_DIR "/QT4411R.OVL");
    for (const char* key : adj::kAdjustItemKeys)
        EXPECT_TRUE(overlay.TryGetTextLine(key, 0).has_value()) << key;
    // The status line at each procedure's end and while a level waits.
    for (const char* key : adj::AdjustAutomation::kStatusKeys)
        EXPECT_TRUE(overlay.TryGetTextLine(key, 0).has_value()) << key;
    for (const char* key : adj::kOptionUnitKeys)
        EXPECT_TRUE(overlay.TryGetTextLine(key, 0).has_value()) << key;
    EXPECT_TRUE(overlay.TryGetTextLine("GI_Mess_CloneInfo_Opt_Digi", 2).has_value());
    for (const char* key : adj::kBankCellKeys)
        EXPECT_TRUE(overlay.TryGetTextLine(key, 0).has_value()) << key;
    for (const std::string& list : adj::OptionWordListKeys())
        EXPECT_TRUE(overlay.TryGetTextLine(list + "_Cells", 0).has_value()) << list;
    for (const std::string& list : adj::RecordCellListKeys())
        EXPECT_TRUE(overlay.TryGetTextLine(list + "_Cells", 1).has_value()) << list;
    EXPECT_TRUE(overlay.TryGetTextLine(adj::AreaBitTextKey(), 1).has_value());
    // The frame reads the unit-id maximum on every call.
    EXPECT_EQ(overlay.TryGetTextLine("GI_AppUnitIdMax", 0), "65535");
    EXPECT_TRUE(overlay.TryGetTextLine("GI_Sys_MyHelpFile_ADJ", 0).has_value());
    // The radio information window and the A/D monitor: their titles, the
    // information sheet and the texts of its cells.
    for (const char* key :
         {"GI_AppInd_CloneInfo_Caption", "GI_AppInd_AdWindow_Caption", "GI_Sheet_CloneInfo_Cells",
          "GI_Mess_CloneInfo_Model", "GI_Mess_CloneInfo_TenKey", "GI_Mess_CloneInfo_OverVolt"})
        EXPECT_TRUE(overlay.TryGetTextLine(key, 0).has_value()) << key;
    EXPECT_TRUE(overlay.TryGetTextLine("GI_AppInd_Model", 9).has_value());
}

// The status line names every item a failed procedure puts back (and every
// procedure: AdjustStatusTest), and each text has the conversions its use fills in.
TEST(AdjustOverlayTest, NamesWhatAFailedProcedurePutsBack) {
    cmcGTex overlay;
    overlay.SetFile(TOLVANE_BIN_DIR "/QT4411R.OVL");
    using Automation = adj::AdjustAutomation;
    // Every item a procedure sets: the swept and searched ones, the levels, the slopes and the references.
    for (const adj::AdjustItem& item : adj::kAdjustItems) {
        if (item.kind == adj::ItemKind::Manual && !IsLevelByte(item.byte)) continue;
        if (item.kind == adj::ItemKind::Target) continue;
        bool named = false;
        for (int line = 0;; ++line) {
            const std::optional<std::string> text = overlay.TryGetTextLine(Automation::kItemNamesKey, line);
            if (!text || text->starts_with('#')) break;
            named = named || text->starts_with(std::to_string(item.byte) + " ");
        }
        EXPECT_TRUE(named) << "item " << item.byte;
    }
    const auto count = [](const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    const auto shape = [&](const char* key, int line, size_t texts, size_t numbers) {
        const std::optional<std::string> text = overlay.TryGetTextLine(key, line);
        ASSERT_TRUE(text.has_value()) << key << " line " << line;
        EXPECT_EQ(count(*text, "%s"), texts) << *text;
        EXPECT_EQ(count(*text, "%d"), numbers) << *text;
        EXPECT_EQ(count(*text, "%"), texts + numbers) << *text;
    };
    shape(Automation::kRunningKey, 0, 1, 0);
    shape(Automation::kFailedKey, 0, 2, 0);
    shape(Automation::kFailedKey, 1, 1, 0);
    shape(Automation::kFailedKey, 2, 1, 1);
    shape(Automation::kFailedKey, 3, 1, 0);
    shape(Automation::kFailedKey, 4, 1, 0);
    shape(Automation::kLevelWaitKey, 0, 1, 1);
    shape(adj::kNotTakenKey, 0, 0, 0);
    shape(adj::kNotTakenKey, 1, 0, 0);
    shape(Automation::kRefusedKey, 0, 1, 0);
    shape(Automation::kRefusedKey, 1, 1, 0);
    shape("GI_AppInd_Status_Closing", 0, 0, 0);
    shape("GI_AppMess_CloseWaits", 0, 0, 0);
    shape("GI_AppMess_CloseWaits", 1, 0, 0);
}

} // namespace
