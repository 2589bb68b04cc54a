// Adjustment commands and lists as the application manager sends them: where
// the value lands and when, the completions' events and the A/D read list.
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/support/ParamNames.h"

namespace {

using namespace adjtest;
using Automation = adj::AdjustAutomation;

// An item the radio takes by its own code 33.
constexpr int32_t kVox = 175;

// Adds to the link fixture a helper that fetches the head error message text line for a given
// code.
class AdjustCommandsTest : public AdjustLinkFixture {
protected:
    std::string Head(int code) { return texts.GetTextLine("GI_Mess_CloneErr_Head", code); }
};

// SendItemCode writes the working image at once, while the radio copy changes only after the link
// runs. Bytes 84 and 85 go out as items 19 and 20, as kItemBytes lists them. Each completed
// transfer sends one sheet redraw, so two transfers give two.
TEST_F(AdjustCommandsTest, AWorkingImageByteFollowsAtOnceTheRadioCopyOnlyOnceTheRadioHasIt) {
    automation.SendItemCode(84, 0x42);
    EXPECT_EQ(workspace.work.GetByte(84), 0x42);
    Run();
    workspace.work.SetByte(85, 0x43);
    EXPECT_EQ(automation.SendAdjustCommand(85), 0);
    EXPECT_EQ(workspace.radio.GetByte(85), 0);
    Run();
    EXPECT_EQ(workspace.radio.GetByte(85), 0x43);
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{19, 0x42}, {20, 0x43}}));
    EXPECT_EQ(CountEvents(evRedrawSheet), 2);
}

// Every item the radio takes by a code of its own (the manual and found items
// and the capture's references) and every item a sender sets through codes 64
// and 65, with the image byte it lives in.
struct ItemByte {
    // Null marks the capture's two reference bytes, 166 and 165, which have no value cell.
    const char* cell; // its value cell; null for the capture's references
    int32_t byte;
    // For -1 the address goes out as item 64 and the value as item 65, for example {64, 88} then
    // {65, value} for byte 88.
    int code; // -1: set through codes 64 and 65
};
constexpr ItemByte kItemBytes[] = {
    {"CL_Adjust_Ref", 169, 5},
    {"CL_Adjust_High", 164, 9},
    {"CL_Adjust_Mid", 163, 10},
    {"CL_Adjust_Low", 162, 11},
    {"CL_Adjust_BALW", 102, 16},
    {"CL_Adjust_BALM", 116, 18},
    {"CL_Adjust_BALN", 109, 17},
    {"CL_Adjust_BALD", 123, 27},
    {"CL_Adjust_ModW", 101, 12},
    {"CL_Adjust_ModM", 115, 14},
    {"CL_Adjust_ModN", 108, 13},
    {"CL_Adjust_BalanceW", 122, 26},
    {"CL_Adjust_BalanceN", 83, 15},
    {"CL_Adjust_Noise", 193, 8},
    {"CL_Adjust_Vox", 175, 33},
    {"CL_Adjust_BpfT1", 84, 19},
    {"CL_Adjust_BpfT2", 85, 20},
    {"CL_Adjust_AUTO04", 97, 6},
    {"CL_Adjust_AUTO06", 98, 7},
    {nullptr, 166, 22},
    {nullptr, 165, 21},
    {"CL_Adjust_BpfT3", 88, -1},
    {"CL_Adjust_BpfT4", 90, -1},
    {"CL_Adjust_AUTO02", 89, -1},
    {"CL_Adjust_AUTO03", 91, -1},
    {"CL_Adjust_AUTO05", 186, -1},
};

// The bytes where two images differ.
std::vector<int32_t> Differences(const cmcEeprom& a, const cmcEeprom& b) {
    // The loop runs over a's size and also indexes b with it, so both images are expected to be
    // the same size.
    std::vector<int32_t> out;
    for (int32_t i = 0; i < a.GetSize(); ++i)
        if (a.GetByte(i) != b.GetByte(i)) out.push_back(i);
    return out;
}

TEST_F(AdjustCommandsTest, EachItemGoesOutByItsCodeAndLandsInItsOwnByteAlone) {
    // The value is incremented before each use, so the first item gets 0x32 and every item gets
    // its own value. A byte left over from an earlier item therefore cannot pass.
    uint8_t value = 0x31;
    for (const ItemByte& c : kItemBytes) {
        SCOPED_TRACE(c.cell ? c.cell : std::to_string(c.byte));
        if (c.cell) {
            EXPECT_EQ(adj::ByteOfCell(c.cell), c.byte);
        }
        // Snapshots taken before each item, so Differences reports only what this single item
        // changed.
        const cmcEeprom work = workspace.work;
        const cmcEeprom radio = workspace.radio;
        const size_t from = LogSize();
        ++value;
        if (c.code >= 0) {
            automation.SendItemCode(c.byte, value);
            // Only the item's own byte may differ in the working image, which checks that the
            // table's byte for the code is the one written.
            EXPECT_EQ(Differences(work, workspace.work), std::vector<int32_t>{c.byte});
            Run();
            EXPECT_EQ(ItemsSent(from), (std::vector<Item>{{c.code, value}}));
            EXPECT_EQ(sim.ItemValue(c.code), value);
            // When an item is sent by its own code, the radio copy stays as it was, even after the
            // transfer completes.
            EXPECT_EQ(Differences(radio, workspace.radio), std::vector<int32_t>{});
        } else {
            // An item without a code of its own is staged in the working image first, because
            // SendAdjustCommand takes its value from there.
            workspace.work.SetByte(c.byte, value);
            EXPECT_EQ(automation.SendAdjustCommand(c.byte), 0);
            Run();
            EXPECT_EQ(ItemsSent(from), (std::vector<Item>{{64, c.byte}, {65, value}}));
            EXPECT_EQ(sim.ItemValue(c.byte, true), value);
            // The 64/65 path does copy the byte into the radio copy once the radio has it.
            EXPECT_EQ(Differences(radio, workspace.radio), std::vector<int32_t>{c.byte});
        }
        EXPECT_EQ(workspace.work.GetByte(c.byte), value);
    }
    // Bytes of no item with a code send nothing and change nothing.
    const cmcEeprom work = workspace.work;
    const size_t from = LogSize();
    // None of these bytes appears in kItemBytes, so each call must neither send anything nor write
    // the working image.
    for (const int32_t byte : {170, 178, 0, 200})
        automation.SendItemCode(byte, 9);
    Run();
    EXPECT_EQ(ItemsSent(from), std::vector<Item>{});
    EXPECT_EQ(Differences(work, workspace.work), std::vector<int32_t>{});
}

TEST_F(AdjustCommandsTest, AFailedCommandLeavesTheRadioCopyAndShowsOneBox) {
    // With the port set to 7, the test expects the command to fail and show exactly one box.
    gEnviron->ComPort = 7;
    boxes.Expect("", plat::IDOK);
    workspace.work.SetByte(85, 0x43);
    automation.SendAdjustCommand(85);
    Run();
    EXPECT_EQ(workspace.radio.GetByte(85), 0);
    EXPECT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(CountEvents(evRedrawSheet), 1); // the completion still redraws
    // Redraws send nothing again: the next command is the user's.
    bus.Send(evRedrawSheet);
    bus.Send(evRowDeleted);
    EXPECT_FALSE(man.IsBusy());
}

TEST_F(AdjustCommandsTest, WithReadBackTheTargetTakesTheAnswerWhenItArrives) {
    radiosim::Adjustment a;
    a.floor = 0x21;
    sim.SetAdjustment(a);
    workspace.work.SetByte(adj::kCaptureFirst, 0xEE);
    automation.ReadInto(adj::kReadDetector, adj::kCaptureFirst);
    // The target byte holds its old value until the radio's answer arrives during Run.
    EXPECT_EQ(workspace.work.GetByte(adj::kCaptureFirst), 0xEE);
    Run();
    EXPECT_EQ(workspace.work.GetByte(adj::kCaptureFirst), 0x21);
    // The read goes out as item 3 with the detector selector as its value, and one read-back is
    // counted.
    EXPECT_EQ(automation.State().ReadBacks, 1u);
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{3, adj::kReadDetector}}));
}

TEST_F(AdjustCommandsTest, NothingGoesOutWhileTheLinkIsBusyOrTheMainFormDisabled) {
    automation.ReadAdValues();
    ASSERT_TRUE(man.IsBusy());
    // While the A/D list is running, both this send and the second list request below are dropped
    // without writing anything.
    automation.SendItemCode(84, 7);
    EXPECT_EQ(workspace.work.GetByte(84), 0);
    automation.ReadAdValues();
    Run();
    EXPECT_EQ(ItemsSent().size(), static_cast<size_t>(Automation::kAdReadings)); // the first list alone
    // With the main form disabled no transfer starts at all. Every item in the log is therefore an
    // A/D read, code 3.
    progress->mainEnabled = false;
    automation.SendItemCode(84, 7);
    EXPECT_FALSE(man.IsBusy());
    EXPECT_EQ(workspace.work.GetByte(84), 0);
    for (const Item& i : ItemsSent())
        EXPECT_EQ(i.code, 3);
}

TEST_F(AdjustCommandsTest, TheAdListReadsThirteenSelectorsAndItsCompletionTellsTheOpenWindowFirst) {
    workspace.adWindowOpen = true;
    automation.ReadAdValues();
    ASSERT_TRUE(man.IsBusy());
    Run();
    const std::vector<int> selectors = {1, 2, 3, 4, 32, 33, 34, 35, 39, 40, 41, 42, 43};
    std::vector<Item> expected;
    for (int s : selectors)
        expected.push_back({3, s});
    EXPECT_EQ(ItemsSent(), expected);
    for (size_t i = 0; i < selectors.size(); ++i)
        EXPECT_EQ(automation.AdReading(i), sim.Reading(selectors[i])) << "selector " << selectors[i];
    // Event 41 goes to the open A/D window before 13, the redraw that the closed-window case below
    // sends alone.
    EXPECT_EQ(events, (std::vector<int>{41, 13}));
}

TEST_F(AdjustCommandsTest, AListCompletionWithTheWindowClosedOnlyRedraws) {
    automation.ReadAdValues();
    ASSERT_TRUE(man.IsBusy());
    Run();
    EXPECT_EQ(events, std::vector<int>{13});
}

TEST_F(AdjustCommandsTest, TheCommandThatEntersAdjustmentGoesAtAQuarterSecondAStep) {
    // This keeps the step pass from running on events, so each timing covers only the transfer
    // itself.
    stepOnEvents = false;
    const auto elapsed = [this](auto send) {
        const uint64_t start = sched.Now();
        send();
        Run();
        return sched.Now() - start;
    };
    // The same transfer, the speed script played both times.
    const uint64_t single = elapsed([this] { automation.SendItemCode(kVox, 1); });
    // Resetting the remembered speed to -1 makes the entry replay the speed script, just as the
    // single send did.
    automation.LastLinkSpeed() = -1;
    const uint64_t entry = elapsed([this] { automation.EnterAdjustment(); });
    EXPECT_LT(single, 100u);
    // The entry is paced at 250 ticks per step, so at least four steps take at least 1000, while a
    // single item finishes in under 100.
    EXPECT_GE(entry, 4 * 250u);
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{33, 1}, {2, 1}}));
}

TEST_F(AdjustCommandsTest, TheCellsSendAnItemByItsImageByteWithTheWorkingValue) {
    adj::AdjustManager& cells = automation;
    workspace.work.SetByte(108, 0x61);
    workspace.work.SetByte(88, 0x62);
    EXPECT_EQ(cells.SendAdjustCommand(108), 0);
    // A return of 1 is a refusal: here the link is busy, and below it is byte 300, which has no
    // item.
    EXPECT_EQ(cells.SendAdjustCommand(108), 1); // the link is busy
    Run();
    EXPECT_EQ(cells.SendAdjustCommand(88), 0);
    Run();
    EXPECT_EQ(cells.SendAdjustCommand(300), 1); // no item of the radio
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{13, 0x61}, {64, 88}, {65, 0x62}}));
    EXPECT_EQ(cells.RadioCopy().GetByte(108), 0x61);
    EXPECT_EQ(cells.RadioCopy().GetByte(88), 0x62);
    cells.StartSweep(adj::Sweep::Auto04, 0);
    // Starting the Auto04 sweep through the manager interface leaves the target search at 0.
    EXPECT_EQ(cells.State().TargetSearch, 0);
}

} // namespace
