#pragma once
#include "cells/CellHost.h"

class CellEngine;
struct CellFrame;

namespace adj {

class AdjustManager;

// The adjustment program's host: what every program's cells work with, and
// the automation that sends its items to the radio and runs its procedures.
// The main window lends it the document's automation while it is up.
struct AdjustCellHost : CellHost {
    AdjustCellHost();

    // The automation lent now, or none.
    AdjustManager* Automation() { return automation_; }
    const AdjustManager* Automation() const { return automation_; }
    // Lends an automation in place of the one held (none takes it away).
    void LendAutomation(AdjustManager* automation) { automation_ = automation; }
    // Takes the automation back as it goes, unless another has taken its place since.
    void TakeBackAutomation(const AdjustManager* automation) {
        if (automation_ == automation) automation_ = nullptr;
    }

private:
    AdjustManager* automation_ = nullptr;
};

// The automation of a host, or none: a host that is not the adjustment
// program's has none, and neither has one whose window is not up.
AdjustManager* Automation(CellHost& host);
const AdjustManager* Automation(const CellHost& host);
AdjustManager* Automation(const CellEngine& engine);
// The automation of the host of the frame's engine.
AdjustManager* Automation(const CellFrame& f);

// The adjustment program's host of an engine; fatal for an engine built
// without one: its cells could never reach the radio.
AdjustCellHost& AdjustHost(const CellEngine& engine);

} // namespace adj
