// Read and adjust as a technician runs it: the read, the radio's entry into
// adjustment use after it, and the user already at work on the sheet of
// their choice when the progress window goes.
#include "clone/CloneProgressView.h"
#include "tests/adjust_ui/LiveBenchFixture.h"

#include <QTreeWidget>

namespace {

class ReadEntryTest : public adjwintest::LiveBenchFixture {};

// The Receiver node clicked as soon as the read's window has gone: the
// Receiver sheet is the one that stays open, not the first bank the read
// selects, and the tree shows it selected.
TEST_F(ReadEntryTest, ASheetOpenedAfterTheReadStaysOpen) {
    StartOnBench();
    ASSERT_TRUE(RunUntil([this] { return LinkIdle(); }, 5000));
    ClickTool("Read and adjust");
    ASSERT_TRUE(RunUntil([this] { return Doc().CloneManager().ProgressView()->IsOpen(); }, 5000));
    ASSERT_TRUE(RunUntil([this] { return !Doc().CloneManager().ProgressView()->IsOpen(); }, 60000));
    // The radio's entry into adjustment use holds the form a moment longer: the click waits for it.
    ClickNode("GI_Sheet_Adj_Rx");
    ASSERT_TRUE(RunUntil([this] { return LinkIdle() && window_->InputWaiting() == 0; }, 10000));
    RunFor(1000);
    ASSERT_NE(window_->Sheet(), nullptr);
    EXPECT_EQ(window_->Sheet()->Name(), "GI_Sheet_Adj_Rx");
    EXPECT_EQ(cuiTree::LinkOf(window_->Tree()->View()->currentItem()), "GI_Sheet_Adj_Rx");
    EXPECT_TRUE(boxes_.Log().empty());
}

} // namespace
