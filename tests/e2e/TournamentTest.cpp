// A tournament's details through the real hub, lobby and router connection against the sandbox
// site: opened from the lobby's tournament grid, deregistering and registering again from the
// details window (the router receives both and its answers turn the buttons round), the grid's
// menu, the levels window, the tables and players of a tournament in play, and a sit-and-go's
// grid row counting the player who registers.
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "InProcessLobby.h"
#include "SandboxPokerTables.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/lobby/tournament/TournamentLevelsWindow.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/window/WindowConstants.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"

namespace e2e {
namespace {

using Tournaments = sandbox::SandboxTournaments;

class TournamentTest : public InProcessLobby {
protected:
    void TearDown() override {
        InProcessLobby::TearDown();
        tables_.reset();
        sandbox::SandboxPokerTables::configure({});
    }

    // The sandbox's tables answer at the router with these settings until the test ends; the
    // heads-up sit-and-go they seat.
    const auto* headsUpSitAndGo(const sandbox::SandboxPokerTables::Settings& settings) {
        sandbox::SandboxPokerTables::configure(settings);
        tables_.emplace(&router);
        router.addResponder(tables_->responder());
        return sandbox::SandboxPokerTables::sitAndGo(3001);
    }
    std::shared_ptr<TournamentDetailsWindow> details() const { return panel->getTournamentDetails(); }
    std::string value(const std::string& name) const {
        QLabel* label = details()->valueLabel(name);
        return label ? label->text().toStdString() : std::string("<none>");
    }
    // What the lobby movie was told of the player's registration, in order.
    std::vector<std::string> registrationsTold() const {
        std::vector<std::string> out;
        for (const auto& t : panel->getPendingMessages())
            if (t.rfind("game state setTournamentRegistered ", 0) == 0) out.push_back(t);
        return out;
    }
    QPushButton* button(const char* name) const {
        return details()->getShell()->findChild<QPushButton*>(name);
    }
    // Selects the grid's row that shows the text in any cell; again while a refresh of the grid
    // takes the selection away.
    bool select(const std::shared_ptr<TablePanel>& grid, const std::string& text) {
        return await([&] {
            GridView* table = grid->getTable();
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (table->text(r, c).toStdString() == text) {
                        auto key = grid->getCurrentlySelectedItem();
                        if (key && table->currentRow() == r) return true;
                        table->selectRow(r);
                        return false;
                    }
            return false;
        });
    }

    std::optional<sandbox::SandboxPokerTables> tables_;
};

TEST_F(TournamentTest, DetailsFromTheGridThenRegisterAndDeregisterThroughTheRouter) {
    panel->showHideGrid(std::nullopt, "system action showgrid tournament,scheduled,all");
    auto grid = panel->getTable(TableConstants::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(await([&] { return grid->getTable()->rowCount() == 3 && !grid->hasLoadingRow(); }));
    // The player's games, read after login, are none: he has registered for nothing yet.
    ASSERT_TRUE(await([&] { return !listRequests("C").empty(); }));
    ASSERT_TRUE(select(grid, "Sunday Sandbox"));
    emit grid->getTable()->cellDoubleClicked(grid->getTable()->currentRow(), 0);

    // The game-list server is asked for the tournament's details by instance id and number.
    ASSERT_TRUE(await([&] { return value("numRegistered") == "58"; })) << value("numRegistered");
    ASSERT_FALSE(listRequests("S").empty());
    EXPECT_EQ(listRequests("S")[0][4], std::to_string(Tournaments::REGISTERING_ID));
    EXPECT_EQ(listRequests("S")[0][5], std::to_string(Tournaments::REGISTERING_NUMBER));
    EXPECT_TRUE(details()->isDisplayed());
    EXPECT_TRUE(panel->isTournamentDetailsDisplayed());
    EXPECT_EQ(details()->getShell()->windowTitle().toStdString(), "Sunday Sandbox (2001:77001)");
    EXPECT_EQ(value("maxPlayers"), "500");
    EXPECT_EQ(value("totalPayout"), "$1000.00");
    EXPECT_EQ(details()->getPrizesGrid()->getTable()->rowCount(), 3);
    // A scheduled tournament still registering: times shown, levels not. The player may register.
    EXPECT_FALSE(details()->valueLabel("regStart")->isHidden());
    EXPECT_TRUE(details()->valueLabel("currentLevel")->isHidden());
    ASSERT_TRUE(await([&] { return button("register")->isEnabled(); }));
    EXPECT_FALSE(button("deregister")->isEnabled());
    EXPECT_FALSE(button("goToMyTable")->isEnabled());
    EXPECT_FALSE(panel->isTournamentRegistered(Tournaments::REGISTERING_ID, Tournaments::REGISTERING_NUMBER));

    button("register")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 1));
    auto reg = received(FunctionNameEnum::REGISTER)[0];
    EXPECT_EQ(reg->getInstanceId(), Tournaments::REGISTERING_ID);
    EXPECT_EQ(reg->getServerId(), Tournaments::REGISTERING_SERVER);
    EXPECT_EQ(InProcessLobby::value(*reg, ArgumentNameEnum::GAME_NUMBER),
              std::to_string(Tournaments::REGISTERING_NUMBER));
    ASSERT_TRUE(await([&] { return button("deregister")->isEnabled(); }));
    EXPECT_FALSE(button("register")->isEnabled());
    EXPECT_TRUE(panel->isTournamentRegistered(Tournaments::REGISTERING_ID, Tournaments::REGISTERING_NUMBER));
    // The movie hears of it once.
    EXPECT_EQ(registrationsTold(), std::vector<std::string>{"game state setTournamentRegistered true"});

    button("deregister")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::DEREGISTER, 1));
    auto dereg = received(FunctionNameEnum::DEREGISTER)[0];
    EXPECT_EQ(dereg->getInstanceId(), Tournaments::REGISTERING_ID);
    EXPECT_EQ(dereg->getServerId(), Tournaments::REGISTERING_SERVER);
    // The router's answer takes the player off: the window offers registering again.
    ASSERT_TRUE(await([&] { return button("register")->isEnabled(); }));
    EXPECT_FALSE(button("deregister")->isEnabled());
    EXPECT_FALSE(panel->isTournamentRegistered(Tournaments::REGISTERING_ID, Tournaments::REGISTERING_NUMBER));
    EXPECT_EQ(registrationsTold(), (std::vector<std::string>{"game state setTournamentRegistered true",
                                                             "game state setTournamentRegistered false"}));

    // Registered again, the player is refused a second registration.
    button("register")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 2));
    ASSERT_TRUE(await([&] { return button("deregister")->isEnabled(); }));
    // A refused registration ("already registered") tells the movie nothing: the player still is.
    auto refused =
        Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::REGISTER);
    refused->setInstanceId(Tournaments::REGISTERING_ID);
    refused->setServerId(Tournaments::REGISTERING_SERVER);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::FAILED);
    Argument reason(ArgumentNameEnum::REASON);
    reason.setCode1(ArgumentCodeEnum::USER_ALREADY_REGISTERED);
    refused->getFunction()->getArgument().push_back(result);
    refused->getFunction()->getArgument().push_back(reason);
    processor->processGameMessage(refused);
    // The refusal's error box comes first; what counts here is that the movie hears nothing, so
    // the window's buttons are only given their time.
    await([&] { return button("register")->isEnabled(); }, 5s);
    EXPECT_EQ(registrationsTold().size(), 3u);
    // Registering again from the grid while registered sends nothing more.
    panel->registerForSelectedTournament();
    QApplication::processEvents();
    EXPECT_EQ(received(FunctionNameEnum::REGISTER).size(), 2u);

    // Closing only hides the window; the lobby's refresh then leaves it alone.
    details()->getShell()->close();
    EXPECT_FALSE(panel->isTournamentDetailsDisplayed());
    EXPECT_TRUE(details()->getShell()->isHidden());
}

TEST_F(TournamentTest, TheGridMenuDeregistersRegistersAndOpensTheDetails) {
    panel->showHideGrid(std::nullopt, "system action showgrid tournament,scheduled,all");
    auto grid = panel->getTable(TableConstants::LOBBY_TOURNAMENT_SCHEDULED_ALL_ID);
    ASSERT_TRUE(await([&] { return grid->getTable()->rowCount() == 3 && !grid->hasLoadingRow(); }));
    QMenu* menu = grid->getPopupMenu();
    ASSERT_TRUE(menu);
    // Nothing selected: every entry off.
    grid->getTable()->clearSelection();
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();

    // The player has registered for nothing: the entry registers him for Sunday Sandbox.
    ASSERT_TRUE(await([&] { return !listRequests("C").empty(); }));
    ASSERT_TRUE(select(grid, "Sunday Sandbox"));
    emit menu->aboutToShow();
    QAction* entry = menu->actions()[2];
    EXPECT_EQ(entry->text().toStdString(), "00433");
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 1));
    EXPECT_EQ(received(FunctionNameEnum::REGISTER)[0]->getInstanceId(), Tournaments::REGISTERING_ID);
    ASSERT_TRUE(await([&] {
        return panel->isTournamentRegistered(Tournaments::REGISTERING_ID, Tournaments::REGISTERING_NUMBER);
    }));
    // Registered, the entry deregisters him.
    ASSERT_TRUE(select(grid, "Sunday Sandbox"));
    emit menu->aboutToShow();
    EXPECT_EQ(entry->text().toStdString(), "00422");
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::DEREGISTER, 1));
    EXPECT_EQ(received(FunctionNameEnum::DEREGISTER)[0]->getInstanceId(), Tournaments::REGISTERING_ID);

    menu->actions()[3]->trigger();
    ASSERT_TRUE(await([&] { return details()->isDisplayed() && value("numRegistered") == "58"; }));
}

TEST_F(TournamentTest, ATournamentInPlayShowsItsTablesPlayersAndLevels) {
    panel->displayTournamentDetails(Tournaments::PLAYING_ID, Tournaments::PLAYING_SERVER,
                                    Tournaments::PLAYING_NUMBER);
    ASSERT_TRUE(await([&] { return details()->getPlayersGrid()->getTable()->rowCount() == 3; }));
    EXPECT_TRUE(details()->isTournamentPlaying());
    // The players still in, then those out; the player is none of them.
    EXPECT_EQ(column(details()->getPlayersGrid()->getTable(), 1),
              (std::vector<std::string>{"Kestrel", "Gull", "Heron"}));
    EXPECT_EQ(column(details()->getPlayersGrid()->getTable(), 2),
              (std::vector<std::string>{"2250.50", "1500", "$4 (Ticket)"}));
    EXPECT_EQ(details()->getTablesGrid()->getTable()->rowCount(), 2);
    EXPECT_FALSE(details()->valueLabel("currentLevel")->isHidden());
    EXPECT_TRUE(details()->valueLabel("regStart")->isHidden());
    EXPECT_EQ(value("rebuysAllowed"), "00544 (1000 00656 $10)");
    EXPECT_EQ(value("playersRemaining"), "2");
    // He has no table there to go to; registering is over.
    EXPECT_FALSE(button("goToMyTable")->isEnabled());
    EXPECT_FALSE(button("register")->isEnabled());
    EXPECT_EQ(details()->getTournamentsPlaying().count(std::to_string(Tournaments::PLAYING_ID)), 0u);

    // The levels window fetches the level structure and lists it. The rows are watched from the
    // window's own loop, where the player reads them, by a timer that neither waits nor runs a
    // loop of its own: a wait inside a posted task (a zero-delay single shot) runs a nested loop
    // that, under the glib event dispatcher, delivers no event posted before that task began, and
    // the grid's rows, handed over by then, stayed away for the whole wait.
    auto levels = details()->getLevelsWindow();
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (levels->getTournamentLevels()->getTable()->rowCount() == 3 ||
            std::chrono::steady_clock::now() > giveUp)
            levels->getShell()->close();
    });
    watch.start(10);
    details()->openLevels();
    watch.stop();
    EXPECT_FALSE(levels->isDisplayed());
    EXPECT_EQ(levels->getTournamentLevels()->getTable()->rowCount(), 3);
    EXPECT_EQ(column(levels->getTournamentLevels()->getTable(), 2),
              (std::vector<std::string>{"10", "15", "25"}));
    ASSERT_FALSE(listRequests("W").empty());
    EXPECT_EQ(listRequests("W")[0][4], std::to_string(Tournaments::LEVEL_STRUCTURE));
    // A double click on a player's row watches his table; a result's row opens nothing.
    ASSERT_TRUE(select(details()->getPlayersGrid(), "Gull"));
    details()->getPlayersGrid()->tableDoubleClicked(details()->getPlayersGrid()->getCurrentlySelectedItem());
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, 1));
    EXPECT_EQ(received(FunctionNameEnum::JOIN_GAME)[0]->getInstanceId(), Tournaments::PLAYING_TABLE_1);
    ASSERT_TRUE(select(details()->getPlayersGrid(), "Heron"));
    details()->getPlayersGrid()->tableDoubleClicked(details()->getPlayersGrid()->getCurrentlySelectedItem());
    await([] { return false; }, 1s);
    EXPECT_EQ(received(FunctionNameEnum::JOIN_GAME).size(), 1u);
}

// The game-list server stops answering: the levels window closes at once, another level
// structure opens and closes at once and the details window is disposed, each while the fetches
// still wait for the server; the UI thread never waits for them.
// The sit-and-go grid's row of the heads-up sit-and-go reads "1/2"; registered from its details
// window it reads "2/2" at the grid's next listing, and "1/2" again once deregistered. The
// sandbox's tables answer the registrations; its seats do not fill within the test.
TEST_F(TournamentTest, ASitAndGoRowCountsThePlayerFromRegisteringToDeregistering) {
    sandbox::SandboxPokerTables::Settings slow;
    slow.fillPause = std::chrono::minutes(10);
    const auto* dash = headsUpSitAndGo(slow);
    ASSERT_TRUE(dash);

    panel->showHideGrid(std::nullopt, "system action showgrid tournament,sitngo,all");
    auto grid = panel->getTable(TableConstants::LOBBY_TOURNAMENT_SITNGO_ALL_ID);
    ASSERT_TRUE(grid);
    // The players' cell of the sit-and-go's row, as the grid shows it now.
    auto count = [&]() -> std::string {
        GridView* table = grid->getTable();
        for (int r = 0; r < table->rowCount(); ++r) {
            bool named = false;
            for (int c = 0; c < table->columnCount(); ++c)
                named = named || table->text(r, c).toStdString() == dash->name;
            if (!named) continue;
            for (int c = 0; c < table->columnCount(); ++c)
                if (const std::string text = table->text(r, c).toStdString();
                    text.size() == 3 && text[1] == '/')
                    return text;
        }
        return "(no row)";
    };
    // The grid listed again, as the lobby's refresh does once its interval has passed.
    auto relist = [&] {
        grid->setLastUpdated(0);
        panel->refreshTable(grid);
    };
    ASSERT_TRUE(await([&] { return count() == "1/2"; })) << count();

    panel->displayTournamentDetails(dash->id, dash->server, dash->number);
    ASSERT_TRUE(await([&] { return details()->isDisplayed() && button("register")->isEnabled(); }));
    button("register")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 1));
    ASSERT_TRUE(await([&] { return button("deregister")->isEnabled(); }));
    relist();
    EXPECT_TRUE(await([&] { return count() == "2/2"; })) << count();
    // The details count him too.
    EXPECT_TRUE(await([&] {
        details()->refreshTournamentDetails();
        return await([&] { return value("numRegistered") == "2"; }, 2s);
    })) << value("numRegistered");

    button("deregister")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::DEREGISTER, 1));
    ASSERT_TRUE(await([&] { return button("register")->isEnabled(); }));
    relist();
    EXPECT_TRUE(await([&] { return count() == "1/2"; })) << count();
}

// Registered for the heads-up sit-and-go, the player is seated at its table once the other seat
// fills: its details list him and the bot as the players still in, count both as registered and
// remaining, and offer his table.
TEST_F(TournamentTest, ASitAndGoInPlayListsItsPlayersAndRemainingAndOffersThePlayersTable) {
    sandbox::SandboxPokerTables::Settings s;
    s.fillPause = std::chrono::milliseconds(200);
    // No hand within the test: the stacks stay as dealt.
    s.handPause = std::chrono::minutes(10);
    const auto* dash = headsUpSitAndGo(s);
    ASSERT_TRUE(dash);

    panel->displayTournamentDetails(dash->id, dash->server, dash->number);
    ASSERT_TRUE(await([&] { return details()->isDisplayed() && button("register")->isEnabled(); }));
    // Registering, the remaining players are not shown.
    EXPECT_TRUE(details()->valueLabel("playersRemaining")->isHidden());
    button("register")->click();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 1));
    // The site opens the table for him (the client joins it), and the details follow.
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, 1));
    const int64_t table = received(FunctionNameEnum::JOIN_GAME)[0]->getInstanceId();
    EXPECT_TRUE(await([&] {
        details()->refreshTournamentDetails();
        return await([&] { return details()->isTournamentPlaying(); }, 2s);
    }));
    ASSERT_TRUE(await([&] { return details()->getPlayersGrid()->getTable()->rowCount() == 2; }));
    EXPECT_EQ(column(details()->getPlayersGrid()->getTable(), 1),
              (std::vector<std::string>{"Alice", PLAYER}));
    EXPECT_EQ(column(details()->getPlayersGrid()->getTable(), 2), (std::vector<std::string>{"1500", "1500"}));
    EXPECT_EQ(value("numRegistered"), "2");
    EXPECT_EQ(value("playersRemaining"), "2");
    EXPECT_FALSE(details()->valueLabel("playersRemaining")->isHidden());
    EXPECT_TRUE(button("goToMyTable")->isEnabled());
    EXPECT_EQ(details()->getTournamentsPlaying().at(std::to_string(dash->id)),
              std::to_string(table) + "|" + std::to_string(dash->server) + "|" +
                  GameType::TEXAS_HOLDEM_MTT.getGameTypeName());
}

// The sit-and-go's details go behind a table shown inside the lobby window, and the player
// registers from the lobby meanwhile. When he leaves that table the details come back with what
// the site says now, not with what they showed when the table took the window.
TEST_F(TournamentTest, DetailsBehindATableInTheLobbyWindowComeBackAsTheSiteHasThemNow) {
    sandbox::SandboxPokerTables::Settings slow;
    slow.fillPause = std::chrono::minutes(10);
    const auto* dash = headsUpSitAndGo(slow);
    ASSERT_TRUE(dash);
    // Tables open in the lobby window.
    WindowMgr::init(hub.get(), 768, 1024, WindowConstants::LOBBY_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    WindowMgr::getInstance()->addWindow(window);
    WindowMgr::getInstance()->setActiveWindow(window);
    constexpr int64_t TABLE = 9301;
    struct Restore {
        ~Restore() {
            if (auto windows = WindowMgr::getInstance()) windows->closeContainer(TABLE);
            WindowMgr::init(nullptr, 768, 1024, 1, 0);
        }
    } restore;

    panel->displayTournamentDetails(dash->id, dash->server, dash->number);
    ASSERT_TRUE(await([&] { return button("register")->isEnabled() && value("numRegistered") == "1"; }))
        << value("numRegistered");

    auto table = std::make_shared<windowtest::FakePanel>(TABLE);
    WindowMgr::getInstance()->getNewWindow(hub.get(), TABLE, table);
    window->setActiveFlashPanel(TABLE);
    ASSERT_TRUE(await([&] { return !details()->isDisplayed() && details()->getShell()->isHidden(); }));
    panel->registerForTournament(dash->id, dash->server, dash->number, std::nullopt, false);
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REGISTER, 1));
    ASSERT_TRUE(await([&] { return panel->isTournamentRegistered(dash->id, dash->number); }));

    WindowMgr::getInstance()->closeContainer(TABLE);
    ASSERT_TRUE(await([&] { return details()->isDisplayed() && !details()->getShell()->isHidden(); }));
    EXPECT_TRUE(await([&] { return value("numRegistered") == "2"; }, 60s)) << value("numRegistered");
    EXPECT_TRUE(
        await([&] { return button("deregister")->isEnabled() && !button("register")->isEnabled(); }, 60s));
}

TEST_F(TournamentTest, TheLevelsWindowClosesAtOnceWithASilentGameListServer) {
    panel->displayTournamentDetails(Tournaments::PLAYING_ID, Tournaments::PLAYING_SERVER,
                                    Tournaments::PLAYING_NUMBER);
    ASSERT_TRUE(await([&] { return details()->isTournamentPlaying(); }));
    // Long enough for every step below, short enough for the test to wait for the fetches' end.
    GameListMgr::getInstance()->getGameListProcessor()->setReadTimeoutMillis(3000);
    listServer.setBehaviour(testsupport::GameListServer::Behaviour::Hang);
    auto fetches = [] {
        int n = 0;
        for (const auto& t : ClientThreadGroup::getDefault()->getActiveThreads())
            if (t->getName() == "TournamentLevelsWindow (refreshLevelDetails)" && t->isAlive()) ++n;
        return n;
    };
    auto levels = details()->getLevelsWindow();
    const int asked = listServer.requestCount();

    QTimer::singleShot(0, [&] { levels->getShell()->close(); });
    details()->openLevels();
    EXPECT_FALSE(levels->isDisplayed());
    ASSERT_TRUE(listServer.waitForRequests(asked + 1));
    EXPECT_EQ(fetches(), 1);

    QTimer::singleShot(0, [&] { levels->getShell()->close(); });
    levels->open(Tournaments::LEVEL_STRUCTURE + 1, std::nullopt, &GameType::TEXAS_HOLDEM_MTT, "N");
    EXPECT_FALSE(levels->isDisplayed());
    EXPECT_EQ(fetches(), 2);

    details()->dispose();
    EXPECT_EQ(fetches(), 2);
    // The fetches end on their own once the client gives up on the server.
    EXPECT_TRUE(await([&] { return fetches() == 0; }, 60s));
    EXPECT_GE(listRequests("W").size(), 2u);
}

}  // namespace
}  // namespace e2e
