// The adjustment link on the wire: E8 frames, the answers it takes and
// refuses, item lists, the pending flag, and when the link script plays.
#include "tests/adjust/AdjustLinkFixture.h"
#include "tests/clone/LinkWire.h"
#include "tests/support/ParamNames.h"

#include <functional>
#include <map>

namespace {

using namespace adjtest;
using linkwire::Bytes;
using testsupport::PrintTo;

// Runs the link without the step pass on events, so only the calls each test makes start
// transfers.
class AdjustLinkTest : public AdjustLinkFixture {
protected:
    AdjustLinkTest() { stepOnEvents = false; }

    // Collects each completion's result code; tests compare the whole list to prove there is
    // exactly one completion per start.
    static void OnDone(void* user, dst_CDrv_Result* r) {
        static_cast<AdjustLinkTest*>(user)->codes.push_back(r->result);
    }
    // Returns StartWriteSingle's answer, which is false when the link is already busy; readBack,
    // when given, receives the radio's reading.
    bool Single(int code, int value, uint8_t* readBack = nullptr) {
        man.SetSingle(code, value, readBack);
        return man.StartWriteSingle(&OnDone, this);
    }
    bool List(const std::vector<adj::ItemEntry>& entries) {
        // Only the pointer is handed over: the list reads each entry's bytes while it runs, and an
        // empty entry ends it.
        man.SetItemTable(entries.data());
        return man.StartWriteList(&OnDone, this);
    }
    // The program's item frames (not the link script's) as they crossed the line.
    std::vector<Bytes> ItemFrames() const {
        std::vector<Bytes> out;
        for (const radiosim::LogEntry& e : sim.Log())
            if (!e.fromRadio && e.what == "E8" && e.bytes.size() == 13 && e.bytes[9] != 0x01)
                out.push_back(e.bytes);
        return out;
    }
    // The expected message-box text for a result code, taken from the overlay's error heading
    // line.
    std::string Head(int code) { return texts.GetTextLine("GI_Mess_CloneErr_Head", code); }

    std::vector<int> codes;
};

TEST_F(AdjustLinkTest, ASingleItemGoesOutAsOneE8FrameWithItsValueInUpperCaseDigits) {
    ASSERT_TRUE(Single(0x13, 0xA5));
    EXPECT_TRUE(man.IsPending());
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    // The frame is two FE bytes, then EE EF E8, the model word 0x4410 as 44 10, and two zero
    // bytes. Item 0x13 follows, then the value 0xA5 as the ASCII characters 'A' and '5', and the
    // closing FD.
    EXPECT_EQ(ItemFrames(), (std::vector<Bytes>{{0xFE, 0xFE, 0xEE, 0xEF, 0xE8, 0x44, 0x10, 0x00, 0x00, 0x13,
                                                 0x41, 0x35, 0xFD}}));
    EXPECT_EQ(sim.ItemValue(0x13), 0xA5);
    EXPECT_FALSE(man.IsPending());
    EXPECT_TRUE(boxes.Log().empty());
    // No progress window for an adjustment transfer; the main form is back when it ends.
    EXPECT_EQ(progress->opens, 0);
    EXPECT_EQ(progress->disables, 1);
    EXPECT_TRUE(progress->mainEnabled);
}

TEST_F(AdjustLinkTest, AListSendsEachValueAsItStandsWhenItsFrameIsBuilt) {
    uint8_t low = 0x0F, high = 0xF0;
    ASSERT_TRUE(List({{0x20, &low, nullptr}, {0x21, &high, nullptr}, {0x22, nullptr, nullptr}, {}}));
    high = 0xF0; // unchanged; a list reads its bytes as it goes
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    const std::vector<Bytes> frames = ItemFrames();
    ASSERT_EQ(frames.size(), 3u);
    // 0x0F goes out as '0' 'F' (30 46), 0xF0 as 'F' '0' (46 30), and the entry with no value
    // pointer as '0' '0'.
    const std::vector<Bytes> tails = {{0x30, 0x46, 0xFD}, {0x46, 0x30, 0xFD}, {0x30, 0x30, 0xFD}};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Bytes(frames[i].end() - 3, frames[i].end()), tails[i]) << "entry " << i;
}

TEST_F(AdjustLinkTest, AnAdReadStoresTheRadiosReadingAndTheEchoNeverCounts) {
    radiosim::Adjustment a;
    a.floor = 0x5C;
    // With the simulator echoing frames, the stored reading must still be the radio's 0x5C and not
    // a byte from the echo.
    a.echoFrames = true;
    sim.SetAdjustment(a);
    uint8_t reading = 0;
    ASSERT_TRUE(Single(3, 2, &reading));
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    EXPECT_EQ(reading, 0x5C);
    // Selector 2 is the value sent with item 3.
    EXPECT_EQ(reading, sim.Reading(2));
}

struct RefusedCase {
    const char* name;
    // Alters the simulator's answer so that the driver should not accept it.
    void (*set)(radiosim::Adjustment&);
};

class RefusedAnswerTest : public AdjustLinkTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedAnswerTest, EndsInATimeOutAfterOneSecondWithOneBox) {
    radiosim::Adjustment a;
    GetParam().set(a);
    sim.SetAdjustment(a);
    boxes.Expect(Head(kCloneTimeout), plat::IDOK);
    uint8_t reading = 0x77;
    ASSERT_TRUE(Single(3, 2, &reading));
    // Link script and port reopen first; the wait for the answer is what takes a second.
    while (man.Link().StateNow() != adj::imcCloneDrv::kAwaitReply && man.IsBusy()) {
        sim.Pump();
        sched.Advance(1);
    }
    // Timing starts at the answer wait, so the one-second bound covers only that wait.
    const uint64_t waitStart = sched.Now();
    Run();
    EXPECT_GE(sched.Now() - waitStart, 1000u);
    EXPECT_LT(sched.Now() - waitStart, 1100u);
    EXPECT_EQ(codes, std::vector<int>{kCloneTimeout});
    // A refused answer leaves the read-back byte as it was.
    EXPECT_EQ(reading, 0x77);
    EXPECT_EQ(boxes.Log().size(), 1u);
    // The box carries the adjustment program's title as its caption.
    EXPECT_EQ(boxes.Log()[0].caption, texts.GetTextLine("GI_Sys_AppTitle_ADJ", 0));
}

// Each case alters one part of the answer: another model word, lower-case hex digits (floor 0xAB
// gives letters to lower-case), another item code, or a silent radio.
INSTANTIATE_TEST_SUITE_P(
    Answers, RefusedAnswerTest,
    ::testing::Values(RefusedCase{"OtherWordA", [](radiosim::Adjustment& a) { a.otherWordA = 0x4411; }},
                      RefusedCase{"LowerCaseDigits",
                                  [](radiosim::Adjustment& a) {
                                      a.lowerCaseDigits = true;
                                      a.floor = 0xAB;
                                  }},
                      RefusedCase{"OtherItem", [](radiosim::Adjustment& a) { a.otherItem = 0x04; }},
                      RefusedCase{"Silent", [](radiosim::Adjustment& a) { a.silentFromRead = 1; }}),
    testsupport::CaseName());

TEST_F(AdjustLinkTest, AnAnswerToAnEarlierItemIsPassedOver) {
    radiosim::Adjustment a;
    // The simulator answers every item, not only reads.
    a.answerEveryItem = true;
    a.floor = 0x3C;
    sim.SetAdjustment(a);
    uint8_t value = 0x99, reading = 0;
    // The first item's answer is still on the way while the read waits for its own.
    ASSERT_TRUE(List({{0x40, &value, nullptr}, {3, nullptr, &reading}, {}}));
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    EXPECT_EQ(reading, sim.Reading(0)); // selector 0 is no monitor channel: reads 0
    EXPECT_NE(reading, 0x99);
}

TEST_F(AdjustLinkTest, AListHoldsFortyNineItemsAndItsEnd) {
    // Sixty entries, with codes 0x10 to 0x4B and values 0 to 59, are more than a list holds.
    std::vector<uint8_t> values(60);
    std::vector<adj::ItemEntry> entries;
    for (int i = 0; i < 60; ++i) {
        values[i] = static_cast<uint8_t>(i);
        entries.push_back({0x10 + i, &values[i], nullptr});
    }
    // No end of its own: the table's last entry ends it.
    ASSERT_TRUE(List(entries));
    // The driver keeps entries 0 to 48 and puts its end marker in place of entry 49.
    EXPECT_EQ(man.Link().Entry(48).code, 0x10 + 48);
    EXPECT_EQ(man.Link().Entry(49).code, adj::imcCloneDrv::kListEnd);
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    const std::vector<Item> sent = ItemsSent();
    ASSERT_EQ(sent.size(), 49u);
    // The last item sent is entry 48: code 0x40 with value 48.
    EXPECT_EQ(sent.back(), (Item{0x10 + 48, 48}));
}

TEST_F(AdjustLinkTest, AListThatStartsWithItsEndSendsNoItemAndEndsWell) {
    // A table whose first entry is the empty end marker.
    ASSERT_TRUE(List({{}}));
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    EXPECT_TRUE(ItemsSent().empty());
    // The script still plays even though no item follows it.
    EXPECT_GT(ScriptFrames(0), 0);
}

TEST_F(AdjustLinkTest, ATransferThatFailsBeforeItsFrameLeavesNothingPending) {
    gEnviron->ComPort = 7; // no such port
    boxes.Expect("", plat::IDOK);
    ASSERT_TRUE(Single(0x13, 1));
    Run();
    EXPECT_EQ(codes, std::vector<int>{kClonePortNotOpened});
    // A start that fails at the port still clears the pending flag and reports
    // kClonePortNotOpened.
    EXPECT_FALSE(man.IsPending());
}

TEST_F(AdjustLinkTest, BothStartsRefuseWhileTheLinkIsBusy) {
    ASSERT_TRUE(Single(0x13, 1));
    uint8_t v = 5;
    // A second table is installed while the first job runs; both starts must refuse, and only item
    // 0x13 reaches the wire.
    man.SetItemTable(std::vector<adj::ItemEntry>{{0x14, &v, nullptr}, {}}.data());
    EXPECT_FALSE(man.StartWriteList(&OnDone, this));
    EXPECT_FALSE(man.StartWriteSingle(&OnDone, this));
    Run();
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    EXPECT_EQ(ItemsSent(), (std::vector<Item>{{0x13, 1}}));
}

// A driver started in a mode of no transfer kind.
class ProbeDriver : public adj::imcCloneDrv {
public:
    // Calls BeginJob directly, without going through the StartWrite or StartRead entry points.
    void StartMode(int mode) { BeginJob(mode, nullptr, nullptr, 10); }
};

TEST_F(AdjustLinkTest, AModelOtherThanOneToFiveRunsTheInformationQuery) {
    ProbeDriver probe;
    probe.SetSettleWait([this](int) { sim.Pump(); });
    probe.SetModel(kModelWord, 0);
    // The probe stands apart from the manager, so it gets its own settle wait, model and port.
    probe.SetPort(5, "9600,N,8,1");
    probe.StartMode(9);
    // Bounded at 3000 ms of virtual time; the test only needs an E0 frame to have been sent.
    for (int t = 0; t < 3000 && probe.IsBusy(); t += 2) {
        sim.Pump();
        sched.Advance(2);
    }
    bool queried = false;
    for (const radiosim::LogEntry& e : sim.Log())
        queried |= !e.fromRadio && e.what == "E0";
    EXPECT_TRUE(queried);
}

// The radio keeps its adjustment items in its memory: each item code the
// program sends sets its byte there, code 64 selects a byte that code 65 then
// sets, a clone read gives them back and a clone write sets them.
struct ItemByte {
    int code;
    int32_t address;
};
// Pairs an item code with the memory address its value lands at, for example code 13 (the level)
// at 108.
constexpr ItemByte kItemBytes[] = {
    {15, 83},  {19, 84},  {20, 85},  {6, 97},   {7, 98},   {12, 101}, {16, 102},
    {13, 108}, {17, 109}, {14, 115}, {18, 116}, {26, 122}, {27, 123}, {11, 162},
    {10, 163}, {9, 164},  {21, 165}, {22, 166}, {5, 169},  {33, 175}, {8, 193},
};
// Addresses reached only by selecting them with code 64 and setting them with code 65.
constexpr int32_t kSelectableItems[] = {88, 89, 90, 91, 178, 179, 180, 181, 182, 183, 184, 185, 186};

class AdjustItemMemoryTest : public AdjustLinkTest {
protected:
    // Keeps the result code and the image the job delivered.
    static void OnImage(void* user, dst_CDrv_Result* r) {
        auto* self = static_cast<AdjustItemMemoryTest*>(user);
        self->codes.push_back(r->result);
        self->image = r->image;
    }
    // A clone job over the radio's first bytes, as far as it tells its clone area.
    void Clone(const std::function<bool()>& start) {
        // The simulator's clone area ends at 0xFF, matching the 0 to 0xFF range the jobs ask for.
        sim.SetCloneEnd(0xFF);
        man.SetImageSize(kImageSize);
        man.SetReadDoneHandler([](void*, dst_CDrv_Result*) {}, nullptr);
        // Cleared so the assertion below sees only this job's result.
        codes.clear();
        ASSERT_TRUE(start());
        Run();
        ASSERT_EQ(codes, std::vector<int>{kCloneOk});
    }
    cmcEeprom image;
};

TEST_F(AdjustItemMemoryTest, ItemsAreBytesOfTheRadiosMemoryThatAReadGivesAndAWriteSets) {
    // Every item its own value, none of them the memory's own.
    std::map<int32_t, uint8_t> set;
    // Values start at 0x31 and grow by 7 per item, wrapping as a byte. Each must differ from the
    // memory, so a write that did not land would show.
    uint8_t value = 0x31;
    for (const ItemByte& i : kItemBytes) {
        ASSERT_NE(sim.Memory()[static_cast<size_t>(i.address)], value);
        ASSERT_TRUE(Single(i.code, value));
        Run();
        set[i.address] = value;
        value = static_cast<uint8_t>(value + 7);
    }
    for (int32_t item : kSelectableItems) {
        // Every selectable address is at most 186, so it fits the selector byte unchanged.
        const uint8_t selected = static_cast<uint8_t>(item), given = value;
        ASSERT_TRUE(List({{64, &selected, nullptr}, {65, &given, nullptr}, {}}));
        Run();
        set[item] = value;
        value = static_cast<uint8_t>(value + 7);
    }
    // The channel and the entry into adjustment use set no byte.
    const std::vector<uint8_t> before = sim.Memory();
    ASSERT_TRUE(Single(0, 4));
    Run();
    ASSERT_TRUE(Single(2, 1));
    Run();
    // Item 0 (the channel) and item 2 (the entry) leave memory untouched, yet the simulator still
    // reports channel 4.
    EXPECT_TRUE(sim.Memory() == before);
    EXPECT_EQ(sim.ItemValue(0), 4);

    Clone([this] { return man.StartRead({{0, 0xFF}, kRangeListEnd}, &OnImage, this); });
    // The read image must carry every value the item writes set.
    for (const auto& [address, v] : set)
        EXPECT_EQ(image.GetByte(address), v) << "read at " << address;
    for (const ItemByte& i : kItemBytes)
        EXPECT_EQ(sim.ItemValue(i.code), set[i.address]) << "item " << i.code;

    // An image that carries other values sets them all.
    cmcEeprom written = image;
    for (auto& [address, v] : set) {
        v = static_cast<uint8_t>(v ^ 0xA5);
        written.SetByte(address, v);
    }
    Clone([&] { return man.StartWrite(written, {{0, 0xFF}, kRangeListEnd}, &OnImage, this); });
    for (const ItemByte& i : kItemBytes)
        EXPECT_EQ(sim.ItemValue(i.code), set[i.address]) << "item " << i.code;
    for (int32_t item : kSelectableItems)
        EXPECT_EQ(sim.ItemValue(item, true), set[item]) << "item " << item;
    // Neither clone job raised a message box.
    EXPECT_TRUE(boxes.Log().empty());
}

// --- link scripts

class FakeHost : public adj::AdjustLinkHost {
public:
    // The link reads and writes the last speed through this reference; a wanted speed that differs
    // from it makes the script play.
    int32_t& LastLinkSpeed() override { return last; }
    // While this is true, a single item keeps the high speed a list set.
    bool PeakSweepRunning() const override { return sweeping; }
    bool EnteringAdjustment() const override { return false; }
    int32_t last = -1;
    bool sweeping = false;
};

class LinkScriptTest : public AdjustLinkTest {
protected:
    // Replaces the automation as host for these tests; the destructor puts it back.
    LinkScriptTest() { man.SetHost(&host); }
    ~LinkScriptTest() override { man.SetHost(&automation); }

    struct Outcome {
        int scriptFrames;
        int lineSpeed;
    };
    // Counts the script frames a transfer caused and reports the line speed it left.
    template <class Start> Outcome Transfer(Start start) {
        const size_t from = LogSize();
        EXPECT_TRUE(start());
        Run();
        return {ScriptFrames(from), sim.LineSpeed()};
    }
    Outcome SingleItem() {
        return Transfer([this] { return Single(0x13, 1); });
    }
    Outcome ItemList() {
        return Transfer([this] { return List({{0x14, &listValue, nullptr}, {}}); });
    }

    FakeHost host;
    uint8_t listValue = 2;
};

TEST_F(LinkScriptTest, TheScriptPlaysOnlyWhenTheWantedSpeedChanges) {
    const Outcome first = SingleItem();
    // A speed change plays two script frames; the first single runs at 9600.
    EXPECT_EQ(first.scriptFrames, 2);
    EXPECT_EQ(first.lineSpeed, 9600);
    const Outcome second = SingleItem();
    EXPECT_EQ(second.scriptFrames, 0);
    EXPECT_EQ(second.lineSpeed, 9600);
    const Outcome list = ItemList();
    // A list wants 38400, so the script plays again.
    EXPECT_EQ(list.scriptFrames, 2);
    EXPECT_EQ(list.lineSpeed, 38400);
    host.sweeping = true; // a sweep's final value
    const Outcome final = SingleItem();
    EXPECT_EQ(final.scriptFrames, 0);
    EXPECT_EQ(final.lineSpeed, 38400);
    host.sweeping = false;
    const Outcome back = SingleItem();
    // Leaving the sweep returns singles to 9600, which plays the script.
    EXPECT_EQ(back.scriptFrames, 2);
    EXPECT_EQ(back.lineSpeed, 9600);
    EXPECT_EQ(codes, std::vector<int>(5, kCloneOk));
    EXPECT_EQ(sim.ItemValue(0x14), 2);
}

TEST_F(LinkScriptTest, AReadRunsAtHighSpeedWhateverTheSetting) {
    // The settings choose the low speed, yet the read switches the line and the main settings to
    // 38400.
    gEnviron->ComSpeedHigh = 0;
    sim.SetCloneEnd(0xFF);
    man.SetImageSize(kImageSize);
    man.SetReadDoneHandler([](void*, dst_CDrv_Result*) {}, nullptr);
    const Outcome read = Transfer([this] {
        return man.StartRead({{0, 0xFF}, kRangeListEnd}, &OnDone, this);
    });
    EXPECT_EQ(codes, std::vector<int>{kCloneOk});
    EXPECT_EQ(read.lineSpeed, 38400);
    EXPECT_EQ(man.Driver().MainSettings(), "38400,N,8,1");
}

TEST_F(LinkScriptTest, AFailureAPortChangeOrTheEntryIntoAdjustmentPlaysTheScriptAgain) {
    ASSERT_EQ(SingleItem().scriptFrames, 2);
    // A silent radio: the read times out.
    radiosim::Adjustment silent;
    silent.silentFromRead = 1;
    sim.SetAdjustment(silent);
    boxes.Expect(Head(kCloneTimeout), plat::IDOK);
    uint8_t reading = 0;
    // The failing read runs at the same speed as the single before it, so no script plays; its
    // failure resets the last speed to -1.
    EXPECT_EQ(Transfer([&] { return Single(3, 2, &reading); }).scriptFrames, 0);
    EXPECT_EQ(host.last, -1);
    // With the last speed unknown, the next single plays the script.
    EXPECT_EQ(SingleItem().scriptFrames, 2);

    // The same radio on another port name.
    ASSERT_FALSE(sim.LinkAs(dir.Path(), 6).empty());
    gEnviron->ComPort = 6;
    // A new port number plays the script once; the next single on the same port does not.
    EXPECT_EQ(SingleItem().scriptFrames, 2);
    EXPECT_EQ(man.Driver().PortNumber(), 6);
    EXPECT_EQ(SingleItem().scriptFrames, 0);

    host.last = -1; // what the entry into adjustment does
    EXPECT_EQ(SingleItem().scriptFrames, 2);
}

} // namespace
