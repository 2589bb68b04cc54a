#include "platform/SettingsStore.h"

#include "platform/FileSystem.h"
#include "platform/HexCodec.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {
namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseInteger(const std::string& raw, int32_t& out) {
    if (raw.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(raw.c_str(), &end, 10);
    if (errno != 0 || *end != 0 || end == raw.c_str()) return false;
    // A DWORD is 32 bits wide; values above INT32_MAX are its upper half, read back as negative.
    if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
    out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

bool ParseString(const std::string& raw, std::string& out) {
    if (raw.size() < 2 || raw.front() != '"' || raw.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
        char c = raw[i];
        if (c == '"') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 2 >= raw.size()) return false;
        char n = raw[++i];
        if (n == '\\' || n == '"') {
            out += n;
            continue;
        }
        const std::optional<uint32_t> code =
            n == 'x' && i + 3 < raw.size() ? ParseHex(std::string_view(raw).substr(i + 1, 2)) : std::nullopt;
        if (!code) return false;
        out += static_cast<char>(*code);
        i += 2;
    }
    return true;
}

std::string QuoteString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            WriteHex(std::back_inserter(out), c, 2);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {
    off_t size = 0;
    const int fd = OpenRegularFile(path_, readError_, &size);
    if (fd < 0) {
        // No file yet: a first start, with nothing to tell. A file where a
        // folder on the way should be leaves no room for one either; that
        // the settings cannot be saved there is told on its own.
        if (readError_ == ENOENT || readError_ == ENOTDIR) readError_ = 0;
        return;
    }
    std::string text;
    if (size > static_cast<off_t>(kLargestFile)) {
        readError_ = EFBIG;
    } else {
        // The size at the open is no promise: a file that grows meanwhile is
        // read up to one byte past the bound, which is enough to refuse it.
        char buffer[16384];
        while (readError_ == 0) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) readError_ = errno;
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
            if (text.size() > kLargestFile) readError_ = EFBIG;
        }
    }
    ::close(fd);
    // A NUL byte is in no text a user or this program writes: the file is
    // another kind of file, and its lines would be none of ours.
    if (readError_ == 0 && text.find('\0') != std::string::npos) readError_ = kSettingsNotText;
    if (readError_ == 0) Parse(text);
}

void IniSettingsStore::Parse(const std::string& text) {
    std::string group;
    bool inGroup = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string t = Trim(text.substr(start, end - start));
        start = end + 1;
        const bool control = std::any_of(
            t.begin(), t.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
        if (control || t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[' && t.back() == ']') {
            group = t.substr(1, t.size() - 2);
            groups_[group];
            inGroup = true;
            continue;
        }
        const size_t eq = t.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        const std::string name = Trim(t.substr(0, eq));
        if (!name.empty()) groups_[group][name] = Trim(t.substr(eq + 1));
    }
}

int IniSettingsStore::ForeseenWriteError() const {
    // A file that is there is replaced only when it may be written.
    if (::access(path_.c_str(), F_OK) == 0) return ::access(path_.c_str(), W_OK) == 0 ? 0 : errno;
    // Else the nearest folder that is there must take the file, or the
    // folders still missing on the way to it.
    std::string dir = path_;
    for (;;) {
        const size_t slash = dir.find_last_of('/');
        dir = slash == std::string::npos ? "." : slash == 0 ? "/" : dir.substr(0, slash);
        struct stat st {};
        if (::stat(dir.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) return ENOTDIR;
            return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
        }
        if (errno != ENOENT || dir == "." || dir == "/") return errno;
    }
}

std::string IniSettingsStore::KeepAside() {
    for (int n = 1; n < 100; ++n) {
        const std::string aside = path_ + ".refused" + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno == EEXIST) continue;
        // A file system that cannot rename without replacing: the name is
        // looked at first.
        if (errno != EINVAL && errno != ENOSYS) return {};
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        return errno == ENOENT && ::rename(path_.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    errno = EEXIST;
    return {};
}

bool IniSettingsStore::HasGroup(const std::string& group) const {
    return groups_.count(group) != 0;
}

SettingsValue IniSettingsStore::Get(const std::string& group, const std::string& name) const {
    SettingsValue v;
    auto g = groups_.find(group);
    if (g == groups_.end()) return v;
    auto it = g->second.find(name);
    if (it == g->second.end()) return v;
    if (ParseString(it->second, v.text)) {
        v.type = ValueType::String;
    } else if (ParseInteger(it->second, v.integer)) {
        v.type = ValueType::Integer;
    } else {
        // Present but of no type we write: as a registry value of a foreign type,
        // it is neither an integer nor a string to the reader.
        v.type = ValueType::Missing;
        v.text = "?";
    }
    return v;
}

void IniSettingsStore::SetInteger(const std::string& group, const std::string& name, int32_t value) {
    groups_[group][name] = std::to_string(value);
}

void IniSettingsStore::SetString(const std::string& group, const std::string& name,
                                 const std::string& value) {
    groups_[group][name] = QuoteString(value);
}

bool IniSettingsStore::Flush() {
    size_t slash = path_.rfind('/');
    if (slash != std::string::npos && !MakeFolders(path_.substr(0, slash), 0700)) {
        writeError_ = errno;
        return false;
    }
    std::string text;
    for (auto& [group, values] : groups_) {
        text += "[" + group + "]\n";
        for (auto& [name, raw] : values)
            text += name + "=" + raw + "\n";
        text += "\n";
    }
    // Settings of the user only; an existing file (or a link's target) keeps what it had.
    const FileWriteError failure = ReplaceFile(path_, text, 0600);
    writeError_ = failure ? (failure.error != 0 ? failure.error : EIO) : 0;
    return !failure;
}

SettingsValue MemorySettingsStore::Get(const std::string& group, const std::string& name) const {
    auto g = groups_.find(group);
    if (g == groups_.end()) return {};
    auto it = g->second.find(name);
    return it == g->second.end() ? SettingsValue{} : it->second;
}

void MemorySettingsStore::SetInteger(const std::string& group, const std::string& name, int32_t value) {
    groups_[group][name] = SettingsValue{ValueType::Integer, value, {}};
}

void MemorySettingsStore::SetString(const std::string& group, const std::string& name,
                                    const std::string& value) {
    groups_[group][name] = SettingsValue{ValueType::String, 0, value};
}

bool MemorySettingsStore::Flush() {
    ++flushes;
    return !failFlush;
}

std::string ConfigFilePath(const std::string& relativePath) {
    std::string base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.config";
    } else {
        base = ".";
    }
    return base + "/" + relativePath;
}

std::string SettingsFilePath(const std::string& registryPath) {
    // The last two components of the path: maker and program key.
    std::string rest = registryPath;
    for (char& c : rest)
        if (c == '\\') c = '/';
    size_t last = rest.rfind('/');
    std::string key = last == std::string::npos ? rest : rest.substr(last + 1);
    std::string maker = "Morv";
    if (last != std::string::npos && last > 0) {
        size_t prev = rest.rfind('/', last - 1);
        maker = rest.substr(prev == std::string::npos ? 0 : prev + 1,
                            last - (prev == std::string::npos ? 0 : prev + 1));
    }
    return ConfigFilePath(maker + "/" + key + ".ini");
}

} // namespace plat
