#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>

namespace plat {

// The file calls that writing a user's file goes through. Each returns what
// its system call returns (-1 with errno set on failure), so a test can make
// any one of them fail as a full disk, a read-only disk or a refused
// permission would, also where the tests run as root.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int ChangeMode(int fd, mode_t mode) = 0;
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
    // Gives an open file a name (also one opened without a name); -1 with EEXIST when the name is taken.
    virtual int Link(int fd, const std::string& path) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Remove(const std::string& path) = 0;
};

// The calls of the system itself.
class PosixFileSystem : public FileSystem {
public:
    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t Write(int fd, const void* data, size_t size) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int ChangeMode(int fd, mode_t mode) override;
    int ChangeOwner(int fd, uid_t owner, gid_t group) override;
    int Link(int fd, const std::string& path) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Remove(const std::string& path) override;
};

// The installed file system; the POSIX one unless a test installs another.
FileSystem& Files();
// Null puts the POSIX one back.
void SetFileSystem(FileSystem* files);

// Makes the folder and the folders on the way that are not there yet, each
// with the mode (less the umask). True when the folder is there at the end;
// false with errno set when one could not be made or a file stands in the way.
bool MakeFolders(const std::string& dir, mode_t mode);

// In place of an error number: the path names a device, a pipe or a socket, not a file.
constexpr int kNotARegularFile = -1;

// Opens an existing file for reading, only when it is a plain file: a pipe
// must not hold the open waiting for a writer, and a device must not be read
// at all. Both are refused before a byte is read, and again after the open
// should the path have changed in between. The descriptor, or -1 with error
// set to the system's error number, EISDIR for a folder or kNotARegularFile.
// With size given, the file's size at the open.
int OpenRegularFile(const std::string& path, int& error, off_t* size = nullptr);

// Why a file could not be written: the system's error number and the step.
struct FileWriteError {
    enum Step { kNone, kCreate, kWrite, kReplace };
    Step step = kNone;
    int error = 0;
    // The file that was to be written: the path, or the file its links lead to.
    std::string path;
    // After a success: the file replaced belonged to someone else than the
    // saver could give the new one to. Its owner and group as they were; the
    // new file belongs to the saver where these differ.
    bool ownerChanged = false;
    uid_t oldOwner = 0;
    gid_t oldGroup = 0;
    uid_t newOwner = 0;
    gid_t newGroup = 0;

    explicit operator bool() const { return step != kNone; }
};

// The file a path names once its symbolic links are followed, also when the
// last one leads to a file that is not there yet; the path itself when it is
// no link. Links that go round in a circle give the path itself.
std::string FollowLinks(const std::string& path);

// A file's owner and group as a user reads them: "name:group", numbers where
// the system has no name for them.
std::string OwnerText(uid_t owner, gid_t group);

// Whose permission the user lacks for a file that was refused: the file's
// owner when the file is there and another user's, else its folder's owner
// when that is another user's. No one when both are the user's own, or when
// neither can be looked at.
struct OtherOwner {
    enum Of { kNone, kFile, kFolder };
    Of of = kNone;
    // The owner's name, or number where the system has no name for it.
    std::string user;
};
OtherOwner OtherOwnerOf(const std::string& path);

// Writes a whole file so that it is replaced only once it has been written
// whole: a failure at any step, or a crash, leaves the old file as it was and
// no temporary file behind, and a success is on the disk, its name in the
// folder included. Through a symbolic link the link's target is written and
// the link stays. An existing file keeps its permissions, and its owner and
// group as far as the saver may give them (root may; another user only a
// group of his own): where it may not, the outcome says so. A new one gets
// newFileMode less the umask. A folder in the file's place, or a file the
// user may not write, is not replaced (EISDIR, EACCES at kCreate).
//
// The name given is replaced, not the file's contents: a file with other hard
// links keeps its old data under those names. Writing through them would put
// the old data at risk on every failure half way, which the replacement never
// does.
FileWriteError ReplaceFile(const std::string& path, std::string_view contents, mode_t newFileMode = 0666);

} // namespace plat
