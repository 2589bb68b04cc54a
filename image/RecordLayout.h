#pragma once
#include "image/ImageLayout.h"

#include <cstdint>

// Places inside the static tables that the bank, site and row records read and
// write, beside the tables' own places in ImageLayout.h.
namespace layout {

// Where a row table's rows lie: row n of count rows starts stride * n bytes
// after address, and a record takes size bytes of it. Each table the records
// read is placed here once, by name, for both programs' records; a table that
// is a static table of its own takes its place from that table.
struct RecordPlace {
    int32_t address;
    int32_t stride;
    int32_t count;
    int32_t size;
    constexpr int32_t Row(int32_t n) const { return address + stride * n; }
    constexpr int32_t End() const { return address + stride * count; }
};

constexpr RecordPlace Rows(uint16_t table) {
    return {Table(table).offset, Table(table).recordSize, Table(table).records, Table(table).recordSize};
}

// Channel rows: S (30 bytes), X (22 bytes) and the LTR group bytes G (6 bytes) of a channel.
constexpr RecordPlace kChannelS = Rows(2);
constexpr RecordPlace kChannelX = Rows(3);
constexpr RecordPlace kChannelG = Rows(45);
constexpr RecordPlace kScanMembership = Rows(15); // 17 bitmaps, one bit per channel
constexpr int kScanLists = 17;

// Channel numbers of the three reference channels and the switch of the third.
constexpr int32_t kRefAChannel = Table(7).offset;
constexpr int32_t kRefBChannel = Table(7).offset + 2;
constexpr int32_t kRefCChannel = 93812;
constexpr int32_t kRefCFlags = 93822; // bit 0x20 set: reference C in use

// Bank bitmaps, most significant bit first.
constexpr int32_t kSmarTrunkBitmap = 93796;
constexpr int32_t kLtrBankBitmap = 94188;
constexpr int32_t kBankBitmapBytes = 16;

// Group records (one per bank and site) and the repeater pool.
constexpr RecordPlace kGroupRecords = Rows(42);
constexpr RecordPlace kPool = Rows(43);

constexpr int32_t kFiveToneGlobal = 93817;   // shared by the five-tone receive and transmit entries
constexpr int32_t kToneMemorySelect = 93902; // bitmap, one bit per tone pair
constexpr int32_t kNacSelect = 93907;        // bitmap, one bit per NAC channel

// The row tables of the records, and the places of the tables that share a row with them.
constexpr RecordPlace kTextHead = Rows(10), kTextBody = Rows(11);
constexpr RecordPlace kDigitMemory = Rows(17);
constexpr RecordPlace kScanListRec = Rows(16);
constexpr RecordPlace kTonePair = Rows(14);
constexpr RecordPlace kFiveToneRx = Rows(20); // shared with the two-tone codes
constexpr RecordPlace kFiveToneTxCode = Rows(18);
constexpr RecordPlace kFiveToneTx = Rows(19);
constexpr RecordPlace kUserToneEncode{Table(12).offset, 2, 15, 2};
constexpr RecordPlace kUserToneDecode{Table(12).offset + 30, 4, 15, 4};
// The two-tone codes' rows 1..10 (row 0, the group call, has none of these):
// row 1 is the first row of the table that follows.
constexpr RecordPlace kTwoToneWindow{Table(11).End() - 8, 8, 11, 8};
constexpr RecordPlace kTwoToneFreq{Table(15).End() - 4, 4, 11, 4};
constexpr RecordPlace kTwoTonePeriod{Table(12).offset + 98, 2, 11, 2};
constexpr RecordPlace kTwoToneName{Table(17).End() - 14, 14, 11, 14};
constexpr RecordPlace kBankName = Rows(13);
constexpr RecordPlace kMskIdGroup = Rows(29);
constexpr RecordPlace kMskCallAddress = Rows(27), kMskCallList = Rows(28);
constexpr RecordPlace kMskStatusV = Rows(31), kMskStatusW = Rows(30);
constexpr RecordPlace kMskShortText = Rows(32);
constexpr RecordPlace kMskShortTextSel{Table(33).offset, 2, 8, 1}; // the first byte of each row
constexpr RecordPlace kDigitalIndId = Rows(34), kDigitalGrpId = Rows(35);
constexpr RecordPlace kNacChannel = Rows(36);
constexpr RecordPlace kDigitalStatusV = Rows(64), kDigitalStatusW = Rows(63);
constexpr RecordPlace kDtmfRx = Rows(46);
constexpr RecordPlace kMdcAlias = Rows(59);

static_assert(kRefCChannel >= Table(8).offset && kRefCFlags < Table(8).End());
static_assert(kSmarTrunkBitmap >= Table(8).offset && kSmarTrunkBitmap + kBankBitmapBytes <= kBankCounts);
static_assert(kLtrBankBitmap == kBankCounts + 2 * kBanks &&
              kLtrBankBitmap + kBankBitmapBytes <= Table(8).End());
static_assert(kSiteCounts == Table(40).offset && Table(40).Bytes() == kSites);
static_assert(kGroupRecords.count == kBanks && kPool.count == kPoolRows);
static_assert(kChannelS.count == kChannelRows && kChannelX.count == kChannelRows &&
              kChannelG.count == kChannelRows);
static_assert(kScanMembership.size * 8 == kChannelRows && kScanMembership.count == kScanLists);
// The places cut out of a larger table: the user tones' in the block of table
// 12, the two-tone codes' rows 1..10 over the rows of the tables after them.
static_assert(kUserToneDecode.End() <= kTwoTonePeriod.Row(1) && kTwoTonePeriod.End() <= Table(12).End());
static_assert(kTwoToneFreq.Row(1) == kFiveToneTxCode.Row(0) && kTwoToneName.Row(1) == kFiveToneTx.Row(0));
static_assert(kTwoToneWindow.Row(1) == Table(12).offset && kMskShortTextSel.End() == Table(33).End());

} // namespace layout
