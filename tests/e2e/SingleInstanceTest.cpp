// One client per user, through the real client.exe against the sandbox site: the first client's
// marker holds for its whole session (login, options, a table played), so a second start is
// refused and the running client is found; a second site made in the folder of a running client
// leaves that client's files alone.
#include <sys/stat.h>

#include "SandboxTables.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/utils/SWTUtils.h"

namespace e2e {
namespace {

using gaming::client::SWTUtils;
using sandbox::SandboxTables;

class SingleInstanceTest : public SiteFixture {
protected:
    fs::path marker() const { return site_->clientDir() / std::string(GameClientConstants::UNIQUE_SHELL_ID); }

    // Logs in, changes the lobby's stored options (the lobby movie picks its tabs) and plays a
    // hand at a table, which the table movie then leaves.
    void playASession() {
        ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
        ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
        // The lobby script's last tab, stored with the player's options.
        ASSERT_TRUE(waitUntil([&] { return storedOption("activeLobbyPokerTab").has_value(); }, 60s))
            << clientOutput();
        site_->router().sendTexts(
            {SandboxTables::seatNotice(gaming::client::GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
        ASSERT_TRUE(waitForOutput("Table " + std::to_string(SandboxTables::TABLE_ID) + " left", 180s))
            << clientOutput();
        ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::CALL, 60s)) << "no hand was played";
    }

    // An option as the client stored it for the player (under the user's name).
    std::optional<std::string> storedOption(const std::string& name) const {
        gaming::client::EncryptedProperties data("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
        try {
            data.load(site_->clientDir() / std::string(GameClientConstants::USER_PROPS));
        } catch (const std::exception&) {
            return std::nullopt;  // not written yet, or being replaced
        }
        for (const auto& [key, value] : data.snapshot())
            if (key.size() > name.size() && key.ends_with("_" + name)) return value;
        return std::nullopt;
    }

    std::string outputOf(const std::string& name) const { return readFile(dir_ / name); }
};

TEST_F(SingleInstanceTest, ASecondStartIsRefusedAfterAWholeSessionOfTheFirst) {
    // The manifest lists the marker among the installation's files, as the sandbox's own did once
    // a client had left it in the copy: the start-up check reads it for its checksum.
    site_->publishNewerFile(std::string(GameClientConstants::UNIQUE_SHELL_ID), "");
    auto first = startClient();
    playASession();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker()));

    const size_t propertiesAsked = site_->propertiesServer().requests().size();
    sandbox::ChildProcess second({site_->clientProgram().string()}, site_->clientDir(),
                                 {"QT_QPA_PLATFORM=offscreen"}, dir_ / "second.out");
    ASSERT_TRUE(waitUntil(
        [&] {
            return outputOf("second.out").find("Another client holds the instance marker") !=
                   std::string::npos;
        },
        60s))
        << outputOf("second.out");
    // Its box closes at the signal, as every box does.
    second.signal(SIGTERM);
    expectCleanExit(second, [&] { return outputOf("second.out"); });
    EXPECT_EQ(site_->propertiesServer().requests().size(), propertiesAsked);
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker()));

    first->signal(SIGTERM);
    expectCleanExit(*first);
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker()));

    // The marker is free again: the next start is the client, and logs in.
    const int logins = loginsReceived(*site_);
    sandbox::ChildProcess again({site_->clientProgram().string()}, site_->clientDir(),
                                {"QT_QPA_PLATFORM=offscreen"}, dir_ / "again.out");
    EXPECT_TRUE(waitUntil([&] { return loginsReceived(*site_) > logins; }, 120s)) << outputOf("again.out");
    again.signal(SIGTERM);
    expectCleanExit(again, [&] { return outputOf("again.out"); });
}

// What a second `scripts/run` does while the first one's client plays: the site it makes in the
// same folder says that a client runs there, and copies nothing over that client's files.
TEST_F(SingleInstanceTest, ASecondSiteInTheFolderOfARunningClientLeavesItAlone) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    // Each file the site copies from the installation, by its identity and the time it was last
    // written.
    auto filesOfTheCopy = [&] {
        std::map<std::string, std::tuple<ino_t, int64_t, int64_t>> files;
        for (const auto& e : fs::recursive_directory_iterator(GC_INSTALL_DIR)) {
            const fs::path copy = site_->clientDir() / fs::relative(e.path(), GC_INSTALL_DIR);
            struct stat st {};
            if (!e.is_regular_file() || ::stat(copy.c_str(), &st) != 0) continue;
            files[copy.string()] = {st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        }
        return files;
    };
    const auto before = filesOfTheCopy();
    ASSERT_TRUE(before.count(site_->clientProgram().string()));

    sandbox::SandboxSite::Options again = siteIn(dir_);
    again.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
    again.movieScripts = std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies";
    try {
        sandbox::SandboxSite second(again);
        ADD_FAILURE() << "a second site was made in the folder of a running client";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is still running (process " + std::to_string(client->pid())),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(filesOfTheCopy(), before);
    EXPECT_TRUE(client->running());
    client->signal(SIGTERM);
    expectCleanExit(*client);
}

}  // namespace
}  // namespace e2e
