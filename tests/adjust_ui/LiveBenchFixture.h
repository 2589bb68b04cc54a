#pragma once
// The adjustment program on the bench in real time: its own event loop and
// timers, the radio simulator on a thread of its own on the far side of a
// pseudo-terminal, and keys posted into the loop at a person's pace while
// the transfers run.
#include "adjust/AdjustAutomation.h"
#include "adjust/ui/AdjustMain.h"
#include "cells/CellEngine.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/Globals.h"
#include "foundation/indEnviron.h"
#include "platform/QtServices.h"
#include "tests/adjust_ui/AdjustMainFixture.h"
#include "tests/adjust_ui/BenchHelpers.h"
#include "tests/support/TempDir.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace adjwintest {

class LiveBenchFixture : public AdjustMainFixture {
protected:
    LiveBenchFixture() {
        plat::SetClock(&clock_);
        plat::SetTimers(&timers_);
        // Wakes the loop below often enough to see what the simulator's thread did.
        wake_.start(5);
    }
    ~LiveBenchFixture() override {
        pacer_.stop();
        form_.reset();
        window_.reset();
        sim_.Stop();
        plat::SetTimers(&scheduler_);
        plat::SetClock(&scheduler_);
    }

    adj::indMainAdj& StartOnBench(bool cable = true) {
        adj::indMainAdj& app = StartAdjust();
        form_ = std::make_unique<TForm1>(app);
        form_->resize(1000, 700);
        form_->show();
        QApplication::setActiveWindow(form_.get());
        HoldStartupData(sim_, gEnviron->ModelType);
        gEnviron->ComPort = 5;
        if (cable) PlugCable();
        RunFor(200);
        return app;
    }
    adj::AdjustAutomation& Automation() { return window_->Automation(); }
    void PlugCable() {
        ASSERT_TRUE(sim_.Open());
        ASSERT_FALSE(sim_.LinkAs(dir_.Path(), 5).empty());
        sim_.Start();
    }
    // The port goes with the simulator, as when the cable is pulled out.
    void PullCable() {
        sim_.Stop();
        sim_.Disappear();
    }

    // The event loop until done holds; false when it did not within ms.
    bool RunUntil(const std::function<bool()>& done, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return true;
    }
    void RunFor(int ms) {
        RunUntil([] { return false; }, ms);
    }
    bool LinkIdle() { return !Doc().CloneManager().IsBusy() && form_->isEnabled(); }
    bool ProcedureRunning() {
        const adj::AdjustState& s = Automation().State();
        return s.AdjustPhase != adj::AdjustPhaseCode::None ||
               s.PeakSearch != adj::AdjustAutomation::kPeakIdle ||
               s.TargetSearch != adj::AdjustAutomation::kSearchIdle;
    }

    // A key press and its release as the window system delivers them: each
    // waits its turn in the event loop, and goes to the widget that has the
    // main form's keyboard when the loop comes to it (the form itself while
    // none has), not to the one that had it when the key was typed; the loop
    // may run late, and a transfer may lock and free the form meanwhile. A
    // key held down repeats its press alone.
    void PostKey(Qt::Key key, bool repeat = false) {
        PostKeyEvent(QEvent::KeyPress, key, repeat);
        if (!repeat) PostKeyEvent(QEvent::KeyRelease, key, false);
    }
    void PostKeyEvent(QEvent::Type type, Qt::Key key, bool repeat) {
        const QString text = key == Qt::Key_Return                  ? QStringLiteral("\r")
                             : key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar('0' + (key - Qt::Key_0)))
                                                                    : QString();
        QMetaObject::invokeMethod(
            form_.get(),
            [this, type, key, text, repeat] {
                QWidget* to = form_->focusWidget() ? form_->focusWidget() : form_.get();
                QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
                QCoreApplication::sendEvent(to, &event);
            },
            Qt::QueuedConnection);
    }
    // The key every `every` ms, whatever the program is doing, until enough holds.
    void PressEvery(int every, Qt::Key key, std::function<bool()> enough, bool repeat = false) {
        pacer_.disconnect();
        QObject::connect(&pacer_, &QTimer::timeout, [this, key, repeat, enough = std::move(enough)] {
            if (enough()) {
                pacer_.stop();
                return;
            }
            PostKey(key, repeat);
            ++presses_;
        });
        pacer_.start(every);
    }

    // The keys and clicks of the X server itself (XTest, through xdotool, run
    // beside the event loop): only where the program shows on one.
    static bool OnXServer() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }
    // The window has the X server's keyboard.
    void TakeKeyboard(QWidget* window = nullptr) {
        if (!window) window = form_.get();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // xdotool with those words while the loop runs on; true once it ended well.
    bool XTest(const QStringList& words, int ms = 5000) {
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), words);
        if (!xdotool.waitForStarted(5000)) return false;
        const bool ended = RunUntil([&] { return xdotool.state() == QProcess::NotRunning; }, ms);
        if (!ended) xdotool.kill();
        xdotool.waitForFinished(1000);
        return ended && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
    }

    // A click on the tree's node of the sheet, once the link is free.
    cuiSheet& OpenByTree(const std::string& sheet) {
        EXPECT_TRUE(RunUntil([this] { return LinkIdle(); }, 5000));
        QTreeWidget* view = window_->Tree()->View();
        QTreeWidgetItem* node = window_->Tree()->FindNode(sheet);
        EXPECT_NE(node, nullptr) << sheet;
        view->scrollToItem(node);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
        EXPECT_TRUE(RunUntil([&] { return window_->Sheet() && window_->Sheet()->Name() == sheet; }, 5000));
        return *window_->Sheet();
    }
    // A click on the tool button of that tip, whatever the program is doing.
    void ClickTool(const char* tip) {
        for (QToolButton* b : window_->ToolBar()->findChildren<QToolButton*>())
            if (b->toolTip() == QString::fromLatin1(tip)) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no tool button " << tip;
    }
    // A click on the tree's node, whatever the program is doing.
    void ClickNode(const std::string& sheet) {
        QTreeWidget* view = window_->Tree()->View();
        QTreeWidgetItem* node = window_->Tree()->FindNode(sheet);
        ASSERT_NE(node, nullptr) << sheet;
        view->scrollToItem(node);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(node).center());
    }
    static std::pair<int32_t, int32_t> Find(cuiSheet& sheet, const std::string& name) {
        return FindCell(sheet, name);
    }
    void Click(cuiSheet& sheet, const std::string& name) {
        EXPECT_TRUE(RunUntil([this] { return LinkIdle(); }, 5000));
        const auto [c, r] = Find(sheet, name);
        QTest::mouseClick(sheet.Grid()->viewport(), Qt::LeftButton, {},
                          sheet.Grid()->CellRect(c, r).center());
        RunFor(20);
    }
    // The cell as the sheet draws it: its text and whether it is marked.
    cmcCellCapsule Drawn(cuiSheet& sheet, const std::string& name) {
        const auto [c, r] = Find(sheet, name);
        cmcCellCapsule request;
        sheet.PrepareRequest(c, r, request);
        Engine().Execute(request, 0);
        return request;
    }
    // The peak sweep Enter starts on the item's value, run to its end.
    void SweepToItsEnd(cuiSheet& sheet, const std::string& item) {
        Click(sheet, item);
        PostKey(Qt::Key_Return);
        ASSERT_TRUE(RunUntil(
            [this] { return Automation().State().PeakSearch != adj::AdjustAutomation::kPeakIdle; }, 5000));
        ASSERT_TRUE(RunUntil([this] { return !ProcedureRunning() && LinkIdle(); }, 120000));
    }

    plat::SteadyClock clock_;
    plat::QtTimerService timers_;
    QTimer wake_;
    QTimer pacer_;
    int presses_ = 0;
    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    radiosim::RadioSim sim_;
    std::unique_ptr<TForm1> form_;
};

} // namespace adjwintest
