/*
 * Deals poker hands and decides what each betting action does, working in whole cents. startHand
 * posts the blinds and deals; act then checks a choice against options, moves chips through put
 * and lets afterAction name the next seat, open the next street or end the hand in showdown.
 * Callers learn what happened from the returned events, listed in the order they took place.
 * Stacks live in players_ and last between hands, while hand holds what each seat has in the
 * current deal; pots are not stored but rebuilt from its totals.
 */
#include "SandboxDealer.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sandbox::holdem {

// The sign is split off first because -5 / 100 is 0 and would lose it: -5 gives "-0.05", and 7 is
// padded to "0.07".
std::string money(Cents amount) {
    const bool negative = amount < 0;
    const Cents a = negative ? -amount : amount;
    std::string cents = std::to_string(a % 100);
    if (cents.size() < 2) cents.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(a / 100) + "." + cents;
}

// Reads an unsigned amount with at most two decimals: "1.5" is 150, ".5" is 50 and "5." is 500,
// while ".", "-1" and "1.234" give nullopt.
std::optional<Cents> parseMoney(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() && fraction.empty()) return std::nullopt;
    if (fraction.size() > 2) return std::nullopt;
    auto digits = [](std::string_view s) {
        return s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(whole) || !digits(fraction)) return std::nullopt;
    Cents units = 0;
    if (!whole.empty()) {
        // Twelve digits at most keep the result below 100000000000000 cents, so the multiplication
        // by 100 stays well inside 64 bits.
        if (whole.size() > 12) return std::nullopt;
        std::from_chars(whole.data(), whole.data() + whole.size(), units);
    }
    Cents cents = 0;
    if (!fraction.empty()) {
        std::from_chars(fraction.data(), fraction.data() + fraction.size(), cents);
        // A single digit counts tenths: the 5 of "1.5" is 50 cents.
        if (fraction.size() == 1) cents *= 10;
    }
    return units * 100 + cents;
}

namespace {

constexpr std::string_view RANKS = "23456789TJQKA";
constexpr std::string_view SUITS = "cdhs";
constexpr std::array<const char*, 13> RANK_NAMES{"TWO",  "THREE", "FOUR", "FIVE",  "SIX",  "SEVEN", "EIGHT",
                                                 "NINE", "TEN",   "JACK", "QUEEN", "KING", "ACE"};

// The category grows with the strength of the hand, from 1 for a high card to 9 for a straight
// flush and 11 for a royal one. The ranks separate hands of one category, most significant first:
// kings and sevens with an ace give category 3 and ranks 13, 7, 14.
HandValue evaluateFive(const std::array<Card, 5>& five) {
    std::array<int, 15> count{};
    std::map<char, int> suits;
    for (const Card& c : five) {
        ++count[c.rank];
        ++suits[c.suit];
    }
    const bool flush = suits.size() == 1;
    // Groups by size, then by rank, largest first.
    std::vector<std::pair<int, int>> groups;
    for (int r = 14; r >= 2; --r)
        if (count[r]) groups.emplace_back(count[r], r);
    // The sort has to be stable: groups were added from the ace down, and those of equal size must
    // keep that order for kickers to compare correctly.
    std::stable_sort(groups.begin(), groups.end(), [](auto a, auto b) { return a.first > b.first; });
    int straightTop = 0;
    if (groups.size() == 5) {
        // Five different ranks that span four are consecutive, as in 9 to 5, where 9 - 5 = 4.
        if (groups.front().second - groups.back().second == 4) straightTop = groups.front().second;
        // The wheel: five high.
        if (groups.front().second == 14 && groups[1].second == 5) straightTop = 5;
    }
    HandValue v;
    if (straightTop && flush) {
        v.category = straightTop == 14 ? 11 : 9;
        v.ranks = {straightTop};
        return v;
    }
    std::vector<int> ranks;
    for (const auto& [n, r] : groups) ranks.push_back(r);
    if (groups[0].first == 4) {
        v.category = 8;
    } else if (groups[0].first == 3 && groups[1].first == 2) {
        v.category = 7;
    } else if (flush) {
        v.category = 6;
    } else if (straightTop) {
        v.category = 5;
        // Only the top card counts, so that the ace in a five-high straight does not lift it above
        // a six-high one.
        ranks = {straightTop};
    } else if (groups[0].first == 3) {
        v.category = 4;
    } else if (groups[0].first == 2 && groups[1].first == 2) {
        v.category = 3;
    } else if (groups[0].first == 2) {
        v.category = 2;
    } else {
        v.category = 1;
    }
    v.ranks = ranks;
    return v;
}

}  // namespace

std::string Card::text() const {
    return std::string(1, RANKS[rank - 2]) + suit;
}

// Either case is accepted and the stored form returned: "kH" becomes rank 13 and suit h. Ten is
// written T, so "10h" fails the length test.
std::optional<Card> Card::parse(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    const size_t r = RANKS.find(static_cast<char>(std::toupper(text[0])));
    const size_t s = SUITS.find(static_cast<char>(std::tolower(text[1])));
    if (r == std::string_view::npos || s == std::string_view::npos) return std::nullopt;
    return Card{static_cast<int>(r) + 2, SUITS[s]};
}

// Joins the category with the ranks that name the hand, so sevens full of twos is "7,SEVEN,TWO".
// Kickers are left out, and category 11 stands alone.
std::string HandValue::code() const {
    std::string text = std::to_string(category);
    auto name = [this](size_t i) { return std::string(",") + RANK_NAMES[ranks.at(i) - 2]; };
    switch (category) {
        case 11:
            break;
        case 3:
        case 7:
            text += name(0) + name(1);
            break;
        default:
            text += name(0);
    }
    return text;
}

// Keeps the best of the possible five-card hands, 21 of them for seven cards. With fewer than five
// cards, as before the flop, the default value comes back.
HandValue evaluate(const std::vector<Card>& cards) {
    if (cards.size() < 5) return {};
    HandValue best;
    const size_t n = cards.size();
    // Every choice of five: the two (or fewer) left out.
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            for (size_t c = b + 1; c < n; ++c)
                for (size_t d = c + 1; d < n; ++d)
                    for (size_t e = d + 1; e < n; ++e) {
                        const HandValue v = evaluateFive({cards[a], cards[b], cards[c], cards[d], cards[e]});
                        if (best < v) best = v;
                    }
    return best;
}

// Exactly two hole cards and three board cards make a hand, 6 x 10 choices for four and five
// cards, so four hearts on the board with one in the hand are no flush.
HandValue evaluateOmaha(const std::vector<Card>& hole, const std::vector<Card>& board) {
    HandValue best;
    if (hole.size() < 2 || board.size() < 3) return best;
    for (size_t a = 0; a < hole.size(); ++a)
        for (size_t b = a + 1; b < hole.size(); ++b)
            for (size_t c = 0; c < board.size(); ++c)
                for (size_t d = c + 1; d < board.size(); ++d)
                    for (size_t e = d + 1; e < board.size(); ++e) {
                        const HandValue v = evaluateFive({hole[a], hole[b], board[c], board[d], board[e]});
                        if (best < v) best = v;
                    }
    return best;
}

Limit Rules::limitOf(std::string_view code) {
    if (code == "P") return Limit::PotLimit;
    if (code == "F") return Limit::FixedLimit;
    return Limit::NoLimit;
}

// Cuts the committed chips into layers, one for each all-in amount and one for the highest bet.
// With seat 1 all-in for 500 and seats 2 and 3 in for 2000, the levels are 500 and 2000: a pot of
// 1500 for all three, then one of 3000 for seats 2 and 3.
std::vector<Pot> buildPots(const std::map<int, Cents>& committed, const std::vector<int>& live,
                           const std::vector<int>& allIn) {
    const auto contains = [](const std::vector<int>& seats, int seat) {
        return std::find(seats.begin(), seats.end(), seat) != seats.end();
    };
    // Only an all-in caps what a seat can win; bets of a round not yet called or matched by the
    // others still to act belong to one pot, which they will contest whole.
    std::vector<Cents> levels;
    Cents top = 0;
    for (const auto& [seat, amount] : committed) {
        top = std::max(top, amount);
        // A folded seat sets no level, since it cannot win, but its chips still count in the
        // layers below.
        if (amount > 0 && contains(allIn, seat) && contains(live, seat)) levels.push_back(amount);
    }
    if (top > 0) levels.push_back(top);
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::vector<Pot> pots;
    Cents previous = 0;
    for (const Cents level : levels) {
        Pot pot;
        for (const auto& [seat, amount] : committed) {
            // This is the seat's share of the layer between the previous level and this one; it is
            // zero for a seat that stopped at or below the previous level.
            pot.amount += std::min(amount, level) - std::min(amount, previous);
            if (contains(live, seat) && (amount >= level || !contains(allIn, seat)))
                pot.eligible.push_back(seat);
        }
        previous = level;
        // A level that only folded seats reached, or that the same seats contest as the pot
        // below it, belongs to that pot.
        if (!pots.empty() && (pot.eligible.empty() || pot.eligible == pots.back().eligible)) {
            pots.back().amount += pot.amount;
        } else {
            pots.push_back(pot);
        }
    }
    return pots;
}

Dealer::Dealer(int seats, Cents smallBlind, Cents bigBlind, uint32_t seed, Rules rules)
    : seats_(seats), smallBlind_(smallBlind), bigBlind_(bigBlind), rules_(rules), random_(seed) {}

// Takes effect at once: blinds already posted stand, but betSize and the smallest opening bet of a
// running hand use the new big blind.
void Dealer::setBlinds(Cents smallBlind, Cents bigBlind) {
    smallBlind_ = smallBlind;
    bigBlind_ = bigBlind;
}

// The fixed-limit step: with a big blind of 100 it is 100 before and on the flop, 200 on the turn
// and river.
Cents Dealer::betSize() const {
    return street_ == Street::Turn || street_ == Street::River ? 2 * bigBlind_ : bigBlind_;
}

HandValue Dealer::value(const std::vector<Card>& hole, const std::vector<Card>& board) const {
    if (rules_.holeCards == 4) return evaluateOmaha(hole, board);
    std::vector<Card> all = hole;
    all.insert(all.end(), board.begin(), board.end());
    return evaluate(all);
}

// Someone seated during a hand waits for the next one, because only startHand adds seats to hand.
void Dealer::sit(int seat, Player player) {
    players_[seat] = std::move(player);
}

// A live seat is folded before it is removed, while act can still find the player's stack. The
// entry in hand stays, so the chips already bet remain in the pots.
std::vector<Event> Dealer::leave(int seat) {
    std::vector<Event> out;
    if (inHand() && live(seat) && hand.count(seat)) {
        if (toAct_ == seat) {
            if (auto folded = act(seat, Action::Fold)) out = std::move(*folded);
        } else {
            // act refuses a seat whose turn it is not, so the fold is recorded by hand here and
            // the turn stays where it is, unless a single live seat is left and takes the pots.
            hand[seat].folded = true;
            Event e;
            e.kind = Event::Kind::Fold;
            e.seat = seat;
            e.stack = players_[seat].stack;
            out.push_back(e);
            int left = 0;
            for (const auto& [s, h] : hand) left += h.folded ? 0 : 1;
            if (left == 1) showdown(out, true);
        }
    }
    players_.erase(seat);
    return out;
}

std::optional<int> Dealer::seatOf(std::string_view name) const {
    for (const auto& [seat, p] : players_)
        if (p.name == name) return seat;
    return std::nullopt;
}

void Dealer::addChips(int seat, Cents amount) {
    if (auto p = players_.find(seat); p != players_.end()) p->second.stack += amount;
}

bool Dealer::seatedWithChips(int seat) const {
    auto p = players_.find(seat);
    return p != players_.end() && p->second.stack > 0;
}

bool Dealer::live(int seat) const {
    auto h = hand.find(seat);
    return h != hand.end() && !h->second.folded;
}

bool Dealer::canAct(int seat) const {
    auto h = hand.find(seat);
    return h != hand.end() && !h->second.folded && !h->second.allIn;
}

// Goes round the table from the seat after from and tries from itself last. With six seats, 6 is
// followed by 1, and from 0 the search starts at 1. The result 0 means that no seat is accepted,
// so it is not a seat number.
int Dealer::nextSeat(int from, bool (Dealer::*accept)(int) const) const {
    for (int i = 1; i <= seats_; ++i) {
        const int seat = (from + i - 1) % seats_ + 1;
        if ((this->*accept)(seat)) return seat;
    }
    return 0;
}

bool Dealer::canStart() const {
    int n = 0;
    for (const auto& [seat, p] : players_) n += p.stack > 0 ? 1 : 0;
    return n >= 2;
}

// Applies to the next hand only, as startHand clears the list. The first cards go out as hole
// cards, starting left of the button, and the following ones to the board without burn cards: with
// two players and two cards each, cards 5 to 7 are the flop.
void Dealer::stackDeck(const std::vector<Card>& top) {
    stacked_ = top;
}

// The deck must not be empty; a hand needs players times hole cards plus five, which has to stay
// within 52.
Card Dealer::draw() {
    Card c = deck_.back();
    deck_.pop_back();
    return c;
}

std::vector<int> Dealer::dealtIn() const {
    std::vector<int> out;
    for (const auto& [seat, h] : hand) out.push_back(seat);
    return out;
}

// The reference points into hand, which the next startHand clears, so it must not be kept across
// hands.
const std::vector<Card>& Dealer::holeCards(int seat) const {
    static const std::vector<Card> none;
    auto h = hand.find(seat);
    return h == hand.end() ? none : h->second.cards;
}

Cents Dealer::betOf(int seat) const {
    auto h = hand.find(seat);
    return h == hand.end() ? 0 : h->second.round;
}

std::vector<Pot> Dealer::pots() const {
    std::map<int, Cents> committed;
    std::vector<int> stillIn;
    std::vector<int> capped;
    for (const auto& [seat, h] : hand) {
        // Folded seats are passed on with their totals too, since their chips are still there to
        // be won.
        committed[seat] = h.total;
        if (!h.folded) stillIn.push_back(seat);
        if (h.allIn) capped.push_back(seat);
    }
    return buildPots(committed, stillIn, capped);
}

// The one place where chips move from a stack into the hand. The amount is cut to the stack, so a
// player with 60 chips posts 60 of a blind of 100 and is all-in. The event's total is the seat's
// bet in this round, not in the whole hand. Folds and checks pass 0 to get the same event fields.
Event Dealer::put(Event::Kind kind, int seat, Cents amount) {
    Player& p = players_[seat];
    InHand& h = hand[seat];
    amount = std::min(amount, p.stack);
    p.stack -= amount;
    h.round += amount;
    h.total += amount;
    if (p.stack == 0) h.allIn = true;
    Event e;
    e.kind = kind;
    e.seat = seat;
    e.amount = amount;
    e.total = h.round;
    e.stack = p.stack;
    e.street = street_;
    return e;
}

std::vector<Event> Dealer::startHand() {
    std::vector<Event> out;
    if (inHand() || !canStart()) return out;
    ++hand_;
    hand.clear();
    board_.clear();
    deck_.clear();
    for (const char s : SUITS)
        for (int r = 2; r <= 14; ++r) deck_.push_back({r, s});
    std::shuffle(deck_.begin(), deck_.end(), random_);
    // Stacked cards are dealt first: the deck is drawn from its back.
    for (const Card& c : stacked_) {
        auto at = std::find_if(deck_.begin(), deck_.end(),
                               [&c](const Card& d) { return d.rank == c.rank && d.suit == c.suit; });
        // Taking each stacked card out before it is put back on top keeps the deck at 52, provided
        // the stacked cards are all different.
        if (at != deck_.end()) deck_.erase(at);
    }
    for (auto c = stacked_.rbegin(); c != stacked_.rend(); ++c) deck_.push_back(*c);
    stacked_.clear();

    for (const auto& [seat, p] : players_)
        if (p.stack > 0) hand[seat] = InHand{};
    street_ = Street::Preflop;
    // Button and blinds are all placed before the first chip is posted, because a blind can empty
    // a stack and seatedWithChips would then skip that seat. With two players the button posts the
    // small blind.
    button_ = nextSeat(button_, &Dealer::seatedWithChips);
    const bool headsUp = hand.size() == 2;
    const int small = headsUp ? button_ : nextSeat(button_, &Dealer::seatedWithChips);
    const int big = nextSeat(small, &Dealer::seatedWithChips);
    out.push_back(put(Event::Kind::SmallBlind, small, smallBlind_));
    out.push_back(put(Event::Kind::BigBlind, big, bigBlind_));
    currentBet_ = std::max(hand[small].round, hand[big].round);
    lastRaise_ = bigBlind_;
    // The big blind counts as the first bet, so under a cap of four there is room for three raises
    // before the flop.
    bets_ = 1;

    // The hole cards, one at a time, from the left of the button.
    for (int round = 0; round < rules_.holeCards; ++round) {
        int seat = button_;
        for (size_t i = 0; i < hand.size(); ++i) {
            // Dealing goes by live and not by chips, so a player whose blind took the whole stack
            // still gets cards.
            seat = nextSeat(seat, &Dealer::live);
            hand[seat].cards.push_back(draw());
        }
    }
    Event deal;
    deal.kind = Event::Kind::Deal;
    deal.seats = dealtIn();
    out.push_back(deal);

    // Naming the big blind as the last to act makes afterAction start at the seat to its left. Its
    // own acted flag is still false, so it gets a turn even if everyone just calls.
    toAct_ = big;
    afterAction(out);
    return out;
}

// Raise limits are totals for the round, not chips to add. The seat's turn is not checked here but
// in act, and a seat outside the hand gets the default options.
Options Dealer::options(int seat) const {
    Options o;
    auto h = hand.find(seat);
    auto p = players_.find(seat);
    if (h == hand.end() || p == players_.end()) return o;
    const Cents stack = p->second.stack;
    const Cents allIn = h->second.round + stack;
    o.toCall = std::min(currentBet_ - h->second.round, stack);
    o.maxRaiseTo = allIn;
    // The next raise must be at least as big as the last: after a bet of 100 raised to 300, the
    // least is 300 + 200 = 500. A shorter stack lowers this to all its chips.
    o.minRaiseTo = std::min(currentBet_ == 0 ? bigBlind_ : currentBet_ + lastRaise_, allIn);
    o.mayRaise = h->second.mayRaise && allIn > currentBet_;
    switch (rules_.limit) {
        case Limit::PotLimit: {
            // At most the pot after the call: every chip in the hand so far plus the call.
            Cents pot = 0;
            for (const auto& [seat, other] : hand) pot += other.total;
            // With blinds of 50 and 100 and nothing in yet, this is 100 + 150 + 100 = 350: a call
            // of 100 makes the pot 250, and that much may be added on top.
            const Cents potRaise = currentBet_ + pot + (currentBet_ - h->second.round);
            o.maxRaiseTo = std::min(allIn, std::max(potRaise, o.minRaiseTo));
            break;
        }
        case Limit::FixedLimit:
            // Both ends are equal, so there is one legal size, cut to the stack if the player has
            // less.
            o.minRaiseTo = o.maxRaiseTo = std::min(allIn, currentBet_ + betSize());
            if (bets_ >= rules_.betCap) o.mayRaise = false;
            break;
        case Limit::NoLimit:
            break;
    }
    return o;
}

// Returns nullopt for a choice that is not allowed, and each refusal comes before any chips or
// flags change, so the caller can simply ask again. On success the events also cover what
// followed, such as new board cards or the showdown.
std::optional<std::vector<Event>> Dealer::act(int seat, Action action, Cents amount) {
    if (!inHand() || toAct_ != seat) return std::nullopt;
    const Options o = options(seat);
    InHand& h = hand[seat];
    const Cents stack = players_[seat].stack;
    std::vector<Event> out;
    auto raiseTo = [&](Event::Kind kind, Cents target) {
        // Must be worked out before currentBet_ is updated below. With a bet of 300 and a last
        // raise of 200, an all-in to 450 raises by 150, which is short: lastRaise_ stays 200 and
        // the next full raise goes to 650.
        const Cents raise = target - currentBet_;
        out.push_back(put(kind, seat, target - h.round));
        if (raise >= lastRaise_) {
            // A full raise reopens the betting for everyone.
            lastRaise_ = raise;
            ++bets_;
            for (auto& [other, oh] : hand)
                if (other != seat) {
                    oh.acted = false;
                    oh.mayRaise = true;
                }
        } else if (raise > 0) {
            // A short all-in: those who have acted may call it, not raise again.
            for (auto& [other, oh] : hand)
                if (other != seat && oh.acted) {
                    oh.acted = false;
                    oh.mayRaise = false;
                }
        }
        currentBet_ = std::max(currentBet_, target);
    };
    switch (action) {
        case Action::Fold:
            h.folded = true;
            out.push_back(put(Event::Kind::Fold, seat, 0));
            break;
        case Action::Check:
            if (o.toCall > 0) return std::nullopt;
            out.push_back(put(Event::Kind::Check, seat, 0));
            break;
        case Action::Call:
            if (o.toCall == 0) {
                out.push_back(put(Event::Kind::Check, seat, 0));
            } else {
                // toCall is already cut to the stack, so a player with 80 chips facing 200 puts in
                // 80 and the event says AllIn.
                out.push_back(
                    put(o.toCall >= stack ? Event::Kind::AllIn : Event::Kind::Call, seat, o.toCall));
            }
            break;
        case Action::Bet:
        case Action::Raise: {
            // Nobody raises where he may only call: neither a short all-in's callers nor a capped
            // round, also not by asking for all his chips.
            if (!o.mayRaise) return std::nullopt;
            const Cents allIn = h.round + stack;
            // Fixed limit ignores the amount asked for and takes the one legal size.
            const Cents target = rules_.limit == Limit::FixedLimit ? o.maxRaiseTo : amount;
            // Asking for more than the player has means all of it: 10000 with 2500 chips becomes
            // an all-in to 2500. Where pot limit allows less than the stack, the test below
            // refuses it.
            if (target >= allIn && o.maxRaiseTo == allIn) {
                raiseTo(Event::Kind::AllIn, allIn);
                break;
            }
            if (target < o.minRaiseTo || target <= currentBet_ || target > o.maxRaiseTo) return std::nullopt;
            // The event follows the state and not the action asked for: before the flop the blinds
            // are already a bet, so even Action::Bet is reported as a raise.
            raiseTo(currentBet_ == 0 ? Event::Kind::Bet : Event::Kind::Raise, target);
            break;
        }
        case Action::AllIn:
            if (stack == 0) return std::nullopt;
            // All the chips: a call when they do not cover the bet, else a raise (full or short)
            // where one is allowed and the structure lets all of them in.
            if (h.round + stack <= currentBet_) {
                // This does not go through raiseTo, because a call for less leaves the bet to
                // match and the other seats' flags as they are.
                out.push_back(put(Event::Kind::AllIn, seat, stack));
            } else {
                if (!o.mayRaise || h.round + stack > o.maxRaiseTo) return std::nullopt;
                raiseTo(Event::Kind::AllIn, h.round + stack);
            }
            break;
    }
    // Has to be set before afterAction, which would otherwise offer the same seat another turn.
    h.acted = true;
    afterAction(out);
    return out;
}

// Looks round the table from the seat after the last actor for one that can act and either has not
// acted or is behind the bet. If none is found the round is over. A single live seat ends the hand
// at once, without showing cards.
void Dealer::afterAction(std::vector<Event>& out) {
    int left = 0;
    for (const auto& [seat, h] : hand) left += h.folded ? 0 : 1;
    if (left <= 1) return showdown(out, true);
    const int from = toAct_.value_or(button_);
    for (int i = 1; i <= seats_; ++i) {
        const int seat = (from + i - 1) % seats_ + 1;
        if (!canAct(seat)) continue;
        const InHand& h = hand[seat];
        if (!h.acted || h.round < currentBet_) {
            // The last one able to act who already matches every bet has nobody to bet against.
            int others = 0;
            for (const auto& [s, oh] : hand) others += s != seat && canAct(s) ? 1 : 0;
            // For example, a small blind all-in for 30 against a posted big blind of 100 leaves
            // the latter nothing to decide, so the board is dealt out.
            if (others == 0 && h.round >= currentBet_) break;
            toAct_ = seat;
            return;
        }
    }
    nextStreet(out);
}

// Clears the per-round bets and flags but keeps each seat's total, from which the pots are built.
// After the river there is no street left and the hands are shown.
void Dealer::nextStreet(std::vector<Event>& out) {
    toAct_.reset();
    for (auto& [seat, h] : hand) {
        h.round = 0;
        h.acted = false;
        h.mayRaise = true;
    }
    currentBet_ = 0;
    bets_ = 0;
    int cards = 0;
    switch (street_) {
        case Street::Preflop:
            street_ = Street::Flop;
            cards = 3;
            break;
        case Street::Flop:
            street_ = Street::Turn;
            cards = 1;
            break;
        case Street::Turn:
            street_ = Street::River;
            cards = 1;
            break;
        default:
            return showdown(out, false);
    }
    // Must follow the change of street_, which betSize reads. On a fixed-limit turn with a big
    // blind of 100 a full raise is 200; left at 100, a short all-in of 100 would reopen the
    // betting.
    lastRaise_ = rules_.limit == Limit::FixedLimit ? betSize() : bigBlind_;
    for (int i = 0; i < cards; ++i) board_.push_back(draw());
    Event board;
    board.kind = Event::Kind::Board;
    board.street = street_;
    // Each event carries the whole board so far, not just the new cards.
    board.cards = board_;
    out.push_back(board);
    int able = 0;
    for (const auto& [seat, h] : hand) able += canAct(seat) ? 1 : 0;
    // With fewer than two seats able to bet, the function calls itself until the river is out and
    // the showdown follows.
    if (able < 2) return nextStreet(out);
    toAct_ = nextSeat(button_, &Dealer::canAct);
}

// Pays each pot separately, the one all live seats contest first, and ends the event list with
// HandOver. hand and the board stay readable until the next startHand.
void Dealer::showdown(std::vector<Event>& out, bool uncontested) {
    toAct_.reset();
    street_ = Street::Over;
    std::vector<int> order;
    // Seats from the left of the button: shown in that order, odd cents go the same way.
    for (int i = 1; i <= seats_; ++i) {
        const int seat = (button_ + i - 1) % seats_ + 1;
        if (live(seat)) order.push_back(seat);
    }
    std::map<int, HandValue> values;
    for (const int seat : order) {
        values[seat] = value(hand[seat].cards, board_);
        if (uncontested) continue;
        Event show;
        show.kind = Event::Kind::Show;
        show.seat = seat;
        show.cards = hand[seat].cards;
        out.push_back(show);
    }
    for (const Pot& pot : pots()) {
        std::vector<int> winners;
        for (const int seat : order) {
            // An all-in player's better hand counts only in the pots that player paid into; a side
            // pot goes to the best of its own seats.
            if (std::find(pot.eligible.begin(), pot.eligible.end(), seat) == pot.eligible.end()) continue;
            if (winners.empty() || values[winners[0]] < values[seat]) {
                winners = {seat};
            } else if (values[seat] == values[winners[0]]) {
                winners.push_back(seat);
            }
        }
        if (winners.empty()) continue;
        Event win;
        win.kind = Event::Kind::Win;
        win.pot = pot.amount;
        const Cents share = pot.amount / static_cast<Cents>(winners.size());
        // The remainder is smaller than the number of winners, so one cent each is enough: 1000
        // among three gives 334, 333 and 333, the extra cent going to the first seat left of the
        // button.
        Cents odd = pot.amount - share * static_cast<Cents>(winners.size());
        for (const int seat : winners) {
            Event::Share s;
            s.seat = seat;
            s.amount = share + (odd > 0 ? 1 : 0);
            if (odd > 0) --odd;
            if (auto p = players_.find(seat); p != players_.end()) {
                p->second.stack += s.amount;
                s.stack = p->second.stack;
            }
            // Chips nobody called form a pot with one eligible seat. They come back as a win
            // without a hand, since no cards decided it.
            if (!uncontested && pot.eligible.size() > 1) {
                s.hand = values[seat];
                s.cards = hand[seat].cards;
            }
            win.winners.push_back(s);
        }
        out.push_back(win);
    }
    Event over;
    over.kind = Event::Kind::HandOver;
    out.push_back(over);
}

// Picks a move from the cards and the price alone, with no randomness, and asks for the smallest
// raise where it raises. Its moves stay within options, so act accepts them when it is the seat's
// turn.
std::pair<Action, Cents> Dealer::botChoice(int seat) const {
    const Options o = options(seat);
    const auto& cards = holeCards(seat);
    int strength = 0;  // 0 weak, 1 fair, 2 strong
    if (board_.empty()) {
        // The best two of the hole cards.
        for (size_t a = 0; a < cards.size(); ++a)
            for (size_t b = a + 1; b < cards.size(); ++b) {
                const bool pair = cards[a].rank == cards[b].rank;
                const int high = std::max(cards[a].rank, cards[b].rank);
                const int low = std::min(cards[a].rank, cards[b].rank);
                // Two eights or an ace with a four are fair, two nines or a king with a queen are
                // strong, and a ten with a nine is weak. With four hole cards the best pair of
                // them decides.
                strength = std::max(strength, (pair && high >= 9) || low >= 12 ? 2
                                              : (pair || high >= 11)           ? 1
                                                                               : 0);
            }
    } else if (!cards.empty()) {
        const HandValue v = value(cards, board_);
        // The board counts as well, so a pair lying on it makes any hand at least fair.
        strength = v.category >= 3 ? 2 : v.category == 2 ? 1 : 0;
    }
    // Raises stop once the bet is large, so that two bots do not raise each other forever.
    const bool raiseRoom = o.mayRaise && currentBet_ < 4 * bigBlind_;
    // Being owed nothing does not mean nobody has bet: the big blind may be here before the flop,
    // and its Bet is then handled as a raise.
    if (o.toCall == 0) {
        if (strength == 2 && raiseRoom) return {Action::Bet, o.minRaiseTo};
        return {Action::Check, 0};
    }
    if (strength == 2 && raiseRoom) return {Action::Raise, o.minRaiseTo};
    // Fair and strong hands call any amount, weak ones at most one big blind.
    if (strength >= 1 || o.toCall <= bigBlind_) return {Action::Call, 0};
    return {Action::Fold, 0};
}

}  // namespace sandbox::holdem
