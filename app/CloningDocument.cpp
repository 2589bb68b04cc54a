/*
 * Specialises Document for one radio series. It fixes the series' model code and memory end, and
 * it runs the newer-data lockout, post-load model detection and normalisation through the image
 * functions with this document's packing. Header codes are range-checked before the shared
 * model-code check. A model change reloads the reference image from that model's start-up file
 * and, when the user confirmed it, resets the working image to it. A cell's help context comes
 * from two tab-separated tables in the help texts; for key and dial cells, the lookup uses the
 * function their image byte selects.
 */
#include "app/CloningDocument.h"

#include "app/DocumentWindow.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/CellVocabulary.h"
#include "cells/CodeConv.h"
#include "cells/ConvKeys.h"
#include "cells/cloning/SettingsLists.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "cells/cmcFCache.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "foundation/indEnviron.h"
#include "image/ImageUnpacking.h"
#include "image/ModelPasses.h"
#include "platform/MessageBox.h"

#include <cstdlib>
#include <optional>

CloningDocument::CloningDocument(const ProgramProfile& profile, const CellEngine& engine,
                                 const std::string& programDirectory)
    : Document(profile, kImageMap, engine, programDirectory) {
    // Document's constructor already called InitModelInfo, but inside that constructor the call
    // reaches only Document's own version, which sets a zero series. This call gives the series
    // its real code and memory end.
    InitModelInfo();
    // The write refuses empty or faulty data and asks before it sends a packed copy.
    UseCloneCommands<AppCloneCommands>();
}

CloningDocument::~CloningDocument() = default;

void CloningDocument::InitModelInfo() {
    Document::InitModelInfo();
    // Overrides the zero series the base sets, so the header check and the file writer use
    // kModelCode with sub code 0.
    SetRadioSeries(kModelCode, 0, kMemoryEnd);
}

bool CloningDocument::IsLockedOutNewerData(const cmcEeprom& image) {
    return ::IsLockedOutNewerData(image, gGTex->GetText("GI_Sys_LockoutNewerData"), Packing());
}

void CloningDocument::AfterLoad(cmcEeprom& image) {
    // The callback changes the model without asking, so the loaded working image and its file name
    // stay as they are.
    AfterLoadImage(
        image, ReferenceImage(), [this](int modelIndex) { ChangeModel(modelIndex, false); }, Packing());
}

void CloningDocument::NormalizeImage(cmcEeprom& image, int mode) {
    ::NormalizeImage(image, ReferenceImage(), gEnviron->ModelType, mode, Packing());
}

void CloningDocument::CheckWarnings(int* errors, int* warnings) {
    Document::CheckWarnings(errors, warnings);
    gEvMan->Post(evRebuildTree);
    gEvMan->Post(evRefreshCaption);
}

bool CloningDocument::CheckModel(int32_t code1, int32_t code2, int& result) {
    // The header holds four hexadecimal digits per word; anything wider is no code of ours.
    if (code1 < 0 || code1 > 0xFFFF) return result = 3, false;
    // A second code that is negative or 0x10000 or more sets result 4 and fails; only codes inside
    // 0..0xFFFF reach CheckModelCodes.
    if (code2 < 0 || code2 > 0xFFFF) return result = 4, false;
    return CheckModelCodes(static_cast<uint16_t>(code1), static_cast<uint16_t>(code2), result);
}

RangeList CloningDocument::CloneAreas(int32_t areaType) {
    return CloneAreasFor(areaType);
}

void CloningDocument::ChangeModel(int32_t modelIndex, bool ask) {
    // Only the ten models exist; an index from anywhere else changes nothing.
    if (modelIndex < 0 || modelIndex >= kModels) return;
    // Picking the model already in use reloads nothing.
    if (modelIndex == gEnviron->ModelType) return;
    if (ask && plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_AppMess_ChangeModel"), AppTitle(),
                                    plat::MB_OKCANCEL | plat::MB_ICONWARNING) != plat::IDOK)
        return;
    // The new model is stored before its start-up file is read through LoadInitialFile, which
    // reports a fatal error if that read fails.
    gEnviron->ModelType = modelIndex;
    LoadInitialFile(modelIndex);
    ExpandStartupData(ReferenceImage());
    // Only a change the user confirmed discards the data being edited: the working image restarts
    // from the new reference, and the file becomes untitled. Called from AfterLoad without asking,
    // the loaded data is kept.
    if (ask) {
        ResetWorkingImage();
        SetFileName(std::string());
    }
    if (Window()) Window()->BuildTree();
}

int CloningDocument::ConfirmMakerCaution() {
    return plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_Mess_Maker_Caution"), AppTitle(),
                                plat::MB_OKCANCEL | plat::MB_ICONWARNING);
}

void CloningDocument::EnterMakerMode() {
    // Nothing happens when maker mode is already on or the caution is not answered with OK.
    if (IsMakerMode() || ConfirmMakerCaution() != plat::IDOK) return;
    TurnOnMakerMode();
    if (Window()) Window()->BuildTree();
    // The status text is kept in the member so MakerStatusText can return it later.
    makerStatusText_ = gGTex->GetText("GI_StatusPanel_Maker");
    if (Window()) Window()->ShowMakerPanel(makerStatusText_);
}

namespace {

// Field 1 of the table's lines whose field 0 is the text (tab-separated): the
// first match with first, else the last one, a match with an empty field 1
// ending the scan. The table ends at a line that is exactly "#" or at the end
// of the help texts, whichever comes first.
std::string LookUpHelpTable(const std::string& key, const std::string& text, bool first) {
    std::string found;
    for (int n = 0;; ++n) {
        const std::optional<std::string> line = gHelpGTex->TryGetText(key, n);
        // Any line that begins with '#' ends the scan, as does the first index that has no text.
        if (!line || line->starts_with('#')) break;
        const size_t tab = line->find('\t');
        // Lines with no tab are skipped. So are lines whose part before the first tab is not
        // exactly the text, since the compare spans all tab characters before it.
        if (tab == std::string::npos || line->compare(0, tab, text) != 0) continue;
        const size_t end = line->find('\t', tab + 1);
        // Field 1 runs to the next tab or to the end of the line. For "Keys\t120\tnote", tab is 4
        // and end is 8, so found is the 3 characters "120".
        found = line->substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
        // With first false, each later match overwrites found, so the last match wins unless an
        // empty field 1 stops the scan.
        if (first || found.empty()) break;
    }
    return found;
}

} // namespace

namespace {

// The cells that assign a function to a key or to the dial: their help is the
// help of the function assigned, named by the text the cell shows for it.
enum class KeyList { ModelKeys, Dials, SmarTrunkKeys, SmarTrunkDials };
// One key or dial cell: its cell name, the image address of the byte that selects the assigned
// function, and the list whose texts name those functions.
struct KeyAssignment {
    const char* cell;
    int32_t address;
    KeyList list;
};
constexpr KeyAssignment kKeyAssignments[] = {
    {"CL_KDisp_Key_Conv_RightUp", 93860, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_RightDn", 93861, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_DialCw", 93870, KeyList::Dials},
    {"CL_KDisp_Key_Conv_DialCcw", 93871, KeyList::Dials},
    {"CL_KDisp_Key_Conv_P0", 93862, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_P1", 93863, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_P2", 93864, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_P3", 93865, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_P4", 93866, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_Opf0", 93867, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_Opf1", 93868, KeyList::ModelKeys},
    {"CL_KDisp_Key_Conv_Opf2", 93869, KeyList::ModelKeys},
    {"CL_KDisp_Key_SmTr_RightUp", 93876, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_RightDn", 93877, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_DialCw", 93886, KeyList::SmarTrunkDials},
    {"CL_KDisp_Key_SmTr_DialCcw", 93887, KeyList::SmarTrunkDials},
    {"CL_KDisp_Key_SmTr_P0", 93878, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_P1", 93879, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_P2", 93880, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_P3", 93881, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_P4", 93882, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_Opf0", 93883, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_Opf1", 93884, KeyList::SmarTrunkKeys},
    {"CL_KDisp_Key_SmTr_Opf2", 93885, KeyList::SmarTrunkKeys},
};

// The key of the text list that names the functions a byte of that KeyList can select. The first
// two come from functions, the last two from setlist constants.
std::string KeyListKey(KeyList list) {
    switch (list) {
    case KeyList::ModelKeys:
        return ModelKeysListKey();
    case KeyList::Dials:
        return DialsListKey();
    case KeyList::SmarTrunkKeys:
        return setlist::kKeySmTr;
    case KeyList::SmarTrunkDials:
        return setlist::kDialSmTr;
    }
    // Reached only for a value outside the four enumerators, giving an empty key.
    return {};
}

} // namespace

int32_t CloningDocument::GetCellHelpContext(const cmcCellCapsule& request) {
    // Without help texts or a cell there is no context, and 0 is returned.
    if (!gHelpGTex || !request.cell) return 0;
    const std::string name = Engine().Vocabulary().CellName(request.cell->cellId);
    std::string text = name;
    const char* table = "GI_AppItem_Topic_ID";
    // The cell names in the table are all different, so at most one entry replaces the text and
    // the table.
    for (const KeyAssignment& key : kKeyAssignments) {
        if (name != key.cell) continue;
        // The text becomes what the sheet shows for the byte at the entry's address in the working
        // image, so the help follows the function assigned now.
        text =
            Host().Layouts().Text(KeyListKey(key.list), listcell::Flex0, WorkingImage().GetByte(key.address));
        table = "GI_AppItem_Key_Assign_Topic_ID";
    }
    // The topic is the first match in the table; a text with no match gives 0.
    const std::string topic = LookUpHelpTable(table, text, true);
    if (topic.empty()) return 0;
    // The context number is the last match for the topic, and atoi turns a missing or non-numeric
    // field into 0.
    return std::atoi(LookUpHelpTable("GI_AppItem_Context_ID", topic, false).c_str());
}
