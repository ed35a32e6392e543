// The sandbox's lobby lists its ring tables as they are, through the real hub, lobby and router
// connection: the grid's seat count is that of the bots the table seats, its waiting count grows
// when the player joins the table's waiting list, and the player list under the grid names the
// bots with their chips. A full table's waiting list works as a site's: a bot stands up, the seat
// is offered to the player under the table's name, and he takes it with his buy-in.
#include <filesystem>
#include <fstream>
#include <set>

#include "InProcessLobby.h"
#include "SandboxPokerTables.h"
#include "SandboxWaitlist.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/joining/DialogDriver.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/window/WindowMgr.h"
#include "support/PanelWorker.h"

namespace e2e {
namespace {

constexpr int64_t KETTLE = 1002;  // "Copper Kettle", listed with all nine seats taken

class LobbyListingsTest : public InProcessLobby {
protected:
    void TearDown() override {
        joiningtest::stopPressing();
        SeatReservedWindow::setPrompt(nullptr);
        if (auto game = flashHub ? flashHub->findFlashPanel(KETTLE) : nullptr) game->dispose();
        if (auto windows = WindowMgr::getInstance()) windows->closeContainer(KETTLE);
        QApplication::processEvents();
        folder.reset();
        InProcessLobby::TearDown();
        SeatReservationMgr::resetForTests();
        WaitingListMgr::resetForTests();
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
        sandbox::SandboxPokerTables::configure({});
    }

    // The sandbox's tables and waiting lists on the router, playing as the settings say.
    void openSite(sandbox::SandboxPokerTables::Settings settings) {
        sandbox::SandboxPokerTables::configure(std::move(settings));
        tables.emplace(&router);
        // The lobby's tables reserve their seats themselves.
        auto waitlist = std::make_shared<sandbox::SandboxWaitlist>(
            &router, std::chrono::minutes(10), &sandbox::SandboxPokerTables::reservesItsSeats);
        router.addResponder(tables->waitingLists());
        router.addResponder(sandbox::SandboxWaitlist::responder(waitlist));
        router.addResponder(tables->responder());
    }

    std::shared_ptr<LobbyTablePanel> holdemGrid() {
        panel->showHideGrid(std::nullopt, "system action showgrid gamelist,texas,nolimit");
        auto grid = panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID);
        if (grid) await([&] { return !rowOf(grid, "Copper Kettle").empty() && !grid->hasLoadingRow(); });
        return grid;
    }
    // Whether the grid, asked again, shows the table's row with these seats and waiting players.
    bool listedSo(const std::shared_ptr<LobbyTablePanel>& grid, const std::string& name,
                  const std::string& seats, const std::string& waiting) {
        return await([&] {
            grid->setLastUpdated(0);
            panel->refreshTable(grid);
            return await(
                [&] {
                    const auto row = rowOf(grid, name);
                    return row.size() > 5 && row[4] == seats && row[5] == waiting;
                },
                2s);
        });
    }
    // The tables open with their movie, from the working folder as installed.
    void installTableMovie() {
        std::filesystem::create_directories(movies.path / "extension");
        std::ofstream(movies.path / "extension" / "pokergame.dat") << "movie";
        folder.emplace(movies.path);
    }
    // Whether the grid draws the table's row as one the player plays at.
    static bool drawnAsPlaying(const std::shared_ptr<TablePanel>& grid, const std::string& name) {
        GridView* table = grid->getTable();
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->text(r, 0).toStdString() == name)
                return table->gridModel()->rowAt(r)->foreground == FlashConstants::COLOR_BLUE;
        return false;
    }
    static void select(const std::shared_ptr<TablePanel>& grid, const std::string& name) {
        GridView* view = grid->getTable();
        for (int r = 0; r < view->rowCount(); ++r)
            if (view->text(r, 0).toStdString() == name) view->selectRow(r);
    }

    // The cells of the grid's row that names the table, as the grid shows them now.
    static std::vector<std::string> rowOf(const std::shared_ptr<TablePanel>& grid, const std::string& name) {
        GridView* table = grid->getTable();
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->text(r, 0).toStdString() != name) continue;
            std::vector<std::string> cells;
            for (int c = 0; c < table->columnCount(); ++c) cells.push_back(table->text(r, c).toStdString());
            return cells;
        }
        return {};
    }

    std::optional<sandbox::SandboxPokerTables> tables;
    hubtest::TempDir movies{"lobby_listings"};
    std::optional<hubtest::CurrentDirectory> folder;
};

TEST_F(LobbyListingsTest, SeatAndWaitingCountsAndThePlayerListAreTheTables) {
    // No seat comes free within the test.
    sandbox::SandboxPokerTables::Settings settings;
    settings.seatPause = std::chrono::minutes(10);
    openSite(settings);

    auto grid = holdemGrid();
    ASSERT_TRUE(grid);
    ASSERT_FALSE(rowOf(grid, "Harbour Lights").empty());
    // Listed with seven of nine seats taken, the table seats four bots, which the grid counts;
    // nobody waits.
    const auto players = sandbox::SandboxPokerTables::playersAt(1001);
    ASSERT_TRUE(players);
    ASSERT_EQ(players->size(), 4u);
    EXPECT_EQ(rowOf(grid, "Harbour Lights")[4], "4/9");
    EXPECT_EQ(rowOf(grid, "Harbour Lights")[5], "0");
    // A full table has a bot in every seat.
    EXPECT_EQ(rowOf(grid, "Copper Kettle")[4], "9/9");

    // The player list of the selected table: its bots and their chips.
    select(grid, "Copper Kettle");
    auto list = panel->getPlayerList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(await([&] {
        list->setLastUpdated(0);
        panel->refreshGamePlayerList();
        return await([&] { return list->getTable()->rowCount() == 9; }, 2s);
    }));
    std::vector<std::string> names = column(list->getTable(), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob", "Dove", "Finch", "Gull", "Heron", "Kestrel",
                                               "Robin", "Wren"}));
    EXPECT_EQ(column(list->getTable(), 1), (std::vector<std::string>(9, "$200.00")));
    ASSERT_FALSE(listRequests("D").empty());
    EXPECT_EQ(listRequests("D").back()[4], "1002");

    // The player joins the table's waiting list: the grid counts him waiting there.
    processor->addToWaitlist(KETTLE, 1, 1, std::nullopt);
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TO_WAITLIST, 1));
    EXPECT_TRUE(listedSo(grid, "Copper Kettle", "9/9", "1")) << rowOf(grid, "Copper Kettle")[5];
}

// A table the player leaves stops being his in the lobby as soon as the client has closed it: its
// row is no longer drawn as his and the player list under the grid no longer names him, without the
// grid or the list being fetched again, which the lobby does only every so often. His name is one
// a site gives, with a comma, a hash, a per cent sign and an apostrophe.
TEST_F(LobbyListingsTest, ATableLeftIsNoLongerThePlayersInTheGridAndItsPlayerList) {
    const std::string nick = "O'Hara, #1 at 100%";
    sandbox::PlayerName::set(nick);
    hub->setNickName(nick);
    hub->getUser()->setNickName(nick);
    sandbox::SandboxPokerTables::Settings settings;
    settings.seatPause = std::chrono::minutes(10);
    openSite(settings);
    registerLobbyWindow();
    installTableMovie();
    constexpr int64_t HARBOUR = 1001;

    auto grid = holdemGrid();
    ASSERT_TRUE(grid);
    ASSERT_FALSE(rowOf(grid, "Harbour Lights").empty());
    std::shared_ptr<FlashPanel> game;
    processor->joinGame(HARBOUR, 1, GameType::fromID(1), -1, -1);
    ASSERT_TRUE(await([&] { return (game = flashHub->findFlashPanel(HARBOUR)) && game->initDone(); }, 60s));
    auto table = std::dynamic_pointer_cast<PokerFlashPanel>(game);
    ASSERT_TRUE(table);
    // The seat a table that is not full keeps free for the player.
    table->onSocketCommand("action", "system action requestJoin 3,40.00");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, 2));
    EXPECT_EQ(value(*received(FunctionNameEnum::JOIN_GAME)[1], ArgumentNameEnum::SEAT),
              std::optional<std::string>("3"));
    const auto seated = [&] {
        const auto players = sandbox::SandboxPokerTables::playersAt(HARBOUR);
        return players &&
               std::any_of(players->begin(), players->end(), [&](const auto& p) { return p.name == nick; });
    };
    ASSERT_TRUE(await(seated));
    // The table's movie is told that he sits there.
    EXPECT_TRUE(await([&] {
        testsupport::runOnWorker<FlashPanel>(*game);
        const auto told = game->getPendingMessages();
        return std::any_of(told.begin(), told.end(), [](const std::string& text) {
            return text.rfind("game state statePlayerSits ", 0) == 0 && text.find(",3,") != std::string::npos;
        });
    }));

    // Fetched again, the grid draws the table as his and its player list names him.
    ASSERT_TRUE(await([&] {
        grid->setLastUpdated(0);
        panel->refreshTable(grid);
        return await([&] { return drawnAsPlaying(grid, "Harbour Lights"); }, 2s);
    }));
    select(grid, "Harbour Lights");
    auto list = panel->getPlayerList();
    ASSERT_TRUE(list);
    const auto listed = [&] {
        const auto names = column(list->getTable(), 0);
        return std::find(names.begin(), names.end(), nick) != names.end();
    };
    ASSERT_TRUE(await([&] {
        list->setLastUpdated(0);
        panel->refreshGamePlayerList();
        return await(listed, 2s);
    }));
    const size_t bots = column(list->getTable(), 0).size() - 1;
    const size_t gridFetches = listRequests("P").size();
    const size_t listFetches = listRequests("D").size();

    // He leaves the table from its movie; the site takes him off it and the client closes it.
    table->onSocketCommand("action", "system action requestQuit");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::LEAVE_GAME, 1));
    EXPECT_EQ(received(FunctionNameEnum::LEAVE_GAME)[0]->getInstanceId(), HARBOUR);
    ASSERT_TRUE(await([&] { return !flashHub->findFlashPanel(HARBOUR); }));
    EXPECT_FALSE(seated());
    EXPECT_TRUE(await([&] { return !drawnAsPlaying(grid, "Harbour Lights"); }))
        << "the row of the table left is still drawn as the player's";
    EXPECT_TRUE(await([&] { return !listed(); })) << "the player list still names the player";
    // The bots stay listed, and nothing was fetched for it.
    EXPECT_EQ(column(list->getTable(), 0).size(), bots);
    EXPECT_EQ(listRequests("P").size(), gridFetches);
    EXPECT_EQ(listRequests("D").size(), listFetches);
}

// The player joins a full table's waiting list from the lobby; a bot stands up there, the seat is
// offered under the table's own name, and taking it seats the player there with his buy-in: at a
// table he does not have open, taking the seat joins it at that seat and the table asks for the
// buy-in; at a table he watches, the table asks for it at once. The lobby's counts follow.
class FullTableTest : public LobbyListingsTest {
protected:
    void seatABotLeaves(bool watching, bool take = true) {
        sandbox::SandboxPokerTables::Settings settings;
        settings.seatPause = 200ms;
        settings.botPause = 20ms;
        settings.handPause = 100ms;
        openSite(settings);
        registerLobbyWindow();
        WaitingListMgr::init(hub.get());
        SeatReservationMgr::init(hub.get());
        installTableMovie();

        auto grid = holdemGrid();
        ASSERT_TRUE(grid);
        ASSERT_EQ(rowOf(grid, "Copper Kettle")[4], "9/9");
        std::shared_ptr<FlashPanel> game;
        auto opened = [&] { return (game = flashHub->findFlashPanel(KETTLE)) && game->initDone(); };
        size_t joins = 0;
        if (watching) {
            processor->joinGame(KETTLE, 1, GameType::fromID(1), -1, -1);
            ASSERT_TRUE(await(opened, 60s));
            joins = 1;
        }
        select(grid, "Copper Kettle");
        joiningtest::pressWhenShown("JoinWaitingListWindow", "ok");
        panel->joinWaitingList();
        ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TO_WAITLIST, 1));
        EXPECT_EQ(received(FunctionNameEnum::ADD_TO_WAITLIST)[0]->getInstanceId(), KETTLE);

        // The seat is put before him while the lobby goes on: the seat a bot left is held for him,
        // and he still waits.
        std::string offeredName, offeredCallBack;
        bool listedWhileOffered = false;
        SeatReservedWindow::setPrompt([&](QWidget*, const std::string& callBack, const std::string& name,
                                          const GameType*, const std::string&, const std::optional<Decimal>&,
                                          bool) {
            offeredName = name;
            offeredCallBack = callBack;
            listedWhileOffered = listedSo(grid, "Copper Kettle", "8/9", "1");
            NotificationResponseListenerData answer;
            answer.setCallBack(callBack);
            answer.setButton(take ? NotificationConstants::BUTTON_TAKE_SEAT()
                                  : NotificationConstants::BUTTON_NO_THANKS());
            answer.setAdditionalInfo("false,false,1,P,1.00");
            return answer;
        });
        // What the table has been told, gathered as it goes: without a movie its texts wait in its
        // list, which the bots' hands fill up to its bound and which is then cleared.
        std::set<std::string> toldSoFar;
        const auto gather = [&] {
            if (!game) return;
            testsupport::runOnWorker<FlashPanel>(*game);
            for (auto& text : game->getPendingMessages()) toldSoFar.insert(std::move(text));
        };
        ASSERT_TRUE(await(
            [&] {
                gather();
                return !offeredCallBack.empty();
            },
            60s));
        EXPECT_EQ(offeredName, "Copper Kettle");
        // "waitlistNotify <table>,<server>,<game type>,<view>,<seat>": the last bot's seat.
        EXPECT_EQ(offeredCallBack.rfind("waitlistNotify 1002,1,1,", 0), 0u) << offeredCallBack;
        EXPECT_EQ(offeredCallBack.substr(offeredCallBack.rfind(',') + 1), "9") << offeredCallBack;
        EXPECT_TRUE(listedWhileOffered)
            << rowOf(grid, "Copper Kettle")[4] << " " << rowOf(grid, "Copper Kettle")[5];

        if (!take) {
            // The seat given back goes to a bot again: the table is full and nobody waits.
            ASSERT_TRUE(awaitReceived(FunctionNameEnum::UNRESERVE, 1));
            EXPECT_EQ(received(FunctionNameEnum::UNRESERVE)[0]->getInstanceId(), KETTLE);
            EXPECT_TRUE(listedSo(grid, "Copper Kettle", "9/9", "0")) << rowOf(grid, "Copper Kettle")[4];
            return;
        }
        if (!watching) {
            // Taking the seat joins the table there, without a buy-in yet.
            ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, 1));
            const auto take = received(FunctionNameEnum::JOIN_GAME)[0];
            EXPECT_EQ(take->getInstanceId(), KETTLE);
            EXPECT_EQ(value(*take, ArgumentNameEnum::SEAT), std::optional<std::string>("9"));
            EXPECT_FALSE(value(*take, ArgumentNameEnum::BUY_IN));
            ASSERT_TRUE(await(opened, 60s));
            joins = 1;
        }
        // The table asks for his buy-in at the seat held for him; a watcher saw the bot go.
        const auto told = [&](const std::string& line) {
            gather();
            return toldSoFar.count(line) > 0;
        };
        EXPECT_TRUE(await([&] { return told("game state displayBuyIn 9"); }));
        // (The offer and the table's news come by separate ways: either may come first.)
        if (watching) EXPECT_TRUE(await([&] { return told("game state stateGamePlayerQuits 9,0,0"); }));

        // His buy-in seats him: the table is full again and nobody waits.
        auto table = std::dynamic_pointer_cast<PokerFlashPanel>(game);
        ASSERT_TRUE(table);
        table->onSocketCommand("action", "system action requestJoin 9,40.00");
        ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, joins + 1));
        const auto sit = received(FunctionNameEnum::JOIN_GAME)[joins];
        EXPECT_EQ(value(*sit, ArgumentNameEnum::SEAT), std::optional<std::string>("9"));
        EXPECT_EQ(value(*sit, ArgumentNameEnum::BUY_IN), std::optional<std::string>("40.00"));
        EXPECT_TRUE(listedSo(grid, "Copper Kettle", "9/9", "0")) << rowOf(grid, "Copper Kettle")[4];
        const auto players = sandbox::SandboxPokerTables::playersAt(KETTLE);
        ASSERT_TRUE(players);
        EXPECT_TRUE(
            std::any_of(players->begin(), players->end(), [](const auto& p) { return p.name == PLAYER; }));
    }
};

TEST_F(FullTableTest, TheSeatABotLeavesIsTakenAtATableNotOpen) {
    seatABotLeaves(false);
}

TEST_F(FullTableTest, TheSeatABotLeavesIsTakenAtAWatchedTable) {
    seatABotLeaves(true);
}

TEST_F(FullTableTest, ASeatGivenBackFillsTheTableAgain) {
    seatABotLeaves(false, false);
}

}  // namespace
}  // namespace e2e
