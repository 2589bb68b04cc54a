/*
 * Decodes and encodes one row of the adjustment program's row tables in the EEPROM image, and
 * counts the channels in use in a bank. Load clears the record and checks CanAccess. It then hands
 * a RecordCodec in read mode to TransferChannel (channel kinds 1..5) or to Transfer (the other
 * kinds). Store runs the same transfer with the codec in write mode, so every field passes through
 * the same calls in both directions. Channel rows also carry marks kept elsewhere in the image
 * (reference channel words, a switch bit and a per-bank bitmap); Load gathers these, and
 * StoreMarks writes them back before the channel itself.
 */
#include "adjust/AdjustRecords.h"

#include "adjust/AdjustVocabulary.h"
#include "foundation/ByteUtil.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"

#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "image/PartitionTable.h"
#include "image/RecordLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"

#include <algorithm>

namespace adj {

namespace {

// Rows of each kind and whether they may be inserted, deleted and cleared
// (bit 0). Every channel kind spans the 512 rows; from kind 8 on each kind
// has the bounds of its own table; the repeater entries of a site are never
// cleared, inserted or deleted row by row.
constexpr RowLimit kLimits[datChAdj::kKinds] = {
    {0, 0, 0},  {0, 511, 3}, {0, 511, 3}, {0, 511, 3}, {0, 511, 3}, {0, 511, 3}, {0, 0, 0},
    {0, 0, 0},  {0, 15, 3},  {0, 7, 2},   {0, 16, 2},  {0, 39, 2},  {1, 8, 2},   {0, 31, 2},
    {0, 14, 0}, {1, 10, 2},  {0, 9, 2},   {0, 0, 0},   {0, 7, 2},   {0, 31, 2},  {0, 22, 2},
    {0, 7, 2},  {0, 99, 2},  {0, 249, 2}, {0, 39, 2},  {0, 19, 2},  {0, 0, 0},
};

// The channel rows and the other row tables, as the cloning program's records have them.
using layout::kBankName, layout::kChannelG, layout::kChannelRows, layout::kChannelS, layout::kChannelX,
    layout::kDigitalGrpId;
using layout::kDigitalIndId, layout::kDigitMemory, layout::kFiveToneGlobal, layout::kFiveToneRx;
using layout::kFiveToneTx, layout::kFiveToneTxCode, layout::kGroupRecords, layout::kMskCallAddress;
using layout::kMskCallList, layout::kMskIdGroup, layout::kMskShortText, layout::kMskShortTextSel;
using layout::kMskStatusV, layout::kMskStatusW, layout::kNacChannel, layout::kNacSelect, layout::kPool;
using layout::kRefAChannel, layout::kRefBChannel, layout::kRefCChannel, layout::kRefCFlags;
using layout::kScanListRec, layout::kScanLists, layout::kScanMembership, layout::kSmarTrunkBitmap;
using layout::kTextBody, layout::kTextHead, layout::kToneMemorySelect, layout::kTonePair,
    layout::kTwoToneFreq;
using layout::kTwoToneName, layout::kTwoTonePeriod, layout::kTwoToneWindow, layout::kUserToneDecode;
using layout::kUserToneEncode;

// The top bit of a channel frequency dword, which TransferChannel keeps in flagC apart from the
// frequency.
constexpr uint32_t kTop = 0x80000000u;
// The value of optionW bits 17..18 that selects scramble type 2.
constexpr uint8_t kScramble2 = 2;

} // namespace

// All kKinds entries, indexed by kind.
std::span<const RowLimit> datChAdj::Limits() {
    return kLimits;
}

// The kinds whose rows GetMin and GetMax bound by the table.
bool datChAdj::Bounded(int32_t kind) {
    // Kinds 6, 7, 17 and 26 have all-zero entries in kLimits but are still left unbounded, as is
    // any kind outside the table.
    return InTable(kind) && kind != 6 && kind != 7 && kind != kindAdjBank && kind != 26;
}

// The table each kind's row n is read from first (a two-tone code's is its
// five-tone receive entry); null for the kinds without rows.
// clang-format off
constexpr std::array<const layout::RecordPlace*, datChAdj::kKinds> kRowsOf = {
    nullptr,       &kChannelS,    &kChannelS,       &kChannelS,     &kChannelS,     &kChannelS,
    nullptr,       nullptr,       &kTextHead,       &kDigitMemory,  &kScanListRec,  &kTonePair,
    &kFiveToneRx,  &kFiveToneTx,  &kUserToneEncode, &kFiveToneRx,   nullptr,        &kBankName,
    &kMskIdGroup,  &kMskCallList, &kMskStatusV,     &kMskShortText, &kDigitalIndId, &kDigitalGrpId,
    &kNacChannel,  &layout::kPool, nullptr,
};
// clang-format on

// The rows each kind's tables hold; 0 for kinds without rows.
int32_t TableRows(int32_t kind) {
    // InTable is checked before kRowsOf is indexed, so an out-of-range kind gives 0 instead of
    // reading past the array. For kind 25 this is the row count of the whole pool, not of one
    // site.
    return datChAdj::InTable(kind) && kRowsOf[kind] ? kRowsOf[kind]->count : 0;
}

bool datChAdj::CanAccess(int32_t k, int32_t n) const {
    // An unbound record, or an image not in the working layout, reaches no row at all.
    if (!image || !IsWorkingLayout(*image)) return false;
    // Repeater entries are numbered from the current site's first entry. So n is turned into an
    // absolute pool row before it is checked against the pool table.
    if (k == 25) return n >= 0 && PoolRow(n) < TableRows(25);
    return n >= 0 && n < TableRows(k);
}

int32_t datChAdj::PoolRow(int32_t n) const {
    const int32_t site = adj::GetCurrentSiteRange(*image).site;
    // For example, a site whose first channel is 40 maps entry 3 to pool row 43.
    return GetSiteFirstChannel(*image, site) + n;
}

datChAdj& datChAdj::Load(int32_t k, int32_t n) {
    // kind and row are set after Clear and before the access check, so even a row that cannot be
    // read records what was asked for.
    Clear();
    kind = k;
    row = n;
    if (!CanAccess(k, n)) return *this;
    RecordCodec c(*image, false);
    if (k > 5) {
        Transfer(c, k, n);
        return *this;
    }
    TransferChannel(c, k, n);
    // A receive frequency of 0 marks the channel unused. This matches Store, which writes 0 for
    // both frequencies of an unused channel.
    flagA = rxFreq != 0 ? 1 : 0;
    const cmcEeprom& img = *image;
    if (img.GetWord(kRefAChannel) == n) marks |= 0x01;
    if (img.GetWord(kRefBChannel) == n) marks |= 0x02;
    if ((img.GetByte(kRefCFlags) & 0x20) == 0) marks |= 0x08;
    if (img.GetWord(kRefCChannel) == n && !(marks & 0x08)) marks |= 0x04;
    // A bank of kBanks or more means the row is in no bank, and the bitmap is not consulted.
    const int32_t bank = BankOfChannel(*image, n);
    if (bank < layout::kBanks && GetBitMsb(img.Data() + kSmarTrunkBitmap, layout::kBanks / 8, bank))
        marks |= 0x10;
    return *this;
}

void datChAdj::Store(int32_t k, int32_t n) {
    // A kind of 0 stores under the kind the record was last loaded as.
    if (k == 0) k = kind;
    row = n;
    if (!CanAccess(k, n)) return;
    if (k > 5) {
        RecordCodec c(*image, true);
        Transfer(c, k, n);
        return;
    }
    // The marks go back before the channel row. This order does not matter for correctness here,
    // since they live in other bytes of the image.
    StoreMarks(n);
    if (!InUse()) rxFreq = txFreq = 0;
    // The clamps change the record's own fields as well as what is written.
    rxFreq = std::min(rxFreq, kMaxFreq);
    txFreq = std::min(txFreq, kMaxFreq);
    RecordCodec c(*image, true);
    TransferChannel(c, k, n);
}

void datChAdj::StoreMarks(int32_t n) {
    cmcEeprom& img = *image;
    // Each reference word is written only when its mark is set. A clear mark leaves the reference
    // pointing wherever it did.
    if (marks & 0x01) img.SetWord(kRefAChannel, static_cast<uint16_t>(n));
    if (marks & 0x02) img.SetWord(kRefBChannel, static_cast<uint16_t>(n));
    if (marks & 0x04) img.SetWord(kRefCChannel, static_cast<uint16_t>(n));
    const uint8_t sw = img.GetByte(kRefCFlags);
    // This is the inverse of Load: mark 0x08 clears bit 0x20 and no mark sets it. The other bits
    // of the byte are kept.
    img.SetByte(kRefCFlags, static_cast<uint8_t>(marks & 0x08 ? sw & ~0x20 : sw | 0x20));
    const int32_t bank = BankOfChannel(img, n);
    if (bank < layout::kBanks) {
        RecordCodec c(img, true);
        bool flagged = (marks & 0x10) != 0;
        // Unlike the reference words, the bank bit is written both ways, so a clear mark clears
        // the bank's flag.
        c.BitmapBit(flagged, kSmarTrunkBitmap, bank);
    }
}

void datChAdj::TransferChannel(RecordCodec& c, int32_t k, int32_t n) {
    c.At(kChannelS, n);
    // The RX and TX dwords sit at offsets 0 and 4. On load, a raw word of 0x80000000 | 145000000
    // gives a freq of 145000000 and sets flagC bit i.
    for (int32_t i = 0; i < 2; ++i) {
        uint32_t& freq = i == 0 ? rxFreq : txFreq;
        int32_t raw = static_cast<int32_t>(((flagC >> i) & 1 ? kTop : 0) | freq);
        c.Dword(raw, 4 * i);
        if (!c.store) {
            freq = static_cast<uint32_t>(raw) & ~kTop;
            flagC = static_cast<uint8_t>(flagC | (static_cast<uint32_t>(raw) >> 31) << i);
        }
    }
    c.Tone(tone1, 8);
    c.Tone(tone2, 10);
    // Each Piece moves a run of the field's bits, starting at the bit given second, to a byte and
    // bit of the record. optionP's calls together cover its bits 0..11, and optionW's below cover
    // 0..18.
    c.Piece(optionP, 0, 12, 6, 1);
    c.Piece(optionQ, 3, 12, 0, 2);
    // On store only, byte 12 bit 5 is set exactly when the name has text.
    c.StoreOnly(HasText(name), 12, 5);
    c.Bytes(name, 14);
    c.Word(rxNac, 26);
    c.Word(txNac, 28);

    c.At(kChannelX, n);
    c.Piece(optionP, 1, 3, 4, 1);
    c.Piece(optionP, 2, 3, 0, 1);
    c.Piece(optionP, 3, 0, 7, 1);
    c.Piece(optionP, 4, 0, 4, 1);
    c.Piece(optionP, 5, 0, 0, 2);
    c.Piece(optionP, 7, 0, 2, 1);
    c.Piece(optionP, 8, 0, 3, 1);
    c.Piece(optionP, 9, 17, 0, 3);
    c.Flag(optionR, 1, 1);
    c.Piece(optionW, 0, 2, 1, 1);
    // In the short form, optionW bit 1 is not transferred, so it loads as 0 and its image bit is
    // left untouched on store.
    if (!ShortForm(k)) c.Piece(optionW, 1, 2, 0, 1);
    c.Piece(optionW, 2, 1, 4, 4);
    c.Piece(optionW, 6, 0, 6, 1);
    c.Piece(optionW, 7, 1, 3, 1);
    c.Piece(optionW, 8, 2, 4, 4);
    c.Piece(optionW, 12, 2, 3, 1);
    c.Piece(optionW, 13, 2, 2, 1);
    c.Piece(optionW, 14, 1, 0, 1);
    c.Piece(optionW, 15, 3, 5, 2);
    c.Piece(optionW, 17, 18, 6, 2);
    // Scramble type 2 counts its numbers from 1; a number of 0 there still stores 0.
    const bool scramble2 = (optionW >> 17 & 3) == kScramble2;
    int32_t b5 = c.store ? std::max(scrambleNumber - (scramble2 ? 1 : 0), 0) : 0;
    c.Bits(b5, 5, 0, 8);
    if (!c.store) scrambleNumber = b5 + (scramble2 ? 1 : 0);
    if (ShortForm(k)) {
        if (!c.store) {
            // The short form has no station code in the image, so Load supplies a fixed station
            // code of 1 with its long flag set.
            stnC = 1;
            stnL = true;
        }
        c.Bits(twoTone, 8, 0, 7);
        // The short form's 10-bit receive code is split: bits 2..9 come from byte 10, and bits
        // 0..1 from byte 11 bits 6..7.
        c.Piece(rxCNo, 2, 10, 0, 8);
        c.Piece(rxCNo, 0, 11, 6, 2);
    } else {
        c.Bits(formZuro, 6, 0, 4);
        c.Bits(rptC, 7, 0, 7);
        c.Bits(stnC, 8, 0, 7);
        c.Bits(idC, 9, 0, 7);
        c.Flag(rptL, 7, 7);
        c.Flag(stnL, 8, 7);
        c.Flag(idL, 9, 7);
        c.Bits(pos, 6, 6, 2);
        c.Bits(rxCNo, 10, 0, 8);
    }
    // Bits 0..2 of option Q belong to the long form of P25 radios.
    if (!c.store || k == 5) {
        // For kinds 1 to 4, a store leaves these bits of byte 3 as they are in the image, whatever
        // optionQ holds.
        c.Piece(optionQ, 0, 3, 3, 1);
        c.Piece(optionQ, 1, 3, 1, 2);
    }
    c.Piece(optionQ, 5, 17, 4, 2);
    c.Piece(optionQ, 7, 17, 7, 1);
    c.Flag(optionS, 17, 3);
    c.Dword(unitId, 12);
    c.Bits(tgList, 16, 0, 8);
    TransferBitColumns(c, n, kChannelBitColumns, bitColumns, true);

    for (int32_t list = 0; list < kScanLists; ++list) {
        // Scan list k sits at groupBits bit 16 - k, so list 0 is bit 16. Each list's bitmap is
        // indexed by channel row.
        bool member = (groupBits >> (16 - list)) & 1;
        c.BitmapBit(member, kScanMembership.Row(list), n);
        // Load only ORs bits in, relying on Clear having zeroed groupBits.
        if (!c.store && member) groupBits |= 1u << (16 - list);
    }
    c.At(kChannelG.Row(n), 3); // 3 of the 6 display bytes are the channel's
    // The three display bytes are stored in the order 1, 0, 2, not in field order.
    c.Whole(display[0], 1);
    c.Whole(display[1], 0);
    c.Whole(display[2], 2);
}

void datChAdj::Transfer(RecordCodec& c, int32_t k, int32_t n) {
    switch (k) {
    case kindAdjUserChar:
        c.At(kTextHead, n);
        c.Bytes(text24, 0);
        c.At(kTextBody, n);
        c.Bytes(block48, 0);
        c.Whole(byteValue, 48);
        break;
    case kindAdjDigitMemory:
        c.At(kDigitMemory, n);
        c.Bytes(text24, 0);
        c.Bytes(digits, 24);
        c.Whole(byteValue, 36);
        break;
    case kindAdjScanList:
        c.At(kScanListRec, n);
        c.Bytes(text24, 0);
        c.Bits(flagD, 24, 0, 4);
        c.Piece(flagD, 5, 24, 5, 3);
        c.Piece(flagE, 0, 25, 7, 1);
        c.Piece(flagE, 1, 25, 6, 1);
        c.Piece(flagE, 2, 24, 4, 1);
        break;
    case kindAdjTonePair: {
        c.At(kTonePair, n);
        c.Tone(tone1, 0);
        c.Tone(tone2, 2);
        // flagD bit 1 mirrors this row's bit in the tone-memory select bitmap, which is shared
        // across rows.
        bool selected = flagD & 0x02;
        c.BitmapBit(selected, kToneMemorySelect, n);
        if (!c.store && selected) flagD |= 0x02;
        break;
    }
    case kindAdjFiveToneRx:
        c.At(kFiveToneRx, n);
        c.Bytes(code, 0);
        c.Bytes(text24, 4);
        c.Whole(codeMarks, 28);
        c.Whole(byteValue, 29);
        c.Piece(bits, 0, 31, 6, 1);
        c.Piece(bits, 1, 32, 7, 1);
        c.Piece(bits, 2, 31, 7, 1);
        c.Piece(bits, 3, 31, 5, 1);
        c.Piece(bits, 4, 30, 3, 1);
        c.Bits(values[0], 31, 0, 2);
        c.Bits(values[1], 30, 6, 2);
        c.Bits(values[2], 31, 3, 2);
        c.Bits(values[3], 30, 4, 2);
        c.Piece(bits, 5, 30, 0, 3);
        c.StoreOnly(HasText(text24), 31, 2);
        // The wildcard digit comes from a shared five-tone entry and is only read, never stored
        // per row.
        LoadWildcard(c);
        break;
    case kindAdjFiveToneTx:
        c.At(kFiveToneTxCode, n);
        c.Bytes(code, 0);
        c.At(kFiveToneTx, n);
        c.Bytes(name, 0);
        // codeMarks bits 1..7 come from byte 12 bits 1..7. Bit 0 is not transferred.
        c.Piece(codeMarks, 1, 12, 1, 7);
        c.Piece(bits, 0, 12, 0, 1);
        c.Piece(bits, 1, 13, 7, 1);
        c.Piece(bits, 2, 13, 6, 1);
        {
            // The image bit is inverted: record bit 3 set means byte 13 bit 4 is clear, and bit 3
            // clear means it is set.
            bool off = !(bits & 0x08);
            c.Flag(off, 13, 4);
            if (!c.store && !off) bits |= 0x08;
        }
        c.StoreOnly(HasText(name), 13, 5);
        LoadWildcard(c);
        break;
    case kindAdjUserTone:
        c.At(kUserToneEncode, n);
        c.Word(values[0], 0);
        c.At(kUserToneDecode, n);
        c.Word(values[1], 0);
        c.Word(values[2], 2);
        break;
    case kindAdjTwoTone:
        TransferTwoTone(c, n);
        break;
    case kindAdjBank: {
        c.At(kBankName, n);
        c.Bytes(name, 0);
        bool flagged = flagE & 0x08;
        // The bank's flag lives in the bank's group record, not in its name entry.
        c.At(kGroupRecords.Row(n), 1);
        c.Flag(flagged, 0, 7);
        if (!c.store && flagged) flagE |= 0x08;
        break;
    }
    case kindAdjMskIdGroup:
        c.At(kMskIdGroup, n);
        c.Word(values[0], 0);
        c.Bytes(name, 2);
        c.Bits(values[1], 28, 0, 3);
        c.Bits(values[2], 29, 0, 2);
        c.Piece(bits, 0, 28, 3, 1);
        break;
    case kindAdjMskCallList:
        c.At(kMskCallAddress, n);
        if (c.store) {
            // A number of 65535 is written as 0xFF 0xFF, meaning no digits.
            uint8_t bcd[2] = {0xFF, 0xFF};
            if (values[0] != 0xFFFF) IntToBcd(values[0], bcd, 2);
            c.Byte(0) = bcd[0];
            c.Byte(1) = bcd[1];
        } else {
            const uint8_t bcd[2] = {c.Byte(0), c.Byte(1)};
            // Any nibble above 9, for example in 0xFF 0xFF, loads as 65535 instead of a number.
            const bool digits = GetNibble(bcd, 0) <= 9 && GetNibble(bcd, 1) <= 9 && GetNibble(bcd, 2) <= 9 &&
                                GetNibble(bcd, 3) <= 9;
            values[0] = digits ? BcdToInt(bcd) : 0xFFFF;
        }
        c.At(kMskCallList, n);
        c.Bytes(name, 0);
        c.Piece(codeMarks, 1, 12, 1, 7);
        c.Piece(bits, 0, 12, 0, 1);
        {
            // This is the same inversion as the transmit code, on record bit 1: the bit set means
            // byte 13 bit 4 is clear.
            bool off = !(bits & 0x02);
            c.Flag(off, 13, 4);
            if (!c.store && !off) bits |= 0x02;
        }
        break;
    case kindAdjMskStatus:
        c.At(kMskStatusV, n);
        c.Bytes(name, 0);
        c.Bits(values[0], 12, 0, 4);
        c.Piece(bits, 0, 12, 7, 1);
        c.Piece(bits, 1, 12, 6, 1);
        c.At(kMskStatusW, n);
        c.Bytes(name2, 0);
        c.Piece(bits, 2, 12, 0, 2);
        break;
    case kindAdjMskShortText: {
        c.At(kMskShortText, n);
        c.Bytes(name, 0);
        c.At(kMskShortTextSel, n);
        c.Piece(bits, 0, 0, 1, 1);
        break;
    }
    case kindAdjDigitalIndividual:
        c.At(kDigitalIndId, n);
        c.Dword(values[0], 0);
        c.Bytes(name, 4);
        break;
    case kindAdjDigitalGroup:
        c.At(kDigitalGrpId, n);
        c.Word(values[0], 0);
        c.Bytes(name, 2);
        break;
    case kindAdjNac: {
        c.At(kNacChannel, n);
        c.Word(values[0], 0);
        c.Word(values[1], 2);
        bool selected = flagD & 0x01;
        c.BitmapBit(selected, kNacSelect, n);
        if (!c.store && selected) flagD |= 0x01;
        break;
    }
    case kindAdjRepeaterPool: {
        const int32_t site = adj::GetCurrentSiteRange(*image).site;
        c.At(kPool, PoolRow(n));
        for (int32_t i = 0; i < 2; ++i) {
            uint32_t& freq = i == 0 ? word1 : word2;
            // Frequencies are clamped to kMaxFreq on both store and load.
            int32_t raw = static_cast<int32_t>(std::min(freq, kMaxFreq));
            c.Dword(raw, 4 * i);
            if (!c.store) freq = std::min(static_cast<uint32_t>(raw), kMaxFreq);
        }
        // On both load and store, the entry counts as in use when its first word is nonzero.
        flagA = word1 != 0 ? 1 : 0;
        c.Piece(flagE, 0, 8, 7, 1);
        c.Piece(flagE, 1, 8, 6, 1);
        c.Piece(flagE, 2, 8, 0, 1);
        // flagE bit 3 sits in the current site's group record, so every entry of the site reads
        // and writes the same bit.
        c.At(kGroupRecords.Row(site), 1);
        c.Piece(flagE, 3, 0, 7, 1);
        break;
    }
    default:
        break;
    }
}

void datChAdj::LoadWildcard(RecordCodec& c) {
    // On store this does nothing, so a stored record never changes the shared wildcard.
    if (c.store) return;
    c.At(kFiveToneGlobal, 1);
    c.Whole(wildcard, 0);
}

// A two-tone code: its decode options in the five-tone receive table's
// entry; above row 0 its decode windows, tones and periods and its name
// entry, which also carries the row for the radio.
void datChAdj::TransferTwoTone(RecordCodec& c, int32_t n) {
    c.At(kFiveToneRx, n);
    c.Whole(byteValue, 0);
    c.Bits(values[0], 31, 0, 2);
    if (c.store) {
        // Byte 29 is rewritten only when its zero or nonzero state differs from bit 0. With bit 0
        // set, a stored 7 stays 7; with bit 0 clear, it becomes 0.
        if ((c.Byte(29) != 0) != ((bits & 0x01) != 0)) c.Byte(29) = bits & 0x01 ? 255 : 0;
    } else if (c.Byte(29) != 0) {
        bits |= 0x01;
    }
    c.Piece(bits, 1, 31, 7, 1);
    c.Piece(bits, 2, 30, 0, 3);
    c.Piece(bits, 5, 31, 5, 1);
    c.Bits(values[1], 31, 3, 2);
    c.Bits(values[2], 30, 4, 2);
    c.Piece(bits, 6, 30, 3, 1);
    c.Bytes(text24, 4);
    c.StoreOnly(HasText(text24), 31, 2);
    // Row 0 has only the receive-table part; the window, tone, period and name tables are used
    // from row 1 up.
    if (n == 0) return;

    c.At(kTwoToneWindow, n);
    c.Word(limits[0], 0);
    c.Word(limits[1], 2);
    c.Word(limits[2], 4);
    c.Word(limits[3], 6);
    int32_t tone1Word = TruncateInto(doubles[0], 65535), tone2Word = TruncateInto(doubles[1], 65535);
    int32_t period1 = TruncateInto(doubles[2], 255), period2 = TruncateInto(doubles[3], 255);
    c.At(kTwoToneFreq, n);
    c.Word(tone1Word, 0);
    c.Word(tone2Word, 2);
    c.At(kTwoTonePeriod, n);
    c.Whole(period1, 0);
    c.Whole(period2, 1);
    // On load, the whole numbers read from the image replace the doubles, so the doubles come back
    // only as integers.
    if (!c.store) doubles = {double(tone1Word), double(tone2Word), double(period1), double(period2)};

    c.At(kTwoToneName, n);
    c.Bytes(name, 0);
    if (c.store) {
        const uint8_t row = static_cast<uint8_t>(n - 1);
        // The high nibble holds n - 1. The low nibble holds n - 1 when bit 7 is set and 0x0F
        // otherwise, so n = 3 gives 0x22 or 0x2F.
        c.Byte(12) = static_cast<uint8_t>(row << 4 | (bits & 0x80 ? row : 0x0F));
    } else if ((c.Byte(12) & 0x0F) != 0x0F) {
        bits |= 0x80;
    }
    c.StoreOnly(HasText(name), 13, 5);
}

int32_t GetSiteChannelCountAt(const cmcEeprom& image, int32_t site, bool queryFirst) {
    // The answer is discarded. With no event manager, the count is taken without asking first.
    if (queryFirst && gEvMan) gEvMan->SendWithAnswer(evQueryBank);
    return GetSiteChannelCount(image, site);
}

int32_t BankOfChannel(cmcEeprom& image, int32_t n) {
    return ::datCh(&image).BankOfChannel(n);
}

int32_t CountBankUsedChannels(cmcEeprom& image, int32_t bank) {
    const int32_t first = GetBankFirstChannel(image, bank);
    // The end is clamped to the channel table, so a bank whose count runs past it is not read
    // beyond the last row.
    const int32_t end = std::min(first + GetBankChannelCount(image, bank), kChannelRows);
    datChAdj ch(&image);
    int32_t used = 0;
    for (int32_t n = first; n < end; ++n)
        used += ch.Load(GetModelClass(), n).InUse();
    return used;
}

int32_t LastUsedChannelInBank(cmcEeprom& image, int32_t bank) {
    const int32_t first = GetBankFirstChannel(image, bank);
    const int32_t end = std::min(first + GetBankChannelCount(image, bank), kChannelRows);
    datChAdj ch(&image);
    for (int32_t n = end - 1; n >= first; --n)
        if (ch.Load(GetModelClass(), n).InUse()) return n - first + 1;
    return 0;
}

} // namespace adj
