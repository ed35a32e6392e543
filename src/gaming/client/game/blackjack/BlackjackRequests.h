#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The arguments of the blackjack table's requests to the game server, in the order the server
// reads them, with amounts of two fraction digits. The table's panel puts them on its request
// skeleton; hit, stand, split, surrender and leave carry none.
class BlackjackRequests {
public:
    using Amount = std::optional<Decimal>;
    using Arguments = std::vector<Argument>;

    // JOIN_GAME: the buy-in when one is given; the password unless absent or "undefined".
    static Arguments joinGame(const Amount& buyIn, const std::optional<std::string>& password);
    // DEPOSIT (a top-up) and WITHDRAW_FUNDS: the amount.
    static Arguments amount(const Amount& value);
    // DEAL: the bet; the bonus bet when above zero; the jackpot side bet as a flag; while autoplay
    // runs the autoplay mark, and the strategy table when one is given.
    static Arguments deal(const Amount& bet, bool jackpot, const Amount& bonus, bool autoPlay,
                          const std::optional<std::string>& strategy);
    // DOUBLE_DOWN: the bet doubled.
    static Arguments doubleDown(const Amount& bet);
    // INSURANCE: taken, TRUE with the amount; declined, FALSE without one.
    static Arguments insure(bool take, const Amount& value);
};

}  // namespace gaming::client
