// The channel-row cells on the option word of the adjustment program's
// channel record, run through its engine on a programmed channel.
#include "tests/adjust/AdjustCellFixture.h"

#include "adjust/AdjustRecords.h"
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "tests/support/ParamNames.h"

namespace adjtest {
namespace {

using testsupport::PrintTo;

// One bit field of the option word: where it starts, how wide it is, the value picked, and whether
// the outcome should carry flag 0x20 and which marks it should get.
struct OptionCase {
    const char* name;
    const char* cell;
    int32_t first, width;
    int32_t pick;
    bool rebuild;
    bool warning, error; // the marks the picked value gets
    const char* item;    // the list's item cell
    const char* shown;
};

class AdjustOptionWordTest : public AdjustCellFixture, public ::testing::WithParamInterface<OptionCase> {
protected:
    // Programs one channel in bank 0: the record is loaded for the current model class, bit 0 of
    // flagA is set, both frequencies are given and every option bit is set.
    AdjustOptionWordTest() {
        h.LoadStartupData(0);
        h.OpenBank(0);
        SetBankChannelCount(h.Image(), 0, 1);
        kind = GetModelClass();
        adj::datChAdj record(&h.Image());
        record.Load(kind, 0);
        record.flagA |= 1;
        record.rxFreq = 146520000;
        record.txFreq = 146520000;
        record.optionW = kAllBits;
        record.Store(kind, 0);
    }

    uint32_t OptionWord() {
        adj::datChAdj record(&h.Image());
        record.Load(kind, 0);
        return record.optionW;
    }

    // All 19 bits are set, so any field cleared by a pick is visible against the others.
    static constexpr uint32_t kAllBits = 0x7FFFF; // 19 bits
    int32_t kind = 1;
};

TEST_P(AdjustOptionWordTest, APickLandsInItsBitsAndKeepsTheOthers) {
    const OptionCase& c = GetParam();
    const CellAddress at{Category("CT_Mch"), Id(c.cell), 0};
    // Every bit the record holds set (the short channel form holds no bit 1).
    const uint32_t before = OptionWord();
    // Bit 1 is not held in the short record form, so it is added back before comparing.
    ASSERT_EQ(before | 2u, kAllBits);
    const auto out = h.Pick(at, Id(c.item), c.pick);
    // For the monitor field, width 4 at bit 6 gives 0xF << 6 = 0x3C0.
    const uint32_t mask = ((1u << c.width) - 1u) << c.first;
    EXPECT_EQ(OptionWord() & ~mask, before & ~mask);
    EXPECT_EQ((OptionWord() & mask) >> c.first, static_cast<uint32_t>(c.pick));
    // Flag 0x20 appears only for the fields marked for a rebuild.
    EXPECT_EQ((out.flags & 0x20) != 0, c.rebuild);
    EXPECT_EQ(out.request.markFlags.warning, c.warning);
    EXPECT_EQ(out.request.markFlags.error, c.error);
    EXPECT_EQ(h.Display(at).text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, AdjustOptionWordTest,
    ::testing::Values(
        OptionCase{"AutoReset", "CL_Mch_AutoReset", 0, 2, 0, false, false, false, "Flex0", "Off"},
        OptionCase{"Log", "CL_Mch_Log", 2, 4, 2, false, false, false, "Flex0", "Or"},
        OptionCase{"MoniAuto", "CL_Mch_Moni", 6, 4, 6, true, false, false, "FlexMark", "Auto"},
        OptionCase{"MoniOff", "CL_Mch_Moni", 6, 4, 0, true, true, false, "FlexMark", "Off"},
        OptionCase{"SelOne", "CL_Mch_Sel", 10, 2, 1, true, false, false, "FlexMark", "Individual"},
        OptionCase{"SelOther", "CL_Mch_Sel", 10, 2, 2, true, false, true, "FlexMark", "Group"},
        OptionCase{"CallOff", "CL_Mch_Call", 12, 1, 0, true, false, false, "FlexMark", "Off"},
        OptionCase{"PttOff", "CL_Mch_PTT", 13, 1, 0, true, false, false, "FlexMark", "Off"},
        OptionCase{"MuteOff", "CL_Mch_CH_Mute", 14, 1, 0, true, true, false, "FlexMark", "Off"},
        OptionCase{"ScrambleOn", "CL_Mch_Scrm_On", 15, 2, 2, false, false, false, "Flex0", "Key off"},
        OptionCase{"ScrambleType", "CL_Mch_Scrm_Type", 17, 2, 0, false, false, false, "Flex0", "Inversion"}),
    testsupport::CaseName());

struct ScrambleCase {
    const char* name;
    // The scrambler type is stored in option word bits 17 and 18.
    uint32_t type; // W bits 17-18
    int32_t stored;
    const char* shown;
    const char* typed; // none: nothing typed
    int32_t kept;      // the scramble number afterwards
};

class AdjustScrambleCodeTest : public AdjustOptionWordTest {};

TEST_F(AdjustScrambleCodeTest, FollowsTheScramblerType) {
    const ScrambleCase cases[] = {
        {"Fixed", 1, 7, "----", "9", 7},
        {"RollingShowsItsBound", 2, 40, "16", nullptr, 40},
        {"RollingKeepsToSixteen", 2, 3, "3", "20", 16},
        {"Inversion", 0, 200, "200", "255", 255},
        // Drawing a code below the range stores nothing: the radio's 0 stays.
        {"InversionNone", 0, 0, "0", nullptr, 0},
        {"TypeThreeNone", 3, 0, "0", nullptr, 0},
        {"TypedIntoTheRange", 0, 0, "0", "0", 1},
    };
    const CellAddress at{Category("CT_Mch"), Id("CL_Mch_Scrm_Code"), 0};
    for (const ScrambleCase& c : cases) {
        SCOPED_TRACE(c.name);
        adj::datChAdj record(&h.Image());
        record.Load(kind, 0);
        // Only bits 17-18 are replaced, leaving the other option bits as the constructor set them.
        record.optionW = (record.optionW & ~(3u << 17)) | c.type << 17;
        record.scrambleNumber = c.stored;
        record.Store(kind, 0);
        EXPECT_EQ(h.Display(at).text, c.shown);
        // Cases with no typed text only draw, which shows that a draw alone leaves the stored
        // number as it is.
        if (c.typed) h.Commit(at, c.typed);
        record.Load(kind, 0);
        EXPECT_EQ(record.scrambleNumber, c.kept);
    }
}

} // namespace
} // namespace adjtest
