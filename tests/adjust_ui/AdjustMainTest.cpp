// The adjustment program's main window and the application manager's event
// handler: the title, the tree kept by model and mode, the selection that
// moves, and the A/D window's toggle.
#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustRecords.h"
#include "adjust/indCloneManAdj.h"
#include "adjust/ui/iuiWinAd.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcEvMan.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcHelpGTex.h"
#include "foundation/indEnviron.h"
#include "image/BankSite.h"
#include "tests/adjust_ui/AdjustMainFixture.h"
#include "tests/support/FlagTree.h"
#include "tests/support/ProgramProcess.h"
#include "tests/ui/ScreenGrab.h"
#include "tools/radiosim/RadioSim.h"
#include "tools/radiosim/StartupMemory.h"
#include "ui/TForm1.h"
#include "ui/iuiTree.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using adjwintest::AdjustMainFixture;

// One node a flag, one with none, and the channel memory with a node after it.
const std::string kTree = testsupport::FlagTree("", "+Test channel{(%CL_Null:Fx_TestChannel)}\n");

class AdjustMainTest : public AdjustMainFixture {
protected:
    // The captions in tree order, the channel memory's banks counted apart.
    static std::string Captions(iuiTree& tree, int* banks) {
        std::string captions;
        *banks = 0;
        for (QTreeWidgetItemIterator it(tree.View()); *it; ++it) {
            if ((*it)->parent() && cuiTree::LinkOf((*it)->parent()) == "GI_Sheet_Memory_CH_Top") {
                ++*banks;
                continue;
            }
            captions += (captions.empty() ? "" : ",") + (*it)->text(0).toStdString();
        }
        return captions;
    }
    static std::string Selected(iuiTree& tree) { return cuiTree::LinkOf(tree.View()->currentItem()); }
    void Settle() {
        scheduler_.Advance(300);
        QApplication::processEvents();
    }
};

// Beside a running cloning program, which keeps its own lock and its own
// settings, the window is titled with the program's title alone, whatever
// file it has.
TEST_F(AdjustMainTest, TheTitleIsTheProgramsAloneBesideARunningCloningProgram) {
    const pid_t cloning = testsupport::LaunchProgram("QT4410R", {});
    ASSERT_TRUE(testsupport::WaitForLock(cloning));

    adj::indMainAdj& app = StartAdjust();
    ASSERT_TRUE(Environ().IsFirstInstance());
    {
        TForm1 form(app);
        Settle();
        const std::string title = gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0);
        ASSERT_FALSE(title.empty());
        EXPECT_EQ(form.windowTitle().toStdString(), title);
        AdjustDoc().SetFileName(dir_.File("radio.icf"));
        app.UpdateTitle();
        EXPECT_EQ(form.windowTitle().toStdString(), title);
        uitest::SavePicture(form.grab(), "qt4411r-main");
        form.close();
    }
    Stop();
    EXPECT_TRUE(std::filesystem::exists(dir_.File("config") + "/Morv/TolvaneADJ.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("config") + "/Morv/Tolvane.ini"));

    ASSERT_EQ(kill(cloning, SIGTERM), 0);
    EXPECT_EQ(testsupport::WaitForExit(cloning), 0);
    EXPECT_TRUE(std::filesystem::exists(dir_.File("config") + "/Morv/Tolvane.ini"));
}

// No switch on the command line asks for maker mode here; entered, it shows
// the maker panel as the cloning program does.
TEST_F(AdjustMainTest, MakerModeComesFromNoArgumentButShowsItsPanel) {
    adj::indMainAdj& app = StartAdjust();
    app.SetCommandLine({"QT4411R", "/vorplex", "/VORPLEX"});
    TForm1 form(app);
    Settle();
    EXPECT_FALSE(Doc().IsMakerMode());
    EXPECT_EQ(form.findChild<QLabel*>("MakerPanel"), nullptr);
    boxes_.Expect(Text("GI_Mess_Maker_Caution"), plat::IDOK);
    Doc().EnterMakerMode();
    ASSERT_TRUE(Doc().IsMakerMode());
    const QLabel* panel = form.findChild<QLabel*>("MakerPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text().toStdString(), Text("GI_StatusPanel_Maker"));
}

// The About box names this program from its own keys, with the shared button.
TEST_F(AdjustMainTest, TheAboutBoxTakesTheProgramsOwnCaptionAndLabel) {
    adj::indMainAdj& app = StartAdjust("#GI_App_About_Caption_ADJ\nAbout the bench\n"
                                       "#GI_App_About_Label_Reg_ADJ\nLine one\nLine two\n");
    TForm1 form(app);
    gEvMan->Send(evShowAbout);
    QWidget* box = app.AboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "About the bench");
    const QLabel* label = box->findChild<QLabel*>("AboutLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Line one\nLine two");
    uitest::SavePicture(box->grab(), "qt4411r-about");
    box->close();
}

TEST_F(AdjustMainTest, EachModelAndModeKeepsTheNodesOfItsFiveFlags) {
    struct Case {
        int32_t model;
        bool maker;
        const char* captions;
    } cases[] = {
        // The test tree's first node, "Radio", names the model after its caption.
        {0, false, "RadioLMR handheld,F1,F5,F6,F7,None,Channel memory,Test channel"},
        {1, false, "RadioLMR/LTR handheld,F1,F5,F6,F7,None,Channel memory,Test channel"},
        {2, false, "RadioLMR/P25 handheld,F1,F4,F5,F6,F7,None,Channel memory,Test channel"},
        {3, false, "RadioPMR handheld,F2,F5,F6,F7,None,Channel memory,Test channel"},
        {4, false, "RadioZuro PMR handheld,F2,F3,F5,F6,F7,None,Channel memory,Test channel"},
        {7, false, "RadioLMR/P25 mobile,F1,F4,F5,F6,F7,None,Channel memory,Test channel"},
        {9, false, "RadioZuro PMR mobile,F2,F3,F5,F6,F7,None,Channel memory,Test channel"},
        {0, true, "RadioLMR handheld,F0,F1,F5,F6,F7,None,Channel memory,Test channel"},
        {8, true, "RadioPMR mobile,F0,F2,F5,F6,F7,None,Channel memory,Test channel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.model) + (c.maker ? " maker" : " user"));
        adj::indMainAdj& app = StartAdjust(kTree);
        gEnviron->ModelType = c.model;
        {
            TForm1 form(app);
            if (c.maker) {
                boxes_.Expect(Text("GI_Mess_Maker_Caution"), plat::IDOK);
                Doc().EnterMakerMode();
            }
            gEvMan->Send(evDataReloaded);
            int banks = 0;
            EXPECT_EQ(Captions(*app.Tree(), &banks), c.captions);
            EXPECT_EQ(banks, 128);
            // Kinds 5 to 7 never remove a node here.
            for (int kind = 5; kind < 8; ++kind)
                app.RemoveTreeNodes(kind);
            EXPECT_EQ(Captions(*app.Tree(), &banks), c.captions);
            form.close();
        }
        Stop();
    }
}

// Data reloaded selects the channel memory; when that is not what was
// selected before, the node after it is.
TEST_F(AdjustMainTest, DataReloadedSelectsTheChannelMemoryOrTheNodeAfterIt) {
    adj::indMainAdj& app = StartAdjust(kTree);
    gEnviron->ModelType = 0;
    TForm1 form(app);
    Settle();
    iuiTree& tree = *app.Tree();
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"Fx_F1", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0"},
        {"GI_Sheet_Memory_CH_Top", "GI_Sheet_Memory_CH_Top"},
        {"Fx_TestChannel", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0"},
        {"[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0", "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        tree.View()->setCurrentItem(tree.FindNode(c.before));
        ASSERT_EQ(Selected(tree), c.before);
        ListenToTheBus();
        events_.clear();
        gEvMan->Send(evDataReloaded);
        EXPECT_EQ(Selected(tree), c.after);
        EXPECT_EQ(events_[evRefreshCaption], 1);
    }
}

// Row events move this program's own records: a row opens or closes in the
// bank, and its count follows.
TEST_F(AdjustMainTest, RowEventsMoveTheProgramsRecordsAndTheBanksCount) {
    adj::indMainAdj& app = StartAdjust();
    gEnviron->ModelType = 0;
    TForm1 form(app);
    Settle();
    cmcEeprom& image = Doc().WorkingImage();
    const int32_t kind = GetModelClass();
    const int32_t first = GetBankFirstChannel(image, 0);
    const int32_t count = GetBankChannelCount(image, 0);
    adj::datChAdj row(&image);
    row.Load(kind, first);
    row.flagA |= 1;
    row.rxFreq = 146000000;
    row.Store(kind, first);
    const auto at = [&](int32_t n) { return adj::datChAdj(&image).Load(kind, n); };

    ListenToTheBus();
    gEvMan->Send(evInsertChannelRow, 0, first);
    EXPECT_EQ(GetBankChannelCount(image, 0), count + 1);
    EXPECT_FALSE(at(first).InUse());
    EXPECT_EQ(at(first + 1).rxFreq, 146000000u);
    EXPECT_EQ(events_[evAddRow], 1);

    gEvMan->Send(evRemoveChannelRow, 0, first);
    EXPECT_EQ(GetBankChannelCount(image, 0), count);
    EXPECT_EQ(at(first).rxFreq, 146000000u);
    EXPECT_EQ(events_[evRemoveLastRow], 1);
    EXPECT_EQ(events_[evRowDeleted], 1);

    // A row outside the bank changes nothing.
    const cmcEeprom before = image;
    gEvMan->Send(evRemoveChannelRow, 0, first + count + 5);
    EXPECT_TRUE(image.IsEqual(before));
}

// The program has no help overlay: every cell's help context is 0, until a
// table is bound.
TEST_F(AdjustMainTest, HelpContextsAreZeroUntilAHelpTableIsBound) {
    StartAdjust();
    cmcCellObj cell{adj::AdjustCellVocabulary()};
    cell.Parse(adj::AdjustCellVocabulary(), "{(%CL_Menu_File_Exit)}", nullptr, nullptr);
    cmcCellCapsule request;
    request.cell = &cell;
    EXPECT_EQ(Doc().GetCellHelpContext(request), 0);

    const std::string help = dir_.File("help.ovl");
    testsupport::TempDir::WriteFile(help, "#GI_AppItem_Topic_ID\nCL_Menu_File_Exit\tExiting\n#\n"
                                          "#GI_AppItem_Context_ID\nExiting\t417\n#\n#End_Of_Ovl\n");
    gHelpGTex->SetFileName(help);
    EXPECT_EQ(Doc().GetCellHelpContext(request), 417);
}

} // namespace

namespace {

// The event handler over a real link: a target search waits for the radio's
// answer while events come in.
class AdjustMainLinkTest : public AdjustMainTest {
protected:
    // The E8 frames the program has sent so far.
    int FramesSent() const {
        int n = 0;
        for (const radiosim::LogEntry& e : sim_.Log())
            n += !e.fromRadio && e.what == "E8";
        return n;
    }
    void RunLink() {
        ::indCloneMan& man = Doc().CloneManager();
        for (int t = 0; t < 60000 && man.IsBusy(); t += 2) {
            sim_.Pump();
            scheduler_.Advance(2);
        }
        ASSERT_FALSE(man.IsBusy());
    }

    void LinkRadio() { AdjustMainFixture::LinkRadio(sim_); }
    // A read's link jobs, and the entry into adjustment use that follows on
    // the program's ticks.
    void RunReadIntoAdjustment() {
        RunLink();
        for (int t = 0; t < 3000; t += 10) {
            sim_.Pump();
            Settle();
        }
        RunLink();
    }

    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    radiosim::RadioSim sim_;
};

struct EventLog {
    std::vector<int32_t> types;
    static void OnEvent(void* user, const cmcEvent& ev) {
        static_cast<EventLog*>(user)->types.push_back(ev.type);
    }
    int Count(int32_t type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

// Event 40 opens the monitor over the main form and reads the radio; the
// link, told the window is open, redraws it on completion. A second 40
// closes it, a third opens it again, and the program ending with it open
// takes it along.
TEST_F(AdjustMainLinkTest, EventFortyTogglesTheAdWindowWhichReadsTheRadio) {
    adj::indMainAdj& app = StartAdjust();
    TForm1 form(app);
    Settle();
    LinkRadio();
    EventLog log;
    gEvMan->AddListener(&EventLog::OnEvent, &log);

    gEvMan->Send(evOpenAdWindow);
    adj::iuiWinAd* window = app.AdWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Form()->isVisible());
    // The title names the window beside the program.
    const std::string title = window->Form()->windowTitle().toStdString();
    EXPECT_EQ(title, gGTex->GetTextLine("GI_AppInd_AdWindow_Caption", 0));
    EXPECT_NE(title.find("A/D monitor"), std::string::npos);
    EXPECT_NE(title.find(gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0)), std::string::npos);
    EXPECT_EQ(gEnviron->FindEditFormPos(adj::indMainAdj::kAdWindowName)->Flag, 1);
    EXPECT_TRUE(app.AdWindowOpen());
    EXPECT_TRUE(Doc().CloneManager().IsBusy()) << "the read list goes out at once";
    RunLink();
    EXPECT_EQ(log.Count(evAdListDone), 1);

    gEvMan->Send(evOpenAdWindow);
    EXPECT_EQ(app.AdWindow(), nullptr);
    EXPECT_EQ(gEnviron->FindEditFormPos(adj::indMainAdj::kAdWindowName)->Flag, 0);
    EXPECT_FALSE(app.AdWindowOpen());
    Settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    gEvMan->Send(evOpenAdWindow);
    ASSERT_NE(app.AdWindow(), nullptr);
    RunLink();
    gEvMan->RemoveListener(&EventLog::OnEvent, &log);
    EXPECT_TRUE(boxes_.Log().empty());
}

TEST_F(AdjustMainLinkTest, DuringATransferNoStepRunsButDataReloadedAndTheAdWindowAct) {
    adj::indMainAdj& app = StartAdjust(kTree);
    gEnviron->ModelType = 0;
    TForm1 form(app);
    Settle();
    LinkRadio();
    iuiTree& tree = *app.Tree();
    tree.View()->setCurrentItem(tree.FindNode("Fx_F1"));

    app.Automation().StartSweep(adj::Sweep::Auto04, 0);
    ASSERT_TRUE(Doc().CloneManager().IsBusy());
    const int32_t previous = app.Automation().State().PreviousValue;
    const int32_t value = app.Automation().State().ValueCounter;
    const int frames = FramesSent();
    gEvMan->Send(evDataReloaded);
    gEvMan->Send(evOpenAdWindow);
    gEvMan->Send(evRedrawSheet);
    EXPECT_EQ(app.Automation().State().PreviousValue, previous); // no probe was set
    EXPECT_EQ(app.Automation().State().ValueCounter, value);
    EXPECT_EQ(app.Automation().State().TargetSearch, 0);
    EXPECT_EQ(FramesSent(), frames);
    // The node after the channel memory: its first bank.
    EXPECT_EQ(Selected(tree), "[St_ChBank]GI_Sheet_Mch_Lmr,Bank 0");
    EXPECT_NE(app.AdWindow(), nullptr);

    // Once the radio has answered, the completion's event steps the search on.
    RunLink();
    EXPECT_GT(FramesSent(), frames);
    EXPECT_TRUE(boxes_.Log().empty());
}

// The whole program over the radio: a read from the main window leads into
// adjustment use with the test channel, over the program's own window.
TEST_F(AdjustMainLinkTest, AReadLeadsTheRunningProgramIntoAdjustment) {
    adj::indMainAdj& app = StartAdjust();
    TForm1 form(app);
    Settle();
    HoldStartupData(sim_, gEnviron->ModelType);
    LinkRadio();

    AdjustDoc().CloneRead();
    EXPECT_EQ(app.Automation().State().AdjustPhase, adj::AdjustPhaseCode::EntryRead);
    RunReadIntoAdjustment();

    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    EXPECT_EQ(app.Automation().State().AdjustPhase, adj::AdjustPhaseCode::None);
    bool entered = false;
    for (const radiosim::LogEntry& e : sim_.Log())
        entered |=
            !e.fromRadio && radiosim::RadioSim::Hex(e.bytes) == "FE FE EE EF E8 44 10 00 00 02 30 31 FD";
    EXPECT_TRUE(entered) << "item 2 = 1 went to the radio";
    adj::AdjustDocument& doc = AdjustDoc();
    EXPECT_TRUE(std::equal(sim_.Memory().begin(), sim_.Memory().end(), doc.RadioCopy().Data()));
    EXPECT_FALSE(doc.IsModified());
    // The tree is built anew for the radio's model.
    EXPECT_NE(app.Tree()->Node(0)->text(0).toStdString().find(
                  gGTex->GetTextLine("GI_AppInd_ModelTree", gEnviron->ModelType)),
              std::string::npos);
    EXPECT_EQ(form.windowTitle().toStdString(), gGTex->GetTextLine("GI_Sys_AppTitle_ADJ", 0));
}

// In adjustment use with an item sheet open, nothing wakes the program: the
// radio is not polled. The A/D monitor's readings run the link's timers
// while they go, opened or updated, and the program rests again after each.
TEST_F(AdjustMainLinkTest, AfterReadAndAdjustNoTimerRunsButWhileTheAdMonitorReads) {
    adj::indMainAdj& app = StartAdjust();
    TForm1 form(app);
    Settle();
    HoldStartupData(sim_, gEnviron->ModelType);
    LinkRadio();
    AdjustDoc().CloneRead();
    RunReadIntoAdjustment();
    ASSERT_EQ(app.Automation().State().AdjustPhase, adj::AdjustPhaseCode::None);
    iuiTree& tree = *app.Tree();
    tree.View()->setCurrentItem(tree.FindNode("GI_Sheet_Adj_Tx"));
    Settle();
    Settle();
    ASSERT_NE(app.Sheet(), nullptr);
    EXPECT_EQ(app.Sheet()->GetDefinition(), "GI_Sheet_Adj_Tx");
    EXPECT_EQ(scheduler_.ActiveTimers(), 0) << "idle in adjustment use";

    const int frames = FramesSent();
    gEvMan->Send(evOpenAdWindow);
    ASSERT_NE(app.AdWindow(), nullptr);
    EXPECT_GE(scheduler_.ActiveTimers(), 1) << "the monitor's first reading";
    RunLink();
    Settle();
    EXPECT_GT(FramesSent(), frames);
    EXPECT_EQ(scheduler_.ActiveTimers(), 0) << "the monitor open, nothing asked";
    for (int t = 0; t < 10; ++t) {
        sim_.Pump();
        Settle();
    }
    EXPECT_EQ(scheduler_.ActiveTimers(), 0);

    const int before = FramesSent();
    app.AdWindow()->UpdateButton()->click();
    EXPECT_GE(scheduler_.ActiveTimers(), 1) << "the update's reading";
    RunLink();
    Settle();
    EXPECT_GT(FramesSent(), before);
    EXPECT_EQ(scheduler_.ActiveTimers(), 0);
    EXPECT_TRUE(boxes_.Log().empty());
}

} // namespace
