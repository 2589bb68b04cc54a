/*
 * Defines the ports that ScriptedSerialPorts hands out. Each port keeps only its open flag and
 * works on its owner's public fields, so all ports read one input queue and add to the same
 * counters and records. The owner's isOpen flag lets only one port be open at a time. Install
 * registers the owner through SetSerialPorts, and the destructor calls SetSerialPorts(nullptr)
 * only if Install ran.
 */
#include "tests/support/ScriptedSerialPorts.h"

#include <algorithm>
#include <cerrno>

namespace plat {

class ScriptedSerialPorts::Port : public SerialPort {
public:
    explicit Port(ScriptedSerialPorts* owner) : o_(owner) {}
    ~Port() override { Close(); }

    int Open(const std::string& path) override {
        o_->paths.push_back(path);
        // The path is recorded before any check, so failed opens still appear in paths. An empty
        // path gives ENOENT ahead of openError.
        if (path.empty()) return ENOENT;
        if (o_->openError != 0) return o_->openError;
        // EBUSY comes back when this port or any other port of the same owner is open.
        if (open_ || o_->isOpen) return EBUSY;
        open_ = o_->isOpen = true;
        ++o_->opens;
        return 0;
    }
    bool Configure(const SerialSettings& s) override {
        o_->settings.push_back(s);
        // The settings are recorded even when refused, and a closed port refuses every setting.
        return open_ && !(o_->refuseSettings && o_->refuseSettings(s));
    }
    bool Purge() override {
        ++o_->purges;
        return open_;
    }
    bool DiscardInput() override {
        ++o_->inputDiscards;
        return open_;
    }
    bool Drain(uint32_t) override {
        ++o_->drains;
        // The timeout is ignored; success depends only on the scripted outQueue being 0.
        return open_ && o_->outQueue == 0;
    }
    int Read(uint8_t* buffer, int n) override {
        if (!open_) return -1;
        if (o_->readError != 0) {
            errno = o_->readError;
            return -1;
        }
        int k = std::min<int>(n, static_cast<int>(o_->input.size()));
        // With 10 queued bytes, n 8 and readLimit 3, k is 3, and those 3 bytes leave the queue.
        if (o_->readLimit >= 0) k = std::min(k, o_->readLimit);
        std::copy_n(o_->input.begin(), k, buffer);
        o_->input.erase(o_->input.begin(), o_->input.begin() + k);
        return k;
    }
    int Write(const uint8_t* data, int n, uint32_t timeoutMs) override {
        if (!open_) return -1;
        o_->writeSizes.push_back(n);
        o_->writeTimeouts.push_back(timeoutMs);
        // With n 10 and writeLimit 4, size 10 is logged, but only 4 bytes are recorded and passed
        // to onWrite.
        const int k = o_->writeLimit >= 0 ? std::min(n, o_->writeLimit) : n;
        o_->written.insert(o_->written.end(), data, data + k);
        if (o_->onWrite) o_->onWrite(data, k);
        return k;
    }
    int InQueue() override { return open_ ? static_cast<int>(o_->input.size()) : -1; }
    int OutQueue() override { return open_ ? o_->outQueue : -1; }
    void Close() override {
        // Only a port that was open clears the shared flag, so closing an unopened port leaves
        // another port's open state alone.
        if (open_) o_->isOpen = false;
        open_ = false;
    }

private:
    ScriptedSerialPorts* o_;
    bool open_ = false;
};

ScriptedSerialPorts::~ScriptedSerialPorts() {
    if (installed_) SetSerialPorts(nullptr);
}

std::unique_ptr<SerialPort> ScriptedSerialPorts::CreatePort() {
    return std::make_unique<Port>(this);
}

void ScriptedSerialPorts::Install() {
    SetSerialPorts(this);
    installed_ = true;
}

} // namespace plat
