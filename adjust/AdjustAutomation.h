#pragma once
#include "adjust/AdjustItems.h"
#include "adjust/AdjustLinkHost.h"
#include "adjust/AdjustManager.h"
#include "adjust/AdjustWorkspace.h"
#include "adjust/imcCloneDrv.h"
#include "clone/dst_CDrv_Result.h"
#include "image/RangeList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {
class Timer;
}

namespace adj {

// The adjustment program's talk with a radio on the bench, as operations of
// its application manager: adjustment commands and command lists with their
// completions, the A/D read, the entry into adjustment use after a read, and
// the automatic procedures (peak sweeps, target searches, level slopes, the
// test-channel scan), each a state machine that takes one step per pass of
// the event handler while the link is free.
//
// One procedure runs at a time. A step whose command the link refused keeps
// its state and tries again at the next pass; a transfer that fails ends the
// running procedure and puts back the image bytes it had changed, and only
// those: what a procedure changed is forgotten once it has ended. Closing the
// program ends the running procedure the same way after its running step,
// and sends the radio the values it held before the procedure.
class AdjustAutomation : public AdjustManager, public AdjustLinkHost {
public:
    static constexpr int kPeakIdle = 7;
    static constexpr int kSearchIdle = 4;
    static constexpr int kAdReadings = 13;
    // The status line at the end of the band-pass pass "all", which leaves filters 3 and 4 alone.
    static constexpr const char* kBpfAllDoneKey = "GI_AppInd_Sweep_BpfAll_Done";
    // The status line at the end of every other procedure, and while a level waits for the user.
    static constexpr const char* kSweepDoneKey = "GI_AppInd_Status_Sweep_Done";
    static constexpr const char* kChainDoneKey = "GI_AppInd_Status_Chain_Done";
    static constexpr const char* kSearchDoneKey = "GI_AppInd_Status_Search_Done";
    static constexpr const char* kSearchMissedKey = "GI_AppInd_Status_Search_Missed";
    static constexpr const char* kLevelWaitKey = "GI_AppInd_Status_Level_Wait";
    static constexpr const char* kLevelDoneKey = "GI_AppInd_Status_Level_Done";
    static constexpr const char* kSlopeDoneKey = "GI_AppInd_Status_Slope_Done";
    // The procedures' names, a line each in the order of Sweep; the items a
    // procedure may put back, a line each: the image byte, a space, the name.
    static constexpr const char* kProcedureNamesKey = "GI_AppInd_Procedure_Names";
    static constexpr const char* kItemNamesKey = "GI_AppInd_Item_Names";
    // The status line while a procedure runs, once it failed (line 0: what it
    // put back, line 1: it had changed nothing, line 2: one item and its
    // value, line 3: the items the radio holds as before it, line 4: the
    // items marked to go out again), and when it takes no keys (line 0) or
    // Enter alone (line 1).
    static constexpr const char* kRunningKey = "GI_AppInd_Status_Running";
    static constexpr const char* kFailedKey = "GI_AppInd_Status_Failed";
    static constexpr const char* kRefusedKey = "GI_AppInd_Status_Refused";
    static constexpr const char* kStatusKeys[] = {
        kBpfAllDoneKey, kSweepDoneKey, kChainDoneKey, kSearchDoneKey,     kSearchMissedKey,
        kLevelWaitKey,  kLevelDoneKey, kSlopeDoneKey, kProcedureNamesKey, kItemNamesKey,
        kRunningKey,    kFailedKey,    kRefusedKey};
    // What the running procedure takes of the user's keys and clicks.
    enum class InputUse : uint8_t {
        All,       // none runs, or it waits on the user's edits: every key and click
        EnterOnly, // the signal-strength capture: Enter keeps the reading; of the other
                   // input only clicks, to look elsewhere while it waits
        None,      // it runs by itself
    };
    // How long the main form stays free for the user's keys after a transfer
    // before a redraw may start the next one.
    static constexpr uint32_t kInputRestMs = 150;

    explicit AdjustAutomation(AdjustWorkspace& workspace);
    ~AdjustAutomation() override;
    AdjustAutomation(const AdjustAutomation&) = delete;
    AdjustAutomation& operator=(const AdjustAutomation&) = delete;

    // --- Commands and lists
    static void OnAdjustCommandDone(void* user, dst_CDrv_Result* result);
    static void OnAdjustListDone(void* user, dst_CDrv_Result* result);
    // Four values from value (step 2 when coarse), each followed by a read of
    // the band-pass detector into readings[k]. False while the link is busy.
    bool SendSweepList(int code, int value, uint8_t* readings, bool coarse);
    bool SendSelectedSweepList(int item, int value, uint8_t* readings, bool coarse);
    // Sets the item through code 64/65; the radio copy takes the value once sent.
    bool SendBpfT3Value(int value) { return SendItemValue(0, value); }
    bool SendBpfT4Value(int value) { return SendItemValue(1, value); }
    bool SendAuto02Value(int value) { return SendItemValue(2, value); }
    bool SendAuto03Value(int value) { return SendItemValue(3, value); }
    bool SendAuto05Value(int value) { return SendItemValue(4, value); }
    // The A/D monitor's 13 selectors into its 13 readings; false while the link is busy.
    bool SendAdReadList();
    bool IsItemPending() const override;
    bool IsDriverBusy() const override;
    // The image area the clone read, write and information query transfer.
    RangeList GetCloneArea(int kind) const;

    // --- The event handler's first part and the entry into adjustment use
    // Every procedure's step once, in the fixed order, unless an item is pending or the link is busy.
    void StepPass();
    // After a good read that entered adjustment: forget the link speed and the
    // search marks, and put the radio into adjustment use.
    void EnterAdjustment();

    // --- Peak sweeps and target searches
    void StartSweepBpfAll();
    void StartSweepBpfT1() { StartPeak(0, false); }
    void StartSweepBpfT2() { StartPeak(1, false); }
    void StartSweepAuto19();
    void StartSweepBpfT3() { StartPeak(2, false); }
    void StartSweepBpfT4() { StartPeak(3, false); }
    void StartSweepAuto20();
    void StartSweepAuto02() { StartPeak(4, false); }
    void StartSweepAuto03() { StartPeak(5, false); }
    void StartSweepAuto04() { StartSearch(0); }
    void StartSweepAuto05() { StartSearch(1); }
    void StartSweepAuto06() { StartSearch(2); }
    bool StepSweepBpfT1() { return StepPeak(0); }
    bool StepSweepBpfT2() { return StepPeak(1); }
    bool StepSweepBpfT3() { return StepPeak(2); }
    bool StepSweepBpfT4() { return StepPeak(3); }
    bool StepSweepAuto02() { return StepPeak(4); }
    bool StepSweepAuto03() { return StepPeak(5); }
    bool StepSweepAuto04() { return StepSearch(0); }
    bool StepSweepAuto05() { return StepSearch(1); }
    bool StepSweepAuto06() { return StepSearch(2); }

    // --- Level procedures (group 0..3, kind centre, low, high) and the channel scan
    using enum adj::LevelKind;
    void StartSweepAuto10() { StartLevel(0, kCentre); }
    void StartSweepAuto11() { StartLevel(0, kLow); }
    void StartSweepAuto12() { StartLevel(0, kHigh); }
    void StartSweepModMC() { StartLevel(1, kCentre); }
    void StartSweepModML() { StartLevel(1, kLow); }
    void StartSweepModMH() { StartLevel(1, kHigh); }
    void StartSweepAuto13() { StartLevel(2, kCentre); }
    void StartSweepAuto14() { StartLevel(2, kLow); }
    void StartSweepAuto15() { StartLevel(2, kHigh); }
    void StartSweepAuto16() { StartLevel(3, kCentre); }
    void StartSweepAuto17() { StartLevel(3, kLow); }
    void StartSweepAuto18() { StartLevel(3, kHigh); }
    bool StepSweepAuto10() { return StepLevel(0, kCentre); }
    bool StepSweepAuto11() { return StepLevel(0, kLow); }
    bool StepSweepAuto12() { return StepLevel(0, kHigh); }
    bool StepSweepModMC() { return StepLevel(1, kCentre); }
    bool StepSweepModML() { return StepLevel(1, kLow); }
    bool StepSweepModMH() { return StepLevel(1, kHigh); }
    bool StepSweepAuto13() { return StepLevel(2, kCentre); }
    bool StepSweepAuto14() { return StepLevel(2, kLow); }
    bool StepSweepAuto15() { return StepLevel(2, kHigh); }
    bool StepSweepAuto16() { return StepLevel(3, kCentre); }
    bool StepSweepAuto17() { return StepLevel(3, kLow); }
    bool StepSweepAuto18() { return StepLevel(3, kHigh); }
    void StepChannelScan();
    // The AdjustPhase value of a level procedure.
    static AdjustPhaseCode LevelPhase(int group, int kind);

    // --- AdjustManager: what the cells call
    cmcEeprom& RadioCopy() override;
    // The item named by its image byte, with the value the working image holds.
    int32_t SendAdjustCommand(int32_t item) override;
    // The item value list of a list item (88, 89, 90, 91, 186), by its image byte.
    int32_t SendCommandList(int32_t list) override;
    void StartSweep(Sweep sweep, int32_t item) override;
    void ReadAdValues() override { SendAdReadList(); }
    // Nothing of these goes out while the link is busy or the main form is disabled.
    void SendItemCode(int32_t item, int32_t value) override;
    void ReadInto(uint8_t channel, int32_t item) override;
    void SendTestChannel(uint8_t channel) override;
    void SendRssiLevel(uint8_t level) override;
    uint8_t EditedLevel(AdjustPhaseCode phase) const override;
    void EditLevel(AdjustPhaseCode phase, uint8_t level) override;
    uint8_t AdReading(int32_t n) const override { return n >= 0 && n < kAdReadings ? adReadings_[n] : 0; }
    bool RedrawMaySend() override;
    std::optional<Sweep> RunningProcedure() const override;

    // --- The user's input while a procedure runs
    InputUse ProcedureInput() const;
    // The procedure's name, as the status line gives it.
    static std::string ProcedureName(Sweep sweep);
    // What the status line says of a key or click the running procedure does not take.
    std::string RefusalText() const;
    // What the status line keeps saying while the running procedure waits on
    // the user (a level to take, a reading to keep), whatever else clears it;
    // empty while none waits.
    std::string StandingStatus() const;

    // --- Closing
    // Ends what runs so that the program may close: the transfer under way
    // ends, the running procedure's items go back to what they were before it
    // on the screen and in the radio, and then `closed` is called, from the
    // last completion. False, with nothing done, when no procedure and no
    // adjustment transfer runs. Nothing steps and nothing is drawn out to the
    // radio from the request on.
    bool StopForClose(std::function<void()> closed);
    // A read begins that leads into adjustment use once it has loaded.
    void BeginEntryRead();
    // The read that leads into adjustment use ends as a read alone.
    void ForgoEntry();
    bool Closing() const { return closing_; }

    // --- AdjustLinkHost
    int32_t& LastLinkSpeed() override { return state_.LastLinkSpeed; }
    bool PeakSweepRunning() const override { return state_.PeakSearch != kPeakIdle; }
    bool EnteringAdjustment() const override { return state_.AdjustPhase == AdjustPhaseCode::Entry; }

    // --- What the procedures keep besides the adjustment state
    // A level item's procedures: the levels each kind took and sent, the
    // levels the user edits, the frequencies they were taken at, and the
    // slopes worked out from them.
    struct LevelGroup {
        uint8_t centreLevel = 0, lowLevel = 0, highLevel = 0, extrapolated = 0;
        uint8_t editedCentre = 0, editedLow = 0, editedHigh = 0;
        int32_t centreFrequency = 0, lowFrequency = 0, highFrequency = 0, referenceFrequency = 0;
        int32_t lowSlope = 0, highSlope = 0;
    };
    const LevelGroup& LevelResults(int group) const { return levels_[group]; }
    // A chain of two items runs: its sweeps step by two.
    bool Chaining() const { return chained_ != 0; }
    // The running target search has asked for a reading and judges it at its next step.
    bool SearchAwaitsReading() const { return toggle_ == 0; }

private:
    struct BestRange {
        uint8_t low = 0;
        uint8_t high = 0;
        uint8_t best = 0;
    };
    struct Search {
        int32_t upper = 0;
        int32_t lower = 0;
        uint8_t min = 0;
        uint8_t max = 0;
        uint8_t saved = 0;
    };
    // Where a sent value lands: a working-image byte at once (-1 none), a
    // radio-copy byte once the transfer ended well (-1 none), or the state's
    // record of what the radio was told, at once.
    struct Store {
        int32_t image = -1;
        int32_t radio = -1;
        uint8_t* other = nullptr;
    };
    bool Send(int code, int value, uint8_t* readBack, Store store);
    bool SendList(const ItemEntry* list) { return SendList(list, Store(), 0); }
    bool SendList(const ItemEntry* list, Store store, int value);
    bool SendItemValue(int sender, int value);
    // Sets an item that code 64 selects; the radio copy follows once it went out.
    bool SendSelectedValue(int32_t item, int value);
    void Keep(Store store, int value);
    void OnDone(const dst_CDrv_Result& result);
    // Sends the item of image byte `address` with `value`, by its own code or
    // through code 64/65; false when it has none or the link refused.
    bool SendItem(int32_t address, int value);
    void ContinueClose(bool linkFailed);
    void Status(const std::string& text);
    void Status(const char* key, int value);

    // Procedures
    bool Running() const;
    bool CanStart() const;
    void BeginProcedure();
    // The procedure is under way: its row and the status line say so.
    void Began(Sweep sweep, bool announce = true);
    // The level that waits on the user, the procedure's name and how to take it.
    std::string LevelWaitText() const;
    // The procedure ended by a failed transfer: what it put back, told apart by
    // whether the radio holds it or it is marked to go out.
    void Failed(Sweep sweep, const std::vector<std::pair<int32_t, uint8_t>>& putBack);
    void StartSignalCapture();
    // Forgets what an ended procedure changed, so no later failure puts it back.
    void ForgetEnded();
    // Puts back the running procedure's image bytes and ends it; returns the
    // items it had sent to the radio with the values they had before it.
    std::vector<std::pair<int32_t, uint8_t>>
    AbortProcedure(std::vector<std::pair<int32_t, uint8_t>>* putBack = nullptr);
    void Journal(int32_t address);
    void SetImage(int32_t address, int value);
    uint8_t ImageByte(int32_t address);
    void StartPeak(int state, bool chain);
    bool StepPeak(int state);
    void JudgeList();
    bool FinishPeak(int state);
    void StartSearch(int search);
    bool StepSearch(int search);
    bool SearchSend(int search);
    void SearchEvaluate(int search);
    void StartLevel(int group, int kind);
    bool StepLevel(int group, int kind);
    bool SendLevel(int group, uint8_t& level, uint8_t edited);
    int32_t SelectedFrequency();

    AdjustWorkspace& ws_;
    BestRange ranges_[6]; // items 19, 20, 88, 90, 89, 91
    uint8_t chained_ = 0;
    uint8_t replies_[4] = {};
    uint8_t toggle_ = 0;
    Search searches_[3]; // AUTO04, AUTO05, AUTO06
    LevelGroup levels_[4];
    uint8_t listValues_[12] = {};
    uint8_t listCodes_[4] = {};
    uint8_t itemValues_[5][2] = {};
    ItemEntry list_[50];
    int32_t listOut_ = -1; // first value of the sweep list whose readings are still to judge
    int32_t listStep_ = 1;
    uint8_t selected_ = 0;                                 // the selected-item code of a sweep list
    std::vector<std::pair<int32_t, uint8_t>> radioStores_; // radio-copy bytes the transfer sets on success
    // The working-image bytes the running procedure changed, as they were at its start.
    struct JournalEntry {
        int32_t address;
        uint8_t before;
        bool sent; // the procedure sent the item to the radio
    };
    std::vector<JournalEntry> journal_;
    // What the running procedure was started as.
    std::optional<Sweep> procedure_;
    std::vector<std::pair<uint8_t*, uint8_t>> otherStores_; // bytes set at once by the transfer under way
    uint8_t restoreValues_[2] = {};
    bool readBackPending_ = false; // the transfer under way reads a byte back
    // The last transfer's end, for the main form's rest after it.
    bool anyDone_ = false;
    uint32_t lastDoneTick_ = 0;
    std::unique_ptr<plat::Timer> restTimer_;
    // Closing: the items still to put back, and what to call once they are.
    bool closing_ = false;
    std::vector<std::pair<int32_t, uint8_t>> restores_;
    std::function<void()> closed_;
    uint8_t adSelectors_[4] = {1, 2, 3, 4};
    uint8_t adSelectorRow_[15] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    uint8_t adReadings_[kAdReadings] = {};
};

} // namespace adj
