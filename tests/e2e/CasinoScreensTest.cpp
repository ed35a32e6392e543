// The sandbox's casino games as a person meets them through client.exe and its movie engine on a
// virtual screen: each opened from the lobby, bought into and played one round with the mouse.
// The router's record says what the person asked for, the client's trace what the movies were
// sent, and the movies' own account of their fields (their trace, which the engine writes to the
// page's console and the client prints under GC_MOVIE_ENGINE_TRACE) what the person reads: cards, amounts and
// words, no text of the link between the client and the movie.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SandboxBackgammon.h"
#include "SandboxBlackjack.h"
#include "SandboxCasino.h"
#include "SwfMoviesFixture.h"

namespace e2e {
namespace {

using gaming::client::XMLParser;
using sandbox::SandboxBackgammon;
using sandbox::SandboxBlackjack;
using sandbox::SandboxCasino;

class CasinoScreensTest : public SwfMoviesTest {
protected:
    // The last text each field of the movie showed, by the field's variable: the movie traces
    // "<movie> shows <VAR>: «<text>»", which the engine writes to its page's console.
    std::map<std::string, std::string> shown(const std::string& movie) const {
        const std::string output = clientOutput();
        return shownIn(output.substr(std::min(outputFrom_, output.size())), movie);
    }

    // The backgammon board the movie shows: each point that holds checkers as "<point>:<checkers>",
    // points 1 to 24, then the player's bar (25), the opponent's (26) and the checkers borne off
    // (H the player's, O the opponent's).
    std::string board() const {
        const auto fields = shown("backgammon");
        std::string out;
        std::vector<std::string> points;
        for (int p = 1; p <= 26; ++p) points.push_back(std::to_string(p));
        points.insert(points.end(), {"H", "O"});
        for (const std::string& p : points)
            if (auto it = fields.find("pt_" + p); it != fields.end() && !it->second.empty())
                out += (out.empty() ? "" : " ") + p + ":" + it->second;
        return out;
    }

    // Waits until the board shows that position; false (and the board shown) when it never does.
    ::testing::AssertionResult waitForBoard(const std::string& expected,
                                            std::chrono::seconds timeout = SCREEN_WAIT) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::string now;
        do {
            now = board();
            if (now == expected) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return ::testing::AssertionFailure() << "the board shows\n  " << now << "\nnot\n  " << expected;
    }

    // Waits until the movie of the game now open has been sent a text that begins so.
    bool waitForSent(const std::string& prefix, std::chrono::seconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const std::string output = clientOutput();
            if (output.find("-> Movie Sent : " + prefix, std::min(outputFrom_, output.size())) !=
                std::string::npos)
                return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Waits until the field shows a text that holds `part`.
    bool waitForShown(const std::string& movie, const std::string& field, const std::string& part,
                      std::chrono::seconds timeout = SCREEN_WAIT) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const auto fields = shown(movie);
            if (auto it = fields.find(field);
                it != fields.end() && it->second.find(part) != std::string::npos)
                return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // What the movie shows holds none of the link's separators, codes or empty values.
    void expectReadable(const std::string& movie) {
        const auto fields = shown(movie);
        EXPECT_FALSE(fields.empty()) << "the movie told nothing of what it shows\n" << clientOutput();
        for (const auto& [field, text] : fields)
            for (const char* protocol : {",", "|", "#", "_", "null", "undefined"})
                EXPECT_EQ(text.find(protocol), std::string::npos)
                    << movie << " shows \"" << protocol << "\" in " << field << ": " << text;
    }

    bool waitForGameFunction(int64_t instanceId, FunctionNameEnum f, std::chrono::seconds timeout = 60s) {
        return site_->router().waitFor(
            [this, instanceId, f](const auto& all) {
                for (size_t i = routerFrom_; i < all.size(); ++i)
                    if (all[i].message &&
                        (instanceId == 0 || all[i].message->getInstanceId() == instanceId) &&
                        all[i].message->getFunctionName() == f)
                        return true;
                return false;
            },
            timeout);
    }

    // The game about to be opened: what the router and the client's output held before it
    // belongs to the games before.
    void nextGame() {
        routerFrom_ = site_->router().received().size();
        outputFrom_ = clientOutput().size();
    }

    // The last request of the function the router received for the game (0: any game).
    std::shared_ptr<gaming::client::Message> lastRequest(int64_t instanceId, FunctionNameEnum f) const {
        std::shared_ptr<gaming::client::Message> last;
        const auto all = site_->router().received();
        for (size_t i = routerFrom_; i < all.size(); ++i)
            if (all[i].message && (instanceId == 0 || all[i].message->getInstanceId() == instanceId) &&
                all[i].message->getFunctionName() == f)
                last = all[i].message;
        return last;
    }

    static std::string value(const gaming::client::Message& m, ArgumentNameEnum name) {
        const auto* a = XMLParser::getArgument(m, name);
        return a && a->getValue1() ? *a->getValue1() : std::string("(none)");
    }

    // A failed run keeps the client's output beside the pictures of its steps.
    void TearDown() override {
        const bool failed = HasFailure();
        const std::string output = failed ? clientOutput() : std::string();
        SwfMoviesTest::TearDown();
        if (!failed) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::ofstream(fs::path(GC_TEST_BIN_DIR) / "swf-movie-shots" / info->name() / "client.out") << output;
    }

    size_t routerFrom_ = 0;
    size_t outputFrom_ = 0;
};

struct Game {
    const char* name;
    const char* movie;
    int lobbyX;        // its button in the lobby's casino line; 0: a row of the backgammon grid
    QColor colour;     // its movie's background
    int64_t instance;  // 0: whichever game the grid's row is
    int leaveX, leaveY;
    int gridRow = 1;  // the row of the backgammon grid
};

TEST_F(CasinoScreensTest, EachCasinoGameOpensFromTheLobbyAndPlaysARoundShownInWords) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    auto lobby = logIn("gina");
    ASSERT_TRUE(lobby);

    // Video poker (tools/sandbox/movies/videopoker.movie): Buy in 190,456; Deal 500,406; the Hold
    // buttons under the cards from 60,234 every 148, and in a double-up the Pick buttons under the
    // four face down from 208,234; Draw 595,406; Collect 690,406; Double up 500,456; Leave 690,456.
    // What each machine makes of the same deal by its own rules: the pair of sevens held draws
    // four sevens at jacks or better, five with the wild deuce at deuces wild, four with the
    // joker at joker poker; each pays by its own table.
    struct Machine {
        const char* title;
        const char* drawn;     // the hand drawn, as the client tells it
        const char* handName;  // what the movie names it
        const char* pays;      // its line of the paytable
        const char *won, *balance, *doubled, *doubledBalance;
    };
    auto videoPoker = [this](const Machine& m) {
        return [this, m](const Place& at) {
            ASSERT_TRUE(waitForShown("videopoker", "title", m.title)) << clientOutput();
            ASSERT_TRUE(waitForSent("game state currentConstraints ")) << clientOutput();
            ASSERT_TRUE(click(at, 240, 472));  // buy in for the 20 shown
            ASSERT_TRUE(waitForGameFunction(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::JOIN_GAME));
            ASSERT_TRUE(waitForShown("videopoker", "balance", "Balance 20.00")) << clientOutput();
            ASSERT_TRUE(click(at, 545, 422));  // deal five coins of 1.00
            ASSERT_TRUE(waitForShown("videopoker", "suit_5", "diamonds")) << clientOutput();
            const auto deal = lastRequest(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::DEAL);
            ASSERT_TRUE(deal);
            EXPECT_EQ(value(*deal, ArgumentNameEnum::BET_AMOUNT), "1.00");
            EXPECT_EQ(value(*deal, ArgumentNameEnum::NUMBER_COINS), "5");
            auto cards = shown("videopoker");
            EXPECT_EQ(cards["card_1"] + " " + cards["suit_1"], "A hearts");
            EXPECT_EQ(cards["card_2"] + " " + cards["suit_2"], "K hearts");
            EXPECT_EQ(cards["card_3"] + " " + cards["suit_3"], "7 clubs");
            shot("video-poker-dealt");
            // The pair of sevens held, by the buttons under them, which show while the hand may be
            // drawn to.
            ASSERT_TRUE(waitForShown("videopoker", "may", "You may draw")) << clientOutput();
            ASSERT_TRUE(click(at, 396, 247));
            ASSERT_TRUE(click(at, 544, 247));
            ASSERT_TRUE(waitForShown("videopoker", "held_4", "HELD")) << clientOutput();
            ASSERT_TRUE(click(at, 640, 422));  // draw
            ASSERT_TRUE(waitForGameFunction(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::REDEAL));
            EXPECT_EQ(value(*lastRequest(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::REDEAL),
                            ArgumentNameEnum::HELD_CARDS),
                      "00110");
            ASSERT_TRUE(waitForShown("videopoker", "won", std::string("You win ") + m.won)) << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "card_1", "7") &&
                        waitForShown("videopoker", "suit_1", "hearts"));
            EXPECT_TRUE(
                waitForShown("videopoker", "handName", std::string(m.handName) + "  —  a winning hand"))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "paytable", m.pays)) << clientOutput();
            // The hand drawn, in the client's words ("8,SEVEN" from the server).
            EXPECT_TRUE(waitForSent(std::string("game state redeal ") + m.drawn + ",W")) << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "hand", std::string(m.drawn).substr(15)))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "balance", std::string("Balance ") + m.balance))
                << clientOutput();

            // The win doubled up: the dealer shows the 6 of diamonds, the player picks the third of
            // the four cards face down, the queen of hearts, and doubles the 125.00 (the balance of
            // 140.00 held it: 265.00 after).
            ASSERT_TRUE(waitForShown("videopoker", "may", "You may double up / collect")) << clientOutput();
            ASSERT_TRUE(click(at, 550, 472));  // double up
            ASSERT_TRUE(waitForGameFunction(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::DOUBLE_UP_DEAL));
            ASSERT_TRUE(waitForSent("game state doubleUpDealerCard 6D")) << clientOutput();
            ASSERT_TRUE(waitForShown("videopoker", "hand", "Beat the dealer's 6 of diamonds"))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "handName", "Double up")) << clientOutput();
            ASSERT_TRUE(waitForShown("videopoker", "may", "You may pick a card")) << clientOutput();
            cards = shown("videopoker");
            EXPECT_EQ(
                cards["card_1"] + " " + cards["suit_1"] + " / " + cards["card_4"] + " " + cards["suit_4"],
                "6 diamonds / ? face down");
            shot("video-poker-double-up");
            ASSERT_TRUE(click(at, 544, 247));  // the Pick button over the third card face down
            ASSERT_TRUE(
                waitForGameFunction(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::DOUBLE_UP_SELECT));
            EXPECT_EQ(value(*lastRequest(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::DOUBLE_UP_SELECT),
                            ArgumentNameEnum::PLAYER),
                      "3");
            ASSERT_TRUE(waitForSent("game state doubleUpRedealtHand 6D|9S|3C|QH|4D,QH")) << clientOutput();
            ASSERT_TRUE(waitForShown("videopoker", "won", std::string("You win ") + m.doubled))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "handName", "Your Queen of hearts")) << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "hand", "against the dealer's 6 of diamonds"))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "balance", std::string("Balance ") + m.doubledBalance))
                << clientOutput();
            EXPECT_TRUE(waitForShown("videopoker", "suit_4", "hearts")) << clientOutput();
            shot("video-poker-doubled");
            // Collected: the machine waits for the next deal.
            ASSERT_TRUE(waitForShown("videopoker", "may", "You may double up / collect")) << clientOutput();
            ASSERT_TRUE(click(at, 740, 422));
            ASSERT_TRUE(
                waitForGameFunction(SandboxCasino::VIDEO_POKER_ID, FunctionNameEnum::DOUBLE_UP_REFUSE));
            EXPECT_TRUE(waitForShown("videopoker", "state", "Place your bet and deal")) << clientOutput();
        };
    };

    struct Round {
        Game game;
        std::function<void(const Place&)> play;
    };
    const std::vector<Round> rounds{
        // Blackjack (blackjack.movie): Insurance 455,424; Stand 95,424; Bet 50,474; Deal 130,470;
        // Buy in 400,470; Leave 690,470.
        {{"blackjack", "blackjack", 257, QColor(0x14, 0x53, 0x2d), SandboxBlackjack::TABLE_ID, 740, 486},
         [this](const Place& at) {
             ASSERT_TRUE(waitForSent("game state currentState WATCHING")) << clientOutput();
             ASSERT_TRUE(click(at, 445, 486));  // buy in for the 100 shown
             ASSERT_TRUE(waitForSent("game state currentState PLAYER_JOINED")) << clientOutput();
             ASSERT_TRUE(waitForShown("blackjack", "balance", "Balance 100.00")) << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "said", "You buy in for 100.00")) << clientOutput();
             ASSERT_TRUE(click(at, 175, 486));  // deal with the bet of 10 shown
             ASSERT_TRUE(waitForSent("game state currentPlayerActions 1,INSURANCE")) << clientOutput();
             ASSERT_TRUE(waitForShown("blackjack", "dealer", "Ace of spades")) << clientOutput();
             ASSERT_TRUE(waitForShown("blackjack", "hand_1", "8 of hearts  ·  8 of diamonds"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "moves", "take or refuse insurance")) << clientOutput();
             shot("blackjack-dealt");
             ASSERT_TRUE(click(at, 505, 440));  // insurance
             ASSERT_TRUE(waitForSent("game state currentPlayerActions 1,HIT")) << clientOutput();
             const auto insurance = lastRequest(SandboxBlackjack::TABLE_ID, FunctionNameEnum::INSURANCE);
             ASSERT_TRUE(insurance);
             EXPECT_EQ(value(*insurance, ArgumentNameEnum::INSURANCE), "5.00");
             ASSERT_TRUE(waitForShown("blackjack", "moves", "hit / stand")) << clientOutput();
             ASSERT_TRUE(click(at, 135, 440));  // stand on 16
             ASSERT_TRUE(waitForGameFunction(SandboxBlackjack::TABLE_ID, FunctionNameEnum::STAND));
             // The dealer turns the 9 of clubs for 20: the hand loses.
             ASSERT_TRUE(waitForShown("blackjack", "dealer", "Ace of spades  ·  9 of clubs"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "dealerTotal", "Total 20")) << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "dealerSays", "The dealer stands on 20"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "hand_1", "loses")) << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "said", "You stand")) << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "payRound", "This round you net -15.00"))
                 << clientOutput();
             // The round is counted, not named by the site's code for it.
             EXPECT_TRUE(waitForShown("blackjack", "round", "Round 1")) << clientOutput();
             EXPECT_EQ(shown("blackjack")["round"], "Round 1");
             // A cash-out of more than the table holds takes the 85.00 it holds, with no refusal
             // that speaks of a bet.
             ASSERT_TRUE(waitForShown("blackjack", "balance", "Balance 85.00")) << clientOutput();
             ASSERT_TRUE(typeInto(at, 350, 486, "500"));
             ASSERT_TRUE(click(at, 545, 486));
             ASSERT_TRUE(waitForGameFunction(SandboxBlackjack::TABLE_ID, FunctionNameEnum::WITHDRAW_FUNDS));
             EXPECT_EQ(value(*lastRequest(SandboxBlackjack::TABLE_ID, FunctionNameEnum::WITHDRAW_FUNDS),
                             ArgumentNameEnum::AMOUNT),
                       "500.00");
             EXPECT_TRUE(waitForShown("blackjack", "said", "You ask to cash out 500.00")) << clientOutput();
             EXPECT_TRUE(waitForShown("blackjack", "balance", "Balance 0.00")) << clientOutput();
             EXPECT_EQ(clientOutput().find("game error WITHDRAW_FUNDS"), std::string::npos) << clientOutput();
         }},
        // Roulette (roulette.movie): Chip 60,228; Black 105,260; Number's "On it" 715,260;
        // Spin 460,376; Buy in 190,426; Leave 690,426.
        {{"roulette", "roulette", 354, QColor(0x6a, 0x04, 0x0f), SandboxCasino::ROULETTE_ID, 740, 442},
         [this](const Place& at) {
             ASSERT_TRUE(waitForSent("game state currentConstraints ")) << clientOutput();
             ASSERT_TRUE(click(at, 240, 442));  // buy in for the 50 shown
             ASSERT_TRUE(waitForGameFunction(SandboxCasino::ROULETTE_ID, FunctionNameEnum::JOIN_GAME));
             ASSERT_TRUE(waitForShown("roulette", "balance", "Balance 50.00")) << clientOutput();
             ASSERT_TRUE(click(at, 150, 275));  // 5 on black
             ASSERT_TRUE(typeInto(at, 90, 240, "10"));
             ASSERT_TRUE(click(at, 752, 275));  // 10 on the 17 shown
             ASSERT_TRUE(waitForShown("roulette", "totalShown", "Total bet 15.00")) << clientOutput();
             EXPECT_TRUE(waitForShown("roulette", "betList", "17 straight up 10.00  ·  Black 5.00"))
                 << clientOutput();
             ASSERT_TRUE(click(at, 520, 391));  // spin
             ASSERT_TRUE(waitForGameFunction(SandboxCasino::ROULETTE_ID, FunctionNameEnum::SPIN));
             const auto spin = lastRequest(SandboxCasino::ROULETTE_ID, FunctionNameEnum::SPIN);
             EXPECT_EQ(value(*spin, ArgumentNameEnum::BET_AMOUNT), "15.00");
             std::vector<std::string> bets;
             for (const auto& a : spin->getFunction()->getArgument())
                 if (a.getName() == ArgumentNameEnum::ROULETTE_BET)
                     bets.push_back(std::string(a.getCode1() ? getValue(*a.getCode1()) : "?") + " " +
                                    a.getValue1().value_or("") + " " + a.getValue2().value_or(""));
             EXPECT_EQ(bets, (std::vector<std::string>{"ROULETTE_BET_BLACK 5.00 ",
                                                       "ROULETTE_BET_STRAIGHTUP 10.00 17"}));
             // Black 5 returns 10, 17 straight up returns 360.
             ASSERT_TRUE(waitForShown("roulette", "result", "Black 17")) << clientOutput();
             EXPECT_TRUE(waitForShown("roulette", "winnings", "You win 370.00")) << clientOutput();
             EXPECT_TRUE(waitForShown("roulette", "wonBets", "straight up 10.00 on 17")) << clientOutput();
         }},
        // Caribbean stud (caribbean.movie): Deal 490,396; Bet 595,396; Buy in 190,446; Leave 690,446.
        {{"caribbean", "caribbean", 451, QColor(0x5a, 0x18, 0x9a), SandboxCasino::CARIBBEAN_ID, 740, 462},
         [this](const Place& at) {
             ASSERT_TRUE(waitForSent("game state currentConstraints ")) << clientOutput();
             ASSERT_TRUE(click(at, 240, 462));  // buy in for the 30 shown
             ASSERT_TRUE(waitForGameFunction(SandboxCasino::CARIBBEAN_ID, FunctionNameEnum::JOIN_GAME));
             ASSERT_TRUE(waitForShown("caribbean", "balance", "Balance 30.00")) << clientOutput();
             ASSERT_TRUE(click(at, 540, 412));  // ante 2.50 with the jackpot bet
             ASSERT_TRUE(waitForGameFunction(SandboxCasino::CARIBBEAN_ID, FunctionNameEnum::DEAL));
             const auto deal = lastRequest(SandboxCasino::CARIBBEAN_ID, FunctionNameEnum::DEAL);
             EXPECT_EQ(value(*deal, ArgumentNameEnum::ANTE_AMOUNT), "2.50");
             const auto* jackpot = XMLParser::getArgument(*deal, ArgumentNameEnum::JACKPOT_BET);
             EXPECT_TRUE(jackpot && jackpot->getCode1() == gaming::client::ArgumentCodeEnum::TRUE);
             ASSERT_TRUE(waitForShown("caribbean", "playerCards",
                                      "King of spades  ·  King of diamonds  ·  9 of clubs"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("caribbean", "dealerCards", "Queen of hearts  ·  four cards face down"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("caribbean", "playerHand", "A pair of Kings")) << clientOutput();
             EXPECT_TRUE(waitForShown("caribbean", "qualifies", "Bet 5.00 to play on")) << clientOutput();
             shot("caribbean-dealt");
             ASSERT_TRUE(click(at, 640, 412));  // bet
             ASSERT_TRUE(waitForGameFunction(SandboxCasino::CARIBBEAN_ID, FunctionNameEnum::BET));
             ASSERT_TRUE(waitForShown("caribbean", "qualifies", "The dealer does not qualify"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("caribbean", "dealerCards",
                                      "Queen of hearts  ·  Jack of diamonds  ·  8 of spades"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("caribbean", "won", "You win 10.00")) << clientOutput();
         }},
        {{"jacks or better", "videopoker", 548, QColor(0x02, 0x3e, 0x8a), SandboxCasino::VIDEO_POKER_ID, 740,
          472},
         videoPoker({"Jacks or better", "7H|7S|7C|7D|2S,Four of a kind — Sevens", "Four of a kind",
                     "Four of a kind 25", "125.00", "140.00", "250.00", "265.00"})},
        {{"deuces wild", "videopoker", 645, QColor(0x02, 0x3e, 0x8a), SandboxCasino::VIDEO_POKER_ID, 740,
          472},
         videoPoker({"Deuces wild", "7H|7S|7C|7D|2S,Five of a kind — Sevens", "Five of a kind",
                     "Five of a kind 15", "75.00", "90.00", "150.00", "165.00"})},
        {{"joker poker", "videopoker", 742, QColor(0x02, 0x3e, 0x8a), SandboxCasino::VIDEO_POKER_ID, 740,
          472},
         videoPoker({"Joker poker", "7H|9S|7C|7D|JK,Four of a kind — Sevens", "Four of a kind",
                     "Four of a kind 20", "100.00", "115.00", "200.00", "215.00"})},
        // Backgammon (backgammon.movie), a game of the lobby's backgammon grid: the moves' Play
        // buttons four a row from 130,322, 195 apart, rows 24 apart; Roll 10,414; Double 105,414; Finish
        // 200,414; Take back 295,414;
        // Resign 410,414; Leave 690,414; the chat line 10,456 and its Say 620,454. The game takes
        // a hit and comes back in from the bar.
        {{"backgammon", "backgammon", 0, QColor(0x7f, 0x4f, 0x24), 0, 740, 430},
         [this](const Place& at) {
             // Plays `move` ("8/5") of the moves the game offers now (`offered`, the list the
             // movie is sent): once the movie shows the list, the Play button of its slot, four
             // slots a row.
             const auto play = [&](const std::string& offered, const std::string& move,
                                   const std::string& words) {
                 if (!waitForSent("game state availableMoves " + offered))
                     return ::testing::AssertionFailure() << "never offered: " << offered;
                 std::vector<std::string> moves;
                 std::istringstream list(offered);
                 for (std::string m; std::getline(list, m, ',');) moves.push_back(m);
                 const auto it = std::find(moves.begin(), moves.end(), move);
                 if (it == moves.end()) return ::testing::AssertionFailure() << move << " not in " << offered;
                 const int slot = static_cast<int>(it - moves.begin());
                 if (!waitForShown("backgammon", "mv_" + std::to_string(slot + 1), words))
                     return ::testing::AssertionFailure() << "slot " << slot + 1 << " never showed " << words;
                 if (!click(at, 160 + 195 * (slot % 4), 333 + 24 * (slot / 4)))
                     return ::testing::AssertionFailure() << "no click";
                 return ::testing::AssertionSuccess();
             };
             ASSERT_TRUE(waitForSent("game state availableMoves 24/21,24/23,13/10,8/5,8/7,6/3,6/5"))
                 << clientOutput();
             EXPECT_TRUE(waitForShown("backgammon", "dice", "White rolled 3 and 1")) << clientOutput();
             EXPECT_TRUE(waitForShown("backgammon", "player_b", "Gammoner")) << clientOutput();
             // The opening board, point by point; after each move of either side the checkers stand
             // where the moves took them.
             EXPECT_TRUE(waitForBoard("1:B2 6:W5 8:W3 12:B5 13:W5 17:B3 19:B5 24:W2")) << clientOutput();
             shot("backgammon-opening");
             ASSERT_TRUE(play("24/21,24/23,13/10,8/5,8/7,6/3,6/5", "8/5", "8 to 5"));
             ASSERT_TRUE(waitForSent("game state moveValid 3")) << clientOutput();
             const auto first = lastRequest(0, FunctionNameEnum::MOVE);
             ASSERT_TRUE(first);
             const auto* stone = XMLParser::getArgument(*first, ArgumentNameEnum::MOVE_STONE);
             ASSERT_TRUE(stone);
             EXPECT_EQ(stone->getValue1().value_or("") + " " + stone->getValue2().value_or("") + " " +
                           stone->getValue3().value_or(""),
                       "3 8 5");
             EXPECT_TRUE(waitForBoard("1:B2 5:W1 6:W5 8:W2 12:B5 13:W5 17:B3 19:B5 24:W2")) << clientOutput();
             // The moves left: those of the 1 alone (13/12 lands on black's five).
             ASSERT_TRUE(play("24/23,8/7,6/5,5/4", "6/5", "6 to 5")) << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "offered", "finish your turn")) << clientOutput();
             EXPECT_TRUE(waitForBoard("1:B2 5:W2 6:W4 8:W2 12:B5 13:W5 17:B3 19:B5 24:W2")) << clientOutput();
             ASSERT_TRUE(click(at, 245, 430));  // finish
             ASSERT_TRUE(waitForGameFunction(0, FunctionNameEnum::COMPLETE));
             ASSERT_TRUE(waitForShown("backgammon", "other", "Your opponent moves 12 to 16"))
                 << clientOutput();
             // The opponent's 6-4 ran a back checker and brought one down from the midpoint.
             EXPECT_TRUE(waitForBoard("1:B1 5:W2 6:W4 7:B1 8:W2 12:B4 13:W5 16:B1 17:B3 19:B5 24:W2"))
                 << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "offered", "roll")) << clientOutput();
             ASSERT_TRUE(click(at, 150, 430));  // double: the opponent takes the cube
             ASSERT_TRUE(waitForGameFunction(0, FunctionNameEnum::DOUBLE));
             ASSERT_TRUE(waitForShown("backgammon", "cube", "The cube is at 2 · the stake is 2.00"))
                 << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "offered", "You may roll / resign")) << clientOutput();
             ASSERT_TRUE(typeInto(at, 300, 468, "well played"));
             ASSERT_TRUE(click(at, 660, 468));  // say it
             ASSERT_TRUE(waitForShown("backgammon", "chat", ": well played")) << clientOutput();
             ASSERT_TRUE(click(at, 55, 430));  // roll
             ASSERT_TRUE(waitForShown("backgammon", "dice", "White rolled 5 and 2")) << clientOutput();
             // Two checkers down from the midpoint leave a blot on 11.
             ASSERT_TRUE(play("24/22,13/8,13/11,8/3,8/6,6/1,6/4,5/3", "13/8", "13 to 8")) << clientOutput();
             ASSERT_TRUE(play("24/22,13/11,8/6,6/4,5/3", "13/11", "13 to 11")) << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "offered", "finish your turn")) << clientOutput();
             EXPECT_TRUE(waitForBoard("1:B1 5:W2 6:W4 7:B1 8:W3 11:W1 12:B4 13:W3 16:B1 17:B3 19:B5 24:W2"))
                 << clientOutput();
             ASSERT_TRUE(click(at, 245, 430));  // finish
             // The opponent's 4-2 hits it: the checker waits on the bar.
             ASSERT_TRUE(waitForSent("game state moveChecker 4,7/11,1")) << clientOutput();
             const std::string hit =
                 "1:B1 5:W2 6:W4 8:W3 11:B1 12:B3 13:W3 14:B1 16:B1 17:B3 19:B5 24:W2 25:W1";
             ASSERT_TRUE(waitForBoard(hit)) << clientOutput();
             EXPECT_TRUE(waitForShown("backgammon", "barNote", "Your checker on the bar comes in first"))
                 << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "offered", "You may roll / resign")) << clientOutput();
             shot("backgammon-hit");
             ASSERT_TRUE(click(at, 55, 430));  // roll 6-3: only the 3 comes in
             ASSERT_TRUE(waitForShown("backgammon", "dice", "White rolled 6 and 3")) << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "mv_1", "bar to 22")) << clientOutput();
             EXPECT_TRUE(waitForShown("backgammon", "moves", "Moves you may make: bar to 22"))
                 << clientOutput();
             const size_t movesBefore = [this] {
                 size_t n = 0;
                 const auto all = site_->router().received();
                 for (size_t i = routerFrom_; i < all.size(); ++i)
                     n += all[i].message && all[i].message->getFunctionName() == FunctionNameEnum::MOVE;
                 return n;
             }();
             ASSERT_TRUE(click(at, 160, 333));  // come in from the bar
             ASSERT_TRUE(site_->router().waitFor(
                 [this, movesBefore](const auto& all) {
                     size_t n = 0;
                     for (size_t i = routerFrom_; i < all.size(); ++i)
                         n += all[i].message && all[i].message->getFunctionName() == FunctionNameEnum::MOVE;
                     return n > movesBefore;
                 },
                 60s));
             const auto entry = lastRequest(0, FunctionNameEnum::MOVE);
             ASSERT_TRUE(entry);
             const auto* entering = XMLParser::getArgument(*entry, ArgumentNameEnum::MOVE_STONE);
             ASSERT_TRUE(entering);
             EXPECT_EQ(entering->getValue1(), "3");
             EXPECT_EQ(entering->getCode2(), gaming::client::ArgumentCodeEnum::RAIL);
             EXPECT_FALSE(entering->getValue2().has_value());
             EXPECT_EQ(entering->getCode3(), gaming::client::ArgumentCodeEnum::POINT);
             EXPECT_EQ(entering->getValue3(), "22");
             // In, the checker leaves the bar and the 6 is to play.
             ASSERT_TRUE(waitForShown("backgammon", "said", "Your move with the 3 is played"))
                 << clientOutput();
             ASSERT_TRUE(waitForSent("game state availableMoves 24/18,22/16,13/7,8/2")) << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "mv_1", "24 to 18")) << clientOutput();
             const std::string entered =
                 "1:B1 5:W2 6:W4 8:W3 11:B1 12:B3 13:W3 14:B1 16:B1 17:B3 19:B5 22:W1 24:W2";
             EXPECT_TRUE(waitForBoard(entered)) << clientOutput();
             EXPECT_EQ(shown("backgammon")["barNote"], "");
             shot("backgammon-entered");
             // Taken back, the checker is on the bar again, and comes in again.
             ASSERT_TRUE(click(at, 350, 430));  // take back
             ASSERT_TRUE(waitForGameFunction(0, FunctionNameEnum::UNDO));
             ASSERT_TRUE(waitForShown("backgammon", "said", "Your move with the 3 is taken back"))
                 << clientOutput();
             EXPECT_TRUE(waitForBoard(hit)) << clientOutput();
             EXPECT_TRUE(waitForShown("backgammon", "barNote", "Your checker on the bar comes in first"))
                 << clientOutput();
             ASSERT_TRUE(waitForShown("backgammon", "mv_1", "bar to 22")) << clientOutput();
             ASSERT_TRUE(click(at, 160, 333));
             ASSERT_TRUE(waitForShown("backgammon", "mv_1", "24 to 18")) << clientOutput();
             EXPECT_TRUE(waitForBoard(entered)) << clientOutput();
             shot("backgammon-entered-again");
             ASSERT_TRUE(click(at, 455, 430));  // resign
             ASSERT_TRUE(waitForShown("backgammon", "winner", "Gammoner wins 2.00")) << clientOutput();
         }},
        // The grid's second row, a race in progress, is watched: black bears a checker off, white
        // hits the blot on 22, takes that back, plays 6/4 and bears a checker off.
        {{"backgammon race", "backgammon", 0, QColor(0x7f, 0x4f, 0x24), SandboxBackgammon::GAME_IN_PROGRESS,
          740, 430, 2},
         [this](const Place&) {
             ASSERT_TRUE(waitForShown("backgammon", "player_b", "BearOff")) << clientOutput();
             EXPECT_TRUE(waitForBoard("3:W2 4:W1 5:W2 6:W3 19:B3 20:B2 22:B1 24:W1 H:W6 O:B9"))
                 << clientOutput();
             // On the way the hit checker stood on black's bar, and left it when the hit was taken back.
             const std::string output = clientOutput().substr(std::min(outputFrom_, clientOutput().size()));
             const size_t onBar = output.find("backgammon shows pt_26: «B1»");
             EXPECT_NE(onBar, std::string::npos) << output;
             EXPECT_NE(output.find("backgammon shows pt_26: «»", onBar), std::string::npos) << output;
             EXPECT_NE(output.find("backgammon shows pt_22: «W1»"), std::string::npos) << output;
             shot("backgammon-race");
         }},
    };
    for (const Round& round : rounds) {
        const Game& game = round.game;
        SCOPED_TRACE(game.name);
        nextGame();
        const size_t before = routerFrom_;
        if (game.lobbyX > 0) {
            // The lobby movie asks the client for the game; a click it never took fails here, not
            // as a game's movie that never came.
            const std::string asked = "arg=system action open";
            const int askedBefore = countOf(clientOutput(), asked);
            ASSERT_TRUE(click(*lobby, game.lobbyX, 571));
            ASSERT_TRUE(waitUntil([&] { return countOf(clientOutput(), asked) > askedBefore; }, SCREEN_WAIT))
                << "the lobby movie did not ask for the game\n"
                << clientOutput();
        } else {
            // A row of the backgammon grid, double-clicked; the grid lies over the movie from
            // 208,182. Shown again, the grid keeps the rows it was listed when first shown until
            // its next refresh: only its first showing waits for a listing.
            const std::string showGrid = "showgrid othergames,backgammon";
            const int shownBefore = countOf(clientOutput(), showGrid);
            ASSERT_TRUE(click(*lobby, 480, 57));
            ASSERT_TRUE(waitUntil(
                [&] {
                    const std::string output = clientOutput();
                    return countOf(output, showGrid) > shownBefore &&
                           output.find("Lobby grid ", output.find(showGrid)) != std::string::npos;
                },
                60s))
                << clientOutput();
            const auto row = waitForGridRow(*lobby, game.gridRow, "backgammon-grid");
            ASSERT_TRUE(row) << "the grid's row " << game.gridRow << " is not drawn";
            ASSERT_TRUE(click(*lobby, row->x(), row->y(), 2));
        }
        auto at = waitForMovie(game.colour, std::string(game.name) + "-drawn");
        ASSERT_TRUE(at) << clientOutput();
        round.play(*at);
        if (HasFatalFailure()) return;
        shot(std::string(game.name) + "-played");
        expectReadable(game.movie);
        ASSERT_TRUE(click(*at, game.leaveX, game.leaveY));
        ASSERT_TRUE(site_->router().waitFor(
            [before, &game](const auto& all) {
                for (size_t i = before; i < all.size(); ++i)
                    if (all[i].message &&
                        (game.instance == 0 || all[i].message->getInstanceId() == game.instance) &&
                        all[i].message->getFunctionName() == FunctionNameEnum::LEAVE_GAME)
                        return true;
                return false;
            },
            60s))
            << clientOutput();
        lobby = waitForMovie(LOBBY_BAND, "lobby-after-" + std::string(game.name));
        ASSERT_TRUE(lobby) << clientOutput();
    }
}

}  // namespace
}  // namespace e2e
