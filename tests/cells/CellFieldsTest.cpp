/*
 * Tests field helpers that read and write a cmcEeprom image. These cover bit fields inside a byte,
 * masked values and flags, big-endian words and longs, bitmaps counted from each byte's top bit,
 * and MSB-first bit strings that cross byte boundaries. The cell-shape helpers run a cell callback
 * through a CellFrame and write back only when it reports a change. The fixture sizes the image to
 * the full layout, so every offset used lies inside it.
 */
#include "cells/CellFields.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

namespace {

class CellFieldsTest : public ::testing::Test {
protected:
    CellFieldsTest() { image.SetSize(layout::kImageSize); }
    cmcEeprom image;
};

TEST_F(CellFieldsTest, BitsOfAByteKeepTheOthers) {
    struct Case {
        int32_t lowBit, width;
        uint32_t value;
        uint8_t after;
    } cases[] = {
        {0, 8, 0x5A, 0x5A}, {4, 2, 3, 0xB5}, {4, 2, 0, 0x85}, {7, 1, 0, 0x25}, {0, 3, 9, 0xA1},
    };
    for (const Case& c : cases) {
        image.SetByte(100, 0xA5);
        // Example {4,2,3}: 0xA5 is 1010 0101; bits 4..5 become 11, giving 1011 0101 = 0xB5.
        // {0,3,9} keeps only 9's low three bits, 001, so 0xA5 becomes 0xA1.
        field::SetBits(image, 100, c.lowBit, c.width, c.value);
        EXPECT_EQ(image.GetByte(100), c.after) << c.lowBit << "/" << c.width;
        // GetBits returns only width bits, so 9 written into 3 bits reads back as 1.
        EXPECT_EQ(field::GetBits(image, 100, c.lowBit, c.width), c.value & ((1u << c.width) - 1));
    }
    image.SetByte(101, 0x30);
    // The masked bits are shifted down to the mask's lowest bit: 0x30 under mask 0x30 reads 3.
    EXPECT_EQ(field::GetMasked(image, 101, 0x30), 3u);
    // Value 2 under mask 0x0C is 0x08; with the 0x30 already there the byte is 0x38.
    field::SetMasked(image, 101, 0x0C, 2);
    EXPECT_EQ(image.GetByte(101), 0x38);
    field::SetFlag(image, 101, 0, true);
    EXPECT_TRUE(field::GetFlag(image, 101, 0));
    EXPECT_EQ(image.GetByte(101), 0x39);
}

TEST_F(CellFieldsTest, WordsAreBigEndianAndMapsCountFromTheTopBit) {
    field::SetWord(image, 200, 0x1234);
    EXPECT_EQ(image.GetByte(200), 0x12);
    field::SetLong(image, 202, 0xDEADBEEF);
    EXPECT_EQ(image.GetByte(202), 0xDE);
    EXPECT_EQ(image.GetByte(205), 0xEF);
    EXPECT_EQ(field::GetLong(image, 202), 0xDEADBEEFu);

    // Map bit 0 is 0x80 of byte 300; bit 9 is the second-highest bit of byte 301, 0x40.
    field::SetMapBit(image, 300, 0, true);
    field::SetMapBit(image, 300, 9, true);
    EXPECT_EQ(image.GetByte(300), 0x80);
    EXPECT_EQ(image.GetByte(301), 0x40);
    EXPECT_TRUE(field::GetMapBit(image, 300, 9));
    EXPECT_FALSE(field::GetMapBit(image, 300, 8));

    // A field across a byte boundary: bits 6..9 of the string at 400.
    image.SetByte(400, 0xFF);
    image.SetByte(401, 0xFF);
    // Bits 6..9 are 0x02 and 0x01 of byte 400, then 0x80 and 0x40 of byte 401. Value 0101 clears
    // 0x02 (0xFD) and 0x80 (0x7F).
    field::SetBitsMsb(image, 400, 6, 4, 0x5);
    EXPECT_EQ(image.GetByte(400), 0xFD);
    EXPECT_EQ(image.GetByte(401), 0x7F);
    EXPECT_EQ(field::GetBitsMsb(image, 400, 6, 4), 0x5u);
}

TEST_F(CellFieldsTest, CellShapesWriteBackOnlyOnAChange) {
    cmcCellObj cell{CloningCellVocabulary()};
    cmcCellCapsule request;
    request.cell = &cell;
    testsupport::TestEngine cells;
    CellFrame f(cells.engine, request, image);
    image.SetByte(500, 0xF3);
    // 0xF3 is 1111 0011, so bits 2..3 hold 0; the callback returns 0 and nothing is written.
    EXPECT_EQ(field::BitsCell(f, 500, 2, 2, [](int32_t& v, int32_t&) { return v == 0 ? 0 : 1; }), 0);
    // Bits 0..1 hold 3; the callback sets 1 and returns 1, so the byte becomes 0xF1 and out = 2
    // lands in f.result.
    EXPECT_EQ(field::BitsCell(f, 500, 0, 2,
                              [](int32_t& v, int32_t& out) {
                                  v = 1;
                                  out = 2;
                                  return 1;
                              }),
              1);
    EXPECT_EQ(image.GetByte(500), 0xF1);
    EXPECT_EQ(f.result, 2);
    EXPECT_EQ(field::WordCell(f, 502,
                              [](int32_t& v, int32_t&) {
                                  v = 0xABCD;
                                  return 1;
                              }),
              1);
    EXPECT_EQ(image.GetWord(502), 0xABCD);

    // A row field: stored and read back at once.
    f.LoadRow(9, 2);
    field::RowCell(f, f.row.cToneSel, [](int32_t& v, int32_t&) {
        v = 1;
        return 1;
    });
    // Loading the row again reads it from the image, so a true cToneSel shows that RowCell stored
    // it.
    f.LoadRow(9, 2);
    EXPECT_TRUE(f.row.cToneSel);
}

} // namespace
