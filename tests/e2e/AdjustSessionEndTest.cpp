// QT4411R as its user runs it, on an X server: the binary and the radio
// simulator's binary side by side, keys and the close box sent to its window
// as the X server delivers them, and the session ended while a procedure
// runs. The program must end by itself within moments, never by SIGKILL,
// with the procedure's items back in the radio as they were before it.
#include "tests/e2e/XProgramFixture.h"

namespace {

using e2etest::Clock;
using e2etest::ItemsInLog;
using e2etest::LastValue;

class AdjustSessionEndTest : public e2etest::XProgramFixture, public ::testing::WithParamInterface<bool> {};

// Band-pass filters 1 and 2, the Receiver sheet's first row, swept from the
// keyboard; the session ends (SIGTERM, or the close box) while it runs.
TEST_P(AdjustSessionEndTest, DuringASweepTheProgramEndsWithTheFiltersAsBefore) {
    const bool closeBox = GetParam();
    StartSimulator(false);
    StartProgram("QT4411R");

    OpenReceiver();
    Key(XK_Return);
    // The sweep runs once the radio has answered a few of its reads.
    bool running = false;
    for (int i = 0; i < 100 && !running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        running = ItemsInLog(SimLog()).size() > 30;
    }
    ASSERT_TRUE(running) << SimLog();

    const Clock::time_point asked = Clock::now();
    if (closeBox)
        CloseBox();
    else
        ASSERT_EQ(kill(program_, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    // A guard against a lost request, not a speed goal.
    while ((ended = waitpid(program_, &status, WNOHANG)) == 0 &&
           Clock::now() - asked < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ended, program_) << "still running 2 s after the request\n" << ProgramErr();
    program_ = -1;
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Both filters went back to the start-up data's value, which the sheet showed before.
    const std::vector<std::pair<int, int>> items = ItemsInLog(SimLog());
    EXPECT_EQ(LastValue(items, 19), 0);
    EXPECT_EQ(LastValue(items, 20), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, AdjustSessionEndTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "CloseBox" : "Sigterm");
                         });

} // namespace
