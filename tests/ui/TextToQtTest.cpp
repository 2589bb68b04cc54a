// The program's texts are bytes of the overlay's code page: on screen each
// byte is one character, and what comes back from the screen is the same
// byte, 0x80 and above too. File names keep the file system's spelling.
#include "foundation/ProgramProfile.h"
#include "platform/QtServices.h"
#include "platform/QtText.h"
#include "tests/support/ScopedStartupObjects.h"
#include "tests/ui/AppFixture.h"
#include "ui/ComPortDialog.h"
#include "ui/TForm1.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;
using uitest::AppFixture;

// A single byte at 0x80 or above, so every test here works in the range where a byte-per-character
// mapping differs from ASCII; the first test shows this byte becomes the character U+00B0.
const std::string kDegree = "\xB0";

TEST(TextToQt, EveryByteIsOneCharacterAndComesBackAsItself) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const QString shown = plat::ToQString(all);
    EXPECT_EQ(shown.size(), 255);
    // The loop started at 1, so byte 0xB0 sits at index 0xB0 - 1, and its character must carry the
    // same number.
    EXPECT_EQ(shown.at(0xB0 - 1), QChar(0x00B0));
    // The round trip gives back all 255 bytes unchanged, including those at 0x80 and above.
    EXPECT_EQ(plat::FromQString(shown), all);
    // A character the code page has no byte for is not dropped: it comes back as a single question
    // mark.
    EXPECT_EQ(plat::FromQString(QStringLiteral("\u20AC")), "?") << "a character with no byte of its own";

    // Paths go the other way: these bytes are UTF-8, so each of the two 2-byte sequences becomes
    // one character, and converting back must restore the same bytes.
    const std::string path = "/tmp/Gr\xC3\xBC\xC3\x9F"
                             "e.icf"; // UTF-8, as the file system spells it
    EXPECT_EQ(plat::PathToQString(path), QStringLiteral("/tmp/Gr\u00FC\u00DFe.icf"));
    EXPECT_EQ(plat::PathFromQString(plat::PathToQString(path)), path);
}

// Builds a program directory in the test's temporary directory so the window can start with an
// overlay whose title line is replaced.
class TextToQtTest : public AppFixture {
protected:
    // The program's directory with the shipped files, but an overlay whose
    // title is the given text.
    std::string ProgramWithTitle(const std::string& title) {
        const std::string dir = dir_.File("program");
        fs::create_directories(dir);
        // Every shipped regular file except the overlay is linked in, so the program sees its
        // usual files; the overlay alone is written anew below.
        for (const fs::directory_entry& e : fs::directory_iterator(TOLVANE_BIN_DIR))
            if (e.is_regular_file() && e.path().filename() != "QT4410R.OVL")
                fs::create_symlink(e.path(), dir + "/" + e.path().filename().string());
        // The overlay is rewritten line by line. A line counts as the title key's header when it
        // starts with "#" plus the key and is at most key length + 2 long: for a key "K", "#K" (2)
        // and "#K\r" (3) both pass, while a longer line starting the same way does not. The line
        // after such a header is replaced by the title.
        std::istringstream in(TempDir::ReadFile(TOLVANE_BIN_DIR "/QT4410R.OVL"));
        std::string out, line;
        bool next = false;
        while (std::getline(in, line)) {
            // A trailing CR is remembered so the replaced line keeps the file's CRLF ending if it
            // had one.
            const bool cr = !line.empty() && line.back() == '\r';
            if (next) line = title + (cr ? "\r" : "");
            // Computed on the line just written, so the header sets it for the next line only, and
            // a replaced title line resets it.
            next = line.rfind("#" + CloningProfile().titleKey, 0) == 0 &&
                   line.size() <= CloningProfile().titleKey.size() + 2;
            // getline drops the newline, so it is added back to every line.
            out += line + "\n";
        }
        TempDir::WriteFile(dir + "/QT4410R.OVL", out);
        // Returned with a trailing slash; that is the form StartWith receives it in below.
        return dir + "/";
    }
};

TEST_F(TextToQtTest, TheTitleShowsTheProgramsBytesAndTheFileNameAsTheFileSystemSpellsIt) {
    const std::string title = "Clone " + kDegree + " Tool";
    StartWith(CloningDocumentFactory(), ProgramWithTitle(title));
    window_ = std::make_unique<indMain>(Doc());
    TForm1 form(*window_);
    // Proves the rewritten overlay was read before the window title is checked; a fatal assertion,
    // so the remaining checks never run on the shipped title.
    ASSERT_EQ(gGTex->GetText(CloningProfile().titleKey), title);
    // An unsaved document: the title is "Untitled - " followed by the overlay's bytes, and reading
    // the window title back gives those same bytes.
    EXPECT_EQ(plat::FromQString(form.windowTitle()), "Untitled - " + title);

    const std::string name = "Gr\xC3\xBC\xC3\x9F"
                             "e.icf";
    // SaveFile must return 0, and the file must then exist under the UTF-8 name.
    ASSERT_EQ(Doc().SaveFile(Documents() + "/" + name), 0);
    EXPECT_TRUE(fs::exists(Documents() + "/" + name));
    // After the save, both mappings appear in one title: the file name decoded as a path (two
    // characters for the two UTF-8 pairs) and the program title decoded byte by byte (0xB0 as
    // U+00B0).
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Gr\u00FC\u00DFe.icf - Clone \u00B0 Tool"));
    // close() must report success once the document has been saved.
    EXPECT_TRUE(form.close());
}

// The program's own box service, as the user meets it.
TEST(TextToQtBox, CaptionAndTextShowTheBytesAndComeBackAsThem) {
    plat::QtMessageBoxService service;
    QString caption, text;
    // Show blocks in the modal box's own event loop, so a zero-delay timer fires inside that loop:
    // it reads the box's caption and text while the box is up, then clicks Cancel to end it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // On failure a fatal assertion returns from the lambda only, not from the test.
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
    });
    // MB_OKCANCEL puts a Cancel button on the box, and clicking it must make Show return IDCANCEL.
    EXPECT_EQ(service.Show("20 " + kDegree + "C is too warm", "Temp" + kDegree, plat::MB_OKCANCEL),
              plat::IDCANCEL);
    // Both captured strings convert back to the exact bytes handed to Show.
    EXPECT_EQ(plat::FromQString(caption), "Temp" + kDegree);
    EXPECT_EQ(plat::FromQString(text), "20 " + kDegree + "C is too warm");
}

TEST(TextToQtComPort, TheDialogShowsTheOverlaysBytesAndTypedOnesComeBack) {
    // An overlay in memory: each "#" line opens a section whose lines follow it, "#End_Of_Ovl"
    // closes the list and a null pointer ends the array. Each "\xB0" is its own literal so the hex
    // escape cannot run on into any hex-digit letters that follow.
    static const char* const kLines[] = {"#GI_AppInd_Opt_ComSel_Caption",
                                         "COM"
                                         "\xB0",
                                         "#GI_AppInd_Opt_ComSel_Notice",
                                         "Port "
                                         "\xB0"
                                         " one",
                                         "Port "
                                         "\xB0"
                                         " two",
                                         "#GI_AppInd_Opt_ComSel_Device",
                                         "%s "
                                         "\xB0",
                                         "%s none",
                                         "COM%d: %s",
                                         "#GI_AppInd_Opt_ComSel_SizeOfButtons",
                                         "WWWWWWWW",
                                         "#GI_AppInd_Opt_ComSel_Buttons",
                                         "OK"
                                         "\xB0",
                                         "Cancel"
                                         "\xB0",
                                         "#GI_AppInd_Opt_ComSel_OutofRange",
                                         "1 to 256"
                                         "\xB0",
                                         "#GI_Sys_AppTitle",
                                         "Title"
                                         "\xB0",
                                         "#End_Of_Ovl",
                                         nullptr};
    cmcGTex texts;
    texts.SetLines(kLines);
    testsupport::ScopedStartupObjects startup;
    // From here on the global text source is this local list, so the dialog and the out-of-range
    // box read these lines.
    gGTex = &texts;
    plat::ScriptedMessageBox boxes;
    // For this scope message boxes go to the scripted service, so no real modal box blocks the
    // test and each box is logged.
    plat::ScopedMessageBoxes useBoxes{&boxes};
    {
        QWidget main;
        main.show();
        // The last checks expect this caption to be the GI_Sys_AppTitle line, 0xB0 included.
        ComPortDialog dialog(&main, CloningProfile().BoxCaption(texts));
        dialog.show();
        EXPECT_EQ(plat::FromQString(dialog.windowTitle()), "COM" + kDegree);
        // The notice section's two lines are joined with a newline into one label.
        EXPECT_EQ(plat::FromQString(dialog.Notice()->text()),
                  "Port " + kDegree + " one\nPort " + kDegree + " two");
        EXPECT_EQ(plat::FromQString(dialog.OkButton()->text()), "OK" + kDegree);
        EXPECT_EQ(plat::FromQString(dialog.CancelButton()->text()), "Cancel" + kDegree);
        // The device's words come from the overlay's bytes too.
        dialog.Edit()->setText("1");
        // The expected label is built from ComPortDeviceOf(1), so the test holds whether or not
        // the port exists: present uses "%s " plus 0xB0, absent uses "%s none", with %s the device
        // path.
        const ComPortDevice com1 = ComPortDeviceOf(1);
        EXPECT_EQ(plat::FromQString(dialog.Device()->text()),
                  com1.path + (com1.present ? " " + kDegree : std::string(" none")));

        dialog.Edit()->clear();
        // A character typed through key events; the edit's text must convert back to the single
        // byte 0xB0.
        QTest::keyClicks(dialog.Edit(), QString(QChar(0x00B0)));
        EXPECT_EQ(plat::FromQString(dialog.Edit()->text()), kDegree);
        // That byte is no number from 1 to 256, so pressing OK raises the out-of-range box, and
        // the script answers it with IDOK.
        boxes.Expect("1 to 256" + kDegree, plat::IDOK);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // Exactly one box, whose text and caption are both the overlay's bytes.
        ASSERT_EQ(boxes.Log().size(), 1u);
        EXPECT_EQ(boxes.Log()[0].text, "1 to 256" + kDegree);
        EXPECT_EQ(boxes.Log()[0].caption, "Title" + kDegree);
    }
}

} // namespace
