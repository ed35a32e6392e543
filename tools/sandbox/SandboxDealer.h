#pragma once
// The sandbox site's hold'em dealer: the rules of one table, apart from any message. It shuffles
// with a seed that tests can fix, posts the blinds, runs the four betting rounds with the usual
// minimum raise (a raise at least as large as the last one) and all-in rules (a short all-in
// raise does not reopen the betting for those who have acted), builds the side pots, ranks the
// hands at the showdown and pays each pot to the best hand among those who contested it. A table
// bets as its structure says: no limit, pot limit (a raise at most the pot) or fixed limit (one
// bet size, the big blind on the first two rounds and twice it on the last two, and a cap on the
// bets of a round); it deals hold'em (two hole cards) or Omaha (four, of which a hand uses exactly
// two with three of the board). Amounts are whole cents.

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox::holdem {

using Cents = int64_t;

// "12.50" for 1250.
std::string money(Cents amount);
// An amount as a person types it ("6", "6.5", "6.50"); none for anything else.
std::optional<Cents> parseMoney(std::string_view text);

struct Card {
    int rank = 2;  // 2 .. 14 (ace)
    char suit = 'c';
    // "As", "Td".
    std::string text() const;
    static std::optional<Card> parse(std::string_view text);
};

// A hand's rank: its category (1 high card .. 9 straight flush, 11 a royal flush) and the ranks
// that break ties, most significant first.
struct HandValue {
    int category = 0;
    std::vector<int> ranks;
    auto operator<=>(const HandValue&) const = default;
    // The hand as the table messages code it: "2,KING", "3,KING,FIVE", "11".
    std::string code() const;
};

// The best five of five to seven cards.
HandValue evaluate(const std::vector<Card>& cards);
// The best Omaha hand: exactly two of the hole cards with exactly three of the board.
HandValue evaluateOmaha(const std::vector<Card>& hole, const std::vector<Card>& board);

enum class Limit { NoLimit, PotLimit, FixedLimit };

// How a table plays.
struct Rules {
    Limit limit = Limit::NoLimit;
    // 2: hold'em; 4: Omaha.
    int holeCards = 2;
    // At a fixed-limit table a round holds at most this many bets: the bet and three raises.
    int betCap = 4;
    // The structure of a listing's limit code: "N" no limit, "P" pot limit, "F" fixed limit.
    static Limit limitOf(std::string_view code);
};

// A pot and the seats that may win it (in seat order).
struct Pot {
    Cents amount = 0;
    std::vector<int> eligible;
    bool operator==(const Pot&) const = default;
};
// The main pot and the side pots from what each seat put in during the hand; only seats still in
// the hand (`live`) may win, and a seat that is all in (`allIn`) only up to what it put in. A pot
// that only one seat paid into at its level comes back as a pot for that seat alone.
std::vector<Pot> buildPots(const std::map<int, Cents>& committed, const std::vector<int>& live,
                           const std::vector<int>& allIn);

enum class Street { Preflop, Flop, Turn, River, Over };
enum class Action { Fold, Check, Call, Bet, Raise, AllIn };

// What happened, in order, for the table to tell its players.
struct Event {
    enum class Kind {
        SmallBlind,
        BigBlind,
        Deal,  // hole cards dealt to `seats`
        Fold,
        Check,
        Call,
        Bet,
        Raise,
        AllIn,
        Board,  // `cards` the whole board so far, `street` the round it opens
        Show,   // `seat` shows `cards`
        Win,    // `pot` is paid to `winners`
        HandOver,
    };
    Kind kind = Kind::HandOver;
    int seat = 0;
    Cents amount = 0;  // what the seat put in by this action
    Cents total = 0;   // its bet in this round afterwards
    Cents stack = 0;   // its stack afterwards
    Street street = Street::Preflop;
    std::vector<Card> cards;
    std::vector<int> seats;
    // Win: the pot, the winners with their shares, stacks and hands.
    Cents pot = 0;
    struct Share {
        int seat = 0;
        Cents amount = 0;
        Cents stack = 0;
        std::optional<HandValue> hand;
        std::vector<Card> cards;
    };
    std::vector<Share> winners;
};

// What the seat to act may do.
struct Options {
    Cents toCall = 0;      // more to put in to call (0: it may check)
    Cents minRaiseTo = 0;  // the smallest bet or raise, as the bet's total in this round
    Cents maxRaiseTo = 0;  // the largest the structure allows (at most all its chips), likewise
    // false when only a short all-in raised since it acted, or the round's bets are capped
    bool mayRaise = true;
};

class Dealer {
public:
    struct Player {
        std::string name;
        Cents stack = 0;
        bool bot = false;
    };

    Dealer(int seats, Cents smallBlind, Cents bigBlind, uint32_t seed, Rules rules = {});

    int seats() const { return seats_; }
    Cents smallBlind() const { return smallBlind_; }
    Cents bigBlind() const { return bigBlind_; }
    const Rules& rules() const { return rules_; }
    // New blinds from the next hand on (a tournament's levels).
    void setBlinds(Cents smallBlind, Cents bigBlind);
    // The size of a bet or raise at a fixed-limit table in the current round.
    Cents betSize() const;
    // The best hand of these hole cards with this board, as the table's game reads it (none
    // below five cards).
    HandValue value(const std::vector<Card>& hole, const std::vector<Card>& board) const;
    // Seats and leaves between hands (a leave during a hand folds the seat first).
    void sit(int seat, Player player);
    std::vector<Event> leave(int seat);
    const std::map<int, Player>& players() const { return players_; }
    std::optional<int> seatOf(std::string_view name) const;
    // Chips added to a seated player's stack (between hands).
    void addChips(int seat, Cents amount);

    // Two players with chips: a hand can start.
    bool canStart() const;
    bool inHand() const { return street_ != Street::Over; }
    // Moves the button, posts the blinds and deals; the events up to the first turn.
    std::vector<Event> startHand();
    // The seat's action; `amount` is the bet's total in this round for a bet or raise. An action
    // out of turn or against the rules is refused (none); an amount at or above all the seat's
    // chips is an all-in where the structure allows one. A fixed-limit table has one size for a
    // bet or raise, whatever amount is asked.
    std::optional<std::vector<Event>> act(int seat, Action action, Cents amount = 0);

    std::optional<int> toAct() const { return toAct_; }
    Options options(int seat) const;
    // A simple player's choice: calls small bets, checks when it may, raises a strong start,
    // folds a weak hand to a large bet.
    std::pair<Action, Cents> botChoice(int seat) const;

    int button() const { return button_; }
    Street street() const { return street_; }
    const std::vector<Card>& board() const { return board_; }
    const std::vector<Card>& holeCards(int seat) const;
    Cents currentBet() const { return currentBet_; }
    Cents betOf(int seat) const;
    // The pots as they stand (bets of the current round included).
    std::vector<Pot> pots() const;
    // Seats dealt into the current (or last) hand, in seat order.
    std::vector<int> dealtIn() const;
    int handNumber() const { return hand_; }

    // The deck's next cards are these, in order (tests deal known hands); the rest stays shuffled.
    void stackDeck(const std::vector<Card>& top);

private:
    struct InHand {
        std::vector<Card> cards;
        Cents round = 0;  // put in this betting round
        Cents total = 0;  // put in this hand
        bool folded = false;
        bool allIn = false;
        bool acted = false;  // has acted since the betting was last reopened
        bool mayRaise = true;
    };
    int nextSeat(int from, bool (Dealer::*accept)(int) const) const;
    bool seatedWithChips(int seat) const;
    bool canAct(int seat) const;
    bool live(int seat) const;
    Card draw();
    Event put(Event::Kind kind, int seat, Cents amount);
    void afterAction(std::vector<Event>& out);
    void nextStreet(std::vector<Event>& out);
    void showdown(std::vector<Event>& out, bool uncontested);

    int seats_;
    Cents smallBlind_;
    Cents bigBlind_;
    Rules rules_;
    std::mt19937 random_;
    std::map<int, Player> players_;
    std::map<int, InHand> hand;
    std::vector<Card> deck_;
    std::vector<Card> stacked_;
    std::vector<Card> board_;
    Street street_ = Street::Over;
    int button_ = 0;
    int hand_ = 0;
    std::optional<int> toAct_;
    Cents currentBet_ = 0;
    Cents lastRaise_ = 0;
    // Bets and full raises in the current round (the big blind is the first before the flop).
    int bets_ = 0;
};

}  // namespace sandbox::holdem
