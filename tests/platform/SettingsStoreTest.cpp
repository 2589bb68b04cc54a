#include "platform/SettingsStore.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using testsupport::TempDir;

TEST(IniSettingsStore, RoundTripsTypedValuesThroughTheFile) {
    TempDir dir;
    std::string path = dir.File("Morv/Tolvane.ini");
    {
        IniSettingsStore store(path);
        EXPECT_FALSE(store.HasGroup("Global"));
        store.SetInteger("Global", "BBT", 753951);
        store.SetInteger("Global", "ComSpeedHigh", -3);
        store.SetString("Global", "Current Directory", " /home/a \"b\"\\c\n ");
        store.SetString("Recent File List", "Recent0", "");
        ASSERT_TRUE(store.Flush());
    }
    IniSettingsStore back(path);
    EXPECT_TRUE(back.HasGroup("Recent File List"));
    SettingsValue v = back.Get("Global", "BBT");
    EXPECT_EQ(v.type, ValueType::Integer);
    EXPECT_EQ(v.integer, 753951);
    EXPECT_EQ(back.Get("Global", "ComSpeedHigh").integer, -3);
    v = back.Get("Global", "Current Directory");
    EXPECT_EQ(v.type, ValueType::String);
    EXPECT_EQ(v.text, " /home/a \"b\"\\c\n ");
    EXPECT_EQ(back.Get("Recent File List", "Recent0").type, ValueType::String);
    EXPECT_EQ(back.Get("Global", "Nothing").type, ValueType::Missing);
}

TEST(IniSettingsStore, KeepsIntegersAndStringsApart) {
    TempDir dir;
    std::string path = dir.File("t.ini");
    TempDir::WriteFile(path,
                       "[Global]\r\nComPort=\"3\"\r\nCurrent Directory=42\r\nBBT=abc\r\nBig=4294967295\r\n");
    IniSettingsStore store(path);
    EXPECT_EQ(store.Get("Global", "ComPort").type, ValueType::String);
    EXPECT_EQ(store.Get("Global", "Current Directory").type, ValueType::Integer);
    SettingsValue junk = store.Get("Global", "BBT");
    EXPECT_EQ(junk.type, ValueType::Missing);
    EXPECT_FALSE(junk.text.empty()) << "present but of a foreign type";
    EXPECT_EQ(store.Get("Global", "Big").integer, -1) << "a DWORD's upper half reads back negative";
}

TEST(IniSettingsStore, FailedFlushLeavesTheOldFile) {
    TempDir dir;
    std::string path = dir.File("s.ini");
    TempDir::WriteFile(path, "[Global]\nBBT=1\n");
    IniSettingsStore store(path);
    store.SetInteger("Global", "BBT", 2);
    {
        plat::FailingFileSystem full(plat::FailingFileSystem::Call::kWrite, ENOSPC);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(TempDir::ReadFile(path), "[Global]\nBBT=1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left";
}

TEST(IniSettingsStore, FlushCreatesMissingDirectoriesAndReplacesAtomically) {
    TempDir dir;
    std::string path = dir.File("a/b/c.ini");
    IniSettingsStore store(path);
    store.SetInteger("G", "X", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(TempDir::ReadFile(path), "[G]\nX=1\n\n");
    struct stat st;
    EXPECT_NE(stat((path + ".tmp").c_str(), &st), 0) << "no temporary file is left behind";
}

TEST(SettingsFilePath, FollowsTheRegistryKeyUnderTheConfigHome) {
    testsupport::ScopedEnv env("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(SettingsFilePath("Software\\Morv\\Tolvane"), "/cfg/Morv/Tolvane.ini");
    EXPECT_EQ(SettingsFilePath("Software\\Morv\\TolvaneADJ"), "/cfg/Morv/TolvaneADJ.ini");
}

// What stands at the settings path and is no text file is refused at once,
// as the clone data file reader refuses it: without waiting on a pipe,
// reading a device or taking the memory a huge file would, and without
// touching it. The store then holds nothing.
TEST(IniSettingsStore, RefusesWhatIsNoSettingsFileAndLeavesItAlone) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        int error;
    };
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, kNotARegularFile},
        {"device", [](const std::string& p) { ASSERT_EQ(symlink("/dev/zero", p.c_str()), 0); },
         kNotARegularFile},
        {"folder", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, EISDIR},
        {"sparse_2gb",
         [](const std::string& p) {
             TempDir::WriteFile(p, "");
             std::filesystem::resize_file(p, uint64_t{2} << 30); // sparse: no room taken on the disk
         },
         EFBIG},
        {"one_byte_too_large",
         [](const std::string& p) {
             std::string text = "[Global]\nBBT=753951\n";
             text += "; " + std::string(IniSettingsStore::kLargestFile - text.size() - 3, 'x') + "\n";
             TempDir::WriteFile(p, text + "x");
         },
         EFBIG},
        {"binary",
         [](const std::string& p) { TempDir::WriteFile(p, std::string("[Global]\nBBT=7\0\x01\xff", 15)); },
         kSettingsNotText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        c.make(path);
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        IniSettingsStore store(path);
        EXPECT_EQ(store.ReadError(), c.error);
        EXPECT_EQ(store.Where(), path);
        EXPECT_FALSE(store.HasGroup("Global"));
        EXPECT_EQ(store.Get("Global", "BBT").type, ValueType::Missing);
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

// What a settings file may hold: blank lines, comments, CR LF line ends,
// values of any type; at the bound is still a file. None there is a first start.
TEST(IniSettingsStore, ReadsEverySettingsTextUpToTheBound) {
    TempDir dir;
    EXPECT_EQ(IniSettingsStore(dir.File("none.ini")).ReadError(), 0);
    std::string text = "; written by hand\r\n\r\n[Global]\r\nBBT=753951\r\n  ComPort = 3 \r\n\t\r\n[Empty]\n";
    text += "; " + std::string(IniSettingsStore::kLargestFile - text.size() - 3, 'x') + "\n";
    ASSERT_EQ(text.size(), IniSettingsStore::kLargestFile);
    TempDir::WriteFile(dir.File("full.ini"), text);
    IniSettingsStore store(dir.File("full.ini"));
    EXPECT_EQ(store.ReadError(), 0);
    EXPECT_EQ(store.Get("Global", "BBT").integer, 753951);
    EXPECT_EQ(store.Get("Global", "ComPort").integer, 3);
    EXPECT_TRUE(store.HasGroup("Empty"));
}

// A folder in the file's place at the end: Flush fails with the reason and
// leaves the folder as it was.
TEST(IniSettingsStore, FlushOverAFolderFailsWithItsReason) {
    TempDir dir;
    const std::string path = dir.File("Tolvane.ini");
    IniSettingsStore store(path);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    store.SetInteger("Global", "BBT", 753951);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(store.WriteError(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    ASSERT_EQ(rmdir(path.c_str()), 0);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(store.WriteError(), 0);
}

// A file a user has edited is read past every line that is no setting: the
// settings around such a line are read as if it were not there.
TEST(IniSettingsStore, ReadsPastEveryLineThatIsNoSetting) {
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"hash_comment", "# my notes"},
        {"semicolon_comment", "; ComPort=9"},
        {"indented_comment", "   # ComPort=9"},
        {"blank", ""},
        {"blanks_and_tabs", " \t "},
        {"no_equals_sign", "ComPort 9"},
        {"no_name", "=9"},
        {"unclosed_group", "[Setup"},
        {"control_character", "ComPort=\x01"
                              "9"},
        {"text_of_a_letter", "Dear dealer, the radios arrive on Monday."},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".ini");
        // Before any group, after a setting it might be taken to change, and last.
        TempDir::WriteFile(path, std::string(c.line) + "\n[Global]\nBBT=753951\nComPort=3\n" + c.line +
                                     "\n[Setup]\nModelType=2\n" + c.line);
        IniSettingsStore store(path);
        EXPECT_EQ(store.ReadError(), 0);
        EXPECT_EQ(store.Get("Global", "BBT").integer, 753951);
        EXPECT_EQ(store.Get("Global", "ComPort").integer, 3);
        EXPECT_EQ(store.Get("Setup", "ModelType").integer, 2);
        // Written back, the file holds the settings and nothing of the line.
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(TempDir::ReadFile(path), "[Global]\nBBT=753951\nComPort=3\n\n[Setup]\nModelType=2\n\n");
    }
    // A setting before any group belongs to none: it is passed over.
    TempDir::WriteFile(dir.File("early.ini"), "BBT=1\n[Global]\nComPort=3\n");
    IniSettingsStore early(dir.File("early.ini"));
    EXPECT_EQ(early.ReadError(), 0);
    EXPECT_EQ(early.Get("Global", "BBT").type, ValueType::Missing);
    EXPECT_EQ(early.Get("Global", "ComPort").integer, 3);
}

// A file refused for bytes that are not text is moved out of the way under a
// name of its own, never over one kept before; the path is then free for new
// settings.
TEST(IniSettingsStore, AFileKeptAsideNeverReplacesOneKeptBefore) {
    TempDir dir;
    const std::string path = dir.File("Tolvane.ini");
    const std::string first("\x7f"
                            "ELF\0\0\x01",
                            7),
        second("PK\x03\x04\0\0", 6);
    for (const std::string& bytes : {first, second}) {
        TempDir::WriteFile(path, bytes);
        IniSettingsStore store(path);
        ASSERT_EQ(store.ReadError(), kSettingsNotText);
        const std::string aside = store.KeepAside();
        EXPECT_EQ(aside, path + (bytes == first ? ".refused" : ".refused-2"));
        EXPECT_FALSE(std::filesystem::exists(path));
        store.SetInteger("Global", "BBT", 753951);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(TempDir::ReadFile(path + ".refused"), first);
    EXPECT_EQ(TempDir::ReadFile(path + ".refused-2"), second);
    EXPECT_EQ(IniSettingsStore(path).Get("Global", "BBT").integer, 753951);
}

// Whether the settings can be saved is told before the end: where the file
// or the folders on its way can be made, yes; below a file, no.
TEST(IniSettingsStore, ForeseesWhetherTheSettingsCanBeSaved) {
    TempDir dir;
    TempDir::WriteFile(dir.File("plain"), "");
    TempDir::WriteFile(dir.File("there.ini"), "[Global]\n");
    ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0500), 0);
    const bool root = geteuid() == 0;
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {dir.File("there.ini"), 0},
        {dir.File("new.ini"), 0},
        {dir.File("a/b/c/new.ini"), 0},
        {dir.File("plain/Morv/Tolvane.ini"), ENOTDIR},
        {dir.File("plain/Tolvane.ini"), ENOTDIR},
        // Mode bits stop everyone but root.
        {dir.File("locked/Morv/Tolvane.ini"), root ? 0 : EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        IniSettingsStore store(c.path);
        EXPECT_EQ(store.ReadError(), 0) << "nothing there to read is no refusal";
        EXPECT_EQ(store.ForeseenWriteError(), c.error);
        store.SetInteger("Global", "BBT", 753951);
        EXPECT_EQ(store.Flush(), c.error == 0) << "the foresight holds";
    }
    chmod(dir.File("locked").c_str(), 0700);
}
