/*
 * Tests GetCurrentSite, which asks the listeners of the global event bus for the site with a query
 * and takes the first answer. Each test installs a manual scheduler, builds a fresh bus and points
 * the global at it, with startup objects held for the test's life. Sheets here are listeners that
 * count the queries they see and answer with their own site.
 */
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "image/BankSite.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScopedStartupObjects.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// A repeater sheet showing a site: it answers the site query with (site, 0).
struct SiteSheet {
    intptr_t site;
    int queries = 0;
};

void AnswerSite(void* user, const cmcEvent& ev) {
    auto* sheet = static_cast<SiteSheet*>(user);
    // Listeners see every event, so only site queries are counted and answered.
    if (ev.type != evQuerySite) return;
    ++sheet->queries;
    EXPECT_EQ(ev.mode, evModeSentWithAnswer);
    gEvMan->Answer(sheet->site, 0);
}

class CurrentSiteTest : public ::testing::Test {
protected:
    CurrentSiteTest() {
        sched.Install();
        bus = std::make_unique<cmcEvMan>();
        gEvMan = bus.get();
    }
    // The destructor body runs before the members are destroyed, so one scheduler step runs while
    // the bus still exists.
    ~CurrentSiteTest() override { sched.Advance(1); }

    plat::ManualScheduler sched;
    std::unique_ptr<cmcEvMan> bus;
    testsupport::ScopedStartupObjects startup;
};

TEST_F(CurrentSiteTest, IsTheFirstAnswerToTheSiteQuery) {
    SiteSheet first{7}, second{3};
    bus->AddListener(&AnswerSite, &second);
    bus->AddListener(&AnswerSite, &first); // called first
    // Both sheets are queried once, yet the value is 7, the answer from the listener that was
    // called first.
    EXPECT_EQ(GetCurrentSite(), 7);
    EXPECT_EQ(first.queries, 1);
    EXPECT_EQ(second.queries, 1);
}

TEST_F(CurrentSiteTest, IsZeroWhenNobodyAnswersOrThereIsNoBus) {
    EXPECT_EQ(GetCurrentSite(), 0);
    gEvMan = nullptr;
    // A null bus gives 0 as well, rather than failing.
    EXPECT_EQ(GetCurrentSite(), 0);
}

} // namespace
