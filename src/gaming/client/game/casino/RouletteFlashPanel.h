#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/game/casino/CasinoRecordPanel.h"
#include "gaming/client/game/casino/RouletteGameData.h"

namespace gaming::client {

// A roulette table: the player buys in, places bets on the movie's table and spins; the server
// settles the bets and reports the spin, the winnings, the bets that won and lost and the
// table's spin history.
class RouletteFlashPanel : public CasinoRecordPanel<RouletteGameData> {
public:
    static constexpr const char* MOVIE_FILE = "extension/roulette.dat";

    // One bet of a spin.
    struct RouletteBet {
        Decimal betAmount;
        ArgumentCodeEnum betType;
        std::optional<std::string> selections;
    };
    // A spin as the movie asks for it: the total and the bets.
    struct Spin {
        Decimal total;
        std::vector<RouletteBet> bets;
    };

    RouletteFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                       int64_t instanceId, int32_t serverId, const GameType* gameType, int windowMode,
                       int layoutMode);

    // The nineteen kinds of bet the table takes.
    static bool isRouletteBetType(ArgumentCodeEnum code);
    // "<total> <amount>,<type>[,<selections>] ..."; none when a bet is short, its amount no
    // number, or its type not one of the nineteen kinds: such a spin is not sent at all.
    static std::optional<Spin> parseSpin(const std::optional<std::string>& param);
    // The words of a movie action: the third word is the title, the parameter the text after
    // the title and the one character that follows it.
    static FlashData splitAction(const std::string& text);

protected:
    FlashData decodeAction(const std::string& text) const override { return splitAction(text); }
    void updateGameAttributesFromServerMsg(const Message& message) override;
    void processGameSuccess(const Message& message) override;
    bool processGameAction(const std::string& title, const std::optional<std::string>& param) override;

private:
    // The spin's text under the command's name; none until the winnings are known.
    std::optional<std::string> spinResultText(std::string_view command = "spinResult") const;
};

}  // namespace gaming::client
