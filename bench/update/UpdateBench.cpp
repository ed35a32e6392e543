// Patch application against Debian's bspatch on the same change, and the MD5
// of an installation tree against md5sum. Each side is timed by the processor time it used
// (ours: this process's; the tool's: its own child's, from wait4), not by the wall clock,
// which on a shared machine counts the wait for a core and the tool's process start.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "gaming/client/update/PatchApplier.h"
#include "gaming/client/update/UpdateUtils.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using gaming::client::PatchApplier;
using gaming::client::UpdateUtils;

namespace {

const fs::path WORK = fs::temp_directory_path() / "update-bench";

void writeBytes(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

std::string gzipOf(const std::string& data) {
    z_stream zs{};
    deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

void putBig(std::string& s, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Old file, new file and the same change in both containers: every 64 KiB
// a few bytes change and a little new text is inserted.
struct PatchSet {
    fs::path old, patch, twin;
    int64_t newSize;
};

const PatchSet& patchSet(int64_t megabytes) {
    static std::map<int64_t, PatchSet> sets;
    auto it = sets.find(megabytes);
    if (it != sets.end()) return it->second;
    const fs::path dir = WORK / ("patch-" + std::to_string(megabytes));
    fs::create_directories(dir);
    const size_t size = static_cast<size_t>(megabytes) << 20;
    std::mt19937_64 gen(42);
    std::string old(size, '\0');
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = gen();
        std::memcpy(old.data() + i, &v, 8);
    }
    std::string triples, diff, extra;
    const size_t step = 64 * 1024;
    for (size_t pos = 0; pos < size; pos += step) {
        size_t x = std::min(step, size - pos);
        std::string d(x, '\0');
        for (size_t k = 0; k < 16 && k < x; ++k) d[k * (x / 16)] = static_cast<char>(gen() & 0xFF);
        std::string e = "inserted " + std::to_string(pos);
        putBig(triples, static_cast<uint32_t>(x), 4);
        putBig(triples, static_cast<uint32_t>(e.size()), 4);
        putBig(triples, 0, 4);
        diff += d;
        extra += e;
    }
    const int64_t newSize = static_cast<int64_t>(diff.size() + extra.size());
    std::string gdiff = gzipOf(diff);
    std::string patch = "jbdiff40";
    putBig(patch, triples.size(), 8);
    putBig(patch, gdiff.size(), 8);
    putBig(patch, static_cast<uint64_t>(newSize), 8);
    patch += triples + gdiff + gzipOf(extra);
    PatchSet s{dir / "old", dir / "patch", dir / "patch.bsdiff", newSize};
    writeBytes(s.old, old);
    writeBytes(s.patch, patch);
    writeBytes(dir / "triples", triples);
    writeBytes(dir / "diff", diff);
    writeBytes(dir / "extra", extra);
    testsupport::runProcess(
        {"/usr/bin/python3", std::string(GC_SOURCE_DIR) + "/bench/update/make_bsdiff_twin.py",
         (dir / "triples").string(), (dir / "diff").string(), (dir / "extra").string(),
         std::to_string(newSize), s.twin.string()},
        "", 600);
    return sets.emplace(megabytes, s).first->second;
}

// Processor seconds this process has used so far.
double ownCpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

void BM_PatchApply(benchmark::State& state) {
    const PatchSet& s = patchSet(state.range(0));
    PatchApplier::Limits limits;
    limits.expectedNewSize = s.newSize;
    const fs::path out = s.old.parent_path() / "ours";
    for (auto _ : state) {
        const double before = ownCpuSeconds();
        if (!PatchApplier::applyPatch(s.old, out, s.patch, limits)) state.SkipWithError("patch failed");
        state.SetIterationTime(ownCpuSeconds() - before);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.newSize);
    // Peak memory of one application on its own, in a child process that
    // has nothing else in memory.
    pid_t pid = ::fork();
    if (pid == 0) _exit(PatchApplier::applyPatch(s.old, out, s.patch, limits) ? 0 : 1);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["old_plus_new_MB"] = static_cast<double>(fs::file_size(s.old) + s.newSize) / (1 << 20);
}

void BM_Bspatch(benchmark::State& state) {
    const PatchSet& s = patchSet(state.range(0));
    const fs::path out = s.old.parent_path() / "theirs";
    long peakKb = 0;
    for (auto _ : state) {
        auto r = testsupport::runProcess({"/usr/bin/bspatch", s.old.string(), out.string(), s.twin.string()},
                                         "", 600);
        if (r.exitCode != 0) state.SkipWithError("bspatch failed");
        state.SetIterationTime(testsupport::cpuSeconds(r.usage));
        // bspatch's own peak, not that of any other child (the patch's writer).
        peakKb = std::max(peakKb, r.usage.ru_maxrss);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.newSize);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

// 100 MB in 50 files.
const std::vector<fs::path>& tree() {
    static std::vector<fs::path> files = [] {
        std::vector<fs::path> v;
        const fs::path dir = WORK / "tree";
        fs::create_directories(dir);
        std::mt19937_64 gen(7);
        for (int i = 0; i < 50; ++i) {
            std::string s(2 << 20, '\0');
            for (size_t k = 0; k + 8 <= s.size(); k += 8) {
                uint64_t x = gen();
                std::memcpy(s.data() + k, &x, 8);
            }
            v.push_back(dir / ("file" + std::to_string(i) + ".dat"));
            writeBytes(v.back(), s);
        }
        return v;
    }();
    return files;
}

void BM_Md5Tree(benchmark::State& state) {
    const auto& files = tree();
    for (auto _ : state) {
        const double before = ownCpuSeconds();
        for (const auto& f : files) benchmark::DoNotOptimize(UpdateUtils::getMD5ForFile(f));
        state.SetIterationTime(ownCpuSeconds() - before);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100ll << 20));
}

void BM_Md5sumTree(benchmark::State& state) {
    const auto& files = tree();
    std::vector<std::string> argv{"/usr/bin/md5sum"};
    for (const auto& f : files) argv.push_back(f.string());
    for (auto _ : state) {
        auto r = testsupport::runProcess(argv, "", 600);
        if (r.exitCode != 0) state.SkipWithError("md5sum failed");
        state.SetIterationTime(testsupport::cpuSeconds(r.usage));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100ll << 20));
}

}  // namespace

BENCHMARK(BM_Bspatch)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PatchApply)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5sumTree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5Tree)->Unit(benchmark::kMillisecond)->UseManualTime();
