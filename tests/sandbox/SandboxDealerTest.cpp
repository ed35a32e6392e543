// The sandbox's hold'em dealer: hands ranked, pots split among those who contested them, the
// minimum raise and the all-in rules, the pot-limit and fixed-limit structures, Omaha's hands, a
// whole hand from the blinds to the stacks paid.
#include <gtest/gtest.h>

#include "SandboxDealer.h"

namespace {

using namespace sandbox::holdem;

std::vector<Card> cards(const std::string& text) {
    std::vector<Card> out;
    for (size_t i = 0; i + 1 < text.size(); i += 3) out.push_back(*Card::parse(text.substr(i, 2)));
    return out;
}

TEST(SandboxDealerTest, HandsAreRankedByTheirBestFive) {
    struct Case {
        const char* cards;
        const char* code;
    };
    const Case cases[] = {
        {"As Kd 7h 4c 2s 9d 8c", "1,ACE"},         {"Ks Kd 7h 4c 2s 9d 8c", "2,KING"},
        {"Ks Kd 7h 7c 2s 2d 8c", "3,KING,SEVEN"},  {"5s 5d 5h Kc 2s 9d 8c", "4,FIVE"},
        {"As 2d 3h 4c 5s Kd Kc", "5,FIVE"},  // the wheel
        {"Ts Jd Qh Kc As 2d 2c", "5,ACE"},         {"2h 9h Jh 4h Kh Ks Kd", "6,KING"},
        {"Qs Qd Qh 3c 3s 3d 9c", "7,QUEEN,THREE"}, {"9s 9d 9h 9c 2s 3d 4c", "8,NINE"},
        {"5c 6c 7c 8c 9c 9d 9h", "9,NINE"},        {"Tc Jc Qc Kc Ac 2d 2h", "11"},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluate(cards(c.cards)).code(), c.code) << c.cards;

    // Kickers decide between two hands of one kind; the board alone is a tie.
    EXPECT_LT(evaluate(cards("Ks Kd 9h 4c 2s")), evaluate(cards("Kh Kc Th 4d 2c")));
    EXPECT_EQ(evaluate(cards("As Ad 9h 8c 7s 3d 2c")), evaluate(cards("Ah Ac 9d 8s 7c 4d 2h")));
    EXPECT_LT(evaluate(cards("As 2d 3h 4c 5s")), evaluate(cards("2s 3d 4h 5c 6s")));
}

TEST(SandboxDealerTest, SidePotsGoToThoseWhoPaidIntoThem) {
    struct Case {
        const char* name;
        std::map<int, Cents> committed;
        std::vector<int> live;
        std::vector<int> allIn;
        std::vector<Pot> pots;
    };
    const Case cases[] = {
        {"equal bets make one pot", {{1, 500}, {2, 500}, {3, 500}}, {1, 2, 3}, {}, {{1500, {1, 2, 3}}}},
        {"a short all-in", {{1, 200}, {2, 500}, {3, 500}}, {1, 2, 3}, {1}, {{600, {1, 2, 3}}, {600, {2, 3}}}},
        {"two all-ins of different sizes",
         {{1, 100}, {2, 300}, {3, 800}, {4, 800}},
         {1, 2, 3, 4},
         {1, 2},
         {{400, {1, 2, 3, 4}}, {600, {2, 3, 4}}, {1000, {3, 4}}}},
        {"a folded seat's chips stay in the pots",
         {{1, 300}, {2, 100}, {3, 500}},
         {2, 3},
         {2},
         {{300, {2, 3}}, {600, {3}}}},
        {"an uncalled bet over an all-in comes back",
         {{1, 100}, {2, 400}},
         {1, 2},
         {1},
         {{200, {1, 2}}, {300, {2}}}},
        // Blinds, a raise and a call before the others have acted: no side pot without an all-in.
        {"bets of a round not yet matched",
         {{1, 200}, {2, 200}, {3, 0}, {4, 50}, {5, 100}},
         {1, 2, 3, 4, 5},
         {},
         {{550, {1, 2, 3, 4, 5}}}},
        {"an all-in in a round still open",
         {{1, 100}, {2, 300}, {3, 0}},
         {1, 2, 3},
         {1},
         {{200, {1, 2, 3}}, {200, {2, 3}}}},
    };
    for (const Case& c : cases) EXPECT_EQ(buildPots(c.committed, c.live, c.allIn), c.pots) << c.name;
}

TEST(SandboxDealerTest, AmountsAreReadAsPeopleTypeThem) {
    const std::pair<const char*, std::optional<Cents>> cases[] = {
        {"6", 600},           {"6.5", 650},       {"6.50", 650},           {" 12.05 ", 1205},
        {".5", 50},           {"", std::nullopt}, {"6.505", std::nullopt}, {"-1", std::nullopt},
        {"1,5", std::nullopt}};
    for (const auto& [text, cents] : cases) EXPECT_EQ(parseMoney(text), cents) << text;
    EXPECT_EQ(money(1250), "12.50");
    EXPECT_EQ(money(5), "0.05");
}

// Three players, 50/100 blinds, the button on seat 1: seat 2 posts the small blind, seat 3 the
// big one, and seat 1 acts first.
Dealer threeHanded(Cents stack1, Cents stack2, Cents stack3) {
    Dealer d(6, 50, 100, 7);
    d.sit(1, {"Ann", stack1, false});
    d.sit(2, {"Bo", stack2, true});
    d.sit(3, {"Cy", stack3, true});
    return d;
}

TEST(SandboxDealerTest, ARaiseMustBeAtLeastTheLastRaise) {
    struct Case {
        const char* name;
        Action action;
        Cents amount;
        bool accepted;
    };
    const Case cases[] = {
        {"below the big blind's double", Action::Raise, 150, false},
        {"the minimum raise to 200", Action::Raise, 200, true},
        {"a larger raise", Action::Raise, 650, true},
        {"more than the stack is all in", Action::Raise, 5000, true},
        {"a check facing the big blind", Action::Check, 0, false},
    };
    for (const Case& c : cases) {
        Dealer d = threeHanded(1000, 1000, 1000);
        d.startHand();
        ASSERT_EQ(d.toAct(), 1);
        const Options o = d.options(1);
        EXPECT_EQ(o.toCall, 100);
        EXPECT_EQ(o.minRaiseTo, 200);
        EXPECT_EQ(o.maxRaiseTo, 1000);
        EXPECT_EQ(d.act(1, c.action, c.amount).has_value(), c.accepted) << c.name;
    }
    // After a raise to 650 (by 550) the next raise is to at least 1200.
    Dealer d = threeHanded(3000, 3000, 3000);
    d.startHand();
    ASSERT_TRUE(d.act(1, Action::Raise, 650));
    EXPECT_EQ(d.options(2).minRaiseTo, 1200);
    EXPECT_FALSE(d.act(2, Action::Raise, 1100));
    EXPECT_TRUE(d.act(2, Action::Raise, 1200));
    // Out of turn is refused.
    EXPECT_FALSE(d.act(1, Action::Call));
}

TEST(SandboxDealerTest, AShortAllInDoesNotReopenTheBettingForThoseWhoActed) {
    Dealer d = threeHanded(1000, 1000, 250);
    d.startHand();
    ASSERT_TRUE(d.act(1, Action::Raise, 200));  // seat 1 raises to 200
    ASSERT_TRUE(d.act(2, Action::Call));        // seat 2 calls 200
    ASSERT_TRUE(d.act(3, Action::AllIn));       // seat 3 all in for 250: a raise of 50
    ASSERT_EQ(d.toAct(), 1);
    Options o = d.options(1);
    EXPECT_EQ(o.toCall, 50);
    EXPECT_FALSE(o.mayRaise);
    EXPECT_FALSE(d.act(1, Action::Raise, 400));
    ASSERT_TRUE(d.act(1, Action::Call));
    EXPECT_FALSE(d.options(2).mayRaise);
    ASSERT_TRUE(d.act(2, Action::Call));
    EXPECT_EQ(d.street(), Street::Flop);
    EXPECT_EQ(d.board().size(), 3u);
}

TEST(SandboxDealerTest, AHandWithAnAllInPaysTheMainAndTheSidePotToTheirWinners) {
    Dealer d = threeHanded(1000, 1000, 300);
    // Dealt one at a time from the left of the button: 2, 3, 1, then 2, 3, 1; then the board.
    d.stackDeck(cards("Kd Ad 2c Kh Ah 3d 7s 8s 9c Jd Qs"));
    auto events = d.startHand();
    ASSERT_EQ(d.holeCards(3).front().text(), "Ad");
    ASSERT_TRUE(d.act(1, Action::Raise, 400));
    ASSERT_TRUE(d.act(2, Action::Call));
    ASSERT_TRUE(d.act(3, Action::AllIn));  // 300 in all: short of the call
    EXPECT_EQ(d.street(), Street::Flop);
    // Seats 1 and 2 check it down.
    std::vector<Event> last;
    while (d.inHand()) {
        const int seat = *d.toAct();
        auto out = d.act(seat, Action::Check);
        ASSERT_TRUE(out);
        last = *out;
    }
    // Aces win the main pot (3 x 300); kings beat the deuce-trey for the side pot (2 x 100).
    std::vector<std::pair<Cents, std::vector<int>>> wins;
    for (const Event& e : last)
        if (e.kind == Event::Kind::Win) {
            std::vector<int> seats;
            for (const auto& s : e.winners) seats.push_back(s.seat);
            wins.emplace_back(e.pot, seats);
        }
    EXPECT_EQ(wins, (std::vector<std::pair<Cents, std::vector<int>>>{{900, {3}}, {200, {2}}}));
    EXPECT_EQ(d.players().at(3).stack, 900);
    EXPECT_EQ(d.players().at(2).stack, 1000 - 400 + 200);
    EXPECT_EQ(d.players().at(1).stack, 600);
    EXPECT_EQ(last.back().kind, Event::Kind::HandOver);
}

TEST(SandboxDealerTest, AShortAllInsCallerMayNotRaiseByGoingAllIn) {
    Dealer d = threeHanded(1000, 1000, 250);
    d.startHand();
    ASSERT_TRUE(d.act(1, Action::Raise, 200));
    ASSERT_TRUE(d.act(2, Action::Call));
    ASSERT_TRUE(d.act(3, Action::AllIn));
    // Seat 1 may call the 50 more, not put in all its chips as a raise, by either button.
    EXPECT_FALSE(d.act(1, Action::AllIn));
    EXPECT_FALSE(d.act(1, Action::Raise, 1000));
    EXPECT_TRUE(d.act(1, Action::Call));
}

// The structures, three-handed with 50/100 blinds: what the first to act may bet, as totals of the
// round.
TEST(SandboxDealerTest, TheStructureBoundsEveryBetAndRaise) {
    struct Case {
        const char* name;
        Limit limit;
        Cents stack;
        Cents minRaiseTo, maxRaiseTo;
        Cents asked;     // a raise asked for
        Cents raisedTo;  // what it became (0: refused)
    };
    const Case cases[] = {
        {"no limit: anything up to all the chips", Limit::NoLimit, 5000, 200, 5000, 3000, 3000},
        // The pot of 150 and the call of 100: a raise of 250 more, to 350.
        {"pot limit: at most the pot after the call", Limit::PotLimit, 5000, 200, 350, 350, 350},
        {"pot limit: above the pot is refused", Limit::PotLimit, 5000, 200, 350, 400, 0},
        {"pot limit: all in above the pot is refused", Limit::PotLimit, 5000, 200, 350, 5000, 0},
        {"pot limit: a short stack may go all in", Limit::PotLimit, 300, 200, 300, 300, 300},
        {"fixed limit: one size whatever is asked", Limit::FixedLimit, 5000, 200, 200, 900, 200},
    };
    for (const Case& c : cases) {
        Dealer d(6, 50, 100, 7, {c.limit});
        d.sit(1, {"Ann", c.stack, false});
        d.sit(2, {"Bo", 5000, true});
        d.sit(3, {"Cy", 5000, true});
        d.startHand();
        const Options o = d.options(1);
        EXPECT_EQ(o.minRaiseTo, c.minRaiseTo) << c.name;
        EXPECT_EQ(o.maxRaiseTo, c.maxRaiseTo) << c.name;
        const auto done = d.act(1, Action::Raise, c.asked);
        EXPECT_EQ(done.has_value(), c.raisedTo > 0) << c.name;
        if (done) EXPECT_EQ(d.currentBet(), c.raisedTo) << c.name;
    }
}

TEST(SandboxDealerTest, AFixedLimitRoundIsCappedAndTheLastRoundsBetTwiceAsMuch) {
    Dealer d(6, 50, 100, 7, {Limit::FixedLimit});
    for (int seat = 1; seat <= 4; ++seat) d.sit(seat, {"P" + std::to_string(seat), 5000, true});
    d.startHand();  // button 1, blinds from 2 and 3: seat 4 acts first
    ASSERT_EQ(d.toAct(), 4);
    ASSERT_TRUE(d.act(4, Action::Raise, 5000));  // to 200: the second bet
    ASSERT_TRUE(d.act(1, Action::Raise));        // to 300
    ASSERT_TRUE(d.act(2, Action::Raise));        // to 400: the fourth bet caps the round
    EXPECT_EQ(d.currentBet(), 400);
    EXPECT_FALSE(d.options(3).mayRaise);
    EXPECT_FALSE(d.act(3, Action::Raise, 500));
    EXPECT_FALSE(d.act(3, Action::AllIn));
    for (int seat : {3, 4, 1}) ASSERT_TRUE(d.act(seat, Action::Call)) << seat;
    // The flop bets the big blind; the turn and the river twice it.
    ASSERT_EQ(d.street(), Street::Flop);
    EXPECT_EQ(d.options(*d.toAct()).minRaiseTo, 100);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(d.act(*d.toAct(), Action::Check));
    ASSERT_EQ(d.street(), Street::Turn);
    const int first = *d.toAct();
    EXPECT_EQ(d.options(first).minRaiseTo, 200);
    ASSERT_TRUE(d.act(first, Action::Bet, 50));
    EXPECT_EQ(d.currentBet(), 200);
    EXPECT_EQ(d.options(*d.toAct()).maxRaiseTo, 400);
}

TEST(SandboxDealerTest, OmahaDealsFourCardsAndAHandUsesExactlyTwoOfThem) {
    // Four hearts in the hand and one on the board make no flush; a pair on the board with a
    // pair in the hand makes two pair, not the board's trips.
    EXPECT_EQ(evaluateOmaha(cards("Ah Kh Qh Jh"), cards("2h 7c 9d 3s 4c")).code(), "1,ACE");
    EXPECT_EQ(evaluateOmaha(cards("Ah Kh 2c 3d"), cards("Qh 7h 9h 8s 4c")).code(), "6,ACE");
    EXPECT_EQ(evaluateOmaha(cards("9c 9d 2s 3h"), cards("Ks Kd Kh 5c 7d")).code(), "7,KING,NINE");
    EXPECT_EQ(evaluateOmaha(cards("As 2s 3s 4s"), cards("Kd Kh Kc 8d 9h")).code(), "4,KING");

    Dealer d(6, 50, 100, 7, {Limit::PotLimit, 4});
    d.sit(1, {"Ann", 1000, false});
    d.sit(2, {"Bo", 1000, true});
    d.startHand();
    EXPECT_EQ(d.holeCards(1).size(), 4u);
    EXPECT_EQ(d.holeCards(2).size(), 4u);
    // Played down: the winner is the better Omaha hand.
    while (d.inHand()) ASSERT_TRUE(d.act(*d.toAct(), Action::Call));
    const HandValue one = d.value(d.holeCards(1), d.board()), two = d.value(d.holeCards(2), d.board());
    if (one != two) EXPECT_EQ(d.players().at(1).stack > d.players().at(2).stack, two < one);
}

TEST(SandboxDealerTest, TheLastPlayerLeftTakesThePotWithoutAShowdown) {
    Dealer d = threeHanded(1000, 1000, 1000);
    d.startHand();
    ASSERT_TRUE(d.act(1, Action::Fold));
    auto out = d.act(2, Action::Fold);
    ASSERT_TRUE(out);
    EXPECT_FALSE(d.inHand());
    EXPECT_EQ(d.players().at(3).stack, 1050);
    for (const Event& e : *out) EXPECT_NE(e.kind, Event::Kind::Show);
}

TEST(SandboxDealerTest, TheSameSeedDealsTheSameCards) {
    Dealer a = threeHanded(1000, 1000, 1000), b = threeHanded(1000, 1000, 1000);
    a.startHand();
    b.startHand();
    for (int seat : {1, 2, 3}) EXPECT_EQ(a.holeCards(seat).front().text(), b.holeCards(seat).front().text());
}

TEST(SandboxDealerTest, BotsPlayHandsToTheEndInEveryStructure) {
    for (const Rules rules : {Rules{Limit::NoLimit}, Rules{Limit::PotLimit, 4}, Rules{Limit::FixedLimit}}) {
        Dealer d(6, 50, 100, 3, rules);
        for (int seat = 1; seat <= 4; ++seat) d.sit(seat, {"Bot" + std::to_string(seat), 2000, true});
        for (int hand = 0; hand < 50 && d.canStart(); ++hand) {
            d.startHand();
            Cents total = 0;
            for (int guard = 0; d.inHand() && guard < 200; ++guard) {
                const int seat = *d.toAct();
                const auto [action, amount] = d.botChoice(seat);
                ASSERT_TRUE(d.act(seat, action, amount)) << "hand " << hand << " seat " << seat;
            }
            ASSERT_FALSE(d.inHand());
            for (const auto& [seat, p] : d.players()) total += p.stack;
            EXPECT_EQ(total, 8000) << "chips are neither made nor lost";
        }
    }
}

}  // namespace
