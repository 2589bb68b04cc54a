// Clone jobs recorded against the radio simulator over a pseudo-terminal and
// replayed from the recording: the radio's replies, one by one, are the
// clone driver fuzz target's input, its data frames in the short form of
// frames the target's radio builds, and its seed corpus must stay whole
// transfers. With TOLVANE_WRITE_CLONE_SEEDS naming a folder, the recordings
// are written there as seeds.
#include "clone/cmcCloneDrv.h"
#include "fuzz/CloneDrvReplay.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/TempDir.h"
#include "tools/radiosim/RadioSim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using clonereplay::Bytes;
using clonereplay::Job;

constexpr int32_t kImageSize = 148298;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

cmcEeprom Patterned() {
    cmcEeprom image;
    image.SetSize(kImageSize);
    for (int32_t a = 0; a < kImageSize; ++a)
        image.SetByte(a, static_cast<uint8_t>(a * 7 + (a >> 8)));
    return image;
}

class CloneReplayTest : public ::testing::Test {
protected:
    struct Recording {
        Job job;
        int code = -1;
        cmcEeprom image;
        Bytes sentToRadio;
    };

    static void OnDone(void* user, dst_CDrv_Result* r) {
        auto* rec = static_cast<Recording*>(user);
        rec->code = r->result;
        rec->image = r->image;
    }

    // The job as the fuzz target runs it, over the line to the simulator; the
    // radio's replies as the simulator logged them become the job's replies.
    Recording Record(uint8_t settings) {
        radiosim::RadioSim sim;
        EXPECT_TRUE(sim.Open());
        EXPECT_FALSE(sim.LinkAs(dir.Path(), 5).empty());
        Recording rec;
        rec.job.settings = settings;
        // A read finds what the target's radio builds its frames from; a write must replace other bytes.
        if (rec.job.IsWrite())
            sim.FillPattern("random");
        else
            std::copy(source.Data(), source.Data() + clonereplay::kRadioSize, sim.Memory().begin());
        cmcCloneDrv drv;
        drv.SetSettleWait([&](int) { sim.Pump(); });
        drv.SetModel(0x4410, 0);
        drv.SetImageSize(kImageSize);
        drv.SetPort(5, rec.job.MainSettings());
        drv.SetCommandLeadIn(rec.job.CommandLeadIn());
        drv.SetEndCount(1);
        drv.SetWaitGo(1);
        drv.SetAck(rec.job.AckPeriod(), 0);
        const RangeList ranges = rec.job.Ranges();
        if (rec.job.Kind() == clonereplay::kRead)
            EXPECT_TRUE(drv.StartRead(ranges, &OnDone, &rec));
        else if (rec.job.Kind() == clonereplay::kInfo)
            EXPECT_TRUE(drv.StartInfo(&OnDone, &rec));
        else
            EXPECT_TRUE(drv.StartWrite(source, ranges, &OnDone, &rec));
        for (int t = 0; t < 200000 && drv.IsBusy(); ++t) {
            sim.Pump();
            sched.Advance(clonereplay::kTickMs);
        }
        EXPECT_FALSE(drv.IsBusy());
        // A run of replies that are each the frame the target's radio builds next becomes one entry.
        int32_t next = 0;
        int run = 0;
        auto endRun = [&] {
            if (run > 0) rec.job.AddFrames(run, true);
            run = 0;
        };
        for (const radiosim::LogEntry& e : sim.Log()) {
            if (!e.fromRadio) {
                rec.sentToRadio.insert(rec.sentToRadio.end(), e.bytes.begin(), e.bytes.end());
                continue;
            }
            Bytes built;
            clonereplay::AppendRadioFrame(source, next, built);
            if (e.bytes == built) {
                ++run;
                next += clonereplay::kBlock;
                continue;
            }
            endRun();
            rec.job.AddBytes(e.bytes);
        }
        endRun();
        if (rec.job.IsWrite())
            rec.image.Write(0, sim.Memory().data(), static_cast<int32_t>(sim.Memory().size()));
        return rec;
    }

    // Runs the job on scripted ports, keeping a copy of its result.
    struct Replay {
        clonereplay::Outcome outcome;
        std::unique_ptr<dst_CDrv_Result> result;
        Bytes written;
    };
    Replay Run(const Job& job) {
        clonereplay::Rig rig(sched);
        Replay replay;
        replay.outcome = clonereplay::Run(job, source, kImageSize, rig, [&](const dst_CDrv_Result& r) {
            replay.result = std::make_unique<dst_CDrv_Result>(r);
        });
        replay.written = rig.ports.written;
        return replay;
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv env{"TOLVANE_COM_DIR", dir.Path()};
    plat::ManualScheduler sched;
    bool installed = (sched.Install(), true);
    const cmcEeprom source = Patterned();
};

TEST_F(CloneReplayTest, ParseTakesRepliesAndFrameRunsAndCutsTheLastShort) {
    const Bytes input = {0x31, 0x20, 0x00, 0x02, 0xFB, 0xFB, 0x00, 0x00, 0x80,
                         0x03, 0xC0, 0x02, 0x00, 0x05, 0xFE, 0xFE, 0x00};
    const Job job = clonereplay::Parse(input.data(), input.size());
    EXPECT_EQ(job.Kind(), clonereplay::kWrite);
    EXPECT_EQ(job.AckPeriod(), 64);
    EXPECT_EQ(job.readSize, 0x20);
    ASSERT_EQ(job.replies.size(), 5u);
    const struct {
        Bytes bytes;
        int frames;
        bool each;
    } kExpected[] = {{{0xFB, 0xFB}, 0, false},
                     {{}, 0, false},
                     {{}, 3, false},
                     {{}, 2, true},
                     {{0xFE, 0xFE, 0x00}, 0, false}};
    for (size_t i = 0; i < job.replies.size(); ++i) {
        SCOPED_TRACE(i);
        const clonereplay::Reply& r = job.replies[i];
        EXPECT_EQ(Bytes(job.data.begin() + static_cast<long>(r.at),
                        job.data.begin() + static_cast<long>(r.at + r.size)),
                  kExpected[i].bytes);
        EXPECT_EQ(r.frames, kExpected[i].frames);
        EXPECT_EQ(r.each, kExpected[i].each);
    }
    EXPECT_EQ(job.ReplyCount(), 6u) << "three frames in one reply, two a reply each";
    // The short last reply goes back with the length it had.
    EXPECT_EQ(clonereplay::Serialize(job), (Bytes{0x31, 0x20, 0x00, 0x02, 0xFB, 0xFB, 0x00, 0x00, 0x80, 0x03,
                                                  0xC0, 0x02, 0x00, 0x03, 0xFE, 0xFE, 0x00}));
    // A lone length byte is a reply of nothing.
    const Bytes odd = {0x00, 0x00, 0x07};
    ASSERT_EQ(clonereplay::Parse(odd.data(), odd.size()).replies.size(), 1u);
    EXPECT_EQ(clonereplay::Parse(odd.data(), odd.size()).replies[0].size, 0u);
    // Frame runs stop at the cap, however many heads ask for them.
    Bytes many = {0x00, 0x00};
    for (int i = 0; i < 8; ++i)
        many.insert(many.end(), {0xBF, 0xFF});
    EXPECT_EQ(clonereplay::Parse(many.data(), many.size()).FrameCount(), size_t{clonereplay::kFrameCap});
}

// The frames the target's radio builds are the simulator's, byte for byte.
TEST_F(CloneReplayTest, BuiltFramesAreTheRadios) {
    Bytes frame;
    clonereplay::AppendRadioFrame(source, 0x1230, frame);
    // "1230" "10", sixteen data bytes, then the sum that makes the whole 0.
    ASSERT_EQ(frame.size(), size_t{clonereplay::kFrameBytes});
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 11),
              (Bytes{0xFE, 0xFE, 0xEF, 0xEE, 0xE4, '1', '2', '3', '0', '1', '0'}));
    unsigned sum = 0x12 + 0x30 + 0x10;
    for (int i = 0; i < 16; ++i)
        sum += source.GetByte(0x1230 + i);
    char tail[3];
    std::snprintf(tail, sizeof tail, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    EXPECT_EQ(frame[frame.size() - 3], tail[0]);
    EXPECT_EQ(frame[frame.size() - 2], tail[1]);
    EXPECT_EQ(frame.back(), 0xFD);
}

// Each job recorded at the radio replays to the same end from its recording:
// the read brings the radio's memory, the write sends the same bytes.
TEST_F(CloneReplayTest, RecordedJobsReplayToTheSameEnd) {
    const char* seeds = std::getenv("TOLVANE_WRITE_CLONE_SEEDS");
    // The joined read takes its frames as one reply, so that reads of the port
    // cut through them. A fast job is recorded at 9600 baud, the simulator's
    // speed without a link script, and replayed with the main settings at the
    // high speed too.
    const struct {
        const char* name;
        uint8_t settings;
        bool joined;
        bool fast;
    } kJobs[] = {{"read", clonereplay::kRead, false, false},
                 {"read_joined", clonereplay::kRead, true, true},
                 {"write", clonereplay::kWrite, false, false},
                 {"write_whole", clonereplay::kWriteWhole, false, true},
                 {"info", clonereplay::kInfo, false, false}};
    for (const auto& j : kJobs) {
        SCOPED_TRACE(j.name);
        Recording rec = Record(j.settings);
        ASSERT_FALSE(rec.job.replies.empty());
        if (j.joined) rec.job.replies.front().each = false;
        ASSERT_EQ(rec.code, kCloneOk);
        const Replay replay = Run(rec.job);
        ASSERT_TRUE(replay.outcome.finished);
        ASSERT_TRUE(replay.result);
        EXPECT_EQ(replay.outcome.code, kCloneOk);
        EXPECT_EQ(replay.outcome.repliesTaken, rec.job.ReplyCount());
        const AddressRange area = rec.job.Ranges().front();
        if (rec.job.Kind() == clonereplay::kRead) {
            // Every data frame the simulator sent is one the target's radio builds; the end frame stays as it
            // came.
            EXPECT_EQ(rec.job.FrameCount(), 4088u);
            EXPECT_EQ(rec.job.replies.size(), 2u);
            EXPECT_TRUE(clonereplay::ReceivedExactly(*replay.result, area));
            for (int32_t a = 0; a <= cmcCloneDrv::kRadioLast; ++a)
                ASSERT_EQ(replay.result->image.GetByte(a), rec.image.GetByte(a)) << a;
        } else {
            EXPECT_EQ(replay.written, rec.sentToRadio);
        }
        if (rec.job.IsWrite()) {
            for (int32_t a = area.first; a <= area.last; ++a)
                ASSERT_EQ(rec.image.GetByte(a), source.GetByte(a)) << a;
        }
        if (j.fast) {
            rec.job.settings |= clonereplay::kHighSpeed;
            const Replay fast = Run(rec.job);
            ASSERT_TRUE(fast.outcome.finished);
            EXPECT_EQ(fast.outcome.code, kCloneOk);
            EXPECT_NE(fast.written, replay.written) << "the longer command lead-in";
        }
        if (seeds) {
            const Bytes bytes = clonereplay::Serialize(rec.job);
            std::ofstream(std::string(seeds) + "/" + j.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
    }
}

// A read whose radio finishes its answer when the replies run out: alone it
// is a whole read; replies before the rest cut into it as a radio's would.
TEST_F(CloneReplayTest, ARadioThatFinishesTheReadSendsTheRestAndCountsItsFrames) {
    Bytes frame;
    clonereplay::AppendRadioFrame(source, 0, frame);
    Bytes badFrame = frame;
    badFrame[7] ^= 1; // a digit of the address: the checksum no longer holds
    const auto reply = [](const Bytes& bytes) {
        Bytes r{static_cast<uint8_t>(bytes.size() >> 8), static_cast<uint8_t>(bytes.size())};
        r.insert(r.end(), bytes.begin(), bytes.end());
        return r;
    };
    const uint8_t finish = clonereplay::kRead | clonereplay::kFinish;
    const struct {
        const char* name;
        Bytes input;
        int code;
        bool received; // every address of the area arrived, once
        bool allTaken; // every reply, the finish too, was sent before the job ended
    } cases[] = {
        {"alone", {finish, 0}, kCloneOk, true, true},
        {"at high speed in reads of 9 bytes", {finish | clonereplay::kHighSpeed, 9}, kCloneOk, true, true},
        {"without the end frame's count", {finish | clonereplay::kNoEndCount, 0}, kCloneOk, true, true},
        {"after frames of its own", {finish, 0, 0xC0, 0x20, 0x80, 0x05}, kCloneOk, true, true},
        // A frame the radio did not build: the driver counts it, the radio does not.
        {"after a frame it did not count", Bytes{finish, 0} + reply(frame), kCloneEndCount, true, true},
        {"after noise", Bytes{finish, 0} + reply({0x00, 0x11, 0xFD}), kCloneOk, true, true},
        // The job waits for its output to leave before it ends: the replies are all out by then.
        {"after a broken frame", Bytes{finish, 0} + reply(badFrame), kCloneBadFrame, false, true},
        {"without the finish", {clonereplay::kRead, 0}, kCloneTimeout, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Job job = clonereplay::Parse(c.input.data(), c.input.size());
        const Replay replay = Run(job);
        ASSERT_TRUE(replay.outcome.finished);
        ASSERT_TRUE(replay.result);
        EXPECT_EQ(replay.outcome.code, c.code);
        EXPECT_EQ(replay.outcome.repliesTaken == job.ReplyCount(), c.allTaken);
        EXPECT_EQ(clonereplay::ReceivedExactly(*replay.result, job.Ranges().front()), c.received);
    }
}

// The fuzz target's seeds are short and end well, and among them are a read
// of the whole clone area and a write of it, each moving every byte once.
TEST_F(CloneReplayTest, SeedCorpusHoldsWholeTransfers) {
    int found = 0;
    int wholeReads = 0;
    int wholeWrites = 0;
    const auto taken = std::make_unique<clonereplay::WriteTaken>();
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TOLVANE_SOURCE_DIR) +
                                                                 "/fuzz/corpus/fuzz_clone_drv")) {
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_LT(bytes.size(), 4096u);
        const Job job = clonereplay::Parse(bytes.data(), bytes.size());
        const Replay replay = Run(job);
        ASSERT_TRUE(replay.outcome.finished);
        ASSERT_TRUE(replay.result);
        EXPECT_EQ(replay.outcome.code, kCloneOk);
        const AddressRange area = job.Ranges().front();
        const bool whole = area.first == 0 && area.last == cmcCloneDrv::kRadioLast;
        if (job.Kind() == clonereplay::kRead && clonereplay::ReceivedExactly(*replay.result, area))
            ++wholeReads;
        if (job.IsWrite()) {
            ASSERT_TRUE(clonereplay::TakeWrite(replay.written, *taken));
            EXPECT_TRUE(clonereplay::SentExactly(*taken, area, source));
            if (whole && clonereplay::SentExactly(*taken, area, source)) ++wholeWrites;
        }
        ++found;
    }
    EXPECT_GE(found, 4);
    EXPECT_GE(wholeReads, 1);
    EXPECT_GE(wholeWrites, 1);
}

} // namespace
