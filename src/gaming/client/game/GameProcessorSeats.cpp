// Seats the server holds for the player: reservations, quick start's search for a seat, the
// waiting lists and the offer of a seat that came free.

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

constexpr const char* NO_WINDOW_LOG = "Unable to find active window to display notification on";

}  // namespace

// Tells apart the two passes a SEAT_RESERVED message can make through handleSeatReserved. Without
// the mark, or with a mark whose code is not TRUE, it still has to be queued with the reservation
// manager; with it, the seat may be shown to the player.
bool GameProcessor::isOfferedSeat(const Message& message) {
    if (message.getFunctionName() != FunctionNameEnum::SEAT_RESERVED) return false;
    const Argument* mark = message.findArgument(N::FROM_SEAT_RESERVATION_MGR);
    return mark && mark->getCode1() == C::TRUE;
}

// A marked message goes on to the player through displaySeatAvailable, while an unmarked one is
// only handed to the manager's queue. The mark is what stops an offer from being queued over and
// over.
void GameProcessor::handleSeatReserved(const std::shared_ptr<Message>& message) {
    if (isOfferedSeat(*message)) {
        if (auto lobby = lobbyActions()) {
            // The table leaves the waiting list before the player has answered, so declining the
            // seat does not put the entry back.
            lobby->leaveWaitingList(message->getInstanceId());
            lobby->refreshMyGames();
        }
        displaySeatAvailable(message);
    } else if (auto reservations = SeatReservationMgr::getInstance()) {
        reservations->queueSeatReservedMsg(message);
    } else {
        LogMgr::writeToLog("No seat reservation manager for the seat at Instance Id " +
                           std::to_string(message->getInstanceId()));
    }
}

// Handles the answer to a reservation in one of two ways. If it belongs to the candidate that
// quick start is waiting for, it joins the table, ends the search or asks for the next candidate.
// Any other answer is an ordinary reservation, which is queued like a reserved seat on success and
// dropped here on failure.
void GameProcessor::handleReserve(const std::shared_ptr<Message>& message) {
    const Argument* result = message->findArgument(N::RESULT);
    // An answer without a result changes nothing, so a running quick start keeps its candidate and
    // any wait already set for it.
    if (!result) return;
    const Argument* reason = message->findArgument(N::REASON);
    const bool success = result->getCode1() == C::SUCCESS;

    // This test has to come before the message is renamed below, because isQuickStartAnswer
    // accepts only the function name RESERVE.
    if (!isQuickStartAnswer(*message)) {
        if (!success) return;
        // An ordinary reservation: the player decides through the reservation manager.
        message->getFunction()->setName(FunctionNameEnum::SEAT_RESERVED);
        if (auto reservations = SeatReservationMgr::getInstance())
            reservations->queueSeatReservedMsg(message);
        return;
    }

    if (success) {
        // Ending the search first clears the list and cancels the wait, so no timeout box can
        // follow the join. It also comes before the seat check, so a success that names no seat
        // still ends the quick start.
        endQuickStart();
        const Argument* seat = message->findArgument(N::SEAT);
        if (!seat) return;
        const auto [windowMode, layoutMode] = currentModes();
        std::optional<std::string> viewType;
        if (auto options = hub ? hub->getOptionsData() : nullptr)
            viewType = options->getDefaultPokerViewType();
        // One argument carries both numbers: its fourth value is the game type id and its first
        // value the seat, the same layout that showSeatOffer reads.
        joinGame(message->getInstanceId(), message->getServerId(), GameType::fromID(intValue(seat, 4)),
                 viewType, intValue(seat), windowMode, layoutMode);
        return;
    }

    // A missing reason gives an empty code, which matches none of the cases below and therefore
    // moves on to the next candidate.
    const std::optional<C> code = reason ? reason->getCode1() : std::nullopt;
    if (code == C::NOT_ELIGIBLE || code == C::EMAIL_VERIFICATION_REQUIRED ||
        code == C::REAL_MONEY_FIELDS_MISSING || code == C::GAME_TYPE_RESTRICTION) {
        // The player cannot sit at any of the candidates: one box ends it.
        endQuickStart();
        // Only this case passes a listener and a callback. When the box is answered, buttonPressed
        // recognises the callback and opens the cashier.
        if (code == C::REAL_MONEY_FIELDS_MISSING) {
            LogMgr::displayError(lobbyWindow(), shared_from_this(), text("00290"),
                                 CALLBACK_CASHIER_USER_DETAILS, text("00291"));
        } else {
            LogMgr::displayError(nullptr, nullptr, text("00290"),
                                 GameMessageUtils::formatReserveResponse(code));
        }
        return;
    }

    // Try the next candidate at which the player does not sit already.
    std::optional<RandomGameData> next;
    {
        auto lobby = lobbyActions();
        std::lock_guard lock(quickStartLock);
        // The front entry is the seat just refused, since isQuickStartAnswer matched the message
        // against it. The list is checked again because the lock was released in between. With
        // candidates A, B and C, a refusal at A while the player already sits at B leaves C at the
        // front.
        if (randomGamesList && !randomGamesList->empty()) randomGamesList->erase(randomGamesList->begin());
        while (randomGamesList && !randomGamesList->empty() && lobby &&
               lobby->isGamePlaying(randomGamesList->front().id))
            randomGamesList->erase(randomGamesList->begin());
        // The candidate is copied out for use after the lock is released, but it also stays at the
        // front, because that is where isQuickStartAnswer and awaitQuickStartAnswer look for it.
        if (randomGamesList && !randomGamesList->empty()) next = randomGamesList->front();
    }
    if (next) {
        reserveSeat(next->id, next->serverId, -1, std::nullopt);
    } else {
        // endQuickStart takes quickStartLock itself, so it is called only after the block above
        // has released it.
        endQuickStart();
        LogMgr::displayMessage(nullptr, nullptr, text("00290"), text("00292"));
    }
}

// Clears the list, the active flag and the timer under one lock, so that a holder of the lock
// never sees them half reset. Calling it with no quick start running does no harm beyond raising
// the generation.
void GameProcessor::endQuickStart() {
    std::lock_guard lock(quickStartLock);
    randomGamesList.reset();
    quickStartActive.store(false);
    // Cancelling the timer cannot withdraw a timeout that has already been passed to execute. The
    // new generation makes onQuickStartUnanswered ignore such a late one.
    ++quickStartGeneration;
    if (quickStartTimer) quickStartTimer->cancel();
    quickStartTimer.reset();
}

// The atomic flag turns away most messages without taking the lock. After that, both the instance
// id and the server id must match the front candidate, so the same instance id on another server
// counts as an ordinary reservation.
bool GameProcessor::isQuickStartAnswer(const Message& message) const {
    if (!quickStartActive.load() || message.getFunctionName() != FunctionNameEnum::RESERVE) return false;
    std::lock_guard lock(quickStartLock);
    return randomGamesList && !randomGamesList->empty() &&
           randomGamesList->front().id == message.getInstanceId() &&
           randomGamesList->front().serverId == message.getServerId();
}

// Starts the wait for the candidate being asked for, replacing any earlier wait. Nothing is set
// unless the ids are those of the front entry, so a seat reserved elsewhere during a quick start
// cannot restart its clock.
void GameProcessor::awaitQuickStartAnswer(int64_t instanceId, int32_t serverId) {
    if (!quickStartActive.load()) return;
    std::lock_guard lock(quickStartLock);
    if (!randomGamesList || randomGamesList->empty() || randomGamesList->front().id != instanceId ||
        randomGamesList->front().serverId != serverId)
        return;
    // The number ties the timeout to this one request. If it becomes 5 here and the next candidate
    // raises it to 6, the timeout holding 5 no longer matches and does nothing.
    const uint64_t generation = ++quickStartGeneration;
    if (quickStartTimer) quickStartTimer->cancel();
    // A weak pointer keeps a pending wait from prolonging the processor's life; if the processor
    // is gone when the timer fires, nothing happens.
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    try {
        // The timer's callback only passes the work on to execute, so the quick start is not ended
        // inside the callback itself. The pointer is locked again in the second step, as the
        // processor may go away between the two.
        quickStartTimer = Timer::getInstance().scheduleTimer(
            quickStartAnswerWaitMs.load(),
            ClientRunnable::make("GameProcessor quickStartWait", [weak, generation] {
                if (auto self = weak.lock())
                    self->execute(
                        ClientRunnable::make("GameProcessor quickStartUnanswered", [weak, generation] {
                            if (auto processor = weak.lock()) processor->onQuickStartUnanswered(generation);
                        }));
            }));
    } catch (const std::exception& e) {
        // The shared timer is gone once the lobby has been disposed: the client is closing.
        LogMgr::writeToLog(e);
    }
}

// Ends the whole quick start when an answer stays out, rather than trying the next candidate as a
// refusal does.
void GameProcessor::onQuickStartUnanswered(uint64_t generation) {
    {
        // The lock covers only this check and is released at the end of the block, because
        // endQuickStart takes it again.
        std::lock_guard lock(quickStartLock);
        // Answered, ended or moved on to another seat since this wait was set.
        if (generation != quickStartGeneration || !quickStartActive.load()) return;
    }
    LogMgr::writeToLog("Quick start: no answer to the seat asked for; the quick start ends");
    endQuickStart();
    // A late answer that holds a seat is then offered as any reserved seat is.
    LogMgr::displayMessage(nullptr, nullptr, text("00290"), text("00292"));
}

// Replaces the candidates only; the active flag, the generation and a running timer stay as they
// are.
void GameProcessor::setRandomGamesList(std::optional<std::vector<RandomGameData>> list) {
    std::lock_guard lock(quickStartLock);
    randomGamesList = std::move(list);
}

// Returns a copy made under the lock, so the caller can go through it while answers change the
// real list.
std::optional<std::vector<RandomGameData>> GameProcessor::getRandomGamesList() const {
    std::lock_guard lock(quickStartLock);
    return randomGamesList;
}

// Puts the table on the player's waiting list from the details in the message. The name and the
// type are required; a missing limit becomes an empty text and a missing stake becomes zero.
void GameProcessor::handleUpdatePlayer(const Message& message) {
    const Argument* name = message.findArgument(N::GAME_NAME);
    const Argument* typeId = message.findArgument(N::GAME_TYPE_ID);
    if (!name || !typeId) return;
    const Argument* limit = message.findArgument(N::GAME_LIMIT_TYPE);
    const Argument* minStake = message.findArgument(N::MIN_STAKE);
    const Decimal stake = minStake && minStake->getValue1() ? CurrencyUtils::create(*minStake->getValue1())
                                                            : CurrencyUtils::ZERO;
    const std::string limitText = limit ? limit->getValue1().value_or("") : "";
    const bool realMoney = hasCode1(message.findArgument(N::REAL_MONEY), C::TRUE);
    const GameType* type = GameType::fromID(intValue(typeId));
    if (auto lobby = lobbyActions()) {
        lobby->joinWaitingList(message.getInstanceId(), message.getServerId(), type, name->getValue1(),
                               limitText, stake, realMoney);
        lobby->refreshMyGames();
    }
}

// Notes the answer with the waiting list manager, then either adds the table to the player's games
// or reports the refusal. A refusal is shown only for the primary table; for others it passes
// without a box.
void GameProcessor::displayAddedToWaitlist(const std::shared_ptr<Message>& message) {
    const int64_t instanceId = message->getInstanceId();
    auto waitingLists = WaitingListMgr::getInstance();
    // Read before the answer is noted: noting it forgets the table.
    const bool primary = waitingLists && waitingLists->isPrimaryInstanceId(instanceId);
    if (waitingLists) waitingLists->notifyAddToWaitlistResponseReceived(instanceId);

    const Argument* result = message->findArgument(N::RESULT);
    if (hasCode1(result, C::SUCCESS)) {
        const Argument* typeId = message->findArgument(N::GAME_TYPE_ID);
        const Argument* limit = message->findArgument(N::GAME_LIMIT_TYPE);
        const Argument* minStake = message->findArgument(N::MIN_STAKE);
        // A success that lacks one of these adds no entry and skips the refresh as well, whereas
        // one that lacks only the name still refreshes.
        if (!typeId || !limit || !minStake) return;
        auto lobby = lobbyActions();
        if (const Argument* name = message->findArgument(N::GAME_NAME)) {
            const int32_t id = intValue(typeId);
            const GameType* type = GameType::fromID(id);
            const Decimal stake = CurrencyUtils::create(minStake->getValue1().value_or(""));
            if (lobby)
                lobby->joinWaitingList(instanceId, message->getServerId(), type, name->getValue1(),
                                       limit->getValue1().value_or(""), stake,
                                       type && type->isRealMoneyGameTypeId(id));
        }
        if (lobby) lobby->refreshMyGames();
    } else if (primary) {
        const Argument* reason = message->findArgument(N::REASON);
        LogMgr::displayError(
            nullptr, nullptr, text("00141"),
            GameMessageUtils::formatAddToWaitList(reason ? reason->getCode1() : std::nullopt));
    }
}

// The manager is told of the answer first, then the entry goes from the player's games. The result
// is not looked at, so the entry is removed whatever the message says.
void GameProcessor::displayRemovedFromWaitlist(const std::shared_ptr<Message>& message) {
    if (auto waitingLists = WaitingListMgr::getInstance())
        waitingLists->notifyRemoveFromWaitlistResponseReceived(message->getInstanceId());
    if (auto lobby = lobbyActions()) {
        lobby->leaveWaitingList(message->getInstanceId());
        lobby->refreshMyGames();
    }
}

// The box is opened in a separate task, so the caller does not wait for the player. The task
// shares ownership of the message, which keeps it alive until then, but holds the processor only
// weakly.
void GameProcessor::displaySeatAvailable(const std::shared_ptr<Message>& message) {
    if (!message) return;
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    GameClient::runAsAsync("LogMgr SeatReservedWindow", [weak, message] {
        if (auto self = weak.lock()) self->showSeatOffer(*message);
    });
}

// Builds the callback, asks the player and passes the answer to the lobby. With instance 812,
// server 3, type 17, no view type and seat 4, the fields after the prefix read "812,3,17,,4"; an
// empty field keeps its comma, so the later ones do not shift.
void GameProcessor::showSeatOffer(const Message& message) {
    try {
        const Argument* seat = message.findArgument(N::SEAT);
        // The numbers are written back in decimal: the answer's callback is read as fields
        // split at commas, and a server text must not add fields of its own.
        const std::string seatNumber = std::to_string(intValue(seat));
        const std::string gameName = seat ? seat->getValue2().value_or("") : "";
        const std::string typeIdText = seat ? seat->getValue4().value_or("") : "";
        const std::string typeId =
            typeIdText.empty() ? "" : std::to_string(NumberUtils::parseInt(typeIdText));
        const Argument* limit = message.findArgument(N::GAME_LIMIT_TYPE);
        const Argument* minStake = message.findArgument(N::MIN_STAKE);
        std::optional<Decimal> stake;
        if (minStake) stake = CurrencyUtils::create(minStake->getValue1());
        const bool realMoney = hasCode1(message.findArgument(N::REAL_MONEY), C::TRUE);
        std::string viewType;
        if (auto options = hub ? hub->getOptionsData() : nullptr)
            viewType = options->getDefaultPokerViewType().value_or("");
        const std::string callBack = CALLBACK_WAITLIST_NOTIFY + std::to_string(message.getInstanceId()) +
                                     "," + std::to_string(message.getServerId()) + "," + typeId + "," +
                                     viewType + "," + seatNumber;

        auto windows = WindowMgr::getInstance();
        auto active = windows ? windows->getActiveWindow() : nullptr;
        if (!active) {
            if (LogMgr::getShowMessages()) LogMgr::writeToLog(NO_WINDOW_LOG);
            declineSeatOffer(message);
            return;
        }
        active->signalActive();
        // An empty type id cannot be parsed, so the lookup is then made with 0.
        const GameType* type = GameType::fromID(NumberUtils::tryParseInt(typeId).value_or(0));
        NotificationResponseListenerData answer =
            SeatReservedWindow::prompt(active->getShell(), callBack, gameName, type,
                                       limit ? limit->getValue1().value_or("") : "", stake, realMoney);
        auto lobby = hub ? hub->getLobby() : nullptr;
        // The lobby is what acts on the answer, so without one even an accepted seat is given
        // back.
        if (!lobby) return declineSeatOffer(message);
        lobby->buttonPressed(answer);
    } catch (...) {
        LogMgr::writeToLog("Error occurred opening notification window");
        LogMgr::writeToLog(std::current_exception());
        declineSeatOffer(message);
    }
}

void GameProcessor::declineSeatOffer(const Message& message) {
    // The player could not be asked: the seat is given back so that the next offer is not held
    // back behind an answer that will never come.
    unreserveSeat(message.getInstanceId(), message.getServerId());
    if (auto seats = SeatReservationMgr::getInstance())
        seats->notifySeatReservedMsgProcessed(message.getInstanceId(), false, false);
}

// Receives the answer to the box that handleReserve shows for missing real money details, and
// ignores any other callback.
void GameProcessor::buttonPressed(NotificationResponseListenerData& data) {
    if (data.getCallBack() != CALLBACK_CASHIER_USER_DETAILS) return;
    if (auto windows = WindowMgr::getInstance())
        windows->displayCashier(std::string(CASHIER_USER_DETAILS_COMMAND));
}

}  // namespace gaming::client
