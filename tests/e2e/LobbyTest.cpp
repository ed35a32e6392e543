// The lobby in the running client: the lobby movie picks its tabs and the client lists the games of
// each from the sandbox's game-list servers.
#include "SiteFixture.h"
#include "VirtualScreen.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"

namespace e2e {

namespace {

// The game-list requests of one code that named the text among their fields.
int requestsNaming(sandbox::SandboxSite& site, const std::string& code, const std::string& text) {
    int n = 0;
    for (auto* server : {&site.gameListMaster(), &site.gameListBackup()})
        for (const auto& r : server->requests())
            if (r.fields.size() > 2 && r.fields[2] == code && r.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace

TEST_F(SiteFixture, TheLobbyMoviesTabsBringTheirGameListsIntoTheGrids) {
    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 120s)) << clientOutput();

    // The hold'em no-limit tab: a game-list request for that category, and its five games listed.
    ASSERT_TRUE(waitForOutput("Lobby grid 2 listed 5 rows", 60s)) << clientOutput();
    EXPECT_GE(requestsNaming(*site_, "P", "Texas Holdem No Limit"), 1);
    // The first open table's players are asked for once a row is selected; none is selected yet,
    // so no player list was fetched for a table the player did not pick.

    // The sit-and-go tab and the backgammon tab each ask for their own list.
    EXPECT_TRUE(waitForOutput("Lobby grid 26 listed 3 rows", 60s)) << clientOutput();
    EXPECT_GE(requestsNaming(*site_, "P", "Tournament SitNGo Regular"), 1);
    EXPECT_TRUE(waitForOutput("Lobby grid 46 listed 2 rows", 60s)) << clientOutput();
    EXPECT_GE(requestsNaming(*site_, "Z", "Backgammon"), 1);

    // Back on hold'em within the refresh interval: the list is not asked for again.
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(requestsNaming(*site_, "P", "Texas Holdem No Limit"), 1);
    EXPECT_EQ(countOf(clientOutput(), "Lobby grid 2 listed"), 1);

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

// The player works the hold'em grid of client.exe with the mouse on a virtual screen: a click on a
// column's header sorts the rows by it, a click on a row lists its players, a double click joins.
TEST_F(SiteFixture, ThePlayerSortsTheGridWithTheMouseAndDoubleClicksARowToJoin) {
    using gaming::client::ExtensionBarFlashPanel;
    using gaming::client::FlashConstants;
    using T = gaming::client::TableConstants;
    // Only the hold'em tab, and no cashier dialogs over the grid.
    std::ofstream(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc)
        << "expect ^game state initdone\nack\nsend system action showgrid gamelist,texas,nolimit\n";
    std::ofstream(site_->clientDir() / "movie-scripts" / "cashier.script", std::ios::trunc)
        << "# Every text is acknowledged.\n";
    VirtualScreen screen(dir_);
    ASSERT_FALSE(screen.display().empty()) << "no virtual screen";
    auto client = startClient({}, {"QT_QPA_PLATFORM=xcb", screen.displayEnv()});
    ASSERT_TRUE(waitForOutput("Lobby grid 2 listed 5 rows", 120s)) << clientOutput();
    std::optional<VirtualScreen::Rect> lobby;
    for (int i = 0; i < 50 && !lobby; ++i) {
        lobby = screen.windowOf(client->pid(), "^Sandbox - sandbox \\(Connected\\)$");
        if (!lobby) std::this_thread::sleep_for(100ms);
    }
    ASSERT_TRUE(lobby) << clientOutput();
    std::this_thread::sleep_for(1s);  // drawn

    // Where the grid's header and rows are: the grid's design place in the movie, which fills the
    // window below the extension bar, at the movie's own size.
    auto data = gaming::client::TableDefinitions::getTableData(T::LOBBY_POKERTABLES_HOLDEM_NL_ID);
    const auto& d = data->getDimensions();
    const int left = lobby->x + (lobby->width - FlashConstants::MOVIE_WIDTH) / 2 + d[T::DIMENSION_XPOS];
    const int top = lobby->y + ExtensionBarFlashPanel::BAR_HEIGHT + d[T::DIMENSION_YPOS];
    auto columnCentre = [&](const std::string& name) {
        int x = left;
        for (int i = 0; i < data->getColumnCount(); ++i) {
            if (data->getColumnName(i) == name) return x + data->getDefaultColumnWidth(i) / 2;
            x += data->getDefaultColumnWidth(i);
        }
        return -1;
    };
    const int flopColumn = columnCentre(T::COLUMN_PLRS_FLOP());
    ASSERT_GT(flopColumn, left);

    // Listed by money, the fullest table first; by players per flop, the quiet table comes first.
    ASSERT_TRUE(screen.click(flopColumn, top + 8));
    std::this_thread::sleep_for(700ms);
    const int firstRow = top + 35;  // below a header of 20 to 30 pixels, within a row of 30
    const auto before = site_->router().received().size();
    ASSERT_TRUE(screen.click(left + 40, firstRow));
    EXPECT_TRUE(waitForGameListCodes(*site_, {"D"}, 30s)) << clientOutput();
    ASSERT_TRUE(screen.click(left + 40, firstRow, 2));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::JOIN_GAME)) << clientOutput();
    std::shared_ptr<gaming::client::Message> join;
    const auto received = site_->router().received();
    for (size_t i = before; i < received.size(); ++i)
        if (received[i].message && received[i].message->getFunctionName() == FunctionNameEnum::JOIN_GAME)
            join = received[i].message;
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), 1005) << "North Pier, at 0 % players per flop";

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

}  // namespace e2e
