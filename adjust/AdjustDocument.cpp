/*
 * Ties the adjustment program's radio session to the cloning document it extends. Besides the
 * working image it keeps a radio copy of what the radio is known to hold, which is refilled on
 * start-up, New and every load. Its pack, unpack and normalise steps go to the adj passes, which
 * also fill the radio copy. The Workspace gives AdjustAutomation the images, the clone manager,
 * the model word and the joined form's answer.
 */
#include "adjust/AdjustDocument.h"

#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustCloneCommands.h"
#include "adjust/AdjustImagePasses.h"
#include "adjust/indCloneManAdj.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageLayout.h"
#include "image/ModelPasses.h"

namespace adj {

namespace {

// The only data revision this program's radios carry.
constexpr uint8_t kDataRevision = 1;

} // namespace

// What the automatic adjustment reaches of the session: the document's
// images, clone manager and model word, the joined form's answer, and the
// settings' mark of the A/D window.
class AdjustDocument::Workspace : public AdjustWorkspace {
public:
    explicit Workspace(AdjustDocument& document) : doc_(document) {}

    cmcEeprom& WorkingImage() override { return doc_.WorkingImage(); }
    cmcEeprom& RadioCopy() override { return doc_.RadioCopy(); }
    indCloneManAdj& CloneMan() override { return doc_.AdjustCloneMan(); }
    // With no form joined, formEnabled_ is empty and gives false without being called.
    bool MainFormEnabled() const override { return doc_.formEnabled_ && doc_.formEnabled_(); }
    // Reads false while gEnviron is null.
    bool AdWindowOpen() const override { return gEnviron && gEnviron->AdWindowFlag != 0; }
    int ModelWord() const override { return doc_.ModelCode(); }

private:
    AdjustDocument& doc_;
};

AdjustDocument::AdjustDocument(const ProgramProfile& profile, const CellEngine& engine,
                               const std::string& programDirectory)
    : CloningDocument(profile, engine, programDirectory) {
    radioCopy_.SetSize(Capacity());
    UseCloneManager<indCloneManAdj, AdjustCloneCommands>(*this);
    // The automation is handed the workspace, so the workspace must exist first. Because
    // workspace_ is declared before automation_, the automation is destroyed before the workspace
    // it uses.
    workspace_ = std::make_unique<Workspace>(*this);
    automation_ = std::make_unique<AdjustAutomation>(*workspace_);
}

AdjustDocument::~AdjustDocument() = default;

int AdjustDocument::Static2Dynamic(cmcEeprom& image, int mode) {
    // Only a clone write's copy gets the limits, and they are written before packing so they go
    // out with it. For example, a data version of 0x10 gives ±3 per cent.
    if (mode == kPackCloneWrite) SetToleranceLimits(image, InfoBlock()[kInfoDataVersion], GetModelClass());
    return adj::Static2Dynamic(image, mode);
}

void AdjustDocument::ExpandStartupData(cmcEeprom& image) {
    adj::ExpandStartupData(image, nullptr);
}

void AdjustDocument::AfterLoad(cmcEeprom& image) {
    // DetectModel reads the unpacked tables, so the unpack comes first. It also copies the
    // calibration block into radioCopy_.
    UnpackDynamicArea(image, &radioCopy_);
    ChangeModel(DetectModel(image), false);
    NormalizeImage(image, kNormalizeAfterLoad);
}

void AdjustDocument::NormalizeImage(cmcEeprom& image, int mode) {
    adj::NormalizeImage(image, ReferenceImage(), gEnviron->ModelType, mode, &radioCopy_);
}

bool AdjustDocument::IsLockedOutNewerData(const cmcEeprom& image) {
    // The byte is in the static tables only once the radio's area is
    // unpacked: judged on a scratch copy, the image itself stays as it came.
    if (ParseLeadingDecimal(gGTex->GetText("GI_Sys_LockoutNewerData")) == 0) return false;
    // An image too short to hold the byte is never locked out.
    if (!image.IsValidAddress(layout::kNewerDataByte)) return false;
    cmcEeprom scratch(image);
    UnpackDynamicArea(scratch);
    return scratch.GetByte(layout::kNewerDataByte) != 0;
}

int AdjustDocument::CheckImage(const cmcEeprom& image, bool strict) {
    // Any nonzero base result is reported as 1.
    if (CloningDocument::CheckImage(image, strict) != 0) return 1;
    return image.GetByte(AppCloneCommands::kRevisionByte) == kDataRevision ? 0 : 1;
}

void AdjustDocument::LoadStartupData() {
    CloningDocument::LoadStartupData();
    // After start-up the radio copy matches the working image.
    radioCopy_ = WorkingImage();
}

int AdjustDocument::NewFile() {
    // On failure the radio copy is left unchanged.
    if (CloningDocument::NewFile() != 0) return 1;
    radioCopy_ = WorkingImage();
    return 0;
}

indCloneManAdj& AdjustDocument::AdjustCloneMan() {
    // This cast holds because the constructor installed indCloneManAdj.
    return static_cast<indCloneManAdj&>(CloneManager());
}

void AdjustDocument::JoinMainForm(std::function<bool()> enabled) {
    formEnabled_ = std::move(enabled);
}

std::unique_ptr<Document> MakeAdjustDocument(const ProgramProfile& profile,
                                             const std::string& programDirectory, const CellEngine& engine) {
    // The engine and directory arguments are swapped relative to the constructor's order.
    return std::make_unique<AdjustDocument>(profile, engine, programDirectory);
}

} // namespace adj
