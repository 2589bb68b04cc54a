#include "ui/FormInputGate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

// While a box holds the application, the held input waits; it is looked at again this often.
constexpr int kBlockedRetryMs = 50;

} // namespace

FormInputGate::FormInputGate(QWidget* form, Judge judge) : form_(form), judge_(std::move(judge)) {
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

FormInputGate::~FormInputGate() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool FormInputGate::IsInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

bool FormInputGate::IsPress(const QEvent& event) {
    return event.type() == QEvent::KeyPress || event.type() == QEvent::MouseButtonPress ||
           event.type() == QEvent::MouseButtonDblClick;
}

bool FormInputGate::IsRepeat(const QKeyEvent& key) const {
    if (key.isAutoRepeat()) return true;
    return key.type() == QEvent::KeyPress && key.spontaneous() && key.timestamp() != 0 &&
           key.timestamp() == releasedAt_ && key.key() == releasedKey_;
}

void FormInputGate::DropRepeats(int key) {
    std::erase_if(waiting_, [key](const Held& held) { return held.repeat && held.key == key; });
}

bool FormInputGate::eventFilter(QObject* watched, QEvent* event) {
    if (!form_) return false;
    if (watched == form_ && event->type() == QEvent::EnabledChange) {
        if (form_->isEnabled() && !waiting_.empty()) ScheduleDelivery(0);
        return false;
    }
    if (!IsInput(*event)) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != form_) return false;
    // What a held event sets off on its way (a key passed on to the parents,
    // a click to the widget's parents) is part of it.
    if (delivering_ > 0 && !event->spontaneous()) return false;
    const bool isKey = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    const auto* key = isKey ? static_cast<const QKeyEvent*>(event) : nullptr;
    const bool repeat = key && IsRepeat(*key);
    Turn turn = judge_ ? judge_(*widget, *event) : Turn::Now;
    if (key && key->type() == QEvent::KeyRelease && key->spontaneous() && key->timestamp() != 0) {
        releasedKey_ = key->key();
        releasedAt_ = key->timestamp();
    }
    if (turn == Turn::Now && !waiting_.empty()) turn = Turn::Later;
    switch (turn) {
    case Turn::Now:
        return false;
    case Turn::Swallow:
        return true;
    case Turn::Later:
        // A newer repeat of a held key takes the place of the one waiting;
        // the key's release leaves none to come after it.
        if (key && repeat && key->type() == QEvent::KeyPress)
            for (Held& held : waiting_)
                if (held.key == key->key() && held.event->type() == QEvent::KeyRelease &&
                    static_cast<const QKeyEvent&>(*held.event).timestamp() == key->timestamp())
                    held.repeat = true; // the release of the pair, not told as a repeat when it came
        if (key && (repeat || key->type() == QEvent::KeyRelease)) DropRepeats(key->key());
        waiting_.push_back({std::unique_ptr<QEvent>(event->clone()), widget, key ? key->key() : 0, repeat});
        if (form_->isEnabled()) ScheduleDelivery(0);
        return true;
    }
    return false;
}

void FormInputGate::ScheduleDelivery(int delayMs) {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(delayMs, this, [this] {
        scheduled_ = false;
        Deliver();
    });
}

void FormInputGate::Deliver() {
    // A held key that opened a box is still being delivered: the rest waits for it.
    if (delivering_ > 0) return;
    while (!waiting_.empty() && form_) {
        if (!form_->isEnabled()) return; // the form's next enabling delivers the rest
        if (QApplication::activeModalWidget()) {
            ScheduleDelivery(kBlockedRetryMs);
            return;
        }
        Held held = std::move(waiting_.front());
        waiting_.pop_front();
        ++delivering_;
        DeliverOne(held);
        --delivering_;
    }
}

void FormInputGate::DeliverOne(Held& held) {
    QEvent& event = *held.event;
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        // The keyboard may have moved since (a key before it opened an editor).
        QWidget* to = form_->focusWidget() ? form_->focusWidget() : form_.data();
        QCoreApplication::sendEvent(to, &event);
        return;
    }
    auto& mouse = static_cast<QMouseEvent&>(event);
    QWidget* to = held.receiver;
    QPointF local = mouse.position();
    if (!to) {
        // The widget went (a sheet closed and reopened): the click goes to what lies there now.
        to = QApplication::widgetAt(mouse.globalPosition().toPoint());
        if (!to || to->window() != form_) return;
        local = to->mapFromGlobal(mouse.globalPosition());
    }
    if (event.type() == QEvent::MouseButtonPress) {
        // As a click from the window system does: the keyboard goes where the user clicked.
        for (QWidget* w = to; w && w != form_; w = w->parentWidget())
            if ((w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus && w->isEnabled()) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
    }
    QMouseEvent again(event.type(), local, mouse.scenePosition(), mouse.globalPosition(), mouse.button(),
                      mouse.buttons(), mouse.modifiers(), mouse.pointingDevice());
    QCoreApplication::sendEvent(to, &again);
}
