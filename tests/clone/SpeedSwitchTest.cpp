// Line speed switches in a row, as a clone job's link script makes them, over
// a real pseudo-terminal against the radio simulator on its own thread, paced
// like a cable. The driver runs on the wall clock with its real settle wait
// after each switch, so that the radio takes the bytes whenever the machine
// lets it. Each switch frame goes out at the speed before the switch and must
// reach the radio at that speed; a frame the radio hears at another speed is
// noise to it, and the job after the switches then finds no radio.
//
// TOLVANE_SPEED_SWITCHES sets how many switches (40 when unset): the long
// trial runs 1,000 of them beside a load on every core, for example
//   stress-ng --cpu 8 --timeout 600s &
//   TOLVANE_SPEED_SWITCHES=1000 build/asan/tests/clone_tests --gtest_filter='SpeedSwitch*'
#include "clone/cmcCloneDrv.h"
#include "tests/clone/LinkWire.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TempDir.h"
#include "tools/radiosim/RadioSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace {

using namespace linkwire;

int SwitchCount() {
    const char* text = std::getenv("TOLVANE_SPEED_SWITCHES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}

void OnDone(void* user, dst_CDrv_Result* r) {
    static_cast<std::optional<dst_CDrv_Result>*>(user)->emplace(*r);
}

TEST(SpeedSwitchTest, EverySwitchFrameReachesTheRadioAtTheSpeedItWasSentAt) {
    const int switches = SwitchCount();
    testsupport::TempDir dir;
    testsupport::ScopedEnv env{"TOLVANE_COM_DIR", dir.Path()};
    plat::ManualScheduler sched;
    sched.Install();
    radiosim::RadioSim sim;
    ASSERT_TRUE(sim.Open());
    ASSERT_FALSE(sim.LinkAs(dir.Path(), 5).empty());
    sim.SetPacing(true);
    sim.Start();

    // From 9600 to 38400 and back, each frame at the speed the radio is at.
    const std::string toHigh =
        "FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 44100000 01 3039 FD(38400,N,8,1)";
    const std::string toLow =
        "FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 44100000 01 3237 FD(9600,N,8,1)";
    std::string script = "(9600,N,8,1)";
    for (int i = 0; i < switches; ++i)
        script += i % 2 == 0 ? toHigh : toLow;
    const bool high = switches % 2 == 1;
    cmcCloneDrv drv;
    drv.SetModel(0x4410, 0);
    drv.SetImageSize(148298);
    drv.SetPort(5, high ? "38400,N,8,1" : "9600,N,8,1");
    drv.SetCommandLeadIn(12);
    drv.SetScript(script);
    drv.SetEchoCheck(0);
    drv.SetTimeout(1000);
    std::optional<dst_CDrv_Result> done;
    ASSERT_TRUE(drv.StartInfo(&OnDone, &done));

    // The program's timers in step with the wall clock.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto giveUp = last + std::chrono::seconds(60 + switches / 2);
    while (drv.IsBusy() && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = Clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (ms <= 0) continue;
        sched.Advance(static_cast<uint64_t>(std::min<int64_t>(ms, 10)));
        last = now;
    }
    sim.Stop();
    ASSERT_FALSE(drv.IsBusy());
    ASSERT_TRUE(done);

    int taken = 0, wrong = 0;
    std::vector<Wire> sent = Sent(sim, false);
    for (const Wire& w : sent) {
        if (w.what == "E8") {
            const bool fromLow = w.bytes == SpeedFrame(0x30, 0x39);
            EXPECT_EQ(w.baud, fromLow ? 9600 : 38400) << "switch " << taken;
            ++taken;
        } else if (w.what != "E0") {
            ++wrong;
            ADD_FAILURE() << "switch frame " << taken << " heard at another speed: " << w.baud << " "
                          << radiosim::RadioSim::Hex(w.bytes);
        }
    }
    std::printf("%d speed switches: %d switch frames taken at their speed, %d at another\n", switches, taken,
                wrong);
    EXPECT_EQ(taken, switches);
    EXPECT_EQ(wrong, 0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), (Wire{high ? 38400 : 9600, "E0", Command(0xE0, 12)}));
    EXPECT_EQ(done->result, kCloneOk) << "the job after the switches finds the radio";
    EXPECT_EQ(sim.LineSpeed(), high ? 38400 : 9600);
}

} // namespace
