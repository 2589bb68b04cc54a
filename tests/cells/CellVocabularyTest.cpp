/*
 * Checks CellVocabulary, the two-way map between category and cell names and their numeric ids,
 * mostly through the shared CloningCellVocabulary(). An empty name maps to a none id, and in the
 * cloning vocabulary that is one past the last real id. An unknown name is a fatal error.
 * CategoryInfo gives each category's record kind, which for the channel categories follows the
 * environment's ModelType. A vocabulary built from a table checks its ids when it is constructed,
 * and the ids generated by the TOLVANE_CLONING macros are checked against the cloning vocabulary.
 */
#include "cells/CellVocabulary.h"
#include "cells/CellEngine.h"
#include "cells/CellIds.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/indEnviron.h"
#include "platform/Fatal.h"
#include "tests/image/ScopedModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Returns the message of the plat::FatalError the call throws, or a fixed marker when it returns
// normally, so expected texts compare with EXPECT_EQ.
std::string FatalText(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::FatalError& e) {
        return e.what();
    }
    return "(no fatal error)";
}

TEST(CellVocabulary, CellNamesAndIdsBothWays) {
    struct Case {
        const char* name;
        int32_t id;
    } cases[] = {
        {"CL_Null", 0},
        {"Flex0", 1},
        {"FlexCHSelNum", 11},
        {"CL_Menu_File_New", 12},
        {"CallSheet", 46},
        {"CL_CloneInfo_CheckSum", 65},
        {"CL_CloneInfo_Dummy", 68},
        {"CL_FBits", 120},
        {"CL_Mch_No", 124},
        {"CL_Mch_SQL_Type", 200},
        {"CL_Mch_AreaBit", 348},
        {"CL_CEdit", 521},
        {"CL_2TTx_Freq_1st", 599},
        {"CL_Maker_ClShift", 700},
        {"CL_Maker_RollStart_RX", 702},
        {"CL_Maker_mRSSISL", 810},
        {"CL_Mdc_General_Log_Action_Type", 961},
        {"CL_Check_MDC_Status", 962},
    };
    // Each row is checked in both directions: CellIndex from name to id and CellName back.
    for (const Case& c : cases) {
        EXPECT_EQ(CloningCellVocabulary().CellIndex(c.name), c.id) << c.name;
        EXPECT_EQ(CloningCellVocabulary().CellName(c.id), c.name) << c.id;
    }
}

TEST(CellVocabulary, EveryIdHasADistinctNameThatLeadsBack) {
    std::set<std::string> seen;
    // Ids 0 to 962 are all real cells; 963 is the none id, checked in NoneIsTheEmptyName.
    for (int32_t id = 0; id < 963; ++id) {
        std::string name = CloningCellVocabulary().CellName(id);
        ASSERT_FALSE(name.empty()) << id;
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(CloningCellVocabulary().CellIndex(name), id) << name;
    }
}

TEST(CellVocabulary, IdsWithoutASettingHaveNamesNoDefinitionCanSpell) {
    // A cell name in a definition ends at the first '[' or ':'.
    for (int32_t id : {66, 67, 701}) {
        // Each of these names contains '[', so reference parsing would stop before it and no
        // definition can reach these cells by name.
        std::string name = CloningCellVocabulary().CellName(id);
        EXPECT_NE(name.find('['), std::string::npos) << name;
    }
}

TEST(CellVocabulary, NoneIsTheEmptyName) {
    // Empty names give the none ids, 30 for categories and 963 for cells. Ids outside the names,
    // such as -1 or 963, give the empty name instead of failing.
    EXPECT_EQ(CloningCellVocabulary().CategoryIndex(""), 30);
    EXPECT_EQ(CloningCellVocabulary().CellIndex(""), 963);
    EXPECT_EQ(CloningCellVocabulary().CellName(963), "");
    EXPECT_EQ(CloningCellVocabulary().CellName(-1), "");
    EXPECT_EQ(CloningCellVocabulary().CategoryName(30), "");
}

TEST(CellVocabulary, UnknownNamesAreFatal) {
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CategoryIndex("CT_Nothing"); }),
              "Cannot use the specified category.\n'CT_Nothing'");
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CellIndex("CL_Nothing"); }),
              "Cannot use the specified cell.\n'CL_Nothing'");
    // Names are case-sensitive.
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CellIndex("cl_null"); }),
              "Cannot use the specified cell.\n'cl_null'");
}

TEST(CellVocabulary, CategoryAndCellNamesNeverAnswerForEachOther) {
    // Both vocabularies are in use, in either order, before the cross lookups.
    CloningCellVocabulary().CellIndex("CL_Mch_FreqR");
    CloningCellVocabulary().CategoryIndex("CT_Mch");
    // CL_Null is cell 0 and CT_Null is category 0, yet neither is found in the other kind's table.
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CategoryIndex("CL_Null"); }),
              "Cannot use the specified category.\n'CL_Null'");
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CategoryIndex("CL_Mch_FreqR"); }),
              "Cannot use the specified category.\n'CL_Mch_FreqR'");
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CellIndex("CT_Mch"); }),
              "Cannot use the specified cell.\n'CT_Mch'");
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CellIndex("CT_Null"); }),
              "Cannot use the specified cell.\n'CT_Null'");
}

class CategoryTest : public ::testing::Test {
protected:
    // Builds a model of type 0 and exposes its environment, whose ModelType the tests change
    // directly to steer CategoryInfo.
    testimage::ScopedModel model_{0};
    indEnviron& env_ = model_.Env();
};

TEST_F(CategoryTest, NamesIdsAndRecordKinds) {
    struct Case {
        const char* name;
        int32_t id;
        int32_t kind;
    } cases[] = {
        {"CT_Null", 0, 0},
        {"CT_PopupMenu", 1, 0},
        {"CT_Mch", 2, 1},
        {"CT_Mch_Check", 3, 1},
        {"CT_CEdit", 4, 6},
        {"CT_DTMF", 5, 7},
        {"CT_Scan", 6, 8},
        {"CT_CTone", 7, 9},
        {"CT_RX_Code", 8, 10},
        {"CT_TX_Code", 9, 11},
        {"CT_2Tone_Code", 10, 13},
        {"CT_2ToneTX_Common", 11, 14},
        {"CT_UserTone", 12, 12},
        {"CT_BankOp", 13, 15},
        {"CT_MSK_AdrRange", 14, 0},
        {"CT_MSK_IdGroup", 15, 16},
        {"CT_MSK_CallList", 16, 17},
        {"CT_MSK_Msg_Status", 17, 18},
        {"CT_MSK_Msg_ShortTxt", 18, 19},
        {"CT_MSK_TimingErr", 19, 0},
        {"CT_MSK_Cfg", 20, 0},
        {"CT_DIG_Inv", 21, 20},
        {"CT_DIG_Tg", 22, 21},
        {"CT_DIG_Op", 23, 0},
        {"CT_DIG_NacCh", 24, 22},
        {"CT_DIG_Status", 25, 23},
        {"CT_Rpt", 26, 24},
        {"CT_Ltr_Op", 27, 0},
        {"CT_DTMF_Rx", 28, 25},
        {"CT_MDC_Alias", 29, 26},
    };
    // Under ModelType 0 the channel categories 2 and 3 report kind 1. Several categories, such as
    // CT_MSK_AdrRange and CT_DIG_Op, report 0 as CT_Null does, and so does the none category 30.
    env_.ModelType = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(CloningCellVocabulary().CategoryIndex(c.name), c.id) << c.name;
        EXPECT_EQ(CloningCellVocabulary().CategoryName(c.id), c.name);
        EXPECT_EQ(CloningCellVocabulary().CategoryInfo(c.id), c.kind) << c.name;
    }
    EXPECT_EQ(CloningCellVocabulary().CategoryInfo(30), 0);
}

TEST_F(CategoryTest, ChannelCategoriesFollowAModelChangeAtOnce) {
    struct Case {
        int32_t model;
        int32_t kind;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}, {9, 5}};
    for (const Case& c : cases) {
        // Nothing is reset or reloaded between rows: the next CategoryInfo call already reflects
        // the new ModelType. Only categories 2 and 3 move, while category 26 stays 24 for every
        // model listed.
        env_.ModelType = c.model;
        EXPECT_EQ(CloningCellVocabulary().CategoryInfo(2), c.kind) << c.model;
        EXPECT_EQ(CloningCellVocabulary().CategoryInfo(3), c.kind) << c.model;
        EXPECT_EQ(CloningCellVocabulary().CategoryInfo(26), 24);
    }
}

TEST(CellVocabulary, CategoryInfoOutsideTheTableIsFatal) {
    // 30 is the highest accepted id, so 31 and -1 are the first ids outside on either side.
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CategoryInfo(31); }), "Unknown Cell Category. (31)");
    EXPECT_EQ(FatalText([] { CloningCellVocabulary().CategoryInfo(-1); }), "Unknown Cell Category. (-1)");
}

TEST(CellVocabulary, TheProgramsVocabularyGivesCellsTheirNoneIdsAndNames) {
    static const CellVocabulary::Category categories[] = {{"CT_Null", 0}, {"CT_ADJ", 0}};
    static const char* const cells[] = {"CL_Null", "Flex0", "CL_Adjust_Ref"};
    // A program vocabulary with two categories and three cells has none ids 2 and 3. A cell built
    // with it takes these as defaults instead of the cloning 30 and 963.
    CellVocabulary own(categories, cells);
    CellEngine engine(own, {}, nullptr, std::make_unique<CellHost>());
    const CellVocabulary& words = engine.Vocabulary();
    cmcCellObj cell(words);
    EXPECT_EQ(cell.category, 2);
    EXPECT_EQ(cell.cellId, 3);
    cell.Parse(words, "{(%CT_ADJ.CL_Adjust_Ref[4])}", nullptr, nullptr);
    EXPECT_EQ(cell.GetAddress(), (CellAddress{1, 2, 4}));
    // The same cell read again with the other program's words: its own "none" ids and names.
    cell.Parse(CloningCellVocabulary(), "{(%.CL_Mch_FreqR)}", nullptr, nullptr);
    EXPECT_EQ(cell.GetAddress(), (CellAddress{30, 127, 4}));
    EXPECT_EQ(FatalText([&] { cell.Parse(words, "{(%CL_Mch_FreqR)}", nullptr, nullptr); }),
              "Cannot use the specified cell.\n'CL_Mch_FreqR'");
    EXPECT_EQ(cmcCellObj(CloningCellVocabulary()).cellId, 963);
}

// A table of names and ids that does not fill 0 up to its highest id, each
// once, "none" aside, is refused when the vocabulary is built.
TEST(CellVocabulary, ATableWhoseIdsDoNotFillIsFatal) {
    using Cell = CellVocabulary::Cell;
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        int32_t none;
        const char* fatal;
    };
    // Each table breaks the rule in one way. The message names the first entry found wrong, or
    // reports none when its id lies beyond the range the entries can fill.
    const Case cases[] = {
        {"a gap", {{"A", 0}, {"B", 3}}, 1, "The cell table is wrong: id 3 of B"},
        {"an id twice", {{"A", 0}, {"B", 0}}, 2, "The cell table is wrong: id 0 of B"},
        {"a name on none", {{"A", 0}, {"B", 1}}, 1, "The cell table is wrong: id 1 of B"},
        {"a name twice", {{"A", 0}, {"A", 2}}, 1, "The cell table is wrong: A twice"},
        {"none past the end", {{"A", 0}}, 3, "The cell table is wrong: no place for none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FatalText([&] { CellVocabulary v({}, c.cells, c.none); }), c.fatal) << c.what;
    // Names after "none" are at home there.
    CellVocabulary past({}, std::vector<Cell>{{"B", 2}, {"A", 0}}, 1);
    EXPECT_EQ(past.CellIndex("B"), 2);
    EXPECT_EQ(past.CellIndex(""), 1);
    EXPECT_EQ(past.CellName(1), "");
    EXPECT_EQ(past.CellCount(), 3);
}

TEST(CellVocabulary, FindCellAnswersWithoutAFatalError) {
    // FindCell gives nullopt where CellIndex would be fatal. That includes the empty name, which
    // CellIndex maps to the none id.
    EXPECT_EQ(CloningCellVocabulary().FindCell("CL_Mch_FreqR"), 127);
    EXPECT_EQ(CloningCellVocabulary().FindCell("CL_Adjust_Ref"), std::nullopt);
    EXPECT_EQ(CloningCellVocabulary().FindCell(""), std::nullopt);
}

// Every category and cell id the code names, against the vocabulary.
struct NamedId {
    const char* name;
    int32_t id;
};

// Turns each (name, id) entry of the id macros into a NamedId with the name as a string, and the
// trailing comma suits the array initialiser.
#define TOLVANE_NAMED_ID(name, id) NamedId{#name, id},
const NamedId kNamedCategories[] = {TOLVANE_CLONING_CATEGORY_IDS(TOLVANE_NAMED_ID)};
const NamedId kNamedCells[] = {TOLVANE_CLONING_CELL_IDS(TOLVANE_NAMED_ID)};
#undef TOLVANE_NAMED_ID

// Each generated constant must match the vocabulary in both directions, so an id or name that
// drifts in either place fails here.
TEST(CellIds, EveryNamedIdIsItsNamesIdInTheCloningVocabulary) {
    const CellVocabulary& v = CloningCellVocabulary();
    for (const NamedId& c : kNamedCategories) {
        EXPECT_EQ(v.CategoryIndex(c.name), c.id) << c.name;
        EXPECT_EQ(v.CategoryName(c.id), c.name) << c.id;
    }
    for (const NamedId& c : kNamedCells) {
        EXPECT_EQ(v.CellIndex(c.name), c.id) << c.name;
        EXPECT_EQ(v.CellName(c.id), c.name) << c.id;
    }
}

TEST(CellIds, NoIdHasTwoNames) {
    // Duplicates are checked within each list, not across the two, because category and cell ids
    // overlap: CT_Null and CL_Null are both 0.
    for (const auto& list :
         {std::span<const NamedId>(kNamedCategories), std::span<const NamedId>(kNamedCells)}) {
        std::set<int32_t> ids;
        for (const NamedId& c : list)
            EXPECT_TRUE(ids.insert(c.id).second) << c.name;
    }
}

} // namespace
