/*
 * Runs a one-player blackjack table for play money and answers the client's messages to it. The
 * responder turns a request into a change of the shared State under its lock, then describes the
 * table in the reply. A DEAL opens a round, insurance comes before any other action when it is
 * offered, and act, advance and finish carry the hands to their settlement. Stakes leave the table
 * balance when they are placed, so what finish pays back includes them. With auto play, the same
 * steps are driven by a strategy table instead of the player's requests.
 */
#include "SandboxBlackjack.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <random>

#include "SandboxCashier.h"
#include "SandboxMessages.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

namespace {

// The first round, in the order dealt: the player's card, the dealer's up-card, the player's
// second card, the dealer's hole card, then every card drawn (the split's two second cards, the
// double, the hit).
const std::vector<std::string> FIRST_ROUND{"8H", "AS", "8D", "9C", "3H", "2S", "9D", "7C"};
// A fixed seed makes the cards after the first round repeat from one run to the next with the same
// standard library.
constexpr unsigned SHUFFLE_SEED = 2026;

std::string rank(const std::string& card) {
    // Only the last character is the suit, so 10H gives 10.
    return card.substr(0, card.size() - 1);
}

int rankValue(const std::string& r) {
    // An ace starts as 11 and totalOfRanks lowers it when needed; strategyCell relies on 11 to
    // tell an ace from the other ranks.
    if (r == "A") return 11;
    if (r == "K" || r == "Q" || r == "J" || r == "10") return 10;
    return std::stoi(r);
}

struct Total {
    int value = 0;
    bool soft = false;
};

Total totalOfRanks(const std::vector<std::string>& ranks) {
    Total t;
    int aces = 0;
    for (const auto& r : ranks) {
        t.value += rankValue(r);
        if (r == "A") ++aces;
    }
    // Aces drop from 11 to 1 one at a time, and only while the total is over 21. A, A, 9 counts
    // 31, then 21 with one ace still at 11, so it is soft; A, 8, 9 counts 28, then 18, and is
    // hard.
    while (t.value > 21 && aces > 0) {
        t.value -= 10;
        --aces;
    }
    t.soft = aces > 0;
    return t;
}

Total totalOf(const std::vector<std::string>& cards) {
    std::vector<std::string> ranks;
    for (const auto& c : cards) ranks.push_back(rank(c));
    return totalOfRanks(ranks);
}

std::string joined(const std::vector<std::string>& cards) {
    std::string s;
    for (const auto& c : cards) s += (s.empty() ? "" : ",") + c;
    return s;
}

const Argument* argument(const Message& m, N name) {
    return XMLParser::getArgument(m, name);
}

std::optional<Decimal> amount(const Message& m, N name) {
    const Argument* a = argument(m, name);
    // A missing argument and one that cannot be read as a number both come back as no value, so
    // callers need a single test for the two.
    if (!a || !a->getValue1()) return std::nullopt;
    try {
        return CurrencyUtils::create(*a->getValue1());
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

// One table with its player, shoe and current round. Its methods take no lock and do not check
// whether an action is allowed; the responder does both before calling them.
struct SandboxBlackjack::State {
    struct Hand {
        std::vector<std::string> cards;
        Decimal bet = CurrencyUtils::ZERO;
        bool done = false;
        bool doubled = false;
        bool surrendered = false;
        std::optional<C> result;
        Decimal won = CurrencyUtils::ZERO;
    };

    std::mutex lock;
    std::shared_ptr<SandboxCashier> cashier;
    // UPDATE_PLAYER is refused with GAME_NOT_EXIST until CREATE_GAME has set this.
    bool created = false;
    bool joined = false;
    Decimal balance = CurrencyUtils::ZERO;
    std::deque<std::string> shoe{FIRST_ROUND.begin(), FIRST_ROUND.end()};
    std::mt19937 shuffle{SHUFFLE_SEED};
    int round = 0;
    bool inRound = false;
    bool insuranceOffered = false;
    Decimal insurance = CurrencyUtils::ZERO;
    // Stays empty when no insurance was bought, which differs from a lost insurance, held here as
    // zero.
    std::optional<Decimal> insuranceWon;
    bool checkedForBlackjack = false;
    std::vector<Hand> hands;
    // Index of the hand to act. It equals hands.size() once the round is settled, so hand() and
    // actions() may be called only while inRound is true.
    size_t current = 0;
    std::vector<std::string> dealer;
    bool dealerShown = false;
    // Kept between rounds, so a later DEAL without a table plays by the last one received.
    std::optional<std::string> strategy;
    // Everything wagered in this round, including splits, doubles and insurance; the net result is
    // the winnings less this sum.
    Decimal staked = CurrencyUtils::ZERO;

    std::string draw() {
        // The shoe starts with the eight cards of the first round, so the very first draw already
        // adds 52 shuffled cards. They go in at the back, which keeps the fixed cards first in
        // line.
        if (shoe.size() < 10) {
            std::vector<std::string> deck;
            for (const char* r : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
                for (const char* s : {"S", "H", "D", "C"}) deck.push_back(std::string(r) + s);
            std::shuffle(deck.begin(), deck.end(), shuffle);
            shoe.insert(shoe.end(), deck.begin(), deck.end());
        }
        std::string c = shoe.front();
        shoe.pop_front();
        return c;
    }

    // The test on two cards keeps a 21 that the dealer reached by drawing from counting as
    // blackjack.
    bool dealerBlackjack() const { return dealer.size() == 2 && totalOf(dealer).value == 21; }
    bool playerBlackjack() const {
        // After a split there is more than one hand, so an ace with a ten is then an ordinary 21
        // and pays even money.
        return hands.size() == 1 && hands[0].cards.size() == 2 && totalOf(hands[0].cards).value == 21;
    }
    Hand& hand() { return hands[current]; }
    bool canSplit() const {
        const Hand& h = hands[current];
        // Values are compared, not ranks, so a king and a ten may be split. A hand can be split
        // again until there are four, and each split needs a further stake equal to the bet.
        return h.cards.size() == 2 && rankValue(rank(h.cards[0])) == rankValue(rank(h.cards[1])) &&
               hands.size() < 4 && balance >= h.bet;
    }
    std::string actions() const {
        // While insurance is open it is the only action listed, matching the responder, which
        // refuses the others until it is answered.
        if (insuranceOffered) return "INSURANCE";
        const Hand& h = hands[current];
        std::string a = "HIT|STAND";
        if (h.cards.size() == 2 && balance >= h.bet) a += "|DOUBLE_DOWN";
        if (canSplit()) a += "|SPLIT";
        // Surrender is listed only for the first two cards of a hand that has not been split.
        if (hands.size() == 1 && h.cards.size() == 2) a += "|SURRENDER";
        return a;
    }

    // The next hand to act, or the end of the player's turn.
    void advance() {
        while (current < hands.size() && hands[current].done) ++current;
        // A hand that is not done keeps its turn, since the loop above stops at it; the round is
        // settled only when no such hand remains.
        if (current >= hands.size()) finish();
    }

    // Shows the dealer's cards, draws for the dealer, then settles each hand and the insurance.
    // The won amounts include the stake, because the bet already left the balance: for a bet of
    // 10, a surrender returns 5, a push 10, a win 20 and a blackjack 25.
    void finish() {
        dealerShown = true;
        bool anyLive = false;
        // The dealer draws only if some hand can still win. The draw stops at any 17, including a
        // soft one, since only the total is compared.
        for (const Hand& h : hands) anyLive = anyLive || (!h.surrendered && totalOf(h.cards).value <= 21);
        while (anyLive && !dealerBlackjack() && totalOf(dealer).value < 17) dealer.push_back(draw());
        const int d = totalOf(dealer).value;
        for (Hand& h : hands) {
            const int p = totalOf(h.cards).value;
            // Surrender and bust are tested first so that the dealer's cards cannot change them.
            // The two blackjack tests come before the totals, since a blackjack beats a 21 made
            // otherwise; when both sides have one, neither test applies and equal totals make a
            // push.
            if (h.surrendered) {
                h.result = C::SURRENDER;
                h.won = CurrencyUtils::divide(h.bet, CurrencyUtils::create(2));
            } else if (p > 21) {
                h.result = C::LOSS;
            } else if (playerBlackjack() && !dealerBlackjack()) {
                h.result = C::WIN;
                h.won =
                    CurrencyUtils::add(h.bet, CurrencyUtils::multiply(h.bet, CurrencyUtils::create("1.5")));
            } else if (dealerBlackjack() && !playerBlackjack()) {
                h.result = C::LOSS;
            } else if (d > 21 || p > d) {
                h.result = C::WIN;
                h.won = CurrencyUtils::multiply(h.bet, CurrencyUtils::create(2));
            } else if (p == d) {
                h.result = C::PUSH;
                h.won = h.bet;
            } else {
                h.result = C::LOSS;
            }
            balance = CurrencyUtils::add(balance, h.won);
        }
        if (insurance.signum() > 0) {
            // Insurance pays two to one with its stake back, so 5 returns 15 against a dealer
            // blackjack and nothing otherwise.
            insuranceWon = dealerBlackjack() ? CurrencyUtils::multiply(insurance, CurrencyUtils::create(3))
                                             : CurrencyUtils::ZERO;
            balance = CurrencyUtils::add(balance, *insuranceWon);
        }
        // From here round() reports winnings instead of actions, and the next DEAL is accepted.
        inRound = false;
    }

    // The move a strategy table gives for the hand to act; the table's cell for a hand it does not
    // list: stand from 17, else hit.
    void autoPlay() {
        insuranceOffered = false;
        // With a blackjack on either side there is nothing to decide, so the hands are closed and
        // advance goes straight to finish.
        if (dealerBlackjack() || playerBlackjack()) {
            for (Hand& h : hands) h.done = true;
            return advance();
        }
        // finish clears inRound and so ends the loop; the guard bounds the number of moves in any
        // case.
        for (int guard = 0; inRound && guard < 100; ++guard) {
            // Fetched anew on each pass, because act may move on to another hand or reallocate the
            // hands on a split.
            Hand& h = hand();
            std::vector<std::string> ranks;
            for (const auto& c : h.cards) ranks.push_back(rank(c));
            const std::string cell = strategyCell(strategy.value_or(""), ranks, rank(dealer[0]));
            // A cell holds a move, an optional 2 that limits it to two-card hands, and a
            // replacement move. A cell D:2:H doubles on two cards and hits on three.
            StringUtils::Pieces fields = StringUtils::split(cell, ":");
            std::string move = fields.size() > 0 && fields[0] ? std::string(*fields[0]) : "";
            const bool twoCardsOnly = fields.size() > 1 && fields[1] && *fields[1] == "2";
            if (twoCardsOnly && h.cards.size() != 2)
                move = fields.size() > 2 && fields[2] ? std::string(*fields[2]) : "S";
            // The same replacement field serves when a pair cannot be split, for lack of balance
            // or because there are four hands already.
            if (move == "P" && !canSplit())
                move = fields.size() > 2 && fields[2] ? std::string(*fields[2]) : "S";
            // act takes the second stake without looking at the balance, so a double that cannot
            // be paid has to become a hit here.
            if (move == "D" && balance < h.bet) move = "H";
            if (move.empty()) move = totalOf(h.cards).value >= 17 ? "S" : "H";
            // Any letter other than P, D or H ends up as a stand, which closes the hand.
            act(move == "P" ? F::SPLIT : move == "D" ? F::DOUBLE_DOWN : move == "H" ? F::HIT : F::STAND);
        }
    }

    // Applies one action to the current hand and then lets advance find the next hand or settle
    // the round. Callers must have checked the balance for a double or a split.
    void act(F f) {
        Hand& h = hand();
        if (f == F::HIT) {
            h.cards.push_back(draw());
            // Both 21 and a bust close the hand, so the player is not asked again.
            if (totalOf(h.cards).value >= 21) h.done = true;
        } else if (f == F::STAND) {
            h.done = true;
        } else if (f == F::DOUBLE_DOWN) {
            // The extra stake equals the original bet, so it has to be taken before the bet is
            // doubled; taken afterwards it would be twice too large.
            balance = balance - h.bet;
            staked = CurrencyUtils::add(staked, h.bet);
            h.bet = CurrencyUtils::multiply(h.bet, CurrencyUtils::create(2));
            h.doubled = true;
            h.cards.push_back(draw());
            h.done = true;
        } else if (f == F::SPLIT) {
            Hand second;
            second.bet = h.bet;
            second.cards.push_back(h.cards.back());
            h.cards.pop_back();
            balance = balance - h.bet;
            staked = CurrencyUtils::add(staked, h.bet);
            // The insert may move the hands in memory and leave h dangling, so the lines after it
            // index hands again. The new hand goes right behind the current one and is played
            // next.
            hands.insert(hands.begin() + static_cast<long>(current) + 1, second);
            // The current hand draws first. In the first round the split eights therefore become
            // 8H, 3H and 8D, 2S.
            hands[current].cards.push_back(draw());
            hands[current + 1].cards.push_back(draw());
        } else if (f == F::SURRENDER) {
            h.surrendered = true;
            h.done = true;
        }
        advance();
    }
};

// Looks up the cell for a hand against the dealer's up-card in a table of 32 rows, split by bars,
// with 10 comma-separated columns. An empty result means the table gives no move, and autoPlay
// then decides by the total.
std::string SandboxBlackjack::strategyCell(const std::string& table, const std::vector<std::string>& hand,
                                           const std::string& upCard) {
    StringUtils::Pieces rows = StringUtils::split(table, "|");
    if (rows.size() != 32 || hand.empty()) return "";
    const int up = rankValue(upCard);
    // Up-cards 2 to 10 use columns 0 to 8, and the ace takes column 9.
    const size_t column = up == 11 ? 9 : static_cast<size_t>(up - 2);
    size_t row;
    const Total t = totalOfRanks(hand);
    if (hand.size() == 2 && rankValue(hand[0]) == rankValue(hand[1])) {
        const int v = rankValue(hand[0]);
        // Pairs fill rows 22 to 31: aces, ten-values, then nines down to twos. A pair of eights is
        // row 33 - 8 = 25.
        row = v == 11 ? 22 : v == 10 ? 23 : static_cast<size_t>(33 - v);
    } else if (t.soft && t.value >= 13 && t.value <= 20) {
        // Soft 20 down to soft 13 fill rows 14 to 21; an ace with a seven, soft 18, is row 16.
        row = static_cast<size_t>(34 - t.value);
    } else if (t.soft && t.value == 21) {
        // The table has no row for soft 21, so the answer is fixed; its first field makes autoPlay
        // stand.
        return "S:#::";
    } else {
        // Hard totals fill rows 0 to 13, from 18 down to 5. The clamp puts anything above 18 in
        // row 0 and anything below 5 in row 13; a hard 11 is row 7.
        row = static_cast<size_t>(18 - std::clamp(t.value, 5, 18));
    }
    if (!rows[row]) return "";
    StringUtils::Pieces cells = StringUtils::split(*rows[row], ",");
    if (cells.size() != 10 || !cells[column]) return "";
    return std::string(*cells[column]);
}

SandboxBlackjack::SandboxBlackjack(std::shared_ptr<SandboxCashier> cashier)
    : state_(std::make_shared<State>()) {
    // The cashier may be null; the table then plays without moving money to or from the player's
    // account.
    state_->cashier = std::move(cashier);
}

testsupport::TestRouter::Responder SandboxBlackjack::responder() {
    // The returned function holds its own reference to the state, so it stays usable after this
    // object is gone, and several responders from one object share one table.
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        const auto f = m.getFunctionName();
        if (!f) return std::nullopt;
        // Accepts both the real-money and the play-money type, although the table reports itself
        // as play money in either case.
        auto isBlackjack = [](const Argument* typeId) {
            if (!typeId || !typeId->getValue1()) return false;
            const std::string& v = *typeId->getValue1();
            return v == std::to_string(GameType::BLACKJACK.getRealMoneyGameTypeId()) ||
                   v == std::to_string(GameType::BLACKJACK.getPlayMoneyGameTypeId());
        };
        auto answer = [&](F function, bool success) {
            auto r = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, function);
            // The request's id is copied so that the reply can be matched to it.
            r->setId(m.getId());
            r->setSessionId(testsupport::TestRouter::SESSION_ID);
            r->setServerId(SERVER_ID);
            r->getFunction()->getArgument().push_back(flag(N::RESULT, success ? C::SUCCESS : C::FAILED));
            return r;
        };
        auto add = [](const std::shared_ptr<Message>& r, Argument a) {
            r->getFunction()->getArgument().push_back(std::move(a));
        };

        // A server for a new table, then the table itself.
        if (*f == F::GET_SERVER_ID) {
            // Other games get no value rather than a failure, which marks the request as not meant
            // for this table.
            if (!isBlackjack(argument(m, N::GAME_TYPE_ID))) return std::nullopt;
            auto r = answer(F::GET_SERVER_ID, true);
            add(r, Argument::data(N::SERVER_ID, std::to_string(SERVER_ID)));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        if (*f == F::CREATE_GAME) {
            // The request must name the server that GET_SERVER_ID handed out.
            if (!isBlackjack(argument(m, N::GAME_TYPE_ID)) || m.getServerId() != SERVER_ID)
                return std::nullopt;
            std::lock_guard g(state->lock);
            state->created = true;
            auto r = answer(F::CREATE_GAME, true);
            r->setInstanceId(TABLE_ID);
            return std::vector<std::string>{XMLParser::marshal(*r)};
        }
        if (m.getInstanceId() != TABLE_ID || m.getService() != ServiceEnum::GAME) return std::nullopt;
        // An empty list takes the message without a reply, unlike the missing value returned for
        // messages that are not for this table.
        if (m.getType() == MessageTypeEnum::RESPONSE) return std::vector<std::string>{};

        // Held until the reply is built, so the state cannot change between an action and its
        // description. The helpers below read s and rely on this lock.
        std::lock_guard g(state->lock);
        State& s = *state;
        auto status = [&](F function) {
            auto r = answer(function, true);
            r->setInstanceId(TABLE_ID);
            return r;
        };
        // Builds the failure reply with its reason. The cases below call it before they change the
        // balance or the round, so a refused request leaves both as they were.
        auto refuse = [&](C reason) {
            auto r = answer(*f, false);
            r->setInstanceId(TABLE_ID);
            add(r, flag(N::REASON, reason));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        };
        auto table = [&](const std::shared_ptr<Message>& r) {
            add(r, Argument::data(N::GAME_TYPE_ID,
                                  std::to_string(GameType::BLACKJACK.getPlayMoneyGameTypeId())));
            add(r, flag(N::REAL_MONEY, C::FALSE));
            add(r, Argument::data(N::MINBET, "1.00"));
            add(r, Argument::data(N::MAXBET, "100.00"));
            add(r, Argument::data(N::MIN_CHIP_VALUE, "1.00"));
            add(r, Argument::data(N::GAME_PAYTABLE, PAYTABLE));
        };
        // Describes the round as it stands, for play in progress and for the settled result alike.
        // It reads the dealer's first card, so a DEAL must have come before. The first round is
        // numbered 7001.
        auto round = [&](const std::shared_ptr<Message>& r) {
            add(r, Argument::data(N::GAME_ID, std::to_string(7000 + s.round)));
            for (size_t i = 0; i < s.hands.size(); ++i) {
                const State::Hand& h = s.hands[i];
                Argument a(N::PLAYER);
                a.setCode1(C::DATA);
                a.setValue1(std::to_string(i + 1));
                a.setCode2(C::DATA);
                a.setValue2(joined(h.cards));
                a.setCode3(C::DATA);
                a.setValue3(std::to_string(totalOf(h.cards).value));
                a.setCode4(h.done ? C::COMPLETED : C::PLAYING);
                // A result exists only after finish, so this slot stays unset while the hand is
                // being played.
                if (h.result) a.setCode5(*h.result);
                a.setCode6(C::DATA);
                a.setValue6(h.bet.toString());
                a.setCode7(C::DATA);
                a.setValue7(h.doubled ? "1" : "0");
                add(r, a);
            }
            // Until the dealer's cards are shown only the up-card is sent, which keeps the hole
            // card and its total from the client.
            const std::vector<std::string> shown =
                s.dealerShown ? s.dealer : std::vector<std::string>{s.dealer.front()};
            Argument dealer(N::DEALER);
            dealer.setCode1(C::DATA);
            dealer.setValue1(joined(shown));
            dealer.setCode2(C::DATA);
            dealer.setValue2(std::to_string(totalOf(shown).value));
            dealer.setCode3(s.dealerShown && s.dealerBlackjack() ? C::BLACKJACK : C::DATA);
            dealer.setCode4(C::DATA);
            // The up-card's total followed by the total of the cards shown: 11,11 for the first
            // round's ace, and 11,20 once the nine is visible.
            dealer.setValue4(std::to_string(totalOf({s.dealer.front()}).value) + "," +
                             std::to_string(totalOf(shown).value));
            add(r, dealer);
            if (s.checkedForBlackjack) add(r, flag(N::CHECKED_FOR_BLACKJACK, C::TRUE));
            if (s.inRound) {
                Argument actions(N::ACTIONS);
                actions.setCode1(C::DATA);
                // Hands are numbered from 1 for the client, as in the PLAYER arguments above.
                actions.setValue1(std::to_string(s.current + 1));
                actions.setCode2(C::DATA);
                actions.setValue2(s.actions());
                add(r, actions);
                add(r, flag(N::CURRENT_STATE, C::DEALT));
            } else {
                Decimal won = CurrencyUtils::ZERO;
                for (size_t i = 0; i < s.hands.size(); ++i) {
                    Argument w(N::PLAYER_WINNINGS);
                    w.setCode1(C::DATA);
                    w.setValue1(std::to_string(i + 1));
                    w.setCode2(C::DATA);
                    w.setValue2(s.hands[i].won.toString());
                    add(r, w);
                    won = CurrencyUtils::add(won, s.hands[i].won);
                }
                if (s.insuranceWon) {
                    add(r, Argument::data(N::INSURANCE_WINNINGS, s.insuranceWon->toString()));
                    won = CurrencyUtils::add(won, *s.insuranceWon);
                }
                // With a bet of 1.00 in the first round, split and with the first hand doubled,
                // 3.00 is staked. If the hands end on 20 and 17 against the dealer's 20, the push
                // returns 2.00 and the net is -1.00.
                add(r, Argument::data(N::NET_WINNINGS, (won - s.staked).toString()));
                add(r, flag(N::CURRENT_STATE, C::END_OF_GAME));
            }
            add(r, Argument::data(N::PLAYER_BALANCE, s.balance.toString()));
        };
        auto text = [](const std::shared_ptr<Message>& r) {
            return std::vector<std::string>{XMLParser::marshal(*r)};
        };

        switch (*f) {
            case F::JOIN_GAME: {
                // Without a buy-in the request only reports the table, and the player watches
                // unless already seated. A further buy-in adds to the balance.
                const auto buyIn = amount(m, N::BUY_IN);
                auto r = status(F::JOIN_GAME);
                table(r);
                if (buyIn) {
                    // The table plays for play money.
                    if (buyIn->signum() <= 0 || (s.cashier && !s.cashier->take(false, *buyIn)))
                        return refuse(C::INSUFFICIENT_FUNDS);
                    s.joined = true;
                    s.balance = CurrencyUtils::add(s.balance, *buyIn);
                }
                add(r, flag(N::CURRENT_STATE, s.joined ? C::PLAYER_JOINED : C::WATCHING));
                add(r, Argument::data(N::PLAYER_BALANCE, s.balance.toString()));
                return text(r);
            }
            case F::UPDATE_PLAYER: {
                if (!s.created) return refuse(C::GAME_NOT_EXIST);
                auto r = status(F::UPDATE_PLAYER);
                table(r);
                // A client that asks in the middle of a round gets the hands and open actions
                // again; after the round it gets only the balance and the waiting state.
                if (s.inRound) {
                    round(r);
                } else {
                    add(r, flag(N::CURRENT_STATE, s.joined ? C::WAITING_FOR_DEAL : C::WATCHING));
                    add(r, Argument::data(N::PLAYER_BALANCE, s.balance.toString()));
                }
                return text(r);
            }
            case F::DEPOSIT:
            case F::WITHDRAW_FUNDS: {
                auto value = amount(m, N::AMOUNT);
                if (!value || value->signum() <= 0) return refuse(C::AMOUNT_TOO_LOW);
                // Chips can be added during a round, but not taken away before it is settled.
                if (*f == F::WITHDRAW_FUNDS && s.inRound) return refuse(C::INSUFFICIENT_FUNDS);
                // A cash-out of more than the table holds takes what it holds, as a player who
                // picks up his chips does: the refusal's one text speaks of a bet.
                if (*f == F::WITHDRAW_FUNDS && *value > s.balance) value = s.balance;
                // Checked again after the cap above, which turns any cash-out from an empty table
                // into zero.
                if (*f == F::WITHDRAW_FUNDS && value->signum() <= 0) return refuse(C::INSUFFICIENT_FUNDS);
                // The cashier must hand over the money before the table balance grows, so a
                // refusal there adds nothing.
                if (*f == F::DEPOSIT && s.cashier && !s.cashier->take(false, *value))
                    return refuse(C::INSUFFICIENT_FUNDS);
                if (*f == F::WITHDRAW_FUNDS && s.cashier) s.cashier->give(false, *value);
                s.balance = *f == F::DEPOSIT ? CurrencyUtils::add(s.balance, *value) : s.balance - *value;
                s.joined = true;
                auto r = status(*f);
                add(r, flag(N::CURRENT_STATE, s.inRound ? C::DEALT : C::WAITING_FOR_DEAL));
                add(r, Argument::data(N::PLAYER_BALANCE, s.balance.toString()));
                return text(r);
            }
            case F::DEAL: {
                const auto bet = amount(m, N::BET_AMOUNT);
                // A running round is refused here too, since a new deal would overwrite its hands
                // and stakes.
                if (s.inRound || !bet || bet->signum() <= 0) return refuse(C::AMOUNT_TOO_LOW);
                if (*bet > s.balance) return refuse(C::INSUFFICIENT_FUNDS);
                const bool autoPlay = XMLParser::getArgument(m, N::AUTO_PLAY) &&
                                      XMLParser::getArgument(m, N::AUTO_PLAY)->getCode1() == C::TRUE;
                if (const Argument* table = argument(m, N::STRATEGY); table && table->getValue1())
                    s.strategy = table->getValue1();
                ++s.round;
                s.inRound = true;
                s.balance = s.balance - *bet;
                // Assigned rather than added, so the stakes of the round before do not enter this
                // round's net result.
                s.staked = *bet;
                s.hands.assign(1, State::Hand{});
                s.hands[0].bet = *bet;
                s.current = 0;
                s.dealer.clear();
                s.dealerShown = false;
                s.insurance = CurrencyUtils::ZERO;
                s.insuranceWon.reset();
                s.checkedForBlackjack = false;
                // Player, dealer, player, dealer is the order FIRST_ROUND is written in; changing
                // it would give the fixed cards to the wrong side.
                s.hands[0].cards.push_back(s.draw());
                s.dealer.push_back(s.draw());
                s.hands[0].cards.push_back(s.draw());
                s.dealer.push_back(s.draw());
                // Auto play passes over insurance, so the offer is made only when the player acts
                // in person.
                s.insuranceOffered = rank(s.dealer[0]) == "A" && !autoPlay;
                if (autoPlay) {
                    s.checkedForBlackjack = rankValue(rank(s.dealer[0])) >= 10;
                    s.autoPlay();
                } else if (!s.insuranceOffered &&
                           (s.playerBlackjack() ||
                            (rankValue(rank(s.dealer[0])) == 10 && s.dealerBlackjack()))) {
                    // The round ends at the deal when the player has blackjack or a ten-value
                    // up-card hides an ace. With an ace showing, this waits for the answer to the
                    // insurance offer.
                    s.checkedForBlackjack = rankValue(rank(s.dealer[0])) == 10;
                    s.hands[0].done = true;
                    s.advance();
                }
                auto r = status(F::DEAL);
                round(r);
                return text(r);
            }
            case F::INSURANCE: {
                if (!s.inRound || !s.insuranceOffered) return refuse(C::INVALID_ACTION);
                const Argument* taken = argument(m, N::INSURANCE);
                // Any answer other than TRUE declines the offer and stakes nothing.
                if (taken && taken->getCode1() == C::TRUE) {
                    const auto value = amount(m, N::INSURANCE);
                    // A refusal here leaves the offer open, so the player can answer again.
                    if (!value || *value > s.balance) return refuse(C::INSUFFICIENT_FUNDS);
                    s.insurance = *value;
                    s.balance = s.balance - *value;
                    s.staked = CurrencyUtils::add(s.staked, *value);
                }
                s.insuranceOffered = false;
                s.checkedForBlackjack = true;
                // Settled only now, because ending the round earlier would have given away the
                // hole card before the insurance decision.
                if (s.dealerBlackjack() || s.playerBlackjack()) {
                    s.hands[0].done = true;
                    s.advance();
                }
                auto r = status(F::INSURANCE);
                round(r);
                return text(r);
            }
            case F::HIT:
            case F::STAND:
            case F::DOUBLE_DOWN:
            case F::SPLIT:
            case F::SURRENDER: {
                if (!s.inRound || s.insuranceOffered) return refuse(C::INVALID_ACTION);
                // act deducts the stake without a check of its own, so this keeps a double from
                // taking the balance below zero.
                if (*f == F::DOUBLE_DOWN && s.balance < s.hand().bet) return refuse(C::INSUFFICIENT_FUNDS);
                if (*f == F::SPLIT && !s.canSplit()) return refuse(C::INVALID_ACTION);
                s.act(*f);
                auto r = status(*f);
                round(r);
                return text(r);
            }
            case F::LEAVE_GAME: {
                // What the table holds goes back to the player's balance; a round in play is given
                // up with its bets.
                if (s.cashier && s.balance.signum() > 0) s.cashier->give(false, s.balance);
                // Cleared after the payout so that a second leave does not credit the same chips
                // again.
                s.balance = CurrencyUtils::ZERO;
                s.joined = false;
                s.inRound = false;
                return text(status(F::LEAVE_GAME));
            }
            // Other requests addressed to the table are taken without a reply.
            default:
                return std::vector<std::string>{};
        }
    };
}

}  // namespace sandbox
