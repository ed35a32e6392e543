#pragma once
// The sandbox site's dealing tables: every ring game its lobby lists plays hold'em through the
// sandbox's dealer (SandboxDealer). A table opened from the lobby is watched at once and shows its
// bots' hands; the player takes a seat with the buy-in typed, under the name he logged in with,
// and plays: each request is answered as a game server answers it, and the bots act after a short
// pause, their actions sent on the router as the table's notices. Every table message carries its
// table's own sequence number.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SandboxDealer.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxPokerTables {
public:
    // A table as the lobby lists it.
    struct Listed {
        int64_t id = 0;
        int32_t server = 0;
        std::string name;
        holdem::Cents smallBlind = 0;
        holdem::Cents bigBlind = 0;
        int seats = 0;
        int seated = 0;
        bool realMoney = false;
        std::string limit;
        int gameType = 0;
    };
    // Every ring game of the sandbox's lobby.
    static const std::vector<Listed>& listedTables();

    // How the tables of the sites of this process play (tests fix them; tests run one site at a
    // time). Applies to tables first opened after the call.
    struct Settings {
        // The shuffle's seed; 0: a new one for each run.
        uint32_t seed = 0;
        std::chrono::milliseconds botPause{900};
        std::chrono::milliseconds handPause{2500};
        // How long the player has to act before his hand is checked or folded for him.
        std::chrono::milliseconds playerTime{60000};
        // At most this many bots at a table (at least two, for a hand to be dealt).
        int bots = 4;
        // The bots' stacks in big blinds, in seat order (a bot beyond the list has 100).
        std::vector<int> botStacks;
        // The first cards of each table's first hand, in dealing order ("As", "Kd", ...).
        std::vector<std::string> firstCards;
        // Hands wait for the player to sit (otherwise the bots play while he watches).
        bool waitForPlayer = false;
        // A table deals at most this many hands (0: no end).
        int hands = 0;
    };
    static void configure(Settings settings);

    explicit SandboxPokerTables(testsupport::TestRouter* router);

    // The router's responder for the tables' messages.
    testsupport::TestRouter::Responder responder();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
