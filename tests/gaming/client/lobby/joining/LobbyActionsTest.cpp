// Creating games, quick start and the joining notice from the real lobby panel over a logged-in
// hub: the dialogs are driven as a player would, the requests the game processor queues for the
// router are answered by the sandbox site's own responders, and their answers go back through the
// game processor as the router's would.
#include <QDialog>
#include <QLineEdit>

#include "../panel/LobbyFixture.h"
#include "DialogDriver.h"
#include "SandboxCreate.h"
#include "SandboxQuickStart.h"
#include "SandboxTables.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/joining/JoiningWindow.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/xml/XMLParser.h"

namespace lobbytest {
namespace {

using joiningtest::Boxes;
using joiningtest::click;
using joiningtest::whileOpen;

std::optional<std::string> argumentValue(const Message& m, ArgumentNameEnum name) {
    const Argument* a = XMLParser::getArgument(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// The visible dialog with that title.
QDialog* dialogTitled(const std::string& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w);
            d && d->isVisible() && d->windowTitle().toStdString() == title)
            return d;
    return nullptr;
}

// The answers a sandbox responder gives, as the client's reader would hand them on.
std::vector<std::shared_ptr<Message>> answered(const testsupport::TestRouter::Responder& responder,
                                               const Message& request) {
    std::vector<std::shared_ptr<Message>> out;
    if (auto texts = responder(request))
        for (const std::string& text : *texts) out.push_back(XMLParser::unmarshal(text));
    return out;
}

class LobbyActionsTest : public LobbyFixture {
protected:
    void SetUp() override {
        // The stakes are there before the lobby, as the client sets them up at start-up: the
        // quick-start panel fills its lists from them when the lobby is built.
        GameStakesMgr::init(Shared::get().hub.get());
        LobbyFixture::SetUp();
        Shared::get().server.setResponder(
            sandbox::SandboxQuickStart::withRandomGames(&sandbox::SandboxLobby::answer));
        Casino::CASINO_REAL_MONEY.store(false);
        GameProcessor::getInstance()->setQuickStartActive(false);
    }
    void TearDown() override {
        Shared::get().server.setResponder(&sandbox::SandboxLobby::answer);
        Casino::CASINO_REAL_MONEY.store(true);
        boxes.take();
        LobbyFixture::TearDown();
    }

    // The next request of that function, skipping others.
    std::shared_ptr<Message> nextOf(FunctionNameEnum f, std::chrono::milliseconds wait = 60s) {
        const auto end = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < end) {
            auto m = hub->nextRequest(100ms);
            if (m && m->getFunctionName() == f) return m;
        }
        return nullptr;
    }

    int randomSearches() {
        int n = 0;
        for (const auto& r : Shared::get().server.requests())
            if (r.fields.size() > 2 && r.fields[2] == "R") ++n;
        return n;
    }

    Boxes boxes;
};

// The create button's dialog, filled in and confirmed, creates a private table through the
// site and joins it with its password; the joining notice shows while the table opens.
TEST_F(LobbyActionsTest, ThePlayersPrivateTableIsCreatedAndJoinedWithItsPassword) {
    sandbox::SandboxCreate site;
    auto responder = [&site](const Message& m) { return site.answer(m); };
    whileOpen(
        [&] {
            QDialog* dialog = dialogTitled(LanguageMgr::text("00413"));
            ASSERT_TRUE(dialog);
            dialog->findChild<QLineEdit*>("gameName")->setText("Harbour Night");
            dialog->findChild<QLineEdit*>("password")->setText("tide");
            click(dialog, "ok");
        },
        [&] { panel->handleSocketCommand("system", "system action createPokerGame"); });

    auto serverId = nextOf(FunctionNameEnum::GET_SERVER_ID);
    ASSERT_TRUE(serverId);
    EXPECT_EQ(argumentValue(*serverId, ArgumentNameEnum::GAME_TYPE_ID),
              std::to_string(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId()));
    for (const auto& answer : answered(responder, *serverId))
        GameProcessor::getInstance()->processGameAdminResponse(answer);

    auto create = nextOf(FunctionNameEnum::CREATE_GAME);
    ASSERT_TRUE(create);
    EXPECT_EQ(argumentValue(*create, ArgumentNameEnum::GAME_NAME), "Harbour Night");
    EXPECT_EQ(argumentValue(*create, ArgumentNameEnum::PASSWORD), "tide");
    EXPECT_EQ(argumentValue(*create, ArgumentNameEnum::MAX_PLAYERS),
              std::to_string(GameType::TEXAS_HOLDEM.getMaxPlayers()));
    for (const auto& answer : answered(responder, *create))
        GameProcessor::getInstance()->processGameMessage(answer);

    auto join = nextOf(FunctionNameEnum::JOIN_GAME);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), sandbox::SandboxCreate::FIRST_TABLE_ID);
    EXPECT_EQ(join->getServerId(), sandbox::SandboxCreate::SERVER_ID);
    EXPECT_EQ(argumentValue(*join, ArgumentNameEnum::PASSWORD), "tide");
    ASSERT_EQ(site.tables().size(), 1u);
    EXPECT_EQ(site.tables()[0].password, "tide");
}

// Real money only while the cashier holds some: without it the creation is refused with its box,
// nothing reaches the router and the joining notice goes; play money is created whatever the
// balance, and a tournament whose seat count is no number is refused with its own box.
TEST_F(LobbyActionsTest, RealMoneyNeedsTheCashiersMoneyAndABadSeatCountIsRefused) {
    ASSERT_FALSE(window->getCashierFlashPanel());
    panel->createPokerGame(&GameType::TEXAS_HOLDEM, "0", "Gold", "00450 0.50/1.00", "9", true, "");
    EXPECT_TRUE(boxes.waitFor(LanguageMgr::text("00381"))) << boxes.seen.size();
    EXPECT_FALSE(hub->nextRequest(300ms));

    panel->createPokerGame(&GameType::TEXAS_HOLDEM_MTT, "0", "Cup", "00450 1.00", "lots", false, "");
    EXPECT_TRUE(boxes.waitFor(LanguageMgr::text("00382")));
    EXPECT_FALSE(hub->nextRequest(300ms));

    panel->createPokerGame(&GameType::TEXAS_HOLDEM, "0", "Chips", "", "6", false, "");
    auto request = nextOf(FunctionNameEnum::GET_SERVER_ID);
    ASSERT_TRUE(request);
    EXPECT_EQ(argumentValue(*request, ArgumentNameEnum::GAME_TYPE_ID),
              std::to_string(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId()));
}

// Quick start asks the game list for a table, a seat anywhere at the first one named, and joins
// at the seat held; a second press meanwhile is dropped.
TEST_F(LobbyActionsTest, QuickStartReservesASeatAtTheTableFoundAndJoinsThere) {
    auto quickStart = panel->getQuickStart();
    ASSERT_TRUE(quickStart);
    const int before = randomSearches();
    panel->handleSocketCommand("system", "system action quickStart");
    auto reserve = nextOf(FunctionNameEnum::RESERVE, 10s);
    ASSERT_TRUE(reserve);
    EXPECT_EQ(reserve->getInstanceId(), sandbox::SandboxQuickStart::TABLE_ID);
    EXPECT_FALSE(XMLParser::getArgument(*reserve, ArgumentNameEnum::SEAT));
    EXPECT_TRUE(GameProcessor::getInstance()->isQuickStartActive());
    EXPECT_EQ(randomSearches(), before + 1);
    const std::string search = Shared::get().server.requests().back().text;
    EXPECT_NE(search.find("Texas Holdem Fixed Limit"), std::string::npos) << search;

    quickStart->buttonClicked();
    EXPECT_FALSE(hub->nextRequest(500ms));
    EXPECT_EQ(randomSearches(), before + 1);

    for (const auto& answer : answered(sandbox::SandboxQuickStart::responder(), *reserve))
        GameProcessor::getInstance()->processGameMessage(answer);
    auto join = nextOf(FunctionNameEnum::JOIN_GAME);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->getInstanceId(), sandbox::SandboxQuickStart::TABLE_ID);
    EXPECT_EQ(argumentValue(*join, ArgumentNameEnum::SEAT), std::to_string(sandbox::SandboxQuickStart::SEAT));
    EXPECT_FALSE(GameProcessor::getInstance()->isQuickStartActive());
}

TEST_F(LobbyActionsTest, QuickStartWithNoTableFoundSaysSoAndEnds) {
    Shared::get().server.setResponder(&sandbox::SandboxLobby::answer);
    panel->getQuickStart()->buttonClicked();
    EXPECT_TRUE(boxes.waitFor(LanguageMgr::text("00292"))) << ::testing::PrintToString(boxes.seen);
    EXPECT_FALSE(hub->nextRequest(300ms));
    EXPECT_TRUE(await([] { return !GameProcessor::getInstance()->isQuickStartActive(); }));
}

// A private table asks for its password in the password window; Cancel joins nothing.
TEST_F(LobbyActionsTest, APrivateTablesPasswordIsAskedInThePasswordWindow) {
    auto grid = showTab("gamelist,texas,nolimit", TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID, 5);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(selectByName(grid, "Quiet Orchard"));
    for (const char* button : {"cancel", "ok"}) {
        SCOPED_TRACE(button);
        whileOpen(
            [&] {
                QDialog* prompt = dialogTitled(LanguageMgr::text("00527"));
                ASSERT_TRUE(prompt);
                prompt->findChild<QLineEdit*>("password")->setText("orchard");
                click(prompt, button);
            },
            [&] { panel->tableItemDoubleClicked(grid->getTableId(), grid->getCurrentlySelectedItem()); });
        auto join = hub->nextRequest(std::string(button) == "ok" ? 5s : 500ms);
        if (std::string(button) == "cancel") {
            EXPECT_FALSE(join);
            continue;
        }
        ASSERT_TRUE(join);
        EXPECT_EQ(join->getInstanceId(), 1004);
        EXPECT_EQ(argumentValue(*join, ArgumentNameEnum::PASSWORD), "orchard");
    }
}

TEST_F(LobbyActionsTest, OneJoiningNoticeServesEveryJoin) {
    panel->showJoining();
    ASSERT_TRUE(await([&] { return panel->getJoinWindow() && panel->getJoinWindow()->isShown(); }));
    JoiningWindow* first = panel->getJoinWindow();
    panel->hideJoining();
    EXPECT_TRUE(await([&] { return !first->isShown(); }));
    panel->showJoining();
    EXPECT_TRUE(await([&] { return first->isShown(); }));
    EXPECT_EQ(panel->getJoinWindow(), first);
    panel->hideJoining();
    EXPECT_TRUE(await([&] { return !first->isShown(); }));
}

}  // namespace
}  // namespace lobbytest
