/*
 * Tests the casino game panels, which stand between the server's messages and the texts of the
 * Flash movie. The first tests call the static parsing and wording functions alone. The fixtures
 * then build a real panel on a recording hub: server answers go in through handleServerMessage and
 * come out as queued texts, while movie texts go in through handleSocketCommand and come out as
 * requests in hub.routed. What a panel learned from one message carries over to the next, so the
 * order of the steps matters. The last test acknowledges texts one by one and then floods the
 * queue.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <type_traits>

#include "gaming/client/flash/MovieText.h"
#include "gaming/client/game/GameResultType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/game/casino/CaribbeanStudFlashPanel.h"
#include "gaming/client/game/casino/CasinoGameTexts.h"
#include "gaming/client/game/casino/CasinoTestSupport.h"
#include "gaming/client/game/casino/RouletteFlashPanel.h"
#include "gaming/client/game/casino/VideoPokerFlashPanel.h"
#include "gaming/client/utils/StringUtils.h"
#include "support/MovieTextShape.h"
#include "support/PanelWorker.h"

using namespace gaming::client;
using namespace casinotest;

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

// ---------------------------------------------------------------------------------------------
// Parsing and text building taken alone

TEST(VideoPokerTextsTest, PaytableRowsAreGroupedByKey) {
    // Entries are parted by "|" and the key is what stands before the first comma. A "|" becomes
    // "#" where the key changes from one entry to the next, as in "4,a|4,b|7,c" to "4,a|4,b#7,c".
    // Only neighbours are compared: the keys 4, 7, 4 give three groups, and nothing is sorted or
    // merged.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},           {"4,a", "4,a"}, {"4,a|4,b|7,c", "4,a|4,b#7,c"}, {"4,a|7,b|4,c", "4,a#7,b#4,c"},
        {"1|1|1", "1|1|1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(VideoPokerFlashPanel::reformatPaytable(in), out) << in;
}

// A comma would part fields in the movie's text, so it is turned into a dash. The blanks around it
// are evened out: "a,b" gains one on each side, a blank already after the comma is not doubled,
// and a comma at the end gains no trailing blank.
TEST(CasinoTextsTest, AResultsWordingIsOneFieldOfAMovieText) {
    const std::pair<std::string, std::string> cases[] = {
        {"Four of a kind, Sevens", "Four of a kind — Sevens"},
        {"A full house, Kings full of Sevens", "A full house — Kings full of Sevens"},
        {"Two pair, Kings and Sevens", "Two pair — Kings and Sevens"},
        {"a,b", "a — b"},
        {"ends,", "ends —"},
        {"A pair of Kings", "A pair of Kings"},
        {"", ""},
    };
    for (const auto& [wording, field] : cases) {
        EXPECT_EQ(CasinoGameTexts::asOneField(wording), field) << wording;
        EXPECT_TRUE(MovieField::fits(CasinoGameTexts::asOneField(wording), MovieField::Place::ENTRY,
                                     MovieTexts::CASINO_FIELDS.separators))
            << wording;
    }
    // Each result's wording the client ships ("<I>00651<I>Four of a kind, %card1%<M>") stays one
    // entry of the video poker's hand list.
    std::ifstream language(std::string(GC_INSTALL_DIR) + "/language.dat");
    ASSERT_TRUE(language);
    // The results' text keys, by result code 1 to 36.
    const std::set<std::string> keys = {"00644", "00645", "00646", "00647", "00648", "00649", "00650",
                                        "00651", "00652", "00653", "00654", "00655", "00667", "00668",
                                        "00669", "00670", "00671", "00855", "00672", "00571", "00673",
                                        "00674", "00675", "00676", "00677", "00678", "00679", "00680",
                                        "00681", "00241", "00682", "00663", "00664", "00665", "00666"};
    size_t wordings = 0;
    for (std::string line; std::getline(language, line);) {
        // A usable line is "<I>", a five-character key, "<I>" and the wording, so the key starts
        // at 3 and the wording at 11. The size test comes before the key is read; a line under 12
        // characters has no wording, and substr throws when its start lies past the end.
        if (line.rfind("<I>", 0) != 0 || line.size() < 12 || !keys.contains(line.substr(3, 5))) continue;
        // With its cards named, as the client names them.
        const std::string wording = StringUtils::replaceAll(
            StringUtils::replaceAll(line.substr(11, line.find("<M>") - 11), std::string_view("%card1%"),
                                    std::string_view("Sevens")),
            std::string_view("%card2%"), std::string_view("Kings"));
        EXPECT_TRUE(MovieField::fits(CasinoGameTexts::asOneField(wording), MovieField::Place::ENTRY,
                                     MovieTexts::CASINO_FIELDS.separators))
            << wording;
        // Counts the wordings that hold a comma before conversion. The total is compared with 0
        // below, so the loop cannot pass just because no line matched.
        wordings += wording.find(',') != std::string::npos;
    }
    EXPECT_GT(wordings, 0u) << "no wording with a comma to try";
    // Every result the client can describe stays one entry of the video poker's hand list.
    for (const GameResultType* result : GameResultType::values()) {
        // The description is asked for in the form the server uses for a result: the code, then
        // card names. Both names are given to each result, so a wording with two cards is filled
        // as well.
        const auto described =
            CasinoGameTexts::describeResult(std::to_string(result->getKey()) + ",SEVEN,KING");
        ASSERT_TRUE(described) << result->getKey();
        EXPECT_FALSE(described->empty()) << result->getKey();
        EXPECT_TRUE(
            MovieField::fits(*described, MovieField::Place::ENTRY, MovieTexts::CASINO_FIELDS.separators))
            << *described;
    }
}

TEST(RouletteTextsTest, ActionsSplitAfterTheTitleAndOneCharacter) {
    const std::tuple<std::string, std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"system action requestSpin 10 5,ROULETTE_BET_RED", "requestSpin", "10 5,ROULETTE_BET_RED"},
        {"system action requestLeave", "requestLeave", std::nullopt},
        {"system action requestSpin  2", "requestSpin", " 2"},
        {"system action", std::nullopt, std::nullopt},
    };
    for (const auto& [text, title, param] : cases) {
        // Exactly one character after the title is skipped, so "requestSpin  2" with two blanks
        // keeps " 2". With nothing after the title the parameter is absent, not an empty string;
        // with no title both are absent.
        const FlashData d = RouletteFlashPanel::splitAction(text);
        EXPECT_EQ(d.getTitle(), title) << text;
        EXPECT_EQ(d.getParam(), param) << text;
    }
}

TEST(RouletteTextsTest, OnlyTheNineteenKindsOfBetMakeASpin) {
    struct Case {
        std::optional<std::string> param;
        bool sent;
        std::string total;
        std::vector<std::string> bets;  // type amount selections
    };
    // A blank parts the total from the bets and one bet from the next; in a bet the first comma
    // ends the amount, the second ends the type, and the rest is the selections.
    // "10,ROULETTE_BET_SPLIT,17,20" gives 10.00 and "17,20". The total is not compared with the
    // bets: 15.99 stands beside bets of 15.00. One bad bet or a bad total refuses the whole spin,
    // while no parameter gives a spin of 0.00 without bets.
    const Case cases[] = {
        {std::nullopt, true, "0.00", {}},
        {"15", true, "15.00", {}},
        {"15.999 5,ROULETTE_BET_RED 10,ROULETTE_BET_SPLIT,17,20",
         true,
         "15.99",
         {"ROULETTE_BET_RED 5.00 -", "ROULETTE_BET_SPLIT 10.00 17,20"}},
        {"5 5,ROULETTE_BET_COL3,", true, "5.00", {"ROULETTE_BET_COL3 5.00 "}},
        // A real code that is no kind of bet, a name that is no code, a short bet, a bad amount.
        {"5 5,WINNING_HAND", false, "", {}},
        {"5 5,ROULETTE_BET_NEIGHBOURS", false, "", {}},
        {"5 5", false, "", {}},
        {"5 x,ROULETTE_BET_RED", false, "", {}},
        {"x 5,ROULETTE_BET_RED", false, "", {}},
    };
    for (const auto& c : cases) {
        const auto spin = RouletteFlashPanel::parseSpin(c.param);
        ASSERT_EQ(spin.has_value(), c.sent) << c.param.value_or("<none>");
        if (!spin) continue;
        EXPECT_EQ(spin->total.toString(), c.total);
        std::vector<std::string> bets;
        // An absent selection shows as "-" and an empty one as nothing, so the RED bet and the
        // "ROULETTE_BET_COL3," bet stay distinct.
        for (const auto& b : spin->bets)
            bets.push_back(std::string(getValue(b.betType)) + " " + b.betAmount.toString() + " " +
                           b.selections.value_or("-"));
        EXPECT_EQ(bets, c.bets) << c.param.value_or("<none>");
    }
    int kinds = 0;
    // Goes through the codes by number and stops at the first one without a name, which marks the
    // end of the enumeration; 500 is only an upper limit. A new kind of bet has to change the 19
    // below as well.
    for (size_t i = 0; i < 500; ++i) {
        const auto code = static_cast<C>(i);
        if (std::string(getValue(code)).empty()) break;
        kinds += RouletteFlashPanel::isRouletteBetType(code);
    }
    EXPECT_EQ(kinds, 19);
}

TEST(CaribbeanStudTextsTest, HandsWithoutAResultAreBadDescriptions) {
    // A description needs a known result code and a card name: "2" lacks the name and 999 is no
    // known code. Of the inputs here only "2,KING" has both.
    EXPECT_EQ(CaribbeanStudFlashPanel::handDescription(std::nullopt), "Bad Description");
    EXPECT_EQ(CaribbeanStudFlashPanel::handDescription("2"), "Bad Description");
    EXPECT_EQ(CaribbeanStudFlashPanel::handDescription("999,KING"), "Bad Description");
    EXPECT_NE(CaribbeanStudFlashPanel::handDescription("2,KING"), "Bad Description");
}

// ---------------------------------------------------------------------------------------------
// The panels driven message by message

template <class Panel>
struct GameFixture : ::testing::Test, CasinoFixtureBase {
    // Holds one panel at a time, together with the hub and the casino of CasinoFixtureBase. The
    // order is make, open, then the steps of the test.
    std::shared_ptr<Panel> panel;
    const GameType* type = nullptr;

    // Replaces the panel of an earlier call without disposing it, so tests that loop dispose the
    // old one first. It also sets the type that playId reads through.
    void make(const GameType& gameType) {
        type = &gameType;
        // The panel is given the address of the fixture's hub, not a share in it, so TearDown
        // disposes the panel while the hub still exists. The 5 and 3 come back in the
        // "updatePlayer 5 3" call of the last test, which passes the same numbers.
        panel = std::make_shared<Panel>(&hub, casino, nullptr, 5, 3, &gameType, -1, -1);
    }
    void TearDown() override {
        if (panel && !panel->isDisposed()) panel->dispose();
        // The condition is never true, so this simply waits out 20 milliseconds and gives work
        // still running in the background time to finish while the hub exists.
        waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
    // Sends the JOIN_GAME answer and waits until the panel has finished its start, which may come
    // after the call returns. A failed ASSERT leaves only this helper, and the test that called it
    // goes on.
    void open(std::vector<Argument> arguments) {
        panel->handleServerMessage(success(F::JOIN_GAME, std::move(arguments)));
        ASSERT_TRUE(waitFor([&] { return panel->initDone(); }));
    }
    // The texts queued by one step.
    std::vector<std::string> texts(const std::function<void()>& step) {
        // The queue keeps growing because these tests send no "complete" text, so the old size
        // marks where the step's texts begin. A step that released texts would shift them, and the
        // slice would start in the wrong place.
        const size_t before = panel->getPendingMessages().size();
        step();
        auto all = panel->getPendingMessages();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
    void movie(const std::string& text) { panel->handleSocketCommand("update", text); }
    std::shared_ptr<Message> lastRequest() { return hub.routed.empty() ? nullptr : hub.routed.back(); }
    std::string playId() const { return std::to_string(type->getPlayMoneyGameTypeId()); }
};

using VideoPokerTest = GameFixture<VideoPokerFlashPanel>;
using RouletteTest = GameFixture<RouletteFlashPanel>;
using CaribbeanStudTest = GameFixture<CaribbeanStudFlashPanel>;

TEST_F(VideoPokerTest, MovieActionsBecomeTheirRequests) {
    make(GameType::JACKS_OR_BETTER);
    struct Case {
        std::string text;
        std::optional<F> function;  // none: nothing is sent
        std::vector<std::pair<N, std::string>> arguments;
    };
    // Before the buy-in a deposit is the JOIN_GAME request itself, with BUY_IN and the number of
    // hands; afterwards the same action becomes DEPOSIT with AMOUNT. The amount is cut, 10.999 to
    // 10.99, and a text that is no number sends nothing.
    const Case beforeBuyIn[] = {
        {"system action requestDeposit 10.999", F::JOIN_GAME, {{N::BUY_IN, "10.99"}, {N::NUMBER_HANDS, "1"}}},
        {"system action requestDeposit ten", std::nullopt, {}},
    };
    // requestDeal needs exactly two fields, so "0.25" and "0.25,5,1" send nothing. The selected
    // card is read as a number: "03" goes out as "3". REQUESTQUIT shows that the case of an
    // action's name does not matter; it comes last because it leaves the game.
    const Case afterBuyIn[] = {
        {"system action requestDeposit 5", F::DEPOSIT, {{N::AMOUNT, "5.00"}}},
        {"system action requestCashout 2.5", F::WITHDRAW, {{N::AMOUNT, "2.50"}}},
        {"system action requestDeal 0.25,5", F::DEAL, {{N::BET_AMOUNT, "0.25"}, {N::NUMBER_COINS, "5"}}},
        {"system action requestDeal 0.25", std::nullopt, {}},
        {"system action requestDeal 0.25,5,1", std::nullopt, {}},
        {"system action requestRedeal 10010", F::REDEAL, {{N::HELD_CARDS, "10010"}}},
        {"system action requestDouble", F::DOUBLE_UP_DEAL, {}},
        {"system action requestDoubleUpRedeal 03", F::DOUBLE_UP_SELECT, {{N::PLAYER, "3"}}},
        {"system action requestCollect", F::DOUBLE_UP_REFUSE, {}},
        {"system action requestHelp", std::nullopt, {}},
        {"system action REQUESTQUIT", F::LEAVE_GAME, {}},
    };
    auto run = [&](const Case& c) {
        const size_t before = hub.routed.size();
        movie(c.text);
        // Nothing must be routed at all, so the count is compared; a look at the last request
        // would find the one from the case before.
        if (!c.function) {
            EXPECT_EQ(hub.routed.size(), before) << c.text;
            return;
        }
        ASSERT_EQ(hub.routed.size(), before + 1) << c.text;
        const Message& m = *lastRequest();
        EXPECT_EQ(m.getFunctionName(), c.function) << c.text;
        std::vector<std::pair<N, std::string>> arguments;
        for (const auto& a : m.getFunction()->getArgument()) {
            EXPECT_EQ(a.getCode1(), C::DATA) << c.text;
            arguments.emplace_back(*a.getName(), a.getValue1().value_or("<none>"));
        }
        EXPECT_EQ(arguments, c.arguments) << c.text;
    };
    for (const auto& c : beforeBuyIn) run(c);
    // Two answers are needed: WATCHING opens the panel without a buy-in, and WAITING_FOR_DEAL then
    // reports the buy-in, after which deposits become top-ups.
    open({codeArg(N::CURRENT_STATE, C::WATCHING)});
    panel->handleServerMessage(success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL)}));
    for (const auto& c : afterBuyIn) run(c);
}

TEST_F(VideoPokerTest, ARoundReachesTheMovieAsTheServerReportsIt) {
    make(GameType::JACKS_OR_BETTER);
    std::vector<std::string> opened;
    opened = texts([&] {
        open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::PLAYER_BALANCE, "0"), arg(N::MAX_COINS, "5"),
              arg(N::NUMBER_HANDS, "1"), arg(N::GAME_PAYTABLE, "4,a|4,b|7,c"), arg(N::ACTIONS, "DEPOSIT")});
    });
    // An absent GAME_ID gives null in the second field of the constraints. The balance "0" is
    // written as 0.00, and the paytable is already regrouped, with "#" before the key 7.
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "game state currentConstraints " + playId() + ",null,,0.00,1,1,5,false",
                          "game state gamePaytable 4,a|4,b#7,c",
                          "game state currentPlayerBalance 0.00",
                          "game state currentPlayerActions DEPOSIT",
                          "game state currentState WATCHING",
                      }));
    EXPECT_EQ(casino->count("getUser"), 1u);

    // The texts follow the panel's own order, not that of the arguments: the balance goes before
    // the game id although the server names the id first. DEPOSIT is repeated because the answer
    // has no ACTIONS and the last list stays in force.
    EXPECT_EQ(
        texts([&] {
            panel->handleServerMessage(
                success(F::DEAL, {arg(N::HAND, "AH,KH,7C,7D,2S"), arg(N::GAME_ID, "G1"),
                                  arg(N::PLAYER_BALANCE, "15"), codeArg(N::CURRENT_STATE, C::DEALT)}));
        }),
        (std::vector<std::string>{"game state deal AH|KH|7C|7D|2S,", "game state currentPlayerBalance 15.00",
                                  "game state gameId G1", "game state currentPlayerActions DEPOSIT",
                                  "game state currentState DEALT"}));

    // Value 1 is the cards, value 2 the result, and code 3 tells whether the hand won; position 3
    // has no value.
    auto redealt = [](const std::string& hand, const std::string& result, bool winning) {
        Argument a(N::REDEALT_HAND);
        a.setCode1(C::DATA);
        a.setValue1(hand);
        a.setCode2(C::DATA);
        a.setValue2(result);
        a.setCode3(winning ? C::WINNING_HAND : C::DATA);
        return a;
    };
    // Two hands in one message accumulate; the next message's hands replace them.
    panel->handleServerMessage(
        success(F::REDEAL, {redealt("7H,7S,7C,7D,2S", "8,SEVEN", true),
                            redealt("2C,3D,9H,JS,KC", "1,KING", false), arg(N::PLAYER_WINNINGS, "125")}));
    auto data = panel->getGameData();
    ASSERT_EQ(data.getRedealtHands().size(), 2u);
    EXPECT_EQ(data.getRedealtHands()[0].substr(0, 15), "7H|7S|7C|7D|2S,");
    EXPECT_EQ(data.getRedealtHands()[1].substr(data.getRedealtHands()[1].size() - 2), ",L");
    // Each hand keeps its description, in the words the client's language gives the result.
    const auto sevens = CasinoGameTexts::describeResult("8,SEVEN");
    ASSERT_TRUE(sevens && !sevens->empty());
    EXPECT_EQ(data.getRedealtHands()[0], "7H|7S|7C|7D|2S," + *sevens + ",W");
    EXPECT_EQ(data.getRedealtHands()[1],
              "2C|3D|9H|JS|KC," + *CasinoGameTexts::describeResult("1,KING") + ",L");
    // Only the winning hand's code is listed; the losing hand's 1 is left out.
    EXPECT_EQ(data.getWinningHandResultKeysAsCSV(), "8");
    panel->handleServerMessage(success(F::REDEAL, {redealt("AH,AS,AC,AD,2S", "999,ACE", true)}));
    data = panel->getGameData();
    ASSERT_EQ(data.getRedealtHands().size(), 1u);
    // A result the client cannot read keeps its hand with an empty description.
    EXPECT_EQ(data.getRedealtHands()[0], "AH|AS|AC|AD|2S,,W");
    EXPECT_EQ(data.getWinningHandResultKeysAsCSV(), "999");
}

TEST_F(VideoPokerTest, ServerValuesWithControlCharactersNeverReachTheMovie) {
    make(GameType::JACKS_OR_BETTER);
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::ACTIONS, "DEPOSIT")});
    // The length is given because the text holds a NUL; built from the literal alone, the string
    // would end at "G1".
    const std::string id("G1\0game state gameStart", 22);
    const auto shown = texts([&] {
        panel->handleServerMessage(
            success(F::DEAL, {arg(N::HAND, "AH,KH,7C,7D,2S\r\n"), arg(N::GAME_ID, id),
                              arg(N::ACTIONS, "HOLD\nDEAL"), codeArg(N::CURRENT_STATE, C::DEALT)}));
    });
    ASSERT_FALSE(shown.empty());
    // A value with control characters is replaced as a whole by null, not trimmed to its readable
    // part, and the command still goes out.
    EXPECT_NE(std::find(shown.begin(), shown.end(), "game state gameId null"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "game state currentPlayerActions null"), shown.end());
    // The cast matters where char is signed: a byte of 0x80 or above, as in a UTF-8 sequence,
    // would be negative and fail the comparison with 0x20.
    for (const auto& text : shown)
        for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
}

TEST_F(VideoPokerTest, TheServersActionsListReachesTheMovieInTheFormTheServerGivesIt) {
    make(GameType::JACKS_OR_BETTER);
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::ACTIONS, "DEPOSIT")});
    // The list is the text's one argument: a "," parts nothing there, whatever form the server uses.
    for (const std::string actions : {"DEAL,CASHOUT", "DEAL|CASHOUT", "HOLD,DEAL|CASHOUT"}) {
        const auto shown = texts([&] {
            panel->handleServerMessage(
                success(F::DEAL, {arg(N::HAND, "AH,KH,7C,7D,2S"), arg(N::ACTIONS, actions),
                                  codeArg(N::CURRENT_STATE, C::DEALT)}));
        });
        EXPECT_NE(std::find(shown.begin(), shown.end(), "game state currentPlayerActions " + actions),
                  shown.end())
            << actions;
    }
}

// ---------------------------------------------------------------------------------------------
// Server values that hold the movie's separators

namespace shape = movieshape;

// Sets positions from 1 in list order. Values and codes are separate lists, so a nullopt keeps a
// place open without moving the later ones, and by default only position 1 has a code.
Argument values(N name, std::vector<std::optional<std::string>> v,
                std::vector<std::optional<C>> codes = {C::DATA}) {
    Argument a(name);
    for (size_t i = 0; i < v.size(); ++i) a.setValue(static_cast<int>(i + 1), v[i]);
    for (size_t i = 0; i < codes.size(); ++i) a.setCode(static_cast<int>(i + 1), codes[i]);
    return a;
}

// One step of a game: the message, and the entries its lists must keep.
struct ProbeStep {
    ProbeStep(std::shared_ptr<Message> m, shape::Expected e = {}) : message(std::move(m)), expected(e) {}
    std::shared_ptr<Message> message;
    shape::Expected expected;
};

// Sends the steps in order to one panel, so each builds on the state left by those before, and
// tests every text they queue. An empty string from fault means that the text has the shape its
// command needs.
template <class Fixture>
void expectShapes(Fixture& f, shape::Game game, const std::string& probe,
                  const std::vector<ProbeStep>& steps) {
    size_t sent = 0;
    for (const auto& step : steps) {
        for (const auto& text : f.texts([&] { f.panel->handleServerMessage(step.message); })) {
            EXPECT_EQ(shape::fault(game, text, step.expected), "")
                << "probe " << shape::printableProbe(probe);
            ++sent;
        }
    }
    // Guards against a pass without texts: five messages, for example, have to queue at least six
    // texts. A panel that stopped passing the probes' messages on would otherwise go unnoticed.
    EXPECT_GT(sent, steps.size()) << shape::printableProbe(probe);
}

TEST_F(VideoPokerTest, ServerValuesWithSeparatorsNeverAddAFieldOrAnEntry) {
    for (const std::string& p : shape::probeValues()) {
        make(GameType::JACKS_OR_BETTER);
        open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_ID, p), arg(N::PLAYER_BALANCE, "0"),
              arg(N::MAX_COINS, "5"), arg(N::NUMBER_HANDS, "1"), arg(N::GAME_PAYTABLE, p),
              arg(N::ACTIONS, p)});
        for (const auto& text : panel->getPendingMessages())
            EXPECT_EQ(shape::fault(shape::Game::VIDEO_POKER, text), "") << shape::printableProbe(p);
        auto redealt = [](const std::string& hand, const std::string& result) {
            return values(N::REDEALT_HAND, {hand, result}, {C::DATA, C::DATA, C::WINNING_HAND});
        };
        shape::Expected two;
        // Both hands must be counted although the probe sits in the cards of one and in the
        // results of both; a separator let through would change the count, and so would a dropped
        // hand.
        two.redealtHands = 2;
        expectShapes(
            *this, shape::Game::VIDEO_POKER, p,
            {{success(F::DEAL, {arg(N::HAND, p), arg(N::GAME_ID, p), arg(N::ACTIONS, p),
                                arg(N::PLAYER_BALANCE, "4"), codeArg(N::CURRENT_STATE, C::DEALT)})},
             {success(F::REDEAL, {redealt(p, "8," + p), redealt("AH,KH,QH,JH,TH", p),
                                  arg(N::PLAYER_WINNINGS, "5"), arg(N::PLAYER_BALANCE, "9")}),
              two},
             {success(F::DOUBLE_UP_DEAL, {arg(N::DEALER, p), arg(N::GAME_ID, p)})},
             {success(F::DOUBLE_UP_SELECT,
                      {arg(N::DOUBLE_UP_REDEALT_HAND, p), arg(N::PLAYER, p), arg(N::PLAYER_WINNINGS, "5")})},
             {success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::DOUBLE_UP_REDEALT), arg(N::HAND, p),
                                         arg(N::GAME_ID, p), arg(N::DEALER, p), arg(N::PLAYER, p),
                                         arg(N::PLAYER_WINNINGS, "4"), arg(N::BET_AMOUNT, "1"),
                                         arg(N::NUMBER_COINS, "5"), arg(N::DOUBLE_UP_REDEALT_HAND, p)})}});
        panel->dispose();
    }
    // The probe that gave a ninth field: the id is refused, the text keeps its eight.
    make(GameType::JACKS_OR_BETTER);
    // Passed on as it is, the comma would make nine fields out of eight. The id shows as null, and
    // the missing NUMBER_HANDS as -1.
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_ID, "G1,EXTRA"), arg(N::MAX_COINS, "5")});
    EXPECT_EQ(panel->getPendingMessages().front(),
              "game state currentConstraints " + playId() + ",null,,0.00,-1,1,5,false");
}

TEST_F(RouletteTest, ServerValuesWithSeparatorsNeverAddAFieldOrABet) {
    for (const std::string& p : shape::probeValues()) {
        make(GameType::ROULETTE);
        open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_ID, p), arg(N::MINBET, "1"),
              arg(N::MAXBET, "100"), arg(N::MIN_CHIP_VALUE, "0.5"), arg(N::PLAYER_BALANCE, "0"),
              arg(N::ACTIONS, p)});
        for (const auto& text : panel->getPendingMessages())
            EXPECT_EQ(shape::fault(shape::Game::ROULETTE, text), "") << shape::printableProbe(p);
        shape::Expected bets;
        // WINNING_BET comes twice, once as the probe and once as a well-formed bet, and LOSING_BET
        // once; each has to remain one entry.
        bets.winningBets = 2;
        bets.losingBets = 1;
        // The replay shows the last spin without its bets, so both lists have to be empty although
        // the spin before had three bets.
        shape::Expected replayed;
        replayed.winningBets = 0;
        replayed.losingBets = 0;
        expectShapes(
            *this, shape::Game::ROULETTE, p,
            {{success(F::SPIN, {arg(N::SPIN_RESULT, p), arg(N::PLAYER_WINNINGS, "10"), arg(N::WINNING_BET, p),
                                arg(N::WINNING_BET, "RED,5.00"), arg(N::LOSING_BET, p),
                                arg(N::ROULETTE_WINNING_BET_TYPES, p), arg(N::HISTORY, p), arg(N::GAME_ID, p),
                                arg(N::PLAYER_BALANCE, "45"), codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED)}),
              bets},
             {success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED), arg(N::SPIN_RESULT, p),
                                         arg(N::GAME_ID, p), arg(N::HISTORY, p)}),
              replayed}});
        panel->dispose();
    }
}

TEST_F(RouletteTest, TheReplayRenamesTheCommandOnlyNeverAServerValue) {
    make(GameType::ROULETTE);
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::MINBET, "1"), arg(N::MAXBET, "100"),
          arg(N::MIN_CHIP_VALUE, "0.5"), arg(N::PLAYER_BALANCE, "0")});
    // Both server values hold the command's own word. Replacing each "spinResult" in the finished
    // text would turn them into prevSpinResult too.
    panel->handleServerMessage(
        success(F::SPIN, {arg(N::SPIN_RESULT, "spinResult"), arg(N::PLAYER_WINNINGS, "1"),
                          arg(N::ROULETTE_WINNING_BET_TYPES, "RED spinResult"),
                          codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED)}));
    auto replay = texts([&] {
        panel->handleServerMessage(success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED)}));
    });
    ASSERT_GE(replay.size(), 3u);
    EXPECT_EQ(replay[2], "game state prevSpinResult spinResult,1.00,,,RED spinResult");
}

TEST_F(CaribbeanStudTest, ServerValuesWithSeparatorsNeverAddAFieldOrACard) {
    for (const std::string& p : shape::probeValues()) {
        make(GameType::CARIBBEAN_STUD);
        open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_ID, p), arg(N::MINBET, "1"),
              arg(N::MAXBET, "50"), arg(N::MIN_CHIP_VALUE, "1"), arg(N::JACKPOT_BET, "1"),
              arg(N::GAME_PAYTABLE, p), arg(N::JACKPOT_PAYTABLE, p), arg(N::PLAYER_BALANCE, "0"),
              arg(N::ACTIONS, p)});
        for (const auto& text : panel->getPendingMessages())
            EXPECT_EQ(shape::fault(shape::Game::CARIBBEAN_STUD, text), "") << shape::printableProbe(p);
        // Value 3 is a result with a valid code and the probe as its card name, so the probe also
        // passes through the wording of the hand.
        const Argument player = values(N::PLAYER, {p, std::nullopt, "2," + p});
        const Argument face = values(N::DEALER, {p});
        // The code CARDS at position 2 sets the full hand apart from the face card above, which
        // has value 1 alone.
        Argument dealer = values(N::DEALER, {p, std::nullopt, p}, {C::DATA, C::CARDS, std::nullopt, C::TRUE});
        expectShapes(
            *this, shape::Game::CARIBBEAN_STUD, p,
            {{success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL)})},
             {success(F::DEAL,
                      {player, face, arg(N::ANTE_AMOUNT, "1"), arg(N::BET_AMOUNT, "2"), arg(N::GAME_ID, p),
                       arg(N::ACTIONS, p), codeArg(N::CURRENT_STATE, C::DEALT)})},
             {success(F::BET, {dealer, arg(N::PLAYER_WINNINGS, "1"), arg(N::JACKPOT_WINNINGS, "0")})},
             {success(F::FOLD, {dealer, arg(N::JACKPOT_WINNINGS, "0")})},
             {serverMessage(MessageTypeEnum::NOTIFY, F::JACKPOT_BALANCE, {arg(N::JACKPOT_BALANCE, "9")})},
             {success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::PLAYER_BET), player, dealer,
                                         arg(N::GAME_ID, p), arg(N::ANTE_AMOUNT, "1"),
                                         arg(N::PLAYER_WINNINGS, "1"), arg(N::JACKPOT_WINNINGS, "0")})}});
        panel->dispose();
    }
}

TEST_F(VideoPokerTest, AReopenedGameReplaysItsState) {
    make(GameType::DEUCES_WILD);
    open({codeArg(N::CURRENT_STATE, C::WATCHING)});
    struct Case {
        C state;
        std::vector<std::string> after;  // the texts after constraints, paytable and balance
    };
    // The same values are sent for each state, and the state alone decides which of them are
    // shown: the hand for DEALT, the balance a second time for WAITING_FOR_DEAL, the dealer's card
    // for the double-up states. The last case has null,null since the message gives neither a
    // redealt card nor a selection. In currentBet the coins stand before the amount.
    const Case cases[] = {
        {C::DEALT, {"game state currentBet 5,1.00", "game state deal AH|KH,", "game state gameId G7"}},
        {C::WAITING_FOR_DEAL, {"game state currentBet 5,1.00", "game state currentPlayerBalance 9.00"}},
        {C::DOUBLE_UP_DEALT,
         {"game state currentBet 5,1.00", "game state playerWinnings 4.00",
          "game state doubleUpDealerCard 9C", "game state gameId G7"}},
        {C::DOUBLE_UP_REDEALT,
         {"game state currentBet 5,1.00", "game state playerWinnings 4.00",
          "game state doubleUpDealerCard 9C", "game state doubleUpRedealtHand null,null",
          "game state gameId G7"}},
    };
    for (const auto& c : cases) {
        auto queued = texts([&] {
            panel->handleServerMessage(
                success(F::UPDATE_PLAYER,
                        {codeArg(N::CURRENT_STATE, c.state), arg(N::PLAYER_BALANCE, "9"),
                         arg(N::BET_AMOUNT, "1"), arg(N::NUMBER_COINS, "5"), arg(N::HAND, "AH,KH"),
                         arg(N::GAME_ID, "G7"), arg(N::PLAYER_WINNINGS, "4"), arg(N::DEALER, "9C")}));
        });
        // Three texts are cut off at the front and two at the back, so five is the least that
        // keeps the two iterators in order.
        ASSERT_GE(queued.size(), 5u);
        EXPECT_EQ(queued[2], "game state currentPlayerBalance 9.00");
        std::vector<std::string> after(queued.begin() + 3, queued.end() - 2);
        EXPECT_EQ(after, c.after) << getValue(c.state);
        EXPECT_EQ(queued.back(), "game state currentState " + std::string(getValue(c.state)));
    }
}

TEST_F(RouletteTest, ASpinSendsItsBetsAndShowsTheResult) {
    make(GameType::ROULETTE);
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::MINBET, "1"), arg(N::MAXBET, "100"),
          arg(N::MIN_CHIP_VALUE, "0.5"), arg(N::PLAYER_BALANCE, "0")});
    EXPECT_EQ(panel->getPendingMessages().front(),
              "game state currentConstraints " + playId() + ",null,1.00,100.00,0.50,false");
    movie("system action requestDeposit 50");
    EXPECT_EQ(lastRequest()->getFunctionName(), F::JOIN_GAME);
    EXPECT_EQ(lastRequest()->getFunction()->getArgument().size(), 1u);
    panel->handleServerMessage(success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL)}));

    movie("system action requestSpin 15 5,ROULETTE_BET_RED 10,ROULETTE_BET_CORNER,1,2,4,5");
    // The reference stays valid because hub.routed keeps the message; the pointer returned by
    // lastRequest is gone after this line.
    const Message& spin = *lastRequest();
    ASSERT_EQ(spin.getFunctionName(), F::SPIN);
    const auto& args = spin.getFunction()->getArgument();
    // The total comes first, then one argument for each bet: code 1 is the kind, value 1 the
    // amount, and position 2 the selected numbers. RED selects none, so its second code is absent.
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0].getValue1(), "15.00");
    EXPECT_EQ(args[1].getCode1(), C::ROULETTE_BET_RED);
    EXPECT_EQ(args[1].getValue1(), "5.00");
    EXPECT_EQ(args[1].getCode2(), std::nullopt);
    EXPECT_EQ(args[2].getCode2(), C::DATA);
    EXPECT_EQ(args[2].getValue2(), "1,2,4,5");
    const size_t sent = hub.routed.size();
    movie("system action requestSpin 5 5,DEALT");
    EXPECT_EQ(hub.routed.size(), sent);

    auto result = texts([&] {
        panel->handleServerMessage(success(
            F::SPIN,
            {arg(N::SPIN_RESULT, "17"), arg(N::PLAYER_WINNINGS, "10"), arg(N::WINNING_BET, "RED,5.00"),
             arg(N::LOSING_BET, "CORNER,10.00,1,2,4,5"), arg(N::LOSING_BET, "X,1.00"),
             arg(N::ROULETTE_WINNING_BET_TYPES, "RED|ODD"), arg(N::PLAYER_BALANCE, "45"),
             arg(N::GAME_ID, "S1"), arg(N::HISTORY, "17"), codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED)}));
    });
    // The commas in a bet become "#" and several bets are joined by "|": "CORNER,10.00,1,2,4,5"
    // and "X,1.00" give CORNER#10.00#1#2#4#5|X#1.00. The history is not shown here; it waits for a
    // replay.
    EXPECT_EQ(result, (std::vector<std::string>{
                          "game state spinResult 17,10.00,RED#5.00,CORNER#10.00#1#2#4#5|X#1.00,RED|ODD",
                          "game state currentPlayerBalance 45.00", "game state gameId S1",
                          "game state currentState SPIN_COMPLETED"}));
    // The replay gives the last spin under its own name, with the history; a deposit only the balance.
    auto replay = texts([&] {
        panel->handleServerMessage(success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::SPIN_COMPLETED)}));
    });
    ASSERT_EQ(replay.size(), 6u);
    EXPECT_EQ(replay[2], "game state prevSpinResult 17,10.00,,,RED|ODD");
    EXPECT_EQ(replay[3], "game state spinHistory 17");
    EXPECT_EQ(texts([&] { panel->handleServerMessage(success(F::DEPOSIT, {arg(N::PLAYER_BALANCE, "60")})); }),
              std::vector<std::string>{"game state currentPlayerBalance 60.00"});
}

TEST_F(CaribbeanStudTest, AnteBetAndJackpotReachServerAndMovie) {
    make(GameType::CARIBBEAN_STUD);
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::MINBET, "1"), arg(N::MAXBET, "50"),
          arg(N::MIN_CHIP_VALUE, "1"), arg(N::JACKPOT_BET, "1"), arg(N::GAME_PAYTABLE, "p"),
          arg(N::JACKPOT_PAYTABLE, "j"), arg(N::PLAYER_BALANCE, "0")});
    EXPECT_EQ(panel->getPendingMessages().front(),
              "game state currentConstraints " + playId() + ",null,1.00,50.00,1.00,1.00,false");
    panel->handleServerMessage(success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL)}));

    // TRUE adds a second argument; the word "yes", or nothing after the comma, means a deal
    // without the jackpot bet and not a refusal.
    const std::pair<std::string, bool> deals[] = {
        {"system action requestDeal 2.5,TRUE", true},
        {"system action requestDeal 2.5,yes", false},
        {"system action requestDeal 2.5,", false},
    };
    for (const auto& [text, jackpot] : deals) {
        movie(text);
        const auto& args = lastRequest()->getFunction()->getArgument();
        ASSERT_EQ(args.size(), jackpot ? 2u : 1u) << text;
        EXPECT_EQ(args[0].getValue1(), "2.50");
        if (jackpot) {
            EXPECT_EQ(args[1].getCode1(), C::TRUE);
            EXPECT_EQ(args[1].getValue1(), std::nullopt);
        }
    }
    const size_t sent = hub.routed.size();
    movie("system action requestDeal 2.5");
    movie("system action requestDeal 2.5,true,1");
    EXPECT_EQ(hub.routed.size(), sent);

    Argument player(N::PLAYER);
    player.setCode1(C::DATA);
    player.setValue1("KS,KD,9C,4H,2S");
    player.setCode3(C::DATA);
    player.setValue3("2");
    panel->handleServerMessage(success(F::DEAL, {player, arg(N::DEALER, "QH"), arg(N::BET_AMOUNT, "5"),
                                                 codeArg(N::CURRENT_STATE, C::DEALT)}));
    EXPECT_EQ(panel->getGameData().getPlayerHandDescription(), "Bad Description");

    Argument dealer(N::DEALER);
    dealer.setCode1(C::DATA);
    dealer.setValue1("QH,JD,8S,5C,3D");
    dealer.setCode2(C::CARDS);
    dealer.setCode3(C::DATA);
    dealer.setValue3("1,QUEEN");
    dealer.setCode4(C::TRUE);
    auto bet = texts([&] {
        panel->handleServerMessage(
            success(F::BET, {dealer, arg(N::PLAYER_WINNINGS, "10"), arg(N::PLAYER_BALANCE, "31.5"),
                             codeArg(N::CURRENT_STATE, C::PLAYER_BET)}));
    });
    ASSERT_EQ(bet.size(), 4u);
    // Only the two ends are compared, which leaves out the worded description between them. The
    // tail has 16 characters: true comes from code 4, 10.00 is the winnings, and 0.00 stands for
    // the jackpot winnings the answer does not give.
    EXPECT_EQ(bet[0].rfind("game state bet QH|JD|8S|5C|3D,", 0), 0u);
    EXPECT_EQ(bet[0].substr(bet[0].size() - 16), ",true,10.00,0.00");
    EXPECT_EQ(bet[1], "game state currentPlayerBalance 31.50");
    EXPECT_EQ(panel->getGameData().getDealerFaceCard(), "QH");

    // A face card alone leaves the dealer's full hand as it was; a fold shows the balance first.
    auto fold = texts([&] {
        panel->handleServerMessage(
            success(F::FOLD, {arg(N::DEALER, "AS"), codeArg(N::CURRENT_STATE, C::PLAYER_FOLDED)}));
    });
    ASSERT_GE(fold.size(), 2u);
    // The answer has no balance, so the 31.50 of the bet is shown again, and the hand is still the
    // one from the bet, not the AS just sent.
    EXPECT_EQ(fold[0], "game state currentPlayerBalance 31.50");
    EXPECT_EQ(fold[1].rfind("game state fold QH|JD|8S|5C|3D,", 0), 0u);

    // The jackpot notice, and a replay in DEALT that doubles the ante for the bet.
    EXPECT_EQ(texts([&] {
                  panel->handleServerMessage(serverMessage(MessageTypeEnum::NOTIFY, F::JACKPOT_BALANCE,
                                                           {arg(N::JACKPOT_BALANCE, "9000")}));
              }),
              std::vector<std::string>{"game state currentJackpotBalance 9000.00"});
    auto replay = texts([&] {
        panel->handleServerMessage(
            success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::DEALT), arg(N::ANTE_AMOUNT, "2.50")}));
    });
    // The bet's text is found by its place, directly after the ante: 2.50 doubled gives 5.00. The
    // second ASSERT is needed because the ante could be the last text.
    const auto at = std::find(replay.begin(), replay.end(), "game state playerAnteDetails 2.50,false");
    ASSERT_NE(at, replay.end());
    ASSERT_NE(at + 1, replay.end());
    EXPECT_EQ((at + 1)->substr((at + 1)->size() - 5), ",5.00");
}

// ---------------------------------------------------------------------------------------------
// The movie's flow on every casino game's real panel

struct MovieFlowTest : ::testing::Test, CasinoFixtureBase {
    // One row for each game: how to build its panel, how to open it and what it does when the
    // movie lags. The table lets one test body drive panels with different constructors and two
    // ways of opening.
    struct Game {
        const char* name;
        std::function<std::shared_ptr<CasinoFlashPanel>(MovieFlowTest&)> make;
        // The opening answer, handed over as the game processor hands it.
        std::function<void(CasinoFlashPanel&)> open;
        bool restartsOnLag;
    };
    static std::vector<Game> games() {
        auto openCasino = [](CasinoFlashPanel& p) {
            p.handleServerMessage(success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::WATCHING)}));
        };
        // Blackjack and backgammon take other constructor arguments; the remaining three games
        // share this builder. The tag serves only through its type, which tells the lambda the
        // panel class. The captured pointer outlives the call because it points to one of
        // GameType's own constants.
        auto simple = [](const GameType& type, auto tag) {
            using Panel = typename decltype(tag)::type;
            return [game = &type](MovieFlowTest& t) -> std::shared_ptr<CasinoFlashPanel> {
                return std::make_shared<Panel>(&t.hub, t.casino, nullptr, 5, 3, game, -1, -1);
            };
        };
        return {
            {"video poker", simple(GameType::JACKS_OR_BETTER, std::type_identity<VideoPokerFlashPanel>()),
             openCasino, false},
            {"roulette", simple(GameType::ROULETTE, std::type_identity<RouletteFlashPanel>()), openCasino,
             false},
            {"caribbean stud",
             simple(GameType::CARIBBEAN_STUD, std::type_identity<CaribbeanStudFlashPanel>()), openCasino,
             false},
            {"blackjack",
             [](MovieFlowTest& t) -> std::shared_ptr<CasinoFlashPanel> {
                 return std::make_shared<BlackjackFlashPanel>(&t.hub, t.casino, nullptr, nullptr, 5, 3,
                                                              &GameType::BLACKJACK, -1, -1);
             },
             openCasino, true},
            {"backgammon",
             [](MovieFlowTest& t) -> std::shared_ptr<CasinoFlashPanel> {
                 return std::make_shared<BackgammonFlashPanel>(&t.hub, t.casino, nullptr, nullptr, 5, 3,
                                                               &GameType::BACKGAMMON, std::nullopt, false, -1,
                                                               -1);
             },
             [](CasinoFlashPanel& p) { p.processMessage(success(F::JOIN_GAME, {arg(N::PLAYER_ID, "1")})); },
             true},
        };
    }
};

TEST_F(MovieFlowTest, TextsEndingInCompleteAcknowledgeAndOnlyTheTableGamesRestartOnLag) {
    // Whether the movie's text releases the text that waits behind the one in flight.
    const std::pair<const char*, bool> cases[] = {
        {"game state received complete", true},       {"system action noSuchAction complete", true},
        {"SYSTEM ACTION REQUESTQUIT COMPLETE", true}, {"system action noSuchAction", false},
        {"system state somethingElse", false},
    };
    for (const auto& game : games()) {
        SCOPED_TRACE(game.name);
        hub.clear();
        casino->clear();
        auto panel = game.make(*this);
        game.open(*panel);
        ASSERT_TRUE(waitFor([&] { return panel->initDone(); }));
        auto movie = [&](const std::string& text) {
            // The text is handed over on the panel's worker, and the inner lambda copies it, so it
            // does not depend on the caller's string.
            ASSERT_TRUE(testsupport::runOnWorker<CasinoFlashPanel>(
                *panel, [text](CasinoFlashPanel& p) { p.handleSocketCommand("update", text); }));
        };
        auto waiting = [&] {
            // Running an empty task first lets the worker finish what was queued before it, so the
            // size read after that is settled.
            EXPECT_TRUE(testsupport::runOnWorker<CasinoFlashPanel>(*panel));
            return panel->getPendingMessages().size();
        };
        // The opening texts go one by one; then one text is in flight and none waits.
        for (int i = 0; i < 100 && waiting() > 0; ++i) movie("game state received complete");
        // The loop has a limit of 100, so a panel that ignores the acknowledgement fails here
        // instead of hanging the test.
        ASSERT_EQ(waiting(), 0u);
        // Releases the last opening text. The 0.00 then goes out at once and takes its place in
        // flight, so the first case below starts with an empty queue and a text that still needs
        // its answer.
        movie("game state received complete");
        panel->walletUpdated("0.00");
        ASSERT_EQ(waiting(), 0u);

        for (const auto& [text, releases] : cases) {
            // Waits behind the text in flight. If the movie's text acknowledges, this one goes out
            // and is the new text in flight; if not, the extra "complete" does the same, and the
            // next case starts from the same point.
            panel->walletUpdated("1.00");
            ASSERT_EQ(waiting(), 1u) << text;
            movie(text);
            EXPECT_EQ(waiting(), releases ? 0u : 1u) << text;
            if (!releases) movie("game state received complete");
            ASSERT_EQ(waiting(), 0u) << text;
        }

        // A lagging movie: the queue is emptied; only the table games ask the server for the state,
        // the others ask for nothing; none tells the player, whose game is still there.
        const size_t requestsBefore = hub.routed.size();
        // A text is already in flight, so all MAX_PENDING_MESSAGES + 1 texts have to wait, which
        // is one more than the limit. Without the "<=" the queue would only be filled, not
        // overrun.
        for (size_t i = 0; i <= FlashPanel::MAX_PENDING_MESSAGES; ++i)
            panel->walletUpdated(std::to_string(i));
        EXPECT_LT(waiting(), 10u);
        size_t updates = 0, boxes = 0;
        for (const auto& call : hub.calls()) {
            updates += call.rfind("updatePlayer 5 3", 0) == 0;
            boxes += call.rfind("lobbyMessage 00141", 0) == 0;
        }
        // The state is asked for through the hub's updatePlayer call, which is not among the
        // routed requests, so the count of those stays the same for the table games too.
        EXPECT_EQ(updates, game.restartsOnLag ? 1u : 0u);
        EXPECT_EQ(boxes, 0u);
        EXPECT_EQ(hub.routed.size(), requestsBefore);
        panel->dispose();
        waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
}

}  // namespace
