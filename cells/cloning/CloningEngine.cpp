/*
 * Builds the cloning program's cell engine. CloningFrameNumbers gathers the ids that the frame
 * acts on by itself: row pop-up commands, categories, first-column and repeater-entry cells, and
 * the serial number. MakeCloningCellEngine passes those numbers, the vocabulary, a new host and a
 * callback to a new CellEngine. The callback fills the engine's case table with CloningCellCases.
 */
#include "cells/CellHost.h"
#include "cells/CellIds.h"
#include "cells/CellVocabulary.h"
#include "cells/cloning/CloningCells.h"
#include "cells/cloning/CommandCells.h"
#include "foundation/ProgramProfile.h"
#include "image/datCh.h"

CellFrameNumbers CloningFrameNumbers() {
    CellFrameNumbers n;
    // The codes are the ids of the row pop-up menu's items.
    n.commands = {
        .run = cellid::CL_PMenu_Edit,
        .copy = cellid::CL_PMenu_Copy,
        .paste = cellid::CL_PMenu_Paste,
        .carryUp = cellid::CL_PMenu_CarryUp,
        .carryDown = cellid::CL_PMenu_CarryDown,
        .clear = cellid::CL_PMenu_Clear,
        .deleteRows = cellid::CL_PMenu_Delete,
        .insertRows = cellid::CL_PMenu_Insert,
        .help = cellid::CL_PMenu_Help,
        .winCopy = cellid::CL_PMenu_WinCopy,
    };
    // Aliases 2 to 5 of the MDC alias list have no setting of their own.
    n.emptyIds = {{cellid::CL_Mdc_Alias2_Strip, cellid::CL_Mdc_Alias5_Text}};
    n.categories = {
        .popupMenu = catid::CT_PopupMenu,
        .channel = catid::CT_Mch,
        .channelCheck = catid::CT_Mch_Check,
        .bankOp = catid::CT_BankOp,
        .repeater = catid::CT_Rpt,
    };
    n.firstColumn = {
        .rowNumber = cellid::CL_Mch_No,
        .attributes = cellid::CL_Mch_Atr,
        .rxFreq = cellid::CL_Mch_FreqR,
        .basic = {cellid::CL_Mch_FreqR, cellid::CL_Mch_FreqT, cellid::CL_Mch_TxInh, cellid::CL_Mch_Nar,
                  cellid::CL_Mch_CTone_R, cellid::CL_Mch_CTone_T, cellid::CL_Mch_Lockout},
        .groupFirst = cellid::CL_Grp_RxId,
        .groupLast = cellid::CL_Grp_BlockIdEnd,
    };
    n.repeaterEntry = {
        .rowNumber = cellid::CL_Rpt_No,
        .rxFreq = cellid::CL_Rpt_FreqR,
        .text = cellid::CL_Rpt_Text,
        .areaBit = cellid::CL_Rpt_AreaBit,
        .attributes = cellid::CL_Rpt_Atr,
    };
    n.serialNumberCell = cellid::CL_CloneInfo_Esn;
    // FormatSerialNumber joins the hex fields of the information block at offsets 37, 41 and 43 as
    // four, two and five digits, so 1234, 5 and 678 give "12340500678". It returns nothing if any
    // field fails to parse.
    n.serialNumber = FormatSerialNumber;
    n.poolRowKind = kindRepeaterPool;
    return n;
}

std::unique_ptr<CellEngine> MakeCloningCellEngine() {
    auto host = std::make_unique<CellHost>();
    // The profile is lent before the host is moved into the engine, so that cells can reach it
    // through the host.
    host->Lend<const ProgramProfile>(&CloningProfile());
    return std::make_unique<CellEngine>(
        CloningCellVocabulary(), CloningFrameNumbers(),
        [](CellCaseTable& table) { table.Take(CloningCellCases()); }, std::move(host));
}
