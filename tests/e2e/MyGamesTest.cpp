// The real client.exe against the sandbox site's record of the player's games: a player new to
// the site has none, so after login the client asks about no table and the lobby's "go to game"
// opens nothing; once the quick start has seated him, the site lists that table as his game, and
// only it.
#include <fstream>

#include "SandboxMyGames.h"
#include "SandboxQuickStart.h"
#include "SiteFixture.h"

namespace {

using namespace e2e;
using namespace gaming::client;

TEST_F(SiteFixture, ThePlayersGamesAreOnlyThoseHeJoined) {
    // The lobby movie asks for the first of the player's games once the list has had time to
    // fill, as the player would press the lobby's "go to game", then presses quick start; the
    // table movie takes its seat with a buy-in and stays.
    {
        std::ofstream lobby(site_->clientDir() / "movie-scripts" / "lobby.script", std::ios::trunc);
        lobby << "expect ^game state initdone\nack\nwait 3000\nsend system action showTableMyGames\n"
                 "send system action gotoSpecificTable\nwait 1500\nsend system action quickStart\n";
        std::ofstream table(site_->clientDir() / "movie-scripts" / "pokergame.script", std::ios::trunc);
        table << "expect ^game state stateInit \nack\nsend system action requestJoin 3,50\n";
    }
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForGameListCodes(*site_, {"C"}, 60s)) << clientOutput();
    EXPECT_EQ(sandbox::SandboxMyGames::listing(), "0");

    // The quick start's table is the first the client joins: nothing was opened before it.
    using Received = testsupport::TestRouter::Received;
    auto seated = [](const std::vector<Received>& received) {
        for (const auto& r : received)
            if (r.message && r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME &&
                XMLParser::getArgument(*r.message, ArgumentNameEnum::BUY_IN))
                return true;
        return false;
    };
    ASSERT_TRUE(site_->router().waitFor(seated, 90s)) << clientOutput();
    for (const auto& r : site_->router().received()) {
        if (!r.message) continue;
        const auto f = r.message->getFunctionName();
        if (f == FunctionNameEnum::JOIN_GAME || f == FunctionNameEnum::UPDATE_PLAYER)
            EXPECT_EQ(r.message->getInstanceId(), sandbox::SandboxQuickStart::TABLE_ID);
    }
    // Seated, the player's games are that table alone, played.
    // Gull Rock: instance, server, game type, name, played, no tournament.
    EXPECT_EQ(sandbox::SandboxMyGames::listing(), "1|1102|2|1|Gull Rock|P|0|0");
    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
}

}  // namespace
