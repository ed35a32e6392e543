#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/table/TableRow.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

// Matching of grid rows against the player's filters, and the checks of the
// values and keys the player types into a filter. Everything is static, keeps
// nothing between calls and touches no widget, so the grids call it for every
// row while they repopulate, off the UI thread.
//
// Cells and values are compared upper-cased, with the grids' own column
// comparison (TableUtils::compareColumns), so that money, counts, stakes,
// percentages and start times compare by value.
class FilterUtils {
public:
    FilterUtils() = delete;

    using ServerTime = std::optional<DateUtils::Date>;

    // Does one cell pass one item. A missing cell or item passes; so does an
    // item without a first value (a blank one counts as none). Start-time
    // columns turn the item's list choices into times counted from
    // `serverTime` (without a server time nothing is filtered); status
    // columns fold the many statuses into the four the lists offer; game-type
    // columns drop the limit word before comparing. A cell that cannot be
    // compared with the value at all passes: the value filters nothing there.
    // An unknown operation code matches nothing.
    static bool filterMatchesColumn(std::optional<std::string_view> value, int32_t columnType,
                                    const std::optional<FilterItem>& item, const ServerTime& serverTime);
    // The same, counted from the server time the client last received.
    static bool filterMatchesColumn(std::optional<std::string_view> value, int32_t columnType,
                                    const std::optional<FilterItem>& item) {
        return filterMatchesColumn(value, columnType, item, GameClient::getServerTime());
    }

    // Does a row pass a whole filter. No filter, or one without items, passes
    // every row. Otherwise the row must have one cell per item (a filter made
    // for another shape of grid passes nothing), every item must be present,
    // and every enabled item must pass its cell. `columnTypes` are the grid's
    // column types by column; a column beyond them is compared as text.
    static bool filterMatchesRow(const TableRow& row, std::span<const int32_t> columnTypes,
                                 const FilterItemOptionData* filter, const ServerTime& serverTime);
    static bool filterMatchesRow(const TableRow& row, std::span<const int32_t> columnTypes,
                                 const FilterItemOptionData* filter) {
        return filterMatchesRow(row, columnTypes, filter, GameClient::getServerTime());
    }

    // Throws FilterValueException, with the message value + " is an invalid
    // value for " + columnName, when a present, non-blank value of the item
    // does not suit the column: amounts and percentages must read as decimal
    // numbers, counts as whole numbers; start times and statuses are chosen
    // from lists and not checked; any other value must not hold a delimiter
    // of the stored filter ("," or "|"). The first value is checked first.
    static void validateFilterValue(int32_t columnType, std::string_view columnName, const FilterItem& item);

    // May `typed` be typed into a value field of a column of this type whose
    // text is `text` now. Control characters (backspace, delete ...) always
    // may. Counts take digits; amounts and percentages digits and one ".",
    // with no digit beyond two after the point; stakes digits, "." and "/";
    // any other column letters, digits and white space. The whole text is
    // looked at, wherever the caret is.
    static bool validateKey(int32_t columnType, std::string_view text, char32_t typed);
};

}  // namespace gaming::client
