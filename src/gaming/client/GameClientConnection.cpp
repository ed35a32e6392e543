// The router connection: its start, where its messages go, and what its signals change.

#include <algorithm>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientNotificationHub.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationProcessor.h"

namespace gaming::client {

namespace {

// A worker is fetching the announcements after a reconnection; a second reconnection meanwhile
// starts no second one.
std::atomic<bool> reloadingAnnouncements{false};

}  // namespace

void GameClient::initSSLProcessor() {
    // A closing client makes no new connection, whatever asks for it (a Retry pressed while
    // the boxes are closed on the way out, say).
    if (closing.load()) {
        LogMgr::writeToLog("Not connecting to the router: the client is closing");
        return;
    }
    try {
        GameRouterProcessor::init(routerHub, routerHostname_, routerPort, this);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to init SSL Processor", e);
    }
}

void GameClient::startSSLProcessor() {
    if (closing.load()) return;
    try {
        if (auto processor = GameRouterProcessor::getInstance()) processor->start();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to start SSL Processor", e);
    }
}

void GameClient::startResponseProcessor() {
    try {
        if (MessageResponseProcessor::init(routerHub, this)) MessageResponseProcessor::getInstance()->start();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to start Response Processor", e);
    }
}

bool GameClient::isConnected() const {
    auto processor = GameRouterProcessor::getInstance();
    return processor && processor->isConnected();
}

void GameClient::wireRouterHub() {
    ClientRouterHub::Destinations d;
    d.initNotificationProcessor = [this] {
        if (notificationHub) NotificationProcessor::init(notificationHub.get());
    };
    d.notification = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = NotificationProcessor::getInstance()) p->processMessage(m);
    };
    d.gameAdmin = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = GameProcessor::getInstance()) p->processGameAdminResponse(m);
    };
    d.authentication = [this](const ClientRouterHub::MessagePtr& m) {
        if (authProcessor) authProcessor->processAuthenticationResponse(m);
    };
    d.cashier = [this](const ClientRouterHub::MessagePtr& m) {
        auto cashier = getCashierFlashPanel();
        if (!cashier) return false;
        cashier->processMessage(m);
        return true;
    };
    d.game = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = GameProcessor::getInstance()) p->processGameMessage(m);
    };
    d.serverTime = [this](const Argument& a) { updateServerTime(a); };
    d.closingMessage = [this](const char* titleKey, const char* callBack, const char* messageKey) {
        LogMgr::displayMessage(boxWindow(), getLobby(), LanguageMgr::text(titleKey), std::string(callBack),
                               LanguageMgr::text(messageKey), NotificationConstants::BUTTONS_OK(), 0, true,
                               0);
    };
    d.sessionCheck = [this](int64_t roundTrip) {
        if (auto lobby = getLobby()) lobby->updateClientTitle();
        if (auto bar = ExtensionBarMgr::getInstance()) {
            // The bar reads 0 ms as "nothing measured yet" and shows no signal; an echo that came
            // back within the same millisecond is the best connection there is, not none.
            bar->setSessionCheckTime(std::max<int64_t>(roundTrip, 1));
            bar->signal();
        }
    };
    routerHub.setDestinations(std::move(d));
    routerHub.setSignalListener([this](ClientRouterHub::ConnectionSignal s) { onConnectionSignal(s); });
}

void GameClient::onConnectionSignal(ClientRouterHub::ConnectionSignal s) {
    using S = ClientRouterHub::ConnectionSignal;
    auto lobby = getLobby();
    reconnecting.store(s == S::Reconnecting);
    switch (s) {
        case S::Connecting:
            if (lobby) lobby->setTitle(LanguageMgr::text("00101") + "...");
            break;
        case S::InitialConnectFailed:
            if (lobby) lobby->setTitle(LanguageMgr::text("00104"));
            break;
        case S::Connected:
            if (lobby) {
                lobby->initLogin();
                lobby->updateClientTitle();
            }
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
            AnnouncementsMgr::setInstance(AnnouncementsMgr::create(this));
            break;
        case S::Disconnected:
            // The router hub has already cleared the login.
            if (auto* bus = ClientEventMgr::getInstance())
                bus->createEvent(ClientEvent(ClientEventType::CLIENT_DISCONNECTED));
            if (lobby) lobby->updateClientTitle();
            break;
        case S::Reconnecting:
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signalBreak();
            if (lobby) lobby->updateClientTitle();
            break;
        case S::Reconnected:
            if (lobby) lobby->updateClientTitle();
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
            if (auto announcements = AnnouncementsMgr::getInstance();
                announcements && !announcements->isLoaded() && !reloadingAnnouncements.exchange(true)) {
                // A game-list server may take its read time-out to answer; the connection thread
                // must not wait for it (keep-alives, the login below), so a worker fetches them
                // and hands them to the lobby when they come.
                std::weak_ptr<LobbyWindow> weakLobby = lobby;
                try {
                    ClientThread::startNew("GameClient (loadAnnouncements)", this,
                                           [announcements, weakLobby] {
                                               struct Done {
                                                   ~Done() { reloadingAnnouncements.store(false); }
                                               } done;
                                               if (announcements->loadAnnouncements())
                                                   if (auto l = weakLobby.lock()) l->sendAnnouncements();
                                           });
                } catch (...) {
                    reloadingAnnouncements.store(false);
                    LogMgr::writeToLog(std::current_exception());
                }
            }
            if (closing.load()) {
                LogMgr::writeToLog("Not logging in again: the client is closing");
            } else if (lobby && lobby->isLobbyInitialised() && authProcessor && user) {
                // A new connection carries no session. An answer to the last login that was
                // handled after the loss was signalled would otherwise leave the hub logged in
                // (or logging in) and the login here would never be sent.
                clearAttemptingLogin();
                setLoggedOut();
                authProcessor->login(*user);
            }
            break;
        case S::MaxRetries: {
            auto window = boxWindow();
            if (!window) {
                LogMgr::writeToLog("Unable to find active window to display notification on");
            } else {
                LogMgr::displayMessage(window, lobby, LanguageMgr::text("00102"),
                                       std::string(NotificationConstants::CALLBACK_CONNECT_FAIL),
                                       LanguageMgr::text("00103"),
                                       NotificationConstants::BUTTONS_RETRY_EXIT(), 0, true, 0);
            }
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signalBreak();
            break;
        }
    }
}

}  // namespace gaming::client
