/*
 * Tests the text helpers: taking a field by one separator or by any of a set, skipping, trimming
 * and removing blanks, checking character classes, and the script block that splits a head word
 * from its comma-separated arguments. A fixture installs a double-byte code page for its tests and
 * clears it afterwards. Under that code page the split and trim helpers must treat a lead byte and
 * its trail byte as one character, even when the trail byte equals a separator or a blank.
 */
#include "foundation/TextUtil.h"
#include "foundation/cmcScrBlock.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Fields are counted from 0 between separators, so "a,,b" has three fields: "a", "" and "b". An
// index past the last field or below zero gives nullopt. Empty text still has one empty field at
// index 0.
TEST(GetField, SplitsAtTheSeparator) {
    struct Case {
        const char* text;
        int n;
        std::optional<std::string> field;
    } cases[] = {
        {"a,,b", 0, "a"},           {"a,,b", 1, ""}, {"a,,b", 2, "b"},      {"a,,b", 3, std::nullopt},
        {"a,,b", -1, std::nullopt}, {"", 0, ""},     {"", 1, std::nullopt}, {"a,", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.text, ',', c.n), c.field) << c.text << " #" << c.n;
}

TEST(GetField, AnyOfASetOfSeparators) {
    EXPECT_EQ(GetFieldAnyOf("a;b,c", ",;", 1), "b");
    EXPECT_EQ(GetFieldAnyOf("a;b,c", ",;", 2), "c");
    EXPECT_EQ(GetFieldAnyOf("a;b,c", ",", 0), "a;b");
    EXPECT_EQ(SplitFields("a;b,c", ",;"), (std::vector<std::string>{"a", "b", "c"}));
}

// Lead bytes 0x81-0x9F: "\x82," is one double-byte character whose trail byte is a comma.
class DoubleByteText : public ::testing::Test {
protected:
    // The code page is installed for each test and cleared in TearDown, so tests outside this
    // fixture see single-byte text.
    void SetUp() override { plat::SetCodePage(&page_); }
    void TearDown() override { plat::SetCodePage(nullptr); }
    plat::DoubleByteCodePage page_;
};

TEST_F(DoubleByteText, TrailByteEqualToTheSeparatorDoesNotSplit) {
    // Here \x82 is a lead byte, so "\x82," is one character and the first real comma follows B.
    // Field 0 is therefore "A\x82,B" and field 1 is "C".
    EXPECT_EQ(GetField("A\x82,B,C", ',', 0), "A\x82,B");
    EXPECT_EQ(GetField("A\x82,B,C", ',', 1), "C");
    EXPECT_EQ(GetField("A\x82,B,C", ',', 2), std::nullopt);
    // The semicolon right after \x82 is its trail byte, so the fields are "\x82;x" and "y".
    EXPECT_EQ(GetFieldAnyOf("\x82;x;y", ";", 1), "y");
}

TEST_F(DoubleByteText, TrailingBlankOfADoubleByteCharacterStays) {
    std::string text = " ab\x82  ";
    // The last \x82 takes the first blank after it as its trail byte, so only the final blank is
    // trimmed.
    EXPECT_EQ(TrimBlanks(text), "ab\x82 ");
}

TEST_F(DoubleByteText, ScriptArgumentsSplitOnlyAtRealCommas) {
    cmcScrBlock block("CMD \x82,x, y");
    EXPECT_EQ(block.Text(), "CMD");
    ASSERT_EQ(block.Count(), 2);
    EXPECT_EQ(block.Word(0), "\x82,x");
    EXPECT_EQ(block.Word(1), "y");
}

TEST(Blanks, SkipTrimAndRemove) {
    // SkipBlanks returns the number of leading spaces and tabs: 3 here. For an all-blank text it
    // returns the text's length.
    EXPECT_EQ(SkipBlanks(" \t x "), 3u);
    EXPECT_EQ(SkipBlanks("  "), 2u);
    struct Case {
        std::string text, trimmed, removed;
    } cases[] = {
        {" \ta b\t ", "a b", "ab"},
        {"", "", ""},
        {" \t ", "", ""},
        {"x", "x", "x"},
    };
    for (Case c : cases) {
        std::string text = c.text;
        EXPECT_EQ(TrimBlanks(text), c.trimmed);
        // The text is restored from the case so that RemoveBlanks starts from the same input
        // TrimBlanks was given.
        text = c.text;
        EXPECT_EQ(RemoveBlanks(text), c.removed);
    }
}

TEST(CharacterTests, PrintableAndInRange) {
    // IsPrintable accepts 32 to 126, and InRange includes both of its bounds.
    EXPECT_FALSE(IsPrintable(31));
    EXPECT_TRUE(IsPrintable(32));
    EXPECT_TRUE(IsPrintable(126));
    EXPECT_FALSE(IsPrintable(127));
    EXPECT_TRUE(InRange(5, 5, 9));
    EXPECT_TRUE(InRange(9, 5, 9));
    EXPECT_FALSE(InRange(10, 5, 9));
    EXPECT_FALSE(InRange(4, 5, 9));
}

TEST(cmcScrBlock, HeadWordAndTrimmedArguments) {
    // The head word ends at the first blank. The rest splits at commas, with the blanks around
    // each argument trimmed. Word outside 0..Count()-1 gives "".
    cmcScrBlock block("CMD a , b,c");
    EXPECT_EQ(block.Text(), "CMD");
    ASSERT_EQ(block.Count(), 3);
    EXPECT_EQ(block.Word(0), "a");
    EXPECT_EQ(block.Word(1), "b");
    EXPECT_EQ(block.Word(2), "c");
    EXPECT_EQ(block.Word(3), "");
    EXPECT_EQ(block.Word(-1), "");

    // With no blank in the trimmed text, the whole of it, comma included, is the head word.
    cmcScrBlock bare("\tCMD,x\t");
    EXPECT_EQ(bare.Text(), "CMD,x");
    EXPECT_EQ(bare.Count(), 0) << "no blank, no arguments";
}

} // namespace
