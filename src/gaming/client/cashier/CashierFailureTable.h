#pragma once

#include <optional>

#include "gaming/client/cashier/CashierFailure.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"

namespace gaming::client {

// Which box a refused credit request gets, by its function and reason.
class CashierFailureTable {
public:
    CashierFailureTable() = delete;

    // Title of the boxes that give no title of their own.
    static constexpr const char* ERROR_TITLE = "00141";
    static constexpr const char* MESSAGE_TITLE = "00142";
    static constexpr const char* FAILURE_TITLE = "00327";
    static constexpr const char* ACCOUNT_TITLE = "00316";

    // A missing reason falls to the last row of the function's table.
    static CashierFailure lookup(FunctionNameEnum function, std::optional<ArgumentCodeEnum> reason);
};

}  // namespace gaming::client
