// Backgammon games opened by the real hub's game processor beside the real lobby window, over a
// real router connection to the sandbox's backgammon game: a game the player sits at is listed
// among his games, a game he only watches is not.
#include <filesystem>
#include <fstream>

#include "InProcessLobby.h"
#include "SandboxBackgammon.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/window/WindowMgr.h"
#include "support/PanelWorker.h"

namespace e2e {
namespace {

using sandbox::SandboxBackgammon;

class BackgammonWatchTest : public InProcessLobby {
protected:
    void SetUp() override {
        InProcessLobby::SetUp();
        if (HasFatalFailure()) return;
        registerLobbyWindow();
        router.addResponder(SandboxBackgammon::responder(std::make_shared<SandboxBackgammon>()));
        // The game windows load the backgammon movie from the working folder, as installed.
        std::filesystem::create_directories(movies.path / "extension");
        std::ofstream(movies.path / "extension" / "backgammon.dat") << "movie";
        folder.emplace(movies.path);
    }
    void TearDown() override {
        for (int64_t id : {SandboxBackgammon::GAME_ID, SandboxBackgammon::WATCHED_GAME}) {
            if (auto game = flashHub->findFlashPanel(id)) game->dispose();
            if (auto windows = WindowMgr::getInstance()) windows->closeContainer(id);
        }
        QApplication::processEvents();
        folder.reset();
        InProcessLobby::TearDown();
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
    }
    // The game's panel once its movie runs and its worker has handled what came so far.
    std::shared_ptr<FlashPanel> started(int64_t id) {
        std::shared_ptr<FlashPanel> game;
        if (!await([&] { return (game = flashHub->findFlashPanel(id)) && game->initDone(); }, 60s))
            return nullptr;
        // The movie started; the join answer then runs again on the panel's worker.
        for (int i = 0; i < 3; ++i)
            if (!testsupport::runOnWorker<FlashPanel>(*game)) return nullptr;
        QApplication::processEvents();
        return game;
    }

    hubtest::TempDir movies{"backgammon_watch"};
    std::optional<hubtest::CurrentDirectory> folder;
};

TEST_F(BackgammonWatchTest, AWatchedGameIsNotAmongThePlayersGames) {
    router.sendTexts({SandboxBackgammon::watchNotice(), SandboxBackgammon::seatNotice()});
    ASSERT_TRUE(started(SandboxBackgammon::WATCHED_GAME)) << "the watched game did not start";
    ASSERT_TRUE(started(SandboxBackgammon::GAME_ID)) << "the seated game did not start";
    auto games = MyGamesMgr::getInstance();
    ASSERT_TRUE(games);
    // The seated game is listed as being played; the watched one is not listed at all.
    EXPECT_TRUE(await([&] { return games->isGamePlaying(SandboxBackgammon::GAME_ID, -1, false); }, 60s));
    EXPECT_FALSE(games->isGamePlaying(SandboxBackgammon::WATCHED_GAME, -1, false));
    // Both were joined through the router.
    size_t joins = 0;
    for (const auto& m : received(FunctionNameEnum::JOIN_GAME))
        joins += m->getInstanceId() == SandboxBackgammon::GAME_ID ||
                 m->getInstanceId() == SandboxBackgammon::WATCHED_GAME;
    EXPECT_EQ(joins, 2u);
}

}  // namespace
}  // namespace e2e
