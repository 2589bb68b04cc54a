/*
 * Drives the document's clone commands: reading the radio into the working image, writing it back,
 * and showing the radio's clone information. Each command starts an information job on
 * indCloneMan. That job's done handler, reached through a static thunk, then starts the read or
 * write job or opens a window. Two checks, registered for the object's lifetime, may turn a good
 * info or read result into a failure. pending_ holds the area list while a job runs.
 * AppCloneCommands adds refusals before a write and a confirmation that queries the radio twice.
 */
#include "clone/CloneCommands.h"

#include "clone/cmcCloneDrv.h"
#include "clone/indCloneMan.h"
#include "foundation/Globals.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/ModelPasses.h"
#include "image/cmcEeprom.h"
#include "platform/HexCodec.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The user pointer each thunk receives is the this passed with its handler, so the cast returns
// the registering object.
CloneCommands* Self(void* user) {
    return static_cast<CloneCommands*>(user);
}

} // namespace

// From here until the destructor, the manager's info and read-done results pass through
// CheckInfoReply and CheckReadImage.
CloneCommands::CloneCommands(CloneHost& host, indCloneMan& manager) : host_(host), man_(manager) {
    man_.SetInfoHandler(&CloneCommands::InfoCheckThunk, this);
    man_.SetReadDoneHandler(&CloneCommands::ReadCheckThunk, this);
}

// Unregisters so that the manager keeps no pointer to a destroyed object.
CloneCommands::~CloneCommands() {
    man_.SetInfoHandler(nullptr, nullptr);
    man_.SetReadDoneHandler(nullptr, nullptr);
}

void CloneCommands::InfoCheckThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->CheckInfoReply(*r);
}
void CloneCommands::ReadCheckThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->CheckReadImage(*r);
}
void CloneCommands::ReadInfoThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->OnReadInfo(*r);
}
void CloneCommands::ReadDoneThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->OnReadDone(*r);
}
void CloneCommands::WriteConnectedThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->OnWriteConnected(*r);
}
void CloneCommands::WriteDoneThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->OnWriteDone(*r);
}
void CloneCommands::CloneInfoThunk(void* user, dst_CDrv_Result* r) {
    Self(user)->OnCloneInfo(*r);
}

std::string CloneCommands::AppTitle() const {
    return host_.Profile().BoxCaption();
}

// Rounds the four hex characters at kInfoCloneEnd up to the last byte of their 16-byte block:
// "1A23" gives 0x1A2F, and "12G4" reads as 0x1204 and gives 0x120F.
int32_t CloneCommands::CloneAreaEnd(const CloneInfoBlock& block) {
    std::string digits(reinterpret_cast<const char*>(block.data()) + kInfoCloneEnd, 4);
    // A character that is no digit counts as 0.
    for (char& c : digits)
        if (plat::HexDigitValue(static_cast<unsigned char>(c)) < 0) c = '0';
    // After the replacement every character is a hex digit, which the dereference of the parse
    // relies on.
    const int32_t value = static_cast<int32_t>(*plat::ParseHex(digits));
    // The radio's memory ends at 0xFF7F; asking for more could only fail the read.
    return std::min<int32_t>((value & ~15) + 15, cmcCloneDrv::kRadioLast);
}

// --- Clone read

void CloneCommands::CloneRead() {
    if (host_.ConfirmSave(false) == plat::IDCANCEL) return;
    if (man_.IsBusy()) return;
    man_.SetModel(host_.ModelCode(), 0);
    if (man_.StartInfo(&CloneCommands::ReadInfoThunk, this)) OnReadStarted();
}

// Acts only on good results. A foreign model word, a length byte that disagrees with the payload,
// or a block shorter than kInfoMinLength gives kCloneBadInfo. The identity is stored before the
// length check, so it stays even when the block is refused.
void CloneCommands::CheckInfoReply(dst_CDrv_Result& result) {
    if (result.result != kCloneOk) return;
    if (result.info1 != host_.ModelCode()) {
        result.result = kCloneBadInfo;
        return;
    }
    RadioIdentity& id = host_.Identity();
    // Each word splits high byte first: info1 0x1234 and info2 0x5678 give 12 34 56 78.
    id = {static_cast<uint8_t>(result.info1 >> 8), static_cast<uint8_t>(result.info1),
          static_cast<uint8_t>(result.info2 >> 8), static_cast<uint8_t>(result.info2)};
    // The block must say its own length and reach the clone-area end; only the bytes that came are used.
    const int32_t size = result.payload.Size();
    if (size < kInfoMinLength || result.payload.Data()[0] != size) {
        result.result = kCloneBadInfo;
        return;
    }
    CloneInfoBlock& block = host_.InfoBlock();
    // Zero-filled first, so a short payload leaves zeros in the tail rather than an earlier
    // radio's bytes; a long one is cut at the block size.
    block.fill(0);
    std::memcpy(block.data(), result.payload.Data(),
                std::min<size_t>(static_cast<size_t>(size), block.size()));
    // A revision above kRevisionMax keeps the copied block but reports kCloneNewerRevision.
    if (block[kInfoRevision] > kRevisionMax) result.result = kCloneNewerRevision;
}

void CloneCommands::OnReadInfo(dst_CDrv_Result& result) {
    if (result.result != kCloneOk || man_.IsBusy()) {
        OnReadFailed();
        return;
    }
    RangeList areas = host_.CloneAreas(kAreaMaker);
    // The first maker area is cut to the clone-area end the radio reported in its info block.
    if (!areas.empty()) areas.front().last = CloneAreaEnd(host_.InfoBlock());
    man_.SetImageSize(host_.WorkingImage().GetSize());
    // Kept for the job's length; cleared on refusal here or in OnReadDone.
    pending_ = std::move(areas);
    if (!man_.StartRead(pending_, &CloneCommands::ReadDoneThunk, this)) {
        pending_.clear();
        ShowAreaRefused();
        OnReadFailed();
    }
}

void CloneCommands::CheckReadImage(dst_CDrv_Result& result) {
    if (result.result != kCloneOk) return;
    // The image check comes first, so an image that fails both checks reports kCloneBadImage.
    if (host_.CheckImage(result.image, true) != 0)
        result.result = kCloneBadImage;
    else if (host_.IsLockedOutNewerData(result.image))
        result.result = kCloneNewerData;
}

void CloneCommands::OnReadDone(dst_CDrv_Result& result) {
    pending_.clear();
    if (result.result != kCloneOk) {
        OnReadFailed();
        return;
    }
    cmcEeprom& work = host_.WorkingImage();
    // Copies only the shorter of the two sizes, so neither buffer is overrun.
    work.Write(0, result.image.Data(), std::min(work.GetSize(), result.image.GetSize()));
    OnReadTaken(result.image);
    host_.AfterLoad(work);
    // The read data is marked modified with no file name, so it counts as unsaved.
    host_.SetModified();
    host_.SetFileName("");
    OnReadLoaded();
    host_.CloseSheet();
    host_.SendDataReloaded();
}

// --- Clone write

bool CloneCommands::StartWriteQuery() {
    man_.SetModel(host_.ModelCode(), 0);
    return man_.StartInfo(&CloneCommands::WriteConnectedThunk, this);
}

void CloneCommands::CloneWrite() {
    host_.EndEdit();
    if (man_.IsBusy()) return;
    StartWriteQuery();
}

void CloneCommands::OnWriteConnected(dst_CDrv_Result& result) {
    // This base version normalises the working image itself; maker mode sends the maker areas,
    // otherwise the user-write areas.
    if (result.result != kCloneOk || man_.IsBusy()) return;
    cmcEeprom& work = host_.WorkingImage();
    man_.SetImageSize(work.GetSize());
    host_.NormalizeImage(work, kNormalizeBeforeWrite);
    StartWriteJob(work, host_.CloneAreas(host_.IsMakerMode() ? kAreaMaker : kAreaUserWrite));
}

bool CloneCommands::StartWriteJob(const cmcEeprom& image, RangeList areas) {
    // Set before StartWrite and emptied again when the write is refused.
    pending_ = std::move(areas);
    if (man_.StartWrite(image, pending_, &CloneCommands::WriteDoneThunk, this)) return true;
    pending_.clear();
    ShowAreaRefused();
    return false;
}

void CloneCommands::ShowAreaRefused() {
    plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_AppMess_CloneErr_Area"), AppTitle(),
                         plat::MB_OK | plat::MB_ICONERROR);
}

void CloneCommands::OnWriteDone(dst_CDrv_Result& result) {
    pending_.clear();
    // A failed write leaves the sheet open and shows nothing here.
    if (result.result != kCloneOk) return;
    host_.CloseSheet();
    plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_Mess_CloneWrite_Succeeded"), AppTitle(),
                         plat::MB_OK | plat::MB_ICONINFORMATION);
}

// --- Clone information

void CloneCommands::ReadCloneInfo() {
    if (man_.IsBusy()) return;
    man_.SetModel(host_.ModelCode(), 0);
    man_.StartInfo(&CloneCommands::CloneInfoThunk, this);
}

void CloneCommands::OnCloneInfo(dst_CDrv_Result& result) {
    if (result.result == kCloneOk) host_.OpenCloneInformation();
}

// --- The application manager's write

void AppCloneCommands::CloneWrite() {
    const char* refusal = nullptr;
    // The channel count is checked first, so with both problems only the channel message appears.
    if (host_.ProgrammedChannelCount() == 0)
        refusal = "GI_AppMess_CloneErr_NoActualCh";
    else if (host_.DataWarningCount() > 0)
        refusal = "GI_Mess_DataError";
    if (refusal) {
        plat::ShowMessageBox(GetMultiLineText(*gGTex, refusal), AppTitle(), plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    confirmed_ = false;
    CloneCommands::CloneWrite();
}

void AppCloneCommands::OnWriteConnected(dst_CDrv_Result& result) {
    // A failed or busy connection drops any confirmation, so the next command asks again.
    if (result.result != kCloneOk || man_.IsBusy()) {
        confirmed_ = false;
        return;
    }
    if (!AcceptsWriteRadio()) return;
    // First connection: after the maker caution (maker mode only) and the OK, the radio is queried
    // again, and the write starts only on that second reply.
    if (!confirmed_) {
        if (host_.IsMakerMode() && host_.ConfirmMakerCaution() != plat::IDOK) return;
        const int answer = plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_Mess_Confirm_CloneWrite"),
                                                AppTitle(), plat::MB_OKCANCEL | plat::MB_ICONWARNING);
        if (answer != plat::IDOK) return;
        confirmed_ = true;
        StartWriteQuery();
        return;
    }
    confirmed_ = false;
    // A copy, so normalising, packing and the revision byte leave the document's image unchanged.
    cmcEeprom copy = host_.WorkingImage();
    man_.SetImageSize(copy.GetSize());
    RangeList areas = host_.CloneAreas(host_.IsMakerMode() ? kAreaMaker : kAreaUserWrite);
    host_.NormalizeImage(copy, kNormalizeBeforeWrite);
    // A copy whose tables did not fit has a partition table that is not its own: never send it.
    if (host_.Static2Dynamic(copy, kPackCloneWrite) != 0 || areas.empty() ||
        !copy.IsValidRange(layout::kHdrEndAddress, 2)) {
        ShowAreaRefused();
        return;
    }
    // Ends the first area at the last byte of the kWriteBlock block holding the header's end word:
    // with kWriteBlock at 32, 0x1234 gives 0x123F.
    areas.front().last = (copy.GetWord(layout::kHdrEndAddress) & ~(kWriteBlock - 1)) + kWriteBlock - 1;
    // Stamps the copy with the revision from the info block this connection read.
    copy.SetByte(kRevisionByte, host_.InfoBlock()[CloneCommands::kInfoRevision]);
    StartWriteJob(copy, std::move(areas));
}
