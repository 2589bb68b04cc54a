/*
 * Checks that a ProcessState snapshot taken with Now() names, through Changes(), each process-wide
 * seam a test leaves changed, and that Restore() puts it back. The first test takes a fresh
 * snapshot for each case, applies one change, expects exactly that change to be reported, then
 * restores and expects no changes. The second test forks a child that waits for a signal, expects
 * it to be reported as running, and expects Restore() to end it and wait for it.
 */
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

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::ProcessState;

// A serial service whose CreatePort always returns nullptr; installing its address is enough to
// differ from the current service.
struct NoPorts : plat::SerialService {
    std::unique_ptr<plat::SerialPort> CreatePort() override { return nullptr; }
};

// Every seam a test can leave changed is named when it is, and put back.
TEST(ProcessStateCheck, NamesEverySeamLeftChangedAndPutsItBack) {
    testsupport::TempDir dir;
    plat::ManualScheduler sched;
    // Installed before any snapshot, so the scheduler is part of every before state and never
    // shows up among the changes.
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

    // left is the exact text Changes() must report after change runs; any other wording fails the
    // comparison.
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
        // A fresh snapshot for each case, so every Restore returns to the same state and the
        // changes never pile up across cases.
        const ProcessState before = ProcessState::Now();
        c.change();
        // Exactly one entry is expected, so a change that also disturbed a second seam would fail
        // here.
        EXPECT_EQ(before.Changes(), std::vector<std::string>{c.left});
        before.Restore();
        EXPECT_EQ(before.Changes(), std::vector<std::string>{}) << c.left;
    }
}

// A child the test started and left running is named, and ended by the put-back.
TEST(ProcessStateCheck, EndsAChildLeftRunning) {
    const ProcessState before = ProcessState::Now();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child blocks in pause() until a signal arrives, and _exit leaves without running the
    // test framework's exit handlers.
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::vector<std::string> left = before.Changes();
    ASSERT_EQ(left.size(), 1u);
    // For a child with pid 4321 the entry must contain "(4321) running".
    EXPECT_NE(left[0].find("(" + std::to_string(child) + ") running"), std::string::npos) << left[0];
    before.Restore();
    // With WNOHANG, 0 would mean the child still runs; -1 means it is no longer a child of this
    // process, so Restore both ended it and reaped it.
    EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), -1) << "the child was not ended and waited for";
    EXPECT_EQ(before.Changes(), std::vector<std::string>{});
}

} // namespace
