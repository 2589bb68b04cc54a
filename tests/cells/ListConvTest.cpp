/*
 * Drives the list conversion functions (ConvSelCell and its byte, pointer, typed, two-level,
 * attribute and user-set-enable forms) against the small overlay in kLists. The fixture lends a
 * layout cache and a recording pop-up opener to one CellHost. Each helper builds a Request that
 * carries that host and the vocabulary, together with a key, a committed text or a pick. Each test
 * then calls one function with a value passed by reference. It checks the return (1 when a new
 * value was stored), the value, the display text and the out code (kPopup, kEditor or 0).
 */
#include "cells/ListConv.h"
#include "CellTestSupport.h"
#include "ConvFixture.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/ConvKeys.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/cmcEvMan.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/RecordingPopupOpener.h"
#include "tests/support/ScopedStartupObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using convtest::PickedItem;
using convtest::Request;
using namespace convtest::grid;

namespace {

// Lists as the overlay lays them out, items in columns.
const std::vector<std::string> kLists = {
    "#L_Cells",
    "{(%Flex0[0])}Off|{(%Flex0[3])}Three|",
    "{(%Flex0[1])}One|{(%Flex1[7])}Other|",
    "{(%Flex0[2])}Two|",
    "#M_Cells",
    "{(%FlexMark[4])}Marked|",
    "#One_Cells",
    "{(%Flex0[5])}Only|",
    "#N_Cells",
    "{(%Flex0[0])}Off|{(%Flex0[1])}10|{(%Flex0[2]:12.5)}12.5 s|{(%Flex0[3])}15|",
    "#Names_Cells",
    "{(%Flex0[0])}Off|{(%Flex0[1])}Two|{(%Flex0[2])}Three|{(%Flex0[3])}Twenty|",
    "#A_Cells",
    "{(%Flex0[0])}Off|{(%Flex0[99])}Auto|",
    "{(%Flex0[1])}Code|",
    "#B_Cells",
    "{(%Flex1[1])}1|{(%Flex1[2])}2|{(%Flex1[3])}3|",
    "{(%Flex1[4])}4|{(%Flex1[32])}32|",
    "#GI_Sheet_Sel_UserSetEnable_Cells",
    "{(%Flex0[0])}Disable|",
    "{(%Flex0[1])}Enable|",
    "#End_Of_Ovl",
};

} // namespace

// Members are built in declaration order, so host and cache exist before useCache lends them, and
// popups exists before usePopups does.
class ListConvTest : public ::testing::Test {
protected:
    // Built from kLists. Its Table() is the text table that every request carries and that the
    // pop-up log is compared against.
    celltest::ScopedOverlay overlay{kLists};
    // The layout cache the list functions read. WithoutALayoutCacheAListIsFatal withdraws it to
    // show they cannot run without one.
    cmcFCache cache{CloningCellVocabulary()};
    CellHost host;
    // Requests reach the cache only through host, whose pointer Hosted sets on each request.
    ScopedHostPart<cmcFCache> useCache{host, &cache};
    // Records each pop-up the functions open, so tests read its list cell, key, current value and
    // text table from Log() and no window is shown.
    RecordingPopupOpener popups;
    ScopedHostPart<PopupOpener> usePopups{host, &popups};
    PickedItem picked;

    // The request of a list item picked in the pop-up.
    Request Pick(int32_t listCell, int32_t value) {
        // picked builds the pick itself; Hosted then attaches the host and the vocabulary, as for
        // every other helper.
        return Hosted(picked.Pick(listCell, value, &overlay.Table()));
    }
    Request Key(int32_t key) { return Hosted(Request::Key(key, &overlay.Table())); }
    Request Commit(const std::string& text) { return Hosted(Request::Commit(text, &overlay.Table())); }
    // Every helper ends here, so each request handed to a conversion function has both its host
    // and its vocabulary pointer set.
    Request Hosted(Request q) {
        q.r.host = &host;
        q.r.words = &CloningCellVocabulary();
        return q;
    }
};

// Value 9 has no item in L, so the text falls back to error. selLength covers the whole shown
// text, e.g. 5 for Three. A plain display (key 0) changes nothing and returns 0.
TEST_F(ListConvTest, ShowsTheItemTextOfTheValue) {
    for (auto [value, text] : {std::pair{0, "Off"}, {1, "One"}, {3, "Three"}, {9, "error"}}) {
        Request q = Key(0);
        int32_t v = value;
        EXPECT_EQ(ConvSelCell(q.r, "L", v, q.out), 0);
        EXPECT_EQ(q.r.displayText, text);
        EXPECT_EQ(q.r.selLength, int32_t(std::string(text).size()));
        EXPECT_EQ(q.out, 0);
    }
}

// L's Flex0 items are read down each column: Off(0), One(1) and Two(2) in the first, Three(3) in
// the second. So space goes from 2 to 3 and wraps from 3 to 0, and backspace goes from 0 to 3.
// Other belongs to Flex1 and is not in this order.
TEST_F(ListConvTest, SpaceAndBackspaceStepInScreenOrderAndWrap) {
    struct Case {
        const char* list;
        int32_t key, start, value, changed;
    } cases[] = {
        {"L", kSpace, 0, 1, 1},   {"L", kSpace, 2, 3, 1}, {"L", kSpace, 3, 0, 1}, {"L", kBack, 0, 3, 1},
        {"L", kBack, 1, 0, 1},    {"L", kSpace, 9, 0, 1}, // not in the list: the first item
        {"One", kSpace, 5, 5, 0},                         // one item keeps its value
    };
    for (const Case& c : cases) {
        Request q = Key(c.key);
        int32_t v = c.start;
        EXPECT_EQ(ConvSelCell(q.r, c.list, v, q.out), c.changed) << c.start;
        EXPECT_EQ(v, c.value) << c.start;
        EXPECT_EQ(q.out, 0);
    }
    // A request made without a grid: space neither steps the value nor reports a change.
    Request noGrid = Hosted(Request::NoGrid(kSpace, &overlay.Table()));
    int32_t v = 0;
    EXPECT_EQ(ConvSelCell(noGrid.r, "L", v, noGrid.out), 0);
    EXPECT_EQ(v, 0);
}

// M's only item lives on FlexMark, so the pop-up is opened on that list cell. Its current value is
// the cell's 2, even though 2 is not an item of M.
TEST_F(ListConvTest, EnterOpensTheListBesideTheCell) {
    Request q = Key(kEnter);
    int32_t v = 2;
    EXPECT_EQ(ConvSelCell4(q.r, "M", v, q.out), 0);
    EXPECT_EQ(q.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    const auto& o = popups.Log()[0];
    EXPECT_EQ(o.kind, RecordingPopupOpener::Kind::List);
    EXPECT_EQ(o.listCellId, listcell::FlexMark);
    EXPECT_EQ(o.currentValue, 2);
    EXPECT_EQ(o.key, "M");
    EXPECT_EQ(o.texts, &overlay.Table());
}

// Flex0 2 is Two in L, so it is stored and shown. A pick from Flex1 (Other) belongs to another
// list: the value and the text stay as they were, and 0 is returned.
TEST_F(ListConvTest, APickOfTheListStoresItsValueAndAPickOfAnotherListIsNotForTheCell) {
    Request q = Pick(listcell::Flex0, 2);
    int32_t v = 0;
    EXPECT_EQ(ConvSelCell(q.r, "L", v, q.out), 1);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(q.r.displayText, "Two");

    Request other = Pick(listcell::Flex1, 7);
    other.r.displayText = "untouched";
    EXPECT_EQ(ConvSelCell(other.r, "L", v, other.out), 0);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(other.r.displayText, "untouched");

    // The pointer form treats it as no pick: the cell is shown and its keys act.
    Request ptr = Pick(listcell::Flex1, 7);
    // With the foreign pick ignored, space steps from 2 to 3 just as a key would.
    ptr.r.key = kSpace;
    EXPECT_EQ(ConvSelPtrCell(ptr.r, "L", v, ptr.out), 1);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(ptr.r.displayText, "Three");
}

// Key 0 only shows the byte's item. Space steps from 1 to 2, writes the byte back and returns 1.
TEST_F(ListConvTest, TheByteFormIsWrittenOnlyOnAChange) {
    uint8_t byte = 1;
    Request q = Key(0);
    EXPECT_EQ(ConvSelByteCell(q.r, "L", byte, q.out), 0);
    EXPECT_EQ(q.r.displayText, "One");
    Request s = Key(kSpace);
    EXPECT_EQ(ConvSelByteCell(s.r, "L", byte, s.out), 1);
    EXPECT_EQ(byte, 2);
}

// Mode 0 matches a number to the nearest item: 12.4 is nearest 12.5 (value 2), 14 with spaces is
// nearest 15 (value 3), and 99 lands on the largest item, 15. Text such as of is matched as a
// prefix. Mode 1 takes the first prefix in list order, so tw is Two and twe is Twenty. Mode 2
// refuses t, which fits Two, Three and Twenty, but takes th, which fits Three only.
TEST_F(ListConvTest, TypedListsMatchNumbersOrTextPrefixes) {
    struct Case {
        const char* list;
        int32_t matchMode;
        const char* text;
        int32_t value, changed;
    } cases[] = {
        {"N", 0, "12.4", 2, 1},  {"N", 0, "of", 0, 1},     {"N", 0, " 14 ", 3, 1},    {"N", 0, "ox", 7, 0},
        {"N", 0, "99", 3, 1},    {"Names", 1, "tw", 1, 1}, {"Names", 1, "twe", 3, 1}, {"Names", 1, "x", 7, 0},
        {"Names", 2, "t", 7, 0}, {"Names", 2, "th", 2, 1}, {"N", 2, "13", 2, 1}, // no prefix: nearest number
        {"N", 2, "12", 2, 1},                                                    // "12.5 s" begins with 12
    };
    for (const Case& c : cases) {
        Request q = Commit(c.text);
        // 7 is no item of N or Names, so an unchanged 7 marks a refused text.
        int32_t v = 7;
        EXPECT_EQ(ConvSelListCell(q.r, c.list, listcell::Flex0, v, c.matchMode, q.out), c.changed) << c.text;
        EXPECT_EQ(v, c.value) << c.list << " " << c.matchMode << " " << c.text;
    }
}

// v is 1, shown as 10. Under mode 0, 5 and o open the editor and x does not, so the cell keeps
// showing 10. Modes 1 and 2 open it for x and #. Space still steps, to item 2 shown as 12.5 (the
// number after the colon in that item), and Enter opens the pop-up.
TEST_F(ListConvTest, TypedListsOpenTheEditorOnTheKeysOfTheirMatchMode) {
    struct Case {
        int32_t matchMode, key, out;
        const char* text;
    } cases[] = {
        {0, '5', kEditor, "5"}, {0, 'o', kEditor, "o"}, {0, 'x', 0, "10"},         {1, 'x', kEditor, "x"},
        {2, '#', kEditor, "#"}, {1, kSpace, 0, "12.5"}, {1, kEnter, kPopup, "10"},
    };
    for (const Case& c : cases) {
        Request q = Key(c.key);
        int32_t v = 1;
        ConvSelListCell(q.r, "N", listcell::Flex0, v, c.matchMode, q.out);
        EXPECT_EQ(q.out, c.out) << c.key;
        EXPECT_EQ(q.r.displayText, c.text) << c.key;
    }
}

// The two-level tests below hold typed numbers to 1..32: 40 becomes 32, and 0 becomes 1 when off
// is not allowed. L has no FlexDtcs items, so -1 is returned.
TEST_F(ListConvTest, TwoLevelListsBoundTheirNumbersByBothLists) {
    EXPECT_EQ(ListFirstItem(CloningCellVocabulary(), "A", listcell::Flex0), 1);
    EXPECT_EQ(ListLastItem(CloningCellVocabulary(), "B", listcell::Flex1), 32);
    // B's items are 1, 2, 3 on one row and 4, 32 on the next. The first item reported is 4, not 1.
    EXPECT_EQ(ListFirstItem(CloningCellVocabulary(), "B", listcell::Flex1), 4);
    EXPECT_EQ(ListLastItem(CloningCellVocabulary(), "L", listcell::FlexDtcs), -1);
}

// v starts at 5. off, and 0 where offAllowed, store 0 shown as Off. A number outside 1..32 is held
// at the nearer end. abc gives no number, leaves 5 and returns 0.
TEST_F(ListConvTest, TwoLevelListsShowNumbersAndTakeTypedNumbersAndOff) {
    struct Case {
        const char* text;
        bool offAllowed;
        int32_t value, changed;
        const char* shown;
    } cases[] = {
        {"off", true, 0, 1, "Off"}, {"40", true, 32, 1, "32"}, {"0", true, 0, 1, "Off"},
        {"0", false, 1, 1, "1"},    {"17", true, 17, 1, "17"}, {"abc", true, 5, 0, "5"},
    };
    for (const Case& c : cases) {
        Request q = Commit(c.text);
        int32_t v = 5;
        EXPECT_EQ(
            ConvTwoLevelListCell(q.r, "A", "B", listcell::Flex0, listcell::Flex1, v, c.offAllowed, q.out),
            c.changed)
            << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(q.r.displayText, c.shown) << c.text;
    }
}

// Picking Code (Flex0 1) stores nothing; it opens B's list on Flex1 with the current 17 instead.
// Auto (99) is stored as it is, and a pick from B's Flex1 stores its number.
TEST_F(ListConvTest, TwoLevelListsTakePicksFromEitherList) {
    Request number = Pick(listcell::Flex0, 1);
    int32_t v = 17;
    EXPECT_EQ(ConvSelPairCell(number.r, "A", "B", v, number.out), 0);
    EXPECT_EQ(number.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].key, "B");
    EXPECT_EQ(popups.Log()[0].listCellId, listcell::Flex1);
    EXPECT_EQ(popups.Log()[0].currentValue, 17);
    EXPECT_EQ(v, 17);

    Request word = Pick(listcell::Flex0, 99);
    EXPECT_EQ(ConvSelPairCell(word.r, "A", "B", v, word.out), 1);
    EXPECT_EQ(v, 99);
    EXPECT_EQ(word.r.displayText, "Auto");

    Request second = Pick(listcell::Flex1, 4);
    EXPECT_EQ(ConvSelPairCell(second.r, "A", "B", v, second.out), 1);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(second.r.displayText, "4");
}

// A's Flex0 order is Off(0), Code(1), Auto(99), and stepping passes over Code. So space from 0, or
// from a number such as 17, reaches 99, and both keys go from 99 to 0. A digit opens the editor
// holding that digit.
TEST_F(ListConvTest, TwoLevelListsStepPastTheNumberItem) {
    struct Case {
        int32_t key, start, value;
    } cases[] = {{kSpace, 0, 99}, {kSpace, 17, 99}, {kBack, 99, 0}, {kSpace, 99, 0}};
    for (const Case& c : cases) {
        Request q = Key(c.key);
        int32_t v = c.start;
        ConvSelPairCell(q.r, "A", "B", v, q.out);
        EXPECT_EQ(v, c.value) << c.start;
    }
    Request typed = Key('4');
    int32_t v = 0;
    ConvSelPairCell(typed.r, "A", "B", v, typed.out);
    EXPECT_EQ(typed.out, kEditor);
    EXPECT_EQ(typed.r.displayText, "4");
}

namespace {
// Collects the event types heard on the bus. Hear is the plain callback AddListener takes, and
// user points back at the log.
struct EventLog {
    std::vector<int32_t> types;
    static void Hear(void* user, const cmcEvent& ev) {
        static_cast<EventLog*>(user)->types.push_back(ev.type);
    }
};
} // namespace

// The scheduler is installed and gEvMan pointed at this bus before any pick. The log is read only
// after sched is advanced.
TEST_F(ListConvTest, AttributePicksSetTheirMarksAndAnnounceTheChange) {
    plat::ManualScheduler sched;
    sched.Install();
    auto bus = std::make_unique<cmcEvMan>();
    testsupport::ScopedStartupObjects startup;
    gEvMan = bus.get();
    EventLog log;
    bus->AddListener(&EventLog::Hear, &log);

    struct Case {
        int32_t item;
        uint8_t start, flags;
        int32_t changed;
        const char* shown;
    } cases[] = {
        {1, 0x00, 0x01, 1, "A"}, {2, 0x01, 0x03, 1, "AB"}, {3, 0x08, 0x04, 1, "E"}, {4, 0x04, 0x08, 1, ""},
        {5, 0x10, 0x00, 1, ""},  {6, 0x00, 0x20, 1, ""},   {1, 0x01, 0x01, 0, "A"}, {7, 0x00, 0x00, 0, ""},
    };
    // Items 1 to 4 set different marks. Item 2 on 0x01 gives 0x03, shown AB. Item 3 turns 0x08
    // into 0x04, shown E. Item 5 clears 0x10 and item 6 gives 0x20, neither of which is shown.
    // Picking item 1 when 0x01 is already set, or picking item 7, changes nothing.
    for (const Case& c : cases) {
        // Cleared per case so each case's events are judged on their own.
        log.types.clear();
        Request q = Pick(listcell::Flex0, c.item);
        uint8_t flags = c.start;
        EXPECT_EQ(ConvAttributeCell(q.r, "GI_Sheet_Sel_Mch_Atr", flags, q.out), c.changed) << c.item;
        EXPECT_EQ(flags, c.flags) << c.item;
        EXPECT_EQ(q.r.displayText, c.shown) << c.item;
        // Advancing by 10 lets anything posted run. A change is heard as types 35 then 31, no
        // change as nothing at all.
        sched.Advance(10);
        EXPECT_EQ(log.types, c.changed ? (std::vector<int32_t>{35, 31}) : std::vector<int32_t>{}) << c.item;
    }
}

// 0x05 shows as AE, the letters of 0x01 and 0x04 from the test above. Enter opens the list named
// by the cell's key on Flex0.
TEST_F(ListConvTest, AttributeCellsOpenTheirList) {
    Request q = Key(kEnter);
    uint8_t flags = 0x05;
    ConvAttributeCell(q.r, "GI_Sheet_Sel_Mch_Atr", flags, q.out);
    EXPECT_EQ(q.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].key, "GI_Sheet_Sel_Mch_Atr");
    EXPECT_EQ(popups.Log()[0].listCellId, listcell::Flex0);
    EXPECT_EQ(q.r.displayText, "AE");
}

// The index counts bits from the top of the first byte. Index 8 is bits[1] & 0x80, set here, so
// the cell shows Enable. Index 1 is bits[0] & 0x40, which space sets below.
TEST_F(ListConvTest, UserSetEnableCellsEditOneBitCountedFromTheTop) {
    uint8_t bits[2] = {0x00, 0x80};
    Request shown = Key(0);
    EXPECT_EQ(ConvUserSetEnableCell(shown.r, bits, 2, 8, shown.out), 0);
    EXPECT_EQ(shown.r.displayText, "Enable");

    Request on = Key(kSpace);
    EXPECT_EQ(ConvUserSetEnableCell(on.r, bits, 2, 1, on.out), 1);
    EXPECT_EQ(bits[0], 0x40);
    // A pick of 0 (Disable) clears index 8 again.
    Request off = Pick(listcell::Flex0, 0);
    EXPECT_EQ(ConvUserSetEnableCell(off.r, bits, 2, 8, off.out), 1);
    EXPECT_EQ(bits[1], 0x00);

    // Two bytes hold indices 0 to 15, so 16 is out of range: 0 is returned and neither the text
    // nor the bits change.
    Request beyond = Key(kSpace);
    beyond.r.displayText = "untouched";
    EXPECT_EQ(ConvUserSetEnableCell(beyond.r, bits, 2, 16, beyond.out), 0);
    EXPECT_EQ(beyond.r.displayText, "untouched");
    EXPECT_EQ(bits[0], 0x40);
    EXPECT_EQ(bits[1], 0x00);
}

// Lending nullptr takes the cache away from host. A list lookup must then fail with a message
// naming the layout cache, which FatalText captures.
TEST_F(ListConvTest, WithoutALayoutCacheAListIsFatal) {
    host.Lend<cmcFCache>(nullptr);
    Request q = Key(0);
    int32_t v = 0;
    EXPECT_NE(celltest::FatalText([&] { ConvSelCell(q.r, "L", v, q.out); }).find("layout cache"),
              std::string::npos);
}
