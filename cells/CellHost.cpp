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

} // namespace

const ProgramProfile& CellHost::Program() const {
    if (!program) plat::Fatal("No program profile for the cells.");
    return *program;
}

cmcEeprom& CellHost::Image() const {
    if (!image) plat::Fatal("No current memory image.");
    return *image;
}

AppManager& CellHost::Document() const {
    if (!document) plat::Fatal("No application manager.");
    return *document;
}

WindowCommands& CellHost::Window() const {
    // Shared by every host without a window: it holds nothing.
    static NoWindow none;
    return window ? *window : none;
}

PopupOpener& CellHost::Popups() const {
    // Shared by every host without an opener: it holds nothing.
    static NoPopupOpener none;
    return popups ? *popups : none;
}

cmcFCache& CellHost::Layouts() const {
    if (!layouts) plat::Fatal("No layout cache for the lists.");
    return *layouts;
}

const CellHost& CellHost::None() {
    static const CellHost none;
    return none;
}
