#pragma once

#include <memory>
#include <mutex>

namespace gaming::client {

class GameClient;

// The casino games' stakes, fetched from the game-list service when a game
// needs them; the fetching comes with the casino games.
class GameStakesMgr {
public:
    static void init(GameClient* hub);
    static std::shared_ptr<GameStakesMgr> getInstance();

    explicit GameStakesMgr(GameClient* hub) : hub(hub) {}
    GameClient* getGameClient() const { return hub; }

private:
    GameClient* const hub;

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<GameStakesMgr> instance;
};

}  // namespace gaming::client
