/*
 * Shows a small tool window with a sunken progress bar while a clone runs, and disables the main
 * form while it is open. Open stores the span source and builds the window. The paint box reads
 * the source through a pointer to the stored member, asking it for spans at the box's width on
 * every paint. Repaint paints at once, and Close hides and deletes the window. SetMainFormEnabled
 * saves the main form's focus on disabling and restores focus and activation on enabling.
 */
#include "ui/CloneProgressWindow.h"

#include "ui/CenterOverForm.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace {

// The paint box: fills what the clone manager's bar asks for, in the palette's colours.
class ProgressPaintBox : public QWidget {
public:
    ProgressPaintBox(QWidget* parent, const CloneProgressView::SpanSource* source)
        : QWidget(parent), source_(source) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // An empty source paints nothing.
        if (!*source_) return;
        for (const ProgressSpan& span : (*source_)(width())) {
            // Only kProgressFilled takes the highlight colour; every other span is drawn in the
            // base colour.
            const QColor colour = span.colour == kProgressFilled ? palette().color(QPalette::Highlight)
                                                                 : palette().color(QPalette::Base);
            painter.fillRect(span.left, 0, span.width, height(), colour);
        }
    }

private:
    const CloneProgressView::SpanSource* source_;
};

} // namespace

CloneProgressWindow::CloneProgressWindow(QWidget* mainForm) : mainForm_(mainForm) {}

CloneProgressWindow::~CloneProgressWindow() {
    Close();
}

void CloneProgressWindow::Open(SpanSource source) {
    // A second Open while the window is shown is ignored and keeps the first source.
    if (IsOpen()) return;
    source_ = std::move(source);
    // Without a parent: disabling the main form must not disable this window with it.
    auto* form = new QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    form->setWindowTitle(QStringLiteral("Cloning"));
    auto* panel = new QFrame(form);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(kBevel);
    const int panelWidth = kBarWidth + 2 * kBevel;
    const int panelHeight = kBarHeight + 2 * kBevel;
    panel->setGeometry(16, 8, panelWidth, panelHeight);
    // The box gets the member's address, so it sees source_ as stored here.
    auto* box = new ProgressPaintBox(panel, &source_);
    box->setGeometry(kBevel, kBevel, kBarWidth, kBarHeight);
    // The panel sits 16 pixels in from the left, so the width leaves 16 on each side; the height
    // leaves 8 above and 24 below.
    form->setFixedSize(panelWidth + 32, panelHeight + 32);

    CenterOverForm(*form, mainForm_);
    form_ = form;
    panel_ = panel;
    paintBox_ = box;
    form->show();
    SetMainFormEnabled(false);
}

void CloneProgressWindow::Close() {
    if (form_) {
        form_->hide();
        // Deleting the form also deletes the panel and the paint box, which are its Qt children.
        delete form_.data();
    }
}

void CloneProgressWindow::Repaint() {
    if (paintBox_) paintBox_->repaint();
}

void CloneProgressWindow::SetMainFormEnabled(bool enabled) {
    if (!mainForm_) return;
    // Focus is saved before disabling, because disabling the form takes the focus away.
    if (!enabled) focus_.Keep(mainForm_);
    mainForm_->setEnabled(enabled);
    if (enabled) {
        // A window of the program's the user turned to meanwhile (the A/D
        // monitor opened as its read began) keeps the keyboard.
        const QWidget* active = QApplication::activeWindow();
        if (!active || active == mainForm_->window() || active == form_) mainForm_->activateWindow();
        // Without a focusFallback_ set, Restore is given null as its fallback.
        focus_.Restore(mainForm_, focusFallback_ ? focusFallback_() : nullptr);
    }
}
