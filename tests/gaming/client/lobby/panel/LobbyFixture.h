#pragma once

#include <QCoreApplication>
// A lobby as the client builds it after login: the real lobby window and lobby panel over a hub
// that is logged in, the game-list manager talking to a server that answers with the sandbox's
// listings, and the real game processor, whose requests wait in the hub's router queue.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "../../gamelist/GameListTestHub.h"
#include "../../hub/HubTestClient.h"
#include "SandboxLobby.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/messaging/Message.h"
#include "support/GameListServer.h"
#include "support/GridText.h"
#include "support/TaskWorkers.h"

namespace lobbytest {

using namespace gaming::client;
using namespace std::chrono_literals;

// Runs the UI thread's events until the condition holds (at most 20 s).
inline bool await(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

using testsupport::column;

class Hub : public hubtest::TestHub {
public:
    using hubtest::TestHub::TestHub;
    // The next request sent to the router, or null after the wait.
    // Tasks posted to the UI thread (a join runs there) are run while waiting.
    std::shared_ptr<Message> nextRequest(std::chrono::milliseconds wait = 60s) {
        const auto end = std::chrono::steady_clock::now() + wait;
        do {
            QCoreApplication::processEvents();
            if (auto m = getRouterHub().getRequestQueue().poll(std::chrono::milliseconds(10))) return *m;
        } while (std::chrono::steady_clock::now() < end);
        return nullptr;
    }
};

// The process-wide parts are made once: the game-list manager and the game processor are the
// client's single instances, and the processor keeps the hub it was made with.
struct Shared {
    testsupport::GameListServer server;
    GameListTestHub listHub;
    hubtest::TempDir dir{"lobby_panel"};
    std::unique_ptr<Hub> hub;
    std::unique_ptr<GameClientFlashHub> flashHub;
    std::shared_ptr<GameProcessor> processor;
    std::atomic<int> requests{0};
    static constexpr int READ_TIMEOUT_MILLIS = 5000;
    std::shared_ptr<GameListProcessor> lists;

    Shared() {
        server.setResponder([this](const testsupport::GameListServer::Request& r) {
            ++requests;
            return sandbox::SandboxLobby::answer(r);
        });
        lists = std::make_shared<GameListProcessor>(std::string("127.0.0.1"), server.port());
        lists->setReadTimeoutMillis(READ_TIMEOUT_MILLIS);
        GameListMgr::init(&listHub, lists, lists);
        Casino::CASINO_REAL_MONEY.store(true);
        hub = std::make_unique<Hub>(dir.path);
        hub->getUser()->setNickName("RiverRat");
        hub->getUser()->setRealMoneyPlayer(true);
        hub->setLoggedIn();
        flashHub = std::make_unique<GameClientFlashHub>(hub.get());
        processor = GameProcessor::init(hub.get());
    }
    static Shared& get() {
        static Shared shared;
        return shared;
    }
};

class LobbyFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Shared& s = Shared::get();
        workers.emplace();
        hub = s.hub.get();
        while (hub->nextRequest(0ms)) {
        }
        hub->setMaxOpenGames(8);
        // Every row of the listings is shown.
        hub->setShowPlayMoney(true);
        hub->setShowFullTables(true);
        hub->setShowEndedStatus(true);
        window = LobbyWindow::create(hub, s.flashHub.get(), nullptr, nullptr, 1024, 768);
        hub->setLobbyWindow(window);
        panel = LobbyFlashPanel::create(s.flashHub.get(), hub, window.get(), window->getShell());
        window->addFlashPanel(panel->getId(), panel);
        window->setActivateExtension(panel);
    }
    void TearDown() override {
        // The panel's own disposal also stops the shared timer pool, which later tests still use.
        window->removeFlashPanel(panel->getId());
        for (int32_t id : {2, 26, 46})
            if (auto grid = panel->getTable(id)) grid->dispose();
        hub->setLobbyWindow(nullptr);
        window->dispose();
        QApplication::processEvents();
        workers->await();
    }

    // Shows a tab as the movie's showgrid text does and waits for its rows.
    std::shared_ptr<LobbyTablePanel> showTab(const std::string& words, int32_t gridId, int rows) {
        panel->showHideGrid(std::nullopt, "system action showgrid " + words);
        auto grid = panel->getTable(gridId);
        EXPECT_TRUE(grid);
        if (!grid) return nullptr;
        EXPECT_TRUE(await([&] {
            return grid->getTable() && grid->getTable()->rowCount() == rows && !grid->hasLoadingRow();
        })) << words
            << ": " << (grid->getTable() ? grid->getTable()->rowCount() : -1) << " rows";
        return grid;
    }

    // Selects the row whose name column holds the text.
    bool selectByName(const std::shared_ptr<LobbyTablePanel>& grid, const std::string& name) {
        GridView* table = grid->getTable();
        const auto names = column(table, 0);
        for (size_t r = 0; r < names.size(); ++r) {
            if (names[r] != name) continue;
            table->selectRow(static_cast<int>(r));
            return await([&] { return grid->getCurrentSelection() != nullptr; });
        }
        return false;
    }

    Hub* hub = nullptr;
    std::shared_ptr<LobbyWindow> window;
    std::shared_ptr<LobbyFlashPanel> panel;
    std::optional<testsupport::TaskWorkers> workers;
};

}  // namespace lobbytest
