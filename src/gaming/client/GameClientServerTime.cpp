// The server's time as last received, and the maintenance window read from the client
// properties.

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/RemoteEncryptedProperties.h"

namespace gaming::client {

namespace {
// Guards both values below. Each getter locks separately, so the date and the text from two calls
// may belong to different updates.
std::mutex serverTimeLock;
std::optional<DateUtils::Date> clientServerTime;
std::optional<std::string> clientServerTimeText;
}  // namespace

std::optional<DateUtils::Date> GameClient::getServerTime() {
    std::lock_guard g(serverTimeLock);
    return clientServerTime;
}

std::optional<std::string> GameClient::getServerTimeText() {
    std::lock_guard g(serverTimeLock);
    return clientServerTimeText;
}

// Replaces both values under one lock, and an empty argument clears the earlier value instead of
// keeping it.
void GameClient::setServerTime(const std::optional<DateUtils::Date>& date,
                               const std::optional<std::string>& text) {
    std::lock_guard g(serverTimeLock);
    clientServerTime = date;
    clientServerTimeText = text;
}

// Stores the received text even when it cannot be parsed; the date is then empty. A message
// without text clears both.
void GameClient::updateServerTime(const Argument& argument) {
    const auto& text = argument.getValue1();
    std::optional<DateUtils::Date> date;
    if (text) {
        try {
            date = DateUtils::convertForXML(std::optional<std::string_view>(*text));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    // Stored before the panel is told, because setTime is passed no value. The lock is already
    // released when the panel is called.
    setServerTime(date, text);
    auto lobby = getLobby();
    auto panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    if (panel && panel->initDone()) panel->setTime();
}

// Reloads the client properties on every call, so clientProps must be set and the call can cost a
// load. A failed load is logged and the answer comes from whatever the properties then hold. Only
// the exact text "true" counts; a missing property means no maintenance.
bool GameClient::isInMaintenanceMode() const {
    try {
        clientProps->load(casinoId, environmentId, getPropertiesURL, getPropertiesBackupURL);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred loading client properties", e);
    }
    return getClientProperty("gameclient.maintenanceMode") == "true";
}

// The result is never below 1: a missing or unreadable end time, one already past and one less
// than a minute away all give 1.
int32_t GameClient::maintenanceMinutesRemaining(const std::optional<std::string>& endTime, int64_t now) {
    std::optional<DateUtils::Date> end;
    try {
        if (endTime)
            end = DateUtils::convertServerMaintTimeToLocalTime(std::optional<std::string_view>(*endTime));
    } catch (...) {
    }
    if (!end) return 1;
    // Whole minutes, cut toward zero; far-off ends are held at the largest
    // count rather than wrapping into a negative one.
    int64_t millis = end->time_since_epoch().count() - now;
    // With the end 150000 ms after now this gives 2, and with 59999 ms it gives 0, which the
    // return raises to 1.
    int64_t minutes = millis / 60000;
    // Must come before the cast to 32 bits below.
    if (minutes > INT32_MAX) minutes = INT32_MAX;
    return minutes <= 0 ? 1 : static_cast<int32_t>(minutes);
}

// Uses the properties as they stand, without the reload that isInMaintenanceMode does.
int32_t GameClient::getMaintenanceModeMinutesRemaining() const {
    try {
        return maintenanceMinutesRemaining(getClientProperty("gameclient.maintenanceEndTime"),
                                           DateUtils::nowMillis());
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred determining maintenance mode time remaining", e);
        return 1;
    }
}

void GameClient::startMaintenanceMode(int32_t minutesRemaining) {
    if (auto lobby = getLobby()) lobby->startMaintenanceMode(minutesRemaining);
}

}  // namespace gaming::client
