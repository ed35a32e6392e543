#pragma once
// The sandbox site's poker tables: the router's part that plays one ring-game table. A player
// may watch it (JOIN_GAME without a seat, or UPDATE_PLAYER with the player's details) and take a
// seat with a buy-in; the table then deals a hand with two other players: blinds, hole cards, the
// player's turn, and on the player's action the board, the showdown, the winner and the end of
// the hand. LEAVE_GAME is answered so that the table closes. Every table message carries the
// table's own sequence number, as the game servers number them.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SandboxMessages.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxTables {
public:
    static constexpr int64_t TABLE_ID = 5001;
    static constexpr int32_t SERVER_ID = 7;
    static constexpr const char* TABLE_NAME = "Sandbox Hold'em <1/2> & Co";
    static constexpr const char* STAKES = "$0.50/$1.00 No Limit";

    // What the table does wrong on the wire, for tests of the client's intake. Applies to the
    // next hand dealt.
    struct Faults {
        // The two messages after the blinds go out in swapped order.
        bool swapDeal = false;
        // The message that deals the cards is never sent.
        bool dropDeal = false;
    };

    SandboxTables();

    // The router's responder for the table's messages.
    testsupport::TestRouter::Responder responder();
    // For every sandbox table of this process (tests run one site at a time).
    static void setFaults(Faults faults);
    // Whether the tables play for real money (play money unless set).
    static void setRealMoney(bool realMoney);
    // The file name and MD5 digest of the table's own background picture, which the client fetches
    // from the site's file server (none: the movie's own picture).
    static void setCustomBackground(std::optional<std::pair<std::string, std::string>> picture);
    // The name of the player on seat 1, who posts the big blind and chats ("Alice" unless set):
    // another player's name is the server's value that the client gets least say over.
    static void setFirstPlayerName(std::optional<std::string> name);
    // The name of the player on seat 5 ("Bob \"the <fish>\"" unless set); a named one answers
    // seat 1's chat line.
    static void setFifthPlayerName(std::optional<std::string> name);

    // A TOURNAMENT_START notice that seats the player at the table without a tournament:
    // the game processor's join entry opens it.
    static std::string seatNotice(int32_t gameTypeId);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
