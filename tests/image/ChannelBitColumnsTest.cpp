// The bit columns of the channel table: each moves its own bits of its row's
// record and nothing else, both ways; a column the adjustment program does
// not have stays as the image holds it there; a row that does not fit one
// byte of its record is refused while the program is built.
#include "image/ChannelBitColumns.h"
#include "tests/image/RecordFixture.h"

#include <array>
#include <cstdint>

using namespace recordtest;

namespace {

// Spare bits of the three records, as a table of columns would place them.
constexpr std::array<ChannelBitColumn, 4> kColumns = {{
    {"S12", 1, ChannelRecord::S, 12, 2, 3, ColumnPrograms::Both},
    {"X19", 2, ChannelRecord::X, 19, 0, 8, ColumnPrograms::Both},
    {"X21", 3, ChannelRecord::X, 21, 7, 1, ColumnPrograms::CloningOnly},
    {"G5", 4, ChannelRecord::G, 5, 4, 2, ColumnPrograms::Both},
}};

// Each column's image byte on row n.
int32_t At(const ChannelBitColumn& c, int32_t n) {
    switch (c.record) {
    case ChannelRecord::S:
        return S(n, c.byte);
    case ChannelRecord::X:
        return X(n, c.byte);
    case ChannelRecord::G:
        return G(n, c.byte);
    }
    return -1;
}

using Values = std::array<int32_t, kColumns.size()>;

Values Load(cmcEeprom& image, int32_t n, bool adjustProgram, Values values = {}) {
    RecordCodec c(image, false);
    TransferBitColumns(c, n, kColumns, values, adjustProgram);
    return values;
}

void Store(cmcEeprom& image, int32_t n, Values values, bool adjustProgram) {
    RecordCodec c(image, true);
    TransferBitColumns(c, n, kColumns, values, adjustProgram);
}

class ChannelBitColumnsTest : public RecordTest {};

TEST_F(ChannelBitColumnsTest, LoadReadsEachColumnsBits) {
    const Values v = Load(image, 7, false);
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const ChannelBitColumn& c = kColumns[i];
        EXPECT_EQ(v[i], (image.Data()[At(c, 7)] & c.Mask()) >> c.first) << c.cell;
    }
}

TEST_F(ChannelBitColumnsTest, StoreWritesEachColumnsBitsAlone) {
    for (bool adjustProgram : {false, true}) {
        SCOPED_TRACE(adjustProgram ? "QT4411R" : "QT4410R");
        const cmcEeprom before = image;
        // Every bit of every column turned over, and a value too wide for its column.
        Values v = Load(image, 9, adjustProgram);
        for (size_t i = 0; i < kColumns.size(); ++i)
            v[i] ^= 0x1FF;
        Store(image, 9, v, adjustProgram);
        BitMap expected;
        for (const ChannelBitColumn& c : kColumns)
            if (!adjustProgram || c.InAdjust()) expected[At(c, 9)] |= c.Mask();
        EXPECT_EQ(Diff(before, image), expected);
        image = before;
    }
}

TEST_F(ChannelBitColumnsTest, AColumnTheAdjustmentProgramLacksKeepsItsValueAndBits) {
    Values held{};
    held[2] = 1;
    const Values v = Load(image, 3, true, held);
    EXPECT_EQ(v[2], 1);
    const cmcEeprom before = image;
    Values cleared = v;
    cleared[2] = 0;
    Store(image, 3, cleared, true);
    EXPECT_EQ(image.Data()[At(kColumns[2], 3)], before.Data()[At(kColumns[2], 3)]);
}

// A row's values go with it to another row, as a paste or a moved row takes them.
TEST_F(ChannelBitColumnsTest, ValuesMoveToAnotherRow) {
    const Values v = Load(image, 1, false);
    Store(image, 200, v, false);
    EXPECT_EQ(Load(image, 200, false), v);
}

TEST(ChannelBitColumnsFitTest, RowsOutsideOneByteOfTheirRecordAreRefused) {
    struct Case {
        ChannelBitColumn column;
        bool fits;
    };
    const Case cases[] = {
        {{"whole byte", 1, ChannelRecord::X, 21, 0, 8, ColumnPrograms::Both}, true},
        {{"last byte of S", 1, ChannelRecord::S, 29, 7, 1, ColumnPrograms::Both}, true},
        {{"no bits", 1, ChannelRecord::X, 19, 0, 0, ColumnPrograms::Both}, false},
        {{"past bit 7", 1, ChannelRecord::X, 19, 6, 3, ColumnPrograms::Both}, false},
        {{"below bit 0", 1, ChannelRecord::X, 19, -1, 2, ColumnPrograms::Both}, false},
        {{"past X", 1, ChannelRecord::X, 22, 0, 1, ColumnPrograms::Both}, false},
        {{"past G", 1, ChannelRecord::G, 6, 0, 1, ColumnPrograms::Both}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BitColumnsFit(std::span(&c.column, 1)), c.fits) << c.column.cell;
}

} // namespace
