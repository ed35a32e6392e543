// The round's copy of the table and the movie commands each answer brings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/game/blackjack/BlackjackRound.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {
namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

Argument code(N name, C c) {
    Argument a(name);
    a.setCode1(c);
    return a;
}

// Values 1..7 as given (empty: left out); codes where given.
Argument values(N name, std::initializer_list<std::pair<int, std::string>> items,
                std::initializer_list<std::pair<int, C>> codes = {}) {
    // Positions start at 1 and can have gaps, which lets a test leave one out: the dealer's hand
    // below often has values 1, 2 and 4 but no code at 3.
    Argument a(name);
    for (const auto& [k, v] : items) {
        a.setCode(k, C::DATA);
        a.setValue(k, v);
    }
    // Runs after the values, so a code given here replaces the DATA set for the same position, and
    // it can also mark a position that has no value.
    for (const auto& [k, c] : codes) a.setCode(k, c);
    return a;
}

// The total is fixed at 16 whatever the cards are, so the 16 expected in the texts shows that the
// round passes the server's total on and adds nothing up itself. Position 5 is left unset and
// gives the empty field in "1,8h|8d,16,PLAYING,,10.00,0".
Argument hand(const std::string& number, const std::string& cards, const std::string& bet) {
    return values(N::PLAYER, {{1, number}, {2, cards}, {3, "16"}, {6, bet}, {7, "0"}}, {{4, C::PLAYING}});
}

Message answer(F function, std::vector<Argument> args) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, function);
    // RESULT SUCCESS goes in ahead of the test's own arguments, so every answer built here reports
    // a success. The arguments come by value and can be moved; the message is returned as a copy.
    m->getFunction()->getArgument().push_back(code(N::RESULT, C::SUCCESS));
    for (auto& a : args) m->getFunction()->getArgument().push_back(std::move(a));
    return *m;
}

TEST(BlackjackRound, JoiningShowsTheTableAndItsLimits) {
    BlackjackRound round;
    round.setName("Blackjack");
    auto out = round.applyStatus(
        answer(F::JOIN_GAME, {Argument::data(N::GAME_TYPE_ID, "30"), Argument::data(N::MINBET, "1.00"),
                              Argument::data(N::MAXBET, "100.00"), Argument::data(N::MIN_CHIP_VALUE, "1.00"),
                              Argument::data(N::GAME_PAYTABLE, "BJ3:2"), code(N::CURRENT_STATE, C::WATCHING),
                              Argument::data(N::PLAYER_BALANCE, "0.00")}),
        true);
    EXPECT_TRUE(out.refreshUser);
    EXPECT_EQ(round.getGameName(), "Blackjack");
    // The commands have an order of their own: the balance is the last argument of the answer but
    // the first command, and the state closes the list. The -1 in the constraints stands for the
    // absent GAME_ID.
    EXPECT_EQ(out.commands,
              (std::vector<std::string>{"game state currentPlayerBalance 0.00",
                                        "game state currentConstraints 30,-1,1.00,100.00,1.00,BJ3:2",
                                        "game state currentState WATCHING"}));
    EXPECT_FALSE(round.isAlreadyBoughtIn());
    // The buy-in makes the movie's next deposit a top-up.
    round.applyStatus(answer(F::JOIN_GAME, {code(N::CURRENT_STATE, C::PLAYER_JOINED)}), false);
    EXPECT_TRUE(round.isAlreadyBoughtIn());
}

TEST(BlackjackRound, ConstraintsLeaveOutWhatIsAbsent) {
    struct Case {
        std::vector<Argument> args;
        std::optional<std::string> expected;
    };
    // With no constraint values at all there is no command. An absent GAME_TYPE_ID leaves an empty
    // first field and an absent GAME_ID gives -1, but absent limits are skipped without a
    // placeholder, so MAXBET 9.00 moves up to follow the -1.
    std::vector<Case> cases;
    cases.push_back({{}, std::nullopt});
    cases.push_back({{Argument::data(N::GAME_ID, "77")}, "game state currentConstraints ,77"});
    cases.push_back({{Argument::data(N::MAXBET, "9.00"), Argument::data(N::GAME_PAYTABLE, "R")},
                     "game state currentConstraints ,-1,9.00,R"});
    for (auto& c : cases) {
        BlackjackRound round;
        round.applyStatus(answer(F::WITHDRAW_FUNDS, c.args), false);
        EXPECT_EQ(round.getGameCurrentConstraintsMsg(), c.expected);
    }
}

TEST(BlackjackRound, ADealThatEndsTheRoundPlaysTheDealThenTheEnd) {
    BlackjackRound round;
    auto out = round.applyStatus(
        answer(F::DEAL, {Argument::data(N::GAME_ID, "7001"),
                         values(N::PLAYER, {{1, "1"}, {2, "AS,KD"}, {3, "21"}, {6, "10.00"}, {7, "0"}},
                                {{4, C::COMPLETED}, {5, C::WIN}}),
                         values(N::DEALER, {{1, "9C,7H"}, {2, "16"}, {4, "9,16"}}, {{3, C::DATA}}),
                         values(N::PLAYER_WINNINGS, {{1, "1"}, {2, "25.00"}}),
                         Argument::data(N::NET_WINNINGS, "15.00"), code(N::CURRENT_STATE, C::END_OF_GAME),
                         Argument::data(N::PLAYER_BALANCE, "115.00")}),
        false);
    // The server reports END_OF_GAME at once, but the movie is led through the deal first. The
    // dealer's hand goes out twice: before the player's hand with only the up card, 9c, and the
    // first total of the list "9,16", then in full with 16 and 9|16. DEALT precedes END_OF_GAME,
    // and the net winnings follow as hand -1 before WATCHING. Cards arrive as "AS,KD" and leave as
    // "as|kd".
    EXPECT_EQ(out.commands, (std::vector<std::string>{
                                "game state gameId 7001",
                                "game state dealerHand 9c,9,,",
                                "game state handDescription 1,as|kd,21,COMPLETED,WIN,10.00,0",
                                "game state dealerHand 9c|7h,16,DATA,9|16",
                                "game state currentPlayerWinnings 1,25.00",
                                "game state currentPlayerBalance 115.00",
                                "game state currentState DEALT",
                                "game state currentState END_OF_GAME",
                                "game state currentPlayerWinnings -1,15.00",
                                "game state currentState WATCHING",
                            }));
    // The round is forgotten and the table waits for the next deal.
    EXPECT_EQ(round.getCurrentStateCode(), C::WAITING_FOR_DEAL);
    // The last command says WATCHING while the round's own state is WAITING_FOR_DEAL, and the
    // player still counts as bought in below.
    EXPECT_FALSE(round.getGameId());
    EXPECT_FALSE(round.getDealerHand());
    EXPECT_TRUE(round.getHands().empty());
    EXPECT_TRUE(round.isAlreadyBoughtIn());
}

TEST(BlackjackRound, ADealWithInsuranceOfferedShowsTheUpCardAndTheOffer) {
    BlackjackRound round;
    auto out = round.applyStatus(
        answer(F::DEAL, {Argument::data(N::GAME_ID, "7001"), hand("1", "8H,8D", "10.00"),
                         values(N::DEALER, {{1, "AS"}, {2, "11"}, {4, "11,11"}}),
                         values(N::ACTIONS, {{1, "1"}, {2, "INSURANCE"}}), code(N::CURRENT_STATE, C::DEALT),
                         Argument::data(N::PLAYER_BALANCE, "90.00")}),
        false);
    // While the round is open the dealer's hand goes out once, with the up card and its total
    // only; the list "11,11" is held back until the next answer. The offered INSURANCE action
    // comes after the balance and before the state.
    EXPECT_EQ(
        out.commands,
        (std::vector<std::string>{
            "game state gameId 7001", "game state dealerHand as,11,,",
            "game state handDescription 1,8h|8d,16,PLAYING,,10.00,0", "game state currentPlayerBalance 90.00",
            "game state currentPlayerActions 1,INSURANCE", "game state currentState DEALT"}));
    EXPECT_EQ(round.getInitialBet(), "10.00");

    // The insurance answer: the dealer checked and holds no blackjack; the player acts again.
    round.setInsurance(std::string("5.00"));
    // The stake is set before the answer is applied, because the insurance command is built from
    // it: 5.00 comes from setInsurance, not from the answer.
    out = round.applyStatus(
        answer(F::INSURANCE,
               {hand("1", "8H,8D", "10.00"), code(N::CHECKED_FOR_BLACKJACK, C::TRUE),
                values(N::DEALER, {{1, "AS"}, {2, "11"}, {4, "11,11"}}),
                values(N::ACTIONS, {{1, "1"}, {2, "HIT|STAND|SPLIT"}}), code(N::CURRENT_STATE, C::DEALT)}),
        false);
    // The balance 90.00 is repeated from the deal, as this answer brings none. FALSE says that the
    // dealer's hand has no BLACKJACK code, and the dealer's full text now carries the list 11|11.
    EXPECT_EQ(out.commands, (std::vector<std::string>{
                                "game state checkForBlackjack", "game state currentInsurance 5.00,FALSE",
                                "game state dealerHand as,11,,11|11",
                                "game state handDescription 1,8h|8d,16,PLAYING,,10.00,0",
                                "game state currentPlayerActions 1,HIT|STAND|SPLIT",
                                "game state currentPlayerBalance 90.00", "game state currentState DEALT"}));
}

TEST(BlackjackRound, ASplitNamesTheHandsInTheirOrderAndTheBetOfTheHandToAct) {
    BlackjackRound round;
    // The server may list the hands in any order: the movie gets them by number.
    auto out =
        round.applyStatus(answer(F::SPLIT, {hand("2", "8D,2S", "10.00"), hand("1", "8H,3H", "12.00"),
                                            values(N::ACTIONS, {{1, "1"}, {2, "HIT|STAND|DOUBLE_DOWN"}}),
                                            code(N::CURRENT_STATE, C::DEALT)}),
                          false);
    ASSERT_GE(out.commands.size(), 3u);
    EXPECT_EQ(out.commands[0], "game state splitHand 2");
    EXPECT_EQ(out.commands[1], "game state handDescription 1,8h|3h,16,PLAYING,,12.00,0");
    EXPECT_EQ(out.commands[2], "game state handDescription 2,8d|2s,16,PLAYING,,10.00,0");
    // ACTIONS names hand 1, so its 12.00 is the bet. Hand 2 is listed first with 10.00, so taking
    // the first hand of the answer would show here.
    EXPECT_EQ(round.getInitialBet(), "12.00");

    // Actions the answer does not list are gone: the movie is not told any.
    out = round.applyStatus(
        answer(F::HIT, {hand("1", "8H,3H,KS", "12.00"), code(N::CURRENT_STATE, C::DEALT)}), false);
    // The HIT answer has no ACTIONS argument. Each answer replaces the earlier list, so HIT, STAND
    // and DOUBLE_DOWN from the split must not reappear.
    for (const auto& c : out.commands) EXPECT_EQ(c.find("currentPlayerActions"), std::string::npos) << c;
    EXPECT_FALSE(round.getPlayerActions());
}

TEST(BlackjackRound, AReopenedTableShowingItsLastRoundReplaysIt) {
    struct Case {
        const char* name;
        bool initial;
        bool withDealer;
        std::vector<std::string> expected;
    };
    // The state WAITING_FOR_DEAL together with a dealer's hand means a finished round to show: it
    // is played to END_OF_GAME and WATCHING. Without that hand the state goes out as it is. The
    // replay command is added only for the first status, and only when there is a dealer's hand.
    const std::vector<Case> cases{
        {"first status with the dealer's hand",
         true,
         true,
         {"game state currentPlayerBalance 40.00", "game state currentConstraints ,7002", "game state replay",
          "game state gameId 7002", "game state dealerHand kd,10,,",
          "game state handDescription 1,9h|9d,16,PLAYING,,10.00,0", "game state dealerHand kd|7s,17,,10|17",
          "game state currentState END_OF_GAME", "game state currentState WATCHING"}},
        {"later status with the dealer's hand",
         false,
         true,
         {"game state currentPlayerBalance 40.00", "game state currentConstraints ,7002",
          "game state gameId 7002", "game state dealerHand kd,10,,",
          "game state handDescription 1,9h|9d,16,PLAYING,,10.00,0", "game state dealerHand kd|7s,17,,10|17",
          "game state currentState END_OF_GAME", "game state currentState WATCHING"}},
        {"no dealer's hand",
         true,
         false,
         {"game state currentPlayerBalance 40.00", "game state currentConstraints ,7002",
          "game state gameId 7002", "game state handDescription 1,9h|9d,16,PLAYING,,10.00,0",
          "game state currentState WAITING_FOR_DEAL"}},
    };
    for (const Case& c : cases) {
        BlackjackRound round;
        // What the table held before is forgotten by the update.
        round.applyStatus(
            answer(F::DEAL, {values(N::ACTIONS, {{1, "1"}, {2, "HIT"}}), code(N::CURRENT_STATE, C::DEALT)}),
            false);
        // The earlier DEAL left the action HIT in the round; no expected list has
        // currentPlayerActions, so the update must drop it.
        std::vector<Argument> args{Argument::data(N::GAME_ID, "7002"), hand("1", "9H,9D", "10.00"),
                                   code(N::CURRENT_STATE, C::WAITING_FOR_DEAL),
                                   Argument::data(N::PLAYER_BALANCE, "40.00")};
        if (c.withDealer) args.push_back(values(N::DEALER, {{1, "KD,7S"}, {2, "17"}, {4, "10,17"}}));
        auto out = round.applyStatus(answer(F::UPDATE_PLAYER, args), c.initial);
        EXPECT_TRUE(out.refreshUser) << c.name;
        EXPECT_EQ(out.commands, c.expected) << c.name;
    }
}

TEST(BlackjackRound, InsuranceAndDealerCommandsReadTheDealersHandCode) {
    BlackjackRound round;
    // Without a stake the amount is 0, and without a dealer's hand the second field is FALSE. The
    // dealer's command itself is absent until a hand has come.
    EXPECT_EQ(round.getCurrentInsuranceMsg(), "game state currentInsurance 0,FALSE");
    EXPECT_FALSE(round.getDealerHandMsg(false));
    round.applyStatus(answer(F::INSURANCE, {values(N::DEALER, {{1, "AS,KH"}, {2, "21"}}, {{3, C::BLACKJACK}}),
                                            Argument::data(N::INSURANCE_WINNINGS, "15.00"),
                                            code(N::CURRENT_STATE, C::DEALT)}),
                      false);
    EXPECT_EQ(round.getCurrentInsuranceMsg(), "game state currentInsurance 0,TRUE");
    // Without a list the first card's total is the dealer's total.
    EXPECT_EQ(round.getDealerHandMsg(true), "game state dealerHand as,21,,");
    // Passing true asks for the up card only and blanks the code and the list; false gives all
    // cards with the code. The last field stays empty because the answer has no value 4.
    EXPECT_EQ(round.getDealerHandMsg(false), "game state dealerHand as|kh,21,BLACKJACK,");
    // The insurance winnings are told only at the end of the round.
    EXPECT_FALSE(round.getInsuranceWinningsMsg());
}

TEST(BlackjackRound, JackpotCommandsHaveNoBlankAfterTheirName) {
    BlackjackRound round;
    EXPECT_FALSE(round.getCurrentJackpotMsg());
    EXPECT_FALSE(round.getCurrentJackpotBalanceMsg());
    round.applyStatus(answer(F::DEPOSIT, {Argument::data(N::JACKPOT_PAYTABLE, "RF:1000"),
                                          Argument::data(N::JACKPOT_BALANCE, "5000.00")}),
                      false);
    EXPECT_EQ(round.getCurrentJackpotMsg(), "game state currentJackpot,RF:1000");
    EXPECT_EQ(round.getCurrentJackpotBalanceMsg(), "game state currentJackpotBalance,5000.00");
}

}  // namespace
}  // namespace gaming::client
