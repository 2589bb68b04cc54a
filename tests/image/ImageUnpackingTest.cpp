/*
 * Checks how UnpackImage and ExpandStartupData copy the blocks a partition table names in the
 * dynamic area into layout's static tables. Each test builds a RadioImage from blocks, each given
 * by a table id, a record size, a count and an optional byte generator, then calls Finish. It
 * paints the target bytes with a marker such as 0x99 and runs the pass. It then compares records
 * with RadioImage::Pattern and checks which marker bytes survived. The bank-127 tests use
 * Bank127Radio, whose channels ride in blocks 4 and 5 behind the bank-0 blocks 2 and 3, and check
 * how the merged tables are packed again through the ImagePacking callback.
 */
#include "image/ImageUnpacking.h"
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/PartitionTable.h"
#include "tests/image/RadioImage.h"
#include "tests/image/ScopedModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testimage::RadioImage;

namespace {

// Model class values handed to UnpackImage, PackingFor and Static2DynamicInit; only these three
// are exercised.
constexpr int kLmr = 1, kLtr = 2, kPmrZ = 5;

// Compares the first n bytes of record i of table t with the pattern the image generates for block
// id, radio record r. Because id and r are given apart from t and i, a test can check that record
// r of block 5 landed at record 100 + r of table 3. Any mismatching byte gives false.
bool RecordIs(const RadioImage& img, const layout::StaticTable& t, int32_t i, uint16_t id, int32_t r,
              int32_t n) {
    const std::vector<uint8_t> record = img.Range(t.Record(i), n);
    for (int32_t j = 0; j < n; ++j)
        if (record[j] != RadioImage::Pattern(id, r, j)) return false;
    return true;
}

} // namespace

// The block's records are 32 bytes, but only the first 30 of each are checked, since table 2's
// records are 30 bytes. Record 3 lies past the block's count of 3 and must keep its marker.
TEST(UnpackImage, LongerRadioRecordsGiveTheirFirstBytes) {
    RadioImage img;
    img.AddBlock(2, 32, 3);
    img.Finish();
    const layout::StaticTable& t = layout::Table(2);
    // Only record 3 is marked, so an unpacking that writes past the block's count shows at once.
    img.Fill(t.Record(3), 30, 0x99);
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(RecordIs(img, t, i, 2, i, 30)) << i;
    EXPECT_EQ(img[t.Record(3)], 0x99) << "records the block does not hold stay";
}

// Table 11's records are longer than the block's 40 bytes. Byte 40 of each of the 16 records must
// keep 0x99: only the radio's bytes are written and the tail of each record stays.
TEST(UnpackImage, ShorterRadioRecordsLeaveTheRestOfEachRecord) {
    RadioImage img;
    img.AddBlock(11, 40, 16);
    img.Finish();
    const layout::StaticTable& t = layout::Table(11);
    img.Fill(t.offset, t.Bytes(), 0x99);
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(RecordIs(img, t, i, 11, i, 40)) << i;
        EXPECT_EQ(img[t.Record(i) + 40], 0x99);
    }
}

// The block claims 600 records but table 2 holds 512, so record 511 is the last one taken. The
// byte at the table's End() must keep its marker rather than receive record 512.
TEST(UnpackImage, TakesAtMostTheTablesRecords) {
    RadioImage img;
    img.AddBlock(2, 30, 600);
    img.Finish();
    const int32_t next = layout::Table(2).End();
    img.Fill(next, 16, 0x99);
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    EXPECT_TRUE(RecordIs(img, layout::Table(2), 511, 2, 511, 30));
    EXPECT_EQ(img[next], 0x99) << "record 512 does not reach the next table";
}

// Block 8 gives 400 zero bytes while table 8 is 438 bytes long, so bytes 400..437 lie beyond the
// block.
TEST(UnpackImage, ShortBlockKeepsTheRestOfItsTable) {
    RadioImage img;
    img.AddBlock(8, 400, 1, [](int32_t, int32_t) { return uint8_t{0}; });
    img.Finish();
    const layout::StaticTable& t = layout::Table(8);
    img.Fill(t.offset, t.Bytes(), 0x99);
    // The bank-count words in the untaken tail get the small count 1 instead of 0x9999 from the
    // marker. The comparison then only shows whether those bytes were copied over.
    for (int b = 122; b < 128; ++b)
        img.SetWord(layout::kBankCounts + 2 * b, 1); // bytes 400..411
    const auto before = img.Range(t.offset + 400, 38);
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    // Byte 399 is the block's last byte and must be 0; the 38 bytes after it must match the
    // snapshot taken before unpacking.
    EXPECT_EQ(img[t.offset + 399], 0);
    EXPECT_EQ(img.Range(t.offset + 400, 38), before);
}

// Under the LTR class, table 43 has no block and table 23's block is not unpacked. Both are
// scribbled and snapshotted, and must come out unchanged while table 42, which has a block, is
// filled up to record 127.
TEST(UnpackImage, TablesWithoutABlockStayAsTheyWere) {
    RadioImage img;
    img.AddBlock(42, 8, 128);
    img.AddBlock(23, 10, 1); // never unpacked
    img.Finish();
    img.Scribble(layout::Table(43), 43);
    img.Scribble(layout::Table(23), 23);
    const auto pool = img.Range(layout::Table(43).offset, layout::Table(43).Bytes());
    const auto t23 = img.Range(layout::Table(23).offset, 10);
    UnpackImage(img.Image(), kLtr, PackingFor(kLtr));
    EXPECT_EQ(img.Range(layout::Table(43).offset, layout::Table(43).Bytes()), pool);
    EXPECT_EQ(img.Range(layout::Table(23).offset, 10), t23);
    EXPECT_TRUE(RecordIs(img, layout::Table(42), 127, 42, 127, 8));
}

// SetBase moves the header's base to 0x1000; block 7 must still be found and copied into record 0
// of table 7.
TEST(UnpackImage, FollowsTheBaseOfTheHeader) {
    RadioImage img;
    img.SetBase(0x1000);
    img.AddBlock(7, 16, 1);
    img.Finish();
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    EXPECT_TRUE(RecordIs(img, layout::Table(7), 0, 7, 0, 16));
}

// After this single byte changes, UnpackImage is expected to leave every byte of the image as it
// was.
TEST(UnpackImage, WithoutAPartitionTableChangesNothing) {
    RadioImage img;
    img.AddBlock(7, 16, 1);
    img.Finish();
    img[289] = 2;
    const auto before = img.Bytes();
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    EXPECT_EQ(img.Bytes(), before);
}

// Entries that place blocks or records outside the dynamic area: what lies
// outside is not taken, what lies inside is, and nothing outside the area is read.
TEST(UnpackImage, TakesNothingFromOutsideTheDynamicArea) {
    // Each case adds one entry for table 10, given as id, record size, count and address. The
    // field inside says how many of table 10's 16 records must come from the area.
    struct Case {
        const char* what;
        PtblEntry entry;
        int inside; // records (of table 10) whose bytes lie in the area
    } cases[] = {
        {"in the header", {10, 24, 16, 0x0000}, 0},
        {"running past the end", {10, 24, 16, 0xFF80 - 24 * 3}, 3},
        {"past the end", {10, 24, 16, 0xFF80}, 0},
        {"highest address", {10, 24, 16, 0xFFFF}, 0},
        {"huge records", {10, 0xFFFF, 0xFFFF, 0x0400}, 1},
    };
    // In the running-past-the-end case, the address 0xFF80 - 72 leaves room for exactly three
    // 24-byte records, so records 0..2 read 0x44 and records 3..15 keep 0x99. The huge-records
    // case gives one record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RadioImage img;
        // The whole dynamic area reads 0x44, so any target byte taken from it reads 0x44, while
        // untaken targets keep the 0x99 painted below.
        img.Fill(0, layout::kDynamicEnd, 0x44);
        img.AddEntry(c.entry);
        img.AddEntry({8, 0xFFFF, 1, 0xFF00});  // a block running off the area
        img.AddEntry({2, 30, 0xFFFF, 0x0200}); // more channels than the area holds
        img.Finish();
        const layout::StaticTable& t = layout::Table(10);
        img.Fill(t.offset, t.Bytes(), 0x99);
        // Table 8 is 438 bytes; its 0xFFFF-byte block runs off the area, so the table's first byte
        // must keep 0x99.
        img.Fill(layout::Table(8).offset, 438, 0x99);
        img.Fill(layout::Table(2).offset, layout::Table(2).Bytes(), 0x99);
        UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(img[t.Record(i)], i < c.inside ? 0x44 : 0x99) << i;
        EXPECT_EQ(img[layout::Table(8).offset], 0x99);
        // Block 2 claims 0xFFFF records from 0x0200. Only table 2's 512 fit, and 512 records of 30
        // bytes end at 0x3E00, inside the area, so record 511 reads 0x44.
        EXPECT_EQ(img[layout::Table(2).Record(511)], 0x44);
    }
}

// The generator writes big-endian bank counts into block 8 and byte counts for 128 sites into
// block 40, then checks the clamped results after an LTR unpack.
TEST(UnpackImage, ClampsTheCountsItTakes) {
    RadioImage img;
    img.AddBlock(8, 438, 1, [](int32_t, int32_t j) {
        // Banks 0..2 hold 300, 200 and 20 channels.
        const int32_t at = layout::Table(8).offset + j;
        // The high byte 1 and low byte 44 make bank 0's count 1 * 256 + 44 = 300.
        if (at == layout::kBankCounts + 1) return uint8_t{44};
        if (at == layout::kBankCounts + 0) return uint8_t{1};
        if (at == layout::kBankCounts + 3) return uint8_t{200};
        if (at == layout::kBankCounts + 5) return uint8_t{20};
        return uint8_t{0};
    });
    img.AddBlock(40, 128, 1, [](int32_t, int32_t j) {
        return static_cast<uint8_t>(j < 10 ? 255 : j == 10 ? 11 : 1);
    });
    img.Finish();
    UnpackImage(img.Image(), kLtr, PackingFor(kLtr));
    // 300 + 200 = 500 channels fit table 2's 512 records, but 500 + 20 = 520 do not. Bank 2 is
    // therefore set to 0 as a whole, not cut to 12.
    EXPECT_EQ(img.Word(layout::kBankCounts), 300);
    EXPECT_EQ(img.Word(layout::kBankCounts + 2), 200);
    EXPECT_EQ(img.Word(layout::kBankCounts + 4), 0);
    // 2550 + 11 passes the pool: site 10 and every later one become empty.
    EXPECT_EQ(img[layout::kSiteCounts + 9], 255);
    for (int s = 10; s < 128; ++s)
        EXPECT_EQ(img[layout::kSiteCounts + s], 0) << s;
}

// What packing writes, unpacking gives back into empty tables.
TEST(UnpackImage, TakesBackWhatPackingWrote) {
    // For each class, the source's static tables are scribbled with a seed per table and packed by
    // Static2DynamicInit. Only the packed dynamic area is then copied into a fresh image to
    // unpack.
    for (int modelClass : {kLmr, kLtr, kPmrZ}) {
        RadioImage source;
        for (const layout::StaticTable& t : layout::kStaticTables)
            source.Scribble(t, static_cast<uint8_t>(t.id + 3));
        // All 128 bank-count words and 128 site counts are zeroed, except bank 10's 50 and site
        // 3's 20, so that no count runs past its table and clamping changes nothing.
        source.Fill(layout::kBankCounts, 256, 0);
        source.Fill(layout::kSiteCounts, 128, 0);
        source[layout::kBankFlags] = 0;
        source.SetWord(layout::kBankCounts + 20, 50);
        source[layout::kSiteCounts + 3] = 20;
        ASSERT_EQ(Static2DynamicInit(source.Image(), modelClass), 0);

        RadioImage radio;
        radio.Image().Write(0, source.Data(), layout::kDynamicEnd);
        UnpackImage(radio.Image(), modelClass, PackingFor(modelClass));
        for (const layout::StaticTable* t : layout::kPackSequence) {
            const PtblEntry* e = nullptr;
            PtblEntry found;
            // Entries are looked up in the partition-table copy at kPtblCopy, searching 65
            // entries. A table with no entry there is skipped, and only the records its entry
            // counts are compared.
            if (const uint8_t* p = FindPtblEntry(radio.Data() + layout::kPtblCopy, 65, t->id)) {
                found = ReadPtblEntry(p);
                e = &found;
            }
            SCOPED_TRACE(testing::Message() << "class " << modelClass << " table " << t->id);
            if (!e) continue;
            EXPECT_EQ(radio.Range(t->offset, t->recordSize * e->count),
                      source.Range(t->offset, t->recordSize * e->count));
        }
        // After unpacking, which may pack again, the whole dynamic area must still equal the
        // source's byte for byte.
        EXPECT_EQ(radio.Range(0, layout::kDynamicEnd), source.Range(0, layout::kDynamicEnd));
    }
}

// ExpandStartupData repeats a block's single record over its whole table: record 0 of blocks 2 and
// 43 must appear in every one of table 2's 512 records and table 43's 2560.
TEST(ExpandStartupData, OneTemplateRecordFillsTheWholeTable) {
    RadioImage img;
    img.AddBlock(2, 30, 1);
    img.AddBlock(43, 10, 1);
    img.AddBlock(7, 16, 1);
    img.Finish();
    ExpandStartupData(img.Image());
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(RecordIs(img, layout::Table(2), i, 2, 0, 30)) << i;
    for (int i = 0; i < 2560; ++i)
        ASSERT_TRUE(RecordIs(img, layout::Table(43), i, 43, 0, 10)) << i;
}

TEST(ExpandStartupData, TakesBlocksWholeAndRecordsUpToTheirLimit) {
    RadioImage img;
    // The block entry says 8 bytes, yet the table's 16 are taken: the 8 after
    // it are the first of the next block.
    img.AddBlock(24, 8, 1);
    img.AddBlock(25, 16, 1);
    // Table 18 holds 32 records, so records 32..39 of the block are dropped. Record 31 is taken,
    // and table 27's first byte must keep 0x99.
    img.AddBlock(18, 4, 40); // at most 32 records
    img.AddBlock(19, 16, 3); // radio records longer than the table's
    img.AddBlock(23, 10, 1);
    img.Finish();
    // Table 19 is marked so that record 3, past the block's three records, shows it was not
    // written. Each record taken compares 14 bytes of the radio's 16.
    img.Fill(layout::Table(19).offset, layout::Table(19).Bytes(), 0x99);
    img.Fill(layout::Table(27).offset, 4, 0x99);
    ExpandStartupData(img.Image());
    EXPECT_TRUE(RecordIs(img, layout::Table(24), 0, 24, 0, 8));
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(img[layout::Table(24).offset + 8 + j], RadioImage::Pattern(25, 0, j));
    EXPECT_TRUE(RecordIs(img, layout::Table(18), 31, 18, 31, 4));
    EXPECT_EQ(img[layout::Table(27).offset], 0x99);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(RecordIs(img, layout::Table(19), i, 19, i, 14)) << i;
    EXPECT_EQ(img[layout::Table(19).Record(3)], 0x99);
    EXPECT_TRUE(RecordIs(img, layout::Table(23), 0, 23, 0, 10));
}

// ExpandStartupData must read nothing outside the 0x44 dynamic area. Table 8's template would end
// past the area, so the table stays 0x99. Table 2's template lies in the header, and record 100
// stays 0x99.
TEST(ExpandStartupData, TakesNothingFromOutsideTheDynamicArea) {
    RadioImage img;
    img.Fill(0, layout::kDynamicEnd, 0x44);
    img.AddEntry({8, 438, 1, 0xFF7F - 100}); // the table would run off the area
    img.AddEntry({2, 30, 1, 0x0100});        // template in the header
    img.AddEntry({17, 0xFFFF, 0xFFFF, 0x0400});
    img.Finish();
    for (uint16_t id : {8, 2, 17})
        img.Fill(layout::Table(id).offset, layout::Table(id).Bytes(), 0x99);
    ExpandStartupData(img.Image());
    EXPECT_EQ(img[layout::Table(8).offset], 0x99);
    EXPECT_EQ(img[layout::Table(2).Record(100)], 0x99);
    // The oversized entry for table 17 gives only record 0 from the area; record 1 keeps its
    // marker, so this template is not repeated.
    EXPECT_EQ(img[layout::Table(17).Record(0)], 0x44);
    EXPECT_EQ(img[layout::Table(17).Record(1)], 0x99);
}

namespace {

// A radio whose bank 0 holds `below` channels (blocks 2 and 3) and whose bank
// 127 is carried by blocks 4 and 5; table 8 gives bank 127 the count `kept`.
// The first `programmed` records of block 4 have a receive frequency.
struct Bank127Radio {
    // below is bank 0's count and the record count of blocks 2 and 3, kept is table 8's count for
    // bank 127, and count4, size4 and count5 shape blocks 4 and 5.
    uint16_t below = 100, kept = 5, count4 = 20, size4 = 30, count5 = 20;
    int programmed = 12;

    RadioImage Build() const {
        RadioImage img;
        // Table 8's generator writes below as a big-endian word at kBankCounts and kept as the low
        // byte of the word at kBank127Count; every other byte is 0.
        img.AddBlock(8, 438, 1, [this](int32_t, int32_t j) {
            const int32_t at = layout::Table(8).offset + j;
            if (at == layout::kBankCounts) return static_cast<uint8_t>(below >> 8);
            if (at == layout::kBankCounts + 1) return static_cast<uint8_t>(below);
            if (at == layout::kBank127Count + 1) return static_cast<uint8_t>(kept);
            return uint8_t{0};
        });
        img.AddBlock(2, 30, below);
        img.AddBlock(3, 22, below);
        const int p = programmed;
        // Records of block 4 from index programmed on get four zero bytes at their start, so only
        // the first programmed records have a receive frequency.
        img.AddBlock(4, size4, count4, [p](int32_t r, int32_t j) {
            return j < 4 && r >= p ? uint8_t{0} : RadioImage::Pattern(4, r, j);
        });
        img.AddBlock(5, 22, count5);
        img.Finish();
        // After Finish, table 2 is zeroed and table 3 marked with 0x99, so whatever the tests find
        // there came from unpacking.
        img.Fill(layout::Table(2).offset, layout::Table(2).Bytes(), 0);
        img.Fill(layout::Table(3).offset, layout::Table(3).Bytes(), 0x99);
        return img;
    }
};

// The header's own entry gives the address and count of the radio's partition table. Entries are
// 10 bytes apart and are searched in order for the id, with a default entry returned when none
// matches.
PtblEntry RadioEntry(const RadioImage& img, uint16_t id) {
    const PtblEntry own = ReadPtblEntry(img.Data() + layout::kHdrOwnEntry);
    for (int i = 0; i < own.count; ++i) {
        const PtblEntry e = ReadPtblEntry(img.Data() + own.address + 10 * i);
        if (e.id == id) return e;
    }
    return {};
}

} // namespace

TEST(UnpackImage, MergesBank127BehindTheOtherBanksAndPacksAgain) {
    testimage::ScopedModel lmr(0);
    struct Case {
        uint16_t kept;
        int programmed;
        uint16_t count;
    } cases[] = {{5, 12, 12}, {15, 12, 15}, {5, 0, 5}, {0, 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kept " << c.kept << " programmed " << c.programmed);
        Bank127Radio radio;
        radio.kept = c.kept;
        radio.programmed = c.programmed;
        RadioImage img = radio.Build();
        UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
        // All 20 records of blocks 4 and 5 land at records 100..119, just behind bank 0's 100
        // channels. Table 2 is compared from byte 4 on, because unprogrammed records had their
        // first four bytes zeroed.
        for (int r = 0; r < 20; ++r) {
            EXPECT_TRUE(RecordIs(img, layout::Table(3), 100 + r, 5, r, 22)) << r;
            for (int j = 4; j < 30; ++j)
                ASSERT_EQ(img[layout::Table(2).Record(100 + r) + j], RadioImage::Pattern(4, r, j));
        }
        EXPECT_EQ(img.Word(layout::kBank127Count), c.count);
        // The radio part is the program's own packing now.
        EXPECT_EQ(img.Word(layout::kHdrOwnEntry + 4), 53);
        const PtblEntry block4 = RadioEntry(img, 4);
        EXPECT_EQ(block4.count, c.count);
        // Packing again writes block 4 with the merged count, and its records equal table 2's
        // records from 100 on, 30 bytes each.
        EXPECT_TRUE(img.Equal(block4.address, img.Data() + layout::Table(2).Record(100), 30 * c.count));
        // Block 2 keeps only bank 0's 100 channels; bank 127 is not packed into it.
        EXPECT_EQ(RadioEntry(img, 2).count, 100);
    }
}

// The packing again is the caller's, in the caller's layout: whatever it
// writes is the radio part, and a packing that does not fit leaves the
// radio's own.
TEST(UnpackImage, PacksAgainWithTheCallersPacking) {
    testimage::ScopedModel lmr(0);
    Bank127Radio radio;
    radio.programmed = 12;
    struct Case {
        const char* name;
        int answer;
        bool keepsRadio;
    };
    // The callback records the image it is handed, overwrites the whole dynamic area with 0x77 and
    // returns the case's answer. Answer 0 keeps the 0x77 bytes; answer 1 must restore the area to
    // its snapshot.
    for (const Case& c : {Case{"fits", 0, false}, Case{"does not fit", 1, true}}) {
        SCOPED_TRACE(c.name);
        RadioImage img = radio.Build();
        const auto before = img.Range(0, layout::kDynamicEnd);
        std::vector<const uint8_t*> packed;
        UnpackImage(img.Image(), kLmr, [&](cmcEeprom& image) {
            packed.push_back(image.Data());
            std::fill(image.Data(), image.Data() + layout::kDynamicEnd, uint8_t{0x77});
            return c.answer;
        });
        // The caller's packing is called exactly once, and on the image being unpacked, not on a
        // copy.
        ASSERT_EQ(packed, std::vector<const uint8_t*>{img.Image().Data()});
        EXPECT_EQ(img.Range(0, layout::kDynamicEnd) == before, c.keepsRadio);
        EXPECT_EQ(img[layout::kDynamicStart] == 0x77, !c.keepsRadio);
    }
}

// Each bank-127 block is read by its own entry: its record size sets the
// stride, its count how many records it gives.
TEST(UnpackImage, ReadsEachBank127BlockByItsOwnEntry) {
    testimage::ScopedModel lmr(0);
    Bank127Radio radio;
    // Block 4 has 3 records of 32 bytes and block 5 has 2. With programmed 3 below kept 5, the
    // bank-127 count is 5, while only the records the blocks hold are copied.
    radio.count4 = 3;
    radio.size4 = 32;
    radio.count5 = 2;
    radio.programmed = 3;
    RadioImage img = radio.Build();
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    for (int r = 0; r < 3; ++r)
        EXPECT_TRUE(RecordIs(img, layout::Table(2), 100 + r, 4, r, 30)) << r;
    EXPECT_TRUE(RecordIs(img, layout::Table(3), 101, 5, 1, 22));
    EXPECT_EQ(img[layout::Table(3).Record(102)], 0x99) << "block 5 holds two records only";
    EXPECT_EQ(img.Word(layout::kBank127Count), 5);
}

TEST(UnpackImage, DropsBank127ChannelsPastTheChannelTable) {
    testimage::ScopedModel lmr(0);
    Bank127Radio radio;
    // With 500 channels in bank 0 only 12 of bank 127's 20 fit table 2's 512 records. Record 511
    // gets block 4's record 11 and the bank-127 count becomes 12, while bank 0 stays 500.
    radio.below = 500;
    radio.programmed = 20;
    RadioImage img = radio.Build();
    // Table 7 is marked to show that records past table 2's end are dropped rather than written
    // into it.
    img.Fill(layout::Table(7).offset, 16, 0x99);
    UnpackImage(img.Image(), kLmr, PackingFor(kLmr));
    EXPECT_TRUE(RecordIs(img, layout::Table(2), 511, 4, 11, 30));
    EXPECT_EQ(img[layout::Table(7).offset], 0x99);
    EXPECT_EQ(img.Word(layout::kBankCounts), 500);
    EXPECT_EQ(img.Word(layout::kBank127Count), 12);
}

// An image of 0xFF80 bytes has another size than the layout's image. LoadPtbl gives 0,
// Static2DynamicInit gives 1, and all four passes must leave every byte as it was.
TEST(ImagePasses, LeaveAnImageOfAnotherSizeAlone) {
    cmcEeprom small;
    small.SetSize(0xFF80);
    small.Fill(0x11);
    const cmcEeprom before = small;
    EXPECT_EQ(LoadPtbl(small), 0);
    UnpackImage(small, kLmr, PackingFor(kLmr));
    ExpandStartupData(small);
    EXPECT_EQ(Static2DynamicInit(small, kLmr), 1);
    EXPECT_TRUE(small.IsEqual(before));
}

// A radio whose blocks fit its area, but not once the program adds the
// tables the radio left out: the radio's own area and table stay, so that
// unpacking it again gives the same tables.
TEST(UnpackImage, KeepsTheRadiosAreaWhenItsDataDoesNotFitTheProgramsLayout) {
    testimage::ScopedModel ltr(1);
    RadioImage img;
    // 508 bank-0 channels plus 4 in bank 127 exactly fill table 2's 512 records, and ten sites of
    // 255 plus one of 10 exactly fill the 2560-entry pool.
    img.AddBlock(8, 438, 1, [](int32_t, int32_t j) {
        const int32_t at = layout::Table(8).offset + j;
        if (at == layout::kBankCounts) return uint8_t{508 >> 8};
        if (at == layout::kBankCounts + 1) return uint8_t{508 & 0xFF};
        if (at == layout::kBank127Count + 1) return uint8_t{4};
        return uint8_t{0};
    });
    img.AddBlock(40, 128, 1, [](int32_t, int32_t j) {
        return static_cast<uint8_t>(j < 10 ? 255 : j == 10 ? 10 : 0);
    });
    img.AddBlock(2, 30, 508);
    img.AddBlock(3, 22, 508);
    img.AddBlock(4, 30, 4);
    img.AddBlock(5, 22, 4);
    img.AddBlock(43, 10, 2560);
    img.AddBlock(45, 6, 512);
    img.Finish();
    const auto radio = img.Range(0, layout::kDynamicEnd);

    // The radio's dynamic area must be unchanged after unpacking, yet table 2 still gets block 4's
    // last record at 511 and the bank-127 count 4.
    UnpackImage(img.Image(), kLtr, PackingFor(kLtr));
    EXPECT_EQ(img.Range(0, layout::kDynamicEnd), radio);
    EXPECT_TRUE(RecordIs(img, layout::Table(2), 511, 4, 3, 30));
    EXPECT_EQ(img.Word(layout::kBank127Count), 4);
    const auto tables = img.Range(layout::kStaticStart, layout::kPtblCopy - layout::kStaticStart);
    // A second unpacking of the kept area must give the same static tables from kStaticStart up to
    // kPtblCopy.
    UnpackImage(img.Image(), kLtr, PackingFor(kLtr));
    EXPECT_EQ(img.Range(layout::kStaticStart, layout::kPtblCopy - layout::kStaticStart), tables);
}
