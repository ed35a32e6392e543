#include "gaming/client/extensionbar/ExtensionBarMgr.h"

#include <algorithm>
#include <string>

#include "gaming/client/extensionbar/ExtensionBarListener.h"

namespace gaming::client {

void ExtensionBarMgr::init(GameClient* hub) {
    std::lock_guard g(instanceLock);
    if (!instance) instance = std::make_shared<ExtensionBarMgr>(hub);
}

std::shared_ptr<ExtensionBarMgr> ExtensionBarMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void ExtensionBarMgr::addListener(ExtensionBarListener* listener) {
    std::lock_guard g(lock);
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ExtensionBarMgr::removeListener(ExtensionBarListener* listener) {
    std::lock_guard g(lock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

std::vector<ExtensionBarListener*> ExtensionBarMgr::listenersCopy() const {
    std::lock_guard g(lock);
    return listeners;
}

int32_t ExtensionBarMgr::getSignalPercentage() const {
    int64_t t = sessionCheckTime.load();
    if (t <= 250) return 100;
    if (t <= 500) return 80;
    if (t <= 1000) return 60;
    if (t <= 2000) return 40;
    return 20;
}

void ExtensionBarMgr::signal() {
    const std::string text = "game state signal " + std::to_string(getSignalPercentage());
    for (auto* l : listenersCopy()) l->addExtensionBarMessageToList(text);
}

void ExtensionBarMgr::signal(ExtensionBarListener* window) {
    if (window)
        window->addExtensionBarMessageToList("game state signal " + std::to_string(getSignalPercentage()));
}

void ExtensionBarMgr::signalBreak() {
    for (auto* l : listenersCopy()) l->addExtensionBarMessageToList("game state break");
}

}  // namespace gaming::client
