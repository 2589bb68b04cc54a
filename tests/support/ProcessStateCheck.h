#pragma once
#include "platform/Fatal.h"

#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// One process-wide slot a test could leave changed: how to read it and how to
// put it back.
struct WatchedSlot {
    const char* what;
    std::function<const void*()> get;
    std::function<void(const void*)> set;
};

// A slot whose setter answers the one it replaces.
template <typename T> WatchedSlot ExchangedSlot(const char* what, T* (*set)(T*)) {
    return {what,
            [set] {
                T* now = set(nullptr);
                set(now);
                return static_cast<const void*>(now);
            },
            [set](const void* p) { set(const_cast<T*>(static_cast<const T*>(p))); }};
}

// The tests of one program share its process (ctest runs each program in a
// few shards), so every test must leave the process as it found it. Installed
// by the test programs' main: before each test it notes every seam (the
// platform services, the serial ports, the sleeper, the channel clipboard),
// the start-up objects, the fatal handler, the environment and the working
// directory, with the slots given (those of a layer the main links), and the
// child processes; a test that leaves any of them changed fails, naming what
// it left behind, and the noted state is put back (a child left running is
// ended) so the tests after it are judged on their own.
void InstallProcessStateCheck(std::vector<WatchedSlot> more = {});

// What the check notes of the process, and what it finds changed since.
class ProcessState {
public:
    // The state now, over the slots the check was installed with.
    static ProcessState Now();
    // What is changed now against this state, one sentence each.
    std::vector<std::string> Changes() const;
    // Puts this state back.
    void Restore() const;

private:
    std::vector<const void*> slots_;
    plat::FatalHandler fatal_ = nullptr;
    std::map<std::string, std::string> environment_;
    std::string directory_;
    std::map<pid_t, std::string> children_;
};

} // namespace testsupport
