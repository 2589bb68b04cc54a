// The driver over a real pseudo-terminal against the radio simulator. The
// simulator runs stepped: before every 10 ms tick of virtual time it takes all
// that the program sent and writes all its answers, so virtual time moves only
// while the radio has nothing more to say and the long time-outs cost no real time.
#include "clone/cmcCloneDrv.h"
#include "tests/clone/LinkWire.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ParamNames.h"
#include "tests/support/TempDir.h"
#include "tools/radiosim/RadioSim.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::PrintTo;

using namespace linkwire;
using radiosim::Faults;
using radiosim::LogEntry;

class CloneLinkTest : public ::testing::Test {
protected:
    CloneLinkTest() {
        EXPECT_TRUE(sim.Open());
        EXPECT_FALSE(sim.LinkAs(dir.Path(), 5).empty());
        drv.SetSettleWait([this](int) { sim.Pump(); });
        drv.SetModel(0x4410, 0);
        drv.SetImageSize(148298);
    }

    // The driver set up for a clone job as the clone manager does it.
    void Configure(bool high, bool write) {
        char frame[128];
        const auto speedText = [&](const char* settings, int d1, int d2) {
            std::snprintf(frame, sizeof frame,
                          "(%s)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD",
                          settings, drv.ModelA(), 0, d1, d2);
            return std::string(frame);
        };
        std::string script = speedText("38400,N,8,1", 0x32, 0x37) + "(9600,N,8,1)";
        std::snprintf(frame, sizeof frame, "FEFE EEEF E8 %04X%04X 55 %02X%02X FD", drv.ModelA(), 0, 0x30,
                      write ? 0x31 : 0x30);
        script += frame;
        script += high ? speedText("9600,N,8,1", 0x30, 0x39) : speedText("38400,N,8,1", 0x32, 0x37);
        drv.SetPort(5, high ? "38400,N,8,1" : "9600,N,8,1");
        drv.SetCommandLeadIn(high ? 48 : 12);
        drv.SetDataLeadIn(0);
        drv.SetScript(script);
        drv.SetEchoCheck(0);
        drv.SetEndCount(1);
        drv.SetWaitGo(1);
        drv.SetAck(128, 0);
        drv.SetTimeout(1000);
        if (write) {
            drv.SetGoTimeout(20000);
            drv.SetTimeout(2000);
        }
    }

    static void OnDone(void* user, dst_CDrv_Result* r) {
        auto* t = static_cast<CloneLinkTest*>(user);
        ++t->doneCalls;
        t->done.emplace(*r);
    }

    void Run(uint64_t maxMs = 120000) {
        for (uint64_t t = 0; t < maxMs && drv.IsBusy(); t += 10) {
            sim.Pump();
            sched.Advance(10);
        }
        ASSERT_FALSE(drv.IsBusy());
        ASSERT_EQ(doneCalls, 1);
    }
    int Code() const { return done ? done->result : -1; }

    // Stepped as Run steps, but with the program's timers in step with the
    // wall clock at twice its pace, for a radio whose late reads last real
    // time: the driver's shortest time-out is still five times the longest.
    // A radio stepped between the ticks sees each byte at the speed the
    // program sent it at, however busy the test machine is.
    void RunOnTheClock() {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        const auto giveUp = last + std::chrono::seconds(60);
        while (drv.IsBusy() && Clock::now() < giveUp) {
            sim.Pump();
            const auto now = Clock::now();
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            if (ms <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            sched.Advance(static_cast<uint64_t>(std::min<int64_t>(2 * ms, 10)));
            last = now;
        }
    }

    std::vector<Wire> Sent(bool fromRadio) const { return linkwire::Sent(sim, fromRadio); }

    testsupport::TempDir dir;
    testsupport::ScopedEnv env{"TOLVANE_COM_DIR", dir.Path()};
    plat::ManualScheduler sched;
    bool installed = (sched.Install(), true);
    radiosim::RadioSim sim;
    cmcCloneDrv drv;
    std::optional<dst_CDrv_Result> done;
    int doneCalls = 0;
};

TEST_F(CloneLinkTest, InformationAtNormalSpeed) {
    Configure(false, false);
    ASSERT_TRUE(drv.StartInfo(&OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    EXPECT_EQ(done->info1, 0x4410);
    EXPECT_EQ(done->info2, 0x0001);
    ASSERT_EQ(done->payload.Size(), 127);
    EXPECT_EQ(done->payload.Data()[0], 127);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(done->payload.Data()) + 56, 4), "FF7F");
    // The radio starts at 9600 baud: the first speed frame at 38400 is noise to it.
    const std::vector<Wire> want = {
        {38400, "noise", SpeedFrame(0x32, 0x37)},
        {9600, "E8", WriteFlagFrame(false)},
        {38400, "noise", SpeedFrame(0x32, 0x37)},
        {9600, "E0", Command(0xE0, 12)},
    };
    EXPECT_EQ(Sent(false), want);
    ASSERT_EQ(Sent(true).size(), 1u);
    EXPECT_EQ(Sent(true)[0].what, "E1");
    EXPECT_EQ(sim.LineSpeed(), 9600);
}

TEST_F(CloneLinkTest, FullReadAt38400AndBackTo9600Afterwards) {
    sim.FillPattern("random");
    Configure(true, false);
    ASSERT_TRUE(drv.StartRead({{0, 0xFF7F}, {1, 0}}, &OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    for (int32_t a = 0; a <= 0xFF7F; ++a) {
        ASSERT_EQ(done->image.GetByte(a), sim.Memory()[static_cast<size_t>(a)]) << a;
        ASSERT_TRUE(done->WasReceived(a)) << a;
    }
    EXPECT_FALSE(done->WasReceived(0xFF80));
    EXPECT_EQ(drv.DataByteCount(), 0xFF80);
    const std::vector<Wire> want = {
        {38400, "noise", SpeedFrame(0x32, 0x37)},
        {9600, "E8", WriteFlagFrame(false)},
        {9600, "E8", SpeedFrame(0x30, 0x39)},
        {38400, "E2", Command(0xE2, 48)},
    };
    EXPECT_EQ(Sent(false), want);
    const std::vector<Wire> replies = Sent(true);
    ASSERT_EQ(replies.size(), 4088u + 1u);
    EXPECT_EQ(replies.back(),
              (Wire{38400, "E5", Bytes{0xFE, 0xFE, 0xEF, 0xEE, 0xE5} + Text("Morv Inc.F8") + Bytes{0xFD}}));

    // The next job's script finds the radio at 38400 and brings it back to 9600.
    done.reset();
    doneCalls = 0;
    const size_t before = sim.Log().size();
    Configure(false, false);
    ASSERT_TRUE(drv.StartInfo(&OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    const std::vector<LogEntry> log = sim.Log();
    ASSERT_GT(log.size(), before);
    EXPECT_EQ(log[before].baud, 38400);
    EXPECT_EQ(log[before].what, "E8");
    EXPECT_EQ(sim.LineSpeed(), 9600);
}

TEST_F(CloneLinkTest, ShortReadAt9600) {
    sim.SetCloneEnd(0x3FF);
    Configure(false, false);
    ASSERT_TRUE(drv.StartRead({{0, 0x3FF}, {1, 0}}, &OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    for (int32_t a = 0; a <= 0x3FF; ++a)
        ASSERT_EQ(done->image.GetByte(a), sim.Memory()[static_cast<size_t>(a)]) << a;
    EXPECT_EQ(Sent(false).back(), (Wire{9600, "E2", Command(0xE2, 12)}));
    const std::vector<Wire> replies = Sent(true);
    ASSERT_EQ(replies.size(), 64u + 1u);
    for (const Wire& w : replies)
        EXPECT_EQ(w.baud, 9600);
}

TEST_F(CloneLinkTest, WriteAtHighSpeed) {
    cmcEeprom image;
    image.SetSize(148298);
    for (int32_t a = 0; a < 0x10000; ++a)
        image.SetByte(a, static_cast<uint8_t>(0xA5 ^ (a * 13)));
    const std::vector<uint8_t> before = sim.Memory();
    Configure(true, true);
    ASSERT_TRUE(drv.StartWrite(image, {{0x100, 0x7FF}, {1, 0}}, &OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    EXPECT_TRUE(sim.WriteFlag());
    for (int32_t a = 0; a < radiosim::RadioSim::kMemorySize; ++a) {
        const uint8_t want = a >= 0x100 && a <= 0x7FF ? image.GetByte(a) : before[static_cast<size_t>(a)];
        ASSERT_EQ(sim.Memory()[static_cast<size_t>(a)], want) << a;
    }
    std::vector<Wire> want = {
        {38400, "noise", SpeedFrame(0x32, 0x37)},
        {9600, "E8", WriteFlagFrame(true)},
        {9600, "E8", SpeedFrame(0x30, 0x39)},
        {38400, "E3", Command(0xE3, 48)},
    };
    for (int a = 0x100; a <= 0x7FF; a += 16)
        want.push_back({38400, "E4", ProgramDataFrame(image, a, 16)});
    want.push_back({38400, "E5", Bytes{0xFE, 0xFE, 0xEE, 0xEF, 0xE5} + Text("Morv Inc.70") + Bytes{0xFD}});
    EXPECT_EQ(Sent(false), want);
    // The go byte, one byte for each block of 128, and the end acknowledgement.
    const std::vector<Wire> replies = Sent(true);
    ASSERT_EQ(replies.size(), 1u + 14u + 1u);
    for (size_t i = 0; i + 1 < replies.size(); ++i)
        EXPECT_EQ(replies[i].bytes, Bytes{0xFB});
    EXPECT_EQ(replies.back().bytes, (Bytes{0xFE, 0xFE, 0xEF, 0xEE, 0xE6, 0x00, 0xFD}));
}

enum class Job { Info, Read, Write };

struct FaultCase {
    const char* name;
    Job job;
    Faults faults;
    int code;
    int imageBound = 148298;
    bool noWaits = false; // write without waiting for the radio
};

class CloneLinkFaultTest : public CloneLinkTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CloneLinkFaultTest, InjectedFaultGivesItsResult) {
    const FaultCase& c = GetParam();
    sim.SetFaults(c.faults);
    sim.SetCloneEnd(0x3FF);
    drv.SetImageSize(c.imageBound);
    Configure(false, c.job == Job::Write);
    if (c.noWaits) {
        drv.SetWaitGo(0);
        drv.SetAck(0x10000, 0); // a period no address inside the radio reaches again
    }
    cmcEeprom image;
    image.SetSize(c.imageBound);
    const RangeList ranges = {{0, 0x3FF}, {1, 0}};
    switch (c.job) {
    case Job::Info:
        ASSERT_TRUE(drv.StartInfo(&OnDone, this));
        break;
    case Job::Read:
        ASSERT_TRUE(drv.StartRead(ranges, &OnDone, this));
        break;
    case Job::Write:
        ASSERT_TRUE(drv.StartWrite(image, ranges, &OnDone, this));
        break;
    }
    Run();
    EXPECT_EQ(Code(), c.code);
    // A vanished device is named, for the box that tells the user.
    if (c.code == kClonePortLost) {
        EXPECT_EQ(done->portFailure.path, dir.File("COM5"));
        EXPECT_EQ(done->portFailure.error, EIO);
    }
}

const FaultCase kFaults[] = {
    {"silent_info", Job::Info, With([](Faults& f) { f.silentInfo = true; }), kCloneTimeout},
    {"non_bcd_word", Job::Info, With([](Faults& f) { f.nonBcdWord = true; }), kCloneBadFrame},
    {"info_without_words", Job::Info, With([](Faults& f) { f.info = Faults::Info::NoWords; }),
     kCloneBadFrame},
    {"info_without_block", Job::Info, With([](Faults& f) { f.info = Faults::Info::EmptyPayload; }),
     kCloneBadInfo},
    {"short_info_block", Job::Info, With([](Faults& f) { f.info = Faults::Info::ShortBlock; }),
     kCloneBadInfo},
    {"silent_read", Job::Read, With([](Faults& f) { f.silentRead = true; }), kCloneTimeout},
    {"no_end_frame", Job::Read, With([](Faults& f) { f.silentReadEnd = true; }), kCloneTimeout},
    {"bad_checksum", Job::Read, With([](Faults& f) { f.badChecksumFrame = 3; }), kCloneBadFrame},
    {"lower_case_hex", Job::Read, With([](Faults& f) { f.lowerCaseFrame = 2; }), kCloneBadFrame},
    {"dropped_frame", Job::Read, With([](Faults& f) { f.dropFrame = 5; }), kCloneMissing},
    {"extra_frame_not_requested", Job::Read, With([](Faults& f) {
         f.extraFrameAfter = 2;
         f.extraFrameAddress = 0x5000;
     }),
     kCloneOutside},
    {"extra_frame_outside_the_image", Job::Read, With([](Faults& f) {
         f.extraFrameAfter = 2;
         f.extraFrameAddress = 0x7FF0;
     }),
     kCloneOutside, 0x4000},
    {"wrong_end_count", Job::Read, With([](Faults& f) { f.wrongEndCount = true; }), kCloneEndCount},
    {"read_port_gone", Job::Read, With([](Faults& f) { f.disappearAfterFrames = 3; }), kClonePortLost},
    {"silent_go", Job::Write, With([](Faults& f) { f.silentAck = 0; }), kCloneTimeout},
    {"silent_block_ack", Job::Write, With([](Faults& f) { f.silentAck = 2; }), kCloneTimeout},
    {"refused_go", Job::Write, With([](Faults& f) { f.refuseAck = 0; }), kCloneBadFrame},
    {"refused_block", Job::Write, With([](Faults& f) { f.refuseAck = 3; }), kCloneBadFrame},
    {"silent_end_ack", Job::Write, With([](Faults& f) { f.silentEndAck = true; }), kCloneTimeout},
    {"wrong_end_ack", Job::Write, With([](Faults& f) { f.wrongEndAck = true; }), kCloneBadEndAck},
    {"write_port_gone", Job::Write, With([](Faults& f) { f.disappearAfterFrames = 3; }), kClonePortLost,
     148298, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, CloneLinkFaultTest, ::testing::ValuesIn(kFaults), testsupport::CaseName());

// The radio takes every frame late, up to 100 ms, or only once the program
// has switched its speed; the program's timers run with the clock on the
// wall. The frame before each switch, the one that tells the radio to switch,
// must still arrive whole and at its speed: every read of two hundred in a
// row, at either speed, gets its data.
TEST_F(CloneLinkTest, FramesBeforeEverySpeedSwitchReachARadioThatReadsLate) {
    sim.SetFaults(With([](Faults& f) { f.lateReadMs = 100; }));
    sim.SetCloneEnd(0x3F);
    sim.FillPattern("random");
    constexpr int kReads = 200;
    int good = 0;
    for (int n = 0; n < kReads; ++n) {
        const bool high = n % 2 == 0;
        Configure(high, false);
        done.reset();
        doneCalls = 0;
        ASSERT_TRUE(drv.StartRead({{0, 0x3F}, {1, 0}}, &OnDone, this));
        RunOnTheClock();
        ASSERT_EQ(doneCalls, 1);
        ASSERT_EQ(Code(), kCloneOk) << "read " << n << (high ? " at 38400" : " at 9600");
        for (int32_t a = 0; a <= 0x3F; ++a)
            ASSERT_EQ(done->image.GetByte(a), sim.Memory()[static_cast<size_t>(a)]) << "read " << n;
        ++good;
    }
    EXPECT_EQ(good, kReads);
    // Each read's command reached the radio at its speed; none was lost or taken as noise.
    int commands = 0;
    for (const LogEntry& e : sim.Log())
        if (!e.fromRadio && e.what == "E2") ++commands;
    EXPECT_EQ(commands, kReads);
}

// --- the radio's clone area, as its memory tells it

// A radio's header: the maker's mark and the word that ends the data in use.
void PutHeader(std::vector<uint8_t>& memory, uint16_t dataEnd) {
    std::memcpy(memory.data() + 256, "MORV Inc", 8);
    memory[274] = static_cast<uint8_t>(dataEnd >> 8);
    memory[275] = static_cast<uint8_t>(dataEnd);
}
void PutHeader(cmcEeprom& image, uint16_t dataEnd) {
    image.Write(256, reinterpret_cast<const uint8_t*>("MORV Inc"), 8);
    image.SetWord(274, dataEnd);
}

struct AreaCase {
    const char* name;
    bool header;
    uint16_t dataEnd;
    std::optional<int32_t> fixed; // --end
    int32_t told;
};

class CloneAreaTest : public CloneLinkTest, public ::testing::WithParamInterface<AreaCase> {
protected:
    // The clone-area end of the information reply.
    std::string ToldEnd() {
        done.reset();
        doneCalls = 0;
        Configure(false, false);
        EXPECT_TRUE(drv.StartInfo(&OnDone, this));
        Run();
        EXPECT_EQ(Code(), kCloneOk);
        return done ? std::string(reinterpret_cast<const char*>(done->payload.Data()) + 56, 4) : "";
    }
    // A read over the told area, which the radio must fill exactly.
    void ReadTo(int32_t last) {
        done.reset();
        doneCalls = 0;
        Configure(true, false);
        ASSERT_TRUE(drv.StartRead({{0, last}, {1, 0}}, &OnDone, this));
        Run();
        ASSERT_EQ(Code(), kCloneOk) << "the radio sent the area it told, no more, no less";
    }
    static std::string Hex4(int32_t v) {
        char text[8];
        std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(v));
        return text;
    }
};

TEST_P(CloneAreaTest, TheRadioTellsAndSendsTheAreaItsMemoryHolds) {
    const AreaCase& c = GetParam();
    sim.FillPattern("zero");
    if (c.header) PutHeader(sim.Memory(), c.dataEnd);
    if (c.fixed) sim.SetCloneEnd(*c.fixed);
    EXPECT_EQ(ToldEnd(), Hex4(c.told));
    ReadTo(c.told);
}

const AreaCase kAreas[] = {
    {"data_ending_inside_a_block", true, 0x6408, {}, 0x647F},
    {"data_ending_on_a_block_start", true, 0x6400, {}, 0x647F},
    {"data_ending_one_short_of_a_block", true, 0x647F, {}, 0x647F},
    {"data_filling_the_memory", true, 0xFF80, {}, 0xFF7F},
    {"no_header", false, 0, {}, 0xFF7F},
    {"erased_end_word", true, 0xFFFF, {}, 0xFF7F},
    {"end_inside_the_header", true, 0x0100, {}, 0xFF7F},
    {"fixed_end", true, 0x6408, 0x3FF, 0x3FF},
};
INSTANTIATE_TEST_SUITE_P(Memories, CloneAreaTest, ::testing::ValuesIn(kAreas), testsupport::CaseName());

// What a write leaves in the memory is what the radio tells and sends next:
// a longer data area reads back whole, a shorter one no further than its
// block. A fixed end stays where it was set.
TEST_F(CloneAreaTest, AWriteMovesTheAreaTheRadioTellsAndAReadGivesBackWhatWasWritten) {
    sim.FillPattern("zero");
    PutHeader(sim.Memory(), 0x0640);
    ASSERT_EQ(ToldEnd(), "067F");
    const struct {
        uint16_t dataEnd;
        std::string told;
    } writes[] = {{0x7F10, "7F7F"}, {0x0480, "04FF"}};
    for (const auto& w : writes) {
        SCOPED_TRACE(w.told);
        cmcEeprom image;
        image.SetSize(148298);
        for (int32_t a = 0; a < 0x10000; ++a)
            image.SetByte(a, static_cast<uint8_t>(0x5A ^ (a * 7) ^ w.dataEnd));
        PutHeader(image, w.dataEnd);
        const int32_t last = (w.dataEnd & ~127) + 127;
        done.reset();
        doneCalls = 0;
        Configure(true, true);
        ASSERT_TRUE(drv.StartWrite(image, {{0x100, last}, {1, 0}}, &OnDone, this));
        Run();
        ASSERT_EQ(Code(), kCloneOk);

        EXPECT_EQ(ToldEnd(), w.told);
        ReadTo(last);
        for (int32_t a = 0x100; a <= last; ++a)
            ASSERT_EQ(done->image.GetByte(a), image.GetByte(a)) << a;
    }

    sim.SetCloneEnd(0x3FF);
    cmcEeprom image;
    image.SetSize(148298);
    PutHeader(image, 0x7F10);
    done.reset();
    doneCalls = 0;
    Configure(true, true);
    ASSERT_TRUE(drv.StartWrite(image, {{0x100, 0x7F7F}, {1, 0}}, &OnDone, this));
    Run();
    ASSERT_EQ(Code(), kCloneOk);
    EXPECT_EQ(ToldEnd(), "03FF");
}

// The log holds a reply once its last byte is on the line: a program that
// has not taken the bytes yet finds no more logged than it can read.
TEST_F(CloneLinkTest, ARepliesLogEntryComesWhenItsLastByteIsOut) {
    sim.FillPattern("random");
    const int slave = ::open(sim.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &t), 0);
    const Bytes request = Command(0xE2, 0);
    ASSERT_EQ(::write(slave, request.data(), request.size()), static_cast<ssize_t>(request.size()));

    // The whole read's replies are far more than the line holds untaken.
    const auto logged = [this] {
        size_t n = 0;
        for (const LogEntry& e : sim.Log())
            n += e.fromRadio ? e.bytes.size() : 0;
        return n;
    };
    size_t taken = 0;
    bool ended = false;
    for (int round = 0; round < 100000 && !ended; ++round) {
        sim.Pump();
        const size_t out = logged();
        // Every logged byte reaches the program (the pseudo-terminal hands
        // them on in its own time; the limit only guards against a hang).
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        uint8_t buf[4096];
        while (taken < out && std::chrono::steady_clock::now() < patience) {
            const ssize_t n = ::read(slave, buf, sizeof buf);
            if (n > 0)
                taken += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(taken, out) << "logged bytes that never reached the program";
        const std::vector<LogEntry> log = sim.Log();
        ended = !log.empty() && log.back().what == "E5";
        if (round == 0) {
            ASSERT_FALSE(ended) << "the line took the whole read at once";
        }
    }
    ::close(slave);
    EXPECT_TRUE(ended);
    EXPECT_EQ(taken, logged());
}

TEST_F(CloneLinkTest, WrongModelWordIsReportedAsReceived) {
    sim.SetFaults(With([](Faults& f) { f.modelWord = 0x4420; }));
    Configure(false, false);
    ASSERT_TRUE(drv.StartInfo(&OnDone, this));
    Run();
    EXPECT_EQ(Code(), kCloneOk);
    EXPECT_EQ(done->info1, 0x4420);
}

TEST_F(CloneLinkTest, MissingPortEndsWithCode2) {
    Configure(true, false);
    drv.SetPort(6, "38400,N,8,1");
    testsupport::ScopedEnv other("TOLVANE_COM_DIR", dir.File("nowhere"));
    ASSERT_TRUE(drv.StartRead({{0, 0xFF}, {1, 0}}, &OnDone, this));
    Run();
    EXPECT_EQ(Code(), kClonePortNotOpened);
    EXPECT_TRUE(sim.Log().empty());
}

} // namespace
