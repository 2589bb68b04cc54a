// What the status line says as the procedures run against the simulator:
// the value each one leaves when it ends, that a search missed its target,
// and what the next Enter does while a level waits for the user.
#include "foundation/TextUtil.h"
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/support/ParamNames.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace adjtest;
using testsupport::PrintTo;
using Automation = adj::AdjustAutomation;

struct StatusCase {
    const char* name;
    std::function<void(Automation&, cmcEeprom&)> start;
    const char* key;
    std::vector<int32_t> bytes; // image bytes whose final values the text names, in order
    // The procedure the text names first, where it names one.
    std::optional<adj::Sweep> named = std::nullopt;
};

// The texts the status line is given.
class StatusFixture : public AdjustLinkFixture {
protected:
    StatusFixture() { bus.AddListener(&StatusFixture::OnStatus, this); }
    ~StatusFixture() override { bus.RemoveListener(&StatusFixture::OnStatus, this); }
    static void OnStatus(void* user, const cmcEvent& ev) {
        if (ev.type == evStatusText) static_cast<StatusFixture*>(user)->shown.push_back(ev.Text());
    }
    std::vector<std::string> shown;
};

class AdjustStatusTest : public StatusFixture, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(AdjustStatusTest, SaysWhenTheProcedureEndsAndWithWhatValue) {
    const StatusCase& c = GetParam();
    workspace.work.SetByte(97, 77);
    c.start(automation, workspace.work);
    Run();
    sched.Advance(100); // the posted status reaches the bus's listeners
    std::string expected = texts.GetText(c.key);
    if (c.named) expected = FormatOneText(expected, Automation::ProcedureName(*c.named));
    for (int32_t byte : c.bytes)
        expected = FormatOneNumber(expected, workspace.work.GetByte(byte));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), expected);
    EXPECT_EQ(expected.find('%'), std::string::npos) << "every number filled in";
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, AdjustStatusTest,
    ::testing::Values(StatusCase{"PeakSweep",
                                 [](Automation& a, cmcEeprom&) { a.StartSweepBpfT3(); },
                                 Automation::kSweepDoneKey,
                                 {88}},
                      StatusCase{"Chain",
                                 [](Automation& a, cmcEeprom&) { a.StartSweepAuto20(); },
                                 Automation::kChainDoneKey,
                                 {89, 91}},
                      StatusCase{"SearchReached",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(170, 100);
                                     a.StartSweepAuto04();
                                 },
                                 Automation::kSearchDoneKey,
                                 {97}},
                      StatusCase{"SearchMissed",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(170,
                                                   0); // below every reading of the line 0..255 but the first
                                     a.StartSweepAuto04();
                                 },
                                 Automation::kSearchMissedKey,
                                 {97}},
                      StatusCase{"LevelWaits",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(108, 90);
                                     a.StartSweepAuto10();
                                 },
                                 Automation::kLevelWaitKey,
                                 {108},
                                 adj::Sweep::Auto10},
                      StatusCase{"LevelAccepted",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(108, 90);
                                     a.StartSweepAuto10();
                                     for (int i = 0; i < 4; ++i)
                                         a.StepPass(); // the slopes cleared, one command a pass
                                     a.AcceptLevel();  // the user's second Enter
                                 },
                                 Automation::kLevelDoneKey,
                                 {108}}),
    testsupport::CaseName());

// While a procedure runs, the program knows which (its row says so), the
// status line names it when it runs by itself, and the user's keys are
// taken only where it waits on them; once it has ended, all is free again.
struct RunningCase {
    const char* name;
    std::function<void(Automation&)> start;
    adj::Sweep sweep;
    bool announced;             // the status line names it as running
    Automation::InputUse input; // what it takes of the user's keys at once
};

class RunningProcedureTest : public StatusFixture, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(RunningProcedureTest, IsKnownByNameUntilItEnds) {
    const RunningCase& c = GetParam();
    EXPECT_EQ(automation.RunningProcedure(), std::nullopt);
    EXPECT_EQ(automation.ProcedureInput(), Automation::InputUse::All);
    c.start(automation);
    sched.Advance(20); // the posted status reaches the bus's listeners
    EXPECT_EQ(automation.RunningProcedure(), c.sweep);
    EXPECT_EQ(automation.ProcedureInput(), c.input);
    const std::string name = Automation::ProcedureName(c.sweep);
    ASSERT_FALSE(name.empty());
    if (c.announced) {
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), FormatOneText(texts.GetText(Automation::kRunningKey), name));
    }
    if (c.input != Automation::InputUse::All) {
        const std::string refusal = automation.RefusalText();
        EXPECT_TRUE(refusal.starts_with(name)) << refusal;
        EXPECT_EQ(refusal.find('%'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, RunningProcedureTest,
    ::testing::Values(
        RunningCase{"PeakSweep", [](Automation& a) { a.StartSweepBpfT2(); }, adj::Sweep::BpfT2, true,
                    Automation::InputUse::None},
        RunningCase{"Chain", [](Automation& a) { a.StartSweepAuto20(); }, adj::Sweep::Auto20, true,
                    Automation::InputUse::None},
        RunningCase{"BandPassAll", [](Automation& a) { a.StartSweepBpfAll(); }, adj::Sweep::BpfAll, true,
                    Automation::InputUse::None},
        RunningCase{"Search", [](Automation& a) { a.StartSweepAuto06(); }, adj::Sweep::Auto06, true,
                    Automation::InputUse::None},
        // A centre level clears the slopes by itself first; a low level waits on the user at once.
        RunningCase{"CentreLevel", [](Automation& a) { a.StartSweepModMC(); }, adj::Sweep::ModMC, true,
                    Automation::InputUse::None},
        RunningCase{"LowLevel", [](Automation& a) { a.StartSweepAuto17(); }, adj::Sweep::Auto17, false,
                    Automation::InputUse::All},
        RunningCase{"Capture",
                    [](Automation& a) {
                        a.BeginCapture();
                        a.StartSweep(adj::Sweep::SignalCapture, adj::kCaptureFirst);
                    },
                    adj::Sweep::SignalCapture, false, Automation::InputUse::EnterOnly}),
    testsupport::CaseName());

class ProcedureEndTest : public AdjustLinkFixture {};

TEST_F(ProcedureEndTest, AProcedureRunToItsEndLeavesNothingRunning) {
    automation.StartSweepBpfT1();
    ASSERT_EQ(automation.RunningProcedure(), adj::Sweep::BpfT1);
    Run();
    EXPECT_EQ(automation.RunningProcedure(), std::nullopt);
    EXPECT_EQ(automation.ProcedureInput(), Automation::InputUse::All);
}

} // namespace
