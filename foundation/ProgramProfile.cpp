/*
 * Builds the cloning program's profile once, as a function-local static, and reads the message-box
 * caption from a text table.
 */
#include "foundation/ProgramProfile.h"

#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "platform/Fatal.h"

#include <climits>

const ProgramProfile& CloningProfile() {
    // The revision range admits every revision up to 1, including the -1 of files without a
    // revision line.
    static const ProgramProfile profile{
        .programName = "QT4410R",
        .mutexName = "Morv Tolvane APP Exclusive Mutex",
        .settingsKey = "Software\\Morv\\Tolvane",
        .settingsFile = "Morv/Tolvane.ini",
        .titleKey = "GI_Sys_AppTitle",
        .helpOverlay = "QT4410RH.OVL",
        .comSpeedHighDefault = 1,
        .fallbackModel = 0,
        // Files written before map revisions were numbered carry none (-1) and are read too.
        .firstMapRevision = INT32_MIN,
        .lastMapRevision = 1,
        .boxCaptionKey = "GI_Sys_AppTitle",
        .startupFileKey = "GI_App_InitialFile",
        .helpFileKey = "GI_Sys_MyHelpFile",
        .infoCaptionKey = "GI_Sys_AppTitle",
        .aboutCaptionKey = "GI_App_About_Caption",
        .aboutLabelKey = "GI_App_About_Label_Reg",
        .bankSheet = "GI_Sheet_Mch_%s",
    };
    return profile;
}

std::string ProgramProfile::BoxCaption(cmcGTex& texts) const {
    return texts.GetTextLine(boxCaptionKey, 0);
}

std::string ProgramProfile::BoxCaption() const {
    // Ends the program rather than dereferencing a missing global text table.
    if (!gGTex) plat::Fatal("No text table for the caption.");
    return BoxCaption(*gGTex);
}
