// The hub's own boxes and the answers to them.

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientNotificationHub.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationProcessor.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/SystemUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

// Hands the hub out as a shared_ptr whose deleter does nothing, so dropping the last copy leaves
// the hub alive. Each call builds its own control block, which is harmless only because none of
// them deletes.
std::shared_ptr<NotificationResponseListener> GameClient::asListener() {
    // The hub lives until the process ends; boxes never own it.
    return std::shared_ptr<NotificationResponseListener>(static_cast<NotificationResponseListener*>(this),
                                                         [](NotificationResponseListener*) {});
}

// The active window wins and the lobby is the fallback. The result is null when neither exists, so
// a caller that needs a window must check it, as promptLogout does.
std::shared_ptr<Window> GameClient::boxWindow() const {
    if (auto mgr = WindowMgr::getInstance())
        if (auto w = mgr->getActiveWindow()) return w;
    return getLobby();
}

// Prefers the lobby as parent, the reverse of boxWindow, which is asked only when there is no
// lobby. With no window at all the request is logged and dropped, and nobody is logged out.
void GameClient::promptLogout() {
    auto lobby = getLobby();
    std::shared_ptr<Window> window = lobby;
    if (!window) window = boxWindow();
    if (!window) {
        LogMgr::writeToLog("Unable to find active window to display notification on");
        return;
    }
    using C = NotificationConstants;
    // Tested before the login state, so a pending restart shows its OK-only box even to a
    // logged-in player, who gets no Cancel button.
    if (restart.load()) {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00864"), std::string(C::CALLBACK_RESTART),
                               LanguageMgr::text("00865"), C::BUTTONS_OK(), 0, true, 0);
    } else if (isLoggedIn()) {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00105"), std::string(C::CALLBACK_LOGOUT),
                               LanguageMgr::text("00106"), C::BUTTONS_OK_CANCEL(), 1, true, 0);
    } else {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00107"), std::string(C::CALLBACK_LOGOUT),
                               LanguageMgr::text("00108"), C::BUTTONS_OK_CANCEL(), 1, true, 0);
    }
}

// Answers are matched by the callback name the box was opened with, and a box without one is
// ignored. The restart and logout names used by promptLogout match neither branch here.
void GameClient::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    if (!callBack) return;
    using C = NotificationConstants;
    // Any button closes the client here, while the branch below acts only on OK.
    if (*callBack == C::CALLBACK_INVALID_VERSION) {
        closeClient();
    } else if (*callBack == C::CALLBACK_FLASH_ERROR && data.getButton() == C::BUTTON_OK()) {
        // A failed detection is only logged: the restart request and the close below still follow.
        try {
            SystemUtils::detectFlash();
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Error running flash detect", e);
        }
        restartRequired();
        closeClient();
    }
}

// Creates the processor on the first event that finds none, provided the notification hub exists;
// otherwise the event is dropped. The processor gets a raw pointer, so ownership stays with the
// notificationHub member.
void GameClient::processNotificationEvent(const Argument& event) {
    if (!NotificationProcessor::getInstance() && notificationHub)
        NotificationProcessor::init(notificationHub.get());
    if (auto processor = NotificationProcessor::getInstance()) processor->processNotification(&event);
}

void GameClient::showError(const std::string& text) {
    LogMgr::displayError(nullptr, nullptr, text);
}

void GameClient::showMessage(const std::string& text) {
    LogMgr::displayMessage(nullptr, nullptr, text);
}

}  // namespace gaming::client
