#include "gaming/client/notification/NotificationProcessor.h"

namespace gaming::client {

void NotificationProcessor::init(GameClient* hub) {
    std::lock_guard lock(instanceLock);
    if (!instance) instance = std::make_shared<NotificationProcessor>(hub);
}

std::shared_ptr<NotificationProcessor> NotificationProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void NotificationProcessor::processMessage(const std::shared_ptr<Message>&) {}

}  // namespace gaming::client
