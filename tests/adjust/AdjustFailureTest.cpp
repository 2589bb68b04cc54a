// A radio that stops answering, or a port that goes away, in the middle of a
// procedure: one box, nothing running, the image as it was, and not one frame
// more. And one procedure at a time.
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/adjust/ProcedureNames.h"
#include "tests/support/ParamNames.h"

#include "foundation/TextUtil.h"

#include <functional>
#include <optional>
#include <string>

namespace {

using namespace adjtest;
using testsupport::PrintTo;
using Automation = adj::AdjustAutomation;

struct FailureCase {
    const char* name;
    std::function<void(Automation&)> start;
    int silentFromRead; // -1: the radio answers
    // The port goes away once this holds of the running procedure and the
    // number of transfers ended so far; none: it stays.
    std::function<bool(const Automation&, int ended)> goneWhen;
    std::vector<int32_t> bytes; // image bytes the procedure changes
    // The procedure the status line names as failed; none: nothing ran by then.
    std::optional<adj::Sweep> named;
};

class AdjustFailureTest : public AdjustLinkFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    AdjustFailureTest() { bus.AddListener(&AdjustFailureTest::OnStatus, this); }
    ~AdjustFailureTest() override { bus.RemoveListener(&AdjustFailureTest::OnStatus, this); }
    static void OnStatus(void* user, const cmcEvent& ev) {
        if (ev.type == evStatusText) static_cast<AdjustFailureTest*>(user)->shown.push_back(ev.Text());
    }
    // The name the status line gives an item, from the shipped overlay's list.
    std::string ItemName(int32_t byte) {
        for (int line = 0;; ++line) {
            const std::optional<std::string> text = texts.TryGetTextLine(Automation::kItemNamesKey, line);
            if (!text || text->starts_with('#')) return {};
            if (text->starts_with(std::to_string(byte) + " ")) return text->substr(text->find(' ') + 1);
        }
    }
    std::vector<std::string> shown;

    void SetChannel1() {
        workspace.work.SetByte(0xFF80, 0x1A); // 0x1AD27480: 450 MHz
        workspace.work.SetByte(0xFF81, 0xD2);
        workspace.work.SetByte(0xFF82, 0x74);
        workspace.work.SetByte(0xFF83, 0x80);
    }
};

TEST_P(AdjustFailureTest, OneBoxNothingRunningTheBytesBackNoFurtherFrame) {
    const FailureCase& c = GetParam();
    radiosim::Adjustment a;
    a.silentFromRead = c.silentFromRead;
    sim.SetAdjustment(a);
    SetChannel1();
    for (size_t i = 0; i < c.bytes.size(); ++i) {
        workspace.work.SetByte(c.bytes[i], static_cast<uint8_t>(40 + i));
        workspace.radio.SetByte(c.bytes[i], static_cast<uint8_t>(40 + i));
    }
    boxes.Expect("", plat::IDOK);
    c.start(automation);
    if (c.goneWhen) {
        while (man.IsBusy() && !c.goneWhen(automation, CountEvents(evRedrawSheet))) {
            sim.Pump();
            sched.Advance(2);
        }
        sim.Disappear();
    }
    Run();
    const size_t failedAt = LogSize();
    // Whatever comes now finds nothing to step.
    bus.Send(evRedrawSheet);
    Run();
    sched.Advance(5000);
    sim.Pump();

    EXPECT_EQ(boxes.Log().size(), 1u);
    const adj::AdjustState& s = automation.State();
    EXPECT_EQ(s.AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(s.PeakSearch, Automation::kPeakIdle);
    EXPECT_EQ(s.TargetSearch, Automation::kSearchIdle);
    EXPECT_EQ(s.LevelStep, adj::AdjustStep::Idle);
    EXPECT_TRUE(s.RedrawSendsHeld); // drawing the items sends nothing more until the user acts
    EXPECT_FALSE(man.IsBusy());
    EXPECT_EQ(LogSize(), failedAt);
    for (size_t i = 0; i < c.bytes.size(); ++i) {
        EXPECT_EQ(workspace.work.GetByte(c.bytes[i]), 40 + i) << "image byte " << c.bytes[i];
        // What the radio holds of it is unknown: the copy differs so that the next edit sends it.
        EXPECT_NE(workspace.radio.GetByte(c.bytes[i]), 40 + i) << "radio copy " << c.bytes[i];
    }
    if (c.silentFromRead > 0) {
        const std::vector<Item> sent = ItemsSent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().code, 3); // the read that got no answer was the last frame
    }

    // The status line says which procedure failed and each value it put back.
    sched.Advance(100);
    if (!c.named) return;
    ASSERT_FALSE(shown.empty());
    const std::string& status = shown.back();
    const std::string name = ProcedureName(*c.named);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(status.starts_with(name)) << status;
    if (c.bytes.empty()) {
        EXPECT_EQ(status, FormatOneText(texts.GetTextLine(Automation::kFailedKey, 1), name));
    }
    for (size_t i = 0; i < c.bytes.size(); ++i) {
        const std::string item =
            FormatOneNumber(FormatOneText(texts.GetTextLine(Automation::kFailedKey, 2), ItemName(c.bytes[i])),
                            static_cast<long>(40 + i));
        EXPECT_NE(status.find(item), std::string::npos) << status << " does not name " << item;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, AdjustFailureTest,
    ::testing::Values(FailureCase{"SilentInASweep",
                                  [](Automation& m) { m.StartSweep(adj::Sweep::BpfT1, 0); },
                                  10,
                                  nullptr,
                                  {84},
                                  adj::Sweep::BpfT1},
                      FailureCase{"SilentInAChain",
                                  [](Automation& m) { m.StartSweep(adj::Sweep::Auto19, 0); },
                                  32 * 4 + 9,
                                  nullptr,
                                  {88, 90},
                                  adj::Sweep::Auto19},
                      // The target 0 lies below the line: the read at 255 is the search's last.
                      FailureCase{"SilentInASearch",
                                  [](Automation& m) { m.StartSweep(adj::Sweep::Auto05, 0); },
                                  2,
                                  nullptr,
                                  {186},
                                  adj::Sweep::Auto05},
                      FailureCase{"PortGoneInASweep",
                                  [](Automation& m) { m.StartSweep(adj::Sweep::BpfAll, 0); },
                                  -1,
                                  [](const Automation& m, int) { return m.State().ValueCounter >= 40; },
                                  {84, 85},
                                  adj::Sweep::BpfAll},
                      FailureCase{"PortGoneInALevelProcedure",
                                  // The live step sends the image's level, which differs from the none sent
                                  // yet: it goes once the four frames that clear the slopes have ended.
                                  [](Automation& m) { m.StartSweep(adj::Sweep::Auto10, 0); },
                                  -1,
                                  [](const Automation&, int ended) { return ended == 4; },
                                  {108},
                                  adj::Sweep::Auto10},
                      FailureCase{"PortGoneAtTheEntry",
                                  [](Automation& m) { m.EnterAdjustment(); },
                                  -1,
                                  [](const Automation&, int) { return true; },
                                  {},
                                  adj::Sweep::ChannelScan},
                      FailureCase{"PortGoneInTheScan",
                                  [](Automation& m) { m.EnterAdjustment(); },
                                  -1,
                                  [](const Automation& m, int) {
                                      return m.State().AdjustPhase == adj::AdjustPhaseCode::None;
                                  },
                                  {},
                                  std::nullopt}),
    testsupport::CaseName());

class OneAtATimeTest : public AdjustLinkFixture {};

TEST_F(OneAtATimeTest, ASecondStartDuringARunChangesAndSendsNothing) {
    automation.StartSweep(adj::Sweep::BpfT1, 0);
    for (int t = 0; t < 500; t += 2) {
        sim.Pump();
        sched.Advance(2);
    }
    workspace.work.SetByte(97, 33);
    automation.StartSweep(adj::Sweep::Auto04, 0);
    automation.StartSweep(adj::Sweep::BpfAll, 0);
    automation.StartSweep(adj::Sweep::Auto10, 0);
    automation.EnterAdjustment();
    EXPECT_EQ(automation.State().PeakSearch, 0);
    EXPECT_EQ(automation.State().TargetSearch, Automation::kSearchIdle);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(workspace.work.GetByte(97), 33);
    Run();
    for (const Item& i : ItemsSent())
        EXPECT_TRUE(i.code == 19 || i.code == 3) << i.code << " = " << i.value;
}

TEST_F(OneAtATimeTest, EventsWhileTheLinkIsBusyStepNothing) {
    automation.StartSweep(adj::Sweep::BpfT1, 0);
    while (automation.State().ValueCounter < 4) {
        sim.Pump();
        sched.Advance(2);
    }
    ASSERT_TRUE(man.IsBusy()); // the first list runs
    for (int i = 0; i < 3; ++i)
        bus.Send(evCellSelected);
    EXPECT_EQ(automation.State().ValueCounter, 4);
    EXPECT_EQ(workspace.work.GetByte(84), 0);
    Run();
    EXPECT_EQ(automation.State().PeakSearch, Automation::kPeakIdle);
}

TEST_F(OneAtATimeTest, AStartOnABusyLinkChangesAndSendsNothing) {
    automation.SendItemCode(175, 5); // the Vox item, by its code 33
    automation.StartSweep(adj::Sweep::BpfT2, 0);
    automation.StartSweep(adj::Sweep::Auto13, 0);
    automation.StartSweep(adj::Sweep::Auto06, 0);
    EXPECT_EQ(automation.State().PeakSearch, Automation::kPeakIdle);
    EXPECT_EQ(automation.State().TargetSearch, Automation::kSearchIdle);
    EXPECT_EQ(automation.State().AdjustPhase, adj::AdjustPhaseCode::None);
    Run();
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{33, 5}}));
}

} // namespace

namespace {

class SendHoldTest : public AdjustLinkFixture {};

TEST_F(SendHoldTest, AnItemTheRadioTookLeavesDrawingFreeToSendAVanishedRadioHoldsIt) {
    workspace.work.SetByte(164, 70);
    ASSERT_EQ(automation.SendAdjustCommand(164), 0);
    Run();
    EXPECT_EQ(workspace.radio.GetByte(164), 70);
    EXPECT_FALSE(automation.State().RedrawSendsHeld);

    boxes.Expect("", plat::IDOK);
    workspace.work.SetByte(164, 71);
    ASSERT_EQ(automation.SendAdjustCommand(164), 0);
    sim.Disappear();
    Run();
    EXPECT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(workspace.radio.GetByte(164), 70);
    EXPECT_TRUE(automation.State().RedrawSendsHeld);
}

} // namespace
