// A poker table of the real hub beside the real lobby window and cashier: the table's waiting-list
// button at a real-money table for a player who has no real money, the "more info" answer of the
// table's notice, which opens the site's page through the lobby, the lobby's list of the player's
// games, and the table's large chat in its game window.
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "InProcessLobby.h"
#include "SandboxWaitlist.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/chat/ChatWindow.h"
#include "gaming/client/chat/GameChatControl.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/game/table/WatchAnswer.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/joining/DialogDriver.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace e2e {
namespace {

constexpr int64_t TABLE = 5001;
constexpr int32_t SERVER = 7;

using joiningtest::pressWhenShown;

std::vector<NotificationWindow*> openBoxes() {
    std::vector<NotificationWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<NotificationWindow*>(w); box && !box->isDisposed() && box->isVisible())
            out.push_back(box);
    return out;
}

std::string textOf(QWidget* box) {
    std::string text;
    for (auto* label : box->findChildren<QLabel*>()) text += label->text().toStdString();
    for (auto* edit : box->findChildren<QTextEdit*>()) text += edit->toPlainText().toStdString();
    return text;
}

class PokerTableBesideTheLobby : public InProcessLobby {
protected:
    void SetUp() override {
        InProcessLobby::SetUp();
        if (HasFatalFailure()) return;
        // The boxes the lobby opened as it loaded (a movie it could not load) are not the table's.
        for (auto* box : openBoxes()) box->dispose();
        // Boxes without a window of their own open over the active one: the lobby.
        registerLobbyWindow();
        WaitingListMgr::init(hub.get());
        router.addResponder(sandbox::SandboxWaitlist::responder(
            std::make_shared<sandbox::SandboxWaitlist>(&router, std::chrono::hours(1))));
        table = std::make_shared<PokerFlashPanel>(flashHub.get(), hub.get(), nullptr, TABLE, SERVER,
                                                  &GameType::TEXAS_HOLDEM, std::nullopt, std::string("0"),
                                                  true, -1, -1);
    }
    void TearDown() override {
        joiningtest::stopPressing();
        for (auto* box : openBoxes()) box->dispose();
        if (table) table->shutdown();
        // A fresh registry lets go of the lobby window and the hub.
        WindowMgr::init(nullptr, 1024, 768, 0, 0);
        WaitingListMgr::resetForTests();
        InProcessLobby::TearDown();
    }

    // The table started from the server's answer to the watch of a table of that money kind, with
    // the players seated there (from seat 1 on).
    void start(bool realMoney, const std::vector<std::string>& seated = {}) {
        auto m = tabletest::watchAnswer(TABLE, SERVER, 0, "Sandbox Hold'em");  // the table's first message
        auto& args = m->getFunction()->getArgument();
        args.push_back(Argument::data(ArgumentNameEnum::MINBET, "1.00"));
        for (size_t i = 0; i < seated.size(); ++i) {
            Argument player(ArgumentNameEnum::PLAYER_DETAILS);
            const std::pair<int, std::string> values[] = {
                {1, std::to_string(i + 1)}, {2, seated[i]}, {3, "50.00"}};
            for (const auto& [k, v] : values) {
                player.setCode(k, ArgumentCodeEnum::DATA);
                player.setValue(k, v);
            }
            args.push_back(player);
        }
        Argument money(ArgumentNameEnum::REAL_MONEY);
        money.setCode1(realMoney ? ArgumentCodeEnum::TRUE : ArgumentCodeEnum::FALSE);
        args.push_back(money);
        std::atomic<bool> done{false};
        table->execute(ClientRunnable::make("test start", [&] {
            table->onMovieStarted(m);
            done = true;
        }));
        ASSERT_TRUE(await([&] { return done.load(); }));
        ASSERT_TRUE(table->isRealMoney() == realMoney);
    }
    // Hands a server message to the table's worker and waits until it was handled.
    void fromServer(const std::shared_ptr<Message>& m) {
        std::atomic<bool> done{false};
        table->processMessage(m);
        table->execute(ClientRunnable::make("test step", [&] { done = true; }));
        ASSERT_TRUE(await([&] { return done.load(); }));
    }
    static std::shared_ptr<Message> status(int64_t number, FunctionNameEnum f = FunctionNameEnum::GAME_STATUS,
                                           MessageTypeEnum type = MessageTypeEnum::NOTIFY) {
        auto m = Message::create(type, ServiceEnum::CLIENT, f);
        m->setInstanceId(TABLE);
        m->setServerId(SERVER);
        m->setRequestTime(number);
        return m;
    }
    static Argument event(ArgumentCodeEnum kind, std::vector<std::pair<int, std::string>> values) {
        Argument a(ArgumentNameEnum::EVENT);
        a.setCode1(kind);
        for (const auto& [k, v] : values) {
            a.setCode(k, ArgumentCodeEnum::DATA);
            a.setValue(k, v);
        }
        return a;
    }
    // The lobby's row of this table, if it lists one.
    static const MyGamesMgr::Row* myGamesRow(std::vector<MyGamesMgr::Row>& rows) {
        for (const auto& row : rows)
            if (row.key && row.key->getInstanceId() == TABLE) return &row;
        return nullptr;
    }
    // Hands a movie text to the table's worker, as the movie link does.
    void fromMovie(const std::string& text) { table->onSocketCommand("action", text); }

    bool tableTold(const std::string& line) const {
        for (const auto& t : table->getPendingMessages())
            if (t == line) return true;
        return false;
    }
    std::vector<std::string> lobbyToldStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : panel->getPendingMessages())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }

    std::shared_ptr<PokerFlashPanel> table;
};

TEST_F(PokerTableBesideTheLobby, APlayerWithoutRealMoneyIsToldInsteadOfAskedAtARealMoneyTable) {
    hub->getUser()->setRealMoneyPlayer(false);
    start(true);
    auto cashier = window->getCashierFlashPanel();
    ASSERT_TRUE(cashier);
    ASSERT_EQ(cashier->getRealWalletBalance(), "0.00");

    // Were the dialog to open, it would be cancelled, and the offer put back.
    pressWhenShown("JoinWaitingListWindow", "cancel");
    fromMovie("system action requestAddToWaitlist");
    ASSERT_TRUE(await([] { return !openBoxes().empty(); }));
    NotificationWindow* box = openBoxes().front();
    EXPECT_NE(textOf(box).find(LanguageMgr::text("00789")), std::string::npos) << textOf(box);
    EXPECT_EQ(box->windowTitle().toStdString(), LanguageMgr::text("00141"));
    ASSERT_TRUE(box->buttonWidget(0));
    EXPECT_FALSE(box->buttonWidget(1));
    // No dialog, no request, and the movie's offer is left as it is.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(received(FunctionNameEnum::ADD_TO_WAITLIST).empty());
    EXPECT_FALSE(tableTold("game state showWaitlist false,false"));
}

TEST_F(PokerTableBesideTheLobby, ARealMoneyPlayerIsAskedAndACancelPutsTheOfferBack) {
    start(true);
    pressWhenShown("JoinWaitingListWindow", "cancel");
    fromMovie("system action requestAddToWaitlist");
    ASSERT_TRUE(await([&] { return tableTold("game state showWaitlist false,false"); }));
    EXPECT_TRUE(openBoxes().empty());
    EXPECT_TRUE(received(FunctionNameEnum::ADD_TO_WAITLIST).empty());
}

// The player takes this table's list with OK, then leaves it, the leave cancelled first: each
// request reaches the router through the waiting-list manager.
TEST_F(PokerTableBesideTheLobby, TheTablesListIsJoinedAndLeftThroughTheDialogsAndTheWaitingListManager) {
    start(false);
    pressWhenShown("JoinWaitingListWindow", "ok");
    fromMovie("system action requestAddToWaitlist");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TO_WAITLIST, 1));
    const auto adds = received(FunctionNameEnum::ADD_TO_WAITLIST);
    EXPECT_EQ(adds[0]->getInstanceId(), TABLE);
    EXPECT_EQ(adds[0]->getServerId(), SERVER);
    EXPECT_EQ(value(*adds[0], ArgumentNameEnum::MIN_PLAYERS), std::optional<std::string>("1"));
    EXPECT_EQ(value(*adds[0], ArgumentNameEnum::PASSWORD), std::nullopt);

    pressWhenShown("LeaveWaitingListWindow", "cancel");
    fromMovie("system action requestRemoveFromWaitlist");
    ASSERT_TRUE(await([&] { return tableTold("game state showWaitlist false,true"); }));
    EXPECT_TRUE(received(FunctionNameEnum::REMOVE_FROM_WAITLIST).empty());

    pressWhenShown("LeaveWaitingListWindow", "ok");
    fromMovie("system action requestRemoveFromWaitlist");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::REMOVE_FROM_WAITLIST, 1));
    const auto removes = received(FunctionNameEnum::REMOVE_FROM_WAITLIST);
    EXPECT_EQ(removes[0]->getInstanceId(), TABLE);
    EXPECT_EQ(removes[0]->getServerId(), SERVER);
    EXPECT_EQ(received(FunctionNameEnum::ADD_TO_WAITLIST).size(), 1u);
}

// The notice's "more info" button opens the page the notice names, through the lobby's movie;
// its OK button opens nothing.
TEST_F(PokerTableBesideTheLobby, TheNoticesMoreInfoButtonOpensItsPageThroughTheLobby) {
    start(false);
    const std::string page = "https://www.sandbox.invalid/help/performance";
    NotificationResponseListenerData ok;
    ok.setCallBack(std::string(NotificationConstants::NOTIFICATION_CALLBACK));
    ok.setButton(NotificationConstants::BUTTON_OK());
    ok.setButtonId(NotificationConstants::ID_OK);
    ok.setUrl(page);
    table->buttonPressed(ok);
    NotificationResponseListenerData more = ok;
    more.setButton(NotificationConstants::BUTTON_MOREINFO());
    more.setButtonId(NotificationConstants::ID_MOREINFO);
    table->buttonPressed(more);
    ASSERT_TRUE(await([&] { return !lobbyToldStartingWith("game state openURL ").empty(); }));
    std::this_thread::sleep_for(300ms);
    const auto opened = lobbyToldStartingWith("game state openURL ");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("game state openURL " + page, 0), 0u) << opened[0];
}

// A watched cash table is no game of the player's; his own seat makes it one, listed under the
// table's name.
TEST_F(PokerTableBesideTheLobby, MyGamesListsACashTableOnlyOnceThePlayerSitsThere) {
    start(false);
    auto games = MyGamesMgr::getInstance();
    ASSERT_TRUE(games);
    auto rows = games->getAllGames();
    EXPECT_FALSE(myGamesRow(rows));
    auto join = status(1, FunctionNameEnum::JOIN_GAME, MessageTypeEnum::RESPONSE);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    join->getFunction()->getArgument().push_back(result);
    join->getFunction()->getArgument().push_back(
        event(ArgumentCodeEnum::JOIN_GAME, {{2, "3"}, {3, PLAYER}, {4, "50.00"}}));
    fromServer(join);
    const MyGamesMgr::Row* row = nullptr;
    ASSERT_TRUE(await([&] {
        rows = games->getAllGames();
        row = myGamesRow(rows);
        return row != nullptr;
    }));
    EXPECT_EQ(row->name, "Sandbox Hold'em");
    EXPECT_TRUE(games->isGamePlaying(TABLE, -1, false));
}

// A watched tournament table is no seat of the player's: the cashier lists no buy-in for it, nor for
// another player's seat taken there while he watches; his own seat does, under the tournament's and
// the table's names.
TEST_F(PokerTableBesideTheLobby, OnlyASeatAtATournamentTableGivesTheCashierItsBuyInLine) {
    auto cashier = window->getCashierFlashPanel();
    ASSERT_TRUE(cashier);
    auto lines = [&](int64_t instance) {
        std::vector<std::string> out;
        const std::string id = "|" + std::to_string(instance) + "|";
        for (const auto& t : cashier->getPendingMessages())
            if (t.rfind("game state stateGameBalance +1|", 0) == 0 && t.find(id) != std::string::npos)
                out.push_back(t);
        return out;
    };
    // A seat taken at the tournament table: the player's own join answer, or the table's notice
    // of another player's.
    auto join = [&](int64_t instance, int64_t number, const char* seat, bool own) {
        auto m = tabletest::watchAnswer(instance, SERVER, number, "T1");
        if (!own) {
            m->setType(MessageTypeEnum::NOTIFY);
            m->getFunction()->setName(FunctionNameEnum::GAME_STATUS);
        }
        auto& args = m->getFunction()->getArgument();
        for (Argument& a : args)
            if (a.getName() == ArgumentNameEnum::EVENT) {
                a.setValue(2, seat);
                a.setCode(3, ArgumentCodeEnum::DATA);
                a.setValue(3, own ? PLAYER : "Bob");
                a.setCode(4, ArgumentCodeEnum::DATA);
                a.setValue(4, "1500");
            }
        args.push_back(Argument::data(ArgumentNameEnum::TOURNAMENT_NAME, "Cup"));
        args.push_back(Argument::data(ArgumentNameEnum::BUY_IN, "10.00"));
        args.push_back(Argument::data(ArgumentNameEnum::ENTRY_FEE, "1.00"));
        return m;
    };
    struct Case {
        const char* what;
        int64_t instance;
        bool ownSeat;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the player takes seat 4", 5002, true, {"game state stateGameBalance +1|Cup - T1|5002|11.00|P"}},
        {"Bob takes seat 4 while the player watches", 5003, false, {}},
    };
    for (const Case& c : cases) {
        auto tournament = std::make_shared<PokerFlashPanel>(flashHub.get(), hub.get(), nullptr, c.instance,
                                                            SERVER, &GameType::TEXAS_HOLDEM_MTT, std::nullopt,
                                                            std::string("0"), true, -1, -1);
        std::atomic<bool> started{false};
        auto watch = join(c.instance, 0, "-1", true);
        tournament->execute(ClientRunnable::make("test start", [&] {
            tournament->onMovieStarted(watch);
            started = true;
        }));
        ASSERT_TRUE(await([&] { return started.load(); })) << c.what;
        std::atomic<bool> seated{false};
        tournament->processMessage(join(c.instance, 1, "4", c.ownSeat));
        tournament->execute(ClientRunnable::make("test seat", [&] { seated = true; }));
        ASSERT_TRUE(await([&] { return seated.load(); })) << c.what;
        EXPECT_EQ(lines(c.instance), c.lines) << c.what;
        tournament->shutdown();
    }
}

// The lobby lists the player waiting for this table (he joined its list from the lobby, not from
// the table): the table's watch answer takes him off the list and hides the list's offer.
TEST_F(PokerTableBesideTheLobby, AWatchAnswerTakesThePlayerOffAListTheLobbyKeeps) {
    panel->joinWaitingList(TABLE, SERVER, &GameType::TEXAS_HOLDEM, std::string("Sandbox Hold'em"), "N",
                           CurrencyUtils::create("1.00"), false);
    auto games = MyGamesMgr::getInstance();
    ASSERT_TRUE(games);
    ASSERT_TRUE(await([&] { return games->isWaiting(TABLE); }));
    start(false);
    ASSERT_TRUE(await([&] { return tableTold("game state showWaitlist false,false"); }));
    EXPECT_TRUE(await([&] { return !games->isWaiting(TABLE); }));
}

// The movie's seat reservations go through the game processor to the router; its notes on a
// player are kept by the client; its choice of accolade goes to the router too.
TEST_F(PokerTableBesideTheLobby, ReservationsAndTheAccoladeReachTheRouterAndNotesTheClient) {
    // The movie's notes name players seated here: the client keeps notes only on them.
    start(false, {"Ann", "Bob"});
    fromMovie("system action requestReserve 4");
    fromMovie("system action requestReserve");
    fromMovie("system action requestUnreserve");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::UNRESERVE, 1));
    const auto reserves = received(FunctionNameEnum::RESERVE);
    ASSERT_EQ(reserves.size(), 2u);
    for (const auto& r : reserves) {
        EXPECT_EQ(r->getInstanceId(), TABLE);
        EXPECT_EQ(r->getServerId(), SERVER);
    }
    EXPECT_EQ(value(*reserves[0], ArgumentNameEnum::SEAT), std::optional<std::string>("4"));
    EXPECT_EQ(value(*reserves[1], ArgumentNameEnum::SEAT), std::nullopt);

    // Runs of blanks inside the notes survive; only "true" ignores.
    fromMovie("system action updatePlayerNotes Ann undefined True calls  a lot");
    ASSERT_TRUE(await([&] { return hub->loadPlayerNotes("Ann").has_value(); }));
    EXPECT_EQ(hub->loadPlayerNotes("Ann"), std::optional<std::string>("calls  a lot"));
    EXPECT_FALSE(hub->isPlayerIgnored("Ann"));
    fromMovie("system action updatePlayerNotes Bob undefined true");
    ASSERT_TRUE(await([&] { return hub->isPlayerIgnored("Bob"); }));

    // The preferred accolade, for the table's money kind, goes to the router.
    fromMovie("system action updatePrimaryAccolade gold,extra");
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::PREFERRED_ACCOLADE, 1));
    const auto accolade = received(FunctionNameEnum::PREFERRED_ACCOLADE)[0];
    EXPECT_EQ(value(*accolade, ArgumentNameEnum::ACCOLADE), std::optional<std::string>("gold"));
    const Argument* money = XMLParser::getArgument(*accolade, ArgumentNameEnum::REAL_MONEY);
    ASSERT_TRUE(money);
    EXPECT_EQ(money->getCode1(), ArgumentCodeEnum::FALSE);
}

// The server's chat switch reaches the table's box in the large chat; a full-screen table opens no
// large chat.
TEST_F(PokerTableBesideTheLobby, TheChatSwitchReachesTheLargeChatOfTheTablesWindow) {
    // As the table's start-up does, on the UI thread.
    std::shared_ptr<Window> gameWindow = WindowMgr::getInstance()->getNewWindow(hub.get(), TABLE, table);
    ASSERT_TRUE(gameWindow && gameWindow->getChatWindow());
    table->setWindow(gameWindow.get());
    gameWindow->getNewGameContainer(TABLE);
    start(false);
    fromMovie("system request showChatWindow ffffff,000000");
    ASSERT_TRUE(await([&] { return tableTold("game action enableChatButton"); }));
    ASSERT_TRUE(await([&] { return gameWindow->getChatWindow()->getGameChat(TABLE) != nullptr; }));
    GameChatControl* box = gameWindow->getChatWindow()->getGameChat(TABLE);
    EXPECT_FALSE(box->isChatAllowed());
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        auto m = status(allowed ? 1 : 2);
        Argument chat(ArgumentNameEnum::CHAT_ALLOWED);
        chat.setCode1(allowed ? ArgumentCodeEnum::TRUE : ArgumentCodeEnum::FALSE);
        m->getFunction()->getArgument().push_back(chat);
        fromServer(m);
        EXPECT_TRUE(await([&] { return box->isChatAllowed() == allowed; }));
    }

    fromMovie("system request hideChatWindow");
    ASSERT_TRUE(await([&] { return tableTold("game action disableChatButton"); }));
    gameWindow->maximize(true);
    ASSERT_TRUE(gameWindow->isFullscreen());
    const auto before = table->getPendingMessages().size();
    fromMovie("system request showChatWindow ffffff,000000");
    fromServer(status(3));
    auto after = table->getPendingMessages();
    EXPECT_EQ(std::count(after.begin() + static_cast<std::ptrdiff_t>(before), after.end(),
                         "game action enableChatButton"),
              0);
    WindowMgr::getInstance()->closeContainer(TABLE);
}

}  // namespace
}  // namespace e2e
