#pragma once
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

// The user's keys and clicks on a main form, seen before any widget of the
// form sees them. A judge says of each whether it goes through at once, waits
// until the form takes input again, or is swallowed (the judge says why where
// it wants to). What waits is handed to the form in the order it came once
// the form is enabled again: a key to the widget that then has the form's
// keyboard, a click to the widget it was made on. While anything waits, what
// comes after it waits too, so that nothing overtakes what was typed before.
//
// A key held down is the user's one key, not a row of presses: of its
// repeats at most the latest waits, and its release drops that one, so the
// form stops acting on the key once it is let go. Typed keys all wait.
class FormInputGate : public QObject {
public:
    enum class Turn { Now, Later, Swallow };
    using Judge = std::function<Turn(QWidget& receiver, const QEvent& event)>;

    // Watches every key and button event of the application for the form's widgets.
    FormInputGate(QWidget* form, Judge judge);
    ~FormInputGate() override;
    FormInputGate(const FormInputGate&) = delete;
    FormInputGate& operator=(const FormInputGate&) = delete;

    // Whether the event is one the gate judges: a key or a mouse button going down or up.
    static bool IsInput(const QEvent& event);
    // A key or a button going down: what the user means as an action.
    static bool IsPress(const QEvent& event);

    // Keys and clicks waiting for the form.
    size_t Waiting() const { return waiting_.size(); }
    // Whether a key event is the window system's repeat of a key held down.
    // The X server repeats a held key as a release and a press of one
    // timestamp; where the press is not in yet when the release is read, the
    // pair is not told as a repeat, and the press is known by its timestamp.
    bool IsRepeat(const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        std::unique_ptr<QEvent> event;
        QPointer<QWidget> receiver;
        int key = 0;         // a key event's key, else 0
        bool repeat = false; // the key's repeat while held down
    };
    // Drops the waiting repeats of the key.
    void DropRepeats(int key);
    void ScheduleDelivery(int delayMs);
    void Deliver();
    void DeliverOne(Held& held);

    QPointer<QWidget> form_;
    Judge judge_;
    std::deque<Held> waiting_;
    // Inside the delivery of a held event: what it sets off is the form's own.
    int delivering_ = 0;
    bool scheduled_ = false;
    // The window system's last release of a key: its key and timestamp.
    int releasedKey_ = 0;
    uint64_t releasedAt_ = 0;
};
