/*
 * Passes each load and save straight to the game client and keeps no copy. Without a client, loads
 * return nothing and saves do nothing. The client is not owned here and must outlive this store.
 */
#include "gaming/client/game/blackjack/GameClientBlackjackStore.h"

#include "gaming/client/GameClient.h"

namespace gaming::client {

std::optional<std::string> GameClientBlackjackStore::loadOptions() {
    return client ? client->loadPlayerBlackjackOptions() : std::nullopt;
}

std::optional<std::string> GameClientBlackjackStore::loadStrategy() {
    return client ? client->loadPlayerBlackjackStrategy() : std::nullopt;
}

void GameClientBlackjackStore::saveOptions(const std::string& options) {
    if (client) client->saveBlackjackOptions(options);
}

void GameClientBlackjackStore::saveStrategy(const std::string& strategy) {
    if (client) client->saveBlackjackStrategy(strategy);
}

}  // namespace gaming::client
