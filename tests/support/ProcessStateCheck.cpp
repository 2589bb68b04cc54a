/*
 * Checks that each gtest test leaves the process as it found it: a listener takes a ProcessState
 * snapshot when a test starts, reports every difference as a failure when it ends, and then
 * restores the snapshot. The snapshot covers the slots in the shared Slots() list, the fatal
 * handler, the environment, the working directory and the live child processes read from /proc.
 * ProcessState keeps slot values by their index in Slots(), so extra slots are appended once, by
 * InstallProcessStateCheck, before any test runs.
 */
#include "tests/support/ProcessStateCheck.h"

#include "clone/SerialPort.h"
#include "foundation/Globals.h"
#include "image/datClipCh.h"
#include "platform/CodePage.h"
#include "platform/Fatal.h"
#include "platform/FileDialog.h"
#include "platform/FileSystem.h"
#include "platform/HelpViewer.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/Sleep.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// Keeps the address of the object the getter returns, not its contents, so a slot counts as
// replaced only when another object is installed.
template <typename T> WatchedSlot Slot(const char* what, T& (*get)(), void (*set)(T*)) {
    return {what, [get] { return static_cast<const void*>(&get()); },
            [set](const void* p) { set(const_cast<T*>(static_cast<const T*>(p))); }};
}

// Captures the global variable itself by reference, so each get reads its value at that moment.
template <typename T> WatchedSlot Global(const char* what, T*& global) {
    return {what, [&global] { return static_cast<const void*>(global); },
            [&global](const void* p) { global = const_cast<T*>(static_cast<const T*>(p)); }};
}

// Built on the first call; the order here fixes the index each slot has in ProcessState's slots_.
std::vector<WatchedSlot>& Slots() {
    static std::vector<WatchedSlot> slots = {
        Slot("the message box service", &plat::MessageBoxes, &plat::SetMessageBoxes),
        Slot("the file dialog service", &plat::FileDialogs, &plat::SetFileDialogs),
        Slot("the help viewer", &plat::Help, &plat::SetHelpViewer),
        Slot("the clipboard", &plat::SystemClipboard, &plat::SetClipboard),
        Slot("the screen service", &plat::Screen, &plat::SetScreen),
        Slot("the clock", &plat::SystemClock, &plat::SetClock),
        Slot("the timer service", &plat::Timers, &plat::SetTimers),
        Slot("the code page", &plat::CurrentCodePage, &plat::SetCodePage),
        Slot("the file system", &plat::Files, &plat::SetFileSystem),
        Slot("the keyboard state", &plat::KeyState, &plat::SetKeyState),
        Slot("the sleeper", &plat::Sleeper, &plat::SetSleeper),
        Slot("the serial port service", &plat::SerialPorts, &plat::SetSerialPorts),
        ExchangedSlot("the channel clipboard", &SetProgramClipboard),
        Global("the settings (gEnviron)", gEnviron),
        Global("the text table (gGTex)", gGTex),
        Global("the help text table (gHelpGTex)", gHelpGTex),
        Global("the event bus (gEvMan)", gEvMan),
    };
    return slots;
}

// The platform offers only an exchanging setter, so the handler is read by briefly installing null
// and then putting the previous one back.
plat::FatalHandler CurrentFatalHandler() {
    const plat::FatalHandler handler = plat::SetFatalHandler(nullptr);
    plat::SetFatalHandler(handler);
    return handler;
}

std::map<std::string, std::string> Environment() {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        // An entry with no '=' is kept whole as the name, with an empty value.
        vars[entry.substr(0, eq)] = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    }
    return vars;
}

// The processes whose parent is this one and that still run, by id, with
// their names. Ended ones that nobody waited for are waited for here.
std::map<pid_t, std::string> Children() {
    std::map<pid_t, std::string> children;
    const pid_t self = ::getpid();
    std::error_code ec;
    // With the error_code overload, an unreadable /proc ends the loop at once, so no children are
    // found rather than an exception being thrown.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        // Skips entries such as "self" that are not process ids.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::stringstream text;
        text << in.rdbuf();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::string stat = text.str();
        // rfind finds the last ')', so for "12 (a) b) S 1" the name is "a) b" and the rest is " S
        // 1".
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (!(rest >> state >> parent) || parent != self) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        // A zombie is reaped instead of listed, so a child that ended by itself is never reported
        // as running.
        if (state == "Z")
            ::waitpid(pid, nullptr, WNOHANG);
        else
            children[pid] = stat.substr(open + 1, close - open - 1);
    }
    return children;
}

std::string WorkingDirectory() {
    std::error_code ec;
    // An error gives an empty string, which is then compared like any other directory.
    return std::filesystem::current_path(ec).string();
}

class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState::Now(); }

    // Restoring after reporting means the next test is judged against this test's starting state,
    // not against what this test left behind.
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& change : before_.Changes())
            ADD_FAILURE() << "The test left " << change << ".";
        before_.Restore();
    }

private:
    ProcessState before_;
};

} // namespace

ProcessState ProcessState::Now() {
    ProcessState s;
    for (const WatchedSlot& slot : Slots())
        s.slots_.push_back(slot.get());
    s.fatal_ = CurrentFatalHandler();
    s.environment_ = Environment();
    s.directory_ = WorkingDirectory();
    s.children_ = Children();
    return s;
}

std::vector<std::string> ProcessState::Changes() const {
    std::vector<std::string> changes;
    // Slot values are compared by index, so both lists follow the order of Slots().
    const ProcessState now = Now();
    for (size_t i = 0; i < slots_.size(); ++i)
        if (now.slots_[i] != slots_[i]) changes.push_back(std::string(Slots()[i].what) + " replaced");
    if (now.fatal_ != fatal_) changes.push_back("the fatal handler replaced");
    for (const auto& [name, value] : now.environment_) {
        const auto was = environment_.find(name);
        if (was == environment_.end())
            changes.push_back("the environment variable " + name + " set");
        else if (was->second != value)
            changes.push_back("the environment variable " + name + " changed");
    }
    for (const auto& [name, value] : environment_)
        if (!now.environment_.count(name)) changes.push_back("the environment variable " + name + " unset");
    if (now.directory_ != directory_)
        changes.push_back("the working directory at \"" + now.directory_ + "\"");
    // Only children absent from the snapshot are reported; one that existed before and has since
    // ended is not a change.
    for (const auto& [pid, name] : now.children_)
        if (!children_.count(pid))
            changes.push_back("its child process " + name + " (" + std::to_string(pid) + ") running");
    return changes;
}

void ProcessState::Restore() const {
    for (size_t i = 0; i < slots_.size(); ++i)
        Slots()[i].set(slots_[i]);
    plat::SetFatalHandler(fatal_);
    // Variables the test added are removed first; then every noted variable is set again with
    // overwrite, which undoes both changes and unsets.
    for (const auto& [name, value] : Environment())
        if (!environment_.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : environment_)
        setenv(name.c_str(), value.c_str(), 1);
    std::error_code ec;
    // A failure to change back is ignored here; the next test's Changes would report the differing
    // directory.
    std::filesystem::current_path(directory_, ec);
    // A simulator or program the test started ends with it, whatever path the test took.
    for (const auto& [pid, name] : Children()) {
        // Each child is killed and then waited for, so no zombie of it is left to appear in the
        // next snapshot.
        if (children_.count(pid)) continue;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

// Must run before the tests start. gtest's listener list takes ownership of the appended listener,
// and the extra slots are checked after the built-in ones.
void InstallProcessStateCheck(std::vector<WatchedSlot> more) {
    for (WatchedSlot& slot : more)
        Slots().push_back(std::move(slot));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
}

} // namespace testsupport
