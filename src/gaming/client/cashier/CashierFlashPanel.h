#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/cashier/CashierRequests.h"
#include "gaming/client/cashier/CashierWallet.h"
#include "gaming/client/cashier/CasinoPaymentOption.h"
#include "gaming/client/cashier/TransferOption.h"
#include "gaming/client/cashier/UserPaymentOption.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/notification/NotificationResponseListener.h"

class QWidget;

namespace gaming::client {

class CashierHub;
class FlashTablePanel;
class PaymentType;
class User;
class WalletListener;
struct CashierFailure;

// The cashier movie's panel in the lobby window (panel id -2): the player
// deposits, withdraws, transfers to other players, keeps payment options,
// claims coupons, sees comp points, pending transactions and the transaction
// history, tops up play money and edits the personal details. Every action
// is a request to the credit service; the answers come back through
// processMessage and become movie texts, boxes, wallet changes and
// follow-up requests.
//
// It also owns the wallet (CashierWallet): the last real-money and play-money
// balances, told to the cashier movie and to every registered wallet listener.
//
// Movie commands run on the panel's worker, server answers on the
// dispatcher thread, boxes' answers and the window's calls on the UI thread.
class CashierFlashPanel : public FlashPanel, public NotificationResponseListener {
public:
    static constexpr int MOVIE_HEIGHT = 572;
    static constexpr int64_t ID = -2;
    static constexpr const char* HISTORY_DAYS = "30";
    static constexpr const char* USER_DETAILS_PREFIX = "system action requestSaveUserDetails ";

    // Builds the panel, loads its movie and its history grid and queues the
    // start-up texts (UI thread). A movie that cannot be loaded is told to the
    // player; the panel then exists without a working movie.
    static std::shared_ptr<CashierFlashPanel> create(FlashHub* parent, std::shared_ptr<CashierHub> hub,
                                                     FlashWindow* window, QWidget* container, QWidget* shell);

    CashierFlashPanel(FlashHub* parent, std::shared_ptr<CashierHub> hub, FlashWindow* window,
                      QWidget* container);
    ~CashierFlashPanel() override;

    // --- The panel as an extension and a movie panel.
    int64_t getId() const override { return ID; }
    int32_t getServerId() const override { return static_cast<int32_t>(ID); }
    std::string getName() const override { return "Cashier"; }
    int32_t getGameTypeId() const override { return 0; }  // the cashier is no game
    bool isRealMoney() const override { return true; }    // it handles the player's real money
    bool initDone() const override { return true; }       // ready once made: it waits for no game state
    void close() override {}                              // never closed alone: it ends with the lobby window
    void loadMovieAndTable(QWidget* shell);
    void init() override;
    void onTop(bool on) override;
    void onFocus() override;
    void resize(int width, int height) override;
    void dispose() override;
    void onSocketCommand(const std::string& command, const std::string& arg) override;
    // One movie text, on the panel's worker.
    void handleSocketCommand(const std::string& command, const std::string& arg);

    // --- Personal details.
    void updateUserDetails(const User& user);
    void disableUserDetails();
    void updateUser(const std::string& text);
    static std::string userDetailsText(const User& user);
    // "game state " + the command + its one argument, a server value that keeps what it holds but a
    // control character (MovieTexts::CASHIER_ARGUMENT): the nickname, a new option's or a pending
    // transaction's id.
    static std::string argumentText(std::string_view command, const std::optional<std::string>& value);
    // "system state stateCoupons " + the coupons' text as the server words it.
    static std::string couponsText(const std::string& status);
    // "game state stateInstantWithdrawalMax " option " " amount; a value holding a blank is refused.
    static std::string instantWithdrawalText(const std::optional<std::string>& option,
                                             const std::optional<std::string>& amount);

    // --- Wallet (any thread): the panel's wallet, which tells the balances to this movie.
    CashierWallet& getWallet() { return wallet; }
    const CashierWallet& getWallet() const { return wallet; }
    // The same calls on the panel, for the hub and the games that hold only the panel.
    void updateWalletBalance(const std::optional<std::string>& balance, bool real) {
        wallet.updateBalance(balance, real);
    }
    std::string getRealWalletBalance() const { return wallet.getRealBalance(); }
    std::string getPlayWalletBalance() const { return wallet.getPlayBalance(); }
    bool hasRealMoneyAvailable() const { return wallet.hasRealMoneyAvailable(); }
    void addWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) {
        wallet.addListener(listener, real);
    }
    void removeWalletUpdateListener(const std::shared_ptr<WalletListener>& listener, bool real) {
        wallet.removeListener(listener, real);
    }
    void updateGameBalanceMsg(const std::optional<std::string>& change,
                              const std::optional<std::string>& name, const std::optional<std::string>& id,
                              const std::optional<std::string>& balance, bool real) {
        wallet.updateGameBalance(change, name, id, balance, real);
    }

    // --- Credit requests.
    void requestHistory();
    void getCompPoints();
    void requestCoupons();
    // The deposit or withdrawal options (kind DEPOSIT or WITHDRAW); the hub asks for the deposit ones.
    void requestPaymentOptions(ArgumentCodeEnum kind);
    void requestDepositInfo();
    void requestTransferInfo();
    void requestUserPaymentOptions();
    void requestDepositPlayMoney();
    void requestTransactionsPending(ArgumentCodeEnum kind);
    void requestTransactionsPending();
    void requestCreatePaymentOption(const std::string& text);
    void requestDeletePaymentOption(const std::string& text);
    void requestDeposit(const std::string& text);
    void requestWithdraw(const std::string& text);
    void requestTransfer(const std::string& text);
    void requestInstantWithdraw(int64_t optionId);
    void requestSendEmail(int32_t mailId);
    void claimCoupon(const std::string& code);
    // Cancels the pending transaction of the history grid's selected row (UI thread).
    void requestCancelTransaction(const std::string& text);
    // After a credit notification: history, deposit options, payment options, pending.
    void refresh();

    // --- Credit answers (dispatcher thread).
    void processMessage(const std::shared_ptr<Message>& message) override;
    void realMoneyFieldsMissing();

    // --- Boxes' answers (UI thread).
    void buttonPressed(NotificationResponseListenerData& data) override;

    // --- Texts of the option lists; nothing while a list is unknown.
    void sendPaymentOptions(ArgumentCodeEnum kind);
    void sendTransferOptions();
    void sendUserPaymentOptions();
    static std::string paymentOptionsText(ArgumentCodeEnum kind,
                                          const std::vector<CasinoPaymentOption>& options);
    static std::string userPaymentOptionsText(const std::vector<UserPaymentOption>& options);

    // --- State, for the window and tests.
    std::shared_ptr<FlashTablePanel> getHistoryTable() const;
    bool isHistoryTabVisible() const { return historyTabVisible.load(); }
    bool isLoading() const { return loading.load(); }
    int32_t getCreditMessageId() const { return creditMessageID.load(); }
    // The address a movie "open" word opens; none when unset.
    std::optional<std::string> getPageAddress(const std::string& word) const;
    // The client property that holds the page address of a movie "open" word.
    static std::optional<std::string> pagePropertyOf(const std::string& word);
    // An address the credit service gave that may be opened: http or https only.
    static bool isWebAddress(const std::string& address);

protected:
    // The movie started over: its start texts, the details, the balances and its sound again.
    void movieStartedAgain() override;

private:
    // The two start texts: the movie's start and the player's nickname.
    void queueStartTexts();
    // Tells the movie whether it is in front: its sound, and the details it must ask for.
    void tellFront(bool on);
    // A movie command: the start of its text and what it does with the whole text.
    struct MovieCommand {
        const char* prefix;
        void (*run)(CashierFlashPanel&, const std::string&);
    };
    // In the order they are matched.
    static const std::vector<MovieCommand>& movieCommands();

    void sendCreditRequest(FunctionNameEnum function, std::vector<Argument> arguments);
    // Sends a request built from a movie text, or shows why it was refused.
    void sendOrRefuse(const CashierRequests::Request& request);
    // The language text with the cashier's placeholders filled in.
    std::string textOf(const std::string& key) const;
    void errorBox(const std::string& titleKey, const std::string& text,
                  const std::optional<std::string>& callBack, bool lobbyListener = false);
    void messageBox(const std::string& titleKey, const std::string& text,
                    const std::optional<std::string>& callBack);
    void handleFailure(const Message& message, FunctionNameEnum function);
    void showFailure(const CashierFailure& failure, const Message& message);
    void handleSuccess(const Message& message, FunctionNameEnum function);
    void hideHistory();
    // The deposit or withdrawal tab: the option lists from the last answers, or asked for when
    // none came yet, and the pending transaction of that kind.
    void showPaymentTab(ArgumentCodeEnum kind);
    // Whether an answer has been kept in `cached` (one of the members under stateLock).
    template <class T>
    bool isKnown(const std::shared_ptr<T>& cached) const {
        std::lock_guard g(stateLock);
        return cached != nullptr;
    }
    // The cached deposit or withdrawal options (kind DEPOSIT or WITHDRAW); under stateLock.
    std::shared_ptr<const std::vector<CasinoPaymentOption>>& paymentOptions(ArgumentCodeEnum kind) {
        return kind == ArgumentCodeEnum::DEPOSIT ? depositOptions : withdrawOptions;
    }
    void openLink(const std::string& arg);
    void followUp(FunctionNameEnum function);

    // Success handlers.
    void updateCompPoints(const Message& m);
    void requestHistoryResponse(const Message& m);
    void paymentOptionsResponse(const Message& m, ArgumentCodeEnum kind);
    void requestTransferInfoResponse(const Message& m);
    void requestUserPaymentOptionsResponse(const Message& m);
    void createPaymentOptionResponse(const Message& m);
    void requestDeletePaymentOptionResponse(const Message& m);
    void depositResponse(const Message& m);
    void requestWithdrawResponse(const Message& m, bool transfer);
    void requestCancelTransactionResponse(const Message& m);
    void requestDepositPlayMoneyResponse(const Message& m);
    void requestTransactionsPendingResponse(const Message& m);
    void requestGetInstantWithdrawResponse(const Message& m);
    void requestCouponsResponse(const Message& m);
    // The new real-money balance of a withdrawal, transfer or cancellation.
    void applyRealBalance(const std::optional<std::string>& balance, bool setUserBalance);

    const std::shared_ptr<CashierHub> hub;
    QWidget* const cashierContainer;
    std::atomic<int32_t> creditMessageID{0};
    std::atomic<bool> loading{true};
    std::atomic<bool> historyTabVisible{false};
    // The window has put the panel in front or behind at least once.
    std::atomic<bool> frontTold{false};

    // Guards the cached answers, the addresses and the history grid.
    mutable std::mutex stateLock;
    std::shared_ptr<const std::vector<CasinoPaymentOption>> depositOptions;
    std::shared_ptr<const std::vector<CasinoPaymentOption>> withdrawOptions;
    std::shared_ptr<const std::vector<UserPaymentOption>> userPaymentOptions;
    std::shared_ptr<TransferOption> transferOption;
    // The address the last successful deposit with each e-wallet returned, by payment type id.
    std::map<int32_t, std::optional<std::string>> eWalletAddresses;
    std::optional<std::string> transferVerification;
    std::map<std::string, std::optional<std::string>> pageAddresses;
    std::shared_ptr<FlashTablePanel> historyTable;
    // The personal details last shown, and whether they were locked after that.
    std::optional<std::string> userDetailsShown;
    bool userDetailsLocked = false;

    // Its movie texts go through the panel's queue.
    CashierWallet wallet{[this](const std::string& text) { addMessageToList(text); }};
};

}  // namespace gaming::client
