// Splitting a game listing against the floor of merely finding its
// separators: both run over the same 1 MB text with 50,000 "|" in one run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/utils/StringUtils.h"

using gaming::client::StringUtils;

namespace {

constexpr size_t TEXT_SIZE = 1 << 20;
constexpr size_t SEPARATORS = 50'000;

// Fields of varying length (some empty), like the rows of a listing.
const std::string& listing() {
    // Built on the first call and then shared, so the four benchmarks read the same bytes and the
    // building stays outside their timed loops.
    static const std::string text = [] {
        std::string t;
        t.reserve(TEXT_SIZE);
        const size_t average = TEXT_SIZE / (SEPARATORS + 1);
        // The fixed seed gives the same text in every run, so timings can be compared.
        uint32_t seed = 12345;
        for (size_t i = 0; i < SEPARATORS; ++i) {
            seed = seed * 1103515245u + 12345u;
            // With average at 1048576 / 50001 = 20, a length is 10 plus 0 to 29, so 10 to 39
            // characters, and each tenth field is empty. The shift uses the upper bits because the
            // low bits of such a generator repeat in short cycles.
            const size_t length = (i % 10 == 9) ? 0 : (average / 2) + (seed >> 16) % (average + average / 2);
            for (size_t k = 0; k < length; ++k) {
                t.push_back(static_cast<char>('a' + (k + i) % 26));
            }
            t.push_back('|');
        }
        // Pads a short text up to TEXT_SIZE. The sizes are unsigned, so without the test a longer
        // text would make the subtraction wrap to a huge count.
        t.append(TEXT_SIZE > t.size() ? TEXT_SIZE - t.size() : 0, 'z');
        return t;
    }();
    return text;
}

void BM_SplitListing(benchmark::State& state) {
    const std::string& text = listing();
    for (auto _ : state) {
        // The result dies at the end of each pass, so the time covers freeing it as well as
        // building it.
        auto pieces = StringUtils::split(text, "|");
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["pieces"] = static_cast<double>(StringUtils::split(text, "|").size());
}

void BM_CountSeparatorsWithMemchr(benchmark::State& state) {
    const std::string& text = listing();
    for (auto _ : state) {
        size_t count = 0;
        const char* p = text.data();
        const char* end = p + text.size();
        while (p < end) {
            const void* hit = std::memchr(p, '|', static_cast<size_t>(end - p));
            if (hit == nullptr) {
                break;
            }
            ++count;
            // Steps past the hit, or the same separator would be found forever. After a hit on the
            // last byte p equals end and the loop stops.
            p = static_cast<const char*>(hit) + 1;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_SplitListingIntoViews(benchmark::State& state) {
    const std::string& text = listing();
    for (auto _ : state) {
        auto pieces = StringUtils::splitViews(text, "|");
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The share of split that is owning one string per field: the same pieces
// copied from offsets found beforehand, with no searching at all.
void BM_CopyPiecesFoundBeforehand(benchmark::State& state) {
    const std::string& text = listing();
    std::vector<std::pair<size_t, size_t>> spans;
    size_t start = 0;
    // The loop has no condition because the last field has no separator after it and must be
    // recorded before the break: "ab||c" gives (0,2), (3,0) and (4,1).
    for (size_t pos = text.find('|');; pos = text.find('|', start)) {
        const size_t end = pos == std::string::npos ? text.size() : pos;
        spans.emplace_back(start, end - start);
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    for (auto _ : state) {
        StringUtils::Pieces pieces;
        // Reserving first keeps vector growth out of the copying cost.
        pieces.reserve(spans.size());
        for (const auto& [offset, length] : spans) {
            if (length == 0) {
                pieces.emplace_back();
            } else {
                pieces.emplace_back(std::in_place, text.data() + offset, length);
            }
        }
        benchmark::DoNotOptimize(pieces.data());
    }
}

}  // namespace

BENCHMARK(BM_SplitListing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitListingIntoViews)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountSeparatorsWithMemchr)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyPiecesFoundBeforehand)->Unit(benchmark::kMicrosecond);
