// A technician on an LTR and on a P25 radio read over the cable: a channel's
// power set to High with the keys, Write to radio, and the radio read back.
// The busy lockout beside it is what it was all along: on the sheet after
// the pick, in the radio's memory after the write, and on the sheet after
// the read back; the power is High in both.
#include "adjust/AdjustImagePasses.h"
#include "adjust/AdjustRecords.h"
#include "adjust/AdjustVocabulary.h"
#include "cells/CellEngine.h"
#include "cells/CellHost.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/ModelClass.h"
#include "image/ImageLayout.h"
#include "tests/adjust/AdjustDocumentFixture.h"
#include "tests/adjust_ui/AdjustMainFixture.h"
#include "tools/radiosim/RadioSim.h"
#include "ui/ProgramPopupOpener.h"
#include "ui/TForm1.h"
#include "ui/cuiFlector.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kChannelX = 82512;

class AdjustPowerWriteTest : public adjwintest::AdjustMainFixture,
                             public ::testing::WithParamInterface<int32_t> {
protected:
    void Settle() {
        scheduler_.Advance(300);
        QApplication::processEvents();
    }
    // The link's jobs to their end, the window's tasks after each.
    void Run() {
        for (int round = 0; round < 40; ++round) {
            for (int t = 0; t < 60000 && Doc().CloneManager().IsBusy(); t += 2) {
                sim_.Pump();
                scheduler_.Advance(2);
            }
            Settle();
        }
        ASSERT_FALSE(Doc().CloneManager().IsBusy());
    }
    std::string Shown(cuiSheet& sheet, int32_t col, int32_t row) {
        cmcCellCapsule request;
        sheet.PrepareRequest(col, row, request);
        Engine().Execute(request, 0);
        return request.displayText;
    }
    static int32_t ColumnOf(cuiSheet& sheet, int32_t row, const char* cell) {
        const int32_t id = adj::AdjustCellVocabulary().CellIndex(cell);
        for (int32_t c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, row).cellId == id) return c;
        return -1;
    }
    // The first channel of the open bank, as the sheet shows it after a read.
    cuiSheet& FirstBank(adj::indMainAdj& app) {
        app.OpenSheet(adjtest::BankSheetLink(0));
        Settle();
        cuiSheet& sheet = *app.Sheet();
        sheet.Grid()->setFocus();
        return sheet;
    }
    // The radio's memory after the write, its tables unpacked.
    cmcEeprom RadioTables() {
        cmcEeprom image;
        image.SetSize(layout::kImageSize);
        image.Write(0, sim_.Memory().data(), static_cast<int32_t>(sim_.Memory().size()));
        adj::UnpackDynamicArea(image);
        return image;
    }

    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    radiosim::RadioSim sim_;
};

TEST_P(AdjustPowerWriteTest, PowerHighWrittenAndReadBackLeavesTheBusyLockout) {
    const int32_t model = GetParam();
    adj::indMainAdj& app = StartAdjust();
    gEnviron->ModelType = model;
    TForm1 form(app);
    form.resize(1000, 600);
    form.show();
    QApplication::setActiveWindow(&form);
    Settle();
    HoldStartupData(sim_, model);
    LinkRadio(sim_);
    AdjustDoc().CloneRead();
    Run();
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;

    cuiSheet& sheet = FirstBank(app);
    const int32_t row = sheet.FirstSelectableRow();
    const int32_t power = ColumnOf(sheet, row, "CL_Mch_RfPo");
    const int32_t lockout = ColumnOf(sheet, row, "CL_Mch_Lockout");
    ASSERT_GE(power, 0);
    ASSERT_GE(lockout, 0);
    const int32_t channel = sheet.GetCell(power, row).index;
    const std::string lockoutWas = Shown(sheet, lockout, row);
    ASSERT_FALSE(lockoutWas.empty());
    const uint8_t* x = Doc().WorkingImage().Data() + kChannelX + 22 * channel;
    const uint8_t lockoutBits[] = {static_cast<uint8_t>(x[0] & 0x0C), static_cast<uint8_t>(x[17] & 0x07)};

    // Enter on the power opens its list; the keys walk it to "High".
    sheet.Grid()->SetLeftCol(power);
    sheet.SetCurrentCell(power, row);
    QTest::keyClick(sheet.Grid(), Qt::Key_Return);
    auto* popups = dynamic_cast<ProgramPopupOpener*>(&Engine().Host().Popups());
    ASSERT_NE(popups, nullptr);
    cuiFlector* list = popups->LastOpened();
    ASSERT_NE(list, nullptr);
    cuiSheet& items = *list->Sheet();
    QTest::keyClick(items.Grid(), Qt::Key_Home);
    for (int step = 0; step < 8 && Shown(items, items.Grid()->Col(), items.Grid()->Row()) != "High"; ++step)
        QTest::keyClick(items.Grid(), Qt::Key_Down);
    ASSERT_EQ(Shown(items, items.Grid()->Col(), items.Grid()->Row()), "High");
    QTest::keyClick(items.Grid(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(Shown(sheet, power, row), "High");
    EXPECT_EQ(Shown(sheet, lockout, row), lockoutWas);
    const int32_t highBits = x[0] & 0x03;

    // Write to radio, from the menu.
    QAction* write = nullptr;
    for (QAction* action : form.findChildren<QAction*>())
        if (action->text() == QStringLiteral("&Write to radio")) write = action;
    ASSERT_NE(write, nullptr);
    boxes_.Expect(Text("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
    boxes_.Expect(Text("GI_Mess_CloneWrite_Succeeded"), plat::IDOK);
    write->trigger();
    Run();
    EXPECT_EQ(boxes_.Log().size(), 2u);
    const cmcEeprom radio = RadioTables();
    const uint8_t* written = radio.Data() + kChannelX + 22 * channel;
    EXPECT_EQ(written[0] & 0x03, highBits) << "the power went out";
    EXPECT_EQ(written[0] & 0x0C, lockoutBits[0]);
    EXPECT_EQ(written[17] & 0x07, lockoutBits[1]);

    // Read back from the radio: the sheet shows what was written.
    AdjustDoc().CloneRead();
    Run();
    EXPECT_EQ(boxes_.Log().size(), 2u);
    cuiSheet& again = FirstBank(app);
    EXPECT_EQ(Shown(again, power, row), "High");
    EXPECT_EQ(Shown(again, lockout, row), lockoutWas);
}

// The LTR and the P25 handheld.
INSTANTIATE_TEST_SUITE_P(Models, AdjustPowerWriteTest, ::testing::Values(1, 2));

} // namespace
