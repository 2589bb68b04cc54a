/*
 * Turns cell requests into edits of fixed-length text fields and of a scan list's priority and
 * transmit channels, and supplies bank labels, counts of programmed channels, a confirmation box
 * and small byte helpers. A scan-channel cell moves through a chain of pop-ups: the mode list,
 * then the bank list, then a channel sheet. The bank picked in the bank list is stored in the
 * host. A later call reads it back from the host when the channel sheet answers, so the bank list
 * must answer before the sheet.
 */
#include "cells/TextConv.h"

#include "cells/CellHost.h"
#include "cells/ConvKeys.h"
#include "cells/ConvSupport.h"
#include "cells/ListConv.h"
#include "cells/PopupOpener.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "image/cmcEeprom.h"
#include "image/datCh.h"
#include "platform/Fatal.h"
#include "platform/MessageBox.h"

#include <algorithm>

using conv::HasKey;
using conv::kKeyBackspace;
using conv::kKeySpace;

namespace {

// The 128 bank names of 12 bytes.
constexpr int32_t kBankNames = layout::Table(13).offset;
constexpr int32_t kBankNameBytes = layout::Table(13).recordSize;
// The highest valid channel row. It is used both to clamp picked channels and to bound the
// counting range.
constexpr int32_t kLastChannel = layout::kChannelRows - 1;
// The parameter text of the channel sheet: the channels of the chosen bank.
constexpr const char* kChannelSheetParams = "C";

// Any value of which other than 0 or 1 falls to the transmit-channel list.
ConvKey ModeListOf(int32_t which) {
    switch (which) {
    case 0:
        return ConvKey::ScanPrio1CH;
    case 1:
        return ConvKey::ScanPrio2CH;
    default:
        return ConvKey::ScanTXCH;
    }
}

// Returns a reference so that callers can store the picked channel straight into the record.
int32_t& ChannelOf(datCh& record, int32_t which) {
    switch (which) {
    case 0:
        return record.prio1Ch;
    case 1:
        return record.prio2Ch;
    default:
        return record.txCh;
    }
}

// Priority channel 2 is switched on in the scan list's flag byte by any mode
// but 0.
void MarkSecondPriority(datCh& record, int32_t which, int32_t mode) {
    // Only priority channel 2 touches the flag byte; the other two fields leave it as it is.
    if (which == 1) record.slBitB = mode != 0;
}

// A record bound to an image reads that image; an unbound record falls back to the host's image.
cmcEeprom& ImageOf(const datCh& record, const cmcCellCapsule& request) {
    return record.image ? *record.image : conv::HostOf(request).Image();
}

} // namespace

// On commit or pick, the edit text is copied in, cut at length and padded with blanks. With length
// 4, the text "AB" gives "AB  " and "ABCDEF" gives "ABCD".
int ConvTextCell(cmcCellCapsule& request, uint8_t* bytes, int32_t length, int32_t& out) {
    int changed = 0;
    if (request.mode == cmcCellCapsule::kModeCommit || request.mode == cmcCellCapsule::kModePick) {
        const std::string& text = request.editText;
        for (int32_t i = 0; i < length; ++i)
            bytes[i] = static_cast<size_t>(i) < text.size()
                           ? static_cast<uint8_t>(text[static_cast<size_t>(i)])
                           : ' ';
        changed = 1;
    }
    // This runs on every call, so even a display-only evaluation rewrites the caller's buffer.
    MaskNonPrintableBlank(bytes, length);
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(std::max(length, 0)));
    // Trailing blanks are trimmed. For an all-blank field, find_last_not_of gives npos, npos + 1
    // wraps to 0, and the whole text is erased, so the cell shows an empty string.
    text.erase(text.find_last_not_of(' ') + 1);
    conv::Show(request, text);
    if (HasKey(request)) {
        const int32_t key = request.key;
        if (key == kKeySpace || key == kKeyBackspace)
            conv::OpenEditorOn(request, text, out);
        else if (conv::IsEnter(request) || conv::IsPrintableKey(key))
            conv::OpenEditor(request, text, out);
    }
    return changed;
}

int ConvScanChannelCell(cmcCellCapsule& request, datCh& record, int32_t& value, int32_t which, int32_t& out) {
    const std::string modeKey = ConvKeyText(ModeListOf(which));
    const std::string bankKey = ConvKeyText(ConvKey::ScanZoneSel);
    cmcEeprom& image = ImageOf(record, request);
    CellHost& host = conv::HostOf(request);
    int changed = 0;

    // The branch depends on which pop-up list answered. With no pick, the default branch handles
    // an ordinary cell evaluation.
    switch (conv::PickedList(request)) {
    case listcell::Flex0: {
        value = conv::PickedItem(request)->index;
        MarkSecondPriority(record, which, value);
        changed = 1;
        // Choosing the mode that names a channel chains straight into the bank list, starting at
        // the bank the host last remembered.
        if (value == kScanChannelItem) {
            host.Popups().OpenList(conv::OpenerOf(request), listcell::FlexZoneSel, host.ScanSelectionBank(),
                                   request.texts, bankKey);
            out = cmcCellCapsule::kResultPopupOpened;
        }
        break;
    }
    case listcell::FlexZoneSel: {
        const int32_t bank = conv::PickedItem(request)->index;
        // The bank is stored in the host before the sheet opens, because the FlexCHSel branch
        // reads it back from there.
        if (request.host) request.host->PickScanSelectionBank(bank);
        // An invalid bank, or one with no channels, reopens the bank list rather than opening an
        // empty channel sheet.
        if (IsValidBank(bank) && GetBankChannelCount(image, bank) > 0)
            host.Popups().OpenChannelList(conv::OpenerOf(request), listcell::FlexCHSel, request.texts,
                                          ConvKeyText(ConvKey::ScanCHSel), kChannelSheetParams);
        else
            host.Popups().OpenList(conv::OpenerOf(request), listcell::FlexZoneSel, bank, request.texts,
                                   bankKey);
        out = cmcCellCapsule::kResultPopupOpened;
        break;
    }
    case listcell::FlexCHSel: {
        const int32_t bank = host.ScanSelectionBank();
        // The sheet's item index counts from the bank's first row. If the bank starts at row 40,
        // item 2 gives channel 42, which is then clamped into 0..kLastChannel.
        const int32_t channel = GetBankFirstChannel(image, bank) + conv::PickedItem(request)->index;
        ChannelOf(record, which) = std::clamp(channel, 0, kLastChannel);
        changed = 1;
        break;
    }
    default: {
        // A copy is used so that an answer from an unrelated list can be downgraded to format mode
        // without changing the caller's request. Only the display text is copied back.
        cmcCellCapsule plain = request;
        if (conv::PickedList(request) != 0) plain.mode = cmcCellCapsule::kModeFormat;
        if (ConvSelCell(plain, modeKey, value, out)) {
            MarkSecondPriority(record, which, value);
            changed = 1;
        }
        request.displayText = plain.displayText;
        break;
    }
    }

    const int32_t channel = ChannelOf(record, which);
    const int32_t bank = record.BankOfChannel(channel);
    // A channel in a valid bank is shown as bank and position, both 1-based. Channel 42 in bank
    // index 2, whose first row is 40, shows "3-3" followed by the first line of the add text.
    if (value == kScanChannelItem && IsValidBank(bank)) {
        const std::string added = conv::FirstLine(request, ConvKeyText(ConvKey::AddCH));
        conv::Show(request, conv::Format("%d-%d%s", bank + 1, channel - GetBankFirstChannel(image, bank) + 1,
                                         added.c_str()));
    } else {
        conv::Show(request, conv::HostOf(request).Layouts().Text(modeKey, listcell::Flex0, value));
    }
    return changed;
}

// The name is read from the bank-name table at the bank's record offset; bank 2 starts 24 bytes
// in.
std::string FormatBankLabel(const cmcEeprom& image, int32_t bank) {
    std::string name(kBankNameBytes, '\0');
    for (int32_t i = 0; i < kBankNameBytes; ++i)
        name[static_cast<size_t>(i)] =
            static_cast<char>(image.GetByte(kBankNames + kBankNameBytes * bank + i));
    return FormatBankLabel(bank, name);
}

// The label stops at the first 0 byte or after 12 bytes. Bank 0 with the name bytes 'A', 'B', 0x01
// gives "1: AB*".
std::string FormatBankLabel(int32_t bank, std::string_view name) {
    std::string label = std::to_string(bank + 1) + ": ";
    for (size_t i = 0; i < name.size() && i < static_cast<size_t>(kBankNameBytes); ++i) {
        const uint8_t c = static_cast<uint8_t>(name[i]);
        if (c == 0) break;
        label += IsPrintable(c) ? static_cast<char>(c) : '*';
    }
    return label;
}

int32_t CountProgrammedChannels(cmcEeprom& image) {
    return CountProgrammedInRange(image, 0, kLastChannel);
}

int32_t CountProgrammedInRange(cmcEeprom& image, int32_t first, int32_t last) {
    // Any row outside the table, or a range that runs backwards, gives -1 instead of a count.
    if (first < 0 || first > kLastChannel || last < 0 || last > kLastChannel || first > last) return -1;
    // One record is reused for every row, and each row is decoded for the current model class.
    datCh record(&image);
    int32_t count = 0;
    for (int32_t n = first; n <= last; ++n)
        if (record.Load(GetModelClass(), n).programmed) ++count;
    return count;
}

int32_t GetBankUsedQty(int32_t) {
    return -1;
}

int ConfirmOkCancel(const ProgramProfile& program, const std::string& key) {
    // Without a loaded text table there is no message to show, so the program stops here.
    if (!gGTex) plat::Fatal("No text table for the message.");
    return plat::ShowMessageBox(GetMultiLineText(*gGTex, key), program.BoxCaption(*gGTex),
                                plat::MB_OKCANCEL | plat::MB_ICONWARNING);
}

bool IsAllBlank(const uint8_t* text, int32_t n) {
    // A negative n is treated as zero, which gives true for an empty range.
    return std::all_of(text, text + std::max(n, 0), [](uint8_t c) { return c == ' '; });
}

void CopyBytes(uint8_t* destination, const uint8_t* source, int32_t n) {
    std::copy_n(source, std::max(n, 0), destination);
}

void MaskNonPrintableStar(uint8_t* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!IsPrintable(bytes[i])) bytes[i] = '*';
    // The terminator goes at bytes[n], so the buffer needs n + 1 bytes. When n is 0 or less,
    // bytes[0] is overwritten.
    bytes[std::max(n, 0)] = 0;
}

// Unlike the star variant, this writes no terminator.
void MaskNonPrintableBlank(uint8_t* bytes, int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        if (!IsPrintable(bytes[i])) bytes[i] = ' ';
}
