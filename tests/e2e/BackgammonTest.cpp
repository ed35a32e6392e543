// A backgammon game played through the real client against the sandbox site: the game opens in
// a game window, the opponent joins, the movie plays the opening roll's two moves, acknowledges a
// text with an action ending in "complete" (which is no chat line), says a chat line, finishes the
// turn, sees the opponent's moves mirrored, doubles (the opponent takes), rolls and leaves a blot
// that the opponent hits, brings the checker in from the bar, resigns (the opponent accepts) and
// leaves.
#include <algorithm>

#include "SandboxBackgammon.h"
#include "SandboxCashier.h"
#include "SiteFixture.h"
#include "gaming/client/xml/XMLParser.h"

namespace e2e {
namespace {

using namespace gaming::client;
using sandbox::SandboxBackgammon;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

class BackgammonTest : public SiteFixture {
protected:
    std::vector<std::shared_ptr<Message>> gameRequests() const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == SandboxBackgammon::GAME_ID)
                out.push_back(r.message);
        return out;
    }
    bool waitForGameRequest(FunctionNameEnum f, std::chrono::seconds timeout) {
        return site_->router().waitFor(
            [f](const auto& received) {
                for (const auto& r : received)
                    if (r.message && r.message->getInstanceId() == SandboxBackgammon::GAME_ID &&
                        r.message->getFunctionName() == f)
                        return true;
                return false;
            },
            timeout);
    }
    // The position of a text in the movie's transcript after `after`; -1 when it was never told.
    long indexOf(const std::vector<std::string>& lines, const std::string& text, long after = -1) const {
        auto it = std::find(lines.begin() + (after + 1), lines.end(), text);
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }
};

TEST_F(BackgammonTest, OpponentJoinsMovesDoubleAndResignationTravelBothWays) {
    // The cashier movie only takes in what it is told: the balances change with the game alone.
    std::ofstream(site_->clientDir() / "movie-scripts" / "cashier.script", std::ios::trunc)
        << "# Every text is acknowledged.\n";
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    site_->router().sendTexts({SandboxBackgammon::seatNotice()});

    ASSERT_TRUE(waitForGameRequest(FunctionNameEnum::LEAVE_GAME, 180s)) << clientOutput();
    ASSERT_TRUE(waitForOutput(
        "Backgammon game " + std::to_string(SandboxBackgammon::GAME_ID) + " disposed; open games: 0", 60s))
        << clientOutput();

    // What the router received for the game, in order.
    std::vector<FunctionNameEnum> functions;
    std::vector<std::shared_ptr<Message>> moves;
    std::shared_ptr<Message> chat, resign;
    for (const auto& m : gameRequests()) {
        const auto f = *m->getFunctionName();
        if (f == FunctionNameEnum::TOURNAMENT_START) continue;
        functions.push_back(f);
        EXPECT_EQ(m->getServerId(), SandboxBackgammon::SERVER_ID);
        EXPECT_EQ(m->getSessionId(), testsupport::TestRouter::SESSION_ID);
        if (f == FunctionNameEnum::MOVE) moves.push_back(m);
        if (f == FunctionNameEnum::CHAT) chat = m;
        if (f == FunctionNameEnum::RESIGN) resign = m;
    }
    using F = FunctionNameEnum;
    EXPECT_EQ(functions,
              (std::vector<F>{F::JOIN_GAME, F::MOVE, F::MOVE, F::CHAT, F::COMPLETE, F::DOUBLE, F::ROLL,
                              F::MOVE, F::MOVE, F::COMPLETE, F::ROLL, F::MOVE, F::RESIGN, F::LEAVE_GAME}));
    ASSERT_EQ(moves.size(), 5u);
    const Argument* first = XMLParser::getArgument(*moves[0], N::MOVE_STONE);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getCode1(), C::DIE_USED);
    EXPECT_EQ(first->getValue1(), "3");
    EXPECT_EQ(first->getCode2(), C::POINT);
    EXPECT_EQ(first->getValue2(), "8");
    EXPECT_EQ(first->getValue3(), "5");
    // After the hit, the checker comes in from the bar: the rail and the point it enters, no point
    // it leaves.
    const Argument* entry = XMLParser::getArgument(*moves[4], N::MOVE_STONE);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->getCode1(), C::DIE_USED);
    EXPECT_EQ(entry->getValue1(), "3");
    EXPECT_EQ(entry->getCode2(), C::RAIL);
    EXPECT_FALSE(entry->getValue2().has_value());
    EXPECT_EQ(entry->getCode3(), C::POINT);
    EXPECT_EQ(entry->getValue3(), "22");
    // Only the chat line went to the server; the action ending in "complete" acknowledged a text.
    ASSERT_TRUE(chat);
    const Argument* line = XMLParser::getArgument(*chat, N::CHAT_TEXT);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->getValue1(), "well played");
    ASSERT_TRUE(resign);
    const Argument* kind = XMLParser::getArgument(*resign, N::RESIGN_TYPE);
    ASSERT_TRUE(kind);
    EXPECT_EQ(kind->getCode1(), C::SINGLE_GAME);

    // What the movie was told, in order.
    const auto movie = transcript("backgammon");
    const std::vector<std::string> expected{
        "game state currentConstraints 1.00,1,8.00,1,0,0,0,0",
        "game state updateConfig 0,0,0",
        "game state playerJoin 1,w,sandbox,0,1500,0",
        std::string("game state tableStatus ") + SandboxBackgammon::START_BOARD + "|,",
        "game state playerJoin 0,b,Gammoner,0,1612,0",
        "game state stateNewGame 1",
        "game state pipCount w,167",
        "game state firstDieValues w,3|1,0",
        "game state availableMoves 24/21,24/23,13/10,8/5,8/7,6/3,6/5",
        "game state moveValid 3",
        "game state moveValid 1",
        "game state availableActions UNDO|FINISH",
        "game state chat sandbox,%well played%",
        "game state finishValid ",
        "game state dieValues b,6|4,0",
        "game state moveChecker 6,1/7,0",
        "game state moveChecker 4,12/16,0",
        "game state availableActions ROLL|DOUBLE|RESIGN",
        "game state waitingForAcceptDouble",
        "game state double b,2,2.00",
        "game state availableActions ROLL|RESIGN",
        "game state dieValues w,5|2,0",
        // The opponent's run left a blot on the player's 1: 6/1 hits it.
        "game state availableMoves 24/22,13/8,13/11,8/3,8/6,6/1,6/4,5/3",
        "game state moveValid 5",
        "game state availableMoves 24/22,13/11,8/6,6/4,5/3",
        "game state moveValid 2",
        "game state availableActions UNDO|FINISH",
        "game state finishValid ",
        "game state dieValues b,4|2,0",
        "game state moveChecker 4,7/11,1",
        "game state moveChecker 2,12/14,0",
        "game state availableActions ROLL|RESIGN",
        "game state dieValues w,6|3,0",
        "game state availableMoves 25/22",
        "game state moveValid 3",
        // The 6 left: 22/16 would hit the checker black brought down to its 9.
        "game state availableMoves 24/18,22/16,13/7,8/2",
        "game state waitingForAcceptResign",
        "game state winner b,Gammoner,2.00,1,0,1,0",
        "game state updateRank w,1492",
        "game state updateRank b,1620",
    };
    long last = -1;
    for (const auto& text : expected) {
        const long at = indexOf(movie, text, last);
        EXPECT_GT(at, last) << text;
        if (at > last) last = at;
    }
    // The stake left the play-money balance of 150.00 when the game started and again when the
    // cube was taken, the cashier's line for the game following it; the resignation lost it, and
    // the line went with the game.
    const std::string game = "\\|" + std::to_string(SandboxBackgammon::GAME_ID) + "\\|";
    for (const std::string& pattern : std::vector<std::string>{
             "^game state stateGameBalance \\+1\\|[^|]+" + game + "1\\.00\\|P$",
             "^game state stateWalletBalance 149\\.00\\|P$",
             "^game state stateGameBalance \\+1\\|[^|]+" + game + "2\\.00\\|P$",
             "^game state stateWalletBalance 148\\.00\\|P$", "^game state stateGameBalance -1\\|" + game})
        EXPECT_TRUE(waitForTranscriptMatch("cashier", pattern, 60s)) << pattern;
    EXPECT_EQ(site_->cashier().playBalance(), "148.00");

    // The rules went to the movie once.
    EXPECT_EQ(
        std::count_if(movie.begin(), movie.end(),
                      [](const std::string& t) { return t.rfind("game state currentConstraints", 0) == 0; }),
        1);

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace e2e
