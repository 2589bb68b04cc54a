/*
 * Tests the cell conversions for text fields and scan channel selectors, along with the byte and
 * bank helpers they use. Each test builds a request through the convtest fixtures and passes it to
 * a conversion function. It then checks the returned code, the request's out value, the display
 * text and the bytes written back to the image. For the scan channel tests, a fixture sets up bank
 * channel counts and a host with a recording pop-up opener. This lets the mode, bank and channel
 * pop-ups be picked one after another, with the opener's log checked at each step.
 */
#include "cells/TextConv.h"
#include "CellTestSupport.h"
#include "ConvFixture.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/ConvKeys.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/ProgramProfile.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/support/RecordingPopupOpener.h"
#include "tests/support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

using convtest::PickedItem;
using convtest::ProgramState;
using convtest::Request;
using namespace convtest::grid;

// A commit returns 1 and fills the whole field: the typed text is followed by blanks up to the
// field width. The typed text becomes both the display text and the selection.
TEST(ConvTextCell, StoresTheTypedTextBlankPadded) {
    std::array<uint8_t, 12> field;
    field.fill('#');
    Request q = Request::Commit("ABC");
    EXPECT_EQ(ConvTextCell(q.r, field.data(), 12, q.out), 1);
    EXPECT_EQ(std::string(field.begin(), field.end()), "ABC         ");
    EXPECT_EQ(q.r.displayText, "ABC");
    EXPECT_EQ(q.r.selLength, 3);

    // Fifteen bytes are typed, but only the first twelve fit the field. The rest, including the
    // trailing control byte, never reach the image.
    Request cut = Request::Commit("ABCDEFGHIJKLMN\x01");
    ConvTextCell(cut.r, field.data(), 12, cut.out);
    EXPECT_EQ(std::string(field.begin(), field.end()), "ABCDEFGHIJKL");
}

// A plain display returns 0. The bytes 0x00, 0x07 and 0xC8 have no printable form, so they show as
// blanks and are also written back into the field as blanks. The display text drops the trailing
// blanks.
TEST(ConvTextCell, BytesWithoutPrintableFormShowAsBlanksAndAreRewritten) {
    std::array<uint8_t, 6> field{0x00, 'A', 0x07, 'B', 0xC8, 0x00};
    Request q = Request::Key();
    EXPECT_EQ(ConvTextCell(q.r, field.data(), 6, q.out), 0);
    EXPECT_EQ(q.r.displayText, " A B");
    EXPECT_EQ(std::string(field.begin(), field.end()), " A B  ");
}

// Space, Back and Enter open the editor on the stored text with its trailing blanks trimmed. A
// printable key opens the editor with that key as the whole text. Key 27 leaves out at 0 and keeps
// the stored text.
TEST(ConvTextCell, KeysThatOpenTheEditor) {
    struct Case {
        int32_t key, out;
        const char* text;
    } cases[] = {{kSpace, kEditor, "NAME"}, {kBack, kEditor, "NAME"}, {kEnter, kEditor, "NAME"},
                 {'x', kEditor, "x"},       {'~', kEditor, "~"},      {27, 0, "NAME"}};
    for (const Case& c : cases) {
        std::array<uint8_t, 8> field;
        std::memcpy(field.data(), "NAME    ", 8);
        Request q = Request::Key(c.key);
        ConvTextCell(q.r, field.data(), 8, q.out);
        EXPECT_EQ(q.out, c.out) << c.key;
        EXPECT_EQ(q.r.displayText, c.text) << c.key;
    }
}

// Bank names are 12-byte records starting at 95542, so bank n is at 95542 + 12n. The label uses
// the 1-based bank number. Bank 1's 0x07 becomes a star and its text stops at the zero byte,
// giving "2: A*B". Bank 0 keeps its trailing blanks.
TEST(FormatBankLabel, NumberColonAndTheNameWithUnprintableBytesAsStars) {
    ProgramState state;
    const int32_t names = 95542;
    std::memcpy(state.image.Data() + names, "LOCAL       ", 12);
    std::memcpy(state.image.Data() + names + 12,
                "A\x07"
                "B\0CDEFGHIJK",
                12);
    std::memcpy(state.image.Data() + names + 12 * 127, "LAST BANK123", 12);
    EXPECT_EQ(FormatBankLabel(state.image, 0), "1: LOCAL       ");
    EXPECT_EQ(FormatBankLabel(state.image, 1), "2: A*B");
    EXPECT_EQ(FormatBankLabel(state.image, 127), "128: LAST BANK123");
}

TEST(CountProgrammedInRange, CountsProgrammedChannelsOfTheCurrentModelClass) {
    ProgramState state(0);
    for (int32_t n : {3, 7, 511}) {
        datCh record(&state.image);
        record.Load(1, n);
        record.rxFreq = 146520000;
        record.Store(1, n);
    }
    EXPECT_EQ(CountProgrammedInRange(state.image, 0, 511), 3);
    EXPECT_EQ(CountProgrammedInRange(state.image, 4, 6), 0);
    EXPECT_EQ(CountProgrammedInRange(state.image, 7, 7), 1);
    EXPECT_EQ(CountProgrammedChannels(state.image), 3);
    // A reversed range, a negative start, or an end of 512 or more returns -1 instead of a count.
    for (auto [first, last] : {std::pair{10, 5}, {-1, 5}, {0, 512}, {512, 512}})
        EXPECT_EQ(CountProgrammedInRange(state.image, first, last), -1) << first << ".." << last;
    EXPECT_EQ(GetBankUsedQty(3), -1);
}

// Each overlay key maps to the lines that follow it. A message's lines are joined with newlines.
// The caption comes from GI_Sys_AppTitle unless the profile names its own caption key.
TEST(ConfirmOkCancel, ShowsTheKeysLinesInAWarningBoxWithTheProgramsCaption) {
    celltest::ScopedOverlay overlay({"#GI_Sys_AppTitle", "QT4410R", "#GI_Own_Title", "Own", "#GI_Mess_Sure",
                                     "Line one", "Line two", "#End_Of_Ovl"});
    plat::ScriptedMessageBox boxes;
    plat::ScopedMessageBoxes use(&boxes);
    ProgramProfile own = CloningProfile();
    own.boxCaptionKey = "GI_Own_Title";
    // The scripted boxes answer in order: the first call gets IDCANCEL and the second gets IDOK.
    boxes.Expect("Line one\nLine two", plat::IDCANCEL).Expect("", plat::IDOK);
    EXPECT_EQ(ConfirmOkCancel(CloningProfile(), "GI_Mess_Sure"), plat::IDCANCEL);
    EXPECT_EQ(ConfirmOkCancel(own, "GI_Mess_Sure"), plat::IDOK);
    ASSERT_EQ(boxes.Log().size(), 2u);
    EXPECT_EQ(boxes.Log()[0].text, "Line one\nLine two");
    EXPECT_EQ(boxes.Log()[0].caption, "QT4410R");
    EXPECT_EQ(boxes.Log()[1].caption, "Own");
    EXPECT_EQ(boxes.Log()[0].flags, unsigned(plat::MB_OKCANCEL | plat::MB_ICONWARNING));
}

// IsAllBlank looks only at the given count, so "   x" is all blank over three bytes but not over
// four. A null pointer with a count of zero counts as blank.
TEST(ByteHelpers, BlankTestCopyAndMasks) {
    EXPECT_TRUE(IsAllBlank(reinterpret_cast<const uint8_t*>("   x"), 3));
    EXPECT_FALSE(IsAllBlank(reinterpret_cast<const uint8_t*>("   x"), 4));
    EXPECT_TRUE(IsAllBlank(nullptr, 0));

    uint8_t bytes[6] = {'A', 0x01, 0x7F, 'b', 0xFF, 'z'};
    uint8_t copy[6] = {};
    // Only five bytes are copied, so copy[5] keeps its zero.
    CopyBytes(copy, bytes, 5);
    EXPECT_EQ(std::memcmp(copy, bytes, 5), 0);
    EXPECT_EQ(copy[5], 0);
    MaskNonPrintableStar(bytes, 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes)), "A**b*");
    // The blank mask turns 0x00 and 0x90 into blanks and keeps '~'.
    uint8_t blanks[4] = {0x00, 'Q', 0x90, '~'};
    MaskNonPrintableBlank(blanks, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blanks), 4), " Q ~");
}

namespace {
// Each "_Cells" section lists one pop-up's items, and each item is tagged with its list cell and
// value. The second priority list has no Current item and the transmit list has no Off item. The
// zone list offers banks 1..3 as FlexZoneSel values 0..2. "ch" is the suffix added to channel
// texts.
const std::vector<std::string> kScanLists = {
    "#GI_AddCH",
    "ch",
    "#GI_Sheet_Sel_ScanPrio1CH_Cells",
    "{(%Flex0[0])}Off|",
    "{(%Flex0[1])}Current|",
    "{(%Flex0[5])}Select|",
    "#GI_Sheet_Sel_ScanPrio2CH_Cells",
    "{(%Flex0[0])}Off|",
    "{(%Flex0[5])}Select|",
    "#GI_Sheet_Sel_ScanTXCH_Cells",
    "{(%Flex0[0])}Current|",
    "{(%Flex0[5])}Select|",
    "#GI_Sheet_Sel_ScanZoneSel_Cells",
    "{(%FlexZoneSel[0])}1|{(%FlexZoneSel[1])}2|{(%FlexZoneSel[2])}3|",
    "#End_Of_Ovl",
};
} // namespace

// Banks 0, 1 and 2 hold 10, 0 and 5 channels, so bank 2's first channel has index 10.
class ScanChannelTest : public ::testing::Test {
protected:
    ScanChannelTest() {
        SetBankChannelCount(state.image, 0, 10);
        SetBankChannelCount(state.image, 1, 0);
        SetBankChannelCount(state.image, 2, 5);
        record.Load(8, 2);
    }

    // Members are built in declaration order. This means the state, cache and recorder already
    // exist when the ScopedHostPart members install them into the host, and the parts stay
    // installed for the life of the fixture.
    ProgramState state{0};
    celltest::ScopedOverlay overlay{kScanLists};
    cmcFCache cache{CloningCellVocabulary()};
    ScopedHostPart<cmcFCache> useCache{state.host, &cache};
    RecordingPopupOpener popups;
    ScopedHostPart<PopupOpener> usePopups{state.host, &popups};
    datCh record{&state.image};
    PickedItem picked;

    // The request of a list item picked in the pop-up.
    Request Pick(int32_t listCell, int32_t value) {
        // The request is run through the state's engine, so the host sees the pick before the
        // conversion reads it.
        Request q = picked.Pick(listCell, value, &overlay.Table());
        state.Run(q.r);
        return q;
    }
    Request Key(int32_t key) {
        Request q = Request::Key(key, &overlay.Table());
        state.Run(q.r);
        return q;
    }
};

// Picking Select (value 5) sets the mode and opens the bank list.
TEST_F(ScanChannelTest, AChannelIsChosenThroughTheModeTheBankAndTheChannelPopUps) {
    int32_t mode = 0;
    Request pickMode = Pick(listcell::Flex0, 5);
    EXPECT_EQ(ConvScanChannelCell(pickMode.r, record, mode, 0, pickMode.out), 1);
    EXPECT_EQ(mode, 5);
    EXPECT_EQ(pickMode.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].kind, RecordingPopupOpener::Kind::List);
    EXPECT_EQ(popups.Log()[0].key, "GI_Sheet_Sel_ScanZoneSel");
    EXPECT_EQ(popups.Log()[0].listCellId, listcell::FlexZoneSel);

    // Picking bank 2 returns 0, records the bank in the host and opens that bank's channel list.
    Request pickBank = Pick(listcell::FlexZoneSel, 2);
    EXPECT_EQ(ConvScanChannelCell(pickBank.r, record, mode, 0, pickBank.out), 0);
    EXPECT_EQ(pickBank.out, kPopup);
    EXPECT_EQ(state.host.ScanSelectionBank(), 2);
    ASSERT_EQ(popups.Log().size(), 2u);
    EXPECT_EQ(popups.Log()[1].kind, RecordingPopupOpener::Kind::ChannelList);
    EXPECT_EQ(popups.Log()[1].key, "GI_Sheet_Sel_ScanCHSel");
    EXPECT_EQ(popups.Log()[1].listCellId, listcell::FlexCHSel);
    EXPECT_EQ(popups.Log()[1].text, "C");

    // Channel 3 of bank 2 has index 10 + 0 + 3 = 13. It is shown 1-based as bank 3, channel 4,
    // with the "ch" suffix.
    Request pickChannel = Pick(listcell::FlexCHSel, 3);
    EXPECT_EQ(ConvScanChannelCell(pickChannel.r, record, mode, 0, pickChannel.out), 1);
    EXPECT_EQ(record.prio1Ch, 13);
    EXPECT_EQ(pickChannel.r.displayText, "3-4ch");
    record.StoreAndReload();
    EXPECT_EQ(record.prio1Ch, 13);
}

// The bank picked last is the engine's: the bank list opens on it again, a
// channel is taken from it, and another engine's pick leaves it alone.
TEST_F(ScanChannelTest, TheBankPickedIsKeptByTheEngineThatRanThePick) {
    int32_t mode = 0;
    Request pickBank = Pick(listcell::FlexZoneSel, 2);
    ConvScanChannelCell(pickBank.r, record, mode, 0, pickBank.out);

    // The second engine has its own state and shares only the cache. Its pick of bank 5 is kept on
    // its own host and leaves the first host's bank at 2.
    ProgramState other{0};
    ScopedHostPart<cmcFCache> useOtherCache{other.host, &cache};
    RecordingPopupOpener otherPopups;
    ScopedHostPart<PopupOpener> useOtherPopups{other.host, &otherPopups};
    Request elsewhere = picked.Pick(listcell::FlexZoneSel, 5, &overlay.Table());
    other.Run(elsewhere.r);
    datCh otherRecord{&other.image};
    otherRecord.Load(8, 2);
    ConvScanChannelCell(elsewhere.r, otherRecord, mode, 0, elsewhere.out);
    EXPECT_EQ(other.host.ScanSelectionBank(), 5);
    EXPECT_EQ(state.host.ScanSelectionBank(), 2);

    // The bank list reopens with its current value set to the bank picked earlier.
    Request pickMode = Pick(listcell::Flex0, 5);
    ConvScanChannelCell(pickMode.r, record, mode, 0, pickMode.out);
    ASSERT_EQ(popups.Log().size(), 2u);
    EXPECT_EQ(popups.Log()[1].listCellId, listcell::FlexZoneSel);
    EXPECT_EQ(popups.Log()[1].currentValue, 2);

    // Channel 1 of the remembered bank 2 has index 10 + 1 = 11.
    Request pickChannel = Pick(listcell::FlexCHSel, 1);
    ConvScanChannelCell(pickChannel.r, record, mode, 0, pickChannel.out);
    EXPECT_EQ(record.prio1Ch, 11);
}

// Bank 1 holds no channels, so picking it reopens the bank list rather than opening a channel
// list.
TEST_F(ScanChannelTest, AnEmptyBankOpensTheBankListAgain) {
    int32_t mode = 5;
    Request q = Pick(listcell::FlexZoneSel, 1);
    ConvScanChannelCell(q.r, record, mode, 2, q.out);
    EXPECT_EQ(q.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].kind, RecordingPopupOpener::Kind::List);
    EXPECT_EQ(popups.Log()[0].key, "GI_Sheet_Sel_ScanZoneSel");
}

// Selectors 0, 1 and 2 edit prio1Ch, prio2Ch and txCh. Index 4 lies in bank 0, which holds ten
// channels, so it shows as "1-5ch".
TEST_F(ScanChannelTest, EachSelectorHasItsModeListAndItsChannel) {
    struct Case {
        int32_t which;
        int32_t datCh::*channel;
        const char* text0;
    } cases[] = {{0, &datCh::prio1Ch, "Off"}, {1, &datCh::prio2Ch, "Off"}, {2, &datCh::txCh, "Current"}};
    for (const Case& c : cases) {
        record.*c.channel = 4;
        int32_t mode = 5;
        Request shown = Key(0);
        EXPECT_EQ(ConvScanChannelCell(shown.r, record, mode, c.which, shown.out), 0);
        EXPECT_EQ(shown.r.displayText, "1-5ch");
        // With mode 0, the cell shows the first item of the selector's own list.
        mode = 0;
        Request off = Key(0);
        ConvScanChannelCell(off.r, record, mode, c.which, off.out);
        EXPECT_EQ(off.r.displayText, c.text0);
        state.host.PickScanSelectionBank(2);
        Request pick = Pick(listcell::FlexCHSel, 0);
        ConvScanChannelCell(pick.r, record, mode, c.which, pick.out);
        EXPECT_EQ(record.*c.channel, 10);
    }
}

// Only selector 1 sets slBitB when its mode is Select.
TEST_F(ScanChannelTest, SecondPriorityIsSwitchedByItsMode) {
    int32_t mode = 0;
    Request on = Pick(listcell::Flex0, 5);
    ConvScanChannelCell(on.r, record, mode, 1, on.out);
    EXPECT_TRUE(record.slBitB);
    // Space steps the second priority list from Select to Off, because that list has only Off and
    // Select.
    Request off = Key(kSpace);
    EXPECT_EQ(ConvScanChannelCell(off.r, record, mode, 1, off.out), 1);
    EXPECT_EQ(mode, 0);
    EXPECT_FALSE(record.slBitB);
    // The first priority channel leaves the flag alone.
    record.slBitB = true;
    Request first = Pick(listcell::Flex0, 0);
    ConvScanChannelCell(first.r, record, mode, 0, first.out);
    EXPECT_TRUE(record.slBitB);
}

// Space steps the mode from Off to Current. Enter opens the mode list under its section key
// without the "_Cells" suffix.
TEST_F(ScanChannelTest, SpaceStepsTheModeListAndEnterOpensIt) {
    int32_t mode = 0;
    Request q = Key(kSpace);
    EXPECT_EQ(ConvScanChannelCell(q.r, record, mode, 0, q.out), 1);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(q.r.displayText, "Current");
    Request e = Key(kEnter);
    ConvScanChannelCell(e.r, record, mode, 0, e.out);
    EXPECT_EQ(e.out, kPopup);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].key, "GI_Sheet_Sel_ScanPrio1CH");
}
