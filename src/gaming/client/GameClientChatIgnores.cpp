// The players whose chat is hidden for this session.

#include "gaming/client/GameClientChatIgnores.h"

#include "gaming/client/GameClient.h"

namespace gaming::client {

void GameClientChatIgnores::add(const std::string& nickname) {
    std::lock_guard g(lock);
    // The set keeps a name once, so a player ignored twice is shown again after a single remove.
    ignored.insert(nickname);
}

void GameClientChatIgnores::remove(const std::string& nickname) {
    std::lock_guard g(lock);
    // Erasing a name that is not in the set changes nothing.
    ignored.erase(nickname);
}

bool GameClientChatIgnores::contains(const std::string& nickname) const {
    std::lock_guard g(lock);
    // The match is exact, case included: with "Ann" ignored, "ann" is not found.
    return ignored.count(nickname) > 0;
}

void GameClient::ignoreUser(const std::optional<std::string>& nickname) {
    if (nickname) chatIgnores.add(*nickname);
}

void GameClient::unignoreUser(const std::optional<std::string>& nickname) {
    if (nickname) chatIgnores.remove(*nickname);
}

bool GameClient::isIgnoredUser(const std::optional<std::string>& nickname) const {
    // A message without a nickname counts as not ignored, and the lock is not taken for it.
    return nickname && chatIgnores.contains(*nickname);
}

}  // namespace gaming::client
