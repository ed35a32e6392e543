#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/lobby/filter/FilterValueException.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/OptionsTestSupport.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"

namespace gaming::client {
namespace {

using T = TableConstants;
using F = FilterConstants;
using Value = std::optional<std::string>;

constexpr Value unset = std::nullopt;

bool accepted(int32_t type, const FilterItem& item) {
    try {
        FilterUtils::validateFilterValue(type, "Room", item);
        return true;
    } catch (const FilterValueException&) {
        return false;
    }
}

// The grid filter as the next start of the client reads it back from the
// user data.
std::optional<FilterItemOptionData> storedAndReadBack(const FilterItemOptionData& filter) {
    ClientOptionsData written;
    written.putTableFilter(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID, filter);
    auto props = options_test::userData();
    written.storeToProperties("ann", *props);
    auto again = options_test::reread(*props);
    ClientOptionsData read;
    read.loadFromProperties("ann", *again);
    return read.getTableFilter(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
}

// Whatever the value check lets through is stored and read back unchanged;
// what would not read back is refused before it is stored.
TEST(FilterStoreTest, AcceptedValuesSurviveTheUserData) {
    struct Case {
        int32_t type;
        Value first;
        Value second;
        bool expectAccepted;
    };
    const std::vector<Case> cases = {
        {T::COL_STRING, "Hold em", unset, true},
        {T::COL_STRING, "  blanks around  ", unset, true},
        {T::COL_STRING, "é 中", unset, true},
        {T::COL_STRING, "a=b:c#d!e\\f\\u0041", unset, true},
        {T::COL_STRING, "line\nbreak", unset, true},
        {T::COL_STRING, "a,b", unset, false},
        {T::COL_STRING, "a|b", unset, false},
        {T::COL_STAKES, "0.25", "1/2", true},
        {T::COL_DECIMAL, "1.50", "3", true},
        {T::COL_TOURNAMENT_START_TIME, "30 Minutes", "12 Hours", true},
        {T::COL_TOURNAMENT_STATUS, "In Progress", unset, true},
    };
    for (const Case& c : cases) {
        const FilterItem item(F::OPERATION_BETWEEN, c.first, c.second, true);
        ASSERT_EQ(accepted(c.type, item), c.expectAccepted) << c.first.value_or("<none>");
        if (!c.expectAccepted) continue;

        FilterItemOptionData filter;
        filter.setShowFixedLimit(true);
        filter.setShowPotLimit(false);
        filter.setShowNoLimit(true);
        // One item a column of the grid, as the filter window stores it.
        std::vector<std::optional<FilterItem>> items(
            TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID)->getColumnCount());
        items[0] = FilterItem(F::OPERATION_EQUALS, "x", unset, false);
        items[1] = item;
        filter.setFilterItems(items);
        EXPECT_EQ(storedAndReadBack(filter), filter) << c.first.value_or("<none>");
    }
}

// Texts written by hand or by an older client with delimiters inside values:
// reading never fails, the extra pieces only shift what follows.
TEST(FilterStoreTest, DelimitersInsideStoredValues) {
    EXPECT_EQ(FilterItem::fromPropertyString("1,true,a,b,c"), FilterItem(1, "a", "b", true));
    EXPECT_EQ(FilterItem::fromPropertyString("8,true,a, b ,"), FilterItem(8, "a", " b ", true));

    const std::optional<FilterItemOptionData> split =
        FilterItemOptionData::fromPropertyString("true,true,true|1,true,a|b,|3,false,c,");
    ASSERT_TRUE(split);
    const FilterItemOptionData::Items expected = {FilterItem(1, "a", unset, true), std::nullopt,
                                                  FilterItem(3, "c", unset, false)};
    EXPECT_EQ(split->getFilterItems(), expected);
    // Such a filter no longer fits its two-column grid: it passes no row until
    // the player applies a filter again.
    const TableRow row{nullptr, {"a", "c"}};
    EXPECT_FALSE(FilterUtils::filterMatchesRow(row, std::vector<int32_t>{T::COL_STRING, T::COL_STRING},
                                               &*split, std::nullopt));
}

TEST(FilterStoreTest, LogTextAndOperationNames) {
    EXPECT_EQ(FilterItem(1, "Ab", unset, true).toString(),
              "Operation index: 1, operation name: Equals, value1: Ab, value2: null, enabled: true");
    EXPECT_EQ(FilterItem(12, unset, "9", false).toString(),
              "Operation index: 12, operation name: null, value1: null, value2: 9, enabled: false");

    // Every operation has a text of its own in the language file.
    const std::vector<std::string>& names = F::OPERATION_DESC();
    ASSERT_EQ(names.size(), static_cast<size_t>(F::operationCount));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_FALSE(name.starts_with("00")) << name;
}

}  // namespace
}  // namespace gaming::client
