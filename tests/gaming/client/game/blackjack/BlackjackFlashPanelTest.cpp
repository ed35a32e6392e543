// The blackjack panel on the shared casino panel, started as on the real path in a test window
// and driven by the movie's texts and the server's answers: what each text sends to the server,
// what the movie is told, the autoplay marks on the deals and the table's own refusals.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/game/casino/CasinoTestSupport.h"
#include "gaming/client/messaging/WireEnum.h"
#include "support/MovieTextShape.h"

namespace {

using namespace gaming::client;
using namespace casinotest;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

// The player's values in memory.
class MemoryStore : public BlackjackPlayerStore {
public:
    std::optional<std::string> options, strategy;
    std::optional<std::string> loadOptions() override { return options; }
    std::optional<std::string> loadStrategy() override { return strategy; }
    void saveOptions(const std::string& v) override { options = v; }
    void saveStrategy(const std::string& v) override { strategy = v; }
};

// A request as "FUNCTION NAME code[=value] ...", a strategy table shown as <table>.
std::string shape(const Message& m) {
    std::string s(getValue(*m.getFunctionName()));
    for (const Argument& a : m.getFunction()->getArgument()) {
        s += " " + std::string(getValue(*a.getName())) + " " +
             (a.getCode1() ? std::string(getValue(*a.getCode1())) : std::string("-"));
        if (a.getValue1()) s += "=" + (a.getValue1()->size() > 40 ? std::string("<table>") : *a.getValue1());
    }
    return s;
}

Argument values(N name, std::initializer_list<std::pair<int, std::string>> items) {
    Argument a(name);
    for (const auto& [k, v] : items) {
        a.setCode(k, C::DATA);
        a.setValue(k, v);
    }
    return a;
}

struct BlackjackPanelTest : ::testing::Test, CasinoFixtureBase {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    std::shared_ptr<BlackjackFlashPanel> panel;

    void SetUp() override {
        QFile movie("extension/blackjack.dat");
        ASSERT_TRUE(movie.open(QIODevice::WriteOnly));
        movie.write("movie");
        movie.close();
        hub.properties["url.blackjack.help"] = "https://help.test/blackjack";
        panel = newPanel();
    }
    void TearDown() override {
        if (panel && !panel->isDisposed()) panel->dispose();
        waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
    std::shared_ptr<BlackjackFlashPanel> newPanel() {
        return std::make_shared<BlackjackFlashPanel>(&hub, casino, store, nullptr, 5, 3, &GameType::BLACKJACK,
                                                     -1, -1);
    }
    // The table's opening answer, the movie started on this (the UI) thread.
    void open(std::vector<Argument> arguments = {codeArg(N::CURRENT_STATE, C::WATCHING)}) {
        panel->handleServerMessage(success(F::JOIN_GAME, std::move(arguments)));
        ASSERT_TRUE(waitFor([&] { return panel->initDone(); }));
    }
    void movie(const std::string& text) { panel->handleSocketCommand("update", text); }
    std::vector<std::string> sent() {
        std::vector<std::string> out;
        for (const auto& m : hub.routed) out.push_back(shape(*m));
        return out;
    }
    std::vector<std::string> toldAfter(size_t from) {
        const auto pending = panel->getPendingMessages();
        return {pending.begin() + static_cast<long>(std::min(from, pending.size())), pending.end()};
    }
};

TEST_F(BlackjackPanelTest, MovieActionsBecomeRequests) {
    struct Case {
        std::vector<std::string> texts;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{"system action requestDeposit 50"}, {"JOIN_GAME BUY_IN DATA=50.00"}},
        {{"system action requestDeposit fifty"}, {}},
        {{"system action requestWithdraw 5.129"}, {"WITHDRAW_FUNDS AMOUNT DATA=5.12"}},
        {{"system action requestDeal 10,true,0"}, {"DEAL BET_AMOUNT DATA=10.00 JACKPOT_BET TRUE"}},
        {{"system action requestDeal 10,false,2.5"},
         {"DEAL BET_AMOUNT DATA=10.00 BONUS_BET_AMOUNT DATA=2.50"}},
        {{"system action requestDeal 10,true"}, {}},
        {{"system action requestDeal 5,false,0", "system action requestInsurance -1"},
         {"DEAL BET_AMOUNT DATA=5.00", "INSURANCE INSURANCE TRUE=2.50"}},
        {{"system action requestDeal 0.05,false,0", "system action requestInsurance -1"},
         {"DEAL BET_AMOUNT DATA=0.05", "INSURANCE INSURANCE TRUE=0.02"}},
        {{"system action requestInsurance 3,x"}, {"INSURANCE INSURANCE TRUE=3.00"}},
        {{"system action requestInsurance 0"}, {"INSURANCE INSURANCE FALSE"}},
        {{"system action requestInsurance"}, {}},
        // Without a bet there is nothing to insure half of.
        {{"system action requestInsurance -1"}, {}},
        {{"system action requestDeal 7.5,false,0", "system action requestDoubleDown"},
         {"DEAL BET_AMOUNT DATA=7.50", "DOUBLE_DOWN DOUBLE_DOWN_BET_AMOUNT DATA=7.50"}},
        {{"system action REQUESTHIT", "system action requestStand", "system action requestSplit",
          "system action requestSurrender"},
         {"HIT", "STAND", "SPLIT", "SURRENDER"}},
        {{"system action requestHelp", "system action requestNothing"}, {}},
        {{"system action requestLeave", "system action requestQuit"}, {"LEAVE_GAME", "LEAVE_GAME"}},
        // A text that ends in "complete" is the movie's acknowledgement, even after an action's
        // words: nothing is asked of the server.
        {{"system action requestHit complete"}, {}},
    };
    for (const Case& c : cases) {
        hub.routed.clear();
        auto table = newPanel();
        for (const auto& t : c.texts) table->handleSocketCommand("update", t);
        EXPECT_EQ(sent(), c.expected) << c.texts.front();
        table->dispose();
    }
}

TEST_F(BlackjackPanelTest, TheMovieStartsWithTheStrategyTablesThenTheTable) {
    store->strategy = "stored-table";
    open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_TYPE_ID, "30"), arg(N::MINBET, "1.00"),
          arg(N::MAXBET, "100.00"), arg(N::PLAYER_BALANCE, "0.00")});
    EXPECT_EQ(panel->getPendingMessages(),
              (std::vector<std::string>{
                  "game state url help https://help.test/blackjack",
                  "game state setDefault " + BlackjackFlashPanel::DEFAULT_AUTOPLAY_STRATEGY(),
                  "game state loadStrategy stored-table", "game state currentPlayerBalance 0.00",
                  "game state currentConstraints 30,-1,1.00,100.00", "game state currentState WATCHING"}));
    EXPECT_EQ(casino->count("getUser"), 1u);
    EXPECT_EQ(casino->count("addWallet play"), 1u);
    EXPECT_EQ(casino->count("gameBalance " + panel->getName() + " 5 0.00"), 2u);
    EXPECT_FALSE(panel->isAlreadyBoughtIn());

    // Bought in: a deposit from the movie tops up.
    panel->handleServerMessage(success(F::JOIN_GAME, {codeArg(N::CURRENT_STATE, C::PLAYER_JOINED)}));
    EXPECT_TRUE(panel->isAlreadyBoughtIn());
    hub.routed.clear();
    movie("system action requestDeposit 20");
    EXPECT_EQ(sent(), std::vector<std::string>{"DEPOSIT AMOUNT DATA=20.00"});
}

// The balance is the one argument of its text: the site's thousands separator parts nothing there
// and the balance goes to the movie and to the cashier's line as sent; a line break would end the
// text, so that balance reaches no movie.
TEST_F(BlackjackPanelTest, ABalanceWithAThousandsSeparatorReachesTheMovieAndTheCashierAsSent) {
    struct Row {
        std::string balance;
        size_t movieTexts;
    };
    for (const Row& row : {Row{"1,234.50", 1}, Row{"1,234.50\ngame state currentState DEALT", 0}}) {
        casino->clear();
        open({codeArg(N::CURRENT_STATE, C::WATCHING), arg(N::GAME_TYPE_ID, "30"),
              arg(N::PLAYER_BALANCE, row.balance)});
        const auto told = panel->getPendingMessages();
        EXPECT_EQ(static_cast<size_t>(
                      std::count(told.begin(), told.end(), "game state currentPlayerBalance " + row.balance)),
                  row.movieTexts);
        EXPECT_EQ(std::count_if(
                      told.begin(), told.end(),
                      [](const std::string& t) { return t.starts_with("game state currentPlayerBalance"); }),
                  static_cast<long>(row.movieTexts));
        EXPECT_GE(casino->count("gameBalance " + panel->getName() + " 5 " + row.balance), 1u);
        panel->dispose();
        panel = newPanel();
    }
}

TEST_F(BlackjackPanelTest, AReopenedTableShowingItsLastRoundReplaysItOnce) {
    open({codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL), arg(N::GAME_ID, "9"),
          values(N::DEALER, {{1, "KD,7S"}, {2, "17"}, {4, "10,17"}})});
    // The opening answer of an update; later updates replay nothing.
    const auto first = panel->getPendingMessages();
    EXPECT_EQ(std::count(first.begin(), first.end(), "game state replay"), 0);
    const size_t before = first.size();
    panel->handleServerMessage(success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL),
                                                          values(N::DEALER, {{1, "KD,7S"}, {2, "17"}})}));
    const auto later = toldAfter(before);
    EXPECT_EQ(std::count(later.begin(), later.end(), "game state replay"), 0);
    EXPECT_EQ(later.back(), "game state currentState WATCHING");

    auto reopened = newPanel();
    std::swap(panel, reopened);
    reopened->dispose();
    open();
    panel->handleServerMessage(success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL)}));
    const auto told = panel->getPendingMessages();
    EXPECT_EQ(told.back(), "game state currentState WAITING_FOR_DEAL");
}

TEST_F(BlackjackPanelTest, AutoplayMarksItsDealsAndSendsTheTableOncePerRun) {
    for (const char* text :
         {"system action requestDeal 1,false,0", "system state saveautoplayoptions speed:fast",
          "system action requestDeal 1,false,0", "system action requestDeal 1,false,0",
          "system state savestrategy S:#::", "system action requestDeal 1,false,0",
          "system state saveautoplayoptions", "system action requestDeal 1,false,0",
          "system state stopautoplay", "system action requestDeal 1,false,0"})
        movie(text);
    EXPECT_EQ(sent(), (std::vector<std::string>{
                          "DEAL BET_AMOUNT DATA=1.00",
                          "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE STRATEGY DATA=<table>",
                          "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE",
                          // A table saved during a run waits for the next run.
                          "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE",
                          "DEAL BET_AMOUNT DATA=1.00 AUTO_PLAY TRUE STRATEGY DATA=S:#::",
                          "DEAL BET_AMOUNT DATA=1.00",
                      }));
    // Nothing was stored before the run: the default table went with its first deal.
    EXPECT_EQ(value(*hub.routed[1], N::STRATEGY), BlackjackFlashPanel::DEFAULT_AUTOPLAY_STRATEGY());
    // The options as the movie gave them; saving without any stores nothing.
    EXPECT_EQ(store->options, "speed:fast");
}

TEST_F(BlackjackPanelTest, AutoplayTextsAnswerFromTheStoreOrTheDefault) {
    open();
    size_t before = panel->getPendingMessages().size();
    movie("system state loadautoplayoptions");
    movie("system state loadstrategy");
    store->options = "speed:slow";
    store->strategy = "mine";
    movie("system state loadAutoPlayOptions");
    movie("system state loadStrategy");
    movie("system state setdefault");
    movie("system state attention");
    EXPECT_EQ(toldAfter(before),
              (std::vector<std::string>{
                  "game state loadAutoPlayOptions",
                  "game state loadStrategy " + BlackjackFlashPanel::DEFAULT_AUTOPLAY_STRATEGY(),
                  "game state loadAutoPlayOptions speed:slow",
                  "game state loadStrategy mine",
                  "game state loadStrategy " + BlackjackFlashPanel::DEFAULT_AUTOPLAY_STRATEGY(),
              }));
}

TEST_F(BlackjackPanelTest, RefusalsAreToldToThePlayerAndTheMovie) {
    open();
    // The dealt hand to act, so that a refused action offers the actions again.
    panel->handleServerMessage(success(
        F::DEAL, {values(N::PLAYER, {{1, "1"}, {2, "8H,8D"}, {6, "10.00"}}),
                  values(N::ACTIONS, {{1, "1"}, {2, "HIT|STAND"}}), codeArg(N::CURRENT_STATE, C::DEALT)}));
    hub.clear();
    hub.routed.clear();
    size_t before = panel->getPendingMessages().size();

    auto refused = failure(F::DOUBLE_DOWN, C::INSUFFICIENT_FUNDS);
    panel->handleServerMessage(refused);
    EXPECT_EQ(toldAfter(before), (std::vector<std::string>{"game error DOUBLE_DOWN INSUFFICIENT_FUNDS",
                                                           "game state currentPlayerActions 1,HIT|STAND"}));
    EXPECT_EQ(hub.calls().size(), 1u);
    EXPECT_EQ(hub.calls()[0].rfind("message 00141 [", 0), 0u);

    // Another reason of another action: nothing.
    before = panel->getPendingMessages().size();
    panel->handleServerMessage(failure(F::HIT, C::INVALID_ACTION));
    EXPECT_EQ(panel->getPendingMessages().size(), before);

    // No reason at all: a box and the result code.
    panel->handleServerMessage(failure(F::HIT, std::nullopt));
    EXPECT_EQ(toldAfter(before), std::vector<std::string>{"game error HIT FAILED"});

    // Joined already: the table asks for its state, no box.
    hub.clear();
    panel->handleServerMessage(failure(F::JOIN_GAME, C::ALREADY_PLAYING));
    EXPECT_EQ(hub.calls(), std::vector<std::string>{"updatePlayer 5 3 watching code"});

    // Asked for its state while not joined: it joins again, without a buy-in.
    panel->handleServerMessage(failure(F::UPDATE_PLAYER, C::CLIENT_NOT_JOINED));
    EXPECT_EQ(sent(), std::vector<std::string>{"JOIN_GAME"});

    // The game is gone: the panel is closed.
    casino->clear();
    panel->handleServerMessage(failure(F::JOIN_GAME, C::GAME_NOT_EXIST));
    EXPECT_EQ(casino->count("disposeEvent 5"), 1u);
}

TEST_F(BlackjackPanelTest, ABrokenMovieLinkIsToldToThePlayer) {
    open();
    hub.clear();
    panel->onSocketBroken();
    ASSERT_EQ(hub.calls().size(), 1u);
    EXPECT_EQ(hub.calls()[0].rfind("lobbyMessage 00141 [", 0), 0u) << hub.calls()[0];
    EXPECT_FALSE(panel->isDisposed());
}

// Every server value the round puts into a text, set to each probe: the texts keep their fields.
TEST_F(BlackjackPanelTest, ServerValuesWithSeparatorsNeverAddAFieldOrACard) {
    namespace shape = movieshape;
    shape::Expected all;
    all.blackjackConstraints = 6;  // the type, the id and the four limits given
    all.blackjackJackpot = 2;
    all.blackjackRules = true;  // the pay rules close the text, commas and all
    all.blackjackJackpotRules = true;
    for (const std::string& p : shape::probeValues()) {
        auto previous = newPanel();
        std::swap(panel, previous);
        previous->dispose();
        open({codeArg(N::CURRENT_STATE, C::PLAYER_JOINED), arg(N::GAME_TYPE_ID, "30"), arg(N::GAME_ID, p),
              arg(N::MINBET, p), arg(N::MAXBET, "100"), arg(N::MIN_CHIP_VALUE, p), arg(N::GAME_PAYTABLE, p),
              arg(N::JACKPOT_BET, p), arg(N::JACKPOT_PAYTABLE, p), arg(N::JACKPOT_BALANCE, p),
              arg(N::PLAYER_BALANCE, p)});
        Argument dealer = values(N::DEALER, {{1, p}, {2, p}, {4, p}});
        Argument hand = values(N::PLAYER, {{1, p}, {2, p}, {3, p}, {6, p}, {7, p}});
        hand.setCode(4, C::PLAYING);
        const std::vector<Argument> round = {arg(N::GAME_ID, p),
                                             dealer,
                                             hand,
                                             values(N::PLAYER, {{1, "2"}, {2, "AH," + p}}),
                                             values(N::ACTIONS, {{1, p}, {2, p}}),
                                             values(N::PLAYER_WINNINGS, {{1, p}, {2, p}}),
                                             arg(N::INSURANCE_WINNINGS, p),
                                             arg(N::JACKPOT_BALANCE, p),
                                             arg(N::PLAYER_BALANCE, p)};
        for (F function : {F::DEAL, F::HIT, F::INSURANCE, F::SPLIT}) {
            auto arguments = round;
            arguments.push_back(codeArg(N::CURRENT_STATE, C::DEALT));
            panel->handleServerMessage(success(function, arguments));
        }
        auto ending = round;
        ending.push_back(codeArg(N::CURRENT_STATE, C::END_OF_GAME));
        ending.push_back(arg(N::NET_WINNINGS, p));
        panel->handleServerMessage(success(F::STAND, ending));
        panel->handleServerMessage(success(F::UPDATE_PLAYER, {codeArg(N::CURRENT_STATE, C::WAITING_FOR_DEAL),
                                                              arg(N::GAME_ID, p), dealer, hand}));
        const auto told = panel->getPendingMessages();
        EXPECT_GT(told.size(), 40u) << shape::printableProbe(p);
        for (const auto& text : told) EXPECT_EQ(shape::fault(shape::Game::BLACKJACK, text, all), "");
    }
    // The probes: a hand total, a hand number and an id that each gave a field of their own.
    auto previous = newPanel();
    std::swap(panel, previous);
    previous->dispose();
    open({codeArg(N::CURRENT_STATE, C::PLAYER_JOINED), arg(N::GAME_ID, "B,1"), arg(N::MINBET, "1")});
    const size_t before = panel->getPendingMessages().size();
    Argument hand = values(N::PLAYER, {{1, "1"}, {2, "KD,AH"}, {3, "21,EXTRA"}, {6, "5"}, {7, "0"}});
    hand.setCode(4, C::PLAYING);
    panel->handleServerMessage(success(F::DEAL, {hand, values(N::ACTIONS, {{1, "1,9"}, {2, "HIT|STAND"}}),
                                                 codeArg(N::CURRENT_STATE, C::DEALT)}));
    const auto told = toldAfter(before);
    EXPECT_NE(std::find(told.begin(), told.end(), "game state handDescription 1,kd|ah,,PLAYING,,5,0"),
              told.end());
    EXPECT_NE(std::find(told.begin(), told.end(), "game state currentPlayerActions ,HIT|STAND"), told.end());
    const auto opened = panel->getPendingMessages();
    EXPECT_NE(std::find(opened.begin(), opened.end(), "game state currentConstraints ,-1,1"), opened.end());
}

}  // namespace
