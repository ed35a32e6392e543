/*
 * Runs a waiting list manager against a sender that turns each request into a line of text and a
 * lister that answers from a map of the player's lists. The tests queue requests from their own
 * thread, read which lines the manager's worker has sent, and feed in answers that let the next
 * request go. The map stands for what the server has granted, so a test edits it by hand just
 * before the answer that would bring the change. Nothing works before start has built the manager,
 * and TearDown ends the worker while the members its callbacks use still exist.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "gaming/client/lobby/waitinglist/Recorder.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

class WaitingListMgrTest : public ::testing::Test {
protected:
    // The wait for an answer is long enough by default that no test sees it run out.
    void start(std::chrono::milliseconds timeout = 3600s) {
        WaitingListMgr::Sender sender;
        sender.add = [this](int64_t id, int32_t server, int32_t minPlayers,
                            const std::optional<std::string>& password) {
            // The password is appended only when there is one, so "add 10 1 2 pw" and "add 11 1 3"
            // also show whether it was passed on.
            sent.record("add " + std::to_string(id) + " " + std::to_string(server) + " " +
                        std::to_string(minPlayers) + (password ? " " + *password : ""));
        };
        sender.remove = [this](int64_t id, int32_t server) {
            sent.record("remove " + std::to_string(id) + " " + std::to_string(server));
        };
        // The player's waiting lists, as his games list would hold them.
        auto lister = [this](const WaitingListMgr::WaitingListRequest& request) {
            // The worker may ask for the lists while the test thread is changing them, so both
            // sides take this lock.
            std::lock_guard g(listsLock);
            std::vector<std::pair<int64_t, int32_t>> tables;
            // Leaving everything takes each entry; leaving a stake needs game type, limit and
            // cents to match together. For 2, "N", 50 that picks 20 and 22 but not 21, which is at
            // 100. The map runs in id order, which makes the order of the removes predictable.
            for (const auto& [id, list] : lists)
                if (!request.isRemoveFromStakes ||
                    (list.gameTypeId == request.gameTypeId && list.limit == request.gameLimitType &&
                     list.cents == request.minBetCents))
                    tables.emplace_back(id, list.serverId);
            return tables;
        };
        mgr = std::make_shared<WaitingListMgr>(nullptr, sender, timeout, lister);
        mgr->start();
    }
    void TearDown() override {
        // There is no manager when start was never called, as in the first pass of the loop that
        // calls TearDown itself.
        if (!mgr) return;
        mgr->shutdown();
        EXPECT_TRUE(mgr->join(60s)) << "the worker did not stop";
    }

    void noteWaitlisted(int64_t id, int32_t serverId, int32_t gameTypeId, std::string limit, int64_t cents) {
        std::lock_guard g(listsLock);
        lists[id] = List{serverId, gameTypeId, std::move(limit), cents};
    }
    void noteLeft(int64_t id) {
        std::lock_guard g(listsLock);
        lists.erase(id);
    }

    struct List {
        int32_t serverId;
        int32_t gameTypeId;
        std::string limit;
        int64_t cents;
    };
    std::mutex listsLock;
    std::map<int64_t, List> lists;
    Recorder sent;
    std::shared_ptr<WaitingListMgr> mgr;
};

TEST_F(WaitingListMgrTest, OneRequestAtATimeAndOnlyItsOwnAnswerLetsTheNextGo) {
    start();
    mgr->addToWaitlist(10, 1, 2, "pw");
    mgr->addToWaitlist(11, 1, 3, std::nullopt);
    mgr->removeFromWaitlist(12, 2);
    // Three requests are queued, but only the first line appears; the other two wait for the
    // answer to 10.
    EXPECT_EQ(sent.settled(), (Lines{"add 10 1 2 pw"}));

    // Answers that belong to no request in flight: another table, another kind.
    mgr->notifyAddToWaitlistResponseReceived(11);
    // The id is right here but the kind is wrong, so an answer has to match on both.
    mgr->notifyRemoveFromWaitlistResponseReceived(10);
    EXPECT_EQ(sent.settled(), (Lines{"add 10 1 2 pw"}));

    // 10 counts as primary only while its add is unanswered; the answer ends that at once.
    EXPECT_TRUE(mgr->isPrimaryInstanceId(10));
    mgr->notifyAddToWaitlistResponseReceived(10);
    EXPECT_FALSE(mgr->isPrimaryInstanceId(10));
    EXPECT_EQ(sent.waitFor(2), (Lines{"add 10 1 2 pw", "add 11 1 3"}));
    // A repeated answer to the add already answered does not release the one now in flight.
    mgr->notifyAddToWaitlistResponseReceived(10);
    EXPECT_EQ(sent.settled().size(), 2u);
    mgr->notifyAddToWaitlistResponseReceived(11);
    EXPECT_EQ(sent.waitFor(3).back(), "remove 12 2");
}

TEST_F(WaitingListMgrTest, AnUnansweredRequestHoldsTheNextOnlyUntilTheWaitRunsOut) {
    start(300ms);
    mgr->addToWaitlist(10, 1, 1, std::nullopt);
    mgr->addToWaitlist(11, 1, 1, std::nullopt);
    EXPECT_EQ(sent.waitFor(2), (Lines{"add 10 1 1", "add 11 1 1"}));
    // The late answer to the first matches nothing and does not skip the wait for the second.
    mgr->notifyAddToWaitlistResponseReceived(10);
    // If the late answer to 10 had released 11, this request would go out straight away and the
    // second gap below would fall under 300 ms.
    mgr->addToWaitlist(12, 1, 1, std::nullopt);
    EXPECT_EQ(sent.waitFor(3), (Lines{"add 10 1 1", "add 11 1 1", "add 12 1 1"}));
    // The sends are stamped on the manager's own thread, around its waits.
    const auto at = sent.recordedAt();
    ASSERT_EQ(at.size(), 3u);
    // Only lower bounds are checked, because a slow machine can lengthen a gap but not shorten it.
    EXPECT_GE(at[1] - at[0], 300ms);
    EXPECT_GE(at[2] - at[1], 300ms);
}

TEST_F(WaitingListMgrTest, LeavingManyListsBecomesOneRemovePerListOfThePlayer) {
    struct Case {
        const char* what;
        bool all;
        int32_t gameTypeId;
        std::string limit;
        int64_t cents;
        Lines removes;
    } cases[] = {
        {"all lists", true, 0, "", 0, {"remove 20 1", "remove 21 1", "remove 22 2"}},
        // "0.5" and "0.50" are one amount.
        {"at 0.50 no limit", false, 2, "N", 50, {"remove 20 1", "remove 22 2"}},
        {"at 1.00 no limit", false, 2, "N", 100, {"remove 21 1"}},
        {"same stake, other limit", false, 2, "F", 50, {}},
        {"same stake, other game", false, 4, "N", 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the manager of the previous case before its records are cleared, so no worker is
        // left to touch them and the map needs no lock here. The framework's own call after the
        // test ends the last one.
        TearDown();
        sent.clear();
        lists.clear();
        start();
        noteWaitlisted(20, 1, 2, "N", 50);
        noteWaitlisted(21, 1, 2, "N", 100);
        noteWaitlisted(22, 2, 2, "N", 50);
        if (c.all)
            mgr->removeFromAllWaitlists();
        else
            mgr->removeFromAllWaitlistsAtThisStakes(c.gameTypeId, c.limit, c.cents);
        Lines seen;
        // Each remove waits for the answer to the one before, so the lines are collected one by
        // one, with an answer after each.
        for (size_t i = 0; i < c.removes.size(); ++i) {
            seen = sent.waitFor(i + 1);
            ASSERT_EQ(seen.size(), i + 1);
            const std::string& last = seen.back();
            // "remove " is seven characters long, so "remove 21 1" gives 21. This holds for
            // two-digit ids only.
            const int64_t id = std::stoll(last.substr(7, 2));
            mgr->notifyRemoveFromWaitlistResponseReceived(id);
        }
        // Catches a remove too many. For the cases with no removes the loop does not run, and this
        // is the whole check.
        EXPECT_EQ(sent.settled(), c.removes);
    }
}

TEST_F(WaitingListMgrTest, LeavingAllListsExpandsOnlyWhenItsTurnComes) {
    start();
    mgr->addToWaitlist(30, 1, 1, std::nullopt);
    mgr->removeFromAllWaitlists();
    EXPECT_EQ(sent.waitFor(1), (Lines{"add 30 1 1"}));
    // The server took the player on while the remove-all waited behind the add.
    noteWaitlisted(30, 1, 2, "N", 50);
    // The map was still empty when the remove-all was queued. Reading it then would have found
    // nothing to leave, and the player would have stayed on list 30.
    mgr->notifyAddToWaitlistResponseReceived(30);
    EXPECT_EQ(sent.waitFor(2), (Lines{"add 30 1 1", "remove 30 1"}));
}

TEST_F(WaitingListMgrTest, NothingToLeaveSendsNothingAndDoesNotHoldTheNextRequest) {
    start();
    // Both requests find an empty map and become no message at all. No answer can come for them,
    // so they must finish by themselves or the add would wait behind them.
    mgr->removeFromAllWaitlists();
    mgr->removeFromAllWaitlistsAtThisStakes(2, "N", 50);
    mgr->addToWaitlist(40, 1, 1, std::nullopt);
    EXPECT_EQ(sent.waitFor(1), (Lines{"add 40 1 1"}));
    EXPECT_EQ(sent.settled().size(), 1u);
}

TEST_F(WaitingListMgrTest, ALeftListIsNotLeftAgainAndASeatReservationStandsInForTheAddAnswer) {
    start();
    noteWaitlisted(50, 1, 2, "N", 50);
    mgr->removeFromWaitlist(50, 1);
    EXPECT_EQ(sent.waitFor(1), (Lines{"remove 50 1"}));
    // The answer leaves the player's games without the list.
    noteLeft(50);
    mgr->notifyRemoveFromWaitlistResponseReceived(50);
    // List 50 is gone from the map by now, so this expands to nothing and the next line is the add
    // of 51, not a second "remove 50 1".
    mgr->removeFromAllWaitlists();
    mgr->addToWaitlist(51, 1, 1, std::nullopt);
    mgr->addToWaitlist(52, 1, 1, std::nullopt);
    EXPECT_EQ(sent.waitFor(2), (Lines{"remove 50 1", "add 51 1 1"}));
    // A seat reserved during the add answers it the same way.
    mgr->notifyAddToWaitlistResponseReceived(51);
    EXPECT_EQ(sent.waitFor(3).back(), "add 52 1 1");
}

}  // namespace
