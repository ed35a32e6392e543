// The casino games through the real client.exe against the sandbox site: the lobby movie opens
// video poker, roulette and Caribbean stud; each game's files are fetched on first open, the game
// is created on a server, its movie starts and plays a round by its script, and leaves.
#include <algorithm>
#include <regex>
#include <set>

#include "SandboxCashier.h"
#include "SandboxCasino.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"
#include "support/MovieTextShape.h"

namespace e2e {
namespace {

using namespace gaming::client;
using sandbox::SandboxCasino;

class CasinoTest : public SiteFixture {
protected:
    // The lobby movie opens the three games one after the other, each once the previous one's
    // files are in place.
    void writeLobbyScript() {
        std::ofstream(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc)
            << "expect ^game state initdone\nack\n"
            << "send system action openVideoPoker Jacks,play,1\n"
            << "expect ^game state jacksDownloading 0\nack\nwait 500\n"
            << "send system action openRoulette play,1.00,100.00,1.00\n"
            << "expect ^game state rouletteDownloading 0\nack\nwait 500\n"
            << "send system action openCaribbean play,1.00,50.00,1.00\n";
        // The cashier movie only takes in what it is told: the balances change with the games alone.
        std::ofstream(site_->clientDir() / "movie-scripts" / "cashier.script", std::ios::trunc)
            << "# Every text is acknowledged.\n";
    }

    std::vector<std::shared_ptr<Message>> requests(int64_t instanceId) const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == instanceId) out.push_back(r.message);
        return out;
    }

    static std::vector<std::string> functions(const std::vector<std::shared_ptr<Message>>& messages) {
        std::vector<std::string> out;
        for (const auto& m : messages) out.emplace_back(getValue(*m->getFunctionName()));
        return out;
    }

    static std::string value(const Message& m, ArgumentNameEnum name, int k = 1) {
        for (const auto& a : m.getFunction()->getArgument())
            if (a.getName() == name) return a.getValue(k).value_or("<none>");
        return "<absent>";
    }

    bool waitForLeave(int64_t instanceId, std::chrono::seconds timeout) {
        return site_->router().waitFor(
            [instanceId](const auto& received) {
                for (const auto& r : received)
                    if (r.message && r.message->getInstanceId() == instanceId &&
                        r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME)
                        return true;
                return false;
            },
            timeout);
    }

    std::string dump(const std::string& movie) const {
        std::string out;
        for (const auto& line : transcript(movie)) out += line + "\n";
        return out;
    }

    bool transcriptHas(const std::string& movie, const std::string& pattern) const {
        const std::regex re(pattern);
        for (const auto& line : transcript(movie))
            if (std::regex_search(line, re)) return true;
        return false;
    }
};

TEST_F(CasinoTest, EachCasinoGameOpensFromTheLobbyPlaysARoundAndLeaves) {
    writeLobbyScript();
    auto client = startClient();
    ASSERT_TRUE(waitForLeave(SandboxCasino::VIDEO_POKER_ID, 180s)) << clientOutput();
    ASSERT_TRUE(waitForLeave(SandboxCasino::ROULETTE_ID, 120s)) << clientOutput();
    ASSERT_TRUE(waitForLeave(SandboxCasino::CARIBBEAN_ID, 120s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Table " + std::to_string(SandboxCasino::CARIBBEAN_ID) + " left", 60s))
        << clientOutput();

    // Each game was created in two steps for its own game type.
    std::vector<std::string> created;
    for (const auto& r : site_->router().received()) {
        if (!r.message) continue;
        if (r.message->getFunctionName() == FunctionNameEnum::GET_SERVER_ID ||
            r.message->getFunctionName() == FunctionNameEnum::CREATE_GAME)
            created.push_back(std::string(getValue(*r.message->getFunctionName())) + " " +
                              value(*r.message, ArgumentNameEnum::GAME_TYPE_ID));
    }
    auto play = [](const GameType& t) { return std::to_string(t.getPlayMoneyGameTypeId()); };
    EXPECT_EQ(created, (std::vector<std::string>{
                           "GET_SERVER_ID " + play(GameType::JACKS_OR_BETTER),
                           "CREATE_GAME " + play(GameType::JACKS_OR_BETTER),
                           "GET_SERVER_ID " + play(GameType::ROULETTE),
                           "CREATE_GAME " + play(GameType::ROULETTE),
                           "GET_SERVER_ID " + play(GameType::CARIBBEAN_STUD),
                           "CREATE_GAME " + play(GameType::CARIBBEAN_STUD),
                       }));

    // Video poker: watch, buy in, deal, hold and redeal, collect, cash out, leave.
    const auto poker = requests(SandboxCasino::VIDEO_POKER_ID);
    ASSERT_EQ(
        functions(poker),
        (std::vector<std::string>{"JOIN_GAME", "JOIN_GAME", "DEAL", "REDEAL", "DOUBLE_UP_REFUSE", "WITHDRAW",
                                  "DEAL", "REDEAL", "DOUBLE_UP_DEAL", "DOUBLE_UP_SELECT", "LEAVE_GAME"}));
    EXPECT_EQ(value(*poker[0], ArgumentNameEnum::BUY_IN), "<absent>");
    EXPECT_EQ(value(*poker[1], ArgumentNameEnum::BUY_IN), "20.00");
    EXPECT_EQ(value(*poker[1], ArgumentNameEnum::NUMBER_HANDS), "1");
    EXPECT_EQ(value(*poker[2], ArgumentNameEnum::BET_AMOUNT), "1.00");
    EXPECT_EQ(value(*poker[2], ArgumentNameEnum::NUMBER_COINS), "5");
    EXPECT_EQ(value(*poker[3], ArgumentNameEnum::HELD_CARDS), "00110");
    EXPECT_EQ(value(*poker[5], ArgumentNameEnum::AMOUNT), "5.00");
    // The double-up: no argument to deal it, the card picked by its place among the four.
    EXPECT_TRUE(poker[8]->getFunction()->getArgument().empty());
    EXPECT_EQ(value(*poker[9], ArgumentNameEnum::PLAYER), "2");
    // The panel's own requests count from 1, each on the game's server with the session.
    for (size_t i = 1; i < poker.size(); ++i) {
        EXPECT_EQ(poker[i]->getId(), static_cast<int32_t>(i));
        EXPECT_EQ(poker[i]->getServerId(), SandboxCasino::SERVER_ID);
        EXPECT_EQ(poker[i]->getSessionId(), testsupport::TestRouter::SESSION_ID);
    }
    const std::string typeId = play(GameType::JACKS_OR_BETTER);
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentConstraints " + typeId +
                                                ",null,0\\.25\\|0\\.50\\|1\\.00,0\\.25,1,1,5,false$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentConstraints " + typeId +
                                                ",null,0\\.25\\|0\\.50\\|1\\.00,0\\.25,1,1,5,true$"));
    // Jacks or better's own table, each hand a group of its own.
    EXPECT_TRUE(transcriptHas("videopoker",
                              "^game state gamePaytable 11,ROYAL_FLUSH,800#9,STRAIGHT_FLUSH,50#"
                              "8,FOUR_KIND,25#7,FULL_HOUSE,9#6,FLUSH,6#5,STRAIGHT,4#"
                              "4,THREE_KIND,3#3,TWO_PAIR,2#20,JACKS_OR_BETTER,1$"))
        << dump("videopoker");
    EXPECT_TRUE(transcriptHas("videopoker", "^game state deal AH\\|KH\\|7C\\|7D\\|9D,$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state gameId VP-1$"));
    // The hand is described in the client's words, its comma no field of the text's own.
    EXPECT_TRUE(
        transcriptHas("videopoker", "^game state redeal 7H\\|7S\\|7C\\|7D\\|2S,Four of a kind — Sevens,W$"))
        << dump("videopoker");
    EXPECT_TRUE(transcriptHas("videopoker", "^game state playerWinnings 125\\.00$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state winningResultTypes 8$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentPlayerBalance 135\\.00$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentState REDEALT$"));
    // The second win of 125.00 (balance 255.00) doubled up and lost: the 3 of clubs against the
    // dealer's 6 of diamonds takes the win back off the balance.
    EXPECT_TRUE(transcriptHas("videopoker", "^game state gameId VP-2$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentPlayerBalance 255\\.00$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state doubleUpDealerCard 6D$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentState DOUBLE_UP_DEALT$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state doubleUpRedealtHand 6D\\|9S\\|3C\\|QH\\|4D,3C$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state playerWinnings 0\\.00$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentPlayerBalance 130\\.00$"));
    EXPECT_TRUE(transcriptHas("videopoker", "^game state currentPlayerActions DEAL\\|CASHOUT\\|DEPOSIT$"));

    // Roulette: a spin with two bets; the bet of a kind the table does not take never left.
    const auto roulette = requests(SandboxCasino::ROULETTE_ID);
    ASSERT_EQ(functions(roulette),
              (std::vector<std::string>{"JOIN_GAME", "JOIN_GAME", "SPIN", "LEAVE_GAME"}));
    const Message& spin = *roulette[2];
    EXPECT_EQ(value(spin, ArgumentNameEnum::BET_AMOUNT), "15.00");
    std::vector<std::string> bets;
    for (const auto& a : spin.getFunction()->getArgument())
        if (a.getName() == ArgumentNameEnum::ROULETTE_BET)
            bets.push_back(std::string(getValue(*a.getCode1())) + " " + a.getValue1().value_or("") + " " +
                           a.getValue2().value_or("-"));
    EXPECT_EQ(bets,
              (std::vector<std::string>{"ROULETTE_BET_BLACK 5.00 -", "ROULETTE_BET_STRAIGHTUP 10.00 17"}));
    EXPECT_TRUE(transcriptHas("roulette", "^game state currentConstraints " + play(GameType::ROULETTE) +
                                              ",null,1\\.00,100\\.00,1\\.00,true$"));
    EXPECT_TRUE(transcriptHas("roulette",
                              "^game state spinResult 17,370\\.00,ROULETTE_BET_BLACK#5\\.00\\|"
                              "ROULETTE_BET_STRAIGHTUP#10\\.00#17,,BLACK\\|ODD\\|LOW18\\|SECOND12\\|COL2$"));
    EXPECT_TRUE(transcriptHas("roulette", "^game state currentPlayerBalance 405\\.00$"));
    EXPECT_TRUE(transcriptHas("roulette", "^game state currentState SPIN_COMPLETED$"));

    // Caribbean stud: ante with the jackpot side bet, bet, settled against a dealer who does
    // not qualify.
    const auto stud = requests(SandboxCasino::CARIBBEAN_ID);
    ASSERT_EQ(functions(stud),
              (std::vector<std::string>{"JOIN_GAME", "JOIN_GAME", "DEAL", "BET", "LEAVE_GAME"}));
    EXPECT_EQ(value(*stud[2], ArgumentNameEnum::ANTE_AMOUNT), "2.50");
    EXPECT_EQ(value(*stud[2], ArgumentNameEnum::JACKPOT_BET), "<none>");
    EXPECT_TRUE(transcriptHas("caribbean", "^game state deal KS\\|KD\\|9C\\|4H\\|2S,[^,]+,QH,5\\.00$"))
        << dump("caribbean");
    EXPECT_TRUE(transcriptHas("caribbean", "^game state currentJackpotBalance 25001\\.00$"));
    EXPECT_TRUE(
        transcriptHas("caribbean", "^game state bet QH\\|JD\\|8S\\|5C\\|3D,[^,]+,false,10\\.00,0\\.00$"));
    EXPECT_TRUE(transcriptHas("caribbean", "^game state currentPlayerBalance 31\\.50$"));
    EXPECT_TRUE(transcriptHas("caribbean", "^game state currentState PLAYER_BET$"));

    // The cashier movie learnt each game's balance as it changed.
    auto balance = [](int64_t id, const std::string& amount) {
        return "^game state stateGameBalance \\+1\\|[^|]+\\|" + std::to_string(id) + "\\|" + amount + "\\|P$";
    };
    // A balance reaches the cashier movie through its own link, after the table has gone: the
    // transcript is waited for.
    auto cashierTold = [&](const std::string& pattern) {
        return waitForTranscriptMatch("cashier", pattern, std::chrono::seconds(30));
    };
    EXPECT_TRUE(cashierTold(balance(SandboxCasino::VIDEO_POKER_ID, "135\\.00")));
    EXPECT_TRUE(cashierTold(balance(SandboxCasino::ROULETTE_ID, "405\\.00")));
    EXPECT_TRUE(cashierTold(balance(SandboxCasino::CARIBBEAN_ID, "31\\.50")));
    // Each game's line goes when it is left.
    for (const int64_t id :
         {SandboxCasino::VIDEO_POKER_ID, SandboxCasino::ROULETTE_ID, SandboxCasino::CARIBBEAN_ID})
        EXPECT_TRUE(cashierTold("^game state stateGameBalance -1\\|\\|" + std::to_string(id) + "\\|"));
    // The buy-ins left the play-money balance of 150.00 and what each game held came back to it:
    // video poker took 20.00, cashed 5.00 out and gave 130.00 back; roulette took 50.00 and gave
    // 405.00 back; Caribbean stud took 30.00 and gave 31.50 back. The games run side by side and
    // the site tells the balance as it likes (two moves may come as one): the cashier is told
    // where the balance ends, last, and on the way no amount the balance never held.
    const auto wallet = [&] {
        std::vector<std::string> told;
        const std::string head = "game state stateWalletBalance ";
        for (const auto& line : transcript("cashier"))
            if (line.rfind(head, 0) == 0 && line.size() > head.size() + 2 &&
                line.substr(line.size() - 2) == "|P")
                told.push_back(line.substr(head.size(), line.size() - head.size() - 2));
        return told;
    };
    EXPECT_TRUE(waitUntil([&] { return !wallet().empty() && wallet().back() == "621.50"; }, 60s))
        << dump("cashier");
    EXPECT_EQ(site_->cashier().playBalance(), "621.50");
    // Each game's moves in its own order, from none of them to all; in cents.
    const std::vector<std::vector<int>> moves{{-2000, 500, 13000}, {-5000, 40500}, {-3000, 3150}};
    std::set<int> held{15000};
    for (const auto& game : moves) {
        std::set<int> next;
        for (const int balance : held) {
            int at = balance;
            next.insert(at);
            for (const int move : game) next.insert(at += move);
        }
        held = next;
    }
    for (const auto& amount : wallet()) {
        const size_t dot = amount.find('.');
        const bool cents = dot != std::string::npos && amount.size() == dot + 3 &&
                           amount.find_first_not_of("0123456789.") == std::string::npos;
        EXPECT_TRUE(cents &&
                    held.count(std::stoi(amount.substr(0, dot)) * 100 + std::stoi(amount.substr(dot + 1))))
            << "the cashier was told a balance of " << amount << " that the wallet never held\n"
            << dump("cashier");
    }

    // Every text the real client sent the games' movies and the cashier kept its fields.
    const std::pair<const char*, movieshape::Game> movies[] = {
        {"videopoker", movieshape::Game::VIDEO_POKER},
        {"roulette", movieshape::Game::ROULETTE},
        {"caribbean", movieshape::Game::CARIBBEAN_STUD}};
    for (const auto& [movie, game] : movies)
        for (const auto& line : transcript(movie)) EXPECT_EQ(movieshape::fault(game, line), "") << movie;
    for (const auto& line : transcript("cashier")) {
        if (line.rfind("game state stateGameBalance ", 0) == 0) {
            EXPECT_EQ(movieshape::fault(movieshape::Game::CASHIER, line), "");
        }
    }

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << clientOutput();
}

}  // namespace
}  // namespace e2e
