#pragma once
#include "cells/CellCases.h"
#include "cells/CellEngine.h"

#include <memory>

struct CellHost;

// The cloning program's cells: its cases, the numbers its frame works with and
// its engine. The vocabulary they are named in is CloningCellVocabulary().

// The cloning program's cases, filled by all registrars on first use.
const CellCaseList& CloningCellCases();

// The registrars, one per file of cases (see CellCaseList.cpp).
void RegisterCommandCells(CellCaseList& list);      // pop-up labels, commands, checks, information
void RegisterBankCells(CellCaseList& list);         // banks, LTR banks, row numbers
void RegisterChannelCells(CellCaseList& list);      // channel rows
void RegisterSettingsCells(CellCaseList& list);     // general and expansion settings
void RegisterMskCells(CellCaseList& list);          // MSK signalling
void RegisterKeyDisplayCells(CellCaseList& list);   // keys, display, set mode
void RegisterDigitalCells(CellCaseList& list);      // digital system
void RegisterLtrCells(CellCaseList& list);          // LTR groups, repeaters, LTR options
void RegisterMdcCells(CellCaseList& list);          // MDC signalling
void RegisterMakerCells(CellCaseList& list);        // maker settings
void RegisterToneSequenceCells(CellCaseList& list); // two-tone and five-tone
void RegisterDtmfToneCells(CellCaseList& list);     // DTMF, tone memory, user tones
void RegisterScanCells(CellCaseList& list);         // scan lists, common scan
void RegisterDebugCells(CellCaseList& list);        // the memory-image dump

// What the cloning program's frame does by itself, in its own ids.
CellFrameNumbers CloningFrameNumbers();

// The cloning program's engine over the host; the host must outlive it.
std::unique_ptr<CellEngine> MakeCloningCellEngine();
