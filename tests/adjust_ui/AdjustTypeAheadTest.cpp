// A technician's keys against a radio paced like a real cable: every item
// typed in turn at a person's pace, while the sends of the items before it
// (the balance items that go out together, marked values going out again)
// still hold the form. Each value must reach the radio on the item it was
// typed for, in order, and nothing may go out on an item nobody typed into.
#include "tests/adjust_ui/LiveBenchFixture.h"
#include "tests/support/ScriptedMessageBox.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using adjwintest::ItemsSent;

// Sees every event of the application while it lives.
class EventWatch : public QObject {
public:
    explicit EventWatch(std::function<void(QObject*, QEvent*)> seen) : seen_(std::move(seen)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~EventWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventWatch(const EventWatch&) = delete;
    EventWatch& operator=(const EventWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        seen_(watched, event);
        return false;
    }

private:
    std::function<void(QObject*, QEvent*)> seen_;
};

constexpr int kSelect = 64;
constexpr int kSetSelected = 65;

// An item and the value typed into it. A row with no cell is passed over with Down alone.
struct Typed {
    const char* cell;
    int code;      // the code the radio takes it by; for a selected item, its image byte
    bool selected; // set through code 64 and 65
    int value;
};

// The balance items go out together: a value typed into one is every balance's.
constexpr int kBalanceCodes[] = {16, 18, 17, 27};

bool IsBalance(const Typed& t) {
    return !t.selected && std::ranges::find(kBalanceCodes, t.code) != std::end(kBalanceCodes);
}

// The Transmitter sheet from its first row down, a value an item.
std::vector<Typed> TransmitterRows() {
    return {
        {"CL_Adjust_Ref", 5, false, 31},       {"CL_Adjust_High", 9, false, 72},
        {"CL_Adjust_Mid", 10, false, 53},      {"CL_Adjust_Low", 11, false, 34},
        {"CL_Adjust_ModW", 12, false, 95},     {"CL_Adjust_ModM", 14, false, 76},
        {"CL_Adjust_ModN", 13, false, 57},     {"CL_Adjust_BALW", 16, false, 18},
        {"CL_Adjust_BALM", 18, false, 29},     {"CL_Adjust_BALN", 17, false, 41},
        {"CL_Adjust_BALD", 27, false, 62},     {"CL_Adjust_BalanceW", 26, false, 83},
        {"CL_Adjust_BalanceN", 15, false, 44},
    };
}

// The frames that set the item: its own, or the selection and the value.
std::vector<std::pair<int, int>> Frames(const Typed& t) {
    if (t.selected) return {{kSelect, t.code}, {kSetSelected, t.value}};
    return {{t.code, t.value}};
}

class TypeAheadTest : public adjwintest::LiveBenchFixture, public ::testing::WithParamInterface<int> {
protected:
    // Keys typed one every `every` ms, delivered as the window system delivers them:
    // for each row, the value's digits and Enter, then Down.
    void TypeEach(const std::vector<Typed>& rows, int every) {
        std::vector<Qt::Key> keys;
        for (const Typed& t : rows) {
            if (t.cell) {
                for (char digit : std::to_string(t.value))
                    keys.push_back(static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')));
                keys.push_back(Qt::Key_Return);
            }
            keys.push_back(Qt::Key_Down);
        }
        size_t next = 0;
        pacer_.disconnect();
        QObject::connect(&pacer_, &QTimer::timeout, [&] {
            if (next >= keys.size()) {
                pacer_.stop();
                return;
            }
            PostKey(keys[next++]);
        });
        pacer_.start(every);
        ASSERT_TRUE(
            RunUntil([this] { return !pacer_.isActive(); }, static_cast<int>(keys.size()) * every + 5000));
        SettleSends();
    }
    // What the last keys sent, and what the balance items and the marked ones still owe once drawn.
    void SettleSends() {
        for (int settled = 0; settled < 2;) {
            ASSERT_TRUE(RunUntil([this] { return LinkIdle() && window_->InputWaiting() == 0; }, 5000));
            const size_t before = sim_.Log().size();
            RunFor(400);
            settled = sim_.Log().size() == before ? settled + 1 : 0;
        }
    }

    // Every typed value reached the radio on its item, in the order typed;
    // nothing went out but those items (the balance items with a value typed
    // into one of them) and the items owed from before, which the radio holds
    // at last with their values.
    void ExpectEachInOrder(const std::vector<Typed>& rows, size_t from, const std::vector<Typed>& owed = {}) {
        const std::vector<std::pair<int, int>> sent = ItemsSent(sim_, from);
        std::string all;
        for (const auto& [code, value] : sent)
            all += " " + std::to_string(code) + "=" + std::to_string(value);
        SCOPED_TRACE("sent:" + all);

        std::set<std::pair<int, int>> allowed;
        std::set<int> balanceValues;
        for (const std::vector<Typed>* list : {&rows, &owed})
            for (const Typed& t : *list) {
                if (!t.cell) continue;
                for (const std::pair<int, int>& frame : Frames(t))
                    allowed.insert(frame);
                if (IsBalance(t)) balanceValues.insert(t.value);
            }
        for (int code : kBalanceCodes)
            for (int value : balanceValues)
                allowed.insert({code, value});

        auto at = sent.begin();
        for (const Typed& t : rows) {
            if (!t.cell) continue;
            const std::vector<std::pair<int, int>> frames = Frames(t);
            const auto found = std::search(at, sent.end(), frames.begin(), frames.end());
            ASSERT_NE(found, sent.end())
                << t.cell << " = " << t.value << " did not reach the radio after the item typed before it";
            at = found + static_cast<std::ptrdiff_t>(frames.size());
            if (!IsBalance(t)) {
                EXPECT_EQ(sim_.ItemValue(t.code, t.selected), t.value) << t.cell;
            }
        }
        for (const std::pair<int, int>& frame : sent)
            EXPECT_TRUE(allowed.contains(frame))
                << "item " << frame.first << " = " << frame.second << " went out though nobody typed it";
        for (const Typed& t : owed)
            EXPECT_EQ(sim_.ItemValue(t.code, t.selected), t.value) << t.cell << ", marked before";
    }
};

// The Transmitter sheet from its first row down, a value an item: the
// balance items go out together after each balance value, while the keys
// for the next rows come.
TEST_P(TypeAheadTest, OnTheTransmitterEachValueReachesItsItem) {
    sim_.SetPacing(true);
    StartOnBench();
    cuiSheet& tx = OpenByTree("GI_Sheet_Adj_Tx");
    const std::vector<Typed> rows = TransmitterRows();
    for (const Typed& t : rows)
        ASSERT_NE(Doc().WorkingImage().GetByte(sim_.ItemAddress(t.code)), t.value) << t.cell;
    Click(tx, rows.front().cell);
    const size_t from = sim_.Log().size();
    TypeEach(rows, GetParam());
    ExpectEachInOrder(rows, from);
    EXPECT_EQ(tx.Grid()->Row(), adjwintest::FindCell(tx, rows.back().cell).second);
    EXPECT_FALSE(Drawn(tx, "CL_Adjust_BALD").markFlags.warning) << "every balance item is out";
    EXPECT_TRUE(boxes_.Log().empty());
}

// The Receiver sheet after values typed with the cable out were marked: once
// it is back, the marked values go out again as the sheet is drawn, between
// the values typed for the filters and sensitivities.
TEST_P(TypeAheadTest, OnTheReceiverEachValueReachesItsItemWhileMarkedOnesGoOut) {
    sim_.SetPacing(true);
    StartOnBench(false);
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    const std::vector<Typed> owed = {{"CL_Adjust_Noise", 8, false, 77},
                                     {"CL_Adjust_Vox", 33, false, 66},
                                     {"CL_Adjust_AUTO06", 7, false, 55}};
    for (const Typed& t : owed) {
        Click(rx, t.cell);
        boxes_.Expect("", plat::IDOK);
        for (char digit : std::to_string(t.value))
            QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(RunUntil([this] { return boxes_.Done() && LinkIdle(); }, 10000));
        ASSERT_TRUE(Drawn(rx, t.cell).markFlags.warning) << t.cell;
    }
    PlugCable();
    // Rows without a value of their own (and the marked ones) are passed over.
    const std::vector<Typed> rows = {
        {"CL_Adjust_BpfT1", 19, false, 61},
        {"CL_Adjust_BpfT2", 20, false, 60},
        {nullptr, 0, false, 0},
        {"CL_Adjust_BpfT3", 88, true, 63},
        {"CL_Adjust_BpfT4", 90, true, 64},
        {nullptr, 0, false, 0},
        {nullptr, 0, false, 0},
        {nullptr, 0, false, 0},
        {nullptr, 0, false, 0},
        {"CL_Adjust_AUTO02", 89, true, 52},
        {"CL_Adjust_AUTO03", 91, true, 53},
        {"CL_Adjust_AUTO04", 6, false, 54},
        {"CL_Adjust_AUTO05", 186, true, 56},
    };
    for (const Typed& t : rows) {
        if (!t.cell) continue;
        ASSERT_NE(Doc().WorkingImage().GetByte(t.selected ? t.code : sim_.ItemAddress(t.code)), t.value)
            << t.cell;
    }
    Click(rx, rows.front().cell);
    const size_t from = sim_.Log().size();
    TypeEach(rows, GetParam());
    ExpectEachInOrder(rows, from, owed);
    EXPECT_EQ(rx.Grid()->Row(), adjwintest::FindCell(rx, "CL_Adjust_AUTO06").second);
    for (const Typed& t : owed)
        EXPECT_FALSE(Drawn(rx, t.cell).markFlags.warning) << t.cell;
    EXPECT_FALSE(ProcedureRunning()) << "no Enter reached a row without its editor";
    EXPECT_EQ(boxes_.Log().size(), owed.size());
}

// The keys as the keyboard gives them: the X server's own events (XTest,
// through xdotool, running beside the program's event loop), a held key
// repeated by the server itself.
class KeysThroughXTest : public TypeAheadTest {
protected:
    void SetUp() override {
        if (!OnXServer())
            GTEST_SKIP() << "needs an X server (run under xvfb-run-free with QT_QPA_PLATFORM=xcb)";
    }
};

// Right, Left and Shift+Right held on a band-pass filter for 3 s, the server
// repeating the key: the item moves while the key is down, as fast as the
// sends go; once it is let go, at most one more frame of it goes out, and
// 0.5 s later the sheet shows what the radio holds.
TEST_F(KeysThroughXTest, AHeldArrowStopsWhenLetGo) {
    sim_.SetPacing(true);
    StartOnBench();
    cuiSheet& rx = OpenByTree("GI_Sheet_Adj_Rx");
    constexpr int kCode = 19;
    struct Held {
        const char* key;
        int start; // the item's value before the key goes down
        int way;   // +1 up, -1 down
    };
    for (const Held& h : {Held{"Right", 60, 1}, Held{"Left", 200, -1}, Held{"shift+Right", 20, 1}}) {
        SCOPED_TRACE(h.key);
        Click(rx, "CL_Adjust_BpfT1");
        // The start value typed and out, so that the held key has room to move.
        for (char digit : std::to_string(h.start))
            PostKey(static_cast<Qt::Key>(Qt::Key_0 + (digit - '0')));
        PostKey(Qt::Key_Return);
        ASSERT_TRUE(RunUntil([&] { return sim_.ItemValue(kCode) == h.start && LinkIdle(); }, 5000));
        ASSERT_TRUE(RunUntil([&] { return rx.Grid()->Row() == Find(rx, "CL_Adjust_BpfT1").second; }, 1000));
        TakeKeyboard();

        // When the program saw the key let go for the last time: the log's length then.
        size_t releasedAt = 0;
        int repeats = 0;
        const Qt::Key arrow = h.way > 0 ? Qt::Key_Right : Qt::Key_Left;
        auto watch = [&](QObject*, QEvent* e) {
            if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return;
            const auto* key = static_cast<const QKeyEvent*>(e);
            if (key->key() != arrow || !e->spontaneous()) return;
            // A repeat's release the window system did not tell as one is followed by its press.
            if (e->type() == QEvent::KeyPress) {
                repeats += key->isAutoRepeat() ? 1 : 0;
                releasedAt = 0;
            } else if (!key->isAutoRepeat()) {
                releasedAt = sim_.Log().size();
            }
        };
        EventWatch watcher(watch);
        const size_t from = sim_.Log().size();
        ASSERT_TRUE(XTest({"keydown", h.key, "sleep", "3", "keyup", h.key}, 10000));
        ASSERT_TRUE(RunUntil([&] { return releasedAt != 0; }, 2000)) << "the release did not come";
        RunFor(500);
        const std::vector<int> held = adjwintest::ValuesOf(ItemsSent(sim_, from), kCode);
        const std::vector<int> after = adjwintest::ValuesOf(ItemsSent(sim_, releasedAt), kCode);
        EXPECT_GT(repeats, 20) << "the server repeats the key";
        ASSERT_FALSE(held.empty());
        EXPECT_GT((held.back() - h.start) * h.way, 10) << "the item moved while the key was down";
        EXPECT_LE(after.size(), 1u) << "frames of the item after the key was let go";
        EXPECT_EQ(Drawn(rx, "CL_Adjust_BpfT1").displayText, std::to_string(sim_.ItemValue(kCode)));
        EXPECT_EQ(Doc().WorkingImage().GetByte(sim_.ItemAddress(kCode)), sim_.ItemValue(kCode));
        EXPECT_TRUE(LinkIdle());
        EXPECT_EQ(window_->InputWaiting(), 0u);
    }
    EXPECT_TRUE(boxes_.Log().empty());
}

// The Transmitter sheet typed through the X server at 150 ms a key: every
// value lands on its item, in order, as it does at a slower pace.
TEST_F(KeysThroughXTest, ValuesTypedEvery150msLandAsTyped) {
    sim_.SetPacing(true);
    StartOnBench();
    cuiSheet& tx = OpenByTree("GI_Sheet_Adj_Tx");
    const std::vector<Typed> rows = TransmitterRows();
    Click(tx, rows.front().cell);
    TakeKeyboard();
    QStringList words = {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150")};
    for (const Typed& t : rows) {
        for (char digit : std::to_string(t.value))
            words << QString(QChar(digit));
        words << QStringLiteral("Return") << QStringLiteral("Down");
    }
    const size_t from = sim_.Log().size();
    ASSERT_TRUE(XTest(words, 60000));
    SettleSends();
    ExpectEachInOrder(rows, from);
    EXPECT_EQ(tx.Grid()->Row(), adjwintest::FindCell(tx, rows.back().cell).second);
    EXPECT_TRUE(boxes_.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Pace, TypeAheadTest, ::testing::Values(250, 500),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Every" + std::to_string(info.param) + "ms";
                         });

} // namespace
