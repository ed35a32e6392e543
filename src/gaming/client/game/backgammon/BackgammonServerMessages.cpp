/*
 * Turns a backgammon message from the game server into an ordered list of steps: texts for the
 * movie, and actions such as rejoining or showing a box that are named here but not carried out.
 * The entry point picks a processor by the message's function name, and the processors append to
 * their list through small helpers that translate seats, dice and moves with BackgammonNotation.
 * What must outlast one message lives in BackgammonTableState: a join records the seat, the
 * viewing side and the board, and later messages compare seats with it to choose between the
 * player's own form of a text and the other side's. The order of appending matters, since texts
 * that open a turn come before the actions and moves offered in it. Refused requests mostly end in
 * one shared failure mapping, while joins have their own.
 */
#include "gaming/client/game/backgammon/BackgammonServerMessages.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/backgammon/BackgammonConstants.h"
#include "gaming/client/game/backgammon/BackgammonNotation.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using K = BackgammonStep::Kind;
using Steps = BackgammonServerMessages::Steps;
using Text = std::optional<std::string>;
using BN = BackgammonNotation;

bool isResponse(const Message& m) {
    return m.getType() == MessageTypeEnum::RESPONSE;
}

// A missing argument counts as false, so an optional flag can be passed straight from findArgument
// without a null check at the call.
bool isTrue(const Argument* a, int k) {
    return a && a->getCode(k) == C::TRUE;
}

std::string flag(bool on) {
    return on ? "1" : "0";
}

// Every server value in a comma-separated text goes through here: none may add a field.
std::string orNull(const Text& t) {
    // The field count of a text stays fixed whatever the server sends: a value "a,b" becomes
    // "null" rather than shifting the fields after it.
    return BN::field(t);
}

std::string colour(const Text& seat) {
    return BN::getColourForPosition(seat);
}

std::string functionName(const Message& m) {
    auto f = m.getFunctionName();
    return f ? std::string(toString(*f)) : std::string("none");
}

// A message without an argument its handler cannot do without.
void malformed(const Message& m, std::string_view what) {
    // Logging is all that happens here; the caller decides whether to stop. Most return the steps
    // gathered so far, while processComplete carries on to its disconnect check.
    LogMgr::writeToLog("Refused a malformed backgammon " + functionName(m) + " message: no " +
                       std::string(what));
}

void text(Steps& out, std::string t) {
    out.push_back({K::TEXT, std::move(t)});
}

void step(Steps& out, K kind, std::string t = {}) {
    out.push_back({kind, std::move(t)});
}

// The refusal check: a response whose result is not success.
bool refused(const Message& m) {
    // A message that is not a response is never a refusal, even with a failing RESULT, and a
    // response without RESULT passes as accepted. Processors that need an argument must therefore
    // still check for it after this test.
    if (!isResponse(m)) return false;
    const Argument* result = m.findArgument(N::RESULT);
    return result && result->getCode1() != C::SUCCESS;
}

// Value 1 is the seat and is sent as a colour; values 2 and 3 go through unchanged. Seat "2" with
// "30" and "120" gives "game state currentPlayer b,30,120".
std::string currentPlayerMsg(const Argument& cp) {
    return "game state currentPlayer " + colour(cp.getValue1()) + "," + orNull(cp.getValue2()) + "," +
           orNull(cp.getValue3());
}

// "dieValues" for a roll whose dice are a roll's; false (logged by the notation) otherwise.
bool dieValuesMsg(Steps& out, const Argument& dv) {
    // The dice are checked before anything is appended, so a false result leaves the list
    // untouched. Callers use the result to hold back the move step.
    auto dice = BN::getDice(dv.getValue2());
    if (!dice) return false;
    text(out, "game state dieValues " + colour(dv.getValue1()) + "," + *dice + "," + orNull(dv.getValue3()));
    return true;
}

void tableStatus(Steps& out, const Argument& board) {
    if (auto t = BN::getTableStatusMsg(board)) text(out, *t);
}

// The ROLL form of the actions step for the player at turn.
void rollForm(Steps& out, const BackgammonTableState& state, const Argument& cp) {
    // The unset position is tested first because two empty optionals compare equal, which would
    // offer a roll to a client with no known seat. Code 4 of the argument allows doubling and code
    // 5 is passed on as noResign; undo and finish are off because no checker has moved before the
    // roll.
    if (!state.position || state.position != cp.getValue1()) return;
    text(out, BN::getAvailableActions(true, isTrue(&cp, 4), false, false, isTrue(&cp, 5)));
}

void moveStep(Steps& out, const Message& m) {
    // A missing ACTIONS argument is passed on as null and is not an error: the notation then
    // builds a step without moves, undo or finish.
    for (auto& t : BN::getMoveStepMsgs(m.findArgument(N::ACTIONS))) text(out, std::move(t));
}

bool isTurnOf(const BackgammonTableState& state, const Text& seat) {
    // Both seats must be present and equal. A watcher has position "0", so a message naming seat
    // "1" or "2" never matches and the watcher gets the waiting texts.
    return state.position && seat && *state.position == *seat;
}

// A missing balance is normal and adds nothing. A seated player gets the cashier update followed
// by the refresh, a watcher the refresh alone.
void balanceStep(Steps& out, const Message& m, const BackgammonTableState& state) {
    const Argument* balance = m.findArgument(N::PLAYER_BALANCE);
    // The "|" needs its own test because BN::field lets it through. Comparing with "null" catches
    // what field rejects, such as a comma, and also a balance that is literally "null".
    if (!balance || !balance->getValue1()) return;
    // The balance becomes one "|"-separated field of the cashier movie's text.
    if (balance->getValue1()->find('|') != std::string::npos || BN::field(balance->getValue1()) == "null")
        return malformed(m, "readable PLAYER_BALANCE");
    if (state.holdsSeat()) step(out, K::UPDATE_CASHIER, *balance->getValue1());
    step(out, K::REFRESH_USER);
}

std::string rank(const Text& value) {
    // The default stands in for an absent rank only; a rank that is present but unusable comes out
    // as "null", not "1500".
    return value ? BN::field(value) : "1500";
}

// The end of a game: kind and whether another game of the match follows.
void endOfGame(Steps& out, const Message& m, const BackgammonTableState& state, const std::string& kind,
               bool timeout) {
    // WINNER is checked before anything is appended, so without it the winner, the ranks and the
    // closing steps are all left out.
    const Argument* w = m.findArgument(N::WINNER);
    if (!w) return malformed(m, "WINNER");
    // A timeout rules out a following game even when the message carries GAME_START_TIMER;
    // otherwise the presence of that argument alone decides.
    const bool next = !timeout && m.findArgument(N::GAME_START_TIMER);
    // Seven fields: colour, values 2 and 3, kind, values 4 and 5, then the next-game flag. The
    // kind sits in the middle, so the values after it are one place further on than their numbers
    // suggest.
    text(out, "game state winner " + colour(w->getValue1()) + "," + orNull(w->getValue2()) + "," +
                  orNull(w->getValue3()) + "," + kind + "," + orNull(w->getValue4()) + "," +
                  orNull(w->getValue5()) + "," + flag(next));
    for (const Argument& r : m.findArguments(N::PLAYER_RANK))
        text(out, "game state updateRank " + colour(r.getValue1()) + "," + rank(r.getValue2()));
    // With another game to come the cashier stays, and the movie is told that a game is starting.
    // Otherwise a seated player's cashier is removed before the user is refreshed.
    if (next) {
        text(out, "game state gameStarting");
    } else {
        if (state.holdsSeat()) step(out, K::REMOVE_CASHIER);
        step(out, K::REFRESH_USER);
    }
}

void playerDisconnectedIfAny(Steps& out, const Message& m) {
    // The argument is optional for the callers, but processPlayerDisconnected logs its absence as
    // malformed, so it is tested first to keep ordinary messages out of the log.
    if (m.findArgument(N::PLAYER_TIMER_DISCONNECTED)) {
        auto more = BackgammonServerMessages::processPlayerDisconnected(m);
        out.insert(out.end(), more.begin(), more.end());
    }
}

Text v1(const Argument* a) {
    return a ? a->getValue1() : std::nullopt;
}

}  // namespace

std::string BackgammonServerMessages::getUpdateConfigMsg(const ClientOptionsData* options) {
    // Without options both flags are off and the table skin is 0, so the movie still gets all
    // three fields.
    if (!options) return "game state updateConfig 0,0,0";
    return "game state updateConfig " + flag(options->isBackgammonAutoRoll()) + "," +
           flag(options->isBackgammonIgnoreChat()) + "," + std::to_string(options->getBackgammonTableSkin());
}

std::string BackgammonServerMessages::getAcceptResignMsg(const std::optional<ArgumentCodeEnum>& kind) {
    // "1" also covers an absent kind and any code not listed. These digits are not those
    // processComplete uses for a finished game: GAMMON is "2" here and "3" there.
    std::string digit = "1";
    if (kind == C::GAMMON)
        digit = "2";
    else if (kind == C::BACKGAMMON)
        digit = "3";
    else if (kind == C::MATCH)
        digit = "4";
    return "game state acceptResign " + digit;
}

Steps BackgammonServerMessages::handle(const Message& m, BackgammonTableState& state,
                                       const ClientOptionsData* options) {
    const auto function = m.getFunctionName();
    Steps out;
    if (!function) {
        malformed(m, "function");
        return out;
    }
    // Before the movie is ready a message yields a lone HOLD and changes no state. Joins and
    // player updates must pass, because it is their processor that asks for the movie to be
    // started.
    if (!state.initDone && function != F::JOIN_GAME && function != F::UPDATE_PLAYER) {
        step(out, K::HOLD);
        return out;
    }
    // JOIN_GAME and UPDATE_PLAYER share one processor since both carry a full picture of the
    // table; MOVE and UNDO share another that differs by a flag.
    switch (*function) {
        case F::JOIN_GAME:
        case F::UPDATE_PLAYER:
            return processJoinGame(m, state, options);
        case F::LEAVE_GAME:
            return processLeaveGame(m, state);
        case F::START_GAME:
            return processStartGame(m, state);
        case F::ROLL:
            return processRoll(m, state);
        case F::MOVE:
            return processMove(m, state, false);
        case F::UNDO:
            return processMove(m, state, true);
        case F::COMPLETE:
            return processComplete(m, state);
        case F::DOUBLE:
            return processDouble(m, state);
        case F::ACCEPT_DOUBLE:
            return processAcceptDoubleStakes(m, state);
        case F::REJECT_DOUBLE:
            return processRejectDouble(m, state);
        case F::RESIGN:
            return processResign(m, state);
        case F::ACCEPT_RESIGN:
            return processAcceptResign(m, state);
        case F::REJECT_RESIGN:
            return processRejectResign(m, state);
        case F::REMATCH:
            return processRematch(m, state);
        case F::CHANGE_STAKES:
            return processChangeStakes(m, state);
        case F::ACCEPT_STAKES:
            return processAcceptStakes(m, state);
        case F::GLOBAL_TIMER:
            return processGlobalTimer(m);
        case F::TIMEOUT:
            return processTimeout(m, state);
        case F::PLAYER_DISCONNECTED:
            return processPlayerDisconnected(m);
        case F::PLAYER_RECONNECTED:
            return processPlayerReconnected(m);
        case F::CHAT:
            return processChat(m);
        case F::GAME_INSTANCE_SHUTDOWN:
            step(out, K::GAME_SHUTDOWN);
            return out;
        default: {
            // Also CONNECTION_CHECK: the backgammon server expects no answer to it.
            const auto& service = m.getService();
            const auto& type = m.getType();
            // The text names service, type and function around "/", with "none" for a missing
            // part, so the message can be identified from the step alone.
            step(out, K::UNHANDLED,
                 std::string(service ? toString(*service) : "none") + "/" +
                     std::string(type ? toString(*type) : "none") + "/" + functionName(m));
            return out;
        }
    }
}

Steps BackgammonServerMessages::processJoinGame(const Message& m, BackgammonTableState& state,
                                                const ClientOptionsData* options) {
    Steps out;
    const Argument* result = m.findArgument(N::RESULT);
    // Join refusals are handled here and not by handleGameActionFailure because they mean
    // something else: being already at the table leads to a player update, and several codes close
    // the table.
    if (isResponse(m) && result && result->getCode1() != C::SUCCESS) {
        const Argument* reason = m.findArgument(N::REASON);
        // A refusal without a reason gives no steps at all, not even a box.
        if (!reason) return out;
        const auto code = reason->getCode1();
        if (code == C::ALREADY_WATCHING || code == C::ALREADY_PLAYING) {
            step(out, K::UPDATE_PLAYER);
        } else if (code == C::CLIENT_NOT_JOINED) {
            step(out, K::REJOIN);
        } else if (code == C::SHUTDOWN || code == C::GAME_NOT_EXIST || code == C::GAME_TYPE_RESTRICTION ||
                   code == C::PASSWORD_INCORRECT) {
            // For these codes the table is disposed of before the error box, and the joining mark
            // is cleared last. Any other code falls to the branch below, which shows its box
            // without disposing of anything.
            step(out, K::DISPOSE);
            step(out, K::ERROR_BOX, GameMessageUtils::formatBackgammonJoinGameResponse(code));
            step(out, K::CLEAR_JOINING);
        } else {
            step(out, K::PANEL_ERROR_BOX, GameMessageUtils::formatBackgammonJoinGameResponse(code));
        }
        return out;
    }
    // The first pass notes real money and asks for the movie; everything else in the message is
    // dropped, so seats and board must come from a later message handled once initDone is set.
    // Without REAL_MONEY the earlier setting stays.
    if (!state.initDone) {
        if (const Argument* real = m.findArgument(N::REAL_MONEY))
            state.realMoney = real->getCode1() == C::TRUE;
        step(out, K::START_MOVIE);
        return out;
    }
    // The constraints and the player's configuration go out once, and only from a response. The
    // flag in the state keeps a later response from repeating them.
    if (isResponse(m) && !state.currentConstraintsSent) {
        text(out, "game state currentConstraints " + orNull(v1(m.findArgument(N::MIN_STAKE))) + "," +
                      flag(isTrue(m.findArgument(N::DOUBLING_ALLOWED), 1)) + "," +
                      orNull(v1(m.findArgument(N::MAX_STAKE))) + "," +
                      orNull(v1(m.findArgument(N::MAX_LENGTH))) + "," +
                      flag(isTrue(m.findArgument(N::BEAVER_ALLOWED), 1)) + "," +
                      flag(isTrue(m.findArgument(N::AUTOMATIC_DOUBLES_ENABLED), 1)) + "," +
                      flag(isTrue(m.findArgument(N::JACOBY_RULE_ENABLED), 1)) + "," +
                      flag(isTrue(m.findArgument(N::CRAWFORD_RULE_ENABLED), 1)));
        text(out, getUpdateConfigMsg(options));
        state.currentConstraintsSent = true;
    }
    // The seat must be stored before the players, dice and questions below, which all compare with
    // it. A message without PLAYER_ID keeps the seat known so far.
    if (const Argument* player = m.findArgument(N::PLAYER_ID)) {
        state.position = player->getValue1();
        // Seat "0" is a watcher, who sees the board from seat "1" and gets no PLAY_GAME. A player
        // sees it from their own seat.
        if (state.position == "0") {
            state.viewingPosition = "1";
        } else {
            state.viewingPosition = state.position;
            step(out, K::PLAY_GAME);
        }
    }
    if (const Argument* players = m.findArgument(N::NUMBER_PLAYERS)) {
        text(out, "game state numWatchers " + orNull(players->getValue1()));
        if (const Argument* admin = m.findArgument(N::ADMIN_WATCHING))
            text(out, "game state adminWatching " + flag(isTrue(admin, 2)));
    }
    for (const Argument& p : m.findArguments(N::PLAYER_DETAILS)) {
        // The first field tells the movie whether this is the player's own seat. For a client in
        // seat "2", the details of seat "2" begin "1,b" and those of seat "1" begin "0,w".
        text(out, "game state playerJoin " + flag(isTurnOf(state, p.getValue1())) + "," +
                      colour(p.getValue1()) + "," + orNull(p.getValue2()) + "," + orNull(p.getValue6()) +
                      "," + rank(p.getValue5()) + "," + orNull(p.getValue7()));
    }
    if (const Argument* board = m.findArgument(N::TABLE_STATUS)) {
        tableStatus(out, *board);
        // The copy lets processLeaveGame draw the board again when someone leaves. It is kept
        // until the next one replaces it or a game starts.
        state.tableStatus = *board;
    }
    if (const Argument* d = m.findArgument(N::DOUBLE_STAKES)) {
        // Value 3 is the cube's owner but goes first in the text, ahead of values 1 and 2. Owner
        // "0" is written "u", for a centred cube.
        text(out, "game state double " + BN::getColourForDoublePosition(d->getValue3()) + "," +
                      orNull(d->getValue1()) + "," + orNull(d->getValue2()));
    }
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (cp) {
        // An update with a player at turn means a game is already running, so the movie is put
        // into play before it hears whose turn it is.
        if (m.getFunctionName() == F::UPDATE_PLAYER) text(out, "game state gameStart");
        text(out, currentPlayerMsg(*cp));
        // Dice in the message mean the roll has been made, so moves are offered; without dice the
        // player at turn is still to roll.
        if (const Argument* dv = m.findArgument(N::DIE_VALUES)) {
            // Moves for dice the movie was not shown cannot be played: a refused roll offers none.
            if (dieValuesMsg(out, *dv) && isTurnOf(state, cp->getValue1())) moveStep(out, m);
        } else {
            rollForm(out, state, *cp);
        }
    }
    // The accept question is asked only when nobody is at turn. The "0" here sets it apart from a
    // rematch, which sends "1".
    if (m.findArgument(N::ACCEPT_REQUIRED) && !cp) text(out, "game state acceptRequired 0");
    if (const Argument* d = m.findArgument(N::DOUBLE_ACCEPT_REQUIRED)) {
        // Value 3 names the seat that has to answer the double, and only that seat gets the
        // question. The beaver question below keeps its seat in value 2 instead.
        if (isTurnOf(state, d->getValue3()))
            text(out, "game state acceptDouble " + flag(isTrue(d, 2)));
        else
            text(out, "game state waitingForAcceptDouble");
    }
    if (const Argument* b = m.findArgument(N::BEAVER_ACCEPT_REQUIRED)) {
        text(out, isTurnOf(state, b->getValue2()) ? "game state acceptBeaver"
                                                  : "game state waitingForAcceptBeaver");
    }
    if (const Argument* r = m.findArgument(N::RESIGN_TYPE)) {
        // While a resignation is open, the current player is the one who must answer it, so
        // CURRENT_PLAYER decides who gets the question. Without it the waiting text is sent.
        if (cp && isTurnOf(state, cp->getValue1()))
            text(out, getAcceptResignMsg(r->getCode2()));
        else
            text(out, "game state waitingForAcceptResign");
    }
    playerDisconnectedIfAny(out, m);
    return out;
}

Steps BackgammonServerMessages::processLeaveGame(const Message& m, const BackgammonTableState& state) {
    Steps out;
    // A response confirms the player's own leave. A RESULT in a message that is not a response
    // leads to the inactivity box instead, and in both cases nothing else is read.
    if (isResponse(m) || m.findArgument(N::RESULT)) {
        step(out, isResponse(m) ? K::LEAVE_CONFIRMED : K::INACTIVITY_BOX);
        return out;
    }
    if (const Argument* players = m.findArgument(N::NUMBER_PLAYERS)) {
        text(out, "game state numWatchers " + orNull(players->getValue1()));
        if (const Argument* admin = m.findArgument(N::ADMIN_WATCHING))
            text(out, "game state adminWatching " + flag(isTrue(admin, 2)));
    }
    for (const Argument& p : m.findArguments(N::PLAYER_DETAILS)) {
        text(out, "game state playerLeft " + colour(p.getValue1()) + "," + flag(state.holdsSeat()));
        // A seated client loses the cashier when the other seat empties; a departing watcher, seat
        // "0", leaves it in place.
        if (state.holdsSeat() && p.getValue1() != "0") step(out, K::REMOVE_CASHIER);
    }
    // Once a game has started there is no stored board and this adds nothing, so the board in play
    // is not overwritten by an older one.
    if (state.tableStatus) tableStatus(out, *state.tableStatus);
    return out;
}

Steps BackgammonServerMessages::processStartGame(const Message& m, BackgammonTableState& state) {
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    const Argument* dv = m.findArgument(N::DIE_VALUES);
    // Both arguments are required before the first text, so the movie is never left with a
    // half-started game.
    if (!cp || !dv) {
        malformed(m, cp ? "DIE_VALUES" : "CURRENT_PLAYER");
        return out;
    }
    if (const Argument* id = m.findArgument(N::GAME_ID); id && id->getValue1())
        text(out, "game state stateNewGame " + orNull(id->getValue1()));
    text(out, "game state doublingAllowed " + flag(isTrue(m.findArgument(N::DOUBLING_ALLOWED), 1)));
    const std::string pips = std::to_string(BackgammonConstants::STARTING_PIP_COUNT);
    // Both sides start from the same pip count, sent here because no move has reported one yet.
    text(out, "game state pipCount " + colour("1") + "," + pips);
    text(out, "game state pipCount " + colour("2") + "," + pips);
    text(out, "game state gameStart");
    text(out, currentPlayerMsg(*cp));
    // The current player's time went out with currentPlayer; the opponent's clock is set to the
    // same value 3, as the message names only one player.
    text(out, "game state updateGlobalTimerValue " + colour(BN::getOpponentForPosition(cp->getValue1())) +
                  "," + orNull(cp->getValue3()));
    for (auto& t : BN::getOpeningRollMsgs(*dv)) text(out, std::move(t));
    balanceStep(out, m, state);
    if (const Argument* board = m.findArgument(N::TABLE_STATUS)) tableStatus(out, *board);
    // The new game's board is the movie's from here on; a leave no longer redraws the old one.
    state.tableStatus.reset();
    // The legal moves follow the board, so they are offered on the position the movie has just
    // been given.
    if (isTurnOf(state, cp->getValue1())) moveStep(out, m);
    playerDisconnectedIfAny(out, m);
    return out;
}

Steps BackgammonServerMessages::processRoll(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    const Argument* dv = m.findArgument(N::DIE_VALUES);
    if (!dv) {
        malformed(m, "DIE_VALUES");
        return out;
    }
    // The dice come first, and the moves follow only if the dice were accepted and the roll is the
    // player's own.
    if (dieValuesMsg(out, *dv) && isTurnOf(state, dv->getValue1())) moveStep(out, m);
    return out;
}

Steps BackgammonServerMessages::processMove(const Message& m, const BackgammonTableState& state, bool undo) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    // An undo carries its data in a different argument from a move, but the values are read from
    // the same places, which is why one processor serves both.
    const Argument* mv = m.findArgument(undo ? N::UNDO_MOVE_STONE : N::MOVE_STONE);
    if (!mv) {
        malformed(m, undo ? "UNDO_MOVE_STONE" : "MOVE_STONE");
        return out;
    }
    const std::string pips = "game state pipCount " + colour(mv->getValue1()) + "," + orNull(mv->getValue6());
    // The player's own move is only confirmed, with value 2, and followed by the next actions; no
    // moveChecker is sent for it.
    if (isTurnOf(state, mv->getValue1())) {
        text(out,
             std::string(undo ? "game state undoValid " : "game state moveValid ") + orNull(mv->getValue2()));
        moveStep(out, m);
        text(out, pips);
        return out;
    }
    // For a viewer in seat "1", a move by seat "2" from 6 to 4 is mirrored to 19 and 21. Taken
    // back, it is reversed first and runs from 21 to 19. A refused move also drops the pip count,
    // so the count does not run ahead of the board.
    auto move = BN::translateServerMove(mv->getValue1(), state.viewingPosition, mv->getValue3(), undo);
    if (!move) return out;  // refused and logged by the notation
    // The "-" before value 2 marks a move taken back: a value of "5" is sent as "-5".
    text(out, std::string("game state moveChecker ") + (undo ? "-" : "") + orNull(mv->getValue2()) + "," +
                  *move + "," + flag(isTrue(mv, 4)));
    text(out, pips);
    return out;
}

Steps BackgammonServerMessages::processComplete(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    text(out, "game state finishValid ");
    if (const Argument* w = m.findArgument(N::WINNER)) {
        // A finished game is "3" for a gammon, "4" for a backgammon and "2" for anything else, an
        // absent code included. Kind "1" is kept for games that end by a rejected double, a
        // resignation or a timeout.
        const std::string kind = w->getCode6() == C::GAMMON       ? "3"
                                 : w->getCode6() == C::BACKGAMMON ? "4"
                                                                  : "2";
        endOfGame(out, m, state, kind, false);
    } else {
        // Without a winner the turn passes on: the clock is updated if the message has one, then
        // the next player is announced and, if that is this client, offered the roll.
        const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
        if (const Argument* g = m.findArgument(N::GLOBAL_TIMER))
            text(out, "game state updateGlobalTimerValue " + colour(g->getValue1()) + "," +
                          orNull(g->getValue2()));
        if (cp) {
            text(out, currentPlayerMsg(*cp));
            rollForm(out, state, *cp);
        } else {
            malformed(m, "CURRENT_PLAYER");
        }
    }
    playerDisconnectedIfAny(out, m);
    return out;
}

Steps BackgammonServerMessages::processDouble(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    const Argument* d = m.findArgument(N::DOUBLE_ACCEPT_REQUIRED);
    // Both are checked before any text, so the turn is not announced without the question that
    // belongs to it.
    if (!cp || !d) {
        malformed(m, cp ? "DOUBLE_ACCEPT_REQUIRED" : "CURRENT_PLAYER");
        return out;
    }
    text(out, currentPlayerMsg(*cp));
    if (isTurnOf(state, d->getValue3()))
        text(out, "game state acceptDouble " + flag(isTrue(d, 2)));
    else
        text(out, "game state waitingForAcceptDouble");
    return out;
}

Steps BackgammonServerMessages::processAcceptDoubleStakes(const Message& m,
                                                          const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    // Balance and cube go out before CURRENT_PLAYER is checked, so they still reach the movie when
    // the rest of the message is refused.
    balanceStep(out, m, state);
    if (const Argument* d = m.findArgument(N::DOUBLE_STAKES)) {
        text(out, "game state double " + BN::getColourForDoublePosition(d->getValue3()) + "," +
                      orNull(d->getValue1()) + "," + orNull(d->getValue2()));
    }
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (!cp) {
        malformed(m, "CURRENT_PLAYER");
        return out;
    }
    text(out, currentPlayerMsg(*cp));
    // An open beaver question takes the place of the roll; the actions are offered only when there
    // is none.
    if (const Argument* b = m.findArgument(N::BEAVER_ACCEPT_REQUIRED)) {
        text(out, isTurnOf(state, b->getValue2()) ? "game state acceptBeaver"
                                                  : "game state waitingForAcceptBeaver");
    } else if (isTurnOf(state, cp->getValue1())) {
        // The cube has just been taken: no second double this turn.
        text(out, BN::getAvailableActions(true, false, false, false, isTrue(cp, 5)));
    }
    return out;
}

Steps BackgammonServerMessages::processRejectDouble(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    // A message without WINNER is accepted quietly with no steps, so the absence is tested here
    // before endOfGame would log it.
    if (m.findArgument(N::WINNER)) endOfGame(out, m, state, "1", false);
    return out;
}

Steps BackgammonServerMessages::processResign(const Message& m, const BackgammonTableState& state) {
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (refused(m)) {
        out = handleGameActionFailure(m);
        // A refused resignation leaves the turn as it was, so after the failure steps the player
        // at turn is offered the roll form again.
        if (cp) rollForm(out, state, *cp);
        return out;
    }
    // A winner in the message means the game is over at once and nobody has to accept, so this
    // comes before the question.
    if (m.findArgument(N::WINNER)) {
        endOfGame(out, m, state, "1", false);
        return out;
    }
    if (!cp) {
        malformed(m, "CURRENT_PLAYER");
        return out;
    }
    text(out, currentPlayerMsg(*cp));
    const Argument* kind = m.findArgument(N::RESIGN_TYPE);
    if (isTurnOf(state, cp->getValue1()))
        text(out, getAcceptResignMsg(kind ? kind->getCode2() : std::nullopt));
    else
        text(out, "game state waitingForAcceptResign");
    return out;
}

Steps BackgammonServerMessages::processAcceptResign(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    // A missing WINNER is logged by endOfGame and leaves the list empty.
    endOfGame(out, m, state, "1", false);
    return out;
}

Steps BackgammonServerMessages::processRejectResign(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (!cp) {
        malformed(m, "CURRENT_PLAYER");
        return out;
    }
    // The announcement is left out of a response, which answers this client's own request; both
    // kinds of message then resume the turn.
    if (!isResponse(m)) text(out, "game state resignRejected");
    text(out, currentPlayerMsg(*cp));
    rollForm(out, state, *cp);
    return out;
}

Steps BackgammonServerMessages::processRematch(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    balanceStep(out, m, state);
    // The "1" marks a rematch question, where a join sends "0".
    if (m.findArgument(N::ACCEPT_REQUIRED)) text(out, "game state acceptRequired 1");
    return out;
}

Steps BackgammonServerMessages::processChangeStakes(const Message& m, const BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    balanceStep(out, m, state);
    return out;
}

Steps BackgammonServerMessages::processAcceptStakes(const Message& m, BackgammonTableState& state) {
    if (refused(m)) return handleGameActionFailure(m);
    Steps out;
    balanceStep(out, m, state);
    if (const Argument* board = m.findArgument(N::TABLE_STATUS)) {
        tableStatus(out, *board);
        // Kept for the same reason as in a join: if someone leaves before the game starts, this
        // board is drawn again.
        state.tableStatus = *board;
    }
    text(out, "game state gameStarting");
    text(out, "game state clearScores");
    return out;
}

Steps BackgammonServerMessages::processGlobalTimer(const Message& m) {
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (!cp) {
        malformed(m, "CURRENT_PLAYER");
        return out;
    }
    text(out,
         "game state startGlobalTimerCountdown " + colour(cp->getValue1()) + "," + orNull(cp->getValue3()));
    return out;
}

Steps BackgammonServerMessages::processTimeout(const Message& m, const BackgammonTableState& state) {
    Steps out;
    // Passing true ends the match whatever else the message holds, so the next-game flag is "0"
    // and a seated player's cashier is removed.
    endOfGame(out, m, state, "1", true);
    return out;
}

Steps BackgammonServerMessages::processPlayerDisconnected(const Message& m) {
    Steps out;
    const Argument* d = m.findArgument(N::PLAYER_TIMER_DISCONNECTED);
    if (!d) {
        malformed(m, "PLAYER_TIMER_DISCONNECTED");
        return out;
    }
    text(out, "game state playerDisconnected " + colour(d->getValue1()) + "," + orNull(d->getValue2()));
    return out;
}

Steps BackgammonServerMessages::processPlayerReconnected(const Message& m) {
    Steps out;
    const Argument* cp = m.findArgument(N::CURRENT_PLAYER);
    if (!cp) {
        malformed(m, "CURRENT_PLAYER");
        return out;
    }
    text(out, currentPlayerMsg(*cp));
    return out;
}

Steps BackgammonServerMessages::processChat(const Message& m) {
    Steps out;
    const Argument* result = m.findArgument(N::RESULT);
    // A failed chat shows nothing and is not logged; a missing RESULT counts as success.
    if (result && result->getCode1() != C::SUCCESS) return out;
    const Argument* nick = m.findArgument(N::NICK_NAME);
    if (!nick) {
        malformed(m, "NICK_NAME");
        return out;
    }
    // An administrator is shown under a name from the language texts, not the nickname. A nickname
    // without a value becomes an empty author, and the line is still shown.
    const std::string author =
        nick->getCode1() == C::ADMIN ? LanguageMgr::text("00281") : nick->getValue1().value_or("");
    const Argument* line = m.findArgument(N::CHAT_TEXT);
    // The movie reads the line between two "%" and the author up to the first ",".
    std::string shownAuthor = PokerFlashPanel::movieText(author);
    // A comma in the name would end the author early and push the rest into the line, so "a,b" is
    // shown as "a b".
    for (char& c : shownAuthor)
        if (c == ',') c = ' ';
    // The line may keep its commas because it is the last part. A missing CHAT_TEXT is sent as an
    // empty line, "%%".
    text(out, "game state chat " + BN::lastField(shownAuthor) + ",%" +
                  BN::lastField(
                      PokerFlashPanel::movieText(line ? line->getValue1().value_or("") : std::string())) +
                  "%");
    return out;
}

Steps BackgammonServerMessages::handleGameActionFailure(const Message& m) {
    Steps out;
    const Argument* result = m.findArgument(N::RESULT);
    const Argument* reason = m.findArgument(N::REASON);
    // The guard is repeated here although callers have tested refused, because that test does not
    // look for REASON. A refusal without one gives no steps.
    if (!isResponse(m) || !result || result->getCode1() == C::SUCCESS || !reason) return out;
    const auto code = reason->getCode1();
    if (code == C::CLIENT_NOT_JOINED) {
        step(out, K::REJOIN);
    } else if (code == C::SHUTDOWN || code == C::GAME_NOT_EXIST) {
        step(out, K::GAME_SHUTDOWN);
    } else if (code == C::INVALID_ACTION) {
        // An invalid action suggests the client's picture of the table differs from the server's,
        // so a player update is requested in place of a message.
        step(out, K::UPDATE_PLAYER);
    } else if (code == C::OUT_OF_TURN_ACTION || code == C::CLIENT_NOT_PLAYER) {
        // The server has already put it right; nothing for the player to do.
    } else if (code == C::INVALID_MOVE) {
        step(out, K::MESSAGE_BOX, "00043");
    } else {
        // Any reason not named above ends in this general box, so a new code from the server still
        // tells the player something.
        step(out, K::MESSAGE_BOX, "00042");
    }
    return out;
}

}  // namespace gaming::client
