#include "gaming/client/game/GameProcessor.h"

namespace gaming::client {

std::shared_ptr<GameProcessor> GameProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void GameProcessor::setInstance(std::shared_ptr<GameProcessor> processor) {
    std::lock_guard lock(instanceLock);
    instance = std::move(processor);
}

void GameProcessor::processGameAdminResponse(const std::shared_ptr<Message>&) {}

void GameProcessor::processGameMessage(const std::shared_ptr<Message>&) {}

}  // namespace gaming::client
