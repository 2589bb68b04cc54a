#include "adjust/AdjustManager.h"

#include <algorithm>
#include <utility>

namespace adj {
namespace {

// A reading came in since the capture's live step began: an Enter keeps a
// reference only then, so a reference is never a stale byte. An Enter that
// comes sooner waits for the reading.
bool Read(const AdjustState& s) {
    return s.ReadBacks != s.CaptureReadsAt;
}

// The Enters the capture still has a use for: one for each reference not yet kept.
uint8_t EntersLeft(const AdjustState& s) {
    switch (s.LevelStep) {
    case AdjustStep::CaptureFirstLive:
        return 2;
    case AdjustStep::CaptureFirstSend:
    case AdjustStep::CaptureSecondLive:
        return 1;
    default:
        return 0;
    }
}

} // namespace

bool AdjustManager::LiftRedrawHold() {
    return std::exchange(state_.RedrawSendsHeld, false);
}

void AdjustManager::HoldRedrawSends() {
    state_.RedrawSendsHeld = true;
}

void AdjustManager::SelectTestChannel(uint8_t channel) {
    state_.WorkBytes[0] = channel;
}

void AdjustManager::SelectRssiLevel(uint8_t level) {
    state_.RssiLevel = level;
}

void AdjustManager::AcceptLevel() {
    state_.LevelStep = AdjustStep::LevelAccepted;
}

void AdjustManager::BeginCapture() {
    state_.AdjustPhase = AdjustPhaseCode::SignalCapture;
    state_.LevelStep = AdjustStep::CaptureFirstLive;
    state_.CaptureReadsAt = state_.ReadBacks;
    state_.CaptureEnters = 0;
}

void AdjustManager::TakeCaptureEnter() {
    state_.CaptureEnters = std::min<uint8_t>(state_.CaptureEnters + 1, EntersLeft(state_));
}

void AdjustManager::KeepCaptureReading() {
    if (state_.CaptureEnters == 0 || !Read(state_)) return;
    if (state_.LevelStep == AdjustStep::CaptureFirstLive)
        state_.LevelStep = AdjustStep::CaptureFirstSend;
    else if (state_.LevelStep == AdjustStep::CaptureSecondLive)
        state_.LevelStep = AdjustStep::CaptureSecondSend;
    else
        return;
    --state_.CaptureEnters;
}

void AdjustManager::BeginSecondCaptureReading() {
    state_.LevelStep = AdjustStep::CaptureSecondLive;
    state_.CaptureReadsAt = state_.ReadBacks;
}

void AdjustManager::EndCapture() {
    state_.LevelStep = AdjustStep::Idle;
    state_.AdjustPhase = AdjustPhaseCode::None;
    state_.CaptureEnters = 0;
}

} // namespace adj
