// The repeater data file through the cloning program's window: one site
// exported and imported again, the dialogs it shows, and the files it refuses.
#include "tests/ui/RepeaterFixture.h"

#include <string>
#include <vector>

namespace {

// Every test starts from the LTR window with sites 1 and 2 filled and the document unmodified.
class RepeaterFileTest : public uitest::RepeaterFixture {
protected:
    // StartLtr sets the model type before LoadStartupData reads it, and FillSites writes into the
    // loaded image and then clears the modified flag.
    RepeaterFileTest() {
        StartLtr();
        Doc().LoadStartupData();
        FillSites();
    }

    // Copies the pool bytes from kPool.address up to kPool.End(), so comparisons see only the pool
    // and not the rest of the image.
    static std::vector<uint8_t> Pool(const cmcEeprom& image) {
        return {image.Data() + layout::kPool.address, image.Data() + layout::kPool.End()};
    }
    std::string File(const std::string& name) { return dir_.File("docs/" + name); }
};

TEST_F(RepeaterFileTest, ASiteExportedAndImportedIntoTheEmptiedSiteGivesTheSamePoolBytes) {
    const cmcEeprom before = Doc().WorkingImage();
    const std::string path = File("site2.rpt");
    // Before any export, the repeater file name is Untitled in the documents folder.
    EXPECT_EQ(Window().GetRepeaterFileName(), Documents() + "/Untitled");

    // The scripted save dialog must be primed before the call, which otherwise would have no
    // answer.
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Save, path);
    ASSERT_EQ(Window().ExportRepeaterDialog(1), 0);
    // The request the save dialog must receive: extension rpt, the title from the text table, the
    // documents folder, and the proposed name Untitled.
    plat::FileDialogRequest asked{"rpt", gGTex->GetTextLine("GI_Sys_Dialog_FOpenRpt", 1), Documents(),
                                  "Untitled"};
    EXPECT_EQ(dialogs_.Log().at(0).request, asked);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before)) << "the export leaves the working image alone";
    EXPECT_EQ(Window().GetRepeaterFileName(), path);
    EXPECT_FALSE(Doc().IsModified());
    const RepeaterBlock block = ReadBlock(path);
    // Bytes 3 and 4 carry the site (1) and its entry count (3, as FillSites gives site 1).
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 1, block.begin() + 5),
              (std::vector<uint8_t>{2, 24, 1, 3}));

    // Importing a value-initialised block and repacking must change the pool, so the import
    // through the dialog has something to put back.
    RepeaterBlock empty{};
    ASSERT_EQ(ImportRepeaterBlock(Doc().WorkingImage(), Doc().ReferenceImage(), empty, 1),
              RepeaterImport::kDone);
    ASSERT_EQ(Doc().Static2Dynamic(Doc().WorkingImage(), kPackPlain), 0);
    ASSERT_NE(Pool(Doc().WorkingImage()), Pool(before));

    // Events are counted only from here on, so the counts below come from the dialog import alone.
    ListenToTheBus();
    dialogs_.Expect(plat::ScriptedFileDialog::Kind::Open, path);
    ASSERT_EQ(Window().ImportRepeaterDialog(1), 0);
    EXPECT_EQ(dialogs_.Log().at(1).request.fileName, "") << "the open dialog proposes no name";
    EXPECT_EQ(Pool(Doc().WorkingImage()), Pool(before));
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    EXPECT_TRUE(Doc().IsModified());
    // One row added and none removed, and editing ended once before the open dialog was shown.
    EXPECT_EQ(events_[evAddRow], 1) << "the site's sheet grows by the new rows";
    EXPECT_EQ(events_[evRemoveLastRow], 0);
    EXPECT_EQ(events_[evEndEditing], 1) << "the open dialog ends editing first";
}

TEST_F(RepeaterFileTest, WithoutASiteTheOpenSheetsSiteTravels) {
    // ExportRepeaterFile without a site asks the bus with evQuerySite; this listener answers site
    // 2, and it is removed right after so no later call sees it.
    const auto answerTwo = [](void*, const cmcEvent& ev) {
        if (ev.type == evQuerySite) gEvMan->Answer(2, 0);
    };
    gEvMan->AddListener(answerTwo, this);
    const std::string path = File("open.rpt");
    EXPECT_EQ(Window().ExportRepeaterFile(path), 0);
    gEvMan->RemoveListener(answerTwo, this);
    const RepeaterBlock block = ReadBlock(path);
    // Site 2 and its two entries.
    EXPECT_EQ(block[3], 2);
    EXPECT_EQ(block[4], 2);
}

TEST_F(RepeaterFileTest, AFailedExportLeavesTheImageAndTheNameAsTheyWere) {
    const cmcEeprom before = Doc().WorkingImage();
    boxes_.Expect(Text("GI_Mess_FileErr_FileOpen"), plat::IDOK);
    // The folder does not exist, so opening the file fails, one error box is shown, and the call
    // returns 1.
    EXPECT_EQ(Window().ExportRepeaterFile(File("no/such/folder/x.rpt"), 1), 1);
    EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
    EXPECT_EQ(Window().GetRepeaterFileName(), Documents() + "/Untitled");
}

TEST_F(RepeaterFileTest, AFileThatDoesNotFitIsRefusedWithOneBoxAndTheImageStaysAsItWas) {
    // Site 3 gets the entries; sites 10 to 19 fill the pool but for 5 rows.
    const cmcEeprom good = Doc().WorkingImage();
    // Built once from site 1; each case changes only the count byte and the file header.
    RepeaterBlock block = BuildRepeaterBlock(good, 1);
    // namesFile marks errors whose box is primed with "File: " and the path, while box is still
    // text the shown box must contain.
    struct Case {
        const char* what;
        std::string box;
        bool namesFile;
        int32_t format, code1, code2, last;
        uint8_t count;
        bool fullPool;
    };
    // Each case differs from a valid file (format 3, codes 0x4410 and 0, last 214, count 3) in a
    // single way.
    const std::vector<Case> cases = {
        {"format 1", Text("GI_Mess_FileErr_MapRev"), false, 1, 0x4410, 0, 214, 3, false},
        {"bytes 0 to 255", Text("GI_Mess_FileErr_Data"), true, 3, 0x4410, 0, 255, 3, false},
        {"count 21", Text("GI_Mess_FileErr_Data"), true, 3, 0x4410, 0, 214, 21, false},
        {"another model", Text("GI_Mess_FileErr_Model"), false, 3, 0x4411, 0, 214, 3, false},
        {"sub-code 256", Text("GI_Mess_FileErr_Extra"), false, 3, 0x4410, 256, 214, 3, false},
        {"more than the pool holds", Text("GI_Mess_FileErr_Data"), true, 3, 0x4410, 0, 214, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so the full pool of one case never carries into the next.
        Doc().WorkingImage().Assign(good);
        if (c.fullPool)
            for (int32_t site = 10; site < 20; ++site)
                SetSiteChannelCount(Doc().WorkingImage(), site, 255);
        const cmcEeprom before = Doc().WorkingImage();
        const std::string path = File(std::string(c.what) + ".rpt");
        // For the full pool, 6 entries are one more than the 5 free rows.
        block[4] = c.count;
        WriteBlock(path, block, c.format, c.code1, c.code2, c.last);
        // Recorded so that the check below sees exactly one new box for this case.
        const size_t shown = boxes_.Log().size();
        boxes_.Expect(c.namesFile ? "File: " + path : c.box, plat::IDOK);
        EXPECT_EQ(Window().ImportRepeaterFile(path, 3), 1);
        ASSERT_EQ(boxes_.Log().size(), shown + 1);
        EXPECT_NE(boxes_.Log().back().text.find(c.box), std::string::npos) << boxes_.Log().back().text;
        EXPECT_TRUE(Doc().WorkingImage().IsEqual(before));
        EXPECT_FALSE(Doc().IsModified());
        // A refused file leaves the repeater file name as it was.
        EXPECT_EQ(Window().GetRepeaterFileName(), Documents() + "/Untitled");
    }
}

} // namespace
