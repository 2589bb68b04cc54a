// How much paper a dealer's print of a bank takes: banks of a few channels
// and a full bank, printed into a PDF file at 600 dpi on A4 and counted by
// pdfinfo. Each count is also written to the test's output, to be read
// beside the limit.
#include "foundation/cmcEvMan.h"
#include "tests/ui/PrintFixture.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

namespace {

using uitest::PrintFixture;

// Pages the MDC alias list takes at most.
constexpr int kAliasPages = 6;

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

// Every model, each with a bank of four and of eight channels and with a
// full bank: the handhelds' tall glyphs and the mobiles' short ones, the
// narrow conventional sheets and the wide P25, PMR and Zuro PMR ones.
class PrintBankPagesTest : public PrintPagesTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override {
        LoadModel(GetParam());
        gEvMan->Send(evDataReloaded);
        Settle();
    }
};

TEST_P(PrintBankPagesTest, ABankOfAFewChannelsTakesTwoPagesAtMost) {
    const int32_t model = GetParam();
    for (const int32_t channels : {4, 8}) {
        const int pages = PrintBank(channels);
        Report("model " + std::to_string(model) + ", bank of " + std::to_string(channels), pages);
        EXPECT_GE(pages, 1) << channels;
        EXPECT_LE(pages, 2) << channels;
        // The names share their page with the channel's frequencies.
        const std::vector<std::string> texts = PageTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0].find("Name"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find("Receive"), std::string::npos) << texts[0];
        EXPECT_NE(texts[0].find(FreqText(0, channels - 1)), std::string::npos) << texts[0];
    }
}

TEST_P(PrintBankPagesTest, AFullBankTakesThirtySixPagesAtMost) {
    const int pages = PrintBank(512);
    Report("model " + std::to_string(GetParam()) + ", bank of 512", pages);
    EXPECT_GE(pages, 1);
    // At the printer's 8 points the widest sheets (P25, PMR, Zuro PMR) take
    // twelve runs of rows, each in three runs of columns.
    EXPECT_LE(pages, 36);
}

INSTANTIATE_TEST_SUITE_P(Models, PrintBankPagesTest, ::testing::Range(0, 10));

// The longest name list of a handheld and of a mobile: on paper a name takes
// one text row, where on screen its glyphs make the row taller, and the
// list's five hundred aliases, two to a row, fill pages at that height.
TEST_F(PrintPagesTest, TheMdcAliasListPrintsAtOneTextRowAName) {
    for (const int32_t model : {0, 5}) {
        LoadModel(model);
        gEvMan->Send(evDataReloaded);
        Settle();
        const std::unique_ptr<cuiSheet> paper = BuildForPrinter("GI_Sheet_Set_MdcAlias");
        const std::unique_ptr<cuiSheet> screen = Window().CreateSheet(&hidden_, "GI_Sheet_Set_MdcAlias");
        screen->Build();
        const int32_t first = paper->Grid()->FixedRows();
        ASSERT_EQ(paper->RowCount(), first + 250) << model;
        EXPECT_EQ(paper->Grid()->RowHeight(first), paper->Grid()->DefaultRowHeight()) << model;
        EXPECT_EQ(paper->Grid()->RowHeight(paper->RowCount() - 1), paper->Grid()->DefaultRowHeight())
            << model;
        EXPECT_GT(screen->Grid()->RowHeight(first), screen->Grid()->DefaultRowHeight()) << model;

        Open("GI_Sheet_Set_MdcAlias");
        Print(0);
        const int pages = PageCount();
        Report("model " + std::to_string(model) + ", MDC aliases", pages);
        EXPECT_GE(pages, 1) << model;
        EXPECT_LE(pages, kAliasPages) << model;
    }
}

// Print All of each model's start-up data, sheet by sheet, each model in a
// window of its own: more than ten seconds a model, so run by hand with
// --gtest_also_run_disabled_tests.
class PrintAllPagesTest : public PrintPagesTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(PrintAllPagesTest, DISABLED_OfTheStartUpData) {
    const int32_t model = GetParam();
    LoadModel(model);
    gEvMan->Send(evDataReloaded);
    Settle();
    Open("[St_ChBank]" + BankSheetName() + ",Bank 0");
    Print(1);
    const std::vector<std::string> texts = PageTexts();
    // A page's first line is its sheet's title.
    std::map<std::string, int> perSheet;
    for (const std::string& page : texts) {
        const size_t start = page.find_first_not_of(" \n\f");
        if (start == std::string::npos) continue;
        const std::string line = page.substr(start, page.find('\n', start) - start);
        ++perSheet[line.substr(0, line.find("  "))];
    }
    for (const auto& [title, n] : perSheet)
        if (n > 1) Report("  " + title, n);
    Report("model " + std::to_string(model) + ", Print All", static_cast<int>(texts.size()));
    EXPECT_LE(static_cast<int>(texts.size()), 47) << model;
}

INSTANTIATE_TEST_SUITE_P(Models, PrintAllPagesTest, ::testing::Range(0, 10));

} // namespace
