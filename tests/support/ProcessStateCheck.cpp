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

#include <cstdlib>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace testsupport {
namespace {

template <typename T> WatchedSlot Slot(const char* what, T& (*get)(), void (*set)(T*)) {
    return {what, [get] { return static_cast<const void*>(&get()); },
            [set](const void* p) { set(const_cast<T*>(static_cast<const T*>(p))); }};
}

template <typename T> WatchedSlot Global(const char* what, T*& global) {
    return {what, [&global] { return static_cast<const void*>(global); },
            [&global](const void* p) { global = const_cast<T*>(static_cast<const T*>(p)); }};
}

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
        vars[entry.substr(0, eq)] = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
    }
    return vars;
}

std::string WorkingDirectory() {
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState::Now(); }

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
    return s;
}

std::vector<std::string> ProcessState::Changes() const {
    std::vector<std::string> changes;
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
    return changes;
}

void ProcessState::Restore() const {
    for (size_t i = 0; i < slots_.size(); ++i)
        Slots()[i].set(slots_[i]);
    plat::SetFatalHandler(fatal_);
    for (const auto& [name, value] : Environment())
        if (!environment_.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : environment_)
        setenv(name.c_str(), value.c_str(), 1);
    std::error_code ec;
    std::filesystem::current_path(directory_, ec);
}

void InstallProcessStateCheck(std::vector<WatchedSlot> more) {
    for (WatchedSlot& slot : more)
        Slots().push_back(std::move(slot));
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
}

} // namespace testsupport
