// A ring-game listing of the game-list server on its way into a lobby grid, in the two halves the
// client splits it into:
// - on the refresh thread, the listing text parsed into rows and turned into the model the grid
//   shows: filtered by the player's saved filter and sorted by the grid's order, at 1,000, 10,000
//   and 100,000 rows (the targets: 10,000 rows in under 30 ms, and a cost linear in the rows:
//   100,000 within ten times 10,000);
// - on the UI thread, that model written into the grid's table view (the targets: 1,000 rows in
//   under 16 ms, 10,000 in under 100 ms, and 10,000 rows held in under 10 MB, counted in
//   "panel_MB": the heap the panel keeps for them, the parsed rows, the shown model and the
//   grid's entries; "grid_MB" is the same less the parsed rows).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CpuTime.h"
#include "gaming/client/display/AllocatorSettings.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"

namespace {

using namespace gaming::client;
using T = TableConstants;

QApplication& app() {
    static int argc = 1;
    static char name[] = "lobby_listing_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        // The allocator as the client sets it at start-up.
        applyAllocatorSettings();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::filesystem::current_path(GC_INSTALL_DIR);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// A listing of `count` ring games of assorted stakes, seats, names and money.
std::string listing(int count) {
    static const char* blinds[][2] = {
        {"0.05", "0.10"}, {"0.50", "1.00"}, {"1.00", "2.00"}, {"5.00", "10.00"}};
    static const char* limits[] = {"N", "P", "F"};
    std::string text = "bench";
    for (int i = 0; i < count; ++i) {
        const int n = (i * 7919) % 1000;
        const auto& b = blinds[n % 4];
        for (const std::string& field :
             {std::to_string(100000 + i), std::to_string(1 + i % 5), "Table " + std::to_string(n),
              std::string(n % 7 ? "O" : "P"), std::string(n % 3 ? "R" : "P"), std::string("0"),
              std::string("0"), std::string(b[0]), std::string(b[1]), std::to_string(n % 10),
              std::string("9"), std::to_string(n % 4), std::to_string(n) + ".50", std::to_string(n % 100),
              std::to_string(n % 90), std::string(limits[n % 3]), std::string("2"), std::string(b[1])})
            text += "|" + field;
    }
    return text;
}

// The hold'em grid the player filters: its definition, its default order (money, then average
// pot, both descending) and a saved filter of 2 to 9 players, as a player would keep it.
std::shared_ptr<LobbyTablePanel> filteredGrid(QWidget& container) {
    auto data = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
    auto panel = std::make_shared<LobbyTablePanel>(nullptr, nullptr, &container, data, &container);
    FilterItemOptionData filter;
    filter.setFilterItems(FilterItemOptionData::Items(data->getColumnTypes().size(), FilterItem()));
    filter.setFilterItem(FilterItem(FilterConstants::OPERATION_BETWEEN, "2", "9", true), 4);
    panel->setFilterValues(filter, false);
    panel->setShowRealMoney(true);
    return panel;
}

// The number of rows a model shows, whatever holds them.
template <class List>
size_t count(const List& list) {
    if constexpr (requires { list->size(); }) {
        return list->size();
    } else {
        return list.size();
    }
}

// Minor page faults of the process so far.
double pageFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// Heap in use, in bytes.
double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_ListingToShownModel(benchmark::State& state) {
    app();
    const int count = static_cast<int>(state.range(0));
    const std::string text = listing(count);
    QWidget container;
    auto panel = filteredGrid(container);
    size_t shown = 0;
    double modelBytes = 0;
    // As in the client, a listing's rows live until the next listing's rows
    // have replaced them in the grid.
    std::optional<LobbyTableUtils::Rows> previousRows;
    std::optional<LobbyTablePanel::Model> previousModel;
    const double faultsBefore = pageFaults();
    // The two halves' shares of a pass: the parse, and the filter and sort.
    double parseSeconds = 0;
    double modelSeconds = 0;
    // Dropping the listing before, outside the pass.
    double dropSeconds = 0;
    // Each pass's processor time (of the whole process, as KeptListing below): the first pass of
    // a fresh panel (the client's first refresh) apart from the warm ones after it.
    std::vector<double> passSeconds;
    for (auto _ : state) {
        const double before = heapInUse();
        const double cpuStart = cputime::processSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto rows = LobbyTableUtils::parseLobbyRingGameListing(text, nullptr);
        const auto parsed = std::chrono::steady_clock::now();
        LobbyTablePanel::Model model = panel->buildModel(*rows);
        const auto built = std::chrono::steady_clock::now();
        const double cpuBuilt = cputime::processSeconds();
        state.PauseTiming();
        parseSeconds += std::chrono::duration<double>(parsed - start).count();
        modelSeconds += std::chrono::duration<double>(built - parsed).count();
        passSeconds.push_back(cpuBuilt - cpuStart);
        modelBytes = heapInUse() - before;
        shown = ::count(model.sticky) + ::count(model.other);
        benchmark::DoNotOptimize(&model);
        // The listing before this one goes as the client drops it: after
        // its model, once the grid shows the new one.
        const auto dropStart = std::chrono::steady_clock::now();
        previousModel = std::move(model);
        previousRows = std::move(rows);
        dropSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - dropStart).count();
        state.ResumeTiming();
    }
    state.counters["shown_rows"] = static_cast<double>(shown);
    if (!passSeconds.empty()) state.counters["first_ms"] = passSeconds[0] * 1000.0;
    if (passSeconds.size() > 1) state.counters["second_ms"] = passSeconds[1] * 1000.0;
    if (passSeconds.size() > 2) {
        std::vector<double> warm(passSeconds.begin() + 2, passSeconds.end());
        std::sort(warm.begin(), warm.end());
        state.counters["warm_ms"] = warm[warm.size() / 2] * 1000.0;
    }
    state.counters["parse_ms"] = parseSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["filter_sort_ms"] = modelSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["drop_ms"] = dropSeconds * 1000.0 / static_cast<double>(state.iterations());
    // The rows and the model together, before the grid is written.
    state.counters["rows_and_model_MB"] = modelBytes / (1024.0 * 1024.0);
    state.counters["faults_per_pass"] =
        (pageFaults() - faultsBefore) / static_cast<double>(state.iterations());
    state.counters["listing_MB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
// The same number of passes at every size, each size on a fresh panel, so that the first pass
// of each is a first pass and its warm passes are as many: "first_ms" and "second_ms" are the
// first two passes (a client's first refreshes), "warm_ms" the median of the passes after them,
// all in processor time.
// The time of the benchmark itself is the mean of all passes.
BENCHMARK(BM_ListingToShownModel)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(24)
    ->Unit(benchmark::kMillisecond);

// A listing of one size whose rows and model are kept until its next pass,
// as a panel keeps what it shows until the next listing replaces it.
struct KeptListing {
    std::string text;
    std::shared_ptr<LobbyTablePanel> panel;
    std::optional<LobbyTableUtils::Rows> previousRows;
    std::optional<LobbyTablePanel::Model> previousModel;

    // Processor seconds (of the whole process, should any of the work leave this thread) from the
    // listing's text to the shown model: the wall clock of a shared machine would count the waits
    // for a core, which do not grow with the rows.
    double pass() {
        const double start = cputime::processSeconds();
        auto rows = LobbyTableUtils::parseLobbyRingGameListing(text, nullptr);
        LobbyTablePanel::Model model = panel->buildModel(*rows);
        const double built = cputime::processSeconds();
        benchmark::DoNotOptimize(&model);
        previousModel = std::move(model);
        previousRows = std::move(rows);
        return built - start;
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The linear-cost target measured in pairs: each iteration makes one pass of
// 10,000 rows and one of 100,000 back to back, each kept until its next pass
// as above, and "ratio" is the median over the iterations of the second
// pass's processor time over the first's. On a shared machine whose speed
// changes from one minute to the next, this pairs passes that ran at the same
// speed, where the separate benchmarks above may compare a slow minute with
// a fast one; the figure to read is the median of the repetitions.
void BM_ListingToShownModelPairs(benchmark::State& state) {
    app();
    QWidget container;
    KeptListing small{listing(10000), filteredGrid(container), {}, {}};
    KeptListing large{listing(100000), filteredGrid(container), {}, {}};
    // Both sizes hold a listing's rows before the first pair is timed.
    small.pass();
    large.pass();
    std::vector<double> ratios;
    for (auto _ : state) {
        const double smallSeconds = small.pass();
        const double largeSeconds = large.pass();
        ratios.push_back(largeSeconds / smallSeconds);
    }
    state.counters["ratio"] = median(std::move(ratios));
}
BENCHMARK(BM_ListingToShownModelPairs)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What a pass costs per row (processor time) at 10,000, 30,000 and 100,000 rows, the sizes
// taking turns within each iteration (so that all meet the same speed of
// the machine), each listing kept until its next pass as above:
// "ns_per_row_N" is the median over the iterations. A pass whose cost is
// linear in the rows shows the same figure at every size.
void BM_ListingCostPerRow(benchmark::State& state) {
    app();
    struct Size {
        int rows;
        KeptListing listing;
        std::vector<double> nanosPerRow;
    };
    QWidget container;
    std::vector<Size> sizes;
    for (int rows : {10000, 30000, 100000})
        sizes.push_back(Size{rows, KeptListing{listing(rows), filteredGrid(container), {}, {}}, {}});
    // Every size holds a listing's rows before the first timed pass.
    for (Size& size : sizes) size.listing.pass();
    for (auto _ : state) {
        for (Size& size : sizes) size.nanosPerRow.push_back(size.listing.pass() * 1e9 / size.rows);
    }
    for (Size& size : sizes)
        state.counters["ns_per_row_" + std::to_string(size.rows)] = median(std::move(size.nanosPerRow));
}
BENCHMARK(BM_ListingCostPerRow)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_WriteModelIntoTheGrid(benchmark::State& state) {
    app();
    const int count = static_cast<int>(state.range(0));
    const std::string text = listing(count);
    const double beforeRows = heapInUse();
    auto rows = std::make_shared<const TablePanel::Rows>(
        std::move(*LobbyTableUtils::parseLobbyRingGameListing(text, nullptr)));
    const double rowBytes = heapInUse() - beforeRows;
    double gridBytes = 0;
    double faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QWidget container;
        auto panel = std::make_shared<LobbyTablePanel>(
            nullptr, nullptr, &container, TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_NL_ID),
            &container);
        panel->setShowRealMoney(true);
        panel->showPlayMoney(true);
        panel->showFullTables(true);
        const double before = heapInUse();
        std::optional<LobbyTablePanel::Model> model = panel->buildModel(*rows);
        const double faultsBefore = pageFaults();
        state.ResumeTiming();
        panel->writeModel(rows, *model);
        state.PauseTiming();
        faults += pageFaults() - faultsBefore;
        // What the grid keeps once the model it was written from is gone.
        model.reset();
        gridBytes = heapInUse() - before;
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["grid_MB"] = gridBytes / (1024.0 * 1024.0);
    state.counters["faults_per_pass"] = faults / static_cast<double>(state.iterations());
    state.counters["panel_MB"] = (rowBytes + gridBytes) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteModelIntoTheGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
