/*
 * Checks the row ranges that an EEPROM image's count tables give. Bank channel counts are 16-bit
 * words, high byte first, two bytes per bank from kBankCounts; site counts are single bytes from
 * kSiteCounts. A RowRange here is {number, first row, last row, count}: first is the sum of the
 * earlier counts, an empty range ends one row before it starts, and a number outside 0..127 gives
 * the zero range. The fixture installs a manual scheduler and an event manager in gEvMan before
 * writing counts, and the current-range queries reach an open sheet through listeners on that
 * manager.
 */
#include "cells/RowRange.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "image/BankSite.h"
#include "image/cmcEeprom.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedStartupObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int32_t kBankCounts = 93932;
constexpr int32_t kSiteCounts = 107210;

// An open sheet: the bank sheet answers the bank query with (bank, first row),
// the repeater sheet the site query with (site, 0).
struct OpenSheet {
    int32_t event;
    intptr_t number;
};

// A listener answers only queries of its own event type that wait for an answer, and it answers
// with the sheet's number; other events pass by.
void Answer(void* user, const cmcEvent& ev) {
    auto* sheet = static_cast<OpenSheet*>(user);
    if (ev.type == sheet->event && ev.mode == evModeSentWithAnswer) gEvMan->Answer(sheet->number, 99);
}

class RowRangeTest : public ::testing::Test {
protected:
    // The scheduler is installed and gEvMan is set before any test sends a query. Bank 1 keeps a
    // zero count, so its range is empty.
    RowRangeTest() {
        image_.SetSize(148298);
        sched_.Install();
        bus_ = std::make_unique<cmcEvMan>();
        gEvMan = bus_.get();
        // Banks 0..2 hold 3, 0 and 5 channels; sites 0 and 1 hold 4 and 2 entries.
        image_.SetWord(kBankCounts + 0, 3);
        image_.SetWord(kBankCounts + 4, 5);
        image_.SetByte(kSiteCounts + 0, 4);
        image_.SetByte(kSiteCounts + 1, 2);
    }
    // Advancing the scheduler one step lets anything queued on it during the test run before the
    // members are destroyed.
    ~RowRangeTest() override { sched_.Advance(1); }

    cmcEeprom image_;
    plat::ManualScheduler sched_;
    std::unique_ptr<cmcEvMan> bus_;
    testsupport::ScopedStartupObjects startup_;
};

TEST_F(RowRangeTest, BankRanges) {
    // Bank 1 holds nothing, so it starts at row 3 and ends at 2; bank 3 starts at 8, after bank
    // 2's five rows, and ends at 7.
    struct Case {
        int32_t bank;
        RowRange range;
    } cases[] = {
        {0, {0, 0, 2, 3}}, {1, {1, 3, 2, 0}}, {2, {2, 3, 7, 5}}, {3, {3, 8, 7, 0}}, {128, {}}, {-1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBankRange(image_, c.bank), c.range) << c.bank;
}

TEST_F(RowRangeTest, SiteRanges) {
    struct Case {
        int32_t site;
        RowRange range;
    } cases[] = {{0, {0, 0, 3, 4}}, {1, {1, 4, 5, 2}}, {128, {}}, {-1, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(GetSiteRange(image_, c.site), c.range) << c.site;
}

// Counts that promise more rows than the tables hold: every range ends where
// the next one starts, held to the table's last row, as the accessors say.
TEST_F(RowRangeTest, RangesPastTheTablesEndAtTheirLastRow) {
    struct Case {
        int32_t bank0, bank1; // counts of banks 0 and 1
        uint8_t site0, site1; // of sites 0 and 1
    } cases[] = {{500, 12, 255, 255}, {512, 1, 0, 255}, {65535, 65535, 255, 0}, {0, 600, 1, 254}};
    for (const Case& c : cases) {
        image_.SetWord(kBankCounts + 0, static_cast<uint16_t>(c.bank0));
        image_.SetWord(kBankCounts + 2, static_cast<uint16_t>(c.bank1));
        image_.SetByte(kSiteCounts + 0, c.site0);
        image_.SetByte(kSiteCounts + 1, c.site1);
        // Every later site is filled too, so the site counts overrun the table in every case.
        for (int32_t site = 2; site < 128; ++site)
            image_.SetByte(kSiteCounts + site, 255);
        for (int32_t bank : {0, 1, 2, 127}) {
            const RowRange r = GetBankRange(image_, bank);
            EXPECT_EQ(r.first, GetBankFirstChannel(image_, bank)) << c.bank0 << " " << bank;
            EXPECT_EQ(r.last, GetBankLastChannel(image_, bank)) << c.bank0 << " " << bank;
            // Whatever the counts, a bank range ends by row 511 and a site range by row 2559, and
            // each range agrees with its first and last accessors.
            EXPECT_LE(r.last, 511);
        }
        for (int32_t site : {0, 1, 2, 9, 10, 127}) {
            const RowRange r = GetSiteRange(image_, site);
            EXPECT_EQ(r.first, GetSiteFirstChannel(image_, site)) << int(c.site0) << " " << site;
            EXPECT_EQ(r.last, GetSiteLastChannel(image_, site)) << int(c.site0) << " " << site;
            EXPECT_LE(r.last, 2559);
        }
    }
    image_.SetWord(kBankCounts + 0, 500);
    image_.SetWord(kBankCounts + 2, 12);
    // With counts of 500 and 12, bank 1 fills rows 500..511 exactly. Bank 2 starts at 512, past
    // the table, with its last row held at 511 and its count of 5 kept.
    EXPECT_EQ(GetBankRange(image_, 1), (RowRange{1, 500, 511, 12}));
    EXPECT_EQ(GetBankRange(image_, 2), (RowRange{2, 512, 511, 5}));
}

TEST_F(RowRangeTest, BankCountsAsStored) {
    image_.SetByte(kBankCounts + 254, 0x12);
    image_.SetByte(kBankCounts + 255, 0x34); // bank 127 at 94186 and 94187
    EXPECT_EQ(ReadBankChannelCount(image_, 127), 0x1234);
    EXPECT_EQ(ReadBankChannelCount(image_, 0), 3);
    // Numbers outside 0..127 read as a zero count.
    EXPECT_EQ(ReadBankChannelCount(image_, 128), 0);
    EXPECT_EQ(ReadBankChannelCount(image_, -1), 0);
}

TEST_F(RowRangeTest, BankFreeFollowsTheSecondBank) {
    // The free count follows bank 1's word. SetBankFree(image_, 0, 0) returns true and leaves the
    // image unchanged byte for byte.
    EXPECT_EQ(GetBankFree(image_), 0);
    image_.SetWord(kBankCounts + 2, 1);
    EXPECT_EQ(GetBankFree(image_), 1);
    cmcEeprom before = image_;
    EXPECT_TRUE(SetBankFree(image_, 0, 0));
    EXPECT_TRUE(image_.IsEqual(before));
}

TEST_F(RowRangeTest, CurrentRangesComeFromTheOpenSheet) {
    // With no listener, nothing answers the queries, so both ranges are zero.
    EXPECT_EQ(GetCurrentBankRange(image_), RowRange{});
    EXPECT_EQ(GetCurrentSiteRange(image_), RowRange{});

    OpenSheet bankSheet{evQueryBank, 2}, siteSheet{evQuerySite, 1};
    bus_->AddListener(&Answer, &bankSheet);
    bus_->AddListener(&Answer, &siteSheet);
    // The answers name bank 2 and site 1, whose ranges come from the counts set in the
    // constructor.
    EXPECT_EQ(GetCurrentBankRange(image_), (RowRange{2, 3, 7, 5}));
    EXPECT_EQ(GetCurrentSiteRange(image_), (RowRange{1, 4, 5, 2}));

    // A sheet answering with a number that is no bank gives zeros.
    bankSheet.number = 300;
    EXPECT_EQ(GetCurrentBankRange(image_), RowRange{});

    // With no event manager at all, the query also gives the zero range.
    gEvMan = nullptr;
    EXPECT_EQ(GetCurrentBankRange(image_), RowRange{});
}

} // namespace
