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

// A user's runtime folder, and a PATH of one folder that holds only the
// launchers a test puts there, for the scope.
struct Desktop {
    Desktop() {
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        std::filesystem::create_directories(bin);
    }
    testsupport::TempDir dir;
    const std::string runtime = dir.File("run");
    const std::string bin = dir.File("bin");
    testsupport::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime};
    testsupport::ScopedEnv pathEnv{"PATH", bin};
};

// xdg-open opens a local file by its path and drops the anchor: the desktop
// is given a page that leads the browser on to the topic, whose name has a
// blank to encode; the contents are the page itself.
TEST(HelpViewerTest, TheDesktopIsLedToTheTopicsAnchorAndTheContentsToThePage) {
    // No launcher of the machine's: the desktop's services are the last resort.
    Desktop desktop;
    const testsupport::TempDir& dir = desktop.dir;
    const std::string& runtime = desktop.runtime;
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

// A launcher in a folder of PATH: it writes its argument to a file, then
// ends as told or stays as a browser does.
struct PathLauncher {
    const char* name;
    enum { kEndsWell, kFails, kStays } way;
};

std::string Recorded(const testsupport::TempDir& dir, const char* name) {
    const std::string file = dir.File(std::string("got-") + name);
    return std::filesystem::exists(file) ? testsupport::TempDir::ReadFile(file) : std::string();
}

// The desktop's launcher first, then the browser Debian registers, then
// sensible-browser; one that finds no browser and says so by its exit gives
// way to the next. A browser (and sensible-browser, which runs one) is given
// the topic's anchor, xdg-open the page that leads on to it; when none
// starts, the viewer says so.
TEST(HelpViewerTest, TheFirstLauncherThatStartsABrowserGetsThePage) {
    const struct {
        const char* name;
        std::vector<PathLauncher> present;
        bool shown;
        std::vector<const char*> asked; // the launchers run
    } cases[] = {
        {"browser_only", {{"x-www-browser", PathLauncher::kEndsWell}}, true, {"x-www-browser"}},
        {"browser_still_running", {{"x-www-browser", PathLauncher::kStays}}, true, {"x-www-browser"}},
        {"desktop_launcher",
         {{"xdg-open", PathLauncher::kEndsWell}, {"x-www-browser", PathLauncher::kEndsWell}},
         true,
         {"xdg-open"}},
        {"desktop_launcher_without_a_browser",
         {{"xdg-open", PathLauncher::kFails}, {"x-www-browser", PathLauncher::kEndsWell}},
         true,
         {"xdg-open", "x-www-browser"}},
        {"sensible_browser", {{"sensible-browser", PathLauncher::kEndsWell}}, true, {"sensible-browser"}},
        {"nothing_finds_a_browser",
         {{"xdg-open", PathLauncher::kFails}, {"sensible-browser", PathLauncher::kFails}},
         false,
         {"xdg-open", "sensible-browser"}},
        {"nothing_at_all", {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Desktop desktop;
        const testsupport::TempDir& dir = desktop.dir;
        const std::string& runtime = desktop.runtime;
        for (const PathLauncher& l : c.present) {
            const std::string script = desktop.bin + "/" + l.name;
            std::string text =
                "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + dir.File(std::string("got-") + l.name) + "'\n";
            text += l.way == PathLauncher::kFails   ? "exit 3\n"
                    : l.way == PathLauncher::kStays ? "exec /bin/sleep 3\n"
                                                    : "";
            testsupport::TempDir::WriteFile(script, text);
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        const std::string help = dir.File("My Help.html");
        testsupport::TempDir::WriteFile(help, "<html><body><h2 id=\"topic-7\">Topic</h2></body></html>\n");

        plat::QtHelpViewer viewer;
        viewer.SetHelpFile(help);
        EXPECT_EQ(viewer.ShowContextPopup(7), c.shown);
        QUrl topic = QUrl::fromLocalFile(QString::fromStdString(help));
        topic.setFragment(QStringLiteral("topic-7"));
        std::vector<const char*> asked;
        for (const PathLauncher& l : c.present) {
            const std::string got = Recorded(dir, l.name);
            if (got.empty()) continue;
            asked.push_back(l.name);
            const QUrl url(QString::fromStdString(got.substr(0, got.find('\n'))));
            if (std::string(l.name) != "xdg-open") {
                EXPECT_EQ(url, topic) << got;
            } else {
                // The page in the runtime folder that leads on to the anchor.
                EXPECT_TRUE(url.isLocalFile() && !url.hasFragment()) << got;
                EXPECT_TRUE(url.toLocalFile().startsWith(QString::fromStdString(runtime))) << got;
            }
        }
        EXPECT_EQ(asked.size(), c.asked.size());
        for (size_t i = 0; i < std::min(asked.size(), c.asked.size()); ++i)
            EXPECT_STREQ(asked[i], c.asked[i]);
    }
}

} // namespace

#include "HelpViewerTest.moc"
