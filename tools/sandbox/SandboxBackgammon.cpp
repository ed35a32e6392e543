#include "SandboxBackgammon.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "SandboxBackgammonBoard.h"
#include "SandboxCashier.h"
#include "SandboxMessages.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

struct SandboxBackgammon::State {
    std::mutex lock;
    std::shared_ptr<SandboxCashier> cashier;
    // The stake the player's game holds, out of his play-money balance.
    Decimal held = CurrencyUtils::ZERO;
    // The stake of one game at the cube's first value.
    static Decimal stake() { return CurrencyUtils::create("1.00"); }
    // Another stake into the game; false when the balance does not cover it.
    bool pay() {
        if (cashier && !cashier->take(false, stake())) return false;
        held = CurrencyUtils::add(held, stake());
        return true;
    }
    // The game is over or left: what it holds goes back to the balance, or is lost.
    void settle(bool refund) {
        if (refund && cashier && held.signum() > 0) cashier->give(false, held);
        held = CurrencyUtils::ZERO;
    }
    // The checkers of both sides, and the dice of the turn not yet played.
    backgammon::Board board;
    std::vector<int> dice;
    // The moves the player has made in the current turn, the last last: the die, the move, and
    // the board and dice before it, which a move taken back restores.
    struct Made {
        backgammon::Move move;
        backgammon::Board before;
        std::vector<int> dice;
    };
    std::vector<Made> movesMade;
    bool doubled = false;
    // The player's turns so far: 1 the opening, 2 after the opponent's run, 3 after the hit.
    int turn = 1;
};

namespace {

// The game a message of the site is about: the created game, or one the lobby lists.
thread_local int64_t currentGame = SandboxBackgammon::GAME_ID;
thread_local int32_t currentServer = SandboxBackgammon::SERVER_ID;

Argument codes(N name, std::initializer_list<std::pair<int, C>> items) {
    return values(name, {}, items);
}

// A message of the game being played.
class Builder : public GameServerMessage {
public:
    Builder(MessageTypeEnum type, F function, int32_t id = 0)
        : GameServerMessage(type, function, currentGame, currentServer, id) {}
};

Argument currentPlayer(const std::string& seat, bool mayDouble) {
    return values(N::CURRENT_PLAYER, {{1, seat}, {2, "30"}, {3, "600"}},
                  {{4, mayDouble ? C::TRUE : C::FALSE}, {5, C::FALSE}});
}

Argument board(const std::string& points = SandboxBackgammon::START_BOARD) {
    return values(N::TABLE_STATUS, {{1, points}, {2, "w0b0"}, {3, "w0b0"}});
}

Argument player(const std::string& seat, const std::string& nick, const std::string& rank) {
    return values(N::PLAYER_DETAILS, {{1, seat}, {2, nick}, {5, rank}, {6, "0"}, {7, "0"}});
}

// The player's dice, turn by turn: 3-1 to open, 5-2, then 6-3 (after the opponent's 4-2 has hit
// the blot that the 5-2 leaves when it plays two checkers down from the midpoint, only the 3
// brings the checker in: black holds white's 19), then 2-1.
std::pair<int, int> playerRoll(int turn) {
    if (turn == 1) return {3, 1};
    if (turn == 2) return {5, 2};
    if (turn == 3) return {6, 3};
    return {2, 1};
}

// The opponent's roll after the player's turn, and the moves it plays when the board allows them
// (in its own numbering): 6-4 runs a back checker and brings one down, 4-2 hits a blot on white's
// 11, 2-1 plays safe. Any of them the board does not allow gives way to the first legal move.
struct OpponentTurn {
    int first, second;
    std::vector<std::pair<int, int>> wanted;
};
OpponentTurn opponentTurn(int turn) {
    if (turn == 1) return {6, 4, {{24, 18}, {13, 9}}};
    if (turn == 2) return {4, 2, {{18, 14}, {13, 11}}};
    return {2, 1, {{6, 4}, {8, 7}}};
}

std::string dieText(int first, int second) {
    return std::to_string(first) + "|" + std::to_string(second);
}

// The moves the rules allow `side` next, "13/10,24/21", empty when none is left.
std::string movesText(const backgammon::Board& board, backgammon::Side side, const std::vector<int>& dice) {
    std::string out;
    for (const backgammon::Move& m : board.legalMoves(side, dice)) out += (out.empty() ? "" : ",") + m.text();
    return out;
}

// A point of a move request: a number, or the bar ("r") or home ("h") when the pair carried none.
int pointOf(const std::optional<std::string>& value, int none) {
    if (!value) return none;
    try {
        return std::stoi(*value);
    } catch (const std::exception&) {
        return -1;
    }
}

// The race the lobby lists as in progress, joined as a watcher: both sides are nearly home; black
// bears a checker off, white hits the blot black left on 22, takes that move back, plays 6/4
// instead and bears a checker off.
std::optional<std::vector<std::string>> watchRace(const Message& m) {
    const auto f = m.getFunctionName();
    if (f == F::LEAVE_GAME) {
        Builder b(MessageTypeEnum::RESPONSE, F::LEAVE_GAME, m.getId());
        b.success();
        return std::vector<std::string>{b.text()};
    }
    if (f != F::JOIN_GAME && f != F::UPDATE_PLAYER) return std::nullopt;
    std::vector<std::string> out;
    Builder join(MessageTypeEnum::RESPONSE, *f, m.getId());
    join.success()
        .add(codes(N::REAL_MONEY, {{1, C::FALSE}}))
        .add(values(N::MIN_STAKE, {{1, "5.00"}}))
        .add(values(N::MAX_STAKE, {{1, "20.00"}}))
        .add(values(N::MAX_LENGTH, {{1, "7"}}))
        .add(codes(N::DOUBLING_ALLOWED, {{1, C::TRUE}}))
        .add(values(N::PLAYER_ID, {{1, "0"}}))
        .add(values(N::NUMBER_PLAYERS, {{1, "1"}}))
        .add(player("1", "DoubleSix", "1710"))
        .add(player("2", "BearOff", "1655"))
        .add(values(N::TABLE_STATUS, {{1, SandboxBackgammon::RACE_BOARD}, {2, "w0b0"}, {3, "w5b8"}}));
    out.push_back(join.text());
    struct Step {
        const char* seat;
        const char* die;
        const char* move;  // in the mover's own numbering
        bool hit;
        bool undo;
        const char* pips;
    };
    for (const Step& s : std::initializer_list<Step>{{"2", "2", "2/h", false, false, "31"},
                                                     {"1", "2", "24/22", true, false, "67"},
                                                     {"1", "2", "24/22", true, true, "69"},
                                                     {"1", "2", "6/4", false, false, "67"},
                                                     {"1", "5", "5/h", false, false, "62"}}) {
        Builder moved(MessageTypeEnum::NOTIFY, s.undo ? F::UNDO : F::MOVE);
        moved.add(values(s.undo ? N::UNDO_MOVE_STONE : N::MOVE_STONE,
                         {{1, s.seat}, {2, s.die}, {3, s.move}, {6, s.pips}},
                         {{4, s.hit ? C::TRUE : C::FALSE}}));
        out.push_back(moved.text());
    }
    return out;
}

bool isBackgammonType(const Message& m) {
    const Argument* type = XMLParser::getArgument(m, N::GAME_TYPE_ID);
    if (!type || !type->getValue1()) return false;
    const std::string& id = *type->getValue1();
    return id == std::to_string(GameType::BACKGAMMON.getPlayMoneyGameTypeId()) ||
           id == std::to_string(GameType::BACKGAMMON.getRealMoneyGameTypeId());
}

}  // namespace

SandboxBackgammon::SandboxBackgammon(std::shared_ptr<SandboxCashier> cashier)
    : state_(std::make_shared<State>()) {
    state_->cashier = std::move(cashier);
}

testsupport::TestRouter::Responder SandboxBackgammon::responder(std::shared_ptr<SandboxBackgammon> game) {
    return [game](const Message& m) { return game->answer(m); };
}

std::string SandboxBackgammon::seatNotice() {
    return sandbox::seatNotice(GAME_ID, SERVER_ID, GameType::BACKGAMMON.getPlayMoneyGameTypeId(),
                               "Sandbox Backgammon");
}

std::string SandboxBackgammon::watchNotice() {
    return sandbox::seatNotice(WATCHED_GAME, SERVER_ID, GameType::BACKGAMMON.getPlayMoneyGameTypeId(),
                               "Sandbox Backgammon");
}

std::optional<std::vector<std::string>> SandboxBackgammon::answer(const Message& m) {
    const auto f = m.getFunctionName();
    if (!f) return std::nullopt;
    std::vector<std::string> out;
    // Creating: a server for the game, then the game itself.
    currentGame = GAME_ID;
    currentServer = SERVER_ID;
    if (*f == F::GET_SERVER_ID) {
        if (!isBackgammonType(m)) return std::nullopt;
        Builder b(MessageTypeEnum::RESPONSE, F::GET_SERVER_ID, m.getId());
        b.success().add(Argument::data(N::SERVER_ID, std::to_string(SERVER_ID)));
        return std::vector<std::string>{b.text()};
    }
    if (*f == F::CREATE_GAME) {
        if (!isBackgammonType(m)) return std::nullopt;
        Builder b(MessageTypeEnum::RESPONSE, F::CREATE_GAME, m.getId());
        b.success();
        return std::vector<std::string>{b.text()};
    }
    if (m.getService() != ServiceEnum::GAME) return std::nullopt;
    const int64_t game = m.getInstanceId();
    currentGame = game;
    currentServer = m.getServerId();
    if (game == WATCHED_GAME) {
        // Two others play; the player is seated nowhere ("0") and sees the board and a move of seat 2.
        if (*f == F::JOIN_GAME || *f == F::UPDATE_PLAYER) {
            Builder join(MessageTypeEnum::RESPONSE, *f, m.getId());
            join.success()
                .add(codes(N::REAL_MONEY, {{1, C::FALSE}}))
                .add(values(N::MIN_STAKE, {{1, "1.00"}}))
                .add(values(N::MAX_STAKE, {{1, "8.00"}}))
                .add(values(N::MAX_LENGTH, {{1, "1"}}))
                .add(codes(N::DOUBLING_ALLOWED, {{1, C::TRUE}}))
                .add(values(N::PLAYER_ID, {{1, "0"}}))
                .add(values(N::NUMBER_PLAYERS, {{1, "1"}}))
                .add(player("1", "RiverRat", "1540"))
                .add(player("2", OPPONENT, "1612"))
                .add(board());
            Builder move(MessageTypeEnum::NOTIFY, F::MOVE);
            move.add(values(N::MOVE_STONE, {{1, "2"}, {2, "6"}, {3, "24/18"}, {6, "161"}}, {{4, C::FALSE}}));
            return std::vector<std::string>{join.text(), move.text()};
        }
        if (*f == F::LEAVE_GAME) {
            Builder b(MessageTypeEnum::RESPONSE, F::LEAVE_GAME, m.getId());
            b.success();
            return std::vector<std::string>{b.text()};
        }
        return std::nullopt;
    }
    if (game == GAME_IN_PROGRESS) return watchRace(m);
    if (game != GAME_ID && game != LISTED_GAMES[0] && game != LISTED_GAMES[1]) return std::nullopt;

    std::lock_guard g(state_->lock);
    switch (*f) {
        case F::JOIN_GAME:
        case F::UPDATE_PLAYER: {
            // The player sits in seat 1 of an empty game; the opponent arrives and the game starts,
            // its stake paid out of his balance (once: a look again replays the same game).
            Builder join(MessageTypeEnum::RESPONSE, *f, m.getId());
            if (state_->held.signum() == 0 && !state_->pay()) {
                join.code(N::RESULT, C::FAILED).code(N::REASON, C::INSUFFICIENT_FUNDS);
                return std::vector<std::string>{join.text()};
            }
            // A new game on the opening board.
            state_->board = backgammon::Board();
            const auto [first, second] = playerRoll(1);
            state_->dice = backgammon::Board::diceOf(first, second);
            state_->movesMade.clear();
            state_->doubled = false;
            state_->turn = 1;
            join.success()
                .add(codes(N::REAL_MONEY, {{1, C::FALSE}}))
                .add(values(N::MIN_STAKE, {{1, "1.00"}}))
                .add(values(N::MAX_STAKE, {{1, "8.00"}}))
                .add(values(N::MAX_LENGTH, {{1, "1"}}))
                .add(codes(N::DOUBLING_ALLOWED, {{1, C::TRUE}}))
                .add(codes(N::BEAVER_ALLOWED, {{1, C::FALSE}}))
                .add(values(N::PLAYER_ID, {{1, "1"}}))
                .add(values(N::NUMBER_PLAYERS, {{1, "0"}}))
                .add(player("1", PlayerName::get(), "1500"))
                .add(board(state_->board.text()));
            out.push_back(join.text());
            Builder arrives(MessageTypeEnum::NOTIFY, F::JOIN_GAME);
            arrives.add(player("2", OPPONENT, "1612"));
            out.push_back(arrives.text());
            Builder start(MessageTypeEnum::NOTIFY, F::START_GAME);
            start.add(values(N::GAME_ID, {{1, "1"}}))
                .add(codes(N::DOUBLING_ALLOWED, {{1, C::TRUE}}))
                .add(currentPlayer("1", false))
                .add(values(N::DIE_VALUES, {{1, "1"}, {2, dieText(first, second)}, {3, "0"}}))
                .add(values(N::PLAYER_BALANCE, {{1, state_->held.toString()}}))
                .add(board(state_->board.text()))
                .add(values(N::ACTIONS,
                            {{1, movesText(state_->board, backgammon::Side::WHITE, state_->dice)}},
                            {{2, C::FALSE}}));
            out.push_back(start.text());
            return out;
        }
        case F::MOVE: {
            // A checker on the bar comes in without a point to leave: the move names only where it
            // enters ("r" for the bar). The die the movie names is the distance moved, which a
            // checker borne off with a larger die does not cover: the move is played with the die
            // of the turn that makes it.
            const Argument* stone = XMLParser::getArgument(m, N::MOVE_STONE);
            const int die = stone ? pointOf(stone->getValue1(), 0) : 0;
            const int from = stone ? pointOf(stone->getValue2(), backgammon::Board::BAR) : -1;
            const int to = stone ? pointOf(stone->getValue3(), backgammon::Board::OFF) : -1;
            Builder b(MessageTypeEnum::RESPONSE, F::MOVE, m.getId());
            const auto move = state_->board.find(backgammon::Side::WHITE, state_->dice, from, to, die);
            if (!move) {
                b.code(N::RESULT, C::FAILED).code(N::REASON, C::INVALID_MOVE);
                out.push_back(b.text());
                return out;
            }
            state_->movesMade.push_back({*move, state_->board, state_->dice});
            const backgammon::Move played = state_->board.play(backgammon::Side::WHITE, *move);
            state_->movesMade.back().move = played;
            state_->dice.erase(std::find(state_->dice.begin(), state_->dice.end(), played.die));
            b.success()
                .add(values(N::MOVE_STONE,
                            {{1, "1"},
                             {2, std::to_string(played.die)},
                             {3, played.text()},
                             {6, std::to_string(state_->board.pips(backgammon::Side::WHITE))}},
                            {{4, played.hit ? C::TRUE : C::FALSE}}))
                .add(values(N::ACTIONS,
                            {{1, movesText(state_->board, backgammon::Side::WHITE, state_->dice)}},
                            {{2, C::TRUE}}));
            out.push_back(b.text());
            return out;
        }
        case F::UNDO: {
            // The last move made in the turn is taken back; the board and dice are as before it.
            Builder b(MessageTypeEnum::RESPONSE, F::UNDO, m.getId());
            if (state_->movesMade.empty()) {
                b.code(N::RESULT, C::NO_UNDO_AVAILABLE);
                out.push_back(b.text());
                return out;
            }
            const State::Made last = state_->movesMade.back();
            state_->movesMade.pop_back();
            state_->board = last.before;
            state_->dice = last.dice;
            const bool none = state_->movesMade.empty();
            b.success()
                .add(values(N::UNDO_MOVE_STONE,
                            {{1, "1"},
                             {2, std::to_string(last.move.die)},
                             {3, last.move.text()},
                             {6, std::to_string(state_->board.pips(backgammon::Side::WHITE))}},
                            {{4, last.move.hit ? C::TRUE : C::FALSE}}))
                .add(values(N::ACTIONS,
                            {{1, movesText(state_->board, backgammon::Side::WHITE, state_->dice)}},
                            {{2, none ? C::FALSE : C::TRUE}}));
            out.push_back(b.text());
            return out;
        }
        case F::COMPLETE: {
            // The turn passes once the player has played every die the board lets him; the
            // opponent then rolls, moves and hands the dice back.
            Builder done(MessageTypeEnum::RESPONSE, F::COMPLETE, m.getId());
            if (!state_->board.legalMoves(backgammon::Side::WHITE, state_->dice).empty()) {
                done.code(N::RESULT, C::FAILED).code(N::REASON, C::INVALID_MOVE);
                out.push_back(done.text());
                return out;
            }
            done.success()
                .add(values(N::GLOBAL_TIMER, {{1, "1"}, {2, "590"}}))
                .add(currentPlayer("2", false));
            out.push_back(done.text());
            const OpponentTurn roll = opponentTurn(state_->turn);
            Builder rolled(MessageTypeEnum::NOTIFY, F::ROLL);
            rolled.add(values(N::DIE_VALUES, {{1, "2"}, {2, dieText(roll.first, roll.second)}, {3, "0"}}));
            out.push_back(rolled.text());
            std::vector<int> dice = backgammon::Board::diceOf(roll.first, roll.second);
            auto wanted = roll.wanted.begin();
            for (;;) {
                std::optional<backgammon::Move> move;
                if (wanted != roll.wanted.end()) {
                    move = state_->board.find(backgammon::Side::BLACK, dice, wanted->first, wanted->second,
                                              wanted->first - wanted->second);
                    ++wanted;
                }
                if (!move) {
                    const auto legal = state_->board.legalMoves(backgammon::Side::BLACK, dice);
                    if (legal.empty()) break;
                    move = legal.front();
                }
                const backgammon::Move played = state_->board.play(backgammon::Side::BLACK, *move);
                dice.erase(std::find(dice.begin(), dice.end(), played.die));
                Builder moved(MessageTypeEnum::NOTIFY, F::MOVE);
                moved.add(values(N::MOVE_STONE,
                                 {{1, "2"},
                                  {2, std::to_string(played.die)},
                                  {3, played.text()},
                                  {6, std::to_string(state_->board.pips(backgammon::Side::BLACK))}},
                                 {{4, played.hit ? C::TRUE : C::FALSE}}));
                out.push_back(moved.text());
            }
            Builder back(MessageTypeEnum::NOTIFY, F::COMPLETE);
            back.add(values(N::GLOBAL_TIMER, {{1, "2"}, {2, "595"}}))
                .add(currentPlayer("1", !state_->doubled));
            out.push_back(back.text());
            state_->movesMade.clear();
            state_->dice.clear();
            ++state_->turn;
            return out;
        }
        case F::DOUBLE: {
            // The opponent is asked, and takes the cube at 2.
            Builder offer(MessageTypeEnum::RESPONSE, F::DOUBLE, m.getId());
            offer.success()
                .add(currentPlayer("1", false))
                .add(values(N::DOUBLE_ACCEPT_REQUIRED, {{3, "2"}}, {{2, C::FALSE}}));
            out.push_back(offer.text());
            // The stake doubles with the cube.
            state_->pay();
            Builder take(MessageTypeEnum::NOTIFY, F::ACCEPT_DOUBLE);
            take.add(values(N::PLAYER_BALANCE, {{1, state_->held.toString()}}))
                .add(values(N::DOUBLE_STAKES, {{1, "2"}, {2, "2.00"}, {3, "2"}}))
                .add(currentPlayer("1", false));
            out.push_back(take.text());
            state_->doubled = true;
            return out;
        }
        case F::ROLL: {
            const auto [first, second] = playerRoll(state_->turn);
            state_->dice = backgammon::Board::diceOf(first, second);
            Builder b(MessageTypeEnum::RESPONSE, F::ROLL, m.getId());
            b.success()
                .add(values(N::DIE_VALUES, {{1, "1"}, {2, dieText(first, second)}, {3, "0"}}))
                .add(values(N::ACTIONS,
                            {{1, movesText(state_->board, backgammon::Side::WHITE, state_->dice)}},
                            {{2, C::FALSE}}));
            out.push_back(b.text());
            return out;
        }
        case F::RESIGN: {
            // The opponent is asked to accept a single game, and does.
            Builder offer(MessageTypeEnum::RESPONSE, F::RESIGN, m.getId());
            offer.success().add(currentPlayer("2", false)).add(codes(N::RESIGN_TYPE, {{2, C::SINGLE_GAME}}));
            out.push_back(offer.text());
            Builder accepted(MessageTypeEnum::NOTIFY, F::ACCEPT_RESIGN);
            accepted
                .add(values(N::WINNER, {{1, "2"}, {2, OPPONENT}, {3, "2.00"}, {4, "0"}, {5, "1"}},
                            {{6, C::SINGLE_GAME}}))
                .add(values(N::PLAYER_RANK, {{1, "1"}, {2, "1492"}}))
                .add(values(N::PLAYER_RANK, {{1, "2"}, {2, "1620"}}));
            out.push_back(accepted.text());
            // The opponent wins the stake.
            state_->settle(false);
            return out;
        }
        case F::CHAT: {
            const Argument* line = XMLParser::getArgument(m, N::CHAT_TEXT);
            Builder b(MessageTypeEnum::NOTIFY, F::CHAT);
            b.add(values(N::NICK_NAME, {{1, PlayerName::get()}}))
                .add(values(N::CHAT_TEXT, {{1, line && line->getValue1() ? *line->getValue1() : ""}}));
            out.push_back(b.text());
            return out;
        }
        case F::LEAVE_GAME: {
            // A game left before its end gives its stake back.
            state_->settle(true);
            Builder b(MessageTypeEnum::RESPONSE, F::LEAVE_GAME, m.getId());
            b.success();
            out.push_back(b.text());
            return out;
        }
        default:
            // Rematches, stakes and the rest are not part of the sandbox's short game.
            return std::nullopt;
    }
}

}  // namespace sandbox
