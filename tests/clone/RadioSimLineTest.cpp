// The radio takes each byte at the speed the program's line had when the
// program sent it, however late the radio reads it: the program's side of a
// real pseudo-terminal opened, set and written as a serial port is, and the
// radio stepped, so that it reads exactly where each case says.
#include "tests/clone/LinkWire.h"
#include "tools/radiosim/RadioSim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace linkwire;

enum class Step {
    Open,
    Set9600,
    Set38400,
    ToHigh, // the frame that switches the radio to 38400
    ToLow,  // and back to 9600
    Info,   // the information request
    Close,
    Read,     // the radio takes what is there
    ReadLate, // the radio takes what is there, over half a second
};

// The program's side, as a serial port: opened, set raw at a speed, written.
class ProgramSide {
public:
    explicit ProgramSide(std::string path) : path_(std::move(path)) {}
    ~ProgramSide() { Close(); }
    void Open() {
        fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd_, 0);
    }
    void Set(speed_t speed) {
        termios t{};
        ASSERT_EQ(tcgetattr(fd_, &t), 0);
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        ASSERT_EQ(tcsetattr(fd_, TCSANOW, &t), 0);
    }
    void Write(const Bytes& bytes) {
        ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

struct LineCase {
    const char* name;
    int lateReadMs;
    std::vector<Step> steps;
    std::vector<Wire> taken; // what the radio took from the program, at the speed it took it
};

TEST(RadioSimLineTest, EachByteIsTakenAtTheSpeedItWasSentAt) {
    const Bytes toHigh = SpeedFrame(0x30, 0x39);
    const Bytes toLow = SpeedFrame(0x32, 0x37);
    const Bytes info = Command(0xE0, 0);
    using enum Step;
    const LineCase cases[] = {
        {"a switch frame the radio reads only after the program switched",
         0,
         {Open, Set9600, Read, ToHigh, Set38400, Read, Info, Read},
         {{9600, "E8", toHigh}, {38400, "E0", info}}},
        {"both ways, the radio reading after each switch",
         0,
         {Open, Set9600, Read, ToHigh, Set38400, Read, ToLow, Set9600, Read, Info, Read},
         {{9600, "E8", toHigh}, {38400, "E8", toLow}, {9600, "E0", info}}},
        {"bytes sent right after the program opens and sets a new speed",
         0,
         {Open, Set38400, Info, Read},
         {{38400, "noise", info}}},
        {"bytes sent right after opening again at a new speed",
         0,
         {Open, Set9600, ToHigh, Read, Close, Read, Open, Set38400, Info, Read},
         {{9600, "E8", toHigh}, {38400, "E0", info}}},
        {"a switch frame left unread when the program closed, then bytes at the new speed",
         0,
         {Open, Set9600, ToHigh, Close, Read, Open, Set38400, Info, Read},
         {{9600, "E8", toHigh}, {38400, "E0", info}}},
        {"a radio that reads late lets the switch frame go at the switch",
         1000,
         {Open, Set9600, ToHigh, Read, Set38400, Read, Info, ReadLate},
         {{9600, "E8", toHigh}, {38400, "E0", info}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        radiosim::RadioSim sim;
        ASSERT_TRUE(sim.Open());
        radiosim::Faults faults;
        faults.lateReadMs = c.lateReadMs;
        sim.SetFaults(faults);
        ProgramSide program(sim.SlavePath());
        for (Step s : c.steps) {
            switch (s) {
            case Open:
                program.Open();
                break;
            case Set9600:
                program.Set(B9600);
                break;
            case Set38400:
                program.Set(B38400);
                break;
            case ToHigh:
                program.Write(toHigh);
                break;
            case ToLow:
                program.Write(toLow);
                break;
            case Info:
                program.Write(info);
                break;
            case Close:
                program.Close();
                break;
            case Read:
                sim.Pump();
                break;
            case ReadLate: {
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
                while (std::chrono::steady_clock::now() < end) {
                    sim.Pump();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                break;
            }
            }
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(Sent(sim, false), c.taken);
    }
}

} // namespace
