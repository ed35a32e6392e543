/*
 * Checks the built-in grid definitions against rules that hold across the whole set, then against
 * single known grids. The tests walk the list from getAllTableData() or look grids up by id, and
 * compare the parallel per-column lists, the filters with their game types, and the titles with
 * the language file. Column positions come in two forms here: sort columns count from 1, while
 * getters such as getColumnName() count from 0. The last test covers indexes outside a grid and a
 * definition without columns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"

namespace gaming::client {
namespace {

using T = TableConstants;
using F = FilterConstants;

// Collects the ids in list order while checking each definition, so the final comparison also
// catches a duplicate, a gap or a changed order.
TEST(TableDefinitionsTest, EveryDefinitionIsWhole) {
    const auto all = TableDefinitions::getAllTableData();
    std::vector<int32_t> ids;
    for (const auto& data : all) {
        SCOPED_TRACE("grid " + std::to_string(data->getId()));
        ids.push_back(data->getId());
        const size_t columns = data->getColumnNames().size();
        EXPECT_GT(columns, 0u);
        EXPECT_EQ(data->getColumnWidths().size(), columns);
        EXPECT_EQ(data->getColumnTypes().size(), columns);
        EXPECT_EQ(data->getColumnAlignments().size(), columns);
        EXPECT_EQ(data->getFilters().size(), columns);
        EXPECT_EQ(data->getReverseSort().size(), data->getSortColumns().size());
        EXPECT_FALSE(data->getSortColumns().empty());
        // Sort positions are 1-based, so 0 would be a mistake; the upper bound is checked in the
        // title test below.
        for (int32_t position : data->getSortColumns()) EXPECT_GE(position, 1);
        for (int32_t alignment : data->getColumnAlignments()) {
            EXPECT_TRUE(alignment == T::LEFT || alignment == T::CENTER || alignment == T::RIGHT);
        }
        for (int32_t type : data->getColumnTypes()) EXPECT_TRUE(type >= T::COL_STRING && type <= 16);
        for (const auto& operations : data->getFilters()) {
            for (int32_t op : operations) EXPECT_TRUE(op >= 0 && op < F::operationCount);
        }
        EXPECT_EQ(data->getTooltipText(), TableDefinitions::getTooltipText(data->getId()));
        // Compares pointers: the lookup has to return the very object in the list, not an equal
        // copy.
        EXPECT_EQ(TableDefinitions::getTableData(data->getId()), data);
    }
    // Grid ids 1 to 47; 40 does not exist and the tournament levels window
    // defines grid 45 itself.
    std::vector<int32_t> expected;
    for (int32_t id = 1; id <= 47; ++id) {
        if (id != 40 && id != T::TOURNAMENT_LEVELS_ID) expected.push_back(id);
    }
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(TableDefinitions::getTableData(40), nullptr);
    EXPECT_EQ(TableDefinitions::getTableData(T::TOURNAMENT_LEVELS_ID), nullptr);
    // Grid 45 has a tooltip although the lookup above finds no definition for it, so the tooltip
    // text cannot simply be read from a definition.
    EXPECT_EQ(TableDefinitions::getTooltipText(T::TOURNAMENT_LEVELS_ID), LanguageMgr::text("00240"));
    EXPECT_EQ(TableDefinitions::getTooltipText(40), std::nullopt);
}

TEST(TableDefinitionsTest, OnlyFilteredGridsOfferFiltersAndGameTypes) {
    const std::set<int32_t> filtered{6, 9, 14, 18, 20, 25, 30, 36};
    for (const auto& data : TableDefinitions::getAllTableData()) {
        SCOPED_TRACE("grid " + std::to_string(data->getId()));
        const bool isFiltered = filtered.count(data->getId()) > 0;
        // A grid without filters has no game type list at all, which differs from having an empty
        // one.
        EXPECT_EQ(data->getValidGameTypes().has_value(), isFiltered);
        const auto& filters = data->getFilters();
        // Unfiltered grids still carry one operation set per column, each of them empty, so the
        // sets must be looked into rather than counted.
        const bool offersFilter =
            std::any_of(filters.begin(), filters.end(), [](const auto& ops) { return !ops.empty(); });
        // The unfiltered sit-and-go grids still let the status column be chosen.
        const bool sitAndGo = data->getColumnTypes().back() == T::COL_SITNGO_TOURNAMENT_STATUS;
        EXPECT_EQ(offersFilter, isFiltered || sitAndGo);
    }
    // Checks one direction: an id in the constant must be in the set above, but the set may hold
    // more.
    for (int32_t id : T::FILTERED_TABLE_IDS) EXPECT_TRUE(filtered.count(id)) << id;

    const auto sitAndGo = TableDefinitions::getTableData(T::LOBBY_TOURNAMENT_SITNGO_ALL_ID);
    EXPECT_EQ(sitAndGo->getFilters()[5], F::FILTER_EQUALS_NOT_EQUALS);
    const auto ring = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
    EXPECT_EQ(ring->getFilters()[3], F::FILTER_BETWEEN_GREATER_GREATEREQUALS_LESS_LESSEQUALS_EQUALS);
    EXPECT_EQ(ring->getFilters()[4], F::FILTER_BETWEEN_GREATER_LESS_EQUALS);
    const auto scheduled = TableDefinitions::getTableData(T::LOBBY_TOURNAMENT_SCHEDULED_FILTERED_ID);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(scheduled->getFilters()[0], (F::OperationSet{F::OPERATION_AFTER, F::OPERATION_BEFORE, 0}));
}

TEST(TableDefinitionsTest, FilteredGridsOfferTheirGames) {
    using G = GameType;
    // Dereferences the optional, so it may be used just for filtered grids. The auto return type
    // makes a copy, which callers can keep.
    const auto typesOf = [](int32_t id) { return *TableDefinitions::getTableData(id)->getValidGameTypes(); };
    EXPECT_EQ(typesOf(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID), (TableData::GameTypes{&G::TEXAS_HOLDEM}));
    EXPECT_EQ(typesOf(T::LOBBY_POKERTABLES_OMAHA_FILTERED_ID),
              (TableData::GameTypes{&G::OMAHA, &G::OMAHA_HILO}));

    // The custom grid offers the ring games of the other filtered grids, in order.
    TableData::GameTypes ringGames;
    // The order of these ids matters, because the joined list is compared element by element with
    // that of the custom grid.
    for (int32_t id : {6, 9, 14, 18}) {
        const auto types = typesOf(id);
        ringGames.insert(ringGames.end(), types.begin(), types.end());
    }
    EXPECT_EQ(typesOf(T::LOBBY_POKERTABLES_CUSTOM_FILTERED_ID), ringGames);
    EXPECT_EQ(ringGames.size(), 19u);
    for (const GameType* type : ringGames)
        EXPECT_FALSE(type->isTournament()) << type->getRealMoneyGameTypeId();

    // The tournament grids offer the nineteen tournament twins.
    const auto& tournaments = TableDefinitions::LOBBY_TOURNAMENT_FILTERED_GAME_TYPES();
    // Stops the test on a wrong count, since the loop below uses positions in this list to index
    // ringGames.
    ASSERT_EQ(tournaments.size(), 19u);
    for (int32_t id : {25, 30, 36}) EXPECT_EQ(typesOf(id), tournaments);
    // Twins are paired by position: entry 0 here must carry the list name of ring game 0, so
    // reordering one list means reordering the other.
    for (size_t i = 0; i < tournaments.size(); ++i) {
        EXPECT_TRUE(tournaments[i]->isTournament());
        EXPECT_EQ(tournaments[i]->getGameListName(), ringGames[i]->getGameListName());
    }
}

TEST(TableDefinitionsTest, TitlesAndTooltipsComeFromTheLanguageFile) {
    const auto ring = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_NL_ID);
    EXPECT_EQ(ring->getColumnName(0), LanguageMgr::text("00242"));
    EXPECT_EQ(ring->getTooltipText(), LanguageMgr::text("00204"));
    // A missing text comes back as its key. Without this line the comparisons above would also
    // pass with no language file, as both sides would be the same key.
    EXPECT_NE(ring->getTooltipText(), "00204");  // the text is in the language file
    const auto stud = TableDefinitions::getTableData(T::LOBBY_POKERTABLES_FIVE_CARD_STUD_ID);
    EXPECT_EQ(stud->getColumnName(7), T::COLUMN_PLRS_THIRD());
    const auto backgammon = TableDefinitions::getTableData(T::LOBBY_BACKGAMMON_ID);
    // This title is put together from a language text and a fixed suffix, so it has no key of its
    // own.
    EXPECT_EQ(backgammon->getColumnName(1), LanguageMgr::text("00261") + " 2");
    for (const auto& data : TableDefinitions::getAllTableData()) {
        // Every default sort position names one of the grid's columns.
        for (int32_t position : data->getSortColumns())
            EXPECT_TRUE(position >= 1 && position <= data->getColumnCount()) << "grid " << data->getId();
        for (const std::string& title : data->getColumnNames()) {
            // A missing text would show as its five-digit key.
            EXPECT_FALSE(title.size() == 5 && std::all_of(title.begin(), title.end(), ::isdigit))
                << "grid " << data->getId() << ": " << title;
        }
    }
}

TEST(TableDataTest, ColumnsOutsideTheDefinitionHaveDefaults) {
    const auto myGames = TableDefinitions::getTableData(T::LOBBY_MY_GAMES_ID);
    // Its default sort is the state column, one of its two columns.
    EXPECT_EQ(myGames->getSortColumns(), std::vector<int32_t>{2});
    // The grid has two columns, so valid indexes are 0 and 1; these are the nearest ones on either
    // side.
    for (int i : {-1, 2}) {
        EXPECT_EQ(myGames->getColumnType(i), T::COL_STRING);
        EXPECT_EQ(myGames->getColumnAlignment(i), T::LEFT);
        EXPECT_EQ(myGames->getColumnName(i), std::nullopt);
        EXPECT_EQ(myGames->getDefaultColumnWidth(i), 0);
    }
    // A real column is centred here, which shows that LEFT above is the fallback and not this
    // grid's own setting.
    EXPECT_EQ(myGames->getColumnAlignment(0), T::CENTER);

    // The four dimensions are given as height, width, x and y. They differ from one another so
    // that two swapped getters would be noticed.
    const TableData empty(99, {1, 2, 3, 4}, {}, {}, {}, {}, {}, {}, {}, "tip", nullptr, std::nullopt);
    EXPECT_EQ(empty.getColumnCount(), 0);
    EXPECT_EQ(empty.getDefaultHeight(), 1);
    EXPECT_EQ(empty.getDefaultWidth(), 2);
    EXPECT_EQ(empty.getDefaultXLocation(), 3);
    EXPECT_EQ(empty.getDefaultYLocation(), 4);
}

}  // namespace
}  // namespace gaming::client
