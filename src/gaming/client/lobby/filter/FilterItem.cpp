/*
 * Converts a column filter to and from its comma-separated stored form.
 */
#include "gaming/client/lobby/filter/FilterItem.h"

#include "gaming/client/lobby/options/OptionValues.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

std::string FilterItem::toPropertyString() const {
    // The three delimiters are written even when values are missing, so each field keeps its
    // position.
    std::string out = std::to_string(operationSelected);
    out += FILTER_ITEM_VALUE_DELIMITER;
    out += enabled ? "true" : "false";
    out += FILTER_ITEM_VALUE_DELIMITER;
    if (value1) out += *value1;
    out += FILTER_ITEM_VALUE_DELIMITER;
    if (value2) out += *value2;
    return out;
}

std::optional<FilterItem> FilterItem::fromPropertyString(std::string_view text) {
    const StringUtils::Pieces parts = StringUtils::split(text, FILTER_ITEM_VALUE_DELIMITER);
    // A text may end after the first value: "7,true,5" gives code 7, enabled, "5" and no second
    // value. Fields beyond the fourth are ignored.
    if (parts.size() < 3 || !parts[0]) return std::nullopt;
    const std::optional<int32_t> operation = NumberUtils::tryParseInt(*parts[0]);
    if (!operation) return std::nullopt;
    return FilterItem(*operation, parts[2], parts.size() >= 4 ? parts[3] : std::nullopt,
                      OptionValues::isTrue(parts[1]));
}

}  // namespace gaming::client
