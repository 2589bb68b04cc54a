// The README's simulator section, run as it stands: the simulator started
// with its command line, a clone read by the program's own document over the
// COM port the README names, and the dump command.
#include "foundation/ModelClass.h"
#include "image/datCh.h"
#include "tests/app/DocumentFixture.h"
#include "tests/support/BankFill.h"
#include "tests/support/ProgramProcess.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using testsupport::TempDir;

// The lines of the README's simulator section that start the simulator.
std::vector<std::string> ReadmeSimulatorLines() {
    std::ifstream in(TOLVANE_SOURCE_DIR "/README.md");
    std::string line;
    bool inSection = false;
    std::vector<std::string> lines;
    while (std::getline(in, line)) {
        if (line.starts_with("## ")) inSection = line == "## Without a radio: the simulator";
        if (!inSection) continue;
        // In code blocks and in the text alike.
        for (std::smatch m; std::regex_search(line, m, std::regex("build/release/bin/radiosim[^`&]*"));
             line = m.suffix())
            lines.push_back(m.str());
    }
    return lines;
}

// The command's words, the release build's folder and the README's COM folder
// (one of the user's own) replaced by this build's and a temp dir.
std::vector<std::string> Words(std::string line, const std::string& comDir) {
    line = std::regex_replace(line, std::regex("build/release/bin/"), TOLVANE_BIN_DIR "/");
    line = std::regex_replace(line, std::regex("~/radio-link"), comDir);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

pid_t Spawn(std::vector<std::string> words, const std::string& out, const std::string& cwd) {
    const pid_t pid = testsupport::SpawnCommand(words, out, cwd);
    EXPECT_GT(pid, 0) << words.front();
    return pid;
}

class ReadmeSimulatorTest : public apptest::DocumentFixture {
protected:
    ~ReadmeSimulatorTest() override {
        if (sim_ > 0) {
            kill(sim_, SIGTERM);
            waitpid(sim_, nullptr, 0);
        }
    }

    // Starts the simulator and waits until it says where its link is.
    void StartSimulator(const std::vector<std::string>& words) {
        const std::string log = dir_.File("radiosim.log");
        sim_ = Spawn(words, log, dir_.Path());
        ASSERT_TRUE(testsupport::WaitForOutput(sim_, log, "COM link: "))
            << "the simulator did not come up: " << TempDir::ReadFile(log);
    }

    pid_t sim_ = -1;
};

TEST_F(ReadmeSimulatorTest, TheSimulatorAsWrittenGivesAReadOfItsStartupDataAndItsChannels) {
    const std::vector<std::string> lines = ReadmeSimulatorLines();
    ASSERT_EQ(lines.size(), 2u) << "the start and the dump command";
    // A shared folder would be the first user's, and another's link there refused.
    EXPECT_NE(lines[0].find("--dir ~/"), std::string::npos) << "the link in a folder of the user's own";
    const std::string comDir = dir_.File("com");
    StartSimulator(Words(lines[0], comDir));

    // The program with no settings of its own, started as the README starts it.
    testsupport::ScopedEnv com("TOLVANE_COM_DIR", comDir);
    CloningDocument& app = StartWithData();
    const int32_t model = gEnviron->ModelType;
    app.CloneRead();
    RunWithRadio();

    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    EXPECT_EQ(gEnviron->ModelType, model) << "the simulator is the radio of the program's first model";
    EXPECT_TRUE(app.ReferenceImage().IsEqual(StartupImage(model, true)));
    EXPECT_EQ(app.ProgrammedChannelCount(), 5);
    EXPECT_EQ(datCh(&app.WorkingImage()).Load(ModelClassOf(model), 0).rxFreq, 146520000);

    // The dump command writes the radio's whole memory.
    const std::vector<std::string> dump = Words(lines[1], comDir);
    EXPECT_EQ(testsupport::WaitForExit(Spawn(dump, dir_.File("dump.log"), dir_.Path())), 0);
    const std::string bytes = TempDir::ReadFile(dir_.File(dump.back()));
    ASSERT_EQ(bytes.size(), 0xFF80u);
    EXPECT_EQ(bytes.substr(layout::kHdrSignature, 8), layout::kMakerSignature);
}

// The round trip the README tells: read, a frequency typed into the empty
// row of a bank, Clone > Write to radio with OK to the question, and Clone >
// Read from radio gives the new channel back.
TEST_F(ReadmeSimulatorTest, TheSimulatorAsWrittenGivesBackWhatTheProgramWroteToIt) {
    const std::vector<std::string> lines = ReadmeSimulatorLines();
    ASSERT_FALSE(lines.empty());
    const std::string comDir = dir_.File("com");
    StartSimulator(Words(lines[0], comDir));
    testsupport::ScopedEnv com("TOLVANE_COM_DIR", comDir);
    CloningDocument& app = StartWithData();
    app.CloneRead();
    RunWithRadio();
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;

    const int32_t row = testsupport::AppendChannel(app.WorkingImage(), 1, 446031250);
    boxes_.Expect(Text("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
    boxes_.Expect(Text("GI_Mess_CloneWrite_Succeeded"), plat::IDOK);
    app.CloneWrite();
    RunWithRadio();
    ASSERT_EQ(boxes_.Log().size(), 2u) << boxes_.Log().back().text;

    // File > New, so that only the read can bring the channel back; the data
    // read first was never saved, and the user does not save it now.
    const std::string saveQuestion = Text("GI_Mess_Confirm_WriteFile");
    boxes_.Expect(saveQuestion.substr(0, saveQuestion.find('%')), plat::IDNO);
    ASSERT_EQ(app.NewFile(), 0);
    ASSERT_EQ(app.ProgrammedChannelCount(), 0);
    app.CloneRead();
    RunWithRadio();
    ASSERT_EQ(boxes_.Log().size(), 3u) << boxes_.Log().back().text;
    EXPECT_EQ(app.ProgrammedChannelCount(), 6);
    EXPECT_EQ(datCh(&app.WorkingImage()).Load(ModelClassOf(gEnviron->ModelType), row).rxFreq, 446031250);
}

// The README's one command for a cable that comes up as another device
// (/dev/ttyACM0 in the README), run with the simulator's pseudo-terminal as
// that device: its folder and link made as written, then a read over the
// COM number the README tells a USB cable to choose, through the folder the
// command names.
TEST_F(ReadmeSimulatorTest, TheCableLinkCommandReachesADeviceOfAnyName) {
    std::ifstream in(TOLVANE_SOURCE_DIR "/README.md");
    std::string command;
    for (std::string line; std::getline(in, line);)
        if (line.find("ln -sfn /dev/ttyACM0") != std::string::npos) command = line;
    ASSERT_FALSE(command.empty()) << "the README tells how to reach /dev/ttyACM0";
    std::smatch m;
    ASSERT_TRUE(std::regex_search(command, m, std::regex(R"(^ *(.*) && TOLVANE_COM_DIR=(\S+) (\S+)$)")))
        << command;
    const std::string makeLink = m[1], comDir = m[2], program = m[3];
    EXPECT_EQ(program, "build/release/bin/QT4410R");
    ASSERT_TRUE(std::regex_search(makeLink, m, std::regex(R"(/COM(\d+)$)"))) << makeLink;
    const int port = std::stoi(m[1]);
    EXPECT_EQ(port, 5) << "the number the README gives a USB cable";

    // The simulator's terminal, linked in a folder of its own, stands for the cable's device.
    StartSimulator({TOLVANE_BIN_DIR "/radiosim", "--dir", dir_.File("sim"), "--port", "1", "--no-pace"});
    const std::string log = TempDir::ReadFile(dir_.File("radiosim.log"));
    ASSERT_TRUE(std::regex_search(log, m, std::regex("radio on (\\S+)"))) << log;
    const std::string device = m[1];
    const std::string home = dir_.File("home");
    const auto here = [&](std::string text) {
        text = std::regex_replace(text, std::regex("~"), home);
        return std::regex_replace(text, std::regex("/dev/ttyACM0"), device);
    };
    EXPECT_EQ(
        testsupport::WaitForExit(Spawn({"/bin/sh", "-c", here(makeLink)}, dir_.File("sh.log"), dir_.Path())),
        0)
        << TempDir::ReadFile(dir_.File("sh.log"));

    testsupport::ScopedEnv com("TOLVANE_COM_DIR", here(comDir));
    CloningDocument& app = StartWithData();
    gEnviron->ComPort = port;
    app.CloneRead();
    RunWithRadio();
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    EXPECT_EQ(app.ProgrammedChannelCount(), 5);
}

} // namespace
