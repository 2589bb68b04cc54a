#include "adjust/ui/AdjustProgram.h"

#include "adjust/AdjustDocument.h"
#include "adjust/AdjustProfile.h"
#include "adjust/AdjustVocabulary.h"
#include "adjust/ui/AdjustMain.h"
#include "cells/CellVocabulary.h"

namespace adj {

ProgramMakers AdjustProgramMakers() {
    return {MakeAdjustCellEngine, MakeAdjustDocument, [](Document& document) -> std::unique_ptr<cuiMain> {
                return std::make_unique<indMainAdj>(document);
            }};
}

int RunAdjustProgram(int argc, char** argv) {
    // The program's cell definitions name its own cells.
    ScopedCellVocabulary vocabulary(AdjustCellVocabulary());
    return RunProgram(AdjustProfile(), AdjustProgramMakers(), argc, argv);
}

} // namespace adj
