#pragma once
#include <string>
#include <vector>

namespace plat {

// The single-instance guard: an exclusive flock on a lock file named after the
// mutex in the user's runtime folder and, when the settings file is named, on
// a second lock file beside it. The second one keeps two starts that see
// different runtime folders (a desktop launcher and a shell) from running over
// one settings file. The locks go with the process, however it ends.
//
// Only a lock that another copy holds refuses a start. A lock that cannot be
// made at all (a read-only settings folder, a home without one, a runtime
// folder that is not the user's) is done without: the program runs on the
// other one.
class InstanceLock {
public:
    enum class State {
        Acquired,     // no other copy holds a lock: this is the first one
        HeldElsewhere // another copy runs
    };

    explicit InstanceLock(const std::string& mutexName, const std::string& settingsFile = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return state_; }
    // Gives the locks up; the files stay.
    void Release();

    // The runtime folders in the order they are tried: $XDG_RUNTIME_DIR when
    // it is set, then a folder of the user's own below $TMPDIR (or /tmp),
    // "tolvane-<uid>", so that two users on one machine never meet.
    static std::vector<std::string> RuntimeFolders();
    // The runtime lock file in the first of those folders.
    static std::string LockFilePath(const std::string& mutexName);
    static std::string SettingsLockFilePath(const std::string& settingsFile);

private:
    enum class Outcome { Held, HeldElsewhere, NotMade };
    Outcome TakeRuntime(const std::string& mutexName);
    Outcome TakeBesideSettings(const std::string& settingsFile);
    Outcome Take(const std::string& path, int& fd);

    int runtimeFd_ = -1;
    int settingsFd_ = -1;
    State state_ = State::Acquired;
};

} // namespace plat
