/*
 * Reads and writes the radio's partition table, whose entries hold big-endian words. Radio
 * addresses are turned into image offsets through the base word in the header. ForEachPtblEntry
 * finds the table through the header's own entry and hands each entry on. It copies only the bytes
 * that lie inside the dynamic area. LoadPtbl copies the entries into the working copy, ReadPtbl
 * collects them, and FindPtblEntry searches a table that is already in memory.
 */
#include "image/PartitionTable.h"

#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"

#include <algorithm>
#include <cstring>

namespace {

// The high byte comes first, so bytes 0x12 0x34 give 0x1234.
uint16_t Word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

void PutWord(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

} // namespace

PtblEntry ReadPtblEntry(const uint8_t* entry) {
    return {Word(entry), Word(entry + 2), Word(entry + 4), Word(entry + 6)};
}

void WritePtblEntry(uint8_t* entry, const PtblEntry& e) {
    PutWord(entry, e.id);
    PutWord(entry + 2, e.recordSize);
    PutWord(entry + 4, e.count);
    PutWord(entry + 6, e.address);
}

int64_t DynamicOffset(const cmcEeprom& image, int64_t address) {
    // The base word is subtracted and the start of the dynamic area is added: with base 0x100 and
    // address 0x180, the result is kDynamicStart + 0x80.
    return address - image.GetWord(layout::kHdrBase) + layout::kDynamicStart;
}

bool InDynamicArea(int64_t offset, int64_t length) {
    return offset >= layout::kDynamicStart && length >= 0 && offset + length <= layout::kDynamicEnd;
}

bool IsWorkingLayout(const cmcEeprom& image) {
    return image.GetSize() == layout::kImageSize;
}

int32_t PtblEntryCount(const cmcEeprom& image) {
    // A large count in the header is clamped to the table's capacity.
    return std::min<int32_t>(image.GetWord(layout::kHdrOwnEntry + 4), layout::kPtblMaxEntries);
}

namespace {

// Calls take(i, entry) for each of the radio's entries, with its 10 bytes as
// the table supplies them (what it does not supply reads 0). False when the
// header holds no own entry.
template <typename Take> bool ForEachPtblEntry(const cmcEeprom& eeprom, Take take) {
    if (!IsWorkingLayout(eeprom)) return false;
    const uint8_t* image = eeprom.Data();
    const uint8_t* own = image + layout::kHdrOwnEntry;
    if (own[0] != 0 || own[1] != layout::kPtblId) return false;
    const PtblEntry self = ReadPtblEntry(own);
    // Bytes are copied at most an entry's size, so a larger record size cannot overrun `entry`.
    // Rows still lie recordSize apart: with 12, ten bytes are read every 12.
    const int32_t size = std::min<int32_t>(self.recordSize, layout::kPtblEntrySize);
    const int32_t count = std::min<int32_t>(self.count, layout::kPtblMaxEntries);
    const int64_t source = DynamicOffset(eeprom, self.address);
    for (int32_t i = 0; i < count; ++i) {
        // Whatever the radio's entry does not supply reads as empty, so that
        // no entry of an earlier image can be found in this one.
        uint8_t entry[layout::kPtblEntrySize] = {};
        const int64_t at = source + int64_t{self.recordSize} * i;
        // A row outside the dynamic area stays all zero.
        if (InDynamicArea(at, size)) std::memcpy(entry, image + at, static_cast<size_t>(size));
        take(i, entry);
    }
    return true;
}

} // namespace

int LoadPtbl(cmcEeprom& eeprom) {
    // The bool becomes 1 or 0; on 0 no row has been copied.
    return ForEachPtblEntry(eeprom, [&eeprom](int32_t i, const uint8_t* entry) {
        std::memcpy(eeprom.Data() + layout::kPtblCopy + layout::kPtblEntrySize * i, entry,
                    layout::kPtblEntrySize);
    });
}

std::vector<PtblEntry> ReadPtbl(const cmcEeprom& image) {
    std::vector<PtblEntry> entries;
    ForEachPtblEntry(image,
                     [&entries](int32_t, const uint8_t* entry) { entries.push_back(ReadPtblEntry(entry)); });
    return entries;
}

const uint8_t* FindPtblEntry(const uint8_t* table, int32_t count, uint16_t id) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + layout::kPtblEntrySize * i;
        if (Word(entry) == id) return entry;
    }
    return nullptr;
}
