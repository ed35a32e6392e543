// Quick start and the joining notice through the real client.exe against the sandbox site: the
// lobby movie presses quick start, the site names its dealing table, the client asks for a seat
// there and, once it is held, joins the table at that seat; the joining notice is shown while the
// table opens and taken away once it is up.
#include "SandboxQuickStart.h"
#include "SiteFixture.h"

namespace e2e {
namespace {

using namespace gaming::client;

class CreateJoinTest : public SiteFixture {
protected:
    // The sandbox's movie scripts with the lobby's replaced by one that waits for the start-up,
    // shows the hold'em tab and then presses the given lobby buttons.
    void SetUp() override {
        ASSERT_TRUE(makeDir("/tmp/gc-createjoin-XXXXXX"));
        scripts_ = dir_ / "scripts";
        fs::create_directories(scripts_);
        for (const auto& entry : fs::directory_iterator(fs::path(GC_SOURCE_DIR) / "tools/sandbox/movies"))
            fs::copy_file(entry.path(), scripts_ / entry.path().filename());
    }

    void startSite(const std::vector<std::string>& lobbySteps) {
        std::ofstream lobby(scripts_ / "lobby.script", std::ios::trunc);
        lobby << "expect ^game state initdone\nack\nsend system action showgrid gamelist,texas,nolimit\n";
        for (const std::string& step : lobbySteps) lobby << step << "\n";
        lobby.close();
        sandbox::SandboxSite::Options o = siteIn(dir_ / "site");
        o.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
        o.movieScripts = scripts_;
        site_ = std::make_unique<sandbox::SandboxSite>(o);
    }

    bool waitForTableRequest(FunctionNameEnum f, std::chrono::seconds timeout = 60s) {
        return site_->router().waitFor(
            [f](const auto& received) {
                for (const auto& r : received)
                    if (r.message && r.message->getInstanceId() == sandbox::SandboxQuickStart::TABLE_ID &&
                        r.message->getFunctionName() == f)
                        return true;
                return false;
            },
            timeout);
    }

    fs::path scripts_;
};

TEST_F(CreateJoinTest, QuickStartFromTheLobbySeatsThePlayerAtTheSitesTable) {
    startSite({"wait 1500", "send system action quickStart"});
    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 120s)) << clientOutput();

    // The search went to the game-list servers with the panel's first choices: hold'em fixed
    // limit on a full table of nine, at least two players.
    ASSERT_TRUE(waitForGameListCodes(*site_, {"R"}, 60s)) << clientOutput();
    std::optional<testsupport::GameListServer::Request> search;
    for (auto* server : {&site_->gameListMaster(), &site_->gameListBackup()})
        for (const auto& r : server->requests())
            if (r.fields.size() > 2 && r.fields[2] == "R") search = r;
    ASSERT_TRUE(search);
    EXPECT_NE(search->text.find("Texas Holdem Fixed Limit"), std::string::npos) << search->text;
    EXPECT_NE(search->text.find("|9|"), std::string::npos) << search->text;

    // A seat anywhere at the table the site named, then the join at the seat it held.
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::RESERVE)) << clientOutput();
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::JOIN_GAME)) << clientOutput();
    std::shared_ptr<Message> reserve, join;
    for (const auto& r : site_->router().received()) {
        if (!r.message || r.message->getInstanceId() != sandbox::SandboxQuickStart::TABLE_ID) continue;
        if (r.message->getFunctionName() == FunctionNameEnum::RESERVE) reserve = r.message;
        if (r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME) join = r.message;
    }
    ASSERT_TRUE(reserve && join);
    EXPECT_FALSE(XMLParser::getArgument(*reserve, ArgumentNameEnum::SEAT)) << "any seat is asked for";
    const Argument* seat = XMLParser::getArgument(*join, ArgumentNameEnum::SEAT);
    ASSERT_TRUE(seat);
    EXPECT_EQ(seat->getValue1(), std::to_string(sandbox::SandboxQuickStart::SEAT));

    // The table opens and deals: its movie is set up, and the joining notice came and went.
    EXPECT_TRUE(waitForOutput("Joining window opened: Joining", 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("Joining window closed", 60s)) << clientOutput();
    const std::string output = clientOutput();
    EXPECT_LT(output.find("Joining window opened: Joining"), output.rfind("Joining window closed")) << output;

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();
}

// The create-game dialog is modal: a press of the lobby's create button opens it over the lobby
// (what it creates is driven in-process, tests/gaming/client/lobby/joining).
TEST_F(CreateJoinTest, TheLobbysCreateButtonOpensTheCreateGameDialog) {
    startSite({"wait 1000", "send system action createPokerGame tournament"});
    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 120s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("Create game window opened for a tournament", 60s)) << clientOutput();
    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
}

}  // namespace
}  // namespace e2e
