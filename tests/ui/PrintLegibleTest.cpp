// A bank printed as a customer keeps it, on a handheld and two mobiles: the
// pages read back from the PDF by pdftotext and rendered by pdftoppm. A bank
// of six channels takes at most two pages, the table reaches across the
// page, and a heading row printed on dark grey carries white text.
#include "tests/support/BankFill.h"
#include "tests/ui/PrintFixture.h"
#include "tests/ui/ScreenGrab.h"

#include <QImage>

#include <string>
#include <vector>

namespace {

using uitest::PrintFixture;

class PrintLegibleTest : public PrintFixture {
protected:
    // Width over height of the black ink of the name printed left of a
    // frequency, in the row `pitch` points high around it, page 1 rendered
    // at 300 dpi. The rules drawn under the cells are no ink of the name.
    double PrintedNameAspect(const Word& value, double pitch, const std::vector<Word>& words) {
        constexpr int kDpi = 300;
        const std::string stem = dir_.File("name");
        Run("pdftoppm -png -r " + std::to_string(kDpi) + " -f 1 -l 1 -singlefile '" + pdf_ + "' '" + stem +
            "'");
        const QImage page =
            QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
        if (page.isNull()) return 0;
        const double centre = (value.yMin + value.yMax) / 2;
        // The name's cell starts right of the row's channel number.
        double left = 0;
        for (const Word& w : words)
            if (w.xMax < value.xMin && w.yMin < centre && w.yMax > centre) left = std::max(left, w.xMax);
        const auto px = [](double points) { return static_cast<int>(points * kDpi / 72.0); };
        const int x0 = px(left) + 2, x1 = px(value.xMin) - 2;
        const int y0 = px(centre - pitch / 2) + 2, y1 = px(centre + pitch / 2) - 2;
        int top = y1, bottom = y0, first = x1, last = x0;
        for (int y = y0; y < y1; ++y) {
            std::vector<int> ink;
            for (int x = x0; x < x1; ++x)
                if (page.pixelColor(x, y).lightness() < 60) ink.push_back(x);
            if (ink.empty() || static_cast<int>(ink.size()) > (x1 - x0) * 8 / 10) continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            first = std::min(first, ink.front());
            last = std::max(last, ink.back());
        }
        return bottom > top ? static_cast<double>(last - first + 1) / (bottom - top + 1) : 0;
    }
};

TEST_F(PrintLegibleTest, ABankOfSixNamedChannelsPrintsOnAtMostTwoPagesAcrossThePage) {
    constexpr int kDpi = 100;
    constexpr int32_t kChannels = 6;
    const char* names[kChannels] = {"TAC", "GRD", "MED-9", "FIRE 2", "WORKS", "YARD MOBILE"};
    struct Model {
        int32_t index;
        const char* name;
    } models[] = {{0, "lmr-handheld"}, {5, "lmr-mobile"}, {9, "zuro-mobile"}};
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        LoadModel(m.index);
        gEvMan->Send(evDataReloaded);
        Settle();
        FillBank(0, kChannels);
        cmcEeprom& image = Doc().WorkingImage();
        const int32_t first = GetBankFirstChannel(image, 0);
        for (int32_t row = 0; row < kChannels; ++row)
            testsupport::NameChannel(image, first + row, names[row]);
        Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
        Print(0);
        const int pages = PageCount();
        EXPECT_GE(pages, 1);
        EXPECT_LE(pages, 2);

        const std::string stem = (uitest::PictureDir() + "/print-bank-" + m.name).toStdString();
        Run("pdftoppm -png -r " + std::to_string(kDpi) + " '" + pdf_ + "' '" + stem + "'");

        const std::vector<Word> words = Words(1);
        for (int32_t row = 0; row < kChannels; ++row)
            EXPECT_NE(Find(words, FreqText(0, row)), nullptr) << FreqText(0, row);
        // The values print as large as the page's 8-point title: a word's box
        // is as high as the title's.
        const Word* title = Find(words, "Memory");
        const Word* row1 = Find(words, FreqText(0, 0));
        const Word* second = Find(words, FreqText(0, 1));
        ASSERT_TRUE(title && row1 && second);
        EXPECT_GE(row1->Height(), title->Height() * 0.98) << "a frequency at the title's 8 points";
        EXPECT_GE(PrintedNameAspect(*row1, second->yMin - row1->yMin, words), 1.3)
            << "\"TAC\" in the radio's glyphs, its letters as wide as the display draws them";
        // The table reaches across the page: its furthest word past three
        // quarters of the page's width.
        double right = 0;
        for (const Word& w : words)
            right = std::max(right, w.xMax);
        EXPECT_GT(right, PagePoints().width() * 0.75);
    }
}

// Cells coloured on screen (the bank's heading rows) print white on dark
// grey; the channels' own cells stay black on white.
TEST_F(PrintLegibleTest, AColouredHeadingPrintsWhiteOnDarkGrey) {
    FillBank(0, 4);
    Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
    Print(0);
    const std::string stem = (uitest::PictureDir() + "/print-heading").toStdString();
    Run("pdftoppm -png -r 100 -f 1 -l 1 -singlefile '" + pdf_ + "' '" + stem + "'");
    const QImage page = QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    const std::vector<Word> words = Words(1);
    const Word* heading = Find(words, "Receive");
    ASSERT_NE(heading, nullptr);
    const Word* value = Find(words, FreqText(0, 0));
    ASSERT_NE(value, nullptr);
    const auto px = [](double points) { return static_cast<int>(points * 100 / 72.0); };
    struct Count {
        int dark = 0, white = 0, black = 0;
    };
    const auto count = [&](const Word& w) {
        Count n;
        // Inside the word's box, clear of the rules around its cell.
        for (int y = px(w.yMin) + 1; y < px(w.yMax); ++y)
            for (int x = px(w.xMin) + 1; x < px(w.xMax); ++x) {
                const QColor c = page.pixelColor(x, y);
                n.dark += std::abs(c.red() - 0x60) < 8 && std::abs(c.green() - 0x60) < 8;
                n.white += c.lightness() > 230;
                n.black += c.lightness() < 40;
            }
        return n;
    };
    const Count h = count(*heading);
    EXPECT_GT(h.dark, h.white) << "the heading on dark grey";
    EXPECT_GT(h.white, h.black) << "in white letters";
    const Count v = count(*value);
    EXPECT_GT(v.white, v.black) << "a value on the paper's white";
    EXPECT_GT(v.black, 0);
    EXPECT_LT(v.dark * 10, v.white) << "no dark fill behind a value";
}

} // namespace
