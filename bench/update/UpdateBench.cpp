// Patch application against Debian's bspatch on the same change made by bsdiff, and the MD5 of an
// installation tree against md5sum. Both sides run as fresh processes from the same small launcher (ours is
// anchor_ours) and are timed by the processor time of that process alone, its start included;
// the wall clock of a shared machine would count the wait for a core. Before the timing, each
// pair's outputs are compared: the patched file byte for byte, the digests file by file.
#include <benchmark/benchmark.h>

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

// Old file, new file, and the change between them as bsdiff makes it (its BSDIFF40 patch, which
// Debian's bspatch applies) and as the update server sends it (the same patch turned into the
// server's container by the project's own converter, tests/tools/bsdiff_to_container.py): the
// old file random, and every 64 KiB of it a few bytes changed and a little new text inserted.
// Made once a size and kept under WORK: bsdiff takes minutes and 1.7 GB for 100 MB.
struct PatchSet {
    fs::path old, fresh, patch, twin;
    int64_t newSize;
};

std::string makePatchSet(const PatchSet& s, size_t size) {
    std::mt19937_64 gen(42);
    std::string old(size, '\0');
    for (size_t i = 0; i + 8 <= size; i += 8) {
        uint64_t v = gen();
        std::memcpy(old.data() + i, &v, 8);
    }
    std::string fresh;
    fresh.reserve(size + size / 4096);
    const size_t step = 64 * 1024;
    for (size_t pos = 0; pos < size; pos += step) {
        const size_t x = std::min(step, size - pos);
        std::string block = old.substr(pos, x);
        for (size_t k = 0; k < 16 && k < x; ++k) block[k * (x / 16)] = static_cast<char>(gen() & 0xFF);
        fresh += block + "inserted " + std::to_string(pos);
    }
    writeBytes(s.old, old);
    writeBytes(s.fresh, fresh);
    auto r = testsupport::runProcess({"/usr/bin/bsdiff", s.old.string(), s.fresh.string(), s.twin.string()},
                                     "", 3600);
    if (!r.exited || r.exitCode != 0) return "bsdiff failed: " + r.err;
    r = testsupport::runProcess(
        {"/usr/bin/python3", std::string(GC_SOURCE_DIR) + "/tests/tools/bsdiff_to_container.py",
         s.twin.string(), s.patch.string()},
        "", 600);
    if (!r.exited || r.exitCode != 0) return "the converter failed: " + r.err;
    return "";
}

const PatchSet& patchSet(int64_t megabytes) {
    static std::map<int64_t, PatchSet> sets;
    auto it = sets.find(megabytes);
    if (it != sets.end()) return it->second;
    const fs::path dir = WORK / ("bsdiff-" + std::to_string(megabytes));
    fs::create_directories(dir);
    PatchSet s{dir / "old", dir / "new", dir / "patch", dir / "patch.bsdiff", 0};
    const fs::path made = dir / "made";
    if (!fs::exists(made)) {
        const std::string error = makePatchSet(s, static_cast<size_t>(megabytes) << 20);
        if (!error.empty()) throw std::runtime_error(error);
        writeBytes(made, "");
    }
    s.newSize = static_cast<int64_t>(fs::file_size(s.fresh));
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
    const std::string fresh = anchor::readAll(s.fresh);
    if (anchor::readAll(theirs) != fresh) return "bspatch did not make the new file";
    return anchor::readAll(ours) == fresh ? "" : "ours did not make the new file";
}

// The sizes of the same change in both containers: ours (gzip) and bsdiff's (bzip2).
void patchSizes(benchmark::State& state, const PatchSet& s) {
    state.counters["patch_MB"] = static_cast<double>(fs::file_size(s.patch)) / (1 << 20);
    state.counters["bsdiff_patch_MB"] = static_cast<double>(fs::file_size(s.twin)) / (1 << 20);
    state.counters["patch_over_bsdiff"] =
        static_cast<double>(fs::file_size(s.patch)) / static_cast<double>(fs::file_size(s.twin));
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
    patchSizes(state, s);
}

void BM_PatchApply(benchmark::State& state) {
    patchSide(state, true);
}

void BM_Bspatch(benchmark::State& state) {
    patchSide(state, false);
}

// Ours beside bspatch round by round (anchor::pairs), each on its own form of bsdiff's patch.
void BM_PatchPairs(benchmark::State& state) {
    const PatchSet& s = patchSet(state.range(0));
    if (const std::string& differ = patchOutputsDiffer(s); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const fs::path dir = s.old.parent_path();
    anchor::pairs(state, patchOurs(s, dir / "ours"), patchTheirs(s, dir / "theirs"));
    patchSizes(state, s);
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

// Ours beside md5sum round by round (anchor::pairs): the figure to read is the median of the
// repetitions' "ratio".
void BM_Md5TreePairs(benchmark::State& state) {
    if (const std::string& differ = md5OutputsDiffer(); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    anchor::pairs(state, anchor::ours(md5Argv("md5")), md5Argv("/usr/bin/md5sum"));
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
BENCHMARK(BM_PatchPairs)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Md5sumTree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5Tree)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_Md5TreePairs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OursStartOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ToolStartOnly)->Unit(benchmark::kMillisecond)->UseManualTime();
