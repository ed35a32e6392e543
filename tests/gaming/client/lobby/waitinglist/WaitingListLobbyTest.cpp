// A waiting-list round from the lobby, in-process through the real lobby window and panel, the
// real game processor, the real waiting-list and seat-reservation managers and the real
// dialogs on offscreen windows; the requests are read from the hub's router queue.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include "../panel/LobbyFixture.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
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

// Presses a button of the first dialog of that name once it shows, as the player would.
void pressWhenShown(const QString& dialog, const QString& button) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, button] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(w);
            if (!box || box->objectName() != dialog || !box->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            if (auto* b = box->findChild<QPushButton*>(button)) b->click();
            return;
        }
    });
    timer->start();
}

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

}  // namespace
