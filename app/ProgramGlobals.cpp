/*
 * Builds the program's process-wide objects, publishes each through its global pointer, and tears
 * them down in reverse order. It also turns settings-file problems into user messages. The
 * constructor makes the settings, the text tables and the event bus first. It then makes the
 * engine and the document through the factories the program chose, and ties the document to the
 * engine's host. ReportSettingsFile runs after construction. It shows a box for a settings file
 * refused at start, installs the handler for a failed write at exit, and answers the status-line
 * text.
 */
#include "app/ProgramGlobals.h"

#include "app/CloningDocument.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cloning/CloningCells.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "foundation/indEnviron.h"
#include "image/cmcIcfFile.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

#include <cstring>

DocumentFactory CloningDocumentFactory() {
    // The factory's parameters come as profile, directory, engine, but CloningDocument takes them
    // as profile, engine, directory.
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
    : profile_(profile) {
    // Each object is put in its global right after it is made, so the objects made after it can
    // reach it through the globals while they are constructed.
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
    // The engine's host is lent the profile before the document is made over the engine.
    engine_->Host().Lend<const ProgramProfile>(&profile);
    document_ = makeDocument(profile, programDirectory, *engine_);
    // From here the document reaches the cells through the engine's host, which lives as long as
    // the engine.
    document_->SetCellHost(&engine_->Host());
}

namespace {

// The lines of "GI_AppMess_SettingsErr".
enum SettingsLine {
    // The enumerators are the line indexes 0 to 5 of that text, in the order the text has its
    // lines.
    kSettingsUnread,
    kSettingsUnsaved,
    kSettingsNotText,
    kSettingsUnreadKeptAside,
    kSettingsKeptAs,
    kSettingsWillNotBeSaved
};

std::string SettingsLineText(cmcGTex& texts, SettingsLine line) {
    return texts.GetTextLine("GI_AppMess_SettingsErr", line);
}

std::string SettingsBoxText(cmcGTex& texts, SettingsLine head, const indEnviron::FileProblem& problem) {
    std::string text =
        SettingsLineText(texts, head) + "\n\n" + FileProblemText({problem.path, problem.error});
    if (problem.error == plat::kSettingsNotText) text += "\n" + SettingsLineText(texts, kSettingsNotText);
    if (!problem.keptAs.empty())
        text += "\n" + FormatOneText(SettingsLineText(texts, kSettingsKeptAs), problem.keptAs);
    return text;
}

} // namespace

std::string ProgramGlobals::ReportSettingsFile() {
    cmcGTex& texts = *texts_;
    const std::string caption = profile_.BoxCaption(texts);
    if (const indEnviron::FileProblem& problem = environ_->ReadProblem(); problem.error != 0)
        plat::ShowMessageBox(
            SettingsBoxText(texts, problem.keptAs.empty() ? kSettingsUnread : kSettingsUnreadKeptAside,
                            problem),
            caption, plat::MB_OK | plat::MB_ICONWARNING);
    // The caption and the line are copied into the handler now, so it needs no text lookup when it
    // runs at exit.
    const std::string unsaved = SettingsLineText(texts, kSettingsUnsaved);
    environ_->onWriteFailure = [caption, unsaved](const indEnviron::FileProblem& problem) {
        plat::ShowMessageBox(unsaved + "\n\n" +
                                 FileProblemText({problem.path, problem.error}, FileAction::kSave),
                             caption, plat::MB_OK | plat::MB_ICONWARNING);
    };
    const indEnviron::FileProblem& unsavable = environ_->SaveProblem();
    if (unsavable.error == 0) return {};
    return FormatOneText(SettingsLineText(texts, kSettingsWillNotBeSaved),
                         unsavable.path + ": " + std::strerror(unsavable.error));
}

ProgramGlobals::~ProgramGlobals() {
    // The document goes before the engine, because it holds a reference to the engine and a
    // pointer to the engine's host.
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
