// Bank 1 of each radio class with twenty named channels, in the main window
// at its default 800 x 600, as the screen shows it: a handheld's sheet holds
// as many rows as the mobile's, and each name is read back from the screen's
// pixels through the built-in glyphs. Under Xvfb the pictures are kept in
// $TOLVANE_PNG_DIR when it is set.
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/RadioFont.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/support/BankFill.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using uitest::AppFixture;

constexpr int32_t kChannels = 20;
constexpr int32_t kNameChars = 12;

// Row r's name, cut to a name field of width characters.
std::string NameOf(int32_t row, size_t width) {
    static const char* const names[] = {"SIM VHF ", "Dispatch ", "FIRE GRND ", "Yard ", "OPS-"};
    return (names[row % 5] + std::to_string(row + 1)).substr(0, width);
}

class NameRowsOnScreenTest : public AppFixture {
protected:
    struct Seen {
        int rows = 0;                   // data rows wholly inside the sheet's view
        std::vector<std::string> names; // read from the pixels, one a row
        int nameRowHeight = 0;
        size_t nameWidth = 0;
    };

    // Shows bank 1 of the model with its named channels in a fresh main
    // form, grabs the form from the screen and reads what it shows.
    Seen Show(int32_t model) {
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        TForm1 form(Window());
        // The tree keeps the nodes of the model's class.
        gEvMan->Send(evDataReloaded);
        Seen seen;
        seen.nameWidth = datCh(&Doc().WorkingImage()).name.size();
        testsupport::FillBank(Doc().WorkingImage(), 0, kChannels);
        const int32_t first = GetBankFirstChannel(Doc().WorkingImage(), 0);
        for (int32_t row = 0; row < kChannels; ++row)
            testsupport::NameChannel(Doc().WorkingImage(), first + row, NameOf(row, seen.nameWidth));
        gEvMan->Send(evRebuildTree);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        const std::string link =
            cuiTree::LinkOf(Window().Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0));
        Window().OpenSheet(link);
        scheduler_.Advance(300);
        QApplication::processEvents();
        cuiSheet* sheet = Window().Sheet();
        EXPECT_NE(sheet, nullptr);
        if (!sheet) return seen;
        EXPECT_EQ(form.size(), QSize(800, 600));
        const QImage shot = uitest::GrabClientArea(form, QString("name-rows-model%1").arg(model));

        cuiGrid& grid = *sheet->Grid();
        const int32_t nameCol = NameColumn(*sheet);
        EXPECT_GE(nameCol, 0);
        if (nameCol < 0) return seen;
        const GlyphFormat format = CurrentGlyphFormat(InstalledCellEngine().Host().Image());
        for (int32_t row = grid.FixedRows(); row < grid.RowCount(); ++row) {
            const QRect cell = grid.CellRect(nameCol, row);
            if (cell.isEmpty() || cell.bottom() >= grid.viewport()->height()) break;
            ++seen.rows;
            seen.nameRowHeight = cell.height();
            const QRect onForm(grid.viewport()->mapTo(&form, cell.topLeft()), cell.size());
            seen.names.push_back(ReadName(shot, onForm, format));
        }
        return seen;
    }

    // The column whose header reads "Name".
    static int32_t NameColumn(cuiSheet& sheet) {
        for (int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, sheet.Grid()->FixedRows() - 1).GetCaption() == "Name") return c;
        return -1;
    }

    // The text a name cell shows: the glyph boxes laid out as the
    // radio-display painter lays out a line of twelve characters at its left,
    // each dot taken where its middle is, and each box matched against the
    // printable characters' built-in glyphs; '?' where none or several match.
    static std::string ReadName(const QImage& shot, const QRect& cell, const GlyphFormat& f) {
        const auto cut = [](int size, int unit) { return size >= unit ? size / unit * unit : size; };
        const int available = cell.height() - 2;
        int height = cut(available, f.height);
        int width = cut((cell.width() - 2) / kNameChars, f.width);
        width = std::min(width, f.width * height / f.height);
        height = std::min(height, width * f.height / f.width);
        const int left = cell.left() + 1;
        const int top = cell.top() + (available - height) / 2 + 1;
        const QColor back(shot.pixel(cell.left(), cell.top() + cell.height() / 2));
        const auto ink = [&](int x, int y) {
            const QColor c(shot.pixel(x, y));
            return std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                       std::abs(c.blue() - back.blue()) >
                   200;
        };
        std::string text;
        for (int i = 0; i < kNameChars; ++i) {
            const int x = left + i * (width + 1);
            std::vector<bool> dots;
            for (int c = 0; c < f.width; ++c)
                for (int r = 0; r < f.height; ++r)
                    dots.push_back(ink(x + (c * width / f.width + (c + 1) * width / f.width) / 2,
                                       top + (r * height / f.height + (r + 1) * height / f.height) / 2));
            char found = '?';
            int matches = 0;
            for (int code = 32; code <= 126; ++code) {
                const GlyphBytes& glyph = BuiltInGlyph(static_cast<uint8_t>(code));
                bool same = true;
                for (int c = 0; c < f.width && same; ++c)
                    for (int r = 0; r < f.height && same; ++r)
                        same = GlyphDot(glyph, f, c, r) == dots[static_cast<size_t>(c * f.height + r)];
                if (same) {
                    found = static_cast<char>(code);
                    ++matches;
                }
            }
            text += matches == 1 ? found : '?';
        }
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

// Each class: the handheld (model c) beside the mobile (model c + 5).
class NameRowsByClass : public NameRowsOnScreenTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(NameRowsByClass, AHandheldsBankShowsAsManyRowsAsTheMobilesAndEveryNameReadsBack) {
    Start();
    const int32_t handheld = GetParam();
    const Seen hand = Show(handheld);
    const Seen mobile = Show(handheld + 5);
    EXPECT_GE(mobile.rows, 12) << "the mobile's sheet as dense as it always was";
    EXPECT_GE(hand.rows, mobile.rows);
    EXPECT_LE(hand.nameRowHeight, mobile.nameRowHeight);
    for (const Seen* seen : {&hand, &mobile}) {
        ASSERT_GT(seen->rows, 0);
        for (size_t row = 0; row < seen->names.size(); ++row)
            EXPECT_EQ(seen->names[row], NameOf(static_cast<int32_t>(row), seen->nameWidth)) << "row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, NameRowsByClass, ::testing::Values(0, 1, 2, 3, 4));

// The View menu's font sizes, Small to Extra large: a named row grows with
// the text, at whole pixels a dot, and at the Normal size a handheld's is no
// taller than the mobile's of its class.
TEST_F(NameRowsOnScreenTest, NamedRowsFollowTheFontSize) {
    Start();
    TForm1 form(Window());
    QWidget hidden;
    const int32_t percents[] = {90, 100, 125, 150};
    std::vector<int> heights[2];
    for (const int32_t model : {0, 5}) {
        gEnviron->ModelType = model;
        Doc().LoadStartupData();
        gEvMan->Send(evDataReloaded);
        testsupport::FillBank(Doc().WorkingImage(), 0, 1);
        const std::string link =
            cuiTree::LinkOf(Window().Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0));
        for (const int32_t percent : percents) {
            gEnviron->FontSizePercentage = percent;
            std::unique_ptr<cuiSheet> sheet = Window().CreateSheet(&hidden, link);
            sheet->Build();
            heights[model == 0 ? 0 : 1].push_back(sheet->Grid()->RowHeight(sheet->Grid()->FixedRows()));
        }
    }
    EXPECT_LE(heights[0][1], heights[1][1]) << "handheld beside mobile";
    for (const std::vector<int>& rows : heights) {
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
        // Normal to Extra large: half as much text again takes taller rows.
        EXPECT_GT(rows[3], rows[1]);
    }
}

} // namespace
