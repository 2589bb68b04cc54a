// The row commands of the channel and repeater sheets over the start-up data,
// with a stand-in main window carrying out the insert and delete events.
#include "cells/EditCommand.h"
#include "cells/CellHost.h"
#include "cells/cloning/CloningCells.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/ProgramProfile.h"
#include "image/DynamicCapacity.h"
#include "image/datClipCh.h"
#include "tests/image/RowEditFixture.h"
#include "tests/support/ParamNames.h"
#include "tests/support/RecordingAppManager.h"

#include <optional>

namespace {

using testsupport::PrintTo;

using rowtest::Heard;

// The LMR channels' kind and the repeater pool's.
constexpr int32_t kCh = 1;

// Each test starts from the row-edit fixture's image for the given model index. It registers the
// clipboard, the cloning profile and the recording app manager so that EditCommand can reach them
// through the program clipboard and the host.
class EditCommandTest : public rowtest::RowEditFixture {
protected:
    explicit EditCommandTest(int32_t modelIndex = 0) : RowEditFixture(modelIndex) {
        // The clipboard is a member, so a Copy and a later Paste in the same test share it. The
        // destructor unregisters it again so that the global pointer never outlives clip.
        SetProgramClipboard(&clip);
        host.Lend<const ProgramProfile>(&CloningProfile());
        // The host receives these by pointer, so the profile and manager must live as long as the
        // host is used. The manager is a fixture member declared before host.
        host.Lend<AppManager>(&manager);
        // Gives the fixture a way to read the host's deleting state. Run checks that the flag is
        // down again once the posted events have been delivered.
        deletingFlag = [this] { return host.DeletingRows(); };
    }
    ~EditCommandTest() override { SetProgramClipboard(nullptr); }

    // Runs the command on the rows of the bank (site) with the current row
    // and, when given, a selection; posted events have arrived afterwards.
    cmcCellCapsule Run(RowCommand command, int32_t kind, int32_t current, int32_t unit, int32_t selFirst = -1,
                       int32_t selLast = -1) {
        // A default capsule means there is no selection. Only a non-negative selFirst marks a
        // range, so -1 means the command acts on the current row alone.
        cmcCellCapsule request;
        if (selFirst >= 0) {
            request.rangeSelected = true;
            request.rangeFirst = selFirst;
            request.rangeLast = selLast;
        }
        // Pool rows are bounded by the site's first and last channel, and every other kind by the
        // bank's. The command gets these bounds as first and last together with the unit.
        const bool pool = kind == kindRepeaterPool;
        const int32_t first = pool ? GetSiteFirstChannel(image, unit) : GetBankFirstChannel(image, unit);
        const int32_t last = pool ? GetSiteLastChannel(image, unit) : GetBankLastChannel(image, unit);
        // The record is loaded from the current row and passed by reference. EditCommand must hand
        // back that same object with its index unchanged.
        datCh record(&image);
        record.Load(kind, current);
        // Cleared so that Statuses and Count see only the events this one command produced.
        heard.clear();
        datCh& answer = EditCommand(host, CloningFrameNumbers(), command, request, record, first, last, unit);
        EXPECT_EQ(&answer, &record);
        EXPECT_EQ(answer.index, current);
        // Advancing the scheduler by 10 delivers the posted events before anything is checked.
        // After that the deleting flag must be off, and every box the test queued must have been
        // shown.
        sched.Advance(10);
        EXPECT_FALSE(host.DeletingRows());
        EXPECT_TRUE(boxes.Done()) << "a box the test expected was not shown";
        // Returned so that tests can read the rangeRequest, rangeFirst/rangeLast, jumpRequest and
        // jumpIndex the command wrote.
        return request;
    }

    // The status line's texts, in the order they came.
    std::vector<std::string> Statuses() {
        // Only evStatusText events are kept. Each one must carry the same p1 and p2, so a status
        // posted with other parameters fails here.
        std::vector<std::string> texts_;
        for (const Heard& h : heard) {
            if (h.type != evStatusText) continue;
            EXPECT_EQ(h.p1, 0x80000008);
            EXPECT_EQ(h.p2, 0x8000000F);
            texts_.push_back(h.text);
        }
        return texts_;
    }
    std::vector<std::string> Status(const char* key) { return {texts.GetText(key)}; }
    // Counts heard events of one type, optionally only those whose p2 equals the given value. For
    // example, Count(evRedrawRow, 3) counts only the redraws of row 3.
    int Count(int32_t type, std::optional<intptr_t> p2 = std::nullopt) {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(), [&](const Heard& h) {
            return h.type == type && (!p2 || h.p2 == *p2);
        }));
    }

    // The eight channels by the row they came from (their frequency's row), 0 for an empty row.
    std::vector<int32_t> Order(std::initializer_list<int32_t> rows) {
        // Maps each row to its frequency and a negative row to 0. For example, Order({0, 1, -1})
        // gives {Freq(0), Freq(1), 0}.
        std::vector<int32_t> f;
        for (int32_t r : rows)
            f.push_back(r < 0 ? 0 : Freq(r));
        return f;
    }

    datClipCh clip;
    RecordingAppManager manager;
    CellHost host;
};

// Every key in kRowEditKeys must resolve in the text overlay to a non-empty first line that does
// not start with '#'.
TEST_F(EditCommandTest, ShippedOverlayHoldsEveryKeyTheCommandsRead) {
    for (const char* key : kRowEditKeys) {
        const std::optional<std::string> line = texts.TryGetTextLine(key, 0);
        ASSERT_TRUE(line.has_value()) << key;
        EXPECT_FALSE(line->empty()) << key;
        EXPECT_FALSE(line->starts_with('#')) << key;
    }
}

// Bank 0's rows pasted over bank 3's: as many as fit, the destination's
// reference channel C stays where it was.
TEST_F(EditCommandTest, CopyAndPasteAcrossBanks) {
    // Copying rows 0..2 of bank 0 selects the copied range and puts three rows on the clipboard.
    cmcCellCapsule copied = Run(RowCommand::Copy, kKind, 0, 0, 0, 2);
    EXPECT_TRUE(copied.rangeRequest);
    EXPECT_EQ(copied.rangeFirst, 0);
    EXPECT_EQ(copied.rangeLast, 2);
    EXPECT_EQ(clip.Count(), 3);
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_Copy"));

    // The snapshot lets the cancelled paste be shown to leave the image unchanged byte for byte. A
    // cancelled paste also posts no status.
    const cmcEeprom before = image;
    boxes.Expect("already hold data", plat::IDCANCEL);
    // Bank 3's rows already hold data, so the paste asks first. Here the answer is cancel.
    Run(RowCommand::Paste, kKind, 6, 3);
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_EQ(Statuses(), std::vector<std::string>{});

    boxes.Expect("already hold data", plat::IDOK);
    cmcCellCapsule pasted = Run(RowCommand::Paste, kKind, 6, 3);
    // Bank 3 spans rows 6 and 7, so only two of the three rows fit. Rows 6 and 7 now carry rows 0
    // and 1's frequencies, and row 8 stays empty.
    EXPECT_EQ(Channels(0, 8), Order({0, 1, 2, 3, 4, 5, 0, 1, -1}));
    // Reference A stays at 1. Reference C stays at 6 even though the contents of its row were
    // replaced.
    EXPECT_EQ(image.GetWord(layout::kRefAChannel), 1);
    EXPECT_EQ(image.GetWord(layout::kRefCChannel), 6);
    EXPECT_EQ(GetBankChannelCount(image, 3), 2);
    EXPECT_TRUE(pasted.rangeRequest);
    EXPECT_EQ(pasted.rangeFirst, 6);
    EXPECT_EQ(pasted.rangeLast, 7);
    // A multi-row paste redraws the whole sheet once. The single-row paste below redraws only its
    // row.
    EXPECT_EQ(Count(evRedrawSheet), 1);
    // The status line says what went in and what was left out.
    EXPECT_EQ(Statuses(), std::vector<std::string>{
                              "Rows pasted: 2 of 3. Left out: 1, past the last row of the bank or site."});

    // One row into the SmarTrunk bank: the bank keeps its bit, the row is redrawn.
    Run(RowCommand::Copy, kKind, 5, 2);
    boxes.Expect("already hold data", plat::IDOK);
    // Row 5 goes into bank 1's row 3. The SmarTrunk checks show that bank 1 keeps its flag and
    // that bank 2's state is not carried across.
    Run(RowCommand::Paste, kKind, 3, 1);
    EXPECT_EQ(Statuses(), std::vector<std::string>{"Rows pasted: 1."});
    EXPECT_EQ(RxFreq(3), Freq(5));
    EXPECT_TRUE(IsSmarTrunkBank(image, 1));
    EXPECT_FALSE(IsSmarTrunkBank(image, 2));
    EXPECT_EQ(Count(evRedrawRow, 3), 1);
}

TEST_F(EditCommandTest, CopyOutsideTheSheetsRowsAndPasteOfAnotherKindDoNothing) {
    Run(RowCommand::Copy, kKind, 6, 0); // row 6 is not bank 0's
    // Kind 0 shows that the clipboard was never filled.
    EXPECT_EQ(clip.Kind(), 0);
    EXPECT_EQ(Statuses(), std::vector<std::string>{});
    // Copying from the pool fills the clipboard with another kind. The channel paste that follows
    // changes nothing but reports PasteNothing.
    Run(RowCommand::Copy, kindRepeaterPool, 0, 0);
    const cmcEeprom before = image;
    Run(RowCommand::Paste, kKind, 0, 0);
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_PasteNothing")) << "a paste that does nothing says why";
}

// current is the row the command starts from, and selFirst/selLast give the selection, with -1
// meaning none. order lists, for rows 0..7 afterwards, the row each came from. The range and jump
// fields are checked only when moved is true.
struct MoveCase {
    const char* name;
    RowCommand command;
    int32_t current, selFirst, selLast, bank;
    std::vector<int32_t> order; // rows 0..7 afterwards, by where they came from
    bool moved;
    int32_t rangeFirst, rangeLast, jumpIndex;
};

class MoveCommand : public EditCommandTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveCommand, MovesInsideTheBankAndEveryReferenceFollows) {
    const MoveCase& c = GetParam();
    // References are snapshotted before the move. ExpectReferencesFollow checks that each named
    // reference still reaches the same channel after rows have shifted.
    const std::vector<rowtest::Named> before = References();
    const cmcCellCapsule request = Run(c.command, kKind, c.current, c.bank, c.selFirst, c.selLast);
    std::vector<int32_t> expected;
    for (int32_t r : c.order)
        expected.push_back(Freq(r));
    EXPECT_EQ(Channels(0, 7), expected);
    ExpectReferencesFollow(before);
    // A move that happens both selects the moved rows and requests a jump to them. A refused move
    // sets neither, so its range values are not compared.
    EXPECT_EQ(request.rangeRequest, c.moved);
    EXPECT_EQ(request.jumpRequest, c.moved ? 1 : 0);
    if (c.moved) {
        EXPECT_EQ(request.rangeFirst, c.rangeFirst);
        EXPECT_EQ(request.rangeLast, c.rangeLast);
        EXPECT_EQ(request.jumpIndex, c.jumpIndex);
    }
}

// BlockDown trace: rows 0..1 of bank 0 (rows 0..2) move down by one, row 2 rises to 0, and the
// order becomes {2, 0, 1, ...}. The new selection is 1..2 and the jump goes to 2. Moves past a
// bank's end or start, on a bank's only row, or with a selection running into bank 1's row 3 are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Blocks, MoveCommand,
    ::testing::Values(
        MoveCase{"BlockDown", RowCommand::MoveDown, 0, 0, 1, 0, {2, 0, 1, 3, 4, 5, 6, 7}, true, 1, 2, 2},
        MoveCase{"LastRowUp", RowCommand::MoveUp, 2, -1, -1, 0, {0, 2, 1, 3, 4, 5, 6, 7}, true, 1, 1, 1},
        MoveCase{
            "ReferenceBDown", RowCommand::MoveDown, 3, -1, -1, 1, {0, 1, 2, 4, 3, 5, 6, 7}, true, 4, 4, 4},
        MoveCase{"ReferenceCDownInLastBank",
                 RowCommand::MoveDown,
                 6,
                 -1,
                 -1,
                 3,
                 {0, 1, 2, 3, 4, 5, 7, 6},
                 true,
                 7,
                 7,
                 7},
        MoveCase{"DownAtTheBanksEnd",
                 RowCommand::MoveDown,
                 2,
                 -1,
                 -1,
                 0,
                 {0, 1, 2, 3, 4, 5, 6, 7},
                 false,
                 0,
                 0,
                 0},
        MoveCase{
            "UpAtTheBanksStart", RowCommand::MoveUp, 3, -1, -1, 1, {0, 1, 2, 3, 4, 5, 6, 7}, false, 0, 0, 0},
        MoveCase{
            "OnlyRowOfItsBank", RowCommand::MoveUp, 5, -1, -1, 2, {0, 1, 2, 3, 4, 5, 6, 7}, false, 0, 0, 0},
        MoveCase{"BlockReachingIntoTheNextBank",
                 RowCommand::MoveDown,
                 2,
                 2,
                 3,
                 0,
                 {0, 1, 2, 3, 4, 5, 6, 7},
                 false,
                 0,
                 0,
                 0}),
    testsupport::CaseName());

// Clear asks every time. A cancel leaves the image unchanged and posts no status.
TEST_F(EditCommandTest, ClearAlwaysAsksAndKeepsTheReferences) {
    const cmcEeprom before = image;
    boxes.Expect("initial settings", plat::IDCANCEL);
    Run(RowCommand::Clear, kKind, 0, 0, 0, 1);
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_EQ(Statuses(), std::vector<std::string>{});

    boxes.Expect("initial settings", plat::IDOK);
    Run(RowCommand::Clear, kKind, 0, 0, 0, 1);
    // Rows 0 and 1 are emptied and row 2 is untouched. Reference A still points at row 1, even
    // though that row is now empty.
    EXPECT_EQ(Channels(0, 2), Order({-1, -1, 2}));
    // The word 8 bytes into kChannelS must still equal the fixture's reference image at that
    // address after the clear.
    EXPECT_EQ(image.GetWord(layout::kChannelS.address + 8), reference.GetWord(layout::kChannelS.address + 8));
    EXPECT_EQ(image.GetWord(layout::kRefAChannel), 1);
    EXPECT_EQ(Count(evRedrawRow, 0), 1);
    EXPECT_EQ(Count(evRedrawRow, 1), 1);
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_Clear"));

    // The rows are already empty at this point, yet the box is still shown, because Run requires
    // every expected box to appear.
    boxes.Expect("initial settings", plat::IDOK);
    Run(RowCommand::Clear, kKind, 0, 0, 0, 1);
}

// removed lists the rows that must vanish. refusal is the text of the error box for a delete that
// is refused, or nullptr when the delete goes ahead.
struct DeleteCase {
    const char* name;
    int32_t current, selFirst, selLast, bank;
    std::vector<int32_t> removed; // rows
    const char* refusal;          // the error box's text, or none
};

class DeleteCommand : public EditCommandTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteCommand, RemovesExactlyTheSelectedRows) {
    const DeleteCase& c = GetParam();
    const std::vector<rowtest::Named> before = References();
    std::vector<int32_t> expected, removedFreqs;
    // The expected rows are the surviving rows' frequencies in order. They are then padded with 0
    // to eight rows for the places vacated at the end.
    for (int32_t r = 0; r < 8; ++r) {
        if (std::find(c.removed.begin(), c.removed.end(), r) == c.removed.end()) {
            expected.push_back(Freq(r));
        } else {
            removedFreqs.push_back(Freq(r));
        }
    }
    expected.resize(8);
    const int32_t count = GetBankChannelCount(image, c.bank);

    // The confirmation box is expected in every case. In the reference cases a refusal box
    // follows, and removed is empty.
    boxes.Expect("hold data", plat::IDOK);
    if (c.refusal) boxes.Expect(c.refusal, plat::IDOK);
    const cmcCellCapsule request = Run(RowCommand::Delete, kKind, c.current, c.bank, c.selFirst, c.selLast);

    EXPECT_EQ(Channels(0, 7), expected);
    EXPECT_EQ(GetBankChannelCount(image, c.bank), count - static_cast<int32_t>(c.removed.size()));
    ExpectReferencesFollow(before, removedFreqs);
    // The selection's first row, or the current row when nothing is selected, is the row of every
    // removal event. Deleting N rows therefore reports N removals at that same row.
    const int32_t first = c.selFirst >= 0 ? c.selFirst : c.current;
    EXPECT_EQ(Count(evRemoveChannelRow, first), static_cast<int>(c.removed.size()));
    EXPECT_EQ(deletesWhileFlagged, static_cast<int>(c.removed.size()));
    EXPECT_FALSE(request.rangeRequest);
    // Delete requests a jump to the first affected row and selects no range.
    EXPECT_EQ(request.jumpRequest, 1);
    EXPECT_EQ(request.jumpIndex, first);
    EXPECT_EQ(Count(evRedrawSheet), 1);
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_Delete"));
}

// In SelectionAboveTheCurrentRow the current row is 7 but the selection 6..6 wins, so row 6 goes.
// In ReferenceA and ReferenceB the selection covers a priority channel, so nothing is removed.
INSTANTIATE_TEST_SUITE_P(
    Rows, DeleteCommand,
    ::testing::Values(DeleteCase{"FirstRow", 0, -1, -1, 0, {0}, nullptr},
                      DeleteCase{"LastRow", 7, -1, -1, 3, {7}, nullptr},
                      DeleteCase{"OnlyRow", 5, -1, -1, 2, {5}, nullptr},
                      DeleteCase{"SelectionBelowTheCurrentRow", 0, 2, 2, 0, {2}, nullptr},
                      DeleteCase{"SelectionAboveTheCurrentRow", 7, 6, 6, 3, {6}, nullptr},
                      DeleteCase{"ReferenceA", 0, 0, 1, 0, {}, "priority channel"},
                      DeleteCase{"ReferenceB", 3, 3, 4, 1, {}, "priority channel"}),
    testsupport::CaseName());

// Deleting both of bank 3's rows, including reference C's row 6, empties the bank and clears bit
// 0x20 of reference C's flags byte.
TEST_F(EditCommandTest, DeletingReferenceCSwitchesItOff) {
    boxes.Expect("hold data", plat::IDOK);
    Run(RowCommand::Delete, kKind, 6, 3, 6, 7);
    EXPECT_EQ(GetBankChannelCount(image, 3), 0);
    EXPECT_EQ(image.GetByte(layout::kRefCFlags) & 0x20, 0);
}

// Cancel keeps row 0. After row 5's rxFreq is zeroed and stored, no box is queued for it, and
// deleting it still empties bank 2.
TEST_F(EditCommandTest, DeleteAsksOnlyForProgrammedRowsAndCancelKeepsThem) {
    const cmcEeprom before = image;
    boxes.Expect("hold data", plat::IDCANCEL);
    Run(RowCommand::Delete, kKind, 0, 0);
    EXPECT_TRUE(image.IsEqual(before));
    EXPECT_EQ(Statuses(), std::vector<std::string>{});

    datCh row(&image);
    row.Load(kKind, 5);
    row.rxFreq = 0;
    row.Store(kKind, 5);
    Run(RowCommand::Delete, kKind, 5, 2);
    EXPECT_EQ(GetBankChannelCount(image, 2), 0);
}

TEST_F(EditCommandTest, DeletingAPoolEntryTakesItsSitesMark) {
    // Opens site 1. The mark is byte 7 of group record 1, and deleting pool row 3 must clear it to
    // 0.
    openSite = 1;
    const int32_t markAt = layout::kGroupRecords.Row(1) + 7;
    image.SetByte(markAt, 2);
    boxes.Expect("hold data", plat::IDOK);
    Run(RowCommand::Delete, kindRepeaterPool, 3, 1);
    EXPECT_EQ(GetSiteChannelCount(image, 1), 2);
    // After the delete, site 1 holds two entries, and the entry that followed the deleted one has
    // moved up into row 3.
    EXPECT_EQ(PoolFreq(3), Freq(104));
    EXPECT_EQ(image.GetByte(markAt), 0);
    EXPECT_EQ(Count(evRemovePoolRow, 3), 1);
}

// at is the row where the empty rows appear, and n is how many are inserted.
struct InsertCase {
    const char* name;
    int32_t kind, current, selFirst, selLast, unit;
    int32_t at, n;
};

class InsertCommand : public EditCommandTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertCommand, InsertsEmptyRowsAndRepacks) {
    const InsertCase& c = GetParam();
    const bool pool = c.kind == kindRepeaterPool;
    const std::vector<rowtest::Named> before = References();
    // Reads the first ten rows of either the pool or the channel table so that the shift can be
    // seen past the unit's end.
    auto rows = [&] {
        std::vector<int32_t> f;
        for (int32_t r = 0; r < 10; ++r)
            f.push_back(pool ? PoolFreq(r) : RxFreq(r));
        return f;
    };
    std::vector<int32_t> expected = rows();
    // TwoRowsAtTheSelection trace: at = 3 and n = 2, so rows 3 and 4 become 0 and old rows 3..7
    // move to 5..9. Anything past row 9 is cut off.
    expected.insert(expected.begin() + c.at, static_cast<size_t>(c.n), 0);
    expected.resize(10);
    const int32_t count = pool ? GetSiteChannelCount(image, c.unit) : GetBankChannelCount(image, c.unit);
    const int32_t end = image.GetWord(layout::kHdrEndAddress);

    const cmcCellCapsule request = Run(RowCommand::Insert, c.kind, c.current, c.unit, c.selFirst, c.selLast);

    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(pool ? GetSiteChannelCount(image, c.unit) : GetBankChannelCount(image, c.unit), count + c.n);
    ExpectReferencesFollow(before);
    if (!pool) {
        // An LMR channel packs its 30- and 22-byte records.
        EXPECT_EQ(image.GetWord(layout::kHdrEndAddress), end + 52 * c.n) << "repacked";
    }
    // One insert event is expected per new row, all at row at.
    EXPECT_EQ(Count(pool ? evInsertPoolRow : evInsertChannelRow, c.at), c.n);
    EXPECT_TRUE(request.rangeRequest);
    EXPECT_EQ(request.rangeFirst, c.selFirst >= 0 ? c.selFirst : c.current);
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_Insert"));
}

// The selection beats the current row. In SelectionBelowTheCurrentRow the current row is 3, but
// the row is inserted at the selected row 4.
INSTANTIATE_TEST_SUITE_P(Rows, InsertCommand,
                         ::testing::Values(InsertCase{"AtTheFirstRow", kCh, 0, -1, -1, 0, 0, 1},
                                           InsertCase{"AfterTheLastRow", kCh, 8, -1, -1, 3, 8, 1},
                                           InsertCase{"BeforeTheOnlyRow", kCh, 5, -1, -1, 2, 5, 1},
                                           InsertCase{"TwoRowsAtTheSelection", kCh, 4, 3, 4, 1, 3, 2},
                                           InsertCase{"SelectionBelowTheCurrentRow", kCh, 3, 4, 4, 1, 4, 1},
                                           InsertCase{"PoolEntry", kindRepeaterPool, 2, -1, -1, 1, 2, 1}),
                         testsupport::CaseName());

// inserted is how many rows the command still adds before it stops with the overflow box.
struct FullCase {
    const char* name;
    int32_t kind, current, selFirst, selLast, unit;
    int inserted;
};

class InsertRefused : public EditCommandTest, public ::testing::WithParamInterface<FullCase> {
protected:
    // Chooses the limit to set up by case name. Names it does not list leave the image as the
    // fixture built it.
    void Fill(const std::string& name) {
        if (name == "ChannelTableFull") SetBankChannelCount(image, 5, 504);
        if (name == "ChannelTablePartlyFull") SetBankChannelCount(image, 5, 503);
        if (name == "DynamicAreaFull") image.SetWord(layout::kHdrEndAddress, layout::kDynamicEnd - 1 - 57);
        if (name == "SiteFull") SetSiteChannelCount(image, 1, 20);
        // Sites 2..11 get 255 entries each and site 12 gets 5, which makes 2555 entries on top of
        // sites 0 and 1.
        if (name == "PoolFull") {
            for (int32_t site = 2; site < 12; ++site)
                SetSiteChannelCount(image, site, 255);
            SetSiteChannelCount(image, 12, 5);
        }
    }
};

// Every case shows "No more rows" and still posts the Insert status. In ChannelTablePartlyFull the
// table is at 503, so one of the three selected rows goes in.
TEST_P(InsertRefused, ShowsTheOverflowMessageAndKeepsTheImageWhole) {
    const FullCase& c = GetParam();
    Fill(c.name);
    const cmcEeprom before = image;
    boxes.Expect("No more rows", plat::IDOK);
    Run(RowCommand::Insert, c.kind, c.current, c.unit, c.selFirst, c.selLast);
    EXPECT_EQ(Count(c.kind == kindRepeaterPool ? evInsertPoolRow : evInsertChannelRow), c.inserted);
    // The image is compared only when nothing went in. In the partial case the row that fit does
    // change it.
    if (c.inserted == 0) {
        EXPECT_TRUE(image.IsEqual(before));
    }
    // Whatever happened, the table stays within kChannelRows and the image still packs.
    EXPECT_LE(GetTotalBankChannels(image), layout::kChannelRows);
    EXPECT_EQ(Static2DynamicInit(image), 0) << "the image still packs";
    EXPECT_EQ(Statuses(), Status("GI_AppMess_S_Insert"));
}

INSTANTIATE_TEST_SUITE_P(Limits, InsertRefused,
                         ::testing::Values(FullCase{"ChannelTableFull", kCh, 0, -1, -1, 0, 0},
                                           FullCase{"ChannelTablePartlyFull", kCh, 0, 0, 2, 0, 1},
                                           FullCase{"DynamicAreaFull", kCh, 0, -1, -1, 0, 0},
                                           FullCase{"SiteFull", kindRepeaterPool, 2, -1, -1, 1, 0},
                                           FullCase{"PoolFull", kindRepeaterPool, 2, -1, -1, 1, 0}),
                         testsupport::CaseName());

// An LTR radio packs its repeater pool too, so a full pool can overflow the
// dynamic area even when the header words that the capacity test reads say
// otherwise (as after a load that has not been packed since).
class LtrEditCommandTest : public EditCommandTest {
protected:
    // Model index 1 selects the LTR start-up data.
    LtrEditCommandTest() : EditCommandTest(1) {}
};

TEST_F(LtrEditCommandTest, AnInsertThatDoesNotPackIsTakenBack) {
    SetBankChannelCount(image, 4, 504);
    ASSERT_EQ(Static2DynamicInit(image), 0);
    // The loop spreads the fitting count over sites from 2 upward in chunks of up to 255. For
    // example, 600 would give 255, 255 and 90.
    int32_t more = MaxFittingCount(image, kCategoryRepeater, 2555, 0);
    for (int32_t site = 2; more > 0; ++site, more -= 255)
        SetSiteChannelCount(image, site, std::min(more, 255));
    ASSERT_EQ(Static2DynamicInit(image), 0);
    // Once packed, one more repeater entry no longer fits.
    ASSERT_EQ(FitsDynamicArea(image, kCategoryRepeater, 1, 1), 0);
    const cmcEeprom packed = image;
    // Resetting the header end word makes the capacity check report room that packing does not
    // actually have.
    image.SetWord(layout::kHdrEndAddress, layout::kDynamicStart);
    ASSERT_EQ(FitsDynamicArea(image, kCategoryRepeater, 1, 1), 1);

    boxes.Expect("No more rows", plat::IDOK);
    // The row goes in (one insert event), then is removed again at the same row. The image ends
    // equal to the packed snapshot, including its header end word.
    Run(RowCommand::Insert, kindRepeaterPool, 2, 1);
    EXPECT_EQ(Count(evInsertPoolRow, 2), 1);
    EXPECT_EQ(Count(evRemovePoolRow, 2), 1);
    EXPECT_TRUE(image.IsEqual(packed));
}

// unit is the bank or site that moves, and step is +1 to swap with the next one or -1 to swap with
// the previous one.
struct SwapCase {
    const char* name;
    int32_t unit, step;
};

class SwapRows : public EditCommandTest, public ::testing::WithParamInterface<SwapCase> {};

// Banks 0 and 1 (rows 0..2 and 3..4) change places, whichever of them moves.
TEST_P(SwapRows, ExchangesTwoBanksRowsAndCounts) {
    const SwapCase& c = GetParam();
    const std::vector<rowtest::Named> before = References();
    cmcCellCapsule request;
    request.rangeSelected = true;
    // Both cases swap banks 0 and 1. Their counts of 3 and 2 become 2 and 3, and the rows are
    // reordered to 3, 4, 0, 1, 2, with row 5 untouched.
    SwapBankRows(request, image, kKind, GetTotalBankChannels(image), c.unit, c.step);
    EXPECT_EQ(GetBankChannelCount(image, 0), 2);
    EXPECT_EQ(GetBankChannelCount(image, 1), 3);
    EXPECT_EQ(Channels(0, 5), Order({3, 4, 0, 1, 2, 5}));
    ExpectReferencesFollow(before);
}

TEST_P(SwapRows, ExchangesTwoSitesEntriesAndKeepsTheirMarks) {
    const SwapCase& c = GetParam();
    openSite = 0;
    // The marks are byte 7 of group records 0 and 1, one record size apart.
    const int32_t mark0 = layout::kGroupRecords.address + 7, mark1 = mark0 + layout::kGroupRecords.size;
    image.SetByte(mark0, 1);
    image.SetByte(mark1, 3);
    cmcCellCapsule request;
    request.rangeSelected = true;
    SwapSiteRows(request, image, kindRepeaterPool, GetTotalSiteChannels(image), c.unit, c.step);
    EXPECT_EQ(GetSiteChannelCount(image, 0), 3);
    EXPECT_EQ(GetSiteChannelCount(image, 1), 2);
    const std::vector<int32_t> entries = {PoolFreq(0), PoolFreq(1), PoolFreq(2), PoolFreq(3), PoolFreq(4)};
    // Site 0's two entries and site 1's three trade places. The marks stay with their record
    // positions and do not travel with the entries.
    EXPECT_EQ(entries, Order({102, 103, 104, 100, 101}));
    EXPECT_EQ(image.GetByte(mark0), 1);
    EXPECT_EQ(image.GetByte(mark1), 3);
}

INSTANTIATE_TEST_SUITE_P(Directions, SwapRows,
                         ::testing::Values(SwapCase{"FirstDown", 0, 1}, SwapCase{"SecondUp", 1, -1}),
                         testsupport::CaseName());

// Bank 0 has no previous bank, and neither bank 127 nor site 127 has a next one, so all three
// swaps leave the image unchanged.
TEST_F(EditCommandTest, SwapWithNoNeighbourDoesNothing) {
    const cmcEeprom before = image;
    cmcCellCapsule request;
    SwapBankRows(request, image, kKind, 8, 0, -1);
    SwapBankRows(request, image, kKind, 8, 127, 1);
    SwapSiteRows(request, image, kindRepeaterPool, 5, 127, 1);
    EXPECT_TRUE(image.IsEqual(before));
}

} // namespace
