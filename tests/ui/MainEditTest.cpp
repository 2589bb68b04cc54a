// Copy and paste through the main window's Edit menu and its shortcuts, and a
// typed value saved through File > Save.
#include "cells/CellEngine.h"
#include "cells/CellVocabulary.h"
#include "foundation/ModelClass.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "platform/Fatal.h"
#include "platform/HelpViewer.h"
#include "tests/ui/AppFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/TForm1.h"
#include "ui/cuiGrid.h"
#include "ui/cuiMenu.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using uitest::AppFixture;

class MainEditTest : public AppFixture {
protected:
    // Advances the fixture's scheduler first so that timed work comes due, then runs Qt's queued
    // events. It then delivers deferred deletes, which processEvents alone does not run, so a
    // sheet closed with deleteLater is really gone before a test checks app.Sheet().
    void Settle(int ms = 300) {
        scheduler_.Advance(ms);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Bank 0 with count programmed channels, its sheet open and focused.
    cuiSheet& OpenBank0(indMain& app, TForm1& form, int count) {
        // Channels are written straight into the working image, and evDataReloaded then has the
        // program read them again.
        cmcEeprom& image = Doc().WorkingImage();
        // Bank 0 gets exactly count channels, so the tree's bank node and the sheet both show
        // count rows.
        SetBankChannelCount(image, 0, count);
        datCh ch(&image);
        const int32_t kind = ModelClassOf(gEnviron->ModelType);
        for (int32_t row = 0; row < count; ++row) {
            // Each channel is loaded before it is stored, so only the two frequencies change and
            // every other field keeps its value.
            ch.Load(kind, row);
            // Row r gets 150000000 + r * 12500, so row 3 gets 150037500. Every row differs, which
            // lets RowBytes tell which source row a paste put where.
            ch.rxFreq = ch.txFreq = 150000000 + row * 12500;
            ch.Store(kind, row);
        }
        gEvMan->Send(evDataReloaded);
        form.show();
        form.activateWindow();
        // The window has to be active before keyboard focus and shortcuts such as Ctrl+V reach the
        // grid.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        iuiTree& tree = *app.Tree();
        QTreeWidgetItem* memory = tree.FindNode("GI_Sheet_Memory_CH_Top");
        // The memory node's first child is bank 0's entry. Selecting it opens that bank's sheet,
        // which Settle's default 300 ms lets happen before app.Sheet() is read.
        tree.View()->setCurrentItem(memory->child(0));
        Settle();
        cuiSheet& sheet = *app.Sheet();
        // The grid needs focus because the Edit menu's items come from the focused cell's
        // commands.
        sheet.Grid()->setFocus();
        QApplication::processEvents();
        return sheet;
    }
    // Gives the raw bytes of a channel's receive frequency only. Since OpenBank0 gives every row a
    // different frequency, equal bytes show that a row came from a given source row.
    std::vector<uint8_t> RowBytes(int32_t row) {
        datCh ch(&Doc().WorkingImage());
        ch.Load(ModelClassOf(gEnviron->ModelType), row);
        return {reinterpret_cast<const uint8_t*>(&ch.rxFreq),
                reinterpret_cast<const uint8_t*>(&ch.rxFreq) + sizeof ch.rxFreq};
    }
    // The match is exact and includes the '&' mnemonic, so callers pass "&Edit" rather than
    // "Edit". A missing title gives nullptr.
    static QAction* Title(TForm1& form, const char* caption) {
        for (QAction* a : form.menuBar()->actions())
            if (a->text() == QLatin1String(caption)) return a;
        return nullptr;
    }
    // Gives the captions in menu order and leaves separators out. A null title or a title without
    // a menu gives an empty list.
    static std::vector<std::string> Items(QAction* title) {
        std::vector<std::string> items;
        if (title && title->menu())
            for (QAction* a : title->menu()->actions())
                if (!a->isSeparator()) items.push_back(a->text().toStdString());
        return items;
    }
};

TEST_F(MainEditTest, CopyAndPasteOverAShiftDownRangeThroughTheEditMenu) {
    indMain& app = Start();
    TForm1 form(app);
    cuiSheet& sheet = OpenBank0(app, form, 8);
    QAction* edit = Title(form, "&Edit");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Items(edit).front(), "Copy") << "the grid's cell lends its commands";

    cuiGrid* grid = sheet.Grid();
    // The first selectable row plus two Shift+Down presses selects three rows, channels 0 to 2.
    sheet.SetCurrentCell(grid->Col(), sheet.FirstSelectableRow());
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QAction* copy = nullptr;
    // If more than one item is captioned Copy, the last one is used.
    for (QAction* a : edit->menu()->actions())
        if (a->text() == QLatin1String("Copy")) copy = a;
    ASSERT_NE(copy, nullptr);
    // The copy goes through the Edit menu's item, while the paste below uses the Ctrl+V shortcut,
    // so both paths are exercised.
    copy->trigger();
    Settle(100);

    // The target is four rows below the first. Rows 4 to 6 already hold OpenBank0's channels, so
    // the overwrite box comes up and is answered OK.
    sheet.SetCurrentCell(grid->Col(), sheet.FirstSelectableRow() + 4);
    boxes_.Expect("The rows to paste into already hold data.\nDo you want to overwrite them?", plat::IDOK);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Settle(100);
    // Rows 4, 5 and 6 must now equal rows 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(RowBytes(4 + i), RowBytes(i)) << i;
    EXPECT_EQ(app.StatusMessage(), "Rows pasted: 3.");

    // With the tree focused the Edit menu has nothing of the grid's.
    app.Tree()->View()->setFocus();
    Settle(100);
    // Triggering the title rebuilds the Edit menu for the focused widget, which is now the tree.
    edit->trigger();
    Settle(100);
    EXPECT_EQ(Items(edit), std::vector<std::string>{"(no item)"});
}

// Paste stops at the bank's last row and says so; on the empty row below it
// the paste does nothing, and says why.
TEST_F(MainEditTest, PasteSaysHowManyRowsWentInAndWhyTheRestDidNot) {
    indMain& app = Start();
    TForm1 form(app);
    cuiSheet& sheet = OpenBank0(app, form, 8);
    cuiGrid* grid = sheet.Grid();
    const int first = sheet.FirstSelectableRow();
    sheet.SetCurrentCell(grid->Col(), first);
    // Two rows are selected, channels 0 and 1.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    Settle(100);
    ASSERT_EQ(app.StatusMessage(), gGTex->GetText("GI_AppMess_S_Copy"));
    // Row 1's bytes are kept so that the test can show the part of the paste that did not fit
    // changed nothing.
    const std::vector<uint8_t> second = RowBytes(1);

    // first + 7 is the bank's last row of 8, so only the first of the two copied rows fits.
    sheet.SetCurrentCell(grid->Col(), first + 7);
    boxes_.Expect("The rows to paste into already hold data.\nDo you want to overwrite them?", plat::IDOK);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Settle(100);
    EXPECT_EQ(RowBytes(7), RowBytes(0));
    EXPECT_EQ(RowBytes(1), second);
    // The paste must not grow the bank; its channel count stays 8.
    EXPECT_EQ(GetBankChannelCount(Doc().WorkingImage(), 0), 8);
    EXPECT_EQ(app.StatusMessage(),
              "Rows pasted: 1 of 2. Left out: 1, past the last row of the bank or site.");

    // A full copy of the image, compared after the paste to show that nothing at all changed.
    const cmcEeprom before = Doc().WorkingImage();
    // first + 8 is the empty row below the last channel. No overwrite box is expected there.
    sheet.SetCurrentCell(grid->Col(), first + 8);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    Settle(100);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    EXPECT_EQ(app.StatusMessage(), gGTex->GetText("GI_AppMess_S_PasteNoRow"));
}

TEST_F(MainEditTest, AValueTypedIntoTheEditorIsInTheFileThatFileSaveWrites) {
    indMain& app = Start();
    TForm1 form(app);
    cuiSheet& sheet = OpenBank0(app, form, 2);
    int rx = -1;
    // The receive frequency's column is found by its cell id rather than by its position, so the
    // test holds whatever the column order.
    const int32_t freqId = CloningCellVocabulary().CellIndex("CL_Mch_FreqR");
    for (int c = 0; c < sheet.ColCount(); ++c)
        if (sheet.GetCell(c, sheet.FirstSelectableRow()).cellId == freqId) rx = c;
    ASSERT_GE(rx, 0);
    sheet.SetCurrentCell(rx, sheet.FirstSelectableRow());
    // The first key opens the editor, which takes the rest.
    QTest::keyClick(sheet.Grid(), Qt::Key_1);
    ASSERT_TRUE(sheet.EditorVisible()) << "typing opens the editor";
    QTest::keyClicks(sheet.Editor(), QStringLiteral("51.5"));
    // The opening key's "1" followed by "51.5" gives "151.5" in the editor.
    EXPECT_EQ(sheet.Editor()->text().toStdString(), "151.5");

    // File > Save through the menu while the editor is still open.
    const std::string path = dir_.File("typed.icf");
    // The scripted save dialog answers with this path in place of asking the user.
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Save, path);
    QAction* file = Title(form, "&File");
    ASSERT_NE(file, nullptr);
    QAction* save = nullptr;
    for (QAction* a : file->menu()->actions())
        if (a->text() == QLatin1String("&Save")) save = a;
    ASSERT_NE(save, nullptr);
    // The save is triggered while the editor still holds the text, so the committing of typed text
    // before writing is what this checks.
    save->trigger();
    Settle(100);

    // The saved file is read back into the document, so the value comes from disk, not from
    // memory.
    ASSERT_EQ(Doc().OpenFile(path), 0);
    datCh ch(&Doc().WorkingImage());
    ch.Load(ModelClassOf(gEnviron->ModelType), 0);
    // "151.5" is stored as 151500000, the same scale OpenBank0 uses for its frequencies.
    EXPECT_EQ(ch.rxFreq, 151500000);
}

TEST_F(MainEditTest, AFontSizeChosenWhileTheGridHasTheKeysReopensTheSheetOnTheNextTick) {
    indMain& app = Start();
    TForm1 form(app);
    cuiSheet& sheet = OpenBank0(app, form, 4);
    // The definition and the current row, the third, are what the reopened sheet must match.
    const std::string definition = sheet.GetDefinition();
    sheet.SetCurrentCell(sheet.Grid()->Col(), sheet.FirstSelectableRow() + 2);
    QAction* view = Title(form, "&View");
    ASSERT_NE(view, nullptr);
    QAction* large = nullptr;
    for (QAction* a : view->menu()->actions())
        if (a->menu())
            for (QAction* size : a->menu()->actions())
                if (size->text() == QLatin1String("&Large")) large = size;
    ASSERT_NE(large, nullptr);
    large->trigger();
    // The sheet closes at once, and the new percentage is already set before any tick runs.
    EXPECT_EQ(app.Sheet(), nullptr) << "the sheet leaves the screen at once";
    EXPECT_EQ(gEnviron->FontSizePercentage, 125);
    // One settle lets the next tick reopen the sheet with the same definition and current row, and
    // with focus back on the grid.
    Settle(100);
    ASSERT_NE(app.Sheet(), nullptr);
    EXPECT_EQ(app.Sheet()->GetDefinition(), definition);
    EXPECT_EQ(app.Sheet()->CurrentRow(), app.Sheet()->FirstSelectableRow() + 2);
    EXPECT_TRUE(app.Sheet()->Grid()->hasFocus()) << "the grid had the keys when the sheet closed";
}

TEST_F(MainEditTest, AModelChangeClosesTheSheetAndBuildsTheNewModelsTree) {
    indMain& app = Start();
    TForm1 form(app);
    OpenBank0(app, form, 4);
    // The model change first asks for confirmation; the box is answered OK.
    boxes_.Expect(gGTex->GetTextLine("GI_AppMess_ChangeModel", 0), plat::IDOK);
    Doc().ChangeModel(3, true);
    EXPECT_EQ(app.Sheet(), nullptr) << "the old model's bank sheet is gone";
    // The wait is longer than other tests use, so the sheet can reopen and the tree can be
    // rebuilt.
    Settle(600);
    ASSERT_NE(app.Sheet(), nullptr) << "the next tick opens the same bank in the new model's sheet";
    EXPECT_EQ(app.Sheet()->GetDefinition(), "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0");
    EXPECT_EQ(app.Tree()->Node(0)->text(0).toStdString(), "PMR handheld");
    // The new tree's bank 0 node links to exactly the definition the reopened sheet shows.
    EXPECT_EQ(cuiTree::LinkOf(app.Tree()->FindNode("GI_Sheet_Memory_CH_Top")->child(0)),
              "[St_ChBank]GI_Sheet_Mch_Pmr,Bank 0");
}

} // namespace

namespace {

// The Edit menu as the user opens it: one click on its title on the menu bar
// shows it with its items, with the tree or the grid focused.
TEST_F(MainEditTest, OneClickOnTheEditTitleOpensTheMenuWithItsItems) {
    indMain& app = Start();
    TForm1 form(app);
    cuiSheet& sheet = OpenBank0(app, form, 2);
    struct Case {
        const char* focus;
        std::string first;
    } cases[] = {{"tree", "(no item)"}, {"grid", "Copy"}};
    for (const Case& c : cases) {
        if (std::string(c.focus) == "tree")
            app.Tree()->View()->setFocus();
        else
            sheet.Grid()->setFocus();
        Settle(100);
        QAction* edit = Title(form, "&Edit");
        ASSERT_NE(edit, nullptr);
        QMenuBar* bar = form.menuBar();
        // A real mouse click on the title's centre on the menu bar, not a trigger, so the menu
        // opens as it would for a user.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(edit).center());
        QApplication::processEvents();
        QMenu* menu = edit->menu();
        ASSERT_NE(menu, nullptr) << c.focus;
        EXPECT_TRUE(menu->isVisible()) << c.focus;
        ASSERT_FALSE(Items(edit).empty()) << c.focus;
        EXPECT_EQ(Items(edit).front(), c.first) << c.focus;
        uitest::SavePicture(menu->grab(), QStringLiteral("main_edit_menu_") + QString::fromUtf8(c.focus));
        // The menu is closed before the next case, so the next click opens it fresh.
        menu->close();
        Settle(100);
    }
}

} // namespace

namespace {

// The help viewer's requests, file and topic; the program's viewer while it lives.
struct RecordingHelp : plat::HelpViewer {
    // Installs itself as the program's help viewer on construction, remembers the viewer it
    // replaced, and restores that viewer in the destructor. Copying is deleted because two objects
    // restoring the same viewer would undo each other.
    RecordingHelp() : before(&plat::Help()) { plat::SetHelpViewer(this); }
    ~RecordingHelp() override { plat::SetHelpViewer(before); }
    RecordingHelp(const RecordingHelp&) = delete;
    RecordingHelp& operator=(const RecordingHelp&) = delete;
    void SetHelpFile(const std::string& path) override {
        // An empty path is ignored, so file keeps the last path that was not empty.
        if (!path.empty()) file = path;
    }
    // Records the context id and reports success without showing anything.
    bool ShowContextPopup(int32_t context) override {
        contexts.push_back(context);
        return true;
    }
    bool ShowFinder() override {
        ++finders;
        return true;
    }
    // The shipped help file is there unless the test takes it away.
    bool HasFile(const std::string& path) const override { return installed && HelpViewer::HasFile(path); }
    std::string file;
    std::vector<int32_t> contexts;
    int finders = 0;
    // Setting this false makes HasFile report no file, whatever is on disk.
    bool installed = true;
    plat::HelpViewer* before;
};

// Help on this item in the Edit menu asks the help file for the topic of the
// cell under the cursor, as the shipped help tables give it.
TEST_F(MainEditTest, HelpOnThisItemShowsTheTopicOfTheCellUnderTheCursor) {
    // The recorder is made before Start, so the program has it as its viewer from the start and it
    // outlives the form's scope.
    RecordingHelp help;
    indMain& app = Start();
    {
        TForm1 form(app);
        cuiSheet& sheet = OpenBank0(app, form, 2);
        QAction* edit = Title(form, "&Edit");
        ASSERT_NE(edit, nullptr);
        const auto askHelp = [&](const char* cellName) {
            const int32_t id = CloningCellVocabulary().CellIndex(cellName);
            int col = 0;
            while (col < sheet.ColCount() && sheet.GetCell(col, sheet.FirstSelectableRow()).cellId != id)
                ++col;
            sheet.SetCurrentCell(col, sheet.FirstSelectableRow());
            Settle(100);
            // Triggering the title rebuilds the Edit menu for the new current cell before its help
            // item is searched for.
            edit->trigger();
            Settle(100);
            QAction* item = nullptr;
            for (QAction* a : edit->menu()->actions())
                if (a->text() == QLatin1String("Help on this item")) item = a;
            ASSERT_NE(item, nullptr);
            item->trigger();
            Settle(100);
        };
        askHelp("CL_Mch_FreqR");
        askHelp("CL_Mch_CTone_R");
        ASSERT_EQ(help.contexts.size(), 2u);
        EXPECT_NE(help.contexts[0], 0);
        EXPECT_NE(help.contexts[1], 0);
        // Two different cells must yield two different nonzero topic ids.
        EXPECT_NE(help.contexts[0], help.contexts[1]) << "the frequency has a topic of its own";
        EXPECT_EQ(help.finders, 0);
        // The help file the program set must end in the configured help file name.
        EXPECT_TRUE(help.file.ends_with(Text("GI_Sys_MyHelpFile"))) << help.file;
    }
}

} // namespace

namespace {

// Without a help file, F1, Help > Contents and Shift+F1 each say so in a box
// that names where the file was looked for; the viewer is never asked.
TEST_F(MainEditTest, WithoutAHelpFileEachHelpCommandSaysWhereItLooked) {
    RecordingHelp help;
    // With no file reported, each help command must show a box and never reach the viewer.
    help.installed = false;
    indMain& app = Start();
    const std::string path = plat::ProgramDirectory() + Text("GI_Sys_MyHelpFile");
    // The expected box text has the full path the program looked in filled in.
    const std::string box = FormatOneText(GetMultiLineText(*gGTex, "GI_AppMess_HelpNotFound"), path);
    {
        TForm1 form(app);
        cuiSheet& sheet = OpenBank0(app, form, 2);
        sheet.SetCurrentCell(sheet.FirstSelectableCol(), sheet.FirstSelectableRow());
        Settle(100);
        const std::vector<std::function<void()>> asks = {
            [&] { QTest::keyClick(sheet.Grid(), Qt::Key_F1); },
            [&] { QTest::keyClick(sheet.Grid(), Qt::Key_F1, Qt::ShiftModifier); },
            [&] {
                QAction* menu = Title(form, "&Help");
                ASSERT_NE(menu, nullptr);
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == QLatin1String("&Contents")) a->trigger();
            },
        };
        // Each command in turn expects the box; boxes_.Done confirms that the box was actually
        // shown and answered.
        for (size_t i = 0; i < asks.size(); ++i) {
            SCOPED_TRACE(i);
            boxes_.Expect(box, plat::IDOK);
            asks[i]();
            Settle(100);
            EXPECT_TRUE(boxes_.Done()) << "no box";
        }
        EXPECT_TRUE(help.contexts.empty());
        EXPECT_EQ(help.finders, 0);
    }
}

} // namespace

// The main window closed, or gone without a close (an error thrown out of the
// message loop unwinds it), while a cell's editor or list is open: nothing
// reads the sheet's grid while it is being destroyed (the sanitizer build
// ends the test at such a read), and nothing is answered into it. A close
// ends the editing before it asks to save, so what was typed is stored; a
// window that goes without a close drops what the editors hold; a list
// stores no pick either way.
TEST_F(MainEditTest, AnEditorOrListOpenWhenTheWindowGoesStoresOnlyWhatTheCloseEnded) {
    enum class By { Typing, DoubleClick };
    const struct Case {
        const char* what;
        const char* cell;
        By open;
        Qt::Key key;  // the key that opens it by typing
        QString more; // typed into the editor after the key that opened it
        bool close;   // else the window is destroyed without a close
        bool stored;
    } cases[] = {
        {"name editor, window closed", "CL_Mch_Text", By::Typing, Qt::Key_X, "YZ", true, true},
        {"name editor, window destroyed", "CL_Mch_Text", By::Typing, Qt::Key_X, "QR", false, false},
        {"in-place editor, window closed", "CL_Mch_FreqR", By::Typing, Qt::Key_1, "51.5", true, true},
        {"in-place editor, window destroyed", "CL_Mch_FreqR", By::Typing, Qt::Key_1, "51.5", false, false},
        {"list, window closed", "CL_Mch_Nar", By::DoubleClick, Qt::Key_unknown, "", true, false},
        {"list, window destroyed", "CL_Mch_Nar", By::DoubleClick, Qt::Key_unknown, "", false, false},
    };
    indMain& app = Start();
    const int32_t kind = ModelClassOf(gEnviron->ModelType);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Optional, because the snapshot is taken inside the form's scope but compared after the
        // form has been destroyed.
        std::optional<cmcEeprom> before;
        {
            TForm1 form(app);
            cuiSheet& sheet = OpenBank0(app, form, 2);
            const int row = sheet.FirstSelectableRow();
            const int32_t id = CloningCellVocabulary().CellIndex(c.cell);
            int col = -1;
            for (int i = 0; i < sheet.ColCount() && col < 0; ++i)
                if (sheet.GetCell(i, row).cellId == id) col = i;
            ASSERT_GE(col, 0);
            sheet.SetCurrentCell(col, row);
            // The snapshot is taken after the cell is chosen and before any editing, so a case
            // that stores nothing must match it exactly.
            before.emplace(Doc().WorkingImage());
            if (c.open == By::Typing) {
                QTest::keyClick(sheet.Grid(), c.key);
            } else {
                QTest::mouseDClick(sheet.Grid()->viewport(), Qt::LeftButton, {},
                                   sheet.Grid()->CellRect(col, row).center());
            }
            QApplication::processEvents();
            // Whatever has focus now is the opened editor or list. The keys that follow go to it,
            // not to the grid.
            QWidget* typing = QApplication::focusWidget();
            ASSERT_NE(typing, nullptr);
            ASSERT_NE(typing, sheet.Grid()) << "the editor or list has the keys";
            // Text is typed into an editor, while a list gets Down so that its pick changes.
            if (!c.more.isEmpty())
                QTest::keyClicks(typing, c.more);
            else
                QTest::keyClick(typing, Qt::Key_Down);
            QApplication::processEvents();
            if (c.close) {
                // No is the answer to the save question, so nothing is written to disk and only
                // the image shows what was stored.
                boxes_.Expect("Do you want to save the changes to 'Untitled'?", plat::IDNO);
                EXPECT_TRUE(form.close());
            }
        }
        // Leaving the scope destroyed the form. Settling then runs whatever work the teardown
        // posted before the image is checked.
        Settle(100);
        datCh ch(&Doc().WorkingImage());
        ch.Load(kind, 0);
        if (!c.stored) {
            EXPECT_TRUE(Doc().WorkingImage().IsEqual(*before));
        } else if (std::string(c.cell) == "CL_Mch_Text") {
            // Key_X without Shift types a lowercase x, so the name starts "xYZ".
            EXPECT_EQ(std::string(ch.name.begin(), ch.name.end()).substr(0, 3), "xYZ");
        } else {
            EXPECT_EQ(ch.rxFreq, 151500000);
        }
    }
}
