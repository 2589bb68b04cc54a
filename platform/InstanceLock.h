#pragma once
#include <string>

namespace plat {

// The single-instance guard: an exclusive flock on a lock file named after the
// mutex, in $XDG_RUNTIME_DIR (the temp dir when unset), and, when the settings
// file is named, on a second lock file beside it. The second one keeps two
// starts that see different runtime folders (a desktop launcher and a shell)
// from running over one settings file. The locks go with the process, however
// it ends.
class InstanceLock {
public:
    enum class State { Acquired, HeldElsewhere, Failed };

    explicit InstanceLock(const std::string& mutexName, const std::string& settingsFile = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return state_; }
    // Why a lock file could not be used (State::Failed).
    const std::string& Error() const { return error_; }
    // Gives the locks up; the files stay.
    void Release();

    static std::string LockFilePath(const std::string& mutexName);
    static std::string SettingsLockFilePath(const std::string& settingsFile);

private:
    State Take(const std::string& path, int& fd);

    int runtimeFd_ = -1;
    int settingsFd_ = -1;
    State state_ = State::Failed;
    std::string error_;
};

} // namespace plat
