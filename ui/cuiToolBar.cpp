/*
 * Builds a tool bar of buttons from numbered text lines, each parsed as a cell on top of a shared
 * basic cell. Captions "-" and "/" become gaps, and "/" also ends a row. Each other button carries
 * a raw pointer to its cell, which cells_ owns, in a widget property. A click runs the caller's
 * handler, or else sends Enter to the cell through the engine. The bar listens on the event bus
 * from construction to destruction, and evUpdateToolBar triggers Refresh. Refresh executes each
 * cell and copies its pressed and greyed flags and its image onto the button.
 */
#include "ui/cuiToolBar.h"

#include "cells/CellEngine.h"
#include "cells/CellFrame.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "platform/QtText.h"

#include <QLayout>
#include <QPainter>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// The cell property holds the cell as void*, and the image property holds the image index the
// button shows.
constexpr const char* kCellProperty = "tolvaneCell";
constexpr const char* kImageProperty = "tolvaneImage";
// A gap that ends its row.
constexpr const char* kRowEndProperty = "tolvaneRowEnd";

// Widths are in pixels; kIndent is the layout's left margin.
constexpr int kGapWidth = 8;
constexpr int kRowEndWidth = 1;
constexpr int kIndent = 4;

// Bits of a cell's flags2 that Refresh reads after executing the cell.
constexpr uint8_t kPressed = CellFrame::kMenuChecked;
constexpr uint8_t kGreyed = CellFrame::kMenuDisabled;

// The picture of an image index; none outside the list.
QIcon ImageAt(const QList<QIcon>* images, int32_t index) {
    // A null list or an out-of-range index, such as -1, gives an empty icon.
    return images && index >= 0 && index < images->size() ? images->at(index) : QIcon();
}

// Buttons left to right in rows. A row ends after a row-end gap, and, while
// the bar wraps by itself, where the next button would pass the right edge.
class RowLayout : public QLayout {
public:
    explicit RowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(kIndent, 2, 2, 2); }
    // Deletes the layout items; the widgets remain children of the bar.
    ~RowLayout() override {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }

    // invalidate makes the next geometry pass rearrange the buttons.
    void SetWrapping(bool on) {
        wrapping_ = on;
        invalidate();
    }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return static_cast<int>(items_.size()); }
    // QList::value gives null past the end, as QLayout::itemAt requires.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // With wrapping on, the height depends on the width; Arrange only measures here.
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false).height(); }
    // The width is practically unbounded, so only row-end gaps start new rows in the hint.
    QSize sizeHint() const override { return Arrange(QRect(0, 0, QWIDGETSIZE_MAX, 0), false); }
    // The largest single item plus the margins, since wrapping can put each item in its own row.
    QSize minimumSize() const override {
        QSize size;
        for (QLayoutItem* item : items_)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

private:
    // Places the items (or only measures) and returns the size they take.
    QSize Arrange(const QRect& rect, bool place) const {
        const QRect area = rect.marginsRemoved(contentsMargins());
        int x = area.x();
        int y = area.y();
        int rowHeight = 0;
        int widest = 0;
        for (QLayoutItem* item : items_) {
            const QSize size = item->sizeHint();
            // A button that starts a row is never moved down, so one wider than the area is still
            // placed. right() is x + width - 1, hence the +1. With area x 4 and width 100, right()
            // is 103; a 16-wide button at x 90 reaches 106 > 104 and wraps.
            if (wrapping_ && x > area.x() && x + size.width() > area.right() + 1) {
                y += rowHeight;
                x = area.x();
                rowHeight = 0;
            }
            if (place) item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width();
            widest = std::max(widest, x - area.x());
            rowHeight = std::max(rowHeight, size.height());
            QWidget* widget = item->widget();
            // A row-end gap breaks the row whether or not wrapping is on.
            if (widget && widget->property(kRowEndProperty).toBool()) {
                y += rowHeight;
                x = area.x();
                rowHeight = 0;
            }
        }
        const QMargins m = contentsMargins();
        // The height is the last row's bottom measured from the area's top, plus the margins; with
        // no items it is the margins alone.
        return QSize(widest + m.left() + m.right(), y + rowHeight - area.y() + m.top() + m.bottom());
    }

    QList<QLayoutItem*> items_;
    bool wrapping_ = true;
};

// The bar draws only its top edge, the line that parts it from the menu.
class BarWidget : public QWidget {
public:
    explicit BarWidget(QWidget* parent) : QWidget(parent) {}

protected:
    // Mid at y 0 over Light at y 1 draws the parting line.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

} // namespace

cuiToolBar::cuiToolBar(const CellEngine& engine, QWidget* owner, cmcGTex& texts, const std::string& key,
                       const QList<QIcon>* images)
    : engine_(engine), texts_(texts), key_(key), images_(images) {
    auto* bar = new BarWidget(owner);
    bar->setObjectName(plat::ToQString(key));
    // The layout installs itself on the bar through its parent.
    new RowLayout(bar);
    bar_ = bar;
    // The static handler gets this back as user.
    if (gEvMan) gEvMan->AddListener(&cuiToolBar::OnEvent, this);
}

cuiToolBar::~cuiToolBar() {
    // Leaving the bus first keeps events from reaching a toolbar being destroyed.
    if (gEvMan) gEvMan->RemoveListener(&cuiToolBar::OnEvent, this);
    // The buttons carry the cells freed here.
    delete bar_.data();
}

QWidget* cuiToolBar::Bar() const {
    return bar_;
}

// Gaps are QToolButtons too, so they are included; without a bar the list is empty.
std::vector<QToolButton*> cuiToolBar::Buttons() const {
    std::vector<QToolButton*> buttons;
    if (!bar_) return buttons;
    QLayout* layout = bar_->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (auto* button = qobject_cast<QToolButton*>(layout->itemAt(i)->widget())) buttons.push_back(button);
    return buttons;
}

// Null for gaps and for buttons that Build has cut off.
cmcCellObj* cuiToolBar::CellOf(const QToolButton* button) {
    if (!button) return nullptr;
    return static_cast<cmcCellObj*>(button->property(kCellProperty).value<void*>());
}

void cuiToolBar::Build(ClickHandler onClick) {
    if (!bar_) return;
    // A second build replaces the buttons: the cells of the first go with it.
    // A button may be the one whose click is running, so it goes later,
    // cut off from its cell now.
    auto* layout = static_cast<RowLayout*>(bar_->layout());
    for (QToolButton* button : Buttons()) {
        // Dropping the click connection and the cell property means nothing reaches the cell,
        // which cells_.clear() below frees. deleteLater lets a running click finish on a live
        // button.
        QObject::disconnect(button, nullptr, nullptr, nullptr);
        button->setProperty(kCellProperty, QVariant());
        layout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    // Restores wrapping; a row-end gap among the new lines turns it off again.
    layout->SetWrapping(true);

    const std::string body = key_ + "_Body";
    std::vector<std::string> lines;
    // Reads "<key>_Body" lines from 0 upward, stopping at the first missing line or the first line
    // starting with '#'.
    for (int n = 0;; ++n) {
        std::optional<std::string> line = texts_.TryGetTextLine(body, n);
        if (!line || line->starts_with('#')) break;
        lines.push_back(std::move(*line));
    }
    const CellVocabulary& words = engine_.Vocabulary();
    baseCell_ = std::make_unique<cmcCellObj>(words);
    // Each cell is parsed with this basic cell as its fourth argument; the basic cell is replaced
    // on every Build.
    baseCell_->Parse(words, texts_.GetTextLine(key_ + "_BasicCell", 0), nullptr, nullptr);
    cells_.clear();

    for (const std::string& line : lines) {
        // Gap lines get a cell in cells_ as well, but no button points at it.
        cmcCellObj* cell = cells_.emplace_back(std::make_unique<cmcCellObj>(words)).get();
        cell->Parse(words, line, nullptr, baseCell_.get());
        auto* button = new QToolButton(bar_);
        const std::string caption = cell->GetCaption();
        if (caption == "-" || caption == "/") {
            // A gap: no cell, so no refresh ever presses it.
            const bool rowEnd = caption == "/";
            // "/" is 1 pixel wide and "-" is 8.
            button->setFixedWidth(rowEnd ? kRowEndWidth : kGapWidth);
            button->setEnabled(false);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::NoFocus);
            button->setProperty(kRowEndProperty, rowEnd);
            // Once any "/" is present, rows break only at row-end gaps.
            if (rowEnd) layout->SetWrapping(false);
        } else {
            button->setProperty(kCellProperty, QVariant::fromValue(static_cast<void*>(cell)));
            // The recorded index lets Refresh set the icon only when the cell's image changes.
            button->setProperty(kImageProperty, cell->imageIndex);
            button->setIcon(ImageAt(images_, cell->imageIndex));
            button->setToolTip(plat::ToQString(caption));
            button->setFocusPolicy(Qt::NoFocus);
            // With bar_ as the context object, the connection ends with the bar. The captured cell
            // stays valid until the next Build disconnects the button.
            QObject::connect(button, &QToolButton::clicked, bar_, [this, cell, onClick] {
                if (onClick)
                    onClick(*cell);
                else
                    DefaultClick(*cell);
            });
        }
        layout->addWidget(button);
    }
}

// Executes each cell with edit 0 and no key, then reads its flags. A pressed cell makes its button
// checkable and checked; otherwise the button is neither. Gaps are unchecked and stay disabled.
void cuiToolBar::Refresh() {
    for (QToolButton* button : Buttons()) {
        cmcCellObj* cell = CellOf(button);
        if (!cell) {
            button->setCheckable(false);
            button->setChecked(false);
            continue;
        }
        cmcCellCapsule request;
        request.cell = cell;
        request.texts = &texts_;
        engine_.Execute(request, 0);
        const bool pressed = (cell->flags2 & kPressed) != 0;
        button->setCheckable(pressed);
        button->setChecked(pressed);
        button->setEnabled((cell->flags2 & kGreyed) == 0);
        // Compares against the index the button last showed.
        if (cell->imageIndex != button->property(kImageProperty).toInt()) {
            button->setProperty(kImageProperty, cell->imageIndex);
            button->setIcon(ImageAt(images_, cell->imageIndex));
        }
    }
}

// Sends kKeyEnter to the cell; used when Build got no click handler.
void cuiToolBar::DefaultClick(cmcCellObj& cell) {
    cmcCellCapsule request;
    request.cell = &cell;
    request.texts = &texts_;
    request.key = cmcCellCapsule::kKeyEnter;
    engine_.Execute(request, 0);
}

// Every other event type is ignored.
void cuiToolBar::OnEvent(void* user, const cmcEvent& ev) {
    if (ev.type == evUpdateToolBar) static_cast<cuiToolBar*>(user)->Refresh();
}
