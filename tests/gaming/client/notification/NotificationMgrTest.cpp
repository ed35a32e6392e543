// The tray icon's menu, balloons and links, and the message box that stands in for a balloon
// where there is no tray (as on the offscreen platform the tests run on).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QUrl>
#include <thread>

#include "BoxTestSupport.h"
#include "NotificationTestHub.h"
#include "ShellWindow.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

using namespace gaming::client;
using box_test::openBoxes;
using box_test::RecordingListener;
using box_test::ShellWindow;
using LC = LanguageConstants;

namespace {

// Drives a NotificationMgr against a hub that records calls, with a real shell widget behind it
// and the answer about tray support faked through setTrayProbe. A test sets the hub's options
// first, builds the manager, then triggers menu actions or emits the tray icon's own signals. The
// effects are read back from the hub's call log, its list of opened addresses, the listener's
// answers or the widgets. Whatever reaches the UI through its event loop is awaited with
// processUntil. Check marks and the open games list follow the hub only when prepareMenu runs, so
// it has to be called after each change to them.
QAction* actionWithText(QMenu* menu, const char* key) {
    // Items are found by their translated text, so the lookup does not depend on the language
    // loaded. The first exact match wins.
    const QString t = QString::fromStdString(LanguageMgr::text(key));
    for (QAction* a : menu->actions()) {
        if (a->text() == t) return a;
    }
    return nullptr;
}

// Gives null when the cascade item is missing or has no submenu. Callers trigger the result
// unchecked, so they must pass keys the menu really has.
QAction* subAction(QMenu* menu, const char* cascade, const char* key) {
    QAction* c = actionWithText(menu, cascade);
    return c && c->menu() ? actionWithText(c->menu(), key) : nullptr;
}

class NotificationMgrTest : public ::testing::Test {
protected:
    // The probe has to answer yes before a manager is built, and the lobby has to exist by then
    // because make() hands over its shell.
    void SetUp() override {
        NotificationMgr::setTrayProbe([] { return true; });
        WindowMgr::init(nullptr, 1024, 768, 1, 0);
        lobby = std::make_shared<ShellWindow>(0, "lobby", 800, 600);
        WindowMgr::getInstance()->addWindow(lobby);
    }
    // The manager goes first, then the boxes. Events are run until the list of open boxes is
    // empty, so that no box is still there when the next test looks for its own.
    void TearDown() override {
        // Null when the test never called make(), as with the single instance test. A test may
        // also have disposed the manager already, which dispose() tolerates.
        if (mgr) mgr->dispose();
        for (auto* box : openBoxes()) box->dispose();
        box_test::processUntil([] { return openBoxes().empty(); });
        // The probe belongs to the class and not to one manager, so it would outlast this test if
        // it were left in place.
        NotificationMgr::setTrayProbe(nullptr);
        WindowMgr::init(nullptr, 1024, 768, 0, 0);
    }
    void make() { mgr = std::make_shared<NotificationMgr>(&hub, lobby->getShell()); }

    // Declared before mgr and so destroyed after it: the manager is built with a plain pointer to
    // this hub.
    NotificationTestHub hub;
    std::shared_ptr<ShellWindow> lobby;
    std::shared_ptr<NotificationMgr> mgr;
    // What went to the hub's one road for web addresses.
    std::vector<std::string>& opened = hub.opened;
};

// Either condition alone is enough to lose the tray. Each case switches off one of the two and
// leaves the other on.
TEST_F(NotificationMgrTest, WithoutTrayANotificationBecomesABox) {
    struct Case {
        const char* name;
        bool option;
        bool available;
    };
    for (const Case& c : {Case{"tray option off", false, true}, Case{"desktop without tray", true, false}}) {
        SCOPED_TRACE(c.name);
        hub.tray = c.option;
        // The probe stays installed until TearDown, after the array of cases has ended with the
        // loop, so it captures a copy and not a reference into the case.
        const bool available = c.available;
        NotificationMgr::setTrayProbe([available] { return available; });
        make();
        EXPECT_FALSE(mgr->hasTray());
        EXPECT_EQ(mgr->getMenu(), nullptr);
        auto listener = std::make_shared<RecordingListener>();
        mgr->notification(true, std::string("Title"), std::string("Body"), listener, std::nullopt);
        // The assert also guards front() below, which needs a non-empty list.
        ASSERT_TRUE(box_test::processUntil([] { return !openBoxes().empty(); }));
        NotificationWindow* box = openBoxes().front();
        EXPECT_EQ(box->windowTitle().toStdString(), "Title");
        EXPECT_EQ(box->parentWidget(), lobby->getShell());
        box->dispose();
        // Waits for the box to be gone, otherwise the next case would find this one and pass
        // without a box of its own.
        box_test::processUntil([] { return openBoxes().empty(); });
        mgr->dispose();
    }
}

TEST_F(NotificationMgrTest, MenuItemsAndTheirActions) {
    // The placeholder is filled from the hub when the item is triggered: the address arrives in
    // opened ending in t=TOK123.
    hub.properties["url.lobby.help"] = "https://help.example/?t=%TOKEN%";
    hub.properties["url.lobby.admin"] = "file:///etc/passwd?%TOKEN%";
    make();
    ASSERT_TRUE(mgr->hasTray());
    QMenu* menu = mgr->getMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(mgr->getTrayItem()->toolTip().toStdString(), "Test Room");
    EXPECT_EQ(menu->defaultAction(), actionWithText(menu, LC::MSG_00153));

    std::vector<std::string> top;
    // Separators are written as "-", so a single comparison covers the items, their order and the
    // dividers.
    for (QAction* a : menu->actions()) top.push_back(a->isSeparator() ? "-" : a->text().toStdString());
    const std::vector<std::string> expected{
        LanguageMgr::text(LC::MSG_00153), "-", LanguageMgr::text(LC::MSG_00237), "-",
        LanguageMgr::text(LC::MSG_00826), "-", LanguageMgr::text(LC::MSG_00442), "-",
        LanguageMgr::text(LC::MSG_00107)};
    EXPECT_EQ(top, expected);

    subAction(menu, LC::MSG_00826, LC::MSG_00827)->trigger();
    subAction(menu, LC::MSG_00826, LC::MSG_00828)->trigger();  // not a web address: refused
    subAction(menu, LC::MSG_00826, LC::MSG_00829)->trigger();  // property absent: nothing
    EXPECT_EQ(opened, (std::vector<std::string>{"https://help.example/?t=TOK123"}));

    subAction(menu, LC::MSG_00442, LC::MSG_00830)->trigger();
    actionWithText(menu, LC::MSG_00107)->trigger();
    // The log is compared whole and in order, so the help links triggered earlier must not have
    // left a call in it.
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"displayLobbyOptions 0", "promptWindowClose"}));
}

TEST_F(NotificationMgrTest, IconClickAndFirstItemBringTheClientForward) {
    make();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"click on the icon", [&] { emit mgr->getTrayItem()->activated(QSystemTrayIcon::Trigger); }},
        {"first menu item", [&] { actionWithText(mgr->getMenu(), LC::MSG_00153)->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hidden before each case, so that being visible afterwards is the result of the act and
        // not left over from the case before.
        lobby->getShell()->hide();
        c.act();
        // Waits instead of checking at once, as the window may be shown by an event that is still
        // queued.
        EXPECT_TRUE(box_test::processUntil([&] { return lobby->getShell()->isVisible(); }));
    }
}

TEST_F(NotificationMgrTest, CheckItemsFollowAndSetTheHubOptions) {
    make();
    // Copies the hub's options into the check items. The test hub starts with both of them on.
    mgr->prepareMenu();
    QAction* front = mgr->getBringToFrontItem();
    QAction* contact = mgr->getNotifyContactItem();
    EXPECT_TRUE(front->isChecked());
    EXPECT_TRUE(contact->isChecked());
    front->trigger();  // unchecks
    EXPECT_FALSE(hub.front.load());
    // The call carries the state after the click: the item was checked, the trigger unchecks it,
    // so 0 goes out.
    EXPECT_EQ(hub.calls(), (std::vector<std::string>{"setBringToFront 0"}));
    // Changed elsewhere: reopening the menu shows the hub's state, without writing it back.
    hub.front = true;
    hub.contactOnline = false;
    // Empties the log but leaves the options as just set. The empty log at the end then shows that
    // ticking the items from code does not run their handlers.
    hub.clear();
    mgr->prepareMenu();
    EXPECT_TRUE(front->isChecked());
    EXPECT_FALSE(contact->isChecked());
    EXPECT_TRUE(hub.calls().empty());
}

TEST_F(NotificationMgrTest, OpenGamesSubmenu) {
    make();
    // The list is optional. Present but empty, as here, it disables the item; absent, as after
    // reset() further down, it leaves the item without a submenu.
    hub.games = std::vector<NotificationHub::OpenGame>{};
    mgr->prepareMenu();
    EXPECT_FALSE(mgr->getOpenGamesItem()->isEnabled());

    MyGamesKeyData table;
    table.setInstanceId(501);
    table.setGameServerId(3);
    table.setGameType(GameType::fromID(2));
    // Same server and game type as the first table, so the two entries differ only in instance id
    // and in the waiting flag.
    MyGamesKeyData waiting = table;
    waiting.setInstanceId(502);
    waiting.setWaiting(true);
    MyGamesKeyData tournament;
    tournament.setTournament(true);
    tournament.setRegistered(true);
    tournament.setInstanceId(900);
    hub.games = std::vector<NotificationHub::OpenGame>{
        {table, "Table 1"}, {waiting, "Table 2 (waiting)"}, {tournament, "Sunday Cup"}};
    mgr->prepareMenu();
    QAction* item = mgr->getOpenGamesItem();
    EXPECT_TRUE(item->isEnabled());
    ASSERT_NE(item->menu(), nullptr);
    auto entries = item->menu()->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0]->text().toStdString(), "Table 1");
    EXPECT_FALSE(entries[0]->data().toBool());  // the playing image
    EXPECT_TRUE(entries[1]->data().toBool());   // the waiting image
    // A registered tournament gets the waiting image too, although setWaiting was not called on
    // its key.
    EXPECT_TRUE(entries[2]->data().toBool());
    entries[0]->trigger();
    entries[2]->trigger();
    // The first three figures of the join call are the key's instance id 501, server 3 and game
    // type 2. A tournament entry does not join: it opens the details of instance 900.
    EXPECT_EQ(hub.calls(),
              (std::vector<std::string>{"join 501 3 2 classic - 1 0", "displayTournamentDetails 900"}));

    // Rebuilt each time: the list shrinks, and without a games manager nothing changes.
    hub.games = std::vector<NotificationHub::OpenGame>{{table, "Table 1"}};
    mgr->prepareMenu();
    // The submenu is fetched again, since the entries held above belong to the list that has been
    // replaced.
    EXPECT_EQ(mgr->getOpenGamesItem()->menu()->actions().size(), 1);
    hub.games.reset();
    mgr->prepareMenu();
    EXPECT_EQ(mgr->getOpenGamesItem()->menu(), nullptr);

    // A table's name is the site's text: its "&" is no shortcut mark, the entry shows it as written.
    hub.games = std::vector<NotificationHub::OpenGame>{{table, "Fish & Chips 0.05/0.10"}, {waiting, "R&&R"}};
    mgr->prepareMenu();
    ASSERT_NE(mgr->getOpenGamesItem()->menu(), nullptr);
    std::vector<std::string> shown;
    // The entry's text with the toolkit's shortcut marks taken out: what the menu draws.
    for (QAction* a : mgr->getOpenGamesItem()->menu()->actions())
        shown.push_back(a->iconText().toStdString());
    // To be drawn, each "&" must be doubled in the entry's text: "R&&&&R" comes out as "R&&R".
    // Passed on undoubled, that name would come out as "R&R", and "Fish & Chips" would lose its
    // sign.
    EXPECT_EQ(shown, (std::vector<std::string>{"Fish & Chips 0.05/0.10", "R&&R"}));
}

TEST_F(NotificationMgrTest, BalloonsReplaceEachOtherAndAClickOpensTheirPage) {
    make();
    auto listener = std::make_shared<RecordingListener>();
    NotificationResponseListenerData record;
    record.setUrl(std::string("http://x/1"));
    mgr->notification(true, std::string("First"), std::string("one"), listener, record);
    record.setUrl(std::string("http://x/2"));
    // From another thread the balloon is posted to the UI thread.
    std::thread([&] {
        // The captures by reference hold because the thread is joined before the test goes on.
        mgr->notification(false, std::string("Second"), std::string("two"), listener, record);
    }).join();
    ASSERT_TRUE(
        box_test::processUntil([&] { return mgr->getBalloon() && mgr->getBalloon()->title == "Second"; }));
    EXPECT_FALSE(mgr->getBalloon()->autohide);
    emit mgr->getTrayItem()->messageClicked();
    // Only the balloon showing at the time of the click reports. The first one was replaced and
    // its address is not among the answers.
    ASSERT_EQ(listener->answers.size(), 1u);
    EXPECT_EQ(listener->answers[0].getUrl(), "http://x/2");
    // Clicked once: a second click has nothing to report.
    emit mgr->getTrayItem()->messageClicked();
    EXPECT_EQ(listener->answers.size(), 1u);
    // A balloon needs a title and a message.
    mgr->notification(true, std::nullopt, std::string("m"), listener, record);
    EXPECT_FALSE(mgr->getBalloon());
}

// Calls buttonPressed directly, without a balloon. A link is opened only for player and ticket
// notices, and only if it is a web address with a host.
TEST_F(NotificationMgrTest, ClickedNoticeOpensItsLink) {
    struct Case {
        const char* name;
        std::optional<ArgumentCodeEnum> type;
        std::optional<std::string> url;
        std::optional<std::string> info;
        std::vector<std::string> opened;
    };
    using K = ArgumentCodeEnum;
    // Percent signs that are not part of a filled placeholder end up escaped as "%25". A ticket id
    // of "%token%" therefore arrives as "%25token%25" and does not turn into the token, while
    // "4711" goes in unchanged. With no id, %ticket% stays where it is and is escaped the same
    // way.
    const Case cases[] = {
        {"player notice with the token",
         K::PLAYER_NOTIFICATION,
         "http://site/a?s=%token%&t=%token%",
         std::nullopt,
         {"http://site/a?s=TOK123&t=TOK123"}},
        {"ticket with its id",
         K::TICKET_NOTIFICATION,
         "https://help/t/%ticket%?s=%token%",
         "4711",
         {"https://help/t/4711?s=TOK123"}},
        {"a ticket id holding the token's placeholder is filled in as sent",
         K::TICKET_NOTIFICATION,
         "https://help/t/%ticket%?s=%token%",
         "%token%",
         {"https://help/t/%25token%25?s=TOK123"}},
        {"ticket without id keeps the placeholder",
         K::TICKET_NOTIFICATION,
         "https://help/t/%ticket%",
         std::nullopt,
         {"https://help/t/%25ticket%25"}},
        {"no link", K::PLAYER_NOTIFICATION, std::nullopt, std::nullopt, {}},
        {"other kind", K::OPERATOR_CHAT, "http://site/", std::nullopt, {}},
        {"not a web address: token never filled in",
         K::PLAYER_NOTIFICATION,
         "file:///tmp/x?%token%",
         std::nullopt,
         {}},
        {"script address", K::PLAYER_NOTIFICATION, "javascript:alert('%token%')", std::nullopt, {}},
        {"placeholder in place of the address", K::PLAYER_NOTIFICATION, "%token%", std::nullopt, {}},
        {"web address without host", K::PLAYER_NOTIFICATION, "http:///x", std::nullopt, {}},
    };
    make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One manager and one hub serve all the cases, so the addresses of the previous case have
        // to go first.
        opened.clear();
        NotificationResponseListenerData d;
        d.setUrl(c.url);
        d.setEventType(c.type);
        d.setAdditionalInfo(c.info);
        mgr->buttonPressed(d);
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(NotificationMgrTest, SingleInstanceAndDispose) {
    NotificationMgr::init(&hub, lobby->getShell());
    // This shared pointer keeps the object alive past reset(), so its state can still be examined
    // after the class has let go of it.
    auto first = NotificationMgr::getInstance();
    // While an instance exists a further init is ignored, so these null pointers are never put to
    // use.
    NotificationMgr::init(nullptr, nullptr);
    EXPECT_EQ(NotificationMgr::getInstance(), first);
    ASSERT_TRUE(first->hasTray());
    // Disposes the instance as well as dropping it. Later tests need this too, because the
    // instance was given a pointer to this fixture's hub.
    NotificationMgr::reset();
    EXPECT_FALSE(first->hasTray());
    EXPECT_EQ(NotificationMgr::getInstance(), nullptr);
    first->dispose();  // twice is harmless
}

}  // namespace
