#include "cells/CellHost.h"

#include "cells/AppManager.h"
#include "cells/LayoutCache.h"
#include "cells/PopupOpener.h"
#include "cells/WindowCommands.h"
#include "image/CurrentImage.h"
#include "platform/Fatal.h"

// While the program's parts move onto the host, a part the host has not been
// given yet is still the installed one.
cmcEeprom& CellHost::Image() const {
    return image ? *image : CurrentImage();
}

AppManager& CellHost::Document() const {
    if (!document) plat::Fatal("No application manager.");
    return *document;
}

WindowCommands& CellHost::Window() const {
    return window ? *window : InstalledWindow();
}

PopupOpener& CellHost::Popups() const {
    return popups ? *popups : ::Popups();
}

cmcFCache& CellHost::Layouts() const {
    return layouts ? *layouts : LayoutCache();
}
