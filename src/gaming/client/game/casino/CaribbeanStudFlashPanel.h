#pragma once

#include <optional>
#include <string>

#include "gaming/client/game/casino/CaribbeanStudGameData.h"
#include "gaming/client/game/casino/CasinoRecordPanel.h"

namespace gaming::client {

// A Caribbean stud table: the player antes with or without the jackpot side bet, sees a hand
// against the dealer's face card, then bets or folds; the server settles the hand, the
// dealer's qualification and the jackpot, whose balance it announces to every table.
class CaribbeanStudFlashPanel : public CasinoRecordPanel<CaribbeanStudGameData> {
public:
    static constexpr const char* MOVIE_FILE = "extension/caribbean.dat";
    static constexpr const char* BAD_DESCRIPTION = "Bad Description";

    CaribbeanStudFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                            int64_t instanceId, int32_t serverId, const GameType* gameType, int windowMode,
                            int layoutMode);

    // The description of a hand: "Bad Description" for a source of fewer than two fields.
    static std::string handDescription(const std::optional<std::string>& source);

protected:
    FlashData decodeAction(const std::string& text) const override;
    void updateGameAttributesFromServerMsg(const Message& message) override;
    void processGameSuccess(const Message& message) override;
    bool processOtherServerMessage(const std::shared_ptr<Message>& message) override;
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override;

private:
    void updatePlayer();
    void queuePaytables();
    void queueAnteDetails();
    void queueDeal();
    void queueBet();
    void queueFold();
};

}  // namespace gaming::client
