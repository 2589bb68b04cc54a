/*
 * Runs one clone job at a time over the driver. Each Start call refuses while a job is busy, sets
 * the driver's port and link script through BuildLinkScript, and starts the driver with DriverDone
 * as its callback. Only if the driver accepts does it store the operation and the caller's handler
 * with SetJob. When the driver finishes, OnDriverDone hands the result to the information or read
 * check, shows any error box and closes the job's windows; only then does it clear the stored
 * handler and call it. A periodic task repaints the progress bar while the job runs and stops
 * itself once the manager is idle.
 */
#include "clone/indCloneMan.h"

#include "foundation/Globals.h"
#include "foundation/ProgramProfile.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "foundation/cmcTask.h"
#include "foundation/indEnviron.h"
#include "image/cmcEeprom.h"
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The lines of "GI_Mess_CloneErr_Check".
enum CheckLine {
    kCheckPower,
    kCheckCable,
    kCheckComPort,
    kCheckOtherProgram,
    kCheckModel,
    kCheckVersion,
    kCheckRestart,
    kCheckWait
};

// The lines of "GI_AppMess_CloneErr_Port".
enum PortLine { kPortDevice, kPortPermission, kPortMissing, kPortInUse, kPortInUseHint, kPortLost };

// The lines of "GI_AppMess_CloneErr_Partial": a write cut off part-way, seen
// by the write itself and by the read after it.
enum PartialLine { kPartialWritten, kPartialReadAfter };

// The hint lines that go with a result code. Only a bad end acknowledgement
// (10), which comes after the data went through, leaves the cable out of the
// general four; what the radio sent and the program refused (data outside
// its memory, an image that fails the check) is no proof of a good link.
std::vector<int> CheckLines(int code) {
    // Codes 12 and 13 have no named constant and are matched by number. Newer data (16) gives no
    // hint lines, so its box holds only the head. Every other code, including port and timeout
    // failures, falls to the general four.
    switch (code) {
    case kCloneBadEndAck:
        return {kCheckPower, kCheckComPort, kCheckOtherProgram};
    case kCloneBadInfo:
    case 12:
        return {kCheckPower, kCheckCable, kCheckComPort, kCheckOtherProgram, kCheckModel, kCheckVersion};
    case 13:
        return {kCheckRestart, kCheckWait};
    case kCloneNewerRevision:
        return {kCheckPower, kCheckModel, kCheckVersion};
    case kCloneNewerData:
        return {};
    default:
        return {kCheckPower, kCheckCable, kCheckComPort, kCheckOtherProgram};
    }
}

// Keeps the order of the line indices; an empty list gives no hint texts.
std::vector<std::string> CheckTexts(const std::vector<int>& lines) {
    std::vector<std::string> texts;
    for (int line : lines)
        texts.push_back(gGTex->GetTextLine("GI_Mess_CloneErr_Check", line));
    return texts;
}

// A port that is there but cannot be opened: the device and why, and what
// the user can do about it in place of cable or power hints.
std::string PortFailureLine(const plat::PortOpenFailure& port, std::vector<std::string>& hints) {
    cmcGTex& texts = *gGTex;
    const auto line = [&texts](int n) { return texts.GetTextLine("GI_AppMess_CloneErr_Port", n); };
    // The caller's hints are replaced outright. A busy port returns the in-use line with the path
    // alone and no system reason. Permission errors and all other errors fall through to the
    // device line.
    switch (port.error) {
    case EACCES:
    case EPERM:
        hints = {line(kPortPermission)};
        break;
    case EBUSY:
        hints = {line(kPortInUseHint)};
        return FormatOneText(line(kPortInUse), port.path);
    default:
        hints = CheckTexts({kCheckComPort, kCheckOtherProgram});
        break;
    }
    // FormatOneText fills only the first %s, so the inner call puts in the path and the outer call
    // puts strerror's reason into the second %s.
    return FormatOneText(FormatOneText(line(kPortDevice), port.path), std::strerror(port.error));
}

// Counts addresses with both ends included: ranges 0..15 and 32..47 give 16 + 16 = 32. The sum
// stops at the first range whose last is below its first, so ranges after it are not counted.
int RangeTotal(const RangeList& ranges) {
    int total = 0;
    for (const AddressRange& r : ranges) {
        if (r.last < r.first) break;
        total += r.last - r.first + 1;
    }
    return total;
}

} // namespace

// The model word is cut to its low 16 bits and printed as four hex digits, followed by a zero word
// and the two digits as hex pairs. snprintf stops at the 128-byte buffer.
std::string indCloneMan::SpeedFrame(const char* settings, int modelA, int d1, int d2) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "(%s)FEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFEFE EEEF E8 %04X%04X 01 %02X%02X FD", settings,
                  static_cast<unsigned>(modelA & 0xFFFF), 0u, static_cast<unsigned>(d1),
                  static_cast<unsigned>(d2));
    return text;
}

// Without the environment the port is 1, and ComSpeedHighSetting reads as high.
int indCloneMan::ComPortSetting() {
    return gEnviron ? gEnviron->ComPort : 1;
}

bool indCloneMan::ComSpeedHighSetting() {
    return gEnviron ? gEnviron->ComSpeedHigh != 0 : true;
}

indCloneMan::indCloneMan() : indCloneMan(std::make_unique<cmcCloneDrv>()) {}

// The task gets its handler here but ticks only once StartProgress gives it an interval.
indCloneMan::indCloneMan(std::unique_ptr<cmcCloneDrv> driver)
    : driver_(std::move(driver)), task_(new cmcTask) {
    task_->SetHandler(&indCloneMan::OnProgressTick, this);
}

// The tick handler uses the driver and the view, so the task is disposed before either is
// released.
indCloneMan::~indCloneMan() {
    cmcTask::Dispose(task_);
    driver_.reset();
    if (view_) view_->Close();
}

// A view already held is closed first. A null view leaves the window calls below doing nothing.
void indCloneMan::SetProgressView(std::unique_ptr<CloneProgressView> view) {
    if (view_) view_->Close();
    view_ = std::move(view);
}

void indCloneMan::SetInfoHandler(Handler handler, void* user) {
    infoCheck_ = handler;
    infoCheckUser_ = user;
}

void indCloneMan::SetReadDoneHandler(Handler handler, void* user) {
    readCheck_ = handler;
    readCheckUser_ = user;
}

void indCloneMan::SetJob(int operation, Handler handler, void* user) {
    operation_ = operation;
    job_ = handler;
    jobUser_ = user;
}

// The job is stored only after the driver accepts, so a refusal leaves the manager idle. An
// information job opens no progress window; it only disables the main form.
bool indCloneMan::StartInfo(Handler handler, void* user) {
    if (IsBusy()) return false;
    BuildLinkScript(false, false);
    if (!driver_->StartInfo(&indCloneMan::DriverDone, this)) return false;
    SetJob(kOpInfo, handler, user);
    SetMainFormEnabled(false);
    return true;
}

// Reads take their speed from ReadAtHighSpeed, which a derived manager may override.
bool indCloneMan::StartRead(const RangeList& ranges, Handler handler, void* user) {
    if (IsBusy()) return false;
    BuildLinkScript(ReadAtHighSpeed(), false);
    if (!driver_->StartRead(ranges, &indCloneMan::DriverDone, this)) return false;
    SetJob(kOpRead, handler, user);
    StartProgress(ranges);
    return true;
}

// The write timeouts are set after BuildLinkScript on purpose, because that call resets the
// timeout to 1000 ms.
bool indCloneMan::StartWrite(const cmcEeprom& image, const RangeList& ranges, Handler handler, void* user) {
    if (IsBusy()) return false;
    BuildLinkScript(ComSpeedHighSetting(), true);
    driver_->SetGoTimeout(kWriteGoTimeoutMs);
    driver_->SetTimeout(kWriteTimeoutMs);
    if (!driver_->StartWrite(image, ranges, &indCloneMan::DriverDone, this)) return false;
    SetJob(kOpWrite, handler, user);
    StartProgress(ranges);
    return true;
}

// The total must be set before the view opens, since ProgressCells uses it with the driver's byte
// count. The interval starts the 30 ms repaint tick.
void indCloneMan::StartProgress(const RangeList& ranges) {
    total_ = RangeTotal(ranges);
    OpenProgress();
    task_->SetInterval(kProgressPeriodMs);
}

bool indCloneMan::ReadAtHighSpeed() const {
    return ComSpeedHighSetting();
}

// The script opens with a speed frame sent at 38400, then a frame at 9600 whose last pair is 30
// for a read and 31 for a write. When highSpeed, the closing frame is sent at 9600 with digits 30
// 39 and the port is set to 38400. Otherwise the closing frame goes at 38400 with 32 37 and the
// port is set to 9600.
void indCloneMan::BuildLinkScript(bool highSpeed, bool write) {
    const int a = driver_->ModelA();
    char text[96];
    std::string script = SpeedFrame("38400,N,8,1", a, 0x32, 0x37) + "(9600,N,8,1)";
    std::snprintf(text, sizeof text, "FEFE EEEF E8 %04X%04X 55 %02X%02X FD",
                  static_cast<unsigned>(a & 0xFFFF), 0u, 0x30u, write ? 0x31u : 0x30u);
    script += text;
    if (highSpeed)
        script += SpeedFrame("9600,N,8,1", a, 0x30, 0x39);
    else
        script += SpeedFrame("38400,N,8,1", a, 0x32, 0x37);
    driver_->SetPort(ComPortSetting(), highSpeed ? "38400,N,8,1" : "9600,N,8,1");
    driver_->SetCommandLeadIn(highSpeed ? 48 : 12);
    driver_->SetDataLeadIns(0, 0);
    driver_->SetScript(script);
    driver_->SetEchoCheck(0);
    driver_->SetEndCount(1);
    driver_->SetWaitGo(1);
    driver_->SetAck(128, 0);
    // Every job starts from this 1000 ms timeout; StartWrite raises it after this call.
    driver_->SetTimeout(1000);
}

// The driver is given this manager as its user, so the cast recovers it. The result is
// dereferenced, so the driver must pass one.
void indCloneMan::DriverDone(void* user, dst_CDrv_Result* result) {
    static_cast<indCloneMan*>(user)->OnDriverDone(*result);
}

// Setting ending_ keeps IsBusy true while the checks, the error box and the windows run, although
// the driver is already idle.
void indCloneMan::OnDriverDone(dst_CDrv_Result& result) {
    ending_ = true;
    const int operation = operation_;
    // Without a check handler, an information result becomes kCloneBadInfo and a read becomes
    // kCloneMissing, whatever the driver reported. Write results pass through unchanged.
    if (operation == kOpInfo) {
        if (infoCheck_)
            infoCheck_(infoCheckUser_, &result);
        else
            result.result = kCloneBadInfo;
    } else if (operation == kOpRead) {
        if (readCheck_)
            readCheck_(readCheckUser_, &result);
        else
            result.result = kCloneMissing;
        // Derived managers see the read result after the check may have changed its code, and
        // before the error box.
        OnReadChecked(result);
    }
    // The box uses the code as the checks left it. The partial-write line applies only to writes
    // that sent data frames.
    ShowCloneError(result.result, result.portFailure, operation == kOpWrite && result.dataSent);
    EndJobWindows(operation);
    OnJobEnd(operation, result);
    // The handler may start the next job, which stores its own handler.
    Handler job = std::exchange(job_, nullptr);
    void* user = std::exchange(jobUser_, nullptr);
    operation_ = kOpNone;
    // Both flags are cleared before the call so that IsBusy is false and the handler may start the
    // next job.
    ending_ = false;
    if (job) job(user, &result);
}

// The text is the head, then any port or partial-write line after single line feeds, then a blank
// line and the hints one per line.
std::string indCloneMan::CloneErrorText(int code, const plat::PortOpenFailure& port, bool partWritten) {
    if (code == kCloneOk) return {};
    cmcGTex& texts = *gGTex;
    std::vector<std::string> hints = CheckTexts(CheckLines(code));
    // A code the head key has no line for is reported with the general line 1.
    std::optional<std::string> head;
    if (code > 0) head = texts.TryGetTextLine("GI_Mess_CloneErr_Head", code);
    if (!head || head->starts_with('#')) head = texts.GetTextLine("GI_Mess_CloneErr_Head", 1);
    // The head's first integer conversion gets the configured port: a head 'port %d' with setting
    // 3 gives 'port 3'. Port lines follow only when the failure carries an error. A missing device
    // keeps the general hints, while other open failures have PortFailureLine replace them. A
    // partial write takes precedence over the bad-image line, so at most one of the two is added.
    if (code == kClonePortNotOpened) head = FormatOneNumber(*head, ComPortSetting());
    // A missing port keeps the general words (the port setting or the cable
    // is wrong) and names the device the port stands for.
    if (code == kClonePortNotOpened && port.error != 0 && port.IsMissing() && !port.path.empty())
        *head += "\n" + FormatOneText(texts.GetTextLine("GI_AppMess_CloneErr_Port", kPortMissing), port.path);
    else if (code == kClonePortNotOpened && port.error != 0)
        *head += "\n" + PortFailureLine(port, hints);
    else if (code == kClonePortLost && !port.path.empty())
        *head += "\n" + FormatOneText(texts.GetTextLine("GI_AppMess_CloneErr_Port", kPortLost), port.path);
    // A radio left with part of a write is not fit for use; a read that finds
    // data it cannot use may follow such a write.
    if (partWritten)
        *head += "\n" + texts.GetTextLine("GI_AppMess_CloneErr_Partial", kPartialWritten);
    else if (code == kCloneBadImage)
        *head += "\n" + texts.GetTextLine("GI_AppMess_CloneErr_Partial", kPartialReadAfter);
    // With no hints the text ends in the blank line; otherwise the hints are joined without a
    // trailing line feed.
    std::string text = *head + "\n\n";
    for (size_t i = 0; i < hints.size(); ++i)
        text += (i ? "\n" : "") + hints[i];
    return text;
}

// Derived managers override this to give their own caption.
std::string indCloneMan::ErrorCaption() const {
    return CloningProfile().BoxCaption();
}

// Code 0 gives empty text, so no box shows for success.
void indCloneMan::ShowCloneError(int code, const plat::PortOpenFailure& port, bool partWritten) {
    const std::string text = CloneErrorText(code, port, partWritten);
    if (text.empty()) return;
    plat::ShowMessageBox(text, ErrorCaption(), plat::MB_OK | plat::MB_ICONERROR);
}

void indCloneMan::SetMainFormEnabled(bool enabled) {
    if (view_) view_->SetMainFormEnabled(enabled);
}

// An open window is left as it is. The view is handed ProgressCells to draw the bar from.
void indCloneMan::OpenProgress() {
    if (!view_ || view_->IsOpen()) return;
    view_->Open([this](int width) { return ProgressCells(width); });
}

// The main form is enabled even when no window is open, which an information job relies on since
// it only disabled the form.
void indCloneMan::CloseProgress() {
    if (!view_) return;
    view_->SetMainFormEnabled(true);
    if (view_->IsOpen()) view_->Close();
}

std::vector<ProgressSpan> indCloneMan::ProgressCells(int width) const {
    return ProgressSpans(width, driver_->DataByteCount(), total_);
}

void indCloneMan::PaintProgress() {
    if (view_ && view_->IsOpen()) view_->Repaint();
}

// One last repaint happens on the first tick after the job ends, then interval -1 stops the task.
// StartProgress restarts it for the next job.
void indCloneMan::OnProgressTick(void* user, cmcTask* task) {
    auto* self = static_cast<indCloneMan*>(user);
    self->PaintProgress();
    if (!self->IsBusy()) task->SetInterval(-1);
}
