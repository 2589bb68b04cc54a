/*
 * Checks how datChAdj maps each row kind of the adjustment image onto its bytes. Load reads a row
 * into fields, and Store writes only the bits those fields own, in both the short form (kinds 1 to
 * 3) and the long form (4 and 5). Further tests run Load then Store over random and start-up
 * images and expect the bytes to settle after one pass. They also cover the per-kind range table
 * and a site count lookup that can ask the sheet through the event bus first. Each test picks its
 * model with ScopedModel before building an image.
 */
#include "adjust/AdjustRecords.h"
#include "adjust/AdjustImagePasses.h"
#include "adjust/AdjustLayout.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tools/initdata/StartupImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <vector>

namespace {

using adj::datChAdj;

// Channel row n has its entry at kE + 30n and its second record at kG + 22n.
constexpr int32_t kE = 65408, kG = 82512;

// A 512-channel bank 0 with every name filled with spaces, so a row reads as unnamed, as in the
// start-up data.
cmcEeprom Blank() {
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    SetBankChannelCount(image, 0, 512);
    // Blank names, as the start-up data holds them.
    for (int32_t n = 0; n < 512; ++n)
        for (int32_t i = 0; i < 12; ++i)
            image.SetByte(kE + 30 * n + 14 + i, ' ');
    return image;
}

// The whole image as bytes, compared by Differences.
std::vector<uint8_t> Bytes(const cmcEeprom& image) {
    return {image.Data(), image.Data() + image.GetSize()};
}

// The offsets at which two images differ, to name them in a failure.
std::vector<int32_t> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    // Keeps at most eight offsets, enough to name a failure without flooding the output. Only the
    // common length is compared.
    std::vector<int32_t> at;
    for (size_t i = 0; i < std::min(a.size(), b.size()) && at.size() < 8; ++i)
        if (a[i] != b[i]) at.push_back(static_cast<int32_t>(i));
    return at;
}

// One field of a channel row and the single image bit it comes from: Load
// reads it there and Store writes it there, in both the short form (kinds 1,
// 2, 3) and the long one (4, 5) unless the case says otherwise.
struct FieldBit {
    const char* what;
    // This is the one byte Store may change for the field; every other byte must end up as it was.
    int32_t at; // byte offset from the row's entry
    uint8_t mask;
    // get reports whether the field's bit is set, and set only sets it, so each case checks a
    // single 0 → 1 change.
    std::function<bool(const datChAdj&)> get;
    std::function<void(datChAdj&)> set;
    // The flags let a field exist in only one form. twoTone and stnC share G8.0, for example,
    // depending on the form.
    bool shortForm = true;
    bool longForm = true;
};

// Row 7 gives e = kE + 210 and g = kG + 154. Each label names the byte and the bit, so "P1 G3.4"
// is bit 4 (mask 0x10) of g + 3. The scan lists hold one bit per channel, 64 bytes per list,
// starting from bit 7 of the row's byte: row 7 is mask 0x01 of byte 80784. List 0 maps to
// groupBits bit 16, while list 16 maps to bit 0.
TEST(AdjustRecordsTest, ChannelFieldsLieWhereTheRowsKeepThem) {
    testimage::ScopedModel model(0);
    const int32_t n = 7;
    const int32_t e = kE + 30 * n, g = kG + 22 * n;
    const FieldBit fields[] = {
        {"P0 E12.6", e + 12, 0x40, [](const datChAdj& r) { return r.optionP & 1; },
         [](datChAdj& r) { r.optionP |= 1; }},
        {"P1 G3.4", g + 3, 0x10, [](const datChAdj& r) { return r.optionP >> 1 & 1; },
         [](datChAdj& r) { r.optionP |= 2; }},
        {"P3 G0.7", g + 0, 0x80, [](const datChAdj& r) { return r.optionP >> 3 & 1; },
         [](datChAdj& r) { r.optionP |= 8; }},
        {"P11 G17.2", g + 17, 0x04, [](const datChAdj& r) { return r.optionP >> 11 & 1; },
         [](datChAdj& r) { r.optionP |= 1 << 11; }},
        {"R G1.1", g + 1, 0x02, [](const datChAdj& r) { return r.optionR; },
         [](datChAdj& r) { r.optionR = true; }},
        {"W0 G2.1", g + 2, 0x02, [](const datChAdj& r) { return r.optionW & 1; },
         [](datChAdj& r) { r.optionW |= 1; }},
        {"W1 G2.0", g + 2, 0x01, [](const datChAdj& r) { return r.optionW >> 1 & 1; },
         [](datChAdj& r) { r.optionW |= 2; }, false, true},
        {"W6 G0.6", g + 0, 0x40, [](const datChAdj& r) { return r.optionW >> 6 & 1; },
         [](datChAdj& r) { r.optionW |= 1 << 6; }},
        {"W16 G3.6", g + 3, 0x40, [](const datChAdj& r) { return r.optionW >> 16 & 1; },
         [](datChAdj& r) { r.optionW |= 1 << 16; }},
        {"W18 G18.7", g + 18, 0x80, [](const datChAdj& r) { return r.optionW >> 18 & 1; },
         [](datChAdj& r) { r.optionW |= 1 << 18; }},
        {"rptL G7.7", g + 7, 0x80, [](const datChAdj& r) { return r.rptL; },
         [](datChAdj& r) { r.rptL = true; }, false, true},
        {"pos high G6.7", g + 6, 0x80, [](const datChAdj& r) { return r.pos >> 1 & 1; },
         [](datChAdj& r) { r.pos |= 2; }, false, true},
        {"twoTone G8.0", g + 8, 0x01, [](const datChAdj& r) { return r.twoTone & 1; },
         [](datChAdj& r) { r.twoTone |= 1; }, true, false},
        {"stnC G8.0", g + 8, 0x01, [](const datChAdj& r) { return r.stnC & 1; },
         [](datChAdj& r) { r.stnC |= 1; }, false, true},
        {"rxCNo low G11.6", g + 11, 0x40, [](const datChAdj& r) { return r.rxCNo & 1; },
         [](datChAdj& r) { r.rxCNo |= 1; }, true, false},
        {"rxCNo G10.0", g + 10, 0x01, [](const datChAdj& r) { return r.rxCNo & 1; },
         [](datChAdj& r) { r.rxCNo |= 1; }, false, true},
        {"Q3 E12.0", e + 12, 0x01, [](const datChAdj& r) { return r.optionQ >> 3 & 1; },
         [](datChAdj& r) { r.optionQ |= 8; }},
        {"Q7 G17.7", g + 17, 0x80, [](const datChAdj& r) { return r.optionQ >> 7 & 1; },
         [](datChAdj& r) { r.optionQ |= 128; }},
        {"S G17.3", g + 17, 0x08, [](const datChAdj& r) { return r.optionS; },
         [](datChAdj& r) { r.optionS = true; }},
        {"tgList G16.0", g + 16, 0x01, [](const datChAdj& r) { return r.tgList & 1; },
         [](datChAdj& r) { r.tgList |= 1; }},
        {"unitId G15.0", g + 15, 0x01, [](const datChAdj& r) { return r.unitId & 1; },
         [](datChAdj& r) { r.unitId |= 1; }},
        {"txNac E29.0", e + 29, 0x01, [](const datChAdj& r) { return r.txNac & 1; },
         [](datChAdj& r) { r.txNac |= 1; }},
        {"scan list 0", 80784 + n / 8, static_cast<uint8_t>(0x80 >> n % 8),
         [](const datChAdj& r) { return r.groupBits >> 16 & 1; },
         [](datChAdj& r) { r.groupBits |= 1 << 16; }},
        {"scan list 16", 80784 + 64 * 16 + n / 8, static_cast<uint8_t>(0x80 >> n % 8),
         [](const datChAdj& r) { return r.groupBits & 1; }, [](datChAdj& r) { r.groupBits |= 1; }},
        {"display 0 is byte 1", 133966 + 6 * n + 1, 0x01, [](const datChAdj& r) { return r.display[0] & 1; },
         [](datChAdj& r) { r.display[0] |= 1; }},
    };
    // Each kind and field starts from a fresh blank image, so one case's bit never leaks into the
    // next.
    for (int32_t kind = 1; kind <= 5; ++kind) {
        const bool shortForm = kind <= 3;
        for (const FieldBit& f : fields) {
            if (shortForm ? !f.shortForm : !f.longForm) continue;
            cmcEeprom image = Blank();
            // This word makes the row read as in use. The test checks after Store that the row is
            // still in use, so setting a field never drops the row.
            image.SetWord(e, 0x0100); // in use
            datChAdj r(&image);
            r.Load(kind, n);
            EXPECT_FALSE(f.get(r)) << f.what << " kind " << kind;
            const std::vector<uint8_t> before = Bytes(image);
            f.set(r);
            r.Store(kind, n);
            std::vector<uint8_t> expected = before;
            // The only allowed difference from the image before Store is the field's own bit set.
            expected[static_cast<size_t>(f.at)] |= f.mask;
            EXPECT_EQ(Differences(Bytes(image), expected), std::vector<int32_t>{})
                << f.what << " kind " << kind;
            EXPECT_TRUE(datChAdj(&image).Load(kind, n).InUse()) << f.what;
            EXPECT_TRUE(f.get(datChAdj(&image).Load(kind, n))) << f.what << " kind " << kind;
        }
    }
}

// Even with bytes 7 and 9 of the second record fully set, every short-form kind loads the same
// fixed values. The long form (kind 4) reads rptC from the image instead, here as 0x7F.
TEST(AdjustRecordsTest, ShortFormReadsItsConstants) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    image.SetByte(kG + 7, 0xFF);
    image.SetByte(kG + 9, 0xFF);
    for (int32_t kind : {1, 2, 3}) {
        const datChAdj r = datChAdj(&image).Load(kind, 0);
        EXPECT_EQ(r.stnC, 1);
        EXPECT_EQ(r.rptC, 0);
        EXPECT_EQ(r.idC, 0);
        EXPECT_FALSE(r.rptL);
        EXPECT_TRUE(r.stnL);
        EXPECT_FALSE(r.idL);
        EXPECT_EQ(r.pos, 0);
    }
    EXPECT_EQ(datChAdj(&image).Load(4, 0).rptC, 0x7F);
}

// Row 3's entry is at kE + 90. The receive frequency goes in as two words, high half first. The
// transmit frequency 900000000 comes back as 799999950, whose top byte (47, that is 0x2F) shares
// byte 4 with bit 7, giving 0xAF. The DCS code 0x1A5 puts 0xA5 in byte 9 and its bit 8 in byte 8.
// The second tone's CTCSS index 12 goes to byte 11.
TEST(AdjustRecordsTest, FrequenciesTonesAndName) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    datChAdj r(&image);
    r.Load(1, 3);
    r.flagA = 1;
    r.rxFreq = 146520000;
    r.txFreq = 900000000; // held to the top of the range
    r.flagC = 2;
    r.tone1 = {.on = true, .dcs = true, .dcsInverted = true, .ctcss = 0, .dcsCode = 0x1A5};
    r.tone2 = {.on = true, .dcs = false, .dcsInverted = false, .ctcss = 12, .dcsCode = 0};
    r.name = {'C', 'H', ' ', '4', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    r.Store(1, 3);
    const int32_t e = kE + 90;
    EXPECT_EQ(image.GetWord(e), 146520000 >> 16);
    EXPECT_EQ(image.GetWord(e + 2), 146520000 & 0xFFFF);
    EXPECT_EQ(image.GetByte(e + 4), 0x80 | (799999950 >> 24));
    EXPECT_EQ(image.GetByte(e + 8), 0x61); // on, coded, inverted, code bit 8
    EXPECT_EQ(image.GetByte(e + 9), 0xA5);
    EXPECT_EQ(image.GetByte(e + 10), 0x00);
    EXPECT_EQ(image.GetByte(e + 11), 12);
    EXPECT_EQ(image.GetByte(e + 12) & 0x20, 0x20); // the name is not blank
    const datChAdj back = datChAdj(&image).Load(1, 3);
    EXPECT_EQ(back.rxFreq, 146520000u);
    EXPECT_EQ(back.txFreq, 799999950u);
    EXPECT_EQ(back.flagC, 2);
    EXPECT_EQ(back.tone1, r.tone1);
    EXPECT_EQ(back.tone2, r.tone2);
    EXPECT_EQ(back.name, r.name);
}

// Row 5's words at +0 and +4 make the row read as in use. Clearing flagA and storing zeroes both
// words, so the row reads as unused afterwards.
TEST(AdjustRecordsTest, ABlankRowStoresNoFrequency) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    image.SetWord(kE + 30 * 5, 0x0800);
    image.SetWord(kE + 30 * 5 + 4, 0x0800);
    datChAdj r(&image);
    r.Load(1, 5);
    ASSERT_TRUE(r.InUse());
    r.flagA = 0;
    r.Store(1, 5);
    EXPECT_EQ(image.GetWord(kE + 150), 0);
    EXPECT_EQ(image.GetWord(kE + 154), 0);
    EXPECT_FALSE(datChAdj(&image).Load(1, 5).InUse());
}

// Word 80768 holds the one row that carries mark A. Storing row 9 with the mark writes 9 there,
// which takes the mark from row 40. Mark E (value 4) reads row 9 from word 93812, but only counts
// while bit 0x20 of byte 93822 is set.
TEST(AdjustRecordsTest, MarkAWritesItsRow) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    image.SetWord(80768, 40);
    datChAdj r(&image);
    r.Load(1, 9);
    EXPECT_FALSE(r.marks & 1);
    r.marks |= 1;
    r.Store(1, 9);
    EXPECT_EQ(image.GetWord(80768), 9);
    EXPECT_TRUE(datChAdj(&image).Load(1, 9).marks & 1);
    EXPECT_FALSE(datChAdj(&image).Load(1, 40).marks & 1);
    // Mark E shows only while its switch is on.
    image.SetWord(93812, 9);
    EXPECT_FALSE(datChAdj(&image).Load(1, 9).marks & 4);
    image.SetByte(93822, 0x20);
    EXPECT_TRUE(datChAdj(&image).Load(1, 9).marks & 4);
}

// A single in-use row 2 counts as one used channel. The last used channel comes out as 3, which is
// row 2 plus 1.
TEST(AdjustRecordsTest, LtrChannelsKeepTheirContents) {
    // Model 1 is LTR: its rows are programmed channels like any other.
    testimage::ScopedModel model(1);
    cmcEeprom image = Blank();
    image.SetWord(kE + 30 * 2, 0x0900);
    EXPECT_TRUE(datChAdj(&image).Load(2, 2).InUse());
    EXPECT_EQ(adj::CountBankUsedChannels(image, 0), 1);
    EXPECT_EQ(adj::LastUsedChannelInBank(image, 0), 3);
}

// For scramble type 2, the number loads as byte kG + 5 plus 1: 0 loads as 1 and 255 as 256.
// Storing a number of 0 writes 0, the same byte that 1 would write. Loading and storing 256 gives
// back 255.
TEST(AdjustRecordsTest, ScrambleTypeTwoCountsFromOne) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    image.SetByte(kG + 18, 0x80); // W bits 17-18 = 2
    datChAdj r(&image);
    r.Load(1, 0);
    EXPECT_EQ(r.scrambleNumber, 1);
    r.scrambleNumber = 0;
    r.Store(1, 0);
    EXPECT_EQ(image.GetByte(kG + 5), 0);
    image.SetByte(kG + 5, 255);
    EXPECT_EQ(datChAdj(&image).Load(1, 0).scrambleNumber, 256);
    r.Load(1, 0);
    r.Store(1, 0);
    EXPECT_EQ(image.GetByte(kG + 5), 255);
}

TEST(AdjustRecordsTest, LoadThenStoreChangesNoByte) {
    testimage::ScopedModel model(0);
    // The fixed seed makes every round's random image the same from run to run.
    std::mt19937 random(2121);
    for (int round = 0; round < 3; ++round) {
        cmcEeprom image;
        image.SetSize(layout::kImageSize);
        for (int32_t i = 0; i < image.GetSize(); ++i)
            image.Data()[i] = static_cast<uint8_t>(random());
        // Banks 0 to 63 hold 8 channels each and the rest none, so rows both inside and outside a
        // bank's count get loaded.
        for (int32_t b = 0; b < 128; ++b)
            SetBankChannelCount(image, b, b < 64 ? 8 : 0);
        // What the rows derive from their contents (a row without a receive
        // frequency sends none, frequencies stay in range, the texts' bits, a
        // two-tone code's row in its name entry) is put right once; after
        // that every row of every kind goes back as it came.
        for (int32_t kind = 0; kind < datChAdj::kKinds; ++kind)
            for (int32_t n = 0; n < 2560; ++n) {
                datChAdj r(&image);
                r.Load(kind, n);
                r.Store(kind, n);
            }
        // The image after the first, settling pass is what every later pass must leave untouched.
        const std::vector<uint8_t> settled = Bytes(image);
        for (int32_t kind = 0; kind < datChAdj::kKinds; ++kind)
            for (int32_t n = -1; n <= 2560; ++n) {
                datChAdj r(&image);
                r.Load(kind, n);
                r.Store(kind, n);
            }
        EXPECT_EQ(Differences(Bytes(image), settled), std::vector<int32_t>{}) << round;
    }
}

TEST(AdjustRecordsTest, StartupDataGoesBackAsItCame) {
    // Every row of every kind of each model's start-up data goes back as it
    // came, but for what a two-tone code writes for the radio: its row in its
    // name entry.
    std::set<int32_t> written;
    // Byte 12 of name entries 1 to 10, one for each two-tone code of kind 15, whose rows run from
    // 1 to 10 (KindTable).
    for (int32_t n = 1; n <= 10; ++n)
        written.insert(98098 + 14 * n + 12);
    for (int32_t m = 0; m < 10; ++m) {
        testimage::ScopedModel model(m);
        cmcEeprom image;
        // Builds each model's start-up image with the adjustment layout and expands it as the
        // program does, so Load and Store see the data as the program sees it.
        BuildStartupImage(image, m, adj::AdjustLayout());
        adj::ExpandStartupData(image);
        const std::vector<uint8_t> before = Bytes(image);
        for (int32_t kind = 0; kind < datChAdj::kKinds; ++kind)
            for (int32_t n = 0; n < 2560; ++n) {
                datChAdj r(&image);
                r.Load(kind, n);
                r.Store(kind, n);
            }
        const std::vector<uint8_t> after = Bytes(image);
        for (size_t at = 0; at < after.size(); ++at) {
            if (after[at] != before[at]) {
                EXPECT_TRUE(written.count(static_cast<int32_t>(at))) << m << " " << at;
            }
        }
    }
}

TEST(AdjustRecordsTest, OtherKindsFields) {
    testimage::ScopedModel model(0);
    cmcEeprom image = Blank();
    // A two-tone code: its tones, windows and name entry.
    image.SetWord(81868 + 4 * 3, 1500);
    image.SetWord(81870 + 4 * 3, 2200);
    datChAdj code(&image);
    code.Load(15, 3);
    EXPECT_EQ(code.doubles[0], 1500.0);
    EXPECT_EQ(code.doubles[1], 2200.0);
    code.limits = {1, 2, 3, 4};
    code.bits |= 0x80;
    code.Store(15, 3);
    EXPECT_EQ(image.GetWord(95406 + 24), 1);
    EXPECT_EQ(image.GetWord(95406 + 30), 4);
    EXPECT_EQ(image.GetByte(98098 + 14 * 3 + 12), 0x22);
    code.bits &= ~0x80u;
    code.Store(15, 3);
    EXPECT_EQ(image.GetByte(98098 + 14 * 3 + 12), 0x2F);
    // A call-list number without digits stays without.
    image.SetWord(82000 + 4 * 5, 0xFFFF);
    datChAdj call(&image);
    call.Load(19, 5);
    EXPECT_EQ(call.values[0], 0xFFFF);
    call.values[0] = 1234;
    call.Store(19, 5);
    EXPECT_EQ(image.GetWord(82000 + 20), 0x1234);
    // A tone pair's selection bit, a NAC channel's.
    datChAdj pair(&image);
    // The selection bits count from bit 7 of a byte. Tone pair 9 lies in byte 93902 + 1 at mask
    // 0x80 >> 1 = 0x40, and NAC channel 0 at mask 0x80 of byte 93907.
    pair.Load(11, 9);
    pair.flagD |= 0x02;
    pair.Store(11, 9);
    EXPECT_EQ(image.GetByte(93902 + 1), 0x40);
    datChAdj nac(&image);
    nac.Load(24, 0);
    nac.flagD |= 0x01;
    nac.Store(24, 0);
    EXPECT_EQ(image.GetByte(93907), 0x80);
    // A repeater entry of site 0 holds its frequency within range.
    image.SetWord(108366 + 10 * 4, 0x7FFF);
    datChAdj entry(&image);
    entry.Load(25, 4);
    EXPECT_EQ(entry.word1, datChAdj::kMaxFreq);
    EXPECT_TRUE(entry.InUse());
}

TEST(AdjustRecordsTest, KindTable) {
    struct Case {
        int32_t kind, min, max, flag, getMin, getMax;
    };
    // Besides the listed kinds, kind 0 gives all zeros. Kinds 6, 17, 27 and -1 have no field
    // range, and their get range is 0 to 100000000.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},          {1, 0, 511, 1, 0, 511},     {2, 0, 511, 1, 0, 511},
        {5, 0, 511, 1, 0, 511},      {6, 0, 0, 0, 0, 100000000}, {8, 0, 15, 1, 0, 15},
        {11, 0, 39, 0, 0, 39},       {14, 0, 14, 0, 0, 14},      {15, 1, 10, 0, 1, 10},
        {17, 0, 0, 0, 0, 100000000}, {25, 0, 19, 0, 0, 19},      {27, 0, 0, 0, 0, 100000000},
        {-1, 0, 0, 0, 0, 100000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(datChAdj::FieldMin(c.kind), c.min) << c.kind;
        EXPECT_EQ(datChAdj::FieldMax(c.kind), c.max) << c.kind;
        EXPECT_EQ(datChAdj::FieldFlag(c.kind), c.flag) << c.kind;
        EXPECT_EQ(datChAdj::GetMin(c.kind), c.getMin) << c.kind;
        EXPECT_EQ(datChAdj::GetMax(c.kind), c.getMax) << c.kind;
    }
}

} // namespace

namespace {

// Site 3's count is the byte at 107210 + 3. Both calls return 9, but only the one passed true
// posts an evQueryBank on the global bus first. The listener counts those events.
TEST(AdjustRecordsTest, SiteCountAskingTheSheetFirst) {
    // Events posted through gEvMan are delivered by the scheduler, which is installed here before
    // the bus is used.
    plat::ManualScheduler scheduler;
    scheduler.Install();
    cmcEvMan bus;
    testsupport::ScopedStartupObjects startup;
    gEvMan = &bus;
    int asked = 0;
    bus.AddListener(
        [](void* user, const cmcEvent& ev) { *static_cast<int*>(user) += ev.type == evQueryBank; }, &asked);
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    image.SetByte(107210 + 3, 9);
    EXPECT_EQ(adj::GetSiteChannelCountAt(image, 3, false), 9);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(adj::GetSiteChannelCountAt(image, 3, true), 9);
    EXPECT_EQ(asked, 1);
}

} // namespace
