#pragma once
#include "cells/WindowCommands.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// The device a COM port number opens on this machine, and whether it is there now.
ComPortDevice ComPortDeviceOf(int port);

// The COM port dialog: a notice, an edit with the "ComPort" setting, below it
// the device the number typed opens and whether it is there, and OK and Cancel. OK takes a number from 1 to
// 256 into the setting and closes; anything else is refused with a message, in a box with the program's
// caption, and the focus goes back to the edit.
class ComPortDialog : public QDialog {
public:
    ComPortDialog(QWidget* mainForm, const std::string& boxCaption);

    // Shows the dialog modally over the main form; true when the setting was changed.
    static bool Run(QWidget* mainForm, const std::string& boxCaption);

    QLabel* Notice() const { return notice_; }
    QLineEdit* Edit() const { return edit_; }
    QLabel* Device() const { return device_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The OK button's work.
    void TakeEdit();

private:
    QLabel* notice_;
    QLineEdit* edit_;
    QLabel* device_;
    QPushButton* ok_;
    QPushButton* cancel_;
    std::string boxCaption_;
};
