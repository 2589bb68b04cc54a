#pragma once
#include "adjust/AdjustClipboard.h"
#include "adjust/AdjustManager.h"
#include "adjust/ui/AdjustPopupOpener.h"
#include "adjust/ui/iuiWinAd.h"
#include "ui/FormInputGate.h"
#include "ui/cuiMain.h"

#include <QKeyEvent>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

namespace adj {

class AdjustAutomation;
struct AdjustCellHost;
class AdjustDocument;

// The adjustment program's application manager: the main window of the
// cloning program's framework with the program's title alone and five tree
// flags. The document's automatic adjustment takes its steps on every bus
// event before anything else happens to it; the window joins the session
// with the form's answer to whether it takes input, and puts the automation
// in its cell host while the window is up.
//
// A close request while a procedure or an adjustment transfer runs is held
// until the automation has ended it; the form then closes by itself.
//
// The user's keys and clicks on the form pass a gate. What comes while the
// form is locked for an adjustment transfer waits and is handed to the form,
// in order, once the transfer has ended; what a running procedure has no use
// for is refused with a word on the status line; a clone job keeps the form
// locked to its end. A held Enter acts once: its repeats start nothing on the
// form. The user's own key or click on the form lets drawing send to the
// radio again after a failure.
class indMainAdj : public cuiMain {
public:
    // The A/D monitor window's name: its placement record and its close request.
    static constexpr const char* kAdWindowName = iuiWinAd::kName;

    // The document must be the adjustment program's.
    explicit indMainAdj(Document& document);
    ~indMainAdj() override;

    // The program's title alone: the data is never a file of the user's.
    void UpdateTitle() override;
    // Only the five model and mode flags remove nodes.
    void RemoveTreeNodes(int kind) override;
    bool HoldClose() override;
    // While a procedure waits on the user, the status line keeps saying what for.
    std::string StandingStatus() const override;
    // The window, with the gate on its form's input.
    void CreateWindow(QMainWindow* form, const ImageList* treeImages,
                      const ImageList* toolBarImages) override;

    // The program's menus, tree and channel-pool sheets.
    std::unique_ptr<cuiSheet> CreateSheet(QWidget* parent, const std::string& definition,
                                          const PrintWalk* walk = nullptr) override;
    std::unique_ptr<::cuiMenu> CreateMenu(const CellEngine& engine, QWidget* root,
                                          const std::string& key) override;
    std::unique_ptr<::iuiTree> CreateTree(QWidget* parent, const std::string& key) override;

    // Event 25: the tree keeps the nodes of the model and mode, the channel
    // memory gets one node a bank, and the channel memory is selected (or the
    // node after it, when the selection moved).
    void FilterTree();
    // Event 40: opens the A/D monitor window, or closes it when its open mark is set.
    void OpenAdWindow();
    // The A/D monitor window while it is open.
    iuiWinAd* AdWindow() const;

    // The document's automatic adjustment.
    AdjustAutomation& Automation() const { return automation_; }
    bool MainFormEnabled() const;
    // The settings' window flag: the link tells the window of fresh readings while it is up.
    bool AdWindowOpen() const;

    // Keys and clicks waiting for the form.
    size_t InputWaiting() const;

protected:
    // The program's own site window: OK and Cancel over its site sheet.
    ::iuiRptSetWin* NewRepeaterWindow(QMainWindow* parent, const cmcCellCapsule& request) override;

private:
    static void OnEventThunk(void* user, const cmcEvent& ev);
    void OnEvent(const cmcEvent& ev);
    // What becomes of a key or click on a widget of the main form.
    FormInputGate::Turn JudgeInput(const QEvent& event);

    AdjustDocument& doc_;
    AdjustAutomation& automation_;
    // The window's cell host, when it is the adjustment program's.
    AdjustCellHost* adjustHost_ = nullptr;
    adj::datClipChAdj adjustClipboard_;
    adj::AdjustPopupOpener adjustPopups_;
    QPointer<iuiWinAd> adWindow_;
    std::unique_ptr<FormInputGate> gate_;
};

} // namespace adj
