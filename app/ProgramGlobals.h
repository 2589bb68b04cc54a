#pragma once
#include "foundation/ProgramProfile.h"
#include "platform/Fatal.h"

#include <functional>
#include <memory>
#include <string>

class CellEngine;
struct CellHost;
class Document;
class indEnviron;
class cmcGTex;
class cmcHelpGTex;
class cmcEvMan;

// How a program makes its own document, given its profile, its directory and its cell engine.
using DocumentFactory = std::function<std::unique_ptr<Document>(
    const ProgramProfile& profile, const std::string& programDirectory, const CellEngine& engine)>;
// How a program makes its cell engine over the host its start builds.
using EngineFactory = std::function<std::unique_ptr<CellEngine>()>;

// The cloning program's document and engine.
DocumentFactory CloningDocumentFactory();
EngineFactory CloningEngineFactory();

// A program's process-wide objects: the settings (with the single-instance
// guard), the text table, the help text table, the event bus, the cell
// engine with its host and the document, built in that order and destroyed
// in the reverse order, so that
// the settings are written back last. The engine's host and the document are
// handed the profile; the document is the document of the program's cells. They need the platform services
// (timers, screen) installed before. A second instance builds and destroys them as well, but never reads or
// writes the settings.
class ProgramGlobals {
public:
    ProgramGlobals(const ProgramProfile& profile, const EngineFactory& makeEngine,
                   const DocumentFactory& makeDocument,
                   const std::string& programDirectory = plat::ProgramDirectory());
    ~ProgramGlobals();
    ProgramGlobals(const ProgramGlobals&) = delete;
    ProgramGlobals& operator=(const ProgramGlobals&) = delete;

    indEnviron& Environ() { return *environ_; }
    // Tells the user of a settings file refused at start, in a box, and has
    // a settings file that cannot be written at exit told the same way. The
    // texts are taken now: at exit the text table is gone. Answers what the
    // status line says once the window is there: that the settings of this
    // run will not be saved, and why; empty when they will be.
    std::string ReportSettingsFile();
    Document& Doc() { return *document_; }
    CellEngine& Engine() { return *engine_; }

private:
    const ProgramProfile& profile_;
    std::unique_ptr<indEnviron> environ_;
    std::unique_ptr<cmcGTex> texts_;
    std::unique_ptr<cmcHelpGTex> helpTexts_;
    std::unique_ptr<cmcEvMan> evMan_;
    std::unique_ptr<CellEngine> engine_;
    std::unique_ptr<Document> document_;
};
