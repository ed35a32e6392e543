// Repopulating a lobby grid of a few hundred rows: filtering and sorting
// alone (the refresh thread's share), and the whole call on the UI thread,
// first fill against rewriting the rows in place.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/table/TableDefinitions.h"

namespace {

using namespace gaming::client;

// Built on the first call and never deleted, so no QApplication destructor runs at exit. argc and
// argv are static because QApplication keeps referring to them for its whole life.
QApplication& app() {
    static int argc = 1;
    static char name[] = "table_panels_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [] {
        // Must come before the constructor, which picks the platform plugin; offscreen needs no
        // display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        std::filesystem::current_path(GC_INSTALL_DIR);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

TablePanel::RowsPtr ringRows(int count, int seed) {
    auto rows = std::make_shared<TablePanel::Rows>();
    for (int i = 0; i < count; ++i) {
        // Scatters the rows so they do not arrive sorted: with seed 1, rows 0, 1 and 2 get 1, 920
        // and 839. As 7919 shares no factor with 1000, n does not repeat within 1000 rows.
        const int n = (i * 7919 + seed) % 1000;
        auto key = std::make_shared<RingGameKeyData>(std::to_string(i) + "|1|-|R|N|1|0.10|Table " +
                                                     std::to_string(n) + "|9");
        rows->push_back(
            TableRow{key,
                     {"Table " + std::to_string(n), "Real Money", "Hold'em NL", "$0.10/$0.25",
                      std::to_string(n % 10) + "/9", std::to_string(n % 4), "$" + std::to_string(n),
                      std::to_string(n % 100) + " %", std::to_string(n % 90)}});
    }
    return rows;
}

// Callers declare the container before the panel, so the panel is released first.
std::shared_ptr<LobbyTablePanel> makePanel(QWidget& container) {
    return std::make_shared<LobbyTablePanel>(
        nullptr, nullptr, &container,
        TableDefinitions::getTableData(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID), &container);
}

void BM_RepopulateInPlace(benchmark::State& state) {
    app();
    QWidget container;
    auto panel = makePanel(container);
    const int count = static_cast<int>(state.range(0));
    auto a = ringRows(count, 1), b = ringRows(count, 2);
    // This untimed first fill means the loop measures only rewriting.
    panel->repopulate(a, true, true, true);
    bool flip = false;
    for (auto _ : state) {
        // The first pass shows b, the next a, and so on, so each call brings rows that differ from
        // those on show.
        panel->repopulate((flip = !flip) ? b : a, true, true, true);
    }
    // Counts rows, not calls, so the rates for 100 and 500 rows can be compared.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RepopulateInPlace)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_FirstFill(benchmark::State& state) {
    app();
    const int count = static_cast<int>(state.range(0));
    auto rows = ringRows(count, 1);
    for (auto _ : state) {
        // Each pass needs a panel that has never been filled; making it and releasing it are both
        // kept off the clock.
        state.PauseTiming();
        QWidget container;
        auto panel = makePanel(container);
        state.ResumeTiming();
        panel->repopulate(rows, true, true, true);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FirstFill)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
