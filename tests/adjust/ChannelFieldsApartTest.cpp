// Every column of both programs' channel sheets, of the five radio classes,
// set to each of its values (or its ends and a middle) on a programmed
// channel whose bytes are anything but zero: afterwards every byte of the
// image outside the column's own bits is as it was, and every other column of
// the channel shows what it showed. The own bits are the image places the
// channel record gives the column, the same in both programs; a column that
// wrote a bit of another (the busy lockout on the power's bits) or read
// another's (a lockout that follows the power) is caught here.
#include "adjust/AdjustCellHost.h"
#include "adjust/AdjustProfile.h"
#include "adjust/AdjustRecords.h"
#include "adjust/AdjustVocabulary.h"
#include "cells/cloning/CloningCells.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "image/BankSite.h"
#include "image/ChannelBitColumns.h"
#include "image/datCh.h"
#include "tests/cells/CellHarness.h"
#include "tests/support/OverlayCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Where a channel row n keeps its bytes: its 30-byte entry S, its 22 option
// bytes X and its six group bytes G; Abs is an image address of its own; Scan
// is the row's bit in each of the 17 scan-list bitmaps.
enum class Rec : uint8_t { S, X, G, Abs, Scan };
struct Place {
    Rec rec;
    int32_t offset;
    uint8_t mask;
};
constexpr Place S(int32_t o, uint8_t m = 0xFF) {
    return {Rec::S, o, m};
}
constexpr Place X(int32_t o, uint8_t m = 0xFF) {
    return {Rec::X, o, m};
}
constexpr Place G(int32_t o, uint8_t m = 0xFF) {
    return {Rec::G, o, m};
}
constexpr Place Abs(int32_t a, uint8_t m = 0xFF) {
    return {Rec::Abs, a, m};
}
constexpr Place kScanBits{Rec::Scan, 0, 0};

constexpr int32_t kChannelS = 65408;
constexpr int32_t kChannelX = 82512;
constexpr int32_t kChannelG = 133966;
constexpr int32_t kScanBitmaps = 80784;
constexpr int32_t kScanLists = 17;

// How a column is set to its values.
enum class Input : uint8_t {
    Steps, // space steps through the column's list until it shows its first text again
    Typed, // each text committed as typed into the editor
    Keys,  // each key pressed on the cell
    Picks, // each item of the column's list picked
};

// The PMR-Z columns a channel's MSK signalling switch opens or closes: the
// fixture's switch for the column, and the columns that follow a switch.
enum class Sig : uint8_t { Off, On };
enum Family : uint8_t {
    kSignalling = 1, // open with the MSK signalling off, or on without a repeater
    kStation = 2,    // open with it off
    kMsk = 4,        // open with it on
};

struct Column {
    std::vector<std::string> cells = {}; // one column under each name
    std::vector<Place> places = {};      // its own bits (the short form's, kinds 1 to 3)
    std::vector<Place> longPlaces = {};  // the long form's (kinds 4 and 5) where they differ
    Input input = Input::Steps;
    std::vector<std::string> typed = {};
    std::vector<int32_t> keys = {};
    Sig sig = Sig::Off;
    uint8_t family = 0; // the switch that opens it
    uint8_t opens = 0;  // the families a change of it opens or closes
};

// clang-format off
const std::vector<Column>& ListedColumns() {
    static const std::vector<Column> columns = {
        {{"CL_Mch_Inh"}, {S(0, 0x80)}},
        {{"CL_Mch_FreqR"}, {S(0, 0x7F), S(1), S(2), S(3)}, {}, Input::Typed, {"136.0", "400.05", "519.9875"}},
        {{"CL_Mch_FreqT"}, {S(4, 0x7F), S(5), S(6), S(7)}, {}, Input::Typed, {"136.0", "450.05", "519.9875"}},
        {{"CL_Mch_TxInh", "CL_Mch_TxInh_Zuro"}, {S(4, 0x80)}},
        {{"CL_Mch_Nar", "CL_Mch_Nar_Pmr"}, {S(12, 0x40)}},
        // A tone keeps bits 1 to 4 of its first byte.
        {{"CL_Mch_CTone_R"}, {S(8, 0xE1), S(9)}, {}, Input::Typed, {"67.0", "254.1", "023N", "754I"}},
        {{"CL_Mch_CTone_T"}, {S(10, 0xE1), S(11)}, {}, Input::Typed, {"67.0", "254.1", "023N", "754I"}},
        // The name's not-blank bit goes with it.
        {{"CL_Mch_Text"}, {S(12, 0x20), S(14), S(15), S(16), S(17), S(18), S(19), S(20), S(21), S(22), S(23), S(24),
                           S(25)},
         {}, Input::Typed, {"A", "BENCH 7", "ZZZZZZZZZZZZ"}},
        {{"CL_Mch_Compander"}, {X(3, 0x10)}},
        {{"CL_Mch_PwrSave", "CL_Mch_PwrSave_Zuro"}, {X(0, 0x80)}},
        {{"CL_Mch_Tot", "CL_Mch_Tot_Zuro"}, {X(0, 0x10)}},
        {{"CL_Mch_RfPo"}, {X(0, 0x03)}},
        {{"CL_Mch_Lockout", "CL_Mch_Lockout_Pmr", "CL_Mch_Lockout_Dig"}, {X(0, 0x0C), X(17, 0x07)}},
        {{"CL_Mch_Scan", "CL_Mch_Scan_Zuro"}, {kScanBits}, {}, Input::Keys, {}, {'1', '9', 'G', ' ', 8}},
        {{"CL_Mch_AutoChScan"}, {X(3, 0x01)}},
        {{"CL_Mch_AutoReset", "CL_Mch_AutoReset_Pmr", "CL_Mch_AutoReset_Zuro"}, {X(2, 0x02)}, {X(2, 0x03)}},
        {{"CL_Mch_2Tone"}, {X(8, 0x7F)}},
        {{"CL_Mch_Log", "CL_Mch_Log_Pmr", "CL_Mch_Log_Zuro"}, {X(1, 0xF0)}},
        {{"CL_Mch_Scan_Inc"}, {X(1, 0x02)}},
        {{"CL_Mch_Scan_List"}, {S(13)}},
        {{"CL_Mch_Scan_ListSel"}, {X(0, 0x20)}},
        {{"CL_Mch_Scrm_On"}, {X(3, 0x60)}},
        // The type moves the stored code so that the number shown stays.
        {{"CL_Mch_Scrm_Type"}, {X(18, 0xC0), X(5)}},
        {{"CL_Mch_Scrm_Code"}, {X(5)}, {}, Input::Typed, {"1", "128", "255"}},
        {{"CL_Mch_Sql_Tight"}, {X(1, 0x04)}},
        {{"CL_Mch_RxCNo2", "CL_Mch_RxCNo2_Ltr"}, {X(10), X(11, 0xC0)}, {X(10)}, Input::Keys, {}, {'1', '5', '0', ' '}},
        {{"CL_Mch_Moni", "CL_Mch_Moni_Zuro"}, {X(0, 0x40), X(1, 0x08), X(2, 0x30)}},
        {{"CL_Mch_Sel", "CL_Mch_Sel_Zuro"}, {X(2, 0xC0)}},
        {{"CL_Mch_Call", "CL_Mch_Call_Zuro"}, {X(2, 0x08)}},
        {{"CL_Mch_PTT", "CL_Mch_PTT_Zuro"}, {X(2, 0x04)}},
        {{"CL_Mch_CH_Mute"}, {X(1, 0x01)}},
        {{"CL_Mch_Form", "CL_Mch_Form_Zuro"}, {X(6, 0x0F)}, {}, Input::Steps, {}, {}, Sig::Off, kSignalling},
        {{"CL_Mch_Rpt_C", "CL_Mch_Rpt_C_Zuro"}, {X(7, 0x7F)}, {}, Input::Typed, {"0", "64", "127"}, {}, Sig::Off,
         kSignalling},
        {{"CL_Mch_Rpt_L", "CL_Mch_Rpt_L_Zuro"}, {X(7, 0x80)}, {}, Input::Steps, {}, {}, Sig::Off, kSignalling},
        {{"CL_Mch_Stn_C"}, {X(8, 0x7F)}, {}, Input::Typed, {"0", "64", "127"}, {}, Sig::Off, kStation},
        {{"CL_Mch_Stn_L"}, {X(8, 0x80)}, {}, Input::Steps, {}, {}, Sig::Off, kStation},
        {{"CL_Mch_Id_C"}, {X(9, 0x7F)}, {}, Input::Typed, {"0", "64", "127"}, {}, Sig::Off, kStation},
        {{"CL_Mch_Id_L"}, {X(9, 0x80)}, {}, Input::Steps, {}, {}, Sig::Off, kStation},
        {{"CL_Mch_Pos"}, {X(6, 0xC0)}, {}, Input::Steps, {}, {}, Sig::Off, kStation},
        {{"CL_Mch_RxCNo"}, {X(10)}, {}, Input::Keys, {}, {'1', '8', ' '}, Sig::Off, kStation},
        // A DTMF decode choice switches the decoder with it.
        {{"CL_Mch_RxCNoDtmf"}, {X(20), X(18, 0x20)}},
        {{"CL_Mch_DtmfDec"}, {X(18, 0x20)}},
        {{"CL_Mch_Msk_Sig"}, {X(3, 0x08)}, {}, Input::Steps, {}, {}, Sig::Off, 0, kSignalling | kStation | kMsk},
        {{"CL_Mch_Msk_SendStatus"}, {X(3, 0x02)}, {}, Input::Steps, {}, {}, Sig::On},
        {{"CL_Mch_Msk_Rpt"}, {X(3, 0x04), X(7, 0x7F)}, {}, Input::Steps, {}, {}, Sig::On, kMsk, kSignalling},
        {{"CL_Mch_Msk_Stn"}, {X(8, 0x7F)}, {}, Input::Steps, {}, {}, Sig::On, kMsk},
        {{"CL_Mch_Msk_RxCNo"}, {X(10, 0x7F)}, {}, Input::Keys, {}, {'1', '4', '7'}, Sig::On, kMsk},
        {{"CL_Mch_Dig_Sig"}, {S(12, 0x03)}},
        {{"CL_Mch_RxNac"}, {S(26), S(27)}, {}, Input::Typed, {"0", "1F", "3F"}},
        {{"CL_Mch_TxNac"}, {S(28), S(29)}, {}, Input::Typed, {"0", "1F", "3F"}},
        {{"CL_Mch_Unit_Hex"}, {X(12), X(13), X(14), X(15)}, {}, Input::Typed, {"0", "8000", "FFFF"}},
        {{"CL_Mch_Unit_Dec"}, {X(12), X(13), X(14), X(15)}, {}, Input::Typed, {"0", "100", "9999"}},
        {{"CL_Mch_TG_List"}, {X(16)}},
        {{"CL_Mch_Fast_Mute"}, {X(17, 0x80)}},
        {{"CL_Mch_SQL_Type"}, {X(17, 0x30)}},
        {{"CL_Digi_Grp_Op_Strapped"}, {X(17, 0x08)}},
        {{"CL_Mch_Mdc_System"}, {X(4)}},
        // The transmit ID that named the receive ID's group follows it; here it names another.
        {{"CL_Grp_RxId"}, {G(0)}, {}, Input::Typed, {"1", "125", "250"}},
        {{"CL_Grp_TxId"}, {G(1)}, {}, Input::Typed, {"1", "125", "250"}},
        {{"CL_Grp_HomeRptCh"}, {G(2)}, {}, Input::Typed, {"1", "10", "20"}},
        {{"CL_Grp_TxInh"}, {G(3, 0x80)}},
        {{"CL_Grp_PhonePriv"}, {G(3, 0x40)}},
        {{"CL_Grp_BlockIdEnable"}, {G(3, 0x20)}},
        {{"CL_Grp_BlockIdStart"}, {G(4)}, {}, Input::Typed, {"1", "125", "250"}},
        {{"CL_Grp_BlockIdEnd"}, {G(5)}, {}, Input::Typed, {"1", "125", "250"}},
        // The channel's marks: reference channels A, B and E where their
        // numbers are kept, the E switch, and the bank's SmarTrunk and LTR bits.
        {{"CL_Mch_Atr"}, {Abs(80768), Abs(80769), Abs(80770), Abs(80771), Abs(93812), Abs(93813), Abs(93822, 0x20),
                          Abs(93796, 0x80), Abs(94188, 0x80)},
         {}, Input::Picks, {}, {1, 2, 3, 4, 5, 6}},
    };
    return columns;
}
// clang-format on

// The columns above and the channel table's bit columns, each stepped through
// its list in the bits its row places it in.
const std::vector<Column>& Columns() {
    static const std::vector<Column> columns = [] {
        std::vector<Column> all = ListedColumns();
        for (const ChannelBitColumn& b : kChannelBitColumns) {
            const Rec rec = b.record == ChannelRecord::S   ? Rec::S
                            : b.record == ChannelRecord::X ? Rec::X
                                                           : Rec::G;
            all.push_back({{b.cell}, {Place{rec, b.byte, b.Mask()}}});
        }
        return all;
    }();
    return columns;
}

const Column* ColumnOf(const std::string& cell) {
    for (const Column& c : Columns())
        if (std::ranges::find(c.cells, cell) != c.cells.end()) return &c;
    return nullptr;
}

struct Program {
    const char* name;
    const char* overlay;
    testsupport::TestEngine::Maker engine;
    const ProgramProfile& (*profile)();
    bool adjust;
};

const Program kCloning{"QT4410R", TOLVANE_BIN_DIR "/QT4410R.OVL", MakeCloningCellEngine, CloningProfile,
                       false};
const Program kAdjust{"QT4411R", TOLVANE_BIN_DIR "/QT4411R.OVL", adj::MakeAdjustCellEngine,
                      adj::AdjustProfile, true};

struct ClassCase {
    const Program* program;
    int32_t model;
};

std::string CaseName(const ::testing::TestParamInfo<ClassCase>& info) {
    return std::string(info.param.program->name) + "Model" + std::to_string(info.param.model);
}

class ChannelFieldsApartTest : public ::testing::TestWithParam<ClassCase> {
protected:
    ChannelFieldsApartTest() {
        const ClassCase& c = GetParam();
        h_ = std::make_unique<celltest::CellHarness>(c.model, c.program->overlay, c.program->engine);
        h_->LoadStartupData(c.model);
        h_->OpenBank(0);
        kind_ = GetModelClass();
    }

    const CellVocabulary& Words() const { return h_->cells.engine.Vocabulary(); }

    // The cells of the model's channel sheet, as the program's overlay lays it out.
    std::vector<std::string> SheetCells() {
        const ClassCase& c = GetParam();
        const auto keys = overlaycells::OverlayKeys({c.program->overlay});
        const std::string sheet = c.program->profile().BankSheetName(ModelKeySuffix()) + "_Cells";
        const auto it = keys.find(sheet);
        EXPECT_NE(it, keys.end()) << sheet;
        std::vector<std::string> cells;
        if (it == keys.end()) return cells;
        static const std::regex cell(R"(%CT_Mch\.(\w+)\[)");
        for (const std::string& line : it->second)
            for (std::sregex_iterator m(line.begin(), line.end(), cell), end; m != end; ++m)
                if ((*m)[1] != "CL_Mch_No" && std::ranges::find(cells, (*m)[1].str()) == cells.end())
                    cells.push_back((*m)[1]);
        return cells;
    }

    // Channel 0 of bank 0 programmed, every byte of its records anything but
    // a round value, as the program stores it: the image a column starts from.
    cmcEeprom Fixture(Sig sig) {
        cmcEeprom& image = h_->Image();
        std::mt19937 random(static_cast<uint32_t>(kind_ * 7919 + (sig == Sig::On)));
        auto fill = [&](int32_t at, int32_t count) {
            for (int32_t i = 0; i < count; ++i)
                image.Data()[at + i] = static_cast<uint8_t>(random());
        };
        SetBankChannelCount(image, 0, std::max(GetBankChannelCount(image, 0), 2));
        fill(kChannelS, 30);
        fill(kChannelX, 22);
        fill(kChannelG, 6);
        for (int32_t k = 0; k < kScanLists; ++k)
            image.Data()[kScanBitmaps + 64 * k] = static_cast<uint8_t>(random()) | (k % 3 == 0 ? 0x80 : 0);
        uint8_t* s = image.Data() + kChannelS;
        uint8_t* x = image.Data() + kChannelX;
        uint8_t* g = image.Data() + kChannelG;
        // 146.52 MHz received and 147.52 MHz sent, each top bit as it came.
        const auto freq = [](uint8_t* at, uint32_t hz) {
            const uint8_t top = at[0] & 0x80;
            at[0] = static_cast<uint8_t>(hz >> 24) | top;
            at[1] = static_cast<uint8_t>(hz >> 16);
            at[2] = static_cast<uint8_t>(hz >> 8);
            at[3] = static_cast<uint8_t>(hz);
        };
        freq(s, 146520000);
        freq(s + 4, 147520000);
        // Two different CTCSS tones, the spare bits of their first bytes as they came.
        s[8] = static_cast<uint8_t>(s[8] & 0x1E);
        s[9] = 10;
        s[10] = static_cast<uint8_t>(s[10] & 0x1E);
        s[11] = 12;
        std::memcpy(s + 14, "BENCH CH 1  ", 12);
        // Two different NACs, in range of both programs.
        s[26] = 0;
        s[27] = 0x12;
        s[28] = 0;
        s[29] = 0x2A;
        // Scrambler type 0 (its code numbered 1..255), a unit ID of four digits.
        x[18] &= 0x3F;
        x[12] = x[13] = 0;
        x[3] = static_cast<uint8_t>((x[3] & ~0x08) | (sig == Sig::On ? 0x08 : 0));
        // Two different group IDs, a home repeater and block IDs within 1..250.
        g[0] = 7;
        g[1] = 9;
        g[2] = 3;
        g[4] = 20;
        g[5] = 200;
        // Reference channels elsewhere; the scan-list columns switched on.
        image.SetWord(80768, 5);
        image.SetWord(80770, 6);
        image.SetWord(93812, 7);
        image.Data()[93822] |= 0x40;
        if (GetParam().program->adjust) {
            adj::datChAdj record(&image);
            record.Load(kind_, 0);
            record.Store(kind_, 0);
        } else {
            datCh record(&image);
            record.Load(kind_, 0);
            record.Store(kind_, 0);
        }
        return image;
    }

    // The image addresses and bits a column owns on row 0.
    std::map<int32_t, uint8_t> Owned(const Column& c) const {
        const bool longForm = kind_ >= 4 && !c.longPlaces.empty();
        std::map<int32_t, uint8_t> owned;
        for (const Place& p : longForm ? c.longPlaces : c.places)
            switch (p.rec) {
            case Rec::S:
                owned[kChannelS + p.offset] |= p.mask;
                break;
            case Rec::X:
                owned[kChannelX + p.offset] |= p.mask;
                break;
            case Rec::G:
                owned[kChannelG + p.offset] |= p.mask;
                break;
            case Rec::Abs:
                owned[p.offset] |= p.mask;
                break;
            case Rec::Scan:
                for (int32_t k = 0; k < kScanLists; ++k)
                    owned[kScanBitmaps + 64 * k] |= 0x80;
                break;
            }
        return owned;
    }

    CellAddress At(const std::string& cell) const {
        return {Words().CategoryIndex("CT_Mch"), Words().CellIndex(cell), 0};
    }

    std::string Shown(const std::string& cell) { return h_->Display(At(cell)).text; }

    // The bytes that differ outside the owned bits, as "address: before -> after".
    static std::vector<std::string> Strays(const cmcEeprom& before, const cmcEeprom& after,
                                           const std::map<int32_t, uint8_t>& owned) {
        std::vector<std::string> strays;
        const int32_t size = before.GetSize();
        const uint8_t* was = before.Data();
        const uint8_t* is = after.Data();
        for (int32_t a = 0; a < size && strays.size() < 8; ++a) {
            // Most bytes are unchanged: only a changed one asks for its owned bits.
            if (was[a] == is[a]) continue;
            const auto it = owned.find(a);
            const uint8_t mask = it == owned.end() ? 0 : it->second;
            if ((was[a] ^ is[a]) & ~mask)
                strays.push_back(std::to_string(a) + ": " + std::to_string(was[a]) + " -> " +
                                 std::to_string(is[a]));
        }
        return strays;
    }

    static bool Overlap(const std::map<int32_t, uint8_t>& a, const std::map<int32_t, uint8_t>& b) {
        for (const auto& [address, mask] : a)
            if (const auto it = b.find(address); it != b.end() && (it->second & mask)) return true;
        return false;
    }

    // One input of the column; false after its last one. Steps end where the
    // list comes round to a text it showed.
    bool Apply(const std::string& cell, const Column& c, size_t step, const std::set<std::string>& shown) {
        switch (c.input) {
        case Input::Steps:
            h_->Key(At(cell), ' ');
            return !shown.contains(Shown(cell));
        case Input::Typed:
            h_->Commit(At(cell), c.typed[step]);
            return step + 1 < c.typed.size();
        case Input::Keys:
            h_->Key(At(cell), c.keys[step]);
            return step + 1 < c.keys.size();
        case Input::Picks:
            h_->Pick(At(cell), Words().CellIndex("Flex0"), c.keys[step]);
            return step + 1 < c.keys.size();
        }
        return false;
    }

    std::unique_ptr<celltest::CellHarness> h_;
    int32_t kind_ = 1;
};

TEST_P(ChannelFieldsApartTest, EachColumnSetToItsValuesMovesItsOwnBitsAlone) {
    const std::vector<std::string> sheet = SheetCells();
    ASSERT_GT(sheet.size(), 20u);
    int32_t inputs = 0;
    for (const std::string& cell : sheet) {
        SCOPED_TRACE(cell);
        const Column* c = ColumnOf(cell);
        ASSERT_NE(c, nullptr) << "a column of the sheet without its places in the table";
        const std::map<int32_t, uint8_t> owned = Owned(*c);
        h_->Image() = Fixture(c->sig);
        // The columns that show something else of the row, and those that
        // stay shown whatever this one is set to.
        std::vector<std::string> others;
        for (const std::string& other : sheet) {
            const Column* o = ColumnOf(other);
            if (other == cell || !o || Overlap(owned, Owned(*o)) || (o->family & c->opens)) continue;
            others.push_back(other);
        }
        const std::string first = Shown(cell);
        EXPECT_EQ(first.find("*Yet*"), std::string::npos) << first;
        bool moved = false;
        // A stored value no item of the list has shows as none of them: the
        // steps go round the items from the first.
        std::set<std::string> texts;
        // What the other columns show stays through all the column's values.
        std::vector<std::string> shown;
        for (const std::string& other : others)
            shown.push_back(Shown(other));
        for (size_t step = 0; step < 300; ++step) {
            const cmcEeprom before = h_->Image();
            const bool more = Apply(cell, *c, step, texts);
            ++inputs;
            EXPECT_EQ(Strays(before, h_->Image(), owned), std::vector<std::string>{}) << "input " << step;
            for (size_t i = 0; i < others.size(); ++i)
                EXPECT_EQ(Shown(others[i]), shown[i]) << others[i] << " after input " << step;
            for (const auto& [address, mask] : owned)
                moved = moved || ((before.Data()[address] ^ h_->Image().Data()[address]) & mask) != 0;
            texts.insert(Shown(cell));
            if (!more) break;
            ASSERT_LT(step, 299u) << "the list never comes round";
        }
        EXPECT_TRUE(moved) << "no input reached the column's own bits";
        // The name is painted, not shown as a text.
        if (cell != "CL_Mch_Text") {
            EXPECT_GT(texts.size(), 1u) << "the column showed one text only";
        }
    }
    EXPECT_GT(inputs, 100);
}

INSTANTIATE_TEST_SUITE_P(Classes, ChannelFieldsApartTest,
                         ::testing::Values(ClassCase{&kCloning, 0}, ClassCase{&kCloning, 1},
                                           ClassCase{&kCloning, 2}, ClassCase{&kCloning, 3},
                                           ClassCase{&kCloning, 4}, ClassCase{&kAdjust, 0},
                                           ClassCase{&kAdjust, 1}, ClassCase{&kAdjust, 2},
                                           ClassCase{&kAdjust, 3}, ClassCase{&kAdjust, 4}),
                         CaseName);

} // namespace
