// The sandbox's video poker machines: each scores a hand by its own rules (which cards are wild,
// the least hand that pays) and pays it by its own table; every round's deck holds each card once.
#include <gtest/gtest.h>

#include <set>

#include "SandboxVideoPoker.h"

namespace {

namespace vp = sandbox::videopoker;

TEST(SandboxVideoPokerTest, EachMachineScoresAndPaysAHandByItsOwnRules) {
    struct Case {
        vp::Rules rules;
        std::vector<std::string> hand;
        const char* result;  // the redealt hand's result: key and rank words
        int pays;
    };
    const Case cases[] = {
        // Jacks or better: no card is wild; a pair pays from the jacks.
        {vp::Rules::JacksOrBetter, {"7H", "7S", "7C", "7D", "2S"}, "8,SEVEN", 25},
        {vp::Rules::JacksOrBetter, {"JH", "JS", "3C", "8D", "2S"}, "20", 1},
        {vp::Rules::JacksOrBetter, {"TH", "TS", "3C", "8D", "2S"}, "2,TEN", 0},
        {vp::Rules::JacksOrBetter, {"AH", "KH", "QH", "JH", "TH"}, "11", 800},
        {vp::Rules::JacksOrBetter, {"AH", "2S", "3C", "4D", "5S"}, "5,FIVE", 4},
        {vp::Rules::JacksOrBetter, {"KH", "KS", "3C", "3D", "KD"}, "7,KING,THREE", 9},
        {vp::Rules::JacksOrBetter, {"KH", "QS", "9C", "4D", "2S"}, "1,KING", 0},
        // Deuces wild: a 2 stands for any card; three of a kind is the least that pays.
        {vp::Rules::DeucesWild, {"7H", "7S", "7C", "7D", "2S"}, "10,SEVEN", 15},
        {vp::Rules::DeucesWild, {"2H", "2S", "2C", "2D", "9S"}, "19", 200},
        {vp::Rules::DeucesWild, {"AH", "KH", "QH", "2D", "TH"}, "14", 25},
        {vp::Rules::DeucesWild, {"AH", "KH", "QH", "JH", "TH"}, "11", 800},
        {vp::Rules::DeucesWild, {"7H", "7S", "2C", "4D", "9S"}, "4,SEVEN", 1},
        {vp::Rules::DeucesWild, {"JH", "JS", "3C", "8D", "9S"}, "2,JACK", 0},
        {vp::Rules::DeucesWild, {"5H", "6H", "2C", "8H", "9H"}, "9,NINE", 9},
        // Joker poker: the joker stands for any card; a pair pays from the kings.
        {vp::Rules::JokerPoker, {"7H", "9S", "7C", "7D", "JK"}, "8,SEVEN", 20},
        {vp::Rules::JokerPoker, {"7H", "7S", "7C", "7D", "JK"}, "10,SEVEN", 200},
        {vp::Rules::JokerPoker, {"KH", "KS", "3C", "8D", "9S"}, "13,KING", 1},
        {vp::Rules::JokerPoker, {"JH", "JS", "3C", "8D", "9S"}, "2,JACK", 0},
        {vp::Rules::JokerPoker, {"AH", "3S", "6C", "8D", "JK"}, "13,ACE", 1},
        {vp::Rules::JokerPoker, {"AH", "KH", "QH", "JK", "TH"}, "14", 100},
        // The 2 is no wild card at joker poker.
        {vp::Rules::JokerPoker, {"2H", "2S", "5C", "8D", "9S"}, "2,TWO", 0},
    };
    for (const Case& c : cases) {
        const vp::Score s = vp::score(c.rules, c.hand);
        std::string hand;
        for (const auto& card : c.hand) hand += card + " ";
        EXPECT_EQ(s.text(), c.result) << hand;
        EXPECT_EQ(s.pays, c.pays) << hand;
    }
}

TEST(SandboxVideoPokerTest, EachMachinesTableListsItsOwnHands) {
    EXPECT_EQ(vp::payTableText(vp::Rules::JacksOrBetter),
              "11,ROYAL_FLUSH,800|9,STRAIGHT_FLUSH,50|8,FOUR_KIND,25|7,FULL_HOUSE,9|6,FLUSH,6|5,STRAIGHT,4|"
              "4,THREE_KIND,3|3,TWO_PAIR,2|20,JACKS_OR_BETTER,1");
    EXPECT_NE(vp::payTableText(vp::Rules::DeucesWild).find("19,FOUR_TWOS,200"), std::string::npos);
    EXPECT_NE(vp::payTableText(vp::Rules::JokerPoker).find("13,KINGS_OR_BETTER,1"), std::string::npos);
}

TEST(SandboxVideoPokerTest, EveryRoundsDeckHoldsEachCardOnce) {
    for (const vp::Rules rules : {vp::Rules::JacksOrBetter, vp::Rules::DeucesWild, vp::Rules::JokerPoker})
        for (int round = 1; round <= 3; ++round) {
            const auto d = vp::deck(rules, round);
            EXPECT_EQ(std::set<std::string>(d.begin(), d.end()).size(), d.size());
            EXPECT_EQ(d.size(), rules == vp::Rules::JokerPoker ? 53u : 52u);
            // The same first cards every round.
            EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 5),
                      (std::vector<std::string>{"AH", "KH", "7C", "7D", "9D"}));
        }
}

}  // namespace
