/*
 * Checks how a CellHost lends out parts it does not own. Lend<T> stores a pointer and Lent<T>
 * hands it back. The named getters return the lent part or, when nothing is lent, either end in a
 * fixed fatal error or return a window that does nothing. conv::HostOf finds the host through a
 * request capsule. ScopedHostPart lends a part for one scope and then restores the earlier one.
 */
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"

#include "CellTestSupport.h"
#include "cells/ConvSupport.h"
#include "cells/PopupOpener.h"
#include "cells/WindowCommands.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcFCache.h"
#include "image/cmcEeprom.h"
#include "tests/support/RecordingAppManager.h"
#include "tests/support/RecordingPopupOpener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using celltest::FatalText;

// A host seen as const lends nothing that could change: each part it hands out is const.
template <typename Got, typename Want> constexpr bool kHandsOut = std::is_same_v<Got, Want>;
// Each assertion fixes one getter's return type for a const host, so a getter that handed a
// mutable part out of a const host would stop the build.
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Image()), const cmcEeprom&>);
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Document()), const AppManager&>);
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Window()), const WindowCommands&>);
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Popups()), const PopupOpener&>);
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Layouts()), const cmcFCache&>);
static_assert(kHandsOut<decltype(std::declval<const CellHost&>().Lent<AppManager>()), const AppManager*>);

TEST(CellHost, AnEmptyHostHasNoProgramNoImageNoOpenerAndNoLayoutsAndAWindowThatDoesNothing) {
    CellHost host;
    // With nothing lent, Program, Image and Layouts each end in a fatal error whose exact text is
    // compared, so a reworded message breaks this test.
    EXPECT_EQ(FatalText([&] { host.Program(); }), "No program profile for the cells.");
    EXPECT_EQ(FatalText([&] { host.Image(); }), "No current memory image.");
    EXPECT_EQ(FatalText([&] { host.Layouts(); }), "No layout cache for the lists.");
    cmcCellCapsule r;
    // Popups() itself does not fail on an empty host; the fatal error comes only when the returned
    // opener is asked to open something.
    EXPECT_EQ(FatalText([&] { host.Popups().OpenTextEditor(r, nullptr, "A", true, 4); }),
              "No pop-up host for the text editor");
    // Window() differs from the other getters: on an empty host its commands are ignored and its
    // queries give fixed answers, false, -1 and 0.
    WindowCommands& window = host.Window();
    window.Print(1);
    window.OpenSheet("[St_Common]GI_Sheet_X");
    window.CloseMainForm();
    EXPECT_FALSE(window.IsOpenSheetPrintable());
    EXPECT_EQ(window.MainMenuSubItemCount(20), -1);
    EXPECT_EQ(window.MainMenuContext(), 0);
}

TEST(CellHost, AnswersWithThePartsItHolds) {
    cmcEeprom image;
    RecordingAppManager window;
    RecordingPopupOpener popups;
    cmcFCache layouts{CloningCellVocabulary()};
    CellHost host;
    host.Lend<cmcEeprom>(&image);
    host.Lend<WindowCommands>(&window);
    host.Lend<PopupOpener>(&popups);
    host.Lend<cmcFCache>(&layouts);
    // Each getter must return the very object that was lent, compared by address.
    EXPECT_EQ(&host.Image(), &image);
    EXPECT_EQ(&host.Window(), &window);
    EXPECT_EQ(&host.Popups(), &popups);
    EXPECT_EQ(&host.Layouts(), &layouts);
}

TEST(CellHost, ARequestRunInNoEngineReachesAnEmptyHost) {
    cmcCellCapsule r;
    // A capsule whose host was never set is routed to the shared CellHost::None(), which behaves
    // as the empty host in the first test.
    EXPECT_EQ(&conv::HostOf(r), &CellHost::None());
    EXPECT_EQ(FatalText([&] { conv::HostOf(r).Image(); }), "No current memory image.");
    CellHost host;
    r.host = &host;
    EXPECT_EQ(&conv::HostOf(r), &host);
    // A pop-up's copy of the request reaches the same host.
    const cmcCellCapsule copy = r;
    EXPECT_EQ(&conv::HostOf(copy), &host);
}

// A window opened over another lends its part and puts the other's back
// when it goes, unless a third has taken the slot since.
TEST(ScopedHostPart, PutsThePartBeforeBackUnlessAnotherTookTheSlot) {
    CellHost host;
    RecordingPopupOpener first, second, third;
    {
        // Leaving the inner scope puts first back. When the outer scope ends, it finds the slot
        // holding third, lent after it, and leaves that in place.
        ScopedHostPart<PopupOpener> outer(host, &first);
        EXPECT_EQ(host.Lent<PopupOpener>(), &first);
        {
            ScopedHostPart<PopupOpener> inner(host, &second);
            EXPECT_EQ(host.Lent<PopupOpener>(), &second);
        }
        EXPECT_EQ(host.Lent<PopupOpener>(), &first);
        host.Lend<PopupOpener>(&third);
    }
    EXPECT_EQ(host.Lent<PopupOpener>(), &third);
}

} // namespace
