#pragma once
#include <cstdint>

class AppManager;
struct ProgramProfile;
class PopupOpener;
class WindowCommands;
class cmcEeprom;
class cmcFCache;

// What one program's cells work with outside themselves: the program's
// profile, the working image, the document, the main window's commands, the
// pop-up opener and the layout cache. Each program's engine owns a host of
// the program's kind; the document and the main window fill in their parts
// while they live and clear them when they go.
// Cells reach the host through the frame they are given (CellFrame::host),
// the windows through the engine they work for. Tests build a host over
// their doubles. A program that needs more (the adjustment program's
// automation) derives its own host from this one.
struct CellHost {
    virtual ~CellHost() = default;

    // Set by the program's engine maker, and by the start to the profile it runs with.
    const ProgramProfile* program = nullptr;
    cmcEeprom* image = nullptr;
    AppManager* document = nullptr;
    WindowCommands* window = nullptr;
    PopupOpener* popups = nullptr;
    cmcFCache* layouts = nullptr;

    // Set while the delete command sends the events that take its rows out:
    // a sheet neither extends nor keeps a range selection meanwhile.
    bool deletingRows = false;
    // The bank last picked in a scan list's bank list: the channel pop-up
    // shows its channels, and the channel picked there is taken from it.
    int32_t scanSelectionBank = 0;

    // The program the cells work for: its boxes' caption, its help file, its
    // title; fatal with none.
    const ProgramProfile& Program() const;
    // The working image; asking while there is none is fatal.
    cmcEeprom& Image() const;
    // The document; fatal with none. A cell that can do without one (it only
    // shows what the document holds) tests `document` itself.
    AppManager& Document() const;
    // The main window, or one with no sheet and no menu that does nothing.
    WindowCommands& Window() const;
    // The pop-up opener; opening a pop-up with none is fatal: no window could
    // ever answer it.
    PopupOpener& Popups() const;
    // The layout cache; fatal with none: no list could be read.
    cmcFCache& Layouts() const;

    // A host with nothing in it, for a request that was run in no engine.
    static const CellHost& None();
};

// Puts a part into one of a host's slots for the lifetime of a scope, and
// the part that was there before back when it goes (unless another has taken
// the slot since): a window that opens over another lends its parts the same
// way.
template <typename Part> class ScopedHostPart {
public:
    ScopedHostPart(Part*& slot, Part* part) : slot_(slot), part_(part), before_(slot) { slot_ = part; }
    ~ScopedHostPart() {
        if (slot_ == part_) slot_ = before_;
    }
    ScopedHostPart(const ScopedHostPart&) = delete;
    ScopedHostPart& operator=(const ScopedHostPart&) = delete;

private:
    Part*& slot_;
    Part* part_;
    Part* before_;
};
