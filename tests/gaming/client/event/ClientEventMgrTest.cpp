/*
 * Checks the client event bus from outside: who receives an event, in what order, and what happens
 * when listeners throw, come and go during a delivery, or the bus stops. The test thread posts
 * events, the bus hands them to listeners on a thread of its own, and each listener writes an
 * entry into a journal that the test compares with an expected list. As delivery is asynchronous,
 * many tests post a marker event last and wait for its entry before comparing. The last two tests
 * cover the text form of events and the single process-wide bus.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/framework/LogMgr.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

// Every delivery, in the order the bus made them: "<listener>:<type>".
class Journal {
public:
    void add(const std::string& entry) {
        {
            std::lock_guard lock(m_);
            entries_.push_back(entry);
        }
        cv_.notify_all();
    }
    // Waits (generously) until `entry` has been added at least `times` times.
    bool waitFor(const std::string& entry, size_t times = 1) {
        // Each wake-up recounts the whole list under the lock, so entries added before the call
        // count too. Without enough matches after 20 seconds the result is false.
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, 20s, [&] {
            size_t n = 0;
            for (auto& e : entries_)
                if (e == entry) ++n;
            return n >= times;
        });
    }
    std::vector<std::string> entries() {
        std::lock_guard lock(m_);
        return entries_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> entries_;
};

class Listener : public ClientEventListener {
public:
    // The bus matches the id with an event's target: target 1234 reaches only listeners with id
    // 1234, while target 0 reaches everyone, whatever their id. The journal is kept by reference
    // and must outlive the listener.
    Listener(std::string name, int64_t id, Journal& journal)
        : name_(std::move(name)), id_(id), journal_(journal) {}
    int64_t getId() const override { return id_; }
    void handleEvent(const ClientEvent& event) override {
        // Once the entry is in the journal the test may end and destroy this
        // listener, so nothing of it is read after that.
        auto hook = onEvent;
        // Written before the hook runs, so a hook that throws or blocks has already left its
        // entry.
        journal_.add(name_ + ":" + std::to_string(event.getClientEventType()));
        if (hook) hook(event);
    }
    std::string toClientEventListenerString() const override { return name_; }

    // Optional extra behaviour, run on the bus thread inside the delivery. Set it before
    // registering the listener, since nothing guards it against a delivery at the same time.
    std::function<void(const ClientEvent&)> onEvent;

private:
    std::string name_;
    int64_t id_;
    Journal& journal_;
};

// The last listener of every test: once it has seen `type` everything posted
// before has been delivered.
constexpr int32_t kFence = 99;

class ClientEventMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        LogMgr::setShowMessages(false);
        LogMgr::setShowEventMessages(false);
        bus->start();
    }
    // Listeners local to the test body are destroyed before this runs, though the bus may still
    // have them registered. A test must therefore not return while deliveries to them are
    // outstanding.
    void TearDown() override { bus->shutdown(); }

    // Posts a fence to `fence` alone and waits until it has arrived: then
    // everything posted before has been delivered.
    void drain(Listener& fence) {
        // The wait is for the running total: on a second drain `fences` is 2, so the fence:99 left
        // by the first cannot end it early. The fence needs a nonzero id of its own, since target
        // 0 would give every listener a :99 entry.
        bus->createEvent(kFence, ++fences, fence.getId());
        ASSERT_TRUE(
            journal.waitFor(fence.toClientEventListenerString() + ":" + std::to_string(kFence), fences));
    }

    size_t fences = 0;
    std::shared_ptr<ClientEventMgr> bus = std::make_shared<ClientEventMgr>();
    Journal journal;
};

}  // namespace

// The expected list goes by event first and by registration within it: five entries for type 18,
// two for the listeners with id -1, one for id 1234. The volume event, type 12, must leave no
// entry at all.
TEST_F(ClientEventMgrTest, DeliversInPostingAndRegistrationOrderToItsTargets) {
    Listener lobbyWindow("lobbyWindow", -1, journal), gameWindow("gameWindow", 0, journal),
        lobbyPanel("lobbyPanel", -1, journal), tablePanel("tablePanel", 1234, journal),
        fence("fence", 777, journal);
    for (auto* l : {&lobbyWindow, &gameWindow, &lobbyPanel, &tablePanel, &fence}) bus->registerListener(l);

    bus->createEvent(ClientEvent(ClientEventType::CLOSE_CLIENT));              // everybody
    bus->createEvent(ClientEventType::SET_SHOW_GAME_NEWS, true, int64_t{-1});  // the lobby only
    bus->createEvent(ClientEventType::FLASHPANEL_DISPOSE, 5, int64_t{1234});   // one panel
    bus->createEvent(ClientEventType::ADJUST_VOLUME, 3, int64_t{4242});        // nobody
    drain(fence);

    std::vector<std::string> expected = {"lobbyWindow:18", "gameWindow:18", "lobbyPanel:18",
                                         "tablePanel:18",  "fence:18",      "lobbyWindow:8",
                                         "lobbyPanel:8",   "tablePanel:4",  "fence:99"};
    EXPECT_EQ(journal.entries(), expected);
}

TEST_F(ClientEventMgrTest, ThrowingListenerStopsThatEventOnlyAndIsLogged) {
    std::vector<std::string> warnings;
    LogMgr::foundExceptions = 0;
    LogMgr::setWarningWriter([&](std::exception_ptr e, bool) { warnings.push_back(LogMgr::describe(e)); });
    Listener first("first", 1, journal), thrower("thrower", 2, journal), after("after", 3, journal),
        fence("fence", 777, journal);
    thrower.onEvent = [](const ClientEvent& e) {
        if (e.getClientEventType() == ClientEventType::NOTES_UPDATE)
            throw std::runtime_error("listener broke");
    };
    for (auto* l : {&first, &thrower, &after, &fence}) bus->registerListener(l);

    bus->createEvent(ClientEvent(ClientEventType::NOTES_UPDATE));
    bus->createEvent(ClientEvent(ClientEventType::UPDATE_PLAYER));
    drain(fence);
    // The writer refers to the local `warnings`, so it is taken out before the test ends, but only
    // after the drain, when the failing event is done with.
    LogMgr::setWarningWriter(nullptr);

    // Type 2 stops at the thrower: neither `after` nor the fence sees it. Type 15 then reaches all
    // four, the thrower included, which stays registered after its failure.
    std::vector<std::string> expected = {"first:2",  "thrower:2", "first:15", "thrower:15",
                                         "after:15", "fence:15",  "fence:99"};
    EXPECT_EQ(journal.entries(), expected);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "listener broke");  // the exception itself, not a copy
}

TEST_F(ClientEventMgrTest, RemovalDuringDeliveryNeverSkipsTheOthers) {
    Listener self("self", 0, journal), victim("victim", 0, journal), next("next", 0, journal),
        fence("fence", 777, journal);
    Listener late("late", 0, journal);
    // "self" removes itself and the listener behind it, and registers a new one.
    self.onEvent = [&](const ClientEvent&) {
        // These calls come from the bus thread in the middle of a delivery, so removal must not
        // wait for the call in progress here: `self` would be waiting for its own return.
        bus->removeListener(&self);
        bus->removeListener(&victim);
        bus->registerListener(&late);
    };
    for (auto* l : {&self, &victim, &next, &fence}) bus->registerListener(l);

    bus->createEvent(ClientEvent(ClientEventType::CLIENT_OPTIONS_UPDATE));
    bus->createEvent(ClientEvent(ClientEventType::GAME_OPTIONS_UPDATE));
    drain(fence);
    bus->removeListener(&late);

    std::vector<std::string> entries = journal.entries();
    // For type 1, `victim` is gone before its turn, and `late` is not called although registered
    // by then. For type 3, `late` comes behind the fence because it was registered after it.
    std::vector<std::string> expected = {"self:1",  "next:1", "fence:1", "next:3",
                                         "fence:3", "late:3", "fence:99"};
    EXPECT_EQ(entries, expected);
}

TEST_F(ClientEventMgrTest, RemoveFromAnotherThreadWaitsForTheCallInProgress) {
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    std::atomic<bool> finished{false};
    Listener slow("slow", 0, journal);
    slow.onEvent = [&](const ClientEvent&) {
        {
            std::lock_guard lock(m);
            entered = true;
        }
        cv.notify_all();
        std::this_thread::sleep_for(100ms);  // a listener doing real work
        finished = true;
    };
    bus->registerListener(&slow);
    bus->createEvent(ClientEvent(ClientEventType::SUPPORT_SLOW_PC));
    {
        // Removal has to start while the handler is running, so the test waits for its signal
        // first. The 100 ms pause then keeps `finished` false long enough for a removal that
        // returned early to fail the check.
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return entered; }));
    }
    bus->removeListener(&slow);
    // Once removed, the listener may be destroyed: its call has ended.
    EXPECT_TRUE(finished.load());
}

TEST_F(ClientEventMgrTest, RemovingAnotherListenerDoesNotWaitForTheCallInProgress) {
    // The bus is inside "busy", which waits for the UI thread; the UI thread
    // meanwhile removes "other". Waiting for "busy" there would deadlock.
    std::promise<void> entered, removed;
    Listener busy("busy", 0, journal), other("other", 0, journal);
    busy.onEvent = [&](const ClientEvent&) {
        entered.set_value();
        removed.get_future().wait_for(20s);
    };
    bus->registerListener(&busy);
    bus->registerListener(&other);
    bus->createEvent(ClientEvent(ClientEventType::CLOSE_CLIENT));
    ASSERT_EQ(entered.get_future().wait_for(20s), std::future_status::ready);
    auto removal = std::async(std::launch::async, [&] { bus->removeListener(&other); });
    // The limit is half of the 20 seconds `busy` will wait, so a removal that waited for `busy`
    // shows up as a timeout here and not as a late success.
    EXPECT_EQ(removal.wait_for(10s), std::future_status::ready);
    removed.set_value();
    removal.wait();
    // Waits for the call to `busy` to end, so the promises its hook refers to are no longer in use
    // when they are destroyed.
    bus->removeListener(&busy);
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"busy:18"});  // "other" was removed in time
}

TEST_F(ClientEventMgrTest, DuplicatesAndUnknownListeners) {
    Listener twice("twice", 0, journal), stranger("stranger", 0, journal), fence("fence", 777, journal);
    bus->registerListener(&twice);
    bus->registerListener(&twice);
    bus->removeListener(&stranger);  // never registered: nothing happens
    bus->registerListener(&fence);
    bus->createEvent(ClientEvent(ClientEventType::CHANGE_TAG_OPTIONS));
    drain(fence);
    bus->removeListener(&twice);  // the first of the two goes
    bus->createEvent(ClientEvent(ClientEventType::IGNORE_USER_UPDATE));
    drain(fence);
    std::vector<std::string> expected = {"twice:21", "twice:21", "fence:21", "fence:99",
                                         "twice:20", "fence:20", "fence:99"};
    EXPECT_EQ(journal.entries(), expected);
}

TEST_F(ClientEventMgrTest, EventsQueuedAtShutdownAreNeverDelivered) {
    Listener gate("gate", 0, journal);
    std::mutex m;
    std::condition_variable cv;
    bool release = false, entered = false;
    gate.onEvent = [&](const ClientEvent& e) {
        if (e.getClientEventType() != ClientEventType::CLIENT_DISCONNECTED) return;
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    };
    bus->registerListener(&gate);
    bus->createEvent(ClientEvent(ClientEventType::CLIENT_DISCONNECTED));
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, 20s, [&] { return entered; }));
    }
    bus->createEvent(ClientEvent(ClientEventType::CLOSE_CLIENT));
    // Shutdown is called from a second thread because the bus is still inside `gate`, and the test
    // thread is needed to release it. The gate opens only after isShutdown() reports true; opened
    // earlier, the bus could go on to deliver CLOSE_CLIENT.
    std::thread stopper([&] { bus->shutdown(); });
    while (!bus->isShutdown()) std::this_thread::yield();
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    stopper.join();
    bus->createEvent(ClientEvent(ClientEventType::CLIENT_DISPATCH_READY));
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"gate:22"});
    // CLOSE_CLIENT, queued while the bus was blocked, and CLIENT_DISPATCH_READY, posted after the
    // shutdown, both stay in the queue, which makes two.
    EXPECT_EQ(bus->pendingEvents(), 2u);
}

TEST_F(ClientEventMgrTest, TracesEveryListenerWhenEventTracingIsOn) {
    Listener a("A : -1(Window)", -1, journal), b("B", 7, journal);
    bus->registerListener(&a);
    bus->registerListener(&b);
    std::ostringstream out;
    auto* old = std::cout.rdbuf(out.rdbuf());
    LogMgr::setShowMessages(true);
    LogMgr::setShowEventMessages(true);
    bus->createEvent(ClientEventType::SET_MOVIE_QUALITY, "low", int64_t{-1});
    bus->createEvent(kFence, 1, int64_t{7});
    // Kept in a variable and asserted later: a failing ASSERT returns at once, which here would
    // leave std::cout pointing at the local buffer.
    bool done = journal.waitFor("B:99");
    bus->shutdown();  // no more lines after this point
    LogMgr::setShowEventMessages(false);
    LogMgr::setShowMessages(false);
    std::cout.rdbuf(old);
    ASSERT_TRUE(done);
    std::string text = out.str();
    EXPECT_NE(text.find("ClientEvent : A : -1(Window) : Event Type: 17, target: -1, data: low\n"),
              std::string::npos)
        << text;
    // B has id 7 and does not receive the event for target -1, yet it gets a trace line: tracing
    // covers listeners that are not addressed as well.
    EXPECT_NE(text.find("ClientEvent : B : Event Type: 17, target: -1, data: low\n"), std::string::npos)
        << text;
}

namespace {
// Its toString() supplies the data part of an event's text, for a value as well as for a shared
// pointer to one. `Opaque` has no such method and shows as "object".
struct NoteData {
    std::string nickname, note;
    std::string toString() const { return nickname + "=" + note; }
};
struct Opaque {};
}  // namespace

TEST(ClientEventTest, TextOfEventsAndPayloads) {
    struct Row {
        ClientEvent event;
        std::string text;
    };
    std::vector<Row> rows;
    rows.push_back(
        {ClientEvent(ClientEventType::CLIENT_DISPATCH_READY), "Event Type: 23, target: 0, data: null"});
    rows.push_back(
        {ClientEvent(ClientEventType::ADJUST_VOLUME, 80, -1), "Event Type: 12, target: -1, data: 80"});
    rows.push_back(
        {ClientEvent(ClientEventType::SET_MOVIE_QUALITY, "low"), "Event Type: 17, target: 0, data: low"});
    rows.push_back({ClientEvent(ClientEventType::SET_SHOW_GAME_NEWS, false, 5),
                    "Event Type: 8, target: 5, data: false"});
    rows.push_back({ClientEvent(ClientEventType::NOTES_UPDATE, NoteData{"bob", "tight"}),
                    "Event Type: 2, target: 0, data: bob=tight"});
    rows.push_back(
        {ClientEvent(ClientEventType::NOTES_UPDATE, std::make_shared<NoteData>(NoteData{"al", "x"})),
         "Event Type: 2, target: 0, data: al=x"});
    rows.push_back({ClientEvent(ClientEventType::FLASHPANEL_DISPOSE, Opaque{}),
                    "Event Type: 4, target: 0, data: object"});
    for (const auto& r : rows) EXPECT_EQ(r.event.toString(), r.text);

    // A text payload reads back as std::string whichever way it was given.
    ClientEvent e(ClientEventType::SET_MOVIE_QUALITY, "high");
    ASSERT_NE(e.dataAs<std::string>(), nullptr);
    EXPECT_EQ(*e.dataAs<std::string>(), "high");
    EXPECT_EQ(e.dataAs<int>(), nullptr);
}

TEST(ClientEventMgrSingleTest, PostingBeforeInitIsDroppedThenTheSingleBusDelivers) {
    if (!ClientEventMgr::getInstance())
        ClientEventMgr::createNewEvent(ClientEventType::CLIENT_DISPATCH_READY);  // no bus yet: dropped
    ClientEventMgr::init(nullptr);
    ClientEventMgr* bus = ClientEventMgr::getInstance();
    ASSERT_NE(bus, nullptr);
    ClientEventMgr::init(nullptr);
    EXPECT_EQ(ClientEventMgr::getInstance(), bus);

    Journal journal;
    Listener l("l", -1, journal);
    bus->registerListener(&l);
    ClientEventMgr::createNewEvent(ClientEventType::CLIENT_DISPATCH_READY);
    ClientEventMgr::createNewEvent(ClientEventType::SET_SHOW_GAME_NEWS, true, -1);
    ClientEventMgr::createNewEvent(ClientEventType::SET_SHOW_GAME_NEWS, true, 3);
    // With no target given this marker reaches everyone, `l` included. The event for target 3
    // before it must leave no entry, as `l` has id -1.
    ClientEventMgr::createNewEvent(kFence, 0);
    ASSERT_TRUE(journal.waitFor("l:99"));
    // The single bus lives on after this test, so the local listener has to be removed before it
    // is destroyed.
    bus->removeListener(&l);
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"l:23", "l:8", "l:99"}));
}
