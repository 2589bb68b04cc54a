// The programs' binaries on an X server beside the simulator's, driven by
// keys as the keyboard gives them (XTest) and ended by the session's signal:
// every Enter of the signal-strength capture counts once, whenever it comes,
// and a close that comes while a read runs or a box is open is carried out
// once the read has ended or the box is closed.
#include "tests/e2e/XProgramFixture.h"

#include <X11/keysym.h>

namespace {

using e2etest::Clock;
using e2etest::CountOf;

constexpr int kFirstReference = 22;
constexpr int kSecondReference = 21;
constexpr int kEnterAdjustment = 2;

// QT4411R's Receiver sheet on the simulator paced like a cable, the cursor on "Signal strength".
class CaptureThroughXTest : public e2etest::XProgramFixture {
protected:
    void OnSignalStrength() {
        StartSimulator(true);
        StartProgram("QT4411R");
        OpenReceiver();
        // From the first row eight rows down.
        for (int row = 0; row < 8; ++row)
            Key(XK_Down);
        FocusProgram();
    }
};

// Enter every 500 ms, five captures one after the other: each first press
// starts the live reading, the second sends the S3 reference and the third
// the S1 reference. A reference never comes before its press; a lost press
// would leave one short, a press taken twice a capture running at the end.
TEST_F(CaptureThroughXTest, EnterEveryHalfSecondCountsEachPressOnce) {
    OnSignalStrength();
    ASSERT_EQ(CountOf(Items(), kFirstReference), 0u);
    constexpr int kPresses = 15;
    for (int press = 1; press <= kPresses; ++press) {
        const Clock::time_point at = Clock::now();
        XTest("key Return");
        std::this_thread::sleep_until(at + std::chrono::milliseconds(500));
        // On an idle machine each reference is out before the next press; never before its own.
        const std::vector<std::pair<int, int>> items = Items();
        EXPECT_LE(CountOf(items, kFirstReference), static_cast<size_t>((press + 1) / 3))
            << "after press " << press;
        EXPECT_LE(CountOf(items, kSecondReference), static_cast<size_t>(press / 3))
            << "after press " << press;
    }
    // A guard against a hang, not a speed goal.
    EXPECT_TRUE(WaitUntil([this] { return CountOf(Items(), kSecondReference) >= kPresses / 3; }, 10000));
    std::vector<int> references;
    for (const auto& [code, value] : Items())
        if (code == kFirstReference || code == kSecondReference) references.push_back(code);
    std::vector<int> expected;
    for (int capture = 0; capture < kPresses / 3; ++capture)
        expected.insert(expected.end(), {kFirstReference, kSecondReference});
    EXPECT_EQ(references, expected);
    // Every capture has ended: the live reading falls quiet (a running one
    // reads many times a second) and stays so.
    EXPECT_TRUE(WaitForQuiet([this] { return CountOf(Items(), 3); }, 1000, 10000)) << "a capture still runs";
    EXPECT_EQ(WaitForEnd(0), std::nullopt) << ProgramErr();
}

// Enter held down for six seconds, the X server repeating it: the first press
// starts the capture, and no repeat takes a reference.
TEST_F(CaptureThroughXTest, EnterHeldDownTakesNoReference) {
    OnSignalStrength();
    const size_t reads = CountOf(Items(), 3);
    XTest("keydown Return");
    std::this_thread::sleep_for(std::chrono::seconds(6));
    XTest("keyup Return");
    // The live reading goes on past the release: a reference the release
    // took would be out before those reads.
    const size_t released = CountOf(Items(), 3);
    EXPECT_TRUE(WaitUntil([&] { return CountOf(Items(), 3) >= released + 3; }, 10000))
        << "the live reading stopped";
    const std::vector<std::pair<int, int>> items = Items();
    EXPECT_GT(CountOf(items, 3), reads) << "the live reading runs";
    EXPECT_LE(CountOf(items, kFirstReference), 1u);
    EXPECT_LE(CountOf(items, kSecondReference), 1u);
    EXPECT_EQ(WaitForEnd(0), std::nullopt) << ProgramErr();
}

class CloseWaitsTest : public e2etest::XProgramFixture {
protected:
    // The log holds a line the radio sent of that kind ("E4" a data frame, "E5" the end frame).
    bool RadioSent(const std::string& what) const {
        return SimLog().find("radio> ") != std::string::npos &&
               std::regex_search(SimLog(), std::regex("radio> +\\d+ +" + what));
    }
    struct ReadEnd {
        Clock::time_point at;      // when the radio's end frame was seen
        std::optional<int> status; // the program's, if it had already ended by then
    };
    // SIGTERM while the paced read runs. The program may end as soon as the
    // radio's end frame is in, never before: the radio's log line for that
    // frame may come a moment after the frame itself.
    ReadEnd SigtermDuringTheRead() {
        EXPECT_TRUE(WaitUntil([this] { return RadioSent("E4"); }, 30000, 100)) << "the read did not start";
        EXPECT_EQ(kill(program_, SIGTERM), 0);
        std::optional<int> status;
        EXPECT_TRUE(WaitUntil(
            [&] {
                if (!status) status = WaitForEnd(0);
                return status || RadioSent("E5");
            },
            60000))
            << "the read did not end";
        const Clock::time_point end = Clock::now();
        if (status) {
            EXPECT_TRUE(WaitUntil([this] { return RadioSent("E5"); }, 1000))
                << "ended before its read: " << ProgramErr();
        }
        return {end, status};
    }
};

// Read and adjust paced like a cable, the session ending while it runs: the
// program ends once the read has ended, without putting the radio into
// adjustment use.
TEST_F(CloseWaitsTest, QT4411REndsAfterTheReadAndAdjust) {
    StartSimulator(true);
    StartProgram("QT4411R");
    Key(XK_r, ControlMask);
    const ReadEnd read = SigtermDuringTheRead();
    const std::optional<int> status = read.status ? read.status : WaitForEnd(2000);
    ASSERT_TRUE(status) << "still running 2 s after the read's end\n" << ProgramErr();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_LT(Clock::now() - read.at, std::chrono::seconds(2));
    EXPECT_EQ(CountOf(Items(), kEnterAdjustment), 0u);
}

// The session ends while the radio's information is shown: the program ends
// once the user has closed that window.
TEST_F(CloseWaitsTest, QT4411REndsOnceTheRadioInformationIsClosed) {
    StartSimulator(false);
    StartProgram("QT4411R");
    FocusProgram();
    XTest("key alt+r");
    XTest("key i");
    const Window box = WaitForOtherWindow(10000);
    ASSERT_NE(box, 0u) << "no information window";
    ASSERT_EQ(kill(program_, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(1000), std::nullopt) << "the window was not waited for";
    ASSERT_FALSE(Windows(program_).empty());
    const Clock::time_point closed = Clock::now();
    CloseBox(box);
    const std::optional<int> status = WaitForEnd(2000);
    ASSERT_TRUE(status) << "still running 2 s after the window's close\n" << ProgramErr();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_LT(Clock::now() - closed, std::chrono::seconds(2));
}

// A clone read paced like a cable, the session ending while it runs: once the
// read has ended the program asks whether to save what it read, and ends on
// No.
TEST_F(CloseWaitsTest, QT4410RAsksToSaveAndEndsAfterTheRead) {
    StartSimulator(true);
    StartProgram("QT4410R");
    Key(XK_r, ControlMask);
    const ReadEnd read = SigtermDuringTheRead();
    ASSERT_FALSE(read.status) << "ended without asking to save\n" << ProgramErr();
    const Window question = WaitForOtherWindow(2000);
    ASSERT_NE(question, 0u) << "no question to save\n" << ProgramErr();
    Key(XK_n, 0, question);
    const std::optional<int> status = WaitForEnd(2000);
    ASSERT_TRUE(status) << "still running after No\n" << ProgramErr();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    EXPECT_LT(Clock::now() - read.at, std::chrono::seconds(2));
}

} // namespace
