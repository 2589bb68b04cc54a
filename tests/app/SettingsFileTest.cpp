// The settings file as the program's start and end meet it: read past every
// line that is no setting; refused whole only when it is no text file, and
// told in a box, once, with the file and why.
#include "tests/app/DocumentFixture.h"

#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace apptest {
namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

class SettingsFileTest : public DocumentFixture {
protected:
    std::string IniPath() const { return dir_.File("config") + "/Morv/Tolvane.ini"; }
    static std::string Line(int n) { return gGTex->GetTextLine("GI_AppMess_SettingsErr", n); }
};

struct Refused {
    const char* name;
    std::function<void(const std::string&)> make;
    std::vector<std::string> told; // beside the file's path
};

// The box before the window names the file and why; the program runs on the
// defaults, and the end writes nothing over what stands at the path.
TEST_F(SettingsFileTest, AFileThatIsNoSettingsFileIsToldOnceAndLeftAlone) {
    const Refused cases[] = {
        {"folder",
         [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); },
         {"not a file but a folder"}},
        {"fifo",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         {"not a file but a folder, a device, a pipe or a socket"}},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_.File("config"));
        fs::create_directories(dir_.File("config") + "/Morv");
        c.make(IniPath());
        const auto before = fs::symlink_status(IniPath()).type();
        const auto size = fs::is_regular_file(IniPath()) ? fs::file_size(IniPath()) : 0;

        boxes_.Expect(IniPath(), plat::IDOK);
        Start();
        globals_->ReportSettingsFile();
        ASSERT_EQ(boxes_.Log().size(), 1u);
        const std::string& text = boxes_.Log()[0].text;
        EXPECT_TRUE(text.starts_with(Line(0) + "\n\n")) << text;
        for (const std::string& words : c.told)
            EXPECT_NE(text.find(words), std::string::npos) << text;
        EXPECT_EQ(boxes_.Log()[0].flags, plat::MB_OK | plat::MB_ICONWARNING);
        EXPECT_EQ(gEnviron->Marker, indEnviron::ValidMarker);
        EXPECT_EQ(gEnviron->ComPort, 1);

        gEnviron->ComPort = 7;
        globals_.reset();
        EXPECT_EQ(boxes_.Log().size(), 1u) << "told once, at the start";
        EXPECT_EQ(fs::symlink_status(IniPath()).type(), before);
        if (before == fs::file_type::regular) {
            EXPECT_EQ(fs::file_size(IniPath()), size);
        }
        boxes_ = plat::ScriptedMessageBox();
    }
}

// A file of another kind at the settings path (here a program's) is kept
// aside under a name the box tells, and the settings of the run are saved in
// its place: the next start reads them without a box.
TEST_F(SettingsFileTest, AFileOfAnotherKindIsKeptAsideAndTheBoxDoesNotComeBack) {
    fs::create_directories(dir_.File("config") + "/Morv");
    const std::string bytes("\x7f"
                            "ELF\0\0\x02",
                            7);
    TempDir::WriteFile(IniPath(), bytes);
    boxes_.Expect(IniPath() + ".refused", plat::IDOK);
    Start();
    EXPECT_EQ(globals_->ReportSettingsFile(), "") << "the settings will be saved";
    ASSERT_EQ(boxes_.Log().size(), 1u);
    const std::string& text = boxes_.Log()[0].text;
    EXPECT_TRUE(text.starts_with(Line(3) + "\n\n")) << text;
    EXPECT_NE(text.find(IniPath()), std::string::npos) << text;
    EXPECT_NE(text.find(Line(2)), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(FormatOneText(Line(4), IniPath() + ".refused"))) << text;
    EXPECT_EQ(TempDir::ReadFile(IniPath() + ".refused"), bytes);
    gEnviron->ComPort = 7;
    globals_.reset();

    EXPECT_EQ(plat::IniSettingsStore(IniPath()).Get("Global", "ComPort").integer, 7);
    Start();
    globals_->ReportSettingsFile();
    EXPECT_EQ(boxes_.Log().size(), 1u) << "no box at the next start";
    EXPECT_EQ(gEnviron->ComPort, 7);
    EXPECT_EQ(TempDir::ReadFile(IniPath() + ".refused"), bytes);
}

// A settings file a user has edited: comments, blank lines, a line without
// '=' and a value out of range. The other values are used, nothing is said,
// and at the end the file holds the settings.
TEST_F(SettingsFileTest, AnEditedSettingsFileIsReadPastWhatIsNoSetting) {
    fs::create_directories(dir_.File("config") + "/Morv");
    TempDir::WriteFile(IniPath(), "# my notes: the shop's radios\n"
                                  "[Global]\n"
                                  "BBT=753951\n"
                                  "; the cable is on COM3\n"
                                  "ComPort=3\n"
                                  "ComSpeedHigh=-3\n"
                                  "\n"
                                  "Current Directory=\"/home/dealer/radios\"\n"
                                  "remember to ask for the new cable\n"
                                  "[Recent File List]\nRecent0=\"/home/dealer/radios/shop.icf\"\n"
                                  "[View Option]\nFontSize Percentage=5000\nToolbar Visible=0\n"
                                  "[Window Position]\nLeft=10\nTop=20\nWidth=700\nHeight=500\nSplitterV=250\n"
                                  "\n# the end\n"
                                  "[Setup]\nModelType=2\n");
    Start();
    EXPECT_EQ(globals_->ReportSettingsFile(), "");
    EXPECT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    EXPECT_EQ(gEnviron->ComPort, 3);
    EXPECT_EQ(gEnviron->ComSpeedHigh, 0) << "out of range, brought into it";
    EXPECT_EQ(gEnviron->FontSizePercentage, 1000) << "out of range, brought into it";
    EXPECT_EQ(gEnviron->CurrentDirectory, "/home/dealer/radios");
    EXPECT_EQ(gEnviron->Recent.Path(0), "/home/dealer/radios/shop.icf");
    EXPECT_EQ(gEnviron->ToolbarVisible, 0);
    EXPECT_EQ(gEnviron->WindowWidth, 700);
    EXPECT_EQ(gEnviron->ModelType, 2);
    gEnviron->ComPort = 4;
    globals_.reset();

    plat::IniSettingsStore written(IniPath());
    EXPECT_EQ(written.Get("Global", "ComPort").integer, 4);
    EXPECT_EQ(written.Get("Global", "ComSpeedHigh").integer, 0);
    EXPECT_EQ(written.Get("View Option", "FontSize Percentage").integer, 1000);
    EXPECT_EQ(written.Get("Recent File List", "Recent0").text, "/home/dealer/radios/shop.icf");
    EXPECT_EQ(written.Get("Setup", "ModelType").integer, 2);
    EXPECT_EQ(TempDir::ReadFile(IniPath()).find("the cable"), std::string::npos) << "comments may go";
}

// Settings that cannot be kept where they belong (a file stands where the
// folder should be) are told once, for the status line, with the file and
// why; the end says nothing more.
TEST_F(SettingsFileTest, SettingsThatCannotBeSavedAreToldOnceAtTheStart) {
    TempDir::WriteFile(dir_.File("config"), "a file where the settings folder should be");
    Start();
    const std::string notice = globals_->ReportSettingsFile();
    EXPECT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    EXPECT_EQ(notice, FormatOneText(Line(5), IniPath() + ": " + std::strerror(ENOTDIR)));
    gEnviron->ComPort = 7;
    globals_.reset();
    EXPECT_TRUE(boxes_.Log().empty()) << "said once, at the start";
    EXPECT_EQ(TempDir::ReadFile(dir_.File("config")), "a file where the settings folder should be");
}

// Settings that cannot be written back at the end are told, with the file
// and why; the old file would have stayed as it was.
TEST_F(SettingsFileTest, SettingsThatCannotBeSavedAtTheEndAreTold) {
    Start();
    globals_->ReportSettingsFile();
    EXPECT_TRUE(boxes_.Log().empty()) << "a first start has nothing to tell";
    // The file's place taken by a folder while the program ran.
    fs::create_directories(IniPath());
    boxes_.Expect(Line(1), plat::IDOK);
    globals_.reset();
    ASSERT_EQ(boxes_.Log().size(), 1u);
    const std::string& text = boxes_.Log()[0].text;
    EXPECT_NE(text.find(IniPath()), std::string::npos) << text;
    EXPECT_NE(text.find("not a file but a folder"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_directory(IniPath()));
    EXPECT_TRUE(fs::is_empty(IniPath()));
}

} // namespace
} // namespace apptest
