/*
 * Maps keys to SheetKeys::Answer values without touching any widget. OnGrid handles keys pressed
 * on the grid, OnEditor handles keys pressed in the in-place editor, and TypedByte turns typed
 * text into the byte a cell is handed.
 */
#include "ui/SheetKeys.h"

#include "cells/cmcCellCapsule.h"

namespace {

// The keypad flag is stripped so that keypad keys compare the same as the main keys.
Qt::KeyboardModifiers WithoutKeypad(Qt::KeyboardModifiers modifiers) {
    return modifiers & ~Qt::KeypadModifier;
}

} // namespace

SheetKeys::Answer SheetKeys::OnGrid(int key, Qt::KeyboardModifiers modifiers, bool hasHelp) {
    switch (key) {
    case Qt::Key_PageUp:
        return {Act::Move, 0, -kPageRows};
    case Qt::Key_PageDown:
        return {Act::Move, 0, kPageRows};
    case Qt::Key_Home:
    case Qt::Key_End:
        return {Act::Keep};
    case Qt::Key_Left:
        // Left and right move one column. Where the cursor cannot move, the cell is handed the
        // matching edge key instead.
        return {Act::MoveOrEdge, -1, 0, cmcCellCapsule::kKeyLeftEdge};
    case Qt::Key_Right:
        return {Act::MoveOrEdge, 1, 0, cmcCellCapsule::kKeyRightEdge};
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With Ctrl alone the menus' short-cuts have these keys.
        if (WithoutKeypad(modifiers) == Qt::ControlModifier) return {Act::Keep};
        return {Act::Move, 0, key == Qt::Key_Up ? -1 : 1};
    default:
        break;
    }
    // Help is tested before the F-key range, so plain F1 becomes Help. F1 with other modifiers, or
    // without help, falls through to a cell key.
    if (IsHelpKey(key, modifiers, hasHelp)) return {Act::Help};
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return {Act::CellKey, 0, 0, cmcCellCapsule::kKeyF1 + (key - Qt::Key_F1) * 256};
    return {Act::Pass};
}

bool SheetKeys::IsHelpKey(int key, Qt::KeyboardModifiers modifiers, bool hasHelp) {
    return key == Qt::Key_F1 && WithoutKeypad(modifiers) == Qt::NoModifier && hasHelp;
}

SheetKeys::Answer SheetKeys::OnEditor(int key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {Act::Commit};
    case Qt::Key_Up:
        return {Act::Commit, 0, -1};
    case Qt::Key_Down:
        return {Act::Commit, 0, 1};
    case Qt::Key_PageUp:
        return {Act::Commit, 0, -kPageRows};
    case Qt::Key_PageDown:
        return {Act::Commit, 0, kPageRows};
    case Qt::Key_Escape:
        return {Act::Cancel};
    default:
        return {Act::Pass};
    }
}

int32_t SheetKeys::TypedByte(const QString& text) {
    // Only a single UTF-16 unit counts. For example, é (U+00E9) gives 233, while € (U+20AC) or any
    // two-character text gives 0.
    if (text.size() != 1) return 0;
    const char16_t ch = text.at(0).unicode();
    return ch >= 1 && ch <= 255 ? static_cast<int32_t>(ch) : 0;
}
