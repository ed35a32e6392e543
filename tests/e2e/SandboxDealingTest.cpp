// The sandbox's dealing tables through the real client.exe, its movies scripted: a sit-and-go
// registered from the lobby's grid and its details window with the mouse deals hands until one
// player is left, its entry and prize through the player's balance, the six-seat one putting its
// players out one by one; a fixed-limit table raises by
// its one size and caps the raises of a round; a pot-limit Omaha table deals four hole cards and
// stops a raise at the pot; a ring table's buy-in leaves the balance and the stack comes back to
// it when the player leaves. The router's record says what the client asked for, the movies'
// transcripts what they were told.
#include <iostream>
#include <set>
#include <sstream>

#include "SandboxCashier.h"
#include "SandboxPokerTables.h"
#include "SiteFixture.h"
#include "VirtualScreen.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"

namespace e2e {
namespace {

using gaming::client::ArgumentNameEnum;
using gaming::client::GameType;
using gaming::client::XMLParser;
using sandbox::SandboxPokerTables;
using sandbox::holdem::money;

class SandboxDealingTest : public SiteFixture {
protected:
    void TearDown() override {
        SandboxPokerTables::configure({});
        screen_.reset();
        SiteFixture::TearDown();
    }

    // The site again, its tables playing so.
    void restartSite(SandboxPokerTables::Settings settings) {
        site_.reset();
        SandboxPokerTables::configure(std::move(settings));
        sandbox::SandboxSite::Options o = siteIn(dir_);
        o.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
        o.movieScripts = std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies";
        site_ = std::make_unique<sandbox::SandboxSite>(o);
    }

    void writeScript(const std::string& movie, const std::string& text) {
        std::ofstream(site_->clientDir() / "movie-scripts" / (movie + ".script"), std::ios::trunc) << text;
    }
    // A cashier that deposits nothing of its own: the balance moves only with the tables.
    void quietCashier() { writeScript("cashier", "# Every text is acknowledged.\n"); }

    // Logs in and has the site seat the player at the lobby's table, as the game processor's join
    // opens any game the site gives him.
    std::unique_ptr<sandbox::ChildProcess> openTable(const SandboxPokerTables::Listed& t,
                                                     const GameType& game = GameType::TEXAS_HOLDEM) {
        auto client = startClient();
        EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
        EXPECT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
        const int32_t type = t.realMoney ? game.getRealMoneyGameTypeId() : game.getPlayMoneyGameTypeId();
        site_->router().sendTexts({sandbox::seatNotice(t.id, t.server, type, t.name)});
        return client;
    }

    static const SandboxPokerTables::Listed& listed(int64_t id) {
        for (const auto& t : SandboxPokerTables::listedTables())
            if (t.id == id) return t;
        throw std::runtime_error("no table " + std::to_string(id));
    }

    // The table's requests of a function, in order.
    std::vector<std::shared_ptr<gaming::client::Message>> requests(int64_t instance,
                                                                   FunctionNameEnum f) const {
        std::vector<std::shared_ptr<gaming::client::Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == instance && r.message->getFunctionName() == f)
                out.push_back(r.message);
        return out;
    }
    bool waitForRequest(int64_t instance, FunctionNameEnum f, std::chrono::seconds timeout = 60s) {
        return site_->router().waitFor(
            [&](const auto& all) {
                for (const auto& r : all)
                    if (r.message && r.message->getInstanceId() == instance &&
                        r.message->getFunctionName() == f)
                        return true;
                return false;
            },
            timeout);
    }
    static std::optional<std::string> value(const gaming::client::Message& m, ArgumentNameEnum name) {
        const auto* a = XMLParser::getArgument(m, name);
        return a ? a->getValue1() : std::nullopt;
    }

    // The movie's lines that begin so, in order.
    std::vector<std::string> told(const std::string& movie, const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : transcript(movie))
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

    // The sit-and-go grid's movie script, a cashier that deposits nothing, a table movie that
    // calls every bet; then the client on a virtual screen, where the person double-clicks the
    // sit-and-go's row of the grid (rows by fullness, the fullest first) and clicks "Register" in
    // its details window. The client, or none when a step failed.
    std::unique_ptr<sandbox::ChildProcess> registerFromTheGrid(const SandboxPokerTables::ListedSitAndGo& g,
                                                               int row) {
        using T = gaming::client::TableConstants;
        std::ofstream(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc)
            << "expect ^game state initdone\nack\nsend system action showgrid tournament,sitngo,all\n";
        quietCashier();
        std::string table = "expect ^game state stateInit \nack\n";
        for (int i = 0; i < 300; ++i)
            table += "expect ^game state stateGameCurrentPlayer 1,\nack\nsend system action requestCall\n";
        writeScript("pokergame", table);

        screen_ = std::make_unique<VirtualScreen>(dir_);
        if (screen_->display().empty()) {
            ADD_FAILURE() << "no virtual screen";
            return nullptr;
        }
        auto client = startClient({}, {"QT_QPA_PLATFORM=xcb", screen_->displayEnv()});
        if (!waitForOutput("Lobby grid 26 listed 3 rows", 120s)) {
            ADD_FAILURE() << clientOutput();
            return client;
        }
        auto lobby = screen_->settledWindowOf(client->pid(), "^Sandbox - sandbox \\(Connected\\)$");
        if (!lobby) {
            ADD_FAILURE() << clientOutput();
            return client;
        }
        std::this_thread::sleep_for(500ms);
        // The grid sits at its design place in the movie below the extension bar; its rows are
        // 30 high below a header.
        const auto data = gaming::client::TableDefinitions::getTableData(T::LOBBY_TOURNAMENT_SITNGO_ALL_ID);
        const auto& d = data->getDimensions();
        const int left = lobby->x + (lobby->width - gaming::client::FlashConstants::MOVIE_WIDTH) / 2 +
                         d[T::DIMENSION_XPOS] + 40;
        const int top = lobby->y + gaming::client::ExtensionBarFlashPanel::BAR_HEIGHT + d[T::DIMENSION_YPOS];
        std::optional<VirtualScreen::Rect> details;
        for (int attempt = 0; attempt < 3 && !details; ++attempt) {
            if (!screen_->click(left, top + 35 + 30 * (row - 1), 2)) break;
            // The details window takes the sit-and-go's name and numbers as its title.
            details = screen_->settledWindowOf(client->pid(), "^" + g.name + " \\(", 15s);
        }
        if (!details) {
            ADD_FAILURE() << "no details window of " << g.name << "\n" << clientOutput();
            return client;
        }
        // Its details come from the game-list servers; its Register button then answers.
        if (!clickUntil([&] { return screen_->click(details->x + 727, details->y + 465); },
                        [&] { return waitForRequest(g.id, FunctionNameEnum::REGISTER, 0s); }))
            ADD_FAILURE() << clientOutput();
        return client;
    }

    void closeClient(sandbox::ChildProcess& client) {
        client.signal(SIGTERM);
        ASSERT_TRUE(client.wait(90s)) << "the client did not end\n" << clientOutput();
    }

    std::unique_ptr<VirtualScreen> screen_;
};

// The player registers for the heads-up sit-and-go from the lobby's sit-and-go grid and its
// details window, with the mouse; its table opens by itself and deals until one player is left.
TEST_F(SandboxDealingTest, ASitAndGoRegisteredFromTheLobbyDealsHandsUntilAWinner) {
    SandboxPokerTables::Settings s;
    // A seed with which the player, calling every bet, wins.
    s.seed = 7;
    s.botPause = 100ms;
    s.handPause = 400ms;
    s.playerTime = 20s;
    s.levelHands = 2;
    restartSite(s);
    const auto* dash = SandboxPokerTables::sitAndGo(3001);
    ASSERT_TRUE(dash);
    ASSERT_EQ(dash->seats, 2);
    const std::string balanceBefore = site_->cashier().realBalance();

    // At its table the player calls whatever is bet, hand after hand: he sits in the first seat.
    auto client = registerFromTheGrid(*dash, 2);
    ASSERT_TRUE(client);
    const auto reg = requests(dash->id, FunctionNameEnum::REGISTER).front();
    EXPECT_EQ(reg->getServerId(), dash->server);
    EXPECT_EQ(value(*reg, ArgumentNameEnum::GAME_NUMBER), std::to_string(dash->number));

    // The entry (buy-in and fee) leaves the real balance, which the bar is told.
    const auto entry = gaming::client::CurrencyUtils::create(money(dash->buyIn + dash->fee));
    const auto before = gaming::client::CurrencyUtils::create(balanceBefore);
    EXPECT_EQ(site_->cashier().realBalance(), (before - entry).toString());
    EXPECT_TRUE(
        waitForTranscript("extensionbar", "game state realBalance " + (before - entry).toString(), 60s))
        << clientOutput();

    // The table opens by itself: the client watches it and the player is in his seat with the
    // tournament's chips; hands are dealt until the tournament is over.
    ASSERT_TRUE(waitForRequest(dash->tableId(), FunctionNameEnum::JOIN_GAME)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("pokergame", "game state endTournament", 240s)) << clientOutput();
    const auto joins = requests(dash->tableId(), FunctionNameEnum::JOIN_GAME);
    EXPECT_EQ(XMLParser::getArgument(*joins.front(), ArgumentNameEnum::SEAT), nullptr);
    // The table has a name of its own beside the tournament's: the bar and the window's title
    // say both, once each.
    EXPECT_EQ(told("pokergame",
                   "game state stateInit %" + std::string(SandboxPokerTables::SIT_AND_GO_TABLE_NAME) + "%")
                  .size(),
              1u);
    bool entered = false;
    for (const auto& line : told("extensionbar", "game state newExtension "))
        entered =
            entered || line.ends_with("," + dash->name + " - " + SandboxPokerTables::SIT_AND_GO_TABLE_NAME);
    EXPECT_TRUE(entered) << clientOutput();
    EXPECT_FALSE(told("pokergame", "game state statePlayerSits sandbox," +
                                       money(SandboxPokerTables::SIT_AND_GO_CHIPS) + ",1,")
                     .empty());
    const size_t hands = told("pokergame", "game state stateEndOfGame").size();
    EXPECT_GE(hands, 2u);
    EXPECT_FALSE(told("pokergame", "game state stateGamePlayersWin ").empty());
    // The player called every bet he faced: each at the table, one after another.
    EXPECT_FALSE(requests(dash->tableId(), FunctionNameEnum::CALL).empty());
    // The blinds rose with the levels.
    EXPECT_FALSE(told("pokergame", "game state stateGameBigBlind ").empty());
    bool risen = false;
    for (const auto& line : told("pokergame", "game state stateGameBigBlind "))
        risen = risen || line.find("," + money(3000)) != std::string::npos;
    EXPECT_TRUE(risen) << "no big blind of the second level";

    // One player is out, in second place; the other won. Heads up the winner takes the whole
    // pool, which is credited to the balance when he is the player.
    const auto out = told("pokergame", "game state playerOut ");
    ASSERT_EQ(out.size(), 1u);
    const bool playerWon = out.front() != "game state playerOut 1,,";
    const auto prize = gaming::client::CurrencyUtils::create(money(2 * dash->buyIn));
    const auto after = playerWon ? (before - entry + prize) : (before - entry);
    EXPECT_EQ(site_->cashier().realBalance(), after.toString());
    EXPECT_TRUE(playerWon);
    // The site's word to the player at his finish fits the winner too.
    EXPECT_FALSE(told("pokergame",
                      "game state stateChat ,%Your tournament is over. This table will close in 2 minutes.%")
                     .empty())
        << clientOutput();
    EXPECT_EQ(clientOutput().find("knocked out of the tournament"), std::string::npos);
    // The site's notice of his finish has the client ask for his balance again, which the bar shows.
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state realBalance " + after.toString(), 60s))
        << clientOutput();
    std::cout << "the sit-and-go took " << hands << " hands; the player "
              << (playerWon ? "won" : "came second") << std::endl;

    // Nothing more is dealt once the tournament is over.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(told("pokergame", "game state stateEndOfGame").size(), hands);
    closeClient(*client);
}

// The six-seat freeroll from the same grid: five bots fill it, and each player who loses his chips
// leaves his seat with his place, from the sixth up, until one is left.
TEST_F(SandboxDealingTest, ASixSeatSitAndGoPutsOutItsPlayersOneByOneToTheLast) {
    SandboxPokerTables::Settings s;
    s.seed = 7;
    s.botPause = 50ms;
    s.handPause = 300ms;
    s.playerTime = 20s;
    s.levelHands = 2;
    restartSite(s);
    const auto* six = SandboxPokerTables::sitAndGo(3003);
    ASSERT_TRUE(six);
    ASSERT_EQ(six->seats, 6);
    const std::string play = site_->cashier().playBalance();
    // Third by fullness: 2 of 6.
    auto client = registerFromTheGrid(*six, 3);
    ASSERT_TRUE(client);
    ASSERT_TRUE(waitForTranscript("pokergame", "game state endTournament", 300s)) << clientOutput();

    // Five players out, each from his own seat.
    const auto out = told("pokergame", "game state playerOut ");
    ASSERT_EQ(out.size(), 5u) << clientOutput();
    std::set<std::string> seats(out.begin(), out.end());
    EXPECT_EQ(seats.size(), 5u);
    EXPECT_TRUE(told("pokergame", "game state stateGamePlayersWin ").size() >= 5u);
    // A freeroll: nothing was taken from the play balance and no prize was paid.
    EXPECT_EQ(site_->cashier().playBalance(), play);
    const auto joins = requests(six->tableId(), FunctionNameEnum::JOIN_GAME);
    ASSERT_FALSE(joins.empty());
    EXPECT_EQ(XMLParser::getArgument(*joins.front(), ArgumentNameEnum::SEAT), nullptr);
    // Nothing more is dealt once the tournament is over.
    const size_t hands = told("pokergame", "game state stateEndOfGame").size();
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(told("pokergame", "game state stateEndOfGame").size(), hands);
    std::cout << "the six-seat sit-and-go took " << hands << " hands" << std::endl;
    closeClient(*client);
}

// Tide Mill, fixed limit 4/8 (blinds 2/4): three bots, the player in seat 3 posts the big blind.
// The bots with aces, kings and queens raise in turn to the cap of four bets; the player's raise
// then is refused and he calls. On the flop his bet is the small bet whatever he typed. The pot
// line counts the bets not yet called in the one pot.
TEST_F(SandboxDealingTest, AFixedLimitTableRaisesByItsOneSizeAndCapsARound) {
    SandboxPokerTables::Settings s;
    s.seed = 3;
    s.botPause = 300ms;
    s.handPause = 500ms;
    s.playerTime = 4s;
    s.bots = 3;
    s.waitForPlayer = true;
    s.hands = 1;
    // Dealt from the left of the button (seat 1): seats 2, 3, 4, 1 twice, then the board.
    s.firstCards = {"Qd", "3s", "Ad", "Kd", "Qh", "8h", "Ah", "Kh", "2c", "7d", "9s", "Jh", "4c"};
    restartSite(s);
    const auto& tide = listed(1201);
    ASSERT_EQ(tide.limit, "F");
    const auto bb = tide.bigBlind;
    quietCashier();
    writeScript("pokergame",
                "expect ^game state stateInit \nack\n"
                "send system action requestJoin 3," +
                    money(20 * bb) +
                    "\n"
                    "expect ^game state stateGameCurrentPlayer 3,\nack\n"
                    "send system action requestRaise 25\n"
                    "wait 1500\n"
                    "send system action requestCall\n"
                    "expect ^game state stateCommunityHand \nack\n"
                    "expect ^game state stateGameCurrentPlayer 3,\nack\n"
                    "send system action requestBet 9\n");
    auto client = openTable(tide);
    ASSERT_TRUE(waitForRequest(tide.id, FunctionNameEnum::BET, 120s)) << clientOutput();
    // The table's stakes agree with its row of the grid, which the client builds from the listing:
    // a fixed limit game by its small and big bet.
    std::vector<std::string> fields;
    std::istringstream listing(sandbox::SandboxLobby::ringGames("Texas Holdem Fixed Limit"));
    for (std::string f; std::getline(listing, f, '|');) fields.push_back(f);
    std::string grid;
    for (size_t i = 1; i + 18 <= fields.size(); i += 18)
        if (fields[i] == std::to_string(tide.id))
            grid = gaming::client::GameTypeUtils::buildCashGameStakes(
                       fields[i + 15], fields[i + 5], fields[i + 6], fields[i + 7], fields[i + 8],
                       fields[i + 17], false, false, false)
                       .value_or("");
    ASSERT_EQ(grid, " $" + std::to_string(tide.bigBlind / 100) + "/$" + std::to_string(tide.maxBet / 100));
    const auto init = told("pokergame", "game state stateInit ");
    ASSERT_FALSE(init.empty());
    std::vector<std::string> initFields;
    std::istringstream record(init.front().substr(std::string("game state stateInit ").size()));
    for (std::string f; std::getline(record, f, ',');) initFields.push_back(f);
    ASSERT_GT(initFields.size(), 7u) << init.front();
    EXPECT_EQ(initFields[7].rfind("%" + grid.substr(1) + " ", 0), 0u) << init.front();
    ASSERT_TRUE(waitForTranscriptCount("pokergame", "game state stateGamePlayerBets 3,", 1, 60s))
        << clientOutput();
    const auto bets = told("pokergame", "game state stateGamePlayerBets 3,");
    EXPECT_EQ(bets.front().rfind("game state stateGamePlayerBets 3," + money(bb) + ",", 0), 0u)
        << bets.front();

    // Each bot's raise is one big blind more than the bet before it, up to four bets.
    const auto raises = told("pokergame", "game state stateGamePlayerRaises ");
    ASSERT_GE(raises.size(), 3u) << clientOutput();
    EXPECT_EQ(raises[0].rfind("game state stateGamePlayerRaises 4," + money(2 * bb) + ",", 0), 0u)
        << raises[0];
    EXPECT_EQ(raises[1].rfind("game state stateGamePlayerRaises 1," + money(3 * bb) + ",", 0), 0u)
        << raises[1];
    EXPECT_EQ(raises[2].rfind("game state stateGamePlayerRaises 2," + money(4 * bb) + ",", 0), 0u)
        << raises[2];
    // No raise went beyond the cap, the player's neither.
    for (const auto& r : raises) EXPECT_EQ(r.find(money(5 * bb)), std::string::npos) << r;
    EXPECT_TRUE(told("pokergame", "game state stateGamePlayerRaises 3,").empty());
    // His turn before the flop offered a call of three big blinds and no raise.
    const auto turns = told("pokergame", "game state stateGameCurrentPlayer 3,");
    ASSERT_GE(turns.size(), 2u);
    EXPECT_NE(turns[0].find(money(3 * bb)), std::string::npos) << turns[0];
    EXPECT_EQ(turns[0].find(money(4 * bb)), std::string::npos) << turns[0];
    // The router's record: the seat with the buy-in, the refused raise as typed, the call, the bet
    // as typed, which the table took at its size.
    const auto joins = requests(tide.id, FunctionNameEnum::JOIN_GAME);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(value(*joins[1], ArgumentNameEnum::BUY_IN), money(20 * bb));
    const auto raised = requests(tide.id, FunctionNameEnum::RAISE);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(value(*raised[0], ArgumentNameEnum::BET_AMOUNT), "25");
    EXPECT_EQ(requests(tide.id, FunctionNameEnum::CALL).size(), 1u);
    EXPECT_EQ(value(*requests(tide.id, FunctionNameEnum::BET).front(), ArgumentNameEnum::BET_AMOUNT), "9");
    EXPECT_TRUE(told("pokergame", "game state stateGamePlayerCalls 3,").size() == 1u) << clientOutput();
    // Nobody went all in: the raises still to be called were part of the one pot, never a side
    // pot.
    const auto pots = told("pokergame", "game state stateCurrentPotUpdate ");
    ASSERT_FALSE(pots.empty());
    for (const auto& p : pots) EXPECT_EQ(p.find(",2,"), std::string::npos) << p;
    closeClient(*client);
}

// Harbour Lights, no limit 0.50/1.00: the player buys in for 40.00 in seat 3, posts the big blind,
// folds to a raise and leaves: the balance loses the buy-in at the seat and gets the 39.00 back.
TEST_F(SandboxDealingTest, TheBuyInLeavesTheBalanceAndTheStackComesBackOnLeaving) {
    SandboxPokerTables::Settings s;
    s.seed = 9;
    s.botPause = 300ms;
    s.handPause = 500ms;
    s.playerTime = 10s;
    s.waitForPlayer = true;
    s.hands = 1;
    // Bots in seats 1, 2, 4 and 5; dealt from seat 2: seat 4 holds aces and raises, the others
    // fold their rags to it.
    s.firstCards = {"2c", "7d", "Ah", "3s", "4d", "9h", "2d", "Ad", "8c", "6h"};
    restartSite(s);
    const auto& harbour = listed(1001);
    ASSERT_TRUE(harbour.realMoney);
    const std::string start = site_->cashier().realBalance();
    quietCashier();
    writeScript("pokergame",
                "expect ^game state stateInit \nack\n"
                "send system action requestJoin 3,40\n"
                "expect ^game state stateGameCurrentPlayer 3,\nack\n"
                "send system action requestFold\n"
                "expect ^game state stateEndOfGame\nack\n"
                "wait 1500\n"
                "send system action requestQuit\n");
    auto client = openTable(harbour);
    ASSERT_TRUE(waitForRequest(harbour.id, FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Table 1001 left", 60s)) << clientOutput();

    using gaming::client::CurrencyUtils;
    const auto before = CurrencyUtils::create(start);
    const auto seated = before - CurrencyUtils::create("40.00");
    const auto after = seated + CurrencyUtils::create("39.00");
    EXPECT_EQ(site_->cashier().realBalance(), after.toString());
    // The bar showed the balance as it fell at the seat and as it came back.
    ASSERT_TRUE(waitForTranscript("extensionbar", "game state realBalance " + after.toString(), 60s))
        << clientOutput();
    const auto shown = told("extensionbar", "game state realBalance ");
    const auto at = std::find(shown.begin(), shown.end(), "game state realBalance " + seated.toString());
    EXPECT_NE(at, shown.end()) << "the buy-in never showed";
    EXPECT_NE(std::find(at, shown.end(), "game state realBalance " + after.toString()), shown.end());
    // The table: the seat bought in as typed, the fold and the leave.
    const auto joins = requests(harbour.id, FunctionNameEnum::JOIN_GAME);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(value(*joins[1], ArgumentNameEnum::BUY_IN), "40.00");
    EXPECT_EQ(requests(harbour.id, FunctionNameEnum::FOLD).size(), 1u);
    EXPECT_FALSE(told("pokergame", "game state stateGamePlayerRaises 4,").empty());
    closeClient(*client);
}

// Kelp Bed, pot-limit Omaha 0.50/1.00: four hole cards each; seat 4 raises with aces and kings,
// the others fold, and the player in the big blind may raise at most the pot: to 6.50 (the call
// of 1.00 and a pot of 4.50). A raise to 9 is refused; one to the pot is taken.
TEST_F(SandboxDealingTest, AnOmahaTableDealsFourCardsAndItsRaisesStopAtThePot) {
    SandboxPokerTables::Settings s;
    s.seed = 4;
    s.botPause = 300ms;
    s.handPause = 500ms;
    s.playerTime = 2s;
    s.waitForPlayer = true;
    s.hands = 1;
    // Dealt from the left of the button (seat 1): seats 2, 3, 4, 5, 1, four times.
    s.firstCards = {"2c", "9h", "As", "3c", "4c", "5d", "9d", "Ad", "6d", "7d",
                    "8h", "Qh", "Kd", "Th", "2h", "3s", "Qs", "Kh", "4s", "5s"};
    restartSite(s);
    const auto& kelp = listed(1301);
    ASSERT_EQ(kelp.limit, "P");
    quietCashier();
    writeScript("pokergame",
                "expect ^game state stateInit \nack\n"
                "send system action requestJoin 3,40\n"
                "expect ^game state stateGameCurrentPlayer 3,\nack\n"
                "send system action requestRaise 9\n"
                "wait 1000\n"
                "send system action requestRaise 6.50\n");
    auto client = openTable(kelp, GameType::OMAHA);
    ASSERT_TRUE(waitForTranscriptCount("pokergame", "game state stateGamePlayerRaises 3,", 1, 120s))
        << clientOutput();

    // The player's four cards, and his turn: a call of 1.00, a raise from 3.00 up to the pot.
    const auto cards = told("pokergame", "game state stateHandDescription ");
    ASSERT_FALSE(cards.empty()) << clientOutput();
    EXPECT_EQ(cards.front().rfind("game state stateHandDescription 9h|9d|Qh|Qs", 0), 0u) << cards.front();
    const auto turns = told("pokergame", "game state stateGameCurrentPlayer 3,");
    ASSERT_FALSE(turns.empty());
    EXPECT_NE(turns.front().find("1.00,3.00,6.50"), std::string::npos) << turns.front();
    // Seat 4's raise to 2.00; the player's raise above the pot refused, the one to the pot taken.
    EXPECT_FALSE(told("pokergame", "game state stateGamePlayerRaises 4,2.00,").empty());
    const auto raised = requests(kelp.id, FunctionNameEnum::RAISE);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(value(*raised[0], ArgumentNameEnum::BET_AMOUNT), "9");
    EXPECT_EQ(value(*raised[1], ArgumentNameEnum::BET_AMOUNT), "6.50");
    const auto mine = told("pokergame", "game state stateGamePlayerRaises 3,");
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine.front().rfind("game state stateGamePlayerRaises 3,6.50,", 0), 0u) << mine.front();
    closeClient(*client);
}

}  // namespace
}  // namespace e2e
