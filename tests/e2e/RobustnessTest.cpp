// The real client.exe against a router that misbehaves: one that goes quiet after the handshake,
// one that drops every login, one that cannot be reached; and a client told to close meanwhile.
#include "SiteFixture.h"

namespace {

using namespace e2e;
using testsupport::TestRouter;

class RobustnessTest : public SiteFixture {
protected:
    // client.exe with settings given through its environment.
    std::unique_ptr<sandbox::ChildProcess> startClientWith(const std::vector<std::string>& settings) const {
        fs::create_directories(dir_ / "transcripts");
        std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen",
                                     "MOVIE_TRANSCRIPT_DIR=" + (dir_ / "transcripts").string()};
        env.insert(env.end(), settings.begin(), settings.end());
        return std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{site_->clientProgram().string()}, site_->clientDir(), env,
            dir_ / "client.out");
    }

    // Logged in and the lobby shown: from here a lost connection is followed by a new login.
    void waitUntilInLobby() {
        ASSERT_TRUE(site_->router().waitFor(
            [](const auto& r) {
                return hasFunction(r, FunctionNameEnum::LOGIN_USER) &&
                       hasFunction(r, FunctionNameEnum::GET_NOTIFICATIONS);
            },
            120s))
            << clientOutput();
        ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    }

    static std::vector<TestRouter::Received> logins(const std::vector<TestRouter::Received>& received) {
        std::vector<TestRouter::Received> out;
        for (const auto& r : received)
            if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER) out.push_back(r);
        return out;
    }
};

TEST_F(RobustnessTest, AFrozenRouterIsNoticedAndTheClientReconnectsAndLogsInAgain) {
    auto client = startClientWith({"GC_ROUTER_KEEPALIVE_MS=1000"});
    waitUntilInLobby();
    const int before = site_->router().connectionCount();

    site_->router().freezeConnection();
    // Nothing arrives for three keep-alive intervals: the connection counts as lost, a new one is
    // made and the player is logged in on it again.
    EXPECT_TRUE(site_->router().waitFor(
        [before](const auto& r) {
            for (const auto& login : logins(r))
                if (login.connection > before) return true;
            return false;
        },
        60s))
        << clientOutput();
    EXPECT_NE(clientOutput().find("No data from the router"), std::string::npos) << clientOutput();

    client->signal(SIGTERM);
    expectCleanExit(*client);
}

TEST_F(RobustnessTest, AGameListServerThatNeverAnswersDoesNotHoldUpTheLoginAfterAReconnection) {
    // The announcements cannot be had at first, so a reconnection fetches them again.
    auto refuseAnnouncements = [](const testsupport::GameListServer::Request& request) {
        if (request.fields.size() > 2 && request.fields[2] == "X") {
            testsupport::GameListServer::Reply refused;
            refused.result = "9";
            return refused;
        }
        return sandbox::SandboxLobby::answer(request);
    };
    site_->gameListMaster().setResponder(refuseAnnouncements);
    site_->gameListBackup().setResponder(refuseAnnouncements);
    auto client = startClientWith({"GC_GAMELIST_READTIMEOUT_MS=120000"});
    waitUntilInLobby();

    // Now the game-list servers take every request and answer none; the router drops the line.
    site_->gameListMaster().setBehaviour(testsupport::GameListServer::Behaviour::Hang);
    site_->gameListBackup().setBehaviour(testsupport::GameListServer::Behaviour::Hang);
    const int before = site_->router().connectionCount();
    site_->router().cutConnection();
    EXPECT_TRUE(site_->router().waitFor(
        [before](const auto& r) {
            for (const auto& login : logins(r))
                if (login.connection > before) return true;
            return false;
        },
        60s))
        << clientOutput();

    client->signal(SIGTERM);
    expectCleanExit(*client);
}

TEST_F(RobustnessTest, AFloodOfServerEventsOpensAtMostTwentyWindows) {
    auto client = startClientWith({});
    waitUntilInLobby();

    std::vector<std::string> events;
    for (int i = 0; i < 25; ++i)
        events.push_back(notifyText(gaming::client::ArgumentCodeEnum::TRANSACTION_APPROVED,
                                    std::to_string(TEST_EVENT_ID + i),
                                    "Deposit number " + std::to_string(i)));
    site_->router().sendTexts(events);
    ASSERT_TRUE(waitForOutput("Deposit number 24", 60s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Notification waits for a free place: Deposit number 24", 60s))
        << clientOutput();
    // The first twenty open, the last five wait their turn.
    const std::string output = clientOutput();
    int opened = 0, waiting = 0;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Deposit number") == std::string::npos) continue;
        if (line.find("Notification window opened: ") != std::string::npos) ++opened;
        if (line.find("Notification waits for a free place: ") != std::string::npos) ++waiting;
    }
    EXPECT_EQ(opened, 20) << output;
    EXPECT_EQ(waiting, 5) << output;

    client->signal(SIGTERM);
    expectCleanExit(*client);
}

TEST_F(RobustnessTest, ClosingStopsTheReconnectionsOfARouterThatDropsEachLogin) {
    auto client = startClientWith({});
    waitUntilInLobby();

    site_->router().cutAfter(FunctionNameEnum::LOGIN_USER);
    site_->router().cutConnection();
    const size_t first = logins(site_->router().received()).size();
    ASSERT_TRUE(
        site_->router().waitFor([first](const auto& r) { return logins(r).size() >= first + 3; }, 60s))
        << "the client did not keep logging in again\n"
        << clientOutput();

    client->signal(SIGTERM);
    expectCleanExit(*client);

    // In the client's own order of events: once the close has begun, no connection opens but the
    // one already under way (whose login may still go out).
    const std::string out = clientOutput();
    const size_t closing = out.find("Thread started: GameClient (closeClient)");
    ASSERT_NE(closing, std::string::npos) << out;
    EXPECT_LE(countOf(out.substr(closing), "Thread started: SSLReader"), 1) << out.substr(closing);
}

TEST_F(RobustnessTest, TerminatingOverTheConnectionFailedBoxDoesNotRetry) {
    site_->router().refuseConnections(true);
    auto client = startClientWith({"GC_ROUTER_RETRY_MS=200"});
    ASSERT_TRUE(waitForOutput("Notification window opened: ", 120s)) << clientOutput();

    // The router is back; closing the box on the way out must not press its default, Retry.
    site_->router().refuseConnections(false);
    client->signal(SIGTERM);
    expectCleanExit(*client);
    EXPECT_FALSE(site_->router().waitForAccepted(1, 3s)) << clientOutput();
    EXPECT_NE(clientOutput().find("Not connecting to the router: the client is closing"), std::string::npos)
        << clientOutput();
}

}  // namespace
