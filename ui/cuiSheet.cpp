/*
 * Runs a grid of cells: each cell of the grid has a slot in a flat, row-major vector held by the
 * private State, and the code turns keys, mouse clicks and editor commits into cmcCellCapsule
 * requests that it hands to CallOwner. The answer to a request can open the in-place editor, open
 * a pop-up, jump to another cell and replay a key there, or select a range of cells. After each
 * edit it sends evUpdateMenus and evUpdateToolBar. The shared alive_ flag is reset when the sheet
 * is destroyed, and every caller that runs cell code checks a weak copy of it before touching the
 * sheet again. Drawing passes each cell to SheetPainter, and headings that span several columns
 * are laid out over all of them.
 */
#include "ui/cuiSheet.h"

#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "platform/Fatal.h"
#include "platform/KeyState.h"
#include "platform/QtText.h"
#include "platform/Sleep.h"
#include "ui/SheetKeys.h"
#include "ui/SheetPainter.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMenu.h"
#include "ui/cuiSheetState.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// The first pause of a key replay and its decrease at each repetition.
constexpr int kReplayDelayMs = 30;
// With a start of 30 and a step of 6, a replay waits 30, 24, 18, 12 and then 6 ms, 90 ms in all.
// After that the delay is 0, and the rest of the replays run with no pause and no repaint.
constexpr int kReplayDelayStepMs = 6;

// Clears the status line by sending an empty text in the default colours. OpenEditor posts its own
// message instead of sending it, so that this clear cannot wipe that message out.
void SendStatusClear() {
    if (gEvMan) gEvMan->SendText(evStatusText, clWindowText, clBtnFace, std::string());
}

} // namespace

// The opening request is copied, so the sheet keeps its own copy whatever happens to the caller's.
// The two editor callbacks send a commit and each editor key back to this sheet.
cuiSheet::State::State(cuiSheet& sheet, const CellEngine& engine, QWidget* parent,
                       const cmcCellCapsule* opening, int32_t initialCellId, int32_t initialIndex,
                       cmcGTex& texts, const std::string& name, const ImageList* images)
    : sheet_(sheet), engine_(engine), parent_(parent), texts_(texts), name_(name),
      opening_(opening ? std::make_unique<cmcCellCapsule>(*opening) : nullptr), images_(images),
      initialCellId_(initialCellId), initialIndex_(initialIndex),
      editor_([&sheet] { sheet.CommitEditor(); }, [&sheet](QKeyEvent& e) { return sheet.OnEditorKey(e); }),
      baseCell_(std::make_unique<cmcCellObj>(engine.Vocabulary())) {}

cuiSheet::cuiSheet(const CellEngine& engine, QWidget* parent, const cmcCellCapsule* opening,
                   int32_t initialCellId, int32_t initialIndex, cmcGTex& texts, const std::string& name,
                   const ImageList* images)
    : d_(std::make_unique<State>(*this, engine, parent, opening, initialCellId, initialIndex, texts, name,
                                 images)) {
    // The sheet itself is the user data of the listener. The destructor and LetGoOfGrid remove it
    // with the same pair.
    if (gEvMan) gEvMan->AddListener(&State::OnEventThunk, this);
}

cuiSheet::~cuiSheet() {
    // Reset first: any call still on the stack that holds a weak copy of alive_ sees it as
    // expired, and returns without touching the freed state.
    d_->alive_.reset();
    if (gEvMan) {
        gEvMan->RemoveListener(&State::OnEventThunk, this);
        // Pop-ups that belong to this grid close (they closed with it when it went first).
        if (d_->grid_) gEvMan->Send(evObjectDestroyed, 0, reinterpret_cast<intptr_t>(d_->grid_.data()));
    }
    // The editor is detached, and the pop-up items are freed, before the panels they live on are
    // deleted.
    d_->editor_.Detach();
    d_->popupItems_.reset();
    delete d_->titlePanel_.data();
    delete d_->sheetPanel_.data();
}

// After this the sheet keeps no grid pointer, no editor link and no listener, so no later event
// reaches a sheet without a grid.
void cuiSheet::LetGoOfGrid() {
    // Only the grid's QWidget part is left: the pointer is not read again.
    d_->grid_ = nullptr;
    d_->editor_.Detach();
    if (gEvMan) gEvMan->RemoveListener(&State::OnEventThunk, this);
}

// --- what the sheet holds

const std::string& cuiSheet::GetParams() const {
    return d_->params_;
}
const std::string& cuiSheet::GetDefinition() const {
    return d_->definition_;
}
void cuiSheet::SetDefinition(const std::string& definition) {
    d_->definition_ = definition;
}
void cuiSheet::SetOwnerCallback(OwnerCallback callback) {
    d_->owner_ = std::move(callback);
}
void cuiSheet::SetListMode(bool on) {
    d_->listMode_ = on;
}
bool cuiSheet::IsListMode() const {
    return d_->listMode_;
}
plat::Printer* cuiSheet::GetPrinter() const {
    return d_->printer_;
}
int32_t cuiSheet::Scale() const {
    return d_->scale_;
}
void cuiSheet::SetFontHeight(int32_t height) {
    d_->fontHeight_ = height;
}
int32_t cuiSheet::FontHeight() const {
    return d_->fontHeight_;
}
const std::string& cuiSheet::Name() const {
    return d_->name_;
}
const cuiSheet::ImageList* cuiSheet::Images() const {
    return d_->images_;
}
const SheetStyle& cuiSheet::Style() const {
    return d_->style_;
}
cuiGrid* cuiSheet::Grid() const {
    return d_->grid_;
}
QFrame* cuiSheet::SheetPanel() const {
    return d_->sheetPanel_;
}
QFrame* cuiSheet::TitlePanel() const {
    return d_->titlePanel_;
}
QMenu* cuiSheet::PopupMenu() const {
    return d_->popup_;
}
cuiMenu* cuiSheet::PopupMenuItems() const {
    return d_->popupItems_.get();
}
int32_t cuiSheet::ColCount() const {
    return d_->cols_;
}
int32_t cuiSheet::RowCount() const {
    return d_->rows_;
}
int32_t cuiSheet::FirstSelectableCol() const {
    return d_->firstSelCol_;
}
int32_t cuiSheet::FirstSelectableRow() const {
    return d_->firstSelRow_;
}
const std::vector<clsSheeRowAtr>& cuiSheet::RowAttributes() const {
    return d_->lines_.rows;
}
const cmcCellObj& cuiSheet::BaseCell() const {
    return *d_->baseCell_;
}
int32_t cuiSheet::MultiSelectMode() const {
    return d_->style_.multiSelect;
}
bool cuiSheet::RangeShown() const {
    return d_->cursor_.RangeShown();
}

const CellEngine& cuiSheet::Engine() const {
    return d_->engine_;
}
cmcGTex& cuiSheet::Texts() const {
    return d_->texts_;
}
QLabel* cuiSheet::TitleLabel() const {
    return d_->titleLabel_;
}
SheetLineParser& cuiSheet::Lines() {
    return d_->lines_;
}
void cuiSheet::SetChParam(size_t i, int32_t value) {
    // at() checks the index, so a value past the end of chParams_ throws std::out_of_range and
    // writes nothing.
    d_->chParams_.at(i) = value;
}
std::vector<clsSheetCellId>& cuiSheet::CellSlots() {
    return d_->slots_;
}
const std::vector<clsSheetCellId>& cuiSheet::CellSlots() const {
    return d_->slots_;
}

void cuiSheet::SetRowCount(int32_t rows) {
    // The sheet's count and the grid's count are kept equal. A grid must exist when this is
    // called.
    d_->rows_ = rows;
    d_->grid_->SetRowCount(rows);
}

std::string cuiSheet::SetParams(const std::string& params) {
    d_->params_ = params;
    return d_->params_;
}

void cuiSheet::SetPosition(int32_t col, int32_t row, int32_t leftCol, int32_t topRow) {
    d_->remembered_ = {col, row, leftCol, topRow};
}

int32_t cuiSheet::EditMenuCommand() const {
    // The edit menu's command is the vocabulary's index for that cell name.
    return d_->engine_.Vocabulary().CellIndex("CL_Menu_Edit_Top");
}

std::string cuiSheet::GetTitle() const {
    return d_->style_.title.value_or(std::string());
}

int32_t cuiSheet::IsPrintable() const {
    // Returns 1 or 0, not a bool.
    return d_->style_.noPrint ? 0 : 1;
}

void cuiSheet::SetStyleItem(const std::string& item) {
    ApplyStyleItem(d_->style_, item);
}

void cuiSheet::SetRowDirective(const std::string& text) {
    d_->lines_.Directive(text);
}

// --- cells and slots

clsSheetCellId& cuiSheet::State::Slot(int32_t col, int32_t row) {
    // Goes through the const version, so that the bounds check is written only once.
    return const_cast<clsSheetCellId&>(std::as_const(*this).Slot(col, row));
}

const clsSheetCellId& cuiSheet::State::Slot(int32_t col, int32_t row) const {
    // An empty slot vector, or a position outside the grid, ends the program instead of returning
    // a slot.
    if (slots_.empty() || !InGrid(col, row)) plat::Fatal("Illegal Cell selection");
    // Row-major index: with cols_ = 4, column 2 of row 3 is slot 2 + 3 * 4 = 14.
    return slots_[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(cols_)];
}

bool cuiSheet::State::TakesCursor(int32_t col, int32_t row) const {
    // Only a cell with kFlagS takes the cursor. A sheet with no slots takes it nowhere, and the
    // check for that comes before Slot so that Slot's fatal error is never reached.
    return !slots_.empty() && (Slot(col, row).cell->flags & cmcCellObj::kFlagS);
}

bool cuiSheet::State::ContinuesLeft(int32_t col, int32_t row) const {
    return Slot(col, row).cell->flags & cmcCellObj::kFlagT;
}

bool cuiSheet::State::IsEmptyCell(const cmcCellObj& cell) const {
    // A slot holds the vocabulary's NoCell id when nothing is placed there.
    return cell.cellId == engine_.Vocabulary().NoCell();
}

bool cuiSheet::State::HasHelp() const {
    return engine_.Numbers().commands.help != CellFrameNumbers::kNone;
}

// Cells with kFlagT to the right of a cell are redrawn with it. If columns 3 and 4 carry the flag
// and column 5 does not, a redraw of column 2 invalidates columns 2, 3 and 4.
void cuiSheet::State::Redraw(int32_t col, int32_t row) {
    if (!grid_) return;
    grid_->InvalidateCell(col, row);
    for (int32_t c = col + 1; c < cols_ && (Slot(c, row).cell->flags & cmcCellObj::kFlagT); ++c)
        grid_->InvalidateCell(c, row);
}

clsSheetCellId& cuiSheet::GetCellId(int32_t col, int32_t row) {
    return d_->Slot(col, row);
}

const clsSheetCellId& cuiSheet::GetCellId(int32_t col, int32_t row) const {
    return d_->Slot(col, row);
}

int32_t cuiSheet::CurrentCol() const {
    // Both CurrentCol and CurrentRow read -1 when there is no grid, which InGrid rejects.
    return d_->grid_ ? d_->grid_->Col() : -1;
}

int32_t cuiSheet::CurrentRow() const {
    return d_->grid_ ? d_->grid_->Row() : -1;
}

bool cuiSheet::IsCellMarked(int32_t col, int32_t row) const {
    // Marks are judged against the current cell, because the marking depends on where the cursor
    // is.
    return d_->marks_.IsMarked({col, row}, {CurrentCol(), CurrentRow()});
}

bool cuiSheet::FindSpanStart(int32_t& col, int32_t row) const {
    return d_->cursor_.FindSpanStart(col, row);
}

// --- requests

void cuiSheet::PrepareRequest(int32_t col, int32_t row, cmcCellCapsule& request) {
    // Each call overwrites preparedRect_, so the request's cellRect stays valid only until the
    // next PrepareRequest.
    request.Clear();
    request.grid = d_->grid_;
    request.editGrid = d_->grid_;
    request.cell = GetCellId(col, row).cell.get();
    request.canvas = nullptr;
    request.texts = &d_->texts_;
    request.linkedRequest = d_->opening_.get();
    const QRect r = d_->grid_->CellRect(col, row);
    // right and bottom are left + width and top + height, one past the last pixel, whereas
    // QRect::right() would give left + width - 1.
    d_->preparedRect_ = CellRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    request.cellRect = &d_->preparedRect_;
    // Both closures capture this, so they must not run after the sheet is gone.
    request.notifyClosure = [this](cmcCellCapsule& q, int32_t flags) { OnCellChanged(q, flags); };
    request.reeditClosure = [this](cmcCellCapsule& q, int32_t notNow) { OpenEditorFor(q, notNow); };
    request.markFlags.isCurrent = col == CurrentCol() && row == CurrentRow();
    request.markFlags.printing = false;
    request.owner = this;
    request.rangeSelected = RangeShown();
    // With a range shown, the range is given by the indexes of the cells in the first non-fixed
    // column of the anchor row and the current row, in order. An anchor index of 7 and a current
    // index of 3 give rangeFirst 3 and rangeLast 7.
    const int32_t anchorRow = d_->cursor_.Anchor().row;
    if (RangeShown() && d_->InGrid(d_->grid_->FixedCols(), anchorRow)) {
        const int32_t c = d_->grid_->FixedCols();
        const int32_t a = GetCellId(c, anchorRow).cell->index;
        const int32_t b = GetCellId(c, CurrentRow()).cell->index;
        request.rangeFirst = std::min(a, b);
        request.rangeLast = std::max(a, b);
    }
}

// Sends the picked request to the opener in pick mode, linked under a copy of the opening request.
// The window is hidden afterwards. Returns false only when the pick destroyed the sheet.
bool cuiSheet::State::ListPick(cmcCellCapsule& picked) {
    // A list without an opener has nobody to take the pick.
    if (opening_ && opening_->cell) {
        cmcCellCapsule pick = *opening_;
        pick.linkedRequest = &picked;
        pick.mode = cmcCellCapsule::kModePick;
        picked.key = 0;
        const std::weak_ptr<bool> alive = alive_;
        CallOwner(pick, 1);
        if (alive.expired()) return false;
    }
    if (parent_) parent_->hide();
    return true;
}

// Sends a key or command to a cell, then follows the answer: a jump, a pop-up or the editor. The
// loop replays the cell's jumpKey for as long as the jump lands. When text is given, it is sent
// once as a commit, on the first pass only.
void cuiSheet::SendEdit(int32_t col, int32_t row, int32_t key, int32_t command, const std::string* text) {
    if (!d_->InGrid(col, row)) return;
    cmcCellCapsule request;
    int delay = kReplayDelayMs;
    bool repeat = false;
    do {
        repeat = false;
        PrepareRequest(col, row, request);
        request.key = key;
        request.command = command;
        if (text) {
            request.mode = cmcCellCapsule::kModeCommit;
            request.key = 0;
            request.editText = *text;
            text = nullptr;
        }
        // In list mode only Enter and a mouse choice pick anything. Every key leaves the loop
        // without calling the owner, and the selection is not updated.
        if (d_->listMode_) {
            if ((request.key == cmcCellCapsule::kKeyEnter ||
                 request.key == cmcCellCapsule::kKeyMouseChoice) &&
                !d_->ListPick(request))
                return;
            break;
        }
        // What the cell runs may close the sheet (a command, a reload).
        const std::weak_ptr<bool> alive = d_->alive_;
        // The result chooses what happens next: a pop-up was opened, or the editor should open.
        const int32_t result = d_->CallOwner(request, 1);
        if (alive.expired()) return;
        bool mayReplay = true;
        if (request.jumpRequest) {
            // A cell that names a place no selectable cell has, or one that
            // cannot be made current, gets no replay: it would ask for ever.
            mayReplay = SelectCellByAddress(request.jumpCategory, request.jumpCell, request.jumpIndex);
            // After a jump, later steps and replays act on the cell that was jumped to.
            col = CurrentCol();
            row = CurrentRow();
        }
        if (result == cmcCellCapsule::kResultPopupOpened) {
            d_->marks_.Clear();
        } else if (result == cmcCellCapsule::kResultOpenEditor) {
            OpenEditor(col, row);
            if (EditorVisible())
                d_->editor_.SetText(request.displayText, request.selStart, request.selLength);
        }
        if (request.jumpKey != 0 && mayReplay) {
            repeat = true;
            if (delay > 0) {
                d_->grid_->viewport()->repaint();
                plat::Sleeper().Sleep(delay);
                delay = std::max(delay - kReplayDelayStepMs, 0);
            }
            key = request.jumpKey;
            // The command is cleared, so it runs only on the first pass. Replays carry only the
            // key.
            command = 0;
        }
    } while (repeat);

    if (!d_->listMode_) {
        // The returned range is marked only when the sheet allows multi-selection and the cell
        // asked for a range. Otherwise the marks follow the cursor.
        if (d_->style_.multiSelect != 0 && request.rangeRequest) {
            d_->SelectReturnedRange(request, col, row);
        } else {
            d_->marks_.Clear();
            UpdateSelection(CurrentCol(), CurrentRow());
        }
    }
    // An edit may make the sheet printable or a row movable: the menus and
    // the tool bar show it at once.
    if (gEvMan) {
        gEvMan->Send(evUpdateMenus);
        gEvMan->Send(evUpdateToolBar);
    }
}

void cuiSheet::State::SelectReturnedRange(const cmcCellCapsule& request, int32_t col, int32_t row) {
    marks_.Clear();
    const cmcCellObj& edited = *Slot(col, row).cell;
    const int32_t first = request.rangeFirst, last = request.rangeLast;
    const int32_t v = edited.index == first ? last : first;
    const int32_t cellId = edited.cellId;
    for (int32_t r = 0; r < rows_; ++r)
        for (int32_t c = 0; c < cols_; ++c) {
            const cmcCellObj& cell = *Slot(c, r).cell;
            if (cell.cellId != cellId || cell.index < first || cell.index > last) continue;
            marks_.Mark(c, r, true);
            if (cell.index == v) cursor_.SetAnchorRow(r);
        }
    cursor_.SetRangeShown(true);
    marks_.UpdateRowMarks();
}

// Takes the first matching selectable cell in row-major order. Returns true only if the move
// really made that cell current.
bool cuiSheet::SelectCellByAddress(int32_t category, int32_t cellId, int32_t index) {
    for (int32_t r = 0; r < d_->rows_; ++r)
        for (int32_t c = 0; c < d_->cols_; ++c) {
            const cmcCellObj& cell = *GetCellId(c, r).cell;
            if ((cell.flags & cmcCellObj::kFlagS) && cell.category == category && cell.cellId == cellId &&
                cell.index == index) {
                MoveCurrent(c, r);
                return CurrentCol() == c && CurrentRow() == r;
            }
        }
    return false;
}

// --- moving

void cuiSheet::SetCurrentCell(int32_t col, int32_t row) {
    // Nothing happens if the cell is already current. UpdateSelection runs before the move because
    // it compares the target with the current cell.
    if (col == CurrentCol() && row == CurrentRow()) return;
    const int32_t oldCol = CurrentCol();
    UpdateSelection(col, row);
    // While this bit is set, OnSelectCell allows the column without testing it and without
    // announcing it.
    d_->state_ |= State::kColumnChange;
    d_->grid_->SetCol(col);
    d_->state_ &= static_cast<uint8_t>(~State::kColumnChange);
    // A row change goes through the grid's SetRow. A change of column alone, once handlers are in,
    // does the row change's work here.
    if (row != CurrentRow()) {
        d_->grid_->SetRow(row);
    } else if (CurrentCol() != oldCol && d_->handlersIn_) {
        // The grid asks nothing for a row it is already on, yet the cell is
        // a new one: tell it as the row change would have.
        SendStatusClear();
        CellChosen(CurrentCol(), row, true);
        HideEditor(true);
    }
    AnnounceCell(CurrentCol(), CurrentRow(), false);
}

void cuiSheet::MoveCurrent(int32_t col, int32_t row) {
    if (col == CurrentCol() && row == CurrentRow()) return;
    UpdateSelection(col, row);
    d_->grid_->MoveColRow(col, row, true, false);
    AnnounceCell(CurrentCol(), CurrentRow(), false);
}

void cuiSheet::MoveBy(int32_t dx, int32_t dy) {
    // A zero move, or a sheet with no slots, does nothing.
    if ((dx == 0 && dy == 0) || d_->slots_.empty()) return;
    // A list without scroll bars runs round, one step at a time.
    const bool wrap = d_->listMode_ && std::abs(dx != 0 ? dx : dy) == 1 && !d_->grid_->ShowsScrollBars();
    const SheetCursor::Cell to = d_->cursor_.Move({CurrentCol(), CurrentRow()}, dx, dy, wrap, !d_->listMode_);
    SetCurrentCell(to.col, to.row);
    // Landing at or before the first selectable column or row scrolls back to the fixed edge, so
    // the cells before it show again.
    if (d_->firstSelCol_ >= to.col) d_->grid_->SetLeftCol(d_->grid_->FixedCols());
    if (d_->firstSelRow_ >= to.row) d_->grid_->SetTopRow(d_->grid_->FixedRows());
}

bool cuiSheet::SelectAtMouse(int32_t x, int32_t y, bool testOnly) {
    const cuiGrid::Coord at = d_->grid_->MouseToCell(x, y);
    const std::optional<SheetCursor::Cell> cell = d_->mouse_.CellAt({at.col, at.row});
    if (!cell) return false;
    // With testOnly the call only reports whether a cell lies under the point.
    if (!testOnly) SetCurrentCell(cell->col, cell->row);
    return true;
}

// Scrolls to the origin and then moves to the current cell again, so the grid brings that cell
// back into view.
void cuiSheet::ScrollHome() {
    d_->grid_->SetTopRow(0);
    d_->grid_->SetLeftCol(0);
    const int32_t c = CurrentCol(), r = CurrentRow();
    d_->grid_->MoveColRow(c, r, true, false);
    AnnounceCell(c, r, false);
}

int32_t cuiSheet::GetFullWidth() const {
    int32_t w = 0;
    for (int32_t c = 0; c < d_->cols_; ++c)
        w += d_->grid_->ColWidth(c);
    // Adds the parent's space around the viewport. Columns totalling 300 in a parent 320 wide,
    // with a viewport 300 wide, give 320.
    return w + (d_->parent_ ? d_->parent_->width() : 0) - d_->grid_->viewport()->width();
}

int32_t cuiSheet::GetFullHeight() const {
    int32_t h = 0;
    for (int32_t r = 0; r < d_->rows_; ++r)
        h += d_->grid_->RowHeight(r);
    return h + (d_->parent_ ? d_->parent_->height() : 0) - d_->grid_->viewport()->height();
}

// --- selection

bool cuiSheet::OnSelectCell(int32_t col, int32_t row) {
    SendStatusClear();
    bool allowed = true;
    // The test is skipped during SetCurrentCell's column change. Otherwise a cell must be
    // selectable and, while a range shows, its slot must carry kMayJoin. The editor is hidden in
    // every case.
    if (!(d_->state_ & State::kColumnChange)) {
        allowed = d_->IsSelectable(col, row) &&
                  (!RangeShown() || (GetCellId(col, row).flags & clsSheetCellId::kMayJoin));
        if (allowed) CellChosen(col, row, col != CurrentCol() || row != CurrentRow());
    }
    HideEditor(true);
    return allowed;
}

// The cell's address is posted only when the cursor really moved: three ints of category, id and
// index.
void cuiSheet::CellChosen(int32_t col, int32_t row, bool moved) {
    if (moved && gEvMan) {
        const cmcCellObj& cell = *GetCellId(col, row).cell;
        const int32_t address[3] = {cell.category, cell.cellId, cell.index};
        gEvMan->PostData(evCellSelected, address, sizeof address);
    }
    AnnounceCell(col, row, false);
    UpdateSelection(col, row);
}

void cuiSheet::UpdateSelection(int32_t col, int32_t row) {
    const int32_t cc = CurrentCol(), cr = CurrentRow();
    if (!d_->InGrid(col, row) || !d_->InGrid(cc, cr)) return;
    // The selection extends while Shift is down or a mouse button is held.
    const bool extend = plat::KeyState().ShiftDown() || d_->mouse_.ButtonHeld();
    const bool deleting = d_->engine_.Host().DeletingRows();
    // While the host deletes rows, the held button is released, and the marks are told about the
    // deletion.
    if (deleting) d_->mouse_.ReleaseButton();
    d_->marks_.Follow({cc, cr}, {col, row}, extend, deleting);
}

// --- keys and mouse

bool cuiSheet::OnKeyDown(QKeyEvent& event) {
    HideEditor(true);
    SendStatusClear();
    const int32_t c = CurrentCol(), r = CurrentRow();
    // The handler returns false only for Pass, so that any other key counts as used.
    const SheetKeys::Answer answer = SheetKeys::OnGrid(event.key(), event.modifiers(), d_->HasHelp());
    switch (answer.act) {
    case SheetKeys::Act::Pass:
        return false;
    case SheetKeys::Act::Move:
        MoveBy(answer.dx, answer.dy);
        break;
    case SheetKeys::Act::MoveOrEdge:
        MoveBy(answer.dx, answer.dy);
        // If the move left the cursor in place, at the edge of the sheet, the key goes to the cell
        // instead.
        if (CurrentCol() == c && CurrentRow() == r) SendEdit(c, r, answer.cellKey, 0);
        break;
    case SheetKeys::Act::CellKey:
        SendEdit(c, r, answer.cellKey, 0);
        break;
    case SheetKeys::Act::Help:
        SendEdit(c, r, 0, d_->engine_.Numbers().commands.help);
        break;
    default:
        break;
    }
    return true;
}

void cuiSheet::OnMouse(QMouseEvent& event, SheetMouse::Kind kind) {
    const QPoint pos = event.position().toPoint();
    const cuiGrid::Coord at = d_->grid_->MouseToCell(pos.x(), pos.y());
    const SheetMouse::Answer answer =
        d_->mouse_.On({kind, event.button(), pos, {at.col, at.row}},
                      {{CurrentCol(), CurrentRow()}, d_->listMode_, RangeShown(), EditorVisible()});
    // The order matters: the cell is selected first, so that a pop-up or a choice applies to the
    // cell that was just selected.
    if (answer.select) SetCurrentCell(answer.select->col, answer.select->row);
    if (answer.hold) d_->mouse_.HoldButton();
    if (answer.popUp) PopUpAt(event.globalPosition().toPoint());
    if (answer.choose) SendEdit(answer.choose->col, answer.choose->row, cmcCellCapsule::kKeyMouseChoice, 0);
}

// --- the in-place editor

bool cuiSheet::EditorVisible() const {
    return d_->editor_.Visible();
}

QLineEdit* cuiSheet::Editor() const {
    return d_->editor_.Widget();
}

void cuiSheet::OpenEditor(int32_t col, int32_t row) {
    // Marks are cleared and the cell is made current before the rect is read, so the editor covers
    // the cell as it now shows.
    d_->editor_.Create(d_->sheetPanel_);
    d_->marks_.Clear();
    MoveCurrent(col, row);
    // The cell a key was handed on to may lie out of view (the receive
    // column of a new row, with the sheet scrolled sideways): the editor
    // opens where the user sees it, never off the view with the keys that
    // follow typed into nothing.
    d_->grid_->ShowCell(col, row);
    QRect rect = d_->grid_->CellRect(col, row);
    // A cell with no width, or with a height of 1 pixel or less, leaves no room, and only the
    // message is posted.
    if (rect.width() < 1 || rect.height() - 1 <= 0) {
        // Posted: the key that asked for the editor clears the line first.
        if (gEvMan)
            gEvMan->PostText(evStatusText, clWindowText, clBtnFace,
                             d_->texts_.GetText("GI_AppMess_NoRoomToEdit"));
        return;
    }
    // The cell rect is in viewport coordinates. The editor lives on the sheet panel, so the rect
    // is mapped onto it.
    rect.moveTopLeft(d_->grid_->viewport()->mapTo(d_->sheetPanel_, rect.topLeft()));
    const cmcCellObj& cell = GetCell(col, row);
    // The layout's vertical alignment bits are shifted down to 0-based values for the editor.
    d_->editor_.Open(col, row, rect, d_->CellFont(cell), (cell.layout & cmcCellObj::kAlignVMask) >> 2);
}

void cuiSheet::HideEditor(bool refocus) {
    d_->editor_.Hide(refocus, d_->grid_);
}

void cuiSheet::CommitEditor() {
    if (!EditorVisible()) return;
    // The text is read before PutAway hides the editor.
    const std::string text = plat::FromQString(d_->editor_.Widget()->text());
    // Hidden first: a commit that moves the focus must not commit again. The
    // grid takes the keyboard before the editor goes, so that it does not
    // pass on to the next widget of the window while the value is sent.
    d_->editor_.PutAway(d_->grid_, false);
    SendEdit(d_->editor_.Col(), d_->editor_.Row(), cmcCellCapsule::kKeyEnter, 0, &text);
}

bool cuiSheet::OnEditorKey(QKeyEvent& event) {
    if (gEvMan) SendStatusClear();
    const SheetKeys::Answer answer = SheetKeys::OnEditor(event.key());
    switch (answer.act) {
    // The commit may destroy the sheet. Only if the sheet is still alive does the grid take the
    // focus back and move by the key's step.
    case SheetKeys::Act::Commit: {
        const std::weak_ptr<bool> alive = d_->alive_;
        CommitEditor();
        if (alive.expired()) return true;
        d_->grid_->setFocus(Qt::OtherFocusReason);
        MoveBy(answer.dx, answer.dy);
        return true;
    }
    case SheetKeys::Act::Cancel:
        // Cancel puts the editor away with the second argument true, and sends no text.
        d_->editor_.PutAway(d_->grid_, true);
        return true;
    default:
        return false;
    }
}

void cuiSheet::OpenEditorFor(const cmcCellCapsule& request, int32_t notNow) {
    const int32_t c = CurrentCol(), r = CurrentRow();
    // The editor reopens only if the request's cell is still the current cell and notNow is zero.
    if (!d_->InGrid(c, r) || notNow || request.cell != GetCellId(c, r).cell.get()) return;
    OpenEditor(c, r);
    if (EditorVisible()) d_->editor_.SetText(request.displayText, request.selStart, request.selLength);
}

// --- drawing

void cuiSheet::DrawCell(QPainter& painter, int32_t col, int32_t row, const QRect& cellRect) {
    // Nothing is drawn while the sheet is building, or for a column or row of zero size.
    if (d_->slots_.empty() || d_->building_ || !d_->InGrid(col, row)) return;
    if (d_->grid_->ColWidth(col) < 1 || d_->grid_->RowHeight(row) < 1) return;
    QRect rect = cellRect;
    int32_t dc = col;
    // A heading whose first columns have scrolled out of view starts at the
    // first of its columns still in view, so that it stays readable.
    const auto inView = [this](int32_t c) { return c < d_->grid_->FixedCols() || c >= d_->grid_->LeftCol(); };
    int inViewLeft = rect.left();
    // Cells with kLayoutPlus join the cell to their left. The walk finds the head cell dc and
    // widens the rect leftwards. With a heading on columns 2 to 4, one fixed column and left
    // column 3, drawing column 4 walks back to column 2, and the rect starts at column 3's left
    // edge.
    while (dc > 0 && (GetCellId(dc, row).cell->layout & cmcCellObj::kLayoutPlus)) {
        --dc;
        rect.setLeft(rect.left() - d_->grid_->ColWidth(dc));
        if (inView(dc)) inViewLeft = rect.left();
    }
    // When printing, the rect keeps its full left edge, because the whole heading is on the page.
    if (!d_->printer_ && !inView(dc)) rect.setLeft(inViewLeft);
    // The text of a heading over several columns is laid out over all of
    // them, each cell drawing its part.
    for (int32_t c = col + 1; c < d_->cols_ && (GetCellId(c, row).cell->layout & cmcCellObj::kLayoutPlus);
         ++c)
        rect.setRight(rect.right() + d_->grid_->ColWidth(c));
    cmcCellObj& cell = *GetCellId(dc, row).cell;
    bool marked = IsCellMarked(col, row);
    // A kFlagT cell on the current row counts as marked when the start of its span is marked.
    if (!marked && (cell.flags & cmcCellObj::kFlagT) && row == CurrentRow()) {
        int32_t start = dc;
        marked = FindSpanStart(start, row) && IsCellMarked(start, row);
    }

    SheetPainter::Look look;
    look.marked = marked;
    look.printing = d_->printer_ != nullptr;
    look.active = d_->grid_->hasFocus() || d_->listMode_;
    look.editing = EditorVisible();
    const SheetPainter::Owner owner = [&](CellCanvas& canvas, const CellRect& r, bool isMarked) {
        SheetPainter::Answer answer;
        // An empty cell shows its caption without calling the owner.
        if (d_->IsEmptyCell(cell)) {
            answer.text = cell.GetCaption();
            return answer;
        }
        // drawRequest_ is reused for every cell. The error and warning flags are cleared after
        // they are read, so the next cell starts clean.
        d_->PrepareDrawRequest(d_->drawRequest_, cell, canvas, r);
        d_->drawRequest_.markFlags.isCurrent = isMarked;
        d_->CallOwner(d_->drawRequest_, 0);
        answer.text = d_->drawRequest_.displayText;
        answer.error = d_->drawRequest_.markFlags.error;
        answer.warning = d_->drawRequest_.markFlags.warning;
        answer.markPosition = d_->drawRequest_.markPosition;
        d_->drawRequest_.markFlags.error = d_->drawRequest_.markFlags.warning = false;
        return answer;
    };
    // The painter gets both the cell's own rect and the spanning rect, so that each cell draws its
    // part of the shared text.
    SheetPainter(d_->grid_->palette(), d_->sheetPanel_->font(), d_->lineHeight_, d_->scale_, d_->images_)
        .Draw(painter, cellRect, rect, cell, d_->baseCell_->font.get(), look, owner);
}
