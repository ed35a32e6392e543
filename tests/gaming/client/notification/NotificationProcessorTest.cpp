// What each server event does: which hub, lobby and cashier actions it causes, and what it shows
// (a notification window or a tray balloon) with which texts, link, buttons and extras.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>

#include "NotificationTestHub.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationProcessor.h"

using namespace gaming::client;
using K = ArgumentCodeEnum;
using Text = std::optional<std::string>;

namespace {

// Feeds server events to a NotificationProcessor whose two display methods are overridden to
// record what would be shown. An event goes in through processNotification or processMessage; what
// comes out is the list of Shown records, the hub's call log and the hub's last event id. That id
// lives in the hub and decides whether a later event counts as new, so tests that send several
// events must mind their ids. The cashier refresh hangs on the callback passed along with a window
// and arrives later through the UI event loop, which is why the tests run events before they read
// the log.
struct Shown {
    std::string where;  // "window" or "tray"
    // Empty for the tray, whose call has no such argument. There the kind, if there is one,
    // travels inside record.
    std::optional<K> kind;
    // The tray sets only title and message here and keeps link and extra in record. A window has
    // no title but can have all the others.
    Text title, message, url, buttons, additionalInfo;
    bool autohide = false;
    std::optional<NotificationResponseListenerData> record;
};

// Takes the place of both ways of showing, so nothing appears on screen and each attempt leaves
// one entry, in the order of the calls.
class RecordingProcessor : public NotificationProcessor {
public:
    using NotificationProcessor::NotificationProcessor;
    std::vector<Shown> shown;

protected:
    void showTrayNotification(bool autohide, Text title, Text message,
                              std::optional<NotificationResponseListenerData> record) override {
        Shown s;
        s.where = "tray";
        s.autohide = autohide;
        s.title = title;
        s.message = message;
        s.record = record;
        shown.push_back(s);
    }
    // onShown is what the processor wants done once the window is up. It can be empty, and calling
    // an empty std::function throws, hence the check before its use.
    void showNotificationWindow(std::optional<K> kind, Text message, Text url, Text buttons,
                                Text additionalInfo, std::function<void()> onShown) override {
        shown.push_back(
            Shown{"window", kind, std::nullopt, message, url, buttons, additionalInfo, false, std::nullopt});
        // The window opens at once unless the test keeps it waiting.
        if (!onShown) return;
        if (holdWindows) {
            held.push_back(std::move(onShown));
        } else {
            onShown();
        }
    }

public:
    // When set, callbacks are collected in held and the test runs them itself, which plays the
    // part of windows that open late.
    bool holdWindows = false;
    std::vector<std::function<void()>> held;
};

// Runs the UI thread's events until `done` holds, at most a while.
void runUiUntil(const std::function<bool()>& done, int limitMs = 60000) {
    // Running out of time is not reported, so callers check the outcome themselves afterwards. The
    // condition is tested before any event runs: if it already holds, no events are processed.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs the UI thread's events for longer than the cashier's refresh waits.
void runUiTasks() {
    // A condition that never holds makes the wait last its full limit, the delay plus 500 ms, so a
    // refresh that was already due has had time to arrive.
    runUiUntil([] { return false; },
               static_cast<int>(NotificationProcessor::CASHIER_REFRESH_DELAY.count()) + 500);
}

// The second value is the event's id, the third its text, often several pieces joined by "|", the
// fourth a link and the fifth the buttons.
Argument event(std::optional<K> kind, Text v2, Text v3, Text v4 = std::nullopt, Text v5 = std::nullopt) {
    Argument a(ArgumentNameEnum::EVENT);
    a.setCode1(kind);
    a.setValue2(v2);
    a.setValue3(v3);
    a.setValue4(v4);
    a.setValue5(v5);
    return a;
}

class NotificationProcessorTest : public ::testing::Test {
protected:
    // Has to come before processor, which is initialised with its address: members are built in
    // the order of declaration.
    NotificationTestHub hub;
    RecordingProcessor processor{&hub};
};

TEST_F(NotificationProcessorTest, EachServerEventKind) {
    struct Case {
        const char* name;
        Argument ev;
        Text message, url, buttons, additionalInfo;
        std::vector<std::string> calls;  // after "getUser"
    };
    const Text none;
    const Case cases[] = {
        {"transaction approved refreshes the cashier",
         event(K::TRANSACTION_APPROVED, "1", "Deposit done", "http://u", "OK_CANCEL"),
         "Deposit done",
         "http://u",
         "OK_CANCEL",
         none,
         {"refreshCashier"}},
        {"transfer denied refreshes the cashier",
         event(K::TRANSFER_DENIED, "1", "No"),
         "No",
         none,
         none,
         none,
         {"refreshCashier"}},
        {"tournament position ends the tournament",
         event(K::TOURNAMENT_POSITION, "1", "You came 3rd|77|5"),
         "You came 3rd",
         none,
         none,
         none,
         {"endTournament 77 5", "refreshMyGames"}},
        {"tournament shut-down with unreadable ids",
         event(K::TOURNAMENT_SHUTDOWN, "1", "Cancelled|x|5"),
         "Cancelled",
         none,
         none,
         none,
         {}},
        {"tournament money with too few pieces",
         event(K::TOURNAMENT_POSITION_MONEY, "1", "Won|77"),
         "Won|77",
         none,
         none,
         none,
         {}},
        {"operator chat with its extra",
         event(K::OPERATOR_CHAT, "1", "Hello|op7"),
         "Hello",
         none,
         none,
         "op7",
         {}},
        {"operator chat alone", event(K::OPERATOR_CHAT, "1", "Hello"), "Hello", none, none, none, {}},
        {"neteller denial of four pieces",
         event(K::TRANSACTION_DENIED_NETELLER, "1", "http://n|B||D", "http://v"),
         "D B",
         "http://n",
         "CLOSE_CONTINUE",
         none,
         {"refreshCashier"}},
        {"neteller denial malformed",
         event(K::TRANSACTION_DENIED_NETELLER, "1", "x|y", "http://v", "OK_CANCEL"),
         none,
         "http://v",
         "OK_CANCEL",
         none,
         {"refreshCashier"}},
        {"verification required",
         event(K::VBV_REQUIRED, "1", "Verify|http://vbv", "http://v"),
         "Verify",
         "http://vbv",
         none,
         none,
         {}},
        {"verification without its link",
         event(K::VBV_REQUIRED, "1", "Verify|", "http://v"),
         "Verify",
         "http://v",
         none,
         none,
         {}},
        {"verification malformed",
         event(K::VBV_REQUIRED, "1", "a|b|c", "http://v"),
         none,
         "http://v",
         none,
         none,
         {}},
        {"event without kind", event(std::nullopt, "1", "Plain"), "Plain", none, none, none, {}},
    };
    int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hub.clear();
        processor.shown.clear();
        Argument ev = c.ev;
        // The last id is kept in the hub from case to case and clear() does not reset it. Each
        // event therefore gets a higher one, from 101 up; with the "1" of the table, every case
        // after the first would count as already seen.
        ev.setValue2(std::to_string(++id));
        processor.processNotification(&ev);
        std::vector<std::string> expected{"getUser"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        // The refresh comes through the event loop, so the log is awaited. If it never matches,
        // the wait runs to its limit and the comparison below fails showing both lists.
        runUiUntil([&] { return hub.calls() == expected; });
        EXPECT_EQ(hub.calls(), expected);
        // Malformed events open a window as well, with no message but with the link and buttons
        // they came with.
        ASSERT_EQ(processor.shown.size(), 1u);
        const Shown& s = processor.shown[0];
        EXPECT_EQ(s.where, "window");
        EXPECT_EQ(s.kind, ev.getCode1());
        EXPECT_EQ(s.message, c.message);
        EXPECT_EQ(s.url, c.url);
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.additionalInfo, c.additionalInfo);
        EXPECT_EQ(hub.lastId.load(), id);
    }
}

TEST_F(NotificationProcessorTest, EventsAreShownOnceByIncreasingId) {
    struct Step {
        const char* name;
        Argument ev;
        bool shown;
        int64_t lastIdAfter;
    };
    // The steps build on each other: each starts from the last id the previous one left, so their
    // order matters.
    hub.lastId = 10;
    // Events without text do not move the last id. Had the empty one recorded its 20, the
    // leave-game event with 12 would be older than the last id and would not be recorded.
    const Step steps[] = {
        {"new id", event(K::TRANSACTION_DENIED, "11", "a"), true, 11},
        {"same id again", event(K::TRANSACTION_DENIED, "11", "a"), false, 11},
        {"older id", event(K::TRANSACTION_DENIED, "5", "a"), false, 11},
        {"empty text", event(K::TRANSACTION_DENIED, "20", ""), false, 11},
        {"no text", event(K::TRANSACTION_DENIED, "21", std::nullopt), false, 11},
        {"leave game is recorded, not shown", event(K::LEAVE_GAME, "12", "left"), false, 12},
        {"no id: shown, last id kept", event(K::OPERATOR_CHAT, std::nullopt, "hi"), true, 12},
        {"id not a number: shown, last id kept", event(K::OPERATOR_CHAT, "x", "hi"), true, 12},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        hub.clear();
        processor.shown.clear();
        processor.processNotification(&s.ev);
        EXPECT_EQ(processor.shown.size(), s.shown ? 1u : 0u);
        EXPECT_EQ(hub.lastId.load(), s.lastIdAfter);
        // Every such event asks for the user's details, shown or not.
        auto calls = hub.calls();
        // Only this call is counted, so whatever else a kind of event may add to the log does not
        // matter here.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "getUser"), 1);
    }
}

// The tag list is refreshed whenever there is a nickname, with 1 for online and 0 for offline. The
// balloon needs three things together: the player online, the tray option on and notices wanted
// for that nickname.
TEST_F(NotificationProcessorTest, TaggedPlayer) {
    struct Case {
        const char* name;
        std::optional<std::string> nickname;
        bool online, trayOn, wanted;
        std::optional<std::string> tagName;
        std::vector<std::string> calls;
        bool balloon;
    };
    const Case cases[] = {
        {"went offline: only the tag list",
         "amy",
         false,
         true,
         true,
         std::nullopt,
         {"refreshTaggedPlayer amy 0"},
         false},
        {"online and wanted", "amy", true, true, true, "Friends", {"refreshTaggedPlayer amy 1"}, true},
        {"online, not wanted", "amy", true, true, false, std::nullopt, {"refreshTaggedPlayer amy 1"}, false},
        {"online, tray off", "amy", true, false, true, std::nullopt, {"refreshTaggedPlayer amy 1"}, false},
        {"no nickname", std::nullopt, true, true, true, std::nullopt, {}, false},
    };
    const std::string loggedIn = LanguageMgr::text(LanguageConstants::MSG_00736);
    const std::string tagged = LanguageMgr::text(LanguageConstants::MSG_00776);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hub.clear();
        processor.shown.clear();
        hub.tray = c.trayOn;
        hub.notifyFor.clear();
        if (c.wanted) hub.notifyFor.insert("amy");
        hub.tagNames.clear();
        if (c.tagName) hub.tagNames["amy"] = *c.tagName;
        // Built by hand because event() sets neither the first value, which carries the nickname
        // here, nor the second code, which says whether the player is online.
        Argument ev(ArgumentNameEnum::EVENT);
        ev.setCode1(K::USER_TAG);
        ev.setValue1(c.nickname);
        ev.setCode2(c.online ? K::TRUE : K::FALSE);
        processor.processNotification(&ev);
        EXPECT_EQ(hub.calls(), c.calls);  // never a GET_USER
        ASSERT_EQ(processor.shown.size(), c.balloon ? 1u : 0u);
        if (c.balloon) {
            EXPECT_EQ(processor.shown[0].where, "tray");
            EXPECT_TRUE(processor.shown[0].autohide);
            // The title starts with the tag's name and the message with the nickname, so a mix-up
            // of the two would show.
            EXPECT_EQ(processor.shown[0].title, "Friends " + tagged + " " + loggedIn);
            EXPECT_EQ(processor.shown[0].message, "amy " + loggedIn);
            EXPECT_FALSE(processor.shown[0].record);
        }
    }
    // These events carry no id, so the hub's last id stays at its starting value.
    EXPECT_EQ(hub.lastId.load(), 0);
}

TEST_F(NotificationProcessorTest, PlayerAndTicketNoticesGoToTheTray) {
    struct Case {
        const char* name;
        K kind;
        Text value3;
        Text title, message, additionalInfo;
        // Player notices go away by themselves, ticket notices stay.
        bool autohide;
    };
    const std::string playerTitle = LanguageMgr::text(LanguageConstants::MSG_00778);
    const std::string ticketTitle = LanguageMgr::text(LanguageConstants::MSG_00777);
    // A text of one piece is the message and gets the default title for its kind. With more pieces
    // the first is the title and the second the message. A third piece is taken as the id only for
    // a ticket and only when there are exactly three: "T|A|1|2" yields none, and the "x" of the
    // player notice is dropped.
    const Case cases[] = {
        {"player notice, text alone", K::PLAYER_NOTIFICATION, "Welcome", playerTitle, "Welcome", std::nullopt,
         true},
        {"player notice, title and text", K::PLAYER_NOTIFICATION, "Hi|Welcome|x", "Hi", "Welcome",
         std::nullopt, true},
        {"ticket answered with its id", K::TICKET_NOTIFICATION, "Ticket|Answered|4711", "Ticket", "Answered",
         "4711", false},
        {"ticket of four pieces has no id", K::TICKET_NOTIFICATION, "T|A|1|2", "T", "A", std::nullopt, false},
        {"ticket, text alone", K::TICKET_NOTIFICATION, "Answered", ticketTitle, "Answered", std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        hub.clear();
        processor.shown.clear();
        Argument ev = event(c.kind, "999", c.value3, "http://s/%token%");
        processor.processNotification(&ev);
        EXPECT_TRUE(hub.calls().empty());
        ASSERT_EQ(processor.shown.size(), 1u);
        const Shown& s = processor.shown[0];
        EXPECT_EQ(s.where, "tray");
        EXPECT_EQ(s.autohide, c.autohide);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.message, c.message);
        // Guards the dereferences that follow, since the record is optional.
        ASSERT_TRUE(s.record);
        // The placeholder is still unfilled at this stage. It is NotificationMgr::buttonPressed
        // that puts the token in, once the notice is clicked.
        EXPECT_EQ(s.record->getUrl(), "http://s/%token%");
        EXPECT_EQ(s.record->getEventType(), c.kind);
        EXPECT_EQ(s.record->getAdditionalInfo(), c.additionalInfo);
    }
    // Neither looks at the event id.
    EXPECT_EQ(hub.lastId.load(), 0);
}

TEST_F(NotificationProcessorTest, MessageCarriesItsFirstEvent) {
    // Neither a null message nor one without a function shows anything or fails.
    processor.processMessage(nullptr);
    auto message = std::make_shared<Message>();
    processor.processMessage(message);  // no function
    Function f(FunctionNameEnum::GET_NOTIFICATIONS);
    f.getArgument().push_back(event(K::OPERATOR_CHAT, "3", "first"));
    // Its id is higher than the first event's, so it would count as new if it were looked at. One
    // entry in shown thus means that events after the first are not processed.
    f.getArgument().push_back(event(K::OPERATOR_CHAT, "4", "second"));
    message->setFunction(f);
    processor.processMessage(message);
    ASSERT_EQ(processor.shown.size(), 1u);
    EXPECT_EQ(processor.shown[0].message, "first");
    // A null event is ignored too, and the count stays at one.
    processor.processNotification(nullptr);
    EXPECT_EQ(processor.shown.size(), 1u);
}

// The cashier is asked again only once a notice is in front of the player,
// and once for a burst of them.
TEST_F(NotificationProcessorTest, CashierRefreshesOnceShownAndOncePerBurst) {
    auto refreshes = [&] {
        auto calls = hub.calls();
        return std::count(calls.begin(), calls.end(), "refreshCashier");
    };
    processor.holdWindows = true;
    for (int i = 0; i < 50; ++i) {
        // The ids rise from 200 to 249, so none of the fifty is dropped as already seen.
        Argument ev = event(K::TRANSACTION_APPROVED, std::to_string(200 + i), "Deposit " + std::to_string(i));
        processor.processNotification(&ev);
    }
    runUiTasks();
    EXPECT_EQ(refreshes(), 0) << "refreshed while every notice still waits for a window";

    // Runs the fifty callbacks in one go, as if all the windows opened together, which makes them
    // one burst.
    for (auto& open : processor.held) open();
    processor.held.clear();
    runUiUntil([&] { return refreshes() >= 1; });
    // Once the first refresh has come, another full delay is waited out, so that a second one for
    // the same burst would be counted.
    runUiTasks();
    EXPECT_EQ(refreshes(), 1);

    // A later notice is a new burst.
    processor.holdWindows = false;
    // The id has to be above 249, the last of the burst, or the event would not be shown and no
    // refresh would follow.
    Argument later = event(K::TRANSFER_DENIED, "300", "Transfer");
    processor.processNotification(&later);
    runUiUntil([&] { return refreshes() >= 2; });
    runUiTasks();
    // The log was not cleared in between: one refresh is from the burst and one from this notice.
    EXPECT_EQ(refreshes(), 2);
}

// With both panels missing, the calls meant for them are left out while the windows still open.
TEST_F(NotificationProcessorTest, NoLobbyPanelOrCashier) {
    hub.lobbyPanel = false;
    hub.cashierPanel = false;
    Argument ev = event(K::TOURNAMENT_POSITION, "1", "Done|77|5");
    processor.processNotification(&ev);
    Argument tag(ArgumentNameEnum::EVENT);
    tag.setCode1(K::USER_TAG);
    tag.setValue1("amy");
    tag.setCode2(K::TRUE);
    processor.processNotification(&tag);
    Argument cash = event(K::TRANSACTION_APPROVED, "2", "ok");
    processor.processNotification(&cash);
    runUiUntil([&] { return hub.calls().size() >= 2; });
    // The wait above ends as soon as both user requests are logged. This one leaves time for a
    // cashier refresh, which must not come.
    runUiTasks();
    // The tournament and the cashier event ask for the user once each, and the tag event does not.
    // The calls that end a tournament or refresh games, tags and cashier are all absent.
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"getUser", "getUser"}));
    // These are the windows of the tournament and the cashier event. The tag event adds nothing.
    EXPECT_EQ(processor.shown.size(), 2u);
}

}  // namespace
