/*
 * Opens the help file named by the host program's profile, looked up in the program directory,
 * either at one context topic or at its contents finder. A message box reports a missing file, or
 * a file that nothing could display. Message texts come from the request's text table, or from the
 * global one when the request has none.
 */
#include "cells/ProgramHelp.h"

#include "cells/CellHost.h"
#include "cells/ConvSupport.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/Globals.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "platform/Fatal.h"
#include "platform/HelpViewer.h"
#include "platform/MessageBox.h"

#include <string>

void ShowProgramHelp(const cmcCellCapsule& request, std::optional<int32_t> context) {
    const ProgramProfile& program = conv::HostOf(request).Program();
    const std::string path = plat::ProgramDirectory() + conv::FirstLine(request, program.helpFileKey.c_str());
    plat::HelpViewer& help = plat::Help();
    cmcGTex& texts = request.texts ? *request.texts : *gGTex;
    // Without its file the viewer would open nothing and say nothing.
    if (!help.HasFile(path)) {
        plat::ShowMessageBox(FormatOneText(GetMultiLineText(texts, "GI_AppMess_HelpNotFound"), path),
                             program.BoxCaption(texts), plat::MB_OK | plat::MB_ICONERROR);
        return;
    }
    help.SetHelpFile(path);
    const bool shown = context ? help.ShowContextPopup(*context) : help.ShowFinder();
    // Clearing the name afterwards keeps the file set only for this call.
    help.SetHelpFile("");
    // With no program to show it the user can still open the file by hand.
    if (!shown)
        plat::ShowMessageBox(FormatOneText(GetMultiLineText(texts, "GI_AppMess_HelpNoViewer"), path),
                             program.BoxCaption(texts), plat::MB_OK | plat::MB_ICONINFORMATION);
}
