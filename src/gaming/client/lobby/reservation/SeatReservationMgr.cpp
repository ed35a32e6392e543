/*
 * Passes reserved seats through a first-in, first-out queue on one worker thread, which offers a
 * seat, blocks until its answer arrives and only then takes the next. Other threads feed it
 * through queueSeatReservedMsg and notifySeatReservedMsgProcessed. Two locks split the worker's
 * state: queueLock guards the waiting messages, answerLock the seat on offer and the two
 * waiting-list choices, and no method here holds both at once. The peers are called with neither
 * held, so a peer may call back into the manager.
 */
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

using N = ArgumentNameEnum;

// Picks the three stakes arguments out by name. One that is absent or has no value stays empty,
// which matches treats as unknown; if a name occurs twice, the later value wins.
SeatReservationMgr::GameStakesDetail SeatReservationMgr::GameStakesDetail::of(const Message& message) {
    GameStakesDetail detail;
    const Function* function = message.getFunction();
    if (!function) return detail;
    for (const Argument& argument : function->getArgument()) {
        if (argument.getName() == N::GAME_TYPE_ID)
            detail.gameType = argument.getValue1().value_or("");
        else if (argument.getName() == N::GAME_LIMIT_TYPE)
            detail.gameLimitType = argument.getValue1().value_or("");
        else if (argument.getName() == N::MIN_STAKE)
            detail.minBet = argument.getValue1().value_or("");
    }
    return detail;
}

bool SeatReservationMgr::GameStakesDetail::matches(const GameStakesDetail& other) const {
    if (gameType.empty() || gameLimitType.empty() || minBet.empty() || other.gameType.empty() ||
        other.gameLimitType.empty() || other.minBet.empty())
        return false;
    if (gameType != other.gameType || gameLimitType != other.gameLimitType) return false;
    // The same amount may be written "0.5" or "0.50": compare cents.
    try {
        return CurrencyUtils::create(minBet).unscaledValue() ==
               CurrencyUtils::create(other.minBet).unscaledValue();
    } catch (const std::exception&) {
        // An amount that cannot be turned into currency counts as no match, so prune leaves that
        // reservation in the queue.
        return false;
    }
}

// Fills in just the peers left empty, so a caller can replace one and keep the defaults for the
// rest. The defaults look up the game processor and the waiting-list manager at each call, so
// those may be created later than this object.
SeatReservationMgr::SeatReservationMgr(GameClient* hub, Peers given)
    : ClientThread("SeatReservationMgr", hub), peers(std::move(given)) {
    if (!peers.offer)
        peers.offer = [](std::shared_ptr<Message> message) {
            // An offer nobody takes would never be answered: the caller gives the seat back.
            auto games = GameProcessor::getInstance();
            // The exception reaches the handler around the offer in run, which unreserves the seat
            // and goes on to the next.
            if (!games || !games->offerReservedSeat(message))
                throw std::runtime_error("No game processor took the seat at Instance Id " +
                                         std::to_string(message->getInstanceId()));
        };
    if (!peers.unreserve)
        peers.unreserve = [](int64_t instanceId, int32_t serverId) {
            if (auto games = GameProcessor::getInstance()) games->unreserveSeat(instanceId, serverId);
        };
    if (!peers.isMaxGamesOpen) peers.isMaxGamesOpen = [hub] { return hub && hub->isMaxGamesOpen(); };
    if (!peers.waitlistAddAnswered)
        peers.waitlistAddAnswered = [](int64_t instanceId) {
            if (auto waiting = WaitingListMgr::getInstance())
                waiting->notifyAddToWaitlistResponseReceived(instanceId);
        };
}

void SeatReservationMgr::init(GameClient* hub) {
    std::shared_ptr<SeatReservationMgr> created;
    {
        // Test and assignment share one lock, so two callers at once cannot create two managers.
        // The worker is started after the lock is released.
        std::lock_guard g(instanceLock);
        if (instance) return;
        instance = created = std::make_shared<SeatReservationMgr>(hub);
    }
    created->start();
}

std::shared_ptr<SeatReservationMgr> SeatReservationMgr::getInstance() {
    std::lock_guard g(instanceLock);
    return instance;
}

void SeatReservationMgr::resetForTests() {
    std::shared_ptr<SeatReservationMgr> old;
    {
        // The instance is taken out under the lock but joined outside it: a worker calling
        // getInstance while it finishes would otherwise block on the lock until the join timed
        // out.
        std::lock_guard g(instanceLock);
        old.swap(instance);
    }
    if (!old) return;
    old->shutdown();
    old->join(std::chrono::seconds(10));
}

void SeatReservationMgr::shutdown() {
    // The flag goes up before the interrupt, because a worker woken from an empty queue gets a
    // null message and returns to the loop test, which must already see it.
    ClientThread::shutdown.store(true);
    interrupt();
}

// The waiting-list notice goes out before the limit is looked at, so it is sent even for a seat
// handed straight back. The limit is tested on arrival only; run does not test it again before the
// offer.
void SeatReservationMgr::queueSeatReservedMsg(std::shared_ptr<Message> message) {
    if (!message) return;
    if (const Function* function = message->getFunction()) {
        for (const Argument& argument : function->getArgument())
            if (argument.getName() == N::RESERVED_DURING_WAITLIST_OPERATION &&
                argument.getCode1() == ArgumentCodeEnum::TRUE)
                peers.waitlistAddAnswered(message->getInstanceId());
    }
    if (peers.isMaxGamesOpen()) {
        peers.unreserve(message->getInstanceId(), message->getServerId());
        return;
    }
    {
        std::lock_guard g(queueLock);
        queue.push_back(std::move(message));
    }
    queueChanged.notify_all();
}

std::size_t SeatReservationMgr::queuedReservations() const {
    std::lock_guard g(queueLock);
    return queue.size();
}

void SeatReservationMgr::notifySeatReservedMsgProcessed(std::optional<int64_t> instanceId, bool removeAll,
                                                        bool removeAtThisStake) {
    {
        std::lock_guard g(answerLock);
        // With 42 on offer, an answer for 41 is logged and dropped, and so is a second answer for
        // 42, while one without an id passes. With nothing on offer, all are dropped.
        if (!offered || (instanceId && *offered != *instanceId) || answered) {
            LogMgr::writeToLog("Seat answer for Instance Id " +
                               (instanceId ? std::to_string(*instanceId) : std::string("(unreadable)")) +
                               " matches no seat before the player");
            return;
        }
        removeFromAllWaitlists = removeAll;
        removeFromWaitlistsAtThisStake = removeAtThisStake;
        answered = true;
    }
    answeredChanged.notify_all();
}

std::shared_ptr<Message> SeatReservationMgr::getNextSeatReservedMsg() {
    std::unique_lock lock(queueLock);
    // The wait returns the predicate's value, so null comes back only when it is interrupted with
    // the queue empty; a message already queued is still delivered.
    if (!queueChanged.wait(lock, ThreadInterrupt::current(), [this] { return !queue.empty(); }))
        return nullptr;
    std::shared_ptr<Message> message = std::move(queue.front());
    queue.pop_front();
    return message;
}

void SeatReservationMgr::prune(const Message& answeredMessage) {
    bool all = false;
    bool atStake = false;
    {
        // The choices cannot change under this method: run has cleared the offer, and answers are
        // refused until the next one is set.
        std::lock_guard g(answerLock);
        all = removeFromAllWaitlists;
        atStake = removeFromWaitlistsAtThisStake;
    }
    if (!all && !atStake) return;
    const GameStakesDetail stakes = GameStakesDetail::of(answeredMessage);
    std::vector<std::shared_ptr<Message>> released;
    {
        std::lock_guard g(queueLock);
        for (auto it = queue.begin(); it != queue.end();) {
            // Leaving all lists skips the comparison, so reservations with incomplete stakes go
            // too. Otherwise, with seats queued at stakes A, B, A and an answer at A, only B
            // stays.
            if (all || stakes.matches(GameStakesDetail::of(**it))) {
                released.push_back(*it);
                it = queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Done after queueLock is released, so that giving seats back does not hold up new arrivals.
    for (const auto& message : released) peers.unreserve(message->getInstanceId(), message->getServerId());
}

void SeatReservationMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) {
            std::shared_ptr<Message> message = getNextSeatReservedMsg();
            if (!message) continue;
            if (Function* function = message->getFunction()) {
                Argument mark(N::FROM_SEAT_RESERVATION_MGR);
                mark.setCode1(ArgumentCodeEnum::TRUE);
                function->getArgument().push_back(std::move(mark));
            }
            {
                // Set before the offer, since the answer may come while peers.offer is still
                // running. A leftover true in answered would end the wait below at once.
                std::lock_guard g(answerLock);
                offered = message->getInstanceId();
                answered = false;
            }
            try {
                peers.offer(message);
            } catch (const std::exception& e) {
                // Never put before the player: give the seat back rather than wait for ever.
                LogMgr::writeToLog(e);
                peers.unreserve(message->getInstanceId(), message->getServerId());
                std::lock_guard g(answerLock);
                offered.reset();
                // Skips the wait and prune: the choices still stored belong to an earlier answer
                // and must not be applied to this seat.
                continue;
            }
            {
                // The player may think as long as he likes; only shutting down ends the wait.
                std::unique_lock lock(answerLock);
                // False means interrupted with no answer yet; the exception leaves the loop and
                // ends the worker without pruning.
                if (!answeredChanged.wait(lock, ThreadInterrupt::current(), [this] { return answered; }))
                    throw InterruptedException();
                offered.reset();
            }
            prune(*message);
        }
    } catch (const InterruptedException&) {
    } catch (const std::exception& e) {
        if (!ClientThread::shutdown.load()) LogMgr::writeToLog(e);
    }
}

}  // namespace gaming::client
