// The help pages shipped beside the programs, and the help commands opening
// them in the user's browser at the topic of the cell under the cursor.
#include "cells/CellEngine.h"
#include "cells/CellVocabulary.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "platform/Fatal.h"
#include "platform/QtServices.h"
#include "tests/support/TempDir.h"
#include "tests/ui/AppFixture.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Page(const std::string& name) {
    return testsupport::TempDir::ReadFile(std::string(TOLVANE_BIN_DIR "/") + name);
}

// The values of one attribute of every element of a page, in page order.
std::vector<std::string> Attributes(const std::string& page, const std::string& attribute) {
    std::vector<std::string> values;
    const std::regex pattern("\\s" + attribute + "=\"([^\"]*)\"");
    for (std::sregex_iterator it(page.begin(), page.end(), pattern), end; it != end; ++it)
        values.push_back((*it)[1].str());
    return values;
}

// The heading that opens the element carrying the id; empty when there is none.
std::string SectionHeading(const std::string& page, const std::string& id) {
    std::smatch m;
    const std::regex pattern("id=\"" + id + "\"[^>]*>\\s*<h[1-6][^>]*>([^<]*)</h");
    return std::regex_search(page, m, pattern) ? m[1].str() : std::string();
}

// The lines of a help table: its first and second fields, up to the "#" that closes it.
std::vector<std::pair<std::string, std::string>> HelpTable(cmcGTex& texts, const std::string& key) {
    std::vector<std::pair<std::string, std::string>> rows;
    for (int32_t n = 0;; ++n) {
        const std::optional<std::string> line = texts.TryGetTextLine(key, n);
        if (!line || *line == "#") break;
        const std::vector<std::string> fields = SplitFields(*line, "\t");
        if (fields.size() >= 2) rows.emplace_back(fields[0], fields[1]);
    }
    return rows;
}

// The program's own help viewer, its browser a recording stand-in that
// answers as the test says; installed for the test's length.
struct BrowserStandIn {
    BrowserStandIn()
        : viewer([this](const QUrl& url) {
              urls.push_back(url);
              return present;
          }),
          before(&plat::Help()) {
        plat::SetHelpViewer(&viewer);
    }
    ~BrowserStandIn() { plat::SetHelpViewer(before); }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

    std::vector<QUrl> urls;
    bool present = true;
    plat::QtHelpViewer viewer;
    plat::HelpViewer* before;
};

// Every topic number of the help tables opens the cloning program's page at a
// section of its own, and every section of the page is such a topic; every
// link of both pages leads somewhere on its page.
TEST(HelpPageTest, EveryTopicHasItsSectionAndEverySectionATopic) {
    cmcGTex tables;
    tables.SetFile(TOLVANE_BIN_DIR "/QT4410RH.OVL");
    const auto contexts = HelpTable(tables, "GI_AppItem_Context_ID");
    ASSERT_FALSE(contexts.empty());
    std::set<std::string> topics;
    for (const auto& [topic, number] : contexts)
        topics.insert(topic);
    for (const char* key : {"GI_AppItem_Topic_ID", "GI_AppItem_Key_Assign_Topic_ID"})
        for (const auto& [name, topic] : HelpTable(tables, key))
            EXPECT_TRUE(topics.contains(topic))
                << key << ": " << name << " names " << topic << ", which has no number";

    const std::string page = Page("QT4410R.html");
    const std::vector<std::string> ids = Attributes(page, "id");
    const std::set<std::string> sections(ids.begin(), ids.end());
    EXPECT_EQ(sections.size(), ids.size()) << "an anchor given twice";

    BrowserStandIn browser;
    std::set<std::string> opened;
    plat::Help().SetHelpFile(TOLVANE_BIN_DIR "/QT4410R.html");
    for (const auto& [topic, number] : contexts) {
        SCOPED_TRACE(topic);
        const int32_t context = ParseLeadingDecimal(number);
        ASSERT_GT(context, 0);
        browser.urls.clear();
        ASSERT_TRUE(plat::Help().ShowContextPopup(context));
        ASSERT_EQ(browser.urls.size(), 1u);
        const std::string anchor = browser.urls[0].fragment().toStdString();
        EXPECT_TRUE(sections.contains(anchor)) << "no section for " << anchor;
        EXPECT_FALSE(SectionHeading(page, anchor).empty()) << anchor << " opens no headed section";
        opened.insert(anchor);
    }
    plat::Help().SetHelpFile("");
    for (const std::string& id : sections)
        EXPECT_TRUE(opened.contains(id)) << id << " is the section of no topic";

    for (const char* name : {"QT4410R.html", "QT4411R.html"}) {
        SCOPED_TRACE(name);
        const std::string text = Page(name);
        const std::vector<std::string> anchors = Attributes(text, "id");
        const std::set<std::string> targets(anchors.begin(), anchors.end());
        std::set<std::string> linked;
        for (const std::string& href : Attributes(text, "href")) {
            ASSERT_TRUE(href.starts_with('#')) << href << ": the page leads nowhere else";
            EXPECT_TRUE(targets.contains(href.substr(1))) << "dead link " << href;
            linked.insert(href.substr(1));
        }
        for (const std::string& id : targets)
            EXPECT_TRUE(linked.contains(id)) << id << " is missing from the contents";
    }
}

// Each program's help file key names its page, shipped beside it.
TEST(HelpPageTest, EachProgramsPageLiesBesideIt) {
    const struct {
        const char* overlay;
        const char* key;
    } programs[] = {{"QT4410R.OVL", "GI_Sys_MyHelpFile"}, {"QT4411R.OVL", "GI_Sys_MyHelpFile_ADJ"}};
    for (const auto& p : programs) {
        SCOPED_TRACE(p.overlay);
        cmcGTex texts;
        texts.SetFile(std::string(TOLVANE_BIN_DIR "/") + p.overlay);
        const std::string page = Page(texts.GetTextLine(p.key, 0));
        EXPECT_NE(page.find("<h1"), std::string::npos);
        EXPECT_NE(page.find("</html>"), std::string::npos) << "the page is whole";
    }
}

class HelpCommandTest : public uitest::AppFixture {
protected:
    void Settle(int ms = 300) {
        scheduler_.Advance(ms);
        QApplication::processEvents();
    }
    // The program's window on screen, its first bank holding that many channel rows.
    indMain& Open(int32_t channels) {
        indMain& app = Start();
        form_ = std::make_unique<TForm1>(app);
        form_->show();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        SetBankChannelCount(Doc().WorkingImage(), 0, channels);
        gEvMan->Send(evDataReloaded);
        Settle();
        return app;
    }
    // The tree's node of a sheet chosen as the user clicks it; the open sheet.
    cuiSheet& Choose(indMain& app, QTreeWidgetItem* node) {
        EXPECT_NE(node, nullptr);
        app.Tree()->View()->setCurrentItem(node);
        Settle();
        cuiSheet& sheet = *app.Sheet();
        sheet.Grid()->setFocus();
        QApplication::processEvents();
        return sheet;
    }
    // The cursor on the first row's cell of that name.
    static void PutCursorOn(cuiSheet& sheet, const char* cellName) {
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        const int row = sheet.FirstSelectableRow();
        int col = 0;
        while (col < sheet.ColCount() && sheet.GetCell(col, row).cellId != id)
            ++col;
        ASSERT_LT(col, sheet.ColCount()) << cellName << " is not on the sheet";
        sheet.SetCurrentCell(col, row);
    }
    QAction* HelpContents() const {
        for (QAction* title : form_->menuBar()->actions())
            if (title->text() == QLatin1String("&Help"))
                for (QAction* a : title->menu()->actions())
                    if (a->text() == QLatin1String("&Contents")) return a;
        return nullptr;
    }
    static std::string PagePath() { return plat::ProgramDirectory() + "QT4410R.html"; }

    std::unique_ptr<TForm1> form_;
};

// F1 on a cell opens the page at the section of the cell's sheet or column;
// Help > Contents opens it at its top.
TEST_F(HelpCommandTest, F1OpensThePageAtTheCellsSectionAndContentsAtItsTop) {
    BrowserStandIn browser;
    indMain& app = Open(2);
    const std::string page = Page("QT4410R.html");

    const struct {
        const char* node; // the tree node's sheet; empty: the first bank
        const char* cell;
        const char* heading;
    } cases[] = {
        {"", "CL_Mch_FreqR", "Channel frequencies"},
        {"", "CL_Mch_Text", "Channel names"},
        {"", "CL_Mch_CTone_R", "Channel settings"},
        {"[St_Common]GI_Sheet_Set_TwoTone", "CL_2T_RxFreq_1st", "Two-tone signalling"},
        {"[St_Common]GI_Sheet_Set_ScanLists", "CL_ScanList_Prio1_CH", "Scan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        iuiTree& tree = *app.Tree();
        QTreeWidgetItem* node =
            *c.node ? tree.FindNode(c.node) : tree.FindNode("GI_Sheet_Memory_CH_Top")->child(0);
        cuiSheet& sheet = Choose(app, node);
        PutCursorOn(sheet, c.cell);
        Settle(100);
        browser.urls.clear();
        QTest::keyClick(sheet.Grid(), Qt::Key_F1);
        Settle(100);
        ASSERT_EQ(browser.urls.size(), 1u);
        const QUrl& url = browser.urls[0];
        EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
        EXPECT_EQ(url.toLocalFile().toStdString(), PagePath());
        EXPECT_EQ(SectionHeading(page, url.fragment().toStdString()), c.heading)
            << url.toString().toStdString();
    }

    browser.urls.clear();
    ASSERT_NE(HelpContents(), nullptr);
    HelpContents()->trigger();
    Settle(100);
    ASSERT_EQ(browser.urls.size(), 1u);
    EXPECT_EQ(browser.urls[0], QUrl::fromLocalFile(QString::fromStdString(PagePath())));
}

// With no browser to show the page, F1 and Help > Contents each say where the
// page is, so that the user can open it by hand.
TEST_F(HelpCommandTest, WithoutABrowserEachHelpCommandSaysWhereThePageIs) {
    BrowserStandIn browser;
    browser.present = false;
    indMain& app = Open(1);
    cuiSheet& sheet = Choose(app, app.Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0));
    PutCursorOn(sheet, "CL_Mch_FreqR");
    Settle(100);
    const std::string box = FormatOneText(GetMultiLineText(*gGTex, "GI_AppMess_HelpNoViewer"), PagePath());
    ASSERT_NE(box.find(PagePath()), std::string::npos);

    boxes_.Expect(box, plat::IDOK);
    QTest::keyClick(sheet.Grid(), Qt::Key_F1);
    Settle(100);
    EXPECT_TRUE(boxes_.Done()) << "no box after F1";

    boxes_.Expect(box, plat::IDOK);
    ASSERT_NE(HelpContents(), nullptr);
    HelpContents()->trigger();
    Settle(100);
    EXPECT_TRUE(boxes_.Done()) << "no box after Help > Contents";
    EXPECT_EQ(browser.urls.size(), 2u) << "the browser was looked for each time";
}

// The desktop's own viewer, on a machine whose only browser is the one
// Debian registers as x-www-browser (no xdg-utils): F1 opens the page at the
// topic of the cell under the cursor. With no browser at all, the box names
// the page and what to install.
TEST_F(HelpCommandTest, F1FindsTheBrowserDebianRegisters) {
    const std::string bin = dir_.File("bin");
    std::filesystem::create_directories(bin);
    testsupport::ScopedEnv path("PATH", bin);
    const std::string got = dir_.File("browser-got");
    testsupport::TempDir::WriteFile(bin + "/x-www-browser",
                                    "#!/bin/sh\nprintf '%s' \"$1\" > '" + got + "'\n");
    std::filesystem::permissions(bin + "/x-www-browser", std::filesystem::perms::owner_all);
    plat::QtHelpViewer viewer;
    plat::HelpViewer* before = &plat::Help();
    plat::SetHelpViewer(&viewer);
    struct PutBack {
        plat::HelpViewer* viewer;
        ~PutBack() { plat::SetHelpViewer(viewer); }
    } putBack{before};

    indMain& app = Open(1);
    cuiSheet& sheet = Choose(app, app.Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0));
    PutCursorOn(sheet, "CL_Mch_FreqR");
    Settle(100);
    QTest::keyClick(sheet.Grid(), Qt::Key_F1);
    Settle(100);
    EXPECT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    ASSERT_TRUE(std::filesystem::exists(got)) << "the browser was not started";
    const QUrl url(QString::fromStdString(testsupport::TempDir::ReadFile(got)));
    EXPECT_EQ(url.toLocalFile().toStdString(), PagePath()) << url.toString().toStdString();
    EXPECT_EQ(SectionHeading(Page("QT4410R.html"), url.fragment().toStdString()), "Channel frequencies")
        << url.toString().toStdString();

    std::filesystem::remove(bin + "/x-www-browser");
    const std::string box = FormatOneText(GetMultiLineText(*gGTex, "GI_AppMess_HelpNoViewer"), PagePath());
    EXPECT_NE(box.find("xdg-utils"), std::string::npos) << box;
    boxes_.Expect(box, plat::IDOK);
    QTest::keyClick(sheet.Grid(), Qt::Key_F1);
    Settle(100);
    EXPECT_TRUE(boxes_.Done()) << "no box without a browser";
}

} // namespace
