#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace plat {

std::string InstanceLock::LockFilePath(const std::string& mutexName) {
    std::string dir;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x)
        dir = x;
    else if (const char* t = std::getenv("TMPDIR"); t && *t)
        dir = t;
    else
        dir = "/tmp";
    std::string name;
    for (char c : mutexName)
        name += (c == '/' || c == '\\') ? '_' : c;
    return dir + "/" + name + ".lock";
}

std::string InstanceLock::SettingsLockFilePath(const std::string& settingsFile) {
    return settingsFile + ".lock";
}

InstanceLock::InstanceLock(const std::string& mutexName, const std::string& settingsFile) {
    state_ = Take(LockFilePath(mutexName), runtimeFd_);
    if (state_ != State::Acquired || settingsFile.empty()) {
        if (state_ != State::Acquired) Release();
        return;
    }
    // The settings folder may not be there before the first run has saved.
    const std::filesystem::path folder = std::filesystem::path(settingsFile).parent_path();
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    state_ = Take(SettingsLockFilePath(settingsFile), settingsFd_);
    if (state_ != State::Acquired) Release();
}

InstanceLock::State InstanceLock::Take(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = "cannot create the lock file " + path + ": " + std::strerror(errno);
        return State::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return State::Acquired;
    const int error = errno;
    ::close(fd);
    fd = -1;
    if (error == EWOULDBLOCK) return State::HeldElsewhere;
    error_ = "cannot lock " + path + ": " + std::strerror(error);
    return State::Failed;
}

InstanceLock::~InstanceLock() {
    Release();
}

void InstanceLock::Release() {
    for (int* fd : {&settingsFd_, &runtimeFd_}) {
        if (*fd < 0) continue;
        ::flock(*fd, LOCK_UN);
        ::close(*fd);
        *fd = -1;
    }
}

} // namespace plat
