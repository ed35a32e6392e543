// The sandbox's lobby lists its ring tables as they are, through the real hub, lobby and router
// connection: the grid's seat count is that of the bots the table seats, its waiting count grows
// when the player joins the table's waiting list, and the player list under the grid names the
// bots with their chips.
#include "InProcessLobby.h"
#include "SandboxPokerTables.h"
#include "SandboxWaitlist.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/table/TableConstants.h"

namespace e2e {
namespace {

class LobbyListingsTest : public InProcessLobby {
protected:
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
};

TEST_F(LobbyListingsTest, SeatAndWaitingCountsAndThePlayerListAreTheTables) {
    sandbox::SandboxPokerTables tables(&router);
    // The site's waiting lists offer no seat within the test.
    auto waitlist = std::make_shared<sandbox::SandboxWaitlist>(&router, std::chrono::minutes(10));
    router.addResponder(tables.waitingLists());
    router.addResponder(sandbox::SandboxWaitlist::responder(waitlist));
    router.addResponder(tables.responder());

    panel->showHideGrid(std::nullopt, "system action showgrid gamelist,texas,nolimit");
    auto grid = panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(await([&] { return !rowOf(grid, "Harbour Lights").empty() && !grid->hasLoadingRow(); }));
    // Listed with seven of nine seats taken, the table seats four bots, which the grid counts;
    // nobody waits.
    const auto players = sandbox::SandboxPokerTables::playersAt(1001);
    ASSERT_TRUE(players);
    ASSERT_EQ(players->size(), 4u);
    EXPECT_EQ(rowOf(grid, "Harbour Lights")[4], "4/9");
    EXPECT_EQ(rowOf(grid, "Harbour Lights")[5], "0");

    // The player list of the selected table: its bots and their chips.
    GridView* view = grid->getTable();
    for (int r = 0; r < view->rowCount(); ++r)
        if (view->text(r, 0).toStdString() == "Copper Kettle") view->selectRow(r);
    auto list = panel->getPlayerList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(await([&] {
        list->setLastUpdated(0);
        panel->refreshGamePlayerList();
        return await([&] { return list->getTable()->rowCount() == 4; }, 2s);
    }));
    std::vector<std::string> names = column(list->getTable(), 0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob", "Gull", "Heron"}));
    EXPECT_EQ(column(list->getTable(), 1), (std::vector<std::string>(4, "$200.00")));
    ASSERT_FALSE(listRequests("D").empty());
    EXPECT_EQ(listRequests("D").back()[4], "1002");

    // The player joins the table's waiting list: the grid counts him waiting there.
    processor->addToWaitlist(1002, 1, 1, std::nullopt);
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TO_WAITLIST, 1));
    EXPECT_TRUE(await([&] {
        grid->setLastUpdated(0);
        panel->refreshTable(grid);
        return await(
            [&] { return rowOf(grid, "Copper Kettle").size() > 5 && rowOf(grid, "Copper Kettle")[5] == "1"; },
            2s);
    })) << rowOf(grid, "Copper Kettle")[5];
    EXPECT_EQ(rowOf(grid, "Copper Kettle")[4], "4/9");
}

}  // namespace
}  // namespace e2e
