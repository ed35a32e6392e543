// The real client.exe against the sandbox site: start-up, update check, router connection, login
// through the scripted login movie, the lobby's first requests, a notification from the router,
// and a clean close.
#include "SiteFixture.h"

namespace {

using namespace e2e;

TEST_F(SiteFixture, ClientCopyAndServersAgreeOnWhereEverythingIs) {
    // The start-up file deciphers with the client's own key to the live properties server.
    gaming::client::EncryptedProperties startup("AES/ECB/NoPadding", "AES",
                                                GameClientConstants::STARTUP_PROPS_KEY());
    startup.load(site_->clientDir() / std::string(GameClientConstants::STARTUP_PROPS));
    ASSERT_TRUE(startup.getProperty("properties.url"));
    EXPECT_EQ(*startup.getProperty("properties.url"), site_->propertiesUrl());
    EXPECT_EQ(startup.getProperty("casino.id").value_or(""), "1");

    // The properties server answers the client's own request with the site's servers.
    gaming::client::RemoteEncryptedProperties props("AES/ECB/NoPadding", "AES",
                                                    GameClientConstants::CLIENT_PROPS_KEY());
    props.load(1, 1, startup.getProperty("properties.url"), std::nullopt);
    EXPECT_EQ(props.getProperty("router.port").value_or(""), std::to_string(site_->router().port()));
    EXPECT_EQ(props.getProperty("gamelist.backup.port").value_or(""),
              std::to_string(site_->gameListBackup().port()));
    EXPECT_EQ(props.getProperty("update.manifest.location").value_or(""), site_->manifestUrl());

    // The router's certificate is the copy's trust store.
    std::ifstream trusted(testsupport::TestRouter::trustStore()),
        copy(site_->clientDir() / "resources/poker.dat");
    std::stringstream a, b;
    a << trusted.rdbuf();
    b << copy.rdbuf();
    EXPECT_FALSE(a.str().empty());
    EXPECT_EQ(a.str(), b.str());

    // The manifest, fetched over HTTP by another client, lists files that are all current in the
    // copy, the movies among them.
    auto fetched = testsupport::runProcess(
        {"/usr/bin/python3", "-c",
         "import sys,urllib.request;sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode())",
         site_->manifestUrl()},
        "", 60);
    ASSERT_TRUE(fetched.exited && fetched.exitCode == 0) << fetched.err;
    gaming::client::Manifest manifest;
    std::istringstream lines(fetched.out);
    for (std::string line; std::getline(lines, line);) manifest.parseLine(line);
    ASSERT_FALSE(manifest.empty());
    std::set<std::string> targets;
    for (const auto& id : manifest.identifiers()) {
        for (const auto& r : manifest.resources(id)) {
            // A casino game's files come when the game is first opened.
            if (!r.isRequiredForStartup()) continue;
            auto rel = gaming::client::UpdatePaths::toRelative(r.getTargetLocation().value_or(""));
            ASSERT_TRUE(rel);
            targets.insert(rel->generic_string());
            EXPECT_EQ(gaming::client::UpdateUtils::getMD5ForFile(site_->clientDir() / *rel),
                      r.getChecksum().value_or(""))
                << rel->generic_string();
        }
    }
    for (const std::string& movie : sandbox::SandboxSite::movieFiles())
        EXPECT_TRUE(targets.count(movie)) << movie;

    // Both game-list servers answer the lobby's ring-game request with a listing.
    for (int port : {site_->gameListMaster().port(), site_->gameListBackup().port()}) {
        gaming::client::GameListProcessor endpoint(std::string("127.0.0.1"), port);
        auto answer = endpoint.sendMessageToGameListServer(0, "P", 0, {"1", "1"},
                                                           std::vector<std::string>{"Texas Holdem No Limit"});
        ASSERT_TRUE(answer) << port;
        std::string text(answer->begin(), answer->end());
        EXPECT_EQ(text.rfind("A|0|P|0|", 0), 0u) << text.substr(0, 40);
    }
}

TEST(SandboxSite, EnciphersWithTheKeyOfTheInstallationsSettings) {
    char tmpl[] = "/tmp/gc-sandbox-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string key = "Zp4nQw8rTy2uXc6V";
    fs::copy(GC_INSTALL_DIR, dir / "install", fs::copy_options::recursive);
    std::ofstream(dir / "install" / "client.settings") << "cipher.key.aes=" << key << "\n";
    {
        sandbox::SandboxSite::Options o;
        o.installDir = dir / "install";
        o.siteDir = dir / "site";
        sandbox::SandboxSite site(o);
        gaming::client::EncryptedProperties startup("AES/ECB/NoPadding", "AES", key);
        startup.load(site.clientDir() / std::string(GameClientConstants::STARTUP_PROPS));
        EXPECT_EQ(startup.getProperty("properties.url").value_or(""), site.propertiesUrl());
        // The copy keeps the installation's settings beside its own.
        std::ifstream in(site.clientDir() / "client.settings");
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("cipher.key.aes=" + key), std::string::npos);
        EXPECT_NE(text.str().find("router.truststore="), std::string::npos);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST_F(SiteFixture, ClientLogsInThroughTheLoginMovieAndClosesCleanly) {
    fs::create_directories(dir_ / "transcripts");
    sandbox::ChildProcess client(
        {site_->clientProgram().string()}, site_->clientDir(),
        {"QT_QPA_PLATFORM=offscreen", "MOVIE_TRANSCRIPT_DIR=" + (dir_ / "transcripts").string()},
        dir_ / "client.out");

    // Watch the client's children (the movie runtimes) while it runs.
    std::set<pid_t> children;
    auto loggedIn = [&](const std::vector<testsupport::TestRouter::Received>& r) {
        for (pid_t p : childrenOf(client.pid())) children.insert(p);
        return hasFunction(r, FunctionNameEnum::LOGIN_USER) &&
               hasFunction(r, FunctionNameEnum::GET_NOTIFICATIONS);
    };
    ASSERT_TRUE(site_->router().waitFor(loggedIn, 120s))
        << "the router never saw the login and the notification request\n"
        << clientOutput();
    EXPECT_FALSE(children.empty()) << "no movie runtime was started";

    // The lobby loads: it asks the game-list servers for the players online and the player's own
    // games, and its movie starts up and shows the count.
    EXPECT_TRUE(waitForGameListCodes(*site_, {"Y", "C"}, 60s))
        << "game-list requests seen: " << gameListCodes(*site_).size() << "\n"
        << clientOutput();
    EXPECT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscript(
        "lobby", "game state usersOnline " + std::to_string(sandbox::SandboxLobby::ONLINE_PLAYERS), 60s))
        << clientOutput();

    // A server event reaches the player as a pop-up, and the client asks for his details again.
    const std::string eventText = "Your deposit of 25.00 has been approved";
    auto userRequests = [](const std::vector<testsupport::TestRouter::Received>& r) {
        int n = 0;
        for (const auto& m : r)
            if (m.message && m.message->getFunctionName() == FunctionNameEnum::GET_USER) ++n;
        return n;
    };
    const int usersBefore = userRequests(site_->router().received());
    site_->router().sendTexts({notifyText(gaming::client::ArgumentCodeEnum::TRANSACTION_APPROVED,
                                          std::to_string(TEST_EVENT_ID), eventText)});
    EXPECT_TRUE(waitForOutput("Notification window opened: ", 60s) && waitForOutput(eventText, 60s))
        << clientOutput();
    EXPECT_TRUE(site_->router().waitFor([&](const auto& r) { return userRequests(r) > usersBefore; }, 60s));

    // The close the desktop asks for: the client logs out and ends.
    client.signal(SIGTERM);
    EXPECT_TRUE(site_->router().waitFor(
        [](const auto& r) { return hasFunction(r, FunctionNameEnum::LOGOUT_USER); }, 60s))
        << clientOutput();
    auto status = client.wait(90s);
    ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0) << clientOutput();

    // Every worker the client started had ended by the time it exited.
    const std::string output = clientOutput();
    EXPECT_GT(countOf(output, "Thread started: "), 10) << output;
    EXPECT_EQ(countOf(output, "Thread still running at exit: "), 0) << output;
    EXPECT_NE(output.find("LobbyRefreshThread exiting!!"), std::string::npos) << output;

    // No movie runtime outlives the client.
    const auto end = std::chrono::steady_clock::now() + 30s;
    for (pid_t p : children) {
        while (alive(p) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(alive(p)) << "process " << p << " outlived the client";
    }
}

TEST_F(SiteFixture, ANewerFileMakesClosingHandOverToTheUpdaterWithTheClientsArguments) {
    // The site has a newer lobby movie; the copy's updater is a stand-in that notes its arguments.
    site_->publishNewerFile("extension/lobby.rcs", "the lobby movie, next release\n");
    const fs::path argsFile = dir_ / "updater.args";
    const fs::path updater = site_->clientDir() / "refitter.exe";
    {
        std::ofstream script(updater, std::ios::trunc);
        script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argsFile.string() << ".part'\nmv '"
               << argsFile.string() << ".part' '" << argsFile.string() << "'\n";
    }
    fs::permissions(updater, fs::perms::owner_all, fs::perm_options::replace);

    sandbox::ChildProcess client({site_->clientProgram().string(), "-SU", "-a=sandbox7", "-su"},
                                 site_->clientDir(), {"QT_QPA_PLATFORM=offscreen"}, dir_ / "client.out");
    const fs::path downloaded = site_->clientDir() / "extension" / "_tmp_lobby.rcs";
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (!fs::exists(downloaded) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(fs::exists(downloaded)) << clientOutput();
    // A restart is due, so the client does not connect.
    EXPECT_FALSE(site_->router().waitForConnections(1, 2s));

    client.signal(SIGTERM);
    auto status = client.wait(90s);
    ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0) << clientOutput();

    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!fs::exists(argsFile) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(50ms);
    std::ifstream in(argsFile);
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    EXPECT_EQ(args, std::vector<std::string>{"-a=sandbox7"}) << clientOutput();
}

}  // namespace
