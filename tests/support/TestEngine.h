#pragma once
// A program's cell engine as a test owns it: built over a host of the test's
// own, nothing installed, nothing to restore. The cloning program's unless the
// test names the other program's maker:
//
//     testsupport::TestEngine t;
//     t.host.Lend<cmcEeprom>(&image);
//     t.engine.Execute(request, 0);
//
//     testsupport::TestEngine a{adj::MakeAdjustCellEngine};
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cloning/CloningCells.h"

#include <memory>

namespace testsupport {

struct TestEngine {
    using Maker = std::unique_ptr<CellEngine> (*)();

    explicit TestEngine(Maker make = MakeCloningCellEngine)
        : owned_(make()), host(owned_->Host()), engine(*owned_) {}
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

private:
    std::unique_ptr<CellEngine> owned_;

public:
    // What the cells work with (the program's own kind of host): the test
    // fills in what its cells need.
    CellHost& host;
    CellEngine& engine;
};

} // namespace testsupport
