/*
 * Checks, for each of the ten model indices, the start-up data file that the program finds beside
 * its binary. The file must load with the start-up checks and pass the clone-write header test.
 * Its partition table must give every static table a block inside the dynamic area. Expanding it
 * must give blank tables, and packing must turn it back into a writable image of the same model. A
 * save, open and save must write the same bytes twice. Each test gets a fresh fixture holding that
 * model's settings, scripted message boxes and the installed text overlay.
 */
#include "tests/image/StartupData.h"
#include "foundation/Globals.h"
#include "foundation/ModelClass.h"
#include "foundation/cmcGTex.h"
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/ImageUnpacking.h"
#include "image/PartitionTable.h"
#include "image/RangeList.h"
#include "image/cmcEeprom.h"
#include "image/cmcIcfFile.h"
#include "tests/image/ScopedModel.h"
#include "tests/support/ParamNames.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tests/support/ScriptedMessageBox.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using testsupport::TempDir;

namespace {

// One range from 0 to 0xFF7F, closed by the list's end marker; every save in these tests writes
// that span of the image.
const RangeList kWholeRadio{{0, 0xFF7F}, kRangeListEnd};

// The start-up data files as the program finds them: beside it, named by the
// shipped overlay, loaded with the checks of the start-up load.
class StartupDataTest : public ::testing::TestWithParam<int32_t> {
protected:
    // The body runs after every member is built, so the overlay is pointed at the binary
    // directory's file and made global only once the model and message boxes are in place.
    StartupDataTest() {
        texts_.SetFile(std::string(TOLVANE_BIN_DIR) + "/QT4410R.OVL");
        gGTex = &texts_;
    }

    // Asks the overlay for the file's name for this test's model index, so the constructor must
    // have set the overlay's file first.
    std::string Path() { return testimage::StartupFilePath(texts_, GetParam()); }

    static int Load(const std::string& path, cmcEeprom& image) {
        return testimage::LoadCloneFile(path, image);
    }

    // The codes and map revision are the header values the clone file gets. The result is an error
    // code that the tests compare with kOk.
    static int Save(const std::string& path, cmcEeprom& image) {
        cmcIcfFile file;
        file.SetImage(&image);
        file.SetCode1(0x4410);
        file.SetCode2(0);
        file.SetMapRev(1);
        return file.Save(path, kWholeRadio);
    }

    // The header test of a clone write.
    static void ExpectWritableHeader(const cmcEeprom& image) {
        // Checks the image's raw bytes: a fixed first word, a fixed byte at 2, a byte at 264 below
        // 2, and the maker string at 256. The header check with its write flag set must then pass.
        const uint8_t* p = image.Data();
        EXPECT_EQ(image.GetWord(0), 0x4405);
        EXPECT_EQ(p[2], 1);
        EXPECT_LT(p[264], 2);
        EXPECT_EQ(std::memcmp(p + 256, "MORV Inc", 8), 0);
        EXPECT_EQ(image.GetWord(266), 0x4410);
        // Finds the second copy of the maker string from two header words: the word at 274, minus
        // the word at 276, plus 504.
        const int32_t end = image.GetWord(274) - image.GetWord(276) + 504;
        // The range check comes before the memcmp, so a bad header stops this helper instead of
        // reading past the image.
        ASSERT_TRUE(image.IsValidRange(end, 8));
        EXPECT_EQ(std::memcmp(p + end, "MORV Inc", 8), 0);
        EXPECT_EQ(CheckImageHeader(image, true), 0);
    }

    testimage::ScopedModel model_{GetParam()};
    plat::ScriptedMessageBox noBoxes_;
    plat::ScopedMessageBoxes boxes_{&noBoxes_};
    cmcGTex texts_;
    testsupport::ScopedStartupObjects startup_;
};

// Returns true only when every byte in the span is a space (0x20); a length of 0 gives true.
bool AllBlank(const cmcEeprom& image, int32_t at, int32_t length) {
    for (int32_t i = 0; i < length; ++i)
        if (image.GetByte(at + i) != 0x20) return false;
    return true;
}

} // namespace

TEST_P(StartupDataTest, LoadsAsTheModelItIsFor) {
    cmcEeprom image;
    ASSERT_EQ(Load(Path(), image), cmcIcfFile::kOk);
    ExpectWritableHeader(image);
    // The model is told after unpacking, from the class bits of table 8.
    UnpackImage(image, ModelClassOf(GetParam()), PackingFor(ModelClassOf(GetParam())));
    // The model is read back from the unpacked image, so a file packed for the wrong class fails
    // here even though it loaded.
    EXPECT_EQ(DetectModelIndex(image), GetParam());
}

// Every table takes its bytes from its own block: a template record is the
// table's own record, never the start of the next block.
TEST_P(StartupDataTest, HoldsABlockForEveryTableWithItsTemplate) {
    cmcEeprom image;
    ASSERT_EQ(Load(Path(), image), cmcIcfFile::kOk);
    ASSERT_EQ(LoadPtbl(image), 1);
    const int32_t n = PtblEntryCount(image);
    for (const layout::StaticTable& t : layout::kStaticTables) {
        SCOPED_TRACE(t.id);
        const uint8_t* e = FindPtblEntry(image.Data() + layout::kPtblCopy, n, t.id);
        ASSERT_NE(e, nullptr);
        const PtblEntry entry = ReadPtblEntry(e);
        EXPECT_EQ(entry.recordSize, t.recordSize);
        // A FirstIntoAll table keeps only its first record in the file, because expansion copies
        // that one into every row; other tables need all their records.
        EXPECT_GE(entry.count, t.expand == layout::ExpandKind::FirstIntoAll ? 1 : t.records);
        // The size is worked out in 64 bits, so a large record size times a large count cannot
        // overflow before the area check.
        EXPECT_TRUE(
            InDynamicArea(DynamicOffset(image, entry.address), int64_t{entry.recordSize} * entry.count));
    }
}

TEST_P(StartupDataTest, ExpandsIntoBlankTablesAndPacksAsAWritableImage) {
    cmcEeprom image;
    ASSERT_EQ(Load(Path(), image), cmcIcfFile::kOk);
    ExpandStartupData(image);
    const layout::StaticTable& channels = layout::Table(2);
    // ASSERT stops at the first bad row rather than reporting all 512 or so rows of one fault.
    for (int32_t r = 0; r < channels.records; ++r) {
        ASSERT_TRUE(AllBlank(image, channels.Record(r) + 14, 12)) << "channel name " << r;
        ASSERT_EQ(image.GetByte(channels.Record(r)), 0) << "no frequency, so not programmed";
        ASSERT_EQ(image.GetByte(channels.Record(r) + 8) & 0x80, 0x80) << "tone off";
    }
    for (int32_t b = 0; b < layout::kBanks; ++b) {
        EXPECT_TRUE(AllBlank(image, layout::Table(13).Record(b), 12)) << "bank name " << b;
        EXPECT_EQ(image.GetWord(layout::kBankCounts + 2 * b), 0);
    }
    EXPECT_TRUE(AllBlank(image, layout::kComment1, 32));
    EXPECT_TRUE(AllBlank(image, layout::Table(22).offset, 48));
    EXPECT_TRUE(AllBlank(image, layout::Table(59).Record(499), 12));
    EXPECT_TRUE(AllBlank(image, layout::Table(60).Record(4) + 180, 12));
    EXPECT_EQ(image.GetByte(layout::kNewerDataByte), 0);

    // The address plan: individual addresses below G, groups from G on.
    const int32_t g = image.GetWord(99256);
    EXPECT_GT(g, 0);
    EXPECT_LE(g, 4095);
    EXPECT_LT(image.GetWord(99260), g) << "killer address";
    EXPECT_LT(image.GetWord(layout::Table(29).Record(0)), g);
    for (int32_t k = 1; k < 8; ++k) {
        EXPECT_GE(image.GetWord(layout::Table(29).Record(k)), g) << "ID group " << k;
        EXPECT_LE(image.GetWord(layout::Table(29).Record(k)), 4095);
    }

    const int modelClass = ModelClassOf(GetParam());
    ASSERT_EQ(Static2DynamicInit(image, modelClass), 0);
    ExpectWritableHeader(image);
    // Indexed by model class, so the class must be 0 to 5; the word it checks is the header's own
    // entry after packing.
    const int entries[] = {0, 51, 57, 53, 51, 36};
    EXPECT_EQ(image.GetWord(layout::kHdrOwnEntry + 4), entries[modelClass]);
    EXPECT_EQ(DetectModelIndex(image), GetParam());
}

// What the program saves it opens again unchanged, and saves byte for byte
// the same: unpacking and packing lose nothing of the radio's part.
TEST_P(StartupDataTest, SaveOpenSaveGivesTheSameFile) {
    const int modelClass = ModelClassOf(GetParam());
    cmcEeprom image;
    ASSERT_EQ(Load(Path(), image), cmcIcfFile::kOk);
    ExpandStartupData(image);
    // Bank counts are words, two bytes apart, so +4 is bank 2; giving banks 2 and 127 rows makes
    // the round trip carry counts other than 0.
    image.SetWord(layout::kBankCounts + 4, 3);
    image.SetWord(layout::kBank127Count, 2);
    ASSERT_EQ(Static2DynamicInit(image, modelClass), 0);

    TempDir dir;
    ASSERT_EQ(Save(dir.File("first.icf"), image), cmcIcfFile::kOk);
    cmcEeprom opened;
    ASSERT_EQ(Load(dir.File("first.icf"), opened), cmcIcfFile::kOk);
    UnpackImage(opened, modelClass, PackingFor(modelClass));
    ASSERT_EQ(Static2DynamicInit(opened, modelClass), 0);
    ASSERT_EQ(Save(dir.File("second.icf"), opened), cmcIcfFile::kOk);
    // The two files are compared as whole byte vectors with ==, so a failure does not print both
    // files.
    EXPECT_TRUE(TempDir::ReadFile(dir.File("first.icf")) == TempDir::ReadFile(dir.File("second.icf")));
}

// Range is half-open, so the model indices run from 0 to 9.
INSTANTIATE_TEST_SUITE_P(EveryModel, StartupDataTest, ::testing::Range(0, 10), testsupport::ModelParamName());
