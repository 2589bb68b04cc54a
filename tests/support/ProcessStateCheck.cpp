#include "tests/support/ProcessStateCheck.h"

#include "platform/CodePage.h"
#include "platform/Fatal.h"
#include "platform/FileDialog.h"
#include "platform/FileSystem.h"
#include "platform/HelpViewer.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/Screen.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

// One process-wide service pointer: how to read it and how to put it back.
struct ServiceSlot {
    const char* what;
    std::function<const void*()> get;
    std::function<void(const void*)> set;
};

template <typename T> ServiceSlot Slot(const char* what, T& (*get)(), void (*set)(T*)) {
    return {what, [get] { return static_cast<const void*>(&get()); },
            [set](const void* p) { set(const_cast<T*>(static_cast<const T*>(p))); }};
}

const std::vector<ServiceSlot>& Services() {
    static const std::vector<ServiceSlot> slots = {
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

// The processes whose parent is this one and that still run, by id, with
// their names. Ended ones that nobody waited for are waited for here.
std::map<pid_t, std::string> Children() {
    std::map<pid_t, std::string> children;
    const pid_t self = ::getpid();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::stringstream text;
        text << in.rdbuf();
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const std::string stat = text.str();
        const size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (!(rest >> state >> parent) || parent != self) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (state == "Z")
            ::waitpid(pid, nullptr, WNOHANG);
        else
            children[pid] = stat.substr(open + 1, close - open - 1);
    }
    return children;
}

struct ProcessState {
    std::vector<const void*> services;
    plat::FatalHandler fatal = nullptr;
    std::map<std::string, std::string> environment;
    std::filesystem::path directory;
    std::map<pid_t, std::string> children;

    static ProcessState Now() {
        ProcessState s;
        for (const ServiceSlot& slot : Services())
            s.services.push_back(slot.get());
        s.fatal = CurrentFatalHandler();
        s.environment = Environment();
        std::error_code ec;
        s.directory = std::filesystem::current_path(ec);
        s.children = Children();
        return s;
    }

    void Restore() const {
        for (size_t i = 0; i < services.size(); ++i)
            Services()[i].set(services[i]);
        plat::SetFatalHandler(fatal);
        for (const auto& [name, value] : Environment())
            if (!environment.count(name)) unsetenv(name.c_str());
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::error_code ec;
        std::filesystem::current_path(directory, ec);
    }
};

class ProcessStateCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = ProcessState::Now(); }

    void OnTestEnd(const ::testing::TestInfo&) override {
        const ProcessState after = ProcessState::Now();
        for (size_t i = 0; i < after.services.size(); ++i)
            if (after.services[i] != before_.services[i])
                ADD_FAILURE() << "The test left " << Services()[i].what << " replaced.";
        if (after.fatal != before_.fatal) ADD_FAILURE() << "The test left the fatal handler replaced.";
        for (const auto& [name, value] : after.environment) {
            const auto was = before_.environment.find(name);
            if (was == before_.environment.end())
                ADD_FAILURE() << "The test left the environment variable " << name << " set.";
            else if (was->second != value)
                ADD_FAILURE() << "The test left the environment variable " << name << " changed.";
        }
        for (const auto& [name, value] : before_.environment)
            if (!after.environment.count(name))
                ADD_FAILURE() << "The test left the environment variable " << name << " unset.";
        if (after.directory != before_.directory)
            ADD_FAILURE() << "The test left the working directory at " << after.directory;
        // A simulator or program the test started ends with it, whatever path the test took.
        for (const auto& [pid, name] : after.children) {
            if (before_.children.count(pid)) continue;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            ADD_FAILURE() << "The test left its child process " << name << " (" << pid
                          << ") behind; it has been ended.";
        }
        before_.Restore();
    }

private:
    ProcessState before_;
};

} // namespace

void InstallProcessStateCheck() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
}

} // namespace testsupport
