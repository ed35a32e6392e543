#pragma once

#include <optional>
#include <string>

#include "gaming/client/game/casino/CasinoRecordPanel.h"
#include "gaming/client/game/casino/VideoPokerGameData.h"

namespace gaming::client {

// A video poker machine (jacks or better, joker poker, deuces wild): the player buys in,
// deals with a coin value and a number of coins, holds cards and redeals, may double up a
// win against the dealer's card or collect it, deposits more and cashes out.
class VideoPokerFlashPanel : public CasinoRecordPanel<VideoPokerGameData> {
public:
    static constexpr const char* MOVIE_FILE = "extension/videopoker.dat";

    VideoPokerFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                         int64_t instanceId, int32_t serverId, const GameType* gameType, int windowMode,
                         int layoutMode);

    // Rows of the server's paytable ("<key>,...|<key>,...") grouped by key: rows of one key
    // joined by "|", groups by "#".
    static std::string reformatPaytable(const std::string& paytable);

protected:
    void updateGameAttributesFromServerMsg(const Message& message) override;
    void processGameSuccess(const Message& message) override;
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override;

private:
    void updatePlayer();
    void queueConstraints();
    void queuePaytable();
    void queueCurrentBet();
    void queueDeal();
    void queueRedeal();
    void queueWinnings();
    void queueWinningResultTypes();
    void queueDoubleUpDealerCard();
    void queueDoubleUpRedealtHand();
};

}  // namespace gaming::client
