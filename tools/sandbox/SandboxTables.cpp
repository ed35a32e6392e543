/*
 * Plays one scripted poker table: messages for the table's identifier go in, and the texts of the
 * answers and notices come out, from watching through taking a seat, one dealt hand and its
 * showdown to leaving. The function that responder() returns does this work, keeping seat, balance
 * and message numbers in a State that it shares with its table object. Names, background,
 * real-money flag and delivery faults are file-wide values instead, shared by every table object,
 * so a setter has to run before the message whose answer should show its value. When both locks
 * are needed, the state's lock is taken first and faultsLock second.
 */
#include "SandboxTables.h"

#include <mutex>
#include <utility>

#include "SandboxMessages.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

// Held by shared pointer from the table object and from each responder, so a responder still works
// after the object is gone.
struct SandboxTables::State {
    std::mutex lock;
    // The last number given out; it is raised before use, so the first message carries 1.
    int64_t sequence = 0;
    // Kept as text and sent as it stands; a buy-in replaces it, and so does the end of a hand.
    std::string balance = "50.00";
    bool seated = false;
};

namespace {
// Guards the plain values below, while the atomic flag does without it. It is not recursive, and
// the name helpers take it themselves, so they must not be called with it held.
std::mutex faultsLock;
// Good for one seat-taking join, which puts the defaults back.
SandboxTables::Faults nextFaults;
std::atomic<bool> realMoneyTables{false};
std::optional<std::pair<std::string, std::string>> background;
std::optional<std::string> firstPlayer;
std::optional<std::string> fifthPlayer;

std::string firstPlayerName() {
    std::lock_guard g(faultsLock);
    return firstPlayer.value_or("Alice");
}

// The default name holds quotes and angle brackets, characters that XML treats as markup.
std::string fifthPlayerName() {
    std::lock_guard g(faultsLock);
    return fifthPlayer.value_or("Bob \"the <fish>\"");
}

// Naming the player is itself the switch for the chat reply, even if the name given equals the
// default.
bool fifthPlayerChats() {
    std::lock_guard g(faultsLock);
    return fifthPlayer.has_value();
}
}  // namespace

namespace {

// A message of the table, numbered in its sequence.
class Builder : public GameServerMessage {
public:
    // An answer passes the request's id so that the two can be matched; a notice leaves it at 0.
    Builder(MessageTypeEnum type, F function, int64_t sequence, int32_t id = 0)
        : GameServerMessage(type, function, SandboxTables::TABLE_ID, SandboxTables::SERVER_ID, id) {
        numbered(sequence);
    }
};

// The table's settings, as a status message carries them for the start-up of the movie.
void tableArguments(Builder& b) {
    b.add(Argument::data(N::GAME_NAME, SandboxTables::TABLE_NAME))
        .add(Argument::data(N::GAME_LIMIT_TYPE, "N"))
        .add(Argument::data(N::MAX_PLAYERS, "6"))
        .add(Argument::data(N::SMALL_BLIND, "0.50"))
        .add(Argument::data(N::MINBET, "1.00"))
        .add(Argument::data(N::MIN_BUY_IN, "20.00"))
        .add(Argument::data(N::MAX_BUY_IN, "100.00"))
        .add(Argument::data(N::STAKES_DESCRIPTION, SandboxTables::STAKES))
        .add(flag(N::REAL_MONEY, realMoneyTables ? C::TRUE : C::FALSE));
    // Locked late, and released on return, because the callers go on to seatedPlayers(), whose
    // name helpers lock again.
    std::lock_guard g(faultsLock);
    if (background) b.add(values(N::CUSTOM_BG, {{1, background->first}, {2, background->second}}));
}

// Each entry is seat, name, balance. Seats 1 and 5 have fixed balances, from which the blinds are
// later taken; seat 3 is the player's.
void seatedPlayers(Builder& b, const std::string& nick, const std::string& balance, bool withPlayer) {
    b.add(values(N::PLAYER_DETAILS, {{1, "1"}, {2, firstPlayerName()}, {3, "99.00"}}));
    if (withPlayer) b.add(values(N::PLAYER_DETAILS, {{1, "3"}, {2, nick}, {3, balance}}));
    b.add(values(N::PLAYER_DETAILS, {{1, "5"}, {2, fifthPlayerName()}, {3, "80.00"}}));
}

}  // namespace

SandboxTables::SandboxTables() : state_(std::make_shared<State>()) {}

void SandboxTables::setCustomBackground(std::optional<std::pair<std::string, std::string>> picture) {
    std::lock_guard g(faultsLock);
    background = std::move(picture);
}

void SandboxTables::setFirstPlayerName(std::optional<std::string> name) {
    std::lock_guard g(faultsLock);
    firstPlayer = std::move(name);
}

void SandboxTables::setFifthPlayerName(std::optional<std::string> name) {
    std::lock_guard g(faultsLock);
    fifthPlayer = std::move(name);
}

void SandboxTables::setRealMoney(bool realMoney) {
    realMoneyTables = realMoney;
}

// Replaces the whole set, so a fault set earlier and not yet used is lost.
void SandboxTables::setFaults(Faults faults) {
    std::lock_guard g(faultsLock);
    nextFaults = faults;
}

// The qualification is needed: inside this member, the bare name would find the member itself and
// not the namespace's function.
std::string SandboxTables::seatNotice(int32_t gameTypeId) {
    return sandbox::seatNotice(TABLE_ID, SERVER_ID, gameTypeId, TABLE_NAME);
}

// The result tells two cases apart: nullopt means the message is not for this table, an empty list
// means it is but nothing is sent back.
testsupport::TestRouter::Responder SandboxTables::responder() {
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        if (m.getService() != ServiceEnum::GAME || m.getInstanceId() != TABLE_ID) return std::nullopt;
        const auto f = m.getFunctionName();
        // Held for the whole answer, so the numbers of one answer run on without another thread's
        // in between.
        std::lock_guard g(state->lock);
        // A number is fixed when its Builder is constructed, not when its text is queued; the
        // delivery faults below rely on this.
        auto next = [&] { return ++state->sequence; };
        std::vector<std::string> out;
        // Its presence alone separates taking a seat from watching; the value is not read, as the
        // script seats the player at 3.
        const auto* seatArgument = [&]() -> const Argument* {
            for (const Argument& a : m.getFunction()->getArgument())
                if (a.getName() == N::SEAT) return &a;
            return nullptr;
        }();
        if (f == F::GET_ACCOLADES) return out;
        if (f == F::CHAT) {
            // The table passes a seated player's line on to everyone at it, the player too.
            if (!state->seated) return out;
            std::string text;
            for (const Argument& a : m.getFunction()->getArgument())
                if (a.getName() == N::CHAT_TEXT && a.getValue1()) text = *a.getValue1();
            Builder chat(MessageTypeEnum::NOTIFY, F::CHAT, next());
            chat.add(Argument::data(N::NICK_NAME, PlayerName::get())).add(Argument::data(N::CHAT_TEXT, text));
            out.push_back(chat.text());
            return out;
        }
        if (f == F::UPDATE_PLAYER || (f == F::JOIN_GAME && !seatArgument)) {
            // Watching: the whole table, as the player sees it before taking a seat.
            Builder b(MessageTypeEnum::RESPONSE, *f, next(), m.getId());
            // Seat -1 tells the client that the player is only watching.
            b.success().add(values(N::EVENT, {{2, state->seated ? "3" : "-1"}},
                                   {{1, *f == F::JOIN_GAME ? C::JOIN_GAME : C::UPDATE_PLAYER}}));
            tableArguments(b);
            seatedPlayers(b, PlayerName::get(), state->balance, state->seated);
            b.add(values(N::NUMBER_PLAYERS, {{1, "1"}}, {{1, C::WATCHING}}))
                .add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
            out.push_back(b.text());
            return out;
        }
        if (f == F::JOIN_GAME) {
            state->seated = true;
            // Without a buy-in the balance stays as it was, so a player who left and returns keeps
            // the earlier amount.
            for (const Argument& a : m.getFunction()->getArgument())
                if (a.getName() == N::BUY_IN && a.getValue1()) state->balance = *a.getValue1();
            Builder join(MessageTypeEnum::RESPONSE, F::JOIN_GAME, next(), m.getId());
            join.success().add(values(N::EVENT, {{2, "3"}, {3, PlayerName::get()}, {4, state->balance}},
                                      {{1, C::JOIN_GAME}}));
            tableArguments(join);
            seatedPlayers(join, PlayerName::get(), state->balance, true);
            out.push_back(join.text());

            // The hand: the button on seat 1, blinds from seats 5 and 1, cards, the player to act.
            const std::string hand = HandIds::next();
            // As the first message on a new table, a join takes number 1, this notice 2, the
            // blinds 3 and 4, the deal 5 and the chat 6. The balances are those before the blinds,
            // one seat^name^balance entry per player, joined by bars.
            Builder start(MessageTypeEnum::NOTIFY, F::START_GAME, next());
            start.add(Argument::data(N::GAME_ID, hand))
                .add(Argument::data(N::PLAYER_BALANCE, "1^" + firstPlayerName() + "^99.00|3^" +
                                                           PlayerName::get() + "^" + state->balance + "|5^" +
                                                           fifthPlayerName() + "^80.00"))
                .add(flag(N::CURRENT_STATE, C::SMALL_BLIND))
                .add(Argument::data(N::DEALER, "1"));
            out.push_back(start.text());
            Builder small(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            // Seat 5 goes from 80.00 to 79.50 and seat 1 below from 99.00 to 98.00, which makes
            // the pot of 1.50 in the deal.
            small.add(values(N::EVENT, {{2, "5"}, {3, "79.50"}, {4, "0.50"}}, {{1, C::SMALL_BLIND}}))
                .add(flag(N::CURRENT_STATE, C::SMALL_BLIND));
            out.push_back(small.text());
            Builder big(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            big.add(values(N::EVENT, {{2, "1"}, {3, "98.00"}, {4, "1.00"}}, {{1, C::BIG_BLIND}}))
                .add(flag(N::CURRENT_STATE, C::BIG_BLIND));
            out.push_back(big.text());
            Builder deal(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            // Repeats the identifier sent at the start of the hand, so both notices name the same
            // one.
            deal.add(Argument::data(N::GAME_ID, hand))
                .add(values(N::PLAYER_CARDS, {{1, "1|3|5"}, {2, "As,Kd"}}))
                .add(flag(N::CURRENT_STATE, C::PREFLOP))
                .add(values(N::CURRENT_PLAYER, {{1, "3"}, {2, "15"}}))
                .add(values(N::ACTIONS, {{2, "1.00"}, {3, "2.00"}, {4, "50.00"}}, {{1, C::CALL}}))
                .add(Argument::data(N::MAIN_POT, "1.50"));
            Builder chat(MessageTypeEnum::NOTIFY, F::CHAT, next());
            chat.add(Argument::data(N::NICK_NAME, firstPlayerName()))
                .add(Argument::data(N::CHAT_TEXT, "good luck, 100% fun"));
            Faults faults;
            {
                // The inner block frees the lock before fifthPlayerChats() takes it again; without
                // it the thread would block on itself.
                std::lock_guard fg(faultsLock);
                faults = std::exchange(nextFaults, Faults{});
            }
            // Dropping wins if both faults are set. The deal's number is already used, so the
            // client sees a gap, such as 4 then 6.
            if (faults.dropDeal) {
                out.push_back(chat.text());
            } else if (faults.swapDeal) {
                // The chat goes out ahead of the lower-numbered deal, so the client receives 4, 6,
                // 5.
                out.push_back(chat.text());
                out.push_back(deal.text());
            } else {
                out.push_back(deal.text());
                out.push_back(chat.text());
            }
            // A player named for seat 5 answers the first.
            if (fifthPlayerChats()) {
                Builder reply(MessageTypeEnum::NOTIFY, F::CHAT, next());
                reply.add(Argument::data(N::NICK_NAME, fifthPlayerName()))
                    .add(Argument::data(N::CHAT_TEXT, "hi, 50% sure"));
                out.push_back(reply.text());
            }
            return out;
        }
        // All five actions lead to the same scripted end, told as a call of 1.00. The figures fit
        // a balance of 50.00, which leaves 49.00.
        if (f == F::CALL || f == F::CHECK || f == F::BET || f == F::RAISE || f == F::ALL_IN) {
            Builder act(MessageTypeEnum::RESPONSE, *f, next(), m.getId());
            act.success().add(values(N::EVENT, {{2, "3"}, {3, "49.00"}, {4, "1.00"}}, {{1, C::CALL}}));
            out.push_back(act.text());
            Builder fold(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            fold.add(values(N::EVENT, {{2, "5"}, {4, ""}}, {{1, C::FOLD}}))
                .add(flag(N::CURRENT_STATE, C::PREFLOP));
            out.push_back(fold.text());
            Builder board(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            // With As,Kd this board gives the player a straight from ten to ace, against a pair of
            // twos for seat 1's Ah,2c.
            board.add(values(N::EVENT, {{2, "1"}}, {{1, C::CHECK}}))
                .add(values(N::COMMUNITY_CARDS, {{1, "2h,7d,Tc,Js,Qh"}}))
                .add(flag(N::CURRENT_STATE, C::SHOWDOWN));
            out.push_back(board.text());
            Builder win(MessageTypeEnum::NOTIFY, F::GAME_STATUS, next());
            // The pot is 0.50 + 1.00 + 1.00 = 2.50, and 49.00 + 2.50 = 51.50. Storing it makes
            // later table updates agree with the win notice.
            state->balance = "51.50";
            win.add(values(N::EVENT, {{2, "1"}, {3, "Ah,2c"}}, {{1, C::SHOW_CARDS}}))
                .add(values(N::WINNER, {{1, "2.50"}, {2, "3"}, {3, "51.50"}, {4, "2.50"}, {6, "As,Kd"}},
                            {{7, C::HI_POT}}))
                .add(flag(N::CURRENT_STATE, C::END_OF_GAME));
            out.push_back(win.text());
            return out;
        }
        if (f == F::LEAVE_GAME) {
            // Chat is ignored from here on and updates show a watcher again, while the balance and
            // the numbering carry on.
            state->seated = false;
            Builder leave(MessageTypeEnum::RESPONSE, F::LEAVE_GAME, next(), m.getId());
            leave.success();
            out.push_back(leave.text());
            return out;
        }
        // Any other function sent to this table counts as handled, with nothing to send.
        return out;
    };
}

}  // namespace sandbox
