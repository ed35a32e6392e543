/*
 * Turns the service's comma-and-bar text into grid rows whose cells stand in another order than
 * the columns they come from. Kind, method and status are looked up in their constant tables for a
 * display name in the player's language, and a code that no table holds falls back to the text
 * received. The row key is built from the raw texts, so it stays the same whatever the language.
 */
#include "gaming/client/cashier/CashierTableUtils.h"

#include <memory>

#include "gaming/client/cashier/CashierKeyData.h"
#include "gaming/client/cashier/PaymentStatusType.h"
#include "gaming/client/cashier/PaymentType.h"
#include "gaming/client/cashier/TransactionType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

std::string CashierTableUtils::translateReason(const std::string& reason) {
    if (reason.empty()) return reason;
    // The second replacement works on the result of the first, so a reason holding both phrases
    // gets both translated; other words stay as written.
    std::string text = StringUtils::replaceAll(reason, std::string_view("for check number"),
                                               std::string_view(LanguageMgr::text("00713")));
    return StringUtils::replaceAll(text, std::string_view("for transfer to player"),
                                   std::string_view(LanguageMgr::text("00583")));
}

std::vector<TableRow> CashierTableUtils::parseCashierHistoryListing(
    const std::optional<std::string>& listing) {
    std::vector<TableRow> rows;
    if (!listing || listing->empty()) return rows;
    StringUtils::FieldReader lines(*listing, CREDIT_SERVER_ROW_DELIMITER);
    while (lines.hasNext()) {
        const std::optional<std::string_view> piece = lines.next();
        if (!piece) continue;
        // Missing columns stay empty, so the pieces keep their places.
        const StringUtils::PieceViews c = StringUtils::splitViews(*piece, CREDIT_SERVER_COL_DELIMITER);
        // Checked before any c[i] is read: the code below indexes up to 6. Columns past the
        // seventh are ignored.
        if (c.size() < HISTORY_COLUMNS) continue;
        auto col = [&c](size_t i) { return std::string(c[i].value_or(std::string_view())); };

        TableRow row;
        // Joined as id, status, kind, which is not the column order.
        row.key = std::make_shared<CashierKeyData>(col(0) + CashierKeyData::ROW_KEY_DELIMITER + col(3) +
                                                   CashierKeyData::ROW_KEY_DELIMITER + col(2));
        row.cells.push_back(DateUtils::convertDateTimeForCashier(
            DateUtils::convertForXML(c[1] ? std::optional<std::string_view>(*c[1]) : std::nullopt)));
        const TransactionType* kind = TransactionType::fromKey(col(2));
        row.cells.push_back(kind ? kind->getName() : col(2));
        std::string method;
        // A missing method leaves the cell empty, while "3" gives the credit card name and "99",
        // which no constant has, stays "99".
        if (c[5]) {
            const auto id = NumberUtils::tryParseInt(*c[5]);
            const PaymentType* type = id ? PaymentType::fromKey(*id) : nullptr;
            // A method the client does not know is shown as the service wrote it.
            method = type ? type->getName() : std::string(*c[5]);
        }
        row.cells.push_back(method);
        row.cells.push_back(col(6));
        row.cells.push_back(col(0));
        const PaymentStatusType* status = PaymentStatusType::fromKey(col(3));
        row.cells.push_back(status ? status->getName() : col(3));
        row.cells.push_back(translateReason(col(4)));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace gaming::client
