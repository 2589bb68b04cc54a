/*
 * Hands the shared program runner the adjustment profile and three makers: the cell engine, the
 * document and the adjustment main window.
 */
#include "adjust/ui/AdjustProgram.h"

#include "adjust/AdjustDocument.h"
#include "adjust/AdjustProfile.h"
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/AdjustMain.h"

namespace adj {

ProgramMakers AdjustProgramMakers() {
    // indMainAdj casts the document to the adjustment one.
    return {MakeAdjustCellEngine, MakeAdjustDocument, [](Document& document) -> std::unique_ptr<cuiMain> {
                return std::make_unique<indMainAdj>(document);
            }};
}

int RunAdjustProgram(int argc, char** argv) {
    return RunProgram(AdjustProfile(), AdjustProgramMakers(), argc, argv);
}

} // namespace adj
