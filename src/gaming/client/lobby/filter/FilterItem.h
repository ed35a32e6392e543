#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/lobby/filter/FilterConstants.h"

namespace gaming::client {

// The filter of one column of a lobby grid: an operation code, one or two
// values and whether the condition takes part in matching. A new item has
// code 0, no values and is disabled.
class FilterItem {
public:
    static constexpr std::string_view FILTER_ITEM_DELIMITER = "|";
    static constexpr std::string_view FILTER_ITEM_VALUE_DELIMITER = ",";

    FilterItem() = default;
    FilterItem(int32_t operationSelected, std::optional<std::string> value1,
               std::optional<std::string> value2, bool enabled)
        : operationSelected(operationSelected),
          value1(std::move(value1)),
          value2(std::move(value2)),
          enabled(enabled) {}

    int32_t getOperationSelected() const { return operationSelected; }
    void setOperationSelected(int32_t v) { operationSelected = v; }
    const std::optional<std::string>& getValue1() const { return value1; }
    void setValue1(std::optional<std::string> v) { value1 = std::move(v); }
    const std::optional<std::string>& getValue2() const { return value2; }
    void setValue2(std::optional<std::string> v) { value2 = std::move(v); }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool v) { enabled = v; }

    // "operation,enabled,value1,value2" with "true"/"false" for enabled and
    // nothing for a missing value: code 1, enabled, "Ab" and no second value
    // give "1,true,Ab,".
    std::string toPropertyString() const;

    // The item of one stored text: fewer than three comma-separated fields, or
    // an operation that is not a decimal number, give none. An empty field is
    // a missing value; enabled is "true" in any case.
    static std::optional<FilterItem> fromPropertyString(std::string_view text);

    // "Operation index: 1, operation name: Equals, value1: Ab, value2: null,
    // enabled: true", for logs; a missing value or an unknown code's name is
    // written "null". Defined here so that the stored form alone needs no
    // language texts.
    std::string toString() const {
        auto orNull = [](const std::optional<std::string>& v) { return v ? *v : std::string("null"); };
        return "Operation index: " + std::to_string(operationSelected) +
               ", operation name: " + orNull(FilterConstants::operationDesc(operationSelected)) +
               ", value1: " + orNull(value1) + ", value2: " + orNull(value2) +
               ", enabled: " + (enabled ? "true" : "false");
    }

    bool operator==(const FilterItem&) const = default;

private:
    int32_t operationSelected = 0;
    std::optional<std::string> value1;
    std::optional<std::string> value2;
    bool enabled = false;
};

}  // namespace gaming::client
