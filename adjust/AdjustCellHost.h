#pragma once
#include "cells/CellHost.h"

class CellEngine;
struct CellFrame;

namespace adj {

class AdjustManager;

// The adjustment program's host: what every program's cells work with, and
// the automation that sends its items to the radio and runs its procedures.
// The main window puts the document's automation in while it is up.
struct AdjustCellHost : CellHost {
    AdjustCellHost();
    AdjustManager* automation = nullptr;
};

// The automation of a host, or none: a host that is not the adjustment
// program's has none, and neither has one whose window is not up.
AdjustManager* Automation(const CellHost& host);
AdjustManager* Automation(const CellEngine& engine);
// The automation of the host of the frame's engine.
AdjustManager* Automation(const CellFrame& f);

// The adjustment program's host of an engine; fatal for an engine built
// without one: its cells could never reach the radio.
AdjustCellHost& AdjustHost(const CellEngine& engine);

} // namespace adj
