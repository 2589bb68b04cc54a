/*
 * Tests cuiMenu through the fixture's main window, overlay texts and event bus. Each test builds a
 * menu, either the main menu from the fixture list or a small one from inline overlay lines, and
 * then compares a text dump of its items, clicks or types through Qt Test, or sends bus events and
 * checks what changed. MainMenu hands the built menu to MenuWindow, which then answers sub-item
 * counts and the bus id from it. PopupLending adds a donor pop-up menu whose items are lent to the
 * main menu's Edit item by a clear event followed by a build event. Shot and the LooksLike tests
 * save pictures of open menus.
 */
#include "cells/CellVocabulary.h"
#include "cells/cmcCellObj.h"
#include "image/datClipCh.h"
#include "platform/Fatal.h"
#include "tests/ui/MenuFixture.h"
#include "tests/ui/ScreenGrab.h"
#include "ui/cuiMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <string>
#include <vector>

namespace {

// The main menu of the fixture lists.
class MenuTest : public uitest::MenuFixture {
protected:
    // The main menu on the form's menu bar, built and refreshed.
    cuiMenu& MainMenu() {
        // Assigning destroys any menu an earlier call built, and only after the new one has been
        // made on the same menu bar.
        main_ = std::make_unique<cuiMenu>(Engine(), form_.menuBar(), texts_, "Fx_Menu_Main");
        main_->SetImages(&images_);
        // MenuWindow answers sub-item counts and the bus id from this pointer, so it must name the
        // live menu before any cell that asks for them is refreshed.
        window_.menu = main_.get();
        // Build makes the items from the texts, and RefreshAll then sets the checks, greying and
        // visibility that the dumps compare.
        main_->Build();
        main_->RefreshAll();
        return *main_;
    }

    QAction* Item(const char* cellName) {
        // A null start item searches the whole main menu, so main_ must already be built. A miss
        // is recorded with the cell name rather than stopping the test, and null is returned.
        QAction* item = main_->FindItemByCommand(nullptr, Id(cellName));
        EXPECT_NE(item, nullptr) << cellName;
        return item;
    }

    // Opens the menu bar's item and clicks the item in its drop-down, as a user does.
    void ClickMenu(QAction* top, QAction* item) {
        QMenuBar* bar = form_.menuBar();
        // Clicking the centre of the top item's place on the bar opens its drop-down.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        QMenu* menu = top->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        // Descends one menu level per pass and leaves only by clicking the item or by finding no
        // sub-menu that holds it.
        for (QMenu* sub = menu; sub;) {
            if (sub->actions().contains(item)) {
                QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(item).center());
                return;
            }
            // The item lies deeper: open the sub-menu that holds it.
            QAction* opener = nullptr;
            // FindItem on an opener returns non-null only when the item lies somewhere under it.
            // If several match, the last one wins.
            for (QAction* a : sub->actions())
                if (a->menu() && main_->FindItem(a, item)) opener = a;
            // No sub-menu holds the item, so the loop falls through to the failure.
            if (!opener) break;
            QMenu* next = opener->menu();
            // Right on the highlighted item opens its sub-menu at once.
            sub->setActiveAction(opener);
            QTest::keyClick(sub, Qt::Key_Right);
            // The next level is clicked or searched only once its menu is actually showing.
            ASSERT_TRUE(next->isVisible());
            sub = next;
        }
        FAIL() << "the item is not in that menu";
    }

    // Null until MainMenu runs. Tests that reset it leave the window's menu pointer to be cleared
    // by whoever reset it.
    std::unique_ptr<cuiMenu> main_;
};

// One line per item: its depth, caption and what is shown of its state.
std::string Dump(const cuiMenu& menu, QAction* item = nullptr, int depth = 0) {
    // The output is built depth-first through SubItems, where a null item means the top level.
    // Each level indents by one more space, and the suffixes always come in the order tick,
    // hidden, grey, shortcut, so a greyed hidden item reads "Recent (hidden) (grey)".
    std::string out;
    for (QAction* sub : menu.SubItems(item)) {
        out += std::string(static_cast<size_t>(depth), ' ');
        out += sub->isSeparator() ? std::string("---") : sub->text().toStdString();
        if (sub->isChecked()) out += " [x]";
        if (!sub->isVisible()) out += " (hidden)";
        if (!sub->isEnabled()) out += " (grey)";
        if (!sub->shortcut().isEmpty()) out += " <" + sub->shortcut().toString().toStdString() + ">";
        out += "\n";
        out += Dump(menu, sub, depth + 1);
    }
    return out;
}

TEST_F(MenuTest, BuildsTheFixtureListWithItsDepthsSeparatorsShortcutsAndStates) {
    // The model type, the tool-bar switch and an empty recent list fix the ticks and the three
    // greyed Recent placeholders that the dump below expects.
    gEnviron->ModelType = 3;
    gEnviron->ToolbarVisible = 1;
    gEnviron->Recent.Clear();
    cuiMenu& menu = MainMenu();
    EXPECT_EQ(Dump(menu), "&File\n"
                          " &Print <Ctrl+P>\n"
                          " Print &all\n"
                          " ---\n"
                          " Recent (grey)\n"
                          " Recent (hidden) (grey)\n"
                          " Recent (hidden) (grey)\n"
                          " ---\n"
                          " E&xit <Ctrl+Q>\n"
                          "&Edit\n"
                          "&View\n"
                          " &Tool bar [x]\n"
                          " &Model\n"
                          "  LMR handheld\n"
                          "  LMR/LTR handheld\n"
                          "  LMR/P25 handheld\n"
                          "  PMR handheld [x]\n"
                          "  Zuro PMR handheld\n"
                          "  LMR mobile\n"
                          "  LMR/LTR mobile\n"
                          "  LMR/P25 mobile\n"
                          "  PMR mobile\n"
                          "  Zuro PMR mobile\n"
                          "&Help\n"
                          " &About <F1>\n");
    // The picture the cell names, from the image list.
    EXPECT_EQ(Item("CL_Menu_File_Print_Current")->icon().cacheKey(), images_[2].cacheKey());
    // An item whose cell names no picture gets no icon.
    EXPECT_TRUE(Item("CL_Menu_File_Print_All")->icon().isNull());
}

// The depth of a line is what stands before its first '+'; a deeper line
// opens a list under the item before it, however much deeper it is.
TEST_F(MenuTest, DepthsComeFromWhatStandsBeforeTheFirstPlus) {
    // Each body holds the lines placed under #Fx_Body, and tree is the Dump expected from them.
    struct Case {
        const char* what;
        std::vector<const char*> body;
        const char* tree;
    };
    // In the first case, A1 and A2 are three characters deeper than A, so they open a list under
    // it. A3 is one deeper than A, which is still deeper, so it joins that same list at depth 1,
    // and B returns to the top. A line with no plus has an empty caption, which dumps as a bare
    // indent.
    const std::vector<Case> cases = {
        {"three deeper, then back by two", {"+A", "   +A1", "   +A2", " +A3", "+B"}, "A\n A1\n A2\n A3\nB\n"},
        {"the first line deepest: the rest is ignored", {"  +X", "+Y", "+Z"}, "X\n"},
        {"a plus in the caption after the first",
         {"+Save{(%CL_Menu_File_Save:Ctrl+S)}", "+a+b"},
         "Save <Ctrl+S>\na+b\n"},
        {"no plus: the whole line is the indent", {"+A", "xyz", "+B"}, "A\n \nB\n"},
        {"indent and plus only", {"+A", " +", "+B"}, "A\n \nB\n"},
        {"any characters indent", {"+A", "..+A1", "+B"}, "A\n A1\nB\n"},
        {"an empty list", {}, ""},
    };
    for (const Case& c : cases) {
        // Each body is wrapped in the smallest overlay Build accepts: an empty basic cell, the
        // body, the end marker, and a null that ends the array for SetLines.
        std::vector<const char*> lines = {"#Fx_BasicCell", "{}", "#Fx_Body"};
        lines.insert(lines.end(), c.body.begin(), c.body.end());
        lines.push_back("#End_Of_Ovl");
        lines.push_back(nullptr);
        // Each case gets fresh texts and a fresh root, so no items carry over from earlier cases.
        cmcGTex texts;
        texts.SetLines(lines.data());
        QMenu root;
        cuiMenu menu(Engine(), &root, texts, "Fx");
        menu.Build();
        std::string tree = Dump(menu);
        EXPECT_EQ(tree, c.tree) << c.what;
    }
}

// The argument text is the item's shortcut, in the names the overlays use.
TEST_F(MenuTest, ShortcutsFromTheArgumentText) {
    struct Case {
        const char* argument;
        QList<QKeySequence> shortcuts;
    };
    // Enter names two keys and yields both sequences. An empty argument, or one that is no key
    // name, yields no shortcut at all.
    const std::vector<Case> cases = {
        {"Ctrl+S", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"Shift+Ctrl+C", {QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_C)}},
        {"F1", {QKeySequence(Qt::Key_F1)}},
        {"Del", {QKeySequence(Qt::Key_Delete)}},
        {"Ctrl+Ins", {QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
        {"Enter", {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}},
        {"Ctrl+Enter", {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}},
        {"BkSp", {QKeySequence(Qt::Key_Backspace)}},
        {"Alt+BkSp", {QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
        {"PgDn", {QKeySequence(Qt::Key_PageDown)}},
        {"PgUp", {QKeySequence(Qt::Key_PageUp)}},
        {"", {}},
        {"[Bank]no key", {}},
    };
    for (const Case& c : cases) {
        // The shortcut text follows the cell name and a colon inside the item's braces.
        const std::string item = std::string("+Item{(%CL_Menu_File_Exit:") + c.argument + ")}";
        const char* const lines[] = {"#Fx_BasicCell", "{}", "#Fx_Body", item.c_str(), "#End_Of_Ovl", nullptr};
        cmcGTex texts;
        texts.SetLines(lines);
        QMenu root;
        cuiMenu menu(Engine(), &root, texts, "Fx");
        menu.Build();
        // This must stop the test here, since [0] below would otherwise index an empty list.
        ASSERT_EQ(menu.SubItems(nullptr).size(), 1);
        EXPECT_EQ(menu.SubItems(nullptr)[0]->shortcuts(), c.shortcuts) << c.argument;
    }
}

// The lists are the program's own texts: a fault in them ends the program.
TEST_F(MenuTest, AMissingKeyOrAnUnknownCellNameIsFatal) {
    struct Case {
        std::vector<const char*> lines;
        const char* message;
    };
    // The cases in order: a missing basic-cell key, a missing body key, an unknown cell name in a
    // nested item, and an unknown category in the basic cell. Each one expects its own name or
    // error text in the message.
    const std::vector<Case> cases = {
        {{"#Other", "x"}, "GTEX Error"},
        {{"#Fx_BasicCell", "{}"}, "GTEX Error"},
        {{"#Fx_BasicCell", "{}", "#Fx_Body", "+A", " +B{(%CL_No_Such_Cell)}"}, "CL_No_Such_Cell"},
        {{"#Fx_BasicCell", "{(%CT_No_Such_Category.CL_Null)}", "#Fx_Body", "+A"}, "CT_No_Such_Category"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> lines = c.lines;
        lines.push_back("#End_Of_Ovl");
        lines.push_back(nullptr);
        cmcGTex texts;
        texts.SetLines(lines.data());
        QMenu root;
        cuiMenu menu(Engine(), &root, texts, "Fx");
        // Within the tests a fatal end arrives as plat::FatalError, so a Build that returns
        // normally counts as a failure.
        try {
            menu.Build();
            ADD_FAILURE() << "no fatal exit for " << c.message;
        } catch (const plat::FatalError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Events 10 and 11 for a command id no item carries change nothing.
TEST_F(MenuTest, ListEventsForAnAbsentCommandDoNothing) {
    cuiMenu& menu = MainMenu();
    const std::string before = Dump(menu);
    // Send delivers at once, so the dump can be compared directly afterwards without Dispatch.
    gEvMan->Send(evClearMenuItems, 0, Id("CL_Help_Contents"));
    gEvMan->SendText(evBuildMenuItems, cuiMenu::BusId(&menu), Id("CL_Help_Contents"), "Fx_PMenu_Row");
    EXPECT_EQ(Dump(menu), before);
    // Event 10 for an item without sub-items leaves it as it is.
    gEvMan->Send(evClearMenuItems, 0, Id("CL_Menu_File_Exit"));
    EXPECT_EQ(Dump(menu), before);
}

TEST_F(MenuTest, ABuildAgainReplacesEveryItem) {
    cuiMenu& menu = MainMenu();
    const std::string first = Dump(menu);
    menu.Build();
    menu.RefreshAll();
    EXPECT_EQ(Dump(menu), first);
    // Four titles are expected, File, Edit, View and Help, so a second Build must replace the
    // items rather than add to them.
    EXPECT_EQ(form_.menuBar()->actions().size(), 4);
}

TEST_F(MenuTest, RecentFileItemsShowTheirEntriesOnceTheMenuIsRefreshed) {
    gEnviron->Recent.Clear();
    cuiMenu& menu = MainMenu();
    // AddTop puts each entry first, so a, added last, becomes entry &1 and b becomes &2.
    gEnviron->Recent.AddTop("/data/b.icf");
    gEnviron->Recent.AddTop("/data/a.icf");
    gEvMan->Send(evUpdateMenus);
    const QList<QAction*> file = menu.SubItems(form_.menuBar()->actions()[0]);
    // File holds Print, Print all, a separator, three recent slots, a separator and Exit, so the
    // entries sit at 3 and 4 and the unused third slot at 5.
    ASSERT_EQ(file.size(), 8);
    EXPECT_EQ(file[3]->text(), "&1 /data/a.icf");
    EXPECT_EQ(file[4]->text(), "&2 /data/b.icf");
    EXPECT_TRUE(file[3]->isEnabled());
    EXPECT_TRUE(file[4]->isVisible());
    EXPECT_FALSE(file[5]->isVisible()) << "no third entry";
}

TEST_F(MenuTest, AClickedItemRunsItsCellAndTheMenuShowsTheNewState) {
    gEnviron->ToolbarVisible = 1;
    cuiMenu& menu = MainMenu();
    Show();
    // The third title on the bar is View.
    QAction* view = form_.menuBar()->actions()[2];
    QAction* toolBar = Item("CL_Menu_View_ToolBar");
    ASSERT_TRUE(toolBar->isChecked());
    ClickMenu(view, toolBar);
    EXPECT_EQ(window_.calls, std::vector<std::string>{"ToggleToolBar"});
    EXPECT_EQ(gEnviron->ToolbarVisible, 0);
    EXPECT_FALSE(toolBar->isChecked()) << "the whole menu is refreshed after the command";
    // The refresh after the command updates the existing items in place and leaves the menu object
    // itself alone.
    EXPECT_EQ(&menu, main_.get());
}

TEST_F(MenuTest, AModelItemAsksThenChangesTheModelAndTheTickMoves) {
    gEnviron->ModelType = 3;
    MainMenu();
    Show();
    QAction* pmrMobile = Item("CL_Model_Pmr_Mob");
    // The model item asks before changing anything, so the fixture's box is primed to answer that
    // question.
    boxes_.Expect("", 1);
    ClickMenu(form_.menuBar()->actions()[2], pmrMobile);
    // The tick must move from the model the test started with to the one that was clicked.
    EXPECT_EQ(gEnviron->ModelType, 8);
    EXPECT_TRUE(pmrMobile->isChecked());
    EXPECT_FALSE(Item("CL_Model_Pmr")->isChecked());
}

TEST_F(MenuTest, ShortcutsFromTheArgumentTextActOnTheWindow) {
    MainMenu();
    Show();
    QTest::keyClick(&form_, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&form_, Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+P reaches Print with allSheets 0 and Ctrl+Q reaches CloseMainForm, in that order.
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"Print 0", "CloseMainForm"}));
    // A greyed item's shortcut does nothing.
    window_.printable = false;
    // The update makes the cells check IsOpenSheetPrintable again, which greys Print.
    gEvMan->Send(evUpdateMenus);
    EXPECT_FALSE(Item("CL_Menu_File_Print_Current")->isEnabled());
    QTest::keyClick(&form_, Qt::Key_P, Qt::ControlModifier);
    // The count must stay at two, since a disabled item's shortcut does not fire.
    EXPECT_EQ(window_.calls.size(), 2u);
}

// A command that ends the window ends its menu too, from within the click.
TEST_F(MenuTest, ACommandThatDeletesTheMenuEndsTheClickCleanly) {
    MainMenu();
    // Destroys the menu while its own shortcut is still being handled, and clears the window's
    // pointer first so that nothing reaches a deleted menu.
    window_.onClose = [this] {
        window_.menu = nullptr;
        main_.reset();
    };
    Show();
    QTest::keyClick(&form_, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(window_.calls, std::vector<std::string>{"CloseMainForm"});
    EXPECT_EQ(main_, nullptr);
    // The menu bar is expected to be empty, so destroying a cuiMenu must remove the actions it
    // added.
    EXPECT_TRUE(form_.menuBar()->actions().isEmpty()) << "no item outlives its menu";
}

TEST_F(MenuTest, FindItemByCommandSearchesDepthFirstFromTheStartItem) {
    const char* const lines[] = {"#Fx_BasicCell",
                                 "{}",
                                 "#Fx_Body",
                                 "+Top",
                                 " +Inner{(%CL_Menu_File_Exit)}",
                                 "  +Deep{(%CL_Menu_File_Save)}",
                                 "+Second{(%CL_Menu_File_Save)}",
                                 "+Third{(%CL_Menu_File_Exit)}",
                                 "#End_Of_Ovl",
                                 nullptr};
    cmcGTex texts;
    texts.SetLines(lines);
    QMenu root;
    cuiMenu menu(Engine(), &root, texts, "Fx");
    menu.Build();
    const QList<QAction*> top = menu.SubItems(nullptr);
    ASSERT_EQ(top.size(), 3);
    const int32_t save = Id("CL_Menu_File_Save");
    // Save is carried by both Deep and Second. The search goes down through Top and Inner before
    // it moves on to Second, so Deep is found first.
    QAction* deep = menu.FindItemByCommand(nullptr, save);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->text(), "Deep") << "depth first: the nested item before the later top-level one";
    // A start item that carries the command is returned itself. From Third the search sees only
    // Third and its (empty) list.
    EXPECT_EQ(menu.FindItemByCommand(top[1], save), top[1]) << "the start item itself first";
    EXPECT_EQ(menu.FindItemByCommand(top[2], save), nullptr) << "only under the start item";
    EXPECT_EQ(menu.FindItemByCommand(nullptr, Id("CL_Menu_File_Exit"))->text(), "Inner");
    EXPECT_EQ(menu.FindItemByCommand(nullptr, Id("CL_Help_About")), nullptr);
    // Exit's first carrier is Inner, whose list holds one item, Deep. A command that no item
    // carries counts -1, not 0.
    EXPECT_EQ(menu.SubItemCount(Id("CL_Menu_File_Exit")), 1);
    EXPECT_EQ(menu.SubItemCount(Id("CL_Help_About")), -1);
    EXPECT_EQ(menu.FindItem(top[0], deep), deep);
    EXPECT_EQ(menu.FindItem(top[1], deep), nullptr);
}

// A sheet lends its pop-up commands to the main menu's Edit item (events 10
// and 11); they are clicked through the sheet's handler and leave with the
// sheet's pop-up menu.
class PopupLending : public MenuTest {
protected:
    QAction* Edit() { return Item("CL_Menu_Edit_Top"); }
    void Lend() {
        // The clear must come first, or a second lending would stack onto the first; the build
        // then copies the donor's list, found by its bus id, under Edit.
        gEvMan->Send(evClearMenuItems, 0, edit_);
        gEvMan->SendText(evBuildMenuItems, cuiMenu::BusId(popup_.get()), edit_, "Fx_PMenu_Row");
    }
    std::unique_ptr<cuiMenu> MakePopup(QMenu* root) {
        // The handler records the caption of each item clicked through the donor, which the tests
        // compare.
        auto menu = std::make_unique<cuiMenu>(Engine(), root, texts_, "Fx_PMenu_Row", [this](QAction* item) {
            clicked_.push_back(item->text().toStdString());
        });
        menu->Build();
        return menu;
    }

    // The pop-up's Paste asks the clipboard the main window owns.
    PopupLending() { SetProgramClipboard(&clipboard_); }
    // The clipboard stays set for the whole fixture and is cleared before the member it points at
    // is destroyed.
    ~PopupLending() override { SetProgramClipboard(nullptr); }

    datClipCh clipboard_;
    const int32_t edit_ = Id("CL_Menu_Edit_Top");
    // The root is held separately so a test can destroy it apart from popup_. Members are
    // destroyed in reverse order, so popup_ goes before the root it builds into.
    std::unique_ptr<QMenu> popupRoot_ = std::make_unique<QMenu>();
    std::unique_ptr<cuiMenu> popup_;
    std::vector<std::string> clicked_;
};

TEST_F(PopupLending, LentItemsAreClickedThroughTheDonorsHandler) {
    cuiMenu& menu = MainMenu();
    popup_ = MakePopup(popupRoot_.get());
    Lend();
    // The lent list matches the donor's own list: Copy, Paste, a separator, and Carry with two
    // nested items.
    EXPECT_EQ(Dump(menu, Edit()), "&Copy <Ctrl+C>\n&Paste <Ctrl+V>\n---\nCarry\n Up\n Down\n");
    EXPECT_EQ(Dump(*popup_), Dump(menu, Edit())) << "the same list as the pop-up's own";
    QAction* copy = menu.SubItems(Edit())[0];
    // The lent items are the donor's own actions, still parented to its root, not copies made by
    // the main menu.
    EXPECT_EQ(copy->parent(), popupRoot_.get()) << "owned by the donor's root";
    Show();
    // The second title on the bar is Edit.
    ClickMenu(form_.menuBar()->actions()[1], copy);
    EXPECT_EQ(clicked_, std::vector<std::string>{"&Copy"});

    // Lent again: event 10 clears the old ones first.
    Lend();
    EXPECT_EQ(menu.SubItems(Edit()).size(), 4);
    gEvMan->Send(evClearMenuItems, 0, edit_);
    EXPECT_EQ(menu.SubItemCount(edit_), 0);
    // Clearing empties the drop-down but keeps it, so the Edit title can still be opened.
    ASSERT_NE(Edit()->menu(), nullptr) << "a title on the menu bar keeps its menu";
    EXPECT_TRUE(Edit()->menu()->actions().isEmpty());
}

// The sheet's grid carries its pop-up items, so their shortcuts act while
// it has the focus; the lent copies in the main menu must not compete.
TEST_F(PopupLending, AShortcutOfALentItemActsOnceThroughTheDonorsOwnItem) {
    MainMenu();
    popup_ = MakePopup(popupRoot_.get());
    auto* grid = new QWidget;
    grid->setFocusPolicy(Qt::StrongFocus);
    form_.setCentralWidget(grid);
    // The grid holds the donor's own actions, so they are what Ctrl+C reaches while it has the
    // focus.
    grid->addActions(popupRoot_->actions());
    Lend();
    Show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Exactly one click is recorded, so the lent entries in the main menu must not fire as well.
    EXPECT_EQ(clicked_, std::vector<std::string>{"&Copy"});
}

TEST_F(PopupLending, LentItemsLeaveWithTheDonorsMenu) {
    cuiMenu& menu = MainMenu();
    popup_ = MakePopup(popupRoot_.get());
    Lend();
    ASSERT_EQ(menu.SubItemCount(edit_), 4);
    // Destroying the donor removes its lent items from Edit without any clear event.
    popup_.reset();
    EXPECT_EQ(menu.SubItemCount(edit_), 0) << "the donor menu took its lent items with it";

    popup_ = MakePopup(popupRoot_.get());
    Lend();
    ASSERT_EQ(menu.SubItemCount(edit_), 4);
    // Destroying the root alone also takes them, since the items are its children.
    popupRoot_.reset();
    EXPECT_EQ(menu.SubItemCount(edit_), 0) << "the donor's root took them";
    popup_.reset();
    gEvMan->Send(evUpdateMenus);
    EXPECT_EQ(Dump(menu, Edit()), "");
}

TEST_F(PopupLending, ADonorGoneBeforeAPostedBuildArrivesLendsNothing) {
    cuiMenu& menu = MainMenu();
    popup_ = MakePopup(popupRoot_.get());
    // The build is only queued here, and the donor is gone before the bus delivers it.
    gEvMan->PostText(evBuildMenuItems, cuiMenu::BusId(popup_.get()), edit_, "Fx_PMenu_Row");
    popup_.reset();
    // Advancing the scheduler delivers the queued build, which must find no donor and add nothing.
    Dispatch();
    EXPECT_EQ(menu.SubItemCount(edit_), 0);
}

TEST_F(PopupLending, AnEmptyEditMenuGetsItsNoItemEntryWhenClicked) {
    cuiMenu& menu = MainMenu();
    Show();
    QTest::mouseClick(form_.menuBar(), Qt::LeftButton, {}, form_.menuBar()->actionGeometry(Edit()).center());
    // Opening the empty Edit menu posts work that only a tick delivers, which is why Dispatch
    // comes before the count.
    Dispatch();
    ASSERT_EQ(menu.SubItemCount(edit_), 1);
    // Opened, the Edit menu shows the entry as its cell has it.
    QTest::keyClick(Edit()->menu(), Qt::Key_Escape);
    QTest::mouseClick(form_.menuBar(), Qt::LeftButton, {}, form_.menuBar()->actionGeometry(Edit()).center());
    ASSERT_TRUE(Edit()->menu()->isVisible());
    EXPECT_EQ(Dump(menu, Edit()), "(no item) (grey)\n");
    // With the sheet's commands lent the entry is not there.
    popup_ = MakePopup(popupRoot_.get());
    Lend();
    // The lent list replaces that entry, so four items remain, not five.
    EXPECT_EQ(menu.SubItemCount(edit_), 4);
}

// A refresh asks for the current cell of the sheet that owns the items'
// menu (event 12), and the cells judge the row the menu was opened on.
TEST_F(PopupLending, ItemsAreJudgedInTheCellTheirSheetAnswers) {
    popup_ = MakePopup(popupRoot_.get());
    struct Sheet {
        QMenu* root;
        cmcCellObj current{CloningCellVocabulary()};
        std::vector<intptr_t> asked;
    } sheet{popupRoot_.get(), cmcCellObj(CloningCellVocabulary()), {}};
    sheet.current.category = CloningCellVocabulary().CategoryIndex("CT_RX_Code");
    sheet.current.cellId = Id("CL_Null");
    // The listener answers only the question that names the donor root's bus id, and records every
    // id it is asked for.
    const auto answer = [](void* user, const cmcEvent& ev) {
        auto* s = static_cast<Sheet*>(user);
        if (ev.type != evQueryCurrentCell) return;
        s->asked.push_back(ev.p1);
        if (ev.p1 == cuiMenu::BusId(s->root)) cuiMenu::AnswerCell(s->current);
    };
    gEvMan->AddListener(answer, &sheet);
    QAction* copy = popup_->SubItems(nullptr)[0];
    // Carry is the fourth top-level item, and Up is its first child.
    QAction* carryUp = popup_->SubItems(popup_->SubItems(nullptr)[3])[0];
    struct Case {
        int32_t row;
        bool enabled;
    };
    // The same cell is judged on row 0, where the items are expected grey, and on row 3, where
    // they are expected enabled.
    for (const Case c : {Case{0, false}, Case{3, true}}) {
        sheet.current.index = c.row;
        sheet.asked.clear();
        popup_->RefreshAll();
        EXPECT_EQ(copy->isEnabled(), c.enabled) << "row " << c.row;
        EXPECT_EQ(carryUp->isEnabled(), c.enabled) << "a nested item, row " << c.row;
        // Once for the whole list, nested items and all.
        EXPECT_EQ(sheet.asked, std::vector<intptr_t>{cuiMenu::BusId(popupRoot_.get())});
    }
    gEvMan->RemoveListener(answer, &sheet);
}

TEST_F(PopupLending, TheCellTravelsOnTheBusWhole) {
    cmcCellObj cell{CloningCellVocabulary()};
    cell.category = 7;
    cell.cellId = 1234;
    cell.index = 511;
    cell.imageIndex = 3;
    cell.flags = 0x85;
    cell.flags2 = 0x02;
    cell.layout = 0x41;
    cell.color = 0x00FF8000;
    cell.argument = "arg";
    // The explicit length of 8 keeps the embedded NUL, so the caption must survive the bus with
    // its full length.
    cell.caption = std::string("cap\0tion", 8);
    const auto answer = [](void* user, const cmcEvent&) {
        cuiMenu::AnswerCell(*static_cast<cmcCellObj*>(user));
    };
    gEvMan->AddListener(answer, &cell);
    cmcCellObj back{CloningCellVocabulary()};
    // The listener answers any event, so SendWithAnswer collects exactly the one cell.
    ASSERT_TRUE(cuiMenu::CellFromAnswers(gEvMan->SendWithAnswer(evQueryCurrentCell), back));
    gEvMan->RemoveListener(answer, &cell);
    EXPECT_EQ(back.GetAddress(), cell.GetAddress());
    EXPECT_EQ(back.imageIndex, 3);
    EXPECT_EQ(back.flags, 0x85);
    EXPECT_EQ(back.flags2, 0x02);
    EXPECT_EQ(back.layout, 0x41);
    EXPECT_EQ(back.color, 0x00FF8000u);
    EXPECT_EQ(back.argument, cell.argument);
    EXPECT_EQ(back.caption, cell.caption);
    // popupMenu is not among the fields set above and must arrive false.
    EXPECT_FALSE(back.popupMenu);
    // Answers that are no cell are passed over.
    EXPECT_FALSE(cuiMenu::CellFromAnswers({cmcEvAns{1, 2, {}}, cmcEvAns{0, 0, {1, 2, 3}}}, back));
}

// The form with the open menus drawn where they pop up.
QPixmap Shot(QWidget& form, const std::vector<QMenu*>& open) {
    QPixmap shot(form.size());
    shot.fill(Qt::white);
    QPainter painter(&shot);
    // The form is drawn first, and each open menu is then drawn on top at its screen position
    // mapped into form coordinates. Whatever they leave uncovered stays white.
    painter.drawPixmap(0, 0, form.grab());
    for (QMenu* menu : open)
        painter.drawPixmap(form.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    return shot;
}

TEST_F(MenuTest, LooksLikeAMenu) {
    gEnviron->ModelType = 3;
    gEnviron->ToolbarVisible = 1;
    gEnviron->Recent.Clear();
    gEnviron->Recent.AddTop("/data/a.icf");
    MainMenu();
    Show();
    QMenuBar* bar = form_.menuBar();
    // The first title on the bar is File, opened with a click as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[0]).center());
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_TRUE(file->isVisible());
    ASSERT_TRUE(uitest::SavePicture(Shot(form_, {file}), "menu13-menu"));
    // Escape closes File so that the View menu can be opened next.
    QTest::keyClick(file, Qt::Key_Escape);

    // The ticks: the tool bar shown, model 3 chosen.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions()[2]).center());
    QMenu* view = bar->actions()[2]->menu();
    ASSERT_TRUE(view->isVisible());
    // Model is the second entry under View. Right opens its sub-menu, so both menus appear in the
    // picture.
    QAction* model = view->actions()[1];
    view->setActiveAction(model);
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(model->menu()->isVisible());
    ASSERT_TRUE(uitest::SavePicture(Shot(form_, {view, model->menu()}), "menu13-menu-ticks"));
}

TEST_F(PopupLending, LooksLikeTheSheetsCommandsInTheEditMenu) {
    MainMenu();
    popup_ = MakePopup(popupRoot_.get());
    Lend();
    // The update refreshes the lent items before the menu is shown and pictured.
    gEvMan->Send(evUpdateMenus);
    Show();
    QMenuBar* bar = form_.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Edit()).center());
    QMenu* edit = Edit()->menu();
    ASSERT_TRUE(edit->isVisible());
    ASSERT_TRUE(uitest::SavePicture(Shot(form_, {edit}), "menu13-menu-lent"));
}

} // namespace
