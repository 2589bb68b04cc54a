/*
 * Installs itself as the active file system for its lifetime and passes each call on to the file
 * system that was active before it. Only the chosen call is made to fail, by setting errno to the
 * chosen error and returning -1.
 */
#include "tests/support/FailingFileSystem.h"

#include <cerrno>
#include <fcntl.h>

namespace plat {

// next_ is read before SetFileSystem(this), so it still names the earlier file system; nesting two
// of these makes the inner one pass calls on to the outer.
FailingFileSystem::FailingFileSystem(Call call, int error) : call_(call), error_(error), next_(Files()) {
    SetFileSystem(this);
}

FailingFileSystem::~FailingFileSystem() {
    SetFileSystem(&next_);
}

int FailingFileSystem::Failed() {
    errno = error_;
    return -1;
}

int FailingFileSystem::Open(const std::string& path, int flags, mode_t mode) {
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    // A file without a name is opened in its folder, with the folder's flag among its own.
    const bool folder = !unnamed && (flags & O_DIRECTORY) != 0;
    // Opening a folder is never failed; only file creation is.
    if (!folder && (call_ == Call::kCreate || (call_ == Call::kCreateUnnamed && unnamed))) return Failed();
    const int fd = next_.Open(path, flags, mode);
    // The folder's descriptor is remembered so that Sync can tell a folder's sync from a file's.
    if (folder) folder_ = fd;
    return fd;
}

ssize_t FailingFileSystem::Write(int fd, const void* data, size_t size) {
    if (call_ == Call::kWrite) {
        // With writesBeforeFailure at 2, two writes go through and the third fails.
        if (writesBeforeFailure <= 0) return Failed();
        --writesBeforeFailure;
    }
    return next_.Write(fd, data, size);
}

int FailingFileSystem::Sync(int fd) {
    const Call fails = fd >= 0 && fd == folder_ ? Call::kSyncFolder : Call::kSync;
    return call_ == fails ? Failed() : next_.Sync(fd);
}

int FailingFileSystem::Close(int fd) {
    // The descriptor is really closed before the failure is reported, so none is left open.
    const int closed = next_.Close(fd);
    return call_ == Call::kClose ? Failed() : closed;
}

int FailingFileSystem::ChangeMode(int fd, mode_t mode) {
    return next_.ChangeMode(fd, mode);
}

int FailingFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
    return call_ == Call::kChangeOwner ? Failed() : next_.ChangeOwner(fd, owner, group);
}

int FailingFileSystem::Link(int fd, const std::string& path) {
    return next_.Link(fd, path);
}

int FailingFileSystem::Rename(const std::string& from, const std::string& to) {
    return call_ == Call::kRename ? Failed() : next_.Rename(from, to);
}

int FailingFileSystem::Remove(const std::string& path) {
    return next_.Remove(path);
}

} // namespace plat
