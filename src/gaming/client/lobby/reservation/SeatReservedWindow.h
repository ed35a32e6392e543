#pragma once

#include <optional>
#include <string>

#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/Decimal.h"

class QWidget;

namespace gaming::client {

class GameType;

// The offer of a seat that has come free at a table whose waiting list the
// player is on: a modal box over the given shell naming the game, with the
// buttons to take the seat or let it go.
class SeatReservedWindow {
public:
    explicit SeatReservedWindow(QWidget* parentShell) : parentShell(parentShell) {}

    // Runs the box until the player answers (UI thread) and returns the answer, whose callback
    // is the one given.
    NotificationResponseListenerData open(const std::string& callBack, const std::string& gameName,
                                          const GameType* gameType, const std::string& limitText,
                                          const std::optional<Decimal>& minStake, bool realMoney);

    // The box's text: the kind of game, its limit and its stakes.
    static std::string describe(const GameType* gameType, const std::string& limitText,
                                const std::optional<Decimal>& minStake, bool realMoney);

private:
    QWidget* parentShell;
};

}  // namespace gaming::client
