/*
 * Runs the radio adjustment procedures (peak sweeps, target searches, level and slope procedures,
 * the entry channel scan and signal capture) as small state machines that StepPass advances one
 * driver transfer at a time. StartSweep dispatches through kProcedures to a Start* method, which
 * sends a first command and sets a state in state_. Each later StepPass, made only while the clone
 * manager is idle, lets the matching Step* method judge the last replies and send the next command
 * or list. Every send goes through Send or SendList, which apply a Store to the working image, the
 * radio copy or another byte only once the transfer has started. OnDone takes each completion: on
 * success it confirms radio-copy writes, and on failure it undoes the running procedure from its
 * journal and reports what was put back. StopForClose and ContinueClose abort any procedure and
 * send its sent bytes back to their earlier values, one completion at a time, before calling the
 * closing callback.
 */
#include "adjust/AdjustAutomation.h"

#include "adjust/AdjustCells.h"
#include "adjust/AdjustItems.h"
#include "adjust/TestChannel.h"
#include "adjust/indCloneManAdj.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/cmcEeprom.h"
#include "platform/Timer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace adj {

namespace {

// Image address of the word StartLevel reads as the reference frequency of a low-level procedure.
constexpr int32_t kReferenceFrequency = 176; // 16-bit, big-endian

// The six swept items, by peak state: items 19, 20, 88, 90, 89, 91.
struct Peak {
    int code;     // direct code, or the item code 64 selects
    int32_t byte; // its image byte
    bool selected;
    int sender; // item value sender of the result (selected items)
};
// A selected item keeps its image byte as its code, so that it can go out through kCodeSelect; any
// other item takes the command code that CodeOfByte gives. Being constexpr, the whole table is
// fixed at compile time.
constexpr Peak PeakOf(const char* cell, int sender = -1) {
    const int32_t byte = ByteOfCell(cell);
    return IsSelectedItem(byte) ? Peak{byte, byte, true, sender}
                                : Peak{CodeOfByte(byte), byte, false, sender};
}
// Row order is the peak state order that the kPeak* indices name. A chain steps from an even state
// to the odd one after it. Only the last four rows carry a sender index, which FinishPeak uses for
// selected items.
constexpr Peak kPeaks[6] = {
    PeakOf("CL_Adjust_BpfT1"),    PeakOf("CL_Adjust_BpfT2"),     PeakOf("CL_Adjust_BpfT3", 0),
    PeakOf("CL_Adjust_BpfT4", 1), PeakOf("CL_Adjust_AUTO02", 2), PeakOf("CL_Adjust_AUTO03", 3),
};
// What AUTO05 searches, which the radio sets as a selected item.
constexpr int kSearchItem = ByteOfCell("CL_Adjust_AUTO05");
// The items the item value senders set, in sender order.
constexpr int kSenderItems[5] = {kPeaks[2].byte, kPeaks[3].byte, kPeaks[4].byte, kPeaks[5].byte, kSearchItem};

// One row per target search: the command and image byte that move the probed value, and the image
// byte holding the level the reading must reach.
struct SearchItem {
    int code; // the value's code (65 after selecting the item)
    int32_t byte;
    int32_t target;
    bool selects;
};
// Works as PeakOf does, except that a selected item's probes go out as kCodeSetSelected, so
// StartSearch first selects kSearchItem.
constexpr SearchItem SearchOf(const char* cell, const char* target) {
    const int32_t byte = ByteOfCell(cell);
    return IsSelectedItem(byte) ? SearchItem{kCodeSetSelected, byte, ByteOfCell(target), true}
                                : SearchItem{CodeOfByte(byte), byte, ByteOfCell(target), false};
}
// By search state: AUTO04, AUTO05, AUTO06.
constexpr SearchItem kSearches[3] = {SearchOf("CL_Adjust_AUTO04", "CL_Adjust_AUTO07"),
                                     SearchOf("CL_Adjust_AUTO05", "CL_Adjust_AUTO08"),
                                     SearchOf("CL_Adjust_AUTO06", "CL_Adjust_AUTO09")};

// A level procedure's group and kind, as the procedures' table gives them: group * 3 + kind.
constexpr int kLevelKinds = 3;
// Finds the group and kind of the level procedure for sweep and packs them as group * 3 + kind;
// StartLevel unpacks them with / and %. Example: group 2, kind 1 gives 7. Because kProcedures is
// constexpr, a sweep missing from kLevelItems reaches the throw during constant evaluation, and
// the build fails.
constexpr int LevelOf(Sweep sweep) {
    for (int group = 0; group < static_cast<int>(std::size(kLevelItems)); ++group)
        for (int kind = 0; kind < kLevelKinds; ++kind)
            if (kLevelItems[group].kinds[kind].sweep == sweep) return group * kLevelKinds + kind;
    throw "no level procedure";
}

// The AdjustPhase value of a level procedure.
constexpr AdjustPhaseCode LevelPhase(int group, int kind) {
    return kLevelItems[group].kinds[kind].phase;
}

// Level change per frequency unit, scaled by 256 and clamped to a signed byte; a zero or negative
// frequency difference gives 0. Examples: 20 over 100 gives 5120 / 100 = 51; 10 over 20 gives 128,
// clamped to 127; -5 over 40 gives -32.
int32_t Slope(int levelDifference, int32_t frequencyDifference) {
    if (frequencyDifference <= 0) return 0;
    return std::clamp(levelDifference * 256 / frequencyDifference, -128, 127);
}

} // namespace

AdjustAutomation::AdjustAutomation(AdjustWorkspace& workspace) : ws_(workspace) {
    static_assert(std::size(kPeaks) == kPeakCount && std::size(kSearches) == kSearchCount,
                  "a row for each peak state and each search");
    // Makes this object the clone manager's host; the destructor clears it again, so the manager
    // is never left pointing at a destroyed object.
    ws_.CloneMan().SetHost(this);
}

AdjustAutomation::~AdjustAutomation() {
    ws_.CloneMan().SetHost(nullptr);
}

// ---------------------------------------------------------------- commands

bool AdjustAutomation::IsItemPending() const {
    return ws_.CloneMan().IsPending();
}

bool AdjustAutomation::IsDriverBusy() const {
    return ws_.CloneMan().IsBusy();
}

cmcEeprom& AdjustAutomation::RadioCopy() {
    return ws_.RadioCopy();
}

// Sends one image byte to the radio by its image address and returns 0 when the transfer starts, 1
// otherwise. An address served by an item value sender goes through SendItemValue. Any other cell
// with a code goes through Send with a radio-copy store only, so the working image is left as it
// is.
int32_t AdjustAutomation::SendAdjustCommand(int32_t item) {
    // The items that code 64 selects go out through their item value senders.
    for (int sender = 0; sender < 5; ++sender)
        if (kSenderItems[sender] == item)
            return SendItemValue(sender, ws_.WorkingImage().GetByte(item)) ? 0 : 1;
    // The cells send by their own code only; the selected items go through the senders.
    if (const AdjustItem* c = ItemOfByte(item); c && c->code >= 0)
        return Send(c->code, ws_.WorkingImage().GetByte(item), nullptr, Store{-1, item, nullptr}) ? 0 : 1;
    // Addresses without a cell, or whose cell has a negative code, cannot be sent.
    return 1;
}

// clang-format off
constexpr AdjustAutomation::Procedure AdjustAutomation::kProcedures[] = {
    {Sweep::BpfAll,        &AdjustAutomation::StartBandPassAll,   kPeakBpfT1,             "GI_AppInd_Procedure_BpfAll"},
    {Sweep::BpfT1,         &AdjustAutomation::StartPeak,          kPeakBpfT1,             "GI_AppInd_Procedure_BpfT1"},
    {Sweep::BpfT2,         &AdjustAutomation::StartPeak,          kPeakBpfT2,             "GI_AppInd_Procedure_BpfT2"},
    {Sweep::BpfT3,         &AdjustAutomation::StartPeak,          kPeakBpfT3,             "GI_AppInd_Procedure_BpfT3"},
    {Sweep::BpfT4,         &AdjustAutomation::StartPeak,          kPeakBpfT4,             "GI_AppInd_Procedure_BpfT4"},
    {Sweep::Auto02,        &AdjustAutomation::StartPeak,          kPeakAuto02,            "GI_AppInd_Procedure_Auto02"},
    {Sweep::Auto03,        &AdjustAutomation::StartPeak,          kPeakAuto03,            "GI_AppInd_Procedure_Auto03"},
    {Sweep::Auto04,        &AdjustAutomation::StartSearch,        kSearchAuto04,          "GI_AppInd_Procedure_Auto04"},
    {Sweep::Auto05,        &AdjustAutomation::StartSearch,        kSearchAuto05,          "GI_AppInd_Procedure_Auto05"},
    {Sweep::Auto06,        &AdjustAutomation::StartSearch,        kSearchAuto06,          "GI_AppInd_Procedure_Auto06"},
    {Sweep::Auto10,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto10), "GI_AppInd_Procedure_Auto10"},
    {Sweep::Auto11,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto11), "GI_AppInd_Procedure_Auto11"},
    {Sweep::Auto12,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto12), "GI_AppInd_Procedure_Auto12"},
    {Sweep::Auto13,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto13), "GI_AppInd_Procedure_Auto13"},
    {Sweep::Auto14,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto14), "GI_AppInd_Procedure_Auto14"},
    {Sweep::Auto15,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto15), "GI_AppInd_Procedure_Auto15"},
    {Sweep::Auto16,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto16), "GI_AppInd_Procedure_Auto16"},
    {Sweep::Auto17,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto17), "GI_AppInd_Procedure_Auto17"},
    {Sweep::Auto18,        &AdjustAutomation::StartLevel,         LevelOf(Sweep::Auto18), "GI_AppInd_Procedure_Auto18"},
    {Sweep::ModMC,         &AdjustAutomation::StartLevel,         LevelOf(Sweep::ModMC),  "GI_AppInd_Procedure_ModMC"},
    {Sweep::ModML,         &AdjustAutomation::StartLevel,         LevelOf(Sweep::ModML),  "GI_AppInd_Procedure_ModML"},
    {Sweep::ModMH,         &AdjustAutomation::StartLevel,         LevelOf(Sweep::ModMH),  "GI_AppInd_Procedure_ModMH"},
    {Sweep::ChannelScan,   &AdjustAutomation::StartEntry,         0,                      "GI_AppInd_Procedure_ChannelScan"},
    {Sweep::Auto19,        &AdjustAutomation::StartChain,         kPeakBpfT3,             "GI_AppInd_Procedure_Auto19"},
    {Sweep::Auto20,        &AdjustAutomation::StartChain,         kPeakAuto02,            "GI_AppInd_Procedure_Auto20"},
    {Sweep::SignalCapture, &AdjustAutomation::StartSignalCapture, 0,                      "GI_AppInd_Procedure_SignalCapture"},
};
// clang-format on

namespace {

// Checks at compile time that entry i holds the Sweep with value i and that the table has exactly
// Sweep::Count entries, so that StartSweep can index the table by the enumeration value.
constexpr bool ProceduresInOrder(const auto& procedures) {
    for (size_t i = 0; i < std::size(procedures); ++i)
        if (static_cast<size_t>(procedures[i].sweep) != i) return false;
    return std::size(procedures) == static_cast<size_t>(Sweep::Count);
}

} // namespace

// Runs the start method of sweep's row. The row's drives value tells that method which peak state,
// search, or level group and kind it works on. The second parameter is not used.
void AdjustAutomation::StartSweep(Sweep sweep, int32_t) {
    static_assert(ProceduresInOrder(kProcedures),
                  "kProcedures holds every Sweep once, in the order of the enumeration");
    const auto at = static_cast<size_t>(sweep);
    // A value past the table, such as Sweep::Count, starts nothing.
    if (at >= std::size(kProcedures)) return;
    const Procedure& p = kProcedures[at];
    (this->*p.start)(p);
}

namespace {

// The edited level of the level procedure of phase among the groups; null for any other phase.
template <class Group, size_t kGroups>
auto EditedIn(Group (&levels)[kGroups], AdjustPhaseCode phase) -> decltype(&levels[0].editedCentre) {
    // The group index also indexes kLevelItems through LevelPhase, so levels_ has to be laid out
    // in kLevelItems order. The first phase match wins.
    for (int group = 0; group < static_cast<int>(kGroups); ++group) {
        Group& g = levels[group];
        if (LevelPhase(group, kCentre) == phase) return &g.editedCentre;
        if (LevelPhase(group, kLow) == phase) return &g.editedLow;
        if (LevelPhase(group, kHigh) == phase) return &g.editedHigh;
    }
    return nullptr;
}

} // namespace

// The level the user has set for phase's level procedure, or 0 for a phase that has no level
// procedure.
uint8_t AdjustAutomation::EditedLevel(AdjustPhaseCode phase) const {
    const uint8_t* edited = EditedIn(levels_, phase);
    return edited ? *edited : 0;
}

// While that procedure is live, StepLevel sends the new level on the next pass that finds it
// changed. Phases without a level procedure are ignored.
void AdjustAutomation::EditLevel(AdjustPhaseCode phase, uint8_t level) {
    if (uint8_t* edited = EditedIn(levels_, phase)) *edited = level;
}

// Store{item} fills only the image field, so Keep writes the working image through SetImage, which
// also marks the byte sent; the radio copy is not touched.
void AdjustAutomation::SendItemCode(int32_t item, int32_t value) {
    // Journalled, so that a failed procedure puts the byte back.
    if (const AdjustItem* c = ItemOfByte(item); c && c->code >= 0) Send(c->code, value, nullptr, Store{item});
}

// Reads the radio's value at channel straight into working-image byte item. readBackPending_ makes
// the next successful completion count one read-back in state_.ReadBacks, while a failed
// completion drops it.
void AdjustAutomation::ReadInto(uint8_t channel, int32_t item) {
    if (Send(kCodeRead, channel, &ws_.WorkingImage().Data()[item], {})) readBackPending_ = true;
}

// The other pointer sets state_.RadioChannel as soon as the send starts. If the transfer fails,
// OnDone sets it to the complement of the sent value, so it no longer matches what was sent.
void AdjustAutomation::SendTestChannel(uint8_t channel) {
    Send(kCodeChannel, channel, nullptr, Store{-1, -1, &state_.RadioChannel});
}

// Same pattern as SendTestChannel, for state_.RadioRssiLevel.
void AdjustAutomation::SendRssiLevel(uint8_t level) {
    Send(kCodeRssiLevel, level, nullptr, Store{-1, -1, &state_.RadioRssiLevel});
}

// Starts a single-command transfer of code and value, with an optional byte to receive the reply.
// It returns false while the driver is busy, while the main form is disabled, or when the driver
// does not start. Keep applies the store only after a start, so a refused send leaves the image,
// the radio copy and the journal as they were.
bool AdjustAutomation::Send(int code, int value, uint8_t* readBack, Store store) {
    indCloneManAdj& man = ws_.CloneMan();
    if (man.IsBusy() || !ws_.MainFormEnabled()) return false;
    man.SetModel(ws_.ModelWord(), 0);
    man.SetSingle(code, value, readBack);
    if (!man.StartWriteSingle(&AdjustAutomation::OnAdjustCommandDone, this)) return false;
    Keep(store, value);
    return true;
}

// Works as Send does, for a table of entries ended by an empty ItemEntry, except that it does not
// check the main form. The completion goes to OnAdjustListDone.
bool AdjustAutomation::SendList(const ItemEntry* list, Store store, int value) {
    indCloneManAdj& man = ws_.CloneMan();
    if (man.IsBusy()) return false;
    man.SetModel(ws_.ModelWord(), 0);
    man.SetItemTable(list);
    if (!man.StartWriteList(&AdjustAutomation::OnAdjustListDone, this)) return false;
    Keep(store, value);
    return true;
}

// Applies a started transfer's store, cut to its low byte. The image byte is written at once
// through SetImage. The radio-copy write is queued until OnDone sees success. The other byte is
// set at once and remembered, so that a failure can undo it.
void AdjustAutomation::Keep(Store store, int value) {
    const auto v = static_cast<uint8_t>(value);
    if (store.image >= 0) SetImage(store.image, v);
    // The radio copy holds what the radio is known to hold: it follows once the transfer ends well.
    if (store.radio >= 0) radioStores_.emplace_back(store.radio, v);
    if (store.other) {
        *store.other = v;
        otherStores_.emplace_back(store.other, v);
    }
}

// Builds four (set value, read detector) pairs for a directly coded item, with the value stepping
// by 2 when coarse. Example: value 8 and coarse give values 8, 10, 12 and 14, whose readings land
// in readings[0] to readings[3]. The values live in the member listValues_, and the empty entry at
// index 8 ends the table.
bool AdjustAutomation::SendSweepList(int code, int value, uint8_t* readings, bool coarse) {
    const int step = coarse ? 2 : 1;
    for (int k = 0; k < 4; ++k) {
        listValues_[k] = static_cast<uint8_t>(value + k * step);
        list_[2 * k] = {code, &listValues_[k], nullptr};
        list_[2 * k + 1] = {kCodeRead, &kReadDetector, &readings[k]};
    }
    list_[8] = ItemEntry{};
    return SendList(list_);
}

// The same sweep for a selected item. Each of the four steps selects the item, sets the selected
// value and then reads, which gives 12 entries and a terminator at index 12.
bool AdjustAutomation::SendSelectedSweepList(int item, int value, uint8_t* readings, bool coarse) {
    const int step = coarse ? 2 : 1;
    selected_ = static_cast<uint8_t>(item);
    for (int k = 0; k < 4; ++k) {
        listValues_[k] = static_cast<uint8_t>(value + k * step);
        list_[3 * k] = {kCodeSelect, &selected_, nullptr};
        list_[3 * k + 1] = {kCodeSetSelected, &listValues_[k], nullptr};
        list_[3 * k + 2] = {kCodeRead, &kReadDetector, &readings[k]};
    }
    list_[12] = ItemEntry{};
    return SendList(list_);
}

// Selects the sender's item and sets it to value in one list, using that sender's own pair of
// bytes in itemValues_. Only the radio copy of the item is updated, and only once OnDone sees
// success.
bool AdjustAutomation::SendItemValue(int sender, int value) {
    uint8_t* bytes = itemValues_[sender];
    bytes[0] = static_cast<uint8_t>(kSenderItems[sender]);
    bytes[1] = static_cast<uint8_t>(value);
    const ItemEntry list[] = {
        {kCodeSelect, &bytes[0], nullptr}, {kCodeSetSelected, &bytes[1], nullptr}, ItemEntry{}};
    return SendList(list, Store{-1, kSenderItems[sender], nullptr}, value);
}

// The same two-step list for any selected item, with its bytes held in restoreValues_. SendItem
// uses it, so the close path can put selected items back as well.
bool AdjustAutomation::SendSelectedValue(int32_t item, int value) {
    restoreValues_[0] = static_cast<uint8_t>(item);
    restoreValues_[1] = static_cast<uint8_t>(value);
    const ItemEntry list[] = {{kCodeSelect, &restoreValues_[0], nullptr},
                              {kCodeSetSelected, &restoreValues_[1], nullptr},
                              ItemEntry{}};
    return SendList(list, Store{-1, item, nullptr}, value);
}

// Sends value to the item at address by whichever route that item takes; only the radio copy
// follows, on success. Returns false when nothing was started.
bool AdjustAutomation::SendItem(int32_t address, int value) {
    if (IsSelectedItem(address)) return SendSelectedValue(address, value);
    if (const AdjustItem* c = ItemOfByte(address); c && c->code >= 0)
        return Send(c->code, value, nullptr, Store{-1, address, nullptr});
    return false;
}

// Reads kAdReadings values in one list. Each reading is chosen by one of the listed selector bytes
// and stored in adReadings_ at the same index.
void AdjustAutomation::ReadAdValues() {
    ItemEntry list[kAdReadings + 1];
    const uint8_t* selectors[kAdReadings] = {
        &adSelectors_[0],   &adSelectors_[1],    &adSelectors_[2],   &adSelectors_[3],   &adSelectorRow_[0],
        &adSelectorRow_[1], &adSelectorRow_[2],  &adSelectorRow_[3], &adSelectorRow_[7], &adSelectorRow_[8],
        &adSelectorRow_[9], &adSelectorRow_[10], &adSelectorRow_[11]};
    for (int i = 0; i < kAdReadings; ++i)
        list[i] = {kCodeRead, selectors[i], &adReadings_[i]};
    list[kAdReadings] = ItemEntry{};
    SendList(list);
}

// Completion callback for Send: user is the object passed to StartWriteSingle. After OnDone, it
// asks for a redraw of the sheet.
void AdjustAutomation::OnAdjustCommandDone(void* user, dst_CDrv_Result* result) {
    auto* self = static_cast<AdjustAutomation*>(user);
    self->OnDone(*result);
    if (gEvMan) gEvMan->Send(evRedrawSheet);
}

// Completion callback for SendList. It also posts evAdListDone while ws_.AdWindowOpen() is true,
// so that window can pick up list results such as adReadings_.
void AdjustAutomation::OnAdjustListDone(void* user, dst_CDrv_Result* result) {
    auto* self = static_cast<AdjustAutomation*>(user);
    self->OnDone(*result);
    if (!gEvMan) return;
    if (self->ws_.AdWindowOpen()) gEvMan->Send(evAdListDone);
    gEvMan->Send(evRedrawSheet);
}

void AdjustAutomation::OnDone(const dst_CDrv_Result& result) {
    // The pending stores are moved out and emptied first, because a later step here (ContinueClose
    // sending a restore) can start a new transfer whose stores must collect in empty vectors.
    const std::vector<std::pair<int32_t, uint8_t>> stores = std::move(radioStores_);
    radioStores_.clear();
    anyDone_ = true;
    // This tick starts the rest period that RedrawMaySend keeps before letting a redraw send.
    lastDoneTick_ = plat::SystemClock().TickCount();
    const std::vector<std::pair<uint8_t*, uint8_t>> others = std::move(otherStores_);
    otherStores_.clear();
    const bool failed = result.result != kCloneOk;
    // Only a successful transfer makes its queued radio-copy writes true.
    if (!failed) {
        for (const auto& [address, value] : stores)
            ws_.RadioCopy().SetByte(address, value);
        if (std::exchange(readBackPending_, false)) ++state_.ReadBacks;
    } else {
        readBackPending_ = false;
        HoldRedrawSends();
        // A copy of the radio's state that took the value at once did not get it after all.
        for (const auto& [at, value] : others)
            *at = static_cast<uint8_t>(~value);
    }
    // Clears the journal once the completion has ended the procedure, so a later failure cannot
    // undo bytes of a finished procedure.
    ForgetEnded();
    // While closing, ContinueClose takes over; a failed transfer tells it the link is down.
    if (closing_) {
        ContinueClose(failed);
        return;
    }
    // A failed transfer during a procedure undoes it. AbortProcedure restores the image from the
    // journal and lists every restored byte in putBack, and Failed reports them.
    if (failed && Running()) {
        const std::optional<Sweep> which = RunningProcedure();
        std::vector<std::pair<int32_t, uint8_t>> putBack;
        AbortProcedure(&putBack);
        if (which) Failed(*which, putBack);
    }
}

// Tells a redraw whether it may send now. It may when nothing has completed yet, or when
// kInputRestMs have passed since the last completion. Otherwise it arms restTimer_ for the
// remainder (a rest of R with 50 elapsed gives R - 50) and returns false. When the timer fires, it
// stops itself and posts evRedrawSheet. The timer is created once and then reused.
bool AdjustAutomation::RedrawMaySend() {
    if (closing_) return false;
    const uint32_t since = plat::SystemClock().TickCount() - lastDoneTick_;
    if (!anyDone_ || since >= kInputRestMs) return true;
    // The drawing comes back once the rest is over, and sends then.
    if (!restTimer_)
        restTimer_ = plat::Timers().CreateTimer([this] {
            restTimer_->Stop();
            if (gEvMan) gEvMan->Send(evRedrawSheet);
        });
    restTimer_->Start(static_cast<int>(kInputRestMs - since));
    return false;
}

// ---------------------------------------------------------------- closing

bool AdjustAutomation::StopForClose(std::function<void()> closed) {
    if (closed_) return true; // already on its way
    // false tells the caller there is nothing to wait for; true means closed runs later, from
    // ContinueClose.
    if (!Running() && !IsDriverBusy()) return false;
    closing_ = true;
    closed_ = std::move(closed);
    if (restTimer_) restTimer_->Stop();
    // With the driver busy, that transfer's completion reaches ContinueClose through OnDone
    // instead.
    if (!IsDriverBusy()) ContinueClose(false);
    return true;
}

void AdjustAutomation::BeginEntryRead() {
    // Running counts this mark as a running procedure, but RunningProcedure and ProcedureInput
    // treat it as a clone job.
    state_.AdjustPhase = AdjustPhaseCode::EntryRead;
}

void AdjustAutomation::ForgoEntry() {
    // Only the entry-read mark is cleared; a phase set since then stays.
    if (state_.AdjustPhase == AdjustPhaseCode::EntryRead) state_.AdjustPhase = AdjustPhaseCode::None;
}

// Aborts any procedure, then sends the bytes that AbortProcedure reports as sent back to their
// earlier values. It works from the back of the list and sends one byte per completion. Items that
// SendItem cannot start are dropped. Once the list is empty, closed runs.
void AdjustAutomation::ContinueClose(bool linkFailed) {
    if (Running()) restores_ = AbortProcedure();
    // A radio that no longer answers takes nothing more: the program ends without it.
    if (linkFailed) restores_.clear();
    while (!restores_.empty()) {
        const auto [address, value] = restores_.back();
        restores_.pop_back();
        if (SendItem(address, value)) return; // its completion comes back here
    }
    if (!closed_) return;
    // The callback is moved out and cleared before it runs, so that it runs only once.
    const std::function<void()> closed = std::move(closed_);
    closed_ = nullptr;
    closed();
}

void AdjustAutomation::Status(const std::string& text) {
    // Nothing is shown without gEvMan; the text goes out as evStatusText in window-text on
    // button-face colours.
    if (gEvMan) gEvMan->PostText(evStatusText, clWindowText, clBtnFace, text);
}

void AdjustAutomation::Status(const char* key, int value) {
    // Fills value into the overlay text under key.
    if (gGTex) Status(FormatOneNumber(gGTex->GetText(key), value));
}

// ---------------------------------------------------------------- the user's input

std::optional<Sweep> AdjustAutomation::RunningProcedure() const {
    // The read before the entry into adjustment use is a clone job, not a procedure.
    if (!Running() || state_.AdjustPhase == AdjustPhaseCode::EntryRead) return std::nullopt;
    return procedure_;
}

// Tells the form how much user input a running procedure allows. All input is allowed when idle,
// during entry, and while a level waits on the user. Only Enter is allowed during signal capture.
// None is allowed in any other phase.
AdjustAutomation::InputUse AdjustAutomation::ProcedureInput() const {
    if (!Running()) return InputUse::All;
    const AdjustPhaseCode phase = state_.AdjustPhase;
    // The read holds the form as a clone job; the entry after it is a few short sends.
    if (phase == AdjustPhaseCode::EntryRead || phase == AdjustPhaseCode::Entry) return InputUse::All;
    if (phase == AdjustPhaseCode::SignalCapture) return InputUse::EnterOnly;
    // A level waits on the user, who sets it on the radio by hand.
    if (IsLevelPhase(phase) && state_.LevelStep == AdjustStep::LevelLive) return InputUse::All;
    return InputUse::None;
}

// The procedure's display name from its overlay key. It is empty without an overlay, for a sweep
// past the table, or when the key has no text.
std::string AdjustAutomation::ProcedureName(Sweep sweep) {
    const auto at = static_cast<size_t>(sweep);
    if (!gGTex || at >= std::size(kProcedures)) return {};
    return gGTex->TryGetTextLine(kProcedures[at].name, 0).value_or(std::string());
}

std::string AdjustAutomation::RefusalText() const {
    if (!gGTex) return {};
    const std::optional<Sweep> which = RunningProcedure();
    const int line = ProcedureInput() == InputUse::EnterOnly ? 1 : 0;
    return FormatOneText(gGTex->GetTextLine(kRefusedKey, line),
                         which ? ProcedureName(*which) : std::string());
}

namespace {

// The name the overlay gives the item of that image byte; its number when it gives none.
std::string ItemName(int32_t address) {
    // Reads the text lines of kItemNamesKey in turn, each a decimal image address, a space and a
    // name. The scan stops at the first missing line or at one starting with '#'. Example: a line
    // of 12, a space and a name returns that name for address 12.
    for (int line = 0;; ++line) {
        const std::optional<std::string> text = gGTex->TryGetTextLine(AdjustAutomation::kItemNamesKey, line);
        if (!text || text->starts_with('#')) break;
        const size_t space = text->find(' ');
        // A line without a space never matches.
        if (space != std::string::npos && ParseLeadingDecimal(*text) == address)
            return text->substr(space + 1);
    }
    return std::to_string(address);
}

} // namespace

void AdjustAutomation::Began(Sweep sweep, bool announce) {
    // Recording the sweep lets a later failure name it; announce also puts kRunningKey, filled
    // with the name, on the status line.
    procedure_ = sweep;
    if (announce && gGTex) Status(FormatOneText(gGTex->GetText(kRunningKey), ProcedureName(sweep)));
}

void AdjustAutomation::Failed(Sweep sweep, const std::vector<std::pair<int32_t, uint8_t>>& putBack) {
    if (!gGTex) return;
    const std::string name = ProcedureName(sweep);
    if (putBack.empty()) {
        Status(FormatOneText(gGTex->GetTextLine(kFailedKey, 1), name));
        return;
    }
    // What the radio is known to hold as before the procedure, and what it
    // did not take back: those are marked and go out with the user's next key or click.
    std::string held;
    std::string marked;
    for (const auto& [address, value] : putBack) {
        // AbortProcedure has set the radio copy of each sent byte to the complement of its earlier
        // value, so those bytes land in marked. held gets the bytes whose radio copy already
        // equals the restored value.
        std::string& list = ws_.RadioCopy().GetByte(address) == value ? held : marked;
        if (!list.empty()) list += ", ";
        list += FormatOneNumber(FormatOneText(gGTex->GetTextLine(kFailedKey, 2), ItemName(address)), value);
    }
    std::string parts;
    for (const auto& [line, list] : {std::pair{3, &held}, std::pair{4, &marked}}) {
        if (list->empty()) continue;
        if (!parts.empty()) parts += ' ';
        parts += FormatOneText(gGTex->GetTextLine(kFailedKey, line), *list);
    }
    Status(FormatOneText(FormatOneText(gGTex->GetTextLine(kFailedKey, 0), name), parts));
}

// Status that stays up while a procedure runs. While a level is live, it is the level prompt.
// During signal capture, it is the prompt for the first or the second Enter, and the second prompt
// shows the kCaptureFirst byte already kept. It is empty otherwise.
std::string AdjustAutomation::StandingStatus() const {
    if (!gGTex || !Running()) return {};
    const AdjustPhaseCode phase = state_.AdjustPhase;
    if (IsLevelPhase(phase) && state_.LevelStep == AdjustStep::LevelLive) return LevelWaitText();
    if (phase != AdjustPhaseCode::SignalCapture) return {};
    switch (state_.LevelStep) {
    case AdjustStep::CaptureFirstLive:
    case AdjustStep::CaptureFirstSend:
        return gGTex->GetText(kCaptureFirstKey);
    case AdjustStep::CaptureSecondLive:
    case AdjustStep::CaptureSecondSend:
        return FormatOneNumber(gGTex->GetText(kCaptureSecondKey), ws_.WorkingImage().GetByte(kCaptureFirst));
    default:
        return {};
    }
}

std::string AdjustAutomation::LevelWaitText() const {
    // Finds the level procedure of the current phase and fills kLevelWaitKey with its name and its
    // current working-image level; it is empty when the phase has no level procedure.
    for (const LevelItem& l : kLevelItems)
        for (const auto& kind : l.kinds)
            if (kind.phase == state_.AdjustPhase)
                return FormatOneNumber(
                    FormatOneText(gGTex->GetText(kLevelWaitKey), ProcedureName(kind.sweep)),
                    ws_.WorkingImage().GetByte(l.byte));
    return {};
}

// ---------------------------------------------------------------- procedures

bool AdjustAutomation::Running() const {
    // The three states are checked separately, so a set phase, a peak state or a target search
    // each counts as running, and so does the entry-read mark.
    return state_.AdjustPhase != AdjustPhaseCode::None || state_.PeakSearch != kPeakIdle ||
           state_.TargetSearch != kSearchIdle;
}

bool AdjustAutomation::CanStart() const {
    AdjustWorkspace& ws = ws_;
    // Peak and search starts need no close under way, nothing running, a clone manager that is
    // neither busy nor pending, and an enabled main form. StartLevel checks its own variant of
    // these conditions.
    return !closing_ && !Running() && !ws.CloneMan().IsBusy() && !ws.CloneMan().IsPending() &&
           ws.MainFormEnabled();
}

void AdjustAutomation::BeginProcedure() {
    // A fresh procedure has an empty journal and no name. A listOut_ of -1 means no sweep list is
    // outstanding, so StepPeak skips JudgeList.
    journal_.clear();
    procedure_.reset();
    listOut_ = -1;
}

void AdjustAutomation::ForgetEnded() {
    // StepPass and OnDone call this. It keeps the journal while anything still runs.
    if (Running()) return;
    journal_.clear();
    procedure_.reset();
}

void AdjustAutomation::StartSignalCapture(const Procedure& p) {
    // The cell runs the steps; what its readings overwrite goes back should it fail.
    BeginProcedure();
    // Both capture bytes are journalled before the cell's readings can overwrite them.
    Journal(kCaptureFirst);
    Journal(kCaptureSecond);
    // The cell tells the user what each Enter keeps.
    Began(p.sweep, false);
}

// Records a byte's value before its first change in the procedure. A later call for the same
// address keeps that first value, so AbortProcedure restores the state from before the procedure.
// New entries start unsent.
void AdjustAutomation::Journal(int32_t address) {
    for (const JournalEntry& e : journal_)
        if (e.address == address) return;
    journal_.push_back({address, ws_.WorkingImage().GetByte(address), false});
}

void AdjustAutomation::SetImage(int32_t address, int value) {
    // Every byte a procedure sets here goes to the radio with it.
    Journal(address);
    // Journal keeps one entry per address, so this marks exactly that entry.
    for (JournalEntry& e : journal_)
        if (e.address == address) e.sent = true;
    ws_.WorkingImage().SetByte(address, static_cast<uint8_t>(value));
}

uint8_t AdjustAutomation::ImageByte(int32_t address) {
    return ws_.WorkingImage().GetByte(address);
}

// Undoes the procedure and resets every procedure state. Each journalled byte goes back to its
// earlier value in the working image and, when putBack is given, is listed there. The bytes marked
// sent also make up the returned list, which ContinueClose sends back to the radio.
std::vector<std::pair<int32_t, uint8_t>>
AdjustAutomation::AbortProcedure(std::vector<std::pair<int32_t, uint8_t>>* putBack) {
    cmcEeprom& image = ws_.WorkingImage();
    std::vector<std::pair<int32_t, uint8_t>> sent;
    for (const JournalEntry& e : journal_) {
        image.SetByte(e.address, e.before);
        if (putBack) putBack->emplace_back(e.address, e.before);
        if (!e.sent) continue;
        // What the radio holds of the item is unknown now: the copy differs
        // from the image, so the cell shows it unsent and sends it again.
        ws_.RadioCopy().SetByte(e.address, static_cast<uint8_t>(~e.before));
        sent.emplace_back(e.address, e.before);
    }
    journal_.clear();
    procedure_.reset();
    listOut_ = -1;
    state_.PeakSearch = kPeakIdle;
    state_.TargetSearch = kSearchIdle;
    chained_ = 0;
    // 257 lies outside the 0 to 255 values that a search or chain compares PreviousValue with, so
    // no comparison can match until a new value is stored.
    state_.PreviousValue = 257;
    state_.AdjustPhase = AdjustPhaseCode::None;
    state_.LevelStep = AdjustStep::Idle;
    return sent;
}

// One pass over every procedure machine, made only when no close is under way and the clone
// manager is neither busy nor holding a pending item. Each Step* returns at once unless its own
// state is current.
void AdjustAutomation::StepPass() {
    ForgetEnded();
    if (closing_ || IsItemPending() || IsDriverBusy()) return;
    StepChannelScan();
    // A chain's second item steps before its first, so that no chain takes two steps in one pass.
    for (int state : {kPeakBpfT2, kPeakBpfT1, kPeakBpfT4, kPeakBpfT3, kPeakAuto03, kPeakAuto02})
        StepPeak(state);
    for (int search : {kSearchAuto04, kSearchAuto05, kSearchAuto06})
        StepSearch(search);
    for (int group = 0; group < kLevelGroups; ++group)
        for (int kind : {kCentre, kLow, kHigh})
            StepLevel(group, kind);
}

// Clears the not-reached flags and the last link speed, sets the Entry phase, and sends
// kCodeEnterAdjust with 1; a refused send puts the phase back to None. On the next pass,
// StepChannelScan sees Entry and picks the test channel.
void AdjustAutomation::EnterAdjustment() {
    BeginProcedure();
    state_.TargetNotReached = {};
    state_.LastLinkSpeed = -1;
    state_.AdjustPhase = AdjustPhaseCode::Entry;
    if (!Send(kCodeEnterAdjust, 1, nullptr, {})) {
        state_.AdjustPhase = AdjustPhaseCode::None;
        return;
    }
    Began(Sweep::ChannelScan, false);
}

void AdjustAutomation::StartEntry(const Procedure&) {
    EnterAdjustment();
}

// ---------------------------------------------------------------- peak sweeps

bool AdjustAutomation::BeginPeak(int state, bool chain) {
    // Starts the peak sweep of kPeaks[state]; a chain also prepares the state after it.
    if (!CanStart()) return false;
    BeginProcedure();
    const Peak& p = kPeaks[state];
    // A chain selects its second item first, for the preset of its first step.
    const int select = chain ? kPeaks[state + 1].code : p.code;
    const bool sent =
        p.selected ? Send(kCodeSelect, select, nullptr, {}) : Send(p.code, 0, nullptr, {p.byte});
    if (!sent) return false;
    state_.ValueCounter = 0;
    ranges_[state] = {};
    state_.PeakSearch = static_cast<uint8_t>(state);
    if (chain) chained_ = 1;
    toggle_ = 1;
    return true;
}

void AdjustAutomation::StartPeak(const Procedure& p) {
    if (BeginPeak(p.drives, false)) Began(p.sweep);
}

// BeginPeak selected the chain's second item. A PreviousValue of 64 asks StepPeak to set that item
// to 64 before the first sweep list, and the second item's range starts empty.
void AdjustAutomation::StartChain(const Procedure& p) {
    if (!BeginPeak(p.drives, true)) return;
    Began(p.sweep);
    state_.PreviousValue = 64;
    ranges_[p.drives + 1] = {};
}

// Sweeps band-pass filter 1 and then filter 2 as a coarse chain starting from kPeakBpfT1.
void AdjustAutomation::StartBandPassAll(const Procedure& p) {
    if (!CanStart()) return;
    BeginProcedure();
    // The second filter stands in the middle while the first is swept.
    if (!Send(kPeaks[kPeakBpfT2].code, 64, nullptr, {kPeaks[kPeakBpfT2].byte})) return;
    state_.ValueCounter = 0;
    ranges_[kPeakBpfT1] = ranges_[kPeakBpfT2] = {};
    state_.PeakSearch = kPeakBpfT1;
    chained_ = 1;
    toggle_ = 1;
    Began(p.sweep);
}

// Folds the four readings of the finished list into the state's best range: a higher reading
// starts a new range at its value, and an equal one extends the high end. Example: a list from 8
// with step 2, readings 3, 7, 7 and 5, and a best of 5 give a best of 7 with low 10 and high 12.
void AdjustAutomation::JudgeList() {
    BestRange& r = ranges_[state_.PeakSearch];
    for (int k = 0; k < 4; ++k) {
        const auto value = static_cast<uint8_t>(listOut_ + k * listStep_);
        const uint8_t reading = replies_[k];
        if (reading == r.best) {
            r.high = value;
        } else if (reading > r.best) {
            r.low = r.high = value;
            r.best = reading;
        }
    }
    // Resetting listOut_ keeps the same readings from being judged twice.
    listOut_ = -1;
}

bool AdjustAutomation::StepPeak(int state) {
    if (state_.PeakSearch != state) return false;
    const Peak& p = kPeaks[state];
    // Runs once: PreviousValue, which StartChain set to 64, is set to 257 here.
    if (chained_ && p.selected && state % 2 == 0 && state_.ValueCounter == 0 && state_.PreviousValue == 64) {
        // The chain's second item, selected by the start, goes to the middle first.
        if (!Send(kCodeSetSelected, 64, nullptr, {kPeaks[state + 1].byte})) return false;
        state_.PreviousValue = 257;
        return false;
    }
    // The readings of the list that has just completed, each for the value it was taken at.
    if (listOut_ >= 0) JudgeList();
    // Sweeps 0 to 255 in lists of four values. Fine lists start at 0, 4, ... 252 and coarse ones
    // at 0, 8, ... 248, the last coarse list covering 248 to 254. A counter of 256 ends the sweep.
    if (state_.ValueCounter < 256) {
        const bool coarse = chained_ != 0;
        const bool sent = p.selected ? SendSelectedSweepList(p.code, state_.ValueCounter, replies_, coarse)
                                     : SendSweepList(p.code, state_.ValueCounter, replies_, coarse);
        if (!sent) return false;
        // The image shows each list's first value while the list runs, and SetImage journals it.
        SetImage(p.byte, state_.ValueCounter & 0xFF);
        listOut_ = state_.ValueCounter;
        listStep_ = coarse ? 2 : 1;
        state_.ValueCounter += 4 * listStep_;
        return false;
    }
    return FinishPeak(state);
}

// Sets the item to the middle of its best range; for example, low 10 and high 12 give 11.
bool AdjustAutomation::FinishPeak(int state) {
    const Peak& p = kPeaks[state];
    const BestRange& r = ranges_[state];
    const int value = (r.low + r.high) >> 1;
    if (p.selected) {
        if (!SendItemValue(p.sender, value)) return false;
        SetImage(p.byte, value);
    } else if (!Send(p.code, value, nullptr, {p.byte, p.byte})) {
        return false;
    }
    // A chain's even state passes on to the odd one with a fresh sweep, so the done messages come
    // only after the odd state.
    if (chained_ && state % 2 == 0) {
        state_.ValueCounter = 0;
        state_.PeakSearch = static_cast<uint8_t>(state + 1);
        return false;
    }
    // The band-pass pass "all" tunes filters 1 and 2: the user learns that
    // filters 3 and 4 were left as they were.
    if (state == kPeakBpfT2 && chained_ && gGTex)
        Status(gGTex->GetText(kBpfAllDoneKey));
    else if (chained_ && gGTex)
        Status(FormatOneNumber(
            FormatOneNumber(gGTex->GetText(kChainDoneKey), ImageByte(kPeaks[state - 1].byte)), value));
    else
        Status(kSweepDoneKey, value);
    chained_ = 0;
    state_.PeakSearch = kPeakIdle;
    return true;
}

// ---------------------------------------------------------------- target searches

void AdjustAutomation::StartSearch(const Procedure& p) {
    // Selects kSearchItem, or sets the coded item to 0. It resets the bounds to 0 to 255 and keeps
    // the item's current image value in saved, for when the target cannot be reached. Probing then
    // starts at value 0.
    const int search = p.drives;
    if (!CanStart()) return;
    BeginProcedure();
    const SearchItem& s = kSearches[search];
    const uint8_t saved = ImageByte(s.byte);
    const bool sent =
        s.selects ? Send(kCodeSelect, kSearchItem, nullptr, {}) : Send(s.code, 0, nullptr, {s.byte});
    if (!sent) return;
    Search& x = searches_[search];
    state_.TargetNotReached[search] = 0;
    x.lower = 0;
    x.upper = 255;
    x.min = x.max = 0;
    x.saved = saved;
    state_.ValueCounter = 0;
    // The first probe sets value 0 itself, whatever an earlier search left here.
    state_.PreviousValue = 257;
    state_.TargetSearch = static_cast<uint8_t>(search);
    toggle_ = 1;
    Began(p.sweep);
}

// A search runs in a cycle over passes. With toggle_ at 1, SearchSend sets the probe value; on the
// next pass, the counter equals PreviousValue, so it reads the level into replies_[0] and clears
// toggle_. With toggle_ at 0, the reading is judged here.
bool AdjustAutomation::StepSearch(int search) {
    if (state_.TargetSearch != search) return false;
    if (toggle_ == 1) return SearchSend(search);
    if (kSearches[search].selects) {
        // The read moved the radio off the item: select it again before the next probe.
        if (!Send(kCodeSelect, kSearchItem, nullptr, {})) return false;
        SearchEvaluate(search);
        toggle_ = 1;
        return false;
    }
    SearchEvaluate(search);
    toggle_ = 1;
    // Nothing was sent, so no completion would bring the next probe: send it now.
    return SearchSend(search);
}

bool AdjustAutomation::SearchSend(int search) {
    const SearchItem& s = kSearches[search];
    const Search& x = searches_[search];
    const int value = state_.ValueCounter & 0xFF;
    // Bounds within one of each other end the search. The counter goes out as the final value into
    // the image and the radio copy, and the status says whether the target was reached.
    if (std::abs(x.upper - x.lower) <= 1) {
        if (!Send(s.code, value, nullptr, {s.byte, s.byte})) return false;
        toggle_ = 0;
        state_.TargetSearch = kSearchIdle;
        Status(state_.TargetNotReached[search] ? kSearchMissedKey : kSearchDoneKey, value);
        return true;
    }
    // The probe value already stands in the radio, so the level is read next.
    if (state_.ValueCounter == state_.PreviousValue) {
        if (!Send(kCodeRead, kReadSearchLevel, &replies_[0], {})) return false;
        toggle_ = 0;
        return false;
    }
    if (!Send(s.code, value, nullptr, {s.byte, s.selects ? s.byte : -1})) return false;
    state_.PreviousValue = state_.ValueCounter;
    return false;
}

// The first two probes, at 0 and 255, find the direction and whether the target lies in range;
// after that, each reading halves the bounds. Example: target 100 with readings of 40 at 0 and 200
// at 255 gives a rising range and a probe at 127. A reading of 120 there sets upper to 127 and the
// probe to (127 + 0) >> 1 = 63. A reading of 80 there sets lower to 63 and the probe to (63 + 127
// + 1) >> 1 = 95.
void AdjustAutomation::SearchEvaluate(int search) {
    Search& x = searches_[search];
    const uint8_t r = replies_[0];
    const uint8_t target = ImageByte(kSearches[search].target);
    if (state_.ValueCounter == 0) {
        x.min = r;
        state_.ValueCounter = 255;
    } else if (state_.ValueCounter == 255) {
        // Swapping the bounds makes the same halving move toward higher values when readings fall.
        if (r < x.min) {
            // The reading falls as the value rises.
            x.max = x.min;
            x.min = r;
            x.upper = 0;
            x.lower = 255;
        } else {
            x.max = r;
            x.lower = 0;
            x.upper = 255;
        }
        // If the target lies outside the readings, the saved value is sent back, and the equal
        // bounds make SearchSend finish on its next call.
        if (x.max < target || x.min >= target) {
            state_.ValueCounter = x.saved;
            x.upper = x.lower = 0;
            state_.TargetNotReached[search] = 1;
        } else {
            state_.ValueCounter = 127;
        }
    } else if (r == target) {
        x.upper = x.lower = state_.ValueCounter;
    } else if (r > target) {
        x.upper = state_.ValueCounter;
        state_.ValueCounter = (state_.ValueCounter + x.lower) >> 1;
    } else {
        x.lower = state_.ValueCounter;
        state_.ValueCounter = (state_.ValueCounter + x.upper + 1) >> 1;
    }
}

// ---------------------------------------------------------------- level procedures

int32_t AdjustAutomation::SelectedFrequency() {
    // The frequency of the test channel stored in WorkBytes[0], which StepChannelScan chose.
    return static_cast<int32_t>(ReadTestChannel(ws_.WorkingImage(), state_.WorkBytes[0]).frequency);
}

void AdjustAutomation::StartLevel(const Procedure& p) {
    const int group = p.drives / kLevelKinds;
    const int kind = p.drives % kLevelKinds;
    const AdjustPhaseCode phase = LevelPhase(group, kind);
    // A cell may have marked its procedure already; any other procedure bars the start.
    const bool free = state_.AdjustPhase == AdjustPhaseCode::None ||
                      (state_.AdjustPhase == phase && state_.LevelStep == AdjustStep::Idle);
    // StartLevel checks these conditions itself rather than calling CanStart, because a cell may
    // already have set this phase.
    if (!free || state_.PeakSearch != kPeakIdle || state_.TargetSearch != kSearchIdle || IsDriverBusy() ||
        IsItemPending() || !ws_.MainFormEnabled())
        return;
    BeginProcedure();
    const LevelItem& l = kLevelItems[group];
    LevelGroup& g = levels_[group];
    const uint8_t level = ImageByte(l.byte);
    const int32_t frequency = SelectedFrequency();
    // A centre level starts by clearing the low and the high slope. A low or a high level sends
    // the current level and goes live at once.
    if (kind == kCentre) {
        if (!Send(kCodeSelect, l.lowSlope, nullptr, {})) return;
        g.editedCentre = level;
        g.centreFrequency = frequency;
        state_.LevelStep = AdjustStep::ClearLowSlope;
    } else {
        if (!Send(l.code, level, nullptr, {l.byte, l.byte})) return;
        if (kind == kLow) {
            g.editedLow = g.lowLevel = level;
            g.lowFrequency = frequency;
            g.referenceFrequency = ws_.WorkingImage().GetWord(kReferenceFrequency);
        } else {
            g.editedHigh = g.highLevel = level;
            g.highFrequency = frequency;
        }
        state_.LevelStep = AdjustStep::LevelLive;
    }
    state_.AdjustPhase = phase;
    // A low or high level waits on the user at once, and the status line says what for.
    Began(p.sweep, kind == kCentre);
    if (kind != kCentre) Status(LevelWaitText());
}

// Advances the level procedure of group and kind by one send. For the centre: clear the low slope,
// select and clear the high slope, go live, then on acceptance send the level and end. For a low
// or high level: go live, send the accepted level, compute and select the slope, send it, then
// restore the centre level. A refused send leaves the step as it is, so it is retried on a later
// pass.
bool AdjustAutomation::StepLevel(int group, int kind) {
    if (state_.AdjustPhase != LevelPhase(group, kind)) return false;
    const LevelItem& l = kLevelItems[group];
    LevelGroup& g = levels_[group];
    uint8_t& level = kind == kCentre ? g.centreLevel : kind == kLow ? g.lowLevel : g.highLevel;
    const uint8_t edited = kind == kCentre ? g.editedCentre : kind == kLow ? g.editedLow : g.editedHigh;
    const int slopeItem = kind == kHigh ? l.highSlope : l.lowSlope;
    switch (state_.LevelStep) {
    case AdjustStep::ClearLowSlope:
    case AdjustStep::ClearHighSlope: {
        // The slope cleared in the radio is cleared on the screen too.
        const bool low = state_.LevelStep == AdjustStep::ClearLowSlope;
        const int32_t slope = low ? l.lowSlope : l.highSlope;
        if (kind != kCentre || !Send(kCodeSetSelected, 0, nullptr, {slope, slope})) return false;
        state_.LevelStep = low ? AdjustStep::SelectHighSlope : AdjustStep::LevelLive;
        if (!low) Status(LevelWaitText());
        return false;
    }
    case AdjustStep::SelectHighSlope:
        if (kind != kCentre || !Send(kCodeSelect, l.highSlope, nullptr, {})) return false;
        state_.LevelStep = AdjustStep::ClearHighSlope;
        return false;
    case AdjustStep::LevelLive:
        // Live: the level the user edits goes out once per change.
        if (edited != level && Send(l.code, edited, nullptr, {l.byte, l.byte})) {
            level = edited;
            Status(LevelWaitText());
        }
        return false;
    case AdjustStep::LevelAccepted:
        if (!Send(l.code, level, nullptr, {l.byte, l.byte})) return false;
        if (kind == kCentre) {
            state_.LevelStep = AdjustStep::Idle;
            state_.AdjustPhase = AdjustPhaseCode::None;
            Status(kLevelDoneKey, level);
            return true;
        }
        state_.LevelStep = AdjustStep::SelectSlope;
        return false;
    case AdjustStep::SelectSlope: {
        int32_t& slope = kind == kLow ? g.lowSlope : g.highSlope;
        // Example: centre level 120 at frequency 400 and low level 100 at frequency 300 give a
        // slope of Slope(20, 100) = 51.
        slope = kind == kLow ? Slope(g.centreLevel - g.lowLevel, g.centreFrequency - g.lowFrequency)
                             : Slope(g.highLevel - g.centreLevel, g.highFrequency - g.centreFrequency);
        if (kind == kLow) {
            // Example: a reference of 300 gives -100 * 51 = -5100; shifting right by 8 gives -20,
            // masked to 236; 120 + 236 wraps in the byte to 100.
            const int64_t product = static_cast<int64_t>(g.referenceFrequency - g.centreFrequency) * slope;
            g.extrapolated = static_cast<uint8_t>(g.centreLevel + ((product >> 8) & 0xFF));
        }
        if (!Send(kCodeSelect, slopeItem, nullptr, {})) return false;
        state_.LevelStep = AdjustStep::SetSlope;
        return false;
    }
    case AdjustStep::SetSlope: {
        const int32_t slope = kind == kLow ? g.lowSlope : g.highSlope;
        // A negative slope goes out as its low byte, for example -32 as 224. The status shown
        // after RestoreCentre reads it back as a signed byte.
        if (!Send(kCodeSetSelected, slope & 0xFF, nullptr, {slopeItem, slopeItem})) return false;
        state_.LevelStep = AdjustStep::RestoreCentre;
        return false;
    }
    case AdjustStep::RestoreCentre:
        if (!Send(l.code, g.centreLevel, nullptr, {l.byte, l.byte})) return false;
        state_.LevelStep = AdjustStep::Idle;
        state_.AdjustPhase = AdjustPhaseCode::None;
        Status(kSlopeDoneKey, static_cast<int8_t>(ImageByte(slopeItem)));
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- channel scan

void AdjustAutomation::StepChannelScan() {
    // Picks the first test channel from 1 to TestChannel::kCount that is not empty, or 1 when all
    // of them are empty, and sends it.
    if (state_.AdjustPhase != AdjustPhaseCode::Entry) return;
    int channel = 1;
    while (channel <= TestChannel::kCount && ReadTestChannel(ws_.WorkingImage(), channel).empty)
        ++channel;
    state_.WorkBytes[0] = static_cast<uint8_t>(channel > TestChannel::kCount ? 1 : channel);
    if (!IsDriverBusy()) {
        const ItemEntry list[] = {{kCodeChannel, &state_.WorkBytes[0], nullptr}, ItemEntry{}};
        SendList(list);
    }
    // The Entry phase ends whether or not the list went out.
    state_.AdjustPhase = AdjustPhaseCode::None;
}

} // namespace adj
