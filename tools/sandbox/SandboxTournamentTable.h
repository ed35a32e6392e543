#pragma once
// The sandbox site's tables of its tournament in play: the player's table and the final table. A
// watch of the player's table (or the seat notice that opens it) seats him with his chips; the
// table then moves a player in, raises the blinds and deals a hand in the rebuy period. A rebuy
// the movie asks for is granted and opens the add-on period; the add-on is granted too. The hand
// ends in hand-for-hand play with an elimination, and the player is moved to the final table,
// which tells him it is the last one. Every table message carries its table's own sequence number.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "support/TestRouter.h"

namespace sandbox {

class SandboxTournamentTable {
public:
    // The player's table and the final table of the tournament in play (SandboxTournaments).
    static constexpr int64_t PLAYER_TABLE_ID = 9102;
    static constexpr int64_t FINAL_TABLE_ID = 9101;
    static constexpr int32_t SERVER_ID = 5;
    static constexpr const char* TOURNAMENT_NAME = "Pot Limit Turbo";
    static constexpr const char* PLAYER_TABLE_NAME = "Table 2";
    static constexpr const char* FINAL_TABLE_NAME = "Table 1";
    static constexpr const char* PLAYER_SEAT = "6";
    static constexpr const char* FINAL_SEAT = "2";

    SandboxTournamentTable();

    // The router's responder for the two tables' messages.
    testsupport::TestRouter::Responder responder();

    // A TOURNAMENT_START notice that opens the player's table through the game processor's join.
    static std::string seatNotice(int32_t gameTypeId);

    // The tournament's name (TOURNAMENT_NAME unless set: a site names its tournaments as it
    // likes, "Sunday $1,000 Guaranteed, Week 3") and the antes its dealer posts with the blinds
    // (none unless set: "seat,balance,ante" entries joined by "|"). None restores each.
    static void setTournament(std::optional<std::string> name, std::optional<std::string> antes);
    static std::string tournamentName();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
