/*
 * Shared helpers that finish a converter's request. Show and the OpenEditor variants write
 * displayText and its selection, and the OpenEditor variants also set out to kResultOpenEditor.
 * Trimmed, UpperCased and Format tidy texts. HostOf, WordsOf and TextsOf find a request's host,
 * vocabulary and text table, with a fallback or a fatal error. PickedItem, PickedList and OpenerOf
 * read a pick and build the request a pop-up opens from.
 */
#include "cells/ConvSupport.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace conv {

void Show(cmcCellCapsule& request, std::string text) {
    request.displayText = std::move(text);
    request.selStart = 0;
    // The whole text is selected, so a typed key replaces it.
    request.selLength = static_cast<int32_t>(request.displayText.size());
}

void OpenEditor(cmcCellCapsule& request, const std::string& enterText, int32_t& out) {
    if (IsEnter(request)) {
        OpenEditorOn(request, enterText, out);
        return;
    }
    out = cmcCellCapsule::kResultOpenEditor;
    // The pressed key becomes the editor's first character, with the caret behind it.
    request.displayText = std::string(1, static_cast<char>(request.key));
    request.selStart = static_cast<int32_t>(request.displayText.size());
    request.selLength = 0;
}

void OpenEditorOn(cmcCellCapsule& request, const std::string& text, int32_t& out) {
    out = cmcCellCapsule::kResultOpenEditor;
    Show(request, text);
}

void OpenEditorAt(cmcCellCapsule& request, const std::string& text, int32_t from, int32_t& out) {
    out = cmcCellCapsule::kResultOpenEditor;
    request.displayText = text;
    const auto length = static_cast<int32_t>(text.size());
    // For "ABCD" with from = 2, "CD" is selected; a from past the end puts an empty selection at
    // position 4.
    request.selStart = from < length ? from : length;
    request.selLength = length - request.selStart;
}

std::string Trimmed(const std::string& text) {
    // Any byte up to space counts as blank, control characters included; bytes from 0x80 up are
    // kept.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string UpperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf consumes args, so the second pass needs its own copy. A negative length
    // from the first pass gives an empty string.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::vector<char> buffer(static_cast<size_t>(n > 0 ? n : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    return std::string(buffer.data(), static_cast<size_t>(n > 0 ? n : 0));
}

} // namespace conv

#include "cells/CellHost.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "platform/Fatal.h"

namespace conv {

CellHost& HostOf(const cmcCellCapsule& request) {
    // Without a host, the request gets CellHost::None() rather than null.
    return request.host ? *request.host : CellHost::None();
}

const CellVocabulary& WordsOf(const cmcCellCapsule& request) {
    if (!request.words) plat::Fatal("No cell vocabulary for the lists.");
    return *request.words;
}

cmcGTex& TextsOf(const cmcCellCapsule& request) {
    if (request.texts) return *request.texts;
    if (!gGTex) plat::Fatal("No text table for the cell.");
    return *gGTex;
}

std::string FirstLine(const cmcCellCapsule& request, const char* key) {
    return TextsOf(request).GetTextLine(key, 0);
}

void SayRefused(const cmcCellCapsule& request, const char* key, const std::string& typed) {
    // Without an event manager, nothing is posted.
    if (gEvMan)
        gEvMan->PostText(evStatusText, clWindowText, clBtnFace,
                         FormatOneText(FirstLine(request, key), typed));
}

} // namespace conv

#include "cells/cmcCellObj.h"

namespace conv {

const cmcCellObj* PickedItem(const cmcCellCapsule& request) {
    if (request.mode != cmcCellCapsule::kModePick || !request.linkedRequest) return nullptr;
    // Null outside pick mode or without a linked request.
    return request.linkedRequest->cell;
}

cmcCellCapsule OpenerOf(const cmcCellCapsule& request) {
    cmcCellCapsule opener = request;
    opener.mode = cmcCellCapsule::kModeFormat;
    opener.linkedRequest = nullptr;
    // Format mode with no link and no key keeps the pop-up's opener from taking the pick or the
    // key again.
    opener.key = 0;
    return opener;
}

int32_t PickedList(const cmcCellCapsule& request) {
    const cmcCellObj* item = PickedItem(request);
    return item ? item->cellId : 0;
}

} // namespace conv
