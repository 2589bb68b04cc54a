#include "platform/InstanceLock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using plat::InstanceLock;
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

TEST(InstanceLock, LockFileThatCannotBeCreatedIsAFailureNotAnotherInstance) {
    ScopedEnv env("XDG_RUNTIME_DIR", "/nonexistent/tolvane/dir");
    InstanceLock lock("Morv Tolvane APP Exclusive Mutex");
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Failed);
    EXPECT_NE(lock.Error().find("/nonexistent/tolvane/dir"), std::string::npos);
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

TEST(InstanceLock, ASettingsFolderThatCannotBeMadeIsAFailure) {
    TempDir runtime, config;
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path());
    TempDir::WriteFile(config.File("Morv"), "a file where the folder should be");
    InstanceLock lock("Morv Tolvane APP Exclusive Mutex", config.File("Morv/Tolvane.ini"));
    EXPECT_EQ(lock.GetState(), InstanceLock::State::Failed);
    EXPECT_NE(lock.Error().find(config.File("Morv/Tolvane.ini.lock")), std::string::npos) << lock.Error();
}
