// The cashier inside the real hub and lobby window: the lobby makes it when it loads, the hub's
// cashier methods and the router's credit answers reach it, its requests reach the hub's queue
// for the router, the wallet's listeners hear the balances the player's details bring, and a
// pending row of its history grid is cancelled.
#include <gtest/gtest.h>

#include "CashierTestSupport.h"
#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/notification/NotificationHub.h"
#include "gaming/client/table/FlashTablePanel.h"

namespace {

using namespace cashiertest;
using F = FunctionNameEnum;
using N = ArgumentNameEnum;

// What the hub has queued for the router since the last call, by function.
std::vector<std::shared_ptr<Message>> drained(GameClient& hub) {
    std::vector<std::shared_ptr<Message>> out;
    auto& queue = hub.getRouterHub().getRequestQueue();
    while (auto m = queue.poll()) out.push_back(*m);
    return out;
}

std::vector<std::string> functionsOf(const std::vector<std::shared_ptr<Message>>& messages) {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(toString(*m->getFunctionName()));
    return out;
}

TEST(CashierInTheHub, IsMadeWithTheLobbyAndReachedThroughTheHub) {
    hubtest::TempDir dir("cashier_hub");
    hubtest::TestHub hub(dir.path);
    GameClientFlashHub flashHub(&hub);
    hub.getUser()->setNickName("sandbox");
    auto lobby = LobbyWindow::create(&hub, &flashHub, nullptr, nullptr, 1024, 768);
    hub.setLobbyWindow(lobby);
    EXPECT_FALSE(hub.getCashierFlashPanel());
    EXPECT_FALSE(hub.refreshCashier());

    lobby->loadLobby();  // on the UI thread: runs at once
    auto cashier = hub.getCashierFlashPanel();
    ASSERT_TRUE(cashier);
    EXPECT_EQ(lobby->getFlashPanel(-2), cashier);
    EXPECT_EQ(flashHub.getCashierFlashPanel(), cashier);
    EXPECT_EQ(cashier->getPendingMessages().at(1), "game state nickname sandbox");
    drained(hub);

    // The player's details bring the balances to the wallet's listeners and the movie.
    auto listener = std::make_shared<RecordingListener>();
    cashier->addWalletUpdateListener(listener, true);
    hub.updateCashierWalletBalance(std::string("250.00"), true);
    hub.updateCashierUserDetails(*hub.getUser());
    hub.disableCashierUserDetails();
    EXPECT_EQ(listener->balances, std::vector<std::string>{"250.00"});
    auto texts = cashier->getPendingMessages();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 3], "game state stateWalletBalance 250.00|R");
    EXPECT_EQ(texts.back(), "game state disableUserDetails");

    // A credit notification's refresh goes through the hub, in the notice's order.
    EXPECT_TRUE(hub.refreshCashier());
    EXPECT_EQ(functionsOf(drained(hub)),
              (std::vector<std::string>{"GET_USER_PAYMENT_OPTIONS", "GET_DEPOSIT_OPTIONS",
                                        "HAS_PENDING_TRANSACTION", "GET_TRANSACTION_HISTORY"}));

    // The router's history answer fills the grid; the selected pending row is cancelled.
    RouterHub& router = hub.getRouterHub();
    ASSERT_TRUE(router.processCashierMessage(
        answer(F::GET_TRANSACTION_HISTORY, true,
               {Argument::data(N::HISTORY,
                               "8790,20261210120000,deposit,approved,,3,100.00|"
                               "8812,20261214093000,withdraw,pending,,3,40.00|")})));
    auto grid = cashier->getHistoryTable();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(await([&] { return grid->getTable()->rowCount() == 2; }));
    int pending = -1;
    for (int r = 0; r < 2; ++r)
        if (grid->getItemAt(r)->getKey() == "8812|pending|withdraw") pending = r;
    ASSERT_GE(pending, 0);
    grid->getTable()->selectRow(pending);
    cashier->onSocketCommand("update", "system action requestCancelTransaction");
    std::vector<std::shared_ptr<Message>> sent;
    ASSERT_TRUE(await([&] {
        for (auto& m : drained(hub)) sent.push_back(m);
        return !sent.empty();
    }));
    ASSERT_EQ(functionsOf(sent), std::vector<std::string>{"CANCEL_TRANSACTION"});
    EXPECT_EQ(sent[0]->getService(), ServiceEnum::CREDIT);
    EXPECT_EQ(sent[0]->getFunction()->getArgument().at(0).getValue1(), std::optional<std::string>("8812"));

    // Its answer brings the balance back to the listeners and asks for the history again.
    ASSERT_TRUE(router.processCashierMessage(
        answer(F::CANCEL_TRANSACTION, true, {Argument::data(N::BALANCE, "290.00")})));
    EXPECT_EQ(listener->balances, (std::vector<std::string>{"250.00", "290.00"}));
    EXPECT_EQ(functionsOf(drained(hub)), std::vector<std::string>{"GET_TRANSACTION_HISTORY"});

    // The cashier comes to the front of the lobby window and leaves it again.
    lobby->setActiveFlashPanel(-2);
    EXPECT_EQ(lobby->getInFocusPanel(), cashier);
    EXPECT_TRUE(cashier->isOnTop());
    cashier->onSocketCommand("update", "system action requestLeave");
    ASSERT_TRUE(await([&] { return lobby->getInFocusPanel() != cashier; }));
    EXPECT_FALSE(cashier->isOnTop());

    hub.setLobbyWindow(nullptr);
    lobby->dispose();
}

}  // namespace
