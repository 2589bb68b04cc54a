#pragma once
#include "adjust/AdjustManager.h"
#include "image/cmcEeprom.h"

#include <array>
#include <string>
#include <vector>

namespace adj {

// Test double for the adjustment side of the manager: every operation is
// recorded as one call and answers with what the test put into the answer
// fields. Its radio copy is a working-layout image; a send that the answer
// lets go out brings the item's radio-copy byte level with the working image,
// as a radio that took the value would.
class RecordingAdjustManager : public AdjustManager {
public:
    struct Call {
        std::string name;
        int32_t value = 0;
        int32_t value2 = 0;
        bool operator==(const Call&) const = default;
    };

    RecordingAdjustManager();

    cmcEeprom& RadioCopy() override { return radioCopy_; }
    // The adjustment state as the manager's own procedures would have left
    // it, for a test to set up.
    AdjustState& Held() { return state_; }
    int32_t SendAdjustCommand(int32_t item) override;
    void StartSweep(Sweep sweep, int32_t item) override;
    bool IsItemPending() const override { return itemPending; }
    bool IsDriverBusy() const override { return driverBusy; }
    void ReadAdValues() override;
    // Each recorded as ("SendCode", code, value), the code the item table
    // gives the item. With sendAnswer 0 the radio answers at once: the item's
    // working-image byte or the state's record takes the value, or readAnswer
    // when read back.
    void SendItemCode(int32_t item, int32_t value) override;
    void ReadInto(uint8_t channel, int32_t item) override;
    void SendTestChannel(uint8_t channel) override;
    void SendRssiLevel(uint8_t level) override;
    uint8_t EditedLevel(AdjustPhaseCode phase) const override;
    void EditLevel(AdjustPhaseCode phase, uint8_t level) override;
    uint8_t AdReading(int32_t n) const override { return n >= 0 && n < 13 ? adReadings[n] : 0; }

    std::vector<Call> calls;
    int32_t sendAnswer = 0;
    bool itemPending = false;
    bool driverBusy = false;
    uint8_t readAnswer = 0;
    // The image the items' values are taken from and the answers go to; none:
    // they are recorded as 0 and go nowhere.
    cmcEeprom* workingImage = nullptr;
    std::array<uint8_t, 12> editedLevels{};
    std::array<uint8_t, 13> adReadings{};

private:
    void Record(int32_t code, int32_t value, uint8_t* target, bool readBack);
    uint8_t* WorkingByte(int32_t item);

    cmcEeprom radioCopy_;
};

} // namespace adj
