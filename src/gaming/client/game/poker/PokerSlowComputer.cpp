// The table notices a computer too slow for the movie's animations: the movie took longer to
// take the delay probe than the animations may hold it up, long enough after the table was last
// brought up to date that the wait is the computer's and not the table's own start.
#include <memory>

#include "gaming/client/GameClient.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"

namespace gaming::client {

namespace {

// A table just opened, joined or brought up to date is busy drawing itself: a slow probe then
// says nothing about the computer.
constexpr int64_t SETTLING_TIME_MS = 20000;

}  // namespace

void PokerFlashPanel::setClockForTesting(std::function<int64_t()> testClock) {
    clock = std::move(testClock);
    lastTimeUpdated = now();
}

void PokerFlashPanel::checkSlowComputer(int64_t probeSentAt) {
    if (probeSentAt <= 0 || !client) return;
    std::shared_ptr<ClientOptionsData> options = client->getOptionsData();
    if (!options || options->isSupportSlowPC()) return;
    const int64_t at = now();
    if (at - lastTimeUpdated <= SETTLING_TIME_MS) return;
    if (at - probeSentAt <= client->getAnimationDisableDelay()) return;
    setSupportSlowPC(true, false);
    const std::string text = StringUtils::replaceAll(LanguageMgr::text(LanguageConstants::MSG_00403),
                                                     std::string_view(LanguageConstants::PARAM_NEW_LINE),
                                                     std::string_view(LanguageConstants::NEWLINE));
    const auto url = client->getClientProperty("url.notification.performance");
    // The box goes over the table's window, which only the UI thread may look at: this runs on the
    // panel's worker.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("PokerFlashPanel slowComputerNotice", [weak, text, url] {
        auto self = std::static_pointer_cast<PokerFlashPanel>(weak.lock());
        if (!self) return;
        auto* window = dynamic_cast<Window*>(self->getWindow());
        LogMgr::displayNotification(window ? window->weak_from_this().lock() : nullptr, self, std::nullopt,
                                    text, url, std::string(NotificationConstants::BUTTON_OK_MOREINFO),
                                    std::nullopt);
    }));
}

void PokerFlashPanel::openPerformancePage(NotificationResponseListenerData& data) {
    const bool moreInfo = data.getButtonId() ? *data.getButtonId() == NotificationConstants::ID_MOREINFO
                                             : data.getButton() == NotificationConstants::BUTTON_MOREINFO();
    if (!moreInfo) return;
    // The lobby window checks the address before its movie opens it.
    if (auto lobby = client ? client->getLobby() : nullptr) lobby->openURL(data.getUrl());
}

}  // namespace gaming::client
