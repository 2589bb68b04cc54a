// The simulator's COM link as users leave it: a simulator that ends takes its
// own link away and no other; one that was killed leaves a link behind, which
// the next simulator on that port replaces.
#include "tests/support/ProgramProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using testsupport::TempDir;

class RadioSimLinkTest : public ::testing::Test {
protected:
    ~RadioSimLinkTest() override {
        for (pid_t pid : started_)
            if (kill(pid, SIGTERM) == 0) waitpid(pid, nullptr, 0);
    }

    // A simulator on COM5 of the folder; its pseudo-terminal's path.
    std::string Start(pid_t& pid) {
        const std::string log = dir_.File("radiosim" + std::to_string(started_.size()) + ".log");
        pid = testsupport::SpawnCommand(
            {TOLVANE_BIN_DIR "/radiosim", "--dir", com_, "--port", "5", "--no-pace"}, log, dir_.Path());
        EXPECT_GT(pid, 0);
        started_.push_back(pid);
        EXPECT_TRUE(testsupport::WaitForOutput(pid, log, "COM link: ")) << TempDir::ReadFile(log);
        const std::string out = TempDir::ReadFile(log);
        const std::string head = "radio on ";
        const size_t at = out.find(head);
        return at == std::string::npos ? ""
                                       : out.substr(at + head.size(), out.find('\n', at) - at - head.size());
    }
    void End(pid_t pid, int signal) {
        kill(pid, signal);
        waitpid(pid, nullptr, 0);
        std::erase(started_, pid);
    }
    // Where COM5 leads, empty when there is no link.
    std::string Link() const {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(com_ + "/COM5", ec);
        return ec ? "" : target.string();
    }

    TempDir dir_;
    std::string com_ = dir_.File("com");
    std::vector<pid_t> started_;
};

TEST_F(RadioSimLinkTest, EachSimulatorRemovesOnlyItsOwnLinkAndReplacesALeftOne) {
    pid_t older = -1, newer = -1, next = -1;
    const std::string olderPort = Start(older);
    ASSERT_FALSE(olderPort.empty());
    EXPECT_EQ(Link(), olderPort);
    const std::string newerPort = Start(newer);
    ASSERT_FALSE(newerPort.empty());
    EXPECT_EQ(Link(), newerPort);

    // The older one ends: the newer one's link stays.
    End(older, SIGTERM);
    EXPECT_EQ(Link(), newerPort);

    // Killed, the newer one leaves its link to a port that is gone; the next
    // simulator puts its own in its place.
    End(newer, SIGKILL);
    EXPECT_EQ(Link(), newerPort);
    const std::string nextPort = Start(next);
    ASSERT_FALSE(nextPort.empty());
    EXPECT_EQ(Link(), nextPort);
    EXPECT_TRUE(std::filesystem::exists(com_ + "/COM5")) << "the link leads to a port that is there";

    // Ended, it takes its link with it, and nothing else stays in the folder.
    End(next, SIGTERM);
    EXPECT_EQ(Link(), "");
    EXPECT_TRUE(std::filesystem::is_empty(com_));
}

} // namespace
