// The settings cells the adjustment program reads otherwise than the cloning
// program: a plain squelch level.
#include "tests/adjust/AdjustCellFixture.h"

#include "adjust/AdjustRecords.h"
#include "image/BankSite.h"
#include "tests/support/ParamNames.h"

namespace adjtest {
namespace {

using testsupport::PrintTo;

// Settings cells are addressed by their id alone, with category 0 and row 0, on the start-up image
// of model 0.
class AdjustSettingsCellsTest : public AdjustCellFixture {
protected:
    AdjustSettingsCellsTest() { h.LoadStartupData(0); }
    static CellAddress Cell(const char* name) { return {0, Id(name), 0}; }
};

TEST_F(AdjustSettingsCellsTest, TheSquelchLevelIsANumberUpTo255) {
    Byte(82224) = 17;
    EXPECT_EQ(h.Display(Cell("CL_SetM_SqlLev")).text, "17");
    h.Commit(Cell("CL_SetM_SqlLev"), "200");
    EXPECT_EQ(Byte(82224), 200);
    // A typed value over 255 is stored as 255, not refused or wrapped.
    h.Commit(Cell("CL_SetM_SqlLev"), "300");
    EXPECT_EQ(Byte(82224), 255);
}

TEST_F(AdjustSettingsCellsTest, TheBankLtrSwitchIsTheBanksBitAndRebuildsTheTree) {
    const CellAddress bank5{0, Id("CL_Mch_LTR"), 5};
    SetBankFlagB(h.Image(), 5, 0);
    // Draining the queue first makes the count below cover only the events the pick sends.
    h.Events();
    // Choice 1 on bank 5's row sets that bank's flag B alone, as the neighbour checks show, and
    // sends one tree rebuild.
    h.Pick(bank5, Id("Flex0"), 1);
    EXPECT_TRUE(IsBankFlagB(h.Image(), 5));
    EXPECT_FALSE(IsBankFlagB(h.Image(), 4));
    EXPECT_FALSE(IsBankFlagB(h.Image(), 6));
    int rebuilds = 0;
    for (const cmcEvent& ev : h.Events())
        rebuilds += ev.type == evRebuildTree ? 1 : 0;
    EXPECT_EQ(rebuilds, 1);
    // Row 127 still shows a value while row 128 shows "----".
    EXPECT_EQ(h.Display({0, Id("CL_Mch_LTR"), 127}).text.empty(), false);
    EXPECT_EQ(h.Display({0, Id("CL_Mch_LTR"), 128}).text, "----");
}

TEST_F(AdjustSettingsCellsTest, AUserToneLengthIsAByteInTheAdjustmentScale) {
    const CellAddress tone3{0, Id("CL_UTone_Length"), 3};
    // Entry 3's length is the byte at offset 3; its neighbours are seeded so an overwrite shows.
    Byte(95522 + 2) = 7;
    Byte(95522 + 3) = 64;
    Byte(95522 + 4) = 9;
    // The scale is linear: 64 shows as 0.700, and 1.4 stores 128.
    EXPECT_EQ(h.Display(tone3).text, "  0.700");
    h.Commit(tone3, "1.4");
    EXPECT_EQ(Byte(95522 + 3), 128);
    EXPECT_EQ(Byte(95522 + 2), 7);
    EXPECT_EQ(Byte(95522 + 4), 9);
    EXPECT_EQ(h.Display({0, Id("CL_UTone_Length"), 15}).text, "----");
    EXPECT_EQ(h.Display({0, Id("CL_UTone_Length"), 16}).text, "");
}

struct IdCase {
    const char* name;
    const char* cell;
    int32_t kind;
    const char* typed;
    int32_t stored;
    const char* shown;
};

class AdjustIdCellsTest : public AdjustSettingsCellsTest, public ::testing::WithParamInterface<IdCase> {
protected:
    adj::datChAdj Row2(int32_t kind) {
        adj::datChAdj record(&h.Image());
        record.Load(kind, 2);
        return record;
    }
};

TEST_P(AdjustIdCellsTest, TheValueLandsInItsFieldAloneAndShowsBack) {
    const IdCase& c = GetParam();
    adj::datChAdj before = Row2(c.kind);
    // Nonzero seeds make the commit's write into values[0] visible.
    before.values[0] = 0x123;
    before.values[1] = 0x456;
    before.Store(c.kind, 2);
    const CellAddress at{0, Id(c.cell), 2};
    h.Commit(at, c.typed);
    const adj::datChAdj after = Row2(c.kind);
    // Only values[0] and the name are compared, so other fields are not checked here.
    EXPECT_EQ(after.values[0], c.stored);
    // The rest of the row stays.
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(h.Display(at).text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdjustIdCellsTest,
    ::testing::Values(
        IdCase{"IndividualHexSixDigits", "CL_Digi_Ind_Id_Hex", 22, "ABCDEF", 0xABCDEF, "ABCDEF"},
        IdCase{"IndividualHexZeroIsOne", "CL_Digi_Ind_Id_Hex", 22, "000000", 1, "000001"},
        IdCase{"IndividualDecimalPast16Bits", "CL_Digi_Ind_Id_Dec", 22, "16777215", 16777215, "16777215"},
        IdCase{"TalkGroupHexFourDigits", "CL_Digi_Grp_Id_Hex", 23, "BEEF", 0xBEEF, "BEEF"}),
    testsupport::CaseName());

} // namespace
} // namespace adjtest
