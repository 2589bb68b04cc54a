#include "platform/FileSystem.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

PosixFileSystem gPosix;
FileSystem* gFiles = &gPosix;

// The kernel's own limit on links followed in one path.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A name beside the file that no file has yet, for as long as nobody else
// creates it: the caller makes sure by creating it exclusively.
class TempNames {
public:
    explicit TempNames(const std::string& target)
        : prefix_(FolderOf(target) + "/." + NameOf(target) + "."),
          random_(static_cast<uint32_t>(std::random_device{}()) ^
                  static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                  static_cast<uint32_t>(::getpid())) {}

    std::string Next() {
        static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        std::string name = prefix_;
        for (int i = 0; i < 6; ++i)
            name += kChars[random_() % (sizeof kChars - 1)];
        return name;
    }

    // Enough tries that only a folder full of such names runs out.
    static constexpr int kTries = 100;

private:
    std::string prefix_;
    std::mt19937 random_;
};

// A file system that cannot make a file without a name says so in one of these ways.
bool UnnamedUnsupported(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

class Writer {
public:
    Writer(FileSystem& fs, FileWriteError& outcome) : fs_(fs), outcome_(outcome) {}

    bool Fail(FileWriteError::Step step, int error) {
        outcome_.step = step;
        outcome_.error = error;
        return false;
    }

    // The whole contents, on the disk.
    bool Fill(int fd, std::string_view contents) {
        const char* p = contents.data();
        size_t left = contents.size();
        while (left > 0) {
            const ssize_t n = fs_.Write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return Fail(FileWriteError::kWrite, n < 0 ? errno : EIO);
            p += n;
            left -= static_cast<size_t>(n);
        }
        if (fs_.Sync(fd) != 0) return Fail(FileWriteError::kWrite, errno);
        return true;
    }

    // Closing reports a write the disk refused late (network file systems do).
    bool Close(int fd) {
        if (fs_.Close(fd) != 0) return Fail(FileWriteError::kWrite, errno);
        return true;
    }

    bool Replace(const std::string& temp, const std::string& target) {
        if (fs_.Rename(temp, target) != 0) {
            const int error = errno;
            fs_.Remove(temp);
            return Fail(FileWriteError::kReplace, error);
        }
        return SyncFolder(target);
    }

    // The folder's entry for the file on the disk too: until then a crash may
    // bring the old file back, or lose a new one.
    bool SyncFolder(const std::string& target) {
        const int fd = fs_.Open(FolderOf(target), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        // A folder the saver may write but not read cannot be synced: the system keeps it in time.
        if (fd < 0) return true;
        const int synced = fs_.Sync(fd);
        const int error = errno;
        fs_.Close(fd);
        // Some file systems have nothing to sync for a folder and say so.
        if (synced != 0 && error != EINVAL && error != EROFS && error != EOPNOTSUPP)
            return Fail(FileWriteError::kWrite, error);
        return true;
    }

    // The new file takes the old one's owner and group where the saver may
    // give them, then its permissions (a change of owner drops the set-id
    // bits). The outcome tells an owner or group it could not keep.
    void KeepOwner(int fd, const struct stat& old, mode_t mode) {
        struct stat now {};
        if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
            // A user who is not root may still give it a group he is in.
            if (fs_.ChangeOwner(fd, old.st_uid, old.st_gid) != 0)
                fs_.ChangeOwner(fd, static_cast<uid_t>(-1), old.st_gid);
            if (::fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
                outcome_.ownerChanged = true;
                outcome_.oldOwner = old.st_uid;
                outcome_.oldGroup = old.st_gid;
                outcome_.newOwner = now.st_uid;
                outcome_.newGroup = now.st_gid;
            }
        }
        // The umask must not narrow what the file had.
        fs_.ChangeMode(fd, mode);
    }

private:
    FileSystem& fs_;
    FileWriteError& outcome_;
};

} // namespace

int PosixFileSystem::Open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

ssize_t PosixFileSystem::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int PosixFileSystem::Sync(int fd) {
    return ::fsync(fd);
}

int PosixFileSystem::Close(int fd) {
    return ::close(fd);
}

int PosixFileSystem::ChangeMode(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int PosixFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
    return ::fchown(fd, owner, group);
}

int PosixFileSystem::Link(int fd, const std::string& path) {
    // The descriptor's entry in /proc names the file, also one without a name of its own.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int PosixFileSystem::Remove(const std::string& path) {
    return ::unlink(path.c_str());
}

FileSystem& Files() {
    return *gFiles;
}

void SetFileSystem(FileSystem* files) {
    gFiles = files ? files : &gPosix;
}

bool MakeFolders(const std::string& dir, mode_t mode) {
    if (dir.empty()) return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash), mode)) return false;
    return ::mkdir(dir.c_str(), mode) == 0 || errno == EEXIST;
}

int OpenRegularFile(const std::string& path, int& error, off_t* size) {
    auto notAFile = [](const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile; };
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = notAFile(st);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = S_ISREG(st.st_mode) ? errno : notAFile(st);
        ::close(fd);
        return -1;
    }
    if (size) *size = st.st_size;
    error = 0;
    return fd;
}

std::string FollowLinks(const std::string& path) {
    std::string at = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
        if (n <= 0) return at;
        const std::string next(target, static_cast<size_t>(n));
        at = next.front() == '/' ? next : FolderOf(at) + "/" + next;
    }
    return path;
}

namespace {

std::string UserName(uid_t owner) {
    std::vector<char> buffer(16384);
    passwd user{};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &user, buffer.data(), buffer.size(), &found) == 0 && found) return found->pw_name;
    return std::to_string(owner);
}

} // namespace

OtherOwner OtherOwnerOf(const std::string& path) {
    const std::string target = FollowLinks(path);
    const uid_t me = ::geteuid();
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && st.st_uid != me) return {OtherOwner::kFile, UserName(st.st_uid)};
    if (::stat(FolderOf(target).c_str(), &st) == 0 && st.st_uid != me)
        return {OtherOwner::kFolder, UserName(st.st_uid)};
    return {};
}

std::string OwnerText(uid_t owner, gid_t group) {
    std::vector<char> buffer(16384);
    std::string text = UserName(owner) + ':';
    struct group entry {};
    struct group* in = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &in) == 0 && in)
        text += in->gr_name;
    else
        text += std::to_string(group);
    return text;
}

FileWriteError ReplaceFile(const std::string& path, std::string_view contents, mode_t newFileMode) {
    FileWriteError outcome;
    outcome.path = FollowLinks(path);
    const std::string& target = outcome.path;
    Writer writer(Files(), outcome);
    FileSystem& fs = Files();

    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (exists && S_ISLNK(old.st_mode)) return writer.Fail(FileWriteError::kCreate, ELOOP), outcome;
    if (exists && S_ISDIR(old.st_mode)) return writer.Fail(FileWriteError::kCreate, EISDIR), outcome;
    // A device or a pipe would be replaced by a plain file, not written.
    if (exists && !S_ISREG(old.st_mode))
        return writer.Fail(FileWriteError::kCreate, kNotARegularFile), outcome;
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return writer.Fail(FileWriteError::kCreate, errno), outcome;
    const mode_t mode = exists ? old.st_mode & 07777 : newFileMode;
    TempNames names(target);

    // A file without a name first: should the program end half way, nothing is left behind.
    int fd = fs.Open(FolderOf(target), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0 && !UnnamedUnsupported(errno)) return writer.Fail(FileWriteError::kCreate, errno), outcome;
    if (fd >= 0) {
        if (exists) writer.KeepOwner(fd, old, mode);
        if (!writer.Fill(fd, contents)) return fs.Close(fd), outcome;
        // A new file takes its name at once; an old one is replaced through a name beside it.
        int linked = exists ? -1 : fs.Link(fd, target);
        std::string temp;
        for (int i = 0; linked != 0 && i < TempNames::kTries; ++i) {
            temp = names.Next();
            linked = fs.Link(fd, temp);
            if (linked != 0 && errno != EEXIST) break;
        }
        if (linked != 0) {
            const int error = errno;
            fs.Close(fd);
            // Without /proc the file cannot be named: write it again with a name from the start.
            if (error != ENOENT) return writer.Fail(FileWriteError::kReplace, error), outcome;
        } else {
            if (!writer.Close(fd)) {
                fs.Remove(temp.empty() ? target : temp);
                return outcome;
            }
            if (!temp.empty())
                writer.Replace(temp, target);
            else
                writer.SyncFolder(target);
            return outcome;
        }
    }

    std::string temp;
    for (int i = 0; i < TempNames::kTries; ++i) {
        temp = names.Next();
        fd = fs.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return writer.Fail(FileWriteError::kCreate, errno), outcome;
    if (exists) writer.KeepOwner(fd, old, mode);
    if (!writer.Fill(fd, contents)) {
        fs.Close(fd);
        fs.Remove(temp);
        return outcome;
    }
    if (!writer.Close(fd)) {
        fs.Remove(temp);
        return outcome;
    }
    writer.Replace(temp, target);
    return outcome;
}

} // namespace plat
