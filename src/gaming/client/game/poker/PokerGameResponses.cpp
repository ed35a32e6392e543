/*
 * Turns a server answer or notice whose result is not a success into a PokerRefusal, without
 * carrying out anything itself. The decision first drops messages that are no refusal, then reads
 * function and reason once and walks a chain of cases, returning at the first that fits, so the
 * order of the cases is part of the rules. Box texts come from GameMessageUtils and movie commands
 * from PokerTableMessages. Nothing is kept between calls. The title callback stands apart from
 * this: it can be run later without keeping the window alive.
 */
#include "gaming/client/game/poker/PokerGameResponses.h"

#include <initializer_list>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/messaging/WireEnum.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using TM = PokerTableMessages;
using View = std::optional<std::string_view>;

View wire(std::optional<C> code) {
    return code ? View(getValue(*code)) : std::nullopt;
}

// The view borrows the caller's string, so the optional passed in must outlive the use of the
// result.
View view(const std::optional<std::string>& text) {
    return text ? View(*text) : std::nullopt;
}

// A missing code matches no list, so a reason argument without a code falls through to the general
// cases.
bool isOneOf(std::optional<C> code, std::initializer_list<C> codes) {
    if (!code) return false;
    for (C c : codes)
        if (*code == c) return true;
    return false;
}

}  // namespace

std::optional<PokerRefusal> PokerGameResponses::decide(const Message& m, bool bettingFunction,
                                                       bool tableStarted) {
    const Argument* result = FlashPanel::getArgument(m, N::RESULT);
    // A result argument that carries no code is not equal to SUCCESS, so it counts as a refusal.
    if (!result || result->getCode1() == C::SUCCESS) return std::nullopt;
    const auto type = m.getType();
    if (type != MessageTypeEnum::NOTIFY && type != MessageTypeEnum::RESPONSE) return std::nullopt;

    const auto f = m.getFunctionName();
    const View function = f ? View(getValue(*f)) : std::nullopt;
    const Argument* reasonArg = FlashPanel::getArgument(m, N::REASON);
    const std::optional<C> reason = reasonArg ? reasonArg->getCode1() : std::nullopt;
    const std::optional<std::string> reasonText = reasonArg ? reasonArg->getValue1() : std::nullopt;

    PokerRefusal r;
    // The helpers below capture by reference and append to r.commands when called, so the place of
    // each call fixes the order of the movie's commands.
    auto errorWithReason = [&] { r.commands.push_back(TM::getGameErrorMsg(function, wire(reason))); };
    auto errorWithResult = [&] {
        // Without a reason the result code itself is what the movie is told.
        r.commands.push_back(TM::getGameErrorMsg(function, wire(result->getCode1())));
    };
    auto seat = [&]() -> std::optional<std::string> {
        const Argument* s = FlashPanel::getArgument(m, N::SEAT);
        return s ? s->getValue1() : std::nullopt;
    };
    // The table's own join is refused before its movie started: nothing will ever show it, so
    // it is closed rather than left filed and counted among the open games.
    auto closeUnstartedJoin = [&] {
        if (f == F::JOIN_GAME && !tableStarted) r.dispose = true;
    };

    // A notice gets special treatment for a deposit alone. A join notice with reason SHUTDOWN, for
    // example, yields the general box and an error command, but neither dispose nor clearJoining.
    if (type == MessageTypeEnum::NOTIFY) {
        if (reasonArg && f == F::DEPOSIT) {
            r.box = GameMessageUtils::formatDepositResponse(reason);
            errorWithReason();
            r.pendingDeposit = true;
        } else if (reasonArg) {
            r.box = GameMessageUtils::formatInvalidGameServerResponse(reason, view(reasonText));
            errorWithReason();
        } else {
            r.box = GameMessageUtils::formatInvalidGameServerResponse(std::nullopt, std::nullopt);
            errorWithResult();
        }
        return r;
    }

    if (!reasonArg) {
        r.box = GameMessageUtils::formatInvalidGameServerResponse(std::nullopt, std::nullopt);
        errorWithResult();
        // Set for whatever function was refused, while the call below closes the table just for a
        // join.
        r.clearJoining = true;
        closeUnstartedJoin();
        return r;
    }

    if (f == F::JOIN_GAME) {
        // The player is at the table already, so this is repaired silently: no box, no command,
        // and clearJoining stays false.
        if (isOneOf(reason, {C::ALREADY_WATCHING, C::ALREADY_PLAYING, C::ALREADY_RESERVED})) {
            r.snapshot = true;
        } else if (reason == C::TRANSFER) {
            const Argument* id = FlashPanel::getArgument(m, N::INSTANCE_ID);
            const Argument* server = FlashPanel::getArgument(m, N::SERVER_ID);
            // Set even when the message lacks one or both ids, so whoever carries out the transfer
            // has to cope with a missing newInstanceId or newServerId.
            r.transfer = true;
            r.newInstanceId = id ? id->getValue1() : std::nullopt;
            r.newServerId = server ? server->getValue1() : std::nullopt;
        } else if (reason == C::SHUTDOWN_PENDING) {
            // Unlike the reasons in the next case, a pending shutdown leaves a started table open;
            // it is closed just when its movie has not started.
            r.box = GameMessageUtils::formatJoinGameResponse(reason);
            r.clearJoining = true;
            closeUnstartedJoin();
        } else if (isOneOf(reason, {C::SHUTDOWN, C::GAME_NOT_EXIST, C::INCORRECT_PASSWORD,
                                    C::GAME_TYPE_RESTRICTION, C::PASSWORD_INCORRECT})) {
            // These reasons close the table whether or not its movie has started.
            r.dispose = true;
            r.box = GameMessageUtils::formatJoinGameResponse(reason);
            r.clearJoining = true;
        } else {
            // The error goes in first and the buy-in command after it: INSUFFICIENT_FUNDS with
            // seat "3" gives the error, then the buy-in for seat 3. Without a seat in the message
            // there is the error alone.
            errorWithReason();
            r.box = GameMessageUtils::formatJoinGameResponse(reason);
            const auto s = seat();
            if (s && isOneOf(reason, {C::INSUFFICIENT_FUNDS, C::NOT_PREVIOUS_BALANCE, C::AMOUNT_TOO_LOW,
                                      C::AMOUNT_TOO_HIGH}))
                r.commands.push_back(TM::getDisplayBuyInMsg(view(s)));
            r.clearJoining = true;
            closeUnstartedJoin();
        }
        return r;
    }
    // Must come before the general cases below, which would show the player a box for something
    // the rejoin repairs.
    if (f == F::UPDATE_PLAYER && reason == C::CLIENT_NOT_JOINED) {
        r.rejoinAsWatcher = true;
        return r;
    }
    if (f == F::UPDATE_PLAYER && isOneOf(reason, {C::SHUTDOWN, C::GAME_NOT_EXIST})) {
        r.dispose = true;
        r.box = GameMessageUtils::formatJoinGameResponse(reason);
        r.clearJoining = true;
        return r;
    }
    if (f == F::DEPOSIT) {
        r.box = GameMessageUtils::formatDepositResponse(reason);
        errorWithReason();
        // Set in both the notice and the answer case, so a refused deposit is followed up the same
        // way however the server reports it.
        r.pendingDeposit = true;
        return r;
    }
    if (f == F::REBUY || f == F::ADDON) {
        r.box = f == F::REBUY ? GameMessageUtils::formatRebuyResponse(reason)
                              : GameMessageUtils::formatAddonResponse(reason);
        errorWithReason();
        return r;
    }
    if (f == F::UNRESERVE) {
        // No box here: the movie is told, the player is not interrupted.
        errorWithReason();
        return r;
    }
    if (f == F::RESERVE) {
        if (isOneOf(reason, {C::ALREADY_PLAYING, C::ALREADY_RESERVED})) {
            // As with a join, being there already calls for a snapshot rather than an error, and
            // the seat is not freed.
            r.snapshot = true;
            return r;
        }
        // The movie frees the seat it showed as taken, unless another player holds it now.
        if (const auto s = seat(); s && reason != C::POSITION_UNAVAILABLE)
            r.commands.push_back(TM::getGameSeatUnreservedMsg(*s));
        // By now the command that frees the seat, if there is one, is already in the list, so the
        // movie gets it before the error. With seat "4", POSITION_UNAVAILABLE sends the error
        // alone, while another reason frees seat 4 first.
        r.box = GameMessageUtils::formatReserveResponse(reason);
        errorWithReason();
        return r;
    }
    // Has to stand before the silent case further down: INVALID_ACTION on a bet is reported here
    // and the actions are offered again, but on another function it is passed over. A bet out of
    // turn skips this block and ends up silent.
    if (bettingFunction && reason != C::OUT_OF_TURN_ACTION) {
        r.box = GameMessageUtils::formatInvalidGameServerResponse(reason, view(reasonText));
        errorWithReason();
        // The player can act again on what was offered.
        if (const Argument* actions = FlashPanel::getArgument(m, N::ACTIONS))
            r.commands.push_back(TM::getGameUpdateActionsMsg(
                wire(actions->getCode1()), view(actions->getValue2()), view(actions->getValue3()),
                view(actions->getValue4()), view(actions->getValue5()), false));
        return r;
    }
    // The server's next status brings the table back in line: not worth a word to the player.
    if (isOneOf(reason, {C::OUT_OF_TURN_ACTION, C::INVALID_ACTION})) return r;
    // Reached by the reasons no case above claimed, including one without a code. The silent
    // return just before it yields an empty refusal, not nullopt, so the caller can still tell it
    // from a success.
    r.box = GameMessageUtils::formatInvalidGameServerResponse(reason, view(reasonText));
    errorWithReason();
    return r;
}

// The window is looked up now, not when the callback runs, so the callback does not refer to the
// panel and may outlive it.
std::function<void()> PokerGameResponses::titleRedraw(const FlashPanel& panel) {
    // Held weakly: the window may be closed before the title is drawn.
    return [weak = std::weak_ptr<FlashWindow>(panel.lockWindow())] {
        // The locked pointer keeps the window alive for the length of the call. A window that is
        // gone, or is no GameWindow, makes the cast give null and nothing happens.
        if (auto window = std::dynamic_pointer_cast<GameWindow>(weak.lock())) window->updateClientTitle();
    };
}

}  // namespace gaming::client
