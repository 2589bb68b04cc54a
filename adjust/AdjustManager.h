#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class cmcEeprom;

namespace adj {

// Which multi-step procedure of the application manager runs
// (AdjustState::AdjustPhase). The level procedures are known by their cells'
// names; which group and kind each is, is the level table's (AdjustItems.h).
enum class AdjustPhaseCode : uint8_t {
    None = 0,
    SignalCapture = 1,
    Auto10 = 2,
    Auto12 = 3,
    Auto11 = 4,
    ModMC = 5,
    ModMH = 6,
    ModML = 7,
    Auto13 = 8,
    Auto15 = 9,
    Auto14 = 10,
    Auto16 = 11,
    Auto18 = 12,
    Auto17 = 13,
    // The clone read that comes before the radio enters adjustment, then the
    // entry itself (with the scan for a programmed test channel).
    EntryRead = 14,
    Entry = 15,
};

// Whether phase is a level procedure's: they take the phases from Auto10 to Auto17.
constexpr bool IsLevelPhase(AdjustPhaseCode phase) {
    return phase >= AdjustPhaseCode::Auto10 && phase <= AdjustPhaseCode::Auto17;
}

// The sub-step of the running procedure (AdjustState::LevelStep). The level
// procedures and the signal-strength capture step through the same byte, each
// with its own steps.
enum class AdjustStep : uint8_t {
    Idle = 0,
    // A level procedure. A centre level first clears both slopes in the
    // radio; every kind then sends the level the user edits as it changes,
    // until the user's second Enter accepts it. A low or high level then
    // works out its slope and sets it, and the centre level goes back.
    ClearLowSlope = 1,
    SelectHighSlope = 2,
    ClearHighSlope = 3,
    LevelLive = 4,
    LevelAccepted = 5,
    SelectSlope = 6,
    SetSlope = 7,
    RestoreCentre = 8,
    // The capture: each reference is read live until Enter, then sent.
    CaptureFirstLive = 1,
    CaptureFirstSend = 2,
    CaptureSecondLive = 3,
    CaptureSecondSend = 4,
};

// The application manager's adjustment state that the cells read and set,
// with the values it starts with.
struct AdjustState {
    AdjustPhaseCode AdjustPhase = AdjustPhaseCode::None;
    int32_t LastLinkSpeed = -1; // the speed the switch script was last built for; -1 none
    std::array<uint8_t, 6> WorkBytes{1, 1, 1, 1, 1, 1}; // the first: the selected test channel, 1..40
    uint8_t RadioChannel = 1;                           // the test channel the radio was last told
    uint8_t RssiLevel = 1;                              // the signal-strength level, 1..14
    uint8_t RadioRssiLevel = 1;                         // the level the radio was last told
    int32_t CommandResult = 0;                          // cleared before each command or list
    AdjustStep LevelStep = AdjustStep::Idle;            // sub-step of the running procedure
    int32_t ValueCounter = 257;                         // the swept value
    int32_t PreviousValue = 257;                        // the value before the sweep
    uint8_t PeakSearch = 7;                             // 7: no peak search runs
    uint8_t WorkByte = 0;
    std::array<uint8_t, 3> TargetNotReached{}; // of the AUTO04, AUTO05 and AUTO06 searches
    uint8_t TargetSearch = 4;                  // 4: no target search runs
    // A transfer failed: drawing an item sends nothing until the user's next
    // key, value or command on one, so a silent radio costs one box, not one
    // per redraw.
    bool RedrawSendsHeld = false;
    // Read-backs the radio answered; the capture keeps a reference only once
    // a reading was taken since its step began (the count then).
    uint32_t ReadBacks = 0;
    uint32_t CaptureReadsAt = 0;
    // Enter presses the capture has taken and not yet acted on: each keeps
    // the next reading, whenever it comes.
    uint8_t CaptureEnters = 0;
};

// The automatic procedures a cell starts.
enum class Sweep : uint8_t {
    BpfAll,
    BpfT1,
    BpfT2,
    BpfT3,
    BpfT4,
    Auto02,
    Auto03,
    Auto04,
    Auto05,
    Auto06,
    Auto10,
    Auto11,
    Auto12,
    Auto13,
    Auto14,
    Auto15,
    Auto16,
    Auto17,
    Auto18,
    ModMC,
    ModML,
    ModMH,
    ChannelScan,
    Auto19,
    Auto20,
    // The two-step signal-strength capture: its cell runs the steps, the
    // manager keeps what the capture may have to put back.
    SignalCapture,
    Count
};

// What the adjustment program's cells need of the manager's adjustment
// operations: the radio copy, the adjustment state, sending an item or a
// list of them to the radio, starting the automatic procedures, whether the
// link is free, and the A/D readings. The adjustment link implements it; the
// cells reach it through their host (AdjustCellHost).
// The manager holds the adjustment state. Its procedures change it as they
// run; the cells read it, and change it only through the operations below.
class AdjustManager {
public:
    virtual ~AdjustManager() = default;

    // What the radio is known to hold.
    virtual cmcEeprom& RadioCopy() = 0;
    const AdjustState& State() const { return state_; }

    // The user's own key, value or command on an item lifts the hold a failed
    // transfer put on drawing; true when there was one.
    bool LiftRedrawHold();
    // A transfer failed: drawing an item sends nothing until the user acts again.
    void HoldRedrawSends();
    // The test channel (1..40) and the signal-strength level (1..14) the user
    // selected; what the radio was told stays as it was until they are sent.
    void SelectTestChannel(uint8_t channel);
    void SelectRssiLevel(uint8_t level);
    // The user's second Enter on the level a level procedure waits on: the
    // procedure takes it at its next step.
    void AcceptLevel();

    // The signal-strength capture, as its cell steps it: the first reference
    // is read live; each Enter keeps one reading, whenever it comes after the
    // live step began; a kept reading is sent as the reference, and the second
    // is read live the same way.
    void BeginCapture();
    // An Enter on the capture; one past the references still to keep is dropped.
    void TakeCaptureEnter();
    // A waiting Enter keeps the reading taken since the live step began: the
    // capture goes on to send it. Nothing changes without both.
    void KeepCaptureReading();
    // The first reference went out: the second is read live from now on.
    void BeginSecondCaptureReading();
    // The second reference went out, and the capture is over.
    void EndCapture();

    // Sends adjustment item `item` with its value from the working image;
    // 0 when the command went out, else the link's refusal.
    virtual int32_t SendAdjustCommand(int32_t item) = 0;
    virtual void StartSweep(Sweep sweep, int32_t item) = 0;

    // An adjustment item waits for its reply; the clone driver is at work.
    virtual bool IsItemPending() const = 0;
    virtual bool IsDriverBusy() const = 0;
    // Asks the radio for its A/D readings.
    virtual void ReadAdValues() = 0;

    // Sends the item at image byte `item` by its own command code with
    // value; the working image's byte takes the value at once, and a running
    // procedure puts it back should the transfer fail.
    virtual void SendItemCode(int32_t item, int32_t value) = 0;
    // Reads A/D channel `channel` into the working image's byte `item` once the radio answers.
    virtual void ReadInto(uint8_t channel, int32_t item) = 0;
    // Tells the radio the selected test channel, or the signal-strength level:
    // the state's record of what the radio was told (RadioChannel,
    // RadioRssiLevel) takes it at once, and no longer matches it should the
    // transfer fail.
    virtual void SendTestChannel(uint8_t channel) = 0;
    virtual void SendRssiLevel(uint8_t level) = 0;
    // The level the user edits for the level procedure of phase, and its edit;
    // 0 and nothing kept for any other phase.
    virtual uint8_t EditedLevel(AdjustPhaseCode phase) const = 0;
    virtual void EditLevel(AdjustPhaseCode phase, uint8_t level) = 0;
    // A/D reading n, in the monitor's row order: battery, noise, SD, LVIN,
    // temperature, TXDET, VOXT, FRQC, T1, T2, DEV, DTCS, SQL; 0 outside 0..12.
    virtual uint8_t AdReading(int32_t n) const = 0;
    // Whether a request that only draws a cell may start a transfer now. A
    // transfer locks the main form; one drawn at once after the last leaves
    // the user's keys no moment to arrive, so the manager answers false until
    // the form has been free a while, and redraws the sheets then.
    virtual bool RedrawMaySend() { return true; }
    // The procedure running now, as its cell started it; none while none runs.
    virtual std::optional<Sweep> RunningProcedure() const { return std::nullopt; }

protected:
    AdjustState state_;
};

} // namespace adj
