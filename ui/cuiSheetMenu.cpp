// The sheet's pop-up menu: the current cell's menu, announced to the main
// menu's edit item, and its commands sent to the cell.
#include "ui/cuiSheet.h"

#include "ui/cuiSheetState.h"

#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

void cuiSheet::AnnounceCell(int32_t col, int32_t row, bool force) {
    if (!d_->grid_ || !d_->grid_->hasFocus() || !d_->InGrid(col, row)) return;
    // A cell is announced as it is chosen, before the grid makes it current;
    // the items' states ask for the current cell, so they are judged again
    // once it is.
    const bool current = col == CurrentCol() && row == CurrentRow();
    if (col == d_->announcedCol_ && row == d_->announcedRow_ && !force &&
        (d_->announcedWhileCurrent_ || !current))
        return;
    d_->announcedCol_ = col;
    d_->announcedRow_ = row;
    d_->announcedWhileCurrent_ = current;
    const std::string* name = GetCell(col, row).GetPopupMenu();
    const bool keep = !force && (!name || *name == d_->lastMenuName_);
    if (!keep) {
        d_->lastMenuName_ = name ? *name : std::string();
        d_->popupItems_.reset();
        if (gEvMan) gEvMan->Send(evClearMenuItems, 0, EditMenuCommand());
        if (name) {
            d_->popupItems_ = std::make_unique<cuiMenu>(d_->engine_, d_->popup_, d_->texts_, *name,
                                                        [this](QAction* item) { OnItemClick(item); });
            d_->popupItems_->SetRequestOwner(d_->grid_, this);
            d_->popupItems_->Build();
            // The grid takes the items too, so that their short-cuts act
            // while the menu is closed.
            const QList<QAction*> top = d_->popup_->actions();
            std::vector<QAction*> pending(top.begin(), top.end());
            while (!pending.empty()) {
                QAction* a = pending.back();
                pending.pop_back();
                d_->grid_->addAction(a);
                if (QMenu* sub = a->menu())
                    for (QAction* s : sub->actions())
                        pending.push_back(s);
            }
            if (gEvMan)
                gEvMan->SendText(evBuildMenuItems, cuiMenu::BusId(d_->popupItems_.get()), EditMenuCommand(),
                                 *name);
        }
    }
    if (gEvMan) gEvMan->Send(evUpdateMenus);
}

void cuiSheet::OnItemClick(QAction* item) {
    if (const cmcCellObj* cell = cuiMenu::CellOf(item)) SendEdit(CurrentCol(), CurrentRow(), 0, cell->cellId);
}

void cuiSheet::PopUpAt(const QPoint& globalPos) {
    if (d_->popup_ && !d_->popup_->actions().isEmpty()) d_->popup_->popup(globalPos);
}

void cuiSheet::OnFocus(bool gained) {
    if (gained) {
        AnnounceCell(CurrentCol(), CurrentRow(), true);
    } else {
        d_->popupItems_.reset();
        if (gEvMan) {
            gEvMan->Send(evClearMenuItems, 0, EditMenuCommand());
            gEvMan->Send(evUpdateMenus);
        }
    }
    d_->marks_.RedrawMarked();
}

void cuiSheet::OnContextPopup(QContextMenuEvent& event) {
    // A right click has popped the menu up already, at its own press.
    if (event.reason() == QContextMenuEvent::Mouse) return;
    const QRect rect = d_->grid_->CellRect(CurrentCol(), CurrentRow());
    const QPoint at = rect.isEmpty() ? QPoint(0, 0) : rect.bottomLeft();
    PopUpAt(d_->grid_->viewport()->mapToGlobal(at));
}

bool cuiSheet::State::OwnsMenu(intptr_t busId) const {
    if (!popup_ || busId == 0) return false;
    if (busId == cuiMenu::BusId(popup_.data())) return true;
    // Items of sub-menus ask for their own menu.
    const QList<QMenu*> subs = popup_->findChildren<QMenu*>();
    return std::any_of(subs.begin(), subs.end(),
                       [busId](const QMenu* m) { return cuiMenu::BusId(m) == busId; });
}
