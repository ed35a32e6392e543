// The hub's closing: the closing thread's steps and the shut-down after the UI loop.

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/notification/NotificationGate.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// How often the closing looks whether what it waits for is done.
constexpr std::chrono::milliseconds CLOSE_LOOK{20};

}  // namespace

void GameClient::closeClient() {
    // One closing: a second request (a second press, the tray and the
    // lobby at once) must not run the steps again or start a second updater.
    if (closing.exchange(true)) return;
    // No server notice opens any more, waiting ones included.
    NotificationGate::shut();
    // From here on a lost connection stays lost: no attempt and no login start any more.
    if (auto router = GameRouterProcessor::getInstance()) router->stopReconnecting();
    closingThread = ClientThread::startNew("GameClient (closeClient)", this, [this] { runClosing(); });
}

void GameClient::runClosing() {
    try {
        if (restart.load()) runUpdate(startArgs);
        auto mgr = WindowMgr::getInstance();
        if (mgr) mgr->setAllWindowsVisible(false);
        auto router = GameRouterProcessor::getInstance();
        if (router && router->isConnected()) {
            router->stopConnectionTimer();
            if (auto* bus = ClientEventMgr::getInstance())
                bus->createEvent(ClientEvent(ClientEventType::CLOSE_CLIENT));
            // As long as CLOSE_WAIT_TESTS looks a wait step apart would wait, but going on as soon
            // as the panels have closed or the logout has gone through.
            const auto bound = closeWaitStep * (CLOSE_WAIT_TESTS - 1);
            ThreadInterrupt::sleepUntil([&] { return !mgr || mgr->allPanelsClosed(); }, bound, CLOSE_LOOK);
            if (isLoggedIn() && authProcessor) authProcessor->logout();
            ThreadInterrupt::sleepUntil([&] { return !isLoggedIn(); }, bound, CLOSE_LOOK);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
    try {
        if (auto mgr = WindowMgr::getInstance()) mgr->disposeAll();
    } catch (...) {
    }
    setDisposed();
}

void GameClient::shutdown() {
    if (auto dispatcher = MessageResponseProcessor::getInstance()) dispatcher->shutdown();
    if (auto router = GameRouterProcessor::getInstance()) {
        router->stopConnectionTimer();
        router->shutdown();
    }
    if (auto games = GameProcessor::getInstance()) games->shutdown();
    if (flashListener) flashListener->shutdown();
    if (auto news = getNewsTicker()) news->shutdown();
    // The request managers wait for work until the client ends.
    if (auto seats = SeatReservationMgr::getInstance()) seats->shutdown();
    if (auto waiting = WaitingListMgr::getInstance()) waiting->shutdown();
    if (ClientEventMgr* bus = ClientEventMgr::getInstance()) bus->shutdown();
    std::shared_ptr<LobbyWindow> lobby;
    {
        std::lock_guard g(lobbyLock);
        lobby = std::move(lobbyWindow);
    }
    if (lobby && !lobby->isDisposed()) lobby->dispose();
    lobby.reset();
    if (idShell) {
        delete idShell;
        idShell = nullptr;
    }
    NotificationMgr::reset();
    if (instanceLock) instanceLock->release();
    if (ImageMgr* images = ImageMgr::getInstance()) images->dispose();
}

void GameClient::joinClosing() {
    if (closingThread) closingThread->join();
}

}  // namespace gaming::client
