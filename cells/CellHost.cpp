#include "cells/CellHost.h"

#include "cells/LayoutCache.h"
#include "cells/PopupOpener.h"
#include "cells/WindowCommands.h"
#include "image/CurrentImage.h"

// While the program's parts move onto the host, a part the host has not been
// given yet is still the installed one.
cmcEeprom& CellHost::Image() const {
    return image ? *image : CurrentImage();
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
