/*
 * Checks how queued seat reservations are offered one at a time and given back, by running the
 * real manager with callbacks that write a line to a shared recorder. A test queues reservations,
 * waits for the offer, and answers it with notifySeatReservedMsgProcessed, which lets the manager
 * go on to the next. The order of the recorded lines is the result: waitFor() serves for lines
 * that must come, settled() for showing that no more follow. The fixture starts the manager's
 * worker before a test and must stop it afterwards, as the callbacks use the fixture's members.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/Recorder.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

namespace {

// Game type, limit and server are the same for each reservation, so the id and the minimum stake
// are what tell two of them apart. The server 7 comes back in lines such as "unreserve 5 7".
std::shared_ptr<Message> reservation(int64_t id, std::string minStake = "0.50", bool duringAdd = false) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::SEAT_RESERVED);
    m->setInstanceId(id);
    m->setServerId(7);
    auto& args = m->getFunction()->getArgument();
    args.push_back(Argument::data(N::GAME_TYPE_ID, "2"));
    args.push_back(Argument::data(N::GAME_LIMIT_TYPE, "F"));
    args.push_back(Argument::data(N::MIN_STAKE, std::move(minStake)));
    if (duringAdd) {
        Argument a(N::RESERVED_DURING_WAITLIST_OPERATION);
        a.setCode1(C::TRUE);
        args.push_back(std::move(a));
    }
    return m;
}

// reservation() does not set this mark, so a message that has it was marked after it was queued.
// The name alone is not enough: its code must be TRUE.
bool markedAsFromManager(const Message& m) {
    for (const Argument& a : m.getFunction()->getArgument())
        if (a.getName() == N::FROM_SEAT_RESERVATION_MGR && a.getCode1() == C::TRUE) return true;
    return false;
}

class SeatReservationMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        SeatReservationMgr::Peers peers;
        peers.offer = [this](std::shared_ptr<Message> m) {
            // The mark is written into the line, so each expected "offer 1" also proves that the
            // offer carried it.
            sent.record(std::string(markedAsFromManager(*m) ? "offer " : "unmarked offer ") +
                        std::to_string(m->getInstanceId()));
        };
        peers.unreserve = [this](int64_t id, int32_t server) {
            sent.record("unreserve " + std::to_string(id) + " " + std::to_string(server));
        };
        // Read at each call, so a test can still change the answer after SetUp.
        peers.isMaxGamesOpen = [this] { return maxGamesOpen.load(); };
        peers.waitlistAddAnswered = [this](int64_t id) { sent.record("add answered " + std::to_string(id)); };
        mgr = std::make_shared<SeatReservationMgr>(nullptr, peers);
        mgr->start();
    }
    void TearDown() override {
        // The shutdown has to come first: the join only waits for the worker to end.
        mgr->shutdown();
        EXPECT_TRUE(mgr->join(60s)) << "the worker did not stop";
    }

    Recorder sent;
    std::atomic<bool> maxGamesOpen{false};
    // Declared last and so destroyed first, while the recorder and the flag its callbacks use
    // still exist.
    std::shared_ptr<SeatReservationMgr> mgr;
};

TEST_F(SeatReservationMgrTest, ReservationsAreOfferedOneAfterAnotherAndOnlyTheOffersOwnAnswerCounts) {
    mgr->queueSeatReservedMsg(reservation(1));
    mgr->queueSeatReservedMsg(reservation(2));
    mgr->queueSeatReservedMsg(reservation(3));
    EXPECT_EQ(sent.waitFor(1), (Lines{"offer 1"}));
    // Answers for seats not before the player change nothing.
    mgr->notifySeatReservedMsgProcessed(2, false, false);
    // Both flags are set, yet nothing may be given back, because 99 is not the seat on offer.
    mgr->notifySeatReservedMsgProcessed(99, true, true);
    EXPECT_EQ(sent.settled(), (Lines{"offer 1"}));
    // Only 2 and 3 count as queued; the offered seat 1 has left the queue.
    EXPECT_EQ(mgr->queuedReservations(), 2u);

    mgr->notifySeatReservedMsgProcessed(1, false, false);
    EXPECT_EQ(sent.waitFor(2), (Lines{"offer 1", "offer 2"}));
    // The same answer given twice releases only once.
    mgr->notifySeatReservedMsgProcessed(1, false, false);
    // Seat 2 is on offer by now, so a late repeat for seat 1 must not bring out seat 3.
    EXPECT_EQ(sent.settled().size(), 2u);
    mgr->notifySeatReservedMsgProcessed(2, false, false);
    EXPECT_EQ(sent.waitFor(3), (Lines{"offer 1", "offer 2", "offer 3"}));
}

TEST_F(SeatReservationMgrTest, WithTheMostGamesOpenTheSeatIsGivenBackAndAPendingAddStillEnds) {
    maxGamesOpen = true;
    mgr->queueSeatReservedMsg(reservation(5, "0.50", true));
    mgr->queueSeatReservedMsg(reservation(6));
    // Seat 5 was reserved while an add to the waiting list was under way, so that add is answered
    // before the seat goes back; seat 6 has no such line. Without an offer there is no answer to
    // wait for, and seat 6 follows at once.
    EXPECT_EQ(sent.waitFor(3), (Lines{"add answered 5", "unreserve 5 7", "unreserve 6 7"}));
    EXPECT_EQ(sent.settled().size(), 3u);
    EXPECT_EQ(mgr->queuedReservations(), 0u);
}

TEST_F(SeatReservationMgrTest, TheAnswerGivesBackTheQueuedReservationsItNames) {
    struct Case {
        const char* what;
        bool all;
        bool atStake;
        Lines after;
    } cases[] = {
        {"keep them", false, false, {"offer 2"}},
        {"leave all", true, false, {"unreserve 2 7", "unreserve 3 7", "unreserve 4 7"}},
        // The answered seat is at 0.50; "0.5" is the same amount, "1.00" is not.
        {"leave at these stakes", false, true, {"unreserve 2 7", "unreserve 4 7", "offer 3"}},
        {"both: all wins", true, true, {"unreserve 2 7", "unreserve 3 7", "unreserve 4 7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new manager with an empty queue, as "keep them" leaves seats 3 and 4
        // waiting. The recorder is cleared only once the old worker has stopped, so none of its
        // lines can land in the next case. The last manager is stopped by the fixture's own
        // TearDown.
        TearDown();
        sent.clear();
        SetUp();
        mgr->queueSeatReservedMsg(reservation(1, "0.50"));
        // Seat 1 must be on offer before the others are queued and the answer is given, since an
        // answer for a seat not on offer is ignored.
        ASSERT_EQ(sent.waitFor(1), (Lines{"offer 1"}));
        mgr->queueSeatReservedMsg(reservation(2, "0.5"));
        mgr->queueSeatReservedMsg(reservation(3, "1.00"));
        mgr->queueSeatReservedMsg(reservation(4, "0.50"));
        mgr->notifySeatReservedMsgProcessed(1, c.all, c.atStake);
        Lines expected{"offer 1"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(sent.waitFor(expected.size()), expected);
        EXPECT_EQ(sent.settled(), expected);
    }
}

// Stakes are compared as amounts, so "2" matches "2.00". An empty stake does not match even
// itself, and "two" does not match 2, so leaving at certain stakes does not sweep up seats whose
// stake is unknown.
TEST(SeatStakes, AReservationMissingAStakeMatchesNothing) {
    auto full = SeatReservationMgr::GameStakesDetail::of(*reservation(1, "2"));
    auto same = SeatReservationMgr::GameStakesDetail::of(*reservation(2, "2.00"));
    auto noStake = SeatReservationMgr::GameStakesDetail::of(*reservation(3, ""));
    auto junk = SeatReservationMgr::GameStakesDetail::of(*reservation(4, "two"));
    EXPECT_TRUE(full.matches(same));
    EXPECT_FALSE(full.matches(noStake));
    EXPECT_FALSE(noStake.matches(noStake));
    EXPECT_FALSE(full.matches(junk));
}

}  // namespace
