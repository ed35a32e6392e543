// The real client.exe against the sandbox site's record of the player's games: after login the
// client reads the player's games from the game-list servers, asks the router about the table
// whose waiting list he stands on and lists it with his tournament in the lobby's "My games"
// grid; the lobby movie's "go to game" then opens the table at the top of that grid.
#include <fstream>

#include "SandboxMyGames.h"
#include "SiteFixture.h"

namespace {

using namespace e2e;

TEST_F(SiteFixture, ThePlayersGamesAreListedAfterLoginAndTheMovieGoesToTheFirst) {
    // The lobby movie asks for the first of the player's games once the list has had time to
    // fill, as the player would press the lobby's "go to game".
    {
        std::ofstream script(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc);
        script << "expect ^game state initdone\nack\nwait 6000\nsend system action showTableMyGames\n"
                  "send system action gotoSpecificTable\n";
    }
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForGameListCodes(*site_, {"C"}, 60s)) << clientOutput();

    using Received = testsupport::TestRouter::Received;
    auto asked = [](FunctionNameEnum f) {
        return [f](const std::vector<Received>& received) {
            for (const auto& r : received)
                if (r.message && r.message->getInstanceId() == sandbox::SandboxMyGames::WAITING_TABLE_ID &&
                    r.message->getFunctionName() == f)
                    return true;
            return false;
        };
    };
    // The waited-for table of the listing is asked about (its stakes come back), not opened.
    ASSERT_TRUE(site_->router().waitFor(asked(FunctionNameEnum::UPDATE_PLAYER), 60s)) << clientOutput();
    // "Go to game" opens the waiting row, which sorts first (Waiting after Registered, reversed).
    ASSERT_TRUE(site_->router().waitFor(asked(FunctionNameEnum::JOIN_GAME), 60s)) << clientOutput();
    for (const auto& r : site_->router().received()) {
        if (!r.message || r.message->getFunctionName() != FunctionNameEnum::JOIN_GAME) continue;
        EXPECT_EQ(r.message->getInstanceId(), sandbox::SandboxMyGames::WAITING_TABLE_ID);
        EXPECT_EQ(r.message->getServerId(), sandbox::SandboxMyGames::WAITING_SERVER_ID);
    }
    // The lobby movie was started.
    EXPECT_TRUE(waitForTranscript("lobby", "game state initdone", 60s));
    client->signal(SIGTERM);
}

}  // namespace
