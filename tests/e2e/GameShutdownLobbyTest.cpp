// A game the server shuts down leaves the lobby's list of the player's games at once, through the
// real hub, lobby window and lobby panel: the row does not wait for the server to drop it.
#include "InProcessLobby.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/window/WindowConstants.h"

namespace e2e {
namespace {

constexpr int64_t TABLE = 6101;

// A table panel of the real movie hub; only the shut-down notice is used.
class ClosedTable : public FlashPanel {
public:
    explicit ClosedTable(FlashHub* hub)
        : FlashPanel(hub, nullptr, WindowConstants::LOBBY_WINDOW_MODE, WindowConstants::LAYOUT_SINGLE) {}
    int64_t getId() const override { return TABLE; }
    std::string getName() const override { return "Quay Side"; }
    int32_t getServerId() const override { return 3; }
    void init() override {}
    bool initDone() const override { return true; }
    void close() override {}
    void dispose() override { shutdown(); }
    void onTop(bool) override {}
    void processMessage(const std::shared_ptr<Message>&) override {}
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 7; }
    bool isRealMoney() const override { return false; }
    void onFocus() override {}
};

class GameShutdownLobbyTest : public InProcessLobby {};

TEST_F(GameShutdownLobbyTest, AGameTheServerShutsDownLeavesThePlayersGamesAtOnce) {
    panel->playGame(TABLE, std::string("Quay Side"), 3, &GameType::TEXAS_HOLDEM, &GameStatusType::PLAYING);
    auto listed = [] {
        auto games = MyGamesMgr::getInstance();
        if (!games) return false;
        for (const auto& row : games->getAllGames())
            if (row.key && row.key->getInstanceId() == TABLE) return true;
        return false;
    };
    ASSERT_TRUE(listed());

    auto table = std::make_shared<ClosedTable>(flashHub.get());
    auto notice = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::GAME, FunctionNameEnum::CHAT);
    Argument reason(ArgumentNameEnum::REASON);
    reason.setCode1(ArgumentCodeEnum::SHUTDOWN);
    notice->getFunction()->getArgument().push_back(reason);
    table->processGameShutdown(*notice, "Quay Side", nullptr, false, true);

    EXPECT_FALSE(listed());
    table->shutdown();
}

}  // namespace
}  // namespace e2e
