// Writing a user's file whole: real files in a temp dir, failures injected
// where root would never see them.
#include "platform/FileSystem.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using plat::FailingFileSystem;
using plat::FileWriteError;
using testsupport::TempDir;

// Returns the permission bits together with the set-user, set-group and sticky bits, since the
// mask is 07777 and not 0777. A failed stat is recorded as a non-fatal failure, and the zeroed
// struct then yields 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Puts user, group and mode in one value, so that a single EXPECT_EQ checks all three and the
// defaulted == compares them member by member.
struct Owner {
    uid_t user;
    gid_t group;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

// Uses the same stat and the same 07777 mask as ModeOf, so the set-group bit in 02640 is part of
// the comparison.
Owner OwnerOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Googletest finds this overload by argument-dependent lookup when an Owner comparison fails. The
// mode is printed in octal, for example "4242:4343 2640". std::dec then puts the stream back to
// decimal for whatever is printed next.
void PrintTo(const Owner& o, std::ostream* os) {
    *os << o.user << ":" << o.group << " " << std::oct << o.mode << std::dec;
}

// Users and groups no account of the test machine has.
constexpr uid_t kDealer = 4242;
// A second user besides kDealer, so one user can save a file that belongs to another. kShop is the
// group that both of them share.
constexpr uid_t kColleague = 4243;
constexpr gid_t kShop = 4343;

// Every test runs twice: with files made without a name, and on a file
// system that cannot make them, where each file gets a name from the start.
class ReplaceFileTest : public ::testing::TestWithParam<bool> {
protected:
    // A false parameter installs a FailingFileSystem that makes kCreateUnnamed fail with
    // EOPNOTSUPP for the whole test, so ReplaceFile must name its file from the start. A true
    // parameter leaves the default file system in place. noUnnamed_ is declared after dir_, so it
    // is destroyed first.
    ReplaceFileTest() {
        if (!GetParam())
            noUnnamed_ =
                std::make_unique<FailingFileSystem>(FailingFileSystem::Call::kCreateUnnamed, EOPNOTSUPP);
    }

    // A fresh folder for each test; checking its Names shows that no file was left beside the one
    // written.
    TempDir dir_;
    std::unique_ptr<FailingFileSystem> noUnnamed_;
};

// The first call creates the file with the 0600 it is given. The second call passes no mode, yet
// the result keeps the 0640 set by chmod in between. That proves the old file's mode wins over any
// default.
TEST_P(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
    const std::string path = dir_.File("data.icf");
    ASSERT_FALSE(plat::ReplaceFile(path, "first", 0600));
    EXPECT_EQ(TempDir::ReadFile(path), "first");
    EXPECT_EQ(ModeOf(path), 0600u);

    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_FALSE(plat::ReplaceFile(path, "second, longer than the first"));
    EXPECT_EQ(TempDir::ReadFile(path), "second, longer than the first");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(TempDir::Names(dir_.Path()), std::vector<std::string>{"data.icf"});
}

// All four links exist before any save. "chain" goes through rel.icf, so store/a.icf is written
// first by "relative" and then again by "chain". Each case is checked right after its own call.
// result.path is the file finally written, not the link. A relative target is resolved against the
// link's folder.
TEST_P(ReplaceFileTest, ThroughALinkTheTargetIsWrittenAndTheLinkStays) {
    std::filesystem::create_directory(dir_.File("store"));
    struct Case {
        const char* name;
        std::string link;   // the path the program is given
        std::string target; // link target as written in the link
        std::string file;   // the file that must receive the text
    } cases[] = {
        {"relative", dir_.File("rel.icf"), "store/a.icf", dir_.File("store/a.icf")},
        {"absolute", dir_.File("abs.icf"), dir_.File("store/b.icf"), dir_.File("store/b.icf")},
        {"chain", dir_.File("chain.icf"), "rel.icf", dir_.File("store/a.icf")},
        {"dangling", dir_.File("new.icf"), "store/new.icf", dir_.File("store/new.icf")},
    };
    TempDir::WriteFile(dir_.File("store/a.icf"), "old a");
    TempDir::WriteFile(dir_.File("store/b.icf"), "old b");
    for (const Case& c : cases)
        ASSERT_EQ(::symlink(c.target.c_str(), c.link.c_str()), 0) << c.name;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileWriteError result = plat::ReplaceFile(c.link, c.name);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.path, c.file);
        EXPECT_TRUE(std::filesystem::is_symlink(c.link)) << "the link is kept";
        EXPECT_EQ(std::filesystem::read_symlink(c.link).string(), c.target);
        EXPECT_EQ(TempDir::ReadFile(c.file), c.name);
    }
    // new.icf now exists because the dangling link's target was created. No file other than the
    // three targets appears in store.
    EXPECT_EQ(TempDir::Names(dir_.File("store")), (std::vector<std::string>{"a.icf", "b.icf", "new.icf"}));
}

// Root saves a dealer's file: the new file is the dealer's as the old one
// was, group and permissions (the set-group bit too) included.
TEST_P(ReplaceFileTest, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const std::string path = dir_.File("dealer.icf");
    TempDir::WriteFile(path, "the dealer's");
    // The ids match no account on the machine, so they can only be kept by chown. The file does
    // not inherit them from the saver.
    ASSERT_EQ(::chown(path.c_str(), kDealer, kShop), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);

    const FileWriteError result = plat::ReplaceFile(path, "saved by root");
    EXPECT_FALSE(result);
    // Root can always hand the new file back, so no change of owner is reported.
    EXPECT_FALSE(result.ownerChanged);
    EXPECT_EQ(TempDir::ReadFile(path), "saved by root");
    EXPECT_EQ(OwnerOf(path), (Owner{kDealer, kShop, 02640}));
    EXPECT_EQ(TempDir::Names(dir_.Path()), std::vector<std::string>{"dealer.icf"});
}

// Where the saver may not give the file to its owner, the save goes on and
// says whose the file was and whose it is now.
TEST_P(ReplaceFileTest, AnOwnerThatCannotBeKeptIsToldAfterTheSave) {
    if (::geteuid() != 0) GTEST_SKIP() << "the old file must belong to another user";
    const std::string path = dir_.File("dealer.icf");
    TempDir::WriteFile(path, "the dealer's");
    ASSERT_EQ(::chown(path.c_str(), kDealer, kShop), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    FileWriteError result;
    {
        // The refusal holds only inside this block, so the later OwnerOf and ReadFile use the real
        // file system. The chown fails with EPERM, yet the save still succeeds: result is false,
        // and ownerChanged carries the old and new ids.
        FailingFileSystem refused(FailingFileSystem::Call::kChangeOwner, EPERM);
        result = plat::ReplaceFile(path, "saved");
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(TempDir::ReadFile(path), "saved");
    ASSERT_TRUE(result.ownerChanged);
    EXPECT_EQ(result.oldOwner, kDealer);
    EXPECT_EQ(result.oldGroup, kShop);
    EXPECT_EQ(result.newOwner, ::geteuid());
    // The new file belongs to the saver but still has 0664. The mode is kept even when the owner
    // is not.
    EXPECT_EQ(OwnerOf(path), (Owner{result.newOwner, result.newGroup, 0664}));
    EXPECT_EQ(plat::OwnerText(0, 0), "root:root");
    // Ids with no account are printed as numbers; known ones are printed by name.
    EXPECT_EQ(plat::OwnerText(kDealer, kShop), "4242:4343");
}

// A user of the shop saves a colleague's file that the shop's group may
// write: the kernel lets him keep the group, not the owner.
TEST_P(ReplaceFileTest, AUserKeepsTheGroupHeIsInButNotAnotherUsersOwnership) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two other users";
    const std::string folder = dir_.File("shop");
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    // The non-root child must be able to pass through the temp folder and create files in shop.
    // The folder's mode is set again because mkdir's mode is reduced by the umask.
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const std::string path = folder + "/colleague.icf";
    TempDir::WriteFile(path, "the colleague's");
    ASSERT_EQ(::chown(path.c_str(), kColleague, kShop), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t groups[] = {kShop};
        if (::setgroups(1, groups) != 0 || ::setgid(kDealer) != 0 || ::setuid(kDealer) != 0) ::_exit(2);
        const FileWriteError r = plat::ReplaceFile(path, "saved by the dealer");
        // EXPECT failures in a forked child never reach the parent's results, so the child sends
        // one letter through the pipe. F means the save failed, C means the owner changed, K means
        // it was kept.
        const char told = r ? 'F' : r.ownerChanged ? 'C' : 'K';
        (void)!::write(pipe[1], &told, 1);
        ::_exit(0);
    }
    ::close(pipe[1]);
    // The parent closes its write end first, so if the child dies without writing, read returns 0
    // instead of blocking.
    char told = 0;
    EXPECT_EQ(::read(pipe[0], &told, 1), 1);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(told, 'C') << "the owner could not be kept, and the save says so";
    EXPECT_EQ(TempDir::ReadFile(path), "saved by the dealer");
    // The new file belongs to the dealer who made it. The group kShop is kept because the dealer
    // is a member of it.
    EXPECT_EQ(OwnerOf(path), (Owner{kDealer, kShop, 0664}));
}

// The name given is replaced: another hard link to the file keeps the old
// data, and the old file is never written in place.
TEST_P(ReplaceFileTest, AnotherHardLinkKeepsTheOldData) {
    const std::string path = dir_.File("data.icf");
    const std::string other = dir_.File("copy.icf");
    TempDir::WriteFile(path, "old");
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    // The old file is replaced under its name rather than rewritten in place, so copy.icf still
    // points to the old data.
    ASSERT_FALSE(plat::ReplaceFile(path, "new"));
    EXPECT_EQ(TempDir::ReadFile(path), "new");
    EXPECT_EQ(TempDir::ReadFile(other), "old");
}

// The folder is synced after the new name is in it; a disk that fails there
// is told, though the file has its new data.
TEST_P(ReplaceFileTest, AFolderThatCannotBeSyncedFailsTheSave) {
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "over an old file" : "a new file");
        const std::string path = dir_.File(exists ? "old.icf" : "new.icf");
        if (exists) TempDir::WriteFile(path, "old");
        FileWriteError result;
        {
            // The folder sync fails after the new name is already in place. The save reports EIO
            // at the write step, while the file already holds "data".
            FailingFileSystem failing(FailingFileSystem::Call::kSyncFolder, EIO);
            result = plat::ReplaceFile(path, "data");
        }
        EXPECT_EQ(result.step, FileWriteError::kWrite);
        EXPECT_EQ(result.error, EIO);
        EXPECT_EQ(TempDir::ReadFile(path), "data");
        // A file system with nothing to sync for a folder says EINVAL: no failure.
        FailingFileSystem nothingToSync(FailingFileSystem::Call::kSyncFolder, EINVAL);
        // nothingToSync stays in force until the end of the loop body. EINVAL from the folder sync
        // is treated as success.
        EXPECT_FALSE(plat::ReplaceFile(path, "again"));
    }
    // Neither pass left any other file in the folder.
    EXPECT_EQ(TempDir::Names(dir_.Path()), (std::vector<std::string>{"new.icf", "old.icf"}));
}

// One row per failure: the call that fails, the errno it returns, and the step ReplaceFile must
// report for it.
struct Failure {
    const char* name;
    FailingFileSystem::Call call;
    int error;
    FileWriteError::Step step;
};

class ReplaceFileFailureTest : public ::testing::TestWithParam<std::tuple<bool, Failure>> {};

// Every failure runs under both ways of creating the file. The large text makes the write real
// rather than trivial. The .tmp file must be neither used nor removed, and Names shows that
// nothing else was created.
TEST_P(ReplaceFileFailureTest, LeavesTheOldFileAsItWasAndNoOtherFile) {
    const auto& [unnamed, f] = GetParam();
    TempDir dir;
    const std::string path = dir.File("data.icf");
    TempDir::WriteFile(path, "old");
    // A leftover of another program's way of saving is none of ours.
    TempDir::WriteFile(path + ".tmp", "the user's");
    std::unique_ptr<FailingFileSystem> noUnnamed;
    if (!unnamed)
        noUnnamed = std::make_unique<FailingFileSystem>(FailingFileSystem::Call::kCreateUnnamed, EOPNOTSUPP);
    FileWriteError result;
    {
        FailingFileSystem failing(f.call, f.error);
        result = plat::ReplaceFile(path, std::string(100000, 'x'));
    }
    EXPECT_EQ(result.step, f.step);
    EXPECT_EQ(result.error, f.error);
    EXPECT_EQ(result.path, path);
    EXPECT_EQ(TempDir::ReadFile(path), "old");
    EXPECT_EQ(TempDir::ReadFile(path + ".tmp"), "the user's");
    EXPECT_EQ(TempDir::Names(dir.Path()), (std::vector<std::string>{"data.icf", "data.icf.tmp"}));
}

// Failures in sync and close are reported at kWrite like a failed write. Only the rename is
// reported at kReplace.
const Failure kFailures[] = {
    {"read_only", FailingFileSystem::Call::kCreate, EROFS, FileWriteError::kCreate},
    {"no_permission", FailingFileSystem::Call::kCreate, EACCES, FileWriteError::kCreate},
    {"disk_full", FailingFileSystem::Call::kWrite, ENOSPC, FileWriteError::kWrite},
    {"sync", FailingFileSystem::Call::kSync, EIO, FileWriteError::kWrite},
    {"close", FailingFileSystem::Call::kClose, EDQUOT, FileWriteError::kWrite},
    {"rename", FailingFileSystem::Call::kRename, EXDEV, FileWriteError::kReplace},
};

// Gives each case a name such as "unnamed_disk_full" or "named_rename". Googletest accepts only
// letters, digits and underscores in these names.
INSTANTIATE_TEST_SUITE_P(Failures, ReplaceFileFailureTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kFailures)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "unnamed_" : "named_") +
                                    std::get<1>(info.param).name;
                         });

// Each path fails at kCreate: a folder with EISDIR, a FIFO with kNotARegularFile, and a link to
// itself with ELOOP. Names shows nothing was replaced or added.
TEST_P(ReplaceFileTest, OnlyAFileIsReplaced) {
    ASSERT_EQ(::mkfifo(dir_.File("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir_.File("folder"));
    ASSERT_EQ(::symlink("loop", dir_.File("loop").c_str()), 0);
    struct Case {
        std::string path;
        int error;
    } cases[] = {{dir_.File("folder"), EISDIR},
                 {dir_.File("pipe"), plat::kNotARegularFile},
                 {dir_.File("loop"), ELOOP}};
    for (const Case& c : cases) {
        const FileWriteError result = plat::ReplaceFile(c.path, "x");
        EXPECT_EQ(result.step, FileWriteError::kCreate) << c.path;
        EXPECT_EQ(result.error, c.error) << c.path;
    }
    EXPECT_EQ(TempDir::Names(dir_.Path()), (std::vector<std::string>{"folder", "loop", "pipe"}));
}

// The program dies half way through writing: the old file is whole, and the
// next save leaves nothing beside it either.
class DiesWhileWriting : public plat::PosixFileSystem {
public:
    // Writes half of the data, then kills its own process, so no destructor or cleanup runs. The
    // -1 return is never reached.
    ssize_t Write(int fd, const void* data, size_t size) override {
        PosixFileSystem::Write(fd, data, size / 2);
        ::raise(SIGKILL);
        return -1;
    }
};

// Two crashes in a row check that a killed save leaves no file behind, even when it follows
// another killed save.
TEST(ReplaceFileCrash, AProgramThatDiesHalfWayLeavesTheOldFileAndNothingElse) {
    TempDir dir;
    const std::string path = dir.File("data.icf");
    TempDir::WriteFile(path, "old");
    for (int crash = 0; crash < 2; ++crash) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            DiesWhileWriting dying;
            // The file system is replaced only in the child; the parent's saves after the loop use
            // the real one.
            plat::SetFileSystem(&dying);
            plat::ReplaceFile(path, std::string(1 << 20, 'n'));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Death by SIGKILL shows that the write was reached, and that the loop did not end at
        // _exit(0).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(TempDir::ReadFile(path), "old");
        EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"data.icf"});
    }
    ASSERT_FALSE(plat::ReplaceFile(path, "new"));
    EXPECT_EQ(TempDir::ReadFile(path), "new");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"data.icf"});
}

// Runs every ReplaceFileTest twice, named "unnamed" for true and "named" for false.
INSTANTIATE_TEST_SUITE_P(Ways, ReplaceFileTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "unnamed" : "named"); });

// With umask 0022, a request for 0777 gives "d" the mode 0755. The mask is restored at the end.
TEST(MakeFolders, MakesWhatIsMissingWithTheModeAndRefusesAFileInTheWay) {
    TempDir dir;
    TempDir::WriteFile(dir.File("file"), "x");
    const mode_t mask = ::umask(0022);
    struct Case {
        std::string folder;
        mode_t mode;
        bool made;
        int error;
    } cases[] = {
        {dir.File("a/b/c"), 0700, true, 0},
        {dir.File("a/b"), 0755, true, 0}, // already there: its mode stays
        {dir.File("d"), 0777, true, 0},
        {"", 0700, true, 0},
        {dir.File("file"), 0700, false, ENOTDIR},
        {dir.File("file/e"), 0700, false, ENOTDIR},
    };
    for (const Case& c : cases) {
        // errno is cleared first and read only when MakeFolders fails, so a stale value cannot
        // pass for ENOTDIR.
        errno = 0;
        const bool made = plat::MakeFolders(c.folder, c.mode);
        const int error = made ? 0 : errno;
        EXPECT_EQ(made, c.made) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
    }
    ::umask(mask);
    // Checks only the 0777 bits. A failed stat leaves the struct zeroed, so the mode reads as 0.
    const auto mode = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    };
    EXPECT_EQ(mode(dir.File("a")), 0700u);
    // The case for "a/b" with 0755 found the folder already there, so it kept the 0700 from the
    // first case.
    EXPECT_EQ(mode(dir.File("a/b")), 0700u);
    EXPECT_EQ(mode(dir.File("a/b/c")), 0700u);
    EXPECT_EQ(mode(dir.File("d")), 0755u);
}

} // namespace
