#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/table/TableRow.h"

namespace gaming::client {

// Turns the credit service's transaction listing into rows of the cashier's
// history grid.
class CashierTableUtils {
public:
    CashierTableUtils() = delete;

    static constexpr const char* CREDIT_SERVER_ROW_DELIMITER = "|";
    static constexpr const char* CREDIT_SERVER_COL_DELIMITER = ",";
    static constexpr size_t HISTORY_COLUMNS = 7;

    // Rows "id,yyyyMMddHHmmss,kind,status,reason,method,amount" separated by
    // "|", in listing order: a row of key, date, type, method, amount, id,
    // status and reason each. Empty rows are skipped; so is a row of fewer
    // than seven columns, which names no transaction that could be shown or
    // cancelled. A missing or empty listing gives no rows.
    static std::vector<TableRow> parseCashierHistoryListing(const std::optional<std::string>& listing);

    // The reason column with its two stock phrases in the player's language.
    static std::string translateReason(const std::string& reason);
};

}  // namespace gaming::client
