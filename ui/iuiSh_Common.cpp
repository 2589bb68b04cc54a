#include "ui/iuiSh_Common.h"

#include "cells/CellEngine.h"
#include "foundation/ModelClass.h"
#include "image/cmcEeprom.h"

#include <array>

namespace {

// Byte 11 bit 3: the radio has the SACC option.
constexpr int32_t kOptionByte = 11;
constexpr uint8_t kSaccBit = 0x08;

bool HasSacc(const CellHost& host) {
    return host.Image().GetByte(kOptionByte) & kSaccBit;
}

// Whether the sheet keeps the directive's lines, by the model or by the working image.
struct Filter {
    const char* keyword;
    bool (*keeps)(const CellHost& host);
};

// Tested in this order; the first keyword the directive begins with decides.
constexpr std::array<Filter, 12> kFilters = {{
    {"Only_Pmr", [](const CellHost&) { return IsModelPmr() || IsModelPmrZ(); }},
    {"Only_Lmr", [](const CellHost&) { return IsModelLmr() || IsModelLtr() || IsModelP25(); }},
    {"Only_MDC", [](const CellHost&) { return IsModelNotPmrZ(); }},
    {"Only_ZURO", [](const CellHost&) { return IsModelPmrZ(); }},
    {"Only_notZURO", [](const CellHost&) { return IsModelNotPmrZ(); }},
    {"Only_Mob", [](const CellHost&) { return IsModelMobile(); }},
    {"Only_Handy", [](const CellHost&) { return IsModelHandheld(); }},
    {"Only_P25", [](const CellHost&) { return IsModelP25(); }},
    {"Only_Analog", [](const CellHost&) { return !IsModelP25(); }},
    {"Only_Ltr", [](const CellHost&) { return IsModelLtr(); }},
    {"Only_SACC", HasSacc},
    {"Never", [](const CellHost&) { return false; }},
}};

} // namespace

void SkipLinesOf(SheetLineParser& lines, const std::string& directive, size_t keywordLength) {
    lines.Directive("Never" + directive.substr(keywordLength));
}

void iuiSh_Common::SetRowDirective(const std::string& text) {
    for (const Filter& filter : kFilters) {
        const std::string keyword = filter.keyword;
        if (!text.starts_with(keyword)) continue;
        if (!filter.keeps(Engine().Host())) SkipLinesOf(Lines(), text, keyword.size());
        return;
    }
    cuiSheet::SetRowDirective(text);
}
