// A main form's input while the form is locked for a moment: what the gate
// keeps reaches the form in order once it is free, what it swallows never
// does; and the keyboard goes back where it was, unless a widget took it
// back by itself.
#include "ui/FormInputGate.h"
#include "ui/FocusReturn.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class FormInputGateTest : public ::testing::Test {
protected:
    FormInputGateTest() {
        auto* layout = new QVBoxLayout(&form_);
        edit_ = new QLineEdit(&form_);
        other_ = new QLineEdit(&form_);
        button_ = new QPushButton(QStringLiteral("Go"), &form_);
        layout->addWidget(edit_);
        layout->addWidget(other_);
        layout->addWidget(button_);
        QObject::connect(button_, &QPushButton::clicked, [this] { ++clicks_; });
        form_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form_));
        form_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form_));
        edit_->setFocus();
    }
    // Keys typed at the form as the window system gives them to a locked one.
    void Type(const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c.toLatin1() - 'a'), Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c.toLatin1() - 'a'), Qt::NoModifier,
                              QString(c));
            QWidget* to = form_.focusWidget() ? form_.focusWidget() : &form_;
            QApplication::sendEvent(to, &press);
            QApplication::sendEvent(to, &release);
        }
    }

    QWidget form_;
    QLineEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
    QPushButton* button_ = nullptr;
    int clicks_ = 0;
    FormInputGate::Turn turn_ = FormInputGate::Turn::Later;
    FormInputGate gate_{&form_, [this](QWidget&, const QEvent&) { return turn_; }};
};

TEST_F(FormInputGateTest, WhatWaitsReachesTheFormInOrderOnceItIsFree) {
    FocusReturn focus;
    focus.Keep(&form_);
    form_.setEnabled(false);
    Type("ab");
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(gate_.Waiting(), 6u) << "three presses and their releases";
    EXPECT_EQ(clicks_, 0);
    EXPECT_EQ(edit_->text(), QString());
    EXPECT_EQ(clicks_, 0);

    form_.setEnabled(true);
    focus.Restore(&form_);
    // While the first keys wait, what the form would take at once waits behind them.
    turn_ = FormInputGate::Turn::Now;
    Type("c");
    EXPECT_EQ(gate_.Waiting(), 8u);
    QApplication::processEvents();
    EXPECT_EQ(gate_.Waiting(), 0u);
    // The click came between the keys: the last key followed it to the button.
    EXPECT_EQ(edit_->text(), QStringLiteral("ab"));
    EXPECT_EQ(clicks_, 1) << "the click on the button, once";
    EXPECT_EQ(form_.focusWidget(), button_) << "the keyboard went where the user clicked";
}

TEST_F(FormInputGateTest, AKeyGoesWhereTheKeyboardIsWhenItIsHandedOver) {
    form_.setEnabled(false);
    Type("x");
    form_.setEnabled(true);
    other_->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(other_->text(), QStringLiteral("x"));
    EXPECT_EQ(edit_->text(), QString());
}

TEST_F(FormInputGateTest, WhatIsSwallowedNeverComes) {
    turn_ = FormInputGate::Turn::Swallow;
    Type("no");
    QTest::mouseClick(button_, Qt::LeftButton);
    turn_ = FormInputGate::Turn::Now;
    QApplication::processEvents();
    EXPECT_EQ(gate_.Waiting(), 0u);
    EXPECT_EQ(edit_->text(), QString());
    EXPECT_EQ(clicks_, 0);
    edit_->setFocus();
    Type("ok");
    EXPECT_EQ(edit_->text(), QStringLiteral("ok"));
}

// A key held down while the form is locked: of its repeats at most the
// latest waits, its release drops that one, and typed keys all wait.
TEST_F(FormInputGateTest, AHeldKeyStopsWhenLetGoTypedKeysAllCome) {
    struct Case {
        const char* name;
        // a letter: typed (press and release); upper case: held down, the server
        // repeating it as a release and a press; '-': the held key let go
        const char* keys;
        const char* landed;
        size_t waiting;
    };
    const Case cases[] = {
        {"held, still down when the form is free", "A", "aa", 2},
        {"held and let go while locked", "A-", "a", 2},
        {"held, let go, then typed", "A-bc", "abc", 6},
        {"typed, then held", "bA", "baa", 4},
        {"typed while locked", "abca", "abca", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit_->clear();
        edit_->setFocus();
        form_.setEnabled(false);
        int held = 0;
        const auto send = [this](QEvent::Type type, int key, bool repeat) {
            const QString text = QString(QChar('a' + (key - Qt::Key_A)));
            QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
            QApplication::sendEvent(form_.focusWidget() ? form_.focusWidget() : &form_, &event);
        };
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '-') {
                send(QEvent::KeyRelease, held, false);
                held = 0;
            } else if (*k >= 'A' && *k <= 'Z') {
                held = Qt::Key_A + (*k - 'A');
                send(QEvent::KeyPress, held, false);
                for (int repeat = 0; repeat < 6; ++repeat) {
                    send(QEvent::KeyRelease, held, true);
                    send(QEvent::KeyPress, held, true);
                }
            } else {
                send(QEvent::KeyPress, Qt::Key_A + (*k - 'a'), false);
                send(QEvent::KeyRelease, Qt::Key_A + (*k - 'a'), false);
            }
        }
        EXPECT_EQ(gate_.Waiting(), c.waiting);
        form_.setEnabled(true);
        edit_->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(gate_.Waiting(), 0u);
        EXPECT_EQ(edit_->text(), QString::fromLatin1(c.landed));
        if (held) send(QEvent::KeyRelease, held, false);
        QApplication::processEvents();
    }
}

TEST(FocusReturn, GivesTheKeyboardBackUnlessAWidgetTookItBackItself) {
    for (const bool tookItBack : {false, true}) {
        SCOPED_TRACE(tookItBack ? "a widget took it back" : "none took it back");
        QWidget window;
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        second->move(0, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
        FocusReturn focus;
        focus.Keep(&window);
        window.setEnabled(false);
        EXPECT_EQ(window.focusWidget(), nullptr) << "a locked window has no keyboard";
        window.setEnabled(true);
        if (tookItBack) second->setFocus();
        focus.Restore(&window);
        EXPECT_EQ(window.focusWidget(), tookItBack ? second : first);
    }
}

} // namespace
