#pragma once
// Categories 0 to 24 of the cell vocabulary, which both programs have under
// the same names and in the same places. Each takes the record kind of its
// name from the program's own kind enum, so the list is expanded where that
// enum's names are in scope; the kind of the text editor's records is the
// program's to name.
// clang-format off
#define TOLVANE_SHARED_CATEGORIES(textKind, KIND) \
    {"CT_Null", 0},                                      /*  0 */ \
    {"CT_PopupMenu", 0},                                 /*  1 */ \
    {"CT_Mch", CellVocabulary::kModelClassKind},         /*  2 */ \
    {"CT_Mch_Check", CellVocabulary::kModelClassKind},   /*  3 */ \
    {"CT_CEdit", textKind},                              /*  4 */ \
    {"CT_DTMF", KIND(DigitMemory)},                      /*  5 */ \
    {"CT_Scan", KIND(ScanList)},                         /*  6 */ \
    {"CT_CTone", KIND(TonePair)},                        /*  7 */ \
    {"CT_RX_Code", KIND(FiveToneRx)},                    /*  8 */ \
    {"CT_TX_Code", KIND(FiveToneTx)},                    /*  9 */ \
    {"CT_2Tone_Code", KIND(TwoTone)},                    /* 10 */ \
    {"CT_2ToneTX_Common", KIND(TwoToneCommon)},          /* 11 */ \
    {"CT_UserTone", KIND(UserTone)},                     /* 12 */ \
    {"CT_BankOp", KIND(Bank)},                           /* 13 */ \
    {"CT_MSK_AdrRange", 0},                              /* 14 */ \
    {"CT_MSK_IdGroup", KIND(MskIdGroup)},                /* 15 */ \
    {"CT_MSK_CallList", KIND(MskCallList)},              /* 16 */ \
    {"CT_MSK_Msg_Status", KIND(MskStatus)},              /* 17 */ \
    {"CT_MSK_Msg_ShortTxt", KIND(MskShortText)},         /* 18 */ \
    {"CT_MSK_TimingErr", 0},                             /* 19 */ \
    {"CT_MSK_Cfg", 0},                                   /* 20 */ \
    {"CT_DIG_Inv", KIND(DigitalIndividual)},             /* 21 */ \
    {"CT_DIG_Tg", KIND(DigitalGroup)},                   /* 22 */ \
    {"CT_DIG_Op", 0},                                    /* 23 */ \
    {"CT_DIG_NacCh", KIND(Nac)}                          /* 24 */
// clang-format on
