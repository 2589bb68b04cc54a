// The settings cells on the adjustment program's own row record, run through
// its engine over its start-up data: the frame loads the row with this
// program's kinds (the NAC table at 24, the repeater pool at 25), and each
// cell reads and writes exactly its record's bytes.
#include "tests/adjust/AdjustCellFixture.h"

#include "adjust/AdjustRecords.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "image/BankSite.h"
#include "tests/support/ParamNames.h"

#include <algorithm>
#include <vector>

namespace adjtest {
namespace {

using testsupport::PrintTo;

// Row r keeps its receive NAC at kNacTable + 4r and its transmit NAC two bytes on, so row 3's
// words sit at 105788 and 105790.
constexpr int32_t kNacTable = 105776; // two 16-bit words a row
// Row r's bit lies in byte kNacSelect + r / 8, so row 10 falls in byte 93908.
constexpr int32_t kNacSelect = 93907; // a bit a row
// SetDword puts a nonzero value in an entry's first four bytes, which is what marks the entry as
// programmed in these tests.
constexpr int32_t kPool = 108366;     // 10 bytes an entry
// Each site owns 8 bytes here, and bit 7 of its first byte is the area bit. For site 2 that byte
// is kGroupRecords + 16.
constexpr int32_t kGroupRecords = 107342;
// The tests touch byte 24 (power save) and byte 25 (display text) of a list, so list 4's byte 25
// is 97238 + 136 + 25.
constexpr int32_t kScanLists = 97238; // 34 bytes a list
// Channel 0's entry starts here, and its NAC words are at +26 and +28.
constexpr int32_t kChannels = 65408;  // 30 bytes a channel
// Byte 2 from here is channel 0's home repeater.
constexpr int32_t kGroupBytes = 133966;

// The start-up data is loaded before every test, so each cell reads and writes over the same
// settled image.
class AdjustRecordCellsTest : public AdjustCellFixture {
protected:
    AdjustRecordCellsTest() { h.LoadStartupData(0); }

    // Copies the whole image, so Changed can later name every byte a step wrote.
    std::vector<uint8_t> Snapshot() { return {h.Image().Data(), h.Image().Data() + h.Image().GetSize()}; }

    // The addresses whose bytes differ from before.
    std::vector<int32_t> Changed(const std::vector<uint8_t>& before) {
        // Compares only over the snapshot's length, one byte at a time, and returns the addresses
        // in rising order.
        std::vector<int32_t> out;
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != h.Image().Data()[i]) out.push_back(static_cast<int32_t>(i));
        return out;
    }

    void SetWord(int32_t address, uint16_t v) { h.Image().SetWord(address, v); }
    // Writes the high half first, so 0x00ABCDEF becomes the word 0x00AB at address and 0xCDEF at
    // address + 2.
    void SetDword(int32_t address, uint32_t v) {
        SetWord(address, static_cast<uint16_t>(v >> 16));
        SetWord(address + 2, static_cast<uint16_t>(v));
    }

    // A programmed channel 0 in bank 0.
    void ProgramChannel() {
        // With a count of 1, row 0 lies inside bank 0 and can be loaded and stored.
        h.OpenBank(0);
        SetBankChannelCount(h.Image(), 0, 1);
        adj::datChAdj record(&h.Image());
        // Goes through datChAdj with the running model's class, so the row is written the way the
        // channel cells will read it back.
        record.Load(GetModelClass(), 0);
        record.flagA |= 1; // in use
        record.rxFreq = record.txFreq = 146520000;
        record.Store(GetModelClass(), 0);
    }
};

// ---- the NAC table (kind 24) ----

struct NacCase {
    const char* name;
    uint16_t rx, tx;  // the row's words before
    const char* cell; // typed into
    const char* typed;
    uint16_t rxAfter, txAfter;
};

class AdjustNacRowTest : public AdjustRecordCellsTest, public ::testing::WithParamInterface<NacCase> {};

// Commits text into one cell of row 3 and checks both of the row's words. It then checks that
// every changed byte lies within the row's four bytes, so no neighbouring row is touched.
TEST_P(AdjustNacRowTest, TypedDigitsLandInTheRowsWords) {
    const NacCase& c = GetParam();
    constexpr int32_t row = 3;
    SetWord(kNacTable + 4 * row, c.rx);
    SetWord(kNacTable + 4 * row + 2, c.tx);
    const auto before = Snapshot();
    h.Commit({Category("CT_DIG_NacCh"), Id(c.cell), row}, c.typed);
    EXPECT_EQ(h.Image().GetWord(kNacTable + 4 * row), c.rxAfter);
    EXPECT_EQ(h.Image().GetWord(kNacTable + 4 * row + 2), c.txAfter);
    for (int32_t at : Changed(before))
        EXPECT_TRUE(at >= kNacTable + 4 * row && at < kNacTable + 4 * row + 4) << at;
}

// Each case's name comes from its first field, via CaseName.
INSTANTIATE_TEST_SUITE_P(
    Cells, AdjustNacRowTest,
    ::testing::Values(
        // Three hexadecimal digits, letters too: beyond the cloning program's 0x3F.
        NacCase{"ReceiveAlone", 0x123, 0xABC, "CL_Digi_NacCh_RxNac", "2F5", 0x2F5, 0xABC},
        // The transmit NAC follows while the two are equal.
        NacCase{"TransmitFollows", 0x293, 0x293, "CL_Digi_NacCh_RxNac", "F7E", 0xF7E, 0xF7E},
        NacCase{"Transmit", 0x293, 0x293, "CL_Digi_NacCh_TxNac", "4A0", 0x293, 0x4A0}),
    testsupport::CaseName());

// A word shows as three hex digits with leading zeros. Once the transmit word equals the receive
// word, the transmit cell shows "<-" instead of the digits.
TEST_F(AdjustRecordCellsTest, ANacRowShowsItsOwnWords) {
    SetWord(kNacTable + 4 * 7, 0x0A5);
    SetWord(kNacTable + 4 * 7 + 2, 0xF00);
    const int32_t nac = Category("CT_DIG_NacCh");
    EXPECT_EQ(h.Display({nac, Id("CL_Digi_NacCh_RxNac"), 7}).text, "0A5");
    EXPECT_EQ(h.Display({nac, Id("CL_Digi_NacCh_TxNac"), 7}).text, "F00");
    SetWord(kNacTable + 4 * 7 + 2, 0x0A5);
    EXPECT_EQ(h.Display({nac, Id("CL_Digi_NacCh_TxNac"), 7}).text, "<-");
}

// Picks 1 and then 0. A pick that matches the bit already held changes no byte, hence the "at most
// one". When a byte does change, it must be row 10's byte, and exactly one of its bits must flip.
TEST_F(AdjustRecordCellsTest, TheNacSelectionIsTheRowsBitAlone) {
    const CellAddress at{Category("CT_DIG_NacCh"), Id("CL_Digi_NacCh_Sel"), 10};
    for (int32_t pick : {1, 0}) {
        const auto before = Snapshot();
        h.Pick(at, Id("Flex0"), pick);
        adj::datChAdj record(&h.Image());
        // Reads the same row back through kind 24's record, so the cell and the record agree on
        // which bit is the selection.
        record.Load(24, 10);
        EXPECT_EQ(record.flagD & 1, pick);
        const auto changed = Changed(before);
        ASSERT_LE(changed.size(), 1u);
        if (!changed.empty()) {
            EXPECT_EQ(changed[0], kNacSelect + 10 / 8);
            EXPECT_EQ(std::popcount(static_cast<unsigned>(before[changed[0]] ^ h.Image().Data()[changed[0]])),
                      1);
        }
    }
}

// ---- the repeater pool (kind 25) ----

class AdjustPoolRowTest : public AdjustRecordCellsTest {
protected:
    // With counts 2, 3 and 3, site 2's entries start at pool row 2 + 3 = 5. The eight frequencies
    // cover every entry of the three sites, so every row starts out programmed.
    AdjustPoolRowTest() {
        // Site 2 holds three entries from pool row 5 on (sites 0 and 1 hold 2 and 3).
        SetSiteChannelCount(h.Image(), 0, 2);
        SetSiteChannelCount(h.Image(), 1, 3);
        SetSiteChannelCount(h.Image(), 2, 3);
        h.OpenSite(2);
        for (int32_t n = 0; n < 8; ++n)
            SetDword(kPool + 10 * n, 146000000u + static_cast<uint32_t>(n));
    }
    static std::string OnOff(int32_t v) { return v ? "On" : "Off"; }
    // Row 1 of the open site 2, that is pool entry 6.
    const CellAddress at{Category("CT_Rpt"), Id("CL_Mch_AreaBit"), 1};
};

// Rows 0 to 2 all read the one group byte of site 2. The values 0x80 and 0x7F show that only bit 7
// decides On or Off.
TEST_F(AdjustPoolRowTest, EveryRowOfASiteShowsTheSitesBit) {
    ASSERT_EQ(GetSiteFirstChannel(h.Image(), 2), 5);
    h.Image().SetByte(kGroupRecords + 8 * 2, 0x80);
    for (int32_t row : {0, 1, 2})
        EXPECT_EQ(h.Display({at.category, at.cellId, row}).text, OnOff(1)) << row;
    h.Image().SetByte(kGroupRecords + 8 * 2, 0x7F);
    EXPECT_EQ(h.Display(at).text, OnOff(0));
}

// Entry 7 is site 2's row 2. Even emptied, it shows the bit and keeps its jump on the area column,
// unlike the CL_Mch_AreaBit column (AnEmptyEntryTakesNoInputThere).
TEST_F(AdjustPoolRowTest, TheRepeaterColumnNamesTheSitesBitOnEveryEntry) {
    // An empty entry takes input in its area column, and shows the bit too.
    SetDword(kPool + 10 * 7, 0);
    const int32_t rpt = Category("CT_Rpt");
    for (uint8_t site : {0x80, 0x00})
        for (int32_t row : {0, 2}) {
            h.Image().SetByte(kGroupRecords + 8 * 2, site);
            const auto out = h.Display({rpt, Id("CL_Rpt_AreaBit"), row});
            EXPECT_EQ(out.text, OnOff(site != 0)) << row;
            EXPECT_EQ(out.request.jumpCell, Id("CL_Rpt_AreaBit")) << row;
        }
}

// 0x15 | 0x80 = 0x95. Clearing the bit gives back 0x15, and no other byte changes.
TEST_F(AdjustPoolRowTest, APickSetsBit7OfTheSitesGroupByteAlone) {
    h.Image().SetByte(kGroupRecords + 8 * 2, 0x15);
    const auto before = Snapshot();
    h.Pick(at, Id("Flex0"), 1);
    EXPECT_EQ(Changed(before), std::vector<int32_t>{kGroupRecords + 8 * 2});
    EXPECT_EQ(h.Image().GetByte(kGroupRecords + 8 * 2), 0x95);
    h.Pick(at, Id("Flex0"), 0);
    EXPECT_EQ(h.Image().GetByte(kGroupRecords + 8 * 2), 0x15);
}

// Emptying entry 6 turns the pick away. The jump goes to the frequency column, and the image stays
// as it was.
TEST_F(AdjustPoolRowTest, AnEmptyEntryTakesNoInputThere) {
    // The frame asks this program's pool record whether the entry is programmed.
    SetDword(kPool + 10 * 6, 0);
    const auto before = Snapshot();
    const auto out = h.Pick(at, Id("Flex0"), 1);
    EXPECT_EQ(out.request.jumpCell, Id("CL_Rpt_FreqR"));
    EXPECT_TRUE(Changed(before).empty());
}

// ---- scan lists (kind 10) ----

struct DisplayTextCase {
    const char* name;
    uint8_t before;    // byte 25 of the list
    const char* shown; // the list's line it shows
    int32_t pick;
    uint8_t after;
};

class AdjustScanTextTest : public AdjustRecordCellsTest,
                           public ::testing::WithParamInterface<DisplayTextCase> {};

// Shows the choice the bits hold, then picks a new one. Only byte 25 of list 4 may change.
TEST_P(AdjustScanTextTest, TheTwoBitsOfByte25) {
    const DisplayTextCase& c = GetParam();
    constexpr int32_t list = 4;
    const int32_t byte25 = kScanLists + 34 * list + 25;
    h.Image().SetByte(byte25, c.before);
    const CellAddress at{Category("CT_Scan"), Id("CL_ScanList_DispText"), list};
    EXPECT_EQ(h.Display(at).text, c.shown);
    const auto before = Snapshot();
    h.Pick(at, Id("Flex0"), c.pick);
    EXPECT_EQ(h.Image().GetByte(byte25), c.after);
    for (int32_t address : Changed(before))
        EXPECT_EQ(address, byte25);
}

// The choice is bit 7 + 2 × bit 6: 0 Off, 1 List Text, 2 Channel Text, 3 List+Channel. For "High",
// 0x5A holds bit 6 alone, so it shows choice 2. Picking 1 sets bit 7 and clears bit 6, which gives
// 0x9A.
INSTANTIATE_TEST_SUITE_P(Cells, AdjustScanTextTest,
                         ::testing::Values(
                             // Bit 7 is the low bit of the choice, bit 6 the high one; the rest stays.
                             DisplayTextCase{"None", 0x00, "Off", 2, 0x40},
                             DisplayTextCase{"Low", 0x80, "List Text", 3, 0xC0},
                             DisplayTextCase{"High", 0x5A, "Channel Text", 1, 0x9A},
                             DisplayTextCase{"Both", 0xFF, "List+Channel", 0, 0x3F}),
                         testsupport::CaseName());

// 0xEF clears bit 4 alone, so Off shows with every other bit of list 9's byte 24 set. The pick
// then gives 0xFF and writes no other byte.
TEST_F(AdjustRecordCellsTest, AScanListsPowerSaveIsBit4OfByte24Alone) {
    const int32_t byte24 = kScanLists + 34 * 9 + 24;
    h.Image().SetByte(byte24, 0xEF);
    const CellAddress at{Category("CT_Scan"), Id("CL_ScanList_PwrSave"), 9};
    EXPECT_EQ(h.Display(at).text, "Off");
    const auto before = Snapshot();
    h.Pick(at, Id("Flex0"), 1);
    EXPECT_EQ(Changed(before), std::vector<int32_t>{byte24});
    EXPECT_EQ(h.Image().GetByte(byte24), 0xFF);
    EXPECT_EQ(h.Display(at).text, "On");
}

// This cell has category 0 and row 0. Only byte 93823 may change, and only at bit 7: 0x7F becomes
// 0xFF.
TEST_F(AdjustRecordCellsTest, PowerOnScanIsBit7Of93823Alone) {
    const CellAddress at{0, Id("CL_ScanComm_PwrOnScan"), 0};
    h.Image().SetByte(93823, 0x7F);
    h.Image().SetByte(93918, 0x00);
    EXPECT_EQ(h.Display(at).text, "Off");
    const auto before = Snapshot();
    h.Pick(at, Id("Flex0"), 1);
    EXPECT_EQ(Changed(before), std::vector<int32_t>{93823});
    EXPECT_EQ(h.Image().GetByte(93823), 0xFF);
    EXPECT_EQ(h.Display(at).text, "On");
}

// ---- channel rows ----

constexpr int32_t kP25Model = 2;

// The model type has to be set before the channel is programmed for the P25 columns to hold
// values. The commit writes only the two bytes of word 28.
TEST_F(AdjustRecordCellsTest, AChannelsNacsAreItsEntryWords26And28) {
    h.Env().ModelType = kP25Model;
    ProgramChannel();
    SetWord(kChannels + 26, 0x123);
    SetWord(kChannels + 28, 0x456);
    const int32_t ch = Category("CT_Mch");
    EXPECT_EQ(h.Display({ch, Id("CL_Mch_RxNac"), 0}).text, "123");
    EXPECT_EQ(h.Display({ch, Id("CL_Mch_TxNac"), 0}).text, "456");
    const auto before = Snapshot();
    h.Commit({ch, Id("CL_Mch_TxNac"), 0}, "FED");
    EXPECT_EQ(h.Image().GetWord(kChannels + 28), 0xFED);
    EXPECT_EQ(Changed(before), (std::vector<int32_t>{kChannels + 28, kChannels + 29}));
}

// 82512 + 12 is 82524. Committing "F0012C" gives the words 0x00F0 and 0x012C. The first byte is
// 0x00 both before and after, which is why the changed addresses must lie strictly above kUnitId.
TEST_F(AdjustRecordCellsTest, AChannelsUnitIdIsSixHexDigitsOfItsOptionBytes12To15) {
    h.Env().ModelType = kP25Model;
    ProgramChannel();
    constexpr int32_t kUnitId = 82512 + 12;
    SetDword(kUnitId, 0x00ABCDEF);
    const CellAddress at{Category("CT_Mch"), Id("CL_Mch_Unit_Hex"), 0};
    EXPECT_EQ(h.Display(at).text, "ABCDEF");
    const auto before = Snapshot();
    h.Commit(at, "F0012C");
    EXPECT_EQ(h.Image().GetWord(kUnitId), 0x00F0);
    EXPECT_EQ(h.Image().GetWord(kUnitId + 2), 0x012C);
    for (int32_t address : Changed(before))
        EXPECT_TRUE(address > kUnitId && address < kUnitId + 4) << address;
}

// The one channel sheet of every model carries the P25 columns: on a model
// without P25 they show nothing and take nothing.
TEST_F(AdjustRecordCellsTest, AChannelsP25ValuesAreNeitherShownNorTakenWithoutP25) {
    // Leaves the model type as the fixture loads it, with values already in the bytes, so the
    // empty text and the empty change list come from the model alone.
    ProgramChannel();
    SetWord(kChannels + 26, 0x123);
    SetDword(82512 + 12, 0x00ABCDEF);
    const int32_t ch = Category("CT_Mch");
    for (const char* cell : {"CL_Mch_RxNac", "CL_Mch_TxNac", "CL_Mch_Unit_Hex"}) {
        SCOPED_TRACE(cell);
        const CellAddress at{ch, Id(cell), 0};
        EXPECT_EQ(h.Display(at).text, "");
        const auto before = Snapshot();
        h.Commit(at, "FED");
        EXPECT_EQ(Changed(before), std::vector<int32_t>{});
    }
}

// The first Events call takes whatever was posted earlier, so the count after the commit covers
// only the commit. Committing 17 writes the single byte and posts exactly one sheet redraw.
TEST_F(AdjustRecordCellsTest, TheHomeRepeaterIsByte2OfTheChannelsGroupBytes) {
    ProgramChannel();
    const CellAddress at{Category("CT_Mch"), Id("CL_Grp_HomeRptCh"), 0};
    h.Image().SetByte(kGroupBytes + 2, 4);
    EXPECT_EQ(h.Display(at).text, "4");
    h.Events();
    EXPECT_TRUE(h.Events().empty());
    const auto before = Snapshot();
    h.Commit(at, "17");
    EXPECT_EQ(Changed(before), std::vector<int32_t>{kGroupBytes + 2});
    EXPECT_EQ(h.Image().GetByte(kGroupBytes + 2), 17);
    const auto events = h.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const cmcEvent& e) { return e.type == evRedrawSheet; }),
              1);
}

// A stored 0 shows as "0", and drawing it writes nothing. A space key then steps the value to 1.
TEST_F(AdjustRecordCellsTest, AChannelWithoutAHomeRepeaterKeepsItWhenDrawn) {
    ProgramChannel();
    const CellAddress at{Category("CT_Mch"), Id("CL_Grp_HomeRptCh"), 0};
    h.Image().SetByte(kGroupBytes + 2, 0);
    const auto before = Snapshot();
    EXPECT_EQ(h.Display(at).text, "0");
    EXPECT_EQ(Changed(before), std::vector<int32_t>{});
    // The user's step goes into the range.
    h.Key(at, ' ');
    EXPECT_EQ(h.Image().GetByte(kGroupBytes + 2), 1);
}

} // namespace
} // namespace adjtest
