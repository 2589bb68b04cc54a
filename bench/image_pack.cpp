// Packing a full image's static tables into the dynamic area, and unpacking
// that area again: every row edit and every load pays for one of them. Each
// beside a plain memcpy of the same bytes, from the one area to the other of
// a copy of the image, in the same run. Goal: at most 10 times the memcpy
// (the tables go record by record, with their counts and headers).
#include "image/ImageLayout.h"
#include "image/ImagePacking.h"
#include "image/ImageUnpacking.h"
#include "image/cmcEeprom.h"

#include "Summary.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kLtr = 2;

// An LTR radio with all 512 channels in banks 0..126 and 500 repeaters: the
// most the packing copies without the bank-127 merge coming into it.
cmcEeprom FullImage() {
    cmcEeprom image;
    image.SetSize(layout::kImageSize);
    uint32_t x = 1;
    for (int32_t a = layout::kStaticStart; a < layout::kPtblCopy; ++a) {
        x = x * 1103515245u + 12345u;
        image.SetByte(a, static_cast<uint8_t>(x >> 16));
    }
    for (int32_t b = 0; b < layout::kBanks; ++b)
        image.SetWord(layout::kBankCounts + 2 * b, b < 127 ? 4 : 0);
    image.SetWord(layout::kBankCounts, 4 + 512 - 4 * 127);
    for (int32_t s = 0; s < layout::kSites; ++s)
        image.SetByte(layout::kSiteCounts + s, s < 50 ? 10 : 0);
    image.SetByte(layout::kBankFlags, 0);
    if (Static2DynamicInit(image, kLtr) != 0) std::abort();
    return image;
}

// The bytes a pack fills: the dynamic area up to the end the header gives.
size_t PackedBytes(const cmcEeprom& image) {
    return static_cast<size_t>(image.GetWord(layout::kHdrEndAddress) - layout::kDynamicStart);
}

void BM_Pack(benchmark::State& state) {
    cmcEeprom image = FullImage();
    std::vector<uint8_t> plain(image.Data(), image.Data() + image.GetSize());
    const size_t bytes = PackedBytes(image);
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] { benchmark::DoNotOptimize(Static2DynamicInit(image, kLtr)); });
        times.Baseline([&] {
            std::memcpy(plain.data() + layout::kDynamicStart, plain.data() + layout::kStaticStart, bytes);
            benchmark::ClobberMemory();
        });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    times.Report(state, "pack", "us", 1e6, 10, "baseline: memcpy of the packed bytes");
}
BENCHMARK(BM_Pack);

void BM_Unpack(benchmark::State& state) {
    const cmcEeprom full = FullImage();
    cmcEeprom image = full;
    std::vector<uint8_t> plain(full.Data(), full.Data() + full.GetSize());
    const size_t bytes = PackedBytes(full);
    const ImagePacking repack = PackingFor(kLtr);
    bench::Paired times;
    for (auto _ : state) {
        times.Program([&] {
            UnpackImage(image, kLtr, repack);
            benchmark::ClobberMemory();
        });
        times.Baseline([&] {
            std::memcpy(plain.data() + layout::kStaticStart, plain.data() + layout::kDynamicStart, bytes);
            benchmark::ClobberMemory();
        });
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    times.Report(state, "unpack", "us", 1e6, 10, "baseline: memcpy of the packed bytes");
}
BENCHMARK(BM_Unpack);

// The reference expansion of a start-up image: most tables filled record by
// record from one template.
void BM_ExpandReference(benchmark::State& state) {
    cmcEeprom image = FullImage();
    for (auto _ : state) {
        ExpandStartupData(image);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExpandReference);

} // namespace
