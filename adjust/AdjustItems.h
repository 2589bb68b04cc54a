#pragma once
#include "adjust/AdjustManager.h"

#include <cstdint>
#include <string_view>

// The adjustment items as the radio knows them: each item's image byte and
// the command that sets it, the cells that show it, and the level procedures
// with their phases. The automation and the cells read the same tables.
namespace adj {

// The radio's adjustment command codes.
constexpr int kCodeChannel = 0;     // the test channel, 1..40
constexpr int kCodeEnterAdjust = 2; // value 1: the radio enters adjustment
constexpr int kCodeRead = 3;        // reads the A/D channel its value names
constexpr int kCodeRssiLevel = 32;  // the signal-strength level, 1..14
constexpr int kCodeSelect = 64;     // selects, by its image byte, the item the next code 65 sets
constexpr int kCodeSetSelected = 65;

// The A/D channels code 3 reads for the procedures: the detector the band-pass
// sweeps and the signal-strength capture read, and the level the target
// searches aim at.
constexpr uint8_t kReadDetector = 2;
constexpr uint8_t kReadSearchLevel = 3;

// An item that the radio sets through code 64 and code 65 rather than by a
// code of its own.
constexpr int kSelectedItem = -1;
// An item that is never sent: a target the searches aim at.
constexpr int kNeverSent = -2;

// What the cells do with an item.
enum class ItemKind : uint8_t {
    Manual, // set by hand
    Found,  // set by hand or found by its automatic procedure
    Target, // a reading a target search aims at
    Other,  // set by the procedures alone: the capture's references, the slopes
};

struct AdjustItem {
    ItemKind kind;
    // Its value cell and its bar cell on the adjustment sheet; null for an
    // item the cells do not show by itself.
    const char* value;
    const char* bar;
    int32_t byte;
    int code; // its own command code, kSelectedItem or kNeverSent
};

// The signal-strength capture's two references, sent by their own codes.
constexpr int32_t kCaptureFirst = 166;
constexpr int32_t kCaptureSecond = 165;

// clang-format off
inline constexpr AdjustItem kAdjustItems[] = {
    // Set by hand.
    {ItemKind::Manual,  "CL_Adjust_Ref",      "CL_Adjust_Ref_Bar",      169,            5},
    {ItemKind::Manual,  "CL_Adjust_High",     "CL_Adjust_High_Bar",     164,            9},
    {ItemKind::Manual,  "CL_Adjust_Mid",      "CL_Adjust_Mid_Bar",      163,            10},
    {ItemKind::Manual,  "CL_Adjust_Low",      "CL_Adjust_Low_Bar",      162,            11},
    {ItemKind::Manual,  "CL_Adjust_BALW",     "CL_Adjust_BALW_Bar",     102,            16},
    {ItemKind::Manual,  "CL_Adjust_BALM",     "CL_Adjust_BALM_Bar",     116,            18},
    {ItemKind::Manual,  "CL_Adjust_BALN",     "CL_Adjust_BALN_Bar",     109,            17},
    {ItemKind::Manual,  "CL_Adjust_BALD",     "CL_Adjust_BALD_Bar",     123,            27},
    {ItemKind::Manual,  "CL_Adjust_ModW",     "CL_Adjust_ModW_Bar",     101,            12},
    {ItemKind::Manual,  "CL_Adjust_ModM",     "CL_Adjust_ModM_Bar",     115,            14},
    {ItemKind::Manual,  "CL_Adjust_ModN",     "CL_Adjust_ModN_Bar",     108,            13},
    {ItemKind::Manual,  "CL_Adjust_BalanceW", "CL_Adjust_BalanceW_Bar", 122,            26},
    {ItemKind::Manual,  "CL_Adjust_BalanceN", "CL_Adjust_BalanceN_Bar", 83,             15},
    {ItemKind::Manual,  "CL_Adjust_Noise",    "CL_Adjust_Noise_Bar",    193,            8},
    {ItemKind::Manual,  "CL_Adjust_Vox",      "CL_Adjust_Vox_Bar",      175,            33},
    // Found by their procedures.
    {ItemKind::Found,   "CL_Adjust_BpfT1",    "CL_Adjust_BpfT1_Bar",    84,             19},
    {ItemKind::Found,   "CL_Adjust_BpfT2",    "CL_Adjust_BpfT2_Bar",    85,             20},
    {ItemKind::Found,   "CL_Adjust_BpfT3",    "CL_Adjust_BpfT3_Bar",    88,             kSelectedItem},
    {ItemKind::Found,   "CL_Adjust_BpfT4",    "CL_Adjust_BpfT4_Bar",    90,             kSelectedItem},
    {ItemKind::Found,   "CL_Adjust_AUTO02",   "CL_Adjust_AUTO02_Bar",   89,             kSelectedItem},
    {ItemKind::Found,   "CL_Adjust_AUTO03",   "CL_Adjust_AUTO03_Bar",   91,             kSelectedItem},
    {ItemKind::Found,   "CL_Adjust_AUTO04",   "CL_Adjust_AUTO04_Bar",   97,             6},
    {ItemKind::Found,   "CL_Adjust_AUTO05",   "CL_Adjust_AUTO05_Bar",   186,            kSelectedItem},
    {ItemKind::Found,   "CL_Adjust_AUTO06",   "CL_Adjust_AUTO06_Bar",   98,             7},
    // The readings the target searches aim at.
    {ItemKind::Target,  "CL_Adjust_AUTO07",   "CL_Adjust_AUTO07_Bar",   170,            kNeverSent},
    {ItemKind::Target,  "CL_Adjust_AUTO08",   "CL_Adjust_AUTO08_Bar",   187,            kNeverSent},
    {ItemKind::Target,  "CL_Adjust_AUTO09",   "CL_Adjust_AUTO09_Bar",   171,            kNeverSent},
    // The capture's references: its own cells show both.
    {ItemKind::Other,   nullptr,              nullptr,                  kCaptureFirst,  22},
    {ItemKind::Other,   nullptr,              nullptr,                  kCaptureSecond, 21},
    // The slopes the level procedures set.
    {ItemKind::Other,   nullptr,              nullptr,                  178,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  179,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  180,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  181,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  182,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  183,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  184,            kSelectedItem},
    {ItemKind::Other,   nullptr,              nullptr,                  185,            kSelectedItem},
};
// clang-format on

// The item of an image byte, or null.
constexpr const AdjustItem* ItemOfByte(int32_t byte) {
    for (const AdjustItem& item : kAdjustItems)
        if (item.byte == byte) return &item;
    return nullptr;
}

// The item whose value cell (bar cell, with bar) is name, or null.
constexpr const AdjustItem* ItemOfCell(std::string_view name, bool bar = false) {
    for (const AdjustItem& item : kAdjustItems) {
        const char* cell = bar ? item.bar : item.value;
        if (cell && name == cell) return &item;
    }
    return nullptr;
}

// The image byte of the item whose value cell is name; a name with no item
// does not compile where a constant is needed.
constexpr int32_t ByteOfCell(std::string_view name) {
    for (const AdjustItem& item : kAdjustItems)
        if (item.value && name == item.value) return item.byte;
    throw "no adjustment item of that cell";
}

// The own command code of the item at byte; a byte with no code of its own
// does not compile where a constant is needed.
constexpr int CodeOfByte(int32_t byte) {
    for (const AdjustItem& item : kAdjustItems)
        if (item.byte == byte && item.code >= 0) return item.code;
    throw "no own command code";
}

// Whether the radio sets the item at byte through code 64 and code 65.
constexpr bool IsSelectedItem(int32_t byte) {
    for (const AdjustItem& item : kAdjustItems)
        if (item.byte == byte) return item.code == kSelectedItem;
    return false;
}

// The level items, each with a centre, a low and a high procedure, and the
// two slopes the procedures work out and set.
enum LevelKind : int { kCentre = 0, kLow = 1, kHigh = 2 };

struct LevelProcedure {
    const char* value; // its cell, which starts it and edits the level
    const char* bar;
    AdjustPhaseCode phase;
    Sweep sweep;
};

struct LevelItem {
    int32_t byte; // the item the procedures drive, and its code
    int code;
    int32_t lowSlope;
    int32_t highSlope;
    LevelProcedure kinds[3]; // by LevelKind
};

constexpr LevelItem MakeLevelItem(const char* cell, int32_t lowSlope, int32_t highSlope,
                                  LevelProcedure centre, LevelProcedure low, LevelProcedure high) {
    const int32_t byte = ByteOfCell(cell);
    return {byte, CodeOfByte(byte), lowSlope, highSlope, {centre, low, high}};
}

// clang-format off
inline constexpr LevelItem kLevelItems[4] = {
    MakeLevelItem("CL_Adjust_ModN", 180, 181,
        {"CL_Adjust_AUTO10", "CL_Adjust_AUTO10_Bar", AdjustPhaseCode::Auto10, Sweep::Auto10},
        {"CL_Adjust_AUTO11", "CL_Adjust_AUTO11_Bar", AdjustPhaseCode::Auto11, Sweep::Auto11},
        {"CL_Adjust_AUTO12", "CL_Adjust_AUTO12_Bar", AdjustPhaseCode::Auto12, Sweep::Auto12}),
    MakeLevelItem("CL_Adjust_ModM", 182, 183,
        {"CL_Adjust_MOD_M_C", "CL_Adjust_MOD_M_C_Bar", AdjustPhaseCode::ModMC, Sweep::ModMC},
        {"CL_Adjust_MOD_M_L", "CL_Adjust_MOD_M_L_Bar", AdjustPhaseCode::ModML, Sweep::ModML},
        {"CL_Adjust_MOD_M_H", "CL_Adjust_MOD_M_H_Bar", AdjustPhaseCode::ModMH, Sweep::ModMH}),
    MakeLevelItem("CL_Adjust_ModW", 178, 179,
        {"CL_Adjust_AUTO13", "CL_Adjust_AUTO13_Bar", AdjustPhaseCode::Auto13, Sweep::Auto13},
        {"CL_Adjust_AUTO14", "CL_Adjust_AUTO14_Bar", AdjustPhaseCode::Auto14, Sweep::Auto14},
        {"CL_Adjust_AUTO15", "CL_Adjust_AUTO15_Bar", AdjustPhaseCode::Auto15, Sweep::Auto15}),
    MakeLevelItem("CL_Adjust_BalanceW", 184, 185,
        {"CL_Adjust_AUTO16", "CL_Adjust_AUTO16_Bar", AdjustPhaseCode::Auto16, Sweep::Auto16},
        {"CL_Adjust_AUTO17", "CL_Adjust_AUTO17_Bar", AdjustPhaseCode::Auto17, Sweep::Auto17},
        {"CL_Adjust_AUTO18", "CL_Adjust_AUTO18_Bar", AdjustPhaseCode::Auto18, Sweep::Auto18}),
};
// clang-format on

} // namespace adj
