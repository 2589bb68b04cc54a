// The clone read, write and information commands through the clone manager
// against the radio simulator, with the application manager as a recording
// double. Only a successful read may change the working image; every failure
// shows its box.
#include "clone/CloneCommands.h"
#include "foundation/ProgramProfile.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/ModelPasses.h"
#include "tests/clone/CloneFixture.h"
#include "tests/image/StartupData.h"
#include "tests/support/ParamNames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

namespace {

using testsupport::PrintTo;

using namespace clonetest;
using linkwire::With;
using radiosim::Faults;

// The LMR start-up data file beside the program: a real radio image.
cmcEeprom StartupImage(cmcGTex& texts) {
    cmcEeprom image;
    EXPECT_EQ(testimage::LoadCloneFile(testimage::StartupFilePath(texts, 0), image), 0);
    return image;
}

class HostDouble : public CloneHost {
public:
    HostDouble() {
        work.SetSize(layout::kImageSize);
        work.Fill(0x5A);
    }

    const ProgramProfile& Profile() const override { return CloningProfile(); }
    cmcEeprom& WorkingImage() override { return work; }
    uint16_t ModelCode() const override { return 0x4410; }
    uint16_t SubCode() const override { return 0; }
    bool IsMakerMode() const override { return maker; }
    CloneInfoBlock& InfoBlock() override { return info; }
    RadioIdentity& Identity() override { return identity; }
    int ConfirmSave(bool) override {
        calls.push_back("ConfirmSave");
        return saveAnswer;
    }
    int ConfirmMakerCaution() override {
        calls.push_back("MakerCaution");
        return makerAnswer;
    }
    void EndEdit() override { calls.push_back("EndEdit"); }
    void SetModified() override { calls.push_back("SetModified"); }
    void SetFileName(const std::string& path) override { calls.push_back("SetFileName:" + path); }
    void CloseSheet() override { calls.push_back("CloseSheet"); }
    void AfterLoad(cmcEeprom& image) override {
        calls.push_back(&image == &work ? "AfterLoad" : "AfterLoad:other");
    }
    void NormalizeImage(cmcEeprom& image, int mode) override {
        calls.push_back((&image == &work ? "Normalize:" : "NormalizeCopy:") + std::to_string(mode));
    }
    int Static2Dynamic(cmcEeprom& image, int mode) override {
        const int r = ::Static2Dynamic(image, mode);
        if (onPack) onPack(image);
        packed = image;
        return r;
    }
    int CheckImage(const cmcEeprom& image, bool strict) override { return CheckImageHeader(image, strict); }
    bool IsLockedOutNewerData(const cmcEeprom&) override { return lockout; }
    RangeList CloneAreas(int32_t type) override {
        if (type == 0 && normalArea) return {*normalArea, kRangeListEnd};
        return CloneAreasFor(type);
    }
    int ProgrammedChannelCount() override { return channels; }
    int DataWarningCount() override { return warnings; }
    void OpenCloneInformation() override { calls.push_back("Information"); }
    void SendDataReloaded() override { calls.push_back("Event25"); }

    cmcEeprom work;
    cmcEeprom packed;
    bool maker = false;
    CloneInfoBlock info{};
    RadioIdentity identity{};
    int saveAnswer = plat::IDNO;
    int makerAnswer = plat::IDOK;
    bool lockout = false;
    int channels = 1;
    int warnings = 0;
    std::optional<AddressRange> normalArea; // instead of the program's area of type 0
    std::function<void(cmcEeprom&)> onPack;
    std::vector<std::string> calls;
};

class CloneCommandsTest : public CloneFixture {
protected:
    CloneCommandsTest() {
        const cmcEeprom radio = StartupImage(texts);
        std::memcpy(sim.Memory().data(), radio.Data(), sim.Memory().size());
        // Read as far as the block that holds the end signature, not the whole radio.
        const int32_t signature =
            radio.GetWord(layout::kHdrEndAddress) - radio.GetWord(layout::kHdrBase) + 504;
        cloneEnd = ((signature + 8) | 15);
        sim.SetCloneEnd(cloneEnd);
        before = host.work;
    }

    std::string Lines(const char* key) { return GetMultiLineText(texts, key); }
    bool WorkUnchanged() const { return host.work.IsEqual(before); }

    HostDouble host;
    AppCloneCommands cmds{host, man};
    int32_t cloneEnd = 0;
    cmcEeprom before;
};

// A read runs two port jobs, the information job (E0) and then the read (E2), and leaves the
// working image as the radio's memory up to cloneEnd and zero beyond it.
TEST_F(CloneCommandsTest, ReadLandsInTheWorkingImage) {
    // CloneRead only starts the manager's job; nothing has reached the port until Run drives the
    // scheduler.
    cmds.CloneRead();
    EXPECT_TRUE(man.IsBusy());
    Run();
    EXPECT_TRUE(boxes.Log().empty());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"E0", "E2"}));
    for (int32_t a = 0; a < layout::kImageSize; ++a) {
        // Bytes past cloneEnd were never requested, so the test expects them as zero rather than
        // as the 0x5A fill.
        const uint8_t want = a <= cloneEnd ? sim.Memory()[static_cast<size_t>(a)] : 0;
        ASSERT_EQ(host.work.GetByte(a), want) << a;
    }
    // The order matters: the save question comes first, then the load hooks on the working image
    // itself, and the reload event comes last.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ConfirmSave", "AfterLoad", "SetModified",
                                                    "SetFileName:", "CloseSheet", "Event25"}));
    EXPECT_EQ(host.identity, (RadioIdentity{0x44, 0x10, 0x00, 0x01}));
    const std::vector<uint8_t> block = sim.InfoBlock();
    ASSERT_EQ(block.size(), 127u);
    // The info block must hold the 127 bytes exactly as the simulator sent them.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), host.info.begin()))
        << "the block as the radio sent it";
    EXPECT_TRUE(cmds.PendingAreas().empty());
    // Progress over the read only: opened once, filling up, closed, the main form back.
    EXPECT_EQ(man.Total(), cloneEnd + 1);
    EXPECT_EQ(progress->opens, 1);
    EXPECT_FALSE(progress->open);
    EXPECT_TRUE(progress->mainEnabled);
    // The main form is disabled once for each port job, here the information job and then the
    // read.
    EXPECT_EQ(progress->disables, 2); // the information job, then the read
    ASSERT_GE(progress->paints.size(), 2u);
    // Paint positions must never go backwards, must start at 0 and must end at 32, a full bar.
    EXPECT_TRUE(std::is_sorted(progress->paints.begin(), progress->paints.end()));
    EXPECT_EQ(progress->paints.front(), 0);
    EXPECT_EQ(progress->paints.back(), 32);
}

// Describes one failing read: set breaks the simulator or the host before the read, code is the
// error the box must report, and commands lists the commands the simulator must have received.
struct ReadFault {
    const char* name;
    std::function<void(radiosim::RadioSim&, HostDouble&)> set;
    int code;
    std::vector<std::string> commands;
};

class CloneReadFaultTest : public CloneCommandsTest, public ::testing::WithParamInterface<ReadFault> {};

TEST_P(CloneReadFaultTest, ShowsItsBoxAndKeepsTheWorkingImage) {
    const ReadFault& c = GetParam();
    // The fault is applied before CloneRead, so it is already in place when the first command
    // frame arrives.
    c.set(sim, host);
    // A port with no device behind it is named by the device looked for, a
    // device that went away mid-transfer by its path.
    const plat::PortOpenFailure port =
        c.code == kClonePortNotOpened ? plat::PortOpenFailure{plat::ComPortPath(gEnviron->ComPort), ENOENT}
        : c.code == kClonePortLost    ? plat::PortOpenFailure{plat::ComPortPath(gEnviron->ComPort), EIO}
                                      : plat::PortOpenFailure{};
    // The expected text comes from the same CloneErrorText the manager uses. The test therefore
    // compares the exact wording for this code and port failure without spelling it out.
    const std::string text = indCloneMan::CloneErrorText(c.code, port);
    // The box is answered OK, and boxes.Done later proves it was shown.
    boxes.Expect(text, plat::IDOK);
    cmds.CloneRead();
    Run();
    EXPECT_TRUE(boxes.Done());
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log()[0].text, text);
    EXPECT_EQ(Commands(), c.commands);
    // A failed read must leave the 0x5A working image untouched, even when the failure comes late
    // in the read.
    EXPECT_TRUE(WorkUnchanged());
    // Only the save question may have run. AfterLoad, SetModified and the reload event belong to a
    // successful read alone.
    EXPECT_EQ(host.calls, std::vector<std::string>{"ConfirmSave"});
    EXPECT_TRUE(cmds.PendingAreas().empty());
    EXPECT_FALSE(progress->open);
    EXPECT_TRUE(progress->mainEnabled);
}

const std::vector<std::string> kInfoOnly{"E0"};
const std::vector<std::string> kInfoAndRead{"E0", "E2"};

const ReadFault kReadFaults[] = {
    {"silent_radio", [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.silentInfo = true; })); },
     kCloneTimeout, kInfoOnly},
    {"bad_checksum", [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.badChecksumFrame = 3; })); },
     kCloneBadFrame, kInfoAndRead},
    {"wrong_model", [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.modelWord = 0x4420; })); },
     kCloneBadInfo, kInfoOnly},
    {"short_info_block",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.info = Faults::Info::ShortBlock; })); },
     kCloneBadInfo, kInfoOnly},
    {"empty_info_block",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.info = Faults::Info::EmptyPayload; })); },
     kCloneBadInfo, kInfoOnly},
    {"revision_2", [](auto& s, auto&) { s.SetRevision(2); }, 14, kInfoOnly},
    // The end signature's offset lies before the image: the strict check fails, nothing is read past it.
    {"signature_outside_the_image",
     [](auto& s, auto&) {
         // The simulator's memory is patched directly, so the image read back carries this header
         // in place of the startup file's.
         s.Memory()[layout::kHdrEndAddress] = 0x00;
         s.Memory()[layout::kHdrEndAddress + 1] = 0x00;
         s.Memory()[layout::kHdrBase] = 0xFF;
         s.Memory()[layout::kHdrBase + 1] = 0xFF;
     },
     15, kInfoAndRead},
    {"newer_data", [](auto&, auto& h) { h.lockout = true; }, 16, kInfoAndRead},
    {"dropped_frame", [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.dropFrame = 5; })); },
     kCloneMissing, kInfoAndRead},
    {"frame_not_requested",
     [](auto& s, auto&) {
         // An unasked-for frame at 0xF000 follows the second frame. It lies outside the requested
         // area and so must end the read as kCloneOutside.
         s.SetFaults(With([](Faults& f) {
             f.extraFrameAfter = 2;
             f.extraFrameAddress = 0xF000;
         }));
     },
     kCloneOutside, kInfoAndRead},
    {"wrong_end_count", [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.wrongEndCount = true; })); },
     kCloneEndCount, kInfoAndRead},
    {"port_gone_while_reading",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.disappearAfterFrames = 3; })); }, kClonePortLost,
     kInfoAndRead},
    // No device behind the COM port: the program never reaches a radio.
    {"no_port", [](auto&, auto&) { gEnviron->ComPort = 6; }, kClonePortNotOpened, {}},
};

INSTANTIATE_TEST_SUITE_P(Faults, CloneReadFaultTest, ::testing::ValuesIn(kReadFaults),
                         testsupport::CaseName());

// Answering Cancel to the save question must stop CloneRead before any job starts. The simulator
// then sees no traffic and the main form is never disabled.
TEST_F(CloneCommandsTest, CancelInTheSaveQuestionEndsBeforeThePort) {
    host.saveAnswer = plat::IDCANCEL;
    cmds.CloneRead();
    EXPECT_FALSE(man.IsBusy());
    Run();
    EXPECT_TRUE(sim.Log().empty());
    EXPECT_EQ(host.calls, std::vector<std::string>{"ConfirmSave"});
    EXPECT_EQ(progress->disables, 0);
}

TEST_F(CloneCommandsTest, CloneAreaEndFromTheInformationBlock) {
    // Each case is four text characters at kInfoCloneEnd, decoded as hex and rounded up to the
    // last byte of a 16-byte block. For example, "8000" gives 0x800F. Lower case is accepted, as
    // "7f7F" shows. The invalid 'G' in "7G7F" counts as 0, giving 0x707F. "FFFF" goes past the
    // radio's memory and is clamped to 0xFF7F.
    const struct {
        const char* text;
        int32_t last;
    } cases[] = {{"7f7F", 0x7F7F}, {"8000", 0x800F}, {"0000", 0x000F}, {"7G7F", 0x707F},
                 {"FF7F", 0xFF7F}, {"FFFF", 0xFF7F}}; // past the radio's memory: clamped to its end
    for (const auto& c : cases) {
        CloneInfoBlock block{};
        std::memcpy(block.data() + CloneCommands::kInfoCloneEnd, c.text, 4);
        EXPECT_EQ(CloneCommands::CloneAreaEnd(block), c.last) << c.text;
    }
    // The read that follows an information reply asks for that area.
    std::memcpy(host.info.data() + CloneCommands::kInfoCloneEnd, "7f7F", 4);
    // A successful information result is built by hand and passed to OnReadInfo directly. This
    // tests the step from reply to read without the port.
    dst_CDrv_Result ok(1, 0x4410, 1, 1);
    ok.result = kCloneOk;
    cmds.OnReadInfo(ok);
    EXPECT_TRUE(man.IsBusy());
    EXPECT_EQ(cmds.PendingAreas().size(), 2u);
    // The pending read starts at 0 and ends at the decoded 0x7F7F.
    EXPECT_EQ(cmds.PendingAreas()[0].first, 0);
    EXPECT_EQ(cmds.PendingAreas()[0].last, 0x7F7F);
    // The progress total is the area's length, 0x7F7F - 0 + 1 = 0x7F80.
    EXPECT_EQ(man.Total(), 0x7F80);
}

TEST_F(CloneCommandsTest, InformationReplyKeepsOnlyTheBytesThatCame) {
    // size is the number of payload bytes that arrived, and lengthByte is what the first byte
    // claims. A reply shorter than its claim is rejected, as in case {100, 127}, and so is a reply
    // too short overall, as in {40, 40}. Each reply of 100 bytes or more that meets its own claim
    // is accepted.
    const struct {
        int size;
        int lengthByte;
        int code;
    } cases[] = {{0, 0, kCloneBadInfo}, {40, 40, kCloneBadInfo}, {100, 127, kCloneBadInfo},
                 {100, 100, kCloneOk},  {127, 127, kCloneOk},    {140, 140, kCloneOk}};
    for (const auto& c : cases) {
        // The block is pre-filled with 0xEE so that two outcomes can be told apart: a rejected
        // reply shows as untouched, and an accepted short reply shows zero padding.
        host.info.fill(0xEE);
        dst_CDrv_Result r(1, 0x4410, 1, 1);
        r.result = kCloneOk;
        std::vector<uint8_t> payload(static_cast<size_t>(c.size), 0x31);
        if (c.size > 0) payload[0] = static_cast<uint8_t>(c.lengthByte);
        if (c.size > 35) payload[35] = 1;
        r.payload.Set(payload.data(), c.size);
        cmds.CheckInfoReply(r);
        EXPECT_EQ(r.result, c.code) << c.size;
        for (int i = 0; i < 127; ++i) {
            // On failure every byte stays 0xEE. On success only the bytes that came are copied,
            // and the rest of the 127 are zeroed. For example, size 100 gives payload bytes 0..99
            // and zeros at 100..126, while size 140 keeps only its first 127 bytes.
            const uint8_t want = c.code != kCloneOk ? 0xEE : i < c.size ? payload[static_cast<size_t>(i)] : 0;
            ASSERT_EQ(host.info[static_cast<size_t>(i)], want) << c.size << " " << i;
        }
    }
}

// The information command runs only the E0 job. It opens the information window, shows no progress
// window and leaves the working image as it was.
TEST_F(CloneCommandsTest, InformationOpensTheInformationWindow) {
    cmds.ReadCloneInfo();
    Run();
    EXPECT_TRUE(boxes.Log().empty());
    EXPECT_EQ(host.calls, std::vector<std::string>{"Information"});
    EXPECT_EQ(host.identity, (RadioIdentity{0x44, 0x10, 0x00, 0x01}));
    EXPECT_EQ(progress->opens, 0);
    EXPECT_TRUE(WorkUnchanged());
}

// --- Clone write

class CloneWriteTest : public CloneCommandsTest {
protected:
    // The write tests start from the real startup image and a radio filled with a known pattern.
    // radioBefore then shows exactly which radio bytes a write replaced.
    CloneWriteTest() {
        host.work = StartupImage(texts);
        before = host.work;
        sim.FillPattern("ff");
        radioBefore = sim.Memory();
    }
    bool RadioUnchanged() { return sim.Memory() == radioBefore; }

    std::vector<uint8_t> radioBefore;
};

// A confirmed write needs two boxes in the order queued: the warning confirmation (OK/Cancel) and
// then the success notice.
TEST_F(CloneWriteTest, ConfirmedWriteSendsThePackedCopyUpToTheUsedEnd) {
    boxes.Expect(Lines("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
    boxes.Expect(Lines("GI_Mess_CloneWrite_Succeeded"), plat::IDOK);
    cmds.CloneWrite();
    Run();
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(boxes.Log()[0].flags, plat::MB_OKCANCEL | plat::MB_ICONWARNING);
    EXPECT_EQ(boxes.Log()[1].flags, plat::MB_OK | plat::MB_ICONINFORMATION);
    // Two information jobs run before the write command E3.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"E0", "E0", "E3"}));
    EXPECT_TRUE(sim.WriteFlag());
    // The written area ends at the last byte of the 128-byte block that holds the packed copy's
    // end address. For example, an address word of 0x1234 gives 0x1200 + 127 = 0x127F.
    const int32_t last = (host.packed.GetWord(layout::kHdrEndAddress) & ~127) + 127;
    ASSERT_GT(last, 0x100);
    cmcEeprom sent = host.packed;
    sent.SetByte(264, 1); // the radio's revision from its information block
    for (int32_t a = 0; a < radiosim::RadioSim::kMemorySize; ++a) {
        // Only 0x100..last may change on the radio, and it must carry the packed copy. Every other
        // byte keeps the pattern.
        const uint8_t want = a >= 0x100 && a <= last ? sent.GetByte(a) : radioBefore[static_cast<size_t>(a)];
        ASSERT_EQ(sim.Memory()[static_cast<size_t>(a)], want) << a;
    }
    EXPECT_TRUE(WorkUnchanged()); // the copy went out, the working image stays as it is
    // NormalizeCopy rather than Normalize shows that the normalisation ran on a copy, not on the
    // working image.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"EndEdit", "NormalizeCopy:1", "CloseSheet"}));
    EXPECT_TRUE(cmds.PendingAreas().empty());
    EXPECT_EQ(progress->opens, 1);
    EXPECT_FALSE(progress->open);
}

struct WriteFault {
    const char* name;
    std::function<void(radiosim::RadioSim&, HostDouble&)> set;
    // When this is false, the fault ends the command before the confirmation box, or the box
    // itself is the one cancelled.
    bool confirmAnswered; // the confirmation box is shown and answered OK
    std::string box;      // text part of the box that ends it
    std::vector<std::string> commands;
    bool partWritten = false; // data went out before the failure: the box says so
};

class CloneWriteFaultTest : public CloneWriteTest, public ::testing::WithParamInterface<WriteFault> {};

TEST_P(CloneWriteFaultTest, NothingIsWrittenOrReportedAsWritten) {
    const WriteFault& c = GetParam();
    c.set(sim, host);
    if (c.confirmAnswered) boxes.Expect(Lines("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
    // A box given as digits is an error code, and its text comes from CloneErrorText with the
    // part-written flag. Any other box is a text key looked up in the program's texts.
    if (!c.box.empty())
        boxes.Expect(std::isdigit(static_cast<unsigned char>(c.box[0]))
                         ? indCloneMan::CloneErrorText(std::stoi(c.box), {}, c.partWritten)
                         : Lines(c.box.c_str()),
                     plat::IDOK);
    // With no error box and no confirmation answered, the run ends by cancelling the confirmation.
    // In maker mode the host double's caution answer cancels instead, so no box is queued.
    if (c.box.empty() && !c.confirmAnswered && !host.maker)
        boxes.Expect(Lines("GI_Mess_Confirm_CloneWrite"), plat::IDCANCEL);
    cmds.CloneWrite();
    Run();
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(Commands(), c.commands);
    // With fewer than three commands the write command E3 never went out, so every byte of the
    // radio must be unchanged. After E3 a part write is allowed.
    if (c.commands.size() < 3) {
        EXPECT_TRUE(RadioUnchanged());
    }
    for (const auto& shown : boxes.Log())
        EXPECT_EQ(shown.text.find(Lines("GI_Mess_CloneWrite_Succeeded")), std::string::npos);
    EXPECT_TRUE(WorkUnchanged());
    EXPECT_TRUE(cmds.PendingAreas().empty());
    EXPECT_FALSE(man.IsBusy());
    EXPECT_FALSE(progress->open);
    EXPECT_TRUE(progress->mainEnabled);
}

const WriteFault kWriteFaults[] = {
    {"no_programmed_channel",
     [](auto&, auto& h) { h.channels = 0; },
     false,
     "GI_AppMess_CloneErr_NoActualCh",
     {}},
    {"data_warnings", [](auto&, auto& h) { h.warnings = 2; }, false, "GI_Mess_DataError", {}},
    {"confirmation_cancelled", [](auto&, auto&) {}, false, "", {"E0"}},
    {"maker_caution_cancelled",
     [](auto&, auto& h) {
         // Maker mode routes the command through ConfirmMakerCaution, whose Cancel must end it
         // after the first information job.
         h.maker = true;
         h.makerAnswer = plat::IDCANCEL;
     },
     false,
     "",
     {"E0"}},
    {"radio_refuses",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.refuseAck = 0; })); },
     true,
     "6",
     {"E0", "E0", "E3"}},
    {"radio_silent_after_go",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.silentAck = 2; })); },
     true,
     "5",
     {"E0", "E0", "E3"},
     true},
    {"wrong_end_acknowledgement",
     [](auto& s, auto&) { s.SetFaults(With([](Faults& f) { f.wrongEndAck = true; })); },
     true,
     "10",
     {"E0", "E0", "E3"},
     true},
    // The used end below the start of the area, or past the radio's memory: refused before the port.
    {"used_end_below_the_area",
     [](auto&, auto& h) { h.onPack = [](cmcEeprom& c) { c.SetWord(274, 0x0080); }; },
     true,
     "GI_AppMess_CloneErr_Area",
     {"E0", "E0"}},
    {"used_end_past_the_radio",
     [](auto&, auto& h) { h.onPack = [](cmcEeprom& c) { c.SetWord(274, 0xFFC0); }; },
     true,
     "GI_AppMess_CloneErr_Area",
     {"E0", "E0"}},
};

INSTANTIATE_TEST_SUITE_P(Faults, CloneWriteFaultTest, ::testing::ValuesIn(kWriteFaults),
                         testsupport::CaseName());

// The plain CloneCommands skips the application manager's checks and confirmation, so one
// information job is followed directly by the write.
TEST_F(CloneWriteTest, MainWindowWriteSendsTheNormalisedWorkingImageOverTheNormalArea) {
    CloneCommands plain(host,
                        man); // the main window's own commands, without the application manager's checks
    // The area of type 0 is replaced with 0x100..0x2FF, which bounds exactly what the radio may
    // receive.
    host.normalArea = AddressRange{0x100, 0x2FF};
    boxes.Expect(Lines("GI_Mess_CloneWrite_Succeeded"), plat::IDOK);
    plain.CloneWrite();
    Run();
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(Commands(), (std::vector<std::string>{"E0", "E3"}));
    // Normalize, not NormalizeCopy: this path normalises the working image itself before sending
    // it.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"EndEdit", "Normalize:1", "CloseSheet"}));
    for (int32_t a = 0; a < radiosim::RadioSim::kMemorySize; ++a) {
        const uint8_t want =
            a >= 0x100 && a <= 0x2FF ? host.work.GetByte(a) : radioBefore[static_cast<size_t>(a)];
        ASSERT_EQ(sim.Memory()[static_cast<size_t>(a)], want) << a;
    }
}

} // namespace
