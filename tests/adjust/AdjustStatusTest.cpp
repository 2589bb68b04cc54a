// What the status line says as the procedures run against the simulator:
// the value each one leaves when it ends, that a search missed its target,
// and what the next Enter does while a level waits for the user.
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/adjust/ProcedureNames.h"
#include "tests/support/ParamNames.h"

#include <algorithm>
#include <cctype>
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
    if (c.named) expected = FormatOneText(expected, ProcedureName(*c.named));
    for (int32_t byte : c.bytes)
        expected = FormatOneNumber(expected, workspace.work.GetByte(byte));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), expected);
    EXPECT_EQ(expected.find('%'), std::string::npos) << "every number filled in";
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, AdjustStatusTest,
    ::testing::Values(StatusCase{"PeakSweep",
                                 [](Automation& a, cmcEeprom&) { a.StartSweep(adj::Sweep::BpfT3, 0); },
                                 Automation::kSweepDoneKey,
                                 {88}},
                      StatusCase{"Chain",
                                 [](Automation& a, cmcEeprom&) { a.StartSweep(adj::Sweep::Auto20, 0); },
                                 Automation::kChainDoneKey,
                                 {89, 91}},
                      StatusCase{"SearchReached",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(170, 100);
                                     a.StartSweep(adj::Sweep::Auto04, 0);
                                 },
                                 Automation::kSearchDoneKey,
                                 {97}},
                      StatusCase{"SearchMissed",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(170,
                                                   0); // below every reading of the line 0..255 but the first
                                     a.StartSweep(adj::Sweep::Auto04, 0);
                                 },
                                 Automation::kSearchMissedKey,
                                 {97}},
                      StatusCase{"LevelWaits",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(108, 90);
                                     a.StartSweep(adj::Sweep::Auto10, 0);
                                 },
                                 Automation::kLevelWaitKey,
                                 {108},
                                 adj::Sweep::Auto10},
                      StatusCase{"LevelAccepted",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(108, 90);
                                     a.StartSweep(adj::Sweep::Auto10, 0);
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
    const std::string name = ProcedureName(c.sweep);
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
        RunningCase{"PeakSweep", [](Automation& a) { a.StartSweep(adj::Sweep::BpfT2, 0); }, adj::Sweep::BpfT2,
                    true, Automation::InputUse::None},
        RunningCase{"Chain", [](Automation& a) { a.StartSweep(adj::Sweep::Auto20, 0); }, adj::Sweep::Auto20,
                    true, Automation::InputUse::None},
        RunningCase{"BandPassAll", [](Automation& a) { a.StartSweep(adj::Sweep::BpfAll, 0); },
                    adj::Sweep::BpfAll, true, Automation::InputUse::None},
        RunningCase{"Search", [](Automation& a) { a.StartSweep(adj::Sweep::Auto06, 0); }, adj::Sweep::Auto06,
                    true, Automation::InputUse::None},
        // A centre level clears the slopes by itself first; a low level waits on the user at once.
        RunningCase{"CentreLevel", [](Automation& a) { a.StartSweep(adj::Sweep::ModMC, 0); },
                    adj::Sweep::ModMC, true, Automation::InputUse::None},
        RunningCase{"LowLevel", [](Automation& a) { a.StartSweep(adj::Sweep::Auto17, 0); },
                    adj::Sweep::Auto17, false, Automation::InputUse::All},
        RunningCase{"Capture",
                    [](Automation& a) {
                        a.BeginCapture();
                        a.StartSweep(adj::Sweep::SignalCapture, adj::kCaptureFirst);
                    },
                    adj::Sweep::SignalCapture, false, Automation::InputUse::EnterOnly}),
    testsupport::CaseName());

class ProcedureEndTest : public AdjustLinkFixture {};

TEST_F(ProcedureEndTest, AProcedureRunToItsEndLeavesNothingRunning) {
    automation.StartSweep(adj::Sweep::BpfT1, 0);
    ASSERT_EQ(automation.RunningProcedure(), adj::Sweep::BpfT1);
    Run();
    EXPECT_EQ(automation.RunningProcedure(), std::nullopt);
    EXPECT_EQ(automation.ProcedureInput(), Automation::InputUse::All);
}

// The status line names the running procedure by the procedure, not by its
// place: in the order of the procedures or of the overlay's entries.
class ProcedureNameTest : public AdjustLinkFixture, public ::testing::WithParamInterface<ProcedureNameRow> {
protected:
    // The shipped overlay with the entries that name the procedures in the reverse order.
    std::string ReorderedOverlay() const {
        const std::string shipped = testsupport::TempDir::ReadFile(TOLVANE_BIN_DIR "/QT4411R.OVL");
        std::vector<std::string> entries{""};
        for (size_t at = 0; at < shipped.size();) {
            const size_t end = std::min(shipped.find('\n', at), shipped.size() - 1) + 1;
            if (shipped[at] == '#') entries.emplace_back();
            entries.back() += shipped.substr(at, end - at);
            at = end;
        }
        std::vector<std::string*> names;
        for (std::string& entry : entries)
            if (entry.starts_with("#GI_AppInd_Procedure_")) names.push_back(&entry);
        EXPECT_GT(names.size(), 1u);
        for (size_t i = 0; i < names.size() / 2; ++i)
            std::swap(*names[i], *names[names.size() - 1 - i]);
        std::string text;
        for (const std::string& entry : entries)
            text += entry;
        const std::string path = dir.File("Reordered.OVL");
        testsupport::TempDir::WriteFile(path, text);
        return path;
    }
};

TEST_P(ProcedureNameTest, TheRunningProcedureIsNamedRightWhateverTheOrder) {
    const ProcedureNameRow& row = GetParam();
    stepOnEvents = false; // it stays at its first step
    // Its cell marks the capture before it starts it.
    if (row.sweep == adj::Sweep::SignalCapture) automation.BeginCapture();
    automation.StartSweep(row.sweep, 0);
    Run();
    ASSERT_EQ(automation.RunningProcedure(), row.sweep);
    const std::string named = std::string(row.name) + " runs:";
    EXPECT_TRUE(automation.RefusalText().starts_with(named)) << automation.RefusalText();
    cmcGTex reordered;
    reordered.SetFile(ReorderedOverlay());
    gGTex = &reordered;
    EXPECT_TRUE(automation.RefusalText().starts_with(named)) << automation.RefusalText();
    gGTex = &texts;
}

INSTANTIATE_TEST_SUITE_P(Procedures, ProcedureNameTest, ::testing::ValuesIn(kProcedureNames),
                         [](const ::testing::TestParamInfo<ProcedureNameRow>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             return name;
                         });

TEST(ProcedureNamesTest, NameEveryProcedureOnce) {
    for (int sweep = 0; sweep < static_cast<int>(adj::Sweep::Count); ++sweep)
        EXPECT_EQ(
            std::count_if(std::begin(kProcedureNames), std::end(kProcedureNames),
                          [&](const ProcedureNameRow& row) { return static_cast<int>(row.sweep) == sweep; }),
            1)
            << "procedure " << sweep;
}

} // namespace
