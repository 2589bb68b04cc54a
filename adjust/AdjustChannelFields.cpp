/*
 * Maps each channel field to where the adjustment record keeps it. A field first goes to one of
 * the record's bit columns, when this program keeps that column. Otherwise it goes to a getter and
 * setter pair from a table built at compile time. Bits reads or writes a run of bits in one member
 * and leaves the other bits alone, and Whole treats a member as one integer. The lockout joins two
 * runs of optionP. Get and Set always try the bit column first, and a field with neither place
 * reads 0 and ignores writes.
 */
#include "adjust/AdjustChannelFields.h"

#include <array>
#include <cstddef>
#include <optional>
#include <type_traits>

namespace adj {
namespace {

// A pair of null pointers means the record has no such field; every table slot left unassigned
// holds one.
struct Access {
    int32_t (*get)(const datChAdj&) = nullptr;
    void (*set)(datChAdj&, int32_t) = nullptr;
};

// Bits first..first + width - 1 of a member; the other bits stay.
template <auto M, int First, int Width> int32_t GetBits(const datChAdj& r) {
    constexpr uint32_t mask = (1u << Width) - 1u;
    // For Log (first 2, width 4), the mask is 15, and a word of 0x3C gives (0x3C >> 2) & 15 = 15.
    return static_cast<int32_t>(static_cast<uint32_t>(r.*M) >> First & mask);
}
template <auto M, int First, int Width> void SetBits(datChAdj& r, int32_t v) {
    using T = std::remove_reference_t<decltype(r.*M)>;
    constexpr uint32_t mask = (1u << Width) - 1u;
    const uint32_t word = static_cast<uint32_t>(r.*M);
    // The run is cleared, then the value is cut to the width and shifted in, so a too-wide value
    // cannot reach neighbouring bits; Position (first 0, width 2) given 5 stores 1.
    r.*M = static_cast<T>((word & ~(mask << First)) | (static_cast<uint32_t>(v) & mask) << First);
}
template <auto M, int First, int Width>
constexpr Access Bits{&GetBits<M, First, Width>, &SetBits<M, First, Width>};

template <auto M>
constexpr Access Whole{[](const datChAdj& r) { return static_cast<int32_t>(r.*M); },
                       [](datChAdj& r, int32_t v) {
                           using T = std::remove_reference_t<decltype(r.*M)>;
                           // The value is converted to the member's own type without any range
                           // check.
                           r.*M = static_cast<T>(v);
                       }};

// The lockout choice is P bits 7-8 (G0 bits 2-3) below P bits 9-11 (G17
// bits 0-2). P bits 5-6 below them are the RF power's, which the lockout
// never reads nor writes.
constexpr Access kLockout{
    [](const datChAdj& r) {
        // With optionP bits 7 and 9 set (0x280), the low part is (0x280 >> 7) & 3 = 1, the high
        // part is ((0x280 >> 9) & 7) << 2 = 4, and the choice is 5.
        return static_cast<int32_t>((r.optionP >> 7 & 3u) | (r.optionP >> 9 & 7u) << 2);
    },
    [](datChAdj& r, int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Writing 5 sets P bit 7 (5 & 3 = 1) and P bit 9 (5 >> 2 = 1); the clearing mask spares
        // bits 5-6 and the rest of the word.
        r.optionP = (r.optionP & ~(3u << 7 | 7u << 9)) | (u & 3u) << 7 | (u >> 2 & 7u) << 9;
    },
};

// An immediately invoked constexpr lambda fills the table, so it is a compile-time constant
// indexed by the field's value.
constexpr auto kAccess = [] {
    std::array<Access, static_cast<size_t>(ChField::Count)> t{};
    auto at = [&t](ChField f, Access a) { t[static_cast<size_t>(f)] = a; };
    at(ChField::RxInhibit, Bits<&datChAdj::flagC, 0, 1>);
    at(ChField::TxInhibit, Bits<&datChAdj::flagC, 1, 1>);
    at(ChField::Narrow, Bits<&datChAdj::optionP, 0, 1>);
    at(ChField::Compander, Bits<&datChAdj::optionP, 1, 1>);
    at(ChField::AutoChScan, Bits<&datChAdj::optionP, 2, 1>);
    at(ChField::PowerSave, Bits<&datChAdj::optionP, 3, 1>);
    at(ChField::Tot, Bits<&datChAdj::optionP, 4, 1>);
    at(ChField::RfPower, Bits<&datChAdj::optionP, 5, 2>);
    at(ChField::Lockout, kLockout);
    at(ChField::ScanMember, Whole<&datChAdj::groupBits>);
    at(ChField::ScanInc, Whole<&datChAdj::optionR>);
    at(ChField::AutoReset, Bits<&datChAdj::optionW, 0, 2>);
    at(ChField::Log, Bits<&datChAdj::optionW, 2, 4>);
    at(ChField::Monitor, Bits<&datChAdj::optionW, 6, 4>);
    at(ChField::Select, Bits<&datChAdj::optionW, 10, 2>);
    at(ChField::Call, Bits<&datChAdj::optionW, 12, 1>);
    at(ChField::Ptt, Bits<&datChAdj::optionW, 13, 1>);
    at(ChField::ChMute, Bits<&datChAdj::optionW, 14, 1>);
    at(ChField::ScrambleMode, Bits<&datChAdj::optionW, 15, 2>);
    at(ChField::TwoTone, Whole<&datChAdj::twoTone>);
    at(ChField::RxCode, Whole<&datChAdj::rxCNo>);
    at(ChField::Form, Whole<&datChAdj::formZuro>);
    at(ChField::RptCode, Whole<&datChAdj::rptC>);
    at(ChField::RptLong, Bits<&datChAdj::rptL, 0, 1>);
    at(ChField::StnCode, Whole<&datChAdj::stnC>);
    at(ChField::StnLong, Bits<&datChAdj::stnL, 0, 1>);
    at(ChField::IdCode, Whole<&datChAdj::idC>);
    at(ChField::IdLong, Bits<&datChAdj::idL, 0, 1>);
    at(ChField::Position, Bits<&datChAdj::pos, 0, 2>);
    at(ChField::MskSignal, Bits<&datChAdj::optionQ, 0, 1>);
    at(ChField::SendStatus, Bits<&datChAdj::optionQ, 1, 1>);
    at(ChField::NoRepeater, Bits<&datChAdj::optionQ, 2, 1>);
    at(ChField::DigitalMode, Bits<&datChAdj::optionQ, 3, 2>);
    at(ChField::SqlType, Bits<&datChAdj::optionQ, 5, 2>);
    at(ChField::FastMute, Bits<&datChAdj::optionQ, 7, 1>);
    at(ChField::UnitId, Whole<&datChAdj::unitId>);
    at(ChField::TgList, Whole<&datChAdj::tgList>);
    return t;
}();

// A field at or past Count gets the null pair instead of reading past the end of the table.
const Access& AccessOf(ChField f) {
    static constexpr Access kNone{};
    return f < ChField::Count ? kAccess[static_cast<size_t>(f)] : kNone;
}

// A bit column this program has: its value among the record's bit columns.
std::optional<size_t> KeptBitColumn(ChField f) {
    // A column the record layout lists but this program does not keep falls through to the access
    // table.
    const std::optional<size_t> i = BitColumnOf(f);
    if (!i || !kChannelBitColumns[*i].InAdjust()) return std::nullopt;
    return i;
}

} // namespace

bool AdjustChannelFields::Keeps(ChField field) {
    // A field counts as kept when it has a bit column of this program or a getter in the table.
    return KeptBitColumn(field) || AccessOf(field).get != nullptr;
}

int32_t AdjustChannelFields::Get(ChField field) const {
    // The bit column wins over the table, so at most one of the two ever answers for a field.
    if (const std::optional<size_t> i = KeptBitColumn(field)) return record_->bitColumns[*i];
    const Access& a = AccessOf(field);
    return a.get ? a.get(*record_) : 0;
}

void AdjustChannelFields::Set(ChField field, int32_t value) {
    // Set follows the same order as Get, so a field is read from and written to the same place.
    if (const std::optional<size_t> i = KeptBitColumn(field))
        record_->bitColumns[*i] = value;
    else if (const Access& a = AccessOf(field); a.set)
        a.set(*record_, value);
}

} // namespace adj
