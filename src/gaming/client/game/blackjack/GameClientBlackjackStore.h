#pragma once

#include "gaming/client/game/blackjack/BlackjackPlayerStore.h"

namespace gaming::client {

class GameClient;

// The player's blackjack values in the client's user file; without a client nothing is kept.
class GameClientBlackjackStore : public BlackjackPlayerStore {
public:
    explicit GameClientBlackjackStore(GameClient* client) : client(client) {}

    std::optional<std::string> loadOptions() override;
    std::optional<std::string> loadStrategy() override;
    void saveOptions(const std::string& options) override;
    void saveStrategy(const std::string& strategy) override;

private:
    GameClient* const client;
};

}  // namespace gaming::client
