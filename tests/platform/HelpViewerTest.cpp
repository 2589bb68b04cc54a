// The programs' help viewer hands the desktop the help page, at a topic's
// anchor or at its top.
#include "platform/QtServices.h"
#include "tests/support/TempDir.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// Stands in for the desktop's launcher of local files.
class Launcher : public QObject {
    Q_OBJECT
public:
    Launcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~Launcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls.push_back(url); }
};

// The value of an attribute of the first element of a page that has it.
std::string Attribute(const std::string& page, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(page, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// xdg-open opens a local file by its path and drops the anchor: the desktop
// is given a page that leads the browser on to the topic, whose name has a
// blank to encode; the contents are the page itself.
TEST(HelpViewerTest, TheDesktopIsLedToTheTopicsAnchorAndTheContentsToThePage) {
    testsupport::TempDir dir;
    const std::string runtime = dir.File("run");
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    testsupport::ScopedEnv env("XDG_RUNTIME_DIR", runtime);
    const std::string help = dir.File("My Help.html");
    testsupport::TempDir::WriteFile(help, "<html><body><h2 id=\"topic-101\">Topic</h2></body></html>\n");

    Launcher launcher;
    plat::QtHelpViewer viewer;
    viewer.SetHelpFile(help);
    ASSERT_TRUE(viewer.ShowContextPopup(101));
    ASSERT_EQ(launcher.urls.size(), 1u);
    const QUrl hop = launcher.urls[0];
    ASSERT_TRUE(hop.isLocalFile());
    EXPECT_FALSE(hop.hasFragment());
    EXPECT_TRUE(hop.toLocalFile().startsWith(QString::fromStdString(runtime)))
        << hop.toString().toStdString();
    const std::string page = testsupport::TempDir::ReadFile(hop.toLocalFile().toStdString());
    QUrl topic = QUrl::fromLocalFile(QString::fromStdString(help));
    topic.setFragment(QStringLiteral("topic-101"));
    const std::string refresh = Attribute(page, "http-equiv=\"refresh\" content=\"0; url=([^\"]*)\"");
    EXPECT_EQ(QUrl(QString::fromStdString(refresh)), topic) << page;
    EXPECT_EQ(QUrl(QString::fromStdString(Attribute(page, "href=\"([^\"]*)\""))), topic) << page;

    ASSERT_TRUE(viewer.ShowFinder());
    ASSERT_EQ(launcher.urls.size(), 2u);
    EXPECT_EQ(launcher.urls[1], QUrl::fromLocalFile(QString::fromStdString(help)));

    viewer.SetHelpFile("");
    EXPECT_FALSE(viewer.ShowFinder()) << "no file named, nothing shown";
    EXPECT_EQ(launcher.urls.size(), 2u);
}

} // namespace

#include "HelpViewerTest.moc"
