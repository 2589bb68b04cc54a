// How much paper a dealer's print of a bank takes: banks of a few channels
// and a full bank, printed into a PDF file at 600 dpi on A4 and counted by
// pdfinfo. Each count is also written to the test's output, to be read
// beside the limit.
#include "foundation/cmcEvMan.h"
#include "tests/ui/PrintFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

using uitest::PrintFixture;

class PrintPagesTest : public PrintFixture {
protected:
    int PrintBank(int32_t channels) {
        FillBank(0, channels);
        for (int32_t row = 0; row < std::min(channels, 20); ++row)
            testsupport::NameChannel(Doc().WorkingImage(), GetBankFirstChannel(Doc().WorkingImage(), 0) + row,
                                     "CHANNEL " + std::to_string(row + 1));
        Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
        Print(0);
        return PageCount();
    }
    static void Report(const std::string& what, int pages) {
        std::cout << "[ pages    ] " << what << ": " << pages << std::endl;
    }
};

// A handheld (the tall glyphs) and a mobile, each with a bank of four and of
// eight channels.
TEST_F(PrintPagesTest, ABankOfAFewChannelsTakesTwoPagesAtMost) {
    for (const int32_t model : {0, 5}) {
        for (const int32_t channels : {4, 8}) {
            LoadModel(model);
            gEvMan->Send(evDataReloaded);
            Settle();
            const int pages = PrintBank(channels);
            Report("model " + std::to_string(model) + ", bank of " + std::to_string(channels), pages);
            EXPECT_GE(pages, 1) << model << " " << channels;
            EXPECT_LE(pages, 2) << model << " " << channels;
            // The names share their page with the channel's frequencies.
            const std::vector<std::string> texts = PageTexts();
            ASSERT_FALSE(texts.empty());
            EXPECT_NE(texts[0].find("Name"), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("Receive"), std::string::npos) << texts[0];
        }
    }
}

TEST_F(PrintPagesTest, AFullBankTakesSeventyPagesAtMost) {
    LoadModel(0);
    gEvMan->Send(evDataReloaded);
    Settle();
    const int pages = PrintBank(512);
    Report("model 0, bank of 512", pages);
    EXPECT_GE(pages, 1);
    EXPECT_LE(pages, 70);
}

} // namespace
