#pragma once
#include <cstdint>
#include <type_traits>

class AppManager;
struct ProgramProfile;
class PopupOpener;
class WindowCommands;
class cmcEeprom;
class cmcFCache;

// What one program's cells work with outside themselves: the program's
// profile, the working image, the document, the main window's commands, the
// pop-up opener and the layout cache. Each program's engine owns a host of
// the program's kind; the document and the main window lend it their parts
// while they live and take them back when they go.
// Cells reach the host through the frame they are given (CellFrame::host),
// the windows through the engine they work for. Tests build a host over
// their doubles. A program that needs more (the adjustment program's
// automation) derives its own host from this one.
// A host seen as const hands out its parts as const: what changes a part
// needs a host that may change.
struct CellHost {
    virtual ~CellHost() = default;

    // The program the cells work for: its boxes' caption, its help file, its
    // title; fatal with none.
    const ProgramProfile& Program() const;
    // The working image; asking while there is none is fatal.
    cmcEeprom& Image();
    const cmcEeprom& Image() const;
    // The document; fatal with none. A cell that can do without one (it only
    // shows what the document holds) asks Lent<AppManager>() itself.
    AppManager& Document();
    const AppManager& Document() const;
    // The main window, or one with no sheet and no menu that does nothing.
    WindowCommands& Window();
    const WindowCommands& Window() const;
    // The pop-up opener; opening a pop-up with none is fatal: no window could
    // ever answer it.
    PopupOpener& Popups();
    const PopupOpener& Popups() const;
    // The layout cache; fatal with none: no list could be read.
    cmcFCache& Layouts();
    const cmcFCache& Layouts() const;

    // The part of its kind lent to the host now, or none. The kinds: the
    // program (const ProgramProfile), the image (cmcEeprom), the document
    // (AppManager), the window (WindowCommands), the pop-up opener
    // (PopupOpener) and the layout cache (cmcFCache).
    template <typename Part> Part* Lent() { return Slot<Part>(); }
    template <typename Part> const Part* Lent() const { return const_cast<CellHost&>(*this).Slot<Part>(); }
    // Lends a part in place of the one of its kind the host held (none takes it away).
    template <typename Part> void Lend(Part* part) { Slot<Part>() = part; }
    // Takes a part back as it goes, unless another has taken its place since.
    template <typename Part> void TakeBack(const Part* part) {
        if (Slot<Part>() == part) Slot<Part>() = nullptr;
    }

    // Whether the delete command is sending the events that take its rows
    // out: a sheet neither extends nor keeps a range selection meanwhile.
    bool DeletingRows() const { return deletingRows_; }
    // Marks the host as deleting rows for the lifetime of a scope.
    class RowsDeleting {
    public:
        explicit RowsDeleting(CellHost& host) : host_(host) { host_.deletingRows_ = true; }
        ~RowsDeleting() { host_.deletingRows_ = false; }
        RowsDeleting(const RowsDeleting&) = delete;
        RowsDeleting& operator=(const RowsDeleting&) = delete;

    private:
        CellHost& host_;
    };

    // The bank last picked in a scan list's bank list: the channel pop-up
    // shows its channels, and the channel picked there is taken from it.
    int32_t ScanSelectionBank() const { return scanSelectionBank_; }
    void PickScanSelectionBank(int32_t bank) { scanSelectionBank_ = bank; }

    // A host with nothing in it, for a request that was run in no engine;
    // nothing is ever lent to it.
    static CellHost& None();

private:
    template <typename Part> Part*& Slot() {
        if constexpr (std::is_same_v<Part, const ProgramProfile>)
            return program_;
        else if constexpr (std::is_same_v<Part, cmcEeprom>)
            return image_;
        else if constexpr (std::is_same_v<Part, AppManager>)
            return document_;
        else if constexpr (std::is_same_v<Part, WindowCommands>)
            return window_;
        else if constexpr (std::is_same_v<Part, PopupOpener>)
            return popups_;
        else {
            static_assert(std::is_same_v<Part, cmcFCache>, "not a part of a cell host");
            return layouts_;
        }
    }

    const ProgramProfile* program_ = nullptr;
    cmcEeprom* image_ = nullptr;
    AppManager* document_ = nullptr;
    WindowCommands* window_ = nullptr;
    PopupOpener* popups_ = nullptr;
    cmcFCache* layouts_ = nullptr;
    bool deletingRows_ = false;
    int32_t scanSelectionBank_ = 0;
};

// Lends a part to a host for the lifetime of a scope, and puts the part that
// was there before back when it goes (unless another has taken its place
// since): a window that opens over another lends its parts the same way.
template <typename Part> class ScopedHostPart {
public:
    ScopedHostPart(CellHost& host, Part* part) : host_(host), part_(part), before_(host.Lent<Part>()) {
        host_.Lend<Part>(part);
    }
    ~ScopedHostPart() {
        if (host_.Lent<Part>() == part_) host_.Lend<Part>(before_);
    }
    ScopedHostPart(const ScopedHostPart&) = delete;
    ScopedHostPart& operator=(const ScopedHostPart&) = delete;

private:
    CellHost& host_;
    Part* part_;
    Part* before_;
};
