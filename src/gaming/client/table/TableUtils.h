#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/Decimal.h"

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

    // What compareColumns reads of one cell, read once: a sort of many rows
    // compares these instead of parsing and folding the same texts again on
    // every comparison. Views into the cell: the cell must outlive the key.
    struct SortKey {
        enum class State : uint8_t { EMPTY, READY, UNREADABLE };
        State state = State::EMPTY;
        // The whole cell, or the part of it that the column compares as text
        // when its value cannot be read (stakes, amounts, prizes, percentages).
        std::string_view text;
        // `text` in lower case, for the columns that compare folded texts.
        std::string lowered;
        std::optional<Decimal> money;
        std::optional<int32_t> number;  // the count, or the first one of two
        std::optional<int32_t> second;  // the second of two counts
        bool twoParts = false;          // the cell holds exactly two "/" parts
        std::optional<float> ratio;     // registered / maximum of a sit-and-go
        std::optional<DateUtils::Date> date;
    };
    static SortKey sortKey(int32_t type, std::string_view cell);
    // compareColumns of the two cells the keys were read from, with the same
    // result and the same failures.
    static int compareSortKeys(int32_t type, const SortKey& a, const SortKey& b);
};

}  // namespace gaming::client
