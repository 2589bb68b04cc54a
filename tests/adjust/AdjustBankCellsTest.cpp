// The bank, channel-row and repeater-entry cells of the adjustment program,
// run through its engine on its start-up data: row numbers and counters, the
// rows that input adds, the group ids, and the row pop-up menu's states.
#include "tests/adjust/AdjustCellFixture.h"

#include "adjust/AdjustRecords.h"
#include "cells/CellFrame.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/DynamicCapacity.h"
#include "image/ImagePacking.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <vector>

namespace adjtest {
namespace {

// Offsets into the image and record widths as these tests use them. Channel row r starts at
// kChannelEntries + kChannelBytes * r, with its receive frequency dword at +0 and its transmit
// dword at +4; row 2, for example, starts at 65408 + 60 = 65468.
constexpr int32_t kChannelEntries = 65408, kChannelBytes = 30;
// Repeater pool row r starts at kPoolEntries + kEntryBytes * r, with its receive dword at +0, its
// transmit dword at +4 and its switch byte at +8. Pool row 3, for example, starts at 108366 + 30 =
// 108396.
constexpr int32_t kPoolEntries = 108366, kEntryBytes = 10;
// Group ids take six bytes per channel row, so row 4's entry begins at 133966 + 24 = 133990.
constexpr int32_t kGroupIds = 133966, kGroupBytes = 6;

class AdjustBankCellsTest : public AdjustCellFixture {
protected:
    // Each test starts from model 0's start-up data; a test that needs another model reloads it
    // itself, as the LTR test below does.
    AdjustBankCellsTest() { h.LoadStartupData(0); }

    // Joins two 16-bit words, high word first, into one 32-bit value. 146520000 is 0x08BBB7C0, so
    // it reads back from the words 0x08BB at `at` and 0xB7C0 at at + 2.
    uint32_t Dword(int32_t at) {
        return static_cast<uint32_t>(h.Image().GetWord(at)) << 16 | h.Image().GetWord(at + 2);
    }
    // The inverse of Dword: it writes the high half at `at` and the low half at at + 2, so Dword
    // returns the value unchanged.
    void SetDword(int32_t at, uint32_t value) {
        h.Image().SetWord(at, static_cast<uint16_t>(value >> 16));
        h.Image().SetWord(at + 2, static_cast<uint16_t>(value));
    }
    // Copies one pool row's ten bytes by value, so entries can be compared by content after rows
    // have shifted.
    std::vector<uint8_t> Entry(int32_t poolRow) {
        const uint8_t* at = h.Image().Data() + kPoolEntries + kEntryBytes * poolRow;
        return {at, at + kEntryBytes};
    }
    // Counts the events of one type in the list that h.Events() returns at the moment of the call.
    int Count(int32_t type) {
        const std::vector<cmcEvent> events = h.Events();
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const cmcEvent& ev) { return ev.type == type; }));
    }
    // Compares the copy's full size from the start of the current image; the tests use it to prove
    // that a refused input wrote nothing.
    bool ImageIs(const cmcEeprom& before) {
        return std::equal(before.Data(), before.Data() + before.GetSize(), h.Image().Data());
    }
};

// The same row index 7 shows as "7" in the zero-based column and as "8" in the one-based one.
TEST_F(AdjustBankCellsTest, RowNumbersCountFromZeroAndFromOne) {
    // A scan-list row: channel rows keep an empty row's cells blank.
    const int32_t rows = Category("CT_Scan");
    EXPECT_EQ(h.Display({rows, Id("CL_Misc_ChNo_0Base"), 7}).text, "7");
    EXPECT_EQ(h.Display({rows, Id("CL_Misc_ChNo_1Base"), 7}).text, "8");
}

// With banks 0 and 1 both empty, bank 0's used count reads "---" and its SmarTrunk cell "Non".
// Bank 1, given three unprogrammed rows, then shows a real count of "0".
TEST_F(AdjustBankCellsTest, ABanksUsedCountShowsOnlyWhileBanksAreFree) {
    const int32_t bankOp = Category("CT_BankOp");
    SetBankChannelCount(h.Image(), 0, 0);
    SetBankChannelCount(h.Image(), 1, 0);
    EXPECT_EQ(h.Display({bankOp, Id("CL_Bank_UsedQty"), 0}).text, "---");
    EXPECT_EQ(h.Display({bankOp, Id("CL_Bank_SmarTrunk"), 0}).text, "Non");
    SetBankChannelCount(h.Image(), 1, 3);
    // Three rows, none of them programmed.
    EXPECT_EQ(h.Display({bankOp, Id("CL_Bank_UsedQty"), 1}).text, "0");
}

// The copy is taken before any pick, so ImageIs proves that picking item 0 in the mode cell wrote
// no byte. The pick still raises one reload event and sets flag 0x20 in its result.
TEST_F(AdjustBankCellsTest, PickingTheBankModeChangesNoCountAndReloadsEveryView) {
    SetBankChannelCount(h.Image(), 1, 3);
    const cmcEeprom before = h.Image();
    h.Events();
    const CellAddress mode{Category("CT_BankOp"), Id("CL_Bank_SelBankFree"), 0};
    EXPECT_EQ(h.Display(mode).text, "Bank");
    const auto out = h.Pick(mode, Id("Flex0"), 0);
    EXPECT_EQ(Count(evDataReloaded), 1);
    EXPECT_TRUE(out.flags & 0x20);
    EXPECT_TRUE(ImageIs(before));
}

// A bank's count grows into empty rows and shrinks only over rows that
// hold nothing; a refusal is boxed under this program's title.
TEST_F(AdjustBankCellsTest, ABankCountGrowsAndShrinksOnlyOverEmptyRows) {
    // Banks lie back to back: once bank 0 grows from 2 to 5 rows, bank 1's first channel moves
    // from 2 to 5.
    const CellAddress count{Category("CT_BankOp"), Id("CL_Mch_Bank"), 0};
    SetBankChannelCount(h.Image(), 0, 2);
    SetBankChannelCount(h.Image(), 1, 1);
    h.Commit(count, "5");
    EXPECT_EQ(GetBankChannelCount(h.Image(), 0), 5);
    EXPECT_EQ(GetBankFirstChannel(h.Image(), 1), 5);

    // Row 2 becomes a programmed channel through bit 0 of flagA and 146.52 MHz on both
    // frequencies. Asking bank 0 for 1 row therefore stops at 3 rows (0 to 2), the fewest that
    // still hold it, and one box reports the refusal.
    adj::datChAdj row(&h.Image());
    row.Load(GetModelClass(), 2);
    row.flagA |= 1;
    row.rxFreq = row.txFreq = 146520000;
    row.Store(GetModelClass(), 2);
    h.boxes.Expect("", plat::IDOK);
    EXPECT_EQ(h.Commit(count, "1").text, "3");
    EXPECT_EQ(GetBankChannelCount(h.Image(), 0), 3);
    ASSERT_EQ(h.boxes.Log().size(), 1u);
    EXPECT_EQ(h.boxes.Log()[0].caption, gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0));
}

// Bank 0 owns rows 0 and 1, so row 2 is the row past its end. Typing there first only opens the
// editor; a valid frequency then inserts the row.
TEST_F(AdjustBankCellsTest, TypingOnTheBanksNewRowAddsTheChannelAndStoresItsFrequency) {
    SetBankChannelCount(h.Image(), 0, 2);
    SetBankChannelCount(h.Image(), 1, 4);
    h.OpenBank(0);
    h.Events();
    const CellAddress freq{Category("CT_Mch"), Id("CL_Mch_FreqR"), 2};
    EXPECT_EQ(h.Display(freq).text, "");
    EXPECT_EQ(GetBankChannelCount(h.Image(), 0), 2);
    const cmcEeprom before = h.Image();
    const auto key = h.Key(freq, '1');
    EXPECT_EQ(key.result, cmcCellCapsule::kResultOpenEditor);
    EXPECT_EQ(Count(evInsertChannelRow), 0) << "the key only opens the editor";
    // A text that gives no frequency leaves the bank as it was.
    for (const char* refused : {"146,6,2", "abc", "0", ""}) {
        h.Commit(freq, refused);
        EXPECT_TRUE(ImageIs(before)) << refused;
    }
    EXPECT_EQ(Count(evInsertChannelRow), 0);
    // "146.52" inserts one row, grows bank 0 from 2 to 3 rows, leaves bank 1 at 4, and writes
    // 146520000 to both the receive and the transmit dword of row 2.
    const auto typed = h.Commit(freq, "146.52");
    EXPECT_TRUE(typed.flags & 4);
    EXPECT_EQ(Count(evInsertChannelRow), 1);
    EXPECT_EQ(GetBankChannelCount(h.Image(), 0), 3);
    EXPECT_EQ(GetBankChannelCount(h.Image(), 1), 4);
    EXPECT_EQ(Dword(kChannelEntries + kChannelBytes * 2), 146520000u);
    EXPECT_EQ(Dword(kChannelEntries + kChannelBytes * 2 + 4), 146520000u);
    const CellAddress tx{Category("CT_Mch"), Id("CL_Mch_FreqT"), 2};
    // A transmit commit changes only the dword at +4; the receive dword keeps 146520000.
    h.Commit(tx, "151.52");
    EXPECT_EQ(Dword(kChannelEntries + kChannelBytes * 2 + 4), 151520000u);
    EXPECT_EQ(Dword(kChannelEntries + kChannelBytes * 2), 146520000u);
    h.Display(tx);
    EXPECT_EQ(h.canvas->fontColor, celltest::CellHarness::kInk);
    // The transmit word's top bit greys the frequency.
    h.Image().SetByte(kChannelEntries + kChannelBytes * 2 + 4,
                      0x80 | h.Image().GetByte(kChannelEntries + kChannelBytes * 2 + 4));
    // After bit 0x80 is set in the transmit dword's first byte, the same cell draws grey instead
    // of in ink.
    h.Display(tx);
    EXPECT_EQ(h.canvas->fontColor, CellFrame::kGrey);
}

// Banks 0 and 1 together hold 2 + 510 = 512 rows, which this test treats as a full table. A key on
// the new row then gives empty text, one overflow box and an unchanged image.
TEST_F(AdjustBankCellsTest, AFullChannelTableTakesNoNewRowAndSaysSoUnderThisProgramsTitle) {
    SetBankChannelCount(h.Image(), 0, 2);
    SetBankChannelCount(h.Image(), 1, 510);
    h.OpenBank(0);
    const cmcEeprom before = h.Image();
    h.boxes.Expect("", plat::IDOK);
    EXPECT_EQ(h.Key({Category("CT_Mch"), Id("CL_Mch_FreqR"), 2}, '1').text, "");
    EXPECT_TRUE(h.boxes.Done());
    EXPECT_EQ(h.boxes.Log()[0].text, gGTex->GetText("GI_AppMess_ChErr_Overflow"));
    EXPECT_EQ(h.boxes.Log()[0].caption, gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0));
    EXPECT_TRUE(ImageIs(before));
}

// The receive id of a channel's group is byte 0 of its six-byte entry, the
// transmit id byte 1.
TEST_F(AdjustBankCellsTest, TheGroupReceiveIdTakesTheTransmitIdAlongWhileTheyAreEqual) {
    // Each case gives the ids before, the typed text and the ids expected after. {5,5,"12"} moves
    // both ids to 12 because they were equal. {5,7} moves only the receive id. "251" stops at 250
    // and the equal transmit id follows. "0" is raised to 1 and the transmit id 3 stays.
    struct {
        uint8_t rx, tx;
        const char* typed;
        uint8_t wantRx, wantTx;
    } cases[] = {
        {5, 5, "12", 12, 12},
        {5, 7, "12", 12, 7},
        {0, 0, "251", 250, 250},
        {9, 3, "0", 1, 3},
    };
    const int32_t row = 4;
    // Row 4's group entry starts at 133966 + 6 * 4 = 133990; the receive id is at `at` and the
    // transmit id at `at + 1`.
    const int32_t at = kGroupIds + kGroupBytes * row;
    const CellAddress rxId{Category("CT_Mch"), Id("CL_Grp_RxId"), row};
    SetBankChannelCount(h.Image(), 0, 8);
    // Cells of a channel not in use send their input to its frequency.
    adj::datChAdj channel(&h.Image());
    channel.Load(GetModelClass(), row);
    channel.flagA |= 1;
    channel.rxFreq = channel.txFreq = 146520000;
    channel.Store(GetModelClass(), row);
    h.OpenBank(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        h.Image().SetByte(at, c.rx);
        h.Image().SetByte(at + 1, c.tx);
        // Events are taken before each commit, so every case must show exactly one redraw and the
        // cell text must equal the stored receive id.
        h.Events();
        const auto out = h.Commit(rxId, c.typed);
        EXPECT_EQ(h.Image().GetByte(at), c.wantRx);
        EXPECT_EQ(h.Image().GetByte(at + 1), c.wantTx);
        EXPECT_EQ(Count(evRedrawSheet), 1);
        EXPECT_EQ(out.text, std::to_string(c.wantRx));
    }
    // With a receive id of 0 the cell is blank, and a digit key only opens the editor on that
    // digit; byte `at` is still 0 afterwards.
    h.Image().SetByte(at, 0);
    EXPECT_EQ(h.Display(rxId).text, "");
    const auto opening = h.Key(rxId, '3');
    EXPECT_EQ(opening.result, cmcCellCapsule::kResultOpenEditor);
    // The editor opens on the typed digit.
    EXPECT_EQ(opening.text, "3");
    EXPECT_EQ(h.Image().GetByte(at), 0);
}

// Equal ids show the transmit cell as "<-". Committing "300" stores 250 in byte 1 and leaves byte
// 0 at 7. Committing "7" makes the ids equal again, and the arrow comes back.
TEST_F(AdjustBankCellsTest, TheGroupTransmitIdIsByte1AndShowsAnArrowWhileItEqualsTheReceiveId) {
    const int32_t row = 2;
    const int32_t at = kGroupIds + kGroupBytes * row;
    const CellAddress txId{Category("CT_Mch"), Id("CL_Grp_TxId"), row};
    SetBankChannelCount(h.Image(), 0, 4);
    adj::datChAdj channel(&h.Image());
    channel.Load(GetModelClass(), row);
    channel.flagA |= 1;
    channel.rxFreq = channel.txFreq = 146520000;
    channel.Store(GetModelClass(), row);
    h.Image().SetByte(at, 7);
    h.Image().SetByte(at + 1, 7);
    h.OpenBank(0);
    EXPECT_EQ(h.Display(txId).text, "<-");
    h.Events();
    EXPECT_EQ(h.Commit(txId, "300").text, "250");
    EXPECT_EQ(h.Image().GetByte(at + 1), 250);
    EXPECT_EQ(h.Image().GetByte(at), 7);
    EXPECT_EQ(Count(evRedrawSheet), 1);
    EXPECT_EQ(h.Commit(txId, "7").text, "<-");
}

// The two-tone code is the low seven bits of option byte 8, the second
// receive code's digits the ten bits that option bytes 10 and 11 begin with.
TEST_F(AdjustBankCellsTest, TheTwoToneCodeAndSecondReceiveDigitsKeepTheirBytesOtherBits) {
    // Option rows are 22 bytes from 82512, so row 1 starts at 82534; bytes 8, 10 and 11 are the
    // ones checked.
    constexpr int32_t kOptions = 82512, kOptionBytes = 22;
    const int32_t row = 1;
    const int32_t at = kOptions + kOptionBytes * row;
    SetBankChannelCount(h.Image(), 0, 3);
    adj::datChAdj channel(&h.Image());
    channel.Load(GetModelClass(), row);
    channel.flagA |= 1;
    channel.rxFreq = channel.txFreq = 146520000;
    channel.Store(GetModelClass(), row);
    // Bit 0x80 is set first so that picking item 5 shows the code going into the low seven bits:
    // 0x80 | 5 = 0x85.
    h.Image().SetByte(at + 8, 0x80);
    h.Image().SetByte(at + 10, 0);
    h.Image().SetByte(at + 11, 0);
    h.OpenBank(0);

    h.Pick({Category("CT_Mch"), Id("CL_Mch_2Tone"), row}, Id("Flex0"), 5);
    EXPECT_EQ(h.Image().GetByte(at + 8), 0x85);
    const CellAddress digits{Category("CT_Mch"), Id("CL_Mch_RxCNo2"), row};
    // Digit 1 is the highest of the ten bits.
    h.Key(digits, '1');
    h.Key(digits, '3');
    EXPECT_EQ(h.Image().GetByte(at + 10), 0xA0);
    h.Key(digits, '0');
    EXPECT_EQ(h.Image().GetByte(at + 11), 0x40);
    EXPECT_EQ(h.Image().GetByte(at + 8), 0x85);
}

// Bank rows 7 and 127 show as " 7" and "127". Enter (key 13) on row 128 gives empty text and opens
// nothing, while Enter on row 7 opens the repeater settings once.
TEST_F(AdjustBankCellsTest, ABanksSiteShowsItsNumberAndEnterOpensTheRepeaterSettings) {
    const int32_t bankOp = Category("CT_BankOp");
    EXPECT_EQ(h.Display({bankOp, Id("CL_Mch_Rpt"), 7}).text, " 7");
    EXPECT_EQ(h.Display({bankOp, Id("CL_Mch_Rpt"), 127}).text, "127");
    // No bank 128: nothing to show or open.
    EXPECT_EQ(h.Key({bankOp, Id("CL_Mch_Rpt"), 128}, 13).text, "");
    EXPECT_EQ(h.app.Count("OpenRepeaterSettings"), 0);
    h.Key({bankOp, Id("CL_Mch_Rpt"), 7}, 13);
    EXPECT_EQ(h.app.Count("OpenRepeaterSettings"), 1);
}

// Site 0 with two entries ahead of site 1 with eighteen, each entry with its
// own frequencies.
class AdjustRepeaterEntryTest : public AdjustBankCellsTest {
protected:
    // Sites 0 and 1 share 2 + 18 = 20 pool rows. Row r receives 450 MHz + 25 kHz * r and transmits
    // 455 MHz + 25 kHz * r, so row 3 holds 450075000 and 455075000.
    AdjustRepeaterEntryTest() {
        SetSiteChannelCount(h.Image(), 0, 2);
        SetSiteChannelCount(h.Image(), 1, 18);
        for (int32_t r = 0; r < 20; ++r) {
            SetDword(kPoolEntries + kEntryBytes * r, 450000000u + 25000u * static_cast<uint32_t>(r));
            SetDword(kPoolEntries + kEntryBytes * r + 4, 455000000u + 25000u * static_cast<uint32_t>(r));
        }
        h.OpenSite(0);
        h.Events();
    }
    CellAddress Rx(int32_t row) { return {Category("CT_Rpt"), Id("CL_Rpt_FreqR"), row}; }
    CellAddress Tx(int32_t row) { return {Category("CT_Rpt"), Id("CL_Rpt_FreqT"), row}; }
    // Gathers site 1's entries from its current first row and count, so they can be compared by
    // content even after their rows have moved.
    std::vector<std::vector<uint8_t>> Site1() {
        std::vector<std::vector<uint8_t>> entries;
        const int32_t first = GetSiteFirstChannel(h.Image(), 1);
        for (int32_t r = first; r < first + GetSiteChannelCount(h.Image(), 1); ++r)
            entries.push_back(Entry(r));
        return entries;
    }
};

// Row 2 is the row past site 0's two entries. A valid frequency there inserts one pool row and
// grows site 0 to 3. Site 1 starts one row later, at 3, with all 18 entries unchanged, and the new
// entry's transmit is 146.52 + 5 = 151.52 MHz.
TEST_F(AdjustRepeaterEntryTest, AnEntryTypedAfterSite0sLastShiftsTheWholePoolAndSite1KeepsAll18) {
    const auto site1 = Site1();
    const auto key = h.Key(Rx(2), '1');
    EXPECT_EQ(key.result, cmcCellCapsule::kResultOpenEditor);
    EXPECT_EQ(Count(evInsertPoolRow), 0) << "the key only opens the editor";
    // "abc" gives no frequency, so site 0 keeps 2 entries and no pool row is inserted.
    h.Commit(Rx(2), "abc");
    EXPECT_EQ(GetSiteChannelCount(h.Image(), 0), 2);

    h.Commit(Rx(2), "146.52");
    EXPECT_EQ(Count(evInsertPoolRow), 1);
    EXPECT_EQ(GetSiteChannelCount(h.Image(), 0), 3);
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 2), 146520000u);
    // A new entry transmits 5 MHz above.
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 2 + 4), 151520000u);
    EXPECT_EQ(Site1(), site1);
    EXPECT_EQ(GetSiteFirstChannel(h.Image(), 1), 3);
}

// Only a digit on the receive frequency of row 2, the row right after site 0's entries, may start
// an entry. Each case here must give empty text, insert nothing and leave the image unchanged.
TEST_F(AdjustRepeaterEntryTest, TheRowsAfterASitesEntriesTakeNoOtherInput) {
    const cmcEeprom before = h.Image();
    struct {
        const char* what;
        CellAddress at;
        int32_t key;
    } cases[] = {
        {"a letter", Rx(2), 'x'},
        {"a drawing", Rx(2), 0},
        {"the transmit frequency", Tx(2), '4'},
        {"a row past the new one", Rx(4), '4'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(h.Key(c.at, c.key).text, "");
        EXPECT_EQ(Count(evInsertPoolRow), 0);
        EXPECT_TRUE(ImageIs(before));
    }
}

// With site 0 at 20 entries, a key on its row 20 is refused with the overflow box under this
// program's title, and the image is unchanged.
TEST_F(AdjustRepeaterEntryTest, ASiteOfTwentyEntriesTakesNoMoreAndSaysSo) {
    SetSiteChannelCount(h.Image(), 0, 20);
    const cmcEeprom before = h.Image();
    h.boxes.Expect("", plat::IDOK);
    EXPECT_EQ(h.Key(Rx(20), '4').text, "");
    EXPECT_TRUE(h.boxes.Done());
    EXPECT_EQ(h.boxes.Log()[0].text, gGTex->GetText("GI_AppMess_ChErr_Overflow"));
    EXPECT_EQ(h.boxes.Log()[0].caption, gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0));
    EXPECT_TRUE(ImageIs(before));
}

// Site 1's first pool row is 2, so its row 1 is pool row 3, which shows the 450.075 MHz the
// fixture wrote there.
TEST_F(AdjustRepeaterEntryTest, TheEntriesOfTheOpenSiteShowAndTakeTheirFrequencies) {
    h.OpenSite(1);
    // Site 1's second entry is pool row 3.
    EXPECT_EQ(h.Display(Rx(1)).text, "450.075000");
    h.Commit(Rx(1), "460");
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 3), 460000000u);
    // An entry in use keeps its transmit frequency.
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 3 + 4), 455075000u);
    // The phone switch is bit 0 of entry byte 8; the others stay.
    h.Image().SetByte(kPoolEntries + kEntryBytes * 3 + 8, 0xC0);
    h.Pick({Category("CT_Rpt"), Id("CL_Rpt_Phone"), 1}, Id("Flex0"), 1);
    EXPECT_EQ(h.Image().GetByte(kPoolEntries + kEntryBytes * 3 + 8), 0xC1);
    // Site 1 has rows 0 to 17, so row 18 has no entry and shows nothing.
    EXPECT_EQ(h.Display({Category("CT_Rpt"), Id("CL_Rpt_Phone"), 18}).text, "");
    h.Commit(Tx(1), "465");
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 3 + 4), 465000000u);
    EXPECT_EQ(Dword(kPoolEntries + kEntryBytes * 3), 460000000u);
    EXPECT_EQ(GetSiteChannelCount(h.Image(), 1), 18);
}

// Each switch of an entry is one bit of its byte 8 (site 1's entry 2 is pool row 4).
TEST_F(AdjustRepeaterEntryTest, TheEntrySwitchesTakeTheirOwnBitOfByte8) {
    h.OpenSite(1);
    const struct {
        const char* cell;
        uint8_t bit;
    } cases[] = {{"CL_Rpt_RxDat", 0x80}, {"CL_Rpt_TxDat", 0x40}, {"CL_Rpt_Phone", 0x01}};
    // 108366 + 10 * 4 + 8 = 108414.
    constexpr int32_t kByte8 = kPoolEntries + kEntryBytes * 4 + 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const CellAddress at{Category("CT_Rpt"), Id(c.cell), 2};
        // All bits but the cell's own are set, so "On" must read 0xFF and switching back must
        // restore exactly ~bit.
        h.Image().SetByte(kByte8, static_cast<uint8_t>(~c.bit));
        EXPECT_EQ(h.Display(at).text, "Off");
        h.Pick(at, Id("Flex0"), 1);
        EXPECT_EQ(h.Image().GetByte(kByte8), 0xFF);
        EXPECT_EQ(h.Display(at).text, "On");
        h.Pick(at, Id("Flex0"), 0);
        EXPECT_EQ(h.Image().GetByte(kByte8), static_cast<uint8_t>(~c.bit));
    }
}

// Entry numbers are one-based within the site and right-aligned to three characters: row 0 is "
// 1" and row 17 is " 18".
TEST_F(AdjustRepeaterEntryTest, EntriesAreNumberedWithinTheSite) {
    h.OpenSite(1);
    const auto number = [&](int32_t row) {
        return h.Display({Category("CT_Rpt"), Id("CL_Rpt_No"), row}).text;
    };
    EXPECT_EQ(number(0), "  1");
    EXPECT_EQ(number(17), " 18");
}

// A site is named as the bank of its number; a bank's name renames its node.
TEST_F(AdjustRepeaterEntryTest, TheSiteAndBankNamesAreTheBankNameBytes) {
    // Names are 12 bytes each from 95542, padded with spaces. Site 1 writes slot 1, bank row 2
    // writes slot 2, and only the bank commit raises a node-text event.
    constexpr int32_t kBankNames = 95542, kNameBytes = 12;
    h.OpenSite(1);
    h.Commit({Category("CT_Rpt"), Id("CL_Rpt_Text"), 0}, "SITE ONE");
    EXPECT_EQ(std::string(h.Image().Data() + kBankNames + kNameBytes,
                          h.Image().Data() + kBankNames + 2 * kNameBytes),
              "SITE ONE    ");
    h.Events();
    h.Commit({Category("CT_BankOp"), Id("CL_Mch_BankText"), 2}, "BANK 3");
    EXPECT_EQ(std::string(h.Image().Data() + kBankNames + 2 * kNameBytes,
                          h.Image().Data() + kBankNames + 3 * kNameBytes),
              "BANK 3      ");
    EXPECT_EQ(Count(evSetBankNodeText), 1);
}

// A bank counts its channels with a receive frequency: a group id alone
// does not make a channel (this program's record counts no groups); index
// 128 counts every bank.
TEST_F(AdjustBankCellsTest, UsedChannelsCountTheRecordsInUse) {
    // All 128 banks are emptied first, so the total at index 128 counts only the five rows set up
    // here.
    for (int32_t bank = 0; bank < 128; ++bank)
        SetBankChannelCount(h.Image(), bank, 0);
    SetBankChannelCount(h.Image(), 0, 3);
    SetBankChannelCount(h.Image(), 1, 2);
    // This local name holds the group table's offset, the same value as kGroupIds.
    constexpr int32_t kGroupBytes = 133966;
    adj::datChAdj record(&h.Image());
    // Row 1 gets group id 5 but no flag and no frequency; the other four rows are in use. Bank 0
    // (rows 0 to 2) therefore counts 2, bank 1 (rows 3 and 4) counts 2, and index 128 counts 4.
    for (int32_t row = 0; row < 5; ++row) {
        h.Image().SetByte(kGroupBytes + 6 * row, row == 1 ? 5 : 0);
        record.Load(GetModelClass(), row);
        record.flagA = row == 1 ? 0 : 1;
        record.rxFreq = record.txFreq = row == 1 ? 0 : 146520000;
        record.Store(GetModelClass(), row);
    }
    const auto used = [&](int32_t index) {
        return h.Display({Category("CT_BankOp"), Id("CL_Mch_UsedCHs"), index}).text;
    };
    EXPECT_EQ(used(0), "2");
    EXPECT_EQ(used(1), "2");
    EXPECT_EQ(used(128), "4");
}

// The marks pop up as the attribute list: A writes the channel's number,
// the fifth item the bank's flag; a change only recounts the rows.
TEST_F(AdjustBankCellsTest, ChannelMarksGoWhereTheRecordKeepsThemAndOnlyRecount) {
    // Picking item 1 writes row number 2 into kRefA + 1, and its result asks only for a row
    // recount, not a full rebuild. Item 5 sets 0x80 in bank 0's flag byte, and the cell then shows
    // "A".
    constexpr int32_t kRefA = 80768, kBankFlags = 93796;
    h.OpenBank(0);
    SetBankChannelCount(h.Image(), 0, 3);
    const CellAddress at{Category("CT_Mch"), Id("CL_Mch_Atr"), 2};
    h.Image().SetByte(kBankFlags, 0);
    adj::datChAdj record(&h.Image());
    record.Load(GetModelClass(), 2);
    record.flagA |= 1;
    record.rxFreq = record.txFreq = 146520000;
    record.Store(GetModelClass(), 2);
    const auto a = h.Pick(at, Id("Flex0"), 1);
    EXPECT_EQ(h.Image().GetByte(kRefA), 0);
    EXPECT_EQ(h.Image().GetByte(kRefA + 1), 2);
    EXPECT_EQ(a.flags & (CellFrame::kFlagRowCounts | CellFrame::kFlagRebuildAll), CellFrame::kFlagRowCounts);
    h.Pick(at, Id("Flex0"), 5);
    EXPECT_EQ(h.Image().GetByte(kBankFlags) & 0x80, 0x80);
    EXPECT_EQ(h.Display(at).text, "A");
}

// An LTR radio whose packed repeater pool fills the dynamic area: the capacity
// test lets one more entry through, but the repack cannot hold it.
TEST_F(AdjustBankCellsTest, AnEntryTheRepackCannotHoldIsTakenBackAndSaysSo) {
    // The LTR model is set in the environment before its start-up data is loaded. Bank 4 gets 504
    // rows and site 1 gets 3, and the image must pack without error.
    constexpr int32_t kLtrModel = 1;
    h.Env().ModelType = kLtrModel;
    h.LoadStartupData(kLtrModel);
    SetBankChannelCount(h.Image(), 4, 504);
    SetSiteChannelCount(h.Image(), 1, 3);
    ASSERT_EQ(Static2DynamicInit(h.Image()), 0);
    // Whatever MaxFittingCount still allows is spread over sites from 2 onward, at most 255 per
    // site. For 600, that is sites 2, 3 and 4 with 255, 255 and 90 entries.
    int32_t more = MaxFittingCount(h.Image(), kCategoryRepeater, 2555, 0);
    for (int32_t site = 2; more > 0; ++site, more -= 255)
        SetSiteChannelCount(h.Image(), site, std::min(more, 255));
    // The filled layout must still pack; this packed copy is what the refused entry has to leave
    // unchanged.
    ASSERT_EQ(Static2DynamicInit(h.Image()), 0);
    const cmcEeprom packed = h.Image();
    h.OpenSite(1);
    h.Events();
    const CellAddress rx{Category("CT_Rpt"), Id("CL_Rpt_FreqR"), 3};
    // Row 3 is the row past site 1's three entries. Committing 450 there gives empty text and one
    // box, and it raises one insert and one remove event. The image ends byte-equal to the packed
    // copy.
    EXPECT_EQ(h.Key(rx, '4').result, cmcCellCapsule::kResultOpenEditor);
    h.boxes.Expect("", plat::IDOK);
    EXPECT_EQ(h.Commit(rx, "450").text, "");
    EXPECT_TRUE(h.boxes.Done());
    const std::vector<cmcEvent> events = h.Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const cmcEvent& e) { return e.type == evInsertPoolRow; }),
              1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const cmcEvent& e) { return e.type == evRemovePoolRow; }),
              1);
    EXPECT_TRUE(ImageIs(packed));
}

} // namespace
} // namespace adjtest
