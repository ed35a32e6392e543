/*
 * Turns a grid's filter into one line of text and back. toPropertyString writes the three limit
 * flags as a head and then the slots; fromPropertyString splits at the same FilterItem delimiters.
 * A slot's position is its only link to a column, so empty slots are written too and the order
 * must not change.
 */
#include "gaming/client/lobby/filter/FilterItemOptionData.h"

#include <stdexcept>

#include "gaming/client/lobby/options/OptionValues.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

void FilterItemOptionData::setFilterItem(std::optional<FilterItem> item, size_t index) {
    filterItems.at(index) = std::move(item);
}

std::string FilterItemOptionData::toPropertyString() const {
    std::string out;
    out += OptionValues::boolText(showFixedLimit_);
    out += FilterItem::FILTER_ITEM_VALUE_DELIMITER;
    out += OptionValues::boolText(showPotLimit_);
    out += FilterItem::FILTER_ITEM_VALUE_DELIMITER;
    out += OptionValues::boolText(showNoLimit_);
    for (const std::optional<FilterItem>& item : filterItems) {
        out += FilterItem::FILTER_ITEM_DELIMITER;
        if (item) out += item->toPropertyString();
    }
    return out;
}

std::optional<FilterItemOptionData> FilterItemOptionData::fromPropertyString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const StringUtils::Pieces pieces = StringUtils::split(text, FilterItem::FILTER_ITEM_DELIMITER);

    FilterItemOptionData data;
    // The members start as false, so without this a head of another shape would switch off all
    // three limit types.
    data.showFixedLimit_ = data.showPotLimit_ = data.showNoLimit_ = true;
    if (pieces[0]) {
        const StringUtils::Pieces flags =
            StringUtils::split(*pieces[0], FilterItem::FILTER_ITEM_VALUE_DELIMITER);
        if (flags.size() == 3) {
            data.showFixedLimit_ = OptionValues::isTrue(flags[0]);
            data.showPotLimit_ = OptionValues::isTrue(flags[1]);
            data.showNoLimit_ = OptionValues::isTrue(flags[2]);
        }
    }
    // Piece 0 is the head, so three pieces give two slots and piece 1 fills slot 0. The
    // subtraction relies on split returning at least one piece.
    data.filterItems.resize(pieces.size() - 1);
    for (size_t i = 1; i < pieces.size(); ++i) {
        if (pieces[i]) data.filterItems[i - 1] = FilterItem::fromPropertyString(*pieces[i]);
    }
    return data;
}

}  // namespace gaming::client
