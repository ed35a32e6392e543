#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

struct PokerTableState;

// The table movie's commands for tournament tables (levels, prizes, rebuys
// and add-ons, breaks, hand-for-hand play, the start and end, players out),
// for the jackpot and for the reward points a hand earns.
class PokerTournamentMessages {
public:
    PokerTournamentMessages() = delete;

    using Text = std::optional<std::string_view>;

    // Five "|"-separated fields: the texts of the two status words, the hands
    // left in the level (when 0 or more), else the time left (when 0 or
    // more), and the level's stakes: blindStakes at a tournament with blinds
    // only, anteStakes otherwise. -1 stands for an absent count.
    static std::string getUpdateLevelMsg(const PokerTableState& state, Text status1, Text status2, int hands,
                                         int time, Text blindStakes, Text anteStakes);
    // pool, "#", and the prize rows: rows separated by "%", columns by "|"
    // (the server's "#" and "^").
    static std::string getUpdatePrizeListMsg(Text pool, Text rows);

    // A refused offer carries its fields empty whatever is passed.
    static std::string getRebuyAllowedMsg(bool allowed, Text b, Text c, Text d);
    static std::string getAddonAllowedMsg(bool allowed, Text b, Text c);
    static std::string getGamePlayerRebuyMsg(Text seat, Text balance);
    static std::string getGamePlayerAddonMsg(Text seat, Text balance);
    static std::string getPendingRebuyMsg(bool pending);

    static std::string getBreakLengthMsg(Text length);
    static std::string getNextBreakMsg(Text time);
    static std::string getHandForHandModeMsg(bool on);
    static std::string getTournamentStartingMsg(Text seconds);
    static std::string getWaitingForTournamentStartMsg();
    static std::string getEndOfTournamentMsg();
    // The tournament's name as the site gave it, the text's whole argument.
    static std::string getTournamentNameMsg(std::string_view name);
    // a N, b and c E.
    static std::string getPlayerOutMsg(Text a, Text b, Text c);

    static std::string getJackpotBetUpdateMsg(Text seat, Text value1, Text value3);
    static std::string getJackpotBalanceUpdateMsg(Text balance);
    static std::string getJackpotWonMsg(Text a, Text b, Text c);
    // A missing value is sent as "0".
    static std::string getSetCompPointsMsg(Text a, Text b, Text c);
};

}  // namespace gaming::client
