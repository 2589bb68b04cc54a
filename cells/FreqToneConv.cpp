/*
 * Converts channel frequencies and CTCSS/DTCS tones between the values in the image and the text
 * of sheet cells. Each converter runs once per cell visit. On a commit it reads the typed text,
 * then stores the result into the record, shows the value, and opens the editor when a key asks
 * for it. Frequencies are read as megahertz, rounded up onto a channel raster by
 * RoundUpToChannelStep and limited to datCh::kMaxFreq. A receive change can also set the transmit
 * frequency. Tones come from a list choice, a typed CTCSS name prefix or a typed three-digit DTCS
 * code. A transmit value equal to the receive one shows as "<-".
 */
#include "cells/FreqToneConv.h"

#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/ListConv.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/datCh.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

using conv::HasKey;
using conv::kKeyBackspace;
using conv::kKeySpace;

namespace {

constexpr int32_t kAlignCentre = 1;
constexpr int32_t kAlignRight = 2;
constexpr int64_t kHzPerMHz = 1000000;
// Shown centred in a transmit cell whose value equals the receive value.
constexpr const char* kSameAsReceive = "<-";
// What the status line says of a typed frequency it refuses.
constexpr const char* kFreqNoNumber = "GI_AppMess_Freq_NoNumber";
constexpr const char* kFreqOffRaster = "GI_AppMess_Freq_OffRaster";

void Align(cmcCellCapsule& request, int32_t alignment) {
    if (!request.cell) return;
    // Only the horizontal alignment bits of the layout change; all other bits are kept.
    request.cell->layout = static_cast<uint8_t>((request.cell->layout & ~cmcCellObj::kAlignHMask) |
                                                (alignment & cmcCellObj::kAlignHMask));
}

std::string FrequencyText(int64_t hz) {
    // 145500000 Hz gives "145.500000".
    return conv::Format("%lld.%06lld", static_cast<long long>(hz / kHzPerMHz),
                        static_cast<long long>(hz % kHzPerMHz));
}

// Megahertz as typed, in hertz on the raster, or why the text gives none.
// Digits and one decimal point count, a point or a comma (as a German
// dealer types it); other characters (blanks, "MHz") are passed over, and
// of what counts the first 9 characters are read. A text with two points
// or no digit is refused as it stands, never read as another frequency; a
// frequency above the highest is held to the highest where the program
// does so (heldToTop), else refused as one with no channel step within the
// range; one whose digits leave no channel step is refused.
struct TypedFrequency {
    // Empty when the text gives no frequency.
    std::optional<int32_t> hz;
    // The message that says why, when the text is refused; none for an empty text.
    const char* refusal = nullptr;
};

// Only the first 9 digits and points left after filtering are read, so "145.12345678" becomes
// "145.12345".
constexpr size_t kTypedFrequencyChars = 9;

TypedFrequency ReadTypedFrequency(const std::string& editText, bool heldToTop) {
    std::string t;
    int points = 0;
    for (char c : editText) {
        if (c >= '0' && c <= '9') {
            t += c;
        } else if (c == '.' || c == ',') {
            t += '.';
            ++points;
        }
    }
    // An empty or blank text is neither a frequency nor a refusal, so the cell keeps its value.
    if (conv::Trimmed(editText).empty()) return {};
    if (t.find_first_of("0123456789") == std::string::npos || points > 1)
        return {std::nullopt, kFreqNoNumber};
    t.resize(std::min(t.size(), kTypedFrequencyChars));
    double mhz = 0;
    std::from_chars(t.data(), t.data() + t.size(), mhz);
    // Rounded to the nearest hertz: "145,5 MHz" reads as 145.5, then 145500000.
    const double hz = mhz * double(kHzPerMHz) + 0.5;
    if (hz < 1) return {std::nullopt, kFreqNoNumber};
    if (hz >= double(datCh::kMaxFreq) + 1)
        return heldToTop ? TypedFrequency{datCh::kMaxFreq, nullptr}
                         : TypedFrequency{std::nullopt, kFreqOffRaster};
    // Rounding up may find no raster value and give -1, which is refused.
    const int32_t onRaster = RoundUpToChannelStep(static_cast<int32_t>(hz), false);
    if (onRaster <= 0 || (!heldToTop && onRaster > datCh::kMaxFreq)) return {std::nullopt, kFreqOffRaster};
    return {std::min(onRaster, datCh::kMaxFreq), nullptr};
}

int32_t LimitFrequency(int64_t hz) {
    // Negative values become 0, and values above the top become kMaxFreq.
    return static_cast<int32_t>(std::clamp<int64_t>(hz, 0, datCh::kMaxFreq));
}

std::string DtcsText(const datTone& tone) {
    // Nine bits give three octal digits: code 23 shows as "027N", and with dcsInverted as "027i".
    const int code = tone.dcsCode & 0x1FF;
    return conv::Format("%d%d%d%c", code >> 6 & 7, code >> 3 & 7, code & 7, tone.dcsInverted ? 'i' : 'N');
}

// Three octal digits and nothing, 'I' or 'N' after them.
std::optional<datTone> TypedDtcs(const std::string& typed) {
    // The caller upper-cases the text first, so "023i" arrives as "023I" and gives code 19,
    // inverted.
    if (typed.size() < 3 || typed.size() > 4) return std::nullopt;
    for (size_t i = 0; i < 3; ++i)
        if (typed[i] < '0' || typed[i] > '7') return std::nullopt;
    if (typed.size() == 4 && typed[3] != 'I' && typed[3] != 'N') return std::nullopt;
    datTone tone;
    tone.on = true;
    tone.dcs = true;
    tone.dcsInverted = typed.size() == 4 && typed[3] == 'I';
    tone.dcsCode = static_cast<int16_t>(64 * (typed[0] - '0') + 8 * (typed[1] - '0') + (typed[2] - '0'));
    return tone;
}

// A CTCSS choice from the tone list: the off item turns the tone off.
void ChooseCtcss(datTone& tone, int32_t item) {
    // Any DTCS setting is dropped. The item's index becomes the CTCSS value, and the off item
    // leaves ctcss at 0.
    tone.dcs = false;
    tone.dcsInverted = false;
    tone.dcsCode = 0;
    tone.on = item != kToneOffItem;
    tone.ctcss = static_cast<int16_t>(item == kToneOffItem ? 0 : item);
}

} // namespace

int32_t RoundUpToChannelStep(int32_t frequency, bool wide) {
    const int64_t f = frequency;
    // window is the largest power of ten, up to 100000, that divides the frequency; only
    // candidates below frequency + window are tried.
    int64_t window = 100000;
    while (window > 1 && f % window != 0)
        window /= 10;
    const int64_t step = wide ? 1250 : 625;
    const int64_t rasterA = wide ? 5000 : 2500;
    const int64_t rasterB = wide ? 6250 : 3125;
    // Candidates start at the frequency's 100000 boundary and step by 625 (1250 when wide). The
    // first one at or above the frequency that is a multiple of 2500 or 3125 (5000 or 6250 when
    // wide) wins. 145002000 has window 1000 and rounds to 145002500. 145011000 also has window
    // 1000, finds no candidate below 145012000 and gives -1.
    for (int64_t c = f - f % 100000; c <= f + window - 1; c += step)
        if (c >= f && (c % rasterA == 0 || c % rasterB == 0)) return static_cast<int32_t>(c);
    return -1;
}

int ConvFrequency(cmcCellCapsule& request, ChannelFrequencies& record, bool isReceive,
                  const FrequencyOptions& options, int32_t& out) {
    int32_t value = isReceive ? record.rxFreq : record.txFreq;
    bool blank = true;
    int changed = 0;
    // Only a commit reads the typed text. A refused text leaves the stored value as it was and
    // tells the status line why.
    if (request.mode == cmcCellCapsule::kModeCommit) {
        const TypedFrequency typed = ReadTypedFrequency(request.editText, options.aboveTopHeldToTop);
        if (typed.hz) {
            value = *typed.hz;
            blank = false;
            changed = 1;
        } else if (typed.refusal) {
            conv::SayRefused(request, typed.refusal, conv::Trimmed(request.editText));
        }
    }
    value = LimitFrequency(value);

    if (isReceive) {
        if (changed) {
            const int32_t oldRx = record.rxFreq;
            record.rxFreq = value;
            // A channel not yet programmed takes its transmit frequency from the new receive one,
            // shifted by the offset. In a programmed channel, a transmit frequency that equalled
            // the old receive one follows the change.
            if (!record.programmed) {
                int64_t tx = value;
                if (options.offset != 0) {
                    // At or above 470000000 Hz the offset is lessened by 2000000. Receive
                    // 460000000 with offset 5000000 gives 465000000, and receive 470000000 gives
                    // 473000000. The result is then rounded up onto the narrow raster whenever
                    // that yields a value.
                    tx = int64_t(value) + options.offset - (value >= 470000000 ? 2000000 : 0);
                    const int32_t onRaster = RoundUpToChannelStep(LimitFrequency(tx), false);
                    if (onRaster >= 0) tx = onRaster;
                }
                record.txFreq = LimitFrequency(tx);
                // With blankByInUse, rxFreqTopBit takes blank, which is false after any change.
                if (options.blankByInUse) record.rxFreqTopBit = blank;
            } else if (oldRx == record.txFreq) {
                record.txFreq = value;
            }
            // Any change marks the channel programmed.
            record.programmed = !blank;
        }
        // Without blankByInUse, a receive frequency of 0 sets rxFreqTopBit to blank on every
        // visit.
        if (!options.blankByInUse && record.rxFreq == 0) record.rxFreqTopBit = blank;
    } else if (changed) {
        record.txFreq = value;
    }

    // A channel counts as blank when it is not programmed (with blankByInUse), or else when its
    // receive frequency is 0.
    const bool blankChannel = options.blankByInUse ? !record.programmed : record.rxFreq == 0;
    const std::string text = FrequencyText(value);
    Align(request, kAlignRight);
    if (blankChannel) {
        conv::Show(request, std::string());
    } else if (!isReceive && record.txFreq == record.rxFreq) {
        Align(request, kAlignCentre);
        conv::Show(request, kSameAsReceive);
    } else {
        conv::Show(request, text);
    }
    if (HasKey(request)) {
        const int32_t key = request.key;
        // '.' opens the editor with the cursor just after the decimal point; '=' in a transmit
        // cell opens it on the receive frequency.
        if (key == '.') {
            conv::OpenEditorAt(request, text, static_cast<int32_t>(text.find('.') + 1), out);
        } else if (key == '=' && !isReceive) {
            conv::OpenEditorOn(request, FrequencyText(record.rxFreq), out);
        } else if (conv::IsDigitKey(key)) {
            conv::OpenEditor(request, text, out);
        } else if (conv::IsEnter(request) || key == kKeySpace || key == kKeyBackspace) {
            // Enter, space and backspace open the editor on the shown text, or on an empty text
            // for a blank channel.
            conv::OpenEditorOn(request, blankChannel ? std::string() : text, out);
        }
        // Opening the editor drops the centred alignment of "<-".
        if (out == cmcCellCapsule::kResultOpenEditor) Align(request, kAlignRight);
    }
    return changed;
}

int ConvFrequencyCell(cmcCellCapsule& request, datCh& record, bool isReceive, int32_t offset, int32_t& out) {
    // Runs the shared converter on a copy of the record's frequency fields, with blankness judged
    // by rxFreq being 0, and copies all four fields back.
    ChannelFrequencies f{record.rxFreq, record.txFreq, record.programmed, record.rxFreqTopBit};
    const int changed = ConvFrequency(request, f, isReceive, {.offset = offset, .blankByInUse = false}, out);
    record.rxFreq = f.rxFreq;
    record.txFreq = f.txFreq;
    record.programmed = f.programmed;
    record.rxFreqTopBit = f.rxFreqTopBit;
    return changed;
}

int ConvChannelFreqCell(cmcCellCapsule& request, datCh& record, bool isReceive, int32_t& out) {
    return ConvFrequencyCell(request, record, isReceive, 0, out);
}

int32_t MatchListPrefix(const cmcCellCapsule& request, const std::string& listKey, const std::string& typed,
                        int32_t& firstIndex) {
    // Case and surrounding blanks are ignored, so an empty text matches every item.
    const std::string wanted = conv::UpperCased(conv::Trimmed(typed));
    cmcGTex& texts = conv::TextsOf(request);
    int32_t matches = 0;
    int32_t number = 0;
    firstIndex = -1;
    // Items are numbered across all lines of the list, each line split at commas, until a missing
    // line or one starting with '#'. firstIndex is the number of the first match, or -1 when none
    // matches.
    for (int32_t n = 0;; ++n) {
        std::optional<std::string> line = texts.TryGetTextLine(listKey, n);
        if (!line || line->starts_with('#')) break;
        for (std::string item : SplitFields(*line, ",")) {
            TrimBlanks(item);
            if (conv::UpperCased(item).starts_with(wanted)) {
                if (matches++ == 0) firstIndex = number;
            }
            ++number;
        }
    }
    return matches;
}

int ConvCtcssDtcsCell(cmcCellCapsule& request, datCh& record, bool isReceive, int32_t& out) {
    return ConvToneCell(request, record.rxTone, record.txTone, isReceive, out);
}

int ConvToneCell(cmcCellCapsule& request, datTone& rxTone, datTone& txTone, bool isReceive, int32_t& out) {
    datTone& tone = isReceive ? rxTone : txTone;
    // Decided before any change: when the receive tone equals the transmit tone, its change is
    // carried over to transmit at the end.
    const bool transmitFollows = isReceive && rxTone == txTone;
    const char* listKey = ConvKeyText(ConvKey::ToneList);
    int changed = 0;

    // Space and backspace turn a DTCS code between normal and inverted.
    bool keyTaken = false;
    // Space or backspace on a DTCS tone flips its inversion, and the key is then hidden from the
    // list cell below.
    if (HasKey(request) && tone.on && tone.dcs &&
        (request.key == kKeySpace || request.key == kKeyBackspace)) {
        tone.dcsInverted = !tone.dcsInverted;
        changed = 1;
        keyTaken = true;
    }

    // Picking the DTCS item in the list shows the current code and reopens the cell's editor
    // through reeditClosure.
    if (conv::PickedList(request) == listcell::FlexDtcs) {
        // The DTCS item asks for the code: the editor opens on it.
        if (request.reeditClosure) {
            conv::Show(request, DtcsText(tone));
            request.reeditClosure(request, 0);
        }
        return 0;
    }

    // A commit that does not result in opening the editor reads the typed text, trying a DTCS code
    // first and then a CTCSS name prefix.
    if (request.mode == cmcCellCapsule::kModeCommit && out != cmcCellCapsule::kResultOpenEditor) {
        const std::string typed = conv::UpperCased(conv::Trimmed(request.editText));
        if (std::optional<datTone> dtcs = TypedDtcs(typed)) {
            tone = *dtcs;
            changed = 1;
        } else {
            int32_t first = -1;
            const int32_t matches = MatchListPrefix(request, ConvKeyText(ConvKey::CtcssNames), typed, first);
            // A single match is taken at once. With several matches, the first is taken only when
            // at least two characters were typed, so one character with several matches changes
            // nothing.
            if (first >= 0 && (matches == 1 || (matches > 1 && typed.size() > 1))) {
                ChooseCtcss(tone, first);
                changed = 1;
            }
        }
    }

    // The list shows the off item, the DTCS item or the CTCSS index.
    int32_t item = !tone.on ? kToneOffItem : tone.dcs ? kToneDtcsItem : tone.ctcss;
    const int32_t key = request.key;
    // A key already taken is hidden from the list cell and restored after it.
    if (keyTaken) request.key = 0;
    if (ConvListCell(request, listKey, listcell::Flex0, item, out)) {
        ChooseCtcss(tone, item);
        changed = 1;
    }
    request.key = key;

    if (tone.on && tone.dcs) conv::Show(request, DtcsText(tone));
    Align(request, kAlignRight);
    // A transmit tone that is on and equals the receive tone shows "<-" centred.
    if (!isReceive && tone.on && txTone == rxTone) {
        Align(request, kAlignCentre);
        conv::Show(request, kSameAsReceive);
    }
    // Other printable keys open an empty editor for typing a code or a name.
    if (HasKey(request) && !keyTaken && key > kKeySpace && key <= 126) {
        Align(request, kAlignRight);
        conv::OpenEditor(request, std::string(), out);
    }
    if (changed && transmitFollows) txTone = rxTone;
    return changed;
}
