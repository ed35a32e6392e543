/*
 * Answers the requests of the Flash panels by forwarding them to the client hub, the lobby window,
 * the window manager, the game processor or the extension bar. The hub pointer is used unchecked,
 * so it must stay valid for as long as this object is used. The lobby and the managers are looked
 * up at each call and may be absent; the call then does nothing or gives an empty answer. For
 * message boxes, windowFor turns a raw window pointer into a shared one, and listenerFor wraps a
 * raw listener so that a box can hold it.
 */
#include "gaming/client/GameClientFlashHub.h"

#include <QDialog>
#include <QUrl>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

int32_t GameClientFlashHub::getFlashPort() const {
    return hub->getFlashPort();
}

std::string GameClientFlashHub::getMovieQuality() const {
    return hub->getMovieQuality();
}

bool GameClientFlashHub::isLobbyMute() const {
    return hub->isLobbyMute();
}

bool GameClientFlashHub::isGameMute() const {
    return hub->isGameMute();
}

std::string GameClientFlashHub::getToken() const {
    return hub->getToken();
}

int64_t GameClientFlashHub::getSessionId() const {
    return hub->getSessionID();
}

std::optional<std::string> GameClientFlashHub::getClientProperty(const std::string& name) const {
    return hub->getClientProperty(name);
}

void GameClientFlashHub::promptLogout() {
    hub->promptLogout();
}

void GameClientFlashHub::sendMessageToRouter(std::shared_ptr<Message> message) {
    hub->sendMessageToRouter(std::move(message));
}

// The hub is the listener, so the answer goes to it and not to the panel that failed. The
// exception is not used: the box shows fixed language texts.
void GameClientFlashHub::handleFlashException(FlashWindow* window, const std::exception&) {
    // OK runs the player detector (the hub's answer to "flashError"); Cancel
    // leaves the panel without a movie.
    LogMgr::displayMessage(windowFor(window), hub->asListener(), LanguageMgr::text("00301"),
                           std::string(NotificationConstants::CALLBACK_FLASH_ERROR),
                           LanguageMgr::text("00302"), NotificationConstants::BUTTONS_OK_CANCEL(), 0, true,
                           0);
}

void GameClientFlashHub::runAsAsync(std::shared_ptr<ClientRunnable> task) {
    GameClient::runAsAsync(std::move(task));
}

std::shared_ptr<FlashPanel> GameClientFlashHub::getLobbyFlashPanel() {
    auto lobby = hub->getLobby();
    return lobby ? lobby->getLobbyFlashPanel() : nullptr;
}

std::shared_ptr<FlashPanel> GameClientFlashHub::getCashierFlashPanel() {
    auto lobby = hub->getLobby();
    return lobby ? lobby->getCashierFlashPanel() : nullptr;
}

std::shared_ptr<FlashPanel> GameClientFlashHub::getLoginFlashPanel() {
    auto lobby = hub->getLobby();
    return lobby ? lobby->getLoginFlashPanel() : nullptr;
}

std::shared_ptr<FlashPanel> GameClientFlashHub::findFlashPanel(int64_t id) {
    auto mgr = WindowMgr::getInstance();
    return mgr ? mgr->findFlashPanel(id) : nullptr;
}

std::shared_ptr<FlashPanel> GameClientFlashHub::getExtensionBarFlashPanel(int64_t windowId) {
    auto mgr = WindowMgr::getInstance();
    // Two lookups can fail here, the manager and the window with this id; either one gives a null
    // panel.
    auto window = mgr ? mgr->getWindow(windowId) : nullptr;
    return window ? window->getExtensionBarFlashPanel() : nullptr;
}

FlashWindow* GameClientFlashHub::getActiveWindow() {
    auto mgr = WindowMgr::getInstance();
    // The caller gets a plain pointer with no share in the window, so it must not be kept beyond
    // the immediate use.
    return mgr ? mgr->getActiveWindow().get() : nullptr;
}

void GameClientFlashHub::displayLobby(const std::optional<std::string>& name) {
    if (auto mgr = WindowMgr::getInstance()) mgr->displayLobby(name);
}

void GameClientFlashHub::displayCashier(const std::optional<std::string>& name) {
    if (auto mgr = WindowMgr::getInstance()) mgr->displayCashier(name);
}

void GameClientFlashHub::displayLobbyOptions(int tab) {
    // Copied to a local so that the task captures the client itself and not this adapter. The
    // client must still exist when the task runs.
    GameClient* client = hub;
    GameClient::runAsAsync("Lobby displayLobbyOptions", [client, tab] {
        try {
            LobbyOptionsWindow::display(*client, tab);
        } catch (const std::exception& e) {
            // Handled inside the task, so a failure to open the options is logged and shown to the
            // user in an error box that has no window or listener of its own.
            LogMgr::writeToLog(e);
            LogMgr::displayError(nullptr, nullptr, LanguageMgr::text("00400"));
        }
    });
}

std::optional<std::string> GameClientFlashHub::getNewsList(bool gameNews) {
    auto ticker = hub->getNewsTicker();
    // No ticker gives nullopt, which a caller can tell apart from a list that is merely empty.
    if (!ticker) return std::nullopt;
    return ticker->getNewsList(gameNews);
}

// Reads the game volume and mute flag out of an options event. An event that carries no options,
// or options without a lobby part, gives nullopt, so the caller can leave its sound as it is.
std::optional<FlashSoundOptions> GameClientFlashHub::soundOptionsOf(const ClientEvent& event) {
    std::shared_ptr<const ClientOptionsData> options;
    // The event may carry a pointer to mutable or to const options. These are two distinct types,
    // so both are tried, and the result is held as const either way.
    if (auto* p = event.dataAs<std::shared_ptr<ClientOptionsData>>()) options = *p;
    if (auto* p = event.dataAs<std::shared_ptr<const ClientOptionsData>>()) options = *p;
    auto lobby = options ? options->getLobbyOptions() : nullptr;
    if (!lobby) return std::nullopt;
    return FlashSoundOptions{lobby->getGameVolume(), lobby->getGameMute()};
}

void GameClientFlashHub::openURL(const std::string& url) {
    // Every address the client opens goes the lobby window's one road, which
    // checks it.
    if (auto lobby = hub->getLobby()) lobby->openURL(url);
}

void GameClientFlashHub::closeContainerAsync(int64_t panelId) {
    if (auto mgr = WindowMgr::getInstance()) mgr->closeContainerAsync(panelId);
}

// Finds the shared pointer behind a raw window pointer by searching the manager's windows. A null
// or unknown pointer falls back on the active window, so a box may appear over another window than
// the one named. The result is null without a manager, and also when no window is active.
std::shared_ptr<Window> GameClientFlashHub::windowFor(FlashWindow* window) const {
    auto mgr = WindowMgr::getInstance();
    if (!mgr) return nullptr;
    if (window) {
        // Compared as FlashWindow pointers, since that base part may lie at a different address
        // from the whole Window.
        for (const auto& w : mgr->getWindows())
            if (static_cast<FlashWindow*>(w.get()) == window) return w;
    }
    return mgr->getActiveWindow();
}

std::shared_ptr<NotificationResponseListener> GameClientFlashHub::listenerFor(
    NotificationResponseListener* listener) const {
    // Null stays null, so the caller can still tell that nobody waits for the answer.
    if (!listener) return nullptr;
    // A table's panel goes with its table, which can close under the box it asked: the box
    // answers it only while it lives.
    if (auto* panel = dynamic_cast<FlashPanel*>(listener)) {
        // This is empty when no shared_ptr owns the panel; such a panel gets the plain wrapper
        // below, which does not watch its lifetime.
        std::weak_ptr<const void> owner = panel->weak_from_this();
        if (!owner.expired()) return NotificationResponseListener::whileAlive(std::move(owner), listener);
    }
    // Anything else that asks stays until the client ends, and the box holds no ownership of it.
    return std::shared_ptr<NotificationResponseListener>(listener, [](NotificationResponseListener*) {});
}

// Returns false when there is no window to show the box on. True means only that the box was
// requested; the user's answer comes through the listener.
bool GameClientFlashHub::displayMessage(FlashWindow* window, const std::string& titleKey,
                                        const std::string& message,
                                        const std::optional<std::string>& callBack, bool okCancel,
                                        NotificationResponseListener* listener, bool modal) {
    auto w = windowFor(window);
    if (!w) return false;
    using C = NotificationConstants;
    // The title is a key looked up in the language texts, while the message is shown as given and
    // must already be translated.
    LogMgr::displayMessage(w, listenerFor(listener), LanguageMgr::text(titleKey), callBack, message,
                           okCancel ? C::BUTTONS_OK_CANCEL() : C::BUTTONS_OK(), 0, modal, 0);
    return true;
}

void GameClientFlashHub::displayError(FlashWindow* window, const std::string& titleKey,
                                      const std::string& callBack, const std::string& message,
                                      NotificationResponseListener* listener) {
    // Without a listener the hub takes the answer, unlike in displayMessage, where a null listener
    // is passed on as null.
    auto l = listener ? listenerFor(listener) : hub->asListener();
    // A null window does not stop the error: it is passed on, where displayMessage would have
    // returned false.
    LogMgr::displayError(windowFor(window), l, LanguageMgr::text(titleKey), callBack, message);
}

bool GameClientFlashHub::displayLobbyMessage(const std::string& titleKey, const std::string& message) {
    auto lobby = hub->getLobby();
    if (!lobby) return false;
    // Given no listener and no callback name, so this box only informs.
    LogMgr::displayMessage(lobby, nullptr, LanguageMgr::text(titleKey), message);
    return true;
}

// ---- Game processor and extension bar ----

void GameClientFlashHub::sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                                          std::optional<ArgumentCodeEnum> currentState) {
    if (auto games = GameProcessor::getInstance())
        games->sendUpdatePlayer(instanceId, serverId, watching, currentState);
}

void GameClientFlashHub::leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                         bool realMoney) {
    if (auto games = GameProcessor::getInstance()) games->leaveGameSilent(panel, instanceId, realMoney);
}

void GameClientFlashHub::leaveLobbyGame(int64_t instanceId) {
    auto lobby = hub->getLobby();
    // The lobby panel is reached through its LobbyGameActions interface by a run-time cast. With
    // no lobby, no panel, or a panel lacking that interface, the result is null and the request is
    // dropped.
    auto panel = std::dynamic_pointer_cast<LobbyGameActions>(lobby ? lobby->getLobbyFlashPanel() : nullptr);
    if (panel) panel->leaveGame(instanceId);
}

void GameClientFlashHub::attentionExtension(Extension& extension, bool attention) {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->attentionExtension(extension, attention);
}

}  // namespace gaming::client
