#include "gaming/client/GameClientUpdateHost.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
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
    if (auto lobby = hub->getLobby()) lobby->signalCheckingForUpdates();
}

void GameClientUpdateHost::signalDownloadingUpdates() {
    if (auto lobby = hub->getLobby()) lobby->setTitle(LanguageMgr::text(UpdateMgr::TITLE_DOWNLOADING));
}

void GameClientUpdateHost::signalRestartRequired() {
    ClientEventMgr::createNewEvent(ClientEventType::CLIENT_RESTART_REQUIRED);
    hub->promptLogout();
}

void GameClientUpdateHost::startMaintenanceMode(int minutes) {
    hub->startMaintenanceMode(minutes);
}

void GameClientUpdateHost::updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name,
                                        int32_t, int32_t) {
    if (totalSize <= 0) return;
    auto lobby = hub->getLobby();
    if (!lobby) return;
    int64_t percent = int64_t{totalReceived} * 100 / totalSize;
    lobby->setTitle(LanguageMgr::text(UpdateMgr::TITLE_DOWNLOADING) + " " + std::to_string(percent) + "% " +
                    name);
}

void GameClientUpdateHost::displayMessage(const std::string& titleKey, const std::string& messageKey,
                                          const std::string& callBack) {
    LogMgr::displayMessage(hub->getLobby(), std::make_shared<UpdateBoxListener>(),
                           LanguageMgr::text(titleKey), callBack, LanguageMgr::text(messageKey),
                           NotificationConstants::BUTTONS_OK(), 0, true, 0);
}

void GameClientUpdateHost::displayError(const std::string& titleKey, const std::string& messageKey,
                                        const std::optional<std::string>& filename) {
    std::string message = LanguageMgr::text(messageKey);
    if (filename) message = StringUtils::replaceAll(message, "%filename%", *filename);
    LogMgr::displayError(hub->getLobby(), nullptr, LanguageMgr::text(titleKey), message);
}

}  // namespace gaming::client
