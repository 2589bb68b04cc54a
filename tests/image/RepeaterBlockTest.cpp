// A repeater site as a block of the repeater data file, and the block made a
// site of the image again, over the LTR model's start-up data with entries
// in sites 0 and 1 (2 and 3 of them).
#include "image/RepeaterBlock.h"
#include "tests/image/RowEditFixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// The model index handed to the fixture, whose start-up data then has pool entries in sites 0 and
// 1 (rows 0-1 and 2-4).
constexpr int32_t kLtrModel = 1;

class RepeaterBlockTest : public rowtest::RowEditFixture {
protected:
    RepeaterBlockTest() : RowEditFixture(kLtrModel) {}

    // Image offset of pool row `row`; with the fixture's counts, site 1's entries are rows 2, 3
    // and 4.
    static int32_t Record(int32_t row) { return layout::kPool.Row(row); }
    // Byte `i` of the site's group record; byte 0 holds the area bit (bit 7) and byte 7 the home
    // repeater.
    static int32_t Group(int32_t site, int32_t i) { return layout::kGroupRecords.Row(site) + i; }
    std::vector<uint8_t> Bytes(const cmcEeprom& from, int32_t at, int32_t length) {
        return {from.Data() + at, from.Data() + at + length};
    }
    std::vector<uint8_t> Pool(const cmcEeprom& from) {
        return Bytes(from, layout::kPool.address, layout::kPoolRows * layout::kPool.size);
    }
    std::vector<uint8_t> Rows(const cmcEeprom& from, int32_t first, int32_t count) {
        return Bytes(from, Record(first), count * layout::kPool.size);
    }
    // The reference row with its frequencies and its byte 8 replaced; the
    // bits the file does not carry stay the reference's.
    void SetRecord(int32_t row, uint32_t rx, uint32_t tx, uint8_t flags) {
        // Starting from the reference row makes every byte the file does not carry match what an
        // import restores, so the round-trip test can compare whole images.
        std::memcpy(image.Data() + Record(row), reference.Data() + Record(row), layout::kPool.size);
        // Frequencies are stored big-endian: rx 450012500 is 0x1AD2A554, so k = 0 writes 0x1A and
        // k = 3 writes 0x54.
        for (int k = 0; k < 4; ++k) {
            image.SetByte(Record(row) + k, static_cast<uint8_t>(rx >> (24 - 8 * k)));
            image.SetByte(Record(row) + 4 + k, static_cast<uint8_t>(tx >> (24 - 8 * k)));
        }
        // Mask 0x06 keeps the reference's bits 1 and 2, and `flags` supplies the rest, so the test
        // tables never set those two bits.
        image.SetByte(Record(row) + 8,
                      static_cast<uint8_t>((reference.GetByte(Record(row) + 8) & 0x06) | flags));
    }
    // A block is a 14-byte header and then 20 entries of 10 bytes, so entry i starts at 14 + 10 *
    // i and the block ends at byte 214.
    static uint8_t* Entry(RepeaterBlock& block, int32_t i) { return block.data() + 14 + 10 * i; }
};

// One row of the encode table: a record's byte 8 and the entry bytes 8 and 9 it must produce.
struct FlagCase {
    uint8_t record;      // pool record byte 8
    uint8_t entryFlags;  // block entry byte 8
    uint8_t entryOption; // block entry byte 9
};

// Power level in bits 3-4 of the record, narrow 5, transmit data 6, receive
// data 7, phone 0; bits 1 and 2 are not the file's.
constexpr FlagCase kFlagCases[] = {
    {0x00, 0x00, 0x01}, {0x01, 0x00, 0x00}, {0x08, 0x10, 0x01}, {0x10, 0x18, 0x01}, {0x18, 0x00, 0x01},
    {0x20, 0x04, 0x01}, {0x40, 0x02, 0x01}, {0x80, 0x01, 0x01}, {0xF9, 0x07, 0x00},
};

// Row 3 is site 1's second entry, hence entry index 1. A set phone bit clears option bit 0: 0x01
// gives option 0x00. In 0xF9, level 3 encodes as 0, the three data and narrow bits give 0x07, and
// phone gives option 0.
TEST_F(RepeaterBlockTest, EachFlagBitOfARecordGoesToItsPlaceInTheEntry) {
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(testing::Message() << "record byte 8 = 0x" << std::hex << int(c.record));
        SetRecord(3, 450012500, 455012500, c.record);
        const RepeaterBlock block = BuildRepeaterBlock(image, 1);
        const uint8_t* entry = block.data() + 14 + 10 * 1;
        EXPECT_EQ(entry[8], c.entryFlags);
        EXPECT_EQ(entry[9], c.entryOption);
    }
}

// One row of the decode table; `record` holds only the file's bits, and the reference's bits 1 and
// 2 are added when checking.
struct DecodeCase {
    uint8_t entryFlags;
    uint8_t entryOption;
    uint8_t record; // the file's bits of record byte 8
};

// The power code is the level plus one; 0 reads as level 3, as the power
// cell shows a level 0.
constexpr DecodeCase kDecodeCases[] = {
    {0x00, 0x01, 0x18}, {0x08, 0x01, 0x00}, {0x10, 0x01, 0x08}, {0x18, 0x01, 0x10}, {0x04, 0x01, 0x38},
    {0x02, 0x01, 0x58}, {0x01, 0x01, 0x98}, {0x00, 0x00, 0x19}, {0x1F, 0x00, 0xF1}, {0xE0, 0xFE, 0x19},
};

// The last two cases show the bits an import ignores. Entry 0xE0 sets no used bit, so power code 0
// reads as level 3 (0x18). Option 0xFE has bit 0 clear, so phone is set, giving 0x19.
TEST_F(RepeaterBlockTest, EachFlagBitOfAnEntryGoesToItsPlaceInTheRecord) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(testing::Message() << "entry bytes 8, 9 = 0x" << std::hex << int(c.entryFlags) << ", 0x"
                                        << int(c.entryOption));
        RepeaterBlock block = BuildRepeaterBlock(image, 1);
        // Entry 2 of site 1 lands in pool row 4.
        Entry(block, 2)[8] = c.entryFlags;
        Entry(block, 2)[9] = c.entryOption;
        ASSERT_EQ(ImportRepeaterBlock(image, reference, block, 1), RepeaterImport::kDone);
        EXPECT_EQ(image.GetByte(Record(4) + 8), (reference.GetByte(Record(4) + 8) & 0x06) | c.record);
        // Entry bytes 0-7, the two frequencies, are copied to the record unchanged; record byte 9
        // keeps the reference's value.
        EXPECT_EQ(Bytes(image, Record(4), 8), std::vector<uint8_t>(Entry(block, 2), Entry(block, 2) + 8));
        EXPECT_EQ(image.GetByte(Record(4) + 9), reference.GetByte(Record(4) + 9));
    }
}

// Header byte 0 is group bit 7 (0x85 gives 1, 0x7F gives 0), byte 1 is group byte 7, and byte 4 is
// the site's count. Row 5 lies past site 1's rows 2-4.
TEST_F(RepeaterBlockTest, TheHeaderNamesTheSiteAndItsGroupRecordAndUnusedEntriesStayZero) {
    image.SetByte(Group(1, 0), 0x85);
    image.SetByte(Group(1, 7), 3);
    SetRecord(2, 450000000, 455000000, 0x08);
    SetRecord(3, 0, 455000000, 0x08);         // no receive frequency: an empty entry
    SetRecord(5, 460000000, 465000000, 0x08); // site 2's, past site 1's count
    const RepeaterBlock block = BuildRepeaterBlock(image, 1);

    EXPECT_EQ(std::vector<uint8_t>(block.begin(), block.begin() + 14),
              (std::vector<uint8_t>{1, 3, 24, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<uint8_t> first(block.begin() + 14, block.begin() + 22);
    EXPECT_EQ(first, Bytes(image, Record(2), 8));
    // Entry 1, from row 3, whose receive frequency is 0, is written as ten zero bytes.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 24, block.begin() + 34), std::vector<uint8_t>(10, 0));
    // Entries 3 to 19 fill the last 170 bytes.
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 44, block.end()), std::vector<uint8_t>(170, 0))
        << "entries past the site's count";

    image.SetByte(Group(1, 0), 0x7F);
    EXPECT_EQ(BuildRepeaterBlock(image, 1)[0], 0);
}

TEST_F(RepeaterBlockTest, TheBlockSetsTheAreaBitAndTheHomeRepeaterOfItsSiteOnly) {
    struct Case {
        uint8_t area, home, groupBefore, groupAfter;
    };
    // Area 1 sets bit 7 and area 0 clears it; the low bits stay as they were (0xC5 becomes 0x45).
    // Home is written to byte 7, and site 0's record must not move.
    for (const Case c : {Case{1, 2, 0x05, 0x85}, Case{0, 0, 0xC5, 0x45}, Case{1, 0, 0x80, 0x80}}) {
        image.SetByte(Group(1, 0), c.groupBefore);
        image.SetByte(Group(1, 7), 1);
        const std::vector<uint8_t> site0 = Bytes(image, Group(0, 0), 8);
        RepeaterBlock block = BuildRepeaterBlock(image, 1);
        block[0] = c.area;
        block[1] = c.home;
        ASSERT_EQ(ImportRepeaterBlock(image, reference, block, 1), RepeaterImport::kDone);
        EXPECT_EQ(image.GetByte(Group(1, 0)), c.groupAfter);
        EXPECT_EQ(image.GetByte(Group(1, 7)), c.home);
        EXPECT_EQ(Bytes(image, Group(0, 0), 8), site0);
    }
}

// Site 0's two rows go, site 1's rows 2-4 shift to 0-2, and the two freed rows at the pool's end
// take the reference's bytes.
TEST_F(RepeaterBlockTest, CountZeroRemovesEveryRecordOfTheSiteAndTheNextSiteMovesUp) {
    const std::vector<uint8_t> site1 = Rows(image, 2, 3);
    RepeaterBlock block = BuildRepeaterBlock(image, 0);
    block[4] = 0;
    ASSERT_EQ(ImportRepeaterBlock(image, reference, block, 0), RepeaterImport::kDone);
    EXPECT_EQ(GetSiteChannelCount(image, 0), 0);
    EXPECT_EQ(GetSiteChannelCount(image, 1), 3);
    EXPECT_EQ(Rows(image, 0, 3), site1);
    EXPECT_EQ(Rows(image, 3, 2), Rows(reference, 3, 2)) << "the freed rows are empty";
}

// The count goes from 2 to 4: rows 2 and 3 are new, with reference contents, and site 1 shifts
// from rows 2-4 to 4-6.
TEST_F(RepeaterBlockTest, ARisingCountInsertsEmptyRecordsAtTheSitesEnd) {
    SetRecord(0, 450000000, 455000000, 0x08);
    SetRecord(1, 451000000, 456000000, 0x10);
    const std::vector<uint8_t> site0 = Rows(image, 0, 2);
    const std::vector<uint8_t> site1 = Rows(image, 2, 3);
    RepeaterBlock block = BuildRepeaterBlock(image, 0);
    block[4] = 4;
    ASSERT_EQ(ImportRepeaterBlock(image, reference, block, 0), RepeaterImport::kDone);
    EXPECT_EQ(GetSiteChannelCount(image, 0), 4);
    EXPECT_EQ(Rows(image, 0, 2), site0);
    EXPECT_EQ(Rows(image, 2, 2), Rows(reference, 2, 2));
    EXPECT_EQ(Rows(image, 4, 3), site1);
}

// Site 2 starts after the 2 + 3 rows of sites 0 and 1, so its first entry lands in row 5. The
// first byte at kSiteCounts is site 0's count.
TEST_F(RepeaterBlockTest, ImportingIntoSiteTwoLeavesSiteZeroAsItWas) {
    RepeaterBlock block{};
    block[2] = 24;
    block[4] = 2;
    Entry(block, 0)[0] = 0x1B; // 460 MHz and some
    Entry(block, 0)[3] = 0x10;
    Entry(block, 1)[1] = 0x22;
    const std::vector<uint8_t> site0 = Rows(image, 0, 2);
    const std::vector<uint8_t> group0 = Bytes(image, Group(0, 0), 8);
    const std::vector<uint8_t> site1 = Rows(image, 2, 3);
    ASSERT_EQ(ImportRepeaterBlock(image, reference, block, 2), RepeaterImport::kDone);
    EXPECT_EQ(Rows(image, 0, 2), site0);
    EXPECT_EQ(Bytes(image, Group(0, 0), 8), group0);
    EXPECT_EQ(image.GetByte(layout::kSiteCounts), 2);
    EXPECT_EQ(Rows(image, 2, 3), site1);
    EXPECT_EQ(GetSiteChannelCount(image, 2), 2);
    EXPECT_EQ(Bytes(image, Record(5), 4), (std::vector<uint8_t>{0x1B, 0, 0, 0x10}));
}

// Row 4 has no transmit frequency but keeps a receive one, so it still counts as an entry.
// Emptying the site first makes the second import rebuild all three rows.
TEST_F(RepeaterBlockTest, ASiteExportedAndImportedIntoTheEmptiedSiteGivesThePoolBack) {
    SetRecord(2, 450012500, 455012500, 0x08 | 0x80 | 0x01);
    SetRecord(3, 451025000, 456025000, 0x10 | 0x20 | 0x40);
    SetRecord(4, 452000000, 0, 0x18 | 0xE1);
    image.SetByte(Group(1, 0), image.GetByte(Group(1, 0)) | 0x80);
    image.SetByte(Group(1, 7), 2);
    const cmcEeprom before = image;
    const RepeaterBlock exported = BuildRepeaterBlock(image, 1);

    RepeaterBlock empty{};
    ASSERT_EQ(ImportRepeaterBlock(image, reference, empty, 1), RepeaterImport::kDone);
    ASSERT_EQ(GetSiteChannelCount(image, 1), 0);
    ASSERT_NE(Pool(image), Pool(before));
    ASSERT_EQ(ImportRepeaterBlock(image, reference, exported, 1), RepeaterImport::kDone);
    EXPECT_EQ(Pool(image), Pool(before));
    // The whole image must match: the records, the counts and the group record's area bit and home
    // repeater.
    EXPECT_TRUE(image.IsEqual(before));
}

TEST_F(RepeaterBlockTest, ABlockThatDoesNotFitIsRefusedAndTheImageStaysAsItWas) {
    // 10 * 255 rows plus the fixture's 5 gives 2555 rows, so 5 more fit and 6 do not.
    for (int32_t site = 10; site < 20; ++site)
        SetSiteChannelCount(image, site, 255); // 2555 rows in use with sites 0 and 1
    struct Case {
        const char* what;
        int32_t site;
        uint8_t count;
        RepeaterImport result;
    };
    // A block holds 20 entries, so any count above 20 is refused before the pool is looked at.
    for (const Case& c : {Case{"count 21", 1, 21, RepeaterImport::kTooManyEntries},
                          Case{"count 255", 1, 255, RepeaterImport::kTooManyEntries},
                          Case{"six more rows than the pool has", 30, 6, RepeaterImport::kPoolFull},
                          Case{"no such site", 128, 1, RepeaterImport::kBadSite}}) {
        SCOPED_TRACE(c.what);
        const cmcEeprom before = image;
        RepeaterBlock block = BuildRepeaterBlock(image, 1);
        // Area and home are set so that a refused import which still wrote its header would change
        // the image.
        block[0] = 1;
        block[1] = 1;
        block[4] = c.count;
        EXPECT_EQ(ImportRepeaterBlock(image, reference, block, c.site), c.result);
        EXPECT_TRUE(image.IsEqual(before));
    }
    // An all-zero block with count 5 fills the pool's last free rows exactly.
    RepeaterBlock block{};
    block[4] = 5;
    EXPECT_EQ(ImportRepeaterBlock(image, reference, block, 30), RepeaterImport::kDone)
        << "the last five rows fit";
}

} // namespace
