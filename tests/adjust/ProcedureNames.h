/*
 * Maps each automatic adjustment procedure (adj::Sweep) to the name the status line should show
 * for it. kProcedureNames holds the pairs, ProcedureName looks a procedure up in that table, and
 * PrintTo lets GoogleTest print a row by its name instead of its raw bytes.
 */
#pragma once
// What the shipped overlay calls each automatic procedure, by the procedure:
// the status line names the running one by these.
#include "adjust/AdjustManager.h"

#include <ostream>
#include <string>

namespace adjtest {

// One pair: a procedure and the name expected for it.
struct ProcedureNameRow {
    adj::Sweep sweep;
    const char* name;
};

// Each of the 26 procedures appears once, so the table's order does not change any lookup.
inline constexpr ProcedureNameRow kProcedureNames[] = {
    {adj::Sweep::BpfAll, "Band-pass filters 1 and 2"},
    {adj::Sweep::BpfT1, "Band-pass filter 1"},
    {adj::Sweep::BpfT2, "Band-pass filter 2"},
    {adj::Sweep::BpfT3, "Band-pass filter 3"},
    {adj::Sweep::BpfT4, "Band-pass filter 4"},
    {adj::Sweep::Auto02, "Receive sensitivity 2"},
    {adj::Sweep::Auto03, "Receive sensitivity 3"},
    {adj::Sweep::Auto19, "Band-pass filters 3 and 4"},
    {adj::Sweep::Auto20, "Receive sensitivity 2 and 3"},
    {adj::Sweep::Auto04, "Squelch tight"},
    {adj::Sweep::Auto05, "Squelch open"},
    {adj::Sweep::Auto06, "Squelch close"},
    {adj::Sweep::Auto10, "Narrow deviation, centre"},
    {adj::Sweep::Auto11, "Narrow deviation, low"},
    {adj::Sweep::Auto12, "Narrow deviation, high"},
    {adj::Sweep::Auto13, "Wide deviation, centre"},
    {adj::Sweep::Auto14, "Wide deviation, low"},
    {adj::Sweep::Auto15, "Wide deviation, high"},
    {adj::Sweep::Auto16, "Modulation balance, centre"},
    {adj::Sweep::Auto17, "Modulation balance, low"},
    {adj::Sweep::Auto18, "Modulation balance, high"},
    {adj::Sweep::ModMC, "Middle deviation, centre"},
    {adj::Sweep::ModML, "Middle deviation, low"},
    {adj::Sweep::ModMH, "Middle deviation, high"},
    {adj::Sweep::ChannelScan, "Read and adjust"},
    {adj::Sweep::SignalCapture, "Signal strength"},
};

// Found by argument-dependent lookup in adjtest, so a failing test shows the procedure's name.
inline void PrintTo(const ProcedureNameRow& row, std::ostream* os) {
    *os << row.name;
}

// Scans the table in order and returns the first matching name; a procedure with no row gives an
// empty string.
inline std::string ProcedureName(adj::Sweep sweep) {
    for (const ProcedureNameRow& row : kProcedureNames)
        if (row.sweep == sweep) return row.name;
    return {};
}

} // namespace adjtest
