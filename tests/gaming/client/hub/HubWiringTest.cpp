// The hub's own shares with the movie panels, the tray and the router: the stored options reach
// the panels and the tray, and the tag of a player's notes reaches the router as the right request.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <thread>

#include "HubTestClient.h"
#include "SandboxContacts.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using namespace std::chrono_literals;
using hubtest::TempDir;
using hubtest::TestHub;

namespace {

constexpr const char* USER = "river";

EncryptedProperties userData() {
    return EncryptedProperties("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
}

// The user data file as an earlier run of the client left it.
void writeUserData(const fs::path& dir, const std::map<std::string, std::string>& entries) {
    EncryptedProperties props = userData();
    props.setProperty("username", USER);
    for (const auto& [key, value] : entries) props.setProperty(key, value);
    props.store(dir / std::string(GameClientConstants::USER_PROPS));
}

std::optional<std::string> storedValue(const fs::path& dir, const std::string& key) {
    EncryptedProperties props = userData();
    props.load(dir / std::string(GameClientConstants::USER_PROPS));
    return props.getProperty(key);
}

// A hub started in `dir` whose player has logged in: his stored options are applied.
void logIn(TestHub& hub) {
    hub.loadUserProperties();
    hub.getUser()->setUsername(std::string(USER));
    hub.setOptionsFromProperties();
}

bool has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A lobby muted in the stored options stays muted whenever the lobby comes to the top, and
// follows the player once he switches the sound back on; the game volume, game mute and movie
// quality the panels are given are the stored ones.
TEST(HubWiring, StoredSoundOptionsReachTheMoviePanels) {
    TempDir dir("wiring_sound");
    writeUserData(dir.path, {{std::string(USER) + "_lobby.option.lobbyMute", "true"},
                             {std::string(USER) + "_lobby.option.gameMute", "true"},
                             {std::string(USER) + "_lobby.option.gameVolume", "35"},
                             {std::string(USER) + "_lobby.option.movieQuality", "low"}});
    TestHub hub(dir.path);
    FlashHub* movies = hub.getFlashHub();
    ASSERT_TRUE(movies);
    EXPECT_EQ(movies->getMovieQuality(), "high");
    logIn(hub);
    EXPECT_TRUE(movies->isLobbyMute());
    EXPECT_TRUE(movies->isGameMute());
    EXPECT_EQ(movies->getMovieQuality(), "low");

    auto panel = std::make_shared<LobbyFlashPanel>(movies, &hub, nullptr);
    panel->onTop(false);
    panel->onTop(true);
    EXPECT_FALSE(has(panel->getPendingMessages(), "game state mute -1"));
    EXPECT_EQ(panel->getPendingMessages().back(), "game state mute");

    hub.setLobbyMute(false);
    panel->onTop(true);
    EXPECT_EQ(panel->getPendingMessages().back(), "game state mute -1");
    EXPECT_EQ(storedValue(dir.path, std::string(USER) + "_lobby.option.lobbyMute"), "false");
    panel->shutdown();

    // An options update carries the record: the game panels read their volume and mute from it.
    auto sound =
        movies->soundOptionsOf(ClientEvent(ClientEventType::CLIENT_OPTIONS_UPDATE, hub.getOptionsData()));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->gameVolume, 35);
    EXPECT_TRUE(sound->gameSoundMuted);
    EXPECT_FALSE(movies->soundOptionsOf(ClientEvent(ClientEventType::CLIENT_OPTIONS_UPDATE)));
}

// A movie's "settings" request and the tray's options entry open the options dialog on the page
// asked for.
TEST(HubWiring, SettingsRequestsOpenTheOptionsDialog) {
    TempDir dir("wiring_settings");
    TestHub hub(dir.path);
    hub.getFlashHub()->displayLobbyOptions(LobbyOptionsWindow::TAB_GAME);
    hub.getNotificationHub()->displayLobbyOptions(LobbyOptionsWindow::TAB_GENERAL);
    std::vector<int> tabs;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        if (auto* pages = dialog->findChild<QTabWidget*>()) tabs.push_back(pages->currentIndex());
        dialog->close();
    }
    std::sort(tabs.begin(), tabs.end());
    EXPECT_EQ(tabs, (std::vector<int>{LobbyOptionsWindow::TAB_GENERAL, LobbyOptionsWindow::TAB_GAME}));
}

// The tray's two check items are the player's stored options: unchecked in one run of the
// client, they are unchecked in the next.
TEST(HubWiring, TrayCheckBoxesSurviveARestart) {
    TempDir dir("wiring_tray");
    writeUserData(dir.path, {});
    NotificationMgr::setTrayProbe([] { return true; });
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first run" : "after the restart");
        TestHub hub(dir.path);
        logIn(hub);
        QWidget shell;
        auto tray = std::make_shared<NotificationMgr>(hub.getNotificationHub(), &shell);
        ASSERT_TRUE(tray->hasTray());
        tray->prepareMenu();
        QAction* front = tray->getBringToFrontItem();
        QAction* contacts = tray->getNotifyContactItem();
        if (run == 1) {
            EXPECT_TRUE(front->isChecked());
            EXPECT_TRUE(contacts->isChecked());
            front->setChecked(false);
            contacts->setChecked(false);
            EXPECT_FALSE(hub.bringToFront());
            EXPECT_FALSE(hub.notifyContactOnline());
        } else {
            EXPECT_FALSE(front->isChecked());
            EXPECT_FALSE(contacts->isChecked());
        }
        tray->dispose();
    }
    NotificationMgr::setTrayProbe(nullptr);
    EXPECT_EQ(storedValue(dir.path, std::string(USER) + "_lobby.option.bringToFront"), "false");
    EXPECT_EQ(storedValue(dir.path, std::string(USER) + "_lobby.option.notifyContactLogin"), "false");
}

// A table open in one of the client's windows.
class TablePanel : public FlashPanel {
public:
    TablePanel(FlashHub* hub, int64_t id, int32_t windowMode = WindowConstants::LOBBY_WINDOW_MODE)
        : FlashPanel(hub, nullptr, windowMode, WindowConstants::LAYOUT_SINGLE), id(id) {}
    int64_t getId() const override { return id; }
    std::string getName() const override { return "Holdem " + std::to_string(id); }
    int32_t getServerId() const override { return 4; }
    void init() override {}
    bool initDone() const override { return true; }
    void close() override {}
    void dispose() override { shutdown(); }
    void onTop(bool) override {}
    void processMessage(const std::shared_ptr<Message>&) override {}
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 7; }
    bool isRealMoney() const override { return false; }
    void onFocus() override {}

private:
    const int64_t id;
};

// The tray's open-games entry lists the tables open in the client's windows (none: the entry is
// disabled), and choosing one brings that table forward.
TEST(HubWiring, TrayListsTheOpenTables) {
    TempDir dir("wiring_open_games");
    TestHub hub(dir.path);
    WindowMgr::init(&hub, 600, 800, 1, 0);
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    WindowMgr::getInstance()->addWindow(lobby);
    NotificationMgr::setTrayProbe([] { return true; });
    auto tray = std::make_shared<NotificationMgr>(hub.getNotificationHub(), lobby->getShell());
    tray->prepareMenu();
    EXPECT_FALSE(tray->getOpenGamesItem()->isEnabled());

    auto table = std::make_shared<TablePanel>(hub.getFlashHub(), 77);
    auto other = std::make_shared<TablePanel>(hub.getFlashHub(), 78);
    lobby->addFlashPanel(table->getId(), table);
    lobby->addFlashPanel(other->getId(), other);
    tray->prepareMenu();
    QAction* games = tray->getOpenGamesItem();
    ASSERT_TRUE(games->isEnabled());
    ASSERT_TRUE(games->menu());
    std::vector<std::string> labels;
    for (QAction* a : games->menu()->actions()) labels.push_back(a->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Holdem 77", "Holdem 78"}));

    games->menu()->actions().front()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(lobby->getInFocusPanel());
    EXPECT_EQ(lobby->getInFocusPanel()->getId(), 77);

    tray->dispose();
    NotificationMgr::setTrayProbe(nullptr);
    table->shutdown();
    other->shutdown();
    WindowMgr::getInstance()->removeWindow(lobby);
    lobby->dispose();
}

// A table that opens in a window of its own finds the connection's signal level on the window's
// extension bar.
TEST(HubWiring, NewGameWindowIsToldTheSignalLevel) {
    TempDir dir("wiring_signal");
    TestHub hub(dir.path);
    WindowMgr::init(&hub, 600, 800, WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    hub.wireWindowMgr();
    ExtensionBarMgr::init(&hub);
    std::shared_ptr<TablePanel> bar;
    GameWindow::setExtensionBarFactory([&](GameWindow& window, QWidget*) {
        bar = std::make_shared<TablePanel>(hub.getFlashHub(),
                                           FlashConstants::EXTENSION_BAR_ID - window.getWindowId());
        return bar;
    });
    auto table = std::make_shared<TablePanel>(hub.getFlashHub(), 91, WindowConstants::NEW_WINDOW_MODE);
    auto window = WindowMgr::getInstance()->getNewWindow(&hub, table->getId(), table);
    GameWindow::setExtensionBarFactory(nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getWindowId(), 2);
    ASSERT_TRUE(bar);
    const auto texts = bar->getPendingMessages();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.rfind("game state signal ", 0) == 0;
    })) << texts.size();

    ExtensionBarMgr::getInstance()->removeListener(dynamic_cast<ExtensionBarListener*>(window.get()));
    WindowMgr::getInstance()->removeWindow(window);
    window->dispose();
    table->shutdown();
    bar->shutdown();
}

// The hub logged in over a real router connection to the test router, which plays the
// sandbox site's contacts.
class RouterSession {
public:
    explicit RouterSession(TestHub& hub) : hub(hub) {
        router.addResponder(&sandbox::SandboxContacts::answer);
        hub.setAuthProcessor(std::make_unique<AuthenticationProcessor>(&hub));
        hub.setNickName(std::string("Pilot"));
        hub.setSessionID(testsupport::TestRouter::SESSION_ID);
        hub.setLoggedIn();
        GameRouterProcessor::Settings settings;
        settings.trustStore = testsupport::TestRouter::trustStore();
        connection = std::make_shared<GameRouterProcessor>(hub.getRouterHub(), "127.0.0.1", router.port(),
                                                           settings, &hub);
        GameRouterProcessor::init(connection);
        connection->start();
        MessageResponseProcessor::resetForTests();
        MessageResponseProcessor::init(hub.getRouterHub(), &hub);
        MessageResponseProcessor::getInstance()->start();
    }
    ~RouterSession() {
        if (auto dispatcher = MessageResponseProcessor::getInstance()) {
            dispatcher->shutdown();
            dispatcher->join(10s);
        }
        MessageResponseProcessor::resetForTests();
        connection->stopConnectionTimer();
        connection->shutdown();
        connection->join(10s);
        GameRouterProcessor::init(std::shared_ptr<GameRouterProcessor>());
    }

    // The tag requests among those received, as "function nickname tag".
    static std::vector<std::string> tagRequests(
        const std::vector<testsupport::TestRouter::Received>& received) {
        std::vector<std::string> out;
        for (const auto& r : received) {
            if (!r.message) continue;
            auto f = r.message->getFunctionName();
            if (f != FunctionNameEnum::ADD_TAG && f != FunctionNameEnum::UPDATE_TAG &&
                f != FunctionNameEnum::DELETE_TAG)
                continue;
            std::string line = toString(*f);
            for (auto name : {ArgumentNameEnum::NICK_NAME, ArgumentNameEnum::TAG_ID})
                if (const Argument* a = XMLParser::getArgument(*r.message, name))
                    line += " " + a->getValue1().value_or("");
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> tagRequests() const { return tagRequests(router.received()); }
    bool waitForTagRequests(size_t count) const {
        return router.waitFor([count](const auto& received) { return tagRequests(received).size() >= count; },
                              30s);
    }

    testsupport::TestRouter router;
    TestHub& hub;
    std::shared_ptr<GameRouterProcessor> connection;
};

template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = 30s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
    return pred();
}

// A note saved with a tag: a new tag is added, a changed one updated, "none" deletes it and an
// unchanged tag sends nothing; the router's answers are what the next step compares with.
TEST(HubWiring, TagOfSavedNotesReachesTheRouter) {
    TempDir dir("wiring_tags");
    TestHub hub(dir.path);
    RouterSession session(hub);

    const struct {
        const char* tag;
        const char* note;
        std::vector<std::string> requests;
        std::optional<int32_t> tagAfter;
    } steps[] = {
        {"tag3", "plays loose", {"ADD_TAG Ann 3"}, 3},
        {"tag3", "still loose", {"ADD_TAG Ann 3"}, 3},
        {"tag5", "tight now", {"ADD_TAG Ann 3", "UPDATE_TAG Ann 5"}, 5},
        {"undefined", "tight now", {"ADD_TAG Ann 3", "UPDATE_TAG Ann 5"}, 5},
        {"none", "gone", {"ADD_TAG Ann 3", "UPDATE_TAG Ann 5", "DELETE_TAG Ann"}, std::nullopt},
        {"none", "gone", {"ADD_TAG Ann 3", "UPDATE_TAG Ann 5", "DELETE_TAG Ann"}, std::nullopt},
        {"tag2", "back", {"ADD_TAG Ann 3", "UPDATE_TAG Ann 5", "DELETE_TAG Ann", "ADD_TAG Ann 2"}, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.tag) + " / " + step.note);
        hub.savePlayerNotes("Ann", std::string(step.tag), std::string(step.note), std::nullopt);
        ASSERT_TRUE(session.waitForTagRequests(step.requests.size()));
        EXPECT_TRUE(eventually([&] { return hub.getPlayerTagId("Ann") == step.tagAfter; }));
        EXPECT_EQ(session.tagRequests(), step.requests);
        EXPECT_EQ(hub.loadPlayerNotes("Ann"), step.note);
    }
}

}  // namespace
