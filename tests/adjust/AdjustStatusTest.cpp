// What the status line says as the procedures run against the simulator:
// the value each one leaves when it ends, that a search missed its target,
// and what the next Enter does while a level waits for the user.
#include "foundation/TextUtil.h"
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/support/ParamNames.h"

#include <functional>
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
    bool accept = false;        // the user's second Enter once a level waits
};

class AdjustStatusTest : public AdjustLinkFixture, public ::testing::WithParamInterface<StatusCase> {
protected:
    AdjustStatusTest() { bus.AddListener(&AdjustStatusTest::OnStatus, this); }
    ~AdjustStatusTest() override { bus.RemoveListener(&AdjustStatusTest::OnStatus, this); }
    static void OnStatus(void* user, const cmcEvent& ev) {
        if (ev.type == evStatusText) static_cast<AdjustStatusTest*>(user)->shown.push_back(ev.Text());
    }
    std::vector<std::string> shown;
};

TEST_P(AdjustStatusTest, SaysWhenTheProcedureEndsAndWithWhatValue) {
    const StatusCase& c = GetParam();
    workspace.work.SetByte(97, 77);
    c.start(automation, workspace.work);
    Run();
    if (c.accept) {
        ASSERT_EQ(automation.State().LevelStep, adj::AdjustStep::LevelLive);
        automation.State().LevelStep = adj::AdjustStep::LevelAccepted;
        bus.Send(evRedrawSheet);
        Run();
    }
    sched.Advance(100); // the posted status reaches the bus's listeners
    std::string expected = texts.GetText(c.key);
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
                                 {108}},
                      StatusCase{"LevelAccepted",
                                 [](Automation& a, cmcEeprom& image) {
                                     image.SetByte(108, 90);
                                     a.StartSweepAuto10();
                                     for (int i = 0; i < 4; ++i)
                                         a.StepPass(); // the slopes cleared, one command a pass
                                     a.State().LevelStep =
                                         adj::AdjustStep::LevelAccepted; // the user's second Enter
                                 },
                                 Automation::kLevelDoneKey,
                                 {108}}),
    testsupport::CaseName());

} // namespace
