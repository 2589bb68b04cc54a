/*
 * Gives the adjustment program's fixed profile: its program name, the names under which its
 * settings and its single-instance lock are kept, the text keys for its title, help, info and
 * about boxes, a fallback model of 5, and a map revision range that starts and ends at 1.
 */
#include "adjust/AdjustProfile.h"

namespace adj {

const ProgramProfile& AdjustProfile() {
    // Built once on the first call as a function-local static and returned by reference for the
    // rest of the run; the help overlay is left empty and the high-speed default is 0.
    static const ProgramProfile profile{
        .programName = "QT4411R",
        .mutexName = "Morv TolvaneADJ APP Exclusive Mutex",
        .settingsKey = "Software\\Morv\\TolvaneADJ",
        .settingsFile = "Morv/TolvaneADJ.ini",
        .titleKey = "GI_Sys_AppTitle_ADJ",
        .helpOverlay = "",
        .comSpeedHighDefault = 0,
        .fallbackModel = 5,
        .firstMapRevision = 1,
        .lastMapRevision = 1,
        .boxCaptionKey = "GI_Sys_AppTitle_ADJ",
        .startupFileKey = "GI_App_InitialFile",
        .helpFileKey = "GI_Sys_MyHelpFile_ADJ",
        .infoCaptionKey = "GI_AppInd_CloneInfo_Caption",
        .aboutCaptionKey = "GI_App_About_Caption_ADJ",
        .aboutLabelKey = "GI_App_About_Label_Reg_ADJ",
        .bankSheet = "GI_Sheet_Mch_%s",
    };
    return profile;
}

} // namespace adj
