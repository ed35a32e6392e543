// A waiting-list round from the lobby, in-process through the real lobby window and panel, the
// real game processor, the real waiting-list and seat-reservation managers and the real
// dialogs on offscreen windows; the requests are read from the hub's router queue.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <condition_variable>
#include <mutex>

#include "../panel/LobbyFixture.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/joining/DialogDriver.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/mygames/MyGamesTableControl.h"
#include "gaming/client/lobby/mygames/MyGamesTablePanel.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/window/WindowMgr.h"

namespace {

using namespace lobbytest;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

constexpr int64_t TABLE = 1002;  // "Copper Kettle", 9 of 9 seats taken
constexpr int32_t SERVER = 1;

using joiningtest::pressWhenShown;

std::shared_ptr<Message> toClient(MessageTypeEnum type, F function) {
    auto m = Message::create(type, ServiceEnum::CLIENT, function);
    m->setInstanceId(TABLE);
    m->setServerId(SERVER);
    return m;
}

void add(Message& m, Argument a) {
    m.getFunction()->getArgument().push_back(std::move(a));
}

std::shared_ptr<Message> addedAnswer() {
    auto m = toClient(MessageTypeEnum::RESPONSE, F::ADD_TO_WAITLIST);
    Argument result(N::RESULT);
    result.setCode1(C::SUCCESS);
    add(*m, result);
    add(*m, Argument::data(N::GAME_TYPE_ID, "2"));
    add(*m, Argument::data(N::GAME_LIMIT_TYPE, "P"));
    add(*m, Argument::data(N::MIN_STAKE, "2.00"));
    add(*m, Argument::data(N::GAME_NAME, "Copper Kettle"));
    return m;
}

std::shared_ptr<Message> seatReserved() {
    auto m = toClient(MessageTypeEnum::NOTIFY, F::SEAT_RESERVED);
    Argument seat(N::SEAT);
    seat.setCode1(C::DATA);
    seat.setValue1(std::string("4"));
    seat.setCode2(C::DATA);
    seat.setValue2(std::string("Copper Kettle"));
    seat.setCode4(C::DATA);
    seat.setValue4(std::string("2"));
    add(*m, seat);
    add(*m, Argument::data(N::GAME_TYPE_ID, "2"));
    add(*m, Argument::data(N::GAME_LIMIT_TYPE, "P"));
    add(*m, Argument::data(N::MIN_STAKE, "2.00"));
    Argument real(N::REAL_MONEY);
    real.setCode1(C::TRUE);
    add(*m, real);
    return m;
}

const Argument* argumentOf(const Message& m, N name) {
    for (const Argument& a : m.getFunction()->getArgument())
        if (a.getName() == name) return &a;
    return nullptr;
}

class WaitingListLobbyTest : public LobbyFixture {
protected:
    void SetUp() override {
        // Each test's lobby has games of its own, as each login does.
        MyGamesMgr::setInstance(nullptr);
        LobbyFixture::SetUp();
        WindowMgr::init(hub, 1024, 768, 0, 0);
        WindowMgr::getInstance()->addWindow(window);
        WaitingListMgr::init(hub);
        SeatReservationMgr::init(hub);
        // The window's own lobby panel is set when the lobby loads after login, which this
        // lobby skips: the processor is shown the panel directly.
        Shared::get().processor->setLobbyActions(panel);
    }
    void TearDown() override {
        Shared::get().processor->setLobbyActions(nullptr);
        LobbyFixture::TearDown();
    }
    // Joins the table's list from the ring-game grid with the dialog's OK, and has the server
    // accept it.
    void joinFromTheGrid() {
        auto grid = showTab("gamelist,texas,nolimit", 2, 5);
        ASSERT_TRUE(grid);
        ASSERT_TRUE(selectByName(grid, "Copper Kettle"));
        pressWhenShown("JoinWaitingListWindow", "ok");
        panel->joinWaitingList();
        auto request = hub->nextRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->getFunctionName(), F::ADD_TO_WAITLIST);
        EXPECT_EQ(request->getInstanceId(), TABLE);
        const Argument* minPlayers = argumentOf(*request, N::MIN_PLAYERS);
        ASSERT_TRUE(minPlayers);
        EXPECT_EQ(minPlayers->getValue1(), std::optional<std::string>("1"));
        EXPECT_FALSE(argumentOf(*request, N::PASSWORD));  // a public table
        Shared::get().processor->processGameMessage(addedAnswer());
        ASSERT_TRUE(await([&] { return panel->isWaiting(TABLE); }));
    }
};

TEST_F(WaitingListLobbyTest, JoinedFromTheGridThenASeatIsDeclinedAndTheNextTaken) {
    joinFromTheGrid();
    auto mine = MyGamesMgr::getInstance();
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->getAllWaitlistedGames(), (std::vector<MyGamesMgr::WaitingTable>{{TABLE, SERVER}}));

    // The seat is offered and declined: it is given back, and the list is left.
    pressWhenShown("SeatReservedWindow", "noThanks");
    Shared::get().processor->processGameMessage(seatReserved());
    auto back = hub->nextRequest(10s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getFunctionName(), F::UNRESERVE);
    EXPECT_EQ(back->getInstanceId(), TABLE);
    EXPECT_EQ(back->getServerId(), SERVER);
    EXPECT_FALSE(panel->isWaiting(TABLE));

    // Another seat there, taken: the table is joined at the reserved seat.
    pressWhenShown("SeatReservedWindow", "takeSeat");
    Shared::get().processor->processGameMessage(seatReserved());
    auto join = hub->nextRequest(10s);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getFunctionName(), F::JOIN_GAME);
    EXPECT_EQ(join->getInstanceId(), TABLE);
    const Argument* seat = argumentOf(*join, N::SEAT);
    ASSERT_TRUE(seat);
    EXPECT_EQ(seat->getValue1(), std::optional<std::string>("4"));
}

TEST_F(WaitingListLobbyTest, LeavingTheListFromTheGridSendsTheRemove) {
    joinFromTheGrid();
    pressWhenShown("LeaveWaitingListWindow", "ok");
    panel->leaveWaitingList();
    auto request = hub->nextRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->getFunctionName(), F::REMOVE_FROM_WAITLIST);
    EXPECT_EQ(request->getInstanceId(), TABLE);
    auto removed = toClient(MessageTypeEnum::RESPONSE, F::REMOVE_FROM_WAITLIST);
    Argument result(N::RESULT);
    result.setCode1(C::SUCCESS);
    add(*removed, result);
    Shared::get().processor->processGameMessage(removed);
    EXPECT_TRUE(await([&] { return !panel->isWaiting(TABLE); }));
}

// The My games grid's menu: leaving the waiting row asks which lists to leave and sends the
// remove; going to the row opens the table.
TEST_F(WaitingListLobbyTest, TheMyGamesMenuLeavesTheListAndGoesToTheTable) {
    joinFromTheGrid();
    auto grid = std::dynamic_pointer_cast<MyGamesTablePanel>(panel->getMyClientTable()->getMyGamesList());
    ASSERT_TRUE(grid);
    panel->refreshMyGames();
    ASSERT_TRUE(await([&] { return !grid->hasLoadingRow() && grid->getTable()->rowCount() == 1; }));
    EXPECT_EQ(column(grid->getTable(), 0), (std::vector<std::string>{"Copper Kettle"}));
    grid->getTable()->selectRow(0);
    QMenu* menu = grid->getPopupMenu();
    ASSERT_TRUE(menu);
    grid->getControl()->prepareMenu(menu, grid.get());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[1]->text().toStdString(), LanguageMgr::text("00423"));

    pressWhenShown("LeaveWaitingListWindow", "ok");
    items[1]->trigger();
    auto remove = hub->nextRequest();
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->getFunctionName(), F::REMOVE_FROM_WAITLIST);
    EXPECT_EQ(remove->getInstanceId(), TABLE);
    // The row stays until the server confirms.
    EXPECT_TRUE(panel->isWaiting(TABLE));

    items[0]->trigger();
    auto join = hub->nextRequest();
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getFunctionName(), F::JOIN_GAME);
    EXPECT_EQ(join->getInstanceId(), TABLE);
    EXPECT_EQ(join->getServerId(), SERVER);
}

// Only the tables of the chosen table's size are joined at its stakes, in the servers' order.
TEST(WaitingListAtStakes, OnlyTablesOfTheSameSizeAreTaken) {
    using Tables = std::vector<std::pair<int64_t, int32_t>>;
    // Seats: 9, 9, 6, 6, 8.
    const std::string listing = sandbox::SandboxLobby::ringGames();
    EXPECT_EQ(WaitingListMgr::tablesOfSize(listing, 9), (Tables{{1001, 1}, {1002, 1}}));
    EXPECT_EQ(WaitingListMgr::tablesOfSize(listing, 6), (Tables{{1003, 2}, {1004, 2}}));
    EXPECT_TRUE(WaitingListMgr::tablesOfSize(std::nullopt, 9).empty());
}

// The game-list servers are asked on a worker: a server that keeps the player waiting does not
// hold the lobby's thread. The server here keeps its answer until the test lets it go (a minute
// at most), and the client would wait an hour for it: the call must be back while it is held.
TEST_F(WaitingListLobbyTest, JoiningAtTheseStakesDoesNotWaitForTheServers) {
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool holding = true, asked = false, letGo = false, over = false;
    };
    auto hold = std::make_shared<Hold>();
    auto& server = Shared::get().server;
    server.addResponder([hold](const testsupport::GameListServer::Request&)
                            -> std::optional<testsupport::GameListServer::Reply> {
        std::unique_lock l(hold->mutex);
        if (!hold->holding) return std::nullopt;
        hold->holding = false;
        hold->asked = true;
        hold->changed.notify_all();
        hold->changed.wait_for(l, 60s, [&] { return hold->letGo; });
        hold->over = true;
        return std::nullopt;
    });
    // Let go, the question ends without an answer, as a server that gives up would end it.
    server.setBehaviour(testsupport::GameListServer::Behaviour::CloseWithoutAnswer);
    Shared::get().lists->setReadTimeoutMillis(3'600'000);

    WaitingListMgr::getInstance()->addToWaitlistsAtThisStakes(
        TABLE, &GameType::TEXAS_HOLDEM, "N", Decimal::parse("1.00"), true, 1, 9, std::nullopt);
    {
        std::unique_lock l(hold->mutex);
        EXPECT_FALSE(hold->over);
        // The question still goes out.
        EXPECT_TRUE(hold->changed.wait_for(l, 60s, [&] { return hold->asked; }));
        hold->holding = false;
        hold->letGo = true;
        hold->changed.notify_all();
    }
    Shared::get().lists->setReadTimeoutMillis(Shared::READ_TIMEOUT_MILLIS);
    server.setBehaviour(testsupport::GameListServer::Behaviour::Answer);
}

// The managers' workers end before the process does.
class StopManagers : public ::testing::Environment {
public:
    void TearDown() override {
        if (auto waiting = WaitingListMgr::getInstance()) {
            waiting->shutdown();
            waiting->join(2000ms);
        }
        if (auto seats = SeatReservationMgr::getInstance()) {
            seats->shutdown();
            seats->join(2000ms);
        }
    }
};
const auto* const stopManagers = ::testing::AddGlobalTestEnvironment(new StopManagers);

}  // namespace
