#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/FunctionNameEnum.h"

namespace gaming::client {

// What the cashier does with a credit answer that failed: nothing, the
// real-money-details prompt (unless it is the first one after start-up), or a
// box with its texts and callback word, a movie text before it and the
// requests sent after it.
struct CashierFailure {
    enum class Action { NOTHING, REAL_MONEY_FIELDS_MISSING, BOX };

    Action action = Action::NOTHING;
    bool error = true;  // an error box; a message box otherwise
    std::string titleKey;
    std::string textKey;
    std::optional<std::string> callBack;
    // The box answers the lobby window (account problems) instead of the panel.
    bool lobbyListener = false;
    // "%amount%" is filled from the answer's AMOUNT argument.
    bool amount = false;
    std::optional<std::string> movieText;
    std::vector<FunctionNameEnum> then;
};

}  // namespace gaming::client
