/*
 * Checks cmcBuff, a byte buffer that is read from the front by TakeFront and grown at the back,
 * against worked sizes. The cases cover growth by a quarter of the new size, a fill byte for new
 * room, and refusal of negative or overflowing sizes with the contents kept. They also cover
 * appends taken from the buffer's own storage, bounds-checked At, and how consumed front bytes are
 * given back by compaction or DropConsumed. Capacity counts the room from the current front, so it
 * falls by one with each TakeFront. The last tests pin the packed-BCD digit store and ByteUtil's
 * nibble and bit helpers.
 */
#include "foundation/ByteUtil.h"
#include "foundation/cmcBuff.h"
#include "foundation/cmcPackedBcd.h"
#include "platform/Fatal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The bytes from the current front up to Size, so bytes already taken by TakeFront never show.
std::vector<uint8_t> Bytes(const cmcBuff& b) {
    return {b.Data(), b.Data() + b.Size()};
}

// Holds the low bytes of 0, 1, ..., n-1 in storage of exactly n, since Set leaves no spare room,
// as a later test asserts.
cmcBuff Counting(int n) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v[size_t(i)] = uint8_t(i);
    cmcBuff b;
    b.Set(v.data(), n);
    return b;
}

// Asking for 11 bytes with a capacity of 10 gives 11 + 11 / 4 = 13; the three bytes past the old
// ten read as the fill byte set just before.
TEST(cmcBuff, GrowsByAQuarterOfTheSizeAndFillsTheNewRoom) {
    cmcBuff b;
    EXPECT_EQ(b.Capacity(), 1);
    b.Set(std::vector<uint8_t>(10, 0x11).data(), 10);
    ASSERT_EQ(b.Capacity(), 10);
    b.SetFillByte(0xEE);
    EXPECT_EQ(b.SetSize(11), 11);
    EXPECT_EQ(b.Capacity(), 13);
    EXPECT_EQ(b.SetSize(13), 13);
    EXPECT_EQ(b.Capacity(), 13) << "growing within the capacity does not reallocate";
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11,
                                              0xEE, 0xEE, 0xEE}));
}

// Shrinking keeps the storage of 8, but the regrown bytes 2..4 read as the fill byte, 0 by
// default, not as the 2, 3, 4 they held.
TEST(cmcBuff, RegrowingAfterAShrinkDoesNotBringBackOldBytes) {
    cmcBuff b = Counting(8);
    b.SetSize(2);
    b.SetSize(5);
    EXPECT_EQ(b.Capacity(), 8);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{0, 1, 0, 0, 0}));
}

// Each bad call is ignored. 5 + INT32_MAX and 5 + (INT32_MAX - 4) both pass the int32 range, and
// SetSize(-1) returns the size it keeps.
TEST(cmcBuff, RefusesNegativeAndOverflowingSizes) {
    cmcBuff b = Counting(5);
    const std::vector<uint8_t> before = Bytes(b);
    EXPECT_EQ(b.SetSize(-1), 5);
    b.Set(b.Data(), -3);
    b.AppendFill(0xAA, -1);
    b.Append(b.Data(), std::numeric_limits<int32_t>::max());
    b.AppendFill(0xAA, std::numeric_limits<int32_t>::max() - 4);
    EXPECT_EQ(Bytes(b), before);
}

// Capacity is exactly 10, so each append must grow the storage while its source still points into
// the old storage. 10 bytes become 20, then 40, four runs of 0..9. Set from At(2) then copies from
// within the same storage.
TEST(cmcBuff, AppendingItsOwnContentsWhileGrowing) {
    cmcBuff b = Counting(10);
    ASSERT_EQ(b.Capacity(), 10);
    b.Append(b.Data(), b.Size());
    b.AppendBuff(b);
    std::vector<uint8_t> expected;
    for (int copy = 0; copy < 4; ++copy)
        for (uint8_t i = 0; i < 10; ++i)
            expected.push_back(i);
    EXPECT_EQ(Bytes(b), expected);

    b.Set(b.At(2), 3);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{2, 3, 4}));
}

// The copy owns its bytes: filling the original with zeros leaves the copy as it was, and
// assignment copies them across.
TEST(cmcBuff, EditsAndCopies) {
    cmcBuff b;
    b.Add(1);
    const uint8_t two[] = {2, 3};
    b.Append(two, 2);
    b.AppendFill(9, 3);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{1, 2, 3, 9, 9, 9}));

    cmcBuff copy(b);
    b.Fill(0);
    EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{1, 2, 3, 9, 9, 9}));
    EXPECT_EQ(Bytes(b), std::vector<uint8_t>(6, 0));
    copy = b;
    EXPECT_EQ(Bytes(copy), Bytes(b));
}

// Indexes run from 0 to Size - 1, counted from the current front; -1 and 3 throw plat::FatalError
// with this message. After one TakeFront only two bytes are left, so 2 is out of range.
TEST(cmcBuff, AtOutsideTheContentsIsFatal) {
    cmcBuff b = Counting(3);
    EXPECT_EQ(*b.At(2), 2);
    for (int32_t i : {-1, 3}) {
        try {
            b.At(i);
            ADD_FAILURE() << "index " << i;
        } catch (const plat::FatalError& e) {
            EXPECT_STREQ(e.what(), "Out of cmcBuff element !");
        }
    }
    b.TakeFront();
    EXPECT_THROW(b.At(2), plat::FatalError) << "consumed bytes are gone";
}

// An empty buffer yields -1, which no byte value 0..255 can be, and stays at its first capacity of
// 1.
TEST(cmcBuff, TakeFrontOnEmptyReturnsMinusOne) {
    cmcBuff b;
    EXPECT_EQ(b.TakeFront(), -1);
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.Capacity(), 1);
}

// 4096 consumed bytes are kept in place. The 4097th triggers compaction, after which the capacity
// is just the 903 bytes left (5000 - 4097); the values wrap at 256.
TEST(cmcBuff, CompactsOnceMoreThan4096BytesAreConsumed) {
    const int total = 5000;
    cmcBuff b = Counting(total);
    const int32_t capacity = b.Capacity();
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(b.TakeFront(), i & 0xFF);
    EXPECT_EQ(b.Capacity(), capacity - 4096) << "no compaction yet";
    EXPECT_EQ(b.TakeFront(), 4096 & 0xFF);
    EXPECT_EQ(b.Capacity(), total - 4097);
    std::vector<uint8_t> rest;
    for (int i = 4097; i < total; ++i)
        rest.push_back(uint8_t(i));
    EXPECT_EQ(Bytes(b), rest);
}

// With 4 taken and 6 left the front stays. With 5 taken and 5 left the contents move to the start,
// giving back the full 10 bytes of room, so 5 + 4 + 1 bytes fit and an eleventh grows the storage.
TEST(cmcBuff, DropConsumedMovesTheContentsDownOnceTheFrontIsAsLong) {
    cmcBuff b = Counting(10);
    const uint8_t* start = b.Data();
    for (int i = 0; i < 4; ++i)
        b.TakeFront();
    b.DropConsumed();
    EXPECT_EQ(b.Data(), start + 4) << "four taken, six left: nothing moves";
    b.TakeFront();
    ASSERT_EQ(b.Capacity(), 5);
    b.DropConsumed();
    EXPECT_EQ(b.Data(), start) << "moved down in the same storage";
    EXPECT_EQ(b.Capacity(), 10);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{5, 6, 7, 8, 9}));
    // The room regained takes the next bytes without a reallocation.
    b.AppendFill(0xAA, 4);
    b.Add(0xBB);
    EXPECT_EQ(b.Data(), start);
    b.Add(0xCC);
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{5, 6, 7, 8, 9, 0xAA, 0xAA, 0xAA, 0xAA, 0xBB, 0xCC}))
        << "a byte past the storage grows it";
}

// Once every byte is taken the capacity reads the whole 4 again, so the next append writes from
// the start of the same storage.
TEST(cmcBuff, AQueueTakenUpToItsLastByteRefillsItsStorage) {
    cmcBuff b = Counting(4);
    const uint8_t* start = b.Data();
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(b.TakeFront(), i);
    EXPECT_EQ(b.Capacity(), 4);
    const uint8_t next[] = {7, 8, 9};
    b.Append(next, 3);
    EXPECT_EQ(b.Data(), start) << "no new storage";
    EXPECT_EQ(Bytes(b), (std::vector<uint8_t>{7, 8, 9}));
}

// Clear also resets the fill byte to 0 and the capacity to 1, so later growth fills with zeros
// rather than 0x55.
TEST(cmcBuff, ClearIsAsNew) {
    cmcBuff b = Counting(20);
    b.SetFillByte(0x55);
    b.Clear();
    EXPECT_EQ(b.Size(), 0);
    EXPECT_EQ(b.Capacity(), 1);
    EXPECT_EQ(b.FillByte(), 0);
    b.SetSize(3);
    EXPECT_EQ(Bytes(b), std::vector<uint8_t>(3, 0));
}

// Digits go two per byte, the first in the high nibble. With an odd count, the last byte's low
// nibble keeps its 0xF. With a span of 2 bytes only four of the five digits fit, and the byte past
// the span is left untouched.
TEST(cmcPackedBcd, StoresDigitsAsNibblesKeepingTheRest) {
    cmcPackedBcd digits;
    for (uint8_t d : {1, 2, 3})
        digits.Add(d);
    uint8_t field[2] = {0xFF, 0xFF};
    digits.StoreNibbles(field);
    EXPECT_EQ(field[0], 0x12);
    EXPECT_EQ(field[1], 0x3F);

    digits.SetSize(0);
    for (uint8_t d : {4, 5, 6, 7, 8})
        digits.Add(d);
    uint8_t guarded[3] = {0, 0, 0xAB};
    digits.StoreNibbles(std::span<uint8_t>(guarded, 2));
    EXPECT_EQ(guarded[0], 0x45);
    EXPECT_EQ(guarded[1], 0x67);
    EXPECT_EQ(guarded[2], 0xAB) << "a digit beyond the field is not stored";
}

// Nibble 0 is the high half of a byte and nibble 1 the low half. SetNibble keeps only the low four
// bits of its value, so 0x13 stores 3, and nibble 3 is the low half of the second byte.
TEST(ByteUtil, Nibbles) {
    const uint8_t byte[] = {0x5A};
    EXPECT_EQ(GetNibble(byte, 0), 5);
    EXPECT_EQ(GetNibble(byte, 1), 10);

    uint8_t bytes[] = {0x5A, 0x5A};
    SetNibble(bytes, 0, 0x13);
    SetNibble(bytes, 3, 0xC);
    EXPECT_EQ(bytes[0], 0x3A);
    EXPECT_EQ(bytes[1], 0x5C);
}

// Bit 0 is 0x80 of the first byte and bit 15 is 0x01 of the second; bits outside 0..length*8-1
// read as 0.
TEST(ByteUtil, BitsCountFromTheMostSignificantBitOfTheFirstByte) {
    const uint8_t bytes[] = {0x80, 0x01};
    struct Case {
        int32_t bit;
        int expected;
    } cases[] = {{0, 1}, {1, 0}, {7, 0}, {8, 0}, {15, 1}, {16, 0}, {-1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetBitMsb(bytes, 2, c.bit), c.expected) << "bit " << c.bit;
    EXPECT_EQ(GetBitMsb(bytes, 1, 15), 0) << "beyond the length given";
}

} // namespace
