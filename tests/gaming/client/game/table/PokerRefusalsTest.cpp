// What the poker table does when the server refuses one of its requests: the table of refusals,
// and the panel carrying a refusal out (the movie's commands, the box, what goes to the router).
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "WatchAnswer.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/poker/PokerGameResponses.h"
#include "gaming/client/game/window/GameWindow.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/window/WindowFakes.h"
#include "gaming/client/window/WindowMgr.h"
#include "support/PanelWorker.h"

namespace {

using namespace gaming::client;
using namespace std::chrono_literals;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using GMU = GameMessageUtils;
using Commands = std::vector<std::string>;

struct Refused {
    Refused(MessageTypeEnum type, F function, std::optional<C> reason, int64_t number = 0)
        : m(Message::create(type, ServiceEnum::CLIENT, function)) {
        m->setInstanceId(5001);
        m->setServerId(7);
        m->setRequestTime(number);
        add(N::RESULT, C::FAILED);
        if (reason) add(N::REASON, *reason, "why");
    }
    Refused& add(N name, C code, std::optional<std::string> value1 = std::nullopt) {
        Argument a(name);
        a.setCode1(code);
        if (value1) a.setValue1(*value1);
        m->getFunction()->getArgument().push_back(a);
        return *this;
    }
    Refused& data(N name, std::string value) {
        m->getFunction()->getArgument().push_back(Argument::data(name, std::move(value)));
        return *this;
    }
    Refused& actions() {
        Argument a(N::ACTIONS);
        a.setCode1(C::CALL);
        for (int k = 2; k <= 5; ++k) {
            a.setCode(k, C::DATA);
            a.setValue(k, std::to_string(k) + ".00");
        }
        m->getFunction()->getArgument().push_back(a);
        return *this;
    }
    std::shared_ptr<Message> m;
};

Refused answer(F function, std::optional<C> reason) {
    return Refused(MessageTypeEnum::RESPONSE, function, reason);
}

struct Expected {
    std::optional<std::string> box = std::nullopt;
    Commands commands = {};
    bool dispose = false, clearJoining = false, snapshot = false, rejoin = false, deposit = false,
         transfer = false;
};

TEST(PokerRefusals, EachRefusalTellsThePlayerAndRepairsTheTableAsItCallsFor) {
    struct Case {
        const char* name;
        Refused message;
        Expected expected;
        bool betting = false;
        bool started = true;
    };
    const std::string invalid = GMU::formatInvalidGameServerResponse(std::nullopt, std::nullopt);
    const std::vector<Case> cases = {
        {"a join the server says was made asks for the table",
         answer(F::JOIN_GAME, C::ALREADY_WATCHING),
         {.snapshot = true}},
        {"a reservation already held asks for the table",
         answer(F::JOIN_GAME, C::ALREADY_RESERVED),
         {.snapshot = true}},
        {"a join while the game shuts down tells why and ends the joining notice",
         answer(F::JOIN_GAME, C::SHUTDOWN_PENDING),
         {.box = GMU::formatJoinGameResponse(C::SHUTDOWN_PENDING), .clearJoining = true}},
        {"a join to a table gone closes the table without a movie command",
         answer(F::JOIN_GAME, C::GAME_NOT_EXIST),
         {.box = GMU::formatJoinGameResponse(C::GAME_NOT_EXIST), .dispose = true, .clearJoining = true},
         false,
         false},
        {"a wrong password closes the table",
         answer(F::JOIN_GAME, C::INCORRECT_PASSWORD),
         {.box = GMU::formatJoinGameResponse(C::INCORRECT_PASSWORD), .dispose = true, .clearJoining = true}},
        {"a buy-in without the funds offers the buy-in for the seat again",
         answer(F::JOIN_GAME, C::INSUFFICIENT_FUNDS).data(N::SEAT, "3"),
         {.box = GMU::formatJoinGameResponse(C::INSUFFICIENT_FUNDS),
          .commands = {"game error JOIN_GAME INSUFFICIENT_FUNDS", "game state displayBuyIn 3"},
          .clearJoining = true}},
        {"a buy-in too high offers it again",
         answer(F::JOIN_GAME, C::AMOUNT_TOO_HIGH).data(N::SEAT, "2"),
         {.box = GMU::formatJoinGameResponse(C::AMOUNT_TOO_HIGH),
          .commands = {"game error JOIN_GAME AMOUNT_TOO_HIGH", "game state displayBuyIn 2"},
          .clearJoining = true}},
        {"a seat taken is no buy-in fault",
         answer(F::JOIN_GAME, C::POSITION_UNAVAILABLE).data(N::SEAT, "3"),
         {.box = GMU::formatJoinGameResponse(C::POSITION_UNAVAILABLE),
          .commands = {"game error JOIN_GAME POSITION_UNAVAILABLE"},
          .clearJoining = true}},
        {"a watch refused before the table started closes the unseen table",
         answer(F::JOIN_GAME, C::MAXIMUM_WATCHERS_REACHED),
         {.box = GMU::formatJoinGameResponse(C::MAXIMUM_WATCHERS_REACHED),
          .commands = {"game error JOIN_GAME MAXIMUM_WATCHERS_REACHED"},
          .dispose = true,
          .clearJoining = true},
         false,
         false},
        {"a snapshot of a player the table forgot joins again",
         answer(F::UPDATE_PLAYER, C::CLIENT_NOT_JOINED),
         {.rejoin = true}},
        {"a snapshot of a table gone closes it",
         answer(F::UPDATE_PLAYER, C::SHUTDOWN),
         {.box = GMU::formatJoinGameResponse(C::SHUTDOWN), .dispose = true, .clearJoining = true}},
        {"a deposit refused looks at the pending deposit",
         answer(F::DEPOSIT, C::TRANSACTION_DENIED),
         {.box = GMU::formatDepositResponse(C::TRANSACTION_DENIED),
          .commands = {"game error DEPOSIT TRANSACTION_DENIED"},
          .deposit = true}},
        {"a rebuy refused",
         answer(F::REBUY, C::INSUFFICIENT_FUNDS),
         {.box = GMU::formatRebuyResponse(C::INSUFFICIENT_FUNDS),
          .commands = {"game error REBUY INSUFFICIENT_FUNDS"}}},
        {"an add-on refused",
         answer(F::ADDON, C::INSUFFICIENT_FUNDS),
         {.box = GMU::formatAddonResponse(C::INSUFFICIENT_FUNDS),
          .commands = {"game error ADDON INSUFFICIENT_FUNDS"}}},
        {"an unreservation refused only tells the movie",
         answer(F::UNRESERVE, C::INVALID_ARGUMENT_VALUE),
         {.commands = {"game error UNRESERVE INVALID_ARGUMENT_VALUE"}}},
        {"a reservation the server says was made asks for the table",
         answer(F::RESERVE, C::ALREADY_PLAYING).data(N::SEAT, "4"),
         {.snapshot = true}},
        {"a reservation refused frees the seat in the movie",
         answer(F::RESERVE, C::INSUFFICIENT_FUNDS).data(N::SEAT, "4"),
         {.box = GMU::formatReserveResponse(C::INSUFFICIENT_FUNDS),
          .commands = {"game state stateGameSeatUnreserved 4", "game error RESERVE INSUFFICIENT_FUNDS"}}},
        {"a seat another player took stays taken",
         answer(F::RESERVE, C::POSITION_UNAVAILABLE).data(N::SEAT, "4"),
         {.box = GMU::formatReserveResponse(C::POSITION_UNAVAILABLE),
          .commands = {"game error RESERVE POSITION_UNAVAILABLE"}}},
        {"a bet out of turn says nothing", answer(F::BET, C::OUT_OF_TURN_ACTION).actions(), {}, true},
        {"an invalid bet offers the actions again",
         answer(F::BET, C::INVALID_ACTION).actions(),
         {.box = GMU::formatInvalidGameServerResponse(C::INVALID_ACTION, "why"),
          .commands = {"game error BET INVALID_ACTION",
                       "game state stateGameUpdateActions CALL,2.00,3.00,4.00,5.00,false"}},
         true},
        {"a check refused for another reason is the same",
         answer(F::CHECK, C::INSUFFICIENT_FUNDS).actions(),
         {.box = GMU::formatInvalidGameServerResponse(C::INSUFFICIENT_FUNDS, "why"),
          .commands = {"game error CHECK INSUFFICIENT_FUNDS",
                       "game state stateGameUpdateActions CALL,2.00,3.00,4.00,5.00,false"}},
         true},
        {"an invalid action of another request says nothing",
         answer(F::CHANGE_STATUS, C::INVALID_ACTION),
         {}},
        {"any other refusal tells the player",
         answer(F::CHANGE_STATUS, C::INSUFFICIENT_FUNDS),
         {.box = GMU::formatInvalidGameServerResponse(C::INSUFFICIENT_FUNDS, "why"),
          .commands = {"game error CHANGE_STATUS INSUFFICIENT_FUNDS"}}},
        {"an answer without a reason tells the player with the result",
         answer(F::JOIN_GAME, std::nullopt),
         {.box = invalid, .commands = {"game error JOIN_GAME FAILED"}, .clearJoining = true}},
        {"a deposit notice refused",
         Refused(MessageTypeEnum::NOTIFY, F::DEPOSIT, C::TRANSACTION_DENIED),
         {.box = GMU::formatDepositResponse(C::TRANSACTION_DENIED),
          .commands = {"game error DEPOSIT TRANSACTION_DENIED"},
          .deposit = true}},
        {"a notice without a reason",
         Refused(MessageTypeEnum::NOTIFY, F::DEPOSIT, std::nullopt),
         {.box = invalid, .commands = {"game error DEPOSIT FAILED"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = PokerGameResponses::decide(*c.message.m, c.betting, c.started);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->box, c.expected.box);
        EXPECT_EQ(r->commands, c.expected.commands);
        EXPECT_EQ(r->dispose, c.expected.dispose);
        EXPECT_EQ(r->clearJoining, c.expected.clearJoining);
        EXPECT_EQ(r->snapshot, c.expected.snapshot);
        EXPECT_EQ(r->rejoinAsWatcher, c.expected.rejoin);
        EXPECT_EQ(r->pendingDeposit, c.expected.deposit);
        EXPECT_EQ(r->transfer, c.expected.transfer);
    }
}

TEST(PokerRefusals, ATransferRefusalNamesTheTargetAndNothingElseIsARefusal) {
    auto transfer = answer(F::JOIN_GAME, C::TRANSFER).data(N::INSTANCE_ID, "6001").data(N::SERVER_ID, "9");
    const auto r = PokerGameResponses::decide(*transfer.m, false, true);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->transfer);
    EXPECT_EQ(r->newInstanceId, "6001");
    EXPECT_EQ(r->newServerId, "9");
    EXPECT_FALSE(r->box);
    EXPECT_TRUE(r->commands.empty());

    auto noResult = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, F::JOIN_GAME);
    EXPECT_FALSE(PokerGameResponses::decide(*noResult, false, true));
    auto success = answer(F::JOIN_GAME, std::nullopt);
    success.m->getFunction()->getArgument().front().setCode1(C::SUCCESS);
    EXPECT_FALSE(PokerGameResponses::decide(*success.m, false, true));
    // Neither an answer nor a notice.
    Refused request(MessageTypeEnum::REQUEST, F::JOIN_GAME, C::GAME_NOT_EXIST);
    EXPECT_FALSE(PokerGameResponses::decide(*request.m, false, true));
}

// The panel carries refusals out: what the movie is sent, the box, what goes to the router.
class PokerTableRefusals : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_shared<PokerFlashPanel>(&hub, nullptr, nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                                  std::string("secret"), std::string("0"), true, -1, -1);
        hub.add(panel);
        // The table is open: its opening answer has been applied once the movie started.
        std::shared_ptr<Message> opening = tabletest::watchAnswer(5001, 7, 1, "T1");
        // As the client does: the answer arrives before the movie, starts it, and is applied
        // again once the movie is linked.
        panel->processMessage(opening);
        for (int i = 0; i < 3; ++i) onWorker();
        onWorker([opening](PokerFlashPanel& p) { p.onMovieStarted(opening); });
        for (int i = 0; i < 3; ++i) onWorker();
        baseline = panel->getPendingMessages().size();
        hub.clear();
        ASSERT_FALSE(panel->isWaitingForUpdatePlayer());
        ASSERT_FALSE(panel->isGameShutdown());
        ASSERT_EQ(panel->getLastMessageResponseId(), 1);
    }
    void TearDown() override { panel->shutdown(); }
    void onWorker(std::function<void(PokerFlashPanel&)> fn = {}) {
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, fn));
    }
    void send(Refused& m) {
        m.m->setRequestTime(++number);
        panel->processMessage(m.m);
        for (int i = 0; i < 3; ++i) onWorker();
    }
    Commands told() const {
        auto pending = panel->getPendingMessages();
        return Commands(pending.begin() + static_cast<std::ptrdiff_t>(std::min(baseline, pending.size())),
                        pending.end());
    }

    movietest::TestHub hub;
    std::shared_ptr<PokerFlashPanel> panel;
    int64_t number = 1;
    size_t baseline = 0;
};

TEST_F(PokerTableRefusals, ARefusedBuyInShowsTheBoxAndOffersTheBuyInAgain) {
    auto refused = answer(F::JOIN_GAME, C::INSUFFICIENT_FUNDS).data(N::SEAT, "3");
    send(refused);
    EXPECT_EQ(told(), (Commands{"game error JOIN_GAME INSUFFICIENT_FUNDS", "game state displayBuyIn 3"}));
    EXPECT_EQ(hub.calls(), Commands{"error 00141 "});
    EXPECT_EQ(hub.errorTexts(), Commands{GMU::formatJoinGameResponse(C::INSUFFICIENT_FUNDS)});
    EXPECT_TRUE(hub.routed.empty());
}

TEST_F(PokerTableRefusals, AForgottenPlayerJoinsAgainAsAWatcherWithTheTablesPassword) {
    auto refused = answer(F::UPDATE_PLAYER, C::CLIENT_NOT_JOINED);
    send(refused);
    ASSERT_EQ(hub.routed.size(), 1u);
    const Message& join = *hub.routed[0];
    EXPECT_EQ(join.getFunctionName(), F::JOIN_GAME);
    EXPECT_EQ(join.getInstanceId(), 5001);
    EXPECT_EQ(PokerFlashPanel::getArgument(join, N::SEAT), nullptr);
    const Argument* password = PokerFlashPanel::getArgument(join, N::PASSWORD);
    ASSERT_TRUE(password);
    EXPECT_EQ(password->getValue1(), "secret");
    EXPECT_TRUE(told().empty());
    EXPECT_TRUE(hub.calls().empty());
}

TEST_F(PokerTableRefusals, AJoinAlreadyMadeAsksForTheTableAndAnOutOfTurnBetIsSilent) {
    auto already = answer(F::JOIN_GAME, C::ALREADY_PLAYING);
    send(already);
    EXPECT_EQ(hub.calls(), Commands{"updatePlayer 5001 7 watching"});
    hub.clear();
    auto late = answer(F::BET, C::OUT_OF_TURN_ACTION).actions();
    send(late);
    EXPECT_TRUE(hub.calls().empty());
    EXPECT_TRUE(told().empty());
    EXPECT_TRUE(hub.routed.empty());
}

TEST_F(PokerTableRefusals, ATransferWithoutATargetStillLeavesTheTable) {
    auto transfer = answer(F::JOIN_GAME, C::TRANSFER);
    send(transfer);
    EXPECT_TRUE(panel->isGameShutdown());
    // The table drops what comes after.
    auto later = answer(F::REBUY, C::INSUFFICIENT_FUNDS);
    send(later);
    EXPECT_TRUE(hub.calls().empty());
}

// A mixed table in a game window of a logged-in player: the title names the game in play.
TEST(PokerTableTitle, AMixedTableRedrawsItsWindowTitleWhenItsGameChanges) {
    hubtest::TempDir dir("poker_title");
    hubtest::TestHub client(dir.path);
    auto user = std::make_shared<User>();
    user->setUsername("alice");
    client.setUser(user);
    WindowMgr::init(nullptr, 768, 1024, WindowConstants::NEW_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE);
    GameWindow::setExtensionBarFactory([](GameWindow& w, QWidget*) {
        return std::make_shared<windowtest::FakePanel>(-100 - w.getWindowId());
    });
    auto window = GameWindow::create(2, &client, WindowConstants::LAYOUT_SINGLE, 1024, 768);
    WindowMgr::getInstance()->addWindow(window);
    movietest::TestHub hub;
    auto panel =
        std::make_shared<PokerFlashPanel>(&hub, &client, window.get(), 5001, 7, &GameType::TEXAS_HOLDEM,
                                          std::nullopt, std::string("0"), true, -1, -1);
    hub.add(panel);
    window->addFlashPanel(5001, panel);

    auto onWorker = [&](std::function<void(PokerFlashPanel&)> fn) {
        ASSERT_TRUE(testsupport::runOnWorker<PokerFlashPanel>(*panel, fn));
    };
    auto change = [&](int64_t number, const std::string& game) {
        auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, F::GAME_TYPE_CHANGE);
        m->setInstanceId(5001);
        m->setServerId(7);
        m->setRequestTime(number);
        m->getFunction()->getArgument().push_back(Argument::data(N::MULTI_GAME_TYPE, game));
        return m;
    };
    onWorker([](PokerFlashPanel& p) {
        // Numbered first: the movie is taken as started, so it applies at once.
        auto opening = tabletest::watchAnswer(5001, 7, 0, "T1");
        p.onMovieStarted(opening);
    });
    const std::string room = Casino::getRoomName();
    const auto title = [&] { return window->getShell()->windowTitle().toStdString(); };
    const std::string omaha = room + " - T1 (" + GameType::OMAHA.getGameListName() + ")";

    panel->processMessage(change(1, "2"));
    EXPECT_TRUE(windowtest::pumpUntil([&] { return title() == omaha; })) << title();
    // The same game again changes nothing: no redraw, no command.
    window->setTitle("unchanged");
    panel->processMessage(change(2, "2"));
    onWorker({});
    windowtest::pump();
    EXPECT_EQ(title(), "unchanged");
    int told = 0;
    for (const auto& t : panel->getPendingMessages())
        if (t.rfind("game state setGameType ", 0) == 0) ++told;
    EXPECT_EQ(told, 1);

    panel->shutdown();
    window->dispose();
    GameWindow::setExtensionBarFactory(nullptr);
    WindowMgr::init(nullptr, 768, 1024, 1, 0);
    windowtest::pump();
}

}  // namespace
