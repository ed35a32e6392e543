// A tournament table played through the real client against the sandbox site: the player is
// seated, a player is moved in, the blinds rise, the movie takes a rebuy and an add-on in their
// periods, hand-for-hand play starts, a player is knocked out in the money, and the player is
// moved to the final table, which the client opens as a transfer and whose movie learns that it is
// the last table.
#include <algorithm>

#include "SandboxTournamentTable.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"

namespace e2e {
namespace {

using namespace gaming::client;
using Tables = sandbox::SandboxTournamentTable;

class PokerTournamentTableTest : public SiteFixture {
protected:
    std::string trace() const {
        std::string told = "the tables' movies were told:\n";
        for (const auto& line : transcript("pokergame")) told += "  " + line.substr(0, 120) + "\n";
        return told + clientTrace({"xception", "rror", "efused", "ransfer", "9101", "9102"});
    }

    std::vector<std::shared_ptr<Message>> requests(int64_t table, FunctionNameEnum f) const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == table && r.message->getFunctionName() == f)
                out.push_back(r.message);
        return out;
    }

    static std::optional<ArgumentCodeEnum> flagOf(const Message& m, ArgumentNameEnum name) {
        const Argument* a = XMLParser::getArgument(m, name);
        return a ? a->getCode1() : std::nullopt;
    }
};

TEST_F(PokerTournamentTableTest, TheMovieFollowsTheTournamentFromItsTableToTheFinalTable) {
    // Each table's movie: the player's turn takes a rebuy, the add-on offer an add-on, and the
    // move is followed. The final table's movie waits for a turn that never comes.
    std::ofstream(site_->clientDir() / "movie-scripts" / "pokergame.script", std::ios::trunc)
        << "expect ^game state stateInit \n"
           "ack\n"
           "expect ^game state stateGameCurrentPlayer 6,\n"
           "ack\n"
           "send system action requestTournamentRebuy\n"
           "expect ^game state stateAddonAllowed 1,\n"
           "ack\n"
           "send system action requestTournamentAddon\n"
           "expect ^game state transferOut\n"
           "ack\n"
           "send system action transferPlayer\n";
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << trace();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << trace();
    site_->router().sendTexts({Tables::seatNotice(GameType::TEXAS_HOLDEM_MTT.getPlayMoneyGameTypeId())});
    ASSERT_TRUE(waitForTranscript("pokergame", "system state lastTable", 120s)) << trace();

    // What the movies were told, in this order.
    const auto movie = transcript("pokergame");
    const std::vector<std::string> story = {
        "system state tournamentName Pot Limit Turbo",
        "game state stateInit ",
        "game state stateUpdatePrizeList 180.00#",
        "game state updateLevel ",
        "game state stateRebuyAllowed 1,1000,10.00,1",
        "game state statePlayerSits ",
        "game state updateLevel ",
        "game state stateGameCurrentPlayer 6,",
        "game state stateGamePlayerRebuy 6,3250.50",
        "game state stateRebuyAllowed 0,,,",
        "game state stateAddonAllowed 1,1500,10.00",
        "game state stateGamePlayerAddon 6,4750.50",
        "game state stateAddonAllowed 0,,",
        "game state handForHandMode 1",
        "game state playerOut 4,,",
        "game state stateEndOfGame",
        "game state transferOut",
        "system state tournamentName Pot Limit Turbo",
        "game state stateInit ",
        "game state tournamentRank 4",
        "system state lastTable",
    };
    auto at = movie.begin();
    for (const auto& head : story) {
        at = std::find_if(at, movie.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
        ASSERT_NE(at, movie.end()) << "not told, or not in order: " << head << "\n" << trace();
        ++at;
    }
    // The blinds rose from 10/20 to 15/30; the moved-in player sits at seat 3; the knock-out in
    // the money is announced by name.
    auto levels = std::count_if(movie.begin(), movie.end(), [](const std::string& l) {
        return l.rfind("game state updateLevel ", 0) == 0;
    });
    EXPECT_GE(levels, 3);
    EXPECT_TRUE(std::any_of(movie.begin(), movie.end(), [](const std::string& l) {
        return l.rfind("game state updateLevel ", 0) == 0 && l.find("15/30") != std::string::npos;
    })) << trace();
    EXPECT_TRUE(std::any_of(movie.begin(), movie.end(), [](const std::string& l) {
        return l.rfind("game state statePlayerSits Heron,1800.00,3,", 0) == 0;
    })) << trace();
    EXPECT_TRUE(std::any_of(movie.begin(), movie.end(), [](const std::string& l) {
        return l.rfind("game state stateChat ,%", 0) == 0 && l.find("Dove") != std::string::npos;
    })) << trace();

    // The router saw the rebuy and the add-on at the player's table, and the join of the final
    // table as a transfer.
    const auto rebuys = requests(Tables::PLAYER_TABLE_ID, FunctionNameEnum::REBUY);
    ASSERT_EQ(rebuys.size(), 1u) << trace();
    EXPECT_EQ(flagOf(*rebuys[0], ArgumentNameEnum::REBUY_CHIPS), ArgumentCodeEnum::TRUE);
    const auto addons = requests(Tables::PLAYER_TABLE_ID, FunctionNameEnum::ADDON);
    ASSERT_EQ(addons.size(), 1u) << trace();
    EXPECT_EQ(flagOf(*addons[0], ArgumentNameEnum::ADDON_CHIPS), ArgumentCodeEnum::TRUE);
    const auto joins = requests(Tables::FINAL_TABLE_ID, FunctionNameEnum::JOIN_GAME);
    ASSERT_EQ(joins.size(), 1u) << trace();
    EXPECT_EQ(flagOf(*joins[0], ArgumentNameEnum::TRANSFER), ArgumentCodeEnum::TRUE);
    // The cashier lists the tournament's buy-in for the player's seat, under the table's full name.
    // Its movie takes its texts one at a time, behind the table's: the line is waited for.
    EXPECT_TRUE(waitForTranscript(
        "cashier", "game state stateGameBalance +1|Pot Limit Turbo - Table 2|9102|11.00|P", 60s))
        << trace();
    // The old table went with the move: closed, not left.
    EXPECT_TRUE(waitForOutput("Poker table 9102 disposed", 60s)) << trace();
    EXPECT_TRUE(requests(Tables::PLAYER_TABLE_ID, FunctionNameEnum::LEAVE_GAME).empty());

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << "the client did not end\n" << trace();
}

// What a real site sends reaches the movies as sent: a tournament named with a "$", "," and "#"
// of its own shows that name at its table and in the cashier's line; the antes the dealer posts
// reach the table as the server lists them; a news text holding the ticker's "~" stays one item.
TEST_F(PokerTournamentTableTest, ASitesOwnNamesAntesAndNewsReachTheMoviesAsSent) {
    const std::string name = "Sunday $1,000 Guaranteed, Week 3";
    const std::string antes = "1,1484.50,0.50|3,1769.50,0.50|4,899.50,0.50|6,2250.00,0.50";
    Tables::setTournament(name, antes);
    struct Restore {
        ~Restore() { Tables::setTournament(std::nullopt, std::nullopt); }
    } restore;
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << trace();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << trace();
    site_->router().sendTexts({Tables::seatNotice(GameType::TEXAS_HOLDEM_MTT.getPlayMoneyGameTypeId())});

    EXPECT_TRUE(waitForTranscript("pokergame", "game state stateGameAnte " + antes, 120s)) << trace();
    EXPECT_TRUE(waitForTranscript("pokergame", "system state tournamentName " + name, 60s)) << trace();
    EXPECT_TRUE(waitForTranscript(
        "cashier",
        "game state stateGameBalance +1|" + name + " - " + Tables::PLAYER_TABLE_NAME + "|9102|11.00|P", 60s))
        << trace();

    // The ticker's two items: the second one's "~" shows as the tilde operator, which reads the same.
    const std::string news =
        "game state news 1|ticker|Welcome to the sandbox site|0||5000|1~"
        "2|ticker|Sunday Million \xE2\x88\xBC $1,000,000 guaranteed|0||5000|1";
    EXPECT_TRUE(waitForTranscript("lobby", news, 60s)) << [&] {
        std::string told = "the lobby's news:\n";
        for (const auto& l : transcript("lobby"))
            if (l.rfind("game state news", 0) == 0) told += "  " + l + "\n";
        return told;
    }();

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << "the client did not end\n" << trace();
}

}  // namespace
}  // namespace e2e
