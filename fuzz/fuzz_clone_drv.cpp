// Whole clone jobs against a radio that answers with arbitrary bytes or with
// data frames it builds from its memory: the read of the whole clone area,
// the write of a model's start-up image (go byte, acknowledgements, end
// acknowledgement) and the information query, each reply of the radio
// mutated on its own (the input format is in CloneDrvReplay.h). Whatever
// arrives, the job must end once, with one of the driver's result codes,
// store nothing outside its image, and claim success only when it has it: a
// read then holds exactly the requested addresses, a write has sent every
// byte of its ranges once. At exit it prints how many whole reads and writes
// ended well.
#include "fuzz/CloneDrvReplay.h"
#include "image/ImageLayout.h"
#include "platform/Fatal.h"
#include "tools/initdata/StartupImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

void AbortOnFatal(const std::string& text) {
    std::fprintf(stderr, "fatal: %s\n", text.c_str());
    std::abort();
}

plat::ManualScheduler* gSched;
clonereplay::Rig* gRig;
clonereplay::Job* gJob;
clonereplay::WriteTaken* gTaken;
cmcEeprom* gSource;
unsigned long long gWholeReads = 0;
unsigned long long gWholeWrites = 0;

// The driver's bound on the result image only limits where a frame may
// store, and a frame reaches at most 255 bytes past a 16-bit address: from
// this bound on, the driver takes every frame as it takes it with the model's
// image size (148,298 bytes). Below the address sanitizer's large-allocation
// size, each job's result image comes from its free lists instead of a fresh
// mapping.
constexpr int32_t kImageBound = 0xFFFF + 0xFF;
static_assert(kImageBound < layout::kImageSize);

const uint8_t kZeros[4096] = {};

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t done = 0; done < n; done += sizeof kZeros)
        if (std::memcmp(p + done, kZeros, std::min(n - done, sizeof kZeros)) != 0) return false;
    return true;
}

// A read's result: nothing stored but what arrived, and on success exactly the requested addresses.
void CheckRead(const AddressRange& area, const dst_CDrv_Result& r) {
    const int32_t size = r.image.GetSize();
    const uint8_t* image = r.image.Data();
    const uint8_t* marks = r.received.Data();
    const int32_t markBytes = r.received.Size();
    for (int32_t i = 0; i < markBytes; ++i)
        for (int32_t a = 8 * i; marks[i] != 0xFF && a < std::min(8 * i + 8, size); ++a)
            if (!(marks[i] >> (a % 8) & 1) && image[a] != 0) std::abort();
    const int32_t rest = std::min(8 * markBytes, size);
    if (!AllZero(image + rest, static_cast<size_t>(size - rest))) std::abort();
    if (r.result != kCloneOk) return;
    if (!clonereplay::ReceivedExactly(r, area)) std::abort();
    ++gWholeReads;
}

void CheckResult(const clonereplay::Job& job, const dst_CDrv_Result& r) {
    static const int kCodes[] = {kCloneOk,      kCloneTimeout, kCloneBadFrame,  kCloneEndCount,
                                 kCloneMissing, kCloneOutside, kCloneBadEndAck, kCloneBadInfo};
    if (std::find(std::begin(kCodes), std::end(kCodes), r.result) == std::end(kCodes)) std::abort();
    if (r.image.GetSize() != kImageBound) std::abort();
    if (r.received.Size() > (kImageBound + 7) / 8) std::abort();
    if (job.Kind() == clonereplay::kRead) CheckRead(job.Ranges().front(), r);
}

// A write that ended well sent every byte of its area once, as it stands in the image.
void CheckWrite(const clonereplay::Job& job, const clonereplay::Bytes& wire) {
    if (!clonereplay::TakeWrite(wire, *gTaken)) std::abort();
    if (!clonereplay::SentExactly(*gTaken, job.Ranges().front(), *gSource)) std::abort();
    const bool counted = (job.settings & clonereplay::kNoEndCount) == 0;
    if (counted ? gTaken->endCount != gTaken->frames % 256 : gTaken->endCount != -1) std::abort();
    ++gWholeWrites;
}

void ReportWholeJobs() {
    std::fprintf(stderr, "whole reads run: %llu\nwhole writes run: %llu\n", gWholeReads, gWholeWrites);
}

} // namespace

// Every job's result holds a whole image, so the freed results fill the
// address sanitizer's quarantine (256 MB unless told) and make up most of the
// target's memory. A quarter of it still keeps the last hundreds of jobs'
// buffers poisoned for use after free.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    plat::SetFatalHandler(AbortOnFatal);
    gSched = new plat::ManualScheduler;
    gSched->Install();
    gRig = new clonereplay::Rig(*gSched);
    gJob = new clonereplay::Job;
    gTaken = new clonereplay::WriteTaken;
    gSource = new cmcEeprom;
    BuildStartupImage(*gSource, 0);
    std::atexit(ReportWholeJobs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    clonereplay::Job& job = *gJob;
    clonereplay::Parse(data, size, job);
    const clonereplay::Outcome o = clonereplay::Run(job, *gSource, kImageBound, *gRig,
                                                    [&](const dst_CDrv_Result& r) { CheckResult(job, r); });
    if (!o.finished || o.calls != 1) std::abort();
    if (job.IsWrite() && o.code == kCloneOk) CheckWrite(job, gRig->ports.written);
    return 0;
}
