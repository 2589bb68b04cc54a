// The settings file as the program's start and end meet it: refused whole when
// it is no settings file, and told in a box, once, with the file and why.
#include "tests/app/DocumentFixture.h"

#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"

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
    std::vector<std::string> told; // beside the file's path; empty: the overlay line 2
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
        {"garbage",
         [](const std::string& p) {
             TempDir::WriteFile(p, std::string("\x7f"
                                               "ELF\0\0\x02",
                                               7));
         },
         {}},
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
        if (c.told.empty()) {
            EXPECT_NE(text.find(Line(2)), std::string::npos) << text;
        }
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
