#pragma once
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace plat {

// What stands in for the registry keys of the programs: named groups (one per
// registry key) of typed values, integers and strings kept apart as registry
// DWORD and string values are.
enum class ValueType { Missing, Integer, String };

struct SettingsValue {
    ValueType type = ValueType::Missing;
    int32_t integer = 0;
    std::string text;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool HasGroup(const std::string& group) const = 0;
    virtual SettingsValue Get(const std::string& group, const std::string& name) const = 0;
    virtual void SetInteger(const std::string& group, const std::string& name, int32_t value) = 0;
    virtual void SetString(const std::string& group, const std::string& name, const std::string& value) = 0;
    // Makes the values written so far permanent; false when that failed.
    virtual bool Flush() = 0;

    // Where the values are kept, for a message that names it.
    virtual std::string Where() const { return {}; }
    // Why the stored values were refused when the store was opened (0: they
    // were read, or there were none yet): the system's error number, or one of
    // the reasons below. A refused store holds no values.
    virtual int ReadError() const { return 0; }
    // Why the last Flush failed; 0 when it did not.
    virtual int WriteError() const { return 0; }
    // Why a Flush would fail, as far as the place of the values tells before
    // one is tried (a read-only folder, a home without room for one); 0 when
    // nothing stands in its way.
    virtual int ForeseenWriteError() const { return 0; }
    // Moves stored values that were refused out of the way, under a name of
    // their own beside them, so that a Flush writes new ones in their place
    // and nothing is lost. That name; empty when they could not be moved.
    virtual std::string KeepAside() { return {}; }
};

// Reasons a settings file is refused, besides the system's error numbers
// (EISDIR for a folder, EFBIG for a file larger than a settings file grows)
// and kNotARegularFile (a device, a pipe or a socket): bytes that no text
// holds.
constexpr int kSettingsNotText = -2;

// The INI file of a program: "[Group]" lines, integers as plain decimal
// numbers, strings in double quotes with \\, \" and \xHH escapes. A value of
// neither form reads as a value of another type. Flush writes a temporary file
// beside the target and renames it over, so a failed write never leaves half a file.
//
// The file is read as a clone data file is: only a plain file of at most
// kLargestFile bytes, without waiting on it and in memory of its size. It is
// read line by line, as a user may have edited it: a comment ('#' or ';'), a
// blank line, a line without '=' or outside a group, or one with control
// characters is passed over. Only a file with NUL bytes, which no text file
// holds, is refused whole.
class IniSettingsStore : public SettingsStore {
public:
    // Ten recent paths and the placements of every form there is fit many times over.
    static constexpr size_t kLargestFile = 1 << 20;

    explicit IniSettingsStore(std::string path);

    bool HasGroup(const std::string& group) const override;
    SettingsValue Get(const std::string& group, const std::string& name) const override;
    void SetInteger(const std::string& group, const std::string& name, int32_t value) override;
    void SetString(const std::string& group, const std::string& name, const std::string& value) override;
    bool Flush() override;
    std::string Where() const override { return path_; }
    int ReadError() const override { return readError_; }
    int WriteError() const override { return writeError_; }
    int ForeseenWriteError() const override;
    // "<file>.refused", or with "-2", "-3"... when that name is taken: a file
    // kept aside before is never replaced.
    std::string KeepAside() override;

    const std::string& Path() const { return path_; }

private:
    void Parse(const std::string& text);

    std::string path_;
    std::map<std::string, std::map<std::string, std::string>> groups_; // raw value texts
    int readError_ = 0;
    int writeError_ = 0;
};

// Test double: values in memory, types as given, and a switch that makes Flush fail.
class MemorySettingsStore : public SettingsStore {
public:
    bool HasGroup(const std::string& group) const override { return groups_.count(group) != 0; }
    SettingsValue Get(const std::string& group, const std::string& name) const override;
    void SetInteger(const std::string& group, const std::string& name, int32_t value) override;
    void SetString(const std::string& group, const std::string& name, const std::string& value) override;
    bool Flush() override;
    std::string Where() const override { return where; }
    int ReadError() const override { return readError; }
    int WriteError() const override { return failFlush ? writeError : 0; }
    int ForeseenWriteError() const override { return foreseenWriteError; }
    std::string KeepAside() override {
        ++keptAside;
        return keptAs;
    }

    bool failFlush = false;
    int writeError = EACCES; // what a failing Flush reports
    int readError = 0;
    int foreseenWriteError = 0;
    std::string keptAs; // what KeepAside answers
    int keptAside = 0;
    std::string where = "memory";
    int flushes = 0;
    std::map<std::string, std::map<std::string, SettingsValue>> groups_;
};

// A file below the user's configuration folder, $XDG_CONFIG_HOME (~/.config
// when the variable is unset).
std::string ConfigFilePath(const std::string& relativePath);

// File behind a registry path below the current user's key: its last two
// components name the folder and the file, "Software\Maker\Program" is
// Maker/Program.ini in the configuration folder.
std::string SettingsFilePath(const std::string& registryPath);

} // namespace plat
