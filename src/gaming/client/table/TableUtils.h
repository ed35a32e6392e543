#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Comparison of grid cells by the type of their column (TableConstants'
// COL_ values): money, counts, percentages, stakes and dates by value, other
// texts as text.
class TableUtils {
public:
    TableUtils() = delete;

    // Negative, zero or positive as cell `a` sorts before, with or after cell
    // `b` in a column of `type`. A missing cell is an empty one. An empty cell
    // compares equal to anything, except in start-time columns, where empty
    // cells come first. A number that does not parse makes the two cells
    // compare as texts. Two empty start times are equal.
    //
    // Throws std::runtime_error where the cells cannot be compared at all (a
    // cashier date that does not parse, stakes or an entry fee without an
    // amount before the separator); a row comparison then takes the two rows
    // as equal (TableComparator).
    static int compareColumns(int32_t type, std::string_view a, std::string_view b);
    static int compareColumns(int32_t type, const std::optional<std::string>& a,
                              const std::optional<std::string>& b);
    static int compareColumns(int32_t type, const char* a, const char* b) {
        return compareColumns(type, std::string_view(a ? a : ""), std::string_view(b ? b : ""));
    }

    // The text in lower case, as sorting and filtering fold it.
    static std::string toLowerCase(std::string_view text);
};

}  // namespace gaming::client
