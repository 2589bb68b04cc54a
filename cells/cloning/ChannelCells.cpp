// The columns of the memory-channel sheets (ids 124..200): every value lives
// in the row's channel records (S, X and the scan-list bitmaps), which the
// frame has decoded into its row record for the current model's class. Most
// columns are one row field through one converter and are given as a table;
// the rest are small functions below it.
#include "cells/cloning/ChannelCells.h"

#include "cells/ChannelFields.h"
#include "cells/ProgramRow.h"

#include "cells/CellFields.h"
#include "cells/CellFrame.h"
#include "cells/CellIds.h"
#include "cells/CellVocabulary.h"
#include "cells/CodeConv.h"
#include "cells/ConvSupport.h"
#include "cells/FieldForm.h"
#include "cells/FreqToneConv.h"
#include "cells/ListConv.h"
#include "cells/NumberConv.h"
#include "cells/TextCell.h"
#include "cells/cloning/CloningCells.h"
#include "cells/cmcCellObj.h"
#include "image/BankSite.h"
#include "image/RecordLayout.h"
#include "image/datCh.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Horizontal alignment codes that AlignH writes into the cell layout's horizontal bits. ShowUnused
// also shifts the centre code two places up to fill the vertical bits.
constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;

// Bit 6 of the byte that also holds reference C's switch: the scan-list columns are in use.
constexpr int32_t kScanListSwitchBit = 6;

// List names shared by several columns: kOnOff2 by the plain on/off columns, and kAbcCode by the
// repeater, station and id code columns. kSameAsReceive is what TransmitNacCell shows when the
// transmit NAC equals the receive NAC.
constexpr const char* kOnOff2 = "GI_Sheet_Sel_Misc_OnOff2";
constexpr const char* kAbcCode = "GI_Sheet_Sel_RxC_AbcCode";
constexpr const char* kSameAsReceive = "<-";

// ---- the cloning program's row as the columns see it ----

struct MemberRef {
    // A getter and setter pair over one datCh member. bound tells an entry filled by Member apart
    // from the default entries that kMembers leaves for unlisted fields; the static_assert after
    // kColumns checks it.
    int32_t (*get)(const datCh&) = nullptr;
    void (*set)(datCh&, int32_t) = nullptr;
    bool bound = false;
};

// Widens the member to int32_t whatever its own integer type, so every field reads through one
// signature.
template <auto M> int32_t GetMember(const datCh& r) {
    return static_cast<int32_t>(r.*M);
}
// Casts back to the member's own type, so a value too wide for it is narrowed by the static_cast
// rather than rejected.
template <auto M> void SetMember(datCh& r, int32_t v) {
    using T = std::remove_reference_t<decltype(r.*M)>;
    r.*M = static_cast<T>(v);
}
template <auto M> constexpr MemberRef Member{&GetMember<M>, &SetMember<M>, true};

// Built at compile time and indexed by ChField. A field not listed here keeps null get and set and
// bound false. RowFields then reads it as 0 and ignores writes to it, unless it is a bit column.
constexpr auto kMembers = [] {
    std::array<MemberRef, static_cast<size_t>(ChField::Count)> t{};
    auto at = [&t](ChField f, MemberRef r) { t[static_cast<size_t>(f)] = r; };
    at(ChField::RxInhibit, Member<&datCh::rxFreqTopBit>);
    at(ChField::TxInhibit, Member<&datCh::txFreqTopBit>);
    at(ChField::Narrow, Member<&datCh::chBitS12b6>);
    at(ChField::Compander, Member<&datCh::chBitX3b4>);
    at(ChField::PowerSave, Member<&datCh::chBitX0b7>);
    at(ChField::Tot, Member<&datCh::chBitX0b4>);
    at(ChField::RfPower, Member<&datCh::chX0Low2>);
    at(ChField::Lockout, Member<&datCh::chCombo5>);
    at(ChField::ScanMember, Member<&datCh::scanMember>);
    at(ChField::AutoChScan, Member<&datCh::chBitX3b0>);
    at(ChField::AutoReset, Member<&datCh::chX2Low>);
    at(ChField::TwoTone, Member<&datCh::twoTone>);
    at(ChField::Log, Member<&datCh::chX1High>);
    at(ChField::ScanInc, Member<&datCh::chX1b1>);
    at(ChField::ScanList, Member<&datCh::scanList>);
    at(ChField::ScanListSel, Member<&datCh::chX0b5>);
    at(ChField::ScrambleMode, Member<&datCh::scrambleMode>);
    at(ChField::SqlTight, Member<&datCh::sqlTight>);
    at(ChField::RxCode, Member<&datCh::rxCNo>);
    at(ChField::Monitor, Member<&datCh::chCombo4>);
    at(ChField::Select, Member<&datCh::chX2Top2>);
    at(ChField::Call, Member<&datCh::chX2b3>);
    at(ChField::Ptt, Member<&datCh::chX2b2>);
    at(ChField::ChMute, Member<&datCh::chX1b0>);
    at(ChField::Form, Member<&datCh::formZuro>);
    at(ChField::RptCode, Member<&datCh::rptC>);
    at(ChField::RptLong, Member<&datCh::rptL>);
    at(ChField::StnCode, Member<&datCh::stnC>);
    at(ChField::StnLong, Member<&datCh::stnL>);
    at(ChField::IdCode, Member<&datCh::idC>);
    at(ChField::IdLong, Member<&datCh::idL>);
    at(ChField::Position, Member<&datCh::pos>);
    at(ChField::RxCodeDtmf, Member<&datCh::rxCNoDtmf>);
    at(ChField::DtmfDecode, Member<&datCh::dtmfDec>);
    at(ChField::MskSignal, Member<&datCh::chX3b3>);
    at(ChField::SendStatus, Member<&datCh::chX3b1>);
    at(ChField::NoRepeater, Member<&datCh::chX3b2>);
    at(ChField::DigitalMode, Member<&datCh::chS12Low2>);
    at(ChField::UnitId, Member<&datCh::unitId>);
    at(ChField::TgList, Member<&datCh::tgList>);
    at(ChField::FastMute, Member<&datCh::chX17b7>);
    at(ChField::SqlType, Member<&datCh::chX17b45>);
    return t;
}();

// Every field is one member of the row, a bit column's its value among the row's bit columns.
class RowFields final : public ChannelRowFields {
public:
    // Holds a reference to the frame's row, so the row must outlive this object; FrameFields keeps
    // one for the frame's own row.
    explicit RowFields(datCh& row) : row_(row) {}
    // A field counts as present if it is a bit column or has a bound getter in kMembers.
    bool Has(ChField f) const override { return BitColumnOf(f) || Ref(f).get != nullptr; }
    // Bit columns are looked up before kMembers, so a field that is a bit column never reaches its
    // member entry. A field with neither reads as 0.
    int32_t Get(ChField f) const override {
        if (const std::optional<size_t> i = BitColumnOf(f)) return row_.bitColumns[*i];
        return Ref(f).get ? Ref(f).get(row_) : 0;
    }
    // A write to a field that is neither a bit column nor bound is silently dropped.
    void Set(ChField f, int32_t v) override {
        if (const std::optional<size_t> i = BitColumnOf(f))
            row_.bitColumns[*i] = v;
        else if (Ref(f).set)
            Ref(f).set(row_, v);
    }
    datTone& RxTone() override { return row_.rxTone; }
    datTone& TxTone() override { return row_.txTone; }
    std::span<uint8_t> Name() override { return row_.name; }

private:
    // Guards the kMembers index: any field at or past Count gets the empty kNone, whose null get
    // and set make it absent.
    static const MemberRef& Ref(ChField f) {
        static constexpr MemberRef kNone{};
        return f < ChField::Count ? kMembers[static_cast<size_t>(f)] : kNone;
    }
    datCh& row_;
};

// The request's row: the program's own record where the program has one,
// else the frame's; null for a row not loaded in the program's record.
class FrameFields {
public:
    // own_ wraps the frame's row at construction. It is only used when the frame has no program
    // row.
    explicit FrameFields(CellFrame& f) : frame_(f), own_(f.row) {}
    ChannelRowFields* operator->() const { return fields(); }
    explicit operator bool() const { return fields() != nullptr; }
    ChannelRowFields& operator*() const { return *fields(); }
    // Three cases. With no program row, the frame's own row is stored. With a loaded program row,
    // that row stores and reloads itself. With a program row that is not loaded, nothing is
    // written.
    void Store() const {
        if (!frame_.programRow)
            frame_.StoreRow();
        else if (frame_.programRowLoaded)
            frame_.programRow->StoreAndReload();
    }

private:
    // Null exactly when a program row exists but is not loaded. operator bool is then false, and
    // every caller returns before dereferencing.
    ChannelRowFields* fields() const {
        if (!frame_.programRow) return &own_;
        return frame_.programRowLoaded ? frame_.programRow->ChannelFields() : nullptr;
    }
    CellFrame& frame_;
    mutable RowFields own_;
};

// Reads one field of the request's row, or 0 when no row is loaded. DigitalMode and GreyAfter
// therefore treat a missing row as analog with DTMF decode off.
int32_t RowField(CellFrame& f, ChField field) {
    FrameFields row(f);
    return row ? row->Get(field) : 0;
}

// The cell's id among the cloning program's, which the columns are listed by.
int32_t ColumnId(const CellFrame& f) {
    // When the engine already speaks the cloning vocabulary, the id is used as is. Otherwise the
    // cell is found by name in the cloning vocabulary, giving 0 when the name is absent there.
    const CellVocabulary& ours = f.engine.Vocabulary();
    if (&ours == &CloningCellVocabulary()) return f.cellId;
    return CloningCellVocabulary().FindCell(ours.CellName(f.cellId)).value_or(0);
}

// ---- what the columns share ----

void AlignH(CellFrame& f, int32_t alignment) {
    // Clears only the horizontal-alignment bits and ORs in the code, leaving the other layout
    // bits. The code must fit inside kAlignHMask.
    f.cell.layout = static_cast<uint8_t>((f.cell.layout & ~cmcCellObj::kAlignHMask) | alignment);
}

// The digital mode of the row (CL_Mch_Dig_Sig): 0 analog, 3 digital only.
int32_t DigitalMode(CellFrame& f) {
    // Masking with 3 keeps the mode in 0..3, so it can always select one bit of a Modes mask.
    return RowField(f, ChField::DigitalMode) & 3;
}

// Digital modes (as bits) in which a column is grey.
constexpr uint8_t Modes(std::initializer_list<int32_t> modes) {
    // Mode m sets bit m. For example, Modes({2, 3}) is 4 | 8 = 12, and GreyAfter greys a row in
    // mode 2 because bit 2 of 12 is set.
    uint8_t bits = 0;
    for (int32_t m : modes)
        bits = static_cast<uint8_t>(bits | 1u << m);
    return bits;
}

// Tests bank flag B of the bank the frame's range belongs to, in the open image.
bool OpenBankIsLtr(const CellFrame& f) {
    return IsBankFlagB(f.image, f.bankRange.number);
}

// The PMR-Z columns that only some rows use: with the MSK signalling on, a
// signalling field needs the no-repeater choice and a station field is not
// used; with it off, the MSK fields are not used. Other models use them all.
enum class Gate : uint8_t { None, Signalling, Station, Msk, ScanListSwitch };

// Signalling is open when the MSK signalling is off, or on with no-repeater chosen, or on any
// model other than PMR-Z. The scan-list switch is read from the image's reference-C flag byte on
// every model. Gate::None falls through to true.
bool GateOpen(const CellFrame& f, Gate gate) {
    switch (gate) {
    case Gate::Signalling:
        return f.sigOff || (f.noRepeater && f.sigOn) || !f.model.pmrZ;
    case Gate::Station:
        return f.sigOff || !f.model.pmrZ;
    case Gate::Msk:
        return f.sigOn || !f.model.pmrZ;
    case Gate::ScanListSwitch:
        return field::GetFlag(f.image, layout::kRefCFlags, kScanListSwitchBit);
    case Gate::None:
        break;
    }
    return true;
}

// A column the row does not use edits nothing: blank, centred and grey.
void ShowUnused(CellFrame& f) {
    // The empty text is shown for every request. Alignment and grey are only applied when the
    // request draws on a canvas. Centring both ways ORs 1 | 1 << 2 = 5 into the cleared bits.
    f.Show(std::string());
    if (!f.request.canvas) return;
    f.cell.layout =
        static_cast<uint8_t>((f.cell.layout & ~(cmcCellObj::kAlignHMask | cmcCellObj::kAlignVMask)) |
                             kAlignCentre | kAlignCentre << 2);
    f.Grey();
}

// The marks of the PMR-Z signalling columns while the MSK signalling is on.
using Mark = SignallingMark;

// Outside PMR-Z with the MSK signalling on, no mark is set or cleared, so the cell keeps whatever
// state it had.
void SetMark(CellFrame& f, Mark mark, int32_t value) {
    if (!f.model.pmrZ || !f.sigOn) return;
    ApplySignallingMark(f, mark, value);
}

// ---- the table of plain columns ----

// A column's field. Most columns are one field as it stands; the others read
// and write it through get and set.
struct FieldRef {
    // field is the default path and also the field that ChannelColumnField reports and the
    // static_assert checks, even when get and set reach other fields.
    ChField field;
    int32_t (*get)(const ChannelRowFields&) = nullptr;
    void (*set)(ChannelRowFields&, int32_t) = nullptr;

    // A given get or set replaces the plain field access entirely. Both must be given together for
    // a column to read and write consistently.
    int32_t Get(const ChannelRowFields& r) const { return get ? get(r) : r.Get(field); }
    void Set(ChannelRowFields& r, int32_t v) const { set ? set(r, v) : r.Set(field, v); }
};

template <ChField F> constexpr FieldRef Field{F};

// The MSK receive code set is the low seven bits of X[10] shown one place up
// (the converter counts the first digit from bit 7); the bits above them stay.
constexpr FieldRef kMskRxCode{
    ChField::RxCode,
    [](const ChannelRowFields& r) { return (r.Get(ChField::RxCode) & 0x7F) * 2; },
    [](ChannelRowFields& r, int32_t v) {
        // Keeps the bits above the low seven and halves the shown value. For example, stored 0x85
        // shows (0x85 & 0x7F) * 2 = 10; entering 14 stores 0x80 | 7 = 0x87.
        r.Set(ChField::RxCode, (r.Get(ChField::RxCode) & ~0x7F) | (v / 2 & 0x7F));
    },
};

// The MSK repeater column: the no-repeater bit as its own item, else the
// repeater code, which the no-repeater choice leaves as it is.
constexpr FieldRef kMskRepeater{
    ChField::NoRepeater,
    [](const ChannelRowFields& r) {
        // Whenever the no-repeater bit is set, the repeater code is hidden behind the
        // kMskNoRepeater item, whatever it holds.
        return r.Get(ChField::NoRepeater) ? chlist::kMskNoRepeater : r.Get(ChField::RptCode);
    },
    [](ChannelRowFields& r, int32_t v) {
        // Picking kMskNoRepeater sets the bit and keeps the old repeater code. Any other choice
        // clears the bit and stores the code.
        r.Set(ChField::NoRepeater, v == chlist::kMskNoRepeater);
        if (v != chlist::kMskNoRepeater) r.Set(ChField::RptCode, v);
    },
};

// The lists that differ by model class: PMR and PMR-Z, P25, the others.
bool PmrClass(const CellFrame& f) {
    return f.model.pmr || f.model.pmrZ;
}
// PMR and PMR-Z share one list, P25 has its own, and every other model gets the LMR list. PmrClass
// is tested first, so a model flagged both PMR and P25 gets the PMR list.
const char* LockoutList(const CellFrame& f) {
    return PmrClass(f) ? chlist::kLockoutPmr : f.model.p25 ? chlist::kLockoutLmrP25 : chlist::kLockoutLmr;
}
const char* AutoResetList(const CellFrame& f) {
    return PmrClass(f) ? chlist::kAutoResetPmr : chlist::kAutoResetLmr;
}
const char* LogList(const CellFrame& f) {
    return PmrClass(f) ? chlist::kLogPmr : chlist::kLogLmr;
}

// Greying besides the digital modes.
constexpr uint8_t kGreyLtrDtmf = 1;    // in an LTR bank while the row decodes DTMF (X[18] bit 5)
// These are bits, combined in Column::grey; a column may carry more than one.
constexpr uint8_t kGreyNotLtrBank = 2; // outside an LTR bank
// Unlike the other two, this one is tested in TableColumn before the converter runs rather than in
// GreyAfter.
constexpr uint8_t kGreySigOff = 4;     // PMR-Z with the MSK signalling off, before the converter

// One table row: up to three cell ids sharing one field and converter. Unused id slots are 0, and
// every loop over ids skips them.
struct Column {
    std::array<int16_t, 3> ids;
    FieldRef field;
    form::Conv conv;
    Gate gate = Gate::None;
    // Shown in grey while the scan-list switch is off.
    const char* switchedOff = nullptr;
    // greyModes is a Modes mask tested against the row's digital mode. align -1 leaves the layout
    // alone. changeFlags is ORed into the result only when the converter reports an edit.
    uint8_t greyModes = 0;
    uint8_t grey = 0;
    int8_t align = -1;
    int32_t changeFlags = 0;
    Mark mark = Mark::None;
    // Runs on the row after a change, before it is stored.
    void (*onChange)(ChannelRowFields&) = nullptr;
};

// Columns carrying this ask the frame to rebuild every cell after a change, not just their own.
constexpr int32_t kRebuild = CellFrame::kFlagRebuildAll;

using form::DigitSet;
using form::HexValue;
using form::Sel;
using form::Sel4;
using form::SelList;
using form::SelPair;

// clang-format off
constexpr Column kColumns[] = {
    {.ids = {cellid::CL_Mch_Inh}, .field = Field<ChField::RxInhibit>, .conv = Sel(chlist::kChInh)},
    {.ids = {cellid::CL_Mch_TxInh, cellid::CL_Mch_TxInh_Zuro}, .field = Field<ChField::TxInhibit>,
     .conv = Sel(chlist::kTxInh)},
    {.ids = {cellid::CL_Mch_Nar, cellid::CL_Mch_Nar_Pmr}, .field = Field<ChField::Narrow>,
     .conv = Sel(chlist::kNar), .greyModes = Modes({3})},
    {.ids = {cellid::CL_Mch_Compander}, .field = Field<ChField::Compander>, .conv = Sel(kOnOff2),
     .greyModes = Modes({3})},
    {.ids = {cellid::CL_Mch_PwrSave, cellid::CL_Mch_PwrSave_Zuro}, .field = Field<ChField::PowerSave>,
     .conv = Sel(kOnOff2)},
    {.ids = {cellid::CL_Mch_Tot, cellid::CL_Mch_Tot_Zuro}, .field = Field<ChField::Tot>,
     .conv = Sel(kOnOff2)},
    {.ids = {cellid::CL_Mch_RfPo}, .field = Field<ChField::RfPower>, .conv = Sel(chlist::kRfPwr)},
    {.ids = {cellid::CL_Mch_Lockout, cellid::CL_Mch_Lockout_Pmr, cellid::CL_Mch_Lockout_Dig},
     .field = Field<ChField::Lockout>,
     .conv = Sel(LockoutList)},
    {.ids = {cellid::CL_Mch_Scan, cellid::CL_Mch_Scan_Zuro}, .field = Field<ChField::ScanMember>,
     .conv = DigitSet(1, 17, 3)},
    {.ids = {cellid::CL_Mch_AutoChScan}, .field = Field<ChField::AutoChScan>, .conv = Sel(kOnOff2)},
    {.ids = {cellid::CL_Mch_AutoReset, cellid::CL_Mch_AutoReset_Pmr, cellid::CL_Mch_AutoReset_Zuro},
     .field = Field<ChField::AutoReset>, .conv = Sel(AutoResetList)},
    {.ids = {cellid::CL_Mch_2Tone}, .field = Field<ChField::TwoTone>,
     .conv = SelList(chlist::kTwoTone, listcell::Flex0, 0), .greyModes = Modes({2, 3}), .grey = kGreyLtrDtmf},
    {.ids = {cellid::CL_Mch_Log, cellid::CL_Mch_Log_Pmr, cellid::CL_Mch_Log_Zuro},
     .field = Field<ChField::Log>, .conv = Sel(LogList),
     .greyModes = Modes({2, 3})},
    {.ids = {cellid::CL_Mch_Scan_Inc}, .field = Field<ChField::ScanInc>, .conv = Sel(chlist::kScanInc)},
    {.ids = {cellid::CL_Mch_Scan_List}, .field = Field<ChField::ScanList>, .conv = Sel(chlist::kScanList),
     .gate = Gate::ScanListSwitch, .switchedOff = "----"},
    {.ids = {cellid::CL_Mch_Scan_ListSel}, .field = Field<ChField::ScanListSel>, .conv = Sel(chlist::kScanListSel),
     .gate = Gate::ScanListSwitch, .switchedOff = "---"},
    {.ids = {cellid::CL_Mch_Scrm_On}, .field = Field<ChField::ScrambleMode>, .conv = Sel(chlist::kScramOn),
     .greyModes = Modes({3})},
    {.ids = {cellid::CL_Mch_Sql_Tight}, .field = Field<ChField::SqlTight>, .conv = Sel(kOnOff2)},
    {.ids = {cellid::CL_Mch_RxCNo2, cellid::CL_Mch_RxCNo2_Ltr}, .field = Field<ChField::RxCode>,
     .conv = DigitSet(1, 10, 2), .greyModes = Modes({3}), .grey = kGreyLtrDtmf},
    {.ids = {cellid::CL_Mch_Moni, cellid::CL_Mch_Moni_Zuro}, .field = Field<ChField::Monitor>,
     .conv = Sel4(chlist::kMoni), .changeFlags = kRebuild, .mark = Mark::WarnUnless6Or7},
    {.ids = {cellid::CL_Mch_Sel, cellid::CL_Mch_Sel_Zuro}, .field = Field<ChField::Select>,
     .conv = Sel4(chlist::kSel), .changeFlags = kRebuild, .mark = Mark::ErrorUnless1},
    {.ids = {cellid::CL_Mch_Call, cellid::CL_Mch_Call_Zuro}, .field = Field<ChField::Call>,
     .conv = Sel4(chlist::kCall), .changeFlags = kRebuild, .mark = Mark::ErrorUnless0},
    {.ids = {cellid::CL_Mch_PTT, cellid::CL_Mch_PTT_Zuro}, .field = Field<ChField::Ptt>,
     .conv = Sel4(chlist::kPtt), .changeFlags = kRebuild, .mark = Mark::ErrorUnless0},
    {.ids = {cellid::CL_Mch_CH_Mute}, .field = Field<ChField::ChMute>, .conv = Sel4(chlist::kChMute),
     .changeFlags = kRebuild, .mark = Mark::WarnIf0},
    {.ids = {cellid::CL_Mch_Form, cellid::CL_Mch_Form_Zuro}, .field = Field<ChField::Form>,
     .conv = Sel(chlist::kForm), .gate = Gate::Signalling, .align = kAlignLeft},
    {.ids = {cellid::CL_Mch_Rpt_C, cellid::CL_Mch_Rpt_C_Zuro}, .field = Field<ChField::RptCode>,
     .conv = SelList(kAbcCode, listcell::Flex1, 0), .gate = Gate::Signalling, .align = kAlignRight},
    {.ids = {cellid::CL_Mch_Rpt_L, cellid::CL_Mch_Rpt_L_Zuro}, .field = Field<ChField::RptLong>,
     .conv = Sel(chlist::kLTone), .gate = Gate::Signalling},
    {.ids = {cellid::CL_Mch_Stn_C}, .field = Field<ChField::StnCode>, .conv = SelList(kAbcCode, listcell::Flex1, 0),
     .gate = Gate::Station, .align = kAlignRight},
    {.ids = {cellid::CL_Mch_Stn_L}, .field = Field<ChField::StnLong>, .conv = Sel(chlist::kLTone),
     .gate = Gate::Station},
    {.ids = {cellid::CL_Mch_Id_C}, .field = Field<ChField::IdCode>, .conv = SelList(kAbcCode, listcell::Flex1, 0),
     .gate = Gate::Station, .align = kAlignRight},
    {.ids = {cellid::CL_Mch_Id_L}, .field = Field<ChField::IdLong>, .conv = Sel(chlist::kLTone),
     .gate = Gate::Station},
    {.ids = {cellid::CL_Mch_Pos}, .field = Field<ChField::Position>, .conv = Sel(chlist::kPos),
     .gate = Gate::Station},
    {.ids = {cellid::CL_Mch_RxCNo}, .field = Field<ChField::RxCode>, .conv = DigitSet(1, 8, 0),
     .gate = Gate::Station},
    {.ids = {cellid::CL_Mch_RxCNoDtmf}, .field = Field<ChField::RxCodeDtmf>,
     .conv = SelList(chlist::kDtmfDec, listcell::Flex0, 0), .grey = kGreyNotLtrBank,
     .onChange = [](ChannelRowFields& r) { r.Set(ChField::DtmfDecode, r.Get(ChField::RxCodeDtmf) != 0); }},
    {.ids = {cellid::CL_Mch_DtmfDec}, .field = Field<ChField::DtmfDecode>, .conv = Sel(chlist::kChMuteLtr),
     .grey = kGreyNotLtrBank},
    {.ids = {cellid::CL_Mch_Msk_Sig}, .field = Field<ChField::MskSignal>, .conv = Sel(chlist::kMskSignal),
     .changeFlags = kRebuild},
    {.ids = {cellid::CL_Mch_Msk_SendStatus}, .field = Field<ChField::SendStatus>,
     .conv = Sel4(chlist::kSendStatus), .grey = kGreySigOff, .changeFlags = kRebuild},
    {.ids = {cellid::CL_Mch_Msk_Rpt}, .field = kMskRepeater,
     .conv = SelPair(chlist::kMskRptFirst, chlist::kMskRptSecond), .gate = Gate::Msk, .align = kAlignRight},
    {.ids = {cellid::CL_Mch_Msk_Stn}, .field = Field<ChField::StnCode>,
     .conv = SelList(chlist::kMskId, listcell::Flex0, 0), .gate = Gate::Msk, .align = kAlignRight},
    {.ids = {cellid::CL_Mch_Msk_RxCNo}, .field = kMskRxCode, .conv = DigitSet(1, 7, 0), .gate = Gate::Msk},
    {.ids = {cellid::CL_Mch_Dig_Sig}, .field = Field<ChField::DigitalMode>, .conv = Sel(chlist::kDigSignal),
     .changeFlags = kRebuild},
    {.ids = {cellid::CL_Mch_Unit_Hex}, .field = Field<ChField::UnitId>, .conv = HexValue(0, 0xFFFF, 4),
     .greyModes = Modes({0})},
    {.ids = {cellid::CL_Mch_Unit_Dec}, .field = Field<ChField::UnitId>, .conv = form::Int16(0, form::kUnitIdMax),
     .greyModes = Modes({0})},
    {.ids = {cellid::CL_Mch_TG_List}, .field = Field<ChField::TgList>,
     .conv = SelList(chlist::kTgList, listcell::Flex0, 0), .greyModes = Modes({0})},
    {.ids = {cellid::CL_Mch_Fast_Mute}, .field = Field<ChField::FastMute>, .conv = Sel(kOnOff2),
     .greyModes = Modes({0})},
    {.ids = {cellid::CL_Mch_SQL_Type}, .field = Field<ChField::SqlType>, .conv = Sel(chlist::kSqlType),
     .greyModes = Modes({0})},
    // The columns that place their own bits (image/ChannelBitColumns.h).
#define TOLVANE_BIT_COLUMN(cell, id, record, byte, first, width, programs, converter, ...) \
    {.ids = {id}, .field = {BitColumnField(*BitColumnIndex(id))}, .conv = converter __VA_OPT__(,) __VA_ARGS__},
    TOLVANE_CHANNEL_BIT_COLUMNS(TOLVANE_BIT_COLUMN)
#undef TOLVANE_BIT_COLUMN
};
// clang-format on

// A column's field needs its member in the row above (kMembers), or is a bit column's.
static_assert(std::ranges::all_of(kColumns, [](const Column& c) {
    // Checked at compile time: a column whose field has no bound member and is not a bit column
    // would otherwise read 0 and drop its writes.
    return BitColumnOf(c.field.field) || kMembers[static_cast<size_t>(c.field.field)].bound;
}));

} // namespace

// Each mark passes a condition to SetWarning or SetError, so a value that meets the rule clears
// the state. For example, WarnUnless6Or7 with 5 warns, and with 6 it passes false.
void ApplySignallingMark(CellFrame& f, SignallingMark mark, int32_t value) {
    switch (mark) {
    case SignallingMark::WarnUnless6Or7:
        f.SetWarning(value != 6 && value != 7);
        break;
    case SignallingMark::ErrorUnless1:
        f.SetError(value != 1);
        break;
    case SignallingMark::ErrorUnless0:
        f.SetError(value != 0);
        break;
    case SignallingMark::WarnIf0:
        f.SetWarning(value == 0);
        break;
    case SignallingMark::None:
        break;
    }
}

// Stops at the first column listing columnCell and applies its mark through SetMark, so the PMR-Z
// and signalling-on test still holds. An unknown cell, or 0, does nothing.
void SetSignallingMark(CellFrame& f, int32_t columnCell, int32_t value) {
    for (const Column& c : kColumns)
        for (int16_t id : c.ids)
            if (id == columnCell && id != 0) {
                SetMark(f, c.mark, value);
                return;
            }
}

namespace {

// The table's columns span these ids: a column added since has an id past
// the fixed ones, wherever it stands in the table.
constexpr std::pair<int32_t, int32_t> kIdSpan = [] {
    // Starts from an empty span (INT32_MAX, 0) and widens it over every nonzero id, so zero slots
    // never pull the first id down.
    std::pair<int32_t, int32_t> span{INT32_MAX, 0};
    for (const Column& c : kColumns)
        for (int16_t id : c.ids)
            if (id != 0) span = {std::min<int32_t>(span.first, id), std::max<int32_t>(span.second, id)};
    return span;
}();
// These bound ColumnOf's dense table, whose size is kLastId - kFirstId + 1.
constexpr int32_t kFirstId = kIdSpan.first;
constexpr int32_t kLastId = kIdSpan.second;

const Column* ColumnOf(int32_t id) {
    // Built once on the first call. Ids inside the span that belong to no column stay null. If two
    // columns listed the same id, the later one would win.
    static const auto byId = [] {
        std::array<const Column*, kLastId - kFirstId + 1> table{};
        for (const Column& c : kColumns)
            for (int16_t id : c.ids)
                if (id != 0) table[static_cast<size_t>(id - kFirstId)] = &c;
        return table;
    }();
    // Any id outside the span, including 0 from an unknown name in ColumnId, gives null.
    return id >= kFirstId && id <= kLastId ? byId[static_cast<size_t>(id - kFirstId)] : nullptr;
}

// Three independent tests, any of which greys the cell. kGreyLtrDtmf needs both an LTR bank and
// DTMF decode on in the row. kGreyNotLtrBank greys any bank without flag B.
void GreyAfter(CellFrame& f, uint8_t greyModes, uint8_t grey) {
    if (greyModes & 1u << DigitalMode(f)) f.Grey();
    if ((grey & kGreyLtrDtmf) && OpenBankIsLtr(f) && RowField(f, ChField::DtmfDecode)) f.Grey();
    if ((grey & kGreyNotLtrBank) && !OpenBankIsLtr(f)) f.Grey();
}

void TableColumn(CellFrame& f) {
    // With no table column for the id, or no loaded row, the request is left untouched.
    const Column* column = ColumnOf(ColumnId(f));
    FrameFields row(f);
    if (!column || !row) return;
    const Column& c = *column;
    // Alignment is set before the gate. ShowUnused may then overwrite it with centring when
    // drawing.
    if (c.align >= 0) AlignH(f, c.align);
    // A closed gate shows a placeholder and returns before the converter, so the cell cannot be
    // edited. The scan-list columns show their own dashes in grey, and the others go blank.
    if (!GateOpen(f, c.gate)) {
        if (c.gate == Gate::ScanListSwitch) {
            f.Show(c.switchedOff);
            f.Grey();
        } else {
            ShowUnused(f);
        }
        return;
    }
    if ((c.grey & kGreySigOff) && f.model.pmrZ && f.sigOff) f.Grey();
    // The converter gets the current value in f.value. It returns true only when the user changed
    // it, leaving the new value there.
    f.value = c.field.Get(*row);
    // The order matters: onChange runs on the row after the set and before Store, so a derived
    // field is stored with it. For example, setting the DTMF receive code to 0 also clears
    // DtmfDecode.
    if (form::RunConv(f, c.conv, f.value)) {
        c.field.Set(*row, f.value);
        if (c.onChange) c.onChange(*row);
        row.Store();
        f.resultFlags |= c.changeFlags;
    }
    // Greying and the mark come after any edit, so they reflect the row as stored rather than as
    // it was on entry.
    GreyAfter(f, c.greyModes, c.grey);
    SetMark(f, c.mark, c.field.Get(*row));
}

// ---- the other columns ----

void RowNumber(CellFrame& f) {
    // A row not yet created shows the first line of the new-channel title instead of a number.
    if (f.newRow) {
        f.Show(conv::FirstLine(f.request, chlist::kNewChTitle));
        return;
    }
    // Both parts are shown one-based, the second padded to three places. For example, bank number
    // 0 with first index 0 and index 4 shows "1-  5".
    f.Show(conv::Format("%d-%3d", f.bankRange.number + 1, f.index - f.bankRange.first + 1));
}

// The reference channels and bank marks of the row, as the attribute list's flag byte.
void Attributes(CellFrame& f) {
    // Unlike the table columns, this works on the frame's own row, reloaded explicitly for the
    // record kind and index, and not through FrameFields.
    f.LoadRow(f.recordKind, f.index);
    datCh& r = f.row;
    // Packs the six marks into bits 0..5 in this order, which the unpacking below mirrors bit by
    // bit.
    uint8_t flags = static_cast<uint8_t>(r.isRefA | r.isRefB << 1 | r.isRefC << 2 | r.refCOff << 3 |
                                         r.smarTrunkBank << 4 | r.ltrBank << 5);
    if (!ConvAttributeCell(f.request, chlist::kAtr, flags, f.result)) return;
    r.isRefA = flags & 0x01;
    r.isRefB = flags & 0x02;
    r.isRefC = flags & 0x04;
    r.refCOff = flags & 0x08;
    r.smarTrunkBank = flags & 0x10;
    r.ltrBank = flags & 0x20;
    f.StoreRow();
    // The marks change how many rows each kind has and how every cell shows, so both the row
    // counts and a full rebuild are requested.
    f.resultFlags |= CellFrame::kFlagRowCounts | CellFrame::kFlagRebuildAll;
}

void ReceiveFrequency(CellFrame& f) {
    // The edit goes through EditRow with the row that NewRowOf(false) chooses. The callback works
    // on the frame it is handed, and true selects the receive frequency.
    f.EditRow(f.NewRowOf(false), [](CellFrame& g) {
        if (ConvChannelFreqCell(g.request, g.row, true, g.result)) g.StoreRow();
    });
}

void TransmitFrequency(CellFrame& f) {
    // The transmit frequency edits the frame's row directly. The grey test reads txFreqTopBit,
    // which kMembers maps to TxInhibit, after any store.
    if (ConvChannelFreqCell(f.request, f.row, false, f.result)) f.StoreRow();
    if (f.row.txFreqTopBit) f.Grey();
}

void Tone(CellFrame& f) {
    FrameFields row(f);
    if (!row) return;
    // One handler serves both tone columns; the receive column is told apart by its cloning id.
    // The receive tone greys only in digital mode 3, the transmit tone in modes 2 and 3.
    const bool receive = ColumnId(f) == cellid::CL_Mch_CTone_R;
    if (ConvToneCell(f.request, row->RxTone(), row->TxTone(), receive, f.result)) row.Store();
    GreyAfter(f, receive ? Modes({3}) : Modes({2, 3}), 0);
}

void Name(CellFrame& f) {
    FrameFields row(f);
    if (!row) return;
    const std::span<uint8_t> name = row->Name();
    // The name is edited in place in the row's bytes, with the span's size as the limit; the row
    // is stored only when the text changed.
    if (EditTextCell(f.engine, f.request, name.data(), static_cast<int32_t>(name.size()), false, f.result))
        row.Store();
}

// Scramble type 2 numbers its codes 1..16 (stored 0..15), types 0 and 3
// number them 1..255 as stored, type 1 has none.
constexpr int32_t kScrambleShort = 2;
constexpr int32_t kScrambleNoCode = 1;

// A change into or out of type 2 moves the stored code by one, so that the
// number shown stays; the code stays a byte.
void ScrambleType(CellFrame& f) {
    // The old type is kept so that the stored code can be shifted when the new type crosses into
    // or out of type 2.
    const int32_t old = f.row.chX18Top2;
    f.value = old;
    if (ConvSelCell(f.request, chlist::kScramType, f.value, f.result)) {
        f.row.chX18Top2 = static_cast<uint8_t>(f.value);
        int32_t code = f.row.scrambleCode;
        // For example, a type 2 code stored as 4 shows 5; switching to type 0 stores 5, which type
        // 0 also shows as 5. A move from type 2 to type 1 also adds one. The clamp keeps a code of
        // 0 at 0 when moving into type 2.
        if (old == kScrambleShort && f.value != kScrambleShort) ++code;
        if (old != kScrambleShort && f.value == kScrambleShort) --code;
        f.row.scrambleCode = std::clamp(code, 0, 255);
        f.StoreRow();
    }
    GreyAfter(f, Modes({3}), 0);
}

void ScrambleCode(CellFrame& f) {
    const int32_t type = f.row.chX18Top2;
    // Type 1 shows dashes and never runs the converter, so its stored code cannot be edited here.
    if (type == kScrambleNoCode) {
        f.Show("----");
    } else {
        const bool shortCodes = type == kScrambleShort;
        const int32_t code = f.row.scrambleCode;
        // The stored code is capped before display: type 2 shows min(code, 15) + 1 in 1..16, and
        // the other types show min(code, 255) against 1..255.
        uint16_t shown = static_cast<uint16_t>(shortCodes ? std::min(code, 15) + 1 : std::min(code, 255));
        if (ConvIntCell16(f.request, shown, 1, shortCodes ? 16 : 255, f.result)) {
            // Type 2 writes back one less than the number shown, keeping the stored 0..15.
            f.row.scrambleCode = shortCodes ? shown - 1 : shown;
            f.StoreRow();
        }
    }
    GreyAfter(f, Modes({3}), 0);
}

// The NAC is edited as a hex value in 0..63 with two digits, through ConvNacCell.
constexpr int32_t kNacMax = 63;
constexpr int32_t kNacDigits = 2;

void ReceiveNac(CellFrame& f) {
    // Uses the default converter and store that the header declares for these parameters, on the
    // frame's own row.
    ReceiveNacCell(f, f.row.rxNac, f.row.txNac);
    // The receive NAC greys only in analog mode 0; the transmit NAC below also greys in mode 1.
    GreyAfter(f, Modes({0}), 0);
}

void TransmitNac(CellFrame& f) {
    TransmitNacCell(f, f.row.rxNac, f.row.txNac);
    GreyAfter(f, Modes({0, 1}), 0);
}

} // namespace

int ConvNacCell(cmcCellCapsule& request, int32_t& value, int32_t& out) {
    return ConvHexValueCell(request, value, 0, kNacMax, kNacDigits, out);
}

void StoreFrameRow(CellFrame& f) {
    f.StoreRow();
}

// follows is taken before the edit. A transmit NAC that matched the old receive NAC moves with it:
// rx = tx = 0x10 edited to 0x20 gives both 0x20, while rx 0x10 with tx 0x11 changes only rx.
void ReceiveNacCell(CellFrame& f, int32_t& rxNac, int32_t& txNac, NacConv conv, RowStore store) {
    const bool follows = rxNac == txNac;
    f.value = rxNac;
    if (conv(f.request, f.value, f.result)) {
        rxNac = f.value;
        if (follows) txNac = f.value;
        store(f);
    }
}

void TransmitNacCell(CellFrame& f, int32_t& rxNac, int32_t& txNac, NacConv conv, RowStore store) {
    // Left-aligned so the value or editor starts at the left edge. After the edit, a transmit NAC
    // equal to the receive NAC is shown as the centred arrow instead, except while the converter
    // has opened its editor.
    AlignH(f, kAlignLeft);
    f.value = txNac;
    if (conv(f.request, f.value, f.result)) {
        txNac = f.value;
        store(f);
    }
    if (txNac == rxNac && f.result != cmcCellCapsule::kResultOpenEditor) {
        f.Show(kSameAsReceive);
        AlignH(f, kAlignCentre);
    }
}

// Exposes GreyAfter's digital-mode test to other files, with no extra grey bits.
void GreyInDigitalModes(CellFrame& f, std::initializer_list<int32_t> modes) {
    GreyAfter(f, Modes(modes), 0);
}

namespace {

// Maps a cloning cell name to its table column. The result is null for a name not in the cloning
// vocabulary or one handled outside the table.
const Column* NamedColumn(const std::string& name) {
    const std::optional<int32_t> id = CloningCellVocabulary().FindCell(name);
    return id ? ColumnOf(*id) : nullptr;
}

} // namespace

// Reports the FieldRef's field, so a column such as the MSK repeater reports NoRepeater even
// though it also writes RptCode.
std::optional<ChField> ChannelColumnField(const std::string& name) {
    const Column* c = NamedColumn(name);
    if (!c) return std::nullopt;
    return c->field.field;
}

// Returns up to two list names, in the order list then list2, skipping null ones; an unknown name
// gives an empty vector.
std::vector<std::string> ChannelColumnLists(const std::string& name) {
    const Column* c = NamedColumn(name);
    std::vector<std::string> lists;
    if (!c) return lists;
    for (const char* list : {c->conv.list, c->conv.list2})
        if (list) lists.emplace_back(list);
    return lists;
}

// Named handlers come first, then every nonzero table id, translated back to its cloning name, is
// routed to TableColumn. Both tone columns share Tone.
void RegisterChannelCells(CellCaseList& list) {
    list.Add("CL_Mch_No", RowNumber);
    list.Add("CL_Mch_Atr", Attributes);
    list.Add("CL_Mch_FreqR", ReceiveFrequency);
    list.Add("CL_Mch_FreqT", TransmitFrequency);
    list.Add("CL_Mch_CTone_R", "CL_Mch_CTone_T", Tone);
    list.Add("CL_Mch_Text", Name);
    list.Add("CL_Mch_Scrm_Type", ScrambleType);
    list.Add("CL_Mch_Scrm_Code", ScrambleCode);
    list.Add("CL_Mch_RxNac", ReceiveNac);
    list.Add("CL_Mch_TxNac", TransmitNac);
    for (const Column& c : kColumns)
        for (int16_t id : c.ids)
            if (id != 0) list.Add(CloningCellVocabulary().CellName(id), TableColumn);
}
