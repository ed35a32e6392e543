// A ring-game listing of the game-list server on its way into a lobby grid: the listing text
// parsed, filtered and sorted as the refresh thread does (stakes, then name), and the rows
// written into the grid's table widget on the UI thread.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/table/TableComparator.h"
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
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::filesystem::current_path(GC_INSTALL_DIR);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// A listing of `count` ring games of assorted stakes, seats and names.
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
              std::string("O"), std::string(n % 3 ? "R" : "P"), std::string("0"), std::string("0"),
              std::string(b[0]), std::string(b[1]), std::to_string(n % 10), std::string("9"),
              std::to_string(n % 4), std::to_string(n) + ".50", std::to_string(n % 100),
              std::to_string(n % 90), std::string(limits[n % 3]), std::string("2"), std::string(b[1])})
            text += "|" + field;
    }
    return text;
}

void BM_ListingToFilteredSortedRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = listing(count);
    auto data = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
    const auto& types = data->getColumnTypes();
    // Players between 2 and 9, as a player's saved filter would ask.
    FilterItemOptionData filter;
    filter.setFilterItems(FilterItemOptionData::Items(types.size(), FilterItem()));
    filter.setFilterItem(FilterItem(FilterConstants::OPERATION_BETWEEN, "2", "9", true), 4);
    const TableComparator comparator({4, 1}, {types[3], types[0]}, {false, false});
    for (auto _ : state) {
        auto rows = LobbyTableUtils::parseLobbyRingGameListing(text, nullptr);
        std::vector<TableRow> shown;
        shown.reserve(rows->size());
        for (TableRow& row : *rows)
            if (FilterUtils::filterMatchesRow(row, types, &filter)) shown.push_back(std::move(row));
        comparator.sort(shown);
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ListingToFilteredSortedRows)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteRowsIntoTheGrid(benchmark::State& state) {
    app();
    const int count = static_cast<int>(state.range(0));
    auto parsed = LobbyTableUtils::parseLobbyRingGameListing(listing(count), nullptr);
    auto rows = std::make_shared<const TablePanel::Rows>(std::move(*parsed));
    for (auto _ : state) {
        state.PauseTiming();
        QWidget container;
        auto panel = std::make_shared<LobbyTablePanel>(
            nullptr, nullptr, &container, TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_NL_ID),
            &container);
        panel->setShowRealMoney(true);
        state.ResumeTiming();
        panel->repopulate(rows, true, true, true);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WriteRowsIntoTheGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
