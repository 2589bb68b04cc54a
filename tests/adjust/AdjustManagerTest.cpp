#include "adjust/AdjustCellHost.h"
#include "adjust/AdjustVocabulary.h"
#include "cells/CellEngine.h"
#include "platform/Fatal.h"
#include "tests/support/RecordingAdjustManager.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

// The adjustment program's host seen as const lends its automation as const.
static_assert(std::is_same_v<decltype(std::declval<const adj::AdjustCellHost&>().Automation()),
                             const adj::AdjustManager*>);
static_assert(
    std::is_same_v<decltype(adj::Automation(std::declval<const CellHost&>())), const adj::AdjustManager*>);

// The adjustment state starts as the manager's constructor leaves it: no
// procedure running, every search idle, no link speed yet.
TEST(AdjustManagerTest, StateStartsIdle) {
    adj::RecordingAdjustManager manager;
    const adj::AdjustState& s = manager.State();
    EXPECT_EQ(s.AdjustPhase, adj::AdjustPhaseCode::None);
    EXPECT_EQ(s.LastLinkSpeed, -1);
    EXPECT_EQ(s.WorkBytes[0], 1);
    EXPECT_EQ(s.ValueCounter, 257);
    EXPECT_EQ(s.PreviousValue, 257);
    EXPECT_EQ(s.PeakSearch, 7);
    EXPECT_EQ(s.TargetSearch, 4);
    EXPECT_EQ(manager.RadioCopy().GetSize(), 148298);
}

// The cells reach the automation through their host: the adjustment
// program's host holds it; any other host has none, and asking an engine
// built without the adjustment host for that host is fatal.
TEST(AdjustManagerTest, TheAutomationIsTheAdjustmentHostsOnly) {
    adj::RecordingAdjustManager manager;
    adj::AdjustCellHost host;
    EXPECT_EQ(adj::Automation(host), nullptr);
    host.LendAutomation(&manager);
    const CellHost& asHost = host;
    ASSERT_EQ(adj::Automation(asHost), &manager);
    EXPECT_EQ(adj::Automation(CellHost{}), nullptr);

    CellEngine engine(
        adj::AdjustCellVocabulary(), CellFrameNumbers{}, [](CellCaseTable&) {}, host);
    EXPECT_EQ(&adj::AdjustHost(engine), &host);
    CellEngine plain(
        adj::AdjustCellVocabulary(), CellFrameNumbers{}, [](CellCaseTable&) {}, std::make_unique<CellHost>());
    EXPECT_EQ(adj::Automation(plain), nullptr);
    EXPECT_THROW(adj::AdjustHost(plain), plat::FatalError);

    adj::Automation(engine)->SendAdjustCommand(12);
    adj::Automation(engine)->StartSweep(adj::Sweep::BpfT2, 40);
    EXPECT_EQ(manager.calls, (std::vector<adj::RecordingAdjustManager::Call>{{"SendAdjustCommand", 12, 0},
                                                                             {"StartSweep", 2, 40}}));
}

} // namespace
