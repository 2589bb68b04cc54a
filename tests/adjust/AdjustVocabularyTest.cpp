/*
 * Pins the adjustment program's cell vocabulary, which is derived from the cloning program's cell
 * table. It covers the fixed ids 0 to 1102 that its per-cell function switches on, the empty label
 * 1103 that marks no cell, and the labels it places past that. Names and ids are looked up both
 * ways, and the tests check that unknown names stop with a fatal error, that a name inserted into
 * the cloning table moves no existing id, and that a table lacking a shared label is refused.
 * Other tests check categories and their record kinds, the flags a definition can set, the shipped
 * overlay's names, site ranges read from the image and the engine's dynamic-area fit test.
 */
#include "adjust/AdjustVocabulary.h"
#include "cells/CellVocabulary.h"
#include "cells/cloning/CloningCells.h"
#include "cells/cmcCellObj.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "platform/Fatal.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

// Runs f and returns the message of the plat::FatalError it throws, or a marker text when it
// returns normally, so an EXPECT_EQ on the result shows which case happened; any other exception
// passes through.
std::string FatalText(const std::function<void()>& f) {
    try {
        f();
    } catch (const plat::FatalError& e) {
        return e.what();
    }
    return "(no fatal error)";
}

class AdjustVocabularyTest : public ::testing::Test {
protected:
    // A test engine built by the adjustment program's factory, for the tests that read its numbers
    // and its case table.
    testsupport::TestEngine adjust_{adj::MakeAdjustCellEngine};
};

TEST_F(AdjustVocabularyTest, EmptyNamesAreNone) {
    // The empty name resolves to the no-value ids, 27 for categories and 1103 for cells, rather
    // than failing.
    EXPECT_EQ(adj::AdjustCellVocabulary().CategoryIndex(""), 27);
    EXPECT_EQ(adj::AdjustCellVocabulary().CellIndex(""), 1103);
    EXPECT_EQ(adj::AdjustCellVocabulary().CellName(1103), "");
    // Ids without a label, the empty label itself or a negative id, give back the empty name.
    EXPECT_EQ(adj::AdjustCellVocabulary().CellName(-1), "");
    EXPECT_EQ(adj::AdjustCellVocabulary().CategoryInfo(27), 0);
    // A category past 27 is fatal, as are names the cloning program has but this vocabulary leaves
    // out.
    EXPECT_EQ(FatalText([] { adj::AdjustCellVocabulary().CategoryInfo(28); }), "Unknown Cell Category. (28)");
    EXPECT_EQ(FatalText([] { adj::AdjustCellVocabulary().CategoryIndex("CT_Ltr_Op"); }),
              "Cannot use the specified category.\n'CT_Ltr_Op'");
    EXPECT_EQ(FatalText([] { adj::AdjustCellVocabulary().CellIndex("CL_Mdc_Msg_RX"); }),
              "Cannot use the specified cell.\n'CL_Mdc_Msg_RX'");
}

TEST_F(AdjustVocabularyTest, TheIdsThePerCellFunctionSwitchesOn) {
    struct Case {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {
        {"CL_Null", 0},
        {"Flex0", 1},
        {"CL_Menu_File_New", 8},
        {"CL_Menu_File_Open", 9},
        {"CL_Menu_View_Ad", 19},
        {"CL_Menu_View_Ad_Update", 20},
        {"CL_Model_Lmr", 27},
        {"CL_Model_ZuroPmr_Mob", 36},
        {"CL_Help_About", 37},
        {"CallSheet", 44},
        {"CL_PMenu_Edit", 84},
        {"CL_FBits", 105},
        {"CL_KDisp_Key_Conv_RightUp", 294},
        {"CL_KDisp_Key_Conv_DialCw", 298},
        {"CL_KDisp_Key_Conv_P0", 300},
        {"CL_KDisp_Key_SmTr_RightUp", 308},
        {"CL_KDisp_Key_SmTr_Opf2", 321},
        {"CL_CEdit", 442},
        {"CL_Select_TX_Code", 517},
        {"CL_Adjust_ChGrp", 669},
        {"CL_Adjust_Ref", 673},
        {"CL_Adjust_Ref_Bar", 674},
        {"CL_Adjust_BpfAll", 699},
        {"CL_Adjust_BpfT1", 701},
        {"CL_Adjust_MOD_M_H_Sweep", 790},
        {"CL_ADP_GAIN_LV6", 1050},
        {"CL_WinAD_BATTD", 1051},
        {"CL_WinAD_BATTV", 1053},
        {"CL_Maker_NOISD", 1054},
        {"CL_Maker_VOXTV", 1077},
        {"CL_WinAD_FRQCD", 1078},
        {"CL_WinAD_SQLV", 1101},
        {"CL_Dummy", 1102},
    };
    // Each case checks both directions: the name gives the id, and the id gives the name back.
    for (const Case& c : cases) {
        EXPECT_EQ(adj::AdjustCellVocabulary().CellIndex(c.name), c.id) << c.name;
        EXPECT_EQ(adj::AdjustCellVocabulary().CellName(c.id), c.name) << c.id;
    }
    // Every label of the table answers its own position.
    std::set<std::string> names;
    // Every id below the empty label has a distinct, non-empty name; names holding '[' mark
    // reserved holes and are not looked up back by name.
    for (int32_t id = 0; id < 1103; ++id) {
        const std::string name = adj::AdjustCellVocabulary().CellName(id);
        ASSERT_FALSE(name.empty()) << id;
        EXPECT_TRUE(names.insert(name).second) << name;
        if (name.find('[') == std::string::npos) {
            EXPECT_EQ(adj::AdjustCellVocabulary().CellIndex(name), id) << name;
        }
    }
}

TEST_F(AdjustVocabularyTest, EveryFamilyHoldsItsFixedIds) {
    // The families by id, as the per-cell function switches on them; a
    // reserved id (a name holding '[') may stand inside a family.
    struct Family {
        int32_t first, last;
        const char* prefix;
    };
    const Family families[] = {
        {0, 0, "CL_Null"},          {1, 7, "Flex"},
        {8, 26, "CL_Menu_"},        {27, 36, "CL_Model_"},
        {37, 38, "CL_Help_"},       {39, 43, "CL_Menu_"},
        {44, 44, "CallSheet"},      {45, 52, "CL_Check_"},
        {53, 65, "CL_CloneInfo_"},  {66, 82, "CL_EeDebugWin_"},
        {83, 93, "CL_PMenu_"},      {94, 98, "CL_Bank_"},
        {99, 104, "CL_Mch_"},       {105, 105, "CL_FBits"},
        {106, 108, "CL_Misc_"},     {109, 163, "CL_Mch_"},
        {164, 246, "CL_Msk_"},      {247, 281, "CL_Digi_"},
        {282, 284, "CL_Grp_"},      {285, 292, "CL_Rpt_"},
        {293, 293, "CL_Mch_"},      {294, 342, "CL_KDisp_"},
        {343, 357, "CL_SetM_"},     {358, 371, "CL_USetM_"},
        {372, 417, "CL_Comm_"},     {418, 441, "CL_Exp_"},
        {442, 442, "CL_CEdit"},     {443, 450, "CL_Dtmf_"},
        {451, 453, "CL_CTone_"},    {454, 457, "CL_ScanList_"},
        {458, 466, "CL_ScanComm_"}, {467, 489, "CL_2T"},
        {490, 509, "CL_5TRx_"},     {510, 516, "CL_5TTx_"},
        {517, 518, "CL_Select_"},   {519, 539, "CL_5TTx_"},
        {540, 546, "CL_UTone_"},    {547, 668, "CL_Maker_"},
        {669, 790, "CL_Adjust_"},   {791, 1050, "CL_ADP_"},
        {1051, 1053, "CL_WinAD_"},  {1054, 1077, "CL_Maker_"},
        {1078, 1101, "CL_WinAD_"},  {1102, 1102, "CL_Dummy"},
    };
    // next tracks where the following family must begin, so families must be contiguous and in id
    // order with no gap or overlap; after {1, 7, "Flex"}, for example, the next family must start
    // at 8.
    int32_t next = 0;
    for (const Family& f : families) {
        EXPECT_EQ(f.first, next) << f.prefix;
        next = f.last + 1;
        for (int32_t id = f.first; id <= f.last; ++id) {
            const std::string name = adj::AdjustCellVocabulary().CellName(id);
            // A reserved name starting with '[' may stand anywhere inside a family.
            EXPECT_TRUE(name.starts_with(f.prefix) || name.starts_with('[')) << id << " " << name;
        }
    }
    // Taken together, the families end exactly at the empty label, 1103.
    EXPECT_EQ(next, 1103);
    // Holes stand where the cloning program has its own.
    for (int32_t id : {63, 64, 587})
        EXPECT_TRUE(adj::AdjustCellVocabulary().CellName(id).starts_with('[')) << id;
}

TEST_F(AdjustVocabularyTest, TheActionCodesAreThePopupItemsLabels84To93) {
    const CellFrameNumbers::CommandCodes& c = adjust_.engine.Numbers().commands;
    const int32_t codes[] = {c.run,   c.copy,       c.paste,      c.carryUp, c.carryDown,
                             c.clear, c.deleteRows, c.insertRows, c.help,    c.winCopy};
    const char* const items[] = {
        "CL_PMenu_Edit",  "CL_PMenu_Copy",   "CL_PMenu_Paste",  "CL_PMenu_CarryUp", "CL_PMenu_CarryDown",
        "CL_PMenu_Clear", "CL_PMenu_Delete", "CL_PMenu_Insert", "CL_PMenu_Help",    "CL_PMenu_WinCopy"};
    // The ten action codes run from 84 to 93 in this order, and each code is also the id of the
    // matching popup item's label.
    for (int32_t k = 0; k < 10; ++k) {
        EXPECT_EQ(codes[k], 84 + k) << items[k];
        EXPECT_EQ(adj::AdjustCellVocabulary().CellName(84 + k), items[k]);
    }
}

TEST_F(AdjustVocabularyTest, LabelsBeyondTheFixedTableLeaveTheEmptyLabelInPlace) {
    const CellVocabulary& v = adj::AdjustCellVocabulary();
    // The empty label stays at 1103 however many labels follow it.
    EXPECT_EQ(v.NoCell(), 1103);
    for (const char* name :
         {"CL_Mch_AreaBit", "CL_Mch_RxNac", "CL_Mch_TxNac", "CL_Digi_NacCh_RxNac", "CL_Digi_NacCh_TxNac",
          "CL_Digi_NacCh_Sel", "CL_ScanList_DispText", "CL_Grp_HomeRptCh", "CL_Rpt_AreaBit",
          "CL_ScanList_PwrSave", "CL_ScanComm_PwrOnScan", "CL_Mch_Unit_Hex", "CL_Maker_mPOWB1",
          "CL_Maker_mRSSISL"}) {
        const int32_t id = adj::AdjustCellVocabulary().CellIndex(name);
        // Names past the fixed table get ids above the empty label and below CellCount.
        EXPECT_GT(id, 1103) << name;
        EXPECT_LT(id, v.CellCount()) << name;
        EXPECT_EQ(adj::AdjustCellVocabulary().CellName(id), name);
    }
    // A fresh cell still carries the empty label, and the table has a slot for every id.
    EXPECT_EQ(cmcCellObj(adjust_.engine.Vocabulary()).cellId, 1103);
    const CellCaseTable& table = adjust_.engine.Cases();
    EXPECT_EQ(table.Size(), v.CellCount());
    // In the case table only 1103 is the empty id; the first id past it is a real label.
    EXPECT_TRUE(table.IsEmptyId(1103));
    EXPECT_FALSE(table.IsEmptyId(1104));
    // The maker's parameter rows past the fixed table have no case; only
    // names the cloning program has added since follow them.
    const int32_t last = adj::AdjustCellVocabulary().CellIndex("CL_Maker_mRSSISL");
    EXPECT_FALSE(table.Has(last));
    // Every label after CL_Maker_mRSSISL must be a cloning name numbered above kCloningNoCell;
    // value_or(0) makes a name the cloning table lacks read as 0.
    for (int32_t id = last + 1; id < v.CellCount(); ++id)
        EXPECT_GT(CloningCellVocabulary().FindCell(v.CellName(id)).value_or(0), kCloningNoCell)
            << v.CellName(id);
}

// A name added to the cloning program's table wherever its family stands: in
// the middle of the names both programs share, inside a run QT4411R leaves
// out, or among the runs QT4411R places beyond its fixed labels.
TEST(CellTableTest, ANameInsertedAnywhereMovesNoOtherIdInEitherProgram) {
    using Cell = CellVocabulary::Cell;
    const std::span<const Cell> shipped = CloningCellTable();
    // One past both the highest shipped id and kCloningNoCell, so the inserted name collides with
    // no existing id.
    const int32_t nextId = std::max(std::ranges::max(shipped, {}, &Cell::id).id, kCloningNoCell) + 1;
    const CellVocabulary& adjust = adj::AdjustCellVocabulary();
    // The insertion points are a name both programs share, one from a run this program leaves out,
    // one among the labels placed past 1103, and the very first name.
    for (const char* before : {"CL_Mch_FreqT", "CL_Ltr_BeepOnRx", "CL_Maker_mPOWB1", "CL_Null"}) {
        std::vector<Cell> scratch(shipped.begin(), shipped.end());
        const auto at =
            std::ranges::find_if(scratch, [before](const Cell& c) { return std::string(c.name) == before; });
        ASSERT_NE(at, scratch.end()) << before;
        scratch.insert(at, Cell{"CL_Mch_Inserted", nextId});

        // The cloning vocabulary keeps each name's listed id, so where a name sits in the list
        // changes no number.
        const CellVocabulary cloning({}, scratch, kCloningNoCell);
        for (const Cell& c : shipped) {
            EXPECT_EQ(cloning.CellIndex(c.name), c.id) << c.name << " before " << before;
            EXPECT_EQ(cloning.CellName(c.id), c.name);
        }
        EXPECT_EQ(cloning.CellIndex("CL_Mch_Inserted"), nextId);
        EXPECT_EQ(cloning.CellIndex(""), 963);

        // Deriving again from the altered table must leave every existing label at its id and
        // append the new name at the first free id, adjust.CellCount().
        const std::unique_ptr<CellVocabulary> derived = adj::MakeAdjustCellVocabulary(scratch);
        EXPECT_EQ(derived->NoCell(), 1103);
        for (int32_t id = 0; id < adjust.CellCount(); ++id)
            EXPECT_EQ(derived->CellName(id), adjust.CellName(id)) << id << " before " << before;
        // QT4411R takes the new name too, after every label it had.
        EXPECT_EQ(derived->FindCell("CL_Mch_Inserted"), adjust.CellCount());
        EXPECT_EQ(derived->CellCount(), adjust.CellCount() + 1);
    }
}

// QT4411R's fixed labels are the cloning program's fixed names less the runs
// it leaves out: a table that lacks one is refused at start, never numbered
// one off.
TEST(CellTableTest, QT4411RRefusesACloningTableItsFixedLabelsDoNotFit) {
    using Cell = CellVocabulary::Cell;
    const std::span<const Cell> shipped = CloningCellTable();
    std::vector<Cell> lacking;
    std::ranges::copy_if(shipped, std::back_inserter(lacking),
                         [](const Cell& c) { return std::string(c.name) != "CL_Mch_FreqT"; });
    EXPECT_EQ(FatalText([&] { adj::DeriveAdjustLabels(lacking); }), "The shared cell labels do not fit.");
    std::vector<Cell> withoutMaker;
    std::ranges::copy_if(shipped, std::back_inserter(withoutMaker),
                         [](const Cell& c) { return std::string(c.name) != "CL_Maker_mRSSISL"; });
    EXPECT_EQ(FatalText([&] { adj::DeriveAdjustLabels(withoutMaker); }),
              "The maker's parameter rows are missing.");
}

TEST_F(AdjustVocabularyTest, CategoriesAndTheirRecordKinds) {
    // The model stays at 2 for the whole test, and the record kinds checked are the ones given
    // under that model.
    testimage::ScopedModel model(2); // P25 handheld: class 3
    struct Case {
        const char* name;
        int32_t id, kind;
    };
    const Case cases[] = {
        {"CT_Null", 0, 0},          {"CT_Mch", 2, 3},          {"CT_Mch_Check", 3, 3},
        {"CT_CEdit", 4, 8},         {"CT_2Tone_Code", 10, 15}, {"CT_UserTone", 12, 14},
        {"CT_MSK_IdGroup", 15, 18}, {"CT_DIG_NacCh", 24, 24},  {"CT_Rpt", 25, 25},
        {"CT_ADJ", 26, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(adj::AdjustCellVocabulary().CategoryIndex(c.name), c.id) << c.name;
        EXPECT_EQ(adj::AdjustCellVocabulary().CategoryInfo(c.id), c.kind) << c.name;
    }
}

TEST_F(AdjustVocabularyTest, OnlyFlagsZeroToFourAreRecognised) {
    struct Case {
        const char* definition;
        uint8_t flags;
    };
    // FlagN for N from 0 to 4 sets bit N + 2 of flags; Flag4, for example, gives 1 << 6 = 0x40.
    // Flag5 to Flag7 set nothing, so Flag2 with Flag6 gives only 0x10.
    const Case cases[] = {
        {"{(Flag0=1)}", 0x04}, {"{(Flag4=1)}", 0x40},          {"{(Flag5=1)}", 0x00},
        {"{(Flag7=1)}", 0x00}, {"{(Flag2=1)(Flag6=1)}", 0x10},
    };
    for (const Case& c : cases) {
        cmcCellObj cell{adj::AdjustCellVocabulary()};
        cell.Parse(adj::AdjustCellVocabulary(), c.definition, nullptr, nullptr);
        EXPECT_EQ(cell.flags, c.flags) << c.definition;
        // The definition names no category or cell, so both keep their empty values, 27 and 1103,
        // and flags2 stays 0.
        EXPECT_EQ(cell.flags2, 0) << c.definition;
        EXPECT_EQ(cell.category, 27);
        EXPECT_EQ(cell.cellId, 1103);
    }
}

TEST_F(AdjustVocabularyTest, EveryNameInTheShippedOverlayResolves) {
    // Every category and cell name a definition of the overlay names.
    std::ifstream in(TOLVANE_BIN_DIR "/QT4411R.OVL");
    ASSERT_TRUE(in) << "the overlay is built beside the tests";
    // The word boundary makes the pattern match only whole words that start with CT_ or CL_, not
    // such text inside a longer word.
    const std::regex name(R"(\b(CT|CL)_[A-Za-z0-9_]+)");
    std::string line;
    int keys = 0;
    while (std::getline(in, line)) {
        // Lines starting with '#' are entry keys, not definitions; they are only counted.
        if (line.starts_with('#')) {
            ++keys;
            continue;
        }
        for (auto it = std::sregex_iterator(line.begin(), line.end(), name); it != std::sregex_iterator();
             ++it) {
            const std::string n = it->str();
            // Category names and cell names go through different lookups, and each lookup throws a
            // fatal error on an unknown name.
            if (n.starts_with("CT_"))
                EXPECT_NO_THROW(adj::AdjustCellVocabulary().CategoryIndex(n)) << n;
            else
                EXPECT_NO_THROW(adj::AdjustCellVocabulary().CellIndex(n)) << n;
        }
    }
    EXPECT_GT(keys, 40);
    // The keys this program reads itself.
    cmcGTex texts;
    texts.SetFile(TOLVANE_BIN_DIR "/QT4411R.OVL");
    for (const char* key :
         {"GI_Sys_AppTitle_ADJ", "GI_App_InitialFile", "GI_Sys_LockoutNewerData", "GI_AppUnitIdMax",
          "GI_AppMess_DataTooLarge", "GI_Mess_CloneErr5317_Head", "GI_Mess_Confirm_CloneWrite",
          "GI_AppMess_CloneErr_NoActualCh", "GI_Mess_DataError", "GI_AppMess_ChangeModel",
          "GI_Mess_Maker_Caution", "GI_Sys_MyHelpFile_ADJ"})
        EXPECT_NO_THROW(texts.GetText(key)) << key;
    // The initial-file entry's line at index 9 holds this file name.
    EXPECT_EQ(texts.GetTextLine("GI_App_InitialFile", 9), "QT4411R_PmrZ_Mob.icf");
}

TEST_F(AdjustVocabularyTest, SiteRanges) {
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    // Only the byte for site 5, at 107210 + 5, is set, so site 5's range ends in 12 and site 0's
    // ends in 0; their other fields come out alike.
    image.SetByte(107210 + 5, 12);
    EXPECT_EQ(adj::GetSiteRange(image, 5), (adj::SiteRange{5, 0, 19, 12}));
    EXPECT_EQ(adj::GetSiteRange(image, 0), (adj::SiteRange{0, 0, 19, 0}));
    // Sites 128 and -1 fall outside the table and give the default range.
    EXPECT_EQ(adj::GetSiteRange(image, 128), adj::SiteRange{});
    EXPECT_EQ(adj::GetSiteRange(image, -1), adj::SiteRange{});
    // Without a sheet to answer, the current site's range is all zero.
    plat::ManualScheduler scheduler;
    scheduler.Install();
    cmcEvMan bus;
    testsupport::ScopedStartupObjects startup;
    // GetCurrentSiteRange asks for the current site over gEvMan, so the test bus must be installed
    // first.
    gEvMan = &bus;
    // With no listener to answer the site query, the result is the default range.
    EXPECT_EQ(adj::GetCurrentSiteRange(image), adj::SiteRange{});
    bus.AddListener(
        [](void*, const cmcEvent& ev) {
            // Answers the site query with site 5, so the current range becomes site 5's range.
            if (ev.type == evQuerySite) gEvMan->Answer(5, 0);
        },
        nullptr);
    EXPECT_EQ(adj::GetCurrentSiteRange(image), (adj::SiteRange{5, 0, 19, 12}));
}

} // namespace

namespace {

TEST(AdjustEngineTest, RowsFitByWhatTheProgramsPackingSpends) {
    // Room for one more channel of bank 0 by the adjustment program's costs
    // (58 bytes), which the cloning program's test would refuse.
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    image.SetWord(layout::kHdrEndAddress, static_cast<uint16_t>(layout::kDynamicEnd - 58));
    image.SetWord(layout::kHdrBlock3Address, static_cast<uint16_t>(layout::kDynamicEnd - 10));
    const testsupport::TestEngine adjust{adj::MakeAdjustCellEngine};
    const FitsTest fits = adjust.engine.Numbers().fitsDynamicArea;
    // With the end address 58 bytes short of kDynamicEnd, the adjustment engine's test fits the
    // row and the cloning program's test does not.
    EXPECT_EQ(fits(image, 2, 1, 0), 1);
    EXPECT_EQ(CloningFrameNumbers().fitsDynamicArea(image, 2, 1, 0), 0);
    // Given 5 where fits was given 1, MaxFittingCount finds only 1 that fits under the adjustment
    // engine's test.
    EXPECT_EQ(MaxFittingCount(image, 2, 5, 0, fits), 1);
}

} // namespace
