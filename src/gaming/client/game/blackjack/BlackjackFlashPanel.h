#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/blackjack/BlackjackAutoPlay.h"
#include "gaming/client/game/blackjack/BlackjackPlayerStore.h"
#include "gaming/client/game/blackjack/BlackjackRound.h"
#include "gaming/client/game/casino/BlackjackGameData.h"
#include "gaming/client/game/casino/CasinoFlashPanel.h"

namespace gaming::client {

class GameType;

// The blackjack table: single-player blackjack against the house, on the shared casino panel.
// It turns the movie's actions into requests to the game server, keeps the round as the server
// last told it and tells the movie what to show; it also hands the movie the player's autoplay
// options and strategy table and marks the deals made in autoplay.
//
// Beyond the shared panel: the default and stored strategy tables follow the help address when
// the movie starts, a successful answer is shown by the round's own rules, refusals go to the
// movie as "game error" texts, the autoplay "system state" texts are the table's, a lagging
// movie is rebuilt from the server's state, and a broken movie link is told to the player.
class BlackjackFlashPanel : public CasinoFlashPanel {
public:
    static constexpr const char* MOVIE_FILE = FlashConstants::BLACKJACK_MOVIE;
    // The one copy of the built-in strategy table.
    static const std::string& DEFAULT_AUTOPLAY_STRATEGY() { return BlackjackAutoPlay::defaultStrategy(); }

    // `store` keeps the player's autoplay values; none keeps nothing.
    BlackjackFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino,
                        std::shared_ptr<BlackjackPlayerStore> store, FlashWindow* window, int64_t instanceID,
                        int32_t serverID, const GameType* gameType, int windowMode, int layoutMode);

    // --- FlashPanel.
    bool isGroupMember(int32_t gameTypeId) const override;
    void onSocketBroken() override;
    void handleEvent(const ClientEvent& event) override;
    void dispose() override;
    // A lagging movie is rebuilt from the server's state of the table.
    bool requestsStateOnLag() const override { return true; }  // replays the server's state

    // --- Requests.
    void joinGame(const std::optional<Decimal>& buyIn, const std::optional<std::string>& password);
    void rebuy(const std::optional<Decimal>& amount);
    void withdraw(const std::optional<Decimal>& amount);
    void deal(const std::optional<Decimal>& bet, bool jackpot, const std::optional<Decimal>& bonus);
    void doubleDown(const std::optional<Decimal>& bet);
    void insure(bool take, const std::optional<Decimal>& amount);

    // --- Autoplay.
    void autoPlayStart() { autoPlay.start(); }
    void autoPlayStop() { autoPlay.stop(); }
    bool isAutoPlay() const { return autoPlay.isAutoPlay(); }
    bool isAutoplayStrategySent() const { return autoPlay.isStrategySent(); }

    // --- The round, for the tests.
    std::optional<std::string> getInitialBet() const;
    std::optional<ArgumentCodeEnum> getRoundStateCode() const;

protected:
    CasinoGameData& gameData() override { return record; }
    const CasinoGameData& gameData() const override { return record; }
    void updateGameAttributesFromServerMsg(const Message& message) override;
    void processGameSuccess(const Message& message) override;
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override;
    void queueFirstTexts() override;
    void startAfterMovieLoaded(const std::shared_ptr<Message>& first) override;
    const MovieTextShape& fieldsText() const override { return MovieTexts::BLACKJACK_FIELDS; }
    // The balance as the server wrote it ("1,234.50"): the cashier shows it as sent.
    std::optional<std::string> gameBalanceText() const override { return balanceAsSent; }
    bool processOtherMovieText(const std::string& text) override;
    bool processOtherServerMessage(const std::shared_ptr<Message>& message) override;
    void processSuccessResponseFromServer(const std::shared_ptr<Message>& message) override;
    void processFailureResponseFromServer(const Message& message) override;

private:
    using Text = std::optional<std::string>;
    // The last PLAYER_BALANCE as the server sent it (recordLock held).
    Text balanceAsSent;

    // A refusal told to the player and the movie (a NOTIFY or a RESPONSE).
    void processGameResponse(const Message& message);
    Text storedStrategy() const;

    const std::shared_ptr<BlackjackPlayerStore> store;
    // The record the shared panel reads (money type, state, balance, limits) and the round the
    // movie is shown; both under recordLock.
    BlackjackGameData record;
    BlackjackRound round;
    BlackjackAutoPlay autoPlay;
    // The opening answer is applied as the table's first status (a reopened table replays).
    std::atomic<bool> firstStatusPending{false};
};

}  // namespace gaming::client
