/*
 * A pop-up editor keeps its own copy of the opening request and sends the user's text back to the
 * cell engine as a pick on a temporary "Flex0" cell. PopupEditor shows a frameless tool window
 * parented to the request's grid, and that window anchors the editor's life. Commit, Cancel and
 * Deactivated all end in Release. Release schedules the window's deletion, and the window's
 * destroyed signal then deletes the editor. EndingEvent turns event-manager events into an ending,
 * and FullSheetPanelSize measures a sheet's panel with every row and column showing.
 */
#include "ui/EditorRequest.h"

#include "cells/CellEngine.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "ui/PlaceAtCell.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"

#include <QEvent>
#include <QFrame>
#include <QLayout>
#include <QScrollBar>
#include <QWidget>

// The copy outlives the opening call. Its canvas and cellRect are nulled so that Answer never
// passes the caller's values on.
EditorRequest::EditorRequest(const CellEngine& engine, const cmcCellCapsule& opening)
    : engine_(engine), request_(std::make_unique<cmcCellCapsule>(opening)) {
    request_->canvas = nullptr;
    request_->cellRect = nullptr;
    grid_ = request_->grid;
    if (request_->owner) images_ = request_->owner->Images();
}

EditorRequest::~EditorRequest() = default;

QWidget* EditorRequest::OwnerWidget() const {
    return grid_.data();
}

// pickCell and pick live on the stack, so linkedRequest points at them only during Execute and is
// cleared straight after.
void EditorRequest::Answer(const std::string& editText) {
    cmcCellObj pickCell(engine_.Vocabulary());
    pickCell.cellId = engine_.Vocabulary().CellIndex("Flex0");
    cmcCellCapsule pick;
    pick.cell = &pickCell;
    pick.texts = request_->texts;
    request_->linkedRequest = &pick;
    request_->mode = cmcCellCapsule::kModePick;
    // Mode, key and text are overwritten on every call, replacing whatever the opening request
    // carried.
    request_->key = 0;
    request_->editText = editText;
    engine_.Execute(*request_, 1);
    request_->linkedRequest = nullptr;
}

// The size is the sum of all column widths and all row heights, plus both frames on each side, the
// layout margins and, optionally, the scroll bar width. Example: three 60-pixel columns with
// 1-pixel panel and grid frames and no margins give a width of 180 + 2 + 2 = 184.
QSize FullSheetPanelSize(const cuiSheet& sheet, bool verticalBar) {
    const cuiGrid& grid = *sheet.Grid();
    int w = 0;
    for (int c = 0; c < sheet.ColCount(); ++c)
        w += grid.ColWidth(c);
    int h = 0;
    for (int r = 0; r < sheet.RowCount(); ++r)
        h += grid.RowHeight(r);
    const QFrame& panel = *sheet.SheetPanel();
    const QMargins m = panel.layout() ? panel.layout()->contentsMargins() : QMargins();
    const int chromeW = 2 * panel.frameWidth() + m.left() + m.right() + 2 * grid.frameWidth();
    const int chromeH = 2 * panel.frameWidth() + m.top() + m.bottom() + 2 * grid.frameWidth();
    const int bar = verticalBar ? grid.verticalScrollBar()->sizeHint().width() : 0;
    return QSize(w + chromeW + bar, h + chromeH);
}

EditorEnd EndingEvent(int32_t type, intptr_t p2, const cuiGrid* ownerGrid) {
    // A destroyed event counts only when p2 is this editor's own grid; any other destroyed object
    // yields None.
    if (type == evObjectDestroyed && p2 == reinterpret_cast<intptr_t>(ownerGrid)) return EditorEnd::Cancel;
    if (type == evEndEditing) return EditorEnd::Deactivate;
    return EditorEnd::None;
}

PopupEditor::PopupEditor(const CellEngine& engine, const cmcCellCapsule& request)
    : request_(engine, request) {
    form_ = new QWidget(request_.OwnerWidget(), Qt::Tool | Qt::FramelessWindowHint);
    form_->installEventFilter(this);
    // form_ is cleared before delete this, so the destructor does not delete the window a second
    // time.
    QObject::connect(form_, &QObject::destroyed, this, [this] {
        form_ = nullptr;
        delete this;
    });
    // A grid destroyed under its sheet takes this window down with it: the
    // window's deactivation then must answer nothing, as the cells it would
    // answer are going too.
    if (QWidget* owner = request_.OwnerWidget())
        QObject::connect(owner, &QObject::destroyed, this, [this] { Cancel(); });
}

// The destructor reaches this branch only when the editor is deleted directly. The filter and
// connections are removed first so that the window's destroyed signal cannot delete the editor
// again.
PopupEditor::~PopupEditor() {
    StopListening();
    if (form_) {
        form_->removeEventFilter(this);
        QObject::disconnect(form_, nullptr, this, nullptr);
        delete form_.data();
    }
}

void PopupEditor::Show(const cmcCellCapsule& opening, QWidget* focus) {
    form_->adjustSize();
    PlaceAtCell(opening, *form_);
    // listening_ keeps a second Show from registering the listener twice.
    if (gEvMan && !listening_) {
        gEvMan->AddListener(&PopupEditor::OnEvent, this);
        listening_ = true;
    }
    form_->show();
    form_->activateWindow();
    if (focus) focus->setFocus();
}

void PopupEditor::StopListening() {
    if (gEvMan && listening_) gEvMan->RemoveListener(&PopupEditor::OnEvent, this);
    listening_ = false;
}

void PopupEditor::Commit() {
    // Store runs at most once, and never after a Cancel.
    if (committed_ || cancelled_) return;
    committed_ = true;
    Store();
    Release();
}

void PopupEditor::Cancel() {
    // cancelled_ makes any later deactivation store nothing.
    cancelled_ = true;
    Release();
}

void PopupEditor::Deactivated() {
    // Release runs even after a cancel, so the window goes either way.
    if (!cancelled_) Commit();
    Release();
}

void PopupEditor::Release() {
    // Deletion is deferred so that the window is not destroyed inside its own event handler. Its
    // destroyed signal then deletes the editor.
    if (form_) form_->deleteLater();
}

void PopupEditor::OnEvent(void* user, const cmcEvent& ev) {
    // user is the this pointer registered in Show.
    auto* self = static_cast<PopupEditor*>(user);
    switch (EndingEvent(ev.type, ev.p2, self->request_.OwnerGrid())) {
    case EditorEnd::Cancel:
        self->Cancel();
        break;
    case EditorEnd::Deactivate:
        self->Deactivated();
        break;
    case EditorEnd::None:
        break;
    }
}

bool PopupEditor::eventFilter(QObject* watched, QEvent* event) {
    // Deactivation stores the edit. A later Close finds committed_ set and only releases.
    if (watched == form_ && event->type() == QEvent::WindowDeactivate) Deactivated();
    // Closed by the window system: nothing is answered.
    if (watched == form_ && event->type() == QEvent::Close) Cancel();
    return QObject::eventFilter(watched, event);
}
