#include "adjust/ui/AdjustMain.h"

#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustCellHost.h"
#include "adjust/AdjustDocument.h"
#include "adjust/indCloneManAdj.h"
#include "adjust/ui/cuiMenuAdj.h"
#include "adjust/ui/iuiRptSetWinAdj.h"
#include "adjust/ui/iuiSh_MchAdj.h"
#include "adjust/ui/iuiTreeAdj.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/CellEngine.h"
#include "foundation/ColorName.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "platform/QtText.h"
#include "ui/SheetDefinition.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTreeWidget>

#include <utility>

namespace adj {

namespace {

constexpr char kChannelMemoryNode[] = "GI_Sheet_Memory_CH_Top";
// The A/D monitor's title names the window beside the program.
constexpr char kAdWindowCaption[] = "GI_AppInd_AdWindow_Caption";
// The status line while a close waits for the running step.
constexpr char kClosingKey[] = "GI_AppInd_Status_Closing";
// Flags 5 to 7 mean nothing to this program's tree.
constexpr int kLastTreeFlag = 4;

AdjustDocument& AdjustDocOf(Document& document) {
    return dynamic_cast<AdjustDocument&>(document);
}

} // namespace

// --- the application manager -----------------------------------------------

indMainAdj::indMainAdj(Document& document)
    : cuiMain(document), doc_(AdjustDocOf(document)), automation_(doc_.Automation()),
      adjustPopups_(document.Engine()) {
    adjustHost_ = dynamic_cast<AdjustCellHost*>(&Host());
    if (adjustHost_) adjustHost_->LendAutomation(&automation_);
    SetProgramClipboard(&adjustClipboard_);
    doc_.JoinMainForm([this] { return MainFormEnabled(); });
    // Registered after the window's own listener, so heard before it: the
    // automatic adjustment steps before any event is handled.
    gEvMan->AddListener(&indMainAdj::OnEventThunk, this);
}

indMainAdj::~indMainAdj() {
    gate_.reset();
    gEvMan->RemoveListener(&indMainAdj::OnEventThunk, this);
    // The A/D window reads through this manager: it goes first, now, as the
    // event loop that would have deleted it later has ended.
    if (adWindow_) {
        adWindow_->Close();
        delete adWindow_.data();
    }
    doc_.JoinMainForm({});
    // The window's parts still live until the base goes: they keep a clipboard.
    UseOwnClipboard();
    if (adjustHost_) adjustHost_->TakeBackAutomation(&automation_);
}

bool indMainAdj::MainFormEnabled() const {
    const QMainWindow* form = Form();
    return form && form->isEnabled();
}

bool indMainAdj::AdWindowOpen() const {
    return gEnviron && gEnviron->AdWindowFlag != 0;
}

void indMainAdj::CreateWindow(QMainWindow* form, const ImageList* treeImages,
                              const ImageList* toolBarImages) {
    gate_ = std::make_unique<FormInputGate>(
        form, [this](QWidget&, const QEvent& event) { return JudgeInput(event); });
    cuiMain::CreateWindow(form, treeImages, toolBarImages);
}

size_t indMainAdj::InputWaiting() const {
    return gate_ ? gate_->Waiting() : 0;
}

FormInputGate::Turn indMainAdj::JudgeInput(const QEvent& event) {
    const bool key = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
    const int code = key ? static_cast<const QKeyEvent&>(event).key() : 0;
    const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
    // A key held down, or one whose release went to a box that closed on its
    // press: the repeats of Enter would start a procedure again and again,
    // move a capture on by more than the press, and answer every box it fails with.
    if (enter && event.type() == QEvent::KeyPress && gate_->IsRepeat(static_cast<const QKeyEvent&>(event)))
        return FormInputGate::Turn::Swallow;
    const AdjustAutomation::InputUse use = automation_.ProcedureInput();
    if (use == AdjustAutomation::InputUse::None ||
        (use == AdjustAutomation::InputUse::EnterOnly && key && !enter)) {
        // Saved for later it would act on whatever the procedure leaves behind: the user is told instead.
        if (FormInputGate::IsPress(event) && gEvMan)
            gEvMan->PostText(evStatusText, clWindowText, clBtnFace, automation_.RefusalText());
        return FormInputGate::Turn::Swallow;
    }
    if (FormInputGate::IsPress(event)) {
        // The marked values go out again with the next drawing, also after a click that draws nothing.
        if (automation_.LiftRedrawHold() && gEvMan) gEvMan->Post(evRedrawSheet);
    }
    if (MainFormEnabled()) return FormInputGate::Turn::Now;
    // A clone job, or a box over the form, keeps it locked; an adjustment transfer is over in moments.
    const indCloneManAdj& link = doc_.AdjustCloneMan();
    return link.IsBusy() && link.OperationNow() == indCloneManAdj::kOpAdjust ? FormInputGate::Turn::Later
                                                                             : FormInputGate::Turn::Now;
}

std::string indMainAdj::StandingStatus() const {
    return automation_.StandingStatus();
}

bool indMainAdj::HoldClose() {
    // A clone read, write or information query keeps the form locked to its end, as in the cloning program.
    const indCloneManAdj& link = doc_.AdjustCloneMan();
    if (link.IsBusy() && link.OperationNow() != indCloneManAdj::kOpAdjust) {
        // The program closes once the read has ended: the radio is not put into adjustment use after it.
        automation_.ForgoEntry();
        return false;
    }
    QPointer<QMainWindow> form = Form();
    const bool held = automation_.StopForClose([this, form] {
        // From inside the last transfer's completion: the form closes once the event loop has it back.
        if (form)
            QMetaObject::invokeMethod(
                form, [this] { CloseMainForm(); }, Qt::QueuedConnection);
    });
    if (held && gEvMan) gEvMan->SendText(evStatusText, clWindowText, clBtnFace, gGTex->GetText(kClosingKey));
    return held;
}

::iuiRptSetWin* indMainAdj::NewRepeaterWindow(QMainWindow* parent, const cmcCellCapsule& request) {
    return new adj::iuiRptSetWinAdj(Engine(), parent, gGTex->GetTextLine(Doc().Profile().titleKey, 0), *gGTex,
                                    kRepeaterSheet, TreeImages(), request);
}

std::unique_ptr<::cuiMenu> indMainAdj::CreateMenu(const CellEngine& engine, QWidget* root,
                                                  const std::string& key) {
    return std::make_unique<adj::cuiMenuAdj>(engine, root, *gGTex, key);
}

std::unique_ptr<::iuiTree> indMainAdj::CreateTree(QWidget* parent, const std::string& key) {
    return std::make_unique<adj::iuiTreeAdj>(Engine().Vocabulary(), parent, *gGTex, key, TreeImages(),
                                             Doc().WorkingImage());
}

std::unique_ptr<cuiSheet> indMainAdj::CreateSheet(QWidget* parent, const std::string& definition,
                                                  const PrintWalk* walk) {
    const SheetDefinition d = SheetDefinition::Split(definition);
    if (!d.type.empty() || !d.params.starts_with('R')) return cuiMain::CreateSheet(parent, definition, walk);
    auto sheet =
        std::make_unique<adj::iuiSh_MchAdj>(Engine(), parent, nullptr, 0, 0, *gGTex, d.name, TreeImages());
    sheet->SetPrintWalk(walk);
    sheet->SetDefinition(definition);
    sheet->SetParams(d.params);
    return sheet;
}

void indMainAdj::UpdateTitle() {
    if (!Form()) return;
    Form()->setWindowTitle(plat::ToQString(gGTex->GetTextLine(Doc().Profile().titleKey, 0)));
}

void indMainAdj::RemoveTreeNodes(int kind) {
    if (kind > kLastTreeFlag) return;
    cuiMain::RemoveTreeNodes(kind);
}

void indMainAdj::OnEventThunk(void* user, const cmcEvent& ev) {
    static_cast<indMainAdj*>(user)->OnEvent(ev);
}

void indMainAdj::OnEvent(const cmcEvent& ev) {
    // The pass itself stands still while an item waits or the link is busy;
    // what follows is handled whatever the link does.
    automation_.StepPass();
    if (ev.type == evOpenAdWindow) OpenAdWindow();
    if (ev.type == evDataReloaded) FilterTree();
}

void indMainAdj::FilterTree() {
    if (!Tree()) return;
    QTreeWidget* view = Tree()->View();
    const std::string before = cuiTree::LinkOf(view->currentItem());
    if (!Doc().IsMakerMode()) RemoveTreeNodes(0);
    if (IsModelPmr() || IsModelPmrZ())
        RemoveTreeNodes(1);
    else
        RemoveTreeNodes(2);
    if (!IsModelPmrZ()) RemoveTreeNodes(3);
    if (!IsModelP25()) RemoveTreeNodes(4);
    // A bank opens in the sheet of the model's class, captioned with the
    // names of the data just loaded.
    FillBankNodes();
    Doc().PostBankCaptions();

    if (QTreeWidgetItem* memory = Tree()->FindNode(kChannelMemoryNode)) view->setCurrentItem(memory);
    QTreeWidgetItem* now = view->currentItem();
    if (now && cuiTree::LinkOf(now) != before) {
        QTreeWidgetItemIterator next(now);
        ++next;
        if (*next) view->setCurrentItem(*next);
    }
    gEvMan->Send(evRefreshCaption);
}

void indMainAdj::OpenAdWindow() {
    if (!Form()) return;
    iuiWinAd* opened =
        ToggleAdWindow(Engine(), Form(), gGTex->GetTextLine(kAdWindowCaption, 0), *gGTex, TreeImages(),
                       [this](const std::string& name) {
                           std::optional<iuiWinAd::SheetPosition> at;
                           if (const std::optional<SheetPosition> p = FindSheetPosition(name))
                               at = iuiWinAd::SheetPosition{p->col, p->row, p->leftCol, p->topRow};
                           return at;
                       });
    if (opened) adWindow_ = opened;
}

iuiWinAd* indMainAdj::AdWindow() const {
    return adWindow_ && !adWindow_->IsClosed() ? adWindow_.data() : nullptr;
}

} // namespace adj
