/*
 * Builds a fixed-size dialog for choosing the COM port setting, laid out entirely from the font's
 * line height and text widths. A notice label sits at the top. Below it is a line edit that starts
 * from the stored setting. Below that, a label shows the device path for the number typed,
 * refreshed on every edit. OK goes through TakeEdit, which parses the text again and either writes
 * the setting and accepts, or shows an error and keeps the dialog open. Run builds the dialog on
 * the stack and reports whether it ended accepted.
 */
#include "ui/ComPortDialog.h"

#include "cells/cloning/CommandCells.h"
#include "clone/ComPortSelection.h"
#include "clone/SerialPort.h"
#include "foundation/Globals.h"
#include "foundation/cmcGTex.h"
#include "foundation/indEnviron.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "ui/CenterOverForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

// CustomizeWindowHint lets only the listed hints through, so the frame has a title and a close
// button but no minimise or maximise button.
ComPortDialog::ComPortDialog(QWidget* mainForm, const std::string& boxCaption)
    : QDialog(mainForm, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      boxCaption_(boxCaption) {
    cmcGTex& texts = *gGTex;
    setWindowTitle(plat::ToQString(texts.GetTextLine("GI_AppInd_Opt_ComSel_Caption", 0)));
    const QFontMetrics fm(font());
    const int margin = fm.height(); // the height of "W"

    notice_ = new QLabel(this);
    notice_->setTextFormat(Qt::PlainText);
    notice_->setText(plat::ToQString(GetMultiLineText(texts, "GI_AppInd_Opt_ComSel_Notice")));
    notice_->adjustSize();
    notice_->move(margin, margin);

    edit_ = new QLineEdit(this);
    edit_->setMaxLength(4);
    // Input methods are turned off, so each key goes straight into the edit as typed.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // With no environment loaded, the edit starts at kComPortMin.
    edit_->setText(QString::number(gEnviron ? gEnviron->ComPort : kComPortMin));
    const int editHeight = edit_->sizeHint().height();
    // The edit is indented two "W" widths from the notice and sits half a line below it. It is
    // wide enough for "255WWWW".
    edit_->setGeometry(notice_->x() + fm.horizontalAdvance(QStringLiteral("WW")),
                       notice_->geometry().bottom() + 1 + fm.height() / 2,
                       fm.horizontalAdvance(QStringLiteral("255WWWW")), editHeight);

    // The device of the number typed, half a line below it; as wide as the
    // longest it can be, the last port's when it is not there, so that the
    // dialog keeps its size while the number changes.
    device_ = new QLabel(this);
    device_->setTextFormat(Qt::PlainText);
    // The extra "W" gives the widest device text a character of slack.
    const int deviceWidth = fm.horizontalAdvance(
        plat::ToQString(ComPortDeviceText(texts, {plat::ComPortPath(kComPortMax), false}) + "W"));
    device_->setGeometry(edit_->x(), edit_->geometry().bottom() + 1 + fm.height() / 2, deviceWidth,
                         fm.height());
    // The lambda reads *gGTex when it runs, not the local reference. Text that does not parse
    // blanks the label instead of showing a stale device.
    const auto showDevice = [this] {
        const std::optional<int> port = ParseComPort(plat::FromQString(edit_->text()));
        device_->setText(port ? plat::ToQString(ComPortDeviceText(*gGTex, ComPortDeviceOf(*port)))
                              : QString());
    };
    connect(edit_, &QLineEdit::textChanged, this, showDevice);
    // setText ran before the connection, so this call fills the label for the starting number.
    showDevice();
    // The buttons are right-aligned to the wider of the notice and the device label.
    const int contentRight = std::max(notice_->x() + notice_->width(), device_->x() + device_->width());

    const int buttonWidth =
        fm.horizontalAdvance(plat::ToQString(texts.GetTextLine("GI_AppInd_Opt_ComSel_SizeOfButtons", 0)));
    const int buttonHeight = 2 * fm.height();
    ok_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Opt_ComSel_Buttons", 0)), this);
    cancel_ = new QPushButton(plat::ToQString(texts.GetTextLine("GI_AppInd_Opt_ComSel_Buttons", 1)), this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    // The buttons go four edit heights below the edit's top, or one margin below the device label,
    // whichever is lower.
    const int buttonTop = std::max(edit_->y() + 4 * editHeight, device_->geometry().bottom() + 1 + margin);
    cancel_->setGeometry(contentRight - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    ok_->setGeometry(cancel_->x() - buttonHeight / 2 - buttonWidth, buttonTop, buttonWidth, buttonHeight);
    // Example: with a 16-pixel line, the buttons are 32 high, so the dialog extends 48 pixels
    // below buttonTop.
    setFixedSize(contentRight + margin, static_cast<int>(std::lround(buttonTop + 1.5 * buttonHeight)));

    // OK does not close the dialog itself; TakeEdit decides whether it closes.
    connect(ok_, &QPushButton::clicked, this, [this] { TakeEdit(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    if (mainForm) CenterOverForm(*this, mainForm);
}

void ComPortDialog::TakeEdit() {
    // The text is parsed again rather than taken from the device label, so the value validated is
    // exactly what is stored.
    const std::optional<int> port = ParseComPort(plat::FromQString(edit_->text()));
    if (!port) {
        // The error box uses the caller's caption, and the dialog stays open for another try.
        plat::ShowMessageBox(GetMultiLineText(*gGTex, "GI_AppInd_Opt_ComSel_OutofRange"), boxCaption_,
                             plat::MB_OK | plat::MB_ICONERROR);
        edit_->setFocus();
        return;
    }
    // Without an environment nothing is stored, but the dialog still closes as accepted.
    if (gEnviron) gEnviron->ComPort = *port;
    accept();
}

// Presence is checked at the moment of the call, so the label follows plugging and unplugging as
// the user types.
ComPortDevice ComPortDeviceOf(int port) {
    const std::string path = plat::ComPortPath(port);
    return {path, plat::ComPortPresent(path)};
}

bool ComPortDialog::Run(QWidget* mainForm, const std::string& boxCaption) {
    ComPortDialog dialog(mainForm, boxCaption);
    // Only TakeEdit's accept yields Accepted. Cancel, the close button and Escape all reject.
    return dialog.exec() == QDialog::Accepted;
}
