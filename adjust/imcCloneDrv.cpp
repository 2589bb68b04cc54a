#include "adjust/imcCloneDrv.h"

#include "platform/HexCodec.h"

#include <optional>
#include <string_view>

namespace adj {

imcCloneDrv::imcCloneDrv() = default;

void imcCloneDrv::SetItemTable(const ItemEntry* entries) {
    int i = 0;
    for (; i < kTableSize - 1 && (entries[i].code & 0xFF) != kListEnd; ++i)
        table_[i] = entries[i];
    // A longer list is cut: the last entry always ends it.
    table_[i] = ItemEntry{};
    pending_ = true;
}

void imcCloneDrv::SetSingle(int code, int value, uint8_t* readBack) {
    code_ = code;
    value_ = value;
    readBack_ = readBack;
    pending_ = true;
}

bool imcCloneDrv::StartWriteSingle(DoneHandler done, void* user, int periodMs) {
    if (IsBusy()) return false;
    BeginJob(kModeSingle, done, user, periodMs);
    return true;
}

bool imcCloneDrv::StartWriteList(DoneHandler done, void* user, int periodMs) {
    if (IsBusy()) return false;
    BeginJob(kModeList, done, user, periodMs);
    return true;
}

int imcCloneDrv::InitialState(int mode) {
    if (mode == kModeSingle) return kSendItem;
    if (mode == kModeList) return kListEntry;
    return cmcCloneDrv::InitialState(mode);
}

int imcCloneDrv::Step(int state, bool& progress) {
    switch (state) {
    case kListEntry:
        return TakeEntry();
    case kSendItem:
        return SendItem();
    case kAwaitReply:
        return AwaitReply(progress);
    default:
        return cmcCloneDrv::Step(state, progress);
    }
}

int imcCloneDrv::TakeEntry() {
    const ItemEntry& e = table_[itemIndex_];
    if ((e.code & 0xFF) == kListEnd) {
        Result()->result = kCloneOk;
        return kDrain;
    }
    code_ = e.code;
    // The value as it stands now: a list sends what the bytes hold when each frame is built.
    value_ = e.value ? *e.value : 0;
    readBack_ = e.readBack;
    ++itemIndex_;
    return kSendItem;
}

int imcCloneDrv::SendItem() {
    const unsigned value = static_cast<unsigned>(value_) & 0xFF;
    cmcBuff bytes;
    bytes.AppendFill(kFrameLead, CommandLeadIn() > 0 ? CommandLeadIn() : 0);
    AppendFrameHead(bytes, kCmdItem);
    AppendWord(bytes, ModelA());
    AppendWord(bytes, ModelB());
    bytes.Add(static_cast<uint8_t>(code_ & 0xFF));
    // The value as the radio takes it: two upper-case ASCII digits.
    uint8_t digits[2];
    plat::WriteHex(digits, value, 2);
    bytes.Append(digits, 2);
    bytes.Add(kFrameEnd);
    Send(bytes);
    FrameBuffer().SetSize(0);
    pending_ = false;
    if (readBack_) return kAwaitReply;
    if (Mode() == kModeList) return kListEntry;
    Result()->result = kCloneOk;
    return kDrain;
}

int imcCloneDrv::AwaitReply(bool& progress) {
    progress = false;
    cmcBuff frame;
    if (!ExtractFrame(frame)) return kAwaitReply;
    const uint8_t* f = frame.Data();
    const std::optional<uint32_t> value =
        frame.Size() >= 11 ? plat::ParseHex(std::string_view(reinterpret_cast<const char*>(f) + 9, 2),
                                            plat::HexLetters::kUpperOnly)
                           : std::nullopt;
    // The echo of our own frame reads FE EE EF... and fails here; so does an
    // answer to an earlier item, which must not land in this item's byte.
    const bool accepted = frame.Size() >= 11 && f[0] == kFrameLead && f[1] == kAddrProgram &&
                          f[2] == kAddrRadio && f[3] == kCmdItem && f[4] == (ModelA() >> 8 & 0xFF) &&
                          f[5] == (ModelA() & 0xFF) && f[8] == (code_ & 0xFF) && value.has_value();
    if (!accepted) {
        Result()->result = kCloneBadFrame;
        return kAwaitReply;
    }
    *readBack_++ = static_cast<uint8_t>(*value);
    if (Mode() == kModeList) return kListEntry;
    Result()->result = kCloneOk;
    progress = true;
    return kDrain;
}

} // namespace adj
