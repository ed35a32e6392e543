#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/lobby/filter/FilterItem.h"

namespace gaming::client {

// The filter of one lobby grid: one item per column (a column without a
// filter has no item) and which limit types the grid lists.
class FilterItemOptionData {
public:
    using Items = std::vector<std::optional<FilterItem>>;

    FilterItemOptionData() = default;

    const Items& getFilterItems() const { return filterItems; }
    Items& getFilterItems() { return filterItems; }
    void setFilterItems(Items items) { filterItems = std::move(items); }
    // Stores into the existing slots; an index outside them throws
    // std::out_of_range.
    void setFilterItem(std::optional<FilterItem> item, size_t index);

    bool showFixedLimit() const { return showFixedLimit_; }
    void setShowFixedLimit(bool v) { showFixedLimit_ = v; }
    bool showPotLimit() const { return showPotLimit_; }
    void setShowPotLimit(bool v) { showPotLimit_ = v; }
    bool showNoLimit() const { return showNoLimit_; }
    void setShowNoLimit(bool v) { showNoLimit_ = v; }

    // The stored form: "fixed,pot,no" (each "true"/"false"), then "|" and the
    // item's stored form for every slot in order (an empty slot adds a bare
    // "|").
    std::string toPropertyString() const;

    // Reads a stored form back. The head sets the three limit flags when it
    // has exactly three fields and sets all three otherwise; each further
    // "|" piece fills one slot, left empty when the piece does not make an
    // item. A head alone gives a filter without items. An empty text gives
    // none.
    static std::optional<FilterItemOptionData> fromPropertyString(std::string_view text);

    bool operator==(const FilterItemOptionData&) const = default;

private:
    Items filterItems;
    bool showFixedLimit_ = false;
    bool showPotLimit_ = false;
    bool showNoLimit_ = false;
};

}  // namespace gaming::client
