/*
 * Resolves each part a CellHost may hold into a reference. The program, image, document and layout
 * cache accessors end the program through plat::Fatal when nothing of that kind is lent. The
 * window and pop-up accessors instead fall back to one shared object each that answers every call
 * without effect. The pop-up fallback is itself fatal on any open, and its message names the kind
 * of pop-up. The const overloads of Image, Document and Layouts cast constness away only to reach
 * the same null check, so both forms fail with the same message.
 */
#include "cells/CellHost.h"

#include "cells/AppManager.h"
#include "cells/PopupOpener.h"
#include "cells/WindowCommands.h"
#include "platform/Fatal.h"

namespace {

// Answers as a window with no sheet and no menu; every request does nothing.
class NoWindow : public WindowCommands {
public:
    void Print(int32_t) override {}
    bool IsOpenSheetPrintable() const override { return false; }
    void OpenSheet(const std::string&) override {}
    void CloseSheetCmd() override {}
    void OpenRepeaterSettings(const cmcCellCapsule&) override {}
    void SelectComPort() override {}
    // A value-initialised ComPortDevice: the port query gets an empty answer rather than a
    // failure.
    ComPortDevice PortDevice(int32_t) const override { return {}; }
    void ToggleToolBar() override {}
    void ScheduleWarningCheck() override {}
    int32_t MainMenuSubItemCount(int32_t) const override { return -1; }
    intptr_t MainMenuContext() const override { return 0; }
    void CloseMainForm() override {}
};

class NoPopupOpener : public PopupOpener {
public:
    void OpenList(const cmcCellCapsule&, int32_t, int32_t, cmcGTex*, const std::string& listKey) override {
        // Missing never returns, so no override needs a value after it; the list key in the
        // message tells which pop-up had no host.
        Missing("list " + listKey);
    }
    void OpenChannelList(const cmcCellCapsule&, int32_t, cmcGTex*, const std::string& listKey,
                         const std::string&) override {
        Missing("channel list " + listKey);
    }
    void OpenBitsEditor(const cmcCellCapsule&, cmcGTex*, int32_t, int32_t, int32_t, int32_t, int32_t,
                        const std::string& dialogKey) override {
        Missing("bit editor " + dialogKey);
    }
    void OpenTextEditor(const cmcCellCapsule&, cmcGTex*, const std::string&, bool, int32_t) override {
        Missing("text editor");
    }
    void OpenCharEditor(const cmcCellCapsule&, int32_t, int32_t, int32_t,
                        const std::vector<uint8_t>&) override {
        Missing("character editor");
    }

private:
    [[noreturn]] static void Missing(const std::string& what) {
        plat::Fatal("No pop-up host for the " + what);
    }
};

// Shared by every host without a window, or without an opener: they hold nothing.
NoWindow& NoneWindow() {
    // A function-local static is built on the first call, with initialisation guaranteed once even
    // across threads; every host without a window gets this one object.
    static NoWindow none;
    return none;
}

NoPopupOpener& NonePopups() {
    static NoPopupOpener none;
    return none;
}

} // namespace

const ProgramProfile& CellHost::Program() const {
    if (!program_) plat::Fatal("No program profile for the cells.");
    return *program_;
}

cmcEeprom& CellHost::Image() {
    if (!image_) plat::Fatal("No current memory image.");
    return *image_;
}

const cmcEeprom& CellHost::Image() const {
    // The cast only lets the const form share the non-const null check; the non-const Image
    // changes nothing in the host.
    return const_cast<CellHost&>(*this).Image();
}

AppManager& CellHost::Document() {
    if (!document_) plat::Fatal("No application manager.");
    return *document_;
}

const AppManager& CellHost::Document() const {
    return const_cast<CellHost&>(*this).Document();
}

WindowCommands& CellHost::Window() {
    // Unlike the parts above, a missing window is never fatal: window commands from a host without
    // one simply have no effect.
    return window_ ? *window_ : NoneWindow();
}

const WindowCommands& CellHost::Window() const {
    return window_ ? *window_ : NoneWindow();
}

PopupOpener& CellHost::Popups() {
    // Returning the fallback here defers failure to the moment a pop-up is actually opened, so
    // code may take the opener without checking for one.
    return popups_ ? *popups_ : NonePopups();
}

const PopupOpener& CellHost::Popups() const {
    return popups_ ? *popups_ : NonePopups();
}

cmcFCache& CellHost::Layouts() {
    if (!layouts_) plat::Fatal("No layout cache for the lists.");
    return *layouts_;
}

const cmcFCache& CellHost::Layouts() const {
    return const_cast<CellHost&>(*this).Layouts();
}

CellHost& CellHost::None() {
    // Every slot of this host stays null: Program, Image, Document and Layouts on it are fatal,
    // Window answers with the do-nothing window, and Popups with the fatal opener.
    static CellHost none;
    return none;
}
