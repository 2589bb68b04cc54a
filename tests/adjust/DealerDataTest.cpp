// A shop's day with one radio against the simulated radio on a
// pseudo-terminal: the dealer programs it with the cloning program, a
// technician reads it with the adjustment program and writes it back (with no
// edit, with an adjustment item changed, or through a clone data file saved
// and opened), and the dealer reads it again and writes it once more. What
// the dealer programmed reaches the radio again byte for byte: the blocks the
// adjustment program has no table for go back as they came.
#include "adjust/AdjustAutomation.h"
#include "adjust/AdjustCellHost.h"
#include "adjust/AdjustLayout.h"
#include "adjust/indCloneManAdj.h"
#include "cells/CellEngine.h"
#include "cells/cmcCellCapsule.h"
#include "cells/cmcCellObj.h"
#include "image/BankSite.h"
#include "image/ImageUnpacking.h"
#include "image/PartitionTable.h"
#include "image/RecordLayout.h"
#include "image/datCh.h"
#include "tests/adjust/AdjustDocumentFixture.h"
#include "tests/cells/ConvFixture.h"
#include "tests/clone/CloneFixture.h"
#include "tests/support/ParamNames.h"
#include "tools/radiosim/RadioSim.h"
#include "tools/radiosim/StartupMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using adjtest::AdjustDocumentFixture;

constexpr int kLtr = 2, kP25 = 3;

// What the technician does between the adjustment program's read and its write.
enum class Visit { NoEdit, ItemChanged, ThroughFile };

struct Day {
    std::string name;
    int32_t model;
    Visit visit;
};

using testsupport::PrintTo;

// The dealer's texts, each in the first record of its table: DTMF decode
// (LTR), MDC aliases and status texts, digital status texts (P25).
struct DealerText {
    uint16_t table;
    int32_t at; // in the record
    const char* text;
    int modelClass; // 0: every class that carries the table
};
constexpr DealerText kDealerTexts[] = {
    {46, 12, "1234 GATE", kLtr}, {59, 0, "DISPATCH", 0},   {60, 0, "ON SCENE", 0},
    {60, 12, "EN ROUTE", 0},     {63, 0, "AT SITE", kP25},
};

// The channel settings a dealer makes that the adjustment program's channel
// record does not hold, and the values the dealer gives them.
auto DealerChannelFields(datCh& c) {
    return std::tie(c.scanList, c.chX0b5, c.sqlTight, c.mdcSystem, c.dtmfDec, c.rxCNoDtmf);
}
// In an LTR bank the squelch setting stays the start-up data's: the cloning
// program's own write keeps no other.
constexpr auto DealerChannel(int modelClass) {
    const uint8_t squelch = modelClass == kLtr ? 0 : 1;
    return std::tuple{int32_t{3}, true, squelch, uint8_t{2}, true, uint8_t{5}};
}
// The dealer's channel: channel 2, in use. On an LTR radio its bank is an LTR
// bank, where its DTMF decode code alone makes it decode.
constexpr int32_t kDealerRow = 1;
// Channels 6 and 7 are not in use.
constexpr int32_t kComparedRows = 7;

// The item the technician changes: the high power level, its own command.
constexpr int32_t kItemByte = 164;

class DealerDataTest : public AdjustDocumentFixture {
protected:
    ~DealerDataTest() override { Leave(); }

    // The adjustment program's session ends: its form parts, its event handler goes.
    void Leave() {
        if (!globals_ || !joined_) return;
        gEvMan->RemoveListener(&DealerDataTest::OnEvent, this);
        adj::AdjustHost(globals_->Engine()).LendAutomation(nullptr);
        AdjustDoc().JoinMainForm({});
        joined_ = false;
    }

    // The adjustment program's event handler: the step pass of its automatic
    // adjustment first, whatever the event.
    static void OnEvent(void* user, const cmcEvent& ev) {
        auto* self = static_cast<DealerDataTest*>(user);
        if (!self->joined_) return;
        self->AdjustDoc().Automation().StepPass();
        // The open channel sheet, bank 0's, tells its bank.
        if (ev.mode == evModeSentWithAnswer && ev.type == evQueryBank) gEvMan->Answer(0, 0);
    }

    // The radio of the model with its start-up data and a few channels.
    void RadioOf(int32_t model) {
        const radiosim::StartupMemory radio = radiosim::BuildStartupMemory(model);
        sim.Memory() = radio.bytes;
        sim.SetInfoModel(model);
        ASSERT_TRUE(sim.Open());
        ASSERT_FALSE(sim.LinkAs(dir_.Path(), 5).empty());
    }

    // The program started as a user starts it, on COM5 to the radio.
    Document& Program(bool adjustment) {
        Leave();
        globals_.reset();
        Document& doc =
            adjustment ? static_cast<Document&>(StartAdjust()) : StartWith(CloningDocumentFactory());
        gEnviron->ComPort = 5;
        doc.LoadStartupData();
        auto view = std::make_unique<clonetest::RecordingProgress>();
        progress_ = view.get();
        doc.CloneManager().SetProgressView(std::move(view));
        doc.CloneManager().Driver().SetSettleWait([this](int) { sim.Pump(); });
        if (adjustment) {
            // The main window joins the session as it does: the read leads
            // into adjustment use, the cells reach the automatic adjustment.
            AdjustDoc().JoinMainForm([this] { return progress_->mainEnabled; });
            adj::AdjustHost(globals_->Engine()).LendAutomation(&AdjustDoc().Automation());
            joined_ = true;
            gEvMan->AddListener(&DealerDataTest::OnEvent, this);
        }
        return doc;
    }

    // Runs the link until it has nothing more to do, the adjustment
    // program's entry into adjustment use included.
    void Run(Document& doc) {
        const auto busy = [&] {
            return doc.CloneManager().IsBusy() ||
                   (joined_ && AdjustDoc().Automation().State().AdjustPhase != adj::AdjustPhaseCode::None);
        };
        for (int t = 0; t < 900000 && busy(); t += 2) {
            sim.Pump();
            scheduler_.Advance(2);
        }
        ASSERT_FALSE(busy());
        sim.Pump();
        scheduler_.Advance(100);
    }

    void Read(Document& doc) {
        doc.CloneRead();
        Run(doc);
        ASSERT_EQ(boxes_.Log().size(), shown_) << boxes_.Log().back().text;
    }

    // A confirmed write that ends in the box of `outcome`; the data frames
    // the program sent.
    std::vector<std::vector<uint8_t>> Write(Document& doc,
                                            const char* outcome = "GI_Mess_CloneWrite_Succeeded") {
        const size_t from = sim.Log().size();
        boxes_.Expect(Text("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
        boxes_.Expect(Text(outcome), plat::IDOK);
        doc.CloneWrite();
        Run(doc);
        EXPECT_TRUE(boxes_.Done());
        EXPECT_EQ(boxes_.Log().size(), shown_ + 2) << boxes_.Log().back().text;
        shown_ = boxes_.Log().size();
        return DataSent(from);
    }

    std::vector<std::vector<uint8_t>> DataSent(size_t from) const {
        std::vector<std::vector<uint8_t>> frames;
        const std::vector<radiosim::LogEntry> log = sim.Log();
        for (size_t i = from; i < log.size(); ++i)
            if (!log[i].fromRadio && log[i].what == "E4") frames.push_back(log[i].bytes);
        return frames;
    }

    // A radio's memory unpacked into the cloning program's tables.
    static cmcEeprom Unpacked(const std::vector<uint8_t>& memory, int32_t model) {
        cmcEeprom image;
        image.SetSize(layout::kImageSize);
        std::copy(memory.begin(), memory.end(), image.Data());
        UnpackImage(image, ModelClassOf(model), PackingFor(ModelClassOf(model)));
        return image;
    }

    // The dealer's programming, in the cloning program's tables.
    static void ProgramDealerData(cmcEeprom& image, int modelClass) {
        for (const DealerText& d : kDealerTexts) {
            if (d.modelClass != 0 && d.modelClass != modelClass) continue;
            const int32_t at = layout::Table(d.table).Record(0) + d.at;
            std::memcpy(image.Data() + at, d.text, std::strlen(d.text));
        }
        // Channel 1 without a scramble code or a home repeater (the radio's
        // 0), channel 2 with both.
        for (const auto& [row, code, home] : {std::tuple{0, 0, 0}, std::tuple{1, 9, 3}}) {
            const int32_t x = layout::kChannelX.Row(row);
            image.SetByte(x + 18, static_cast<uint8_t>(image.GetByte(x + 18) & 0x3F)); // scramble type 0
            image.SetByte(x + 5, static_cast<uint8_t>(code));
            if (modelClass == kLtr) image.SetByte(layout::kChannelG.Row(row) + 2, static_cast<uint8_t>(home));
        }
        datCh ch(&image);
        ch.Load(modelClass, kDealerRow);
        DealerChannelFields(ch) = DealerChannel(modelClass);
        ch.rxCNo = 0;
        ch.ltrBank = modelClass == kLtr;
        if (ch.ltrBank) ch.grpRxId = 7;
        ch.Store(modelClass, kDealerRow);
    }

    // The dealer's channel settings as the image holds them.
    static void ExpectDealerChannels(cmcEeprom& image, int modelClass) {
        datCh ch(&image);
        ch.Load(modelClass, kDealerRow);
        EXPECT_EQ(DealerChannelFields(ch), DealerChannel(modelClass));
        EXPECT_EQ(ch.ltrBank, modelClass == kLtr);
    }

    // A request on a cell of the adjustment program, as a sheet makes it.
    void Evaluate(const char* category, const char* name, int32_t index,
                  const std::function<void(cmcCellCapsule&)>& fill) {
        const CellEngine& engine = globals_->Engine();
        cmcCellObj cell(engine.Vocabulary());
        cell.category = engine.Vocabulary().CategoryIndex(category);
        cell.cellId = engine.Vocabulary().CellIndex(name);
        cell.index = index;
        cmcCellCapsule r;
        r.cell = &cell;
        r.grid = r.editGrid = convtest::FakeGrid();
        fill(r);
        engine.Execute(r, 1);
    }

    // The adjustment item typed on the adjustment sheet.
    void ChangeItem(adj::AdjustDocument& doc, const std::string& value) {
        Evaluate("CT_ADJ", "CL_Adjust_High", 0, [&](cmcCellCapsule& r) {
            r.mode = cmcCellCapsule::kModeCommit;
            r.editText = value;
        });
        Run(doc);
    }

    // The channel sheet that the read opens draws its rows.
    void DrawChannels() {
        for (int32_t row = 0; row < 5; ++row)
            for (const char* name : {"CL_Mch_Scrm_Code", "CL_Grp_HomeRptCh"})
                Evaluate("CT_Mch", name, row, [](cmcCellCapsule&) {});
    }

    testsupport::ScopedEnv comDir_{"TOLVANE_COM_DIR", dir_.Path()};
    radiosim::RadioSim sim;
    clonetest::RecordingProgress* progress_ = nullptr;
    bool joined_ = false;
    size_t shown_ = 0; // message boxes seen so far
};

class ADealersRadio : public DealerDataTest, public ::testing::WithParamInterface<Day> {};

TEST_P(ADealersRadio, GoesBackAsTheDealerWroteItWhateverTheTechnicianDid) {
    const Day& day = GetParam();
    RadioOf(day.model);

    // The dealer reads the radio, programs it and writes it.
    Document* dealer = &Program(false);
    Read(*dealer);
    ASSERT_EQ(gEnviron->ModelType, day.model);
    ProgramDealerData(dealer->WorkingImage(), ModelClassOf(day.model));
    const std::vector<std::vector<uint8_t>> first = Write(*dealer);
    ASSERT_FALSE(first.empty());
    const std::vector<uint8_t> programmed = sim.Memory();
    cmcEeprom dealt = Unpacked(programmed, day.model);
    ExpectDealerChannels(dealt, ModelClassOf(day.model));

    // The technician's visit.
    adj::AdjustDocument& tech = static_cast<adj::AdjustDocument&>(Program(true));
    Read(tech);
    ASSERT_EQ(gEnviron->ModelType, day.model);
    DrawChannels();
    if (day.visit == Visit::ItemChanged) {
        ASSERT_NE(tech.WorkingImage().GetByte(kItemByte), 77);
        ChangeItem(tech, "77");
        ASSERT_EQ(sim.Memory()[kItemByte], 77);
    }
    if (day.visit == Visit::ThroughFile) {
        const std::string path = dir_.File("visit.icf");
        ASSERT_EQ(tech.SaveFile(path), 0);
        ASSERT_EQ(tech.NewFile(), 0);
        ASSERT_EQ(tech.OpenFile(path), 0);
        ASSERT_EQ(boxes_.Log().size(), shown_) << boxes_.Log().back().text;
    }
    ASSERT_FALSE(Write(tech).empty());
    // The channels reach the radio as the dealer wrote them.
    const cmcEeprom technician = Unpacked(sim.Memory(), day.model);
    for (uint16_t id : {2, 3, 45}) {
        const layout::StaticTable& t = layout::Table(id);
        for (int32_t r = 0; r < kComparedRows; ++r)
            for (int32_t j = 0; j < t.recordSize; ++j)
                EXPECT_EQ(technician.GetByte(t.Record(r) + j), dealt.GetByte(t.Record(r) + j))
                    << "table " << id << " record " << r << " byte " << j;
    }

    // The dealer reads it again and writes it once more: the same bytes go.
    dealer = &Program(false);
    Read(*dealer);
    cmcEeprom& back = dealer->WorkingImage();
    ExpectDealerChannels(back, ModelClassOf(day.model));
    for (const DealerText& d : kDealerTexts) {
        if (d.modelClass != 0 && d.modelClass != ModelClassOf(day.model)) continue;
        const int32_t at = layout::Table(d.table).Record(0) + d.at;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.Data() + at), std::strlen(d.text)), d.text)
            << d.table;
    }
    EXPECT_EQ(Write(*dealer), first);

    // The radio holds what the dealer wrote, but for the item changed.
    std::set<int32_t> changed;
    const size_t used =
        (programmed[layout::kHdrEndAddress] << 8 | programmed[layout::kHdrEndAddress + 1]) | 127;
    for (size_t a = 0; a <= used; ++a)
        if (programmed[a] != sim.Memory()[a]) changed.insert(static_cast<int32_t>(a));
    EXPECT_EQ(changed, day.visit == Visit::ItemChanged ? std::set<int32_t>{kItemByte} : std::set<int32_t>{});
}

// A radio whose area ends `room` bytes short of its end, the rest of its data
// in a block of an ID no program here knows (a later radio's).
void FillWithAForeignBlock(std::vector<uint8_t>& memory, int32_t room) {
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    std::copy(memory.begin(), memory.end(), image.Data());
    std::vector<PtblEntry> entries = ReadPtbl(image);
    const int32_t table = image.GetWord(layout::kHdrOwnEntry + 6);
    const int32_t signature = static_cast<int32_t>(sizeof layout::kMakerSignature) - 1;
    const int32_t length =
        layout::kDynamicEnd - room - table - 10 * static_cast<int32_t>(entries.size() + 1) - signature;
    ASSERT_GT(length, 0);
    entries.push_back({70, 1, static_cast<uint16_t>(length), static_cast<uint16_t>(table)});
    std::fill(image.Data() + table, image.Data() + table + length, uint8_t{0x5A});
    int32_t at = table + length;
    WritePtblEntry(image.Data() + layout::kHdrOwnEntry,
                   {layout::kPtblId, 10, static_cast<uint16_t>(entries.size()), static_cast<uint16_t>(at)});
    for (const PtblEntry& e : entries) {
        WritePtblEntry(image.Data() + at, e);
        at += 10;
    }
    std::memcpy(image.Data() + at, layout::kMakerSignature, static_cast<size_t>(signature));
    image.SetWord(layout::kHdrEndAddress, static_cast<uint16_t>(at + signature));
    std::copy(image.Data(), image.Data() + memory.size(), memory.begin());
}

TEST_F(DealerDataTest, ARadioWhoseCarriedBlocksDoNotFitIsRefusedInWordsAndLeftAlone) {
    // An LMR radio: this program packs tables that the cloning program packs
    // for LTR radios only, so less room is left for what it carries.
    RadioOf(5);
    FillWithAForeignBlock(sim.Memory(), 200);
    const std::vector<uint8_t> radio = sim.Memory();
    adj::AdjustDocument& tech = static_cast<adj::AdjustDocument&>(Program(true));
    Read(tech);
    EXPECT_TRUE(Write(tech, "GI_AppMess_CloneErr_Area").empty());
    EXPECT_EQ(sim.Memory(), radio);
    // Nor is it saved.
    boxes_.Expect(Text("GI_AppMess_DataTooLarge"), plat::IDOK);
    EXPECT_EQ(tech.SaveFile(dir_.File("full.icf")), 1);
    // What was read is all still there.
    const std::vector<CarriedBlock> carried = adj::CarriedBlocks(tech.WorkingImage());
    ASSERT_FALSE(carried.empty());
    EXPECT_EQ(carried.back().id, 70);
    EXPECT_EQ(carried.back().bytes, std::vector<uint8_t>(carried.back().count, 0x5A));
}

// The blocks of a radio part that the adjustment program has no table for,
// as (ID, record size, count), by ID.
std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> ForeignShapes(const cmcEeprom& image) {
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t>> shapes;
    for (const PtblEntry& e : ReadPtbl(image))
        if (!adj::PacksOwnBlock(e.id) && !adj::AdjustLayout().Find(e.id))
            shapes.emplace_back(e.id, e.recordSize, e.count);
    std::sort(shapes.begin(), shapes.end());
    return shapes;
}

TEST_F(DealerDataTest, TheStartupDataCarriesTheBlocksARadioOfTheModelCarries) {
    adj::AdjustDocument& doc = StartAdjust();
    for (int32_t model = 0; model < 10; ++model) {
        SCOPED_TRACE(testsupport::ModelName(model));
        cmcEeprom radio;
        radio.SetSize(layout::kImageSize);
        const std::vector<uint8_t> memory = radiosim::BuildStartupMemory(model).bytes;
        std::copy(memory.begin(), memory.end(), radio.Data());
        const cmcEeprom startup = AdjustStartup(model, false);
        EXPECT_EQ(ForeignShapes(startup), ForeignShapes(radio));
        // A new document of the model has them in its radio part.
        gEnviron->ModelType = model;
        doc.LoadStartupData();
        EXPECT_EQ(ForeignShapes(doc.WorkingImage()), ForeignShapes(radio));
    }
}

std::vector<Day> Days() {
    std::vector<Day> days;
    const std::pair<Visit, const char*> visits[] = {
        {Visit::NoEdit, "NoEdit"}, {Visit::ItemChanged, "ItemChanged"}, {Visit::ThroughFile, "ThroughFile"}};
    for (int32_t model : {5, 1, 7})
        for (const auto& [visit, name] : visits)
            days.push_back({testsupport::ModelName(model) + "_" + name, model, visit});
    return days;
}

INSTANTIATE_TEST_SUITE_P(Models, ADealersRadio, ::testing::ValuesIn(Days()), testsupport::CaseName());

} // namespace
