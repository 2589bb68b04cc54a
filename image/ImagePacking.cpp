/*
 * Rebuilds the dynamic area from the static tables of the image. It zeroes the area, then appends
 * each table of the layout's pack sequence as a block, with bank 127's channel blocks and any
 * carried blocks inserted at their positions. Each block's partition-table entry is collected in a
 * scratch copy at kPtblCopy. Packer keeps two cursors, e_ for bytes used and k_ for entries
 * written, which every append advances together, and an overflow flag that stops the sequence at
 * the first block that does not fit. The partition table and the maker signature follow the last
 * block, and header words record where they lie.
 */
#include "image/ImagePacking.h"

#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/DynamicCapacity.h"
#include "image/ImageLayout.h"
#include "image/LayoutProfile.h"
#include "image/PartitionTable.h"
#include "image/cmcEeprom.h"
#include "platform/Fatal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

using layout::StaticTable;

// Addresses are kBase plus the offset into the area, so a block at offset e_ is addressed by its
// own position in the image.
constexpr int32_t kBase = layout::kDynamicStart;
constexpr int kLtr = 2, kP25 = 3, kPmrZ = 5;
// Tested in byte kBankFlags; it changes the bank-127 count only in clone-write mode.
constexpr uint8_t kWidenBank127 = 0x40;
constexpr int32_t kSignatureLength = sizeof layout::kMakerSignature - 1; // no terminator in the image

// Big-endian: the bytes 0x12 0x34 give 0x1234.
uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Stores only the low 16 bits of v, high byte first.
void PutWord(uint8_t* p, int32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// The counts packing goes by, as the accessors give them: never more rows
// than the tables hold, so that no count makes packing read past a table.
struct Counts {
    int32_t total = 0;    // channels of all banks
    int32_t bank127 = 0;  // channels of bank 127
    int32_t below127 = 0; // channels of banks 0..126
    int32_t pool = 0;     // used repeater-pool entries
};

// Bank 127's count is capped at the total, so below127 never goes negative: a total of 10 with a
// bank count of 12 gives bank127 10 and below127 0.
Counts CountsOf(const cmcEeprom& image) {
    Counts c;
    c.total = GetTotalBankChannels(image);
    c.bank127 = std::min(GetBankChannelCount(image, layout::kBanks - 1), c.total);
    c.below127 = c.total - c.bank127;
    c.pool = GetTotalSiteChannels(image);
    return c;
}

class Packer {
public:
    // The counts are read once here, before Run clears the dynamic area.
    Packer(cmcEeprom& image, int mode, int modelClass, const layout::LayoutProfile& layout,
           std::span<const CarriedBlock> carried)
        : eeprom_(image), image_(image.Data()), mode_(mode), class_(modelClass), layout_(layout),
          counts_(CountsOf(image)), carried_(carried) {}

    int Run() {
        // Zeroing first means bytes behind the last block are always 0, whatever the area held
        // before.
        std::memset(image_ + layout::kDynamicStart, 0, layout::kDynamicEnd - layout::kDynamicStart);
        PutWord(image_ + layout::kHdrBase, kBase);
        for (const StaticTable* t : layout_.PackSequence()) {
            // Bank 127's blocks go right in front of the block at this position, after any carried
            // blocks due before the first bank-127 block.
            if (t->packOrder == layout_.BlockAfterBank127()) {
                if (!Carry(layout_.Bank127Blocks().front().packOrder)) break;
                PackBank127();
                if (overflow_) break;
                // The header records the address just behind the bank-127 blocks.
                PutWord(image_ + layout::kHdrBlock3Address, Address());
            }
            // Carried blocks due here are placed even when the table itself is skipped for this
            // model class.
            if (!Carry(t->packOrder)) break;
            if (!PackedFor(t->when, class_)) continue;
            if (!Append(t->id, *t, 0, CountOf(*t))) break;
        }
        // With the largest position, every carried block not yet placed goes behind all tables.
        if (!overflow_) Carry(std::numeric_limits<int>::max());
        if (overflow_) return 1;

        uint8_t* table = image_ + layout::kPtblCopy;
        // Ends the program on two entries with one ID, before anything of the table reaches the
        // area.
        CheckPtblDuplicates(table, k_);
        const int32_t length = layout::kPtblEntrySize * k_;
        if (!Fits(length)) return 1;
        // The table's own entry goes in the header and is not counted in k_.
        WritePtblEntry(image_ + layout::kHdrOwnEntry,
                       {layout::kPtblId, static_cast<uint16_t>(layout::kPtblEntrySize),
                        static_cast<uint16_t>(k_), static_cast<uint16_t>(Address())});
        std::memcpy(image_ + layout::kDynamicStart + e_, table, static_cast<size_t>(length));
        e_ += length;

        if (!Fits(kSignatureLength)) return 1;
        std::memcpy(image_ + layout::kDynamicStart + e_, layout::kMakerSignature, kSignatureLength);
        e_ += kSignatureLength;
        // The end address is the first byte behind the signature.
        PutWord(image_ + layout::kHdrEndAddress, Address());
        return 0;
    }

private:
    int32_t Address() const { return kBase + e_; }
    bool Fits(int64_t length) const { return layout_.Fits(Address(), length); }

    // Returns 0 for a count kind outside the switch.
    int32_t CountOf(const StaticTable& t) const {
        switch (t.count) {
        case layout::PackCount::Whole:
            return t.records;
        case layout::PackCount::ChannelsBelowBank127:
            return counts_.below127;
        case layout::PackCount::UsedPool:
            return std::min(counts_.pool, t.records);
        case layout::PackCount::AllChannels:
            return std::min(counts_.total, t.records);
        }
        return 0;
    }

    // What packing spends behind the bank-127 blocks: the blocks after them,
    // the partition table with every entry, the signature.
    int64_t BytesBehindBank127() const {
        int64_t bytes = kSignatureLength;
        // The bank-127 entries are not yet written when PackBank127 asks, so they are counted
        // here.
        int32_t entries = k_ + static_cast<int32_t>(layout_.Bank127Blocks().size());
        for (const StaticTable* t : layout_.PackSequence()) {
            // Tables packed from BlockAfterBank127 onward lie behind bank 127; tables skipped for
            // the class cost nothing.
            if (t->packOrder < layout_.BlockAfterBank127() || !PackedFor(t->when, class_)) continue;
            bytes += int64_t{t->recordSize} * CountOf(*t);
            ++entries;
        }
        // Every carried block not yet placed is counted, including those due before later
        // positions.
        for (size_t i = carriedDone_; i < carried_.size(); ++i) {
            bytes += static_cast<int64_t>(carried_[i].bytes.size());
            ++entries;
        }
        return bytes + int64_t{layout::kPtblEntrySize} * entries;
    }

    // How many channel records a clone write with the widen flag sends as
    // blocks 4 and 5.
    int32_t WidenedCount() const {
        // The rows left in the channel table behind banks 0..126: with 1000 rows and 940 below
        // bank 127, at most 60.
        const int32_t most = layout::kChannelRows - counts_.below127;
        if (layout_.GetRules().widen == layout::WidenRule::WholeArea) {
            // As many as leave room for everything behind them, never fewer
            // than the bank's own: those overflow as they would unwidened.
            const int64_t room = layout::kDynamicEnd - Address() - BytesBehindBank127();
            // Negative room gives 0 records, and the max below then falls back to the bank's own
            // count.
            const int64_t fit = room < 0 ? 0 : room / layout::kBank127BytesPerChannel;
            return static_cast<int32_t>(std::max<int64_t>(counts_.bank127, std::min<int64_t>(most, fit)));
        }
        // Under the other rule, MaxFittingCount is asked for the channel category given the rows
        // free after all channels; the result is cut to most and then shrunk one at a time until
        // the bytes fit.
        const int32_t u =
            MaxFittingCount(eeprom_, kCategoryChannel, layout::kChannelRows - counts_.total, kBank127Mode);
        int32_t v = std::max(0, std::min(most, u));
        while (!Fits(int64_t{layout::kBank127BytesPerChannel} * v))
            --v;
        return v;
    }

    // Bank 127's channels go as blocks 4 and 5; a clone write with the widen
    // flag sends more channel records behind banks 0..126.
    void PackBank127() {
        const bool widen = (image_[layout::kBankFlags] & kWidenBank127) != 0;
        // With no bank-127 channels and no widen flag, neither block nor its entry is packed.
        if (counts_.bank127 == 0 && !widen) return;
        // Only a clone write widens; plain packing ignores the flag.
        const int32_t v = mode_ == kPackCloneWrite && widen ? WidenedCount() : counts_.bank127;
        // One size check for all v channels before any bank-127 block is appended.
        if (!Fits(int64_t{layout::kBank127BytesPerChannel} * v)) {
            overflow_ = true;
            return;
        }
        for (const layout::Bank127Block& b : layout_.Bank127Blocks())
            if (!Append(b.id, layout_.Get(b.table), counts_.below127, v)) return;
    }

    // Appends `count` records of table t from record `first` as block `id`.
    bool Append(uint16_t id, const StaticTable& t, int32_t first, int32_t count) {
        const int32_t length = t.recordSize * count;
        // Room checks both the bytes and a free partition-table slot.
        if (!Room(length)) return false;
        // The hook runs before the records are copied, with the address the block is about to get.
        if (layout_.GetRules().fillDerived) layout_.GetRules().fillDerived(image_, id, Address());
        // The address is left 0 here because Place fills it from the cursor.
        Place({id, static_cast<uint16_t>(t.recordSize), static_cast<uint16_t>(count), 0},
              image_ + t.Record(first), length);
        return true;
    }

    // Appends the carried blocks that go in front of packing position `upTo`.
    bool Carry(int upTo) {
        // Carried blocks are taken in the given order: one due at a later position stops the loop,
        // and blocks listed behind it wait with it.
        for (; carriedDone_ < carried_.size() && carried_[carriedDone_].before <= upTo; ++carriedDone_) {
            const CarriedBlock& b = carried_[carriedDone_];
            const int32_t length = static_cast<int32_t>(b.bytes.size());
            if (!Room(length)) return false;
            Place({b.id, b.recordSize, b.count, 0}, b.bytes.data(), length);
        }
        return true;
    }

    // Whether one more block of `length` bytes fits, with its entry; else overflow.
    bool Room(int64_t length) {
        if (Fits(length) && k_ < layout::kPtblMaxEntries) return true;
        overflow_ = true;
        return false;
    }

    // A zero-length block still gets its entry, at the current address, and uses no bytes.
    void Place(PtblEntry entry, const uint8_t* bytes, int32_t length) {
        entry.address = static_cast<uint16_t>(Address());
        WritePtblEntry(image_ + layout::kPtblCopy + layout::kPtblEntrySize * k_, entry);
        if (length > 0) std::memcpy(image_ + layout::kDynamicStart + e_, bytes, static_cast<size_t>(length));
        e_ += length;
        ++k_;
    }

    cmcEeprom& eeprom_;
    uint8_t* image_;
    int mode_;
    int class_;
    const layout::LayoutProfile& layout_;
    Counts counts_;
    std::span<const CarriedBlock> carried_;
    // Index into carried_ of the next block to place.
    size_t carriedDone_ = 0; // carried blocks appended
    int32_t e_ = 0;          // bytes used from the start of the dynamic area
    int32_t k_ = 0;          // entries written
    bool overflow_ = false;
};

} // namespace

bool PackedFor(layout::PackWhen when, int modelClass) {
    switch (when) {
    case layout::PackWhen::Always:
        return true;
    case layout::PackWhen::Never:
        return false;
    case layout::PackWhen::LtrOnly:
        return modelClass == kLtr;
    case layout::PackWhen::P25Only:
        return modelClass == kP25;
    case layout::PackWhen::NotPmrZ:
        return modelClass != kPmrZ;
    }
    return false;
}

void CheckPtblDuplicates(const uint8_t* table, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t id = Word(table + layout::kPtblEntrySize * i);
        for (int32_t j = i + 1; j < count; ++j) {
            if (Word(table + layout::kPtblEntrySize * j) != id) continue;
            char text[128];
            std::snprintf(
                text, sizeof text,
                "### BoobyTrap ###\nError Detect in Static2Dynaimc Sequence.\n\nDuplicate PTBL-ID : '%d'",
                static_cast<int>(id));
            plat::Fatal(text);
        }
    }
}

int Static2Dynamic(cmcEeprom& image, int mode, int modelClass, const layout::LayoutProfile& layout,
                   std::span<const CarriedBlock> carried) {
    if (!IsWorkingLayout(image)) return 1;
    return Packer(image, mode, modelClass, layout, carried).Run();
}

int Static2Dynamic(cmcEeprom& image, int mode, int modelClass, const layout::LayoutProfile& layout) {
    return Static2Dynamic(image, mode, modelClass, layout, {});
}

int Static2Dynamic(cmcEeprom& image, int mode, int modelClass) {
    return Static2Dynamic(image, mode, modelClass, layout::CloningLayout());
}

int Static2Dynamic(cmcEeprom& image, int mode) {
    return Static2Dynamic(image, mode, GetModelClass());
}

int Static2DynamicInit(cmcEeprom& image, int modelClass) {
    return Static2Dynamic(image, kPackPlain, modelClass);
}

int Static2DynamicInit(cmcEeprom& image) {
    return Static2Dynamic(image, kPackPlain);
}

ImagePacking PackingFor(int modelClass) {
    return [modelClass](cmcEeprom& image) { return Static2DynamicInit(image, modelClass); };
}
