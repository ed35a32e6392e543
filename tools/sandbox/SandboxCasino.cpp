/*
 * Plays three casino games on the router: video poker, roulette and Caribbean stud. A game is
 * created by its type id and from then on addressed by a fixed instance id, under which its
 * balance, round and state are kept between messages. Each game message passes the same stages
 * under one lock: leaving and connection checks, the double-up check, money moved to or from the
 * cashier, the step of the game itself, and a reply describing the whole table. A client plays in
 * the order create, join with a buy-in, deal or spin, and leave, which returns the remaining
 * balance to the cashier.
 */
#include "SandboxCasino.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "SandboxCashier.h"
#include "SandboxMessages.h"
#include "SandboxVideoPoker.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

enum class Kind { VideoPoker, Roulette, Caribbean };

// Gives the first argument of that name, or null when there is none. The pointer leads into the
// message, so it must not outlive it.
const Argument* find(const Message& m, N name) {
    for (const Argument& a : m.getFunction()->getArgument())
        if (a.getName() == name) return &a;
    return nullptr;
}

std::optional<std::string> value(const Message& m, N name) {
    const Argument* a = find(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// A missing or unreadable amount counts as zero instead of failing the request, so a buy-in that
// cannot be read moves no money.
Decimal amount(const Message& m, N name) {
    try {
        return CurrencyUtils::create(value(m, name).value_or("0"));
    } catch (const std::exception&) {
        return CurrencyUtils::ZERO;
    }
}

// The real-money and the play-money id of a game lead to the same kind; which of the two it was is
// recorded separately when the game is created. nullopt means the type is not played here.
std::optional<Kind> kindOfType(int32_t typeId) {
    auto is = [typeId](const GameType& t) {
        return typeId == t.getRealMoneyGameTypeId() || typeId == t.getPlayMoneyGameTypeId();
    };
    if (is(GameType::JACKS_OR_BETTER) || is(GameType::JOKER_POKER) || is(GameType::DEUCES_WILD))
        return Kind::VideoPoker;
    if (is(GameType::ROULETTE)) return Kind::Roulette;
    if (is(GameType::CARIBBEAN_STUD)) return Kind::Caribbean;
    return std::nullopt;
}

// The machine a video poker game type is.
videopoker::Rules rulesOf(int32_t typeId) {
    auto is = [typeId](const GameType& t) {
        return typeId == t.getRealMoneyGameTypeId() || typeId == t.getPlayMoneyGameTypeId();
    };
    // Types other than these two fall through to Jacks or Better. Creation calls this for roulette
    // and Caribbean stud as well, where the result is stored but not read.
    if (is(GameType::DEUCES_WILD)) return videopoker::Rules::DeucesWild;
    if (is(GameType::JOKER_POKER)) return videopoker::Rules::JokerPoker;
    return videopoker::Rules::JacksOrBetter;
}

// The ids are fixed, so there is one game of each kind at a time. instanceOf is the reverse
// mapping, and a new kind must be added to both.
std::optional<Kind> kindOfInstance(int64_t id) {
    if (id == SandboxCasino::VIDEO_POKER_ID) return Kind::VideoPoker;
    if (id == SandboxCasino::ROULETTE_ID) return Kind::Roulette;
    if (id == SandboxCasino::CARIBBEAN_ID) return Kind::Caribbean;
    return std::nullopt;
}

// Video poker's double-up: the dealer's card face up, then the four the player picks one from
// (1 to 4). The 9 and the queen beat the dealer's 6, the 3 and the 4 lose to it.
constexpr const char* DOUBLE_UP_CARDS[] = {"6D", "9S", "3C", "QH", "4D"};

// Ranks are positions in the text, from 0 for the two to 12 for the ace, with T for the ten; the
// suit is ignored. "6D" gives 4 and "QH" gives 10. An empty or unknown card gives -1, below all
// real ranks.
int rankOf(const std::string& card) {
    static const std::string ranks = "23456789TJQKA";
    const size_t at = card.empty() ? std::string::npos : ranks.find(card[0]);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

std::string joined(const std::vector<std::string>& cards) {
    std::string out;
    for (const std::string& c : cards) out += (out.empty() ? "" : ",") + c;
    return out;
}

int64_t instanceOf(Kind kind) {
    return kind == Kind::VideoPoker ? SandboxCasino::VIDEO_POKER_ID
           : kind == Kind::Roulette ? SandboxCasino::ROULETTE_ID
                                    : SandboxCasino::CARIBBEAN_ID;
}

// One answer of the game server.
class Answer : public GameServerMessage {
public:
    // Instance id and message id are taken over from the request. A creation request does not yet
    // address the new game, so its answer has the instance id set afterwards.
    Answer(MessageTypeEnum type, F function, const Message& request)
        : GameServerMessage(type, function, request.getInstanceId(), SandboxCasino::SERVER_ID,
                            request.getId()) {}
};

}  // namespace

// Shared between the SandboxCasino object and its responders. The lock guards the games; the
// cashier has a lock of its own, which is taken while this one is held, so the cashier must not
// call back into the casino.
struct SandboxCasino::State {
    std::mutex lock;
    std::shared_ptr<SandboxCashier> cashier;
    struct Game {
        bool realMoney = false;
        bool boughtIn = false;
        // The money on the table, already taken from the cashier. Stakes come off it and wins are
        // added to it; the cashier sees it again on a withdrawal or on leaving.
        Decimal balance = CurrencyUtils::ZERO;
        C state = C::WATCHING;
        int round = 0;
        // Video poker: the machine, the round's deck, the hand dealt and then drawn, and its score.
        videopoker::Rules rules = videopoker::Rules::JacksOrBetter;
        std::vector<std::string> deck;
        std::vector<std::string> hand;
        // Set by the redeal and kept through a double-up, so the reply can go on describing the
        // hand that won.
        videopoker::Score score;
        Decimal coinValue = CurrencyUtils::ZERO;
        int coins = 0;
        Decimal winnings = CurrencyUtils::ZERO;
        // The card the player turned in the last double-up; empty before one.
        std::string picked;
        // Caribbean stud.
        Decimal ante = CurrencyUtils::ZERO;
        bool jackpotBet = false;
        // Grows by one with each jackpot bet and belongs to this game, so creating the game again
        // puts it back to 25000.
        Decimal jackpot = CurrencyUtils::create(int32_t{25000});
        // Roulette.
        std::vector<std::string> won, lost;
        std::string history;
    };
    std::map<int64_t, Game> games;
};

SandboxCasino::SandboxCasino(std::shared_ptr<SandboxCashier> cashier) : state_(std::make_shared<State>()) {
    state_->cashier = std::move(cashier);
}

testsupport::TestRouter::Responder SandboxCasino::responder() {
    // The lambda captures the state and not this, so a responder stays usable after the
    // SandboxCasino object is gone.
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        const auto f = m.getFunctionName();
        if (!f) return std::nullopt;
        // Held until the reply is built, so messages are handled one at a time and the reference
        // to the game below stays valid.
        std::lock_guard g(state->lock);

        // Creation: first a server for the game type, then the game itself.
        if (*f == F::GET_SERVER_ID || *f == F::CREATE_GAME) {
            const auto typeId = value(m, N::GAME_TYPE_ID);
            const auto kind = typeId ? kindOfType(std::stoi(*typeId)) : std::nullopt;
            // A request for a type not played here gets no answer from this responder. A missing
            // type id is treated the same way.
            if (!kind) return std::nullopt;
            Answer a(MessageTypeEnum::RESPONSE, *f, m);
            a.success();
            if (*f == F::GET_SERVER_ID) {
                a.data(N::SERVER_ID, std::to_string(SERVER_ID));
            } else {
                a.message().setInstanceId(instanceOf(*kind));
                State::Game& game = state->games[instanceOf(*kind)];
                // Creating a game again starts from a fresh record, so the round, the history and
                // the state of an earlier one do not carry over.
                game = State::Game();
                const GameType* type = GameType::fromID(std::stoi(*typeId));
                // Decides which of the cashier's two balances the game uses for its whole life.
                game.realMoney = type && type->isRealMoneyGameTypeId(std::stoi(*typeId));
                game.rules = rulesOf(std::stoi(*typeId));
            }
            return std::vector<std::string>{a.text()};
        }

        const auto kind = kindOfInstance(m.getInstanceId());
        // The cashier answers DEPOSIT and WITHDRAW too. The instance id and the GAME service tell
        // a movement at a table from one at the cashier.
        if (!kind || m.getService() != ServiceEnum::GAME) return std::nullopt;
        // Indexing adds a default record when the game was not created or has been left: play
        // money, no buy-in and a zero balance.
        State::Game& game = state->games[m.getInstanceId()];
        std::vector<std::string> out;

        if (*f == F::LEAVE_GAME) {
            // What the game holds goes back to the player's balance.
            if (state->cashier && game.balance.signum() > 0)
                state->cashier->give(game.realMoney, game.balance);
            Answer a(MessageTypeEnum::RESPONSE, *f, m);
            out.push_back(a.success().text());
            // The game reference is dead after this, so the method returns at once. Leaving a
            // second time finds a new record with a zero balance and pays nothing back.
            state->games.erase(m.getInstanceId());
            return out;
        }
        // An empty list means the message was handled and has no reply, unlike nullopt, which
        // means it is not for this responder.
        if (*f == F::CONNECTION_CHECK) return out;

        // Whether the machine's state lets the player take this step of a double-up.
        auto mayDoubleUp = [](const State::Game& game, F f) {
            // A double-up can be dealt after a winning redeal, or after a double-up that was won,
            // so a win may be staked repeatedly. Losing one sets the winnings to zero, which
            // closes that path until the next win. Refusing needs no win, as it merely ends the
            // round.
            const bool won = game.winnings.signum() > 0;
            switch (f) {
                case F::DOUBLE_UP_DEAL:
                    return won && (game.state == C::REDEALT || game.state == C::DOUBLE_UP_REDEALT);
                case F::DOUBLE_UP_SELECT:
                    return game.state == C::DOUBLE_UP_DEALT;
                case F::DOUBLE_UP_REFUSE:
                    return game.state == C::REDEALT || game.state == C::DOUBLE_UP_REDEALT;
                default:
                    return true;
            }
        };
        // Checked before any money or card changes, so a refused step leaves the game as it was
        // and the client can carry on from the same state.
        if (*kind == Kind::VideoPoker && !mayDoubleUp(game, *f)) {
            // A double-up asked for with no win to stake, or a card picked with none dealt.
            Answer refused(MessageTypeEnum::RESPONSE, *f, m);
            refused.code(N::RESULT, C::INVALID_ACTION);
            out.push_back(refused.text());
            return out;
        }

        // Money into the game comes out of the player's balance, money out of it goes back.
        const bool buyIn = *f == F::JOIN_GAME && find(m, N::BUY_IN);
        const Decimal moved = amount(m, buyIn ? N::BUY_IN : N::AMOUNT);
        const bool paysIn = buyIn || *f == F::DEPOSIT;
        // take both tests and deducts, so it must run once and only for money coming in, which the
        // order of the conditions ensures. Without a cashier a buy-in is accepted unchecked. A
        // withdrawal is measured against the balance on the table, not the cashier's.
        if ((paysIn && state->cashier && !state->cashier->take(game.realMoney, moved)) ||
            (*f == F::WITHDRAW && moved > game.balance)) {
            Answer refused(MessageTypeEnum::RESPONSE, *f, m);
            refused.code(N::RESULT, C::FAILED).code(N::REASON, C::INSUFFICIENT_FUNDS);
            out.push_back(refused.text());
            return out;
        }
        // The other half of this movement, taking the amount off the table's balance, follows
        // below. The refusal above has to come first, or money the table does not hold would be
        // paid out.
        if (*f == F::WITHDRAW && state->cashier) state->cashier->give(game.realMoney, moved);

        Answer a(MessageTypeEnum::RESPONSE, *f, m);
        a.success().code(N::REAL_MONEY, game.realMoney ? C::TRUE : C::FALSE);
        const std::string bet = game.coinValue.toString();

        if (buyIn) {
            // Until this is set, the reply reports the state as WATCHING. A buy-in of 50.00 from
            // 150.00 leaves 100.00 in the cashier and puts 50.00 here.
            game.boughtIn = true;
            game.balance = game.balance + moved;
            game.state = C::WAITING_FOR_DEAL;
        } else if (*f == F::DEPOSIT) {
            // The state is left alone, so a deposit in the middle of a round does not disturb it.
            game.balance = game.balance + moved;
        } else if (*f == F::WITHDRAW) {
            game.balance = game.balance - moved;
        }

        if (*kind == Kind::VideoPoker) {
            if (*f == F::DEAL) {
                game.coinValue = amount(m, N::BET_AMOUNT);
                game.coins = std::stoi(value(m, N::NUMBER_COINS).value_or("1"));
                // The stake is the coin value times the number of coins: five coins of 0.50 take
                // 2.50 off the balance.
                game.balance = game.balance - CurrencyUtils::multiply(
                                                  game.coinValue, CurrencyUtils::create(int32_t{game.coins}));
                game.state = C::DEALT;
                // Last round's win must go now, since the double-up check reads the winnings.
                game.winnings = CurrencyUtils::ZERO;
                game.picked.clear();
                ++game.round;
                // The round is raised first, because the deck is asked for by machine and round
                // number. It must hold at least the five cards dealt here.
                game.deck = videopoker::deck(game.rules, game.round);
                game.hand.assign(game.deck.begin(), game.deck.begin() + 5);
                a.data(N::HAND, joined(game.hand));
            } else if (*f == F::REDEAL) {
                // Each card not held is replaced by the next of the deck, in order.
                const std::string held = value(m, N::HELD_CARDS).value_or("");
                // The first five cards of the deck were dealt, so the draw goes on from index 5.
                size_t next = 5;
                // The held text has one character per card, and 1 keeps it. With "10010" the
                // second, third and fifth cards are replaced by deck cards 5, 6 and 7, counted
                // from 0. Positions past the end of the text count as not held, so an empty text
                // replaces the whole hand.
                for (size_t i = 0; i < game.hand.size() && next < game.deck.size(); ++i)
                    if (i >= held.size() || held[i] != '1') game.hand[i] = game.deck[next++];
                game.score = videopoker::score(game.rules, game.hand);
                // What the score pays is per coin, so it is multiplied by the coins and then by
                // the coin value. Five coins of 0.50 on a hand paying 2 win 5.00.
                game.winnings = CurrencyUtils::multiply(
                    game.coinValue, CurrencyUtils::create(int32_t{game.coins * game.score.pays}));
                // The win is credited at once. The double-up below relies on this and settles just
                // the difference.
                game.balance = game.balance + game.winnings;
                game.state = C::REDEALT;
            } else if (*f == F::DOUBLE_UP_DEAL) {
                // The win is staked; the balance, which holds it, is settled once a card is picked.
                game.picked.clear();
                game.state = C::DOUBLE_UP_DEALT;
            } else if (*f == F::DOUBLE_UP_SELECT) {
                const auto index = value(m, N::PLAYER);
                // A single character is turned into its digit; anything longer, or missing,
                // becomes 0. The next line sends whatever is outside 1 to 4 to the first card, so
                // the index stays inside the array.
                const int pick = index && index->size() == 1 ? (*index)[0] - '0' : 0;
                game.picked = DOUBLE_UP_CARDS[pick >= 1 && pick <= 4 ? pick : 1];
                // Against the six, rank 4, the nine gives 7 - 4 = 3 and wins, while the three
                // gives 1 - 4 = -3 and loses.
                const int beat = rankOf(game.picked) - rankOf(DOUBLE_UP_CARDS[0]);
                // Higher doubles the win, lower loses it, equal gives the stake back.
                if (beat > 0) {
                    // The balance already holds the win once, so adding it once more doubles it;
                    // this must come before the winnings are doubled. A win of 5.00 adds 5.00 to
                    // the balance and shows winnings of 10.00.
                    game.balance = game.balance + game.winnings;
                    game.winnings = CurrencyUtils::multiply(game.winnings, CurrencyUtils::create(int32_t{2}));
                } else if (beat < 0) {
                    // Takes back the win credited at the redeal, so it has to run before the
                    // winnings are cleared.
                    game.balance = game.balance - game.winnings;
                    game.winnings = CurrencyUtils::ZERO;
                }
                game.state = C::DOUBLE_UP_REDEALT;
            } else if (*f == F::DOUBLE_UP_REFUSE) {
                // Nothing is paid here, because the win is already in the balance; only the state
                // moves on.
                game.state = C::WAITING_FOR_DEAL;
            }
            a.data(N::COIN_VALUES, "0.25|0.50|1.00").data(N::MAX_COINS, "5").data(N::NUMBER_HANDS, "1");
            a.data(N::GAME_PAYTABLE, videopoker::payTableText(game.rules));
            if (game.round > 0) {
                a.data(N::GAME_ID, "VP-" + std::to_string(game.round));
                a.data(N::BET_AMOUNT, game.coinValue.toString())
                    .data(N::NUMBER_COINS, std::to_string(game.coins));
            }
            const bool doublingUp = game.state == C::DOUBLE_UP_DEALT || game.state == C::DOUBLE_UP_REDEALT;
            // A refusal has already set the state to WAITING_FOR_DEAL, so the function is tested
            // as well, to show the finished hand and its winnings once more.
            if (game.state == C::REDEALT || doublingUp || *f == F::DOUBLE_UP_REFUSE) {
                Argument hand(N::REDEALT_HAND);
                hand.setCode1(C::DATA);
                hand.setValue1(joined(game.hand));
                hand.setCode2(C::DATA);
                hand.setValue2(game.score.text());
                // A losing hand carries no third code.
                if (game.score.pays > 0) hand.setCode3(C::WINNING_HAND);
                a.add(hand).data(N::PLAYER_WINNINGS, game.winnings.toString());
            }
            // During the pick the client gets the dealer's card alone. The other four follow after
            // the choice, or the player would see what he is choosing.
            if (doublingUp) a.data(N::DEALER, DOUBLE_UP_CARDS[0]);
            if (game.state == C::DOUBLE_UP_REDEALT) {
                std::string cards = DOUBLE_UP_CARDS[0];
                for (int i = 1; i <= 4; ++i) cards += std::string(",") + DOUBLE_UP_CARDS[i];
                a.data(N::DOUBLE_UP_REDEALT_HAND, cards).data(N::PLAYER, game.picked);
            }
            const bool won = game.winnings.signum() > 0;
            // The first match wins, so the missing buy-in has to be tested first. A lost double-up
            // fails the test on won and falls through to the last entry, which offers a new deal.
            const char* actions = !game.boughtIn                              ? "DEPOSIT"
                                  : game.state == C::DEALT                    ? "REDEAL"
                                  : game.state == C::REDEALT                  ? "DOUBLE|COLLECT"
                                  : game.state == C::DOUBLE_UP_DEALT          ? "SELECT"
                                  : game.state == C::DOUBLE_UP_REDEALT && won ? "DOUBLE|COLLECT"
                                                                              : "DEAL|CASHOUT|DEPOSIT";
            a.data(N::ACTIONS, actions);
        } else if (*kind == Kind::Roulette) {
            a.data(N::MINBET, "1.00").data(N::MAXBET, "100.00").data(N::MIN_CHIP_VALUE, "1.00");
            if (*f == F::SPIN) {
                ++game.round;
                // The lists are kept after the spin to be repeated in later replies, so they are
                // emptied when the next one starts.
                game.won.clear();
                game.lost.clear();
                // The stake is deducted as the one total the client sends, while the returns are
                // worked out from the separate bets below.
                Decimal total = amount(m, N::BET_AMOUNT);
                Decimal returned = CurrencyUtils::ZERO;
                game.balance = game.balance - total;
                // A spin carries one argument per bet, all with the same name, so find, which
                // stops at the first, would not do.
                for (const Argument& b : m.getFunction()->getArgument()) {
                    if (b.getName() != N::ROULETTE_BET || !b.getCode1()) continue;
                    const C type = *b.getCode1();
                    Decimal stake = CurrencyUtils::create(b.getValue1().value_or("0"));
                    const std::string selections = b.getValue2().value_or("");
                    int pays = 0;  // to one, besides the stake
                    // The ball lands on 17 in each spin: black, odd, in the low half, in the
                    // second dozen and in the second column. The odds set here must agree with the
                    // winning number and the bet types sent further down.
                    if (type == C::ROULETTE_BET_STRAIGHTUP && selections == "17") pays = 35;
                    if (type == C::ROULETTE_BET_BLACK || type == C::ROULETTE_BET_ODD ||
                        type == C::ROULETTE_BET_LOW18)
                        pays = 1;
                    if (type == C::ROULETTE_BET_SECOND12 || type == C::ROULETTE_BET_COL2) pays = 2;
                    std::string text = std::string(getValue(type)) + "," + stake.toString();
                    if (!selections.empty()) text += "," + selections;
                    if (pays > 0) {
                        // The stake went off with the total, so a winning bet returns it along
                        // with the win. 2.00 straight up on 17 returns 2.00 x 36 = 72.00, and 2.00
                        // on black returns 4.00.
                        returned = returned +
                                   CurrencyUtils::multiply(stake, CurrencyUtils::create(int32_t{pays + 1}));
                        game.won.push_back(text);
                    } else {
                        game.lost.push_back(text);
                    }
                }
                // These winnings include the returned stakes, so they can be above zero on a spin
                // that lost money overall.
                game.winnings = returned;
                game.balance = game.balance + returned;
                game.state = C::SPIN_COMPLETED;
                // The newest result stands first, with bars between: "17" after one spin, "17|17"
                // after two.
                game.history = game.history.empty() ? "17" : "17|" + game.history;
            }
            // The last spin is repeated in each reply once one has been played, so a client that
            // joins again or deposits still gets its result.
            if (game.round > 0) {
                a.data(N::GAME_ID, "R-" + std::to_string(game.round)).data(N::SPIN_RESULT, "17");
                a.data(N::ROULETTE_WINNING_BET_TYPES, "BLACK|ODD|LOW18|SECOND12|COL2");
                a.data(N::PLAYER_WINNINGS, game.winnings.toString()).data(N::HISTORY, game.history);
                for (const auto& w : game.won) a.data(N::WINNING_BET, w);
                for (const auto& l : game.lost) a.data(N::LOSING_BET, l);
            }
            a.data(N::ACTIONS, game.boughtIn ? "SPIN|DEPOSIT" : "DEPOSIT");
        } else {
            a.data(N::MINBET, "1.00").data(N::MAXBET, "50.00").data(N::MIN_CHIP_VALUE, "1.00");
            a.data(N::GAME_PAYTABLE, "10,ROYAL_FLUSH,100|8,FOUR_KIND,20|2,PAIR,1");
            a.data(N::JACKPOT_PAYTABLE, "10,ROYAL_FLUSH,100%|9,STRAIGHT_FLUSH,10%");
            if (*f == F::DEAL) {
                ++game.round;
                game.ante = amount(m, N::ANTE_AMOUNT);
                const Argument* jackpot = find(m, N::JACKPOT_BET);
                // Only the code TRUE counts as a jackpot bet; a missing argument or another code
                // means none.
                game.jackpotBet = jackpot && jackpot->getCode1() == C::TRUE;
                // Ante and jackpot chip leave the balance at the deal. An ante of 5.00 with the
                // jackpot bet takes 6.00 and raises the jackpot from 25000 to 25001.
                game.balance = game.balance - game.ante -
                               (game.jackpotBet ? CurrencyUtils::create(int32_t{1}) : CurrencyUtils::ZERO);
                if (game.jackpotBet) game.jackpot = game.jackpot + CurrencyUtils::create(int32_t{1});
                game.state = C::DEALT;
            } else if (*f == F::BET) {
                // The bet is fixed at twice the ante, whatever amount the request may carry.
                const Decimal twice = CurrencyUtils::multiply(game.ante, CurrencyUtils::create(int32_t{2}));
                // The dealer does not qualify: the ante is paid even money, the bet comes back.
                game.winnings = CurrencyUtils::multiply(game.ante, CurrencyUtils::create(int32_t{2})) + twice;
                // With an ante of 5.00, the bet takes 10.00 and 20.00 comes back: the bet, the
                // ante and 5.00 won. Since the deal took 5.00, the round ends 5.00 up.
                game.balance = game.balance - twice + game.winnings;
                game.state = C::PLAYER_BET;
            } else if (*f == F::FOLD) {
                // No money moves on a fold, because the ante was taken at the deal and simply
                // stays lost.
                game.winnings = CurrencyUtils::ZERO;
                game.state = C::PLAYER_FOLDED;
            }
            Argument jackpotBet(N::JACKPOT_BET);
            // The argument is sent with its 1.00 whether or not the bet was made; the code alone
            // tells the two apart.
            jackpotBet.setCode1(game.jackpotBet ? C::TRUE : C::DATA);
            jackpotBet.setValue1("1.00");
            a.add(jackpotBet).data(N::JACKPOT_BALANCE, game.jackpot.toString());
            if (game.round > 0) {
                a.data(N::GAME_ID, "CS-" + std::to_string(game.round))
                    .data(N::ANTE_AMOUNT, game.ante.toString());
                a.data(N::BET_AMOUNT,
                       CurrencyUtils::multiply(game.ante, CurrencyUtils::create(int32_t{2})).toString());
                Argument player(N::PLAYER);
                player.setCode1(C::DATA);
                player.setValue1("KS,KD,9C,4H,2S");
                player.setCode3(C::DATA);
                player.setValue3("2,KING");
                a.add(player);
                Argument dealer(N::DEALER);
                dealer.setCode1(C::DATA);
                // While the player still has to decide, just the dealer's first card is sent. The
                // full hand and the codes describing it wait until he has bet or folded.
                dealer.setValue1(game.state == C::DEALT ? "QH" : "QH,JD,8S,5C,3D");
                if (game.state != C::DEALT) {
                    dealer.setCode2(C::CARDS);
                    dealer.setCode3(C::DATA);
                    dealer.setValue3("1,QUEEN");
                    dealer.setCode4(C::FALSE);
                }
                a.add(dealer);
                if (game.state != C::DEALT)
                    a.data(N::PLAYER_WINNINGS, game.winnings.toString()).data(N::JACKPOT_WINNINGS, "0.00");
            }
            a.data(N::ACTIONS, !game.boughtIn           ? "DEPOSIT"
                               : game.state == C::DEALT ? "BET|FOLD"
                                                        : "DEAL|DEPOSIT");
        }
        // Comes after the game's step, so the balance includes the stakes and wins of this
        // message.
        a.data(N::PLAYER_BALANCE, game.balance.toString())
            .code(N::CURRENT_STATE, game.boughtIn ? game.state : C::WATCHING);
        // The answer to the request goes first. The jackpot notice below is a separate message,
        // sent after a deal with a jackpot bet, when the jackpot has just grown.
        out.push_back(a.text());
        if (*kind == Kind::Caribbean && *f == F::DEAL && game.jackpotBet) {
            // Every table hears of the jackpot's growth.
            Answer notice(MessageTypeEnum::NOTIFY, F::JACKPOT_BALANCE, m);
            notice.data(N::JACKPOT_BALANCE, game.jackpot.toString());
            out.push_back(notice.text());
        }
        return out;
    };
}

}  // namespace sandbox
