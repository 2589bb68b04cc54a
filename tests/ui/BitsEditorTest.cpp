/*
 * Drives the bit-field editor that a channel's scan-list cell opens, with real clicks and keys,
 * and checks what reaches channel 0's scan field in the working image. Before each test the
 * fixture clears that field and opens the test sheet. The helpers read and write the field through
 * datCh, and map column k to the editor's check cell at grid column 2k - 1. OpenOver reuses the
 * request logged by a real opening, cancels that editor, then builds a fresh one over the same
 * cell with another range and kind.
 */
#include "cells/cmcCellObj.h"
#include "foundation/cmcEvMan.h"
#include "image/cmcEeprom.h"
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/QtCellCanvas.h"
#include "ui/cuiGrid.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace uitest;

namespace {

// The fixture sheet's scan-list cell of channel 0: lists 1 to 17, kind 3.
constexpr int kScanCol = 1;
// The editor's rows of labels and of check cells (an empty row above each).
constexpr int kLabelRow = 1;
constexpr int kCheckRow = 3;

class BitsEditorTest : public EditorFixture {
protected:
    // Each test starts from an empty scan field, so the lists it ticks are the only ones set.
    void SetUp() override {
        SetScan(0);
        Open("GI_Sheet_TEdit");
    }

    // Reads the stored field back through datCh rather than through the editor, so it shows only
    // what was committed.
    uint32_t Scan() {
        datCh ch(&Doc().WorkingImage());
        ch.Load(ModelClassOf(gEnviron->ModelType), 0);
        return ch.scanMember;
    }
    void SetScan(uint32_t lists) { SetScanIn(Doc().WorkingImage(), lists); }
    // Loads, changes and stores channel 0 of the current model's kind; on a copied image it builds
    // the image a commit should produce.
    static void SetScanIn(cmcEeprom& image, uint32_t lists) {
        datCh ch(&image);
        const int32_t kind = ModelClassOf(gEnviron->ModelType);
        ch.Load(kind, 0);
        ch.scanMember = lists;
        ch.Store(kind, 0);
    }
    // Scan list k (1..17) as the channel keeps it.
    static uint32_t List(int k) { return 1u << (17 - k); }

    cuiFBitsR& Editor() {
        EXPECT_TRUE(editors_.bits);
        return *editors_.bits;
    }
    // Column k's check cell, and its label above it.
    static int CheckCol(int k) { return 2 * k - 1; }
    // Clicks the centre of the check cell; with twice, a double-click follows the single click.
    void Click(int k, bool twice = false) {
        cuiGrid& grid = *Editor().Sheet()->Grid();
        const QPoint at = grid.CellRect(CheckCol(k), kCheckRow).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        if (twice) QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    void Space(int k) {
        cuiSheet& sheet = *Editor().Sheet();
        sheet.SetCurrentCell(CheckCol(k), kCheckRow);
        QTest::keyClick(sheet.Grid(), Qt::Key_Space);
        QApplication::processEvents();
    }
    // An editor over the scan cell with other labels, as another cell opens it.
    cuiFBitsR& OpenOver(int32_t value, int32_t first, int32_t last, int32_t kind) {
        // The logged request carries the scan cell the new editor writes back to; the first editor
        // is cancelled so only one is open.
        OpenAt(kScanCol, 1);
        const cmcCellCapsule request = editors_.Log().back().request;
        QTest::mouseClick(Editor().CancelButton(), Qt::LeftButton);
        Drain();
        editors_.bits = new cuiFBitsR(Engine(), request, *gGTex, value, first, last, kind, 1, "");
        QApplication::processEvents();
        return *editors_.bits;
    }
    std::vector<std::string> Labels(cuiFBitsR& e) {
        std::vector<std::string> labels;
        // Captions of the label row, one per column from 1 up, read above each check cell.
        for (int k = 1; k <= e.Columns(); ++k)
            labels.push_back(e.Sheet()->GetCell(CheckCol(k), kLabelRow).GetCaption());
        return labels;
    }
};

TEST_F(BitsEditorTest, OkStoresExactlyTheTickedListsAndNothingElse) {
    OpenAt(kScanCol, 1);
    ASSERT_TRUE(editors_.bits);
    EXPECT_EQ(Editor().Columns(), 17);
    EXPECT_EQ(Labels(Editor())[2], "3");
    EXPECT_EQ(Labels(Editor())[9], "A");
    EXPECT_EQ(Labels(Editor())[16], "Z");
    // A click and then a double-click still leave list 3 ticked, as the stored value below shows.
    Click(3, true);
    Space(10);
    Space(17);
    // The expected image differs from the working one only in the scan field, so IsEqual proves no
    // other byte changed.
    cmcEeprom expected = Doc().WorkingImage();
    SetScanIn(expected, List(3) | List(10) | List(17));
    QTest::mouseClick(Editor().OkButton(), Qt::LeftButton);
    Drain();
    EXPECT_FALSE(editors_.bits);
    EXPECT_EQ(Scan(), List(3) | List(10) | List(17));
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(expected));
}

TEST_F(BitsEditorTest, CancelEscAndTheGridGoingAwayWriteNothing) {
    const std::vector<std::function<void()>> ends = {
        [this] { QTest::mouseClick(Editor().CancelButton(), Qt::LeftButton); },
        [this] { QTest::keyClick(Editor().Sheet()->Grid(), Qt::Key_Escape); },
        [this] { gEvMan->Send(evObjectDestroyed, 0, reinterpret_cast<intptr_t>(&Grid())); },
    };
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        SetScan(List(1));
        const cmcEeprom before = Doc().WorkingImage();
        OpenAt(kScanCol, 1);
        // From list 1 alone these tick list 2 and untick list 1, so any write at all would change
        // the image.
        Space(2);
        Space(1);
        ends[i]();
        Drain();
        EXPECT_FALSE(editors_.bits);
        // Focus elsewhere after the end writes nothing either.
        ClickElsewhere();
        EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    }
}

// Both ends commit: the editor closes and list 5 alone is stored.
TEST_F(BitsEditorTest, AClickElsewhereAndTheEndOfEditingCommit) {
    const std::vector<std::function<void()>> ends = {
        [this] { ClickElsewhere(); },
        [] { gEvMan->Send(evEndEditing); },
    };
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        SetScan(0);
        OpenAt(kScanCol, 1);
        Space(5);
        ends[i]();
        Drain();
        EXPECT_FALSE(editors_.bits);
        EXPECT_EQ(Scan(), List(5));
    }
}

// Each case's range and kind pick the labels: a range from 0 labels the first column 0, and kind 6
// counts down from B3.
TEST_F(BitsEditorTest, LabelsAndSpacersOfTheBuiltInSheet) {
    struct Case {
        int32_t first, last, kind;
        std::vector<std::string> labels;
    } cases[] = {
        {1, 8, 0, {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {1, 10, 2, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {0,
         17,
         3,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F", "G", "Z"}},
        {0, 3, 6, {"B3", "B2", "B1", "B0"}},
        {1, 5, 5, {"RMC", "GGA", "GLL", "GSA", "VTG"}},
    };
    const int32_t fbits = Id("CL_FBits");
    const int32_t spacer = Id("CL_Misc_QuarterPillar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        cuiFBitsR& e = OpenOver(0, c.first, c.last, c.kind);
        // The built-in sheet's definition has 32 lines whatever the range and kind.
        EXPECT_EQ(e.DefinitionLines().size(), 32u);
        EXPECT_EQ(Labels(e), c.labels);
        cuiSheet& sheet = *e.Sheet();
        int checks = 0, spacers = 0;
        for (int col = 0; col < sheet.ColCount(); ++col) {
            const cmcCellObj& cell = sheet.GetCell(col, kCheckRow);
            if (cell.cellId == fbits) {
                ++checks;
                // Check cells sit at odd columns: column 1 is index 1 and column 3 is index 2,
                // hence (col + 1) / 2.
                EXPECT_EQ(cell.index, (col + 1) / 2);
            }
            spacers += cell.cellId == spacer;
        }
        EXPECT_EQ(checks, static_cast<int>(c.labels.size()));
        // One spacer between each two check cells and none at the ends.
        EXPECT_EQ(spacers, checks - 1);
        QTest::mouseClick(e.CancelButton(), Qt::LeftButton);
        Drain();
    }
}

TEST_F(BitsEditorTest, AFourthSentenceGreysOkAndMarksTheTickedCells) {
    cuiFBitsR& e = OpenOver(0, 1, 5, 5);
    // Paints the check cell onto an offscreen canvas through the editor's own callback and reports
    // whether the cell was marked as an error.
    auto errorAt = [&](int k) {
        QImage image(40, 40, QImage::Format_RGB32);
        QPainter painter(&image);
        QtCellCanvas canvas(painter, QPalette(), QFont());
        cmcCellCapsule request;
        e.Sheet()->PrepareRequest(CheckCol(k), kCheckRow, request);
        request.canvas = &canvas;
        e.CellCallback(request, 0);
        return request.markFlags.error;
    };
    for (int k = 1; k <= 3; ++k)
        Space(k);
    EXPECT_TRUE(e.OkButton()->isEnabled());
    EXPECT_FALSE(errorAt(1));
    // A fourth tick greys OK and marks the ticked cells, while the unticked fifth stays unmarked.
    Space(4);
    EXPECT_FALSE(e.OkButton()->isEnabled());
    EXPECT_TRUE(errorAt(1));
    EXPECT_TRUE(errorAt(4));
    EXPECT_FALSE(errorAt(5));
    uitest::SavePicture(Editor().Form()->grab(), "editors15-bits-sentences");
    Space(2);
    EXPECT_TRUE(e.OkButton()->isEnabled());
    EXPECT_FALSE(errorAt(1));
    // A click elsewhere confirms even while OK is greyed.
    Space(5);
    // Lists 5 and 2 ticked again make five of five, and OK stays greyed.
    Space(2);
    EXPECT_FALSE(e.OkButton()->isEnabled());
    const int32_t value = e.Value();
    // The editor keeps column k at bit 26 - k, so columns 1 to 5 are bits 25 to 21, yet the scan
    // field receives lists 1 to 5 at bits 16 to 12.
    EXPECT_EQ(value, (1 << 25) | (1 << 24) | (1 << 23) | (1 << 22) | (1 << 21));
    ClickElsewhere();
    EXPECT_FALSE(editors_.bits);
    EXPECT_EQ(Scan(), List(1) | List(2) | List(3) | List(4) | List(5));
}

TEST_F(BitsEditorTest, SpaceOnALabelOrSpacerChangesNothing) {
    OpenAt(kScanCol, 1);
    cuiSheet& sheet = *Editor().Sheet();
    // A space on the label above column 3, a space on the spacer to its right, and a mouse choice
    // on that label: none of them ticks anything.
    sheet.SendEdit(CheckCol(3), kLabelRow, ' ', 0);
    sheet.SendEdit(CheckCol(3) + 1, kCheckRow, ' ', 0);
    sheet.SendEdit(CheckCol(3), kLabelRow, cmcCellCapsule::kKeyMouseChoice, 0);
    EXPECT_EQ(Editor().Value(), 0);
    QTest::mouseClick(Editor().OkButton(), Qt::LeftButton);
    Drain();
    EXPECT_EQ(Scan(), 0u);
}

// A word has 26 columns: a wider field shows its first 26, the last of them
// bit 0, and no column names a bit below it.
TEST_F(BitsEditorTest, AtMost26ColumnsTheLastOneBitZero) {
    // A 32-wide field opened from bit 1 is cut to 26 columns, labelled up to 26.
    cuiFBitsR& e = OpenOver(0, 1, 32, 0);
    EXPECT_EQ(e.Columns(), 26);
    EXPECT_EQ(Labels(e).back(), "26");
    Space(26);
    // Column 26 alone gives 1, and column 1 adds bit 25.
    EXPECT_EQ(e.Value(), 1);
    Space(1);
    EXPECT_EQ(e.Value(), (1 << 25) | 1);
    QTest::mouseClick(e.CancelButton(), Qt::LeftButton);
    Drain();
}

TEST_F(BitsEditorTest, TheCheckMarkIsDrawnInTheTickedCells) {
    SetScan(List(2));
    // Asks the sheet underneath to repaint with list 2 now stored.
    Sheet().Grid()->viewport()->update();
    OpenAt(kScanCol, 1);
    cuiGrid& grid = *Editor().Sheet()->Grid();
    // Away from the current cell, which is drawn highlighted.
    Editor().Sheet()->SetCurrentCell(CheckCol(5), kCheckRow);
    QApplication::processEvents();
    const QImage shot = grid.viewport()->grab().toImage();
    auto inkIn = [&](int k) {
        const QRect r = grid.CellRect(CheckCol(k), kCheckRow);
        int ink = 0;
        // Starts one pixel in from each edge so the cell's grid lines are not counted as ink; a
        // tick leaves more than ten dark pixels, an empty cell none.
        for (int y = r.top() + 1; y < r.bottom(); ++y)
            for (int x = r.left() + 1; x < r.right(); ++x)
                ink += qGray(shot.pixel(x, y)) < 96;
        return ink;
    };
    EXPECT_GT(inkIn(2), 10);
    EXPECT_EQ(inkIn(3), 0);
    uitest::SavePicture(Editor().Form()->grab(), "editors15-bits");
}

} // namespace
