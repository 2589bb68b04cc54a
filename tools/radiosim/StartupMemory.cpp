/*
 * Builds the memory a radio of one model holds as if fresh from the factory, ready to be served by
 * the simulator. BuildStartupMemory fills an image from the model's start-up data, then Program
 * writes five fixed channels across two banks, then Static2DynamicInit runs for the model's class,
 * in that order. Only the bytes below the dynamic-area end are kept. The result also records the
 * clone-area end that RadioSim reads from those bytes. ModelSuffixes defines the model numbers by
 * list position, and ModelOfSuffix maps a name back to its number.
 */
#include "tools/radiosim/StartupMemory.h"

#include "foundation/ModelClass.h"
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "tools/initdata/StartupImage.h"
#include "tools/radiosim/RadioSim.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace radiosim {
namespace {

// The returned bytes stop before this address; the image beyond it is left out.
constexpr int32_t kRadioEnd = layout::kDynamicEnd;

// Two banks: three VHF simplex channels, then two UHF ones.
struct Channel {
    int bank;
    int32_t hertz;
    const char* name;
};
// Bank counts are derived from this table, so each bank value has to be 0 or 1, the only two slots
// of counts.
constexpr Channel kChannels[] = {
    {0, 146520000, "SIM VHF 1"}, {0, 146540000, "SIM VHF 2"}, {0, 146560000, "SIM VHF 3"},
    {1, 446006250, "SIM UHF 1"}, {1, 446018750, "SIM UHF 2"},
};

void Program(cmcEeprom& image, int model) {
    // With the table as it stands, bank 0 counts 3 and bank 1 counts 2; each count is written as a
    // 16-bit word, two bytes apart from kBankCounts.
    int counts[2] = {};
    for (const Channel& c : kChannels)
        ++counts[c.bank];
    for (int bank = 0; bank < 2; ++bank)
        image.SetWord(layout::kBankCounts + 2 * bank, static_cast<uint16_t>(counts[bank]));
    // The channels of a model class are records of the kind with its number.
    const int32_t kind = ModelClassOf(model);
    datCh channel(&image);
    for (int32_t row = 0; row < static_cast<int32_t>(std::size(kChannels)); ++row) {
        const Channel& c = kChannels[row];
        // Loading first keeps the record's other fields from the start-up data; only the
        // frequencies and the name change before Store writes it back. Rows follow table order
        // 0..4, whatever the bank.
        channel.Load(kind, row);
        channel.rxFreq = c.hertz;
        channel.txFreq = c.hertz;
        // Names are space-padded and cut to the field, with no terminator; "SIM VHF 1" fills 9
        // places and spaces fill the rest.
        channel.name.fill(' ');
        std::memcpy(channel.name.data(), c.name, std::min(std::strlen(c.name), channel.name.size()));
        channel.Store(kind, row);
    }
}

} // namespace

const std::vector<std::string>& ModelSuffixes() {
    static const std::vector<std::string> suffixes = {"Lmr",     "LmrLtr",  "LmrP25",     "Pmr",
                                                      "PmrZ",    "Lmr_Mob", "LmrLtr_Mob", "LmrP25_Mob",
                                                      "Pmr_Mob", "PmrZ_Mob"};
    return suffixes;
}

std::optional<int> ModelOfSuffix(const std::string& suffix) {
    const std::vector<std::string>& all = ModelSuffixes();
    for (size_t i = 0; i < all.size(); ++i)
        if (strcasecmp(all[i].c_str(), suffix.c_str()) == 0) return static_cast<int>(i);
    return std::nullopt;
}

StartupMemory BuildStartupMemory(int model) {
    cmcEeprom image;
    BuildStartupImage(image, model);
    Program(image, model);
    Static2DynamicInit(image, ModelClassOf(model));
    StartupMemory memory;
    memory.model = model;
    memory.bytes.assign(image.Data(), image.Data() + kRadioEnd);
    memory.cloneEnd = RadioSim::CloneAreaEnd(memory.bytes);
    return memory;
}

} // namespace radiosim
