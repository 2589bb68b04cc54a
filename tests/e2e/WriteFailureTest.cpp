// QT4410R as a dealer runs it on an X server: it reads a radio, the data is
// saved, the radio is taken away and another one, which cuts the write off
// part-way, is put on the same port; Write to radio is confirmed. The radio
// refuses a block, falls silent after one, or never acknowledges the end:
// each time the failure box comes within the driver's own time-outs of the
// moment the radio refused or fell silent, and the data on the screen and in
// the document is what it was. The simulator paces its bytes like a cable,
// or answers at once (the program then paces itself).
#include "tests/e2e/XProgramFixture.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using e2etest::Clock;
using testsupport::FindWindows;
using testsupport::TempDir;
using Seconds = std::chrono::duration<double>;

const char kMainTitle[] = "QT4410R Cloning Software";

// The driver's time-outs for a write: a block's acknowledgement and the end's.
constexpr double kBlockAckSeconds = 2.0;
constexpr double kEndAckSeconds = 2.0;
// What a busy test machine, the sanitizers and the window's own appearance
// may add to a time-out.
constexpr double kMargin = 3.0;

bool Shell(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Keys typed into a window as the X server delivers a user's.
bool Keys(unsigned long window, const std::string& keys) {
    return Shell("xdotool windowfocus --sync " + std::to_string(window) +
                 " key --clearmodifiers --delay 120 " + keys);
}

// A simulator's log as it grows, its lines counted by what crossed the line
// one way: the program's frames (">radio <baud> <what> <bytes>") and the
// radio's ("radio> ..."). Each look reads only what was added since the last.
class LogWatch {
public:
    void Follow(const std::string& path) {
        path_ = path;
        offset_ = 0;
        partial_.clear();
        counts_.clear();
    }
    int Count(bool fromRadio, const std::string& what) {
        Update();
        const auto it = counts_.find((fromRadio ? "<" : ">") + what);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    void Update() {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(offset_));
        std::string added((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        offset_ += added.size();
        partial_ += added;
        size_t start = 0;
        for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1)
            Take(std::string_view(partial_).substr(start, end - start));
        partial_.erase(0, start);
    }
    void Take(std::string_view line) {
        const bool fromRadio = line.starts_with("radio> ");
        if (!fromRadio && !line.starts_with(">radio ")) return;
        std::istringstream words{std::string(line.substr(7))};
        std::string baud, what;
        if (words >> baud >> what) ++counts_[(fromRadio ? "<" : ">") + what];
    }

    std::string path_;
    size_t offset_ = 0;
    std::string partial_;
    std::map<std::string, int> counts_;
};

class WriteFailureTest : public e2etest::XProgramFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        XProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!Shell("command -v xdotool"))
            GTEST_SKIP() << "needs xdotool (the WriteFailureUnderXvfb tests run it)";
    }

    bool Paced() const { return GetParam(); }

    // A radio on COM1 of the test's folder, in place of the one there before.
    void StartRadio(const std::string& name, const std::vector<std::string>& faults) {
        std::vector<std::string> more;
        for (const std::string& f : faults) {
            more.push_back("--fault");
            more.push_back(f);
        }
        StartSimulator(Paced(), more, name);
        log_.Follow(dir_.File(simLog_));
    }

    // A window of the program's titled exactly so, other than the main one.
    unsigned long Box() {
        for (unsigned long id : FindWindows(program_, std::string("^") + kMainTitle + "$"))
            if (id != window_) return id;
        return 0;
    }

    // The window's picture as the X server shows it, kept as <name>.png in
    // $TOLVANE_PNG_DIR (else the test's folder).
    QImage Grab(Window window, const std::string& name) {
        const QImage picture = Picture(window);
        testsupport::KeepPicture(picture, name + (Paced() ? "-paced" : "-no-pace"), dir_.Path());
        return picture;
    }

    // The program reads the radio with Ctrl+R; true once the read has ended
    // and the progress window is gone.
    bool ReadRadio() {
        if (!Keys(window_, "ctrl+r")) return false;
        const auto ended = [this] {
            return log_.Count(true, "E5") > 0 && FindWindows(program_, "^Cloning$").empty();
        };
        return WaitUntil(ended, 120000, 100);
    }
    // Ctrl+S: Save As for untitled data, a plain save afterwards. The file
    // dialog lists its folder while the name is typed; a Return that only
    // closes its completion list leaves the dialog open, so the name is typed
    // again over whatever the field holds, as a user would, until it saves.
    // An empty result is success, else what failed.
    std::string Save(const std::string& path, bool untitled) {
        const auto before = std::filesystem::exists(path) ? std::filesystem::last_write_time(path)
                                                          : std::filesystem::file_time_type{};
        const auto saved = [&] {
            return std::filesystem::exists(path) && std::filesystem::last_write_time(path) != before &&
                   FindWindows(program_, "^Save As$").empty();
        };
        if (!Keys(window_, "ctrl+s")) return "Ctrl+S could not be typed";
        if (!untitled) return WaitUntil(saved, 20000) ? "" : "the file was not written";
        for (int attempt = 0; attempt < 3; ++attempt) {
            unsigned long dialog = 0;
            if (!WaitUntil(
                    [&] {
                        const auto found = FindWindows(program_, "^Save As$");
                        dialog = found.empty() ? 0 : found.front();
                        return dialog != 0 || saved();
                    },
                    20000))
                return "no Save As dialog";
            if (dialog == 0) return "";
            if (WaitForSettledPicture(dialog, 20000).isNull()) return "the Save As dialog was not drawn";
            const std::string focus = "xdotool windowfocus --sync " + std::to_string(dialog);
            if (!Shell(focus + " key --clearmodifiers ctrl+a") ||
                !Shell(focus + " type --delay 20 '" + path + "'"))
                continue; // the dialog went away meanwhile
            WaitForSettledPicture(dialog, 5000);
            Keys(dialog, "Return");
            if (WaitUntil(saved, 8000)) return "";
            std::printf("Save As: still open after Return, the name is typed again\n");
        }
        return WaitUntil(saved, 10000) ? "" : "the Save As dialog took no name";
    }

    LogWatch log_;
};

struct Cut {
    const char* fault;
    // Whether the radio's part is done: the refusal went out, or the frame
    // it left unanswered came in.
    std::function<bool(LogWatch& log)> cut;
    double answerWithin; // seconds from the cut to the box at most
    double notBefore;    // seconds the program must wait for an answer first
};

const Cut kCuts[] = {
    // The third block refused: the box within 2 s of the refusal byte, 24 data frames sent.
    {"refuse=3", [](LogWatch& log) { return log.Count(true, "FA") > 0; }, 2.0, 0.0},
    // The third block's acknowledgement never comes.
    {"silent-ack=3", [](LogWatch& log) { return log.Count(false, "E4") >= 24; }, kBlockAckSeconds + kMargin,
     kBlockAckSeconds},
    // Every block acknowledged, the end not.
    {"silent-end-ack", [](LogWatch& log) { return log.Count(false, "E5") > 0; }, kEndAckSeconds + kMargin,
     kEndAckSeconds},
};

TEST_P(WriteFailureTest, TheBoxComesWithinTheTimeOutsAndTheDataStays) {
    StartRadio("clean", {});
    StartProgram("QT4410R");
    ASSERT_TRUE(WaitUntil(
        [this] { return !FindWindows(program_, std::string("^Untitled - ") + kMainTitle + "$").empty(); },
        10000))
        << ProgramErr();

    ASSERT_TRUE(ReadRadio()) << SimLog();
    ASSERT_EQ(Box(), 0u) << "the clean read ends without a box";
    // The first bank's sheet, where the data read shows.
    const QImage tree = Picture(window_);
    ASSERT_TRUE(Keys(window_, "Down Right Down"));
    ASSERT_FALSE(WaitForSettledPicture(window_, 30000, tree).isNull()) << "no sheet came";
    const std::string saved = dir_.File("radio.icf");
    ASSERT_EQ(Save(saved, true), "") << TempDir::ReadFile(dir_.File("program.err"));
    const std::string file = TempDir::ReadFile(saved);
    ASSERT_TRUE(WaitUntil([this] { return !FindWindows(program_, "^radio.icf - ").empty(); }, 10000));
    ASSERT_TRUE(Shell("xdotool windowfocus --sync " + std::to_string(window_)));
    ASSERT_FALSE(WaitForSettledPicture(window_, 20000).isNull());
    const QImage before = Grab(window_, "write-failure-before");
    ASSERT_FALSE(before.isNull());

    for (const Cut& c : kCuts) {
        SCOPED_TRACE(c.fault);
        StartRadio(c.fault, {c.fault});
        ASSERT_TRUE(Keys(window_, "ctrl+w"));
        unsigned long confirm = 0;
        ASSERT_TRUE(WaitUntil([&] { return (confirm = Box()) != 0; }, 20000)) << SimLog();
        ASSERT_FALSE(WaitForSettledPicture(confirm, 20000).isNull()) << "the question was not drawn";
        ASSERT_TRUE(Keys(confirm, "Return"));
        const Clock::time_point confirmed = Clock::now();
        ASSERT_TRUE(WaitUntil([&] { return Box() != confirm; }, 10000));

        // The radio's part and the box, each noted as it comes.
        std::optional<Clock::time_point> cutAt;
        unsigned long box = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (!cutAt && c.cut(log_)) cutAt = Clock::now();
                box = Box();
                return box != 0 && box != confirm;
            },
            120000, 10))
            << "no box\n"
            << SimLog();
        const Clock::time_point shown = Clock::now();
        ASSERT_TRUE(cutAt || c.cut(log_)) << SimLog();
        if (!cutAt) cutAt = shown;
        const double afterCut = Seconds(shown - *cutAt).count();
        const double job = Seconds(shown - confirmed).count();
        std::printf("%s %s: box %.2f s after the cut, %.2f s after the confirmation\n", c.fault,
                    Paced() ? "paced" : "not paced", afterCut, job);
        EXPECT_LE(afterCut, c.answerWithin);
        EXPECT_GE(afterCut, c.notBefore - 1.0) << "the radio's time to answer was not waited for";
        EXPECT_FALSE(WaitForSettledPicture(box, 20000).isNull()) << "the box was not drawn";
        Grab(box, std::string("write-failure-box-") + c.fault);
        Grab(DefaultRootWindow(display_), std::string("write-failure-screen-") + c.fault);

        if (std::string(c.fault) != "silent-end-ack") {
            EXPECT_EQ(log_.Count(false, "E4"), 24) << "three blocks, then nothing more";
            EXPECT_EQ(log_.Count(false, "E5"), 0);
        }

        ASSERT_TRUE(Keys(box, "Return"));
        ASSERT_TRUE(WaitUntil([&] { return Box() == 0; }, 10000));
        // The window has the keyboard again, as it had for the picture before.
        ASSERT_TRUE(Shell("xdotool windowfocus --sync " + std::to_string(window_)));
        ASSERT_FALSE(WaitForSettledPicture(window_, 20000).isNull());
        const QImage after = Grab(window_, std::string("write-failure-after-") + c.fault);
        EXPECT_TRUE(after == before) << "the sheet shows what it showed before the write";
    }

    // The document holds what was read: saved again, it is the same file.
    ASSERT_EQ(Save(saved, false), "");
    EXPECT_EQ(TempDir::ReadFile(saved), file);
    EXPECT_EQ(TempDir::ReadFile(dir_.File("program.err")), "");
}

INSTANTIATE_TEST_SUITE_P(Pacing, WriteFailureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Paced" : "NotPaced");
                         });

} // namespace
