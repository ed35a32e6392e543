#include "gaming/client/lobby/reservation/SeatReservedWindow.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

std::string SeatReservedWindow::describe(const GameType* gameType, const std::string& limitText,
                                         const std::optional<Decimal>& minStake, bool realMoney) {
    std::string text;
    auto append = [&text](const std::string& part) {
        if (part.empty()) return;
        if (!text.empty()) text += ' ';
        text += part;
    };
    if (const GameStakesType* limit = GameStakesType::fromLimitType(limitText)) {
        append(limit->getText());
    } else if (auto byKey = GameStakesType::textFromKey(limitText)) {
        append(*byKey);
    }
    if (gameType) append(gameType->getGameTypeName());
    if (minStake) append((realMoney ? "$" : "") + NumberUtils::removeZeroDecimals(*minStake).toString());
    return text;
}

NotificationResponseListenerData SeatReservedWindow::open(
    const std::string& callBack, const std::string& gameName, const GameType* gameType,
    const std::string& limitText, const std::optional<Decimal>& minStake, bool realMoney) {
    using NC = NotificationConstants;
    NotificationButtons buttons{{NC::ID_TAKE_SEAT, NC::BUTTON_TAKE_SEAT()},
                                {NC::ID_CANCEL, NC::BUTTON_CANCEL()}};
    // Deletes itself once answered; closing it lets the seat go (Cancel).
    auto* box =
        new NotificationWindow(parentShell, gameName, describe(gameType, limitText, minStake, realMoney),
                               buttons, {callBack}, nullptr, std::nullopt, 1, true, 0);
    // Traced so that a run without a screen shows which seat was offered.
    LogMgr::writeToLog("Seat reserved prompt opened: " + gameName);
    NotificationResponseListenerData answer = box->runModal();
    if (!answer.getCallBack()) answer.setCallBack(callBack);
    return answer;
}

}  // namespace gaming::client
