/*
 * Holds the data of one open file. The working image is what gets edited; the reference image
 * comes from the model's start-up file; a saved copy decides whether the data is modified; and a
 * snapshot serves byte-by-byte comparison. File commands pass through the save confirmation, the
 * file dialogs and cmcIcfFile, and a loaded image replaces the working one only after the header,
 * data, lockout and coverage checks pass. Derived documents change behaviour through virtual hooks
 * for the model series, header check, clone areas, post-load step and normalisation. The
 * constructor sets up texts, directory, image sizes and the bus listener, and LoadStartupData
 * fills the images from the start-up file.
 */
#include "app/Document.h"

#include "app/DocumentWindow.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/TextConv.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageLayout.h"
#include "image/ImageUnpacking.h"
#include "image/ModelPasses.h"
#include "image/RowEdit.h"
#include "image/cmcIcfFile.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

namespace {

// Bank labels posted to the tree are cut to this many characters.
constexpr int32_t kBankLabelMax = 34;
// Each of the two comment fields in the image is this many bytes long.
constexpr int32_t kCommentPart = 16;
// The map revision written into every saved file.
constexpr int32_t kFileFormat = 1;
constexpr char kUntitled[] = "Untitled";

// The hourglass over the window while a file is read or written.
class BusyWindow {
public:
    // Busy is shown on construction and cleared on destruction, so any return after it, early or
    // not, ends the busy state; with a null window it does nothing.
    explicit BusyWindow(DocumentWindow* window) : window_(window) {
        if (window_) window_->ShowBusy(true);
    }
    ~BusyWindow() {
        if (window_) window_->ShowBusy(false);
    }
    // Not copyable, as a copy would clear the busy state a second time.
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    DocumentWindow* window_;
};

// The folder part of a path: "/data/a.icf" gives "/data", "/a.icf" gives "/", and a bare name
// gives the current working directory.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::filesystem::current_path().string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Removes only trailing spaces, in place, and returns the same string so calls can be chained.
std::string& TrimTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

cmcGTex& Texts() {
    return *gGTex;
}

} // namespace

Document::Document(const ProgramProfile& profile, int32_t capacity, const CellEngine& engine,
                   const std::string& programDirectory)
    : profile_(profile), capacity_(capacity), engine_(engine), programDirectory_(programDirectory) {
    // The text overlay is named from the program directory and program name. The help overlay is
    // set only when the profile names one.
    gGTex->SetFile(programDirectory_ + profile_.programName + ".OVL");
    if (!profile_.helpOverlay.empty()) gHelpGTex->SetFileName(programDirectory_ + profile_.helpOverlay);
    InitDirectory();
    // Both images start at the document's capacity, the reference as a copy of the empty working
    // image.
    working_.SetSize(capacity_);
    reference_ = working_;
    gEvMan->AddListener(&Document::OnEventThunk, this);
    // Inside this constructor the virtual call reaches only Document::InitModelInfo, the zero
    // series, so a derived document has to set its own series again in its own constructor.
    InitModelInfo();
    // The manager is made first because the clone commands receive a reference to it; the
    // destructor drops them in the opposite order.
    cloneMan_ = std::make_unique<indCloneMan>();
    cloneCommands_ = std::make_unique<CloneCommands>(*this, *cloneMan_);
}

Document::~Document() {
    cloneCommands_.reset();
    cloneMan_.reset();
    gEvMan->RemoveListener(&Document::OnEventThunk, this);
    // Takes the working image and this document back from a host that still holds them.
    SetCellHost(nullptr);
}

void Document::SetCellHost(CellHost* host) {
    if (host_) {
        // The old host gives back the lent image and manager before the new host receives them; a
        // null host only withdraws them.
        host_->TakeBack<cmcEeprom>(&working_);
        host_->TakeBack<AppManager>(this);
    }
    host_ = host;
    if (host_) {
        host_->Lend<cmcEeprom>(&working_);
        host_->Lend<AppManager>(this);
    }
}

CellHost& Document::Host() {
    // Without a host, the shared CellHost::None() is returned, so callers need no null check.
    return host_ ? *host_ : CellHost::None();
}

const CellHost& Document::Host() const {
    return host_ ? *host_ : CellHost::None();
}

void Document::InitModelInfo() {
    SetRadioSeries(0, 0, 0);
}

void Document::SetRadioSeries(uint16_t modelCode, uint16_t subCode, int32_t memoryEnd) {
    modelCode_ = modelCode;
    subCode_ = subCode;
    memoryEnd_ = memoryEnd;
}

std::string Document::AppTitle() const {
    return profile_.BoxCaption();
}

ImagePacking Document::Packing() {
    // The callable keeps this document and calls the virtual Static2Dynamic with plain packing, so
    // a derived packing is used. It must not be called after the document is gone.
    return [this](cmcEeprom& image) { return Static2Dynamic(image, kPackPlain); };
}

int Document::Static2Dynamic(cmcEeprom& image, int mode) {
    return ::Static2Dynamic(image, mode);
}

void Document::ExpandStartupData(cmcEeprom& image) {
    ::ExpandStartupData(image);
}

// --- start-up data ---------------------------------------------------------

int32_t Document::ValidModel(int32_t modelIndex) const {
    // An index outside 0..kModels-1, such as -1, becomes the profile's fallback model.
    return modelIndex >= 0 && modelIndex < kModels ? modelIndex : profile_.fallbackModel;
}

void Document::SetUpLoad(cmcIcfFile& file, cmcEeprom& image) {
    file.SetImage(&image);
    file.SetCode1(modelCode_);
    file.SetCode2(subCode_);
    // The loader asks the profile whether a map revision is acceptable, and asks the virtual
    // CheckModel whether the header codes belong to this series.
    file.SetOnMapRev([this](int32_t rev) { return profile_.AcceptsMapRevision(rev); });
    file.SetOnHeader([this](int32_t c1, int32_t c2, int& result) { return CheckModel(c1, c2, result); });
    file.SetBoxCaption(AppTitle());
}

void Document::ResetWorkingImage() {
    // The working image restarts as the reference, is packed, and then becomes the saved state, so
    // it counts as unmodified.
    working_ = reference_;
    Static2Dynamic(working_, kPackPlain);
    ClearModified();
}

void Document::LoadInitialFile(int32_t modelIndex) {
    // A model index from a hand-edited settings file must not pick a line
    // past the list of start-up files.
    modelIndex = ValidModel(modelIndex);
    const std::string path = programDirectory_ + Texts().GetTextLine(profile_.startupFileKey, modelIndex);
    // A fresh image, so nothing of the previous model's tables survives in
    // the bytes the file does not hold.
    cmcEeprom image;
    image.SetSize(capacity_);
    const RangeList areas = CloneAreas(kAreaFileOpen);
    cmcIcfFile file;
    SetUpLoad(file, image);
    // The reference image is replaced only after this load succeeds; the fresh image never holds a
    // partly read file in its place.
    if (file.Load(path, &areas) != cmcIcfFile::kOk) plat::Fatal("Cannot open '" + path + "'.");
    reference_ = std::move(image);
}

void Document::LoadStartupData() {
    // The checked model is written back, so a bad stored index is corrected in the environment as
    // well.
    gEnviron->ModelType = ValidModel(gEnviron->ModelType);
    LoadInitialFile(gEnviron->ModelType);
    ExpandStartupData(reference_);
    ResetWorkingImage();
    CloseSheet();
    // The snapshot starts from the expanded reference, not from the packed working image.
    snapshot_ = reference_;
}

// --- the bus -----------------------------------------------------------------

void Document::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<Document*>(user)->OnEvent(ev);
}

void Document::OnEvent(const cmcEvent& ev) {
    switch (ev.type) {
    case evTakeImageSnapshot:
        // A snapshot taken now is what the next CompareWithSnapshot compares against.
        snapshot_ = working_;
        break;
    case evInsertChannelRow:
    case evRemoveChannelRow:
    case evInsertPoolRow:
    case evRemovePoolRow:
        // Row inserts and removals are handed to the engine's row handler with both images and the
        // model class; without a handler they are ignored.
        if (const auto rowEvents = engine_.Numbers().rowEvents)
            rowEvents(ev, working_, reference_, GetModelClass());
        break;
    default:
        break;
    }
}

// --- checks ------------------------------------------------------------------

void Document::CheckWarnings(int* errors, int* warnings) {
    // Both counts start at zero, and either pointer may be null.
    if (errors) *errors = 0;
    if (warnings) *warnings = 0;
    // The marks go on the tree's nodes: without a window there is nothing to check.
    if (window_) window_->MarkWarnings(errors, warnings);
}

int Document::CheckImage(const cmcEeprom& image, bool strict) {
    return CheckImageHeader(image, strict);
}

bool Document::IsLockedOutNewerData(const cmcEeprom&) {
    return false;
}

void Document::AfterLoad(cmcEeprom&) {}

void Document::NormalizeImage(cmcEeprom&, int) {}

bool Document::CheckModel(int32_t code1, int32_t code2, int& result) {
    // A wrong model code gives kModel, and a right model code with a wrong sub code gives kExtra;
    // only a match of both returns true.
    if (code1 != modelCode_) return result = cmcIcfFile::kModel, false;
    if (code2 != subCode_) return result = cmcIcfFile::kExtra, false;
    return true;
}

RangeList Document::CloneAreas(int32_t) {
    // One range, from 0 to 0xFF7F, closed by the end mark.
    return RangeList{{0, 0xFF7F}, kRangeListEnd};
}

int Document::ProgrammedChannelCount() {
    return CountProgrammedInRange(working_, 0, layout::kChannelRows - 1);
}

int Document::DataWarningCount() {
    int errors = 0;
    // Only the error count is asked for; warnings are not counted.
    CheckWarnings(&errors, nullptr);
    return errors;
}

// --- file state --------------------------------------------------------------

void Document::InitDirectory() {
    // The directory stored in the environment is tried first.
    lastDirectory_ = gEnviron->CurrentDirectory;
    if (lastDirectory_.empty()) {
        // A documents folder that is named but was never made is no place to start in.
        std::string documents = plat::FileDialogs().DocumentsFolder();
        std::error_code error;
        if (!documents.empty() && std::filesystem::is_directory(documents, error)) lastDirectory_ = documents;
    }
    // Never the program's own directory: untitled data is saved where the user keeps files.
    if (lastDirectory_.empty()) {
        const char* home = std::getenv("HOME");
        lastDirectory_ = home && *home ? home : std::filesystem::current_path().string();
    }
}

std::string Document::NamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    // With no slash the whole path is the name; "/data/a.icf" gives "a.icf".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Document::UseFolderOf(const std::string& path) {
    lastDirectory_ = FolderOf(path);
}

void Document::RememberDirectory(const std::string& path) {
    UseFolderOf(path);
    // Unlike UseFolderOf, this also stores the folder in the environment, where InitDirectory
    // reads it.
    gEnviron->CurrentDirectory = lastDirectory_;
}

std::string Document::GetFileName() const {
    return fileName_.empty() ? UntitledPath() : fileName_;
}

std::string Document::UntitledPath() const {
    std::string dir = lastDirectory_;
    // A slash is added only when missing: "/home/u" gives "/home/u/Untitled".
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir + kUntitled;
}

void Document::SetFileName(const std::string& path) {
    fileName_ = path;
    if (window_) window_->UpdateTitle();
}

void Document::SetModified() {
    modified_ = true;
    if (window_) window_->UpdateTitle();
}

void Document::ClearModified() {
    saved_ = working_;
    modified_ = false;
    if (window_) window_->UpdateTitle();
}

bool Document::UpdateModified() {
    // Once set, the flag stays until ClearModified. A working image that differs from the saved
    // copy sets it and updates the title.
    if (!modified_ && working_.IsDifferent(saved_)) SetModified();
    return modified_;
}

void Document::EndEdit() {
    gEvMan->Send(evEndEditing);
}

int Document::ConfirmSave(bool another) {
    // An edit still open is ended before the modified flag is read.
    EndEdit();
    const std::string question =
        another ? Texts().GetText("GI_Mess_Confirm_WriteAnother")
                : FormatOneText(Texts().GetText("GI_Mess_Confirm_WriteFile"), NamePart(GetFileName()));
    // Unmodified data needs no question and counts as Yes.
    if (!modified_) return plat::IDYES;
    int answer = plat::ShowMessageBox(question, AppTitle(), plat::MB_YESNOCANCEL | plat::MB_ICONWARNING);
    if (answer == plat::IDYES) {
        // Yes saves: an untitled file, or a request for another file, goes through the Save As
        // dialog, otherwise the file is saved under its own name. A failed or cancelled save turns
        // the answer into Cancel, while No is returned without saving.
        const int saved = IsUntitled() || another ? SaveAsDialog() : SaveFile(GetFileName());
        if (saved != 0) answer = plat::IDCANCEL;
    }
    return answer;
}

// --- file commands -----------------------------------------------------------

int Document::NewFile() {
    // Returns 1 when the user cancels, and 0 once the data is reset to the reference and untitled.
    if (ConfirmSave(false) == plat::IDCANCEL) return 1;
    ResetWorkingImage();
    SetFileName(std::string());
    CloseSheet();
    PostBankCaptions();
    return 0;
}

void Document::PostBankCaptions() {
    for (int32_t bank = 0; bank < layout::kBanks; ++bank)
        gEvMan->PostText(evSetBankNodeText, 0, bank,
                         FormatBankLabel(working_, bank).substr(0, kBankLabelMax));
}

int Document::OpenDialog() {
    EndEdit();
    plat::FileDialogRequest request;
    request.defaultExtension = Texts().GetTextLine("GI_Sys_Dialog_FOpen", 0);
    request.filter = Texts().GetTextLine("GI_Sys_Dialog_FOpen", 1);
    request.initialDir = lastDirectory_;
    const std::optional<std::string> path = plat::FileDialogs().OpenFileName(request);
    if (!path) return 1;
    return OpenFile(*path);
}

int Document::OpenFile(const std::string& path) {
    // Reopening the current file (compared without case) asks the write-another question, so any
    // save before it goes through Save As.
    const bool same = strcasecmp(path.c_str(), GetFileName().c_str()) == 0;
    if (ConfirmSave(same) == plat::IDCANCEL) return 1;

    cmcEeprom image;
    // The file is read into a separate image of the working size, so the working image is replaced
    // only after every check passes.
    image.SetSize(working_.GetSize());
    BusyWindow busy(window_);
    const RangeList areas = CloneAreas(kAreaFileOpen);
    cmcIcfFile file;
    SetUpLoad(file, image);
    // Load is given no areas; coverage of the clone areas is checked last, after the data check
    // and the newer-data lockout.
    if (file.Load(path) != cmcIcfFile::kOk) return 1; // the loader has told the user
    if (CheckImage(image, false) != 0) {
        ShowFileErrorMessage(cmcIcfFile::kData, AppTitle());
        return 1;
    }
    if (IsLockedOutNewerData(image)) {
        ShowFileErrorMessage(cmcIcfFile::kNewer, AppTitle());
        return 1;
    }
    if (const int coverage = file.CheckCoverage(&areas); coverage != cmcIcfFile::kOk) {
        ShowFileErrorMessage(coverage, AppTitle());
        return 1;
    }

    RememberDirectory(path);
    SetFileName(path);
    gEnviron->Recent.AddTop(path);
    working_ = std::move(image);
    // AfterLoad runs before ClearModified, so any change it makes becomes part of the saved state.
    AfterLoad(working_);
    ClearModified();
    CloseSheet();
    gEvMan->Send(evDataReloaded);
    return 0;
}

int Document::SaveAsDialog() {
    plat::FileDialogRequest request;
    request.defaultExtension = Texts().GetTextLine("GI_Sys_Dialog_FOpen", 0);
    request.filter = Texts().GetTextLine("GI_Sys_Dialog_FOpen", 1);
    request.fileName = NamePart(GetFileName());
    request.initialDir = lastDirectory_;
    const std::optional<std::string> path = plat::FileDialogs().SaveFileName(request);
    if (!path) return 1;
    return SaveFile(*path);
}

std::string Document::SaveComment() const {
    // Each part is kCommentPart bytes from the image, with any byte that is not printable turned
    // into a space.
    auto part = [this](int32_t at) {
        std::string text;
        for (int32_t i = 0; i < kCommentPart; ++i) {
            const uint8_t c = working_.GetByte(at + i);
            text += IsPrintable(c) ? static_cast<char>(c) : ' ';
        }
        return text;
    };
    std::string comment = part(layout::kComment1);
    // The first part loses its trailing blanks before the second is added: "HOME" padded to 16 and
    // then "BASE" padded gives "HOMEBASE".
    TrimTrailingBlanks(comment);
    comment += part(layout::kComment2);
    return TrimTrailingBlanks(comment);
}

int Document::SaveFile(const std::string& path) {
    EndEdit();
    // Normalising and packing change the working image even if the save fails later.
    NormalizeImage(working_, kNormalizeBeforeWrite);
    if (Static2Dynamic(working_, kPackPlain) != 0) {
        // The partition table of such an image is not its own: storing it would
        // give a file that no radio and no program can use.
        plat::ShowMessageBox(GetMultiLineText(Texts(), "GI_AppMess_DataTooLarge"), AppTitle(),
                             plat::MB_OK | plat::MB_ICONERROR);
        return 1;
    }
    BusyWindow busy(window_);
    cmcIcfFile file;
    file.SetImage(&working_);
    file.SetCode1(modelCode_);
    file.SetCode2(subCode_);
    file.SetMapRev(kFileFormat);
    file.SetComment(SaveComment());
    file.SetBoxCaption(AppTitle());
    // The clone areas for saving choose the bytes written; the writer reports its own failures.
    if (file.Save(path, CloneAreas(kAreaFileSave)) != cmcIcfFile::kOk)
        return 1; // the writer has told the user

    RememberDirectory(path);
    SetFileName(path);
    gEnviron->Recent.AddTop(path);
    // After a successful write, the written image becomes the saved state and the path moves to
    // the top of the recent files.
    ClearModified();
    return 0;
}

// --- the clone link ------------------------------------------------------------

void Document::CloneRead() {
    cloneCommands_->CloneRead();
}

void Document::CloneWrite() {
    cloneCommands_->CloneWrite();
}

void Document::ReadCloneInfo() {
    cloneCommands_->ReadCloneInfo();
}

void Document::SendDataReloaded() {
    gEvMan->Send(evDataReloaded);
}

// --- what the window does for the document ----------------------------------

void Document::CloseSheet() {
    // Without a window this does nothing.
    if (window_) window_->CloseSheet();
}

void Document::OpenCloneInformation() {
    if (window_) window_->OpenCloneInformation();
}

std::vector<std::string> Document::CompareWithSnapshot() {
    std::vector<std::string> lines;
    // Images of different sizes give one line instead of byte differences.
    if (snapshot_.GetSize() != working_.GetSize()) {
        lines.emplace_back("Not match size !");
    } else {
        for (int32_t a = 0; a < working_.GetSize(); ++a) {
            const uint8_t before = snapshot_.GetByte(a);
            const uint8_t after = working_.GetByte(a);
            if (before == after) continue;
            char line[32];
            // One line per changed byte: address 0x01A2 going from 0x05 to 0x07 gives "01A2 : 05
            // -> 07".
            std::snprintf(line, sizeof line, "%04X : %02X -> %02X", static_cast<unsigned>(a), before, after);
            lines.emplace_back(line);
        }
    }
    // The snapshot moves to the current image, so the next call shows only the changes made after
    // this one.
    snapshot_ = working_;
    return lines;
}
