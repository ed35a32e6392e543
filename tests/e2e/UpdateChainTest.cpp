// The real client.exe updating itself from the sandbox site: the login movie follows the
// download and is told when a restart is due; a manifest the client refuses says so.
#include <signal.h>

#include <algorithm>

#include "SiteFixture.h"

namespace {

using namespace e2e;

TEST_F(SiteFixture, TheLoginMovieFollowsTheDownloadAndIsToldThatARestartIsDue) {
    // Large enough to arrive in several blocks.
    std::string movie;
    for (int i = 0; movie.size() < 300000; ++i)
        movie += "lobby movie, next release, line " + std::to_string(i) + "\n";
    site_->publishNewerFile("extension/lobby.rcs", movie);
    const std::string size = std::to_string(movie.size());

    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("login", "game state restartRequired", 120s)) << clientOutput();
    const auto lines = transcript("login");
    const auto restart = std::find(lines.begin(), lines.end(), "game state restartRequired");
    // The file's start and its end, whole, come before the restart.
    const std::string started = "game state updateStatus " + size + "|0|extension/lobby.rcs|" + size + "|0";
    const std::string finished =
        "game state updateStatus " + size + "|" + size + "|extension/lobby.rcs|" + size + "|" + size;
    const auto first = std::find(lines.begin(), restart, started);
    const auto last = std::find(lines.begin(), restart, finished);
    EXPECT_NE(first, restart) << ::testing::PrintToString(lines);
    EXPECT_NE(last, restart) << ::testing::PrintToString(lines);
    EXPECT_LT(first, last);
    // The client waits for the player's restart, unconnected.
    EXPECT_FALSE(site_->router().waitForConnections(1, 2s));
    EXPECT_TRUE(fs::exists(site_->clientDir() / "extension" / "_tmp_lobby.rcs"));

    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
}

TEST_F(SiteFixture, AManifestThatReachesOutsideTheInstallationIsRefusedAndNothingIsWritten) {
    site_->addManifestLine("core|1|1|" + site_->updateServer().url("/files/client/extension/lobby.rcs") +
                           "|..\\evil.dat|0123456789abcdef0123456789abcdef|10|0||0|||0|");
    auto client = startClient();
    // The box says the update was refused, not that the server cannot be reached.
    ASSERT_TRUE(waitForOutput("The update server sent an update that the client refused", 120s))
        << clientOutput();
    EXPECT_EQ(clientOutput().find("The update server cannot be reached"), std::string::npos);
    EXPECT_FALSE(site_->router().waitForConnections(1, 2s));
    EXPECT_FALSE(fs::exists(site_->clientDir().parent_path() / "evil.dat"));
    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
}

}  // namespace
