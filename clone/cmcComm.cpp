/*
 * Serial port for the clone link: opening, switching settings, closing, reads that never wait, and
 * a write path where Write appends to pending_ and RunWriter, called at once and then by the
 * writer task every 10 ms, hands the device one chunk of at most chunkSize_ bytes whenever its
 * output queue is empty. Each chunk handed over adds its line time to lineMicros_, which OnTheLine
 * counts down against the system tick. PendingOut and Reopen's drain rely on that count for bytes
 * the device no longer reports. Open, Reopen and Close each clear the write-failed flag, the
 * lost-device reason and the line time.
 */
#include "clone/cmcComm.h"

#include "foundation/TextUtil.h"
#include "foundation/cmcTask.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

cmcComm::cmcComm() : writer_(new cmcTask) {
    writer_->SetHandler(&cmcComm::OnWriter, this);
}

cmcComm::~cmcComm() {
    Close();
    cmcTask::Dispose(writer_);
}

std::string cmcComm::Field(const std::string& text, char separator, int n) {
    return GetField(text, separator, n).value_or(std::string());
}

bool cmcComm::ParseSettings(const std::string& text) {
    plat::SerialSettings s;
    const std::string baud = Field(text, ',', 0);
    char* end = nullptr;
    const long b = std::strtol(baud.c_str(), &end, 10);
    // The write time-out divides by the baud rate.
    if (end == baud.c_str() || b <= 0 || b > 4000000) return false;
    s.baud = static_cast<int>(b);
    // An empty parity field reads as its terminating zero and falls to the default, 0 for none.
    switch (Field(text, ',', 1).c_str()[0]) {
    case 'O':
    case 'o':
        s.parity = 1;
        break;
    case 'E':
    case 'e':
        s.parity = 2;
        break;
    case 'M':
    case 'm':
        s.parity = 3;
        break;
    case 'S':
    case 's':
        s.parity = 4;
        break;
    default:
        s.parity = 0;
        break;
    }
    // A missing or non-numeric field gives atoi 0, clamped up to 4.
    s.dataBits = std::clamp(std::atoi(Field(text, ',', 2).c_str()), 4, 8);
    const std::string stop = Field(text, ',', 3);
    // Anything but "1.5" or "2", including an empty field, means one stop bit.
    s.stopBits = stop == "1.5" ? 1 : stop == "2" ? 2 : 0;
    settings_ = s;
    return true;
}

bool cmcComm::Open(int port, const std::string& settings) {
    if (IsOpen()) return false;
    // The error stays 0 unless the device open fails, so a later failure reports the path with no
    // error.
    openFailure_ = {plat::ComPortPath(port), 0};
    std::unique_ptr<plat::SerialPort> device = plat::SerialPorts().CreatePort();
    if (!device) return false;
    openFailure_.error = device->Open(openFailure_.path);
    if (openFailure_.error != 0) return false;
    port_ = port;
    writeFailed_ = 0;
    lost_ = {};
    lineMicros_ = 0;
    // Nothing of this program's is in the device yet: whatever waits there is stale.
    if (!device->Purge() || !Apply(*device, settings)) {
        device->Close();
        return false;
    }
    device_ = std::move(device);
    return true;
}

bool cmcComm::Reopen(int port, const std::string& settings) {
    if (!IsOpen() || port != port_) {
        Close();
        return Open(port, settings);
    }
    // Closed for a moment, the device would be free for another program.
    writer_->SetInterval(-1);
    // Bytes never handed to the device are dropped; only the device's own queue drains below.
    pending_.SetSize(0);
    writeFailed_ = 0;
    lost_ = {};
    lineMicros_ = 0;
    openFailure_ = {plat::ComPortPath(port), 0};
    // The bytes written go out at the speed they were written at: the speed
    // changes only once they have left the line, or the write time-out has
    // run. They are never discarded: the frame before a switch is the one
    // that tells the radio to switch.
    device_->Drain(WriteTimeout(OutQueue()));
    if (!device_->DiscardInput() || !Apply(*device_, settings)) {
        Close();
        return false;
    }
    return true;
}

bool cmcComm::Apply(plat::SerialPort& device, const std::string& settings) {
    return ParseSettings(settings) && device.Configure(settings_);
}

void cmcComm::Close() {
    writer_->SetInterval(-1);
    if (device_) {
        device_->Close();
        device_.reset();
    }
    pending_.SetSize(0);
    writeFailed_ = 0;
    lost_ = {};
    lineMicros_ = 0;
}

int cmcComm::Read(uint8_t* buffer, int length) {
    if (!device_ || length <= 0) return 0;
    const int n = device_->Read(buffer, length);
    // The system's reason is kept as the first cause of a lost device.
    if (n < 0) Lose(errno);
    return std::max(n, 0);
}

int cmcComm::Write(const uint8_t* data, int length) {
    if (!device_ || length <= 0) return 0;
    // Stops the timer so the chunk is offered now rather than on the next tick.
    writer_->SetInterval(-1);
    pending_.Append(data, length);
    RunWriter();
    // Always 0: the bytes are only queued, and a failure shows later through HasWriteError.
    return 0;
}

int cmcComm::InQueue() {
    return device_ ? std::max(device_->InQueue(), 0) : 0;
}

int cmcComm::OutQueue() {
    return device_ ? std::max(device_->OutQueue(), 0) : 0;
}

int cmcComm::PendingOut() {
    // Example: a pseudo-terminal reports 0 queued, 3 characters are still inside their line time
    // and 10 bytes wait here, giving 13.
    return std::max(OutQueue(), OnTheLine()) + pending_.Size();
}

uint32_t cmcComm::CharMicros() const {
    // Example: 8 data bits, no parity, one stop bit make 10 bits; at 9600 baud (10000000 + 9599) /
    // 9600 gives 1042 µs, rounded up.
    const uint32_t bits =
        1 + settings_.dataBits + (settings_.parity != 0 ? 1 : 0) + (settings_.stopBits != 0 ? 2 : 1);
    return static_cast<uint32_t>(
        (1000000u * static_cast<uint64_t>(bits) + static_cast<uint64_t>(settings_.baud) - 1) /
        static_cast<uint64_t>(settings_.baud));
}

int cmcComm::OnTheLine() {
    const uint32_t now = plat::SystemClock().TickCount();
    // Unsigned subtraction keeps the elapsed milliseconds right across a tick wrap.
    const uint64_t passed = static_cast<uint64_t>(now - lineTick_) * 1000u;
    lineMicros_ = passed < lineMicros_ ? lineMicros_ - passed : 0;
    lineTick_ = now;
    const uint64_t perChar = CharMicros();
    return static_cast<int>((lineMicros_ + perChar - 1) / perChar);
}

void cmcComm::PutOnTheLine(int n) {
    if (n <= 0) return;
    // Brings the remaining time up to now first, so new bytes queue behind what is left, not
    // behind stale time.
    OnTheLine();
    lineMicros_ += static_cast<uint64_t>(n) * CharMicros();
}

uint32_t cmcComm::WriteTimeout(int n) const {
    // Integer division: at 9600 baud each byte gets 10 ms, so 1024 bytes get 13240 ms.
    return static_cast<uint32_t>(n) * (100000u / static_cast<uint32_t>(settings_.baud)) + 3000u;
}

void cmcComm::Lose(int error) {
    // A zero reason becomes EIO so HasLostDevice still reports the loss.
    if (lost_.error == 0) lost_ = {plat::ComPortPath(port_), error != 0 ? error : EIO};
}

void cmcComm::OnWriter(void* user, cmcTask*) {
    static_cast<cmcComm*>(user)->RunWriter();
}

void cmcComm::DropPending(int n) {
    if (n >= pending_.Size()) {
        pending_.SetSize(0);
    } else if (n > 0) {
        pending_.Set(pending_.Data() + n, pending_.Size() - n);
    }
}

void cmcComm::RunWriter() {
    const int n = std::min(pending_.Size(), chunkSize_);
    if (!device_ || n == 0) {
        writer_->SetInterval(-1);
        return;
    }
    // One chunk at a time: the device's output must empty before the next goes in.
    if (OutQueue() != 0) {
        writer_->SetInterval(10);
        return;
    }
    const int written = device_->Write(pending_.Data(), n, WriteTimeout(n));
    // Only these errors mean the device is gone; others just leave the write short.
    if (written < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) Lose(errno);
    PutOnTheLine(written);
    // A short write keeps the unsent tail but stops the task for good.
    if (written < n) {
        writeFailed_ = 1;
        DropPending(written);
        writer_->SetInterval(-1);
        return;
    }
    DropPending(n);
    writer_->SetInterval(pending_.Size() > 0 ? 10 : -1);
}
