#pragma once
#include "adjust/AdjustItems.h"
#include "adjust/AdjustLinkHost.h"
#include "adjust/AdjustManager.h"
#include "adjust/AdjustWorkspace.h"
#include "adjust/imcCloneDrv.h"
#include "clone/dst_CDrv_Result.h"

#include <cstdint>
#include <functional>
#include <iterator>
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
    // The items a procedure may put back, a line each: the image byte, a space, the name.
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
        kBpfAllDoneKey, kSweepDoneKey, kChainDoneKey, kSearchDoneKey, kSearchMissedKey, kLevelWaitKey,
        kLevelDoneKey,  kSlopeDoneKey, kItemNamesKey, kRunningKey,    kFailedKey,       kRefusedKey};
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

    // --- The event handler's first part and the entry into adjustment use
    // Every procedure's step once, in the fixed order, unless an item is pending or the link is busy.
    void StepPass();
    // After a good read that entered adjustment: forget the link speed and the
    // search marks, and put the radio into adjustment use.
    void EnterAdjustment();

    // --- AdjustManager: what the cells call
    cmcEeprom& RadioCopy() override;
    // The item named by its image byte, with the value the working image holds.
    int32_t SendAdjustCommand(int32_t item) override;
    void StartSweep(Sweep sweep, int32_t item) override;
    bool IsItemPending() const override;
    bool IsDriverBusy() const override;
    // The A/D monitor's 13 selectors into its 13 readings; nothing while the link is busy.
    void ReadAdValues() override;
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

    // --- AdjustLinkHost
    int32_t& LastLinkSpeed() override { return state_.LastLinkSpeed; }
    bool PeakSweepRunning() const override { return state_.PeakSearch != kPeakIdle; }
    bool EnteringAdjustment() const override { return state_.AdjustPhase == AdjustPhaseCode::Entry; }

private:
    // The swept items, by peak state (State().PeakSearch).
    enum PeakState : uint8_t {
        kPeakBpfT1,
        kPeakBpfT2,
        kPeakBpfT3,
        kPeakBpfT4,
        kPeakAuto02,
        kPeakAuto03,
        kPeakCount
    };
    // The target searches, by search state (State().TargetSearch, the index of TargetNotReached).
    enum SearchState : uint8_t { kSearchAuto04, kSearchAuto05, kSearchAuto06, kSearchCount };
    static constexpr int kLevelGroups = static_cast<int>(std::size(kLevelItems));

    // An automatic procedure, a row for each Sweep in its order: how it
    // starts, what it drives (the peak state of its first item, its search,
    // or its level item's group * 3 + its kind), and the overlay key of its name.
    struct Procedure {
        Sweep sweep;
        void (AdjustAutomation::*start)(const Procedure&);
        int drives;
        const char* name;
    };
    static const Procedure kProcedures[];
    // The procedure's name, as the status line gives it.
    static std::string ProcedureName(Sweep sweep);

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
    static void OnAdjustCommandDone(void* user, dst_CDrv_Result* result);
    static void OnAdjustListDone(void* user, dst_CDrv_Result* result);
    bool Send(int code, int value, uint8_t* readBack, Store store);
    bool SendList(const ItemEntry* list) { return SendList(list, Store(), 0); }
    bool SendList(const ItemEntry* list, Store store, int value);
    // Four values from value (step 2 when coarse), each followed by a read of
    // the band-pass detector into readings[k]. False while the link is busy.
    bool SendSweepList(int code, int value, uint8_t* readings, bool coarse);
    bool SendSelectedSweepList(int item, int value, uint8_t* readings, bool coarse);
    // Sets the item of item value sender `sender` through code 64/65; the radio copy takes the value once
    // sent.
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
    // Forgets what an ended procedure changed, so no later failure puts it back.
    void ForgetEnded();
    // Puts back the running procedure's image bytes and ends it; returns the
    // items it had sent to the radio with the values they had before it.
    std::vector<std::pair<int32_t, uint8_t>>
    AbortProcedure(std::vector<std::pair<int32_t, uint8_t>>* putBack = nullptr);
    void Journal(int32_t address);
    void SetImage(int32_t address, int value);
    uint8_t ImageByte(int32_t address);
    // The starts, each given its procedure's row.
    void StartBandPassAll(const Procedure& p);
    void StartPeak(const Procedure& p);
    // A chain of two items: the peak state of its first, the second next to it.
    void StartChain(const Procedure& p);
    void StartSearch(const Procedure& p);
    void StartLevel(const Procedure& p);
    void StartEntry(const Procedure& p);
    void StartSignalCapture(const Procedure& p);
    // A single sweep, or the first item of a chain.
    bool BeginPeak(int state, bool chain);
    bool StepPeak(int state);
    void JudgeList();
    bool FinishPeak(int state);
    bool StepSearch(int search);
    bool SearchSend(int search);
    void SearchEvaluate(int search);
    bool StepLevel(int group, int kind);
    void StepChannelScan();
    int32_t SelectedFrequency();

    AdjustWorkspace& ws_;
    BestRange ranges_[kPeakCount];
    uint8_t chained_ = 0;
    uint8_t replies_[4] = {};
    uint8_t toggle_ = 0;
    Search searches_[kSearchCount];
    LevelGroup levels_[kLevelGroups];
    uint8_t listValues_[12] = {};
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
