// The radio simulator as a user's radio, for every model's start-up data: the
// cloning program reads it, adds a channel to a bank and a named channel to
// another, writes, and reads back. What the radio logs on the line shows that
// the read-back covers the written area and gives every written byte back;
// clone data files saved before the write and after the read-back are the same.
#include "foundation/ModelClass.h"
#include "image/BankSite.h"
#include "image/datCh.h"
#include "tests/app/DocumentFixture.h"
#include "tests/support/BankFill.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ProgramProcess.h"

#include <chrono>
#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using testsupport::TempDir;

// A data frame of the simulator's log: who sent it, and the bytes it carried by address.
struct LoggedData {
    bool fromRadio = false;
    int32_t address = 0;
    std::vector<uint8_t> bytes;
};
struct LoggedLine {
    bool fromRadio = false;
    std::string what;
    std::vector<uint8_t> frame;
};

int HexDigit(uint8_t c) {
    return c <= '9' ? c - '0' : c - 'A' + 10;
}

// The simulator's log lines: "radio> 38400 E4    FE FE EF EE E4 ..." and ">radio ...".
std::vector<LoggedLine> ReadLog(const std::string& text) {
    std::vector<LoggedLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string who, baud, what;
        if (!(words >> who >> baud >> what) || (who != "radio>" && who != ">radio")) continue;
        LoggedLine l{who == "radio>", what, {}};
        for (std::string b; words >> b;)
            l.frame.push_back(static_cast<uint8_t>(std::stoi(b, nullptr, 16)));
        lines.push_back(std::move(l));
    }
    return lines;
}

// The address and data of an E4 frame, lead-in and check byte left out.
LoggedData DataOf(const LoggedLine& l) {
    size_t at = 0;
    while (at < l.frame.size() && l.frame[at] == 0xFE)
        ++at;
    at += 3; // the two address bytes and E4
    std::vector<uint8_t> text;
    for (size_t i = at; i + 1 < l.frame.size() && l.frame[i] != 0xFD; i += 2)
        text.push_back(static_cast<uint8_t>(HexDigit(l.frame[i]) << 4 | HexDigit(l.frame[i + 1])));
    LoggedData d{l.fromRadio, text.size() >= 3 ? text[0] << 8 | text[1] : -1, {}};
    if (text.size() >= 4) d.bytes.assign(text.begin() + 3, text.end() - 1);
    return d;
}

class RadioSimRoundTripTest : public apptest::DocumentFixture, public ::testing::WithParamInterface<int32_t> {
protected:
    ~RadioSimRoundTripTest() override {
        if (sim_ > 0) {
            kill(sim_, SIGTERM);
            waitpid(sim_, nullptr, 0);
        }
    }

    // The simulator started as a user starts it, with the model's start-up data.
    void StartSimulator(int32_t model) {
        log_ = dir_.File("radiosim.log");
        sim_ = testsupport::SpawnCommand({TOLVANE_BIN_DIR "/radiosim", "--dir", comDir_, "--port", "5",
                                          "--no-pace", "--startup-data", testsupport::ModelName(model)},
                                         log_, dir_.Path());
        ASSERT_GT(sim_, 0);
        ASSERT_TRUE(testsupport::WaitForOutput(sim_, log_, "COM link: "))
            << "the simulator did not come up: " << TempDir::ReadFile(log_);
    }

    std::string comDir_ = dir_.File("com");
    testsupport::ScopedEnv com_{"TOLVANE_COM_DIR", comDir_};
    std::string log_;
    pid_t sim_ = -1;
};

TEST_P(RadioSimRoundTripTest, WhatTheProgramWritesReadsBackWhole) {
    const int32_t model = GetParam();
    StartSimulator(model);
    CloningDocument& app = StartWithData();
    gEnviron->ComPort = 5;
    app.CloneRead();
    RunWithRadio();
    ASSERT_TRUE(boxes_.Log().empty()) << boxes_.Log().front().text;
    ASSERT_EQ(gEnviron->ModelType, model);
    ASSERT_EQ(app.ProgrammedChannelCount(), 5);

    cmcEeprom& image = app.WorkingImage();
    ASSERT_EQ(GetTotalBankChannels(image), GetBankFirstChannel(image, 2)) << "banks after 1 are empty";
    testsupport::AppendChannel(image, 1, 446031250);
    testsupport::NameChannel(image, testsupport::AppendChannel(image, 7, 146580000), "ROUND TRIP");
    const std::string before = dir_.File("before.icf");
    ASSERT_EQ(app.SaveFile(before), 0);

    boxes_.Expect(Text("GI_Mess_Confirm_CloneWrite"), plat::IDOK);
    boxes_.Expect(Text("GI_Mess_CloneWrite_Succeeded"), plat::IDOK);
    app.CloneWrite();
    RunWithRadio();
    ASSERT_EQ(boxes_.Log().size(), 2u) << boxes_.Log().back().text;

    app.CloneRead();
    RunWithRadio();
    ASSERT_EQ(boxes_.Log().size(), 2u) << boxes_.Log().back().text;
    EXPECT_EQ(gEnviron->ModelType, model);
    EXPECT_EQ(app.ProgrammedChannelCount(), 7);
    datCh named(&app.WorkingImage());
    named.Load(ModelClassOf(model), GetBankFirstChannel(app.WorkingImage(), 7));
    EXPECT_EQ(std::string(named.name.begin(), named.name.begin() + 10), "ROUND TRIP");
    const std::string after = dir_.File("after.icf");
    ASSERT_EQ(app.SaveFile(after), 0);
    EXPECT_EQ(TempDir::ReadFile(after), TempDir::ReadFile(before));

    // On the line: the frames written, and the read after them.
    std::map<int32_t, uint8_t> written, readBack;
    bool wrote = false;
    for (const LoggedLine& l : ReadLog(TempDir::ReadFile(log_))) {
        wrote |= !l.fromRadio && l.what == "E3";
        if (l.what != "E4" || !wrote) continue;
        const LoggedData d = DataOf(l);
        for (size_t i = 0; i < d.bytes.size(); ++i)
            (d.fromRadio ? readBack : written)[d.address + static_cast<int32_t>(i)] = d.bytes[i];
    }
    ASSERT_FALSE(written.empty());
    ASSERT_FALSE(readBack.empty());
    EXPECT_EQ(readBack.rbegin()->first, written.rbegin()->first)
        << "the read-back ends where the write ended";
    int differing = 0;
    for (const auto& [address, byte] : written)
        if (!readBack.contains(address) || readBack[address] != byte) ++differing;
    EXPECT_EQ(differing, 0) << "written bytes that did not read back";
}

INSTANTIATE_TEST_SUITE_P(Models, RadioSimRoundTripTest, ::testing::Range(0, 10),
                         testsupport::ModelParamName());

} // namespace
