#pragma once
// The real hub (GameClient) logged in over a real router connection to the sandbox site's test
// router, with the sandbox's game-list answers, the real lobby window and lobby panel, the game
// processor and the response dispatcher: what a player clicks in the lobby's own windows (which a
// scripted movie cannot click) goes the client's whole road to the site.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "SandboxContacts.h"
#include "SandboxLobby.h"
#include "SandboxMessages.h"
#include "SandboxMyGames.h"
#include "SandboxTournaments.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventListener.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/gamelist/GameListTestHub.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/TaggedPlayerEventData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationProcessor.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/table/GridView.h"
#include "gaming/client/window/WindowMgr.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/GameListServer.h"
#include "support/GridText.h"
#include "support/TaskWorkers.h"
#include "support/TestRouter.h"

namespace e2e {

using namespace gaming::client;
using namespace std::chrono_literals;

// The widgets need an application; the test program has none of its own.
inline void ensureApplication() {
    if (QApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    static int argc = 1;
    static char name[] = "e2e_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Runs the UI thread's events until the condition holds, bounded by as long as a busy machine
// needs: what is waited for has no deadline of the code's own.
inline bool await(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

using testsupport::column;

// Every client event, in order.
class EventLog : public ClientEventListener {
public:
    int64_t getId() const override { return 0; }
    void handleEvent(const ClientEvent& event) override {
        std::lock_guard l(mutex);
        events.push_back(event);
    }
    std::string toClientEventListenerString() const override { return "e2e event log"; }
    std::vector<ClientEvent> all() const {
        std::lock_guard l(mutex);
        return events;
    }

private:
    mutable std::mutex mutex;
    std::vector<ClientEvent> events;
};

class InProcessLobby : public ::testing::Test {
protected:
    static constexpr const char* PLAYER = "RiverRat";

    void SetUp() override {
        ensureApplication();
        workers.emplace();
        // The site knows the player by his name and has no games of his from an earlier test.
        sandbox::PlayerName::set(PLAYER);
        sandbox::SandboxTournaments::forgetRegistrations();
        // The client's traces show what it received and the boxes it opened.
        LogMgr::setShowMessages(true);
        for (auto* lists : {&listServer}) {
            lists->setResponder(&sandbox::SandboxMyGames::answer);
            lists->addResponder(&sandbox::SandboxContacts::listing);
            lists->addResponder(&sandbox::SandboxTournaments::listing);
        }
        auto lists = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), listServer.port());
        lists->setReadTimeoutMillis(5000);
        GameListMgr::init(&listHub, lists, lists);
        Casino::CASINO_REAL_MONEY.store(true);

        router.addResponder(&sandbox::SandboxContacts::answer);
        router.addResponder(&sandbox::SandboxTournaments::answer);
        router.addResponder(&sandbox::SandboxMyGames::answerRouter);
        hub = std::make_unique<hubtest::TestHub>(dir.path);
        hub->getUser()->setNickName(std::string(PLAYER));
        hub->getUser()->setRealMoneyPlayer(true);
        hub->setNickName(std::string(PLAYER));
        hub->setSessionID(testsupport::TestRouter::SESSION_ID);
        hub->setAuthProcessor(std::make_unique<AuthenticationProcessor>(hub.get()));
        hub->setLoggedIn();
        hub->setMaxOpenGames(8);
        hub->setShowPlayMoney(true);
        hub->setShowFullTables(true);
        hub->setShowEndedStatus(true);
        ClientEventMgr::init(nullptr);
        ClientEventMgr::getInstance()->registerListener(&events);

        GameRouterProcessor::Settings settings;
        settings.trustStore = testsupport::TestRouter::trustStore();
        connection = std::make_shared<GameRouterProcessor>(hub->getRouterHub(), "127.0.0.1", router.port(),
                                                           settings, hub.get());
        GameRouterProcessor::init(connection);
        connection->start();
        MessageResponseProcessor::resetForTests();
        MessageResponseProcessor::init(hub->getRouterHub(), hub.get());
        MessageResponseProcessor::getInstance()->start();
        processor = GameProcessor::init(hub.get());

        flashHub = std::make_unique<GameClientFlashHub>(hub.get());
        window = LobbyWindow::create(hub.get(), flashHub.get(), nullptr, nullptr, 1024, 768);
        hub->setLobbyWindow(window);
        // As after a login: the lobby panel with its grids, contacts and details window.
        window->loadLobby();
        ASSERT_TRUE(await([&] { return window->getLobbyFlashPanel() != nullptr; }));
        panel = window->getLobbyFlashPanel();
    }

    void TearDown() override {
        if (panel) closeClient();
        releaseProcessManagers();
    }

    // The window registry made over this hub with the lobby as its one and active window, as the
    // client has it once the lobby is up: boxes without a window of their own open over it.
    void registerLobbyWindow() {
        WindowMgr::init(hub.get(), 1024, 768, 0, 0);
        WindowMgr::getInstance()->addWindow(window);
        WindowMgr::getInstance()->setActiveWindow(window);
    }

    // The process-wide managers this test's client made hold its hub, which goes with the test.
    // The client makes them once and keeps its one hub to the end of the process; here the next
    // test's client must make its own, else workers of the next test call this one's hub.
    static void releaseProcessManagers() {
        // Its boxes too: a later test looks for the boxes it opened.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = dynamic_cast<NotificationWindow*>(w); box && !box->isDisposed()) box->dispose();
        AnnouncementsMgr::setInstance(nullptr);
        MyGamesMgr::setInstance(nullptr);
        NotificationMgr::reset();
        NotificationProcessor::resetForTests();
        GameListMgr::resetForTests();
    }

    void closeClient() {
        // The tables this client joined close as the client's own close takes them down. Left in the
        // process-wide window registry, a table stays on the process-wide event bus with this test's
        // hub, and the next test's events reach it after that hub is gone.
        if (auto windows = WindowMgr::getInstance())
            for (const auto& join : received(FunctionNameEnum::JOIN_GAME))
                windows->closeContainer(join->getInstanceId());
        if (auto details = panel->getTournamentDetails()) details->joinRefresh();
        window->removeFlashPanel(panel->getId());
        hub->setLobbyWindow(nullptr);
        window->dispose();
        QApplication::processEvents();
        if (auto dispatcher = MessageResponseProcessor::getInstance()) {
            dispatcher->shutdown();
            dispatcher->join(10s);
        }
        MessageResponseProcessor::resetForTests();
        connection->stopConnectionTimer();
        connection->shutdown();
        connection->join(10s);
        GameRouterProcessor::init(std::shared_ptr<GameRouterProcessor>());
        if (auto bus = ClientEventMgr::getInstance()) bus->removeListener(&events);
        workers->await();
        // What this client's workers handed the UI thread runs while its hub is still there: the
        // process-wide game processor's tasks call that hub.
        if (auto* display = ClientDisplay::getDefault())
            for (int turns = 0; turns < 1000 && display->readAndDispatch(); ++turns) {
            }
    }

    // The requests of one function the router has received, in order.
    std::vector<std::shared_ptr<Message>> received(FunctionNameEnum f) const {
        std::vector<std::shared_ptr<Message>> out;
        for (const auto& r : router.received())
            if (r.message && r.message->getFunctionName() == f) out.push_back(r.message);
        return out;
    }
    bool awaitReceived(FunctionNameEnum f, size_t count) {
        return await([&] { return received(f).size() >= count; }, 30s);
    }
    static std::optional<std::string> value(const Message& m, ArgumentNameEnum name) {
        const Argument* a = XMLParser::getArgument(m, name);
        return a ? a->getValue1() : std::nullopt;
    }
    // The game-list requests of one code, as their fields.
    std::vector<std::vector<std::string>> listRequests(const std::string& code) const {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : listServer.requests())
            if (r.fields.size() > 2 && r.fields[2] == code) out.push_back(r.fields);
        return out;
    }
    bool eventRaised(int32_t type, const std::string& nickname) const {
        for (const auto& e : events.all()) {
            if (e.getClientEventType() != type) continue;
            if (auto* data = e.dataAs<TaggedPlayerEventData>(); data && data->nickname == nickname)
                return true;
        }
        return false;
    }

    hubtest::TempDir dir{"e2e_in_process"};
    testsupport::GameListServer listServer;
    GameListTestHub listHub;
    testsupport::TestRouter router;
    std::unique_ptr<hubtest::TestHub> hub;
    std::shared_ptr<GameRouterProcessor> connection;
    std::shared_ptr<GameProcessor> processor;
    std::unique_ptr<GameClientFlashHub> flashHub;
    std::shared_ptr<LobbyWindow> window;
    std::shared_ptr<LobbyFlashPanel> panel;
    EventLog events;
    std::optional<testsupport::TaskWorkers> workers;
};

}  // namespace e2e
