#include "platform/InstanceLock.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::string LockFileName(const std::string& mutexName) {
    std::string name;
    for (char c : mutexName)
        name += (c == '/' || c == '\\') ? '_' : c;
    return name + ".lock";
}

// The shared temp folder is everyone's: a folder there is the user's own only
// when it is a real folder (not a link), owned by the user and writable by
// nobody else. One that someone else made first is not used.
bool OwnFolder(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

std::vector<std::string> InstanceLock::RuntimeFolders() {
    std::vector<std::string> folders;
    if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) folders.push_back(x);
    const char* t = std::getenv("TMPDIR");
    folders.push_back(std::string(t && *t ? t : "/tmp") + "/tolvane-" + std::to_string(::geteuid()));
    return folders;
}

std::string InstanceLock::LockFilePath(const std::string& mutexName) {
    return RuntimeFolders().front() + "/" + LockFileName(mutexName);
}

std::string InstanceLock::SettingsLockFilePath(const std::string& settingsFile) {
    return settingsFile + ".lock";
}

InstanceLock::InstanceLock(const std::string& mutexName, const std::string& settingsFile) {
    if (TakeRuntime(mutexName) == Outcome::HeldElsewhere ||
        (!settingsFile.empty() && TakeBesideSettings(settingsFile) == Outcome::HeldElsewhere)) {
        state_ = State::HeldElsewhere;
        Release();
    }
}

InstanceLock::Outcome InstanceLock::TakeRuntime(const std::string& mutexName) {
    // A runtime folder handed down from another user (su keeps the variable)
    // cannot hold the lock; the user's own folder below the temp folder can.
    const std::vector<std::string> folders = RuntimeFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (i + 1 == folders.size() && !OwnFolder(folders[i])) break;
        const Outcome taken = Take(folders[i] + "/" + LockFileName(mutexName), runtimeFd_);
        if (taken != Outcome::NotMade) return taken;
    }
    return Outcome::NotMade;
}

InstanceLock::Outcome InstanceLock::TakeBesideSettings(const std::string& settingsFile) {
    // The settings folder may not be there before the first run has saved;
    // one that cannot be made is found out by the lock's open below.
    MakeFolders(std::filesystem::path(settingsFile).parent_path().string(), 0777);
    return Take(SettingsLockFilePath(settingsFile), settingsFd_);
}

InstanceLock::Outcome InstanceLock::Take(const std::string& path, int& fd) {
    // Non-blocking: something other than a plain file at the path must not
    // hold the start.
    constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0600);
    // A lock file left in a folder that has become read-only still locks:
    // flock needs no write access.
    if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | kFlags);
    if (fd < 0) return Outcome::NotMade;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Outcome::Held;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::NotMade;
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
