#pragma once
// The sandbox site's dealing tables: every ring game its lobby lists plays through the sandbox's
// dealer (SandboxDealer) as the listing says, hold'em or Omaha, no limit, pot limit or fixed limit.
// A table opened from the lobby is watched at once and shows its bots' hands; the player takes a
// seat with the buy-in typed, under the name he logged in with, and plays: each request is
// answered as a game server answers it, and the bots act after a short pause, their actions sent
// on the router as the table's notices. The buy-in leaves the player's balance in the cashier and
// his stack goes back to it when he leaves.
//
// The sit-and-gos of the lobby are dealt by the same tables: registering takes the buy-in and fee
// from the balance (deregistering gives them back), bots fill the seats and the tournament starts
// at a table of its own, which the client is told to open. Everyone starts with the same chips,
// the blinds rise every few hands, a player who loses his chips is out with his place (and his
// prize, credited to the balance), and the last one left wins. Every table message carries its
// table's own sequence number.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SandboxDealer.h"
#include "SandboxLobby.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier;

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
        holdem::Cents maxBet = 0;
        // Listed with every seat taken: a bot sits in each, and one stands up only when the
        // player waits for a seat there.
        bool full = false;
    };
    // Every ring game of the sandbox's lobby.
    static const std::vector<Listed>& listedTables();

    // A sit-and-go as the lobby lists it, and the table it plays at.
    struct ListedSitAndGo {
        int64_t id = 0;
        int32_t server = 0;
        int64_t number = 0;
        std::string name;
        holdem::Cents buyIn = 0;
        holdem::Cents fee = 0;
        int seats = 0;
        bool registering = false;
        bool realMoney = false;
        std::string limit;
        int gameType = 0;
        // The table of its first run (each run plays at a table of its own).
        int64_t tableId() const { return id + 90000; }
        // The prize of each place, from the first: what the buy-ins make.
        std::vector<holdem::Cents> prizes() const;
    };
    static const std::vector<ListedSitAndGo>& listedSitAndGos();
    static const ListedSitAndGo* sitAndGo(int64_t id);
    // Every player's chips at the start of a sit-and-go.
    static constexpr holdem::Cents SIT_AND_GO_CHIPS = 150000;
    // The name of a sit-and-go's one table (the tournament has a name of its own).
    static constexpr const char* SIT_AND_GO_TABLE_NAME = "Table 1";

    // A sit-and-go's table in play as its details list it: the table, who sits where with what,
    // and who is out in which place.
    struct SitAndGoTable {
        int64_t id = 0;
        int32_t server = 0;
        int32_t gameType = 0;
        struct Seated {
            int seat = 0;
            std::string name;
            holdem::Cents chips = 0;
        };
        std::vector<Seated> seated;
        struct Placed {
            std::string name;
            int place = 0;
            holdem::Cents prize = 0;
        };
        std::vector<Placed> places;
        int level = 1;
    };
    // Of the sandbox's site (the last one made in this process, while it lasts): the table of the
    // sit-and-go in play, the player's or the one listed in progress, whose bots play while the
    // player watches; none when none is in play.
    static std::optional<SitAndGoTable> tableInPlay(int64_t sitAndGoId);
    // How many have registered for the sit-and-go as its grid lists it now: its listing's count,
    // and the player while he waits for its table to open.
    static int registered(const ListedSitAndGo& g, int listed);

    // Of the sandbox's site (as above): the players of the table with this id as the lobby lists
    // them, those seated with their chips and the player on its waiting list; none for an id that
    // is no ring table or sit-and-go table of the site. A ring table not opened yet is set up
    // with its bots, so that the lobby lists whom the player will find there.
    static std::optional<std::vector<SandboxLobby::TablePlayer>> playersAt(int64_t id);
    // One of the player's games as the site's my-games listing gives it: the table (0 for a
    // tournament he waits to be seated in), its server, game type and name, his status there
    // ("P" playing, "A" waiting, a tournament's state), and a tournament's number and id.
    struct PlayersGame {
        int64_t instance = 0;
        int32_t server = 0;
        int32_t gameType = 0;
        std::string name;
        std::string status;
        int64_t number = 0;
        int64_t tournament = 0;
    };
    // The tables he sits at, the waiting lists he stands on and the sit-and-gos he is in.
    static std::vector<PlayersGame> playersGames();

    // How the tables of the sites of this process play (tests fix them; tests run one site at a
    // time). Applies to tables first opened after the call.
    struct Settings {
        // The shuffle's seed; 0: a new one for each run.
        uint32_t seed = 0;
        std::chrono::milliseconds botPause{900};
        std::chrono::milliseconds handPause{2500};
        // How long the player has to act before his hand is checked or folded for him.
        std::chrono::milliseconds playerTime{60000};
        // At most this many bots at a table that is not full (at least two, for a hand to be
        // dealt).
        int bots = 4;
        // How long after the player joins a table's waiting list a seat there is reserved for
        // him: at a full table a bot stands up then, once the hand in play is over.
        std::chrono::milliseconds seatPause{6000};
        // The bots' stacks in big blinds, in seat order (a bot beyond the list has 100).
        std::vector<int> botStacks;
        // The first cards of each table's first hand, in dealing order ("As", "Kd", ...).
        std::vector<std::string> firstCards;
        // Hands wait for the player to sit (otherwise the bots play while he watches).
        bool waitForPlayer = false;
        // A table deals at most this many hands (0: no end).
        int hands = 0;
        // What a particular table deals in place of the two above, by the table's name: a case
        // that plays two stacked hands plays them at two tables.
        struct Deal {
            std::vector<std::string> firstCards;
            int hands = 0;
        };
        std::map<std::string, Deal> deals;
        // A sit-and-go's blinds rise after this many hands.
        int levelHands = 5;
        // How long a sit-and-go the player registered for takes to fill its other seats and open
        // its table (0: as long as the pause between hands). Of all the settings, the only one
        // that configure() changes for a site already running: it applies to the next
        // registration.
        std::chrono::milliseconds fillPause{0};
    };
    static void configure(Settings settings);

    // The tables' buy-ins and cash-outs go through the cashier's balances (none: nothing is
    // taken or given).
    explicit SandboxPokerTables(testsupport::TestRouter* router,
                                std::shared_ptr<SandboxCashier> cashier = nullptr);

    // The router's responder for the tables' messages.
    testsupport::TestRouter::Responder responder();
    // Ends the tables' dealer thread, which sends on the router: before the router ends, since
    // the responders keep the tables alive until then. Once stopped, the bots act no more.
    void stop();
    // The router's part that keeps the tables' waiting lists: it notes the player's joining and
    // leaving one, and his giving back a seat reserved for him, and leaves the answer to the parts
    // after it (the site's waiting lists). A seat comes free for him at the table a while after he
    // joins its list, and the table reserves it for him (a SEAT_RESERVED notice).
    testsupport::TestRouter::Responder waitingLists();
    // Whether the table with this id is one of the lobby's ring tables, which reserve their seats
    // for the players waiting for them.
    static bool reservesItsSeats(int64_t id);

private:
    struct State;
    // The state the game lists read, after replacing it when a replacement is given.
    static std::shared_ptr<State> current(const std::shared_ptr<State>* replacement = nullptr);
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
