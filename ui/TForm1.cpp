/*
 * Builds the program's main window: its title from the profile, its font and text colour from the
 * basic cell's definition when that has a font, and its bounds restored from the environment and
 * fitted to the screen's work area. The image lists for the tree and tool bar are made and handed,
 * with the window, to the manager's CreateWindow. Show and close events go to the manager, which
 * may refuse a close.
 */
#include "ui/TForm1.h"

#include "app/Document.h"
#include "cells/CellEngine.h"
#include "cells/cmcCellObj.h"
#include "foundation/FontDesc.h"
#include "foundation/Globals.h"
#include "foundation/Placement.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "platform/QtText.h"
#include "platform/Screen.h"
#include "ui/AppIcons.h"
#include "ui/QtConvert.h"

#include <QCloseEvent>
#include <QShowEvent>

TForm1::TForm1(cuiMain& manager, QWidget* parent) : QMainWindow(parent), manager_(manager) {
    setWindowTitle(plat::ToQString(gGTex->GetText(manager_.Doc().Profile().titleKey)));

    const CellVocabulary& words = manager_.Engine().Vocabulary();
    cmcCellObj cell(words);
    // The basic cell is parsed into a temporary cell only to read its font.
    cell.Parse(words, gGTex->GetText("GI_Form_Main_BasicCell"), nullptr, nullptr);
    if (cell.font) {
        FontDesc font;
        CopyFont(&font, cell.font.get());
        setFont(ToQFont(font, QMainWindow::font()));
        QPalette p = palette();
        p.setColor(QPalette::WindowText, ToQColor(font.color, p));
        setPalette(p);
    }

    plat::Rect bounds{gEnviron->WindowLeft, gEnviron->WindowTop, gEnviron->WindowWidth,
                      gEnviron->WindowHeight};
    // The saved bounds are kept within the work area less a margin and no smaller than the minimum
    // size before use.
    RestoreFormBounds(bounds, plat::Screen().WorkArea(), kWorkAreaMargin, kMinWidth, kMinHeight);
    setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);

    treeImages_ = MakeTreeImageList();
    toolBarImages_ = MakeToolBarImageList();
    setMinimumSize(kMinWidth, kMinHeight);

    // The image lists are members passed by address, so they live as long as the window.
    manager_.CreateWindow(this, &treeImages_, &toolBarImages_);
}

TForm1::~TForm1() {
    if (manager_.Form() == this) manager_.OnFormClosed();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore; only shows the program
    // asked for reach the manager.
    if (!event->spontaneous()) manager_.OnFormShown();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A false CloseQuery keeps the window open.
    if (!manager_.CloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    manager_.OnFormClosed();
}
