#include "gaming/client/lobby/LobbyWindow.h"

#include <QStackedLayout>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/window/WindowShellAdapter.h"

namespace gaming::client {

std::shared_ptr<LobbyWindow> LobbyWindow::create(GameClient* hub, FlashHub* flashHub,
                                                 AuthenticationHub* authHub, NotificationHub* notificationHub,
                                                 int width, int height) {
    auto window = std::make_shared<LobbyWindow>(hub, width, height);
    WindowShellAdapter::install(window.get());
    if (auto mgr = WindowMgr::getInstance()) mgr->addWindow(window);
    if (flashHub && authHub) window->createLoginPanel(flashHub, authHub);
    if (notificationHub) NotificationMgr::init(notificationHub, window->getShell());
    return window;
}

LobbyWindow::LobbyWindow(GameClient* hub, int width, int height)
    : Window(hub, WINDOW_ID, "LobbyWindow"), hub(hub), shell(new QWidget(nullptr, Qt::Window)) {
    shell->setObjectName("LobbyWindow");
    // A termination request leaves this window to the client's own closing.
    shell->setProperty(ClientApplication::CLOSES_CLIENT_PROPERTY, true);
    stack = new QStackedLayout(shell);
    loginContainer = new QWidget(shell);
    loginContainer->setObjectName("loginContainer");
    gameContainer = new QWidget(shell);
    gameContainer->setObjectName("gameContainer");
    stack->addWidget(loginContainer);
    stack->addWidget(gameContainer);
    if (width > 0 && height > 0) shell->resize(width * 3 / 4, height * 3 / 4);
    shell->setWindowTitle(QString::fromStdString(Casino::getRoomName()));
}

LobbyWindow::~LobbyWindow() {
    if (shell) shell->deleteLater();
}

void LobbyWindow::createLoginPanel(FlashHub* flashHub, AuthenticationHub* authHub) {
    try {
        login = LoginFlashPanel::create(flashHub, authHub, this, loginContainer.data());
        if (login) {
            addFlashPanel(login->getId(), login);
            setInFocusPanel(login);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::shared_ptr<LoginFlashPanel> LobbyWindow::getLoginFlashPanel() const {
    return login;
}

void LobbyWindow::open() {
    if (disposed.load()) return;
    Window::open();
}

void LobbyWindow::dispose() {
    if (disposed.exchange(true)) return;
    unregisterListener();
    if (login) {
        try {
            login->dispose();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    if (shell) {
        shell->hide();
        shell->deleteLater();
    }
}

void LobbyWindow::initLogin() {
    std::weak_ptr<Window> self = weak_from_this();
    GameClient::runAsAsync("LobbyWindow initLogin", [self] {
        auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
        if (!w || !w->login) return;
        try {
            w->login->init();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void LobbyWindow::loadLobby() {
    std::weak_ptr<Window> self = weak_from_this();
    try {
        GameClient::runAsAsync("LobbyWindow loadLobby", [self] {
            auto w = std::static_pointer_cast<LobbyWindow>(self.lock());
            if (!w || w->disposed.load()) return;
            // The lobby's own movies come with the lobby; until then the
            // window leaves the login movie for the lobby's place.
            if (w->stack && w->gameContainer) w->stack->setCurrentWidget(w->gameContainer);
            w->lobbyInitialised.store(true);
            w->updateClientTitle();
        });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void LobbyWindow::updateClientTitle() {
    std::string title = Casino::getRoomName();
    if (hub) {
        if (hub->isLoggedIn()) {
            auto user = hub->getUser();
            auto nick = user ? user->getNickName() : std::nullopt;
            if (nick && !nick->empty()) title += " - " + *nick;
        } else if (!hub->isConnected()) {
            title += " - " + LanguageMgr::text("00104");
        }
    }
    setTitle(title);
}

void LobbyWindow::signalCheckingForUpdates() {
    if (login && !login->isDisposed()) login->sendStateInit(true);
}

void LobbyWindow::startMaintenanceMode(int minutes) {
    if (login) login->addMessageToList("game state maintenance " + std::to_string(minutes), false);
}

void LobbyWindow::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    if (!callBack || !hub) return;
    const std::string button = data.getButton().value_or("");
    using C = NotificationConstants;
    if (*callBack == C::CALLBACK_CONNECT_FAIL) {
        if (button == C::BUTTON_RETRY()) {
            hub->initSSLProcessor();
            hub->startSSLProcessor();
        } else {
            hub->closeClient();
        }
    } else if (*callBack == C::CALLBACK_LOGOUT) {
        if (button == C::BUTTON_OK()) hub->closeClient();
    } else if (*callBack == C::CALLBACK_RESTART || *callBack == C::CALLBACK_INVALID_VERSION ||
               *callBack == C::CALLBACK_INVALID_SESSION_ID) {
        hub->closeClient();
    }
}

void LobbyWindow::closeGameContainer(int64_t id) {
    removeFlashPanel(id);
}

int LobbyWindow::getGameContainerInUseCount() {
    int n = 0;
    for (const auto& p : getFlashPanels())
        if (p && p->getId() >= 0) ++n;
    return n;
}

QWidget* LobbyWindow::getNewGameContainer(int64_t) {
    return gameContainer.data();
}

bool LobbyWindow::isCurrentlyDisplayedPanel(int64_t id) {
    auto focus = getInFocusPanel();
    return focus && focus->getId() == id;
}

void LobbyWindow::onActive(bool active) {
    setActive(active);
    for (const auto& p : getFlashPanels())
        if (p) p->onTop(active);
}

bool LobbyWindow::promptWindowClose() {
    if (hub) hub->promptLogout();
    return false;
}

void LobbyWindow::setActiveFlashPanel(int64_t id) {
    if (auto panel = getFlashPanel(id)) setInFocusPanel(panel);
}

}  // namespace gaming::client
