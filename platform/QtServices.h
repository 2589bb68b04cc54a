#pragma once
#include "platform/FileDialog.h"
#include "platform/HelpViewer.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/QtPrinter.h"
#include "platform/Screen.h"
#include "platform/Timer.h"

#include <QUrl>
#include <functional>

namespace plat {

// The services as the programs have them, on Qt Widgets. Create after the QApplication.
class QtMessageBoxService : public MessageBoxService {
public:
    int Show(const std::string& text, const std::string& caption, unsigned flags) override;
};

// QFileDialog on the application's active window; the Windows filter is
// turned into Qt's name filters.
class QtFileDialogService : public FileDialogService {
public:
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override;
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override;
    std::string DocumentsFolder() override;
};

class QtTimerService : public TimerService {
public:
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
};

class QtScreenService : public ScreenService {
public:
    Rect WorkArea() override;
    Rect PrimaryScreen() override;
};

// The help file is a web page that the user's browser shows: a topic opens
// it at the topic's anchor, the contents at its top. The opener is the
// desktop's by default: xdg-open, else x-www-browser or sensible-browser
// found in PATH, else what Qt's desktop services find; it answers false when
// no program took the file.
class QtHelpViewer : public HelpViewer {
public:
    using Opener = std::function<bool(const QUrl&)>;
    // How long a launcher is watched for ending with an error (having found
    // no browser) before it counts as started.
    static constexpr int kLaunchFailureMs = 1000;

    explicit QtHelpViewer(Opener open = DesktopOpener());
    void SetHelpFile(const std::string& path) override { path_ = path; }
    bool ShowContextPopup(int32_t context) override;
    bool ShowFinder() override;
    static Opener DesktopOpener();

private:
    Opener open_;
    std::string path_;
};

// Shift as the window system reported it with the last key or mouse event,
// which is the state of the key or click being handled.
class QtKeyState : public KeyStateService {
public:
    bool ShiftDown() override;
};

class QtClipboard : public Clipboard {
public:
    void SetText(const std::string& text) override;
};

// Shows the text in an error box captioned with the program's file name, then ends the process.
void QtFatalHandler(const std::string& text);

// Installs all of the above as the process's services.
class QtServices {
public:
    QtServices();
    ~QtServices();

private:
    QtMessageBoxService boxes_;
    QtFileDialogService dialogs_;
    QtTimerService timers_;
    QtScreenService screen_;
    QtHelpViewer help_;
    QtClipboard clipboard_;
    QtPrinterService printer_;
    QtKeyState keys_;
    KeyStateService* keysBefore_;
};

} // namespace plat
