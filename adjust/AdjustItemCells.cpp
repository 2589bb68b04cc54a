// The adjustment items: each is a byte of the working image that the radio
// takes at once, shown as a value cell, a level bar and, for the items an
// automatic procedure can find, a sweep cell. A value differing from the
// radio copy is sent by any request of its cell, a redraw too: a send the
// busy link refused goes out with the next redraw, and after a balance edit
// the three other balance items follow as their cells are drawn. After a
// failed transfer drawing sends nothing until the user acts again, and a
// drawing starts no transfer while the main form rests after the last one,
// so that the user's keys get their turn. An item whose value the radio is
// not known to hold is marked until it is.
#include "adjust/AdjustCellHost.h"
#include "adjust/AdjustCells.h"
#include "adjust/AdjustConv.h"
#include "adjust/AdjustItems.h"
#include "adjust/AdjustManager.h"
#include "adjust/TestChannel.h"
#include "cells/CellFrame.h"
#include "cells/ConvSupport.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "image/RecordLayout.h"
#include "image/cmcEeprom.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

namespace adj {
namespace {

constexpr int32_t kByteMax = 255;
constexpr int32_t kImageChanged = CellFrame::kFlagRebuildAll;

// The four balance bytes one balance edit sets together.
constexpr int32_t kBalanceBytes[] = {ByteOfCell("CL_Adjust_BALW"), ByteOfCell("CL_Adjust_BALN"),
                                     ByteOfCell("CL_Adjust_BALM"), ByteOfCell("CL_Adjust_BALD")};

// The test channel records and their power records (channel n from 1).
constexpr int32_t kChannelRecords = TestChannel::kBase - TestChannel::kRecordSize;
constexpr int32_t kPowerRecordSize = 22;
constexpr int32_t kPowerRecords = layout::kChannelX.address - kPowerRecordSize;
static_assert(layout::Table(3).recordSize == kPowerRecordSize);
constexpr int32_t kChannelTypeByte = 12;
constexpr uint8_t kNarrowBit = 0x40;

constexpr int32_t kRssiMin = 1;
constexpr int32_t kRssiMax = 14;

std::string NameOf(const CellFrame& f) {
    return f.engine.Vocabulary().CellName(f.cellId);
}

std::string Text(const char* key) {
    return gGTex ? gGTex->GetText(key) : std::string();
}

uint8_t ImageByte(const CellFrame& f, int32_t address) {
    return f.image.GetByte(address);
}

// Whether this request may talk to the radio: the user's own key, value or
// command on an item always may, and lifts the hold a failed transfer put on
// drawing; a drawing request may while no failure holds it and the main
// form has rested since the last transfer.
bool MaySend(const CellFrame& f, AdjustManager& m) {
    if (f.IsUserInput()) {
        m.LiftRedrawHold();
        return true;
    }
    return !m.State().RedrawSendsHeld && m.RedrawMaySend();
}

// Sends the item while the radio does not hold its value yet, and marks it while it still does not.
void SendIfChanged(CellFrame& f, AdjustManager& m, int32_t byte) {
    if (ImageByte(f, byte) != m.RadioCopy().GetByte(byte) && MaySend(f, m)) m.SendAdjustCommand(byte);
    f.SetWarning(ImageByte(f, byte) != m.RadioCopy().GetByte(byte));
}

void ShowStatus(const std::string& text) {
    if (gEvMan) gEvMan->PostText(evStatusText, clWindowText, clBtnFace, text);
}

// --- Found items: Enter starts their procedure.

struct AutoItem {
    const char* value;
    const char* sweepCell;
    Sweep sweep;
    int32_t errorMark; // index of its sweep-error mark, -1 none
};

constexpr AutoItem kAutoItems[] = {
    {"CL_Adjust_BpfT1", "CL_Adjust_BpfT1_Sweep", Sweep::BpfT1, -1},
    {"CL_Adjust_BpfT2", "CL_Adjust_BpfT2_Sweep", Sweep::BpfT2, -1},
    {"CL_Adjust_BpfT3", "CL_Adjust_BpfT3_Sweep", Sweep::BpfT3, -1},
    {"CL_Adjust_BpfT4", "CL_Adjust_BpfT4_Sweep", Sweep::BpfT4, -1},
    {"CL_Adjust_AUTO02", "CL_Adjust_AUTO02_Sweep", Sweep::Auto02, -1},
    {"CL_Adjust_AUTO03", "CL_Adjust_AUTO03_Sweep", Sweep::Auto03, -1},
    {"CL_Adjust_AUTO04", "CL_Adjust_AUTO04_Sweep", Sweep::Auto04, 0},
    {"CL_Adjust_AUTO05", "CL_Adjust_AUTO05_Sweep", Sweep::Auto05, 1},
    {"CL_Adjust_AUTO06", "CL_Adjust_AUTO06_Sweep", Sweep::Auto06, 2},
};

// Procedures over several items, started from a cell that holds no value.
struct SweepCommand {
    const char* value;
    const char* sweepCell;
    Sweep sweep;
};

constexpr SweepCommand kSweepCommands[] = {
    {"CL_Adjust_BpfAll", "CL_Adjust_BpfAll_Sweep", Sweep::BpfAll},
    {"CL_Adjust_AUTO19", "CL_Adjust_AUTO19_Sweep", Sweep::Auto19},
    {"CL_Adjust_AUTO20", "CL_Adjust_AUTO20_Sweep", Sweep::Auto20},
};

// The item of the cell being evaluated, of the kind its case works on.
const AdjustItem* ItemOf(const CellFrame& f, ItemKind kind, bool bar = false) {
    const AdjustItem* item = ItemOfCell(NameOf(f), bar);
    return item && item->kind == kind ? item : nullptr;
}

// The level procedure of the cell being evaluated (of its bar, with bar) and the item it drives.
struct Level {
    const LevelProcedure* procedure = nullptr;
    int32_t byte = 0;
};
Level LevelOf(const CellFrame& f, bool bar) {
    const std::string name = NameOf(f);
    for (const LevelItem& item : kLevelItems)
        for (const LevelProcedure& p : item.kinds)
            if (name == (bar ? p.bar : p.value)) return {&p, item.byte};
    return {};
}

template <class Row, size_t N>
const Row* Find(const Row (&rows)[N], std::string_view name, const char* Row::*field) {
    for (const Row& row : rows)
        if (name == row.*field) return &row;
    return nullptr;
}

// The item byte through the adjustment converter: its answer (1 changed, 2
// Enter with enterMode 1) and the value.
int EditByte(CellFrame& f, int32_t byte, int32_t enterMode, int32_t& value) {
    value = ImageByte(f, byte);
    return ConvAdjustCell(f.request, enterMode, value, 0, kByteMax, f.result);
}

void ManualValue(CellFrame& f) {
    const AdjustItem* item = ItemOf(f, ItemKind::Manual);
    AdjustManager* automation = Automation(f);
    if (!item || !automation) return;
    int32_t value = 0;
    if (EditByte(f, item->byte, 0, value) == 1 && value != ImageByte(f, item->byte)) {
        if (std::ranges::find(kBalanceBytes, item->byte) != std::end(kBalanceBytes))
            for (int32_t b : kBalanceBytes)
                f.image.SetByte(b, static_cast<uint8_t>(value));
        else
            f.image.SetByte(item->byte, static_cast<uint8_t>(value));
        f.resultFlags |= kImageChanged;
    }
    SendIfChanged(f, *automation, item->byte);
}

void AutoValue(CellFrame& f) {
    const AutoItem* item = Find(kAutoItems, NameOf(f), &AutoItem::value);
    const AdjustItem* found = ItemOf(f, ItemKind::Found);
    AdjustManager* automation = Automation(f);
    if (!item || !found || !automation) return;
    int32_t value = 0;
    const int answer = EditByte(f, found->byte, 1, value);
    if (answer == 1) {
        f.image.SetByte(found->byte, static_cast<uint8_t>(value));
        f.resultFlags |= kImageChanged;
    } else if (answer == 2) {
        automation->StartSweep(item->sweep, found->byte);
    }
    SendIfChanged(f, *automation, found->byte);
}

// Whether the procedure the row starts runs now.
bool Runs(CellFrame& f, Sweep sweep) {
    AdjustManager* automation = Automation(f);
    return automation && automation->RunningProcedure() == sweep;
}

void AutoSweepText(CellFrame& f) {
    const AutoItem* item = Find(kAutoItems, NameOf(f), &AutoItem::sweepCell);
    if (!item) return;
    AdjustManager* automation = Automation(f);
    const bool failed = item->errorMark >= 0 && automation &&
                        automation->State().TargetNotReached[static_cast<size_t>(item->errorMark)] != 0;
    f.Show(Text(Runs(f, item->sweep) ? kSweepRunningKey : failed ? kSweepErrorKey : kSweepStartKey));
}

void ByteBar(CellFrame& f) {
    const AdjustItem* item = ItemOf(f, ItemKind::Manual, true);
    if (!item) item = ItemOf(f, ItemKind::Found, true);
    if (item) FormatLevelBar(f.request, ImageByte(f, item->byte), 0, kByteMax);
}

void TargetValue(CellFrame& f) {
    const AdjustItem* target = ItemOf(f, ItemKind::Target);
    if (!target) return;
    int32_t value = 0;
    if (EditByte(f, target->byte, 1, value) != 1) return;
    f.image.SetByte(target->byte, static_cast<uint8_t>(value));
    f.resultFlags |= kImageChanged;
}

void TargetBar(CellFrame& f) {
    const AdjustItem* target = ItemOf(f, ItemKind::Target, true);
    if (!target) return;
    // Integer volts and hundredths of 0..5 V, truncated.
    const int32_t b = ImageByte(f, target->byte);
    f.Show(conv::Format("%d.%02dV", b * 5 / kByteMax, (b * 500 / kByteMax) % 100));
}

void SweepCommandValue(CellFrame& f) {
    const SweepCommand* command = Find(kSweepCommands, NameOf(f), &SweepCommand::value);
    AdjustManager* automation = Automation(f);
    if (!command || !automation || !f.IsEnter()) return;
    automation->StartSweep(command->sweep, 0);
    f.resultFlags |= kImageChanged;
}

void SweepCommandText(CellFrame& f) {
    const SweepCommand* command = Find(kSweepCommands, NameOf(f), &SweepCommand::sweepCell);
    f.Show(Text(command && Runs(f, command->sweep) ? kSweepRunningKey : kSweepStartKey));
}

void LevelValue(CellFrame& f) {
    const Level level = LevelOf(f, false);
    AdjustManager* automation = Automation(f);
    if (!level.procedure || !automation) return;
    const LevelProcedure& item = *level.procedure;
    const AdjustState& s = automation->State();
    int32_t value = automation->EditedLevel(item.phase);
    const int answer = ConvAdjustCell(f.request, 1, value, 0, kByteMax, f.result);
    const bool running = s.AdjustPhase == item.phase;
    // The user may only set the level the procedure waits on; elsewhere the value is refused in words.
    if (answer == 1 && running && s.LevelStep == AdjustStep::LevelLive)
        automation->EditLevel(item.phase, static_cast<uint8_t>(value));
    else if (answer == 1)
        ShowStatus(gGTex ? gGTex->GetTextLine(kNotTakenKey, 1) : std::string());
    if (answer != 2) return;
    if (s.AdjustPhase == AdjustPhaseCode::None && s.LevelStep == AdjustStep::Idle) {
        // The procedure marks itself running once its first command is out: a
        // start the busy link refused leaves the phase free for the next one.
        automation->StartSweep(item.sweep, level.byte);
    } else if (running && s.LevelStep == AdjustStep::LevelLive) {
        automation->AcceptLevel();
    }
}

void LevelBar(CellFrame& f) {
    const Level level = LevelOf(f, true);
    AdjustManager* automation = Automation(f);
    if (!level.procedure || !automation) return;
    if (automation->State().AdjustPhase == level.procedure->phase)
        FormatLevelBar(f.request, ImageByte(f, level.byte), 0, kByteMax);
    else
        f.Show(Text(kCatchStartKey));
}

// --- The two-step signal-strength capture

constexpr AdjustPhaseCode kPhaseCapture = AdjustPhaseCode::SignalCapture;

void CaptureValue(CellFrame& f) {
    AdjustManager* automation = Automation(f);
    if (!automation) return;
    AdjustManager& m = *automation;
    const AdjustState& s = m.State();
    const uint8_t first = ImageByte(f, kCaptureFirst);
    const uint8_t second = ImageByte(f, kCaptureSecond);
    int32_t value = first;
    const int answer = ConvAdjustCell(f.request, 1, value, 0, kByteMax, f.result);
    // The references come from the radio's readings alone.
    if (answer == 1) ShowStatus(gGTex ? gGTex->GetTextLine(kNotTakenKey, 0) : std::string());
    if (answer == 2) {
        if (s.AdjustPhase == AdjustPhaseCode::None && s.LevelStep == AdjustStep::Idle) {
            m.BeginCapture();
            m.StartSweep(Sweep::SignalCapture, kCaptureFirst);
            ShowStatus(Text(kCaptureFirstKey));
        } else if (s.AdjustPhase == kPhaseCapture) {
            // Each press keeps one reference, whenever it comes; one past the last is not kept for later.
            m.TakeCaptureEnter();
        }
    }
    if (s.AdjustPhase != kPhaseCapture) return;
    m.KeepCaptureReading();
    if (!MaySend(f, m)) return;
    // The live readings repeat with every redraw while the user watches them.
    const bool linkFree = !m.IsItemPending() && !m.IsDriverBusy();
    switch (s.LevelStep) {
    case AdjustStep::CaptureFirstLive:
        m.ReadInto(kReadDetector, kCaptureFirst);
        break;
    case AdjustStep::CaptureFirstSend:
        if (!linkFree) break;
        m.SendItemCode(kCaptureFirst, first);
        m.BeginSecondCaptureReading();
        ShowStatus(FormatOneNumber(Text(kCaptureSecondKey), first));
        break;
    case AdjustStep::CaptureSecondLive:
        m.ReadInto(kReadDetector, kCaptureSecond);
        break;
    case AdjustStep::CaptureSecondSend:
        if (!linkFree) break;
        m.SendItemCode(kCaptureSecond, second);
        m.EndCapture();
        f.resultFlags |= kImageChanged;
        ShowStatus(
            FormatOneNumber(FormatOneNumber(Text(kCaptureDoneKey), ImageByte(f, kCaptureFirst)), second));
        break;
    default:
        break;
    }
}

void CaptureBar(CellFrame& f) {
    AdjustManager* automation = Automation(f);
    if (!automation) return;
    const AdjustState& s = automation->State();
    if (s.AdjustPhase != kPhaseCapture)
        f.Show(Text(kCatchStartKey));
    else if (s.LevelStep == AdjustStep::CaptureFirstLive)
        f.Show("RSSI S3 Level");
    else if (s.LevelStep == AdjustStep::CaptureSecondLive)
        f.Show("RSSI S1 Level");
}

void RssiLevel(CellFrame& f) {
    AdjustManager* automation = Automation(f);
    if (!automation) return;
    const AdjustState& s = automation->State();
    int32_t value = s.RssiLevel;
    if (ConvAdjustCell(f.request, 0, value, kRssiMin, kRssiMax, f.result) == 1 && value != s.RssiLevel) {
        automation->SelectRssiLevel(static_cast<uint8_t>(value));
        f.resultFlags |= kImageChanged;
    }
    if (s.RssiLevel != s.RadioRssiLevel && MaySend(f, *automation)) automation->SendRssiLevel(s.RssiLevel);
    f.SetWarning(s.RssiLevel != s.RadioRssiLevel);
}

// --- The test channel

int32_t ChannelRecord(int32_t channel) {
    return kChannelRecords + TestChannel::kRecordSize * channel;
}

bool Programmed(const cmcEeprom& image, int32_t channel) {
    return !ReadTestChannel(image, channel).empty;
}

// The next programmed channel from candidate on in direction step, wrapping
// round the 40; current when no other is programmed.
int32_t NextProgrammed(const cmcEeprom& image, int32_t current, int32_t candidate, int32_t step) {
    auto wrap = [](int32_t c) { return c > TestChannel::kCount ? 1 : c < 1 ? TestChannel::kCount : c; };
    for (int32_t c = wrap(candidate); c != current; c = wrap(c + step))
        if (Programmed(image, c)) return c;
    return current;
}

void ChannelNumber(CellFrame& f) {
    AdjustManager* automation = Automation(f);
    if (!automation) return;
    const AdjustState& s = automation->State();
    // One beyond each end, so that stepping past either wraps.
    int32_t value = s.WorkBytes[0];
    ConvAdjustCell(f.request, 0, value, 0, TestChannel::kCount + 1, f.result);
    if (value != s.WorkBytes[0]) {
        const uint8_t current = s.WorkBytes[0];
        const int32_t next = NextProgrammed(f.image, current, value, current < value ? 1 : -1);
        if (next != current) {
            automation->SelectTestChannel(static_cast<uint8_t>(next));
            f.resultFlags |= kImageChanged;
        }
        // The converter showed the stepped number; show the one chosen.
        f.Show(conv::Format("%d", s.WorkBytes[0]));
    }
    const uint8_t selected = s.WorkBytes[0];
    if (selected != s.RadioChannel && MaySend(f, *automation)) automation->SendTestChannel(selected);
    f.SetWarning(selected != s.RadioChannel);
}

uint8_t SelectedRecordByte(const CellFrame& f, int32_t offset) {
    AdjustManager* automation = Automation(f);
    const int32_t channel = automation ? automation->State().WorkBytes[0] : 1;
    return f.image.GetByte(ChannelRecord(channel) + offset);
}

void ChannelType(CellFrame& f) {
    static constexpr const char* kTypes[] = {"Analog", "Mixed(Analog)", "Mixed(Digital)", "Digital"};
    f.Show(conv::Format("CH Type=%s", kTypes[SelectedRecordByte(f, kChannelTypeByte) & 3]));
}

uint32_t Frequency(const CellFrame& f, int32_t offset) {
    uint32_t hz = 0;
    for (int32_t i = 0; i < 4; ++i)
        hz = hz << 8 | SelectedRecordByte(f, offset + i);
    return hz & 0x7FFFFFFFu;
}

void ChannelFrequencies(CellFrame& f) {
    // Megahertz with five decimals, cut to 10 Hz.
    const uint32_t rx = Frequency(f, 0);
    const uint32_t tx = Frequency(f, 4);
    f.Show(conv::Format("RX=%u.%05u, TX=%u.%05u", rx / 1000000, rx % 1000000 / 10, tx / 1000000,
                        tx % 1000000 / 10));
}

void ChannelPower(CellFrame& f) {
    AdjustManager* automation = Automation(f);
    const int32_t channel = automation ? automation->State().WorkBytes[0] : 1;
    const uint8_t power = f.image.GetByte(kPowerRecords + kPowerRecordSize * channel);
    const char* level = !(power & 1) ? "Low2" : (power & 2) ? "High" : "Low1";
    const bool narrow = SelectedRecordByte(f, kChannelTypeByte) & kNarrowBit;
    f.Show(conv::Format("RF Power=%s, Mode=%s", level, narrow ? "Narrow" : "Wide"));
}

} // namespace

void RegisterAdjustItemCells(CellCaseList& list) {
    for (const AdjustItem& item : kAdjustItems) {
        switch (item.kind) {
        case ItemKind::Manual:
            list.Add(item.value, ManualValue);
            list.Add(item.bar, ByteBar);
            break;
        case ItemKind::Found:
            list.Add(item.value, AutoValue);
            list.Add(item.bar, ByteBar);
            break;
        case ItemKind::Target:
            list.Add(item.value, TargetValue);
            list.Add(item.bar, TargetBar);
            break;
        case ItemKind::Other:
            break;
        }
    }
    for (const AutoItem& item : kAutoItems)
        list.Add(item.sweepCell, AutoSweepText);
    for (const SweepCommand& command : kSweepCommands) {
        list.Add(command.value, SweepCommandValue);
        list.Add(command.sweepCell, SweepCommandText);
    }
    for (const LevelItem& item : kLevelItems) {
        for (const LevelProcedure& procedure : item.kinds) {
            list.Add(procedure.value, LevelValue);
            list.Add(procedure.bar, LevelBar);
        }
    }
    list.Add("CL_Adjust_AUTO01", CaptureValue);
    list.Add("CL_Adjust_AUTO01_Bar", CaptureBar);
    list.Add("CL_Adjust_Rssi", RssiLevel);
    list.Add("CL_Adjust_ChNo", ChannelNumber);
    list.Add("CL_Adjust_ChGrp", ChannelType);
    list.Add("CL_Adjust_ChNoFreq", ChannelFrequencies);
    list.Add("CL_Adjust_RfPow", ChannelPower);
}

} // namespace adj
