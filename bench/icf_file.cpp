// Saving and loading a whole clone data file (the radio's memory, 0..0xFF7F)
// against making and reading the same file with snprintf, a hex loop and
// plain stdio in the same run. Goals: the save at most 1.2x (both flush to
// the disk), the load at most 2x.
#include "image/cmcEeprom.h"
#include "image/cmcIcfFile.h"

#include "Summary.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const RangeList kClonedArea = {{0, 0xFF7F}};

// A folder for the files, an image with varied bytes and its file, removed at exit.
class Files {
public:
    Files() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        image.SetSize(0xFF80);
        uint32_t x = 1;
        for (int32_t a = 0; a < image.GetSize(); ++a) {
            x = x * 1103515245u + 12345u;
            image.SetByte(a, static_cast<uint8_t>(x >> 16));
        }
        cmcIcfFile icf;
        icf.SetImage(&image);
        icf.SetCode1(0x4410);
        icf.SetMapRev(1);
        if (icf.Save(Path("full.icf"), kClonedArea) != 0) std::abort();
        bytes.resize(std::filesystem::file_size(Path("full.icf")));
        std::FILE* f = std::fopen(Path("full.icf").c_str(), "rb");
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    cmcEeprom image;
    std::vector<char> bytes; // the saved file

private:
    std::string dir_;
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Files& Shared() {
    static Files files;
    return files;
}

// The same file made with snprintf and written with stdio as a save writes
// it: under a name beside it, flushed to the disk, renamed over the old one,
// the folder flushed.
void PlainSave(const cmcEeprom& image, const std::string& path) {
    std::string text = "44100000\r\n#Comment=\r\n#MapRev=1\r\n";
    char line[48];
    const uint8_t* bytes = image.Data();
    for (int32_t a = 0; a <= 0xFF7F; a += 16) {
        const int n = a + 16 > 0xFF80 ? 0xFF80 - a : 16;
        int at = std::snprintf(line, sizeof line, "%04X%02X", a, n);
        for (int i = 0; i < n; ++i)
            at += std::snprintf(line + at, sizeof line - static_cast<size_t>(at), "%02X", bytes[a + i]);
        text.append(line, static_cast<size_t>(at));
        text += "\r\n";
    }
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
    fsync(fileno(f));
    std::fclose(f);
    std::rename(temp.c_str(), path.c_str());
    std::FILE* folder = std::fopen(std::filesystem::path(path).parent_path().c_str(), "r");
    if (folder) {
        fsync(fileno(folder));
        std::fclose(folder);
    }
}

int HexDigit(char c) {
    return c <= '9' ? c - '0' : (c & ~0x20) - 'A' + 10;
}

// The file read with fgets and its data lines decoded into the image.
void PlainLoad(cmcEeprom& image, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    char line[128];
    uint8_t* bytes = image.Data();
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || std::strlen(line) < 8 + 2) continue;
        if (std::strlen(line) == 10) continue; // the header: two words
        int32_t fields[2] = {};
        for (int i = 0; i < 6; ++i)
            fields[i < 4 ? 0 : 1] = fields[i < 4 ? 0 : 1] * 16 + HexDigit(line[i]);
        for (int i = 0; i < fields[1]; ++i)
            bytes[fields[0] + i] =
                static_cast<uint8_t>(HexDigit(line[6 + 2 * i]) * 16 + HexDigit(line[7 + 2 * i]));
    }
    std::fclose(f);
}

void BM_IcfSave(benchmark::State& state) {
    Files& files = Shared();
    cmcIcfFile icf;
    icf.SetImage(&files.image);
    icf.SetCode1(0x4410);
    icf.SetMapRev(1);
    const std::string path = files.Path("save.icf"), plainPath = files.Path("plain.icf");
    // Like with like: both write the very bytes of the file, over an old one.
    if (icf.Save(path, kClonedArea) != 0) return state.SkipWithError("save failed");
    PlainSave(files.image, plainPath);
    if (ReadBytes(path) != ReadBytes(plainPath)) return state.SkipWithError("the files differ");
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            if (icf.Save(path, kClonedArea) != 0) state.SkipWithError("save failed");
        });
        times.Baseline([&] { PlainSave(files.image, plainPath); });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
    times.Report(state, "save a clone data file", "ms", 1e3, 1.2,
                 "baseline: snprintf and stdio, flushed and renamed alike");
}
BENCHMARK(BM_IcfSave)->Unit(benchmark::kMillisecond);

void BM_IcfLoad(benchmark::State& state) {
    Files& files = Shared();
    cmcEeprom image, plain;
    image.SetSize(0xFF80);
    plain.SetSize(0xFF80);
    cmcIcfFile icf;
    icf.SetImage(&image);
    icf.SetCode1(0x4410);
    icf.SetOnMapRev([](int32_t rev) { return rev < 2; });
    const std::string path = files.Path("full.icf");
    // Like with like: both read back the image that was saved.
    if (icf.Load(path, &kClonedArea) != 0) return state.SkipWithError("load failed");
    PlainLoad(plain, path);
    for (int32_t a = 0; a < 0xFF80; ++a)
        if (image.GetByte(a) != files.image.GetByte(a) || plain.GetByte(a) != files.image.GetByte(a))
            return state.SkipWithError("a load did not read the saved image");
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            if (icf.Load(path, &kClonedArea) != 0) state.SkipWithError("load failed");
        });
        times.Baseline([&] { PlainLoad(plain, path); });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files.bytes.size()));
    times.Report(state, "load a clone data file", "ms", 1e3, 2, "baseline: fgets and a hex loop");
}
BENCHMARK(BM_IcfLoad)->Unit(benchmark::kMillisecond);

} // namespace
