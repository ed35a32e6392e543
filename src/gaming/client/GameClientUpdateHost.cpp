/*
 * Passes the update worker's requests on to the hub and its lobby window. Plain requests go
 * straight to the hub, while progress signals go to the lobby and are dropped when there is none.
 * The checking notice is opened and closed by tasks given to GameClient::runAsAsync, which share
 * one window holder. Message boxes take text keys, look them up through LanguageMgr and, where a
 * callback word is given, send the user's answer back to UpdateMgr through a listener.
 */
#include "gaming/client/GameClientUpdateHost.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {
// Hands the box's answer to the update worker with its callback word.
class UpdateBoxListener : public NotificationResponseListener {
public:
    void buttonPressed(NotificationResponseListenerData& data) override {
        // With no update manager the answer is dropped; a box without a callback word reports an
        // empty one.
        if (auto mgr = UpdateMgr::getInstance()) mgr->buttonPressed(data.getCallBack().value_or(""));
    }
};
}  // namespace

bool GameClientUpdateHost::isInMaintenanceMode() {
    return hub->isInMaintenanceMode();
}

int GameClientUpdateHost::getMaintenanceModeMinutesRemaining() {
    return hub->getMaintenanceModeMinutesRemaining();
}

void GameClientUpdateHost::startSSLProcessor() {
    startTrace("update checked");
    hub->startSSLProcessor();
}

void GameClientUpdateHost::restartRequired() {
    hub->restartRequired();
}

void GameClientUpdateHost::clearRestartRequired() {
    hub->clearRestartRequired();
}

void GameClientUpdateHost::closeClient() {
    hub->closeClient();
}

void GameClientUpdateHost::writeExceptionFile(std::exception_ptr e) {
    GameClient::writeExceptionFile(e);
}

void GameClientUpdateHost::signalCheckingForUpdates() {
    startTrace("update check");
    // The lobby pointer is fetched anew for each signal and kept for the length of the call, so a
    // missing lobby costs the signal and nothing else.
    if (auto lobby = hub->getLobby()) lobby->signalCheckingForUpdates();
}

void GameClientUpdateHost::runAsAsync(std::shared_ptr<ClientRunnable> task) {
    GameClient::runAsAsync(std::move(task));
}

void GameClientUpdateHost::signalDownloadingUpdates() {
    if (auto lobby = hub->getLobby()) lobby->signalDownloadingUpdates();
}

void GameClientUpdateHost::signalRestartRequired() {
    if (auto lobby = hub->getLobby()) lobby->signalRestartRequired();
}

void GameClientUpdateHost::startMaintenanceMode(int minutes) {
    hub->startMaintenanceMode(minutes);
}

void GameClientUpdateHost::updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name,
                                        int32_t size, int32_t received) {
    if (auto lobby = hub->getLobby()) lobby->updateStatus(totalSize, totalReceived, name, size, received);
}

void GameClientUpdateHost::hideJoining() {
    hub->clearJoining();
}

// The worker knows a resource by its identifier and the lobby movie knows games, so the identifier
// is first turned back into a game type. The first type that requires the resource is taken, and
// an identifier that belongs to no game ends the call without a log entry.
void GameClientUpdateHost::sendFinishedDownloadingResourceToMovie(const std::string& identifier) {
    const GameType* game = nullptr;
    for (const GameType* type : GameType::values()) {
        auto name = type->getRequiredResourceName();
        if (name && *name == identifier) {
            game = type;
            break;
        }
    }
    if (!game) return;
    auto lobby = hub->getLobby();
    // The cast gives null for a missing lobby, a missing panel and a panel that does not implement
    // LobbyGameActions, so the three cases share the log line below.
    auto actions = std::dynamic_pointer_cast<LobbyGameActions>(lobby ? lobby->getLobbyFlashPanel() : nullptr);
    if (actions) {
        actions->sendFinishedDownloadingResourceToMovie(*game);
    } else {
        LogMgr::writeToLog("No lobby panel to end the downloading of " + identifier);
    }
}

// The holder exists from the start but is empty; the window itself waits for the first
// showUpdatingDialog, which has a shell to put it on.
GameClientUpdateHost::GameClientUpdateHost(GameClient* hub)
    : hub(hub), updatingWindow(std::make_shared<UpdatingWindow>()) {}

GameClientUpdateHost::~GameClientUpdateHost() = default;

// Defined here because the header only declares JoiningWindow, and the unique_ptr needs the full
// type to destroy it.
GameClientUpdateHost::UpdatingWindow::UpdatingWindow() = default;
GameClientUpdateHost::UpdatingWindow::~UpdatingWindow() = default;

// The task captures the holder and the hub instead of this object, so it may run after the host is
// gone. The hub is a plain pointer and must outlive the task.
void GameClientUpdateHost::showUpdatingDialog() {
    std::shared_ptr<UpdatingWindow> state = updatingWindow;
    GameClient* client = hub;
    GameClient::runAsAsync("Lobby showJoining", [state, client] {
        try {
            auto lobby = client->getLobby();
            QWidget* shell = lobby ? lobby->getShell() : nullptr;
            // Without a lobby shell there is nothing to place the notice over, so the request ends
            // quietly.
            if (!shell) return;
            // The window is made once; clearUpdatingDialog closes it but leaves it in the holder,
            // and the next call opens the same one again.
            if (!state->window)
                state->window = std::make_unique<JoiningWindow>(shell, JoiningWindow::CHECK_UPDATES_WINDOW);
            state->window->open(client);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            LogMgr::displayError(client->getLobby(), nullptr, LanguageMgr::text("00374"));
            // The failure may have come from open, after the window was made, so it is closed
            // here; if making it failed, the pointer is still null.
            if (state->window) state->window->close();
        }
    });
}

void GameClientUpdateHost::clearUpdatingDialog() {
    std::shared_ptr<UpdatingWindow> state = updatingWindow;
    GameClient::runAsAsync("Lobby hideJoining", [state] {
        try {
            // The window is null when no notice was ever made, and then there is nothing to close.
            if (state->window) state->window->close();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void GameClientUpdateHost::displayMessage(const std::string& titleKey, const std::string& messageKey,
                                          const std::string& callBack) {
    std::shared_ptr<NotificationResponseListener> listener;
    // An empty callback word means nobody waits for the answer, so the box gets no listener and
    // UpdateMgr hears nothing of the button.
    if (!callBack.empty()) listener = std::make_shared<UpdateBoxListener>();
    LogMgr::displayMessage(hub->getLobby(), listener, LanguageMgr::text(titleKey), callBack,
                           LanguageMgr::text(messageKey), NotificationConstants::BUTTONS_OK(), 0, true, 0);
}

// Both keys are looked up first and the file name is put in afterwards: with "a.dat" each
// %filename% in the text becomes a.dat.
void GameClientUpdateHost::displayError(const std::string& titleKey, const std::string& messageKey,
                                        const std::optional<std::string>& filename) {
    // A failure that names no file still shows no raw placeholder.
    std::string message =
        StringUtils::replaceAll(LanguageMgr::text(messageKey), "%filename%", filename.value_or("UNKNOWN"));
    LogMgr::displayError(hub->getLobby(), nullptr, LanguageMgr::text(titleKey), message);
}

}  // namespace gaming::client
