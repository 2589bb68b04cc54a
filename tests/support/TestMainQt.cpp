/*
 * Runs the Qt test binary: it uses the offscreen platform unless QT_QPA_PLATFORM is already set,
 * makes fatal errors throw, and installs Qt's key state. It then starts gtest with a process state
 * check on the printer slot.
 */
#include "platform/Fatal.h"
#include "platform/QtPrinter.h"
#include "platform/QtServices.h"
#include "tests/support/ProcessStateCheck.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    plat::SetFatalHandler(plat::ThrowingFatalHandler);
    // Widgets see Shift as the events QTest sends have it.
    plat::QtKeyState keys;
    plat::SetKeyState(&keys);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallProcessStateCheck({testsupport::ExchangedSlot("the printer", &plat::SetPrinter)});
    return RUN_ALL_TESTS();
}
