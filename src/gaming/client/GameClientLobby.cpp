// The lobby window's side of the hub: opening it, its notices, the news ticker and the
// players-online count.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/messaging/GameListMgr.h"

namespace gaming::client {

void GameClient::open() {
    if (auto lobby = getLobby()) lobby->open();
}

void GameClient::setOnlineUserCount(int32_t count) {
    // A count of -1 is dropped before anything is stored, so the previous figure stays in the hub
    // and on the window.
    if (count == -1) return;
    // The count is kept even when there is no lobby window; only the display step below depends on
    // one.
    onlineUserCount.store(count);
    if (auto lobby = getLobby()) lobby->setOnlineUserCount(count);
}

void GameClient::refreshOnlineUserCount() {
    // The refresh runs on a thread of its own, so this returns before the list manager has been
    // asked. The manager is looked up inside that thread, and without one nothing happens.
    ClientThread::startNew("GameClient (refreshOnlineUserCount)", this, [] {
        if (auto mgr = GameListMgr::getInstance()) mgr->refreshOnlineUserCount();
    });
}

void GameClient::clearCreating() {
    if (auto lobby = getLobby())
        if (auto login = lobby->getLoginFlashPanel()) login->addMessageToList("system error create", false);
}

void GameClient::startNewsTicker() {
    auto news = std::make_shared<NewsProcessor>("NewsTicker", this);
    news->enabled.store(true);
    news->newsInterval.store(300000);
    news->start();
    // The ticker is configured and started before it is published under the lock. getNewsTicker
    // copies the pointer under the same lock, so a caller gets null or a ticker already started,
    // and its copy keeps the object alive.
    std::lock_guard g(lobbyLock);
    ticker = std::move(news);
}

std::shared_ptr<NewsProcessor> GameClient::getNewsTicker() const {
    std::lock_guard g(lobbyLock);
    return ticker;
}

void GameClient::loadLobby() {
    startTrace("login answered");
    if (auto lobby = getLobby()) lobby->loadLobby();
}

bool GameClient::isLobbyInitialised() const {
    auto lobby = getLobby();
    return lobby && lobby->isLobbyInitialised();
}

std::shared_ptr<LoginFlashPanel> GameClient::findLoginPanel() {
    auto lobby = getLobby();
    return lobby ? lobby->getLoginFlashPanel() : nullptr;
}

void GameClient::showAboutBox() {
    if (auto lobby = getLobby()) lobby->showAboutBox();
}

}  // namespace gaming::client
