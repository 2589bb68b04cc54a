#pragma once
// A clone job of the driver replayed against the radio's replies: the fuzz
// target's input format, shared with the test that keeps its seeds whole
// transfers.
//
// Input: a settings byte, a read-size byte, then the radio's successive
// replies, each opened by a two-byte big-endian head:
//  - below 0x8000: the reply's length, its bytes following (a short last one
//    takes what is left);
//  - 0x8000 + n (n below 0x4000): n data frames the radio builds from its
//    memory, sent as one reply; 0xC000 + n: the same frames, a reply each.
//    Nothing follows the head. The radio goes on from the address after the
//    last frame it built (0 at first), 16 bytes a frame, and starts again at
//    0 after the end of its memory. A job holds at most kFrameCap of them.
// Settings bits 0-1 pick the job (0 read of the clone area, 1 write of the
// area above the header, 2 information, 3 write of the whole area); bit 2
// drops the wait for the go byte, bit 3 the end frame's count; bits 4-5 pick
// the acknowledge period (128, none, 16, 64); bit 6 puts the main settings at
// the clone manager's high speed, 38400 baud with its longer command lead-in,
// in place of 9600 baud. Bit 7 makes the radio of a read or a write finish
// the job once the replies run out, as a radio that works does: a read gets
// the frames from where the radio stands to the end of its memory, in one
// reply, then its end frame with the count of every frame it built (none with
// bit 3); a write gets the go byte whenever the program has sent something
// since the last reply, and the end acknowledgement after the end frame. So
// an input may be all settings, or replies that cut into a whole transfer.
// The read-size byte is how many bytes one read of the port brings, 8 at
// least; below 8 every read takes all that has arrived.
//
// The first reply comes once the program has sent its command; each later
// one once the previous one has been taken up and, for the write and the
// information job, the program has sent something since: a radio answers
// what it was sent, and during a read it sends frame after frame.
#include "clone/cmcCloneDrv.h"
#include "image/cmcEeprom.h"
#include "platform/HexCodec.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedSerialPorts.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace clonereplay {

using Bytes = std::vector<uint8_t>;

enum JobKind : uint8_t { kRead = 0, kWrite = 1, kInfo = 2, kWriteWhole = 3 };
constexpr uint8_t kNoWaitGo = 0x04;
constexpr uint8_t kNoEndCount = 0x08;
constexpr uint8_t kHighSpeed = 0x40;
constexpr uint8_t kFinish = 0x80;
constexpr int kTickMs = 10;
constexpr int kBlock = 16;
constexpr int32_t kRadioSize = cmcCloneDrv::kRadioLast + 1;
// The radio's memory ends on a whole frame.
static_assert((cmcCloneDrv::kRadioLast + 1) % kBlock == 0);
constexpr int kFrameBytes = 5 + 2 * (3 + kBlock + 1) + 1;
constexpr int kFramesHead = 0x8000;
constexpr int kFrameEachHead = 0x4000;
constexpr int kFrameCap = 0x1400; // a whole read and a quarter

struct Reply {
    size_t at = 0;     // its bytes in the job's data
    size_t size = 0;   // length of its bytes
    int frames = 0;    // data frames the radio builds in place of bytes
    bool each = false; // the frames come a reply each
};

struct Job {
    uint8_t settings = kRead;
    uint8_t readSize = 0;
    Bytes data; // the bytes the replies take theirs from
    std::vector<Reply> replies;

    int Kind() const { return settings & 3; }
    bool HighSpeed() const { return (settings & kHighSpeed) != 0; }
    const char* MainSettings() const { return HighSpeed() ? "38400,N,8,1" : "9600,N,8,1"; }
    int CommandLeadIn() const { return HighSpeed() ? 48 : 12; }
    bool IsWrite() const { return Kind() == kWrite || Kind() == kWriteWhole; }
    bool Finishes() const { return Kind() != kInfo && (settings & kFinish) != 0; }
    bool FinishesRead() const { return Kind() == kRead && Finishes(); }
    int AckPeriod() const {
        static const int kPeriods[] = {128, 0, 16, 64};
        return kPeriods[settings >> 4 & 3];
    }
    RangeList Ranges() const {
        const int32_t first = Kind() == kWrite ? 0x100 : 0;
        return RangeList{{first, cmcCloneDrv::kRadioLast}, kRangeListEnd};
    }
    void AddBytes(const uint8_t* bytes, size_t n) {
        replies.push_back({data.size(), n, 0, false});
        data.insert(data.end(), bytes, bytes + n);
    }
    void AddBytes(const Bytes& bytes) { AddBytes(bytes.data(), bytes.size()); }
    void AddFrames(int n, bool each) { replies.push_back({0, 0, n, each}); }
    // The replies one by one, as the port gets them; a write the radio
    // finishes gets as many more as the program waits for.
    size_t ReplyCount() const {
        size_t n = FinishesRead() ? 1 : 0;
        for (const Reply& r : replies)
            n += r.each ? static_cast<size_t>(r.frames) : 1;
        return n;
    }
    size_t FrameCount() const {
        size_t n = 0;
        for (const Reply& r : replies)
            n += static_cast<size_t>(r.frames);
        return n;
    }
};

// Fills job from an input; its buffers are reused.
inline void Parse(const uint8_t* input, size_t size, Job& job) {
    job.settings = size > 0 ? input[0] : uint8_t{kRead};
    job.readSize = size > 1 ? input[1] : 0;
    job.data.clear();
    job.replies.clear();
    int frames = 0;
    size_t at = 2;
    while (at < size) {
        size_t head = size_t{input[at]} << 8;
        if (at + 1 < size) head |= input[at + 1];
        at = std::min(at + 2, size);
        if (head & kFramesHead) {
            const int n = std::min(static_cast<int>(head & (kFrameEachHead - 1)), kFrameCap - frames);
            if (n > 0) job.AddFrames(n, (head & kFrameEachHead) != 0);
            frames += n;
            continue;
        }
        const size_t n = std::min(head, size - at);
        job.AddBytes(input + at, n);
        at += n;
    }
}

inline Job Parse(const uint8_t* input, size_t size) {
    Job job;
    Parse(input, size, job);
    return job;
}

inline Bytes Serialize(const Job& job) {
    Bytes out{job.settings, job.readSize};
    auto head = [&](size_t h) {
        out.push_back(static_cast<uint8_t>(h >> 8));
        out.push_back(static_cast<uint8_t>(h));
    };
    for (const Reply& r : job.replies) {
        if (r.frames > 0) {
            head(kFramesHead | (r.each ? kFrameEachHead : 0) | static_cast<size_t>(r.frames));
        } else {
            head(r.size);
            out.insert(out.end(), job.data.begin() + static_cast<long>(r.at),
                       job.data.begin() + static_cast<long>(r.at + r.size));
        }
    }
    return out;
}

// The go byte: the radio is ready, or took the block.
constexpr uint8_t kGoByte = 0xFB;

// The program's bytes end with its end frame: FE FE EE EF E5, "Morv Inc."
// and the count, if any, then FD.
inline bool EndsWithEndFrame(const Bytes& written) {
    const size_t n = written.size();
    if (n < 15 || written.back() != cmcCloneDrv::kFrameEnd) return false;
    for (size_t length : {size_t{15}, size_t{17}}) {
        if (n < length) continue;
        const uint8_t* f = written.data() + n - length;
        if (f[0] == cmcCloneDrv::kFrameLead && f[1] == cmcCloneDrv::kFrameLead && f[2] == 0xEE &&
            f[3] == 0xEF && f[4] == cmcCloneDrv::kCmdEnd)
            return true;
    }
    return false;
}

// Appends the data frame the radio sends of its memory at address.
inline void AppendRadioFrame(const cmcEeprom& memory, int32_t address, Bytes& out) {
    auto hex = [&](unsigned v) { plat::WriteHex(std::back_inserter(out), v, 2); };
    out.insert(out.end(), {cmcCloneDrv::kFrameLead, cmcCloneDrv::kFrameLead, 0xEF, 0xEE, 0xE4});
    unsigned sum = static_cast<unsigned>(address >> 8) + static_cast<unsigned>(address & 0xFF) + kBlock;
    hex(static_cast<unsigned>(address >> 8));
    hex(static_cast<unsigned>(address));
    hex(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        const uint8_t b = memory.Data()[address + i];
        sum += b;
        hex(b);
    }
    hex((0x100 - (sum & 0xFF)) & 0xFF);
    out.push_back(cmcCloneDrv::kFrameEnd);
}

// The marks a read that covered area exactly leaves in byte i of its received-address bitmap.
inline uint8_t AreaMarks(const AddressRange& area, int32_t i) {
    if (8 * i >= area.first && 8 * i + 7 <= area.last) return 0xFF;
    uint8_t m = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (8 * i + bit >= area.first && 8 * i + bit <= area.last) m = static_cast<uint8_t>(m | 1u << bit);
    return m;
}

// The read stored exactly the addresses of area.
inline bool ReceivedExactly(const dst_CDrv_Result& r, const AddressRange& area) {
    const int32_t marks = r.received.Size();
    for (int32_t i = 0; i < std::max(marks, area.last / 8 + 1); ++i)
        if ((i < marks ? r.received.Data()[i] : 0) != AreaMarks(area, i)) return false;
    return true;
}

// What a radio takes from the program's write: the byte at each address and
// how many data frames carried it, the number of data frames and the count
// the end frame carries (-1 without one).
struct WriteTaken {
    uint8_t bytes[kRadioSize];
    uint8_t hits[kRadioSize];
    int frames = 0;
    int endCount = -1;
};

// A radio takes upper-case digits only.
inline int HexDigit(uint8_t c) {
    return plat::HexDigitValue(c, plat::HexLetters::kUpperOnly);
}

// Takes the program's frames apart as a radio would; false for a frame a
// radio could not take.
inline bool TakeWrite(const Bytes& wire, WriteTaken& into) {
    std::fill(std::begin(into.hits), std::end(into.hits), 0);
    into.frames = 0;
    into.endCount = -1;
    size_t i = 0;
    while (i + 4 < wire.size()) {
        if (!(wire[i] == 0xFE && wire[i + 1] == 0xEE && wire[i + 2] == 0xEF)) {
            ++i;
            continue;
        }
        const uint8_t cmd = wire[i + 3];
        const auto fd =
            std::find(wire.begin() + static_cast<long>(i) + 4, wire.end(), cmcCloneDrv::kFrameEnd);
        if (fd == wire.end()) return false;
        const size_t end = static_cast<size_t>(fd - wire.begin());
        if (cmd == 0xE4) {
            const size_t digits = end - (i + 4);
            uint8_t b[cmcCloneDrv::kFrameLimit];
            if (digits % 2 != 0 || digits < 8 || digits / 2 > sizeof b) return false;
            if (!plat::DecodeHexBytes(
                    std::string_view(reinterpret_cast<const char*>(wire.data()) + i + 4, digits), b,
                    plat::HexLetters::kUpperOnly))
                return false;
            unsigned sum = 0;
            for (size_t k = 0; k < digits / 2; ++k)
                sum += b[k];
            if (sum % 256 != 0 || digits / 2 != size_t{b[2]} + 4u) return false;
            const int32_t address = b[0] << 8 | b[1];
            if (address + b[2] > kRadioSize) return false;
            for (int k = 0; k < b[2]; ++k) {
                into.bytes[address + k] = b[3 + k];
                if (into.hits[address + k] < 0xFF) ++into.hits[address + k];
            }
            ++into.frames;
        } else if (cmd == 0xE5) {
            const std::string text(wire.begin() + static_cast<long>(i) + 4, fd);
            if (text.rfind("Morv Inc.", 0) != 0) return false;
            into.endCount = text.size() == 11 ? HexDigit(static_cast<uint8_t>(text[9])) * 16 +
                                                    HexDigit(static_cast<uint8_t>(text[10]))
                                              : -1;
        }
        i = end + 1;
    }
    return true;
}

// Every byte of area went out once, as it stands in source, and nothing else.
inline bool SentExactly(const WriteTaken& taken, const AddressRange& area, const cmcEeprom& source) {
    for (int32_t a = 0; a < kRadioSize; ++a) {
        const bool inside = a >= area.first && a <= area.last;
        if (taken.hits[a] != (inside ? 1 : 0) || (inside && taken.bytes[a] != source.Data()[a])) return false;
    }
    return true;
}

struct Outcome {
    bool finished = false;
    int calls = 0;
    int code = -1;
    size_t repliesTaken = 0;
};

// The clock, the port and the buffers of the runs, installed once and
// reused by every run.
class Rig {
public:
    explicit Rig(plat::ManualScheduler& sched) : sched_(sched) { ports.Install(); }

    plat::ManualScheduler& Sched() { return sched_; }
    // Every frame the radio sends of a memory, in address order, built once per memory.
    const Bytes& RadioFrames(const cmcEeprom& memory) {
        if (framesOf_ != &memory) {
            frames_.clear();
            for (int32_t a = 0; a < kRadioSize; a += kBlock)
                AppendRadioFrame(memory, a, frames_);
            framesOf_ = &memory;
        }
        return frames_;
    }
    plat::ScriptedSerialPorts ports; // what the program wrote stays here after a run
    Bytes reply;                     // the reply being built

private:
    plat::ManualScheduler& sched_;
    Bytes frames_;
    const cmcEeprom* framesOf_ = nullptr;
};

// Looks at a job's result while the done handler holds it.
using Inspect = std::function<void(const dst_CDrv_Result&)>;

namespace detail {
struct Done {
    Outcome* outcome;
    const Inspect* inspect;
};
inline void OnDone(void* user, dst_CDrv_Result* r) {
    auto* d = static_cast<Done*>(user);
    ++d->outcome->calls;
    d->outcome->code = r->result;
    if (*d->inspect) (*d->inspect)(*r);
}
} // namespace detail

// Runs the job on a driver set up as the clone manager sets it up, with the
// bound of an image of imageSize bytes, against a radio whose memory holds
// source; a write sends source. The rig's scheduler must be installed; its
// clock starts each run at 0.
inline Outcome Run(const Job& job, const cmcEeprom& source, int32_t imageSize, Rig& rig,
                   const Inspect& inspect = {}) {
    plat::ScriptedSerialPorts& ports = rig.ports;
    ports.input.clear();
    ports.written.clear();
    ports.writeSizes.clear();
    ports.writeTimeouts.clear();
    ports.paths.clear();
    ports.settings.clear();
    ports.readLimit = job.readSize < 8 ? -1 : job.readSize;
    bool sentSinceReply = false;
    ports.onWrite = [&](const uint8_t*, int) { sentSinceReply = true; };
    rig.Sched().SetTick(0);

    Outcome outcome;
    detail::Done done{&outcome, &inspect};
    const RangeList ranges = job.Ranges();
    size_t input = 0;
    for (const Reply& r : job.replies)
        input += r.size + static_cast<size_t>(r.frames) * kFrameBytes;
    if (job.FinishesRead()) input += static_cast<size_t>(kRadioSize / kBlock * kFrameBytes);
    const size_t replyCount = job.ReplyCount();
    {
        cmcCloneDrv drv;
        drv.SetSettleWait([](int) {});
        drv.SetModel(0x4410, 0);
        drv.SetImageSize(imageSize);
        drv.SetPort(1, job.MainSettings());
        drv.SetCommandLeadIn(job.CommandLeadIn());
        drv.SetDataLeadIns(0, 0);
        drv.SetEchoCheck(0);
        drv.SetEndCount((job.settings & kNoEndCount) ? 0 : 1);
        drv.SetWaitGo((job.settings & kNoWaitGo) ? 0 : 1);
        if (job.AckPeriod() > 0) drv.SetAck(job.AckPeriod(), 0);
        bool started = false;
        switch (job.Kind()) {
        case kRead:
            started = drv.StartRead(ranges, &detail::OnDone, &done);
            break;
        case kInfo:
            started = drv.StartInfo(&detail::OnDone, &done);
            break;
        default:
            started = drv.StartWrite(source, ranges, &detail::OnDone, &done);
            break;
        }
        if (!started) return outcome;
        const Bytes& frames = rig.RadioFrames(source);
        size_t next = 0;     // the reply in the job
        int framesSent = 0;  // of a reply whose frames come a reply each
        int32_t address = 0; // of the radio's next frame
        int built = 0;       // data frames the radio built in this job
        bool finishing = job.Finishes();
        // Every reply is taken up a byte a tick at least and every stall ends
        // at a time-out. A whole write at 9600 baud spends 20,000 ticks on the
        // line, and so does a read that the radio finishes in reads of 8 bytes.
        const size_t limit = input + 4 * replyCount + 40000;
        for (size_t tick = 0; tick < limit && drv.IsBusy(); ++tick) {
            const bool answering = job.Kind() == kRead || sentSinceReply;
            const bool more = next < job.replies.size() || finishing;
            if (ports.input.empty() && !ports.written.empty() && answering && more) {
                Bytes& bytes = rig.reply;
                bytes.clear();
                if (next == job.replies.size() && job.IsWrite()) {
                    // The end frame gets its acknowledgement, anything else the go byte.
                    if (EndsWithEndFrame(ports.written))
                        bytes.assign({cmcCloneDrv::kFrameLead, cmcCloneDrv::kFrameLead, 0xEF, 0xEE,
                                      cmcCloneDrv::kCmdEndAck, 0x00, cmcCloneDrv::kFrameEnd});
                    else
                        bytes.push_back(kGoByte);
                } else if (next == job.replies.size()) {
                    // The rest of the radio's memory, then its end frame.
                    finishing = false;
                    bytes.assign(frames.begin() + address / kBlock * kFrameBytes, frames.end());
                    built += (kRadioSize - address) / kBlock;
                    address = 0;
                    bytes.insert(bytes.end(),
                                 {cmcCloneDrv::kFrameLead, cmcCloneDrv::kFrameLead, 0xEF, 0xEE,
                                  cmcCloneDrv::kCmdEnd, 'M', 'o', 'r', 'v', ' ', 'I', 'n', 'c', '.'});
                    if ((job.settings & kNoEndCount) == 0) {
                        plat::WriteHex(std::back_inserter(bytes), static_cast<uint32_t>(built), 2);
                    }
                    bytes.push_back(cmcCloneDrv::kFrameEnd);
                } else if (const Reply& r = job.replies[next]; r.frames == 0) {
                    bytes.assign(job.data.begin() + static_cast<long>(r.at),
                                 job.data.begin() + static_cast<long>(r.at + r.size));
                    ++next;
                } else {
                    for (int f = r.each ? 1 : r.frames; f > 0; --f) {
                        const auto frame = frames.begin() + address / kBlock * kFrameBytes;
                        bytes.insert(bytes.end(), frame, frame + kFrameBytes);
                        address = address + kBlock > cmcCloneDrv::kRadioLast ? 0 : address + kBlock;
                        ++built;
                    }
                    if (!r.each || ++framesSent == r.frames) {
                        ++next;
                        framesSent = 0;
                    }
                }
                ports.Feed(bytes);
                ++outcome.repliesTaken;
                sentSinceReply = false;
            }
            rig.Sched().Advance(kTickMs);
        }
        outcome.finished = !drv.IsBusy();
    }
    ports.onWrite = nullptr;
    return outcome;
}

} // namespace clonereplay
