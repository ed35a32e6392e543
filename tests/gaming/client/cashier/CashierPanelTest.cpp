// The cashier panel over a recording host: its wallet, its movie commands in their order, the
// answers of the credit service, the boxes' callback words, the personal details, the history
// grid's cancellation, and what becomes of the secrets its texts carry.
#include <gtest/gtest.h>

#include <QWidget>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "CashierTestSupport.h"
#include "gaming/client/cashier/CashierKeyData.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/table/TableRow.h"
#include "support/MovieTextShape.h"

namespace {

using namespace cashiertest;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using Strings = std::vector<std::string>;

// The texts are the installation's: the program runs in the installation's folder, where the
// client finds its language file.
class InstallationFolder : public ::testing::Environment {
public:
    void SetUp() override { std::filesystem::current_path(GC_INSTALL_DIR); }
};
const auto* const installationFolder = ::testing::AddGlobalTestEnvironment(new InstallationFolder);

class CashierPanel : public ::testing::Test {
protected:
    void SetUp() override {
        container = std::make_unique<QWidget>();
        container->resize(800, 600);
        fake = std::make_shared<FakeCashierHub>();
        panel = CashierFlashPanel::create(&host, fake, &window, container.get(), container.get());
        host.add(panel);
        host.clear();
        // The movie file is not there: the panel has told the player so and works without it.
        newBoxes();
    }
    void TearDown() override {
        panel->dispose();
        QApplication::processEvents();
        panel.reset();
    }

    // The texts queued for the movie since the last call.
    Strings texts() {
        Strings all = panel->getPendingMessages();
        Strings fresh(all.begin() + static_cast<long>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }
    void command(const std::string& text) { panel->handleSocketCommand("update", text); }
    void press(const std::string& callBack, const std::string& button = "OK") {
        NotificationResponseListenerData data;
        data.setCallBack(callBack);
        data.setButton(button);
        panel->buttonPressed(data);
    }
    std::vector<BoxHub::Box> newBoxes() {
        auto all = host.boxes();
        std::vector<BoxHub::Box> fresh(all.begin() + static_cast<long>(std::min(boxesSeen, all.size())),
                                       all.end());
        boxesSeen = all.size();
        return fresh;
    }

    BoxHub host;
    movietest::TestWindow window;
    std::unique_ptr<QWidget> container;
    std::shared_ptr<FakeCashierHub> fake;
    std::shared_ptr<CashierFlashPanel> panel;
    size_t seen = 0;
    size_t boxesSeen = 0;
};

TEST_F(CashierPanel, StartsUpWithItsStateAndNicknameAndAsksTheServiceNothing) {
    auto other = CashierFlashPanel::create(&host, fake, &window, nullptr, nullptr);
    EXPECT_EQ(other->getPendingMessages(), (Strings{"game state stateInit", "game state nickname "}));
    EXPECT_TRUE(fake->requests.empty());
    EXPECT_EQ(other->getRealWalletBalance(), "0.00");
    EXPECT_FALSE(other->hasRealMoneyAvailable());
    other->dispose();
}

TEST_F(CashierPanel, WalletTellsTheMovieAndEachListenerOfItsKindOnce) {
    auto real = std::make_shared<RecordingListener>();
    auto play = std::make_shared<RecordingListener>();
    panel->addWalletUpdateListener(real, true);
    panel->addWalletUpdateListener(real, true);
    panel->addWalletUpdateListener(play, false);
    texts();
    panel->updateWalletBalance(std::string("12.5"), true);
    panel->updateWalletBalance(std::string("3.00"), false);
    panel->updateWalletBalance(std::nullopt, true);
    // A balance that is no amount changes nothing.
    panel->updateWalletBalance(std::string("twelve"), true);
    EXPECT_EQ(texts(),
              (Strings{"game state stateWalletBalance 12.50|R", "game state stateWalletBalance 3.00|P"}));
    EXPECT_EQ(real->balances, Strings{"12.50"});
    EXPECT_EQ(play->balances, Strings{"3.00"});
    EXPECT_EQ(panel->getRealWalletBalance(), "12.50");
    EXPECT_EQ(panel->getPlayWalletBalance(), "3.00");

    panel->removeWalletUpdateListener(real, true);
    panel->updateWalletBalance(std::string("1.00"), true);
    EXPECT_EQ(real->balances, Strings{"12.50"});

    panel->updateGameBalanceMsg(std::string("+1"), std::string("Roulette"), std::string("77"), std::nullopt,
                                false);
    EXPECT_EQ(texts().back(), "game state stateGameBalance +1|Roulette|77|null|P");
}

// What a movie that started over is told again: the last balance of each kind, and the line of
// each game that still holds money, its last one; a game that gave its money back has none.
TEST_F(CashierPanel, TheWalletKeepsTheLastBalancesAndTheLinesOfTheGamesThatHoldMoney) {
    EXPECT_TRUE(panel->getWallet().heldTexts().empty());
    panel->updateWalletBalance(std::string("12.5"), true);
    panel->updateWalletBalance(std::string("1234.5"), true);
    panel->updateWalletBalance(std::string("3.00"), false);
    panel->updateGameBalanceMsg(std::string("+1"), std::string("Table #3"), std::string("77"),
                                std::string("10.00"), false);
    panel->updateGameBalanceMsg(std::string("+1"), std::string("Sunday $1,000"), std::string("78"),
                                std::string("5.00"), true);
    panel->updateGameBalanceMsg(std::string("+1"), std::string("Table #3"), std::string("77"),
                                std::string("8.50"), false);
    // The same game's id in the other money kind is another line.
    panel->updateGameBalanceMsg(std::string("+1"), std::string("Roulette"), std::string("78"),
                                std::string("1.00"), false);
    panel->updateGameBalanceMsg(std::string("-1"), std::string(), std::string("78"), std::string("0.00"),
                                true);
    EXPECT_EQ(panel->getWallet().heldTexts(),
              (Strings{"game state stateWalletBalance 1234.50|R", "game state stateWalletBalance 3.00|P",
                       "game state stateGameBalance +1|Table #3|77|8.50|P",
                       "game state stateGameBalance +1|Roulette|78|1.00|P"}));
}

// A table's name is any player's choice: one that holds a separator of the movie's text keeps the
// game line at its five entries, written null.
TEST_F(CashierPanel, AGameLineKeepsItsEntriesWhateverTheNamesHold) {
    for (const std::string& name : movieshape::probeValues()) {
        texts();
        panel->updateGameBalanceMsg(std::string("+1"), name, std::string("77"), name, true);
        const Strings told = texts();
        ASSERT_EQ(told.size(), 1u) << movieshape::printableProbe(name);
        EXPECT_EQ(movieshape::fault(movieshape::Game::CASHIER, told[0]), "");
        // Only "|" and control characters part anything in the line: the others are the name's.
        const bool parts = name.find('|') != std::string::npos || movieshape::hasControl(name);
        const std::string shown = parts ? "null" : name;
        EXPECT_EQ(told[0], "game state stateGameBalance +1|" + shown + "|77|" + shown + "|R")
            << movieshape::printableProbe(name);
    }
    // The names a site really gives its games.
    for (const std::string name : {"Cup - T1 <1/2> & Co", "Sunday $1,000 Guaranteed, Week 3",
                                   "50% Rebuy Turbo", "Table #3", "Joe's H\xC3\xB4tel"}) {
        texts();
        panel->updateGameBalanceMsg(std::string("+1"), name, std::string("5"), std::string("1,011.00"),
                                    false);
        EXPECT_EQ(texts(), Strings{"game state stateGameBalance +1|" + name + "|5|1,011.00|P"});
    }
}

TEST_F(CashierPanel, RealMoneyIsAvailableOnlyForAnAmountAboveZero) {
    const std::pair<const char*, bool> cases[] = {{"0", false},     {"0.00", false}, {"0.001", false},
                                                  {"-5.00", false}, {"0.01", true},  {"250", true}};
    for (auto [balance, available] : cases) {
        panel->updateWalletBalance(std::string(balance), true);
        EXPECT_EQ(panel->hasRealMoneyAvailable(), available) << balance;
    }
}

TEST_F(CashierPanel, DepositScreenAsksOnceForItsListsAndThenSendsThemAgain) {
    command("system action requestDepositInfo");
    EXPECT_EQ(fake->functions(),
              (Strings{"GET_DEPOSIT_OPTIONS", "GET_USER_PAYMENT_OPTIONS", "HAS_PENDING_TRANSACTION"}));
    EXPECT_EQ(fake->requests.back()->getFunction()->getArgument().at(0).getCode1(), C::DEPOSIT);
    // Credit requests carry the panel's own counter and the session.
    EXPECT_EQ(fake->requests[0]->getId(), 1);
    EXPECT_EQ(fake->requests[2]->getId(), 3);
    EXPECT_EQ(fake->requests[0]->getSessionId(), 77);
    EXPECT_EQ(fake->requests[0]->getService(), ServiceEnum::CREDIT);

    auto values = [](std::vector<std::string> v) {
        Argument a(N::PAYMENT_OPTION);
        for (size_t i = 0; i < v.size(); ++i) {
            a.setCode(static_cast<int>(i + 1), C::DATA);
            a.setValue(static_cast<int>(i + 1), v[i]);
        }
        return a;
    };
    texts();
    panel->processMessage(
        answer(F::GET_DEPOSIT_OPTIONS, true,
               {values({"3", "20.00", "1000.00"}), values({"1", "100.00", "5000.00", "ABC"})}));
    panel->processMessage(answer(F::GET_USER_PAYMENT_OPTIONS, true));
    const Strings lists{"system state stateDepositOptions 2|3|20.00|1000.00||1|100.00|5000.00|ABC",
                        "game state statePaymentOptions 0"};
    EXPECT_EQ(texts(), lists);

    fake->clear();
    command("system action requestDepositInfo");
    EXPECT_EQ(fake->functions(), Strings{"HAS_PENDING_TRANSACTION"});
    EXPECT_EQ(texts(), lists);

    fake->clear();
    command("system action requestTransferInfo");
    EXPECT_EQ(fake->functions(), Strings{"GET_TRANSFER_OPTIONS"});
    panel->processMessage(answer(F::GET_WITHDRAW_OPTIONS, true));
    EXPECT_EQ(texts(), Strings{"system state stateWithdrawOptions 0|"});
}

TEST_F(CashierPanel, CommandsReachTheirOwnRowsInTableOrder) {
    host.properties["url.cashier.VisitNetTellerWebsite"] = "https://pay.example/nt";
    host.properties["url.cashier.VisitNetTellerWebsiteInstacash"] = "https://pay.example/ic";
    host.properties["url.cashier.SolidPayGuide"] = "https://pay.example/sp";
    panel->init();
    struct Case {
        std::string text;
        Strings functions;
        Strings calls;
    };
    const Case cases[] = {
        {"system action requestWithdrawInfo",
         {"GET_WITHDRAW_OPTIONS", "GET_USER_PAYMENT_OPTIONS", "HAS_PENDING_TRANSACTION"},
         {}},
        {"system action requestWithdrawMax 501", {"GET_INSTANT_WITHDRAW"}, {}},
        {"system action requestWithdrawMax lots", {}, {}},
        {"system action requestWithdraw 501|20.00|pw", {"WITHDRAW"}, {}},
        {"system action requestDeposit 501|20.00|pw||", {"DEPOSIT"}, {}},
        {"system action requestCompPoints", {"GET_COMP_POINTS"}, {}},
        {"system action requestCoupons", {"GET_USER_COUPONS"}, {}},
        {"system action submitCoupon ", {"CLAIM_COUPON"}, {}},
        {"system action requestIncreasePlayMoney", {"GET_PLAY_MONEY"}, {}},
        {"system action requestplayerTransfer RiverRat|5.00", {"TRANSFER"}, {}},
        {"system action requestAlternatePaymentSolutions", {"SEND_EMAIL"}, {}},
        {"system action requestUserDetails", {}, {"getUser"}},
        {"system action requestLeave", {}, {"showLobby"}},
        {"system action open visitNetTellerWebsiteInstacash", {}, {"openURL https://pay.example/ic"}},
        {"system action open visitNetTellerWebsite", {}, {"openURL https://pay.example/nt"}},
        {"system action open solidpayGuide", {}, {"openURL https://pay.example/sp"}},
        {"system action open viewCompleteHistory", {}, {}},
        {"system action requestHistory Complete", {}, {}},
        {"system action somethingElse", {}, {}},
    };
    for (const Case& c : cases) {
        fake->clear();
        host.clear();
        command(c.text);
        EXPECT_EQ(fake->functions(), c.functions) << c.text;
        Strings calls = fake->calls;
        for (const auto& call : host.calls()) calls.push_back(call);
        EXPECT_EQ(calls, c.calls) << c.text;
    }
    // The coupon is claimed as typed, the instant withdrawal and the mail by their ids.
    fake->clear();
    command("system action submitCoupon  SPRING 10");
    command("system action requestWithdrawMax 501");
    command("system action requestAlternatePaymentSolutions");
    EXPECT_EQ(fake->requests[0]->getFunction()->getArgument()[0].getValue1(),
              std::optional<std::string>(" SPRING 10"));
    EXPECT_EQ(fake->requests[1]->getFunction()->getArgument()[0].getValue1(),
              std::optional<std::string>("501"));
    EXPECT_EQ(fake->requests[2]->getFunction()->getArgument()[0].getValue1(),
              std::optional<std::string>("26"));
    // Commands other than "update" only let the next text go.
    fake->clear();
    panel->handleSocketCommand("other", "system action requestCoupons");
    EXPECT_TRUE(fake->requests.empty());
}

TEST_F(CashierPanel, FirstMissingDetailsAnswerIsSwallowedAndLaterOnesPrompt) {
    auto missing = [] {
        return answer(F::GET_DEPOSIT_OPTIONS, false, {code(N::REASON, C::REAL_MONEY_FIELDS_MISSING)});
    };
    panel->processMessage(missing());
    EXPECT_FALSE(panel->isLoading());
    EXPECT_TRUE(newBoxes().empty());
    panel->processMessage(missing());
    auto boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "00365");
    EXPECT_EQ(boxes[0].callBack, "gotoUserDetails");
    // Deposits and withdrawals never prompt for it, nor for a foreign country.
    panel->processMessage(answer(F::DEPOSIT, false, {code(N::REASON, C::REAL_MONEY_FIELDS_MISSING)}));
    panel->processMessage(answer(F::WITHDRAW, false, {code(N::REASON, C::INVALID_COUNTRY)}));
    EXPECT_TRUE(newBoxes().empty());
    // A refusal without a reason, and an answer without a result, stop nothing.
    panel->processMessage(answer(F::DEPOSIT, false));
    boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "00327");
    EXPECT_EQ(boxes[0].callBack, "stateDepositFailed");
    auto bare = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CREDIT, F::DEPOSIT);
    panel->processMessage(bare);
    EXPECT_TRUE(newBoxes().empty());
}

TEST_F(CashierPanel, RefusalsShowTheirTextsAndAskAgainWhereTheTableSays) {
    panel->processMessage(answer(F::TRANSFER, false, {code(N::REASON, C::INVALID_COUNTRY)}));
    auto boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].error);
    EXPECT_EQ(boxes[0].text, LanguageMgr::text("00763"));
    EXPECT_EQ(fake->functions(), Strings{"GET_TRANSFER_OPTIONS"});

    // Account problems are answered by the window (the lobby window in the client).
    panel->processMessage(answer(F::DEPOSIT, false, {code(N::REASON, C::BANNED_MAC_ADDRESS)}));
    boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].callBack, "contactSupportAndExit");
    EXPECT_NE(boxes[0].listener, panel.get());

    // The coupon's hold is shown as an amount with two digits; a missing one as zero.
    panel->processMessage(
        answer(F::WITHDRAW, false,
               {code(N::REASON, C::INSUFFICIENT_FUNDS_DUE_TO_COUPON), Argument::data(N::AMOUNT, "12.345")}));
    panel->processMessage(answer(F::WITHDRAW, false, {code(N::REASON, C::INSUFFICIENT_FUNDS_DUE_TO_COUPON)}));
    boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("$12.34"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("$0.00"), std::string::npos) << boxes[1].text;
}

TEST_F(CashierPanel, DepositAnswersOpenTheirBoxAndOnlyWebAddressesOpen) {
    texts();
    panel->processMessage(answer(F::DEPOSIT, true, {Argument::data(N::TRANSACTION_ID, "9101")}));
    EXPECT_EQ(texts(), Strings{"game state stateDepositPending 9101"});
    auto boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].callBack, "stateDepositSubmitted");
    EXPECT_NE(boxes[0].text.find("9101"), std::string::npos);

    struct Case {
        std::optional<std::string> url;
        Strings opened;
    };
    const Case cases[] = {
        {std::nullopt, {}},
        {"https://wallet.example/pay?t=__TOKEN__", {"openURL https://wallet.example/pay?t=TOK"}},
        {"file:///etc/passwd", {}},
        {"javascript:alert(1)", {}},
    };
    for (const Case& c : cases) {
        std::vector<Argument> args{Argument::data(N::TRANSACTION_ID, "9102"),
                                   Argument::data(N::PAYMENT_TYPE_ID, "12")};
        if (c.url) args.push_back(Argument::data(N::URL, *c.url));
        panel->processMessage(answer(F::DEPOSIT, true, args));
        boxes = newBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].callBack, "stateDepositMoneyBookersSubmitted");
        host.clear();
        texts();
        press("stateDepositMoneyBookersSubmitted");
        EXPECT_EQ(texts(), Strings{"game state depositSubmitted 1"});
        EXPECT_EQ(host.calls(), c.opened) << c.url.value_or("none");
    }
    // Only OK counts; another word is not the cashier's.
    press("stateDepositFailed", "Cancel");
    press("showGame 5");
    EXPECT_TRUE(texts().empty());
    press("stateDepositFailed", "ok");
    EXPECT_EQ(texts(), Strings{"game state depositSubmitted 0"});
}

TEST_F(CashierPanel, BalancesOfWithdrawalsCancellationsAndTopUpsReachTheWallet) {
    auto listener = std::make_shared<RecordingListener>();
    panel->addWalletUpdateListener(listener, true);
    panel->processMessage(answer(
        F::WITHDRAW, true, {Argument::data(N::TRANSACTION_ID, "9201"), Argument::data(N::BALANCE, "200.5")}));
    EXPECT_EQ(listener->balances, Strings{"200.50"});
    ASSERT_TRUE(fake->user->getRealBalance());
    EXPECT_EQ(fake->user->getRealBalance()->toString(), "200.50");
    EXPECT_EQ(newBoxes().at(0).callBack, "stateWithdrawSubmitted");

    // An unreadable balance is logged and changes nothing; the answer's box still shows.
    panel->processMessage(answer(
        F::TRANSFER, true, {Argument::data(N::TRANSACTION_ID, "9301"), Argument::data(N::BALANCE, "n/a")}));
    EXPECT_EQ(listener->balances, Strings{"200.50"});
    EXPECT_EQ(newBoxes().at(0).callBack, "stateTransferSubmitted");

    fake->clear();
    panel->processMessage(answer(F::CANCEL_TRANSACTION, true, {Argument::data(N::BALANCE, "240.50")}));
    EXPECT_EQ(listener->balances, (Strings{"200.50", "240.50"}));
    EXPECT_EQ(fake->functions(), Strings{"GET_TRANSACTION_HISTORY"});
    EXPECT_EQ(fake->calls, Strings{"extensionBalance 240.50 R"});
    EXPECT_EQ(newBoxes().at(0).text, LanguageMgr::text("00362"));

    texts();
    panel->processMessage(
        answer(F::GET_PLAY_MONEY, true,
               {Argument::data(N::AMOUNT, "1000.00"), Argument::data(N::BALANCE, "1150.00")}));
    EXPECT_EQ(texts(),
              (Strings{"game state stateWalletBalance 1150.00|P", "game state stateDepositedPlayMoney"}));
    EXPECT_EQ(panel->getPlayWalletBalance(), "1150.00");
}

TEST_F(CashierPanel, PendingTransactionsAndSmallAnswersBecomeMovieTexts) {
    texts();
    auto pending = [&](C kind, C flag, std::optional<std::string> id) {
        std::vector<Argument> args{code(N::TRANSACTION_PENDING, flag), code(N::PAYMENT_OPTION, kind)};
        if (id) args.push_back(Argument::data(N::TRANSACTION_ID, *id));
        panel->processMessage(answer(F::HAS_PENDING_TRANSACTION, true, args));
        return texts();
    };
    EXPECT_EQ(pending(C::WITHDRAW, C::TRUE, "8812"), Strings{"game state stateWithdrawPending 8812"});
    EXPECT_EQ(pending(C::DEPOSIT, C::TRUE, std::nullopt), Strings{"game state stateDepositPending -1"});
    EXPECT_EQ(pending(C::WITHDRAW, C::FALSE, "8812"),
              (Strings{"game state stateDepositPending -1", "game state stateWithdrawPending -1"}));
    EXPECT_TRUE(pending(C::TRANSFER, C::TRUE, "1").empty());

    panel->processMessage(answer(
        F::GET_COMP_POINTS, true,
        {Argument::data(N::COMP_POINTS_EARNED, "42.75"), Argument::data(N::COMP_POINTS_LEFT, "17.2")}));
    panel->processMessage(answer(F::GET_USER_COUPONS, true));
    panel->processMessage(answer(F::GET_INSTANT_WITHDRAW, true,
                                 {Argument::data(N::OPTION_ID, "501"), Argument::data(N::AMOUNT, "150.00")}));
    panel->processMessage(answer(F::CREATE_USER_PAYMENT_OPTION, true, {Argument::data(N::OPTION_ID, "502")}));
    EXPECT_EQ(texts(), (Strings{"game state stateUpdateCompPoints 42|17",
                                "system state stateCoupons " + LanguageMgr::text("00726"),
                                "game state stateInstantWithdrawalMax 501 150.00",
                                "game state stateNewPaymentOption 502"}));
    // Comp points that are no number are logged; the dispatcher goes on.
    panel->processMessage(
        answer(F::GET_COMP_POINTS, true,
               {Argument::data(N::COMP_POINTS_EARNED, "x"), Argument::data(N::COMP_POINTS_LEFT, "1")}));
    EXPECT_TRUE(texts().empty());
}

TEST_F(CashierPanel, PersonalDetailsAreShownAndSavedWithTheirRules) {
    User& u = *fake->user;
    u.setFirstName(std::string("Sandy"));
    u.setDepositAllowed(true);
    u.setSsnRequired(false);
    EXPECT_EQ(CashierFlashPanel::userDetailsText(u), "game state stateUserDetails ||Sandy||||||||||||1|0");

    const std::string prefix = CashierFlashPanel::USER_DETAILS_PREFIX;
    command(prefix + "M|Mr|Sandy|Box|1 Lane|Leeds|OT|Yorkshire|GB|LS1|555||s@x.invalid|19800101");
    EXPECT_EQ(fake->calls, Strings{"updateUser"});
    EXPECT_EQ(u.getStateDesc(), std::optional<std::string>("Yorkshire"));
    EXPECT_EQ(u.getCity(), std::optional<std::string>("Leeds"));

    fake->clear();
    command(prefix + "M|Mr|Sandy|Box|1 Lane|York|NY|Upstate|US|10001|555||s@x.invalid|19800101");
    EXPECT_EQ(u.getStateDesc(), std::optional<std::string>("Yorkshire"));
    EXPECT_EQ(u.getStateCode(), std::optional<std::string>("NY"));

    fake->clear();
    newBoxes();
    command(prefix + "M|Mr|Sandy|Box|1 Lane||NY||US|10001|555||s@x.invalid|19800101");
    command(prefix + "M|Mr|Sandy");
    EXPECT_TRUE(fake->calls.empty());
    auto boxes = newBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, LanguageMgr::text("00019"));
    EXPECT_EQ(u.getCity(), std::optional<std::string>("York"));
}

TEST_F(CashierPanel, ComingToTheFrontAsksForMissingDetails) {
    fake->detailsSupplied = false;
    texts();
    panel->onTop(true);
    EXPECT_EQ(texts(), (Strings{"game state mute -1", "game state stateGoToUserDetails"}));
    panel->onTop(false);
    EXPECT_EQ(texts(), Strings{"game state mute"});
    panel->onFocus();
    EXPECT_EQ(fake->calls, (Strings{"currentExtension -2", "focus"}));
}

TEST_F(CashierPanel, PendingRowOfTheHistoryGridIsCancelled) {
    panel->processMessage(answer(F::GET_TRANSACTION_HISTORY, true,
                                 {Argument::data(N::HISTORY,
                                                 "8812,20261214093000,withdraw,Pending,,3,40.00|"
                                                 "8801,20261212181500,transfer,pending,,,15.00|"
                                                 "8790,20261210120000,deposit,approved,,3,100.00|"
                                                 "8795,20261211120000,transfer credit,pending,,,5.00")}));
    auto grid = panel->getHistoryTable();
    ASSERT_TRUE(grid);
    GridView* table = grid->getTable();
    ASSERT_TRUE(await([&] { return table->rowCount() == 4; }));

    auto rowOf = [&](const std::string& id) {
        for (int r = 0; r < table->rowCount(); ++r)
            if (grid->getItemAt(r) && grid->getItemAt(r)->getKey().rfind(id + "|", 0) == 0) return r;
        return -1;
    };
    // Nothing selected.
    command("system action requestCancelTransaction");
    EXPECT_EQ(newBoxes().at(0).text, LanguageMgr::text("00360"));

    struct Case {
        const char* id;
        std::optional<std::string> function;
        const char* refusal;
    };
    const Case cases[] = {
        {"8812", "CANCEL_TRANSACTION", nullptr},
        {"8801", "CANCEL_TRANSFER", nullptr},
        {"8795", "CANCEL_TRANSACTION", nullptr},
        {"8790", std::nullopt, "00355"},
    };
    for (const Case& c : cases) {
        fake->clear();
        table->selectRow(rowOf(c.id));
        command("system action requestCancelTransaction");
        if (c.function) {
            ASSERT_EQ(fake->functions(), Strings{*c.function}) << c.id;
            const Argument& id = fake->requests[0]->getFunction()->getArgument().at(0);
            EXPECT_EQ(id.getName(), N::TRANSACTION_ID);
            EXPECT_EQ(id.getValue1(), std::optional<std::string>(c.id));
        } else {
            EXPECT_TRUE(fake->requests.empty()) << c.id;
            EXPECT_EQ(newBoxes().back().text, LanguageMgr::text(c.refusal));
        }
    }
}

TEST_F(CashierPanel, HistoryGridShowsOnlyWhileItsTabIsOpen) {
    auto grid = panel->getHistoryTable();
    command("system action requestHistory");
    EXPECT_TRUE(panel->isHistoryTabVisible());
    EXPECT_EQ(fake->functions(), Strings{"GET_TRANSACTION_HISTORY"});
    ASSERT_TRUE(await([&] { return grid->isTableVisible(); }));
    command("system action requestLeave");
    ASSERT_TRUE(await([&] { return !grid->isTableVisible(); }));
    // Leaving keeps the tab's state for the next time the cashier comes forward.
    EXPECT_TRUE(panel->isHistoryTabVisible());
    panel->onTop(true);
    ASSERT_TRUE(await([&] { return grid->isTableVisible(); }));
    command("system action requestBalance");
    EXPECT_FALSE(panel->isHistoryTabVisible());
}

// The grid comes up only when the movie asks for the history, however often the cashier comes to
// the front before that; when it comes, every column, the reason last, fits inside the grid.
TEST_F(CashierPanel, HistoryGridStaysHiddenUntilAskedForAndItsColumnsFitTheGrid) {
    auto grid = panel->getHistoryTable();
    ASSERT_TRUE(grid);
    GridView* table = grid->getTable();
    container->show();
    panel->onTop(true);
    panel->onTop(false);
    panel->onTop(true);
    QApplication::processEvents();
    EXPECT_FALSE(table->isVisible());
    EXPECT_FALSE(panel->isHistoryTabVisible());

    command("system action requestHistory");
    panel->processMessage(answer(F::GET_TRANSACTION_HISTORY, true,
                                 {Argument::data(N::HISTORY,
                                                 "8790,20261210120000,deposit,approved,,3,100.00|"
                                                 "8801,20261212181500,transfer,approved,"
                                                 "for transfer to player RiverRat,,15.00|")}));
    ASSERT_TRUE(await([&] { return table->isVisible() && table->rowCount() == 2; }));
    const int reason = table->columnCount() - 1;
    const int inner = table->viewport()->width();
    EXPECT_LE(table->columnViewportPosition(reason) + table->columnWidth(reason), inner);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c) {
            EXPECT_GE(table->columnWidth(c), table->fontMetrics().horizontalAdvance(table->text(r, c)))
                << "row " << r << " column " << c;
        }
    }
}

TEST_F(CashierPanel, SecretsOfADepositReachTheRequestAndNoTrace) {
    const std::string password = "Pl4nted!Secret";
    const std::string ssn = "078051120";
    const std::string card = "4111111111111111";
    const bool shown = LogMgr::getShowMessages();
    LogMgr::setShowMessages(true);
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    command("system action requestDeposit 501|75.00|" + password + "|WELCOME|" + ssn);
    std::string fields = "3";
    for (int k = 1; k < 29; ++k) fields += "|" + (k == 5 ? card : k == 18 ? ssn : std::string("x"));
    command("system action requestCreatePaymentOption " + fields);
    panel->processMessage(answer(F::GET_USER_PAYMENT_OPTIONS, true, {[&] {
                                     Argument a(N::PAYMENT_OPTION);
                                     for (int i = 1; i <= 5; ++i) a.setCode(i, C::DATA);
                                     a.setValue1("501");
                                     a.setValue2("3");
                                     a.setValue3(card);
                                     return a;
                                 }()}));
    std::cout.rdbuf(old);
    LogMgr::setShowMessages(shown);

    ASSERT_EQ(fake->functions(), (Strings{"DEPOSIT", "CREATE_USER_PAYMENT_OPTION"}));
    EXPECT_EQ(fake->requests[0]->getFunction()->getArgument()[2].getValue1(),
              std::optional<std::string>(password));
    const std::string trace = captured.str();
    EXPECT_NE(trace.find("requestDeposit"), std::string::npos) << trace;
    for (const std::string& secret : {password, ssn, card}) {
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
        for (const std::string& text : panel->getPendingMessages())
            if (text.find("statePaymentOptions") == std::string::npos) {
                EXPECT_EQ(text.find(secret), std::string::npos) << text;
            }
    }
}

}  // namespace
