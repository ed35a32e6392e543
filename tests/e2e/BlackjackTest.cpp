// Blackjack played through the real client against the sandbox site: the lobby movie opens a
// blackjack table (its files download first), the table movie buys in, plays a round with
// insurance, a split, a double, a hit and a stand, then lets three rounds play in autoplay with
// the default strategy table and leaves.
#include <algorithm>
#include <regex>

#include "SandboxBlackjack.h"
#include "SandboxCashier.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackAutoPlay.h"
#include "support/MovieTextShape.h"

namespace e2e {
namespace {

using namespace gaming::client;
using sandbox::SandboxBlackjack;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

constexpr const char* NICK = "sandbox";

class BlackjackTest : public SiteFixture {
protected:
    void SetUp() override {
        SiteFixture::SetUp();
        // The login answer names the player: the autoplay options are kept under his name.
        site_->router().addResponder([](const Message& m) -> std::optional<std::vector<std::string>> {
            if (m.getFunctionName() != FunctionNameEnum::LOGIN_USER) return std::nullopt;
            auto r =
                Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::LOGIN_USER);
            r->setId(m.getId());
            r->setSessionId(testsupport::TestRouter::SESSION_ID);
            Argument result(N::RESULT);
            result.setCode1(C::SUCCESS);
            auto& args = r->getFunction()->getArgument();
            args.push_back(result);
            args.push_back(
                Argument::data(N::SESSION_ID, std::to_string(testsupport::TestRouter::SESSION_ID)));
            args.push_back(Argument::data(N::NICK_NAME, NICK));
            args.push_back(Argument::data(N::SERVER_TIME, "20261214120000"));
            args.push_back(Argument::data(N::LAST_EVENT_ID, "0"));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        });
        // The lobby movie opens a play-money table with bets from 1 to 100 once the lobby is up.
        std::ofstream lobby(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc);
        lobby << "expect ^game state initdone\nack\nsend system action openBlackjack play,1,100,1\n";
        // The cashier movie only takes in what it is told, so every game balance reaches it.
        std::ofstream cashier(site_->clientDir() / "movie-scripts" / "cashier.script", std::ios::trunc);
        cashier << "# Every text is acknowledged.\n";
    }

    std::vector<std::shared_ptr<Message>> tableRequests() const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == SandboxBlackjack::TABLE_ID)
                out.push_back(r.message);
        return out;
    }

    static const Argument* argument(const Message& m, N name) { return XMLParser::getArgument(m, name); }
    static std::optional<std::string> value(const Message& m, N name) {
        const Argument* a = argument(m, name);
        return a ? a->getValue1() : std::nullopt;
    }
};

TEST_F(BlackjackTest, OpensFromTheLobbyPlaysARoundWithASplitThenThreeAutoplayRoundsAndLeaves) {
    auto client = startClient();
    ASSERT_TRUE(site_->router().waitFor(
        [](const auto& received) {
            for (const auto& r : received)
                if (r.message && r.message->getInstanceId() == SandboxBlackjack::TABLE_ID &&
                    r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME)
                    return true;
            return false;
        },
        180s))
        << clientOutput();
    ASSERT_TRUE(
        waitForOutput("Blackjack table " + std::to_string(SandboxBlackjack::TABLE_ID) + " disposed", 60s))
        << clientOutput();

    // The table was made on the server the router named, from the lobby's limits.
    std::shared_ptr<Message> serverId, create;
    for (const auto& r : site_->router().received()) {
        if (!r.message) continue;
        if (r.message->getFunctionName() == FunctionNameEnum::GET_SERVER_ID) serverId = r.message;
        if (r.message->getFunctionName() == FunctionNameEnum::CREATE_GAME) create = r.message;
    }
    ASSERT_TRUE(serverId && create) << clientOutput();
    const std::string typeId = std::to_string(GameType::BLACKJACK.getPlayMoneyGameTypeId());
    EXPECT_EQ(value(*serverId, N::GAME_TYPE_ID), typeId);
    EXPECT_EQ(create->getServerId(), SandboxBlackjack::SERVER_ID);
    EXPECT_EQ(value(*create, N::GAME_TYPE_ID), typeId);
    EXPECT_EQ(value(*create, N::MINBET), "1.00");
    EXPECT_EQ(value(*create, N::MAXBET), "100.00");
    EXPECT_EQ(value(*create, N::MIN_CHIP_VALUE), "1.00");

    // What the table sent, in order: the processor's join, then the movie's requests.
    const auto requests = tableRequests();
    std::vector<std::string> functions;
    for (const auto& m : requests) {
        if (m->getType() != MessageTypeEnum::REQUEST) continue;
        functions.push_back(std::string(getValue(*m->getFunctionName())));
        EXPECT_EQ(m->getServerId(), SandboxBlackjack::SERVER_ID);
        EXPECT_EQ(m->getSessionId(), testsupport::TestRouter::SESSION_ID);
    }
    EXPECT_EQ(functions, (std::vector<std::string>{"JOIN_GAME", "JOIN_GAME", "DEAL", "INSURANCE", "SPLIT",
                                                   "DOUBLE_DOWN", "HIT", "STAND", "DEPOSIT", "WITHDRAW_FUNDS",
                                                   "DEAL", "DEAL", "DEAL", "LEAVE_GAME"}))
        << clientOutput();
    std::vector<std::shared_ptr<Message>> joins, deals;
    std::shared_ptr<Message> insurance, doubled, topUp, withdrawal;
    std::vector<int32_t> panelIds;
    for (const auto& m : requests) {
        if (m->getType() != MessageTypeEnum::REQUEST) continue;
        const auto f = *m->getFunctionName();
        if (f == FunctionNameEnum::JOIN_GAME) joins.push_back(m);
        if (f == FunctionNameEnum::DEAL) deals.push_back(m);
        if (f == FunctionNameEnum::INSURANCE) insurance = m;
        if (f == FunctionNameEnum::DOUBLE_DOWN) doubled = m;
        if (f == FunctionNameEnum::DEPOSIT) topUp = m;
        if (f == FunctionNameEnum::WITHDRAW_FUNDS) withdrawal = m;
        if (f != FunctionNameEnum::JOIN_GAME || argument(*m, N::BUY_IN)) panelIds.push_back(m->getId());
    }
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(argument(*joins[0], N::BUY_IN), nullptr);
    EXPECT_EQ(value(*joins[1], N::BUY_IN), "100.00");
    // Once bought in, a deposit from the movie tops up.
    ASSERT_TRUE(topUp && withdrawal);
    EXPECT_EQ(value(*topUp, N::AMOUNT), "20.00");
    EXPECT_EQ(value(*withdrawal, N::AMOUNT), "5.00");
    // The table's own requests are numbered one after another from 1.
    for (size_t i = 0; i < panelIds.size(); ++i) EXPECT_EQ(panelIds[i], static_cast<int32_t>(i + 1));

    ASSERT_EQ(deals.size(), 4u);
    EXPECT_EQ(value(*deals[0], N::BET_AMOUNT), "10.00");
    EXPECT_EQ(argument(*deals[0], N::AUTO_PLAY), nullptr);
    EXPECT_EQ(argument(*deals[0], N::JACKPOT_BET), nullptr);
    EXPECT_EQ(argument(*deals[0], N::BONUS_BET_AMOUNT), nullptr);
    // Insurance for half the bet; the double for the bet of the hand to act.
    ASSERT_TRUE(insurance && doubled);
    EXPECT_EQ(argument(*insurance, N::INSURANCE)->getCode1(), C::TRUE);
    EXPECT_EQ(value(*insurance, N::INSURANCE), "5.00");
    EXPECT_EQ(value(*doubled, N::DOUBLE_DOWN_BET_AMOUNT), "10.00");
    // Autoplay: every deal marked, the default table with the first one only.
    for (size_t i = 1; i < deals.size(); ++i) {
        EXPECT_EQ(value(*deals[i], N::BET_AMOUNT), "5.00");
        ASSERT_NE(argument(*deals[i], N::AUTO_PLAY), nullptr) << i;
        EXPECT_EQ(argument(*deals[i], N::AUTO_PLAY)->getCode1(), C::TRUE);
    }
    EXPECT_EQ(value(*deals[1], N::STRATEGY), BlackjackAutoPlay::defaultStrategy());
    EXPECT_EQ(argument(*deals[2], N::STRATEGY), nullptr);
    EXPECT_EQ(argument(*deals[3], N::STRATEGY), nullptr);

    // What the movie was told.
    const auto movie = transcript("blackjack");
    // Every text keeps its fields: the table's id, type and three limits, then its pay rules.
    movieshape::Expected shape;
    shape.blackjackConstraints = 6;
    shape.blackjackRules = true;
    for (const auto& line : movie) EXPECT_EQ(movieshape::fault(movieshape::Game::BLACKJACK, line, shape), "");
    auto told = [&](const std::string& text) {
        return std::find(movie.begin(), movie.end(), text) != movie.end();
    };
    auto count = [&](const std::string& text) { return std::count(movie.begin(), movie.end(), text); };
    EXPECT_TRUE(told("game state setDefault " + BlackjackAutoPlay::defaultStrategy()));
    EXPECT_TRUE(told("game state loadStrategy " + BlackjackAutoPlay::defaultStrategy()));
    EXPECT_TRUE(told("game state currentConstraints " + typeId + ",-1,1.00,100.00,1.00," +
                     SandboxBlackjack::PAYTABLE));
    EXPECT_TRUE(told("game state currentPlayerBalance 100.00"));
    EXPECT_TRUE(told("game state dealerHand as,11,,"));
    EXPECT_TRUE(told("game state handDescription 1,8h|8d,16,PLAYING,,10.00,0"));
    EXPECT_TRUE(told("game state currentPlayerActions 1,INSURANCE"));
    EXPECT_TRUE(told("game state checkForBlackjack"));
    EXPECT_TRUE(told("game state currentInsurance 5.00,FALSE"));
    EXPECT_TRUE(told("game state splitHand 2"));
    EXPECT_TRUE(told("game state handDescription 1,8h|3h|9d,20,COMPLETED,,20.00,1"));
    EXPECT_TRUE(told("game state handDescription 2,8d|2s|7c,17,PLAYING,,10.00,0"));
    // The round's end: the dealer's whole hand, each hand's winnings, the insurance lost, the net.
    EXPECT_TRUE(told("game state dealerHand as|9c,20,DATA,11|20"));
    EXPECT_TRUE(told("game state currentPlayerWinnings 1,20.00"));
    EXPECT_TRUE(told("game state currentPlayerWinnings 2,0.00"));
    EXPECT_TRUE(told("game state insuranceWinnings 0.00"));
    EXPECT_TRUE(told("game state currentPlayerWinnings -1,-15.00"));
    EXPECT_TRUE(told("game state currentPlayerBalance 85.00"));
    EXPECT_TRUE(told("game state currentPlayerBalance 105.00"));
    EXPECT_TRUE(told("game state loadAutoPlayOptions"));
    // The joined table, the played round and the three autoplay rounds each end watching.
    EXPECT_EQ(count("game state currentState WATCHING"), 5) << clientOutput();
    EXPECT_EQ(count("game state currentState END_OF_GAME"), 4);

    // The cashier's list of game balances followed the table.
    const auto cashier = transcript("cashier");
    const std::string table = "|" + std::to_string(SandboxBlackjack::TABLE_ID) + "|";
    const std::regex balance("^game state stateGameBalance \\+1\\|[^|]*\\|" +
                             std::to_string(SandboxBlackjack::TABLE_ID) + "\\|85\\.00\\|P$");
    EXPECT_TRUE(std::any_of(cashier.begin(), cashier.end(),
                            [&](const auto& l) { return std::regex_search(l, balance); }))
        << [&] {
               std::string all;
               for (const auto& l : cashier) all += l.substr(0, 120) + "\n";
               return all;
           }();

    // The cashier's last word on the table is the balance the movie showed last.
    std::string lastShown, lastCashier;
    for (const auto& l : movie)
        if (l.rfind("game state currentPlayerBalance ", 0) == 0) lastShown = l.substr(32);
    for (const auto& l : cashier)
        if (l.rfind("game state stateGameBalance +1|", 0) == 0 && l.find(table) != std::string::npos)
            lastCashier = l;
    ASSERT_FALSE(lastShown.empty());
    EXPECT_EQ(lastCashier.substr(lastCashier.find(table) + table.size()), lastShown + "|P");
    // The buy-in and the deposit left the play-money balance in the site's cashier, and what the
    // table held when the player left came back to it: the client's wallet tells the same.
    const std::string play = site_->cashier().playBalance();
    EXPECT_NE(play, "150.00");
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance " + play + "|P", 60s)) << play;

    // The game's own files came with its first opening.
    EXPECT_TRUE(fs::exists(site_->clientDir() / "games" / "blackjack" / "rules.dat"));

    // The movie's autoplay options are kept in the user file under the player's name.
    gaming::client::EncryptedProperties user("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
    user.load(site_->clientDir() / std::string(GameClientConstants::USER_PROPS));
    EXPECT_EQ(user.getProperty(std::string(NICK) + "blackJackSinglePlayerOptions"), "rounds:3,bet:5");
    EXPECT_FALSE(user.getProperty(std::string(NICK) + "blackJackSinglePlayerStrategy"));

    const std::string output = clientOutput();
    EXPECT_NE(
        output.find("Blackjack table " + std::to_string(SandboxBlackjack::TABLE_ID) + " opened in window "),
        std::string::npos)
        << output;
    EXPECT_EQ(output.find("No table panel for game type"), std::string::npos) << output;

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << "the client did not end\n" << clientOutput();
}

}  // namespace
}  // namespace e2e
