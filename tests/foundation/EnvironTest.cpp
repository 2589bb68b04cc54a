/*
 * Checks indEnviron, the program's settings object, which reads a settings store when it is built
 * and writes it back when it is destroyed. The store is either a MemorySettingsStore passed in or
 * the file Morv/Tolvane.ini under XDG_CONFIG_HOME. Tests build objects in nested scopes so that
 * one object's write at exit, and the release of its instance lock, come before the next object
 * reads. The cases cover defaults derived from the primary screen, the marker check, clamped
 * ranges and a whole set reset by one unusable value. They also cover the first-instance rule,
 * refused or unwritable files and the stored placements of edit forms.
 */
#include "foundation/indEnviron.h"
#include "platform/InstanceLock.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <vector>

using plat::MemorySettingsStore;
using plat::SettingsValue;
using plat::ValueType;
using testsupport::ScopedEnv;
using testsupport::TempDir;

namespace {

// The lock name and key passed to every indEnviron. plat::InstanceLock takes the same lock name,
// so a lock held under it makes each later object a second instance.
const char* const kMutex = "Morv Tolvane APP Exclusive Mutex";
const char* const kKey = "Software\\Morv\\Tolvane";

// Every setting of the object, to compare whole sets at once.
struct Fields {
    int32_t marker, comPort, comSpeedHigh, fontSize, toolbar;
    std::string directory;
    std::vector<std::string> recent;
    int32_t left, top, width, height, splitter, model;
    // The defaulted comparison lets one EXPECT_EQ check every field, the recent list included and
    // in order.
    bool operator==(const Fields&) const = default;
};

// gtest finds this PrintTo and prints a mismatching Fields field by field instead of as raw bytes.
void PrintTo(const Fields& f, std::ostream* os) {
    *os << "{BBT " << f.marker << ", port " << f.comPort << ", high " << f.comSpeedHigh << ", font "
        << f.fontSize << ", toolbar " << f.toolbar << ", dir '" << f.directory << "', recent [";
    for (const std::string& r : f.recent)
        *os << "'" << r << "' ";
    *os << "], window " << f.left << "," << f.top << "," << f.width << "," << f.height << ", splitter "
        << f.splitter << ", model " << f.model << "}";
}

// Gathers the public fields, then the recent paths 0..Count-1 in the list's own order.
Fields Of(const indEnviron& e) {
    Fields f{e.Marker,           e.ComPort,   e.ComSpeedHigh, e.FontSizePercentage, e.ToolbarVisible,
             e.CurrentDirectory, {},          e.WindowLeft,   e.WindowTop,          e.WindowWidth,
             e.WindowHeight,     e.SplitterV, e.ModelType};
    for (int i = 0; i < e.Recent.Count(); ++i)
        f.recent.push_back(e.Recent.Path(i));
    return f;
}

// On the 1024 x 768 screen of the fixture.
const Fields kDefaults{753951, 1, 1, 100, 1, "", {}, 112, 50, 800, 600, 200, 5};

// A complete set in which nothing is a default. Missing recent values read as
// empty texts, and the one empty entry they leave stays at the end.
const Fields kStored{753951, 3,  0,   150, 0,   "/home/u", {"/home/u/a.icf", "/b.icf", ""},
                     -5,     20, 700, 500, 250, 2};

// The values of kStored as a store holds them. BBT 753951 is the only marker the tests accept, and
// only Recent0 and Recent1 are set.
void StoreValid(MemorySettingsStore& s) {
    s.SetInteger("Global", "BBT", 753951);
    s.SetInteger("Global", "ComPort", 3);
    s.SetInteger("Global", "ComSpeedHigh", 0);
    s.SetString("Global", "Current Directory", "/home/u");
    s.SetString("Recent File List", "Recent0", "/home/u/a.icf");
    s.SetString("Recent File List", "Recent1", "/b.icf");
    s.SetInteger("View Option", "FontSize Percentage", 150);
    s.SetInteger("View Option", "Toolbar Visible", 0);
    s.SetInteger("Window Position", "Left", -5);
    s.SetInteger("Window Position", "Top", 20);
    s.SetInteger("Window Position", "Width", 700);
    s.SetInteger("Window Position", "Height", 500);
    s.SetInteger("Window Position", "SplitterV", 250);
    s.SetInteger("Setup", "ModelType", 2);
}

// The same settings as an INI text, with texts in quotes and integers bare, so a test can turn a
// value into a string by editing this text.
const char* const kValidIni =
    "[Global]\nBBT=753951\nComPort=3\nComSpeedHigh=0\nCurrent Directory=\"/home/u\"\n"
    "[Recent File List]\nRecent0=\"/home/u/a.icf\"\nRecent1=\"/b.icf\"\n"
    "[View Option]\nFontSize Percentage=150\nToolbar Visible=0\n"
    "[Window Position]\nLeft=-5\nTop=20\nWidth=700\nHeight=500\nSplitterV=250\n"
    "[Setup]\nModelType=2\n";

// Puts each object on a fixed screen, with its lock and settings file in two temp dirs, for the
// life of the test.
class EnvironTest : public ::testing::Test {
protected:
    // indEnviron takes the screen given to plat::SetScreen, so it is set before any object is
    // built and unset afterwards, before screen_ goes away.
    void SetUp() override { plat::SetScreen(&screen_); }
    void TearDown() override { plat::SetScreen(nullptr); }

    std::string IniPath() const { return config_.File("Morv/Tolvane.ini"); }
    // Makes the Morv folder, so a test may call this only once; a second call fails the mkdir
    // assertion.
    void WriteIni(const std::string& text) const {
        ASSERT_EQ(mkdir(config_.File("Morv").c_str(), 0700), 0);
        TempDir::WriteFile(IniPath(), text);
    }

    // Declared before the ScopedEnv members, because members are built in declaration order and
    // those read these dirs' paths.
    TempDir runtime_, config_;
    ScopedEnv runtimeEnv_{"XDG_RUNTIME_DIR", runtime_.Path()};
    ScopedEnv configEnv_{"XDG_CONFIG_HOME", config_.Path()};
    plat::FixedScreen screen_{{0, 0, 1024, 768}, {0, 0, 1024, 768}};
};

// The expected numbers follow one pattern. The window is 800 x 600, or 90% of each side when that
// is smaller, centred across, with 30% of the spare height above it. On 1024 x 768 that gives
// (1024 - 800) / 2 = 112 and (768 - 600) * 0.3 = 50.4, cut to 50.
TEST_F(EnvironTest, EmptyStoreGivesDefaultsSizedToThePrimaryScreen) {
    struct Case {
        int screenWidth, screenHeight;
        int32_t left, top, width, height;
    } cases[] = {
        {1024, 768, 112, 50, 800, 600},
        {640, 480, 32, 14, 576, 432}, // top 48 * 0.3 = 14.4
        {1000, 700, 100, 30, 800, 600},
    };
    for (const Case& c : cases) {
        // Only the primary screen's rect changes between cases. A fresh store means nothing read
        // in one case feeds the next, and each object is gone before the next is built, so each is
        // a first instance.
        screen_.screen_ = {0, 0, c.screenWidth, c.screenHeight};
        MemorySettingsStore store;
        indEnviron env(kMutex, kKey, store);
        EXPECT_TRUE(env.IsFirstInstance());
        Fields expected = kDefaults;
        expected.left = c.left;
        expected.top = c.top;
        expected.width = c.width;
        expected.height = c.height;
        EXPECT_EQ(Of(env), expected) << c.screenWidth << "x" << c.screenHeight;
    }
}

TEST_F(EnvironTest, CompleteStoreIsReadAsStored) {
    MemorySettingsStore store;
    StoreValid(store);
    indEnviron env(kMutex, kKey, store);
    EXPECT_EQ(Of(env), kStored);
}

// Zero, the valid marker's neighbour and its negation are all refused, and the refusal discards
// every stored value, not just the marker.
TEST_F(EnvironTest, MarkerOtherThanTheValidOneGivesDefaults) {
    for (int32_t marker : {0, 1, 753950, -753951}) {
        MemorySettingsStore store;
        StoreValid(store);
        store.SetInteger("Global", "BBT", marker);
        indEnviron env(kMutex, kKey, store);
        EXPECT_EQ(Of(env), kDefaults) << marker;
    }
}

// A member pointer lets one table check fields of different names. The cases show the ranges:
// ComPort 1..256, ComSpeedHigh 0..1, FontSize Percentage 25..1000, Toolbar Visible read as 1 for
// anything other than 0 or 1, and ModelType 12 kept as it is.
TEST_F(EnvironTest, OutOfRangeValuesAreClamped) {
    struct Case {
        const char* group;
        const char* name;
        int32_t stored;
        int32_t indEnviron::*field;
        int32_t read;
    } cases[] = {
        {"Global", "ComPort", 0, &indEnviron::ComPort, 1},
        {"Global", "ComPort", 300, &indEnviron::ComPort, 256},
        {"Global", "ComPort", 256, &indEnviron::ComPort, 256},
        {"Global", "ComSpeedHigh", 7, &indEnviron::ComSpeedHigh, 1},
        {"Global", "ComSpeedHigh", -3, &indEnviron::ComSpeedHigh, 0},
        {"View Option", "FontSize Percentage", 5, &indEnviron::FontSizePercentage, 25},
        {"View Option", "FontSize Percentage", 5000, &indEnviron::FontSizePercentage, 1000},
        {"View Option", "FontSize Percentage", 25, &indEnviron::FontSizePercentage, 25},
        {"View Option", "Toolbar Visible", 5, &indEnviron::ToolbarVisible, 1},
        {"View Option", "Toolbar Visible", -1, &indEnviron::ToolbarVisible, 1},
        {"Setup", "ModelType", 12, &indEnviron::ModelType, 12},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        StoreValid(store);
        store.SetInteger(c.group, c.name, c.stored);
        indEnviron env(kMutex, kKey, store);
        EXPECT_EQ(env.*c.field, c.read) << c.name << " " << c.stored;
        // A clamped value does not count as unusable: the marker stays and the rest of the set is
        // read.
        EXPECT_EQ(env.Marker, 753951);
    }
}

// A required value that is missing, of the wrong type or of a foreign type resets the whole set to
// kDefaults. A missing current directory or a missing recent list loses only itself.
TEST_F(EnvironTest, OneUnusableValueResetsEverySetting) {
    using Change = std::function<void(MemorySettingsStore&)>;
    // An entry present in its group but typed Missing, unlike an entry erased from the group.
    const SettingsValue foreign{ValueType::Missing, 0, "?"};
    struct Case {
        const char* what;
        Change change;
        bool defaults;
    } cases[] = {
        {"SplitterV missing", [](auto& s) { s.groups_["Window Position"].erase("SplitterV"); }, true},
        {"ComPort a string", [](auto& s) { s.SetString("Global", "ComPort", "3"); }, true},
        {"ModelType of a foreign type", [&](auto& s) { s.groups_["Setup"]["ModelType"] = foreign; }, true},
        {"Setup missing", [](auto& s) { s.groups_.erase("Setup"); }, true},
        {"Current Directory an integer", [](auto& s) { s.SetInteger("Global", "Current Directory", 4); },
         true},
        {"Recent3 an integer, after three were added",
         [](auto& s) { s.SetInteger("Recent File List", "Recent3", 0); }, true},
        {"Recent0 of a foreign type", [&](auto& s) { s.groups_["Recent File List"]["Recent0"] = foreign; },
         true},
        {"Current Directory missing", [](auto& s) { s.groups_["Global"].erase("Current Directory"); }, false},
        {"Recent File List missing", [](auto& s) { s.groups_.erase("Recent File List"); }, false},
    };
    for (const Case& c : cases) {
        MemorySettingsStore store;
        StoreValid(store);
        c.change(store);
        indEnviron env(kMutex, kKey, store);
        // ComPort 3 and SplitterV 250 both differ from the defaults of 1 and 200, so they show the
        // rest of the set was read.
        if (c.defaults) {
            EXPECT_EQ(Of(env), kDefaults) << c.what;
        } else {
            EXPECT_EQ(env.ComPort, 3) << c.what;
            EXPECT_EQ(env.SplitterV, 250) << c.what;
        }
    }
}

// Built without a store, the object reads IniPath through XDG_CONFIG_HOME. The first object is
// destroyed before the file is rewritten, so its write at exit comes first and the second object
// reads the rewrite.
TEST_F(EnvironTest, SettingsFileIsReadAndAStringInPlaceOfAnIntegerResetsIt) {
    WriteIni(kValidIni);
    {
        indEnviron env(kMutex, kKey);
        EXPECT_EQ(Of(env), kStored);
    }
    std::string text = kValidIni;
    // 9 is the length of "ComPort=3"; the added quotes make the value a string.
    text.replace(text.find("ComPort=3"), 9, "ComPort=\"3\"");
    TempDir::WriteFile(IniPath(), text);
    indEnviron env(kMutex, kKey);
    EXPECT_EQ(Of(env), kDefaults);
}

// Empty values are dropped wherever they stand, the others keep their order, and one empty entry
// closes the list.
TEST_F(EnvironTest, EmptyRecentValuesLeaveOneEmptyEntryAtTheEnd) {
    MemorySettingsStore store;
    StoreValid(store);
    store.SetString("Recent File List", "Recent0", "");
    store.SetString("Recent File List", "Recent1", "/a.icf");
    store.SetString("Recent File List", "Recent2", "");
    store.SetString("Recent File List", "Recent3", "/b.icf");
    indEnviron env(kMutex, kKey, store);
    EXPECT_EQ(Of(env).recent, (std::vector<std::string>{"/a.icf", "/b.icf", ""}));
}

// With no file at first, every key is written at exit. Integers are written as Integer values, and
// the current directory and ten recent slots, Recent0 to Recent9, as empty strings.
TEST_F(EnvironTest, FirstStartWritesEveryKeyAtExitAndTheNextStartReadsThemBack) {
    {
        indEnviron env(kMutex, kKey);
        EXPECT_EQ(Of(env), kDefaults);
    }
    plat::IniSettingsStore file(IniPath());
    struct Int {
        const char* group;
        const char* name;
        int32_t value;
    } ints[] = {
        {"Global", "BBT", 753951},
        {"Global", "ComPort", 1},
        {"Global", "ComSpeedHigh", 1},
        {"View Option", "FontSize Percentage", 100},
        {"View Option", "Toolbar Visible", 1},
        {"Window Position", "Left", 112},
        {"Window Position", "Top", 50},
        {"Window Position", "Width", 800},
        {"Window Position", "Height", 600},
        {"Window Position", "SplitterV", 200},
        {"Setup", "ModelType", 5},
    };
    for (const Int& i : ints) {
        SettingsValue v = file.Get(i.group, i.name);
        EXPECT_EQ(v.type, ValueType::Integer) << i.name;
        EXPECT_EQ(v.integer, i.value) << i.name;
    }
    std::vector<std::pair<std::string, std::string>> texts = {{"Global", "Current Directory"}};
    for (int n = 0; n < 10; ++n)
        texts.push_back({"Recent File List", "Recent" + std::to_string(n)});
    for (const auto& [group, name] : texts) {
        SettingsValue v = file.Get(group, name);
        EXPECT_EQ(v.type, ValueType::String) << name;
        EXPECT_EQ(v.text, "") << name;
    }

    {
        // The second object changes what it read. At its exit these changes go to the file, and
        // the third object reads them back with the later AddTop first.
        indEnviron env(kMutex, kKey);
        env.ComPort = 4;
        env.ModelType = 9;
        env.CurrentDirectory = "/home/u";
        env.Recent.AddTop("/x.icf");
        env.Recent.AddTop("/home/u/y.icf");
    }
    indEnviron env(kMutex, kKey);
    EXPECT_EQ(env.ComPort, 4);
    EXPECT_EQ(env.ModelType, 9);
    EXPECT_EQ(env.CurrentDirectory, "/home/u");
    EXPECT_EQ(Of(env).recent, (std::vector<std::string>{"/home/u/y.icf", "/x.icf", ""}));
}

// Full paths are written even for a file inside the current directory. An unused slot is still
// written as an empty string, and the store is flushed exactly once at exit.
TEST_F(EnvironTest, RecentEntriesAreWrittenAsStoredNotAsShownInTheMenu) {
    MemorySettingsStore store;
    {
        indEnviron env(kMutex, kKey, store);
        env.Recent.AddTop("/file1");
        env.Recent.AddTop("/home/u/radio.icf");
        env.CurrentDirectory = "/home/u";
    }
    EXPECT_EQ(store.Get("Recent File List", "Recent0").text, "/home/u/radio.icf");
    EXPECT_EQ(store.Get("Recent File List", "Recent1").text, "/file1");
    EXPECT_EQ(store.Get("Recent File List", "Recent2").type, ValueType::String);
    EXPECT_EQ(store.flushes, 1);
}

// A plat::InstanceLock held to the end of the test takes the name first, so each indEnviron here
// is a second instance. Its fields stay zero, it has no recent entries or form placements, and the
// values set on it change nothing.
TEST_F(EnvironTest, SecondInstanceNeitherReadsNorWrites) {
    WriteIni(kValidIni);
    plat::InstanceLock first(kMutex);
    ASSERT_EQ(first.GetState(), plat::InstanceLock::State::Acquired);
    {
        indEnviron env(kMutex, kKey);
        EXPECT_FALSE(env.IsFirstInstance());
        EXPECT_EQ(env.Marker, 0);
        EXPECT_EQ(env.ComPort, 0);
        EXPECT_EQ(env.Recent.Count(), 0);
        EXPECT_EQ(env.FindEditFormPos("ChEdit"), nullptr);
        env.ComPort = 7;
        env.Marker = 753951;
    }
    // The file is byte for byte the text written at the start, so nothing was saved at exit.
    EXPECT_EQ(TempDir::ReadFile(IniPath()), kValidIni);

    MemorySettingsStore store;
    StoreValid(store);
    { indEnviron env(kMutex, kKey, store); }
    // A store passed to a second instance is not flushed either.
    EXPECT_EQ(store.flushes, 0);
}

// A runtime folder that cannot hold a lock is no reason to refuse a start:
// the program reads its settings and runs on the lock beside them, which
// still keeps a second start out.
TEST_F(EnvironTest, ARuntimeLockThatCannotBeMadeIsNoReasonToRefuse) {
    WriteIni(kValidIni);
    // The runtime dir points at a folder that does not exist.
    ScopedEnv noRuntime("XDG_RUNTIME_DIR", runtime_.File("missing/dir"));
    TempDir::WriteFile(runtime_.File("file"), "");
    // TMPDIR names a regular file, so no folder can be made under it either.
    ScopedEnv noTemp("TMPDIR", runtime_.File("file"));
    {
        indEnviron env(kMutex, kKey);
        EXPECT_TRUE(env.IsFirstInstance());
        EXPECT_EQ(env.ComPort, 3);
        // A second object in the same process is refused while the first one holds the lock.
        indEnviron second(kMutex, kKey);
        EXPECT_FALSE(second.IsFirstInstance());
        env.ComPort = 9;
    }
    // The first object still saves its change at exit.
    EXPECT_EQ(plat::IniSettingsStore(IniPath()).Get("Global", "ComPort").integer, 9);
}

TEST_F(EnvironTest, FailedWriteAtExitKeepsTheOldFile) {
    WriteIni(kValidIni);
    {
        // The settings go at the end of the scope, onto a full disk.
        plat::FailingFileSystem full(plat::FailingFileSystem::Call::kWrite, ENOSPC);
        // The failing file system is declared before the object, so it is destroyed after it and
        // is still in force when the object writes at exit.
        indEnviron env(kMutex, kKey);
        env.ComPort = 9;
        // Even with the recent list cleared and ComPort changed, the old text survives.
        env.Recent.Clear();
    }
    EXPECT_EQ(TempDir::ReadFile(IniPath()), kValidIni);
}

// The failure at exit is told, with the file and the system's reason, and the
// old file stays.
TEST_F(EnvironTest, FailedWriteAtExitIsToldWithTheFileAndWhy) {
    WriteIni(kValidIni);
    std::vector<indEnviron::FileProblem> told;
    {
        plat::FailingFileSystem full(plat::FailingFileSystem::Call::kWrite, ENOSPC);
        indEnviron env(kMutex, kKey);
        env.onWriteFailure = [&](const indEnviron::FileProblem& p) { told.push_back(p); };
        env.ComPort = 9;
    }
    // One call, with the INI path and the errno the write failed with.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].path, IniPath());
    EXPECT_EQ(told[0].error, ENOSPC);
    EXPECT_EQ(TempDir::ReadFile(IniPath()), kValidIni);

    // A written file tells nothing.
    {
        indEnviron env(kMutex, kKey);
        env.onWriteFailure = [&](const indEnviron::FileProblem& p) { told.push_back(p); };
    }
    EXPECT_EQ(told.size(), 1u);
}

// A store refused as a whole: the defaults, the reason kept for the program to
// tell, and nothing written back over whatever holds the file's place.
TEST_F(EnvironTest, ARefusedSettingsFileGivesTheDefaultsAndIsNotWrittenBack) {
    // Each of these read errors, system errno values and plat codes alike, is handled the same
    // way. SCOPED_TRACE names the error in any failure.
    for (const int error : {EISDIR, plat::kNotARegularFile, EFBIG, plat::kSettingsNotText, EACCES}) {
        SCOPED_TRACE(error);
        MemorySettingsStore store;
        StoreValid(store);
        // The read error and path the store reports; the object passes them on through
        // ReadProblem.
        store.readError = error;
        store.where = "/somewhere/Tolvane.ini";
        int writeFailures = 0;
        {
            indEnviron env(kMutex, kKey, store);
            env.onWriteFailure = [&](const indEnviron::FileProblem&) { ++writeFailures; };
            EXPECT_EQ(Of(env), kDefaults);
            EXPECT_EQ(env.ReadProblem().path, "/somewhere/Tolvane.ini");
            EXPECT_EQ(env.ReadProblem().error, error);
            EXPECT_EQ(env.FindEditFormPos("Form"), nullptr);
            env.ComPort = 4;
        }
        // No flush and no write-failure call, so whatever sits in the file's place is left as it
        // was.
        EXPECT_EQ(store.flushes, 0);
        EXPECT_EQ(writeFailures, 0);
    }
    // A store without a read error reports 0 and is written once at exit.
    MemorySettingsStore fine;
    {
        indEnviron env(kMutex, kKey, fine);
        EXPECT_EQ(env.ReadProblem().error, 0);
    }
    EXPECT_EQ(fine.flushes, 1);
}

// A file refused for bytes that are not text is kept aside: the defaults
// are used, the name it was kept under is told, and the settings are written
// anew at exit, so that the next start reads them without a word. A file
// that could not be moved is left alone as any other refused one.
TEST_F(EnvironTest, AFileOfAnotherKindIsKeptAsideAndTheSettingsWrittenAnew) {
    for (const char* keptAs : {"/somewhere/Tolvane.ini.refused", ""}) {
        SCOPED_TRACE(keptAs);
        MemorySettingsStore store;
        StoreValid(store);
        store.readError = plat::kSettingsNotText;
        store.keptAs = keptAs;
        {
            indEnviron env(kMutex, kKey, store);
            EXPECT_EQ(Of(env), kDefaults);
            EXPECT_EQ(env.ReadProblem().error, plat::kSettingsNotText);
            EXPECT_EQ(env.ReadProblem().keptAs, keptAs);
            // A file kept aside leaves no save problem.
            EXPECT_EQ(env.SaveProblem().error, 0);
            env.ComPort = 4;
        }
        // The file is kept aside in both cases. Only a non-empty name leads to a flush, and it
        // writes the object's own values: ComPort 4 instead of the stored 3.
        EXPECT_EQ(store.keptAside, 1);
        EXPECT_EQ(store.flushes, *keptAs ? 1 : 0);
        if (*keptAs) {
            EXPECT_EQ(store.Get("Global", "ComPort").integer, 4);
        }
    }
    // Other refusals leave the thing where it is.
    MemorySettingsStore folder;
    folder.readError = EISDIR;
    { indEnviron env(kMutex, kKey, folder); }
    EXPECT_EQ(folder.keptAside, 0);
}

// Settings that cannot be saved where they are kept are known at the start,
// told there once: the end still tries, but says nothing more when it fails.
TEST_F(EnvironTest, SettingsThatCannotBeSavedAreToldAtTheStartOnly) {
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable);
        MemorySettingsStore store;
        StoreValid(store);
        store.where = "/ro/Morv/Tolvane.ini";
        // foreseenWriteError is what the store reports before anything is written; failFlush makes
        // its flush fail with writeError.
        store.foreseenWriteError = writable ? 0 : EROFS;
        store.failFlush = !writable;
        store.writeError = EROFS;
        int told = 0;
        {
            indEnviron env(kMutex, kKey, store);
            env.onWriteFailure = [&](const indEnviron::FileProblem&) { ++told; };
            EXPECT_EQ(Of(env), kStored) << "what can be read is read";
            // Only the foreseen case sets SaveProblem, with the store's path.
            EXPECT_EQ(env.SaveProblem().error, writable ? 0 : EROFS);
            EXPECT_EQ(env.SaveProblem().path, writable ? "" : "/ro/Morv/Tolvane.ini");
        }
        // The object flushes at exit in both cases. In the read-only case the failed flush goes
        // untold, since the start already reported it.
        EXPECT_EQ(store.flushes, 1);
        EXPECT_EQ(told, 0);
    }
    // Unforeseen, a failure at the end is told.
    MemorySettingsStore store;
    // Without a foreseen error, the same failed flush reaches onWriteFailure once.
    store.failFlush = true;
    int told = 0;
    {
        indEnviron env(kMutex, kKey, store);
        env.onWriteFailure = [&](const indEnviron::FileProblem&) { ++told; };
    }
    EXPECT_EQ(told, 1);
}

// A form's placement does not exist until it is set. SetEditFormPos keeps one entry per name and
// returns the same entry when it is set again. Its arguments run Left, Top, Width, Height, Col,
// Row, LeftCol, TopRow, WindowState, Flag, as the checked values show.
TEST_F(EnvironTest, EditFormPlacementExistsOnlyOnceStoredAndIsReadBackOnFirstUse) {
    MemorySettingsStore store;
    {
        indEnviron env(kMutex, kKey, store);
        EXPECT_EQ(env.FindEditFormPos("ChEdit"), nullptr);
        EXPECT_EQ(env.FindEditFormPos("ChEdit"), nullptr);
        indEditFormPos& p = env.SetEditFormPos("ChEdit", 10, 20, 300, 200, 3, 4, 1, 2, 2, 1);
        EXPECT_EQ(env.FindEditFormPos("ChEdit"), &p);
        EXPECT_EQ(p.Col, 3);
        EXPECT_EQ(p.Flag, 1);
        env.SetEditFormPos("Other", 1, 2, 3, 4, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(&env.SetEditFormPos("ChEdit", 11, 21, 301, 201, 3, 4, 1, 2, 0, 1), &p);
    }
    // Only five values per form are stored, as <name>_<value> in the EditForm Position group,
    // taken from ChEdit's last set.
    const char* names[] = {"ChEdit_Left", "ChEdit_Top", "ChEdit_Width", "ChEdit_Height",
                           "ChEdit_WindowState"};
    const int32_t values[] = {11, 21, 301, 201, 0};
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(store.Get("EditForm Position", names[i]).integer, values[i]) << names[i];
    EXPECT_EQ(store.Get("EditForm Position", "Other_WindowState").type, ValueType::Integer);

    // Other loses one value and Third holds one as text, so neither can be read back.
    store.groups_["EditForm Position"].erase("Other_WindowState");
    store.SetString("EditForm Position", "Third_Left", "1");
    for (const char* v : {"Top", "Width", "Height", "WindowState"})
        store.SetInteger("EditForm Position", std::string("Third_") + v, 5);
    // This object reads the placements. ChEdit comes back with its five stored values, while the
    // unstored Col, Row, LeftCol and TopRow read -1 and Flag reads 0.
    indEnviron env(kMutex, kKey, store);
    indEditFormPos* p = env.FindEditFormPos("ChEdit");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Name, "ChEdit");
    EXPECT_EQ((std::vector<int32_t>{p->Left, p->Top, p->Width, p->Height, p->WindowState}),
              (std::vector<int32_t>{11, 21, 301, 201, 0}));
    EXPECT_EQ((std::vector<int32_t>{p->Col, p->Row, p->LeftCol, p->TopRow, p->Flag}),
              (std::vector<int32_t>{-1, -1, -1, -1, 0}));
    EXPECT_EQ(env.FindEditFormPos("Other"), nullptr) << "one of its values is missing";
    EXPECT_EQ(env.FindEditFormPos("Third"), nullptr) << "one of its values is not an integer";
    EXPECT_EQ(env.FindEditFormPos("chedit"), nullptr) << "names are matched exactly";
}

} // namespace
