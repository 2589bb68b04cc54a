/*
 * Records each adjustment call as a Call in `calls` and answers from fields the test sets. When
 * sendAnswer is 0 a send counts as accepted: SendAdjustCommand copies the item's working-image
 * byte into the radio copy, and the code sends write their value, or readAnswer for a read, into
 * the working image or into the held state.
 */
#include "tests/support/RecordingAdjustManager.h"

#include "adjust/AdjustItems.h"
#include "image/ImageLayout.h"

namespace adj {

RecordingAdjustManager::RecordingAdjustManager() {
    // Sized to the layout's image so that the items of the working image are valid addresses in
    // the radio copy.
    radioCopy_.SetSize(layout::kImageSize);
}

namespace {

// The item's value in the working image; the radio copy takes it when the send went out.
int32_t Sent(const cmcEeprom* working, cmcEeprom& radio, int32_t item, int32_t answer) {
    // With no working image, or an item outside it, the call is recorded with 0 and the radio copy
    // is left untouched.
    if (!working || !working->IsValidAddress(item)) return 0;
    const uint8_t value = working->GetByte(item);
    if (answer == 0 && radio.IsValidAddress(item)) radio.SetByte(item, value);
    return value;
}

} // namespace

int32_t RecordingAdjustManager::SendAdjustCommand(int32_t item) {
    calls.push_back({"SendAdjustCommand", item, Sent(workingImage, radioCopy_, item, sendAnswer)});
    return sendAnswer;
}

void RecordingAdjustManager::Record(int32_t code, int32_t value, uint8_t* target, bool readBack) {
    calls.push_back({"SendCode", code, value});
    // A nonzero sendAnswer stands for a refused send: the call is recorded but nothing is written.
    if (sendAnswer != 0 || !target) return;
    *target = readBack ? readAnswer : static_cast<uint8_t>(value);
    // Counts reads that got an answer, for tests that check how many read-backs a procedure made.
    if (readBack) ++state_.ReadBacks;
}

uint8_t* RecordingAdjustManager::WorkingByte(int32_t item) {
    return workingImage && workingImage->IsValidAddress(item) ? &workingImage->Data()[item] : nullptr;
}

void RecordingAdjustManager::SendItemCode(int32_t item, int32_t value) {
    if (const AdjustItem* c = ItemOfByte(item); c && c->code >= 0)
        Record(c->code, value, WorkingByte(item), false);
}

void RecordingAdjustManager::ReadInto(uint8_t channel, int32_t item) {
    Record(kCodeRead, channel, WorkingByte(item), true);
}

void RecordingAdjustManager::SendTestChannel(uint8_t channel) {
    Record(kCodeChannel, channel, &state_.RadioChannel, false);
}

void RecordingAdjustManager::SendRssiLevel(uint8_t level) {
    Record(kCodeRssiLevel, level, &state_.RadioRssiLevel, false);
}

uint8_t RecordingAdjustManager::EditedLevel(AdjustPhaseCode phase) const {
    // Level phases are indexed from Auto10, so Auto10 maps to 0. A phase that is not a level phase
    // reads 0 and ignores edits.
    const auto n = static_cast<size_t>(phase) - static_cast<size_t>(AdjustPhaseCode::Auto10);
    return IsLevelPhase(phase) ? editedLevels[n] : 0;
}

void RecordingAdjustManager::EditLevel(AdjustPhaseCode phase, uint8_t level) {
    const auto n = static_cast<size_t>(phase) - static_cast<size_t>(AdjustPhaseCode::Auto10);
    if (IsLevelPhase(phase)) editedLevels[n] = level;
}

void RecordingAdjustManager::StartSweep(Sweep sweep, int32_t item) {
    calls.push_back({"StartSweep", static_cast<int32_t>(sweep), item});
}

void RecordingAdjustManager::ReadAdValues() {
    calls.push_back({"ReadAdValues", 0, 0});
}

} // namespace adj
