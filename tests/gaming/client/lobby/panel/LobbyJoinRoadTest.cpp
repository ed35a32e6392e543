// A double click on a row of a lobby grid, made as the player makes it, through the real hub:
// the lobby window loads the lobby after login, the lobby movie's showgrid fills the grid from a
// game-list server that plays the sandbox's listings, and the JOIN_GAME of the double click
// reaches a router that plays the sandbox's site over the hub's own TLS connection. The lobby
// movie cannot click a row (the grid is the client's own widget over the movie, and the scripted
// movie only speaks the movie link), so this road is run in-process, not through client.exe.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <thread>

#include "../../hub/HubTestClient.h"
#include "SandboxLobby.h"
#include "SandboxTables.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/GameListServer.h"
#include "support/TestRouter.h"

namespace {

using namespace gaming::client;
using namespace std::chrono_literals;

// Runs the UI thread's events until the condition holds.
bool await(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// The JOIN_GAME requests the router received.
std::vector<std::shared_ptr<Message>> joins(const testsupport::TestRouter& router) {
    std::vector<std::shared_ptr<Message>> out;
    for (const auto& r : router.received())
        if (r.message && r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME)
            out.push_back(r.message);
    return out;
}

// The hub logged in over a real router connection to a router that plays the sandbox's tables,
// and a game-list server that plays the sandbox's lobby.
class SandboxSession {
public:
    explicit SandboxSession(hubtest::TestHub& hub) : hub(hub) {
        lists.setResponder(&sandbox::SandboxLobby::answer);
        auto processor = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), lists.port());
        processor->setReadTimeoutMillis(5000);
        GameListMgr::init(&hub, processor, processor);
        router.addResponder(sandbox::SandboxTables().responder());
        hub.setAuthProcessor(std::make_unique<AuthenticationProcessor>(&hub));
        hub.getUser()->setNickName("RiverRat");
        hub.getUser()->setRealMoneyPlayer(true);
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
        GameProcessor::init(&hub);
    }
    ~SandboxSession() {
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

    hubtest::TestHub& hub;
    testsupport::TestRouter router;
    testsupport::GameListServer lists;
    std::shared_ptr<GameRouterProcessor> connection;
};

TEST(LobbyJoinRoad, ADoubleClickedRowIsJoinedAtTheRouter) {
    hubtest::TempDir dir("lobby_join");
    hubtest::TestHub hub(dir.path);
    GameClientFlashHub flashHub(&hub);
    Casino::CASINO_REAL_MONEY.store(true);
    hub.setShowPlayMoney(true);
    hub.setShowFullTables(true);
    SandboxSession session(hub);

    auto lobby = LobbyWindow::create(&hub, &flashHub, nullptr, nullptr, 1024, 768);
    hub.setLobbyWindow(lobby);
    lobby->loadLobby();  // on the UI thread: runs at once
    auto panel = lobby->getLobbyFlashPanel();
    ASSERT_TRUE(panel);

    // The movie picks the hold'em no-limit tab; its games come from the game-list server.
    panel->onSocketCommand("update", "system action showgrid gamelist,texas,nolimit");
    std::shared_ptr<LobbyTablePanel> grid;
    ASSERT_TRUE(await([&] {
        grid = panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID);
        return grid && grid->getTable() && grid->isTableVisible() && !grid->hasLoadingRow() &&
               grid->getTable()->rowCount() == 5;
    }));

    // The player double-clicks the row of "Harbour Lights" (instance 1001 on game server 1).
    GridView* table = grid->getTable();
    table->window()->show();
    int row = -1;
    for (int r = 0; r < table->rowCount(); ++r)
        if (table->text(r, 0) == "Harbour Lights") row = r;
    ASSERT_GE(row, 0);
    table->scrollTo(table->model()->index(row, 0));
    const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);

    ASSERT_TRUE(await([&] { return !joins(session.router).empty(); })) << session.router.received().size();
    const auto join = joins(session.router).front();
    EXPECT_EQ(join->getService(), ServiceEnum::GAME);
    EXPECT_EQ(join->getInstanceId(), 1001);
    EXPECT_EQ(join->getServerId(), 1);
    EXPECT_EQ(join->getSessionId(), testsupport::TestRouter::SESSION_ID);
    // Watching: no seat, no password.
    EXPECT_FALSE(XMLParser::getArgument(*join, ArgumentNameEnum::SEAT));
    EXPECT_FALSE(XMLParser::getArgument(*join, ArgumentNameEnum::PASSWORD));

    // At the limit of open games a double click sends nothing more.
    hub.setMaxOpenGames(0);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    std::this_thread::sleep_for(1s);
    QApplication::processEvents();
    EXPECT_EQ(joins(session.router).size(), 1u);

    hub.setLobbyWindow(nullptr);
    lobby->dispose();
}

}  // namespace
