// The lobby in the running client: the lobby movie picks its tabs and the client lists the games of
// each from the sandbox's game-list servers.
#include "SiteFixture.h"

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

}  // namespace e2e
