/*
 * Answers the waiting-list requests at once and sends the reserved seat later from a thread of its
 * own. answer() queues a join with the time its seat is due; reserveLater() sleeps until the first
 * entry is due, then sends its notice through the router. The queue and the stop flag are shared
 * between the threads under one lock, and a condition variable wakes the sender when either
 * changes. stop() must run while the router still exists, since the sender uses it.
 */
#include "SandboxWaitlist.h"

#include <utility>

#include "SandboxPokerTables.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using F = FunctionNameEnum;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

std::shared_ptr<Message> toClient(MessageTypeEnum type, F function, int64_t instanceId, int32_t serverId) {
    auto m = Message::create(type, ServiceEnum::CLIENT, function);
    m->setInstanceId(instanceId);
    m->setServerId(serverId);
    m->setSessionId(testsupport::TestRouter::SESSION_ID);
    return m;
}

void add(Message& m, Argument a) {
    m.getFunction()->getArgument().push_back(std::move(a));
}

Argument code(N name, C c) {
    Argument a(name);
    a.setCode1(c);
    return a;
}

// The name and stakes of the table waited for: the lobby's own when it lists the table.
struct Waited {
    std::string name = SandboxWaitlist::TABLE_NAME;
    std::string gameType = SandboxWaitlist::GAME_TYPE_ID;
    std::string limit = SandboxWaitlist::LIMIT;
    std::string minStake = SandboxWaitlist::MIN_STAKE;
    bool realMoney = true;
};

// A table that is not listed keeps the defaults of Waited.
Waited waitedAt(int64_t instanceId) {
    Waited w;
    for (const auto& t : SandboxPokerTables::listedTables()) {
        if (t.id != instanceId) continue;
        // The table's stakes as its own status gives them: its least bet, the big blind.
        w = {t.name, std::to_string(t.gameType), t.limit, holdem::money(t.bigBlind), t.realMoney};
    }
    return w;
}

// The answer to a join and the later notice both take their stakes from here, so that they agree.
void addStakes(Message& m, const Waited& w) {
    add(m, Argument::data(N::GAME_TYPE_ID, w.gameType));
    add(m, Argument::data(N::GAME_LIMIT_TYPE, w.limit));
    add(m, Argument::data(N::MIN_STAKE, w.minStake));
}

}  // namespace

// The thread starts in the last initializer. thread_ is also the last member declared, so the
// lock, the flag and the queue exist before reserveLater() uses them; keep it last.
SandboxWaitlist::SandboxWaitlist(testsupport::TestRouter* router, std::chrono::milliseconds reserveAfter,
                                 SeatsItself seatsItself)
    : router_(router),
      reserveAfter_(reserveAfter),
      seatsItself_(std::move(seatsItself)),
      thread_([this] { reserveLater(); }) {}

SandboxWaitlist::~SandboxWaitlist() {
    stop();
}

// The flag is set under the lock so that the sender cannot miss it between its test and its wait.
// A notice being sent is finished before this returns; those still queued are dropped. A second
// call, such as the destructor's, finds nothing to join.
void SandboxWaitlist::stop() {
    {
        std::lock_guard g(lock_);
        stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

testsupport::TestRouter::Responder SandboxWaitlist::responder(std::shared_ptr<SandboxWaitlist> service) {
    return [service](const Message& m) { return service->answer(m); };
}

std::string SandboxWaitlist::seatReserved(int64_t instanceId, int32_t serverId, int seatNumber) {
    auto m = toClient(MessageTypeEnum::NOTIFY, F::SEAT_RESERVED, instanceId, serverId);
    const Waited waited = waitedAt(instanceId);
    // Value 1 is the seat, value 2 the table's name and value 4 the game type; the third is left
    // unset. Seat 3 at an unlisted table gives "3", "Sandbox Waiting Table" and "2".
    Argument seat(N::SEAT);
    seat.setCode1(C::DATA);
    seat.setValue1(std::to_string(seatNumber));
    // A value travels only beside a code.
    seat.setCode2(C::DATA);
    seat.setValue2(waited.name);
    seat.setCode4(C::DATA);
    seat.setValue4(waited.gameType);
    add(*m, std::move(seat));
    addStakes(*m, waited);
    add(*m, code(N::REAL_MONEY, waited.realMoney ? C::TRUE : C::FALSE));
    return XMLParser::marshal(*m);
}

// Gives nothing for a request other than these three functions. Leaving and giving a seat back get
// only the plain success.
std::optional<std::vector<std::string>> SandboxWaitlist::answer(const Message& request) {
    auto f = request.getFunctionName();
    if (!f) return std::nullopt;
    if (*f != F::ADD_TO_WAITLIST && *f != F::REMOVE_FROM_WAITLIST && *f != F::UNRESERVE) return std::nullopt;
    auto r = toClient(MessageTypeEnum::RESPONSE, *f, request.getInstanceId(), request.getServerId());
    r->setId(request.getId());
    add(*r, code(N::RESULT, C::SUCCESS));
    if (*f == F::ADD_TO_WAITLIST) {
        const Waited waited = waitedAt(request.getInstanceId());
        addStakes(*r, waited);
        // An empty seatsItself_ means that no table seats its own players; it is tested first
        // because calling an empty std::function throws.
        add(*r, Argument::data(N::GAME_NAME, waited.name));
        // A table that seats its players itself reserves the seat when one comes free there.
        if (!seatsItself_ || !seatsItself_(request.getInstanceId())) {
            {
                std::lock_guard g(lock_);
                // The time is taken under the lock and the delay is the same for each join, so the
                // queue stays in order of time: joins at 0 and 400 ms fall due at 1500 and 1900
                // with the default delay.
                due_.push_back({request.getInstanceId(), request.getServerId(),
                                std::chrono::steady_clock::now() + reserveAfter_});
            }
            changed_.notify_all();
        }
    }
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

void SandboxWaitlist::reserveLater() {
    std::unique_lock g(lock_);
    while (!stop_) {
        if (due_.empty()) {
            changed_.wait(g);
            continue;
        }
        // A copy, because the entry is erased and the lock released before it is used.
        const Due next = due_.front();
        // A new join wakes this wait but does not end it, as its seat is due no earlier than this
        // one. Only stop() or the due time does.
        if (changed_.wait_until(g, next.at, [&] { return stop_; })) break;
        if (std::chrono::steady_clock::now() < next.at) continue;
        due_.erase(due_.begin());
        // The lock is free while the notice is sent, so that answer() and stop() need not wait for
        // the router. The loop tests stop_ again once it is retaken.
        g.unlock();
        router_->sendTexts({seatReserved(next.instanceId, next.serverId)});
        g.lock();
    }
}

}  // namespace sandbox
