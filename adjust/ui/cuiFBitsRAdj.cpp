/*
 * Gives the shared bit-field editor a label function. Kind 3 is labelled this program's way, and
 * every other kind is left to the cloning program's labels.
 */
#include "adjust/ui/cuiFBitsRAdj.h"

namespace adj {

namespace {
constexpr int32_t kDigitKind = 3;
constexpr int32_t kZeroBit = 10;
constexpr int32_t kZBit = 11;
} // namespace

cuiFBitsRAdj::cuiFBitsRAdj(const CellEngine& engine, const cmcCellCapsule& request, cmcGTex& texts,
                           int32_t value, int32_t firstLabel, int32_t lastLabel, int32_t labelKind,
                           int32_t markStyle, const std::string& sheetName)
    : ::cuiFBitsR(engine, request, texts, value, firstLabel, lastLabel, labelKind, markStyle, sheetName,
                  Label) {}

std::string cuiFBitsRAdj::Label(int32_t kind, int32_t v, int32_t last) {
    if (kind != kDigitKind) return CloningLabel(kind, v, last);
    // For example, in kind 3, v 10 gives "0", v 11 gives "Z" and v 7 gives "7".
    if (v == kZeroBit) return "0";
    if (v == kZBit) return "Z";
    return std::to_string(v);
}

} // namespace adj
