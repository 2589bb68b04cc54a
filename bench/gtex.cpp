// Looking up keys in a text table, each beside a baseline doing the same
// work with plain code in the same run:
//  - a table opened cold on an overlay of 5000 keys and asked for its last
//    key, beside a getline scan of the same file for it (goal: at most 1.5x);
//  - a warm table asked for keys all over it, beside a hash map of the same
//    keys and texts (goal: at most 2x).
#include "Summary.h"
#include "foundation/cmcGTex.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kKeys = 5000;

std::string KeyName(int i) {
    return "CL_Bench_Key_" + std::to_string(i);
}

// An overlay of kKeys keys with a few lines each, written once and removed at exit.
class Overlay {
public:
    Overlay() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir_ = tmpl;
        path_ = dir_ + "/bench.ovl";
        std::ofstream out(path_, std::ios::binary);
        for (int i = 0; i < kKeys; ++i) {
            out << '#' << KeyName(i) << '\n';
            out << "Channel " << i << " receive frequency\n";
            out << "LST\t0\t12\t" << i % 97 << '\n';
            out << "Help text of setting " << i << ", a line about as long as a real one\n";
        }
        out << "#End_Of_Ovl\n";
    }
    ~Overlay() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& Path() const { return path_; }

private:
    std::string dir_, path_;
};

const Overlay& TheOverlay() {
    static Overlay overlay;
    return overlay;
}

const std::string kLast = KeyName(kKeys - 1);

// The first text line of the key, by reading the file line by line.
std::string ScanFor(const std::string& path, const std::string& key) {
    const std::string keyLine = "#" + key;
    std::ifstream in(path, std::ios::binary);
    std::string line, text;
    while (std::getline(in, line))
        if (line == keyLine) {
            std::getline(in, text);
            break;
        }
    return text;
}

void BM_ColdLookup(benchmark::State& state) {
    const std::string& path = TheOverlay().Path();
    {
        cmcGTex table;
        table.SetFile(path);
        if (table.GetText(kLast) != ScanFor(path, kLast)) return state.SkipWithError("the texts differ");
    }
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            cmcGTex table;
            table.SetFile(path);
            benchmark::DoNotOptimize(table.GetText(kLast));
        });
        times.Baseline([&] { benchmark::DoNotOptimize(ScanFor(path, kLast)); });
    }
    times.Report(state, "cold table, last of 5000 keys", "us", 1e6, 1.5,
                 "baseline: a getline scan of the file");
}
BENCHMARK(BM_ColdLookup)->Unit(benchmark::kMicrosecond);

// Every key once, in a spread order, so the key list walk and the cache misses show.
void BM_WarmLookups(benchmark::State& state) {
    const std::string& path = TheOverlay().Path();
    cmcGTex table;
    table.SetFile(path);
    table.GetText(kLast);
    std::vector<std::string> keys;
    std::unordered_map<std::string, std::string> plain;
    for (int i = 0, k = 0; i < kKeys; ++i, k = (k + 397) % kKeys) {
        keys.push_back(KeyName(k));
        plain.emplace(keys.back(), ScanFor(path, keys.back()));
        if (plain[keys.back()] != table.GetText(keys.back())) return state.SkipWithError("the texts differ");
    }
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            for (const std::string& key : keys)
                benchmark::DoNotOptimize(table.GetText(key));
        });
        times.Baseline([&] {
            for (const std::string& key : keys)
                benchmark::DoNotOptimize(std::string(plain.find(key)->second));
        });
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    times.Report(state, "warm table, a key", "ns", 1e9, 2, "baseline: a hash map of the same texts", kKeys);
}
BENCHMARK(BM_WarmLookups)->Unit(benchmark::kMillisecond);

} // namespace
