#include "adjust/AdjustImagePasses.h"

#include "adjust/AdjustLayout.h"
#include "adjust/AdjustRecords.h"
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "image/ImageUnpacking.h"
#include "image/ModelPasses.h"
#include "image/PartitionTable.h"
#include "image/RecordLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace adj {

namespace {

constexpr int kLmr = 1;

// This program tests the class bits in its own order: PMR-Z, PMR, P25, LTR.
constexpr ClassBit kClassBitOrder[] = {{2, 4}, {1, 3}, {3, 2}, {7, 1}};

// The calibration block as the radio sent it, before unpacking overwrites
// the partition-table copy: the radio copy then holds what the radio holds.
void CopyRadioBlock(cmcEeprom& image, cmcEeprom* radioCopy, bool whole) {
    if (!radioCopy || !radioCopy->IsValidRange(kRadioBlock, kRadioBlockBytes)) return;
    if (!LoadPtbl(image)) return;
    const uint8_t* e = FindPtblEntry(image.Data() + layout::kPtblCopy, PtblEntryCount(image), 6);
    if (!e) return;
    const PtblEntry entry = ReadPtblEntry(e);
    const int64_t from = DynamicOffset(image, entry.address);
    const int32_t length = whole ? kRadioBlockBytes : std::min<int32_t>(entry.recordSize, kRadioBlockBytes);
    if (InDynamicArea(from, length)) radioCopy->Write(kRadioBlock, image.Data() + from, length);
}

// The two-tone codes; code 0 is the group call and has no tones to decode.
constexpr int32_t kTwoToneCodes = 11;

int32_t Limit(double factor, int32_t tone) {
    const double v = std::trunc(factor * tone + 0.5);
    return static_cast<int32_t>(std::clamp(v, 0.0, 65535.0));
}

// The radio's start-up selections: its first channel, and each bank's.
// They lie in the calibration block.
constexpr int32_t kSelections = kRadioBlock + 16, kSelectionBytes = 10;
constexpr int32_t kFirstChannel = kRadioBlock + 18, kFirstChannelOptions = kRadioBlock + 24;
constexpr int32_t kBankFirstChannels = layout::Table(62).offset; // 128 words
using layout::kBanks, layout::kChannelRows;
static_assert(kSelections + kSelectionBytes <= kRadioBlock + kRadioBlockBytes);
static_assert(layout::Table(62).records == kBanks && layout::Table(62).recordSize == 2);

// The start-up channel among rows first..end-1: the first channel in use
// whose receive word's top bit is clear, else the first in use; -1 for none.
int32_t StartChannel(cmcEeprom& image, int modelClass, int32_t first, int32_t end) {
    datChAdj ch(&image);
    int32_t inUse = -1;
    for (int32_t n = first; n < end; ++n) {
        if (!ch.Load(modelClass, n).InUse()) continue;
        if (!(ch.flagC & 1)) return n;
        if (inUse < 0) inUse = n;
    }
    return inUse;
}

// The first row of a kind that the test picks; -1 for none.
template <typename Test> int32_t FirstRow(cmcEeprom& image, int32_t kind, int32_t rows, Test test) {
    datChAdj row(&image);
    for (int32_t n = 0; n < rows; ++n)
        if (test(row.Load(kind, n))) return n;
    return -1;
}

void Selections(cmcEeprom& image, const cmcEeprom& reference, int modelClass) {
    constexpr int32_t kFirstScanList = kRadioBlock + 21, kFirstDigitMemory = kRadioBlock + 22;
    image.Write(kSelections, reference.Data() + kSelections, kSelectionBytes);
    const int32_t first = StartChannel(image, modelClass, 0, kChannelRows);
    if (first >= 0) image.SetWord(kFirstChannel, static_cast<uint16_t>(first));
    const int32_t scanList = FirstRow(image, 10, 17, [](const datChAdj& r) { return (r.flagD & 0x0F) != 0; });
    if (scanList >= 0) image.SetByte(kFirstScanList, static_cast<uint8_t>(scanList));
    const int32_t memory = FirstRow(image, 9, 8, [](const datChAdj& r) { return HasText(r.text24); });
    if (memory >= 0) image.SetByte(kFirstDigitMemory, static_cast<uint8_t>(memory));
    const int32_t bank = BankOfChannel(image, image.GetWord(kFirstChannel));
    if (bank > 15 && bank < kBanks)
        image.SetByte(kFirstChannelOptions,
                      static_cast<uint8_t>((image.GetByte(kFirstChannelOptions) & 0xF0) | 1));
    for (int32_t b = 0; b < kBanks; ++b) {
        const int32_t from = GetBankFirstChannel(image, b);
        const int32_t end = std::min(from + GetBankChannelCount(image, b), kChannelRows);
        const int32_t start = StartChannel(image, modelClass, from, end);
        image.SetWord(kBankFirstChannels + 2 * b, static_cast<uint16_t>(start >= 0 ? start - from : 0));
    }
}

// Every channel's records become the reference's. A channel the cloning
// program counts as programmed keeps what that program's record holds, as
// its own write keeps it: the dealer's settings this program has no field
// for go back as read. The fields of a channel in use are encoded over them
// again. Whether the channel decodes a code is worked out as the cloning
// program works it out, so that neither program's write clears the option
// bits the other's sets.
void Channels(cmcEeprom& image, const cmcEeprom& reference, int modelClass) {
    using layout::kChannelS, layout::kChannelX;
    constexpr int32_t kOptionByte = layout::Table(8).offset + 51;
    image.SetByte(kOptionByte, static_cast<uint8_t>((image.GetByte(kOptionByte) & ~0x10) |
                                                    (reference.GetByte(kOptionByte) & 0x10)));
    datChAdj ch(&image);
    datCh dealer(&image);
    for (int32_t n = 0; n < kChannelRows; ++n) {
        ch.Load(modelClass, n);
        dealer.Load(modelClass, n);
        image.Write(kChannelS.Row(n), reference.Data() + kChannelS.Row(n), kChannelS.size);
        image.Write(kChannelX.Row(n), reference.Data() + kChannelX.Row(n), kChannelX.size);
        if (dealer.programmed) dealer.StoreSelf();
        if (ch.InUse())
            ch.Store(modelClass, n);
        else
            ch.Load(modelClass, n);
        dealer.Reload();
        const bool decodes = dealer.ltrBank && dealer.dtmfDec ? dealer.rxCNoDtmf != 0 : dealer.rxCNo != 0;
        NormalizeChannelBits(image, reference, n, modelClass, decodes, dealer.ltrBank, false);
    }
}

// Row n of a kind decoded from the image, laid over the reference's bytes of
// the given places and stored again: every bit the record does not own takes
// the reference's value.
struct Place {
    int32_t at;
    int32_t length;
};
void Rebase(cmcEeprom& image, const cmcEeprom& reference, int32_t kind, int32_t n,
            std::initializer_list<Place> places) {
    datChAdj row(&image);
    row.Load(kind, n);
    for (const Place& p : places)
        image.Write(p.at, reference.Data() + p.at, p.length);
    row.Store(kind, n);
}

void FromReference(cmcEeprom& image, const cmcEeprom& reference, int32_t at, uint8_t mask) {
    image.SetByte(at, static_cast<uint8_t>((image.GetByte(at) & ~mask) | (reference.GetByte(at) & mask)));
}

constexpr int kPmr = 4, kPmrZ = 5;

void SignallingRecords(cmcEeprom& image, const cmcEeprom& reference, int modelClass) {
    using layout::kFiveToneTx, layout::kFiveToneTxCode, layout::kMskIdGroup, layout::kMskCallList;
    using layout::kMskStatusV;
    using layout::kTonePair, layout::kScanListRec, layout::kDigitMemory, layout::kFiveToneRx;
    const bool pmr = modelClass == kPmr || modelClass == kPmrZ;
    for (int32_t n = 0; n < kTonePair.count; ++n)
        Rebase(image, reference, 11, n, {{kTonePair.Row(n), kTonePair.size}});
    for (int32_t n = 0; n < kScanListRec.count; ++n)
        Rebase(image, reference, 10, n, {{kScanListRec.Row(n) + 24, 2}});
    for (int32_t n = 0; n < kDigitMemory.count; ++n)
        Rebase(image, reference, 9, n, {{kDigitMemory.Row(n), kDigitMemory.size}});
    for (int32_t n = 0; n < kFiveToneRx.count; ++n) {
        const int32_t at = kFiveToneRx.Row(n);
        Rebase(image, reference, pmr ? 12 : 15, n, {{at, kFiveToneRx.size}});
        FromReference(image, reference, at + 30, 0x08);
        if (!pmr) {
            FromReference(image, reference, at + 28, 0xFF);
            FromReference(image, reference, at + 30, 0xC0);
            FromReference(image, reference, at + 31, 0x40);
            FromReference(image, reference, at + 32, 0x80);
        }
    }
    if (pmr) {
        for (int32_t n = 0; n < kFiveToneTx.count; ++n)
            Rebase(image, reference, 13, n, {{kFiveToneTx.Row(n), kFiveToneTx.size}});
        image.Write(kFiveToneTxCode.address, reference.Data() + kFiveToneTxCode.address,
                    kFiveToneTxCode.End() - kFiveToneTxCode.address);
    } else {
        for (int32_t n = 0; n < kFiveToneTx.count; ++n)
            FromReference(image, reference, kFiveToneTx.Row(n) + 13, 0x10);
    }
    if (modelClass != kPmrZ) return;
    for (int32_t n = 0; n < kMskIdGroup.count; ++n) {
        const int32_t at = kMskIdGroup.Row(n) + 26;
        FromReference(image, reference, at, 0xFF);
        FromReference(image, reference, at + 1, 0xFF);
        FromReference(image, reference, at + 2, 0xF8);
        FromReference(image, reference, at + 3, 0xF8);
        FromReference(image, reference, at + 4, 0x80);
    }
    for (int32_t n = 0; n < kMskCallList.count; ++n)
        FromReference(image, reference, kMskCallList.Row(n) + 13, 0xC0);
    for (int32_t n = 0; n < kMskStatusV.count; ++n)
        FromReference(image, reference, kMskStatusV.Row(n) + 12, 0x40);
}

} // namespace

void NormalizeImage(cmcEeprom& image, const cmcEeprom& reference, int modelIndex, int mode,
                    cmcEeprom* radioCopy) {
    NormalizeOptions options;
    options.unpack = [radioCopy](cmcEeprom& img, const cmcEeprom&, int, int) {
        UnpackDynamicArea(img, radioCopy);
    };
    options.selections = [](cmcEeprom& img, const cmcEeprom& ref, int modelClass, int) {
        Selections(img, ref, modelClass);
    };
    options.records = [](cmcEeprom& img, const cmcEeprom& ref, int modelClass, int) {
        SignallingRecords(img, ref, modelClass);
        Channels(img, ref, modelClass);
    };
    options.keepKeyFunctionBits = true;
    ::NormalizeImage(image, reference, modelIndex, mode, Packing(), options);
}

int DetectModel(const cmcEeprom& image) {
    return DetectModelIndex(image, kClassBitOrder);
}

std::vector<CarriedBlock> CarriedBlocks(const cmcEeprom& image) {
    struct Found {
        int order; // in the cloning program's packing
        CarriedBlock block;
    };
    std::vector<Found> found;
    if (!IsWorkingLayout(image)) return {};
    const int modelClass = ModelClassOf(DetectModel(image));
    std::vector<uint16_t> seen;
    for (const PtblEntry& e : ReadPtbl(image)) {
        // A lookup finds the first of two entries of one ID; ID 0 names no block.
        if (e.id == 0 || std::find(seen.begin(), seen.end(), e.id) != seen.end()) continue;
        seen.push_back(e.id);
        if (PacksOwnBlock(e.id)) continue;
        const layout::StaticTable* t = layout::FindTable(e.id);
        if (t && !PackedFor(t->when, modelClass)) continue;
        const int64_t from = DynamicOffset(image, e.address);
        const int64_t length = int64_t{e.recordSize} * e.count;
        if (!InDynamicArea(from, length)) continue;
        const uint8_t* bytes = image.Data() + from;
        found.push_back({t ? t->packOrder : std::numeric_limits<int>::max(),
                         {e.id, e.recordSize, e.count, CarriedPosition(e.id), {bytes, bytes + length}}});
    }
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.block.before != b.block.before ? a.block.before < b.block.before : a.order < b.order;
    });
    std::vector<CarriedBlock> blocks;
    for (Found& f : found)
        blocks.push_back(std::move(f.block));
    return blocks;
}

namespace {

// Records k of blocks 56 and 57 name where record k of blocks 60 and 61
// lies, each record of block 58 where block 59 lies: the radio finds the MDC
// status, message and alias texts through them.
void LocateMdcBlocks(cmcEeprom& image) {
    const std::vector<PtblEntry> entries = ReadPtbl(image);
    auto find = [&entries](uint16_t id) -> const PtblEntry* {
        for (const PtblEntry& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    };
    auto put = [&image](const PtblEntry& index, int32_t k, int32_t field, int32_t value) {
        if (field + 2 > index.recordSize) return;
        const int64_t at = DynamicOffset(image, index.address) + int64_t{index.recordSize} * k + field;
        if (InDynamicArea(at, 2)) image.SetWord(static_cast<int32_t>(at), static_cast<uint16_t>(value));
    };
    const struct {
        uint16_t block, index;
        int32_t field;
    } texts[] = {{60, 56, layout::kStatusAddressField}, {61, 57, layout::kMessageAddressField}};
    for (const auto& t : texts) {
        const PtblEntry* block = find(t.block);
        const PtblEntry* index = find(t.index);
        if (!block || !index) continue;
        for (int32_t k = 0; k < std::min(block->count, index->count); ++k)
            put(*index, k, t.field, block->address + block->recordSize * k);
    }
    const PtblEntry* alias = find(59);
    const PtblEntry* where = find(58);
    if (!alias || !where || alias->count == 0) return;
    for (int32_t k = 0; k < where->count; ++k) {
        put(*where, k, 0, alias->address);
        put(*where, k, 2, alias->address + alias->recordSize * (alias->count - 1));
        put(*where, k, 4, alias->count);
    }
}

} // namespace

int Static2Dynamic(cmcEeprom& image, int mode) {
    if (!IsWorkingLayout(image)) return 1;
    const std::vector<CarriedBlock> carried = CarriedBlocks(image);
    // The carried blocks live in the radio part alone: an area that does not
    // take everything is left as it was, so that none of them is lost.
    const std::vector<uint8_t> radio(image.Data(), image.Data() + layout::kDynamicEnd);
    const std::vector<uint8_t> table(image.Data() + layout::kPtblCopy, image.Data() + layout::kImageSize);
    if (::Static2Dynamic(image, mode, GetModelClass(), AdjustLayout(), carried) != 0) {
        std::copy(radio.begin(), radio.end(), image.Data());
        std::copy(table.begin(), table.end(), image.Data() + layout::kPtblCopy);
        return 1;
    }
    LocateMdcBlocks(image);
    return 0;
}

int Static2DynamicInit(cmcEeprom& image) {
    return adj::Static2Dynamic(image, kPackPlain);
}

ImagePacking Packing() {
    return [](cmcEeprom& image) { return adj::Static2DynamicInit(image); };
}

void UnpackDynamicArea(cmcEeprom& image, cmcEeprom* radioCopy) {
    if (!IsWorkingLayout(image)) return;
    CopyRadioBlock(image, radioCopy, false);
    UnpackImage(image, Packing(), AdjustLayout());
}

void ExpandStartupData(cmcEeprom& image, cmcEeprom* radioCopy) {
    if (!IsWorkingLayout(image)) return;
    CopyRadioBlock(image, radioCopy, true);
    ::ExpandStartupData(image, AdjustLayout());
}

int FitsDynamicArea(const cmcEeprom& image, int category, int32_t n, int32_t x) {
    if (category != kChannelCategory) return 1;
    const int64_t room = int64_t{layout::kDynamicEnd} - image.GetWord(layout::kHdrEndAddress);
    const int64_t perChannel = x == kBank127 ? 30 + 22 : 30 + 22 + 6;
    return perChannel * n <= room ? 1 : 0;
}

void SetToleranceLimits(cmcEeprom& image, uint8_t dataVersion, int modelClass) {
    if (modelClass != kLmr || !IsWorkingLayout(image)) return;
    const double t = dataVersion <= 0x10 ? 0.03 : 0.02;
    datChAdj code(&image);
    for (int32_t n = 1; n < kTwoToneCodes; ++n) {
        code.Load(kindAdjTwoTone, n);
        for (int32_t k = 0; k < 2; ++k) {
            const int32_t tone = static_cast<int32_t>(code.doubles[static_cast<size_t>(k)]);
            code.limits[static_cast<size_t>(2 * k)] = Limit(1 - t, tone);
            code.limits[static_cast<size_t>(2 * k + 1)] = Limit(1 + t, tone);
        }
        code.Store(kindAdjTwoTone, n);
    }
}

} // namespace adj
