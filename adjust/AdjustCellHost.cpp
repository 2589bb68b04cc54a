/*
 * Finds the adjustment program's host and automation behind a generic cell host, engine or frame
 * by dynamic cast: a host of another kind answers none for the automation, or is fatal where a
 * host is required.
 */
#include "adjust/AdjustCellHost.h"

#include "adjust/AdjustProfile.h"
#include "cells/CellEngine.h"
#include "cells/CellFrame.h"
#include "platform/Fatal.h"

namespace adj {

AdjustCellHost::AdjustCellHost() {
    // Every adjustment host is built with the adjustment profile lent as its program profile.
    Lend<const ProgramProfile>(&AdjustProfile());
}

AdjustManager* Automation(CellHost& host) {
    auto* own = dynamic_cast<AdjustCellHost*>(&host);
    return own ? own->Automation() : nullptr;
}

const AdjustManager* Automation(const CellHost& host) {
    const auto* own = dynamic_cast<const AdjustCellHost*>(&host);
    return own ? own->Automation() : nullptr;
}

AdjustManager* Automation(const CellEngine& engine) {
    return Automation(engine.Host());
}

AdjustManager* Automation(const CellFrame& f) {
    return Automation(f.host);
}

AdjustCellHost& AdjustHost(const CellEngine& engine) {
    auto* own = dynamic_cast<AdjustCellHost*>(&engine.Host());
    if (!own) plat::Fatal("The cell engine has no adjustment host.");
    return *own;
}

} // namespace adj
