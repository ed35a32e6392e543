/*
 * Queues waiting-list requests from other threads and works them off on one worker thread. The add
 * and remove calls append to the queue; run() takes the front request and either expands a bulk
 * remove into single ones or sends it and blocks in waitForAnswer(). The notify methods end that
 * wait through release() if the answer matches the request in flight. The queue, the request in
 * flight and the player's own tables have a lock each, and none of these locks is taken while
 * another is held.
 */
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/messaging/GameListMgr.h"

namespace gaming::client {

namespace {

// Looks the game processor up at each call instead of keeping it, so the manager can be built
// before the processor exists. If there is none the callbacks throw, which run() logs before it
// goes on to the next request without waiting.
WaitingListMgr::Sender gameProcessorSender() {
    WaitingListMgr::Sender sender;
    sender.add = [](int64_t instanceId, int32_t serverId, int32_t minPlayers,
                    const std::optional<std::string>& password) {
        if (auto games = GameProcessor::getInstance())
            games->addToWaitlist(instanceId, serverId, minPlayers, password);
        else
            throw std::runtime_error("No game processor for the waiting-list request");
    };
    sender.remove = [](int64_t instanceId, int32_t serverId) {
        if (auto games = GameProcessor::getInstance())
            games->removeFromWaitlist(instanceId, serverId);
        else
            throw std::runtime_error("No game processor for the waiting-list request");
    };
    return sender;
}

// The waiting lists of the player's games, all of them or those at the request's stakes.
WaitingListMgr::Lister myGamesLister() {
    // Without a games manager the list is empty, so the bulk remove expands to nothing.
    return [](const WaitingListMgr::WaitingListRequest& request) {
        std::vector<std::pair<int64_t, int32_t>> tables;
        auto games = MyGamesMgr::getInstance();
        if (!games) return tables;
        if (!request.isRemoveFromStakes) return games->getAllWaitlistedGames();
        // The request carries only the id. It yields the game type and, by comparison with that
        // type's real-money id, the kind of money; an unknown id counts as play money. The amount
        // is rebuilt with two decimals: 250 becomes 2.50.
        const GameType* type = GameType::fromID(request.gameTypeId);
        return games->getWaitlistedGamesAtThisStakes(type, request.gameLimitType,
                                                     Decimal::valueOf(request.minBetCents, 2),
                                                     type && type->isRealMoneyGameTypeId(request.gameTypeId));
    };
}

// A request to join the waiting list of one table.
WaitingListMgr::WaitingListRequest addRequest(int64_t instanceId, int32_t serverId,
                                              int32_t minPlayersRequired,
                                              const std::optional<std::string>& password) {
    WaitingListMgr::WaitingListRequest request;
    request.requestType = WaitingListMgr::WAITLIST_ADD;
    request.instanceId = instanceId;
    request.serverId = serverId;
    request.minPlayersRequired = minPlayersRequired;
    request.password = password;
    return request;
}

}  // namespace

// Inside the initialisers the name sender means the parameter, not the member. A sender is used
// only if both callbacks are set; one with a single callback is replaced as a whole by the game
// processor's.
WaitingListMgr::WaitingListMgr(GameClient* hub, Sender sender, std::chrono::milliseconds answerTimeout,
                               Lister given)
    : ClientThread("WaitingListMgr", hub),
      sender(sender.add && sender.remove ? std::move(sender) : gameProcessorSender()),
      answerTimeout(answerTimeout),
      lister(given ? std::move(given) : myGamesLister()) {}

void WaitingListMgr::init(GameClient* hub) {
    std::shared_ptr<WaitingListMgr> created;
    {
        // The check and the creation share one lock, so two simultaneous calls cannot make two
        // managers. The thread is started after the lock is released, through the local pointer.
        std::lock_guard g(instanceLock);
        if (instance) return;
        instance = created = std::make_shared<WaitingListMgr>(hub);
    }
    created->start();
}

std::shared_ptr<WaitingListMgr> WaitingListMgr::getInstance() {
    // Returns a shared copy, so a caller's manager stays alive even if resetForTests() lets go of
    // it meanwhile. It is null before init().
    std::lock_guard g(instanceLock);
    return instance;
}

void WaitingListMgr::resetForTests() {
    std::shared_ptr<WaitingListMgr> old;
    {
        // Only the swap is done under the lock; the join below can take up to ten seconds and must
        // not block getInstance() for that long.
        std::lock_guard g(instanceLock);
        old.swap(instance);
    }
    if (!old) return;
    old->shutdown();
    old->join(std::chrono::seconds(10));
}

void WaitingListMgr::shutdown() {
    // The flag is set before the interrupt, so that the worker, once woken, finds it at the top of
    // its loop. The qualified name is needed because this method hides the base member.
    ClientThread::shutdown.store(true);
    interrupt();
}

// ---------------------------------------------------------------------------------------------
// Queueing

void WaitingListMgr::queue(WaitingListRequest request) {
    {
        std::lock_guard g(queueLock);
        requests.push_back(std::move(request));
    }
    queueChanged.notify_all();
}

void WaitingListMgr::addToWaitlist(int64_t instanceId, int32_t serverId, int32_t minPlayersRequired,
                                   const std::optional<std::string>& password) {
    // Marked before the request is queued, because the answer comes on its own time and removes
    // the mark; a mark set afterwards could stay behind.
    addPrimaryInstanceId(instanceId);
    queue(addRequest(instanceId, serverId, minPlayersRequired, password));
}

void WaitingListMgr::addToWaitlists(int64_t chosenInstanceId,
                                    const std::vector<std::pair<int64_t, int32_t>>& tables,
                                    int32_t minPlayersRequired, const std::optional<std::string>& password) {
    // This only marks the chosen table as the player's own. It is asked to take him on only if it
    // is also among the given tables.
    addPrimaryInstanceId(chosenInstanceId);
    // One lock covers the whole batch, so no other request gets between its tables.
    std::lock_guard g(queueLock);
    for (const auto& [instanceId, serverId] : tables)
        requests.push_back(addRequest(instanceId, serverId, minPlayersRequired, password));
    queueChanged.notify_all();
}

std::vector<std::pair<int64_t, int32_t>> WaitingListMgr::tablesOfSize(
    const std::optional<std::string>& listing, int32_t maxPlayers) {
    std::vector<std::pair<int64_t, int32_t>> tables;
    auto rows = LobbyTableUtils::parseLobbyRingGameListing(listing, nullptr);
    // A listing that cannot be parsed gives an empty result, just like one without a matching
    // table.
    if (!rows) return tables;
    for (const TableRow& row : *rows) {
        auto ring = std::dynamic_pointer_cast<RingGameKeyData>(row.key);
        // The cast skips rows that are not ring games. The size must match exactly: for 9 seats a
        // 6-seat table is left out.
        if (ring && ring->getMaxPlayers() == maxPlayers)
            tables.emplace_back(ring->getGameInstanceId(), ring->getGameServerId());
    }
    return tables;
}

void WaitingListMgr::addToWaitlistsAtThisStakes(int64_t instanceId, const GameType* gameType,
                                                const std::string& gameLimitType, const Decimal& minBet,
                                                bool isRealMoney, int32_t minPlayersRequired,
                                                int32_t maxPlayers,
                                                const std::optional<std::string>& password) {
    addPrimaryInstanceId(instanceId);
    if (!gameType) return;
    const int32_t gameTypeId =
        isRealMoney ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId();
    // The worker holds a weak pointer, so a slow lookup does not keep the manager alive; if it is
    // gone by then, the adds are dropped. shared_from_this() requires that the manager is owned by
    // a shared_ptr, as init() arranges.
    std::weak_ptr<WaitingListMgr> weak = std::static_pointer_cast<WaitingListMgr>(shared_from_this());
    GameClient* hub = getGameClient();
    // Captures by value, which copies the reference parameters too, so the caller's strings and
    // amount may go away while the lookup runs.
    ClientThread::startNew("WaitingListMgr (addToWaitlistsAtThisStakes)", hub, [=] {
        try {
            auto lists = GameListMgr::getInstance();
            std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
            // Without a list manager or a logged-in user there are no ids to ask with, and nothing
            // is queued.
            if (!lists || !user) return;
            auto tables =
                tablesOfSize(lists->getGamesMatchingCriteria(user->getCasinoId(), user->getClassId(),
                                                             gameTypeId, gameLimitType, minBet),
                             maxPlayers);
            if (auto self = weak.lock())
                self->addToWaitlists(instanceId, tables, minPlayersRequired, password);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void WaitingListMgr::removeFromAllWaitlistsAtThisStakes(const GameType* gameType,
                                                        const std::string& gameLimitType,
                                                        const Decimal& minBet, bool isRealMoney) {
    if (!gameType) return;
    // The chosen id stands for both the game and the kind of money, so the request needs no
    // separate flag for it.
    removeFromAllWaitlistsAtThisStakes(
        isRealMoney ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId(), gameLimitType,
        minBet.unscaledValue());
}

void WaitingListMgr::removeFromWaitlist(int64_t instanceId, int32_t serverId) {
    WaitingListRequest request;
    request.requestType = WAITLIST_REMOVE;
    request.instanceId = instanceId;
    request.serverId = serverId;
    queue(std::move(request));
}

void WaitingListMgr::removeFromAllWaitlists() {
    WaitingListRequest request;
    request.requestType = WAITLIST_REMOVE;
    // No table is named here. run() replaces this request with single removes and never passes it
    // to send().
    request.isRemoveFromAllWaitlists = true;
    queue(std::move(request));
}

void WaitingListMgr::removeFromAllWaitlistsAtThisStakes(int32_t gameTypeId, const std::string& gameLimitType,
                                                        int64_t minBetCents) {
    WaitingListRequest request;
    request.requestType = WAITLIST_REMOVE;
    request.isRemoveFromStakes = true;
    request.gameTypeId = gameTypeId;
    request.gameLimitType = gameLimitType;
    request.minBetCents = minBetCents;
    queue(std::move(request));
}

std::size_t WaitingListMgr::queuedRequests() const {
    std::lock_guard g(queueLock);
    // The request being sent or awaiting its answer has already left the queue and is not counted.
    return requests.size();
}

// ---------------------------------------------------------------------------------------------
// The tables and the answers

void WaitingListMgr::addPrimaryInstanceId(int64_t instanceId) {
    std::lock_guard g(primaryLock);
    primaryInstanceIds.insert(instanceId);
}

bool WaitingListMgr::isPrimaryInstanceId(int64_t instanceId) const {
    std::lock_guard g(primaryLock);
    return primaryInstanceIds.count(instanceId) != 0;
}

void WaitingListMgr::release(int requestType, int64_t instanceId) {
    {
        std::lock_guard g(answerLock);
        // Type and instance must both match: while a remove for table 7 is in flight, an answer to
        // an add for table 7 changes nothing. This keeps a late answer from releasing the wrong
        // request.
        if (!inFlight || inFlight->requestType != requestType || inFlight->instanceId != instanceId) {
            if (LogMgr::getShowMessages())
                LogMgr::writeToLog("Waiting-list answer for Instance Id " + std::to_string(instanceId) +
                                   " matches no request in flight");
            return;
        }
        inFlight.reset();
    }
    answered.notify_all();
}

void WaitingListMgr::notifyAddToWaitlistResponseReceived(int64_t instanceId) {
    {
        std::lock_guard g(primaryLock);
        // Erased even if the answer matches no request in flight. From here on
        // isPrimaryInstanceId() is false for this table, so whoever needs the mark must ask before
        // this call.
        primaryInstanceIds.erase(instanceId);
    }
    release(WAITLIST_ADD, instanceId);
}

void WaitingListMgr::notifyRemoveFromWaitlistResponseReceived(int64_t instanceId) {
    release(WAITLIST_REMOVE, instanceId);
}

// ---------------------------------------------------------------------------------------------
// The worker

std::optional<WaitingListMgr::WaitingListRequest> WaitingListMgr::getNextWaitingListRequest() {
    std::unique_lock lock(queueLock);
    // The condition is tested before sleeping, so a request queued earlier is not missed. The wait
    // fails only when the thread is interrupted while the queue is empty.
    if (!queueChanged.wait(lock, ThreadInterrupt::current(), [this] { return !requests.empty(); }))
        return std::nullopt;
    WaitingListRequest request = std::move(requests.front());
    requests.pop_front();
    return request;
}

void WaitingListMgr::send(const WaitingListRequest& request) {
    {
        std::lock_guard g(answerLock);
        // Recorded before the request goes out, because the answer may arrive on another thread
        // before the sender returns and would otherwise match nothing.
        inFlight = InFlight{request.requestType, request.instanceId};
    }
    if (request.requestType == WAITLIST_ADD)
        sender.add(request.instanceId, request.serverId, request.minPlayersRequired, request.password);
    else
        sender.remove(request.instanceId, request.serverId);
}

void WaitingListMgr::waitForAnswer(const WaitingListRequest& request) {
    std::unique_lock lock(answerLock);
    // If the answer came before this point the condition already holds and there is no wait. A
    // false result means time ran out or the thread was interrupted, which the next check tells
    // apart.
    if (!answered.wait_for(lock, ThreadInterrupt::current(), answerTimeout,
                           [this] { return !inFlight.has_value(); })) {
        if (ThreadInterrupt::isInterrupted()) throw InterruptedException();
        // The answer is late or lost: it no longer holds back the next request, and should it
        // still come it matches nothing.
        inFlight.reset();
        LogMgr::writeToLog("No answer to the waiting-list request for Instance Id " +
                           std::to_string(request.instanceId));
    }
}

void WaitingListMgr::run() {
    try {
        while (!ClientThread::shutdown.load()) {
            // Nothing to send (woken without a request): go back to waiting for one rather than
            // for an answer that cannot come.
            std::optional<WaitingListRequest> request = getNextWaitingListRequest();
            if (!request) continue;
            if (request->requestType == WAITLIST_REMOVE &&
                (request->isRemoveFromAllWaitlists || request->isRemoveFromStakes)) {
                // Expanded now, so that it also covers the lists joined by the adds before it.
                std::vector<WaitingListRequest> removes;
                // The tables are looked up without holding queueLock, so other threads can go on
                // queueing meanwhile.
                for (const auto& [instanceId, serverId] : lister(*request)) {
                    WaitingListRequest remove;
                    remove.requestType = WAITLIST_REMOVE;
                    remove.instanceId = instanceId;
                    remove.serverId = serverId;
                    removes.push_back(remove);
                }
                std::lock_guard g(queueLock);
                // The single removes go to the back, behind anything queued in the meantime. No
                // wake-up is needed, since this thread is the one that reads the queue.
                for (auto& remove : removes) requests.push_back(std::move(remove));
                continue;
            }
            // send() treats whatever is not an add as a remove, so a request left at the default
            // type has to be dropped here.
            if (request->requestType != WAITLIST_ADD && request->requestType != WAITLIST_REMOVE) continue;
            try {
                send(*request);
            } catch (const std::exception& e) {
                // Not sent: nothing to wait for; the next request still goes.
                {
                    // send() marked the request as in flight before it failed. Without this reset
                    // a stray answer could still match it.
                    std::lock_guard g(answerLock);
                    inFlight.reset();
                }
                LogMgr::writeToLog(e);
                continue;
            }
            // Blocking here is what keeps requests one at a time; the next is not taken until this
            // one is answered or given up.
            waitForAnswer(*request);
        }
    } catch (const InterruptedException&) {
    } catch (const std::exception& e) {
        // Errors raised while shutting down are not logged.
        if (!ClientThread::shutdown.load()) LogMgr::writeToLog(e);
    }
}

}  // namespace gaming::client
