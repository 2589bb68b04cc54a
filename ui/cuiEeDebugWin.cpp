/*
 * Builds a modeless dialog around a cuiSheet of the memory-image dump, with three equal-width
 * buttons below it, and sizes the panel to the sheet's full width and at most half the primary
 * screen's height. The object is listening on the global event manager from construction to
 * destruction, so evRedrawImageDebug and evSelectImageAddress reach it through the static thunk.
 * The buttons only send or post events; the snapshot button's posted redraw comes back through
 * that same listener.
 */
#include "ui/cuiEeDebugWin.h"

#include "cells/AppManager.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "platform/QtText.h"
#include "platform/Screen.h"
#include "ui/CenterOverForm.h"
#include "ui/cuiGrid.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kPanelBorder = 8;
constexpr int kBevel = 2;
constexpr int kButtonMargin = 5;

} // namespace

cuiEeDebugWin::cuiEeDebugWin(const CellEngine& engine, QWidget* owner, const std::string& caption,
                             cmcGTex& texts, const std::string& sheetName, const cuiSheet::ImageList* images)
    : host_(engine.Host()), owner_(owner) {
    // Events delivered before the sheet is built do nothing, since Redraw and SelectAddress both
    // check sheet_.
    gEvMan->AddListener(&cuiEeDebugWin::OnEventThunk, this);

    form_ = new QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // With WA_DeleteOnClose and the setParent below, closing deletes the dialog and, as its child,
    // this object, whose destructor then removes the listener.
    form_->setAttribute(Qt::WA_DeleteOnClose);
    form_->setWindowTitle(plat::ToQString(caption));
    // The window owns this object, so whatever ends the window ends the dump too.
    setParent(form_);
    auto* layout = new QVBoxLayout(form_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    panel_ = new QFrame(form_);
    panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel_->setLineWidth(kBevel);
    layout->addWidget(panel_);
    sheet_ = std::make_unique<cuiSheet>(engine, panel_, nullptr, 0, 0, texts, sheetName, images);
    sheet_->Build();
    // The panel had no layout when it was created here; the margins go on the layout that Build
    // gives it, so this has to follow Build.
    panel_->layout()->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);

    // Three buttons of one size at the bottom right, none of them the default.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(kButtonMargin, kButtonMargin, kButtonMargin, kButtonMargin);
    buttons->setSpacing(kButtonMargin);
    buttons->addStretch();
    redraw_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_EeDebugWin_Buttons", 1)), form_);
    setComp_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_EeDebugWin_Buttons", 0)), form_);
    close_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Button_OkCancel", 0)), form_);
    // Every button takes the widest size hint: hints of 70, 90 and 60 pixels give all three 90.
    int buttonWidth = 0;
    for (QPushButton* b : {redraw_.data(), setComp_.data(), close_.data()})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    for (QPushButton* b : {redraw_.data(), setComp_.data(), close_.data()}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFixedWidth(buttonWidth);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The close button is the cancel button: Esc ends the window as a click does.
    connect(close_, &QPushButton::clicked, form_, &QDialog::reject);
    // The snapshot is sent and handled at once; only then is the redraw posted, so the repaint
    // compares against the new snapshot.
    connect(setComp_, &QPushButton::clicked, this, [] {
        gEvMan->Send(evTakeImageSnapshot);
        gEvMan->Post(evRedrawImageDebug);
    });
    connect(redraw_, &QPushButton::clicked, this, [] { gEvMan->Send(evDataReloaded); });

    // The panel takes the sheet's whole width and, up to half the screen,
    // its height; a taller dump scrolls.
    const int halfScreen = plat::Screen().PrimaryScreen().height / 2;
    cuiGrid* grid = sheet_->Grid();
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Showing and activating the layout gives the sheet real geometry before its full height is
    // measured.
    form_->show();
    layout->activate();
    const bool scrolls = sheet_->GetFullHeight() > halfScreen;
    // The scroll bar changes the width left for cells, so the layout is activated again before the
    // size is fixed.
    grid->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    layout->activate();
    // With half the screen at 540 pixels, a 900-pixel sheet scrolls in a 540-pixel panel, and a
    // 400-pixel sheet gets a 400-pixel panel with no bar.
    panel_->setFixedHeight(std::min(sheet_->GetFullHeight(), halfScreen));
    layout->activate();
    panel_->setFixedWidth(sheet_->GetFullWidth());
    form_->adjustSize();
    CenterOverForm(*form_, owner_);
}

cuiEeDebugWin::~cuiEeDebugWin() {
    // The global manager may already be gone when the window closes at shutdown.
    if (gEvMan) gEvMan->RemoveListener(&cuiEeDebugWin::OnEventThunk, this);
    sheet_.reset();
}

void cuiEeDebugWin::Redraw() {
    if (sheet_) sheet_->RedrawCells();
}

void cuiEeDebugWin::SelectAddress(intptr_t address) {
    AppManager* document = host_.Lent<AppManager>();
    if (!sheet_ || !document) return;
    // Addresses outside the working image are ignored, including negative ones.
    if (address < 0 || address >= document->WorkingImage().GetSize()) return;
    const int32_t a = static_cast<int32_t>(address);
    // Each byte takes two columns. Address 37 gives column (37 mod 16) x 2 + 3 = 13 and row 37 /
    // 16 + 3 = 5.
    const int32_t col = (a % kBytesPerRow) * 2 + kLeadingCols;
    const int32_t row = a / kBytesPerRow + kLeadingRows;
    // An address inside the image but beyond the sheet's cells moves nothing.
    if (col >= sheet_->ColCount() || row >= sheet_->RowCount()) return;
    sheet_->SetCurrentCell(col, row);
}

void cuiEeDebugWin::OnEventThunk(void* user, const cmcEvent& ev) {
    // user is the this pointer passed to AddListener.
    static_cast<cuiEeDebugWin*>(user)->OnEvent(ev);
}

void cuiEeDebugWin::OnEvent(const cmcEvent& ev) {
    if (ev.type == evRedrawImageDebug)
        Redraw();
    else if (ev.type == evSelectImageAddress)
        SelectAddress(ev.p2);
}
