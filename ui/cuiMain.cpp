/*
 * Builds and runs the program's main Qt window over a Document: the menu, tool bar, tree panel,
 * sheet panel and status bar, with one sheet at a time in the sheet panel, opened when a tree
 * node's cell is executed. A closed sheet is handed to Retire and deleted later, and its grid
 * position is kept newest-first in history_, so a sheet of the same name reopens where it was
 * left. One cmcTask ticks only while TaskHasWork finds work: reopening the selected node's sheet
 * after a close, a delayed warning check, or a print job step; ArmTask starts it and OnTick stops
 * it when idle. Events from gEvMan arrive through OnEventThunk, and a close passes through
 * CloseQuery, which waits on a retry timer while a clone job or a box holds the form. The
 * constructor registers the window with the document, the cell host, the event manager and the
 * clipboard, and the destructor undoes each of these.
 */
#include "ui/cuiMain.h"

#include "app/Document.h"
#include "cells/CellEngine.h"
#include "cells/Segchar.h"
#include "cells/TextConv.h"
#include "cells/cmcCellCapsule.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcTask.h"
#include "foundation/indEnviron.h"
#include "platform/Fatal.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/Timer.h"
#include "ui/AsciiCase.h"
#include "ui/CloneProgressWindow.h"
#include "ui/ComPortDialog.h"
#include "ui/ProgramPopupOpener.h"
#include "ui/QtConvert.h"
#include "ui/SheetDefinition.h"
#include "ui/cuiDebugWin.h"
#include "ui/cuiEeDebugWin.h"
#include "ui/cuiGrid.h"
#include "ui/cuiInformation.h"
#include "ui/cuiMenu.h"
#include "ui/cuiSheet.h"
#include "ui/cuiToolBar.h"
#include "ui/iuiRptSetWin.h"
#include "ui/iuiSh_ChBank.h"
#include "ui/iuiSh_Common.h"
#include "ui/iuiSh_Mch.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

constexpr char kUntitled[] = "Untitled";
constexpr char kMainMenuKey[] = "GI_Menu_Main";
constexpr char kMainToolBarKey[] = "GI_ToolBar_Main";
constexpr char kTreeKey[] = "GI_Tree_Main";
constexpr char kModelTreeKey[] = "GI_AppInd_ModelTree";
constexpr char kTreeChangeDelayKey[] = "GI_Sys_TreeChangeDelay";
constexpr char kWarningCheckListKey[] = "GI_WarningCheckList";
// The bank nodes of FillBankNodes and the bank checks of MarkWarnings both cover banks 0 through
// kBankCount - 1.
constexpr int32_t kBankCount = 128;
// The sheet of the information window.
constexpr char kCloneInfoSheet[] = "GI_Sheet_CloneInfo";
// The status line while a close waits for the window to be free.
constexpr char kCloseWaitsKey[] = "GI_AppMess_CloseWaits";
// How often a waiting close looks whether the window is free.
constexpr int kCloseRetryMs = 100;

// The tree node under which FillBankNodes rebuilds one child per bank.
constexpr char kChannelMemoryNode[] = "GI_Sheet_Memory_CH_Top";
constexpr char kBankBranchKey[] = "GI_Tree_Branch_Mch_Bank";
constexpr char kBankOperationKey[] = "GI_Tree_Branch_Mch_BankOperation";

// The bank branch's format line with the class word and the bank number in
// place; filled by hand, so that no other '%' of the line is ever read as a
// conversion.
std::string BankLine(const std::string& format, const std::string& word, int32_t bank) {
    // Worked example: format "%s Bank %d%%", word "X" and bank 5 give "X Bank 5%". Only the first
    // %s and the first %d are replaced.
    std::string line;
    bool wordDone = false;
    bool bankDone = false;
    for (size_t i = 0; i < format.size(); ++i) {
        // A '%' that ends the format has no conversion letter after it, so it is copied as it
        // stands.
        if (format[i] != '%' || i + 1 == format.size()) {
            line += format[i];
            continue;
        }
        // The pre-increment consumes the conversion letter, so the loop's own ++i moves past it.
        const char c = format[++i];
        if (c == 's' && !wordDone) {
            line += word;
            wordDone = true;
        } else if (c == 'd' && !bankDone) {
            line += std::to_string(bank);
            bankDone = true;
        } else if (c == '%') {
            line += '%';
        } else {
            line += '%';
            line += c;
        }
    }
    return line;
}

// Only '/' counts as a separator. "a/b/c.dat" gives "c.dat", a path with no slash comes back
// whole, and a trailing slash gives an empty name.
std::string NamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// printJob_ gets two callbacks: this window's sheet factory, and a lookup from a node index to
// that node's cell. Both capture this and read tree_, which stays null until CreateWindow builds
// the tree.
cuiMain::cuiMain(Document& document)
    : document_(document), host_(document.Engine().Host()), layouts_(document.Engine().Vocabulary()),
      segments_(std::make_unique<Segchar>(*gGTex)),
      popups_(std::make_unique<ProgramPopupOpener>(document.Engine())),
      printJob_(
          document.Profile(), document.Engine(),
          [this](QWidget* parent, const std::string& definition, const PrintWalk& walk) {
              return CreateSheet(parent, definition, &walk);
          },
          [this](int32_t n) -> std::optional<const cmcCellObj*> {
              QTreeWidgetItem* node = tree_ ? tree_->Node(n) : nullptr;
              // No tree yet, or no node at that index, gives no cell to print.
              if (!node) return std::nullopt;
              return cuiTree::CellOf(node);
          }) {
    // The cells use this window's channel clipboard until a program lends them another. The
    // destructor sets it back to null.
    SetProgramClipboard(&clipboard_);
    // The task is created stopped. ArmTask starts it only once form_ exists, because TaskHasWork
    // is false without a form.
    task_ = new cmcTask;
    task_->SetHandler(&cuiMain::OnTaskThunk, this);
    gEvMan->AddListener(&cuiMain::OnEventThunk, this);
    document_.SetWindow(this);
    // Both registrations are undone in the destructor, so nothing reaches this object after it is
    // gone.
    host_.Lend<WindowCommands>(this);
}

const CellEngine& cuiMain::Engine() const {
    return document_.Engine();
}

cuiMain::~cuiMain() {
    // The check leaves alone a different window that the document has taken on in the meantime.
    if (document_.Window() == this) document_.SetWindow(nullptr);
    host_.TakeBack<WindowCommands>(this);
    // repeaterWindow_ is a QPointer, so it is null if the window has already closed itself, and
    // deleting null does nothing.
    delete repeaterWindow_.data();
    // The progress window belongs to this window, though the document's clone manager shows it.
    if (progress_ && document_.CloneManager().ProgressView() == progress_)
        document_.CloneManager().SetProgressView(nullptr);
    // The task is disposed before the rest goes, so no tick runs on a half-destroyed window.
    cmcTask::Dispose(task_);
    gEvMan->RemoveListener(&cuiMain::OnEventThunk, this);
    // The window's parts use the clipboard and the layouts: they go first.
    sheet_.reset();
    tree_.reset();
    tools_.reset();
    menu_.reset();
    // The clipboard is unregistered only after the parts that use it have been released.
    SetProgramClipboard(nullptr);
}

// --- the window ------------------------------------------------------------

void cuiMain::CreateWindow(QMainWindow* form, const ImageList* treeImages, const ImageList* toolBarImages) {
    form_ = form;
    treeImages_ = treeImages;
    toolBarImages_ = toolBarImages;

    // Start-up data is loaded before the menu, the tool bar and the tree read the engine.
    document_.LoadStartupData();

    const CellEngine& engine = Engine();
    // Keeps the menu inside the form instead of on a platform-wide menu bar.
    form->menuBar()->setNativeMenuBar(false);
    menu_ = CreateMenu(engine, form->menuBar(), kMainMenuKey);
    menu_->SetImages(toolBarImages);
    menu_->Build();

    toolBar_ = new QToolBar(form);
    toolBar_->setObjectName(QString::fromLatin1(kMainToolBarKey));
    toolBar_->setMovable(false);
    form->addToolBar(toolBar_);
    tools_ = std::make_unique<cuiToolBar>(engine, toolBar_, *gGTex, kMainToolBarKey, toolBarImages);
    tools_->Build();
    toolBar_->addWidget(tools_->Bar());
    toolBar_->setVisible(gEnviron->ToolbarVisible != 0);
    // OnEvent fans this out into evUpdateMenus and evUpdateToolBar.
    gEvMan->Send(evRefreshMenusAndToolBar);

    splitter_ = new QSplitter(Qt::Horizontal, form);
    treePanel_ = new QFrame(splitter_);
    treePanel_->setObjectName(QStringLiteral("TreePanel"));
    treePanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    treePanel_->setLineWidth(2);
    treePanel_->setMinimumWidth(kSplitterMinSize);
    sheetPanel_ = new QFrame(splitter_);
    sheetPanel_->setObjectName(QStringLiteral("SheetPanel"));
    sheetPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sheetPanel_->setLineWidth(2);
    splitter_->addWidget(treePanel_);
    splitter_->addWidget(sheetPanel_);
    splitter_->setHandleWidth(3);
    splitter_->setChildrenCollapsible(false);
    splitter_->setOpaqueResize(true);
    // With stretch factors 0 and 1, resizing the form leaves the tree panel's width alone and
    // gives every change to the sheet panel.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    form->setCentralWidget(splitter_);

    BuildTree();

    // The saved width is never below kSplitterMinSize. For example, SplitterV 3 on an 800-pixel
    // form gives sizes {8, 792}, and SplitterV 200 gives {200, 600}.
    const int treeWidth = std::max<int>(gEnviron->SplitterV, kSplitterMinSize);
    splitter_->setSizes({treeWidth, std::max(form->width() - treeWidth, kSplitterMinSize)});

    statusBar_ = form->statusBar();
    statusBar_->setSizeGripEnabled(false);
    messagePanel_ = new QLabel(statusBar_);
    messagePanel_->setObjectName(QStringLiteral("MessagePanel"));
    messagePanel_->setMinimumWidth(100);
    messagePanel_->setAutoFillBackground(true);
    statusBar_->addWidget(messagePanel_, 1);
    auto* lastPanel = new QLabel(statusBar_);
    // The last panel is square: its width is the status bar's height hint.
    lastPanel->setFixedWidth(statusBar_->sizeHint().height());
    statusBar_->addWidget(lastPanel, 0);
    // Counts the message panel and the last panel. InsertStatusPanel inserts at statusPanels_ - 1,
    // which is just before the last panel.
    statusPanels_ = 2;
    // Shows a message that was stored before the panel existed.
    SetStatusMessage(messageTextColor_, messageBackColor_, messageText_);

    // inactive_ follows whether the application is active, for IsApplicationInactive.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, form,
                     [this](Qt::ApplicationState state) { inactive_ = state != Qt::ApplicationActive; });

    // Stops the program when the document's capacity is smaller than Document::kImageMap.
    if (document_.Capacity() < Document::kImageMap)
        plat::Fatal("Self Check Error.\nEEPROM Map is too large.");

    auto progress = std::make_unique<CloneProgressWindow>(form);
    // A transfer whose data closed the sheet gives the keyboard to the sheet opened after it.
    progress->SetFocusFallback(
        [this]() -> QWidget* { return sheet_ && focusGrid_ ? sheet_->Grid() : nullptr; });
    // The clone manager owns the view, and the raw pointer is kept for comparison only. The
    // destructor clears the manager's view only if it is still this one.
    progress_ = progress.get();
    document_.CloneManager().SetProgressView(std::move(progress));

    // The form must be visible before ArmTask, because a sheet reopens only while the form is
    // visible.
    form->show();
    // The first tick opens the selected node's sheet.
    ArmTask();
}

void cuiMain::BuildTree() {
    // Does nothing before CreateWindow has made the panel.
    if (!treePanel_) return;
    // The old tree is destroyed before the new one is built in the same panel.
    tree_.reset();
    tree_ = CreateTree(treePanel_, kTreeKey);
    QTreeWidget* view = tree_->View();
    // The view stays hidden while it is built and until the warnings are checked and any open
    // sheet is closed.
    view->hide();
    tree_->Build();
    tree_->SetExpandHandler([this] { document_.CheckWarnings(nullptr, nullptr); });
    // atoi turns a non-numeric delay text into 0.
    tree_->SetChangeHandler(std::atoi(gGTex->GetText(kTreeChangeDelayKey).c_str()),
                            [this] { OnTreeChange(); });
    // The first node names the model the tree was built for.
    if (QTreeWidgetItem* first = tree_->Node(0))
        first->setText(0, first->text(0) +
                              plat::ToQString(gGTex->GetTextLine(kModelTreeKey, gEnviron->ModelType)));
    document_.CheckWarnings(nullptr, nullptr);
    // Closing sets reopen_, so the next tick executes the cell of the node selected below.
    CloseSheet();
    view->show();
    gEvMan->Send(evDataReloaded);
    // Selecting the first node may fire the change handler after its delay. OnTreeChange skips a
    // sheet that is already open.
    if (QTreeWidgetItem* first = tree_->Node(0)) tree_->View()->setCurrentItem(first);
}

void cuiMain::OnTreeChange() {
    cmcCellObj* cell = tree_ ? tree_->GetSelectedCell() : nullptr;
    if (!cell) return;
    // cell->argument is optional. A node whose argument equals the open sheet's full definition
    // does not rebuild that sheet.
    if (sheet_ && cell->argument && *cell->argument == sheet_->GetDefinition()) return;
    Engine().ExecuteCell(cell, cmcCellCapsule::kKeyEnter);
}

void cuiMain::FillBankNodes() {
    QTreeWidgetItem* memory = tree_ ? tree_->FindNode(kChannelMemoryNode) : nullptr;
    // Filtered away, the channel memory has no banks to show.
    if (!memory) return;
    // Blocks the view's signals so that rebuilding the bank children does not fire the tree's
    // change handler.
    const QSignalBlocker quiet(tree_->View());
    tree_->DeleteChildren(memory);
    memory->setText(0, plat::ToQString(gGTex->GetTextLine(kBankOperationKey, IsModelLtr() ? 1 : 0)));
    const std::string format = gGTex->GetTextLine(kBankBranchKey, 0);
    const std::string word = ModelKeySuffix();
    for (int32_t bank = 0; bank < kBankCount; ++bank) {
        // The node just added is the bank's: no search for it.
        QTreeWidgetItem* node = tree_->AddNode(memory, BankLine(format, word, bank));
        // AddNode receives the line BankLine built, and the visible caption is then replaced by
        // the bank's label from the working image.
        node->setText(0, plat::ToQString(FormatBankLabel(document_.WorkingImage(), bank)));
    }
    // Images are refreshed once, after all the bank nodes exist.
    tree_->RefreshBankImages();
}

void cuiMain::RemoveTreeNodes(int kind) {
    // A kind outside 0..7 removes nothing.
    if (!tree_ || kind < 0 || kind > 7) return;
    const auto carries = [kind](const cmcCellObj* cell) {
        if (!cell) return false;
        // Kinds 0 to 5 are bits of flags counted from kFlag0, so kind 3 tests kFlag0 << 3. Kinds 6
        // and 7 test their own bits in flags2.
        if (kind < 6) return (cell->flags & (cmcCellObj::kFlag0 << kind)) != 0;
        return (cell->flags2 & (kind == 6 ? cmcCellObj::kFlag6 : cmcCellObj::kFlag7)) != 0;
    };
    // Deleting a node invalidates the iterator, so each deletion breaks out and restarts the walk.
    // The loop ends after a full pass that deletes nothing.
    for (bool removed = true; removed;) {
        removed = false;
        for (QTreeWidgetItemIterator it(tree_->View()); *it; ++it) {
            if (!carries(cuiTree::CellOf(*it))) continue;
            QTreeWidgetItem* node = *it;
            // A node's children are removed before the node itself is deleted.
            tree_->DeleteChildren(node);
            delete node;
            removed = true;
            break;
        }
    }
    tree_->DeleteChildren(nullptr);
}

// --- sheets ------------------------------------------------------------------

std::unique_ptr<cuiMenu> cuiMain::CreateMenu(const CellEngine& engine, QWidget* root,
                                             const std::string& key) {
    return std::make_unique<cuiMenu>(engine, root, *gGTex, key);
}

std::unique_ptr<iuiTree> cuiMain::CreateTree(QWidget* parent, const std::string& key) {
    return std::make_unique<iuiTree>(Engine().Vocabulary(), parent, *gGTex, key, treeImages_,
                                     document_.WorkingImage());
}

std::unique_ptr<cuiSheet> cuiMain::CreateSheet(QWidget* parent, const std::string& definition,
                                               const PrintWalk* walk) {
    // Splits the definition into its type, name and parameters.
    const SheetDefinition d = SheetDefinition::Split(definition);
    const CellEngine& engine = Engine();
    std::unique_ptr<cuiSheet> sheet;
    // The type is tested before the parameters, so a St_ChBank or St_Common definition never
    // becomes an iuiSh_Mch even when its parameters start with 'R'.
    if (d.type == "St_ChBank")
        sheet = std::make_unique<iuiSh_ChBank>(engine, parent, nullptr, 0, 0, *gGTex, d.name, treeImages_);
    else if (d.type == "St_Common")
        sheet = std::make_unique<iuiSh_Common>(engine, parent, nullptr, 0, 0, *gGTex, d.name, treeImages_);
    else if (d.params.starts_with('R')) {
        auto site = std::make_unique<iuiSh_Mch>(engine, parent, nullptr, 0, 0, *gGTex, d.name, treeImages_);
        // Only the iuiSh_Mch kind is given the print walk. The other kinds ignore walk.
        site->SetPrintWalk(walk);
        sheet = std::move(site);
    } else
        sheet = std::make_unique<cuiSheet>(engine, parent, nullptr, 0, 0, *gGTex, d.name, treeImages_);
    // The full definition is stored, because OnTreeChange and the history compare against it.
    sheet->SetDefinition(definition);
    sheet->SetParams(d.params);
    return sheet;
}

void cuiMain::OpenSheet(const std::string& definition) {
    // The open sheet is retired first, and its position goes into the history.
    CloseSheet();
    // Before CreateWindow there is no panel, and nothing is built.
    if (!sheetPanel_) return;
    sheet_ = CreateSheet(sheetPanel_, definition);
    if (const std::optional<SheetPosition> at = FindSheetPosition(SheetDefinition::Split(definition).name))
        sheet_->SetPosition(at->col, at->row, at->leftCol, at->topRow);
    sheet_->Build();
    // The keyboard goes to the grid only if the grid had it when the last sheet closed and this
    // grid is enabled; otherwise it goes to the tree.
    if (focusGrid_ && sheet_->Grid() && sheet_->Grid()->isEnabled())
        sheet_->Grid()->setFocus();
    else if (tree_)
        tree_->View()->setFocus();
    // The sheet announces itself only while its grid has the keyboard: Print
    // in the menu and on the tool bar follow the open sheet at once.
    if (gEvMan) gEvMan->Send(evRefreshMenusAndToolBar);
}

std::optional<cuiMain::SheetPosition> cuiMain::FindSheetPosition(const std::string& name) const {
    // A linear search is enough, because the history holds one entry per sheet name.
    for (const SheetPosition& p : history_)
        if (p.name == name) return p;
    return std::nullopt;
}

void cuiMain::CloseSheet() {
    // Set on every close, so a later tick executes the selected node's cell if no sheet has opened
    // by then.
    reopen_ = true;
    if (!sheet_) {
        ArmTask();
        return;
    }
    // Only a visible grid leaves its position. A hidden grid leaves the history and focusGrid_ as
    // they were.
    if (cuiGrid* grid = sheet_->Grid(); grid && grid->isVisible()) {
        SheetPosition p{sheet_->Name(), sheet_->GetDefinition(), grid->Col(),
                        grid->Row(),    grid->LeftCol(),         grid->TopRow()};
        // Removes the name's older entry and puts the new one in front. For example, [A, B]
        // becomes [B, A] when B closes.
        std::erase_if(history_, [&](const SheetPosition& old) { return old.name == p.name; });
        history_.insert(history_.begin(), std::move(p));
        const QWidget* active = form_ ? QApplication::focusWidget() : nullptr;
        // focusGrid_ becomes true unless the tree view held the keyboard at the close.
        focusGrid_ = !tree_ || active != static_cast<QWidget*>(tree_->View());
    }
    Retire(std::move(sheet_));
    ArmTask();
    if (gEvMan) gEvMan->Send(evRefreshMenusAndToolBar);
}

void cuiMain::CloseSheetCmd() {
    CloseSheet();
}

void cuiMain::Retire(std::unique_ptr<cuiSheet> sheet) {
    if (!sheet) return;
    // Every part of the sheet leaves the screen at once, although the object itself lives until
    // deleteLater runs.
    if (cuiGrid* grid = sheet->Grid()) grid->hide();
    if (QFrame* panel = sheet->SheetPanel()) panel->hide();
    if (QFrame* title = sheet->TitlePanel()) title->hide();
    // The sheet may be inside its own key, pick or menu command now: it goes
    // once the event loop has it back.
    sheet.release()->deleteLater();
}

void cuiMain::Print(int32_t allSheets) {
    // There is only one print job at a time, so a Print while one is active does nothing.
    if (printJob_.IsActive()) return;
    // The edit in progress is ended first, so its value is in the document before printing.
    document_.EndEdit();
    if (!sheet_) return;
    // The sheet on screen now is the one printed, whatever the tree or the
    // screen show by the time the job reaches it.
    printJob_.Start(form_, sheet_->GetDefinition(), allSheets != 0);
    // The active job gives the task work, so arming it starts the steps.
    ArmTask();
}

bool cuiMain::IsOpenSheetPrintable() const {
    // IsPrintable answers with an integer; any non-zero value counts as printable.
    return sheet_ && sheet_->IsPrintable() != 0;
}

void cuiMain::OnFormShown() {
    UpdateTitle();
    // A sheet closed while the form was hidden comes back now.
    ArmTask();
}

bool cuiMain::FormHeld() const {
    // The form is held by a running clone job, by a disabled form (for example while the About box
    // is up), or by any active modal widget.
    return document_.CloneManager().IsBusy() || (form_ && !form_->isEnabled()) ||
           QApplication::activeModalWidget() != nullptr;
}

void cuiMain::CloseWhenFree() {
    // Line 0: a transfer with the radio runs; line 1: a box or a window is open over the form.
    SetStatusMessage(clWindowText, clBtnFace,
                     gGTex->GetTextLine(kCloseWaitsKey, document_.CloneManager().IsBusy() ? 0 : 1));
    // CloseWaiting reports this flag to callers.
    closeWaiting_ = true;
    // The timer is created on the first wait and reused after that. Start restarts it each time.
    if (!closeRetry_) closeRetry_ = plat::Timers().CreateTimer([this] { OnCloseRetry(); });
    closeRetry_->Start(kCloseRetryMs);
}

void cuiMain::OnCloseRetry() {
    // While the form is still held, the timer keeps firing every kCloseRetryMs.
    if (form_ && FormHeld()) return;
    closeRetry_->Stop();
    closeWaiting_ = false;
    // close() goes through CloseQuery again. Now that the form is free, it reaches the save
    // question, which can still cancel the close.
    if (form_) form_->close();
}

bool cuiMain::CloseQuery() {
    // A derived program's HoldClose can refuse the close before any other check.
    if (HoldClose()) return false;
    if (form_ && FormHeld()) {
        CloseWhenFree();
        return false;
    }
    // Cancel on the save question keeps the form open.
    if (document_.ConfirmSave(false) == plat::IDCANCEL) return false;
    if (form_) {
        // normalGeometry is the geometry the form has when it is not maximized or minimized, so
        // that is the size saved.
        const QRect r = form_->normalGeometry();
        gEnviron->WindowLeft = r.left();
        gEnviron->WindowTop = r.top();
        gEnviron->WindowWidth = r.width();
        gEnviron->WindowHeight = r.height();
    }
    // CreateWindow reads this back through SplitterV on the next start.
    if (treePanel_) gEnviron->SplitterV = treePanel_->width();
    return true;
}

void cuiMain::OnFormClosed() {
    if (closeRetry_) closeRetry_->Stop();
    closeWaiting_ = false;
    CloseSheet();
    // The parts are released while the document lives on. A null form_ makes TaskHasWork false,
    // and SetInterval(-1) stops the task.
    tree_.reset();
    tools_.reset();
    menu_.reset();
    form_ = nullptr;
    task_->SetInterval(-1);
}

void cuiMain::UpdateTitle() {
    if (!form_) return;
    // The file's name keeps the file system's encoding; the title is a text of the program's.
    const QString name = document_.IsUntitled() ? plat::ToQString(kUntitled)
                                                : plat::PathToQString(NamePart(document_.GetFileName()));
    form_->setWindowTitle(name + plat::ToQString(" - " + gGTex->GetText(document_.Profile().titleKey)));
}

int32_t cuiMain::MainMenuSubItemCount(int32_t commandId) const {
    // The result is -1 before the menu exists or after the form has closed.
    return menu_ ? menu_->SubItemCount(commandId) : -1;
}

intptr_t cuiMain::MainMenuContext() const {
    // The menu-building events name the menu that lends its items, not its bar.
    return menu_ ? cuiMenu::BusId(menu_.get()) : 0;
}

void cuiMain::CloseMainForm() {
    if (form_) form_->close();
}

void cuiMain::ToggleToolBar() {
    // The setting is flipped in gEnviron, and CreateWindow applies it on the next start.
    gEnviron->ToolbarVisible = gEnviron->ToolbarVisible ? 0 : 1;
    if (toolBar_) toolBar_->setVisible(gEnviron->ToolbarVisible != 0);
}

void cuiMain::InsertStatusPanel(QLabel* panel) {
    if (!statusBar_) return;
    // With the two panels of CreateWindow this inserts at index 1. The count then grows, so later
    // panels also land before the last panel.
    statusBar_->insertWidget(statusPanels_ - 1, panel, 0);
    ++statusPanels_;
}

void cuiMain::ShowMakerPanel(const std::string& text) {
    // Only one maker panel is ever made, so later calls are ignored.
    if (!statusBar_ || makerPanel_) return;
    makerPanel_ = new QLabel(plat::ToQString(text), statusBar_);
    makerPanel_->setObjectName(QStringLiteral("MakerPanel"));
    makerPanel_->setAlignment(Qt::AlignCenter);
    makerPanel_->setAutoFillBackground(true);
    QPalette palette = makerPanel_->palette();
    palette.setColor(QPalette::Window, QColor(128, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
    makerPanel_->setPalette(palette);
    const QFontMetrics metrics(statusBar_->font());
    // The width is the text's width plus the width of "XX" as padding.
    makerPanel_->setFixedWidth(metrics.horizontalAdvance(makerPanel_->text()) +
                               metrics.horizontalAdvance(QStringLiteral("XX")));
    InsertStatusPanel(makerPanel_);
}

void cuiMain::ShowBusy(bool busy) {
    // Override cursors stack: every busy stretch ends with its own restore.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void cuiMain::SetStatusMessage(uint32_t textColor, uint32_t backColor, const std::string& text) {
    // The values are stored even without a panel, so CreateWindow can show them once the panel
    // exists.
    messageTextColor_ = textColor;
    messageBackColor_ = backColor;
    messageText_ = text;
    if (!messagePanel_) return;
    QPalette palette = messagePanel_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(textColor, palette));
    palette.setColor(QPalette::Window, ToQColor(backColor, palette));
    messagePanel_->setPalette(palette);
    messagePanel_->setText(plat::ToQString(text));
}

// --- events and the periodic task -----------------------------------------

void cuiMain::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<cuiMain*>(user)->OnEvent(ev);
}

void cuiMain::OnEvent(const cmcEvent& ev) {
    switch (ev.type) {
    case evRefreshMenusAndToolBar:
        gEvMan->Send(evUpdateMenus);
        gEvMan->Send(evUpdateToolBar);
        break;
    case evStatusText:
        SetStatusMessage(static_cast<uint32_t>(ev.p1), static_cast<uint32_t>(ev.p2),
                         ev.Text().empty() ? StandingStatus() : ev.Text());
        break;
    case evShowAbout:
        ShowAbout();
        break;
    case evOpenDebugWindow:
        new cuiDebugWin(form_);
        break;
    case evOpenImageDebugWindow:
        // Each window owns itself and goes when it is closed.
        new cuiEeDebugWin(Engine(), form_, gGTex->GetTextLine(document_.Profile().titleKey, 0), *gGTex,
                          "GI_Sheet_EeDebugWin", treeImages_);
        break;
    case evRunDebugComparison:
        ShowDebugComparison();
        break;
    case evTakeImageSnapshot:
        document_.TakeSnapshot();
        break;
    default:
        break;
    }
}

void cuiMain::OnTaskThunk(void* user, cmcTask*) {
    static_cast<cuiMain*>(user)->OnTick();
}

bool cuiMain::TaskHasWork() const {
    // With no form there is never work, so the task stays stopped before CreateWindow and after
    // the form has closed.
    if (!form_) return false;
    return (reopen_ && !sheet_ && form_->isVisible()) || warningDelay_ || printJob_.IsActive();
}

void cuiMain::ArmTask() {
    if (!TaskHasWork()) return;
    // A print job steps with the task's tick, like the rest of its work.
    if (task_->IsStopped()) task_->SetInterval(kTaskIntervalMs);
}

void cuiMain::OnTick() {
    // After each step the task is armed again or stopped, depending on whether work remains.
    OnTaskStep();
    // Idle, the task sleeps until new work arms it.
    if (TaskHasWork())
        ArmTask();
    else
        task_->SetInterval(-1);
}

void cuiMain::OnTaskStep() {
    // A tick that falls due inside a dialog the last one opened does nothing.
    if (inTick_) return;
    inTick_ = true;
    // Once after each close: a node that opens no sheet would otherwise run
    // its cell every tick, and each run puts the warning check off again.
    if (reopen_ && !sheet_ && form_ && form_->isVisible()) {
        // Cleared before the cell runs, so a cell that closes a sheet sets it again for a later
        // tick.
        reopen_ = false;
        if (tree_) {
            if (cmcCellObj* cell = tree_->GetSelectedCell())
                Engine().ExecuteCell(cell, cmcCellCapsule::kKeyEnter);
        } else if (!history_.empty()) {
            OpenSheet(history_.front().definition);
        }
    }
    inTick_ = false;
    // The warning check runs only once the delay has passed. The delay is reset first, so a check
    // that schedules another is not lost.
    if (warningDelay_ && warningDelay_->Remaining() == 0) {
        warningDelay_.reset();
        document_.CheckWarnings(nullptr, nullptr);
        // Posted, not sent, so the redraw happens after this tick returns.
        gEvMan->Post(evRedrawImageDebug);
    }
    // A box the step shows must not let the next tick print under it.
    if (printJob_.IsActive() && !inTick_) {
        inTick_ = true;
        printJob_.Step();
        inTick_ = false;
    }
}

void cuiMain::ScheduleWarningCheck() {
    // Each call restarts the delay. Calls at 0 ms and at 200 ms put the check at about 450 ms, not
    // 250 ms.
    if (!warningDelay_) warningDelay_.emplace();
    warningDelay_->Start(kWarningDelayMs);
    ArmTask();
}

void cuiMain::MarkWarnings(int* errors, int* warnings) {
    // Either pointer may be null. Counts that are given are zeroed even when there is no tree.
    if (errors) *errors = 0;
    if (warnings) *warnings = 0;
    if (!tree_) return;
    std::vector<std::string> errorLinks;
    std::vector<std::string> warningLinks;
    const CellEngine& engine = Engine();
    // Executes the cell through a capsule for the given bank and files the cell's lowercased
    // argument as an error link or a warning link; an error wins over a warning.
    const auto classify = [&](cmcCellObj& cell, int32_t bank) {
        cmcCellCapsule request;
        request.cell = &cell;
        request.texts = gGTex;
        request.bank = bank;
        engine.Execute(request, 0);
        const std::string link = AsciiLower(cell.argument.value_or(""));
        if (request.markFlags.error) {
            errorLinks.push_back(link);
            if (errors) ++*errors;
        } else if (request.markFlags.warning) {
            warningLinks.push_back(link);
            if (warnings) ++*warnings;
        }
    };
    // Reads check lines until a line is missing or starts with '#'.
    for (int line = 0;; ++line) {
        const std::optional<std::string> text = gGTex->TryGetTextLine(kWarningCheckListKey, line);
        if (!text || text->starts_with('#')) break;
        cmcCellObj cell(engine.Vocabulary());
        cell.Parse(engine.Vocabulary(), *text, nullptr, nullptr);
        classify(cell, 0);
    }
    const std::string sheet = document_.Profile().BankSheetName(ModelKeySuffix());
    for (int32_t bank = 0; bank < kBankCount; ++bank) {
        cmcCellObj cell(engine.Vocabulary());
        // Each bank gets a check cell of its own. Bank 7, for example, ends in ",Bank 7)}".
        cell.Parse(engine.Vocabulary(),
                   "{(%CL_Check_Mch:[St_ChBank]" + sheet + ",Bank " + std::to_string(bank) + ")}", nullptr,
                   nullptr);
        classify(cell, bank);
    }

    // Every top-level branch loses its old marks: a mended error must not keep
    // its mark under a later top-level node.
    QTreeWidget* view = tree_->View();
    for (int top = 0; top < view->topLevelItemCount(); ++top)
        tree_->ClearOverlays(view->topLevelItem(top));
    // Walks the top-level branches from last to first, marking warnings and then errors in each
    // branch.
    for (int top = view->topLevelItemCount() - 1; top >= 0; --top) {
        tree_->MarkOverlays(view->topLevelItem(top), warningLinks, cuiTree::kOverlayWarning);
        tree_->MarkOverlays(view->topLevelItem(top), errorLinks, cuiTree::kOverlayError);
    }
}

// --- About box and debug comparison ----------------------------------------

void cuiMain::ShowAbout() {
    // Only one About box exists at a time, because about_ turns null once the box is deleted.
    if (!form_ || about_) return;
    auto* box = new QDialog(form_);
    about_ = box;
    box->setObjectName(QStringLiteral("AboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(plat::ToQString(gGTex->GetText(document_.Profile().aboutCaptionKey)));
    const QIcon icon = treeImages_ && !treeImages_->isEmpty() ? treeImages_->at(0) : QIcon();
    // The icon is drawn at 32 by 32 pixels, and the layout below is measured from that size.
    const int w = 32;
    const int h = 32;
    auto* picture = new QLabel(box);
    picture->setObjectName(QStringLiteral("AboutIcon"));
    picture->setPixmap(icon.pixmap(w, h));
    // The icon sits at (16, 16).
    picture->setGeometry(w / 2, h / 2, w, h);
    auto* label =
        new QLabel(plat::ToQString(GetMultiLineText(*gGTex, document_.Profile().aboutLabelKey)), box);
    label->setObjectName(QStringLiteral("AboutLabel"));
    label->adjustSize();
    // The label starts at x = 16 + 48 = 64, y = 0.
    label->move(w / 2 + (w * 3) / 2, 0);
    auto* button = new QPushButton(plat::ToQString(gGTex->GetText("GI_App_About_Button")), box);
    button->setObjectName(QStringLiteral("AboutButton"));
    button->setDefault(true);
    // The button starts 64 pixels right of the label, at y = 8, and is 80 pixels wide.
    button->setGeometry(label->geometry().right() + 1 + 2 * w, h / 4, (w * 5) / 2,
                        button->sizeHint().height());
    // A label shorter than the icon must not cut the icon off.
    const int bottom = std::max(label->geometry().bottom(), picture->geometry().bottom());
    // The box ends 8 pixels right of the button and 16 pixels below the lower of the label and the
    // icon.
    box->setFixedSize(button->geometry().right() + 1 + h / 4, bottom + 1 + h / 2);
    // Centres the box on the form.
    box->move(form_->geometry().center() - QPoint(box->width() / 2, box->height() / 2));
    QObject::connect(button, &QPushButton::clicked, box, &QDialog::close);
    // Held as a plain widget: the box also goes while the form itself is
    // being destroyed, when it is no longer a main window.
    QPointer<QWidget> form = form_.data();
    // Enables the form again whenever the box goes, even if it is not closed through its button.
    QObject::connect(box, &QObject::destroyed, form_, [form] {
        if (!form) return;
        form->setEnabled(true);
        form->activateWindow();
    });
    // The box is modeless, but the form waits for it.
    form_->setEnabled(false);
    box->setEnabled(true);
    box->show();
}

void cuiMain::ShowDebugComparison() {
    // The comparison is made even when there is no form to show it.
    const std::vector<std::string> lines = document_.CompareWithSnapshot();
    if (!form_) return;
    // A modal dialog on the stack, run by exec and destroyed when this method returns.
    QDialog dialog(form_);
    dialog.setObjectName(QStringLiteral("DebugCompare"));
    dialog.setWindowTitle(QStringLiteral("Debug compare"));
    dialog.setWindowFlags(dialog.windowFlags() &
                          ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The dialog covers the tree panel, in screen coordinates.
    if (treePanel_) dialog.setGeometry(QRect(treePanel_->mapToGlobal(QPoint(0, 0)), treePanel_->size()));
    auto* layout = new QVBoxLayout(&dialog);
    auto* memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("DebugCompareMemo"));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QStringList text;
    for (const std::string& line : lines)
        text << plat::ToQString(line);
    memo->setPlainText(text.join(QLatin1Char('\n')));
    layout->addWidget(memo);
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // debugMemo_ is a QPointer, so it turns null when the dialog is destroyed at the end of this
    // method.
    debugMemo_ = memo;
    dialog.exec();
}

// --- the repeater-site window ---------------------------------------------------

void cuiMain::OpenRepeaterSettings(const cmcCellCapsule& request) {
    // Only one repeater-site window exists at a time, and none without the main form.
    if (repeaterWindow_ || !form_) return;
    repeaterWindow_ = NewRepeaterWindow(form_, request);
}

iuiRptSetWin* cuiMain::NewRepeaterWindow(QMainWindow* parent, const cmcCellCapsule& request) {
    // The window's Load and Save call the virtual dialogs, so a derived program can supply its
    // own.
    iuiRptSetWin::FileCommands files{[this](int32_t site) { return ImportRepeaterDialog(site); },
                                     [this](int32_t site) { return ExportRepeaterDialog(site); }};
    // The window owns itself and ends when it is closed.
    return new iuiRptSetWin(Engine(), parent, gGTex->GetTextLine(document_.Profile().titleKey, 0), *gGTex,
                            kRepeaterSheet, treeImages_, request, std::move(files));
}

void cuiMain::UseOwnClipboard() {
    SetProgramClipboard(&clipboard_);
}

iuiRptSetWin* cuiMain::RepeaterWindow() const {
    // The pointer is null while no repeater-site window is open.
    return static_cast<iuiRptSetWin*>(repeaterWindow_.data());
}

int cuiMain::ImportRepeaterDialog(int32_t) {
    // Always answers 1 here. A derived program may override it.
    return 1;
}

int cuiMain::ExportRepeaterDialog(int32_t) {
    return 1;
}

// --- the clone link ------------------------------------------------------------

void cuiMain::SelectComPort() {
    ComPortDialog::Run(form_, document_.Profile().BoxCaption());
}

ComPortDevice cuiMain::PortDevice(int32_t port) const {
    return ComPortDeviceOf(port);
}

cuiInformation* cuiMain::Information() const {
    return static_cast<cuiInformation*>(information_.data());
}

void cuiMain::OpenCloneInformation() {
    // The window owns itself and ends when it is closed.
    information_ = new cuiInformation(
        Engine(), form_, gGTex->GetTextLine(document_.Profile().infoCaptionKey, 0), *gGTex, kCloneInfoSheet);
}
