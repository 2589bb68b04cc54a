// The row pop-up menu of the sheets, opened with a right click on a row that
// was not current: its items judged on the row clicked, on the channel
// sheets and on the lists of signalling codes and messages, and what its
// copy, paste and moves do to the image's bytes.
#include "cells/CellEngine.h"
#include "cells/CellVocabulary.h"
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/ImageLayout.h"
#include "image/datCh.h"
#include "tests/support/BankFill.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiSheet.h"
#include "ui/cuiToolBar.h"
#include "ui/cuiTree.h"
#include "ui/iuiTree.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t kZuroPmr = 4;

struct Span {
    int32_t at;
    int32_t size;
};

// Where a row of a list kind lies in the image; bytes every row shares come last.
using RowSpans = std::vector<Span> (*)(int32_t n);

std::vector<Span> TwoToneRow(int32_t n) {
    return {{98560 + 34 * n, 34},
            {95406 + 8 * n, 8},
            {81868 + 4 * n, 4},
            {95512 + 2 * n, 2},
            {98098 + 14 * n, 14}};
}
std::vector<Span> FiveToneRxRow(int32_t n) {
    return {{98560 + 34 * n, 34}, {93817, 1}};
}
std::vector<Span> MskStatusRow(int32_t n) {
    return {{100128 + 16 * n, 16}, {99744 + 16 * n, 16}};
}
std::vector<Span> DtmfRxRow(int32_t n) {
    return {{137038 + 44 * n, 44}};
}

struct ListSheet {
    const char* name; // the sheet's overlay key
    int32_t kind;     // its rows' record kind
    int32_t first;    // its first and last row of the kind
    int32_t last;
    int32_t noCopy; // a row shown that takes no copy, paste or move; -1 none
    RowSpans spans;
};

const ListSheet kListSheets[] = {
    {"GI_Sheet_Set_TwoTone", kindTwoTone, 1, 10, -1, TwoToneRow},
    {"GI_Sheet_Set_FiveToneRx", kindFiveToneRx, 1, 8, -1, FiveToneRxRow},
    {"GI_Sheet_Set_MskStatus", kindMskStatus, 0, 22, 23, MskStatusRow},
    {"GI_Sheet_Set_DtmfDecode", kindDtmfRx, 0, 9, -1, DtmfRxRow},
};

class RowMenuTest : public uitest::AppFixture {
protected:
    ~RowMenuTest() override {
        form_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void Settle(int ms = 300) {
        scheduler_.Advance(ms);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    indMain& Show(int32_t model) {
        indMain& app = Start();
        gEnviron->ModelType = model;
        form_ = std::make_unique<TForm1>(app);
        form_->show();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return app;
    }
    // Chooses the tree node that opens the sheet and gives the sheet the keys.
    cuiSheet& Open(indMain& app, const std::string& sheetKey) {
        QTreeWidget* view = app.Tree()->View();
        for (QTreeWidgetItemIterator it(view); *it; ++it) {
            const std::string link = cuiTree::LinkOf(*it);
            if (link.size() >= sheetKey.size() && link.ends_with(sheetKey)) view->setCurrentItem(*it);
        }
        Settle();
        cuiSheet* sheet = app.Sheet();
        EXPECT_NE(sheet, nullptr) << sheetKey;
        sheet->Grid()->setFocus();
        QApplication::processEvents();
        return *sheet;
    }
    // The grid row of the sheet's row of that record index, in its first selectable column.
    static int GridRow(cuiSheet& sheet, int32_t index) {
        const int c = sheet.FirstSelectableCol();
        for (int r = sheet.FirstSelectableRow(); r < sheet.RowCount(); ++r)
            if (sheet.GetCell(c, r).index == index) return r;
        return -1;
    }
    // A right click on the row: the menu pops up on it.
    QMenu* RightClick(cuiSheet& sheet, int32_t index) {
        const int row = GridRow(sheet, index);
        EXPECT_GE(row, 0) << index;
        cuiGrid* grid = sheet.Grid();
        QRect rect = grid->CellRect(sheet.FirstSelectableCol(), row);
        // A row below the window's edge is scrolled to first, as a user does with the wheel.
        if (!grid->viewport()->rect().contains(rect)) {
            grid->SetTopRow(std::max(grid->FixedRows(), row - 2));
            rect = grid->CellRect(sheet.FirstSelectableCol(), row);
        }
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, rect.center());
        QApplication::processEvents();
        QMenu* menu = sheet.PopupMenu();
        EXPECT_TRUE(menu && menu->isVisible()) << "no menu on row " << index;
        EXPECT_EQ(sheet.CurrentRow(), row);
        return menu;
    }
    static QAction* Item(QMenu* menu, const char* text) {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(text)) return a;
        return nullptr;
    }
    // The items' states, in the menu's order, of the commands the test looks at.
    static std::map<std::string, bool> States(QMenu* menu) {
        std::map<std::string, bool> states;
        for (const char* text : {"Copy", "Paste", "Move up", "Move down"})
            if (QAction* a = Item(menu, text)) states[text] = a->isEnabled();
        return states;
    }
    void Choose(QMenu* menu, const char* text) {
        QAction* item = Item(menu, text);
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(item->isEnabled()) << text;
        item->trigger();
        menu->hide();
        Settle(100);
    }
    // Whatever the menu left to the event loop.
    static void Hide(QMenu* menu) {
        if (menu) menu->hide();
        QApplication::processEvents();
    }

    // Bank 0 with count channels and every other bank empty, its sheet open.
    cuiSheet& OpenBank0(indMain& app, int32_t count) {
        cmcEeprom& image = Doc().WorkingImage();
        for (int32_t bank = 0; bank < 128; ++bank)
            SetBankChannelCount(image, bank, 0);
        testsupport::FillBank(image, 0, count);
        gEvMan->Send(evDataReloaded);
        Settle();
        QTreeWidgetItem* memory = app.Tree()->FindNode("GI_Sheet_Memory_CH_Top");
        app.Tree()->View()->setCurrentItem(memory->child(0));
        Settle();
        cuiSheet& sheet = *app.Sheet();
        sheet.Grid()->setFocus();
        QApplication::processEvents();
        return sheet;
    }
    static int Column(cuiSheet& sheet, const char* cellName) {
        const int32_t id = CloningCellVocabulary().CellIndex(cellName);
        for (int c = 0; c < sheet.ColCount(); ++c)
            if (sheet.GetCell(c, sheet.FirstSelectableRow()).cellId == id) return c;
        return -1;
    }
    // Types a receive frequency into the row as a user does: the first digit
    // opens the editor, Enter stores it.
    void TypeFrequency(cuiSheet& sheet, int32_t index, const char* mhz) {
        const int col = Column(sheet, "CL_Mch_FreqR");
        ASSERT_GE(col, 0);
        sheet.SetCurrentCell(col, GridRow(sheet, index));
        QTest::keyClicks(sheet.Grid(), QString(QChar::fromLatin1(mhz[0])));
        ASSERT_TRUE(sheet.EditorVisible());
        QTest::keyClicks(sheet.Editor(), QString::fromLatin1(mhz + 1));
        QTest::keyClick(sheet.Editor(), Qt::Key_Return);
        Settle();
    }
    // The item of the main menu's title, by their texts.
    QAction* MenuItem(const char* title, const char* text) {
        for (QAction* t : form_->menuBar()->actions())
            if (t->text() == QLatin1String(title) && t->menu())
                for (QAction* a : t->menu()->actions())
                    if (a->text() == QLatin1String(text)) return a;
        return nullptr;
    }
    QAction* EditItem(const char* text) { return MenuItem("&Edit", text); }
    QAction* FileItem(const char* text) { return MenuItem("&File", text); }
    QToolButton* ToolButton(indMain& app, const char* text) {
        for (QToolButton* b : app.MainToolBar()->Buttons())
            if (const cmcCellObj* cell = cuiToolBar::CellOf(b); cell && cell->GetCaption() == text) return b;
        return nullptr;
    }

    std::unique_ptr<TForm1> form_;
};

// Channels 2, 1 and 3 right-clicked in turn: each menu shows the move
// states of the channel clicked, not of the one current before.
TEST_F(RowMenuTest, ChannelsRightClickedInTurnShowTheirOwnMoveStates) {
    indMain& app = Show(5);
    cuiSheet& sheet = OpenBank0(app, 3);
    sheet.SetCurrentCell(Column(sheet, "CL_Mch_FreqR"), GridRow(sheet, 2));
    const struct {
        int32_t index;
        bool up, down;
    } cases[] = {{1, true, true}, {0, false, true}, {2, true, false}, {1, true, true}, {3, false, false}};
    for (const auto& c : cases) {
        QMenu* menu = RightClick(sheet, c.index);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Item(menu, "Move up")->isEnabled(), c.up) << "channel " << c.index + 1;
        EXPECT_EQ(Item(menu, "Move down")->isEnabled(), c.down) << "channel " << c.index + 1;
        Hide(menu);
        // The Edit menu, which takes the same items, says the same.
        EXPECT_EQ(EditItem("Move up")->isEnabled(), c.up) << "channel " << c.index + 1;
    }
}

// Channels typed into the empty row of an empty radio: Print on the menu and
// the tool bar, and the moves of the rows, follow at once.
TEST_F(RowMenuTest, ChannelsTypedIntoTheEmptyRowAreMovableAndPrintableAtOnce) {
    indMain& app = Show(5);
    cuiSheet* sheet = &OpenBank0(app, 0);
    ASSERT_NE(ToolButton(app, "Print"), nullptr);
    EXPECT_FALSE(ToolButton(app, "Print")->isEnabled());
    EXPECT_FALSE(FileItem("&Print")->isEnabled());

    TypeFrequency(*sheet, 0, "150");
    sheet = app.Sheet();
    ASSERT_EQ(GetBankChannelCount(Doc().WorkingImage(), 0), 1);
    EXPECT_TRUE(ToolButton(app, "Print")->isEnabled()) << "the tool bar follows the first channel";
    EXPECT_TRUE(FileItem("&Print")->isEnabled());

    TypeFrequency(*sheet, 1, "151");
    sheet = app.Sheet();
    ASSERT_EQ(GetBankChannelCount(Doc().WorkingImage(), 0), 2);
    ASSERT_EQ(sheet->CurrentRow(), GridRow(*sheet, 1));
    EXPECT_TRUE(EditItem("Move up")->isEnabled()) << "the new channel moves up at once";
    EXPECT_FALSE(EditItem("Move down")->isEnabled());
    QTest::keyClick(sheet->Grid(), Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(sheet->CurrentRow(), GridRow(*sheet, 0));
    EXPECT_TRUE(EditItem("Move down")->isEnabled()) << "the channel above moves down at once";
    EXPECT_FALSE(EditItem("Move up")->isEnabled());
    QTest::keyClick(sheet->Grid(), Qt::Key_Down, Qt::ControlModifier);
    Settle();
    datCh ch(&Doc().WorkingImage());
    EXPECT_EQ(ch.Load(ModelClassOf(gEnviron->ModelType), 0).rxFreq, 151000000);
    EXPECT_EQ(ch.Load(ModelClassOf(gEnviron->ModelType), 1).rxFreq, 150000000);
    uitest::SavePicture(form_->grab(), "channels_typed_into_the_empty_row");
}

// Each list's menu, opened on a row that was not current, is judged on the
// row clicked: its first row moves down only, its last up only, a row in
// between both ways, and paste waits for a copied row of the kind.
TEST_F(RowMenuTest, EachListsMenuIsJudgedOnTheRowRightClicked) {
    indMain& app = Show(kZuroPmr);
    for (const ListSheet& list : kListSheets) {
        SCOPED_TRACE(list.name);
        cuiSheet& sheet = Open(app, list.name);
        const int32_t middle = (list.first + list.last) / 2;
        // From the middle row to each end and back: never the previous row's states.
        struct Case {
            int32_t index;
            std::map<std::string, bool> states;
        };
        const std::vector<Case> cases = {
            {list.last, {{"Copy", true}, {"Paste", false}, {"Move up", true}, {"Move down", false}}},
            {list.first, {{"Copy", true}, {"Paste", false}, {"Move up", false}, {"Move down", true}}},
            {middle, {{"Copy", true}, {"Paste", false}, {"Move up", true}, {"Move down", true}}},
            {list.last, {{"Copy", true}, {"Paste", false}, {"Move up", true}, {"Move down", false}}},
        };
        sheet.SetCurrentCell(sheet.FirstSelectableCol(), GridRow(sheet, middle));
        for (const Case& c : cases) {
            QMenu* menu = RightClick(sheet, c.index);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(States(menu), c.states) << "row " << c.index;
            EXPECT_EQ(Item(menu, "Insert"), nullptr) << "a list has a fixed number of rows";
            Hide(menu);
        }
        Choose(RightClick(sheet, list.first), "Copy");
        QMenu* menu = RightClick(sheet, middle);
        EXPECT_TRUE(Item(menu, "Paste")->isEnabled()) << "a copied row of the kind pastes";
        Hide(menu);
        if (list.noCopy >= 0) {
            menu = RightClick(sheet, list.noCopy);
            EXPECT_EQ(States(menu),
                      (std::map<std::string, bool>{
                          {"Copy", false}, {"Paste", false}, {"Move up", false}, {"Move down", false}}));
            Hide(menu);
        }
    }
}

// The bits of a row's bytes that its record holds: what a copy carries.
std::vector<uint8_t> RecordBits(int32_t kind, int32_t n, const std::vector<Span>& spans) {
    cmcEeprom ones;
    ones.SetSize(layout::kImageSize);
    ones.Fill(0xFF);
    cmcEeprom zeros;
    zeros.SetSize(layout::kImageSize);
    zeros.Fill(0x00);
    datCh row(&ones);
    row.Load(kind, n);
    row.image = &zeros;
    row.Store(kind, n);
    std::vector<uint8_t> mask;
    for (const Span& s : spans)
        for (int32_t i = 0; i < s.size; ++i)
            mask.push_back(zeros.GetByte(s.at + i));
    return mask;
}

// The row holds what the source row held, field for field.
void ExpectRowHolds(cmcEeprom& image, const ListSheet& list, int32_t at, cmcEeprom& source, int32_t from) {
    datCh want(&source);
    want.Load(list.kind, from);
    datCh got(&image);
    got.Load(list.kind, at);
    want.image = got.image;
    want.index = got.index;
    EXPECT_TRUE(got == want) << "row " << at << " does not hold row " << from;
}

// Every row of the list but the named ones is as it was.
void ExpectOtherRowsKept(cmcEeprom& image, const ListSheet& list, cmcEeprom& before,
                         std::vector<int32_t> changed) {
    for (int32_t n = list.first; n <= list.last; ++n)
        if (std::find(changed.begin(), changed.end(), n) == changed.end())
            ExpectRowHolds(image, list, n, before, n);
}

// Copy and paste, move down and move up through the menu of the row clicked,
// on lists whose rows are filled with random record bits: the target rows
// take what the source rows held, and no other row of the list changes.
TEST_F(RowMenuTest, CopyPasteAndMovesChangeTheRowsBytesAndNoOthers) {
    indMain& app = Show(kZuroPmr);
    std::mt19937 random(39);
    for (const ListSheet& list : {kListSheets[0], kListSheets[3]}) {
        SCOPED_TRACE(list.name);
        cmcEeprom& image = Doc().WorkingImage();
        for (int32_t n = list.first; n <= list.last; ++n) {
            std::vector<Span> spans = list.spans(n);
            const std::vector<uint8_t> mask = RecordBits(list.kind, n, spans);
            size_t i = 0;
            for (const Span& s : spans)
                for (int32_t b = 0; b < s.size; ++b, ++i) {
                    const uint8_t old = image.GetByte(s.at + b);
                    image.SetByte(s.at + b, static_cast<uint8_t>((old & ~mask[i]) | (random() & mask[i])));
                }
        }
        // As the rows read: a flag's byte holds one of its two values.
        datCh row(&image);
        for (int32_t n = list.first; n <= list.last; ++n) {
            row.Load(list.kind, n);
            row.Store(list.kind, n);
        }
        cuiSheet& sheet = Open(app, list.name);
        const int32_t a = list.first + 1, b = list.last - 1;

        sheet.SetCurrentCell(sheet.FirstSelectableCol(), GridRow(sheet, list.last));
        Choose(RightClick(sheet, a), "Copy");
        cmcEeprom before = image;
        // Every row of a list holds a code: the paste asks before it overwrites.
        boxes_.Expect(GetMultiLineText(*gGTex, "GI_AppMess_Conv_Overwrite"), plat::IDOK);
        Choose(RightClick(sheet, b), "Paste");
        ExpectRowHolds(image, list, b, before, a);
        ExpectOtherRowsKept(image, list, before, {b});

        before = image;
        Choose(RightClick(sheet, a), "Move down");
        ExpectRowHolds(image, list, a + 1, before, a);
        ExpectRowHolds(image, list, a, before, a + 1);
        ExpectOtherRowsKept(image, list, before, {a, a + 1});
        EXPECT_EQ(sheet.CurrentRow(), GridRow(sheet, a + 1)) << "the cursor goes with the row";

        before = image;
        Choose(RightClick(sheet, b), "Move up");
        ExpectRowHolds(image, list, b - 1, before, b);
        ExpectRowHolds(image, list, b, before, b - 1);
        ExpectOtherRowsKept(image, list, before, {b - 1, b});
        EXPECT_TRUE(Doc().UpdateModified());
    }
}

} // namespace
