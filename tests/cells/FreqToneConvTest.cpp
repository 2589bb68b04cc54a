/*
 * Checks the converters of channel cells over a model's image. They round a typed frequency to the
 * channel step; they show, edit and store receive and transmit frequencies; and they show, type,
 * step and pick CTCSS or DTCS tones. Each fixture fills a datCh record, binds its cell into a
 * Request and passes it through state.Run before handing q.r and q.out to the converter under
 * test. The return value is 1 when the record changed and 0 otherwise, while q.out reports an
 * editor or a pop-up the converter asked for. Tone tests also put an overlay of lists, a list
 * cache and a recording pop-up opener into the host.
 */
#include "cells/FreqToneConv.h"
#include "CellTestSupport.h"
#include "ConvFixture.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/datCh.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/RecordingPopupOpener.h"
#include "tests/support/ScopedStartupObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using convtest::PickedItem;
using convtest::ProgramState;
using convtest::Request;
using namespace convtest::grid;

namespace {
// Alignments as held in the low two bits of cell.layout, which the tests mask with 3.
constexpr uint8_t kRight = 2;
constexpr uint8_t kCentre = 1;
} // namespace

// The last nonzero digit typed fixes a window, and the frequency moves up to a channel step only
// inside it. For example, 146506000 has a 1 kHz window up to 146507000, so it becomes 146506250.
// By the same rule 146523000 gives -1, because the next step, 146525000, lies past its window.
// Likewise 799999999 gives -1 with a 1 Hz window, while 0 and 800000000 stay as typed.
TEST(RoundUpToChannelStep, TheTypedDigitsFixTheWindow) {
    struct Case {
        int32_t frequency;
        bool wide;
        int32_t result;
    } cases[] = {
        {146520000, false, 146520000}, {146521300, false, -1},
        {146518750, false, 146518750}, {146523000, false, -1},
        {146512500, true, 146512500},  {146512500, false, 146512500},
        {146500000, false, 146500000}, {146506000, false, 146506250},
        {146506000, true, 146506250},  {0, false, 0},
        {799999999, false, -1},        {800000000, false, 800000000},
        {146510000, true, 146510000},  {146511000, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundUpToChannelStep(c.frequency, c.wide), c.result)
            << c.frequency << (c.wide ? " wide" : "");
}

// Every channel test works on row 7 of record kind 1.
class FrequencyCellTest : public ::testing::Test {
protected:
    ProgramState state{0};
    cmcCellObj cell{CloningCellVocabulary()};

    // Storing and reloading makes the record hold what the image holds before the converter sees
    // it.
    datCh Channel(int32_t rx, int32_t tx) {
        datCh record(&state.image);
        record.Load(1, 7);
        record.rxFreq = rx;
        record.txFreq = tx;
        record.StoreAndReload();
        return record;
    }
    // Binds the fixture's cell into the request before the program state runs it, so layout
    // changes land on cell.
    Request With(Request q) {
        q.r.cell = &cell;
        state.Run(q.r);
        return q;
    }
};

// What a dealer types into a frequency cell and what the channel then holds:
// a point or a comma as the decimal point, the first 9 characters read, a
// frequency above the highest held to the highest; a text that gives no
// frequency refused in words on the status line with the text as typed, the
// channel's frequencies as they were.
TEST_F(FrequencyCellTest, TypedFrequenciesAreStoredOrRefusedInWords) {
    // The manual scheduler, the event bus set as gEvMan and the start-up objects let a refusal
    // reach the status line. The listener keeps only evStatusText, so said holds exactly the words
    // put there.
    plat::ManualScheduler sched;
    sched.Install();
    cmcEvMan bus;
    testsupport::ScopedStartupObjects startup;
    gEvMan = &bus;
    std::vector<std::string> said;
    const auto hear = [](void* user, const cmcEvent& ev) {
        if (ev.type == evStatusText) static_cast<std::vector<std::string>*>(user)->push_back(ev.Text());
    };
    bus.AddListener(hear, &said);
    cmcGTex texts;
    texts.SetFile(TOLVANE_BIN_DIR "/QT4410R.OVL");

    constexpr const char* kNoNumber = "GI_AppMess_Freq_NoNumber";
    constexpr const char* kOffRaster = "GI_AppMess_Freq_OffRaster";
    struct Case {
        const char* text;
        bool receive;
        int32_t rx, tx;
        const char* refusal; // none: stored
    } cases[] = {
        {"146.52", true, 146520000, 146520000, nullptr}, // the transmit frequency was equal and follows
        {"146,52", true, 146520000, 146520000, nullptr}, // a decimal comma
        {"146,6", true, 146600000, 146600000, nullptr},
        {"146.6", true, 146600000, 146600000, nullptr},
        {"146,", true, 146000000, 146000000, nullptr},
        {",5", true, 500000, 500000, nullptr},
        {" 146.520 MHz", true, 146520000, 146520000, nullptr}, // blanks and the unit pass
        {"147", false, 145000000, 147000000, nullptr},
        {"146,6,2", true, 145000000, 145000000, kNoNumber}, // two decimal points
        {"146.6.2", true, 145000000, 145000000, kNoNumber},
        {"1.466,6", true, 145000000, 145000000, kNoNumber}, // a thousands point and a decimal comma
        {"abc", true, 145000000, 145000000, kNoNumber},
        {",", true, 145000000, 145000000, kNoNumber},
        {"0", true, 145000000, 145000000, kNoNumber},
        {"1000", true, 799999950, 799999950, nullptr}, // above the highest: the highest
        {"1466", true, 799999950, 799999950, nullptr},
        {"14652", false, 145000000, 799999950, nullptr},
        {"800", true, 799999950, 799999950, nullptr},
        {"799.99996", true, 799999950, 799999950, nullptr},
        {"146.520001", true, 146520000, 146520000, nullptr},   // cut to "146.52000"
        {"146.5031259", true, 146503125, 146503125, nullptr},  // cut to "146.50312", then the step
        {"146.52500999", true, 146525000, 146525000, nullptr}, // whole, it would hold no step
        {"146.5213", true, 145000000, 145000000, kOffRaster},  // no channel step in its window
        {"146,5213", true, 145000000, 145000000, kOffRaster},
        {"799.9999", true, 145000000, 145000000, kOffRaster},
        {"", true, 145000000, 145000000, nullptr}, // nothing typed: nothing to say
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        said.clear();
        // Each case starts from a channel with equal receive and transmit frequencies of 145 MHz.
        // A stored receive frequency therefore drags the transmit frequency along.
        datCh record = Channel(145000000, 145000000);
        Request q = With(Request::Commit(c.text, &texts));
        // An empty text returns 0 and says nothing, just as a refusal returns 0 without touching
        // the channel.
        const bool stored = c.refusal == nullptr && c.text[0] != '\0';
        EXPECT_EQ(ConvChannelFreqCell(q.r, record, c.receive, q.out), stored ? 1 : 0);
        EXPECT_EQ(record.rxFreq, c.rx);
        EXPECT_EQ(record.txFreq, c.tx);
        // Status text is read only after the scheduler has advanced, so a message sent through it
        // has had time to arrive.
        sched.Advance(10);
        if (c.refusal) {
            ASSERT_EQ(said.size(), 1u);
            // The refusal is the key's text formatted with the trimmed input, not the text as it
            // was stored.
            EXPECT_EQ(said[0], FormatOneText(texts.GetText(c.refusal), conv::Trimmed(c.text)));
            EXPECT_NE(said[0].find(conv::Trimmed(c.text)), std::string::npos) << "the text as typed";
        } else {
            EXPECT_TRUE(said.empty()) << said.front();
        }
    }
}

// The transmit frequency follows only when it equalled the receive frequency. Here 145.6 MHz
// differs and stays, and the cell shows six decimals.
TEST_F(FrequencyCellTest, ADifferentTransmitFrequencyStays) {
    datCh record = Channel(145000000, 145600000);
    Request q = With(Request::Commit("146.52"));
    EXPECT_EQ(ConvChannelFreqCell(q.r, record, true, q.out), 1);
    EXPECT_EQ(record.txFreq, 145600000);
    EXPECT_EQ(q.r.displayText, "146.520000");
}

// ConvFrequencyCell gives a channel that is not yet programmed a transmit frequency of receive
// frequency plus offset, held to the highest, 799999950. It also marks the channel programmed, and
// the stored and reloaded record keeps that transmit frequency.
TEST_F(FrequencyCellTest, ANewChannelTakesItsTransmitFrequencyFromTheReceiveFrequency) {
    struct Case {
        const char* text;
        int32_t offset, tx;
    } cases[] = {
        {"146.52", 0, 146520000},
        {"146.52", 600000, 147120000},
        {"470", 5000000, 473000000}, // a further 2 MHz down from 470 MHz on
        {"799.99", 5000000, 799999950},
    };
    for (const Case& c : cases) {
        datCh record = Channel(0, 0);
        ASSERT_FALSE(record.programmed);
        Request q = With(Request::Commit(c.text));
        EXPECT_EQ(ConvFrequencyCell(q.r, record, true, c.offset, q.out), 1);
        EXPECT_EQ(record.txFreq, c.tx) << c.text;
        EXPECT_TRUE(record.programmed);
        record.StoreAndReload();
        EXPECT_EQ(record.txFreq, c.tx) << c.text;
    }
}

// A request without a key only shows, so it returns 0. A receive frequency of 0 leaves both
// columns blank even when a transmit frequency is held. A transmit frequency equal to the receive
// one shows as a centred arrow.
TEST_F(FrequencyCellTest, ShowsMegahertzRightAlignedAndTheSameTransmitFrequencyAsAnArrow) {
    struct Case {
        int32_t rx, tx;
        bool receive;
        const char* shown;
        uint8_t alignment;
    } cases[] = {
        {146520000, 147000000, true, "146.520000", kRight},
        {146520000, 147000000, false, "147.000000", kRight},
        {146520000, 146520000, false, "<-", kCentre},
        {0, 147000000, true, "", kRight},
        {0, 147000000, false, "", kRight},
        {50, 0, true, "0.000050", kRight},
    };
    for (const Case& c : cases) {
        datCh record = Channel(c.rx, c.tx);
        Request q = With(Request::Key());
        EXPECT_EQ(ConvChannelFreqCell(q.r, record, c.receive, q.out), 0);
        EXPECT_EQ(q.r.displayText, c.shown);
        EXPECT_EQ(cell.layout & 3, c.alignment) << c.shown;
    }
}

// '.' selects the six decimals after the point (start 4, length 6). A digit replaces the text and
// leaves the caret after it. Enter, Space and Back select the whole text. On the transmit column,
// '=' offers the receive frequency, and with a receive frequency of 0 the editor opens empty.
TEST_F(FrequencyCellTest, KeysThatOpenTheEditor) {
    struct Case {
        int32_t rx, key;
        bool receive;
        const char* text;
        int32_t selStart, selLength;
    } cases[] = {
        {146520000, '.', true, "146.520000", 4, 6},
        {146520000, '.', false, "147.000000", 4, 6},
        {146520000, '=', false, "146.520000", 0, 10},
        {146520000, '5', true, "5", 1, 0},
        {146520000, kEnter, true, "146.520000", 0, 10},
        {146520000, kSpace, false, "147.000000", 0, 10},
        {146520000, kBack, true, "146.520000", 0, 10},
        {0, kEnter, true, "", 0, 0},
        {0, kEnter, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        datCh record = Channel(c.rx, 147000000);
        Request q = With(Request::Key(c.key));
        ConvChannelFreqCell(q.r, record, c.receive, q.out);
        EXPECT_EQ(q.out, kEditor) << c.key;
        EXPECT_EQ(q.r.displayText, c.text) << c.key;
        EXPECT_EQ(q.r.selStart, c.selStart) << c.key;
        EXPECT_EQ(q.r.selLength, c.selLength) << c.key;
    }
    // On the receive column '=' has nothing to copy, so no editor opens.
    datCh record = Channel(146520000, 147000000);
    Request equals = With(Request::Key('='));
    ConvChannelFreqCell(equals.r, record, true, equals.out);
    EXPECT_EQ(equals.out, 0);
}

TEST_F(FrequencyCellTest, TheStoredChannelHoldsTheFrequencies) {
    datCh record = Channel(0, 0);
    Request q = With(Request::Commit("146.52"));
    ConvChannelFreqCell(q.r, record, true, q.out);
    record.StoreAndReload();
    // Channel records are 30 bytes long from 65408, so row 7 begins at 65618: receive frequency in
    // bytes 0 to 3, transmit frequency in bytes 4 to 7.
    const int32_t s = 65408 + 30 * 7;
    const uint8_t bytes[4] = {0x08, 0xBB, 0xB7, 0xC0}; // 146520000, big-endian
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state.image.GetByte(s + i), bytes[i]);
        EXPECT_EQ(state.image.GetByte(s + 4 + i), bytes[i]);
    }
    EXPECT_EQ(record.rxFreq, 146520000);
    EXPECT_EQ(record.txFreq, 146520000);
}

namespace {
// Flex0 items on two lines give screen order 0, 1, 2, 3, 52, while the DTCS item belongs to the
// FlexDtcs cell and so to a list of its own. GI_AppItem_Ctcss spreads comma-separated tones over
// two lines.
const std::vector<std::string> kToneLists = {
    "#GI_Sheet_Sel_Mch_CTone_Cells",
    "{(%Flex0[0])}67.0|{(%Flex0[2])}71.9|{(%Flex0[52])}Off|",
    "{(%Flex0[1])}69.3|{(%Flex0[3])}74.4|{(%FlexDtcs[53])}DTCS|",
    "#GI_AppItem_Ctcss",
    "67.0, 69.3,71.9",
    "74.4",
    "#End_Of_Ovl",
};
} // namespace

// Members are built in declaration order, so the overlay and cache exist before useCache hands the
// cache to the host, and the pop-up opener exists before usePopups does the same.
class ToneCellTest : public ::testing::Test {
protected:
    ProgramState state{0};
    celltest::ScopedOverlay overlay{kToneLists};
    cmcFCache cache{CloningCellVocabulary()};
    ScopedHostPart<cmcFCache> useCache{state.host, &cache};
    RecordingPopupOpener popups;
    ScopedHostPart<PopupOpener> usePopups{state.host, &popups};
    cmcCellObj cell{CloningCellVocabulary()};
    PickedItem picked;

    // A CTCSS tone carries its index in the tone list, the value its list item holds. A DTCS tone
    // carries its code and whether it is inverted.
    static datTone Ctcss(int16_t n) { return datTone{true, false, false, n, 0}; }
    static datTone Dtcs(int16_t code, bool inverted) { return datTone{true, true, inverted, 0, code}; }
    static datTone Off() { return datTone{}; }

    // The record is not stored, so each converter call acts on the loaded copy.
    datCh Channel(datTone rx, datTone tx) {
        datCh record(&state.image);
        record.Load(1, 3);
        record.rxFreq = 146520000;
        record.rxTone = rx;
        record.txTone = tx;
        return record;
    }
    Request With(Request q) {
        q.r.cell = &cell;
        q.r.texts = &overlay.Table();
        state.Run(q.r);
        return q;
    }
    Request Pick(int32_t listCell, int32_t value) { return With(picked.Pick(listCell, value)); }
};

// The DTCS code is shown in three octal digits with N or i: 19 reads 023 and 492 reads 754.
TEST_F(ToneCellTest, ShowsTheToneNameOffOrTheDtcsCode) {
    struct Case {
        datTone tone;
        const char* shown;
    } cases[] = {{Ctcss(1), "69.3"}, {Off(), "Off"}, {Dtcs(19, false), "023N"}, {Dtcs(492, true), "754i"}};
    for (const Case& c : cases) {
        datCh record = Channel(c.tone, Off());
        Request q = With(Request::Key());
        EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), 0);
        EXPECT_EQ(q.r.displayText, c.shown);
        EXPECT_EQ(cell.layout & 3, kRight);
    }
}

// The text is trimmed and its case ignored, and a DTCS code without suffix is taken as not
// inverted. A tone prefix must name exactly one tone: "6" fits 67.0 and 69.3, so it is refused. A
// refused text returns 0 and leaves Ctcss(3) as it was.
TEST_F(ToneCellTest, TypedDtcsCodesAndToneNames) {
    struct Case {
        const char* text;
        datTone tone;
        int32_t changed;
    } cases[] = {
        {"023n", Dtcs(19, false), 1},
        {" 754I ", Dtcs(492, true), 1},
        {"023", Dtcs(19, false), 1},
        {"0238", Ctcss(3), 0}, // four digits are no DTCS code and name no tone
        {"089", Ctcss(3), 0},  // not octal
        {"69", Ctcss(1), 1},
        {"7", Ctcss(3), 0}, // two tones begin with 7: one character is not enough
        {"71", Ctcss(2), 1},
        {"6", Ctcss(3), 0},
    };
    for (const Case& c : cases) {
        datCh record = Channel(Ctcss(3), Off());
        Request q = With(Request::Commit(c.text));
        EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), c.changed) << c.text;
        EXPECT_EQ(record.rxTone, c.tone) << c.text;
    }
}

// Space and Back invert a DTCS code in turn. On a CTCSS tone they step the screen order with
// wrapping, so 3 steps on to Off and Off wraps round to 0.
TEST_F(ToneCellTest, SpaceInvertsADtcsCodeAndStepsACtcssTone) {
    datCh dtcs = Channel(Dtcs(19, false), Off());
    Request q = With(Request::Key(kSpace));
    EXPECT_EQ(ConvCtcssDtcsCell(q.r, dtcs, true, q.out), 1);
    EXPECT_EQ(dtcs.rxTone, Dtcs(19, true));
    EXPECT_EQ(q.r.displayText, "023i");
    Request b = With(Request::Key(kBack));
    EXPECT_EQ(ConvCtcssDtcsCell(b.r, dtcs, true, b.out), 1);
    EXPECT_EQ(dtcs.rxTone, Dtcs(19, false));

    // Screen order 0, 1, 2, 3, 52: the DTCS item is not a tone of the list.
    struct Case {
        datTone start;
        int32_t key;
        datTone tone;
    } cases[] = {{Ctcss(1), kSpace, Ctcss(2)},
                 {Ctcss(3), kSpace, Off()},
                 {Off(), kSpace, Ctcss(0)},
                 {Ctcss(0), kBack, Off()}};
    for (const Case& c : cases) {
        datCh record = Channel(c.start, Off());
        Request s = With(Request::Key(c.key));
        EXPECT_EQ(ConvCtcssDtcsCell(s.r, record, true, s.out), 1);
        EXPECT_EQ(record.rxTone, c.tone);
    }
}

// A pick from Flex0 sets the tone by the item's value: 2 is the third tone and 52 is Off.
TEST_F(ToneCellTest, PicksFromTheToneList) {
    datCh record = Channel(Dtcs(19, true), Off());
    Request q = Pick(listcell::Flex0, 2);
    EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), 1);
    EXPECT_EQ(record.rxTone, Ctcss(2));
    EXPECT_EQ(q.r.displayText, "71.9");

    Request off = Pick(listcell::Flex0, 52);
    EXPECT_EQ(ConvCtcssDtcsCell(off.r, record, true, off.out), 1);
    EXPECT_EQ(record.rxTone, Off());
    EXPECT_EQ(off.r.displayText, "Off");
}

// Picking the DTCS item leaves the tone unchanged and hands the shown code, fully selected, to
// reeditClosure. Without a closure nothing opens and out stays 0.
TEST_F(ToneCellTest, TheDtcsItemHandsTheCodeToTheEditor) {
    datCh record = Channel(Dtcs(19, false), Off());
    std::string handed;
    Request q = Pick(listcell::FlexDtcs, 53);
    q.r.reeditClosure = [&](cmcCellCapsule& r, int32_t) {
        handed = r.displayText + "/" + std::to_string(r.selLength);
    };
    EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), 0);
    EXPECT_EQ(handed, "023N/4");
    EXPECT_EQ(record.rxTone, Dtcs(19, false));

    Request noEditor = Pick(listcell::FlexDtcs, 53);
    EXPECT_EQ(ConvCtcssDtcsCell(noEditor.r, record, true, noEditor.out), 0);
    EXPECT_EQ(noEditor.out, 0);
}

// The transmit tone follows only when it was equal to the receive tone. Two Off tones show "Off",
// not the arrow.
TEST_F(ToneCellTest, TheTransmitToneFollowsAnEqualReceiveToneAndShowsAsAnArrow) {
    datCh record = Channel(Ctcss(1), Ctcss(1));
    Request t = With(Request::Key());
    ConvCtcssDtcsCell(t.r, record, false, t.out);
    EXPECT_EQ(t.r.displayText, "<-");
    EXPECT_EQ(cell.layout & 3, kCentre);

    Request q = With(Request::Commit("74"));
    EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), 1);
    EXPECT_EQ(record.rxTone, Ctcss(3));
    EXPECT_EQ(record.txTone, Ctcss(3));

    datCh apart = Channel(Ctcss(1), Ctcss(2));
    Request a = With(Request::Commit("74"));
    ConvCtcssDtcsCell(a.r, apart, true, a.out);
    EXPECT_EQ(apart.txTone, Ctcss(2));

    datCh off = Channel(Off(), Off());
    Request o = With(Request::Key());
    ConvCtcssDtcsCell(o.r, off, false, o.out);
    EXPECT_EQ(o.r.displayText, "Off");
}

// Enter opens the tone sheet list at the current tone's value instead of an editor.
TEST_F(ToneCellTest, APrintableKeyOpensTheEditorAndEnterTheList) {
    datCh record = Channel(Ctcss(1), Off());
    Request q = With(Request::Key('7'));
    EXPECT_EQ(ConvCtcssDtcsCell(q.r, record, true, q.out), 0);
    EXPECT_EQ(q.out, kEditor);
    EXPECT_EQ(q.r.displayText, "7");

    Request e = With(Request::Key(kEnter));
    ConvCtcssDtcsCell(e.r, record, true, e.out);
    EXPECT_EQ(e.out, cmcCellCapsule::kResultPopupOpened);
    ASSERT_EQ(popups.Log().size(), 1u);
    EXPECT_EQ(popups.Log()[0].key, "GI_Sheet_Sel_Mch_CTone");
    EXPECT_EQ(popups.Log()[0].currentValue, 1);
}

// Prefixes count items across the key's lines after trimming: "7" matches 71.9 and 74.4, the first
// of them being item 2. With no match the first index is -1.
TEST_F(ToneCellTest, MatchListPrefixCountsItemsOverTheLines) {
    Request q = With(Request::Key());
    int32_t first = 0;
    EXPECT_EQ(MatchListPrefix(q.r, "GI_AppItem_Ctcss", "7", first), 2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(MatchListPrefix(q.r, "GI_AppItem_Ctcss", " 69.3 ", first), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(MatchListPrefix(q.r, "GI_AppItem_Ctcss", "8", first), 0);
    EXPECT_EQ(first, -1);
}
