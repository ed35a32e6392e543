/*
 * Checks the text form of a grid filter: a head with three limit flags, then one slot per pipe,
 * where an empty piece stands for an empty slot. Texts go through fromPropertyString, records
 * through toPropertyString, and a written record has to read back equal. Reading is lenient, so a
 * bad piece costs its own slot and not the whole filter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"

namespace gaming::client {
namespace {

// Takes the flags in the order the head writes them: fixed, pot, no limit.
FilterItemOptionData filter(bool fixed, bool pot, bool no, FilterItemOptionData::Items items) {
    FilterItemOptionData f;
    f.setShowFixedLimit(fixed);
    f.setShowPotLimit(pot);
    f.setShowNoLimit(no);
    f.setFilterItems(std::move(items));
    return f;
}

TEST(FilterTextTest, StoredGridFiltersReadBack) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<FilterItemOptionData> expected;
    };
    // The text "false,false,false|1,TRUE,Ab,|x|" has three pieces after its head: an item, the
    // unreadable x and nothing, which gives one item and two empty slots. A head with fewer than
    // three fields switches all limits on, even those it names as false.
    const std::vector<Case> cases = {
        {"a single item is read back", "true,false,true|2,true,10,",
         filter(true, false, true, {FilterItem(2, "10", std::nullopt, true)})},
        {"a head alone keeps its flags", "false,true,false", filter(false, true, false, {})},
        {"empty text", "", std::nullopt},
        {"unreadable and missing pieces leave empty slots", "false,false,false|1,TRUE,Ab,|x|",
         filter(false, false, false, {FilterItem(1, "Ab", std::nullopt, true), std::nullopt, std::nullopt})},
        {"operation that is no number", "false,false,false|x,true,a|4,yes,5,9",
         filter(false, false, false, {std::nullopt, FilterItem(4, "5", "9", false)})},
        {"missing first value keeps the second", "true,true,true|0,true,,9",
         filter(true, true, true, {FilterItem(0, std::nullopt, "9", true)})},
        {"head of two fields shows every limit", "false,false|1,true,a",
         filter(true, true, true, {FilterItem(1, "a", std::nullopt, true)})},
        {"empty head shows every limit", "|1,false,a,b",
         filter(true, true, true, {FilterItem(1, "a", "b", false)})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FilterItemOptionData::fromPropertyString(c.text), c.expected) << c.name;
    }
}

TEST(FilterTextTest, WrittenFiltersReadBackUnchanged) {
    const std::vector<FilterItemOptionData> filters = {
        filter(true, false, true, {FilterItem(2, "10", std::nullopt, true)}),
        filter(false, false, false, {}),
        filter(true, true, false,
               {std::nullopt, FilterItem(0, "1.50", "3", true), FilterItem(8, "Ab c", std::nullopt, false),
                std::nullopt}),
    };
    for (const FilterItemOptionData& f : filters) {
        const std::string text = f.toPropertyString();
        EXPECT_EQ(FilterItemOptionData::fromPropertyString(text), f) << text;
    }
    EXPECT_EQ(filters[0].toPropertyString(), "true,false,true|2,true,10,");
    // The first and last slots are empty, hence the double pipe in front and the pipe at the end.
    // A reader that dropped empty pieces at the end would return three slots instead of four.
    EXPECT_EQ(filters[2].toPropertyString(), "true,true,false||0,true,1.50,3|8,false,Ab c,|");
}

TEST(FilterTextTest, SingleItemsAndSlots) {
    EXPECT_EQ(FilterItem(1, "Ab", std::nullopt, true).toPropertyString(), "1,true,Ab,");
    EXPECT_EQ(FilterItem().toPropertyString(), "0,false,,");
    // Two fields are too few for an item and an empty operation is refused, while fields beyond
    // the fourth are ignored, as the c below shows.
    EXPECT_EQ(FilterItem::fromPropertyString("1,true"), std::nullopt);
    EXPECT_EQ(FilterItem::fromPropertyString(",true,a"), std::nullopt);
    EXPECT_EQ(FilterItem::fromPropertyString("-3,True,a,b,c"), FilterItem(-3, "a", "b", true));

    FilterItemOptionData f = filter(false, false, false, {std::nullopt, std::nullopt});
    f.setFilterItem(FilterItem(5, "7", std::nullopt, true), 1);
    EXPECT_EQ(f.getFilterItems()[1], FilterItem(5, "7", std::nullopt, true));
    // Setting a slot does not extend the list: with two slots, index 2 throws.
    EXPECT_THROW(f.setFilterItem(FilterItem(), 2), std::out_of_range);
}

}  // namespace
}  // namespace gaming::client
