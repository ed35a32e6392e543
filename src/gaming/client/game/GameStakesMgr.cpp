#include "gaming/client/game/GameStakesMgr.h"

namespace gaming::client {

void GameStakesMgr::init(GameClient* hub) {
    std::lock_guard g(instanceLock);
    if (!instance) instance = std::make_shared<GameStakesMgr>(hub);
}

std::shared_ptr<GameStakesMgr> GameStakesMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

}  // namespace gaming::client
