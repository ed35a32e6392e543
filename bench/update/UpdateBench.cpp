// Patch application against Debian's bspatch on the same change, and the MD5 of an installation
// tree against md5sum. Both sides run as fresh processes from the same small launcher (ours is
// anchor_ours) and are timed by the processor time of that process alone, its start included;
// the wall clock of a shared machine would count the wait for a core. Before the timing, each
// pair's outputs are compared: the patched file byte for byte, the digests file by file.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "anchors/Anchor.h"
#include "support/Process.h"

namespace fs = std::filesystem;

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

std::vector<std::string> patchOurs(const PatchSet& s, const fs::path& out) {
    return anchor::ours({"patch", s.old.string(), out.string(), s.patch.string(), std::to_string(s.newSize)});
}

std::vector<std::string> patchTheirs(const PatchSet& s, const fs::path& out) {
    return {"/usr/bin/bspatch", s.old.string(), out.string(), s.twin.string()};
}

// Whether both sides make the same new file from the same change; an empty answer when they do.
// Asked once a set: the benchmark runs its sides again for each repetition.
std::string patchOutputsDifferOnce(const PatchSet& s);
const std::string& patchOutputsDiffer(const PatchSet& s) {
    static std::map<const PatchSet*, std::string> verdicts;
    auto found = verdicts.find(&s);
    if (found == verdicts.end()) found = verdicts.emplace(&s, patchOutputsDifferOnce(s)).first;
    return found->second;
}
std::string patchOutputsDifferOnce(const PatchSet& s) {
    const fs::path ours = s.old.parent_path() / "ours.check", theirs = s.old.parent_path() / "theirs.check";
    if (auto r = anchor::run(patchOurs(s, ours)); !r.ok) return "ours: " + r.error;
    if (auto r = anchor::run(patchTheirs(s, theirs)); !r.ok) return "bspatch: " + r.error;
    const std::string a = anchor::readAll(ours), b = anchor::readAll(theirs);
    if (static_cast<int64_t>(a.size()) != s.newSize)
        return "ours made " + std::to_string(a.size()) + " bytes";
    return a == b ? "" : "the patched files differ";
}

// One side of the patch: the processor time of each run, and the highest peak memory of the runs.
void patchSide(benchmark::State& state, bool ours) {
    const PatchSet& s = patchSet(state.range(0));
    if (const std::string& differ = patchOutputsDiffer(s); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const fs::path out = s.old.parent_path() / (ours ? "ours" : "theirs");
    long peakKb = 0;
    for (auto _ : state) {
        const anchor::Run r = anchor::run(ours ? patchOurs(s, out) : patchTheirs(s, out));
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(r.cpuSeconds);
        peakKb = std::max(peakKb, r.peakKb);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * s.newSize);
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["old_plus_new_MB"] = static_cast<double>(fs::file_size(s.old) + s.newSize) / (1 << 20);
}

void BM_PatchApply(benchmark::State& state) {
    patchSide(state, true);
}

void BM_Bspatch(benchmark::State& state) {
    patchSide(state, false);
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

std::vector<std::string> md5Argv(const std::string& program) {
    std::vector<std::string> argv{program};
    for (const auto& f : tree()) argv.push_back(f.string());
    return argv;
}

// Whether both sides give every file the same digest; an empty answer when they do. Asked once.
std::string md5OutputsDifferOnce();
const std::string& md5OutputsDiffer() {
    static const std::string verdict = md5OutputsDifferOnce();
    return verdict;
}
std::string md5OutputsDifferOnce() {
    const fs::path ours = WORK / "md5.ours", theirs = WORK / "md5.theirs";
    if (auto r = anchor::run(anchor::ours(md5Argv("md5")), ours.string()); !r.ok) return "ours: " + r.error;
    if (auto r = anchor::run(md5Argv("/usr/bin/md5sum"), theirs.string()); !r.ok) return "md5sum: " + r.error;
    const std::string a = anchor::readAll(ours);
    if (std::count(a.begin(), a.end(), '\n') != static_cast<long>(tree().size()))
        return "ours listed too few files";
    return a == anchor::readAll(theirs) ? "" : "the digests differ";
}

void md5Side(benchmark::State& state, bool ours) {
    if (const std::string& differ = md5OutputsDiffer(); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const std::vector<std::string> argv = ours ? anchor::ours(md5Argv("md5")) : md5Argv("/usr/bin/md5sum");
    for (auto _ : state) {
        const anchor::Run r = anchor::run(argv);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(r.cpuSeconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (100ll << 20));
}

void BM_Md5Tree(benchmark::State& state) {
    md5Side(state, true);
}

void BM_Md5sumTree(benchmark::State& state) {
    md5Side(state, false);
}

// What starting a side's program costs, which every figure of that side above includes: ours
// (the client's code and the shared libraries it needs) and a tool's (md5sum printing its version:
// the C library only, as bspatch and xz need little more).
void startOnly(benchmark::State& state, const std::vector<std::string>& argv) {
    for (auto _ : state) {
        const anchor::Run r = anchor::run(argv);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(r.cpuSeconds);
        state.counters["peak_rss_MB"] = static_cast<double>(r.peakKb) / 1024.0;
    }
}

void BM_OursStartOnly(benchmark::State& state) {
    startOnly(state, anchor::ours({"start"}));
}

void BM_ToolStartOnly(benchmark::State& state) {
    startOnly(state, {"/usr/bin/md5sum", "--version"});
}

}  // namespace

BENCHMARK(BM_Bspatch)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_PatchApply)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5sumTree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5Tree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_OursStartOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ToolStartOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
