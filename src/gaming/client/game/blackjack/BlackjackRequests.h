#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The blackjack table's requests to the game server. Each takes the header its panel gives
// (message id, instance, server, session) and carries its amounts with two fraction digits.
class BlackjackRequests {
public:
    struct Header {
        int32_t messageId = 0;
        int64_t instanceId = 0;
        int32_t serverId = 0;
        int64_t sessionId = 0;
    };
    using Amount = std::optional<Decimal>;

    // A request of that function with no arguments (hit, stand, split, surrender, leave).
    static std::shared_ptr<Message> plain(const Header& header, FunctionNameEnum function);
    // The answer to the server's connection check.
    static std::shared_ptr<Message> connectionCheck(const Header& header);
    // The buy-in when one is given; the password unless absent or "undefined".
    static std::shared_ptr<Message> joinGame(const Header& header, const Amount& buyIn,
                                             const std::optional<std::string>& password);
    static std::shared_ptr<Message> rebuy(const Header& header, const Amount& amount);
    static std::shared_ptr<Message> withdraw(const Header& header, const Amount& amount);
    // The bet; the bonus bet when above zero; the jackpot side bet as a flag; while autoplay
    // runs the autoplay mark, and the strategy table when one is given.
    static std::shared_ptr<Message> deal(const Header& header, const Amount& bet, bool jackpot,
                                         const Amount& bonus, bool autoPlay,
                                         const std::optional<std::string>& strategy);
    static std::shared_ptr<Message> doubleDown(const Header& header, const Amount& bet);
    // Taken: TRUE with the amount; declined: FALSE without one.
    static std::shared_ptr<Message> insure(const Header& header, bool take, const Amount& amount);
};

}  // namespace gaming::client
