// The model a lobby grid shows of a listing: the rows that pass the grid's
// filter, the pinned ones apart, each list in the order of a stable sort by
// the grid's comparison, whichever way the sort reads the rows' keys.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"

namespace {

using namespace gaming::client;
using T = TableConstants;

// A ring-game listing of `count` games with few distinct stakes, seats and
// average pots, so that many rows tie on the sort keys.
std::string listing(int count) {
    static const char* blinds[][2] = {{"0.05", "0.10"}, {"1.00", "2.00"}};
    std::string text = "h";
    for (int i = 0; i < count; ++i) {
        const int n = (i * 37 + 5) % 11;
        const auto& b = blinds[n % 2];
        for (const std::string& field :
             {std::to_string(5000 + i), std::string("1"), "Table " + std::to_string(i),
              std::string(n % 5 ? "O" : "P"), std::string(n % 3 ? "R" : "P"), std::string("0"),
              std::string("0"), std::string(b[0]), std::string(b[1]), std::to_string(n % 10),
              std::string("9"), std::string("0"), std::to_string(n % 4) + ".50", std::string("10"),
              std::string("50"), std::string("N"), std::string("2"), std::string(b[1])})
            text += "|" + field;
    }
    return text;
}

}  // namespace

TEST(LobbyGridModel, FilteredRowsInTheStableOrderOfTheComparison) {
    std::filesystem::current_path(GC_INSTALL_DIR);
    QWidget container;
    auto data = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
    ASSERT_TRUE(data);
    auto panel = std::make_shared<LobbyTablePanel>(nullptr, nullptr, &container, data, &container);
    // Players between 2 and 9, as the player's saved filter would keep it.
    FilterItemOptionData filter;
    filter.setFilterItems(FilterItemOptionData::Items(data->getColumnTypes().size(), FilterItem()));
    filter.setFilterItem(FilterItem(FilterConstants::OPERATION_BETWEEN, "2", "9", true), 4);
    panel->setFilterValues(filter, false);
    const TableComparator comparator(panel->getSortColumns(), panel->getSortColumnTypes(),
                                     panel->getReverseSort());

    struct Case {
        const char* name;
        int rows;
        std::vector<int> pinned;      // rows whose keys are pinned
        std::vector<int> unreadable;  // rows whose sort cells are emptied
    } cases[] = {
        {"one row", 1, {}, {}},
        {"few rows, compared", 40, {}, {}},
        {"many rows, keys as numbers", 900, {}, {}},
        {"pinned rows apart", 900, {3, 10, 500}, {}},
        {"a sort cell without a number", 900, {}, {451}},
        {"the first sort cell without a number", 900, {7}, {0}},
    };
    for (const Case& c : cases) {
        auto rows = LobbyTableUtils::parseLobbyRingGameListing(listing(c.rows), nullptr);
        ASSERT_TRUE(rows) << c.name;
        for (int i : c.unreadable) {
            for (int32_t column : panel->getSortColumns())
                (*rows)[static_cast<size_t>(i)].cells.set(static_cast<size_t>(column - 1), "");
        }
        for (const std::string& key : panel->getStickyRowKeys()) panel->removeStickyRowKey(key);
        for (int i : c.pinned) panel->addStickyRowKey((*rows)[static_cast<size_t>(i)].key->getKey());

        LobbyTablePanel::RowRefs sticky, other;
        for (const TableRow& row : *rows) {
            if (!FilterUtils::filterMatchesRow(row, data->getColumnTypes(), &filter)) continue;
            (panel->getStickyRowKeys().count(row.key->getKey()) ? sticky : other).push_back(&row);
        }
        auto sorted = [&](LobbyTablePanel::RowRefs list) {
            std::stable_sort(list.begin(), list.end(), [&](const TableRow* a, const TableRow* b) {
                return comparator.compare(*a, *b) < 0;
            });
            return list;
        };

        const LobbyTablePanel::Model model = panel->buildModel(*rows);
        EXPECT_EQ(model.sticky, sorted(sticky)) << c.name;
        EXPECT_EQ(model.other, sorted(other)) << c.name;
        EXPECT_FALSE(model.other.empty()) << c.name;
    }
}
