/*
 * Extends cuiMain to enter maker mode from a command-line switch and to prune the sheet tree
 * whenever data is reloaded. A bank is the index of the current node among the children of the
 * node linked to kChannelMemoryNode. FilterTree removes node groups by model class and maker mode,
 * refills the bank nodes and selects the same bank again.
 */
#include "ui/indMain.h"

#include "app/Document.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "platform/QtText.h"
#include "ui/AsciiCase.h"
#include "ui/SheetDefinition.h"
#include "ui/cuiSheet.h"
#include "ui/iuiTree.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>

namespace {

constexpr char kMakerSwitch[] = "/vorplex";
constexpr char kChannelMemoryNode[] = "GI_Sheet_Memory_CH_Top";
} // namespace

void indMain::CreateWindow(QMainWindow* form, const ImageList* treeImages, const ImageList* toolBarImages) {
    cuiMain::CreateWindow(form, treeImages, toolBarImages);
    for (const std::string& argument : Arguments())
        if (AsciiLower(argument) == kMakerSwitch) Doc().EnterMakerMode();
}

indMain::indMain(Document& document) : cuiMain(document) {
    // this is the user pointer that OnEventThunk casts back, and the destructor removes the same
    // pair before the object goes.
    gEvMan->AddListener(&indMain::OnEventThunk, this);
}

indMain::~indMain() {
    gEvMan->RemoveListener(&indMain::OnEventThunk, this);
}

void indMain::OnEventThunk(void* user, const cmcEvent& ev) {
    if (ev.type == evDataReloaded) static_cast<indMain*>(user)->FilterTree();
}

void indMain::BuildTree() {
    // A new tree after a model change or maker mode: the bank the user was
    // on stays selected, so that the next tick brings its sheet back.
    const int bank = SelectedBank();
    cuiMain::BuildTree();
    SelectBank(bank);
}

int indMain::SelectedBank() const {
    QTreeWidgetItem* memory = Tree() ? Tree()->FindNode(kChannelMemoryNode) : nullptr;
    QTreeWidgetItem* current = memory ? Tree()->View()->currentItem() : nullptr;
    // Gives -1 when there is no tree, no memory node, or the current node is not its direct child;
    // the third child gives 2.
    return current && current->parent() == memory ? memory->indexOfChild(current) : -1;
}

bool indMain::SelectBank(int bank) {
    QTreeWidgetItem* memory = Tree() && bank >= 0 ? Tree()->FindNode(kChannelMemoryNode) : nullptr;
    // A negative bank, or one at or past the child count (e.g. 5 with 3 children), selects nothing
    // and returns false.
    if (!memory || bank >= memory->childCount()) return false;
    Tree()->View()->setCurrentItem(memory->child(bank));
    return true;
}

void indMain::FilterTree() {
    if (!Tree()) return;
    // The link and the bank are read before any removal, since the removals and FillBankNodes
    // replace nodes.
    const std::string before = cuiTree::LinkOf(Tree()->View()->currentItem());
    const int bank = SelectedBank();
    const int modelClass = GetModelClass();
    if (!Doc().IsMakerMode()) RemoveTreeNodes(0);
    // Example: model class 5 outside maker mode removes groups 0, 1, 4, 5 and 7, and leaves 2 and
    // 3.
    if (modelClass == 4 || modelClass == 5)
        RemoveTreeNodes(1);
    else
        RemoveTreeNodes(2);
    if (modelClass != 5) RemoveTreeNodes(3);
    if (modelClass != 3) RemoveTreeNodes(4);
    if (modelClass != 2) RemoveTreeNodes(5);
    if (modelClass == 5) RemoveTreeNodes(7);

    FillBankNodes();
    // The bank nodes are new ones: the bank that was selected is again, so
    // that Open brings back the sheet the user was on.
    const bool kept = SelectBank(bank);
    QTreeWidgetItem* now = Tree()->View()->currentItem();
    // When no bank was restored and the selection landed on a node with another link, the next
    // node in tree order is made current instead.
    if (!kept && now && now->isSelected() && cuiTree::LinkOf(now) != before) {
        QTreeWidgetItemIterator next(now);
        ++next;
        if (*next) Tree()->View()->setCurrentItem(*next);
    }
    gEvMan->Send(evRefreshCaption);
}
