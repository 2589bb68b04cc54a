/*
 * Maps each channel-sheet column id to the converter call that gives its cell text, without going
 * through the sheet's cells. A table of Column entries gives each column either a generic
 * converter kind, with a field getter and that converter's list or numbers, or a function of its
 * own. A caller decodes one datCh row and then, for each cell, fills a capsule with Prepare, finds
 * the column with ColumnOf and runs Convert. The text ends up in the request, and the converter's
 * output in ConvCall::out.
 */
#pragma once
// The texts of a channel sheet's columns from the converters alone, as each
// column's case calls its converter for an LMR model, over a row decoded
// once: what a plain table model needs to show the same cells as the sheet.
// A header, not a bench: every .cpp here is one.
#include "cells/CellEngine.h"
#include "cells/CellIds.h"
#include "cells/CodeConv.h"
#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/FreqToneConv.h"
#include "cells/ListConv.h"
#include "cells/NumberConv.h"
#include "cells/TextCell.h"
#include "cells/cloning/ChannelCells.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bench {

// The inputs and outputs of one converter call. The engine, request and row are held by reference
// and must outlive it. value receives the field read from the row, so it can still be read after
// the call; out is the converter's output argument.
struct ConvCall {
    const CellEngine& engine;
    cmcCellCapsule& request;
    datCh& row;
    int32_t index;
    int32_t value = 0;
    int32_t out = 0;
};

// Turns a pointer to a datCh member into a plain function that fits Column::get, widening the
// field to int32_t.
template <auto M> int32_t Get(const datCh& r) {
    return static_cast<int32_t>(r.*M);
}

// Selects the converter that Convert calls; Own hands the whole call to the column's own function.
enum class Kind : uint8_t { Sel, Sel4, SelList, Pair, DigitSet, Hex, Int16, ScanListSwitch, Own };

// The converter of a column and its parameters, as the column's case calls it
// for an LMR model: a, b and c as ChannelCells' table has them (SelList: the
// list cell; ScanListSwitch: the dashes shown while the scan lists are off).
struct Column {
    int32_t id;
    Kind kind;
    // Null for Own columns, which read the row themselves.
    int32_t (*get)(const datCh&) = nullptr;
    const char* list = nullptr;
    // For Int16, a negative b stands for the caller's unit-id maximum.
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    // Set only for Own columns; Convert calls it without checking kind's other fields.
    void (*own)(ConvCall&) = nullptr;
};

inline constexpr const char* kOnOff2 = "GI_Sheet_Sel_Misc_OnOff2";
inline constexpr const char* kAbcCode = "GI_Sheet_Sel_RxC_AbcCode";

inline void RowNumber(ConvCall& c) {
    // The bank part is always 1 and the row number is one-based, so index 0 shows as "1-  1".
    c.request.displayText = conv::Format("%d-%3d", 1, c.index + 1);
}
inline void Attributes(ConvCall& c) {
    const datCh& r = c.row;
    // Six flags are packed into bits 0 to 5, isRefA lowest. For example, isRefB and ltrBank set
    // give 0x22.
    uint8_t flags = static_cast<uint8_t>(r.isRefA | r.isRefB << 1 | r.isRefC << 2 | r.refCOff << 3 |
                                         r.smarTrunkBank << 4 | r.ltrBank << 5);
    ConvAttributeCell(c.request, chlist::kAtr, flags, c.out);
}
inline void ReceiveFrequency(ConvCall& c) {
    // true selects the receive side, false the transmit side, in both the frequency and the tone
    // converters.
    ConvChannelFreqCell(c.request, c.row, true, c.out);
}
inline void TransmitFrequency(ConvCall& c) {
    ConvChannelFreqCell(c.request, c.row, false, c.out);
}
inline void ReceiveTone(ConvCall& c) {
    ConvCtcssDtcsCell(c.request, c.row, true, c.out);
}
inline void TransmitTone(ConvCall& c) {
    ConvCtcssDtcsCell(c.request, c.row, false, c.out);
}
inline void Name(ConvCall& c) {
    EditTextCell(c.engine, c.request, c.row.name.data(), static_cast<int32_t>(c.row.name.size()), false,
                 c.out);
}
inline void ScrambleType(ConvCall& c) {
    c.value = c.row.chX18Top2;
    ConvSelCell(c.request, chlist::kScramType, c.value, c.out);
}
inline void ScrambleCode(ConvCall& c) {
    // Type 1 shows "----" with no converter call, so out stays as it was. Type 2 shows the code
    // clamped to 15 plus one, in the range 1..16; code 20 gives 16. Any other type clamps to 255
    // with the range 1..255.
    const int32_t type = c.row.chX18Top2;
    if (type == 1) {
        c.request.displayText = "----";
        return;
    }
    const int32_t code = c.row.scrambleCode;
    uint16_t shown = static_cast<uint16_t>(type == 2 ? std::min(code, 15) + 1 : std::min(code, 255));
    ConvIntCell16(c.request, shown, 1, type == 2 ? 16 : 255, c.out);
}
inline void ReceiveNac(ConvCall& c) {
    c.value = c.row.rxNac;
    ConvHexValueCell(c.request, c.value, 0, 63, 2, c.out);
}
inline void TransmitNac(ConvCall& c) {
    c.value = c.row.txNac;
    ConvHexValueCell(c.request, c.value, 0, 63, 2, c.out);
    // When both codes are equal, "<-" replaces the text the converter set, while out keeps the
    // converter's result.
    if (c.row.txNac == c.row.rxNac) c.request.displayText = "<-";
}

// clang-format off
inline const Column kColumns[] = {
    {cellid::CL_Mch_No, Kind::Own, nullptr, nullptr, 0, 0, 0, RowNumber},
    {cellid::CL_Mch_Atr, Kind::Own, nullptr, nullptr, 0, 0, 0, Attributes},
    {cellid::CL_Mch_Inh, Kind::Sel, Get<&datCh::rxFreqTopBit>, chlist::kChInh},
    {cellid::CL_Mch_FreqR, Kind::Own, nullptr, nullptr, 0, 0, 0, ReceiveFrequency},
    {cellid::CL_Mch_FreqT, Kind::Own, nullptr, nullptr, 0, 0, 0, TransmitFrequency},
    {cellid::CL_Mch_TxInh, Kind::Sel, Get<&datCh::txFreqTopBit>, chlist::kTxInh},
    {cellid::CL_Mch_Nar, Kind::Sel, Get<&datCh::chBitS12b6>, chlist::kNar},
    {cellid::CL_Mch_CTone_R, Kind::Own, nullptr, nullptr, 0, 0, 0, ReceiveTone},
    {cellid::CL_Mch_CTone_T, Kind::Own, nullptr, nullptr, 0, 0, 0, TransmitTone},
    {cellid::CL_Mch_Text, Kind::Own, nullptr, nullptr, 0, 0, 0, Name},
    {cellid::CL_Mch_Compander, Kind::Sel, Get<&datCh::chBitX3b4>, kOnOff2},
    {cellid::CL_Mch_PwrSave, Kind::Sel, Get<&datCh::chBitX0b7>, kOnOff2},
    {cellid::CL_Mch_Tot, Kind::Sel, Get<&datCh::chBitX0b4>, kOnOff2},
    {cellid::CL_Mch_RfPo, Kind::Sel, Get<&datCh::chX0Low2>, chlist::kRfPwr},
    {cellid::CL_Mch_Lockout, Kind::Sel, Get<&datCh::chCombo5>, chlist::kLockoutLmr},
    {cellid::CL_Mch_Scan, Kind::DigitSet, Get<&datCh::scanMember>, nullptr, 1, 17, 3},
    {cellid::CL_Mch_AutoChScan, Kind::Sel, Get<&datCh::chBitX3b0>, kOnOff2},
    {cellid::CL_Mch_AutoReset, Kind::Sel, Get<&datCh::chX2Low>, chlist::kAutoResetLmr},
    {cellid::CL_Mch_2Tone, Kind::SelList, Get<&datCh::twoTone>, chlist::kTwoTone, listcell::Flex0},
    {cellid::CL_Mch_Log, Kind::Sel, Get<&datCh::chX1High>, chlist::kLogLmr},
    {cellid::CL_Mch_Scan_Inc, Kind::Sel, Get<&datCh::chX1b1>, chlist::kScanInc},
    {cellid::CL_Mch_Scan_List, Kind::ScanListSwitch, Get<&datCh::scanList>, chlist::kScanList, 4},
    {cellid::CL_Mch_Scan_ListSel, Kind::ScanListSwitch, Get<&datCh::chX0b5>, chlist::kScanListSel, 3},
    {cellid::CL_Mch_Scrm_On, Kind::Sel, Get<&datCh::scrambleMode>, chlist::kScramOn},
    {cellid::CL_Mch_Scrm_Type, Kind::Own, nullptr, nullptr, 0, 0, 0, ScrambleType},
    {cellid::CL_Mch_Scrm_Code, Kind::Own, nullptr, nullptr, 0, 0, 0, ScrambleCode},
    {cellid::CL_Mch_Sql_Tight, Kind::Sel, Get<&datCh::sqlTight>, kOnOff2},
    {cellid::CL_Mch_RxCNo2, Kind::DigitSet, Get<&datCh::rxCNo>, nullptr, 1, 10, 2},
    {cellid::CL_Mch_Nar_Pmr, Kind::Sel, Get<&datCh::chBitS12b6>, chlist::kNar},
    {cellid::CL_Mch_Lockout_Pmr, Kind::Sel, Get<&datCh::chCombo5>, chlist::kLockoutLmr},
    {cellid::CL_Mch_AutoReset_Pmr, Kind::Sel, Get<&datCh::chX2Low>, chlist::kAutoResetLmr},
    {cellid::CL_Mch_Log_Pmr, Kind::Sel, Get<&datCh::chX1High>, chlist::kLogLmr},
    {cellid::CL_Mch_Moni, Kind::Sel4, Get<&datCh::chCombo4>, chlist::kMoni},
    {cellid::CL_Mch_Sel, Kind::Sel4, Get<&datCh::chX2Top2>, chlist::kSel},
    {cellid::CL_Mch_Call, Kind::Sel4, Get<&datCh::chX2b3>, chlist::kCall},
    {cellid::CL_Mch_PTT, Kind::Sel4, Get<&datCh::chX2b2>, chlist::kPtt},
    {cellid::CL_Mch_CH_Mute, Kind::Sel4, Get<&datCh::chX1b0>, chlist::kChMute},
    {cellid::CL_Mch_Form, Kind::Sel, Get<&datCh::formZuro>, chlist::kForm},
    {cellid::CL_Mch_Rpt_C, Kind::SelList, Get<&datCh::rptC>, kAbcCode, listcell::Flex1},
    {cellid::CL_Mch_Rpt_L, Kind::Sel, Get<&datCh::rptL>, chlist::kLTone},
    {cellid::CL_Mch_Stn_C, Kind::SelList, Get<&datCh::stnC>, kAbcCode, listcell::Flex1},
    {cellid::CL_Mch_Stn_L, Kind::Sel, Get<&datCh::stnL>, chlist::kLTone},
    {cellid::CL_Mch_Id_C, Kind::SelList, Get<&datCh::idC>, kAbcCode, listcell::Flex1},
    {cellid::CL_Mch_Id_L, Kind::Sel, Get<&datCh::idL>, chlist::kLTone},
    {cellid::CL_Mch_Pos, Kind::Sel, Get<&datCh::pos>, chlist::kPos},
    {cellid::CL_Mch_RxCNo, Kind::DigitSet, Get<&datCh::rxCNo>, nullptr, 1, 8, 0},
    {cellid::CL_Mch_RxCNoDtmf, Kind::SelList, Get<&datCh::rxCNoDtmf>, chlist::kDtmfDec, listcell::Flex0},
    {cellid::CL_Mch_DtmfDec, Kind::Sel, Get<&datCh::dtmfDec>, chlist::kChMuteLtr},
    {cellid::CL_Mch_AutoReset_Zuro, Kind::Sel, Get<&datCh::chX2Low>, chlist::kAutoResetLmr},
    {cellid::CL_Mch_Log_Zuro, Kind::Sel, Get<&datCh::chX1High>, chlist::kLogLmr},
    {cellid::CL_Mch_TxInh_Zuro, Kind::Sel, Get<&datCh::txFreqTopBit>, chlist::kTxInh},
    {cellid::CL_Mch_Tot_Zuro, Kind::Sel, Get<&datCh::chBitX0b4>, kOnOff2},
    {cellid::CL_Mch_PwrSave_Zuro, Kind::Sel, Get<&datCh::chBitX0b7>, kOnOff2},
    {cellid::CL_Mch_Scan_Zuro, Kind::DigitSet, Get<&datCh::scanMember>, nullptr, 1, 17, 3},
    {cellid::CL_Mch_Moni_Zuro, Kind::Sel4, Get<&datCh::chCombo4>, chlist::kMoni},
    {cellid::CL_Mch_Sel_Zuro, Kind::Sel4, Get<&datCh::chX2Top2>, chlist::kSel},
    {cellid::CL_Mch_Call_Zuro, Kind::Sel4, Get<&datCh::chX2b3>, chlist::kCall},
    {cellid::CL_Mch_PTT_Zuro, Kind::Sel4, Get<&datCh::chX2b2>, chlist::kPtt},
    {cellid::CL_Mch_Form_Zuro, Kind::Sel, Get<&datCh::formZuro>, chlist::kForm},
    {cellid::CL_Mch_Rpt_C_Zuro, Kind::SelList, Get<&datCh::rptC>, kAbcCode, listcell::Flex1},
    {cellid::CL_Mch_Rpt_L_Zuro, Kind::Sel, Get<&datCh::rptL>, chlist::kLTone},
    {cellid::CL_Mch_Msk_Sig, Kind::Sel, Get<&datCh::chX3b3>, chlist::kMskSignal},
    {cellid::CL_Mch_Msk_SendStatus, Kind::Sel4, Get<&datCh::chX3b1>, chlist::kSendStatus},
    {cellid::CL_Mch_Msk_Rpt, Kind::Pair,
     [](const datCh& r) { return r.chX3b2 ? chlist::kMskNoRepeater : r.rptC; }},
    {cellid::CL_Mch_Msk_Stn, Kind::SelList, Get<&datCh::stnC>, chlist::kMskId, listcell::Flex0},
    {cellid::CL_Mch_Msk_RxCNo, Kind::DigitSet, [](const datCh& r) { return (r.rxCNo & 0x7F) * 2; }, nullptr,
     1, 7, 0},
    {cellid::CL_Mch_RxCNo2_Ltr, Kind::DigitSet, Get<&datCh::rxCNo>, nullptr, 1, 10, 2},
    {cellid::CL_Mch_Lockout_Dig, Kind::Sel, Get<&datCh::chCombo5>, chlist::kLockoutLmr},
    {cellid::CL_Mch_Dig_Sig, Kind::Sel, Get<&datCh::chS12Low2>, chlist::kDigSignal},
    {cellid::CL_Mch_RxNac, Kind::Own, nullptr, nullptr, 0, 0, 0, ReceiveNac},
    {cellid::CL_Mch_TxNac, Kind::Own, nullptr, nullptr, 0, 0, 0, TransmitNac},
    {cellid::CL_Mch_Unit_Hex, Kind::Hex, Get<&datCh::unitId>, nullptr, 0, 0xFFFF, 4},
    {cellid::CL_Mch_Unit_Dec, Kind::Int16, Get<&datCh::unitId>, nullptr, 0, -1},
    {cellid::CL_Mch_TG_List, Kind::SelList, Get<&datCh::tgList>, chlist::kTgList, listcell::Flex0},
    {cellid::CL_Mch_Fast_Mute, Kind::Sel, Get<&datCh::chX17b7>, kOnOff2},
    {cellid::CL_Mch_SQL_Type, Kind::Sel, Get<&datCh::chX17b45>, chlist::kSqlType},
};
// clang-format on

inline void Convert(const Column& col, ConvCall& c, int32_t unitIdMax, bool scanListSwitch) {
    // Own columns return before get is called, since their get is null.
    if (col.kind == Kind::Own) return col.own(c);
    // The getter's value is kept in the call and is the one every converter below is given.
    c.value = col.get(c.row);
    switch (col.kind) {
    case Kind::Sel:
        ConvSelCell(c.request, col.list, c.value, c.out);
        break;
    case Kind::Sel4:
        ConvSelCell4(c.request, col.list, c.value, c.out);
        break;
    case Kind::SelList:
        // SelList passes a as the list cell's kind and always 0 as the next argument.
        ConvSelListCell(c.request, col.list, col.a, c.value, 0, c.out);
        break;
    case Kind::Pair:
        // Pair ignores the column's list and uses the two MSK repeater lists. Its getter answers
        // kMskNoRepeater when chX3b2 is set, otherwise rptC.
        ConvSelPairCell(c.request, chlist::kMskRptFirst, chlist::kMskRptSecond, c.value, c.out);
        break;
    case Kind::DigitSet:
        // DigitSet passes a, b and c as they stand, with an empty string. The MSK column's getter
        // doubles the low seven bits of rxCNo, so 0x85 gives 10.
        ConvDigitSetCell(c.request, c.value, col.a, col.b, col.c, std::string(), c.out);
        break;
    case Kind::Hex:
        ConvHexValueCell(c.request, c.value, col.a, col.b, col.c, c.out);
        break;
    case Kind::Int16: {
        // The value is cut to 16 bits; Unit_Dec's -1 makes the maximum the caller's unitIdMax.
        uint16_t word = static_cast<uint16_t>(c.value);
        ConvIntCell16(c.request, word, col.a, col.b < 0 ? unitIdMax : col.b, c.out);
        break;
    }
    case Kind::ScanListSwitch:
        // While the scan lists are off, a dashes are shown in place of the value: four for the
        // scan list and three for its selection.
        if (scanListSwitch)
            ConvSelCell(c.request, col.list, c.value, c.out);
        else
            c.request.displayText = std::string(static_cast<size_t>(col.a), '-');
        break;
    // Never reached, because Own returned above; the case keeps every enumerator in the switch.
    case Kind::Own:
        break;
    }
}

// The column of a cell id; nullptr when the table has none.
inline const Column* ColumnOf(int32_t id) {
    // A linear search over the table that answers the first entry with the id.
    for (const Column& c : kColumns)
        if (c.id == id) return &c;
    return nullptr;
}

// A request as the engine hands it to a cell's case: its host and vocabulary.
inline void Prepare(cmcCellCapsule& request, cmcCellObj& cell, const CellEngine& engine) {
    // The capsule is cleared before the cell, host and vocabulary are set, so one request can be
    // reused cell after cell.
    request.Clear();
    request.cell = &cell;
    request.host = &engine.Host();
    request.words = &engine.Vocabulary();
}

} // namespace bench
