#include "platform/InstanceLock.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using plat::InstanceLock;
using testsupport::HoldsLock;
using testsupport::ScopedEnv;
using testsupport::TempDir;

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
    TempDir dir;
    ScopedEnv env("XDG_RUNTIME_DIR", dir.Path());
    InstanceLock first("Morv Tolvane APP Exclusive Mutex");
    EXPECT_EQ(first.GetState(), InstanceLock::State::Acquired);
    EXPECT_EQ(InstanceLock::LockFilePath("Morv Tolvane APP Exclusive Mutex"),
              dir.Path() + "/Morv Tolvane APP Exclusive Mutex.lock");
    {
        InstanceLock second("Morv Tolvane APP Exclusive Mutex");
        EXPECT_EQ(second.GetState(), InstanceLock::State::HeldElsewhere);
        InstanceLock other("Another Mutex");
        EXPECT_EQ(other.GetState(), InstanceLock::State::Acquired);
    }
    first.Release();
    InstanceLock third("Morv Tolvane APP Exclusive Mutex");
    EXPECT_EQ(third.GetState(), InstanceLock::State::Acquired);
}

// A runtime folder that cannot hold the lock (one of another user's handed
// down by su, or none) gives way to a folder of the user's own below the temp
// folder, where two starts of one user still meet.
TEST(InstanceLock, ARuntimeFolderThatCannotHoldTheLockGivesWayToTheUsersOwn) {
    TempDir tmp;
    ScopedEnv tmpEnv("TMPDIR", tmp.Path());
    const std::string own = tmp.File("tolvane-" + std::to_string(geteuid()));
    for (const char* runtime : {"/nonexistent/tolvane/dir", ""}) {
        SCOPED_TRACE(runtime);
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(InstanceLock::RuntimeFolders().back(), own);
        InstanceLock first("Morv Tolvane APP Exclusive Mutex");
        EXPECT_EQ(first.GetState(), InstanceLock::State::Acquired);
        EXPECT_TRUE(HoldsLock(getpid(), own + "/Morv Tolvane APP Exclusive Mutex.lock"));
        struct stat st {};
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "the user's alone";
        InstanceLock second("Morv Tolvane APP Exclusive Mutex");
        EXPECT_EQ(second.GetState(), InstanceLock::State::HeldElsewhere);
    }
}

// The temp folder is everyone's: a folder at the user's name there that is
// not the user's alone is not used, and the start runs on the lock beside
// its settings.
TEST(InstanceLock, AFolderAtTheUsersNameThatIsNotHisAloneIsNotUsed) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool needsRoot;
    } cases[] = {
        {"link_to_a_folder", [](const std::string& p) { ASSERT_EQ(symlink("/tmp", p.c_str()), 0); }, false},
        {"writable_by_all",
         [](const std::string& p) {
             ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(chmod(p.c_str(), 0777), 0);
         },
         false},
        {"a_file", [](const std::string& p) { TempDir::WriteFile(p, ""); }, false},
        {"another_users",
         [](const std::string& p) {
             ASSERT_EQ(mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) continue; // only root can give a folder away
        TempDir tmp, config;
        ScopedEnv tmpEnv("TMPDIR", tmp.Path());
        ScopedEnv env("XDG_RUNTIME_DIR", "");
        const std::string own = tmp.File("tolvane-" + std::to_string(geteuid()));
        c.make(own);
        const std::string settings = config.File("Morv/Tolvane.ini");
        InstanceLock lock("Morv Tolvane APP Exclusive Mutex", settings);
        EXPECT_EQ(lock.GetState(), InstanceLock::State::Acquired);
        EXPECT_TRUE(HoldsLock(getpid(), InstanceLock::SettingsLockFilePath(settings)));
        EXPECT_FALSE(std::filesystem::exists(own + "/Morv Tolvane APP Exclusive Mutex.lock"));
        InstanceLock second("Morv Tolvane APP Exclusive Mutex", settings);
        EXPECT_EQ(second.GetState(), InstanceLock::State::HeldElsewhere);
    }
}

// Two starts that see different runtime folders meet at the lock beside the
// settings file; the settings folder is made when it is not there yet.
TEST(InstanceLock, TheLockBesideTheSettingsFileHoldsWhateverTheRuntimeFolder) {
    TempDir launcherRuntime, shellRuntime, config;
    const std::string settings = config.File("Morv/Tolvane.ini");
    std::optional<InstanceLock> first;
    {
        ScopedEnv env("XDG_RUNTIME_DIR", launcherRuntime.Path());
        first.emplace("Morv Tolvane APP Exclusive Mutex", settings);
    }
    EXPECT_EQ(first->GetState(), InstanceLock::State::Acquired);
    EXPECT_TRUE(std::filesystem::exists(InstanceLock::SettingsLockFilePath(settings)));

    ScopedEnv env("XDG_RUNTIME_DIR", shellRuntime.Path());
    {
        InstanceLock second("Morv Tolvane APP Exclusive Mutex", settings);
        EXPECT_EQ(second.GetState(), InstanceLock::State::HeldElsewhere);
        // Another settings file is another program's.
        InstanceLock other("Morv Tolvane ADJ Exclusive Mutex", config.File("Morv/TolvaneADJ.ini"));
        EXPECT_EQ(other.GetState(), InstanceLock::State::Acquired);
        // The refused start gave its runtime lock back at once.
        InstanceLock runtimeOnly("Morv Tolvane APP Exclusive Mutex");
        EXPECT_EQ(runtimeOnly.GetState(), InstanceLock::State::Acquired);
    }
    first->Release();
    InstanceLock third("Morv Tolvane APP Exclusive Mutex", settings);
    EXPECT_EQ(third.GetState(), InstanceLock::State::Acquired);
}

// No lock can be made beside settings that cannot be kept (a file where the
// folder should be): the start runs on the runtime lock, which still keeps a
// second one out.
TEST(InstanceLock, ASettingsFolderThatCannotBeMadeLeavesTheRuntimeLock) {
    TempDir runtime, config;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
    TempDir::WriteFile(config.File("Morv"), "a file where the folder should be");
    const std::string settings = config.File("Morv/Tolvane.ini");
    InstanceLock lock("Morv Tolvane APP Exclusive Mutex", settings);
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Acquired);
    EXPECT_TRUE(HoldsLock(getpid(), InstanceLock::LockFilePath("Morv Tolvane APP Exclusive Mutex")));
    InstanceLock second("Morv Tolvane APP Exclusive Mutex", settings);
    EXPECT_EQ(second.GetState(), InstanceLock::State::HeldElsewhere);
    EXPECT_EQ(TempDir::ReadFile(config.File("Morv")), "a file where the folder should be");
}

// With neither lock to be made, nothing is there to say another copy runs:
// the start goes ahead.
TEST(InstanceLock, WithNoLockToBeMadeTheStartGoesAhead) {
    TempDir tmp, config;
    ScopedEnv env("XDG_RUNTIME_DIR", "/nonexistent/tolvane/dir");
    TempDir::WriteFile(tmp.File("file"), "");
    ScopedEnv tmpEnv("TMPDIR", tmp.File("file"));
    TempDir::WriteFile(config.File("Morv"), "");
    InstanceLock lock("Morv Tolvane APP Exclusive Mutex", config.File("Morv/Tolvane.ini"));
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Acquired);
    EXPECT_FALSE(HoldsLock(getpid()));
}
