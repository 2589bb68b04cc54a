/*
 * Tests the parser that turns an overlay's cell lines into sheet rows, and the helpers it uses to
 * count cells, split directive groups and read style items. ParseLines wraps the given lines
 * between an "#S_Cells" key and "#End_Of_Ovl" and runs the parser, passing each directive back to
 * the same parser. It reports every row's line index, its select flag and the widest column count.
 * Line indexes count from 0 over the given lines only, so the key line is never row 0. Directives
 * that depend on the model read it from the ProgramState the test has in scope, not from the image
 * argument.
 */
#include "cells/SheetLines.h"

#include "CellTestSupport.h"
#include "ConvFixture.h"
#include "image/ImageLayout.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using celltest::FatalText;

// The rows a list of cell lines (under the key "S_Cells") gives, as their line indexes.
struct Parsed {
    std::vector<int32_t> lines;
    std::vector<bool> select;
    int32_t columns = 0;
};

Parsed ParseLines(const std::vector<std::string>& cellLines, const cmcEeprom* image = nullptr) {
    // The key line and the end marker frame the lines, so the table sees one key that runs to the
    // end of the overlay.
    std::vector<std::string> overlay{"#S_Cells"};
    overlay.insert(overlay.end(), cellLines.begin(), cellLines.end());
    overlay.push_back("#End_Of_Ovl");
    convtest::Table table(overlay);
    SheetLineParser parser;
    parser.image = image;
    // The callback returns each directive to the parser that found it, so Directive acts on the
    // lines in order while Parse runs.
    parser.Parse(*table.get(), "S_Cells", [&](const std::string& d) { parser.Directive(d); });
    Parsed out;
    // There is one entry per row produced, so a repeated line appears once for each pass.
    for (const clsSheeRowAtr& row : parser.rows) {
        out.lines.push_back(row.line);
        out.select.push_back(row.Select());
    }
    out.columns = parser.columns;
    return out;
}

// One parse is run for each case; displayForm is written to layout::kDisplayForm first, and rows
// lists the kept line indexes in order.
struct DirectiveCase {
    const char* name;
    int32_t model;
    uint8_t displayForm; // image byte 93824
    std::vector<std::string> cells;
    std::vector<int32_t> rows;
};

const DirectiveCase kDirectiveCases[] = {
    {"loop of two lines, three times", 0, 0, {":(LoopFrom 3)", "a|", "b|", ":(LoopTo)"}, {1, 2, 1, 2, 1, 2}},
    {"loop of one line", 0, 0, {":(LoopFrom 4)", "L|", ":(LoopTo)"}, {1, 1, 1, 1}},
    {"loop count 0 repeats nothing", 0, 0, {":(LoopFrom 0)", "L|", ":(LoopTo)"}, {1}},
    {"bare LoopFrom sets no loop", 0, 0, {":(LoopFrom)", "L|", ":(LoopTo)"}, {1}},
    {"LoopFrom with a blank only sets no loop", 0, 0, {":(LoopFrom )", "L|", ":(LoopTo)"}, {1}},
    {"a loop is repeated where LoopTo stands", 0, 0, {":(LoopFrom 2)", "a|", ":(LoopTo)", "z|"}, {1, 1, 3}},
    {"Never 2 drops the next two lines", 0, 0, {":(Never 2)", "a|", ":(Never 5)", "b|"}, {3}},
    {"Never alone drops nothing", 0, 0, {":(Never)", "a|", "b|"}, {1, 2}},
    {"Never5 without a blank drops nothing", 0, 0, {":(Never5)", "a|"}, {1}},
    {"a negative count drops nothing", 0, 0, {":(Never -2)", "a|"}, {1}},
    {"Only_NFont on the normal form skips", 0, 0x00, {":(Only_NFont 1)", "n|", "x|"}, {2}},
    {"Only_NFont on the other form keeps", 0, 0x04, {":(Only_NFont 1)", "n|", "x|"}, {1, 2}},
    {"Only_TFont on the other form skips", 0, 0x04, {":(Only_TFont 1)", "t|", "x|"}, {2}},
    {"Only_TFont on the normal form keeps", 0, 0xFB, {":(Only_TFont 1)", "t|", "x|"}, {1, 2}},
    {"unknown directives are ignored", 0, 0, {":(Sometimes 3)", "a|"}, {1}},
    {"text outside the groups is ignored", 0, 0, {": Never 1 (Never 1) x", "a|", "b|"}, {2}},
};

// Each case gets a fresh ProgramState, so no model or image byte carries over from the case before
// it.
TEST(SheetLinesTest, DirectivesAndLoops) {
    for (const DirectiveCase& c : kDirectiveCases) {
        convtest::ProgramState state(c.model);
        state.image.SetByte(layout::kDisplayForm, c.displayForm);
        EXPECT_EQ(ParseLines(c.cells, &state.image).lines, c.rows) << c.name;
    }
}

// Models 0 to 4 keep only the handheld line (index 1), and models 5 to 9 keep only the mobile line
// (index 3).
TEST(SheetLinesTest, HandheldAndMobileLinesFollowTheModel) {
    const std::vector<std::string> cells{":(Only_Handy 1)", "handheld|", ":(Only_Mob 1)", "mobile|"};
    for (int32_t model = 0; model < 10; ++model) {
        convtest::ProgramState state(model);
        const bool mobile = model >= 5;
        EXPECT_EQ(ParseLines(cells).lines, std::vector<int32_t>{mobile ? 3 : 1}) << "model " << model;
    }
}

TEST(SheetLinesTest, SelectFlagFollowsTheDirectivesAndLoops) {
    convtest::ProgramState state;
    // ":(LoopTo)(SelectON)" holds two groups on one line, and both take effect: the loop closes,
    // and selection is back on before the repeated row is emitted.
    const Parsed p = ParseLines({"a|", ":(SelectOFF)", ":(LoopFrom 2)", "b|", ":(LoopTo)(SelectON)", "c|"});
    EXPECT_EQ(p.lines, (std::vector<int32_t>{0, 3, 3, 5}));
    // The repeated row takes the flag that holds where the loop ends.
    EXPECT_EQ(p.select, (std::vector<bool>{true, false, true, true}));
}

// The line with three '|'-ended definitions sets the width, whatever its braced prefix; a line
// with fewer does not lower it.
TEST(SheetLinesTest, ColumnsAreTheWidestLine) {
    convtest::ProgramState state;
    EXPECT_EQ(ParseLines({"a|b|", "{S}a|b|c|", "a|"}).columns, 3);
    // The last definition needs no '|'; an escaped '|' does not end one.
    EXPECT_EQ(CountCells("a|b"), 2);
    // In the source this is a backslash before the first '|', which joins "a\|b" into a single
    // definition.
    EXPECT_EQ(CountCells("a\\|b|"), 1);
}

// Each case yields no row: an empty list, a list cut off by the next key line, or one whose only
// line is dropped by Never.
TEST(SheetLinesTest, NoCellLineIsFatal) {
    convtest::ProgramState state;
    EXPECT_EQ(FatalText([] { ParseLines({}); }), "Illegal Cell assign");
    EXPECT_EQ(FatalText([] { ParseLines({"#Next_Key", "a|"}); }), "Illegal Cell assign");
    EXPECT_EQ(FatalText([] { ParseLines({":(Never 1)", "a|"}); }), "Illegal Cell assign");
}

// A group opens at '(' and ends at the first ')'. An inner '(' is plain text, text between groups
// is skipped, and a trailing '(' that never closes yields nothing.
TEST(SheetLinesTest, GroupsEndAtTheFirstClosingParenthesis) {
    std::vector<std::string> groups;
    ForEachGroup("x(a)(b(c)d)(", [&](const std::string& g) { groups.push_back(g); });
    EXPECT_EQ(groups, (std::vector<std::string>{"a", "b(c"}));

    // In a double-byte page a parenthesis that trails a lead byte is part of a character.
    plat::DoubleByteCodePage page;
    // The code page is a global setting that ForEachGroup reads, so it is set only around the call
    // that needs it.
    plat::SetCodePage(&page);
    groups.clear();
    // Here 0x81 is a lead byte, so the ')' after it belongs to the character and the group runs to
    // the second ')'.
    ForEachGroup("(\x81)x)", [&](const std::string& g) { groups.push_back(g); });
    plat::SetCodePage(nullptr);
    EXPECT_EQ(groups, (std::vector<std::string>{"\x81)x"}));
}

// Each case names the item text, a pointer to the SheetStyle member it should set, and the value
// expected there.
struct StyleCase {
    const char* item;
    int32_t SheetStyle::*field;
    int32_t value;
};

// A bare or non-numeric value gives 0, except that a bare PrintFontRatio gives 100. MultiSelect
// matches only "Line" (2) and "Cell" (1), exactly and with that case; anything else gives 0.
// "Fixed" is not a prefix match for FixedCols.
const StyleCase kStyleCases[] = {
    {"FixedCols=2", &SheetStyle::fixedCols, 2},
    {"FixedRows=1", &SheetStyle::fixedRows, 1},
    {"FixedRows", &SheetStyle::fixedRows, 0},
    {"FixedRows=x", &SheetStyle::fixedRows, 0},
    {"PrintFontRatio=80", &SheetStyle::printFontRatio, 80},
    {"PrintFontRatio", &SheetStyle::printFontRatio, 100},
    {"MultiSelect=Line", &SheetStyle::multiSelect, 2},
    {"MultiSelect=Cell", &SheetStyle::multiSelect, 1},
    {"MultiSelect=cell", &SheetStyle::multiSelect, 0},
    {"MultiSelect=Lines", &SheetStyle::multiSelect, 0},
    {"MultiSelect", &SheetStyle::multiSelect, 0},
    {"Fixed=3", &SheetStyle::fixedCols, 0},
};

TEST(SheetLinesTest, StyleItems) {
    for (const StyleCase& c : kStyleCases) {
        SheetStyle style;
        // A MultiSelect item sets the mode afresh, whatever it was.
        style.multiSelect = 3;
        ApplyStyleItem(style, c.item);
        EXPECT_EQ(style.*c.field, c.value) << c.item;
    }
}

// An empty TitleString leaves no title, and the title keeps everything after the first '=', later
// '=' signs included. A colour name is stored with red in the low byte. An unknown name keeps the
// old colour. In TitleFont the comma fields are read by position: face second, height fourth,
// style sixth. "NoPrints" does not count as NoPrint.
TEST(SheetLinesTest, TitleItems) {
    SheetStyle style;
    ApplyStyleItem(style, "TitleString=");
    EXPECT_FALSE(style.title);
    ApplyStyleItem(style, "TitleString=Bank 1=A");
    EXPECT_EQ(style.title, "Bank 1=A");
    ApplyStyleItem(style, "TitleColor=clRed");
    EXPECT_EQ(style.titleColor, 0x0000FFu);
    ApplyStyleItem(style, "TitleColor=nothing");
    EXPECT_EQ(style.titleColor, 0x0000FFu);
    ApplyStyleItem(style, "TitleFont=,Arial,,-20,,fsBold,");
    ASSERT_TRUE(style.titleFont);
    EXPECT_EQ(style.titleFont->face, "Arial");
    EXPECT_EQ(style.titleFont->height, -20);
    EXPECT_EQ(style.titleFont->style, FontBold);
    ApplyStyleItem(style, "NoPrints");
    EXPECT_FALSE(style.noPrint);
    ApplyStyleItem(style, "NoPrint");
    EXPECT_TRUE(style.noPrint);
}

} // namespace
