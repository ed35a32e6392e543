// Poker tables whose requests the sandbox site refuses, played through the real client: a buy-in
// the player cannot afford is offered again after the box saying why, a table that is gone before
// the player could watch it is closed instead of being left half open and counted, a join answered
// late still opens its table, and a started table whose seat is refused for good is closed, window
// and all, with one leave.
#include <algorithm>

#include "SandboxRefusals.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"

namespace e2e {
namespace {

using namespace gaming::client;
using sandbox::SandboxRefusals;

class PokerRefusalTest : public SiteFixture {
protected:
    // Logs in, then the site seats the player at the table through the game processor's join.
    std::unique_ptr<sandbox::ChildProcess> openTable(int64_t table) {
        auto client = startClient();
        EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << trace();
        EXPECT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << trace();
        site_->router().sendTexts(
            {SandboxRefusals::seatNotice(table, GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
        return client;
    }

    // What the refusing tables' movies were told of the game, and the client's lines of those
    // tables, then the whole output.
    std::string trace() const {
        std::string told = "the tables' movies were told:\n";
        for (const auto& line : transcript("pokergame"))
            if (line.find("stateInit") != std::string::npos || line.rfind("game error", 0) == 0 ||
                line.find("displayBuyIn") != std::string::npos)
                told += "  " + line.substr(0, 100) + "\n";
        return told + clientTrace({"530", "TOURNAMENT_START", "xception", "rror", "efused", "ransfer",
                                   "requestJoin", "requestQuit", "anifest", "GameProcessor"});
    }

    std::vector<std::shared_ptr<Message>> requests(int64_t table, FunctionNameEnum f) const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == table && r.message->getFunctionName() == f)
                out.push_back(r.message);
        return out;
    }

    bool waitForRequest(int64_t table, FunctionNameEnum f, std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (!requests(table, f).empty()) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // The table's movie sits down at seat 3 with 90, and leaves once the buy-in is offered again.
    static constexpr const char* SIT_DOWN_THEN_LEAVE_ON_BUY_IN =
        "expect ^game state stateInit \n"
        "ack\n"
        "send system action requestJoin 3,90\n"
        "expect ^game state displayBuyIn 3\n"
        "ack\n"
        "wait 300\n"
        "send system action requestQuit\n";

    void writeScript(const std::string& movie, const std::string& text) {
        std::ofstream(site_->clientDir() / "movie-scripts" / (movie + ".script"), std::ios::trunc) << text;
    }

    // A box still open over a table that has gone answers as it closes with the client: it must
    // not reach the table's panel, which went with the table.
    void closeClient(sandbox::ChildProcess& client) {
        client.signal(SIGTERM);
        expectCleanExit(client, [this] { return trace(); });
    }
};

TEST_F(PokerRefusalTest, ABuyInRefusedForWantOfFundsIsOfferedAgainAfterTheBox) {
    // The movie sits down with 90, waits for the buy-in to be offered again, then leaves.
    writeScript("pokergame", SIT_DOWN_THEN_LEAVE_ON_BUY_IN);
    auto client = openTable(SandboxRefusals::BROKE_TABLE_ID);
    ASSERT_TRUE(waitForRequest(SandboxRefusals::BROKE_TABLE_ID, FunctionNameEnum::LEAVE_GAME, 120s))
        << trace();

    // The router saw the watch, the one seat with its buy-in (not retried) and the leave.
    const auto joins = requests(SandboxRefusals::BROKE_TABLE_ID, FunctionNameEnum::JOIN_GAME);
    ASSERT_EQ(joins.size(), 2u) << trace();
    EXPECT_EQ(XMLParser::getArgument(*joins[0], ArgumentNameEnum::SEAT), nullptr);
    const Argument* seat = XMLParser::getArgument(*joins[1], ArgumentNameEnum::SEAT);
    const Argument* buyIn = XMLParser::getArgument(*joins[1], ArgumentNameEnum::BUY_IN);
    ASSERT_TRUE(seat && buyIn);
    EXPECT_EQ(seat->getValue1(), "3");
    EXPECT_EQ(buyIn->getValue1(), "90.00");

    // The movie was told of the refusal, then offered the buy-in for the seat again.
    const auto movie = transcript("pokergame");
    auto at = [&](const std::string& line) { return std::find(movie.begin(), movie.end(), line); };
    ASSERT_NE(at("game error JOIN_GAME INSUFFICIENT_FUNDS"), movie.end()) << trace();
    ASSERT_NE(at("game state displayBuyIn 3"), movie.end());
    EXPECT_LT(at("game error JOIN_GAME INSUFFICIENT_FUNDS"), at("game state displayBuyIn 3"));
    // The player read why in an error box over the table.
    EXPECT_TRUE(waitForOutput("Notification window opened: Error: You do not have enough funds", 60s))
        << trace();
    EXPECT_TRUE(waitForOutput("disposed; open games: 0", 60s)) << trace();
    closeClient(*client);
}

TEST_F(PokerRefusalTest, AJoinToATableThatIsGoneClosesTheHalfOpenedTable) {
    auto client = openTable(SandboxRefusals::GONE_TABLE_ID);
    ASSERT_TRUE(waitForOutput("Poker table 5302 disposed; open games: 0", 120s)) << trace();
    EXPECT_TRUE(waitForOutput("Notification window opened: Error: This table is no longer available.", 60s))
        << trace();
    // One join, not retried; no movie was started for the table.
    EXPECT_EQ(requests(SandboxRefusals::GONE_TABLE_ID, FunctionNameEnum::JOIN_GAME).size(), 1u);
    const auto movie = transcript("pokergame");
    EXPECT_TRUE(std::none_of(movie.begin(), movie.end(),
                             [](const auto& l) { return l.rfind("game state stateInit ", 0) == 0; }));
    // The lobby's count follows the table's end on the lobby's own thread.
    EXPECT_TRUE(waitForOutput("Table 5302 left; open games: 0", 60s)) << trace();
    closeClient(*client);
}

// The joining notice goes by itself after five seconds; the join has no deadline. A site that
// answers later seats the player all the same, so the table waits and opens: given up, it would
// leave him seated at a table he cannot see.
TEST_F(PokerRefusalTest, AJoinAnsweredAfterTheJoiningNoticeHasGoneOpensTheTable) {
    // No part of the site answers for this table: the test answers in its place, late.
    constexpr int64_t SLOW_TABLE_ID = 5399;
    auto client = openTable(SLOW_TABLE_ID);
    ASSERT_TRUE(waitForRequest(SLOW_TABLE_ID, FunctionNameEnum::JOIN_GAME, 120s)) << trace();
    ASSERT_TRUE(waitForOutput("Joining window closed", 60s)) << trace();
    // The answer comes 6.5 s or more after the join: well after the notice has gone.
    std::this_thread::sleep_for(1500ms);
    const auto join = requests(SLOW_TABLE_ID, FunctionNameEnum::JOIN_GAME).front();
    site_->router().sendTexts({SandboxRefusals::watchAnswer(*join, 1)});

    ASSERT_TRUE(waitForOutput("Poker table 5399 opened in window", 60s)) << trace();
    EXPECT_TRUE(waitForTranscriptCount("pokergame", "game state stateInit ", 1, 60s)) << trace();
    const std::string out = clientOutput();
    EXPECT_EQ(out.find("No Window Object for message from Instance Id 5399"), std::string::npos) << trace();
    EXPECT_EQ(out.find("You could not join the table"), std::string::npos) << trace();
    EXPECT_EQ(out.find("Poker table 5399 disposed"), std::string::npos) << trace();
    // One watch (the movie may then ask for a seat), and no leave: the player is at the table he sees.
    const auto joins = requests(SLOW_TABLE_ID, FunctionNameEnum::JOIN_GAME);
    EXPECT_EQ(
        std::count_if(joins.begin(), joins.end(),
                      [](const auto& j) { return !XMLParser::getArgument(*j, ArgumentNameEnum::SEAT); }),
        1);
    EXPECT_TRUE(requests(SLOW_TABLE_ID, FunctionNameEnum::LEAVE_GAME).empty()) << trace();
    closeClient(*client);
}

TEST_F(PokerRefusalTest, ASeatAnsweredWithATransferOpensTheTargetTableAndClosesThisOne) {
    // Each table's movie sits down with 90 and leaves once the buy-in is offered again.
    writeScript("pokergame", SIT_DOWN_THEN_LEAVE_ON_BUY_IN);
    auto client = openTable(SandboxRefusals::MOVING_TABLE_ID);
    ASSERT_TRUE(waitForOutput("Poker table 5303 disposed", 120s)) << trace();
    ASSERT_TRUE(waitForRequest(SandboxRefusals::BROKE_TABLE_ID, FunctionNameEnum::LEAVE_GAME, 120s))
        << trace();

    // The seat asked for at the moving table, then the target table joined as a transfer.
    const auto seats = requests(SandboxRefusals::MOVING_TABLE_ID, FunctionNameEnum::JOIN_GAME);
    ASSERT_EQ(seats.size(), 2u) << trace();
    EXPECT_TRUE(XMLParser::getArgument(*seats[1], ArgumentNameEnum::SEAT));
    const auto joins = requests(SandboxRefusals::BROKE_TABLE_ID, FunctionNameEnum::JOIN_GAME);
    ASSERT_FALSE(joins.empty()) << trace();
    const Argument* transfer = XMLParser::getArgument(*joins[0], ArgumentNameEnum::TRANSFER);
    ASSERT_TRUE(transfer) << trace();
    EXPECT_EQ(transfer->getCode1(), ArgumentCodeEnum::TRUE);
    EXPECT_EQ(XMLParser::getArgument(*joins[0], ArgumentNameEnum::SEAT), nullptr);
    // The ids were read: no failure logged, no box.
    EXPECT_EQ(clientOutput().find("Invalid details from tournament transfer"), std::string::npos);
    EXPECT_EQ(clientOutput().find("Notification window opened: Error: This table"), std::string::npos);
    closeClient(*client);
}

// The refusal disposes the started table: its worker stops, so the leave's answer is never read;
// the table is taken down all the same, not left on screen with nothing to close it.
TEST_F(PokerRefusalTest, ASeatRefusedForGoodClosesTheStartedTable) {
    writeScript("pokergame",
                "expect ^game state stateInit \n"
                "ack\n"
                "send system action requestJoin 3,90\n");
    auto client = openTable(SandboxRefusals::RESTRICTED_TABLE_ID);
    ASSERT_TRUE(waitForOutput("Poker table 5304 disposed; open games: 0", 120s)) << trace();
    ASSERT_TRUE(waitForOutput("Table 5304 left; open games: 0", 60s)) << trace();
    ASSERT_TRUE(waitForRequest(SandboxRefusals::RESTRICTED_TABLE_ID, FunctionNameEnum::LEAVE_GAME, 60s))
        << trace();
    // The watch and the seat; one leave, from the disposal.
    EXPECT_EQ(requests(SandboxRefusals::RESTRICTED_TABLE_ID, FunctionNameEnum::JOIN_GAME).size(), 2u);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(requests(SandboxRefusals::RESTRICTED_TABLE_ID, FunctionNameEnum::LEAVE_GAME).size(), 1u);
    closeClient(*client);
}

}  // namespace
}  // namespace e2e
