#include "app/ProgramGlobals.h"

#include "app/CloningDocument.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cloning/CloningCells.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "foundation/indEnviron.h"
#include "image/cmcIcfFile.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

DocumentFactory CloningDocumentFactory() {
    return [](const ProgramProfile& profile, const std::string& programDirectory,
              const CellEngine& engine) -> std::unique_ptr<Document> {
        return std::make_unique<CloningDocument>(profile, engine, programDirectory);
    };
}

EngineFactory CloningEngineFactory() {
    return MakeCloningCellEngine;
}

ProgramGlobals::ProgramGlobals(const ProgramProfile& profile, const EngineFactory& makeEngine,
                               const DocumentFactory& makeDocument, const std::string& programDirectory)
    : running_(profile) {
    environ_ = std::make_unique<indEnviron>(profile.mutexName, profile.settingsKey, profile.settingsFile,
                                            profile.comSpeedHighDefault);
    gEnviron = environ_.get();
    texts_ = std::make_unique<cmcGTex>();
    gGTex = texts_.get();
    helpTexts_ = std::make_unique<cmcHelpGTex>();
    gHelpGTex = helpTexts_.get();
    evMan_ = std::make_unique<cmcEvMan>();
    gEvMan = evMan_.get();
    engine_ = makeEngine();
    document_ = makeDocument(profile, programDirectory, *engine_);
    document_->SetCellHost(&engine_->Host());
}

namespace {

// The lines of "GI_AppMess_SettingsErr".
enum SettingsLine { kSettingsUnread, kSettingsUnsaved, kSettingsNotText };

std::string SettingsBoxText(const std::string& head, const std::string& notText,
                            const indEnviron::FileProblem& problem) {
    std::string text = head + "\n\n" + FileProblemText({problem.path, problem.error});
    if (problem.error == plat::kSettingsNotText) text += "\n" + notText;
    return text;
}

} // namespace

void ProgramGlobals::ReportSettingsFile() {
    cmcGTex& texts = *texts_;
    const std::string caption = BoxCaption(texts);
    const std::string notText = texts.GetTextLine("GI_AppMess_SettingsErr", kSettingsNotText);
    if (const indEnviron::FileProblem& problem = environ_->ReadProblem(); problem.error != 0)
        plat::ShowMessageBox(
            SettingsBoxText(texts.GetTextLine("GI_AppMess_SettingsErr", kSettingsUnread), notText, problem),
            caption, plat::MB_OK | plat::MB_ICONWARNING);
    environ_->onWriteFailure = [caption](const indEnviron::FileProblem& problem) {
        const std::string head = gGTex->GetTextLine("GI_AppMess_SettingsErr", kSettingsUnsaved);
        plat::ShowMessageBox(SettingsBoxText(head, {}, problem), caption, plat::MB_OK | plat::MB_ICONWARNING);
    };
}

ProgramGlobals::~ProgramGlobals() {
    document_.reset();
    engine_.reset();
    gEvMan = nullptr;
    evMan_.reset();
    gHelpGTex = nullptr;
    helpTexts_.reset();
    // The settings are written back after every other part is gone, with the
    // text table still there for the box that says they could not be.
    environ_.reset();
    gEnviron = nullptr;
    gGTex = nullptr;
    texts_.reset();
}
