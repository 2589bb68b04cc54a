/*
 * Tests cmcIcfFile, which loads and saves an image as text lines. A header of two four-hex-digit
 * codes comes first, then optional #Comment and #MapRev lines, then data lines of a four-digit
 * address, a two-digit count and that many hex bytes. Fixture tests install a text table whose
 * texts name their result codes and a scripted message box that logs each box, so each failure
 * code is checked through its box text. A load checks the codes, map revision and coverage of the
 * required ranges, and leaves the image untouched when it fails. A save writes CRLF lines cut at
 * 16-byte boundaries and keeps the old file when writing fails.
 */
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "image/RangeList.h"
#include "image/cmcEeprom.h"
#include "image/cmcIcfFile.h"
#include "platform/Fatal.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

using testsupport::TempDir;

namespace {

// Fixture files are found under the source directory given to the build.
const std::string kFixtures = std::string(TOLVANE_SOURCE_DIR) + "/tests/data/icf/";

// The byte every fixture holds at an address.
uint8_t Pattern(int32_t a) {
    // Every fixture holds this byte at each address it covers, so a loaded byte can be checked
    // without parsing the file. The product wraps at 256.
    return static_cast<uint8_t>(a * 7 + 3);
}

// Message keys indexed by result code. Index 0 is success, which has no message.
const char* const kFileKeys[] = {
    nullptr,
    "GI_Mess_FileErr_FileOpen",
    "GI_Mess_FileErr_FileAccess",
    "GI_Mess_FileErr_Model",
    "GI_Mess_FileErr_Extra",
    "GI_Mess_FileErr_MapRev",
    "GI_Mess_FileErr_Format",
    "GI_Mess_FileErr_Coverage",
    "GI_Mess_FileErr_Data",
    "GI_Mess_FileErr_Newer",
};

// A text table whose texts name their code, so a box shows which code it is for.
const char* const kTestOverlay[] = {
    "#GI_Sys_AppTitle",
    "Title",
    "#GI_Mess_FileErr_Headline",
    "Head",
    "#GI_AppMess_FileErr_SaveHeadline",
    "Save head",
    "#GI_Mess_FileErr_FileOpen",
    "Text 1",
    "#GI_Mess_FileErr_FileAccess",
    "Text 2",
    "#GI_Mess_FileErr_Model",
    "Text 3",
    "#GI_Mess_FileErr_Extra",
    "Text 4",
    "#GI_Mess_FileErr_MapRev",
    "Text 5",
    "#GI_Mess_FileErr_Format",
    "Text 6",
    "#GI_Mess_FileErr_Coverage",
    "Text 7",
    "#GI_Mess_FileErr_Data",
    "Text 8",
    "#GI_Mess_FileErr_Newer",
    "Text 9",
    "#GI_AppMess_FileErr_Detail",
    "File %s",
    "System: %s.",
    "Full",
    "Read-only",
    "Permission",
    "No file",
    "#End_Of_Ovl",
};

// A save's failure has a head of its own.
std::string BoxText(int code, FileAction action = FileAction::kUse) {
    // A box reads head, blank line, then the code's text.
    return (action == FileAction::kSave ? "Save head" : "Head") + std::string("\n\nText ") +
           std::to_string(code);
}

// The box of a failure to open or write a file names it and says why.
std::string BoxText(int code, const std::string& path, const std::string& why,
                    FileAction action = FileAction::kUse) {
    // The detail adds the path after "File " and the reason on the next line.
    return BoxText(code, action) + "\n\nFile " + path + "\n" + why;
}

class ScopedTextTable {
public:
    // startup_ is built before this body runs, so the given table replaces the global after the
    // startup objects exist.
    explicit ScopedTextTable(cmcGTex& table) { gGTex = &table; }

private:
    testsupport::ScopedStartupObjects startup_;
};

// A handler over a 256-byte image set up as the file-open command sets it up:
// model code 0x4410, sub code 0, map revisions below 2.
class IcfFile : public ::testing::Test {
protected:
    // Filling with 0x5A marks every byte no load has written. The codes match the fixtures'
    // headers, and the revision test accepts only revisions below 2.
    IcfFile() {
        texts.SetLines(kTestOverlay);
        image.SetSize(256);
        image.Fill(0x5A);
        icf.SetImage(&image);
        icf.SetCode1(0x4410);
        icf.SetCode2(0);
        icf.SetOnMapRev([](int32_t rev) { return rev < 2; });
    }

    // Expects the box of a failed operation, or none for 0; a failure to open
    // the file names it.
    void ExpectBoxFor(int code, FileAction action = FileAction::kUse) {
        if (code == 0) {
            EXPECT_TRUE(boxes.Log().empty());
            return;
        }
        ASSERT_EQ(boxes.Log().size(), 1u);
        const std::string& text = boxes.Log()[0].text;
        // When the handler records a problem file, only the prefix up to the reason is compared,
        // since the reason comes from the system.
        if (icf.Problem().IsSet())
            EXPECT_TRUE(text.starts_with(BoxText(code, action) + "\n\nFile " + icf.Problem().path + "\n"))
                << text;
        else
            EXPECT_EQ(text, BoxText(code, action));
    }

    cmcGTex texts;
    // Members are built in declaration order and destroyed in reverse, so each scoped user goes
    // before the table or box it points to.
    ScopedTextTable useTexts{texts};
    plat::ScriptedMessageBox boxes;
    plat::ScopedMessageBoxes useBoxes{&boxes};
    cmcEeprom image;
    cmcIcfFile icf;
    TempDir dir;
};

struct FixtureCase {
    const char* file;
    bool withRanges; // load against the required ranges {0, 214}
    int expected;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.file << (c.withRanges ? " {0,214}" : "");
}

class IcfFixture : public IcfFile, public ::testing::WithParamInterface<FixtureCase> {};

TEST_P(IcfFixture, LoadsWithTheExpectedResult) {
    const FixtureCase& c = GetParam();
    const RangeList required = {{0, 214}};
    // A box is scripted, and answered with IDOK, only for a failing case.
    if (c.expected != 0) boxes.Expect("", plat::IDOK);
    const cmcEeprom before = image;

    EXPECT_EQ(icf.Load(kFixtures + c.file, c.withRanges ? &required : nullptr), c.expected);

    ExpectBoxFor(c.expected);
    if (c.expected != 0) {
        EXPECT_TRUE(image.IsEqual(before)) << "a failed load changed the image";
        return;
    }
    for (int32_t a = 0; a < 256; ++a) {
        // Address a is bit a % 8 of map byte a / 8. Bytes marked read must hold the fixture
        // pattern, and the rest must still hold 0x5A.
        bool read = icf.ReadMap()[static_cast<size_t>(a / 8)] >> (a % 8) & 1;
        int32_t want = read ? Pattern(a) : 0x5A;
        if (image.GetByte(a) != want) {
            ADD_FAILURE() << "byte " << a << " is " << int(image.GetByte(a)) << ", not " << want;
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IcfFixture,
    ::testing::Values(
        FixtureCase{"good_lf.icf", true, 0}, FixtureCase{"good_crlf.icf", true, 0},
        FixtureCase{"good_lower.icf", true, 0},
        // The last line without a line end is a whole line, not one that lost a digit.
        FixtureCase{"good_no_final_line_end.icf", true, 0},
        // Checked with the handler's revision -1, which the test accepts.
        FixtureCase{"good_no_maprev.icf", true, 0},
        // A comment line as long as a line may be; one character more is refused.
        FixtureCase{"good_long_comment.icf", true, 0}, FixtureCase{"overlong_comment.icf", true, 6},
        FixtureCase{"missing.icf", false, 1}, FixtureCase{"model.icf", false, 3},
        FixtureCase{"extra.icf", false, 4}, FixtureCase{"maprev_2.icf", false, 5},
        FixtureCase{"empty.icf", false, 6}, FixtureCase{"header_9_chars.icf", false, 6},
        FixtureCase{"header_not_hex.icf", false, 6}, FixtureCase{"count_mismatch.icf", false, 6},
        FixtureCase{"data_not_hex.icf", false, 6}, FixtureCase{"blank_line.icf", false, 6},
        FixtureCase{"overlong_data_line.icf", false, 6}, FixtureCase{"overlong_maprev.icf", false, 6},
        FixtureCase{"header_only.icf", false, 0},
        // No data line: the revision is never asked about, the coverage fails.
        FixtureCase{"header_only_bad_maprev.icf", true, 7}, FixtureCase{"missing_214.icf", true, 7},
        FixtureCase{"extra_215.icf", true, 8}, FixtureCase{"beyond_image.icf", false, 8}),
    // Named after the fixture file, without its extension.
    [](const auto& info) {
        // Test names are the file name up to its first dot.
        const std::string file = info.param.file;
        return file.substr(0, file.find('.'));
    });

TEST_F(IcfFile, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    const std::string missing = dir.File("missing.icf");
    struct Case {
        std::string path;
        std::string box;
    } cases[] = {
        {dir.Path(), BoxText(1, dir.Path(), "No file")},
        {missing, BoxText(1, missing, "System: No such file or directory.")},
    };
    // The box carries the caption of the program that loads.
    icf.SetBoxCaption("Loader");
    for (const Case& c : cases) {
        boxes = plat::ScriptedMessageBox();
        boxes.Expect("", plat::IDOK);
        EXPECT_EQ(icf.Load(c.path), 1);
        ASSERT_EQ(boxes.Log().size(), 1u);
        EXPECT_EQ(boxes.Log()[0].text, c.box);
        EXPECT_EQ(boxes.Log()[0].caption, "Loader");
        EXPECT_EQ(icf.Problem().path, c.path);
    }
}

TEST_F(IcfFile, ReadsSingleLinesFromMemory) {
    struct Case {
        std::string text;
        int expected;
        int32_t address;
        uint8_t value;
    } cases[] = {
        {"44100000\n000001AB\n", 0, 0, 0xAB},     {"44100000\r\n#MapRev=1\r\n00FF01cd", 0, 0xFF, 0xCD},
        {"44100000\n000002AB\n", 6, 0, 0x5A},     {"44100000\n0100015A\n", 8, 0, 0x5A},
        {"44100000\n000001AB\r\r\n", 6, 0, 0x5A}, {"44100000", 0, 0, 0x5A},
    };
    for (const Case& c : cases) {
        // The image is refilled for each case, so a byte left from an earlier case cannot pass for
        // a load.
        image.Fill(0x5A);
        boxes = plat::ScriptedMessageBox();
        if (c.expected != 0) boxes.Expect("", plat::IDOK);
        EXPECT_EQ(icf.LoadFromMemory(c.text.data(), c.text.size()), c.expected) << c.text;
        EXPECT_EQ(image.GetByte(c.address), c.value) << c.text;
    }
}

// The header callback sees the codes read from extra.icf and takes the place of the handler's own
// code check. Returning true accepts the file. Returning false yields the code the callback
// stored, with 0 turned into 1.
TEST_F(IcfFile, HeaderTestDecidesInPlaceOfTheCodes) {
    struct Case {
        bool accept;
        int stored;
        int expected;
    } cases[] = {
        {true, 1, 0},  // accepted although code2 differs from the handler's
        {false, 1, 1}, // refused without a code of its own
        {false, 4, 4},
        {false, 0, 1}, // a refusal never reads as success
    };
    for (const Case& c : cases) {
        boxes = plat::ScriptedMessageBox();
        if (c.expected != 0) boxes.Expect("", plat::IDOK);
        int32_t seen1 = -1, seen2 = -1;
        icf.SetOnHeader([&](int32_t code1, int32_t code2, int& result) {
            seen1 = code1;
            seen2 = code2;
            if (!c.accept) result = c.stored;
            return c.accept;
        });
        EXPECT_EQ(icf.Load(kFixtures + "extra.icf"), c.expected);
        EXPECT_EQ(seen1, 0x4410);
        EXPECT_EQ(seen2, 0x000A);
        ExpectBoxFor(c.expected);
    }
}

// The revision callback gets the file's #MapRev if it has one, otherwise the handler's own value.
TEST_F(IcfFile, MapRevisionTestSeesTheFileValueOrTheHandlersOwn) {
    std::vector<int32_t> seen;
    icf.SetOnMapRev([&](int32_t rev) {
        seen.push_back(rev);
        return true;
    });
    EXPECT_EQ(icf.Load(kFixtures + "good_lf.icf"), 0);
    EXPECT_EQ(icf.GetMapRev(), 1);
    icf.SetMapRev(-1);
    EXPECT_EQ(icf.Load(kFixtures + "good_no_maprev.icf"), 0);
    icf.SetMapRev(3);
    EXPECT_EQ(icf.Load(kFixtures + "good_no_maprev.icf"), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, -1, 3}));

    // With no callback, a file that loaded before fails with 5.
    icf.SetOnMapRev(nullptr);
    boxes.Expect("", plat::IDOK);
    EXPECT_EQ(icf.Load(kFixtures + "good_lf.icf"), 5);
    ExpectBoxFor(5);
}

// Bit 0 sets 0x01. Bits 7-9 set 0x80 in byte 0 and 0x03 in byte 1, giving {0x81, 0x03}. Clearing
// bit 8 leaves 0x02.
TEST_F(IcfFile, MapBitsAreLeastSignificantFirstAndStayInsideTheMap) {
    std::vector<uint8_t> map(2, 0);
    cmcIcfFile::SetMapBits(map, 0, 1, true);
    cmcIcfFile::SetMapBits(map, 7, 3, true);
    EXPECT_EQ(map, (std::vector<uint8_t>{0x81, 0x03}));
    cmcIcfFile::SetMapBits(map, 8, 1, false);
    EXPECT_EQ(map, (std::vector<uint8_t>{0x81, 0x02}));
    // A range reaching past bit 15, starting below 0, empty or huge changes nothing, not even the
    // bits of it that lie inside the map.
    for (auto [first, count] : {std::pair{15, 2}, {-1, 2}, {0, 0}, {1, INT32_MAX}}) {
        cmcIcfFile::SetMapBits(map, first, count, true);
        EXPECT_EQ(map, (std::vector<uint8_t>{0x81, 0x02})) << first << "+" << count;
    }
}

TEST_F(IcfFile, BindingAnImageRequiresAllOfIt) {
    cmcEeprom small;
    small.SetSize(10);
    icf.SetImage(&small);
    // Binding marks all 10 bytes of the image as required, bits 0-9, and clears the read map.
    EXPECT_EQ(icf.RequiredMap(), (std::vector<uint8_t>{0xFF, 0x03}));
    EXPECT_EQ(icf.ReadMap(), (std::vector<uint8_t>{0x00, 0x00}));
}

TEST_F(IcfFile, CoverageWithoutAListOrImageIsMissingData) {
    // No list, or no bound image, counts as missing data (7), while an empty list is met at once.
    EXPECT_EQ(icf.CheckCoverage(nullptr), 7);
    cmcIcfFile unbound;
    RangeList all = {{0, 0}};
    EXPECT_EQ(unbound.CheckCoverage(&all), 7);
    // An empty list asks for nothing, which nothing read matches.
    RangeList none = {kRangeListEnd};
    EXPECT_EQ(icf.CheckCoverage(&none), 0);
}

TEST(RangeList, EndsAtTheFirstReversedOrInvalidPair) {
    struct Case {
        RangeList list;
        size_t used;
    } cases[] = {
        {{{0, 9}, {20, 20}}, 2},   {{{0, 9}, kRangeListEnd, {20, 30}}, 1},
        {{{-1, 4}, {0, 1}}, 0},    {{{0, 1}, {250, 256}}, 1},
        {{{0, 1}, {256, 256}}, 1}, {{}, 0},
    };
    // Counting stops at the end mark, a negative or reversed pair, or a pair reaching the image
    // size. So {250, 256} in a 256-byte image ends the list.
    for (const Case& c : cases)
        EXPECT_EQ(RangesInUse(c.list, 256).size(), c.used);
}

// Save writes exactly this format, whatever the image size.
TEST_F(IcfFile, SaveWritesHeaderCommentRevisionAndLinesCutAt16ByteBoundaries) {
    cmcEeprom big;
    big.SetSize(0xFF80);
    for (int32_t a = 0; a < big.GetSize(); ++a)
        big.SetByte(a, Pattern(a));
    icf.SetImage(&big);
    icf.SetCode1(0x4410);
    icf.SetCode2(0x00AB);
    icf.SetComment("Two\r\nlines\nhere");
    icf.SetMapRev(1);
    std::string path = dir.File("out.icf");

    // 0x07-0x24 is cut at 0x10 and 0x20 into lines of 9, 16 and 5 bytes. The pair after the end
    // mark is never written. Each line break in the comment becomes one space.
    EXPECT_EQ(icf.Save(path, {{0x0007, 0x0024}, {0xFF7F, 0xFF7F}, kRangeListEnd, {0x30, 0x30}}), 0);

    auto hex = [](int32_t first, int32_t n) {
        std::string s;
        char buf[3];
        for (int32_t a = first; a < first + n; ++a) {
            std::snprintf(buf, sizeof buf, "%02X", Pattern(a));
            s += buf;
        }
        return s;
    };
    std::string expected = "441000AB\r\n"
                           "#Comment=Two lines here\r\n"
                           "#MapRev=1\r\n"
                           "000709" +
                           hex(0x07, 9) +
                           "\r\n"
                           "001010" +
                           hex(0x10, 16) +
                           "\r\n"
                           "002005" +
                           hex(0x20, 5) +
                           "\r\n"
                           "FF7F01" +
                           hex(0xFF7F, 1) + "\r\n";
    EXPECT_EQ(TempDir::ReadFile(path), expected);
    EXPECT_TRUE(boxes.Log().empty());
}

TEST_F(IcfFile, SaveThenLoadGivesTheSameImage) {
    cmcEeprom saved, loaded;
    saved.SetSize(0xFF80);
    uint32_t x = 12345;
    for (int32_t a = 0; a < saved.GetSize(); ++a) {
        // A fixed-seed linear congruential sequence fills the image, so every address holds a
        // reproducible value.
        x = x * 1103515245u + 12345u;
        saved.SetByte(a, static_cast<uint8_t>(x >> 16));
    }
    loaded.SetSize(0xFF80);
    const RangeList all = {{0, 0xFF7F}};
    std::string path = dir.File("round.icf");

    icf.SetImage(&saved);
    icf.SetMapRev(1);
    ASSERT_EQ(icf.Save(path, all), 0);
    icf.SetImage(&loaded);
    // The revision is reset before loading, so the 1 read back must come from the file.
    icf.SetMapRev(-1);
    EXPECT_EQ(icf.Load(path, &all), 0);
    EXPECT_EQ(icf.GetMapRev(), 1);
    EXPECT_TRUE(loaded.IsEqual(saved));
}

TEST_F(IcfFile, SaveReplacesAnExistingFile) {
    std::string path = dir.File("data.icf");
    TempDir::WriteFile(path, "old contents, longer than the new file will be ............................");
    ASSERT_EQ(icf.Save(path, {{0, 0}}), 0);
    // An unset comment and revision -1 are still written, and the unwritten image byte is 0x5A.
    EXPECT_EQ(TempDir::ReadFile(path), "44100000\r\n#Comment=\r\n#MapRev=-1\r\n0000015A\r\n");
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"data.icf"});
}

// A reader takes no longer line than kLongestLine: the writer cuts the comment to fit.
TEST_F(IcfFile, ALongCommentIsCutToTheLongestLine) {
    icf.SetComment(std::string(2000, 'c'));
    const std::string path = dir.File("long.icf");
    ASSERT_EQ(icf.Save(path, {{0, 0}}), 0);
    // "#Comment=" takes 9 characters, so the comment is cut to leave the whole line kLongestLine
    // long, and the file loads back.
    EXPECT_EQ(TempDir::ReadFile(path),
              "44100000\r\n#Comment=" + std::string(cmcIcfFile::kLongestLine - 9, 'c') +
                  "\r\n#MapRev=-1\r\n0000015A\r\n");
    EXPECT_EQ(icf.Load(path), 0);
}

TEST_F(IcfFile, FailedSaveLeavesTheOldFileAsItWas) {
    const std::string old = "44100000\r\n#Comment=old\r\n";
    std::string path = dir.File("data.icf");
    TempDir::WriteFile(path, old);

    // The disk fills part way through: writes beyond 100 bytes fail.
    boxes.Expect("", plat::IDOK);
    // RLIMIT_FSIZE fails writes past 100 bytes. SIGXFSZ is ignored, so the write returns an error
    // instead of ending the process. Both are restored before any check.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &small);
    int result = icf.Save(path, {{0, 255}});
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldSignal);
    // The save fails with 2, the old contents stay, and no other file is left in the folder.
    EXPECT_EQ(result, 2);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log()[0].text, BoxText(2, path, "System: File too large.", FileAction::kSave));
    EXPECT_EQ(TempDir::ReadFile(path), old);
    EXPECT_EQ(TempDir::Names(dir.Path()), std::vector<std::string>{"data.icf"});
}

TEST_F(IcfFile, SaveRefusesAddressesTheFormatCannotHold) {
    cmcEeprom big;
    big.SetSize(0x10010);
    icf.SetImage(&big);
    std::string path = dir.File("big.icf");
    boxes.Expect("", plat::IDOK);
    // 0x10005 does not fit four hex digits, so the save fails with 2 before any file is created.
    EXPECT_EQ(icf.Save(path, {{0xFFF0, 0x10005}}), 2);
    ExpectBoxFor(2, FileAction::kSave);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IcfFile, SaveIntoAMissingFolderCannotOpen) {
    boxes.Expect("", plat::IDOK);
    icf.SetBoxCaption("Saver");
    // A folder that does not exist fails to open (1), and the box uses the save head.
    EXPECT_EQ(icf.Save(dir.File("none/x.icf"), {{0, 1}}), 1);
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log()[0].caption, "Saver");
    EXPECT_EQ(boxes.Log()[0].text,
              BoxText(1, dir.File("none/x.icf"), "System: No such file or directory.", FileAction::kSave));
}

TEST_F(IcfFile, MessageBoxPerResultCode) {
    for (int code = -1; code <= 10; ++code) {
        boxes = plat::ScriptedMessageBox();
        // Only codes 1 to 9 show a box: a warning with one OK button.
        bool shows = code >= 1 && code <= 9;
        if (shows) boxes.Expect("", plat::IDOK);
        ShowFileErrorMessage(code, "Title");
        if (!shows) {
            EXPECT_TRUE(boxes.Log().empty()) << code;
            continue;
        }
        ASSERT_EQ(boxes.Log().size(), 1u) << code;
        EXPECT_EQ(boxes.Log()[0].text, BoxText(code));
        EXPECT_EQ(boxes.Log()[0].caption, "Title");
        EXPECT_EQ(boxes.Log()[0].flags, plat::MB_OK | plat::MB_ICONWARNING);
    }
}

TEST(IcfFileShippedTexts, EveryFileMessageHasAText) {
    cmcGTex shipped;
    // The shipped text file is loaded from the build's binary directory. SetFile returns 1 on
    // success.
    ASSERT_EQ(shipped.SetFile(std::string(TOLVANE_BIN_DIR) + "/QT4410R.OVL"), 1);
    ScopedTextTable useTexts(shipped);
    EXPECT_FALSE(shipped.GetText("GI_Sys_AppTitle").empty());
    EXPECT_FALSE(shipped.GetText("GI_Mess_FileErr_Headline").empty());
    EXPECT_FALSE(shipped.GetText("GI_AppMess_FileErr_SaveHeadline").empty());
    for (int line = 0; line < 3; ++line)
        EXPECT_FALSE(shipped.GetTextLine("GI_AppMess_FileSave_Owner", line).empty()) << line;
    EXPECT_NE(shipped.GetTextLine("GI_AppMess_FileSave_Owner", 1).find("%s"), std::string::npos);
    for (int code = 1; code <= 9; ++code) {
        std::string text = GetMultiLineText(shipped, kFileKeys[code]);
        EXPECT_FALSE(text.empty()) << kFileKeys[code];
        plat::ScriptedMessageBox boxes;
        plat::ScopedMessageBoxes useBoxes(&boxes);
        // The box must show exactly the multi-line text of the code's key.
        boxes.Expect(text, plat::IDOK);
        ShowFileErrorMessage(code, "Title");
        EXPECT_TRUE(boxes.Done());
    }
}

TEST(IcfFileTexts, AMessageWithoutATextTableIsFatal) {
    testsupport::ScopedStartupObjects startup;
    gGTex = nullptr;
    // Showing a message with no text table throws plat::FatalError.
    EXPECT_THROW(ShowFileErrorMessage(1, "Title"), plat::FatalError);
}

} // namespace
