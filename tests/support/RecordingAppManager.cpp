/*
 * Stands in for both AppManager and WindowCommands. Each command appends a Call (its name, up to
 * two integers, a text and a request pointer) and returns the matching answer field, so a test
 * first sets the answers, then drives the cells, then checks `calls` through Names and Count.
 * Queries such as IsUntitled, PortDevice and MainMenuSubItemCount are not recorded and only read
 * fields. Static2Dynamic is the one real operation: it delegates to the program's packing.
 */
#include "tests/support/RecordingAppManager.h"

#include "image/ImagePacking.h"

#include <algorithm>

RecordingAppManager::RecordingAppManager() = default;

int RecordingAppManager::Static2Dynamic(cmcEeprom& image, int mode) {
    // The global-scope qualifier calls the free packing function rather than this member, which
    // would otherwise recurse.
    return ::Static2Dynamic(image, mode);
}

void RecordingAppManager::Record(const std::string& name, int32_t value, int32_t value2,
                                 const std::string& text, const cmcCellCapsule* request) {
    // Only the request's address is stored, so the capsule must outlive any check of the call that
    // refers to it.
    calls.push_back(Call{name, value, value2, text, request});
}

std::vector<std::string> RecordingAppManager::Names() const {
    std::vector<std::string> names;
    for (const Call& c : calls)
        names.push_back(c.name);
    return names;
}

int RecordingAppManager::Count(const std::string& name) const {
    // Counts exact name matches; for example, two ChangeModel calls give 2, and a name never
    // called gives 0.
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

void RecordingAppManager::EnterMakerMode() {
    Record("EnterMakerMode");
}
void RecordingAppManager::ChangeModel(int32_t modelIndex, bool ask) {
    Record("ChangeModel", modelIndex, ask ? 1 : 0);
}
int RecordingAppManager::CheckImage(const cmcEeprom&, bool strict) {
    Record("CheckImage", strict ? 1 : 0);
    return checkImageAnswer;
}
bool RecordingAppManager::CheckModel(int32_t code1, int32_t code2, int& result) {
    Record("CheckModel", code1, code2);
    // result is written only on a false answer; a true answer leaves the caller's value as it was.
    if (!checkModelAnswer) result = checkModelResult;
    return checkModelAnswer;
}
RangeList RecordingAppManager::CloneAreas(int32_t areaType) {
    Record("CloneAreas", areaType);
    return cloneAreasAnswer;
}
int RecordingAppManager::ConfirmSave(bool another) {
    Record("ConfirmSave", another ? 1 : 0);
    return confirmSaveAnswer;
}
void RecordingAppManager::EndEdit() {
    Record("EndEdit");
}
void RecordingAppManager::SetModified() {
    Record("SetModified");
    // Once set, modified stays true: UpdateModified reports it but never clears it, so a test
    // resets the field itself.
    modified = true;
}
bool RecordingAppManager::UpdateModified() {
    Record("UpdateModified");
    return modified;
}
void RecordingAppManager::SetFileName(const std::string& path) {
    Record("SetFileName", 0, 0, path);
    fileName = path;
}
bool RecordingAppManager::IsUntitled() const {
    return fileName.empty();
}
std::string RecordingAppManager::GetFileName() const {
    // An untitled sheet reports untitledName while fileName stays empty, so IsUntitled keeps
    // answering true.
    return fileName.empty() ? untitledName : fileName;
}
void RecordingAppManager::ScheduleWarningCheck() {
    Record("ScheduleWarningCheck");
}
int RecordingAppManager::NewFile() {
    Record("NewFile");
    return commandAnswer;
}
int RecordingAppManager::OpenDialog() {
    Record("OpenDialog");
    return commandAnswer;
}
int RecordingAppManager::OpenFile(const std::string& path) {
    Record("OpenFile", 0, 0, path);
    return commandAnswer;
}
int RecordingAppManager::SaveFile(const std::string& path) {
    Record("SaveFile", 0, 0, path);
    return commandAnswer;
}
int RecordingAppManager::SaveAsDialog() {
    Record("SaveAsDialog");
    return commandAnswer;
}
void RecordingAppManager::Print(int32_t allSheets) {
    Record("Print", allSheets);
}
void RecordingAppManager::CloseSheet() {
    Record("CloseSheet");
}
void RecordingAppManager::CloseSheetCmd() {
    Record("CloseSheetCmd");
}
void RecordingAppManager::OpenSheet(const std::string& definition) {
    Record("OpenSheet", 0, 0, definition);
}
bool RecordingAppManager::IsOpenSheetPrintable() const {
    return sheetPrintable;
}
void RecordingAppManager::ToggleToolBar() {
    Record("ToggleToolBar");
}
void RecordingAppManager::OpenRepeaterSettings(const cmcCellCapsule& request) {
    Record("OpenRepeaterSettings", 0, 0, {}, &request);
}
void RecordingAppManager::CloneRead() {
    Record("CloneRead");
}
void RecordingAppManager::CloneWrite() {
    Record("CloneWrite");
}
void RecordingAppManager::ReadCloneInfo() {
    Record("ReadCloneInfo");
}
void RecordingAppManager::SelectComPort() {
    Record("SelectComPort");
}
ComPortDevice RecordingAppManager::PortDevice(int32_t port) const {
    const auto found = portDevices.find(port);
    // A port missing from the map gives a value-initialized device rather than an error.
    return found == portDevices.end() ? ComPortDevice{} : found->second;
}
int32_t RecordingAppManager::GetCellHelpContext(const cmcCellCapsule& request) {
    Record("GetCellHelpContext", 0, 0, {}, &request);
    return helpContextAnswer;
}

int32_t RecordingAppManager::MainMenuSubItemCount(int32_t commandId) const {
    // Only editMenuCommand has sub-items; every other command id answers -1, the same as "no such
    // item".
    return commandId == editMenuCommand ? editMenuSubItems : -1;
}
void RecordingAppManager::CloseMainForm() {
    Record("CloseMainForm");
}
