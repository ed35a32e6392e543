// The game processor's resource check through the real update manager and the hub's adapter,
// against the nginx update server: a casino game opens once its files have come, and only the
// first opening fetches them.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <thread>

#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientUpdateHost.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/update/UpdateMgr.h"
#include "support/NginxServer.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

class Hub : public GameClient {
public:
    explicit Hub(fs::path dir) : GameClient(std::move(dir)) {}
};

// The using-declaration lets the test call the resource check directly, with a task of its own,
// instead of going through a real join.
class Processor : public GameProcessor {
public:
    explicit Processor(GameClient* hub) : GameProcessor(hub) {}
    using GameProcessor::processAfterResourceUpdate;
};

// Runs this thread's Qt events between checks, so work queued to it gets done while the test
// waits; a plain sleep would leave that work pending. The condition is tested before the deadline,
// so one that already holds succeeds whatever the timeout.
bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

TEST(GameResources, ACasinoGameOpensOnceItsFilesHaveComeAndOnlyTheFirstOpeningFetchesThem) {
    UpdateTempDir served;
    UpdateTempDir install;
    // This text is 15 bytes long, the number the manifest row gives after the MD5, so the two have
    // to change together.
    updateWriteFile(served / "files/rules.dat", "blackjack rules");
    NginxServer server(served.path());
    ASSERT_TRUE(server.isRunning());
    const std::string md5 = md5sumOf(served / "files/rules.dat");
    // Written once the server is up, since the row needs its URL, and before the updater starts
    // and asks for it. The backslash in the target path becomes a folder: the file is expected at
    // games/rules.dat.
    updateWriteFile(served / "files/manifest.txt", "BLACKJACK_RESOURCES|0|1|" +
                                                       server.url("/files/rules.dat") + "|games\\rules.dat|" +
                                                       md5 + "|15|0||0|||0|\n");

    Hub hub(install.path());
    UpdateMgr::Options o;
    o.installRoot = install.path();
    o.allowPlainHttp = true;
    auto updater = UpdateMgr::init(server.url("/files/manifest.txt"), std::nullopt, &hub, false,
                                   std::make_shared<GameClientUpdateHost>(&hub), o);
    updater->start();
    ASSERT_TRUE(updater->join(std::chrono::seconds(60)));
    ASSERT_EQ(1u, updater->getManifest().resources("BLACKJACK_RESOURCES").size());

    Processor processor(&hub);
    std::atomic<int> opened{0};
    // Each call makes a new task, but all of them add to the one counter, so the totals below are
    // cumulative: 1 after the first opening, 3 after two more.
    auto open = [&] { return ClientRunnable::make("GameProcessor joinGame", [&] { ++opened; }); };
    processor.processAfterResourceUpdate(GameType::BLACKJACK, open());
    ASSERT_TRUE(pumpUntil([&] { return opened.load() == 1; }));
    EXPECT_EQ("blackjack rules", updateReadFile(install / "games/rules.dat"));
    EXPECT_TRUE(updater->hasResourceBeenDownloaded("BLACKJACK_RESOURCES"));
    // The task may run before the download is taken off the active list, so wait for that too
    // before counting requests.
    EXPECT_TRUE(pumpUntil([&] { return updater->getActiveDownload("BLACKJACK_RESOURCES") == nullptr; }));

    // Again: the files are known to be current, nothing is asked of the server.
    const size_t requests = server.requests().size();
    // False means there was nothing to wait for, not that the game was refused: the task still
    // runs, as the count of 3 shows.
    EXPECT_FALSE(processor.processAfterResourceUpdate(GameType::BLACKJACK, open()));
    // A poker table needs no files of its own.
    EXPECT_FALSE(processor.processAfterResourceUpdate(GameType::TEXAS_HOLDEM, open()));
    ASSERT_TRUE(pumpUntil([&] { return opened.load() == 3; }));
    // Leaves time for a late request to reach the server's log before the counts are compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(requests, server.requests().size());
}

TEST(UpdateProgress, TheLoginMovieTextJoinsTheFiveValuesAndDropsDotSlashes) {
    struct Case {
        std::optional<std::string> name;
        std::string text;
    };
    // A dot goes only together with the slash after it, at the start or further in: both are
    // dropped from the second name, while the last dot of "a.dat." stays. A missing name is
    // written as "null".
    const std::vector<Case> cases = {
        {"./lib/a.dat", "game state updateStatus 100|50|lib/a.dat|10|5"},
        {".\\movies\\.\\lobby.swf", "game state updateStatus 100|50|movies\\lobby.swf|10|5"},
        {"a.dat.", "game state updateStatus 100|50|a.dat.|10|5"},
        {std::nullopt, "game state updateStatus 100|50|null|10|5"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, LobbyWindow::updateStatusText(100, 50, c.name, 10, 5));
}
