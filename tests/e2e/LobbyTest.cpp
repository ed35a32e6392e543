// The lobby in the running client: the lobby movie picks its tabs and the client lists the games of
// each from the sandbox's game-list servers.
#include <time.h>

#include <iostream>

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

// Where a grid of the lobby window lies on the screen: its design place in the movie, which fills
// the window below the extension bar at the movie's own size. Its columns are as wide as their
// headers and values need, so where a column lies is read from the header on the screen.
struct GridPlace {
    int left = 0;
    int top = 0;
    std::shared_ptr<gaming::client::TableData> data;

    GridPlace(const VirtualScreen::Rect& lobby, int32_t gridId)
        : data(gaming::client::TableDefinitions::getTableData(gridId)) {
        using T = gaming::client::TableConstants;
        const auto& d = data->getDimensions();
        left =
            lobby.x + (lobby.width - gaming::client::FlashConstants::MOVIE_WIDTH) / 2 + d[T::DIMENSION_XPOS];
        top = lobby.y + gaming::client::ExtensionBarFlashPanel::BAR_HEIGHT + d[T::DIMENSION_YPOS];
    }
    // The middle of a column's header, or -1. Read from the header on the screen: a line at the
    // right end of each shown column but the last (a column designed without width is not shown).
    // A column past the grid's right edge is scrolled to first, as the player would: the grid then
    // shows its last column at its right edge, and the columns are counted from there.
    int columnCentre(const VirtualScreen& screen, const std::string& name) const {
        using T = gaming::client::TableConstants;
        std::vector<int> shown;  // the shown columns' positions
        for (int i = 0; i < data->getColumnCount(); ++i)
            if (data->getDefaultColumnWidth(i) > 0) shown.push_back(i);
        const auto it =
            std::find_if(shown.begin(), shown.end(), [&](int i) { return data->getColumnName(i) == name; });
        if (it == shown.end()) return -1;
        const size_t index = static_cast<size_t>(it - shown.begin());
        // Below the grid's frame and the header's own top line, above its labels.
        const int y = top + 3;
        auto header = screen.headerRow(left + 8, y);
        if (!header) return -1;
        if (index < header->lines.size()) {
            const int from = index == 0 ? header->from : header->lines[index - 1];
            return (from + header->lines[index]) / 2;
        }
        if (header->lines.size() + 1 == shown.size()) {  // all shown: the last one ends the header
            const int from = header->lines.empty() ? header->from : header->lines.back();
            return (from + header->to) / 2;
        }
        // The horizontal scroll bar's right arrow, in the grid's bottom right corner: one click a
        // column is enough to reach the last.
        const int bottom = top + data->getDimensions()[T::DIMENSION_HEIGHT];
        for (size_t i = 0; i < shown.size(); ++i)
            if (!screen.click(header->to - 6, bottom - 10)) return -1;
        std::this_thread::sleep_for(500ms);
        header = screen.headerRow(left + 8, y);
        const size_t fromRight = shown.size() - 1 - index;
        if (!header || header->lines.size() < fromRight) return -1;
        const size_t lines = header->lines.size();
        const int to = fromRight == 0 ? header->to : header->lines[lines - fromRight];
        const int from = lines > fromRight ? header->lines[lines - fromRight - 1] : header->from;
        return (from + to) / 2;
    }
    int headerY() const { return top + 8; }
    // Below a header of 20 to 30 pixels, within a row of 30.
    int firstRowY() const { return top + 35; }
    int firstColumnX() const { return left + 40; }
};

// The lobby window of the client once it is drawn on the screen, or none.
std::optional<VirtualScreen::Rect> lobbyWindow(const VirtualScreen& screen, pid_t client) {
    auto lobby = screen.settledWindowOf(client, "^Sandbox - sandbox \\(Connected\\)$");
    if (lobby) std::this_thread::sleep_for(500ms);  // drawn
    return lobby;
}

// The last JOIN_GAME the router received after the first `skip` messages, or null.
std::shared_ptr<gaming::client::Message> joinAfter(sandbox::SandboxSite& site, size_t skip) {
    std::shared_ptr<gaming::client::Message> join;
    const auto received = site.router().received();
    for (size_t i = skip; i < received.size(); ++i)
        if (received[i].message && received[i].message->getFunctionName() == FunctionNameEnum::JOIN_GAME)
            join = received[i].message;
    return join;
}

// Double-clicks a row until the router receives a JOIN_GAME, three times at most: a loaded
// screen can take the two clicks of one double click as two single clicks, and the player would
// double-click again.
bool doubleClickToJoin(const VirtualScreen& screen, sandbox::SandboxSite& site, int x, int y) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!screen.click(x, y, 2)) return false;
        if (waitForFunction(site, FunctionNameEnum::JOIN_GAME, 20s)) return true;
    }
    return false;
}

// Movie scripts for a test that works the lobby with the mouse: the lobby movie's own lines, and a
// cashier that puts no dialog over the grid.
void scriptLobby(sandbox::SandboxSite& site, const std::string& lobby) {
    std::ofstream(site.clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc)
        << "expect ^game state initdone\nack\n"
        << lobby;
    std::ofstream(site.clientDir() / "movie-scripts" / "cashier.script", std::ios::trunc)
        << "# Every text is acknowledged.\n";
}

}  // namespace

TEST_F(SiteFixture, TheLobbyMoviesTabsBringTheirGameListsIntoTheGrids) {
    // The site's refresh interval outlasts the test, however slow the machine: coming back to a
    // tab within it asks for nothing again.
    site_.reset();
    auto site = scriptedSite();
    site.extraProperties["gamelist.refreshInterval"] = "3600000";
    site_ = std::make_unique<sandbox::SandboxSite>(site);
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

    // Back on hold'em within the site's refresh interval: the list is not asked for again.
    EXPECT_TRUE(waitUntil(
        [&] { return countOf(clientOutput(), "arg=system action showgrid gamelist,texas,nolimit") >= 2; },
        60s))
        << clientOutput();
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(requestsNaming(*site_, "P", "Texas Holdem No Limit"), 1);
    EXPECT_EQ(countOf(clientOutput(), "Lobby grid 2 listed"), 1);

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

// The lobby's start in client.exe deletes the hand histories older than the options keep (seven
// days unless the player chose otherwise) and leaves the newer ones; the window's bar then shows
// the lobby, not the cashier registered before it, as the panel on top.
TEST_F(SiteFixture, TheLobbysStartDeletesOldHandHistoriesAndTheBarShowsTheLobby) {
    const fs::path player = site_->clientDir() / "history" / sandbox::SandboxSite::NICKNAME;
    char today[16];
    const time_t now = time(nullptr);
    tm parts{};
    gmtime_r(&now, &parts);
    strftime(today, sizeof today, "%Y%m%d", &parts);
    const fs::path old = player / "20200101";
    const fs::path recent = player / today;
    for (const fs::path& folder : {old, recent}) {
        fs::create_directories(folder);
        std::ofstream(folder / "Sandbox Table.xml") << "<game/>\n";
    }

    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 120s)) << clientOutput();
    EXPECT_FALSE(fs::exists(old)) << clientOutput();
    EXPECT_TRUE(fs::exists(recent / "Sandbox Table.xml")) << clientOutput();

    const std::string current = "game state currentExtension ";
    ASSERT_TRUE(waitForTranscriptCount("extensionbar", current, 3, 60s)) << clientOutput();
    std::vector<std::string> told;
    for (const auto& line : transcript("extensionbar"))
        if (line.rfind(current, 0) == 0) told.push_back(line);
    EXPECT_EQ(told.back(), current + "-1");

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

// The player works the hold'em grid of client.exe with the mouse on a virtual screen: a click on a
// column's header sorts the rows by it, a click on a row lists its players, a double click joins.
TEST_F(SiteFixture, ThePlayerSortsTheGridWithTheMouseAndDoubleClicksARowToJoin) {
    using T = gaming::client::TableConstants;
    scriptLobby(*site_, "send system action showgrid gamelist,texas,nolimit\n");
    VirtualScreen screen(dir_);
    ASSERT_FALSE(screen.display().empty()) << "no virtual screen";
    auto client = startClient({}, {"QT_QPA_PLATFORM=xcb", screen.displayEnv()});
    ASSERT_TRUE(waitForOutput("Lobby grid 2 listed 5 rows", 120s)) << clientOutput();
    auto lobby = lobbyWindow(screen, client->pid());
    ASSERT_TRUE(lobby) << clientOutput();
    const GridPlace grid(*lobby, T::LOBBY_POKERTABLES_HOLDEM_NL_ID);
    const int flopColumn = grid.columnCentre(screen, T::COLUMN_PLRS_FLOP());
    ASSERT_GT(flopColumn, grid.left);

    // Listed by money, the fullest table first; by players per flop, the quiet table comes first.
    ASSERT_TRUE(screen.click(flopColumn, grid.headerY()));
    const auto before = site_->router().received().size();
    // Its players are asked for: North Pier's game number in a players request. The first row is
    // clicked until they are: a click that came before the grid took the new order selected the
    // table that was first before, whose players are asked for instead.
    EXPECT_TRUE(clickUntil([&] { return screen.click(grid.firstColumnX(), grid.firstRowY()); },
                           [&] { return requestsNaming(*site_, "D", "1005") > 0; }))
        << clientOutput();
    ASSERT_TRUE(doubleClickToJoin(screen, *site_, grid.firstColumnX(), grid.firstRowY())) << clientOutput();
    auto join = joinAfter(*site_, before);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), 1005) << "North Pier, at 0 % players per flop";

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

// The player filters the hold'em grid of client.exe through its filter window, typing a table name:
// only that table stays listed, and a double click on it joins it.
TEST_F(SiteFixture, ThePlayerFiltersTheGridByTableNameInTheFilterWindow) {
    using T = gaming::client::TableConstants;
    scriptLobby(
        *site_,
        "send system action showgrid gamelist,texas,filter\nwait 2000\nsend system action showFilter\n");
    VirtualScreen screen(dir_);
    ASSERT_FALSE(screen.display().empty()) << "no virtual screen";
    auto client = startClient({}, {"QT_QPA_PLATFORM=xcb", screen.displayEnv()});
    ASSERT_TRUE(waitForOutput("Lobby grid 6 listed 9 rows", 120s)) << clientOutput();
    auto lobby = lobbyWindow(screen, client->pid());
    ASSERT_TRUE(lobby) << clientOutput();
    const GridPlace grid(*lobby, T::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID);
    // Titled by the grid's tooltip in the client's English texts.
    const std::string filterTitle = "^Hold'em tables matching your filter";
    auto filter = screen.settledWindowOf(client->pid(), filterTitle);
    ASSERT_TRUE(filter) << clientOutput();

    // The window's fixed layout: the column rows in a box at (10, 60), the first row 20 below its
    // top, each row's active box at 535 and its first value field at 250; the buttons (OK, apply,
    // reset, close) 60 above the window's bottom, 100 apart from 120.
    const int buttonsY = filter->y + filter->height - 60;
    const int nameRowY = filter->y + 60 + 20 + 10;
    // Reset: no column filters until the player ticks one; then the table name.
    ASSERT_TRUE(screen.click(filter->x + 360, buttonsY));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(screen.click(filter->x + 10 + 15 + 535 + 10, nameRowY));
    ASSERT_TRUE(screen.click(filter->x + 10 + 15 + 250 + 55, nameRowY));
    ASSERT_TRUE(screen.run({"xdotool", "type", "--delay", "40", "Harbour"}));
    ASSERT_TRUE(screen.click(filter->x + 160, buttonsY));
    EXPECT_TRUE(waitUntil([&] { return !screen.windowOf(client->pid(), filterTitle); }, 60s))
        << "the window stays open";
    std::this_thread::sleep_for(500ms);

    const auto before = site_->router().received().size();
    ASSERT_TRUE(doubleClickToJoin(screen, *site_, grid.firstColumnX(), grid.firstRowY())) << clientOutput();
    auto join = joinAfter(*site_, before);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), 1001) << "Harbour Lights, the only table whose name starts so";
    // The second row is empty: a double click there joins no other table. (The table just opened
    // deals, so its own movie may ask for a seat there meanwhile.)
    const auto joined = site_->router().received().size();
    ASSERT_TRUE(screen.click(grid.firstColumnX(), grid.firstRowY() + 30, 2));
    std::this_thread::sleep_for(1500ms);
    const auto received = site_->router().received();
    for (size_t i = joined; i < received.size(); ++i)
        if (received[i].message && received[i].message->getFunctionName() == FunctionNameEnum::JOIN_GAME)
            EXPECT_EQ(received[i].message->getInstanceId(), 1001) << "a join of another table";

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

}  // namespace e2e
