/*
 * Tests text cells: EditTextCell stores edited text in a fixed-width byte field and opens the text
 * editor; PaintTextCell draws each glyph dot as a filled rectangle. UserCharCell packs the
 * character editor's dots into the image's glyph records and reopens them. The RadioFont checks
 * cover the built-in glyphs. Each test fills a Request, runs it through ProgramState::Run, and
 * reads the outcome from the request's displayText and out, the image bytes, a RecordingCanvas or
 * a RecordingPopupOpener. The display type comes from the model (5 mobile, 0 handheld) and the
 * kLargeGlyphBit of kDisplayFlagsByte.
 */
#include "cells/TextCell.h"
#include "ConvFixture.h"
#include "cells/CellHost.h"
#include "cells/RadioFont.h"
#include "cells/cmcCellObj.h"
#include "image/ImageLayout.h"
#include "tests/support/RecordingPopupOpener.h"
#include "tests/support/TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <string>

using convtest::ProgramState;
using convtest::RecordingCanvas;
using convtest::Request;
using namespace convtest::grid;

namespace {

// All twelve bytes are copied, zeros included, so blank and zero padding compare as different.
std::string Field(const std::array<uint8_t, 12>& f) {
    return std::string(f.begin(), f.end());
}
} // namespace

// Members are built in declaration order: scope comes after state and popups, so it installs the
// recorder as the host's PopupOpener once both exist and removes it first on teardown.
class EditTextCellTest : public ::testing::Test {
protected:
    ProgramState state;
    testsupport::TestEngine cells;
    RecordingPopupOpener popups;
    ScopedHostPart<PopupOpener> scope{state.host, &popups};
};

// The field is pre-filled with '#' so any byte left unwritten shows. "%B0" becomes the byte 0xB0
// and "%%" a single '%'. Text over 12 bytes is cut, and shorter text is padded with blanks or,
// when zero-terminated, with zeros. The shown text drops trailing blanks, so " A B " shows as " A
// B". Commit and pick modes store alike, return 1 and leave out 0.
TEST_F(EditTextCellTest, StoresTheUnescapedTextPaddedOrCutToTheWidth) {
    struct Case {
        const char* text;
        bool zeroTerminated;
        std::string field;
        std::string shown;
    } cases[] = {
        {"ABC", false, "ABC         ", "ABC"},
        {"ABC", true, std::string("ABC\0\0\0\0\0\0\0\0\0", 12), "ABC"},
        {"%B0x%%", false, "\xB0x%         ", "\xB0x%"},
        {"ABCDEFGHIJKLMNOP", false, "ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {" A B ", false, " A B        ", " A B"},
        {"", false, "            ", ""},
    };
    for (const Case& c : cases) {
        for (int32_t mode : {cmcCellCapsule::kModeCommit, cmcCellCapsule::kModePick}) {
            std::array<uint8_t, 12> field;
            field.fill('#');
            Request q = Request::Commit(c.text);
            q.r.mode = mode;
            EXPECT_EQ(EditTextCell(cells.engine, state.Run(q.r), field.data(), 12, c.zeroTerminated, q.out),
                      1)
                << c.text;
            EXPECT_EQ(Field(field), c.field) << c.text;
            EXPECT_EQ(q.r.displayText, c.shown) << c.text;
            EXPECT_EQ(q.out, 0);
        }
    }
}

// A plain key request returns 0, stops the shown text at the first zero byte, and writes nothing
// to the field.
TEST_F(EditTextCellTest, ShowsTheFieldUpToItsFirstZeroByte) {
    std::array<uint8_t, 12> field{'A', 'B', 0, 'C', ' '};
    Request q = Request::Key();
    EXPECT_EQ(EditTextCell(cells.engine, state.Run(q.r), field.data(), 12, false, q.out), 0);
    EXPECT_EQ(q.r.displayText, "AB");
    EXPECT_EQ(field[3], 'C');
}

// Enter, 256 and Backspace open the editor on the field's text without its trailing blanks and
// mark it as opened by Enter. A printable key starts the editor with that key as the whole text.
// Key 7 opens nothing. The editor's maximum length is the field width.
TEST_F(EditTextCellTest, EnterBackspaceAndPrintableKeysOpenTheTextEditor) {
    struct Case {
        int32_t key;
        bool opens;
        const char* text;
        bool byEnter;
    } cases[] = {{kEnter, true, "NAME", true}, {256, true, "NAME", true}, {kBack, true, "NAME", true},
                 {'q', true, "q", false},      {' ', true, " ", false},   {7, false, "", false}};
    for (const Case& c : cases) {
        popups.ClearLog();
        std::array<uint8_t, 12> field;
        field.fill(' ');
        std::copy_n("NAME", 4, field.begin());
        Request q = Request::Key(c.key);
        EXPECT_EQ(EditTextCell(cells.engine, state.Run(q.r), field.data(), 12, false, q.out), 0);
        EXPECT_EQ(q.out, c.opens ? kPopup : 0) << c.key;
        ASSERT_EQ(popups.Log().size(), c.opens ? 1u : 0u) << c.key;
        if (!c.opens) continue;
        const auto& o = popups.Log()[0];
        EXPECT_EQ(o.kind, RecordingPopupOpener::Kind::TextEditor);
        EXPECT_EQ(o.bytes, c.text);
        EXPECT_EQ(o.openedByEnter, c.byEnter);
        EXPECT_EQ(o.maxLength, 12);
    }
    // Without a grid, even Enter opens no editor.
    Request noGrid = Request::NoGrid(kEnter);
    std::array<uint8_t, 12> field{};
    popups.ClearLog();
    EditTextCell(cells.engine, state.Run(noGrid.r), field.data(), 12, false, noGrid.out);
    EXPECT_TRUE(popups.Log().empty());
}

// With a canvas, the text goes onto the canvas and displayText stays empty. Every fill lies inside
// the cell rectangle in the font colour, and EditTextCell draws no frame.
TEST_F(EditTextCellTest, WithACanvasTheTextIsPaintedInsteadOfShown) {
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    RecordingCanvas canvas;
    const CellRect rect{10, 20, 300, 42};
    std::array<uint8_t, 24> field;
    field.fill(' ');
    field[0] = 'I';
    Request q = Request::Key();
    q.r.canvas = &canvas;
    q.r.cellRect = &rect;
    EditTextCell(cells.engine, state.Run(q.r), field.data(), 24, false, q.out);
    EXPECT_EQ(q.r.displayText, "");
    EXPECT_FALSE(canvas.fills.empty());
    for (const auto& f : canvas.fills) {
        EXPECT_GE(f.left, rect.left);
        EXPECT_LE(f.right, rect.right);
        EXPECT_GE(f.top, rect.top);
        EXPECT_LE(f.bottom, rect.bottom);
        EXPECT_EQ(f.color, canvas.fontColor);
    }
    EXPECT_TRUE(canvas.frames.empty());
    EXPECT_EQ(canvas.brush, 0xABCDEFu);
}

// Each painting request shares the fixture's canvas and its 62 by 18 rectangle.
class PaintTextCellTest : public ::testing::Test {
protected:
    // A mobile with large glyphs: 5 x 8 dots.
    ProgramState state{5};
    testsupport::TestEngine cells;
    RecordingCanvas canvas;
    CellRect rect{0, 0, 62, 18};

    Request Painting() {
        Request q = Request::Key();
        q.r.canvas = &canvas;
        q.r.cellRect = &rect;
        return q;
    }
};

TEST_F(PaintTextCellTest, EachDotIsARectangleOfTheCharacterCell) {
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    Request q = Painting();
    // 6 characters: (62 - 2) / 6 = 10 wide; height 16; each dot 2 x 2.
    PaintTextCell(cells.engine, state.Run(q.r), "!", 6, 6, 1, true);
    // '!' is dot rows 0 to 4 and 6 of the middle column; the character is centred
    // vertically, one pixel below the cell's top.
    const int32_t rows[] = {0, 1, 2, 3, 4, 6};
    ASSERT_EQ(canvas.fills.size(), std::size(rows));
    for (size_t i = 0; i < canvas.fills.size(); ++i) {
        const auto& f = canvas.fills[i];
        // Left edge: the 1-pixel margin plus column 2 of the glyph times the 2-pixel dot, giving
        // 5; the right edge is one dot further, at 7.
        EXPECT_EQ(f.left, 1 + 2 * 2);
        EXPECT_EQ(f.right, 1 + 3 * 2);
        // Eight rows of 2 pixels fill the 16 available exactly, so centring adds nothing beyond
        // the 1-pixel margin: row 6 starts at 1 + 12 = 13.
        EXPECT_EQ(f.top, 1 + 2 * rows[i]);
        EXPECT_EQ(f.bottom, f.top + 2);
    }
    ASSERT_EQ(canvas.frames.size(), 1u);
    EXPECT_EQ(canvas.frames[0].color, 0x808080u);
    EXPECT_EQ(canvas.frames[0].left, 1);
    EXPECT_EQ(canvas.frames[0].right, 12);
}

// '!' has six dots, so two characters give 12 fills. With large glyphs, the second character lies
// past the 1-character field and is drawn in 0x008080. Without large glyphs it is left out, and
// every fill keeps the font colour.
TEST_F(PaintTextCellTest, CharactersPastTheFieldAreOliveWithLargeGlyphsAndLeftOutOtherwise) {
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    Request q = Painting();
    PaintTextCell(cells.engine, state.Run(q.r), "!!", 1, 2, 1, false);
    ASSERT_EQ(canvas.fills.size(), 12u);
    EXPECT_EQ(canvas.fills.front().color, canvas.fontColor);
    EXPECT_EQ(canvas.fills.back().color, 0x008080u);

    state.image.SetByte(kDisplayFlagsByte, 0);
    RecordingCanvas small;
    Request s = Painting();
    s.r.canvas = &small;
    PaintTextCell(cells.engine, state.Run(s.r), "!!", 1, 2, 1, false);
    EXPECT_FALSE(small.fills.empty());
    for (const auto& f : small.fills)
        EXPECT_EQ(f.color, small.fontColor);
}

// On paper, any font colour but white inks black, and white stays white.
TEST_F(PaintTextCellTest, PrintingInksBlackUnlessTheTextIsWhite) {
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    for (auto [font, ink] : {std::pair<ColorValue, ColorValue>{0x123456, 0x000000}, {0xFFFFFF, 0xFFFFFF}}) {
        RecordingCanvas c;
        c.fontColor = font;
        Request q = Painting();
        q.r.canvas = &c;
        q.r.markFlags.printing = true;
        PaintTextCell(cells.engine, state.Run(q.r), "!", 1, 1, 1, false);
        ASSERT_FALSE(c.fills.empty());
        EXPECT_EQ(c.fills[0].color, ink);
        EXPECT_EQ(c.brush, 0xABCDEFu);
    }
}

// On paper a name's letters fill the row they print in: the display's rows
// above and below the font's own are left out, unless a user character of
// the name draws in them. On screen the glyph keeps all its rows.
TEST(PaintTextCellOnPaper, TheCharactersFillTheRowLeavingTheDisplaysSpaceOut) {
    ProgramState handheld{0}; // small glyphs: 7 x 32 dots, the font in 14 rows of them
    testsupport::TestEngine cells;
    const GlyphFormat format = GlyphFormatFor(false, false);
    ASSERT_EQ(BuiltInGlyphRows(format).count, 14);
    GlyphBytes user{};
    // One dot in the top row of user character 0, whose record's head and body go to tables 10 and
    // 11.
    SetGlyphDot(user, format, 3, 0, true); // a dot in the glyph's top row
    handheld.image.Write(layout::Table(10).Record(0), user.data(), kGlyphHeadBytes);
    handheld.image.Write(layout::Table(11).Record(0), user.data() + kGlyphHeadBytes, kGlyphBodyBytes);
    const std::string withUser = std::string("H") + static_cast<char>(kFirstUserChar);

    CellRect rect{0, 0, 400, 62};
    // How tall the text's dots stand, from the highest to the lowest.
    const auto ink = [&](bool printing, const std::string& text) {
        RecordingCanvas canvas;
        Request q = Request::Key();
        q.r.canvas = &canvas;
        q.r.cellRect = &rect;
        q.r.markFlags.printing = printing;
        PaintTextCell(cells.engine, handheld.Run(q.r), text, 12, 12, 1, false);
        // The bounds start inverted, so the first fill sets both.
        int32_t top = rect.bottom, bottom = rect.top;
        for (const auto& f : canvas.fills) {
            top = std::min(top, f.top);
            bottom = std::max(bottom, f.bottom);
        }
        return bottom - top;
    };
    // available is 62 - 2 = 60 pixels. On screen, 60 / 32 gives 1 pixel a dot, so H's 14 rows
    // stand 14 high. On paper, 60 / 14 gives 4 pixels a row, so 56. With the user dot, 23 rows
    // give 60 / 23 = 2 pixels, so 46.
    const int32_t available = rect.bottom - rect.top - 2;
    // H stands on all seven rows of the font's letters.
    EXPECT_EQ(ink(false, "H"), 14 * (available / 32)) << "on screen a dot a pixel, the glyph's 32 rows";
    EXPECT_EQ(ink(true, "H"), available / 14 * 14) << "on paper the font's 14 rows fill the row";
    // The user character's dot in row 0 widens the rows printed to 0..22,
    // and they fill the row in their turn.
    EXPECT_EQ(ink(true, withUser), available / 23 * 23);
}

// No canvas is set on the request, so the fixture's canvas is never attached and must stay empty.
TEST_F(PaintTextCellTest, NothingIsDrawnWithoutACanvas) {
    Request q = Request::Key();
    q.r.cellRect = &rect;
    PaintTextCell(cells.engine, state.Run(q.r), "!", 1, 1, 1, true); // must not touch any canvas
    EXPECT_TRUE(canvas.fills.empty());
}

// The editor answers with one '0' or '1' a dot, row by row, at column + row * width. Records lie
// 24 bytes apart from 94246 on a mobile and 49 apart from 94630 on a handheld, here for character
// 3. The target byte is preset to 0xFF, so packing must rewrite all of it. Enter then reopens the
// editor with the same size and dots, which checks the round trip.
TEST(UserCharCell, TheEditorsDotsArePackedIntoTheGlyphOfTheDisplayType) {
    testsupport::TestEngine cells;
    struct Case {
        int32_t model;
        bool large;
        int32_t width, height;
        int32_t dotColumn, dotRow; // the one dot set
        int32_t byte;              // image byte that holds it
        uint8_t value;
    } cases[] = {
        {5, true, 5, 8, 1, 2, 94246 + 24 * 3 + 1, 0x04},       // mobile: head, a byte a column, low bit first
        {5, false, 5, 17, 0, 9, 94246 + 24 * 3 + 6 + 1, 0x02}, // mobile: 3 bytes a column, little-endian
        {0, true, 7, 19, 1, 8, 94630 + 49 * 3 + 3 + 1,
         0x80}, // handheld: body, 3 bytes a column, top bit first
        {0, false, 7, 32, 6, 31, 94630 + 49 * 3 + 21 + 27, 0x01}, // the last byte of the record
    };
    for (const Case& c : cases) {
        ProgramState state(c.model);
        state.image.SetByte(kDisplayFlagsByte, c.large ? kLargeGlyphBit : 0);
        // Leftovers of another display type stay; those of this one go.
        state.image.SetByte(94246 + 24 * 3 + 23, 0xEE);
        state.image.SetByte(c.byte, 0xFF);
        cmcCellObj cell{CloningCellVocabulary()};
        cell.index = 3;
        std::string dots(static_cast<size_t>(c.width * c.height), '0');
        dots[static_cast<size_t>(c.dotColumn + c.dotRow * c.width)] = '1';
        Request q = Request::Key();
        q.r.cell = &cell;
        q.r.mode = cmcCellCapsule::kModePick;
        q.r.editText = dots;
        EXPECT_EQ(UserCharCell(cells.engine, state.Run(q.r), q.out), 1);
        EXPECT_EQ(state.image.GetByte(c.byte), c.value) << c.model << c.large;
        EXPECT_EQ(state.image.GetByte(94246 + 24 * 3 + 23), c.model == 5 && !c.large ? 0 : 0xEE);

        RecordingPopupOpener popups;
        ScopedHostPart<PopupOpener> scope(state.host, &popups);
        Request e = Request::Key(kEnter);
        e.r.cell = &cell;
        EXPECT_EQ(UserCharCell(cells.engine, state.Run(e.r), e.out), 0);
        EXPECT_EQ(e.out, kPopup);
        ASSERT_EQ(popups.Log().size(), 1u);
        const auto& o = popups.Log()[0];
        EXPECT_EQ(o.kind, RecordingPopupOpener::Kind::CharEditor);
        EXPECT_EQ(o.width, c.width);
        EXPECT_EQ(o.height, c.height);
        std::vector<uint8_t> expected(static_cast<size_t>(c.width * c.height), 0);
        expected[static_cast<size_t>(c.dotColumn + c.dotRow * c.width)] = 1;
        EXPECT_EQ(o.dots, expected);
    }
}

// Dots the short answer leaves out count as clear: column 0's byte goes from 0xFF to 0, and column
// 1 gets only its row-0 bit, 0x01.
TEST(UserCharCell, AShortAnswerLeavesTheRemainingDotsClear) {
    testsupport::TestEngine cells;
    ProgramState state(5);
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    state.image.SetByte(94246, 0xFF);
    cmcCellObj cell{CloningCellVocabulary()};
    cell.index = 0;
    Request q = Request::Key();
    q.r.cell = &cell;
    q.r.mode = cmcCellCapsule::kModePick;
    q.r.editText = "01"; // dots (0, 0) and (1, 0): the top row's first two
    EXPECT_EQ(UserCharCell(cells.engine, state.Run(q.r), q.out), 1);
    EXPECT_EQ(state.image.GetByte(94246), 0x00);
    EXPECT_EQ(state.image.GetByte(94246 + 1), 0x01);
}

// At 100% the dot size is 14, and 150% scales it to 21. At 50% it stays 14, so a smaller font does
// not shrink the editor's dots.
TEST(UserCharCell, TheEditorsDotSizeFollowsTheFontSize) {
    testsupport::TestEngine cells;
    for (auto [percent, size] : {std::pair{100, 14}, {150, 21}, {50, 14}}) {
        ProgramState state(0);
        state.Env().FontSizePercentage = percent;
        RecordingPopupOpener popups;
        ScopedHostPart<PopupOpener> scope(state.host, &popups);
        cmcCellObj cell{CloningCellVocabulary()};
        cell.index = 15;
        Request e = Request::Key(kEnter);
        e.r.cell = &cell;
        UserCharCell(cells.engine, state.Run(e.r), e.out);
        ASSERT_EQ(popups.Log().size(), 1u);
        EXPECT_EQ(popups.Log()[0].dotSize, size) << percent;
    }
}

// User character 2 has one dot, so one fill, and one frame around it.
TEST(UserCharCell, PaintsItsCharacterFramed) {
    testsupport::TestEngine cells;
    ProgramState state(5);
    state.image.SetByte(kDisplayFlagsByte, kLargeGlyphBit);
    state.image.SetByte(94246 + 24 * 2, 0x01); // user character 2: one dot
    RecordingCanvas canvas;
    const CellRect rect{0, 0, 40, 18};
    cmcCellObj cell{CloningCellVocabulary()};
    cell.index = 2;
    Request q = Request::Key();
    q.r.cell = &cell;
    q.r.canvas = &canvas;
    q.r.cellRect = &rect;
    UserCharCell(cells.engine, state.Run(q.r), q.out);
    EXPECT_EQ(canvas.fills.size(), 1u);
    EXPECT_EQ(canvas.frames.size(), 1u);
}

// A name is read by its shapes: no two printable characters look alike in
// any display type, and a handheld's small glyphs, shown at a pixel a dot,
// draw every stroke two dots thick across and down.
TEST(RadioFont, PrintableGlyphsDifferAndHandheldSmallStrokesAreEven) {
    // Each glyph is keyed by its full dot pattern in every format. A failed emplace means an
    // earlier code already has that pattern, and at names it.
    for (bool mobile : {true, false})
        for (bool large : {true, false}) {
            const GlyphFormat f = GlyphFormatFor(mobile, large);
            std::map<std::vector<bool>, int> seen;
            for (int code = 32; code <= 126; ++code) {
                const GlyphBytes& g = BuiltInGlyph(static_cast<uint8_t>(code));
                std::vector<bool> dots;
                for (int32_t c = 0; c < f.width; ++c)
                    for (int32_t r = 0; r < f.height; ++r)
                        dots.push_back(GlyphDot(g, f, c, r));
                const auto [at, fresh] = seen.emplace(dots, code);
                EXPECT_TRUE(fresh) << mobile << large << " '" << static_cast<char>(code) << "' looks like '"
                                   << static_cast<char>(at->second) << "'";
            }
        }
    const GlyphFormat f = GlyphFormatFor(false, false);
    const auto on = [&](const GlyphBytes& g, int32_t c, int32_t r) { return GlyphDot(g, f, c, r); };
    // Space (32) has no dots, so the loop starts at 33. In the handheld small format, each set dot
    // needs a set neighbour across and another down.
    for (int code = 33; code <= 126; ++code) {
        const GlyphBytes& g = BuiltInGlyph(static_cast<uint8_t>(code));
        for (int32_t c = 0; c < f.width; ++c)
            for (int32_t r = 0; r < f.height; ++r) {
                if (!on(g, c, r)) continue;
                EXPECT_TRUE(on(g, c - 1, r) || on(g, c + 1, r)) << static_cast<char>(code) << c << "," << r;
                EXPECT_TRUE(on(g, c, r - 1) || on(g, c, r + 1)) << static_cast<char>(code) << c << "," << r;
            }
        // The seventh column is the gap to the next character.
        for (int32_t r = 0; r < f.height; ++r)
            EXPECT_FALSE(on(g, f.width - 1, r)) << static_cast<char>(code);
    }
}

// In every format 'H' has at least one dot, and codes 5 and 20 have none.
TEST(RadioFont, BuiltInGlyphsFitEveryDisplayTypeAndLowCodesAreBlank) {
    for (bool mobile : {true, false})
        for (bool large : {true, false}) {
            const GlyphFormat f = GlyphFormatFor(mobile, large);
            int dots = 0;
            for (int32_t c = 0; c < f.width; ++c)
                for (int32_t r = 0; r < f.height; ++r) {
                    dots += GlyphDot(BuiltInGlyph('H'), f, c, r);
                    EXPECT_FALSE(GlyphDot(BuiltInGlyph(5), f, c, r));
                    EXPECT_FALSE(GlyphDot(BuiltInGlyph(20), f, c, r));
                }
            EXPECT_GT(dots, 0) << mobile << large;
        }
}
