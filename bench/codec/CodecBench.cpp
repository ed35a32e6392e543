// Benchmarks of the codec utilities:
//  - LZMA decoding of a 20 MB file, beside `xz -d --format=lzma` on the same file: both sides as
//    fresh processes from the same small launcher (ours is anchor_ours), each timed by its own
//    processor time, start included, and their outputs compared before the timing; each side
//    alone, and both round by round (BM_LzmaDecodePairs), the comparison to read;
//  - storing and loading an enciphered user file of 10,000 entries;
//  - zlib level-1 compression of 9,999-byte frames, beside Python's zlib.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "anchors/Anchor.h"
#include "gaming/client/utils/CompressionUtils.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "support/Process.h"

using namespace gaming::client;
namespace fs = std::filesystem;

namespace {

struct Workspace {
    fs::path dir;
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "codec-bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        dir = ::mkdtemp(name.data());
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

// Text-like data that compresses about as well as the client's resources.
std::string sampleData(size_t n) {
    std::mt19937 rng(42);
    static const char* words[] = {"game",  "table", "seat",   "player", "stake", "<Message>", "</Argument>",
                                  "value", "poker", "casino", "=",      "\n",    "1000",      "lobby"};
    std::string s;
    s.reserve(n);
    while (s.size() < n) {
        if (rng() % 8 == 0) {
            s.push_back(static_cast<char>(rng()));
        } else {
            s += words[rng() % std::size(words)];
            s += ' ';
        }
    }
    s.resize(n);
    return s;
}

const fs::path& lzmaFile() {
    static fs::path file = [] {
        fs::path plain = workspace().dir / "resource.bin";
        std::ofstream(plain, std::ios::binary) << sampleData(20 << 20);
        auto r =
            testsupport::runProcess({"/usr/bin/xz", "--format=lzma", "-k", "-f", plain.string()}, "", 300);
        if (!r.exited || r.exitCode != 0) throw std::runtime_error("xz failed: " + r.err);
        return fs::path(plain.string() + ".lzma");
    }();
    return file;
}

std::vector<std::string> lzmaDecoder(bool ours) {
    const std::string file = lzmaFile().string();
    return ours ? anchor::ours({"lzma", file})
                : std::vector<std::string>{"/usr/bin/xz", "-d", "--format=lzma", "-c", file};
}

// Whether both decoders give back the file xz compressed; an empty answer when they do. Asked
// once: the benchmark runs its sides again for each repetition.
std::string lzmaOutputsDifferOnce();
const std::string& lzmaOutputsDiffer() {
    static const std::string verdict = lzmaOutputsDifferOnce();
    return verdict;
}
std::string lzmaOutputsDifferOnce() {
    const fs::path plain = lzmaFile().parent_path() / "resource.bin";
    const fs::path ours = workspace().dir / "decoded.ours", theirs = workspace().dir / "decoded.theirs";
    if (auto r = anchor::run(lzmaDecoder(true), ours.string()); !r.ok) return "ours: " + r.error;
    if (auto r = anchor::run(lzmaDecoder(false), theirs.string()); !r.ok) return "xz: " + r.error;
    const std::string original = anchor::readAll(plain);
    if (anchor::readAll(theirs) != original) return "xz did not give the file back";
    return anchor::readAll(ours) == original ? "" : "ours decoded another file";
}

// Each side writes the decoded file to /dev/null through the launcher: the same work for both.
void lzmaSide(benchmark::State& state, bool ours) {
    if (const std::string& differ = lzmaOutputsDiffer(); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    const std::vector<std::string> argv = lzmaDecoder(ours);
    long peakKb = 0;
    for (auto _ : state) {
        const anchor::Run r = anchor::run(argv);
        if (!r.ok) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        state.SetIterationTime(r.cpuSeconds);
        peakKb = std::max(peakKb, r.peakKb);
    }
    state.SetBytesProcessed(state.iterations() * (20 << 20));
    state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}

void BM_LzmaDecode20MB(benchmark::State& state) {
    lzmaSide(state, true);
}
BENCHMARK(BM_LzmaDecode20MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_XzDecode20MB(benchmark::State& state) {
    lzmaSide(state, false);
}
BENCHMARK(BM_XzDecode20MB)->Unit(benchmark::kMillisecond)->UseManualTime();

// Ours beside xz round by round (anchor::pairs): the figure to read is the median of the
// repetitions' "ratio".
void BM_LzmaDecodePairs(benchmark::State& state) {
    if (const std::string& differ = lzmaOutputsDiffer(); !differ.empty()) {
        state.SkipWithError(differ.c_str());
        return;
    }
    anchor::pairs(state, lzmaDecoder(true), lzmaDecoder(false));
}
BENCHMARK(BM_LzmaDecodePairs)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

const std::string DES_KEY = "abcdefghijklmnopqrstuvwx";

// First touches of fresh memory pages by the process: costly on some virtual
// machines, so they explain much of the spread between machines.
long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Reports the page faults per iteration of the loop that follows.
class FaultCounter {
public:
    explicit FaultCounter(benchmark::State& state) : state_(state), start_(minorFaults()) {}
    ~FaultCounter() {
        state_.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - start_),
                                                       benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& state_;
    long start_;
};

void fillUserFile(EncryptedProperties& p) {
    for (int i = 0; i < 10000; ++i) {
        p.setProperty("player" + std::to_string(i) + "_notes",
                      "Plays tight, raises from the button " + std::to_string(i));
    }
}

void BM_UserFileStore10k(benchmark::State& state) {
    EncryptedProperties p(state.range(0) ? "AES" : "DESede", state.range(0) ? "AES" : "DESede",
                          state.range(0) ? DES_KEY.substr(0, 16) : DES_KEY);
    fillUserFile(p);
    fs::path file = workspace().dir / "user.dat";
    FaultCounter faults(state);
    for (auto _ : state) p.store(file);
}
// The same without the file: building, escaping and enciphering only.
void BM_UserTextStoreInMemory10k(benchmark::State& state) {
    EncryptedProperties p("DESede", "DESede", DES_KEY);
    fillUserFile(p);
    FaultCounter faults(state);
    // One stream for all rounds, so that its growing is not measured.
    std::ostringstream out;
    for (auto _ : state) {
        out.seekp(0);
        p.store(out);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_UserTextStoreInMemory10k)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_UserFileStore10k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_UserFileLoad10k(benchmark::State& state) {
    EncryptedProperties p("DESede", "DESede", DES_KEY);
    fillUserFile(p);
    fs::path file = workspace().dir / "user-load.dat";
    p.store(file);
    FaultCounter faults(state);
    for (auto _ : state) {
        EncryptedProperties q("DESede", "DESede", DES_KEY);
        q.load(file);
        benchmark::DoNotOptimize(q.size());
    }
}
BENCHMARK(BM_UserFileLoad10k)->Unit(benchmark::kMillisecond);

std::vector<std::string> frames() {
    std::vector<std::string> f;
    std::string data = sampleData(9999 * 100);
    for (size_t i = 0; i < 100; ++i) f.push_back(data.substr(i * 9999, 9999));
    return f;
}

void BM_ZlibLevel1Frames(benchmark::State& state) {
    static const std::vector<std::string> f = frames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CompressionUtils::compress(std::string_view(f[i++ % f.size()])));
    }
    state.SetBytesProcessed(state.iterations() * 9999);
}
BENCHMARK(BM_ZlibLevel1Frames);

// Python's zlib on the same frames, timed inside Python: reported as MB/s.
void BM_PythonZlibLevel1Frames(benchmark::State& state) {
    static const std::vector<std::string> f = frames();
    fs::path file = workspace().dir / "frames.bin";
    {
        std::ofstream out(file, std::ios::binary);
        for (auto& x : f) out << x;
    }
    double mbps = 0;
    for (auto _ : state) {
        auto r = testsupport::runProcess(
            {"/usr/bin/python3", "-c",
             "import sys,time,zlib\n"
             "d=open(sys.argv[1],'rb').read();fr=[d[i:i+9999] for i in range(0,len(d),9999)]\n"
             "n=0;t=time.perf_counter()\n"
             "while time.perf_counter()-t<1.0:\n"
             "  for x in fr: zlib.compress(x,1)\n"
             "  n+=len(fr)\n"
             "print(n*9999/(time.perf_counter()-t)/1e6)\n",
             file.string()},
            "", 120);
        mbps = std::stod(r.out.empty() ? "0" : r.out);
    }
    state.counters["python_MB_per_s"] = mbps;
}
BENCHMARK(BM_PythonZlibLevel1Frames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
