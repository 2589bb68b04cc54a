#include "tests/support/ProcessStateCheck.h"
#include "clone/SerialPort.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "image/datClipCh.h"
#include "platform/QtPrinter.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/RecordingSleep.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::ProcessState;

struct NoPorts : plat::SerialService {
    std::unique_ptr<plat::SerialPort> CreatePort() override { return nullptr; }
};

// Every seam a test can leave changed is named when it is, and put back.
TEST(ProcessStateCheck, NamesEverySeamLeftChangedAndPutsItBack) {
    testsupport::TempDir dir;
    plat::ManualScheduler sched;
    sched.Install();
    testimage::ScopedModel model{0};
    NoPorts ports;
    plat::PdfPrinter printer(dir.File("out.pdf"), 300);
    plat::RecordingSleep sleep;
    datClipCh clipboard;
    cmcGTex texts;
    cmcHelpGTex helpTexts;
    cmcEvMan bus;
    plat::ScriptedMessageBox boxes;

    struct Case {
        const char* left;
        std::function<void()> change;
    } cases[] = {
        {"the serial port service replaced", [&] { plat::SetSerialPorts(&ports); }},
        {"the printer replaced", [&] { plat::SetPrinter(&printer); }},
        {"the sleeper replaced", [&] { plat::SetSleeper(&sleep); }},
        {"the channel clipboard replaced", [&] { SetProgramClipboard(&clipboard); }},
        {"the settings (gEnviron) replaced", [&] { gEnviron = nullptr; }},
        {"the text table (gGTex) replaced", [&] { gGTex = &texts; }},
        {"the help text table (gHelpGTex) replaced", [&] { gHelpGTex = &helpTexts; }},
        {"the event bus (gEvMan) replaced", [&] { gEvMan = &bus; }},
        {"the message box service replaced", [&] { plat::SetMessageBoxes(&boxes); }},
        {"the fatal handler replaced", [&] { plat::SetFatalHandler(+[](const std::string&) {}); }},
        {"the environment variable TOLVANE_STATE_CHECK set", [&] { setenv("TOLVANE_STATE_CHECK", "1", 1); }},
    };
    for (const Case& c : cases) {
        const ProcessState before = ProcessState::Now();
        c.change();
        EXPECT_EQ(before.Changes(), std::vector<std::string>{c.left});
        before.Restore();
        EXPECT_EQ(before.Changes(), std::vector<std::string>{}) << c.left;
    }
}

} // namespace
