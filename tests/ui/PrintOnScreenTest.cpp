// A printed page and the printing dialog as a user sees them: page 1 of the
// PDF rendered by pdftoppm, and the dialog grabbed while the job runs. Under
// Xvfb the pictures are kept in $TOLVANE_PNG_DIR when it is set.
#include "cells/RadioFont.h"
#include "tests/support/BankFill.h"
#include "tests/ui/PrintFixture.h"
#include "tests/ui/ScreenGrab.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using uitest::PrintFixture;

class PrintOnScreenTest : public PrintFixture {
protected:
    // Share of the picture's pixels that are dark.
    static double Ink(const QImage& image) {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++dark;
        return static_cast<double>(dark) / (image.width() * image.height());
    }
};

TEST_F(PrintOnScreenTest, PageOneOfTheSheetAndThePrintingDialog) {
    FillBank(0, 12);
    // Names in the radio's dots, drawn on paper at a text row a name.
    for (int32_t row = 0; row < 12; ++row)
        testsupport::NameChannel(Doc().WorkingImage(), row, "CHANNEL " + std::to_string(row + 1));
    Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    Window().Print(0);
    QDialog* dialog = Window().PrintJob().Dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage box = dialog->grab().toImage();
    uitest::SavePicture(box, "print17-dialog");
    const QPushButton* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(dialog->rect().contains(cancel->geometry())) << "the button lies inside the dialog";
    EXPECT_GT(Ink(box), 0.001) << "the label and the button show";
    RunJob();

    const std::string stem = (uitest::PictureDir() + "/print17-page").toStdString();
    std::filesystem::copy_file(pdf_, stem + ".pdf", std::filesystem::copy_options::overwrite_existing);
    Run("pdftoppm -png -r 50 -f 1 -l 1 -singlefile '" + pdf_ + "' '" + stem + "'");
    // The same page large enough to see the dots of the names.
    Run("pdftoppm -png -r 150 -f 1 -l 1 -singlefile '" + pdf_ + "' '" + stem + "-150'");
    const QImage page(QString::fromStdString(stem + ".png"));
    ASSERT_FALSE(page.isNull());
    // A4 across at 50 dpi, with the header, the rules, the cells and the footer in ink.
    EXPECT_NEAR(page.width(), 585, 2);
    EXPECT_NEAR(page.height(), 413, 2);
    const double ink = Ink(page);
    EXPECT_GT(ink, 0.005);
    EXPECT_LT(ink, 0.5);
}

// A bank of ten named channels as a customer gets it, on a handheld and a
// mobile, in the small and the large glyphs: page 1 of the PDF read back
// at 150 dpi. Each row's name, in the radio's dots, stands at least as tall
// as its receive frequency's digits; nothing but the frame's thin bands is
// filled black; the cells reach across most of the page.
TEST_F(PrintOnScreenTest, TenNamedChannelsPrintNamesAsTallAsTheirFrequencies) {
    constexpr int kDpi = 150;
    constexpr int32_t kChannels = 10;
    for (const int32_t model : {0, 5}) {
        for (const bool large : {false, true}) {
            const std::string which = "model " + std::to_string(model) + (large ? ", large" : ", small");
            SCOPED_TRACE(which);
            LoadModel(model);
            cmcEeprom& image = Doc().WorkingImage();
            image.SetByte(kDisplayFlagsByte,
                          static_cast<uint8_t>(large ? image.GetByte(kDisplayFlagsByte) | kLargeGlyphBit
                                                     : image.GetByte(kDisplayFlagsByte) & ~kLargeGlyphBit));
            gEvMan->Send(evDataReloaded);
            Settle();
            FillBank(0, kChannels);
            const int32_t first = GetBankFirstChannel(image, 0);
            for (int32_t row = 0; row < kChannels; ++row)
                testsupport::NameChannel(image, first + row, "CHANNEL " + std::to_string(row + 1));
            Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
            Print(0);
            ASSERT_GE(PageCount(), 1);
            ASSERT_LE(PageCount(), 2);

            const std::string stem = (uitest::PictureDir() + "/print-names-model" + QString::number(model) +
                                      (large ? "-large" : "-small"))
                                         .toStdString();
            Run("pdftoppm -png -r " + std::to_string(kDpi) + " -f 1 -l 1 -singlefile '" + pdf_ + "' '" +
                stem + "'");
            const QImage page =
                QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(page.isNull());
            // Ink is black: the headings' dark grey is no ink.
            const auto dark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 48; };
            const auto px = [](double points) { return static_cast<int>(points * kDpi / 72.0); };
            // The rows of dark pixels between x0 and x1, from y0 to y1: how tall the ink stands.
            const auto inkHeight = [&](int x0, int x1, int y0, int y1) {
                int top = -1, bottom = -1;
                for (int y = std::max(0, y0); y < std::min(page.height(), y1); ++y)
                    for (int x = std::max(0, x0); x < std::min(page.width(), x1); ++x)
                        if (dark(x, y)) {
                            if (top < 0) top = y;
                            bottom = y;
                            break;
                        }
                return top < 0 ? 0 : bottom - top + 1;
            };

            const std::vector<Word> words = Words(1);
            std::vector<const Word*> freqs;
            for (int32_t row = 0; row < kChannels; ++row) {
                const Word* w = Find(words, FreqText(0, row));
                ASSERT_NE(w, nullptr) << FreqText(0, row);
                freqs.push_back(w);
            }
            const double pitch = (freqs.back()->yMin - freqs.front()->yMin) / (kChannels - 1);
            ASSERT_GT(pitch, 0);
            for (int32_t row = 0; row < kChannels; ++row) {
                SCOPED_TRACE("row " + std::to_string(row));
                const Word& f = *freqs[static_cast<size_t>(row)];
                const double mid = (f.yMin + f.yMax) / 2;
                // The name stands between the row's number, the last word
                // before the frequency on its line, and the frequency.
                const Word* number = nullptr;
                for (const Word& w : words)
                    if (w.yMin < mid && w.yMax > mid && w.xMax < f.xMin && (!number || w.xMax > number->xMax))
                        number = &w;
                ASSERT_NE(number, nullptr);
                const int y0 = px(mid - pitch / 2) + 1, y1 = px(mid + pitch / 2) - 1;
                const int digits = inkHeight(px(f.xMin), px(f.xMax), y0, y1);
                const int name = inkHeight(px(number->xMax) + 2, px(f.xMin) - 2, y0, y1);
                EXPECT_GT(digits, 0);
                EXPECT_GE(name, digits) << "the name's dots beside the frequency's digits";
            }

            // Filled black: a block of 8 by 12 pixels (a twentieth of an
            // inch by a twelfth) all in black ink. Strokes of text and of the
            // glyphs' dots are thinner, the frame's bands lower; the headings'
            // dark grey is no black.
            int solid = 0;
            for (int y = 0; y + 12 <= page.height(); y += 2)
                for (int x = 0; x + 8 <= page.width(); x += 2) {
                    bool all = true;
                    for (int dy = 0; dy < 12 && all; ++dy)
                        for (int dx = 0; dx < 8 && all; ++dx)
                            all = dark(x + dx, y + dy);
                    solid += all;
                }
            EXPECT_EQ(solid, 0) << "a black fill on the page";
            // The cells reach across the page: the furthest ink right of the
            // frequencies' column, below the header, past three quarters of it.
            int right = 0;
            for (int y = px(freqs.front()->yMin); y < px(freqs.back()->yMax); ++y)
                for (int x = page.width() - 1; x > right; --x)
                    if (dark(x, y)) {
                        right = x;
                        break;
                    }
            EXPECT_GT(right, page.width() * 3 / 4) << which;
        }
    }
}

} // namespace
