/*
 * Reads and writes an image as text: an 8-digit hex header holding two 16-bit codes, '#' lines for
 * the comment and map revision, then data lines of address, count and bytes in hex. Save builds
 * the text from the ranges in use and hands it to ReplaceFile. Load and LoadFromMemory feed a
 * LineReader to LoadFrom, which checks the header, lets onMapRev accept the revision before the
 * first data line, and copies each data line into the image while marking readMap. CheckCoverage
 * then compares readMap with the required ranges, and FinishLoad puts back the image copy taken
 * before reading when anything failed.
 */
#include "image/cmcIcfFile.h"

#include "foundation/Globals.h"
#include "foundation/TextUtil.h"
#include "foundation/cmcGTex.h"
#include "image/cmcEeprom.h"
#include "platform/Fatal.h"
#include "platform/FileSystem.h"
#include "platform/HexCodec.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The address field has four digits, so nothing above this can be read back.
constexpr int32_t kLastFileAddress = 0xFFFF;

// A position at or past the end reads as 0.
int32_t ParseDecimal(const std::string& text, size_t pos) {
    return pos < text.size() ? ParseLeadingDecimal(std::string_view(text).substr(pos)) : 0;
}

// sizeof includes the terminating NUL, hence the - 1 where the room is computed.
constexpr char kCommentLead[] = "#Comment=";

// The comment must stay on its own line, so every line break in it becomes a
// blank, and no longer than a reader takes a line.
std::string CommentLine(const std::string& text) {
    // A CR LF pair becomes a single blank, because the CR is skipped and the LF then turns into
    // the blank. Output stops at kRoom characters, so the whole line stays within kLongestLine.
    constexpr size_t kRoom = cmcIcfFile::kLongestLine - (sizeof kCommentLead - 1);
    std::string out;
    out.reserve(std::min(text.size(), kRoom));
    for (size_t i = 0; i < text.size() && out.size() < kRoom; ++i) {
        char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    return kCommentLead + out;
}

} // namespace

// Splits the input into lines at LF, taking a CR before the LF (or at the very
// end) as part of the line end, so files written on either system read alike.
// A line longer than any the format allows ends the reading as soon as it is
// seen to be, so neither a file without line ends nor a huge one keeps it.
class cmcIcfFile::LineReader {
public:
    // kLine also covers an empty line: a lone LF still sets `any`.
    enum Status { kLine, kEnd, kTooLong, kFailed };

    // Fills the buffer and returns the count, 0 at the end, -1 on a read error.
    using Source = std::function<ssize_t(char* buffer, size_t capacity)>;

    // The file buffer is 64 KiB; block_ points into it.
    explicit LineReader(Source source) : source_(std::move(source)), buffer_(65536), block_(buffer_.data()) {}
    // Reads straight from bytes that are all in memory already.
    LineReader(const char* bytes, size_t length) : block_(bytes), len_(length), ended_(true) {}

    // The next line, without its line end.
    Status Next(std::string& line) {
        // A read error wins over a partial line already collected. Only one trailing CR is
        // stripped, and the length is checked again after stripping.
        line.clear();
        bool any = false;
        while (true) {
            if (pos_ == len_ && !Refill()) break;
            const char* start = block_ + pos_;
            const size_t avail = len_ - pos_;
            const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
            const size_t chunk = nl ? static_cast<size_t>(nl - start) : avail;
            // One character more than the longest line, for the CR of its line end.
            if (line.size() + chunk > kLongestLine + 1) return kTooLong;
            line.append(start, chunk);
            any = true;
            pos_ += chunk;
            if (nl) {
                ++pos_;
                break;
            }
        }
        if (failed_) return kFailed;
        if (!any) return kEnd;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line.size() > kLongestLine ? kTooLong : kLine;
    }

    // errno as saved at the failed read, not as it is now.
    int Error() const { return error_; }

private:
    // ended_ stays set once the source gives 0 or less, and memory readers start with it set, so
    // the source is never called again.
    bool Refill() {
        if (ended_) return false;
        const ssize_t n = source_(buffer_.data(), buffer_.size());
        if (n <= 0) {
            ended_ = true;
            failed_ = n < 0;
            if (failed_) error_ = errno;
            return false;
        }
        pos_ = 0;
        len_ = static_cast<size_t>(n);
        return true;
    }

    // Empty for a reader over memory bytes.
    Source source_;
    std::vector<char> buffer_;
    const char* block_; // the buffer, or the caller's bytes
    size_t pos_ = 0;
    size_t len_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    int error_ = 0;
};

// Without SetImage the maps stay empty and CheckCoverage answers kCoverage.
cmcIcfFile::cmcIcfFile() = default;
cmcIcfFile::~cmcIcfFile() = default;

// One bit per image byte: a size of 10 gives 2 map bytes, with 10 required bits set.
void cmcIcfFile::SetImage(cmcEeprom* img) {
    image = img;
    int32_t size = image ? image->GetSize() : 0;
    mapBytes = (size + 7) / 8;
    requiredMap.assign(static_cast<size_t>(mapBytes), 0);
    readMap.assign(static_cast<size_t>(mapBytes), 0);
    SetMapBits(requiredMap, 0, size, true);
}

// A range running past the map is ignored entirely. The 64-bit sum keeps first + count from
// overflowing.
void cmcIcfFile::SetMapBits(std::vector<uint8_t>& map, int32_t first, int32_t count, bool set) {
    if (first < 0 || count <= 0) return;
    int64_t lastBit = int64_t{first} + count - 1;
    if (lastBit / 8 >= static_cast<int64_t>(map.size())) return;
    for (int64_t a = first; a <= lastBit; ++a) {
        uint8_t mask = static_cast<uint8_t>(1u << (a % 8));
        if (set)
            map[static_cast<size_t>(a / 8)] |= mask;
        else
            map[static_cast<size_t>(a / 8)] &= static_cast<uint8_t>(~mask);
    }
}

// Run before each load, so coverage counts only this file's lines.
void cmcIcfFile::ClearReadMap() {
    std::fill(readMap.begin(), readMap.end(), uint8_t{0});
}

// The header, comment and MapRev lines are written even without an image.
std::string cmcIcfFile::BuildText(const RangeList& ranges) const {
    std::string out;
    // Header words are 16 bits; masking keeps the header at its 8 characters.
    plat::WriteHex(std::back_inserter(out), static_cast<uint32_t>(code1) & 0xFFFF, 4);
    // The comment goes through CommentLine, so a multi-line comment cannot break the format.
    plat::WriteHex(std::back_inserter(out), static_cast<uint32_t>(code2) & 0xFFFF, 4);
    out += "\r\n" + CommentLine(comment) + "\r\n#MapRev=" + std::to_string(mapRev) + "\r\n";
    if (!image) return out;
    for (const AddressRange& r : RangesInUse(ranges, image->GetSize())) {
        size_t count = static_cast<size_t>(r.last - r.first) + 1;
        out.reserve(out.size() + count * 2 + (count / 16 + 2) * 8);
        int32_t a = r.first;
        while (a <= r.last) {
            // A line never crosses a 16-byte boundary and ends with its range.
            int32_t n = bytesPerLine - a % bytesPerLine;
            if (a + n - 1 > r.last) n = r.last - a + 1;
            auto line = plat::WriteHex(std::back_inserter(out), static_cast<uint32_t>(a), 4);
            line = plat::WriteHex(line, static_cast<uint32_t>(n), 2);
            const uint8_t* bytes = image->Data() + a;
            for (int32_t i = 0; i < n; ++i)
                line = plat::WriteHex(line, bytes[i], 2);
            out += "\r\n";
            a += n;
        }
    }
    return out;
}

// Records where and why a file operation failed, for the message; the result passes through
// unchanged.
int cmcIcfFile::Fail(int result, const std::string& path, int error) {
    problem_ = FileProblem{path, error};
    return result;
}

// A range ending above 0xFFFF refuses the save with kFileAccess before any file is touched. A
// failure in the create step reports kFileOpen, and one in a later step reports kFileAccess. On
// success the message call shows nothing, as shown for FinishLoad.
int cmcIcfFile::Save(const std::string& fileName, const RangeList& ranges) {
    problem_ = {};
    int result = kOk;
    if (image) {
        for (const AddressRange& r : RangesInUse(ranges, image->GetSize()))
            if (r.last > kLastFileAddress) result = kFileAccess;
    }
    if (result == kOk) {
        const plat::FileWriteError failure = plat::ReplaceFile(fileName, BuildText(ranges));
        if (failure)
            result = Fail(failure.step == plat::FileWriteError::kCreate ? kFileOpen : kFileAccess,
                          failure.path, failure.error);
        else if (failure.ownerChanged)
            plat::ShowMessageBox(OwnerChangeText(failure), boxCaption_, plat::MB_OK | plat::MB_ICONWARNING);
    }
    ShowFileErrorMessage(result, boxCaption_, problem_, FileAction::kSave);
    return result;
}

// read is retried when a signal interrupts it. The errno recorded is the reader's saved one,
// because close could change errno.
int cmcIcfFile::Load(const std::string& fileName, const RangeList* ranges) {
    problem_ = {};
    cmcEeprom kept;
    if (image) kept.Assign(*image);
    ClearReadMap();
    int result = kFileOpen;
    int error = 0;
    const int fd = plat::OpenRegularFile(fileName, error);
    if (fd < 0) {
        result = Fail(kFileOpen, fileName, error);
    } else {
        LineReader in([fd](char* buffer, size_t capacity) -> ssize_t {
            while (true) {
                ssize_t n = ::read(fd, buffer, capacity);
                if (n >= 0 || errno != EINTR) return n;
            }
        });
        result = LoadFrom(in, ranges);
        if (result == kFileAccess) Fail(result, fileName, in.Error());
    }
    if (fd >= 0) ::close(fd);
    return FinishLoad(result, kept);
}

// Same as Load, but a read error cannot occur.
int cmcIcfFile::LoadFromMemory(const void* bytes, size_t length, const RangeList* ranges) {
    problem_ = {};
    cmcEeprom kept;
    if (image) kept.Assign(*image);
    ClearReadMap();
    LineReader in(static_cast<const char*>(bytes), length);
    return FinishLoad(LoadFrom(in, ranges), kept);
}

// A code outside 1..9 makes FileErrorText empty, so no box appears.
int cmcIcfFile::FinishLoad(int result, const cmcEeprom& kept) {
    if (result != kOk && image) image->Assign(kept);
    ShowFileErrorMessage(result, boxCaption_, problem_);
    return result;
}

// An empty first line, a missing one or an overlong one reads as kFormat; only a read error gives
// kFileAccess.
int cmcIcfFile::LoadFrom(LineReader& in, const RangeList* ranges) {
    std::string line;
    switch (in.Next(line)) {
    case LineReader::kLine:
        break;
    case LineReader::kFailed:
        return kFileAccess;
    default:
        return kFormat;
    }
    // ParseHex runs only on exactly 8 characters. The upper word is compared with code1 and the
    // lower with code2.
    const std::optional<uint32_t> header = line.size() == 8 ? plat::ParseHex(line) : std::nullopt;
    if (!header) return kFormat;
    const int32_t fileCode1 = static_cast<int32_t>(*header >> 16);
    const int32_t fileCode2 = static_cast<int32_t>(*header & 0xFFFF);

    // onHeader may refuse and set its own result; result starts as kFileOpen for the case where it
    // sets none.
    if (onHeader) {
        int result = kFileOpen;
        // A refusal that stored no failure code must not read as success.
        if (!onHeader(fileCode1, fileCode2, result)) return result == kOk ? kFileOpen : result;
    } else {
        if (fileCode1 != code1) return kModel;
        if (fileCode2 != code2) return kExtra;
    }

    // The map revision is offered exactly once, at the first data line, so every MapRev line
    // before it counts. A file without data lines never calls onMapRev.
    bool mapRevChecked = false;
    while (true) {
        const LineReader::Status status = in.Next(line);
        if (status == LineReader::kEnd) break;
        if (status == LineReader::kFailed) return kFileAccess;
        if (status == LineReader::kTooLong) return kFormat;
        if (!line.empty() && line[0] == '#') {
            // Only MapRev is parsed; the comment and other '#' lines are skipped.
            if (line.compare(1, 7, "MapRev=") == 0) mapRev = ParseDecimal(line, 8);
            continue;
        }
        if (!mapRevChecked) {
            if (!onMapRev || !onMapRev(mapRev)) return kMapRev;
            mapRevChecked = true;
        }
        if (int r = ReadDataLine(line); r != kOk) return r;
    }
    // Without ranges, any set of data lines is accepted.
    return ranges ? CheckCoverage(ranges) : kOk;
}

// Example: "0010" "03" "AABBCC" is 12 characters, which equals 2 * 3 + 6, and writes 3 bytes at
// 0x0010. A line landing outside the image gives kData.
int cmcIcfFile::ReadDataLine(const std::string& line) {
    const size_t length = line.size();
    if (length < 8 || length > kLongestDataLine) return kFormat;
    // Address (two bytes), count, then the count's bytes; an odd length is no line.
    uint8_t fields[kLongestDataLine / 2];
    // Decoding fails for any non-hex character or an odd length.
    if (!plat::DecodeHexBytes(line, fields)) return kFormat;
    const int32_t address = fields[0] << 8 | fields[1];
    const int32_t n = fields[2];
    if (length != static_cast<size_t>(2 * n + 6)) return kFormat;
    if (!image || !image->IsValidRange(address, n)) return kData;
    std::memcpy(image->Data() + address, fields + 3, static_cast<size_t>(n));
    SetMapBits(readMap, address, n, true);
    return kOk;
}

// With no image the required map is empty. Any byte read outside the required ranges gives kData;
// otherwise some required byte was missing and the result is kCoverage.
int cmcIcfFile::CheckCoverage(const RangeList* ranges) {
    if (!ranges || readMap.empty()) return kCoverage;
    std::fill(requiredMap.begin(), requiredMap.end(), uint8_t{0});
    for (const AddressRange& r : RangesInUse(*ranges, image ? image->GetSize() : 0))
        SetMapBits(requiredMap, r.first, r.last - r.first + 1, true);
    if (readMap == requiredMap) return kOk;
    for (size_t i = 0; i < readMap.size() && i < requiredMap.size(); ++i)
        if (readMap[i] & ~requiredMap[i]) return kData;
    return kCoverage;
}

namespace {

// The lines of "GI_AppMess_FileErr_Detail".
enum DetailLine {
    // Indices into the text's lines, so the order must match the text resource.
    kDetailFile,
    kDetailSystem,
    kDetailDiskFull,
    kDetailReadOnly,
    kDetailPermission,
    kDetailNotAFile,
    kDetailOthersFileSave,
    kDetailOthersFileRead,
    kDetailOthersFolder
};

// What a user can do about a refused permission depends on whose the file or
// its folder is: only the owner gives it.
std::string PermissionAdvice(cmcGTex& texts, const std::string& path, FileAction action) {
    // The user named in the advice comes from OtherOwnerOf.
    auto line = [&](DetailLine n) { return texts.GetTextLine("GI_AppMess_FileErr_Detail", n); };
    const plat::OtherOwner owner = plat::OtherOwnerOf(path);
    switch (owner.of) {
    case plat::OtherOwner::kFile:
        return FormatOneText(
            line(action == FileAction::kSave ? kDetailOthersFileSave : kDetailOthersFileRead), owner.user);
    case plat::OtherOwner::kFolder:
        return FormatOneText(line(kDetailOthersFolder), owner.user);
    case plat::OtherOwner::kNone:
        break;
    }
    return line(kDetailPermission);
}

} // namespace

// A pipe, device or directory returns early, without the system's error text.
std::string FileProblemText(const FileProblem& problem, FileAction action) {
    cmcGTex& texts = *gGTex;
    auto line = [&](DetailLine n) { return texts.GetTextLine("GI_AppMess_FileErr_Detail", n); };
    std::string text = FormatOneText(line(kDetailFile), problem.path);
    int advice = -1;
    switch (problem.error) {
    case plat::kNotARegularFile:
    case EISDIR:
        // The system has no words for a pipe or a device where a file should be.
        return text + "\n" + line(kDetailNotAFile);
    case ENOSPC:
    case EDQUOT:
        advice = kDetailDiskFull;
        break;
    case EROFS:
        advice = kDetailReadOnly;
        break;
    case EACCES:
    case EPERM:
        advice = kDetailPermission;
        break;
    default:
        break;
    }
    // The system's text is added only for a positive errno, so a problem with error 0 shows just
    // the path.
    if (problem.error > 0) text += "\n" + FormatOneText(line(kDetailSystem), std::strerror(problem.error));
    if (advice == kDetailPermission)
        text += "\n" + PermissionAdvice(texts, problem.path, action);
    else if (advice >= 0)
        text += "\n" + line(static_cast<DetailLine>(advice));
    return text;
}

// kKeys is indexed by the result code 1..9; 0 has no message.
std::string FileErrorText(int code, const FileProblem& problem, FileAction action) {
    static const char* const kKeys[] = {
        nullptr,
        "GI_Mess_FileErr_FileOpen",
        "GI_Mess_FileErr_FileAccess",
        "GI_Mess_FileErr_Model",
        "GI_Mess_FileErr_Extra",
        "GI_Mess_FileErr_MapRev",
        "GI_Mess_FileErr_Format",
        "GI_Mess_FileErr_Coverage",
        "GI_Mess_FileErr_Data",
        "GI_Mess_FileErr_Newer",
    };
    // Without a text table the program stops rather than show an empty box.
    if (code < 1 || code > 9) return {};
    if (!gGTex) plat::Fatal("No text table for the file error message.");
    const char* head =
        action == FileAction::kSave ? "GI_AppMess_FileErr_SaveHeadline" : "GI_Mess_FileErr_Headline";
    std::string text = GetMultiLineText(*gGTex, head) + "\n\n" + GetMultiLineText(*gGTex, kKeys[code]);
    if (problem.IsSet()) text += "\n\n" + FileProblemText(problem, action);
    return text;
}

// line(1) is filled twice, with the old owner and then the new one.
std::string OwnerChangeText(const plat::FileWriteError& outcome) {
    if (!outcome.ownerChanged) return {};
    cmcGTex& texts = *gGTex;
    auto line = [&texts](int n) { return texts.GetTextLine("GI_AppMess_FileSave_Owner", n); };
    return line(0) + "\n\n" +
           FormatOneText(texts.GetTextLine("GI_AppMess_FileErr_Detail", kDetailFile), outcome.path) + "\n" +
           FormatOneText(FormatOneText(line(1), plat::OwnerText(outcome.oldOwner, outcome.oldGroup)),
                         plat::OwnerText(outcome.newOwner, outcome.newGroup)) +
           "\n" + line(2);
}

// Nothing is shown when the code has no message.
void ShowFileErrorMessage(int code, const std::string& caption, const FileProblem& problem,
                          FileAction action) {
    const std::string text = FileErrorText(code, problem, action);
    if (text.empty()) return;
    plat::ShowMessageBox(text, caption, plat::MB_OK | plat::MB_ICONWARNING);
}
