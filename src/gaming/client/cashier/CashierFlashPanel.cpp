/*
 * Runs the cashier screen, standing between a Flash movie, the credit service and the boxes shown
 * to the player. Movie commands are matched against a prefix table and become credit requests sent
 * through the hub; the answers come back through processMessage, which updates stored lists and
 * balances and queues texts for the movie. Refusals go through CashierFailureTable, and the OK of
 * a box returns through buttonPressed, which may open a web page. State shared between threads is
 * guarded by stateLock, which is held for short copies or swaps while texts are sent outside it.
 * Create the panel through create, and call dispose at the end.
 */
#include "gaming/client/cashier/CashierFlashPanel.h"

#include <QUrl>
#include <QWidget>
#include <cctype>
#include <cstring>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierCallbacks.h"
#include "gaming/client/cashier/CashierFailure.h"
#include "gaming/client/cashier/CashierFailureTable.h"
#include "gaming/client/cashier/CashierHub.h"
#include "gaming/client/cashier/CashierKeyData.h"
#include "gaming/client/cashier/CashierRequests.h"
#include "gaming/client/cashier/CashierTableUtils.h"
#include "gaming/client/cashier/EmailConstants.h"
#include "gaming/client/cashier/PaymentType.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashWindow.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using F = FunctionNameEnum;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;

std::string replace(const std::string& text, std::string_view target, const std::string& value) {
    return StringUtils::replaceAll(text, target, std::string_view(value));
}

const Argument* argumentOf(const Message& m, N name) {
    return FlashPanel::getArgument(m, name);
}

// None has two causes here: the argument is absent, or it is there without a value. Callers that
// must tell these apart use argumentOf.
std::optional<std::string> valueOf(const Message& m, N name) {
    const Argument* a = argumentOf(m, name);
    return a ? a->getValue1() : std::nullopt;
}

// The link words of the movie's "open" command and the client property of
// each page; most are "url.cashier." and the word with a capital first letter.
struct Link {
    const char* word;
    // Given where the usual form would not yield the right name: "solidpayGuide" would become
    // "url.cashier.SolidpayGuide", while the property is spelled "SolidPayGuide".
    const char* property;  // null: the usual form
};
// Words are compared exactly, including case. A new page whose property follows the usual form
// needs only its word and nullptr.
constexpr Link LINKS[] = {
    {"visitNetTellerWebsite", nullptr},
    {"netTellerTutorial", nullptr},
    {"netTellerGuide", nullptr},
    {"creditCardGuide", nullptr},
    {"creditCardUsage", nullptr},
    {"visitNetTellerWebsiteInstacash", nullptr},
    {"myCitadelSignup", nullptr},
    {"myCitadelGuide", nullptr},
    {"immediateDepositGuide", nullptr},
    {"immediateDepositPurchase", nullptr},
    {"citadelGuide", nullptr},
    {"instadebitGuide", nullptr},
    {"instadebitSignup", nullptr},
    {"moneyBookersGuide", nullptr},
    {"moneyBookersSignup", nullptr},
    {"nexumSignup", nullptr},
    {"nexumGuide", nullptr},
    {"aboutInstantWithdrawals", nullptr},
    {"aboutCompPoints", nullptr},
    {"compPointsFreeroll", nullptr},
    {"compPointsLedger", nullptr},
    {"compPointsStore", nullptr},
    {"contactCustomerSupport", nullptr},
    {"playerVerification", nullptr},
    {"viewCompleteHistory", nullptr},
    {"ecoCardGuide", nullptr},
    {"ecoCardSignup", nullptr},
    {"click2PaySignup", "url.cashier.click2PaySignup"},
    {"click2PayGuide", "url.cashier.click2PayGuide"},
    {"click2PayBonus", "url.cashier.click2PayBonus"},
    {"click2PayForgottenPan", "url.cashier.click2PayForgottenPan"},
    {"solidpayGuide", "url.cashier.SolidPayGuide"},
    {"solidpaySignup", "url.cashier.SolidPaySignup"},
    {"epassporteGuide", "url.cashier.ePassporteGuide"},
    {"epassporteSignup", "url.cashier.ePassporteSignup"},
    {"ewalletxpressGuide", "url.cashier.eWalletXpressGuide"},
    {"ewalletxpressSignup", "url.cashier.eWalletXpressSignup"},
    {"pindebitGuide", "url.cashier.pindebitGuide"},
    {"pindebitSignup", "url.cashier.pindebitSignup"},
    {"fonelinxGuide", "url.cashier.fonelinxGuide"},
    {"fonelinxSignup", "url.cashier.fonelinxSignup"},
    {"alliedGuide", "url.cashier.alliedWalletGuide"},
    {"alliedSignup", "url.cashier.alliedWalletSignup"},
    {"balticGuide", "url.cashier.balticBillGuide"},
    {"balticSignup", "url.cashier.balticBillSignup"},
    {"achSecurGuide", "url.cashier.achSecurGuide"},
    {"achSecurSignup", "url.cashier.achSecurSignup"},
};
constexpr const char* TRANSFER_VERIFICATION_PROPERTY = "url.cashier.TransferVerification";
// The space at the end belongs to the prefix: openLink cuts off exactly this length, so the word
// begins at the next character.
constexpr const char* OPEN_PREFIX = "system action open ";

// The e-wallets whose successful deposit returns a page to open, with the
// deposit box's text and callback word.
struct EWallet {
    // Points to a shared PaymentType object that the table does not own; its key is matched with
    // the type id of the deposit answer.
    const PaymentType* type;
    const char* textKey;
    const char* callBack;
};
const std::vector<EWallet>& eWallets() {
    using P = PaymentType;
    using CB = CashierCallbacks;
    // Built on the first call, which C++ guarantees to happen once even with several threads. A
    // wallet added here needs its callback word in CashierCallbacks::isEWalletWord as well, since
    // buttonPressed asks that first and only then searches this list.
    static const std::vector<EWallet> all{
        {&P::MONEY_BOOKERS, "00661", CB::DEPOSIT_MONEY_BOOKERS_SUBMITTED},
        {&P::ECO_CARD, "00813", CB::DEPOSIT_ECO_CARD_SUBMITTED},
        {&P::SOLIDPAY, "00815", CB::DEPOSIT_SOLID_PAY_SUBMITTED},
        {&P::EPASSPORTE, "00821", CB::DEPOSIT_EPASSPORTE_SUBMITTED},
        {&P::ALLIED_WALLET, "00858", CB::DEPOSIT_ALLIED_WALLET_SUBMITTED},
        {&P::USE_MY_WALLET, "00860", CB::DEPOSIT_USE_MY_WALLET_SUBMITTED},
        {&P::BALTIC_BILL, "00871", CB::DEPOSIT_BALTIC_BILL_SUBMITTED},
        {&P::ACH_SECUR, "00887", CB::DEPOSIT_ACH_SECUR_SUBMITTED},
    };
    return all;
}

// Carries work for the panel to another thread without keeping the panel alive. The pointer is to
// the base class and is cast without a check, so it must be given a CashierFlashPanel.
class CashierTask : public ClientRunnable {
public:
    CashierTask(std::weak_ptr<FlashPanel> panel, std::string name, std::function<void(CashierFlashPanel&)> fn)
        : ClientRunnable(std::move(name)), panel(std::move(panel)), fn(std::move(fn)) {}
    void run() override {
        // The locked pointer lives until fn returns, so the panel cannot be destroyed in the
        // middle of the work. If it is already gone, the task does nothing.
        if (auto p = std::static_pointer_cast<CashierFlashPanel>(panel.lock())) fn(*p);
    }

private:
    std::weak_ptr<FlashPanel> panel;
    std::function<void(CashierFlashPanel&)> fn;
};

// The history grid as defined, except that its last column (the reason) takes what the others
// leave of the grid's width: defined wider than the grid, it ran past the grid's right edge and
// its texts were cut there. The grid then widens it to its texts from the room the others spare.
std::shared_ptr<TableData> historyTableData() {
    auto data = TableDefinitions::getTableData(TableConstants::CASHIER_HISTORY_ID);
    // Without a definition or without columns there is nothing to adjust, and widths.back() below
    // needs at least one element.
    if (!data || data->getColumnWidths().empty()) return data;
    std::vector<int32_t> widths = data->getColumnWidths();
    int32_t others = 0;
    // Adds up all columns but the last. Writing i + 1 < size avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < widths.size(); ++i) others += widths[i];
    // The grid's frame takes a pixel or two on each side.
    constexpr int32_t FRAME_ROOM = 4;
    // With a grid 500 wide and columns of 100, 80 and 400, the others take 180, so 500 - 180 - 4
    // leaves 316 and the last column shrinks from 400 to 316.
    const int32_t left = data->getDefaultWidth() - others - FRAME_ROOM;
    // The definition is used unchanged when the other columns already fill the grid or when the
    // last one fits.
    if (left <= 0 || widths.back() <= left) return data;
    widths.back() = left;
    // Builds a new object with the one changed list, so that the definition returned by
    // TableDefinitions is not altered for its other users.
    return std::make_shared<TableData>(
        data->getId(), data->getDimensions(), data->getColumnNames(), std::move(widths),
        data->getColumnTypes(), data->getColumnAlignments(), data->getFilters(), data->getSortColumns(),
        data->getReverseSort(), data->getTooltipText(), data->getTableControl(), data->getValidGameTypes());
}

}  // namespace

// --- Construction and life.

std::shared_ptr<CashierFlashPanel> CashierFlashPanel::create(FlashHub* parent,
                                                             std::shared_ptr<CashierHub> hub,
                                                             FlashWindow* window, QWidget* container,
                                                             QWidget* shell) {
    // The shared pointer has to exist before the next step, because loadMovieAndTable calls
    // shared_from_this, which does not work inside the constructor.
    auto panel = std::make_shared<CashierFlashPanel>(parent, std::move(hub), window, container);
    panel->loadMovieAndTable(shell);
    // Comes after loading, so the start texts are queued once the player and the table have been
    // set up.
    panel->init();
    return panel;
}

CashierFlashPanel::CashierFlashPanel(FlashHub* parent, std::shared_ptr<CashierHub> hub, FlashWindow* window,
                                     QWidget* container)
    : FlashPanel(parent, window, 1, 0), hub(std::move(hub)), cashierContainer(container) {}

CashierFlashPanel::~CashierFlashPanel() = default;

// Creates the movie's player and the hidden history grid laid over it. Without a container neither
// is made, and a missing table definition leaves just the grid out; the rest of the panel copes
// with a null table.
void CashierFlashPanel::loadMovieAndTable(QWidget* shell) {
    if (cashierContainer) {
        if (createFlashPlayer(cashierContainer, FlashConstants::CASHIER_MOVIE, 0, 0,
                              FlashConstants::MOVIE_WIDTH, MOVIE_HEIGHT, 0)) {
            if (FlashPlayer* player = getFlashPlayer()) player->setEnabled(true);
        }
    }
    auto data = historyTableData();
    if (!data || !cashierContainer) return;
    auto table = std::make_shared<FlashTablePanel>(shared_from_this(), hub ? hub->getClient() : nullptr,
                                                   cashierContainer, data, shell);
    // The grid is scaled to the shell when there is one and to the movie's container otherwise.
    const QWidget* frame = shell ? shell : cashierContainer;
    table->resize(FlashConstants::MOVIE_WIDTH, FlashConstants::MOVIE_HEIGHT, frame->width(), frame->height());
    // The grid starts hidden and the flag below agrees with that; onTop uses the flag to decide
    // whether to show it.
    table->show(false);
    historyTabVisible = false;
    // The table is published last, when it is sized and hidden, so a thread calling
    // getHistoryTable gets null or a finished table.
    std::lock_guard g(stateLock);
    historyTable = std::move(table);
}

// These are the first texts a fresh movie needs, which is why both init and a restart of the movie
// send them.
void CashierFlashPanel::queueStartTexts() {
    addMessageToList("game state stateInit");
    std::shared_ptr<User> user = hub ? hub->getUser() : nullptr;
    addMessageToList(argumentText("nickname", user ? user->getNickName() : std::nullopt));
}

// A restarted movie has lost what it was told, so this replays it: the start texts, the last
// personal details, their lock, the wallet's texts and whether the window is in front.
void CashierFlashPanel::movieStartedAgain() {
    if (disposed) return;
    queueStartTexts();
    std::optional<std::string> details;
    bool locked = false;
    {
        // Both values are copied in one locked block so that they belong to the same moment; the
        // texts are queued after the lock is released.
        std::lock_guard g(stateLock);
        details = userDetailsShown;
        locked = userDetailsLocked;
    }
    if (details) addMessageToList(*details);
    // Sent after the details, in the order in which the movie first got them: updateUserDetails
    // clears the lock and disableUserDetails sets it later.
    if (locked) addMessageToList("game state disableUserDetails");
    for (const auto& text : wallet.heldTexts()) addMessageToList(text);
    // As the window last put it: in front, or behind with its sound off.
    if (frontTold) tellFront(isOnTop());
}

void CashierFlashPanel::tellFront(bool on) {
    frontTold = true;
    if (on) {
        // The "-1" turns the sound back on; the plain "mute" below turns it off.
        addMessageToList("game state mute -1");
        // Each time the panel comes to the front, a player whose details are not supplied yet is
        // sent to the details page.
        if (hub && !hub->userDetailsSupplied()) addMessageToList("game state stateGoToUserDetails");
    } else {
        addMessageToList("game state mute");
    }
}

// Looks up the page addresses once, so that opening a link later needs no property lookup.
void CashierFlashPanel::init() {
    queueStartTexts();
    // Filled in a local map and moved into place at the end, so the properties are read without
    // holding stateLock.
    std::map<std::string, std::optional<std::string>> pages;
    for (const Link& link : LINKS) {
        auto property = pagePropertyOf(link.word);
        pages[link.word] = property ? parent->getClientProperty(*property) : std::nullopt;
    }
    auto verification = parent->getClientProperty(TRANSFER_VERIFICATION_PROPERTY);
    std::lock_guard g(stateLock);
    pageAddresses = std::move(pages);
    transferVerification = std::move(verification);
}

// Maps a link word to its property name: "netTellerGuide" becomes "url.cashier.NetTellerGuide",
// and "click2PayGuide" takes the name given in the table. An unknown word gives none.
std::optional<std::string> CashierFlashPanel::pagePropertyOf(const std::string& word) {
    for (const Link& link : LINKS) {
        if (word != link.word) continue;
        if (link.property) return std::string(link.property);
        std::string property = std::string("url.cashier.") + link.word;
        const size_t first = std::strlen("url.cashier.");
        // The cast is needed because std::toupper is undefined for negative values, which a plain
        // char can hold.
        property[first] = static_cast<char>(std::toupper(static_cast<unsigned char>(property[first])));
        return property;
    }
    return std::nullopt;
}

std::optional<std::string> CashierFlashPanel::getPageAddress(const std::string& word) const {
    std::lock_guard g(stateLock);
    auto it = pageAddresses.find(word);
    // An unknown word and a known page without an address both come back as none.
    return it == pageAddresses.end() ? std::nullopt : it->second;
}

std::shared_ptr<FlashTablePanel> CashierFlashPanel::getHistoryTable() const {
    std::lock_guard g(stateLock);
    return historyTable;
}

void CashierFlashPanel::onTop(bool on) {
    setOnTop(on);
    auto table = getHistoryTable();
    // The grid shows only when the panel is in front and the history tab is the open one;
    // otherwise it would lie over another page of the movie.
    if (table) table->show(on && historyTabVisible.load());
    tellFront(on);
}

void CashierFlashPanel::onFocus() {
    if (!hub) return;
    // Tells the hub which extension and which panel now have the focus, so it has to run on each
    // focus change.
    hub->setCurrentExtension(ID);
    hub->setInFocusPanel(shared_from_this());
}

void CashierFlashPanel::resize(int width, int height) {
    if (auto table = getHistoryTable())
        table->resize(FlashConstants::MOVIE_WIDTH, FlashConstants::MOVIE_HEIGHT, width, height);
}

// Sets the flag first, so that commands, answers and button presses arriving from now on return at
// once. The table is taken out under the lock, after which getHistoryTable gives null.
void CashierFlashPanel::dispose() {
    disposed = true;
    std::shared_ptr<FlashTablePanel> table;
    {
        std::lock_guard g(stateLock);
        table = std::move(historyTable);
    }
    disposeFromAnyThread("Cashier dispose");
    if (table) {
        // The grid is disposed through the parent's asynchronous runner; the lambda's copy of the
        // pointer keeps it alive until then.
        parent->runAsAsync(ClientRunnable::make("Cashier dispose table", [table] { table->dispose(); }));
    }
}

// --- Movie commands.

void CashierFlashPanel::onSocketCommand(const std::string& command, const std::string& arg) {
    if (disposed) return;
    // Both strings are captured by value, because the caller's references may be gone when the
    // command runs.
    executeAs<CashierFlashPanel>("Cashier SocketCommand", [command, arg](CashierFlashPanel& p) {
        p.handleSocketCommand(command, arg);
    });
}

void CashierFlashPanel::hideHistory() {
    if (auto table = getHistoryTable()) table->show(false);
    historyTabVisible = false;
}

void CashierFlashPanel::handleSocketCommand(const std::string& command, const std::string& arg) {
    // Tested again because the panel may have been disposed between queuing the command and
    // running it.
    if (disposed) return;
    logFSCommand(command, arg);
    // The movie's acknowledgement of a text finishes the current message, so it must not run as a
    // command or reach sendNextMessage below.
    if (isCompleteText(arg)) {
        completeMessage();
        return;
    }
    if (command == "update") {
        try {
            // The first command whose text starts the movie's text runs: a longer command goes
            // before the shorter one it starts with ("requestDepositInfo" before "requestDeposit").
            for (const MovieCommand& c : movieCommands()) {
                // Matching is by prefix because the arguments follow in the same text; break keeps
                // a shorter prefix further down from running as well.
                if (arg.starts_with(c.prefix)) {
                    c.run(*this, arg);
                    break;
                }
            }
        } catch (const std::exception& e) {
            // The texts may hold secrets: only the failure is logged.
            LogMgr::writeToLog("Cashier command failed", e);
        }
    }
    // Reached after unknown and failed commands too, so that one bad command does not hold up the
    // queue of texts for the movie.
    sendNextMessage();
}

const std::vector<CashierFlashPanel::MovieCommand>& CashierFlashPanel::movieCommands() {
    using P = CashierFlashPanel;
    using T = const std::string&;
    // The order matters: the Info and Max forms of "requestWithdraw" stand before the plain one,
    // which would otherwise match them. Put a new command before any entry whose prefix it begins
    // with.
    static const std::vector<MovieCommand> commands{
        {"system action requestLeave",
         [](P& p, T) {
             // Hides the grid but leaves historyTabVisible as it is, so onTop can show it again
             // when the player returns to the history page. The hideHistory helper clears the flag
             // too.
             if (auto table = p.getHistoryTable()) table->show(false);
             if (p.hub) p.hub->showLobbyPanel();
         }},
        {"system action requestBalance", [](P& p, T) { p.hideHistory(); }},
        {"system action requestCompPoints",
         [](P& p, T) {
             p.hideHistory();
             p.getCompPoints();
         }},
        {"system action requestUserDetails",
         [](P& p, T) {
             p.hideHistory();
             if (p.hub) p.hub->getUserFromAuthServer();
         }},
        {"system action requestSaveUserDetails", [](P& p, T a) { p.updateUser(a); }},
        {"system action requestHistory",
         [](P& p, T) {
             if (auto table = p.getHistoryTable()) table->show(true);
             // The flag is set so that onTop brings the grid back after the window was behind; the
             // rows are then requested afresh.
             p.historyTabVisible = true;
             p.requestHistory();
         }},
        {"system action requestDepositInfo", [](P& p, T) { p.showPaymentTab(C::DEPOSIT); }},
        {"system action requestCreatePaymentOption", [](P& p, T a) { p.requestCreatePaymentOption(a); }},
        {"system action requestIncreasePlayMoney", [](P& p, T) { p.requestDepositPlayMoney(); }},
        {"system action requestDeposit", [](P& p, T a) { p.requestDeposit(a); }},
        {"system action requestWithdrawInfo", [](P& p, T) { p.showPaymentTab(C::WITHDRAW); }},
        {"system action requestTransferInfo",
         [](P& p, T) {
             p.hideHistory();
             // Options already held are sent to the movie at once; the server is asked only while
             // there are none.
             p.isKnown(p.transferOption) ? p.sendTransferOptions() : p.requestTransferInfo();
         }},
        {"system action requestWithdrawMax",
         [](P& p, T a) {
             auto rest = CashierRequests::restAfter(a, CashierRequests::WITHDRAW_MAX_PREFIX);
             // If the rest of the text is missing or is not a number, the command is dropped
             // without a request.
             auto id = rest ? NumberUtils::tryParseLong(*rest) : std::nullopt;
             if (id) p.requestInstantWithdraw(*id);
         }},
        {"system action requestWithdraw", [](P& p, T a) { p.requestWithdraw(a); }},
        {"system action requestDeletePaymentOption", [](P& p, T a) { p.requestDeletePaymentOption(a); }},
        {"system action requestCancelTransaction",
         [](P& p, T a) {
             std::weak_ptr<FlashPanel> weak = p.weak_from_this();
             // The cancellation is handed to the asynchronous runner with a weak pointer and its
             // own copy of the text, because both the command's argument and the panel may be gone
             // by the time it runs.
             p.parent->runAsAsync(std::make_shared<CashierTask>(
                 weak, "Cashier requestCancelTransaction",
                 [a = std::string(a)](CashierFlashPanel& q) { q.requestCancelTransaction(a); }));
         }},
        {"system action requestCoupons",
         [](P& p, T) {
             p.hideHistory();
             p.requestCoupons();
         }},
        {"system action submitCoupon",
         [](P& p, T a) {
             // A command without a code sends an empty code, leaving the refusal to the server.
             p.claimCoupon(CashierRequests::restAfter(a, CashierRequests::COUPON_PREFIX).value_or(""));
         }},
        {"system action requestplayerTransfer", [](P& p, T a) { p.requestTransfer(a); }},
        {OPEN_PREFIX, [](P& p, T a) { p.openLink(a); }},
        {"system action requestAlternatePaymentSolutions",
         [](P& p, T) { p.requestSendEmail(EmailConstants::ALTERNATIVE_DEPOSIT_OPTIONS); }},
    };
    return commands;
}

// Fills a deposit or withdrawal page: lists already held are sent at once and the others are
// requested. The pending transaction is asked for on every visit, since no copy of it is kept.
void CashierFlashPanel::showPaymentTab(ArgumentCodeEnum kind) {
    hideHistory();
    isKnown(paymentOptions(kind)) ? sendPaymentOptions(kind) : requestPaymentOptions(kind);
    isKnown(userPaymentOptions) ? sendUserPaymentOptions() : requestUserPaymentOptions();
    requestTransactionsPending(kind);
}

void CashierFlashPanel::openLink(const std::string& arg) {
    std::string word = arg.substr(std::strlen(OPEN_PREFIX));
    // Cuts at the first space: "system action open creditCardGuide 1" gives "creditCardGuide".
    // Without a space, find returns npos and substr keeps the whole word.
    word = word.substr(0, word.find(' '));
    auto address = getPageAddress(word);
    if (address && !address->empty()) parent->openURL(*address);
}

// --- Personal details.

std::string CashierFlashPanel::argumentText(std::string_view command,
                                            const std::optional<std::string>& value) {
    return MovieText(MovieTexts::CASHIER_ARGUMENT, command).value(value, "", MovieField::Place::REST);
}

std::string CashierFlashPanel::couponsText(const std::string& status) {
    return MovieText(MovieTexts::CASHIER_COUPONS).value(status, "", MovieField::Place::REST);
}

std::string CashierFlashPanel::instantWithdrawalText(const std::optional<std::string>& option,
                                                     const std::optional<std::string>& amount) {
    return MovieText(MovieTexts::CASHIER_WORDS, "stateInstantWithdrawalMax")
        .value(option, "", MovieField::Place::WORD)
        .value(amount, "", MovieField::Place::WORD);
}

std::string CashierFlashPanel::userDetailsText(const User& u) {
    // The order is a contract with the movie, and updateUser reads the same fourteen fields at the
    // same positions, from 0 for the gender to 13 for the date of birth. Reordering one side alone
    // would mix up the details.
    const std::optional<std::string> fields[] = {
        u.getGender(),      u.getTitle(),        u.getFirstName(),    u.getLastName(), u.getAddress(),
        u.getCity(),        u.getStateCode(),    u.getStateDesc(),    u.getCountry(),  u.getPostCode(),
        u.getPhoneNumber(), u.getPhoneNumber2(), u.getEmailAddress(), u.getDob()};
    // Only "|" parts the details: an address keeps its "," and "#"; a value that would add a
    // detail is refused and left empty, so that every later detail keeps its place.
    const MovieTextShape& shape = MovieTexts::CASHIER_USER_DETAILS;
    std::string text(shape.head);
    for (const auto& f : fields)
        text += MovieField::field(f, "", MovieField::Place::ENTRY, shape.separators) + "|";
    // The two flags follow the details as entries 15 and 16. With deposits allowed and no SSN
    // required the text ends in "|1|0", without a closing bar.
    text += u.isDepositAllowed() ? "1" : "0";
    text += "|";
    text += u.isSsnRequired() ? "1" : "0";
    return text;
}

void CashierFlashPanel::updateUserDetails(const User& user) {
    if (disposed) return;
    // Built before stateLock is taken, so the account's own lock and the panel's lock are not held
    // together.
    const std::string text = userDetailsText(user);
    {
        std::lock_guard g(stateLock);
        // Remembered so that movieStartedAgain can repeat the text. New details also release the
        // earlier lock, hence the reset of the flag.
        userDetailsShown = text;
        userDetailsLocked = false;
    }
    addMessageToList(text);
}

void CashierFlashPanel::disableUserDetails() {
    if (disposed) return;
    {
        std::lock_guard g(stateLock);
        // Remembered for a restart of the movie, like the details themselves.
        userDetailsLocked = true;
    }
    addMessageToList("game state disableUserDetails");
}

// Checks the details typed in the movie, stores them in the account record and hands that to the
// hub. Nothing is stored unless all the required fields are there.
void CashierFlashPanel::updateUser(const std::string& text) {
    auto fields = CashierRequests::fieldsAfter(text, USER_DETAILS_PREFIX);
    constexpr size_t DETAILS = 14;
    // The size is tested before any indexing, and the loop below stops as soon as complete is
    // false, so a missing or short list is not read.
    bool complete = fields && fields->size() >= DETAILS;
    for (size_t i = 0; complete && i < DETAILS; ++i)
        if (i != 7 && i != 11 && !(*fields)[i]) complete = false;
    if (!complete) {
        messageBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00019"), std::nullopt);
        return;
    }
    std::shared_ptr<User> user = hub ? hub->getUser() : nullptr;
    if (!user) return;
    const auto f = [&fields](size_t i) { return CashierRequests::field(*fields, i); };
    user->setGender(f(0));
    user->setTitle(f(1));
    user->setFirstName(f(2));
    user->setLastName(f(3));
    user->setAddress(f(4));
    user->setCity(f(5));
    user->setStateCode(f(6));
    // Only a state outside the list ("OT") has a description of its own.
    if ((*fields)[6] == "OT") user->setStateDesc(f(7));
    user->setCountry(f(8));
    user->setPostCode(f(9));
    user->setPhoneNumber(f(10));
    user->setPhoneNumber2(f(11));
    user->setEmailAddress(f(12));
    user->setDob(f(13));
    // Called after the last setter, so the hub receives the full set. The local record already
    // holds the new details at this point, before any answer from the server.
    hub->updateUser(*user);
}

// --- Requests.

void CashierFlashPanel::sendCreditRequest(FunctionNameEnum function, std::vector<Argument> arguments) {
    if (disposed) return;
    // Failures while building or sending are logged and go no further, so a command from the movie
    // does not fail because of them.
    try {
        auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::CREDIT, function);
        // The counter is raised before use, so successive requests carry different ids.
        m->setId(++creditMessageID);
        m->setSessionId(parent->getSessionId());
        m->getFunction()->getArgument() = std::move(arguments);
        // Without a hub the finished request is simply dropped.
        if (hub) hub->processCreditMessage(std::move(m));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void CashierFlashPanel::requestHistory() {
    sendCreditRequest(F::GET_TRANSACTION_HISTORY,
                      {CashierRequests::data(N::DAYS, std::string(HISTORY_DAYS))});
}
void CashierFlashPanel::getCompPoints() {
    sendCreditRequest(F::GET_COMP_POINTS, {});
}
void CashierFlashPanel::requestCoupons() {
    sendCreditRequest(F::GET_USER_COUPONS, {});
}
void CashierFlashPanel::requestDepositInfo() {
    requestPaymentOptions(C::DEPOSIT);
}
void CashierFlashPanel::requestPaymentOptions(ArgumentCodeEnum kind) {
    // DEPOSIT picks the deposit list; any other kind asks for the withdrawal list.
    sendCreditRequest(kind == C::DEPOSIT ? F::GET_DEPOSIT_OPTIONS : F::GET_WITHDRAW_OPTIONS, {});
}
void CashierFlashPanel::requestTransferInfo() {
    sendCreditRequest(F::GET_TRANSFER_OPTIONS, {});
}
void CashierFlashPanel::requestUserPaymentOptions() {
    sendCreditRequest(F::GET_USER_PAYMENT_OPTIONS, {});
}
void CashierFlashPanel::requestDepositPlayMoney() {
    sendCreditRequest(F::GET_PLAY_MONEY, {});
}
void CashierFlashPanel::requestTransactionsPending(ArgumentCodeEnum kind) {
    Argument option(N::PAYMENT_OPTION);
    // The kind travels as a code, not as a text value; the answer handler likewise reads a code
    // from PAYMENT_OPTION to choose which page to update.
    option.setCode1(kind);
    sendCreditRequest(F::HAS_PENDING_TRANSACTION, {option});
}
void CashierFlashPanel::requestTransactionsPending() {
    // Without a kind the question is not tied to one page; refresh uses this form.
    sendCreditRequest(F::HAS_PENDING_TRANSACTION, {});
}
void CashierFlashPanel::requestInstantWithdraw(int64_t optionId) {
    sendCreditRequest(F::GET_INSTANT_WITHDRAW,
                      {CashierRequests::data(N::OPTION_ID, std::to_string(optionId))});
}
void CashierFlashPanel::requestSendEmail(int32_t mailId) {
    sendCreditRequest(F::SEND_EMAIL, {CashierRequests::data(N::OPTION_ID, std::to_string(mailId))});
}
void CashierFlashPanel::claimCoupon(const std::string& code) {
    sendCreditRequest(F::CLAIM_COUPON, {CashierRequests::data(N::COUPON_CODE, code)});
}

// Sends four independent requests. Their answers are handled one by one as they arrive, so nothing
// may depend on their order.
void CashierFlashPanel::refresh() {
    requestHistory();
    requestDepositInfo();
    requestUserPaymentOptions();
    requestTransactionsPending();
}

// A request that could be built is sent; one with a refusal key shows that text and sends nothing.
// With neither, the command is ignored without a word.
void CashierFlashPanel::sendOrRefuse(const CashierRequests::Request& request) {
    if (request.function) {
        sendCreditRequest(*request.function, request.arguments);
    } else if (request.refusalKey) {
        errorBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text(*request.refusalKey), std::nullopt);
    }
}

void CashierFlashPanel::requestCreatePaymentOption(const std::string& text) {
    sendOrRefuse(CashierRequests::createPaymentOption(text));
}
void CashierFlashPanel::requestDeletePaymentOption(const std::string& text) {
    sendOrRefuse(CashierRequests::deletePaymentOption(text));
}
void CashierFlashPanel::requestDeposit(const std::string& text) {
    sendOrRefuse(CashierRequests::deposit(text));
}
void CashierFlashPanel::requestWithdraw(const std::string& text) {
    sendOrRefuse(CashierRequests::withdraw(text));
}
void CashierFlashPanel::requestTransfer(const std::string& text) {
    sendOrRefuse(CashierRequests::transfer(text));
}

// Cancels the row selected in the history grid; the text of the command is not used. The row's key
// holds three parts: transaction id, status and kind.
void CashierFlashPanel::requestCancelTransaction(const std::string&) {
    auto table = getHistoryTable();
    auto key = table ? table->getCurrentlySelectedItem() : nullptr;
    // Covers a missing grid, no selection and a row without a key with the same box.
    if (!key || key->getKey().empty()) {
        messageBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00360"), std::nullopt);
        return;
    }
    const StringUtils::PieceViews parts =
        StringUtils::splitViews(key->getKey(), CashierKeyData::ROW_KEY_DELIMITER);
    // All three parts must be there before any is dereferenced; a key of another shape gets its
    // own text.
    if (parts.size() != 3 || !parts[0] || !parts[1] || !parts[2]) {
        messageBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00361"), std::nullopt);
        return;
    }
    // Only a pending transaction is sent for cancelling. The status is compared without regard to
    // case, so "Pending" passes too.
    if (!StringUtils::equalsIgnoreCase(*parts[1], "pending")) {
        messageBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00355"), std::nullopt);
        return;
    }
    // A key with the parts "77", "pending" and "transfer" sends CANCEL_TRANSFER for transaction
    // 77; any other third part sends CANCEL_TRANSACTION.
    sendCreditRequest(*parts[2] == "transfer" ? F::CANCEL_TRANSFER : F::CANCEL_TRANSACTION,
                      {CashierRequests::data(N::TRANSACTION_ID, std::string(*parts[0]))});
}

// --- Boxes.

std::string CashierFlashPanel::textOf(const std::string& key) const {
    // Fills the placeholders common to all boxes. Those that depend on an answer, such as
    // "%amount%" or "%transaction_id%", are left for the caller to replace.
    std::string text = LanguageMgr::text(key);
    text = replace(text, "%new_line%", "\n");
    text = replace(text, "%casino_name%", Casino::getRoomName());
    return replace(text, "%support_email%", Casino::getSupportEmail());
}

void CashierFlashPanel::errorBox(const std::string& titleKey, const std::string& text,
                                 const std::optional<std::string>& callBack, bool lobbyListener) {
    // The panel itself answers by default, so the OK comes back to buttonPressed.
    NotificationResponseListener* listener = this;
    if (lobbyListener) {
        // The lobby window answers account problems; without it the hub does.
        listener = dynamic_cast<NotificationResponseListener*>(getWindow());
    }
    parent->displayError(getWindow(), titleKey, callBack.value_or(""), text, listener);
}

void CashierFlashPanel::messageBox(const std::string& titleKey, const std::string& text,
                                   const std::optional<std::string>& callBack) {
    // When the box cannot be shown the message is only logged, so the callback word behind it will
    // not arrive either.
    if (!parent->displayMessage(getWindow(), titleKey, text, callBack, false, this, false))
        LogMgr::writeToLog("Unable to find active window to display notification on");
}

void CashierFlashPanel::realMoneyFieldsMissing() {
    // On OK the callback word makes the movie go to the personal details page.
    messageBox("00365", textOf("00366"), std::string(CashierCallbacks::REAL_MONEY_FIELDS));
}

void CashierFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    const auto& button = data.getButton();
    // Acts on OK alone: closing the box in another way tells the movie nothing and opens no page.
    if (disposed || !callBack || !StringUtils::equalsIgnoreCase(button, "ok")) return;
    auto text = CashierCallbacks::movieTextFor(*callBack);
    // A word without a movie text belongs to another listener and is left alone.
    if (!text) return;
    addMessageToList(*text);
    std::optional<std::string> page;
    if (CashierCallbacks::isEWalletWord(*callBack)) {
        // The lock covers just the reading of the stored address; the browser is opened after it
        // is released.
        std::lock_guard g(stateLock);
        for (const EWallet& w : eWallets()) {
            if (*callBack != w.callBack) continue;
            // The address is stored per payment type by depositResponse, so this is the one from
            // the latest deposit with that wallet.
            auto it = eWalletAddresses.find(w.type->getKey());
            if (it != eWalletAddresses.end()) page = it->second;
        }
    } else if (*callBack == CashierCallbacks::TRANSFER_FAILED_NEED_VERIFICATION) {
        std::lock_guard g(stateLock);
        page = transferVerification;
    }
    if (!page || page->empty()) return;
    // The address comes from a server answer or a client property, so its form is checked before
    // it is passed to the system's browser.
    if (!isWebAddress(*page)) {
        LogMgr::writeToLog("Cashier page refused: not an http or https address");
        return;
    }
    openExternal(page);
}

bool CashierFlashPanel::isWebAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme is put into lower case before comparing. An address without a host, a file path
    // or another scheme such as ftp is refused.
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

// --- Answers.

void CashierFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    if (disposed || !message) return;
    try {
        const Argument* result = argumentOf(*message, N::RESULT);
        auto function = message->getFunctionName();
        // An answer without a result or a function name cannot be assigned to anything and is
        // ignored.
        if (!result || !function) return;
        // Anything other than SUCCESS counts as a failure, including a result argument without a
        // code.
        if (result->getCode1() == C::SUCCESS) {
            handleSuccess(*message, *function);
        } else {
            handleFailure(*message, *function);
        }
    } catch (const std::exception& e) {
        // An answer the cashier cannot read must not stop the dispatcher.
        LogMgr::writeToLog(e);
    }
}

void CashierFlashPanel::handleFailure(const Message& m, FunctionNameEnum function) {
    const Argument* reason = argumentOf(m, N::REASON);
    const CashierFailure failure =
        CashierFailureTable::lookup(function, reason ? reason->getCode1() : std::nullopt);
    switch (failure.action) {
        case CashierFailure::Action::NOTHING:
            return;
        case CashierFailure::Action::REAL_MONEY_FIELDS_MISSING:
            // The exchange reads and clears the flag in one step. While loading is true the first
            // such refusal clears it and shows nothing; the next finds false and prompts the
            // player.
            if (!loading.exchange(false)) realMoneyFieldsMissing();
            return;
        case CashierFailure::Action::BOX:
            showFailure(failure, m);
            return;
    }
}

void CashierFlashPanel::showFailure(const CashierFailure& failure, const Message& m) {
    // The movie text is queued first, then the box is shown, and the follow-up requests are sent
    // last.
    if (failure.movieText) addMessageToList(*failure.movieText);
    std::string text = textOf(failure.textKey);
    if (failure.amount) {
        // Zero is the value shown when the answer has no amount or when it cannot be parsed.
        Decimal amount = CurrencyUtils::ZERO;
        try {
            if (auto v = valueOf(m, N::AMOUNT)) amount = CurrencyUtils::create(*v);
        } catch (const std::exception&) {
            // An amount that is no number is shown as zero.
        }
        // Done after textOf, which leaves "%amount%" untouched.
        text = replace(text, "%amount%", "$" + amount.toString());
    }
    if (failure.error) {
        errorBox(failure.titleKey, text, failure.callBack, failure.lobbyListener);
    } else {
        messageBox(failure.titleKey, text, failure.callBack);
    }
    for (FunctionNameEnum f : failure.then) followUp(f);
}

// Translates the functions listed in a CashierFailure into the panel's own request methods. A
// function added to a table's list needs a case here, or it is silently skipped.
void CashierFlashPanel::followUp(FunctionNameEnum f) {
    switch (f) {
        case F::GET_DEPOSIT_OPTIONS:
            requestDepositInfo();
            break;
        case F::GET_WITHDRAW_OPTIONS:
            requestPaymentOptions(C::WITHDRAW);
            break;
        case F::GET_TRANSFER_OPTIONS:
            requestTransferInfo();
            break;
        case F::GET_USER_PAYMENT_OPTIONS:
            requestUserPaymentOptions();
            break;
        default:
            break;
    }
}

void CashierFlashPanel::handleSuccess(const Message& m, FunctionNameEnum function) {
    switch (function) {
        case F::GET_COMP_POINTS:
            updateCompPoints(m);
            break;
        case F::GET_TRANSACTION_HISTORY:
            requestHistoryResponse(m);
            break;
        case F::GET_DEPOSIT_OPTIONS:
            paymentOptionsResponse(m, C::DEPOSIT);
            break;
        case F::GET_WITHDRAW_OPTIONS:
            paymentOptionsResponse(m, C::WITHDRAW);
            break;
        case F::GET_TRANSFER_OPTIONS:
            requestTransferInfoResponse(m);
            break;
        case F::GET_USER_PAYMENT_OPTIONS:
            requestUserPaymentOptionsResponse(m);
            break;
        case F::CREATE_USER_PAYMENT_OPTION:
            createPaymentOptionResponse(m);
            break;
        case F::DELETE_USER_PAYMENT_OPTION:
            requestDeletePaymentOptionResponse(m);
            break;
        case F::DEPOSIT:
            depositResponse(m);
            break;
        case F::WITHDRAW:
            // Withdrawals and transfers have the same form of answer and share one handler; the
            // flag selects the texts and callback words.
            requestWithdrawResponse(m, false);
            break;
        case F::TRANSFER:
            requestWithdrawResponse(m, true);
            break;
        case F::CANCEL_TRANSACTION:
        case F::CANCEL_TRANSFER:
            requestCancelTransactionResponse(m);
            break;
        case F::GET_PLAY_MONEY:
            requestDepositPlayMoneyResponse(m);
            break;
        case F::HAS_PENDING_TRANSACTION:
            requestTransactionsPendingResponse(m);
            break;
        case F::GET_INSTANT_WITHDRAW:
            requestGetInstantWithdrawResponse(m);
            break;
        case F::GET_USER_COUPONS:
            requestCouponsResponse(m);
            break;
        case F::CLAIM_COUPON:
            messageBox("00358", textOf("00359"), std::string(CashierCallbacks::CLAIM_COUPON));
            break;
        case F::SEND_EMAIL:
            messageBox("00831", textOf("00832"), std::nullopt);
            break;
        default:
            break;
    }
}

void CashierFlashPanel::updateCompPoints(const Message& m) {
    const Argument* left = argumentOf(m, N::COMP_POINTS_LEFT);
    const Argument* earned = argumentOf(m, N::COMP_POINTS_EARNED);
    // Both figures are needed for the text, so if one is missing an error box is shown and the
    // movie keeps its old values.
    if (!left || !earned) {
        errorBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00357"), std::nullopt);
        return;
    }
    auto whole = [](const Argument* a) {
        // Drops the fraction instead of rounding: 125.75 points are shown as 125. If create throws
        // on a value that is no number, processMessage logs it.
        return CurrencyUtils::create(a->getValue1().value_or("")).integerPart().toString();
    };
    // The movie expects the earned points before those left, the reverse of the order in which
    // they are read above.
    addMessageToList(
        MovieText(MovieTexts::CASHIER_ENTRIES, "stateUpdateCompPoints").own(whole(earned)).own(whole(left)));
}

void CashierFlashPanel::requestHistoryResponse(const Message& m) {
    // The parsed rows are shared as const, so the grid can hold them without anyone changing them.
    auto rows = std::make_shared<const std::vector<TableRow>>(
        CashierTableUtils::parseCashierHistoryListing(valueOf(m, N::HISTORY)));
    if (auto table = getHistoryTable()) table->repopulate(rows);
}

void CashierFlashPanel::paymentOptionsResponse(const Message& m, ArgumentCodeEnum kind) {
    const int32_t type =
        kind == C::DEPOSIT ? CasinoPaymentOption::DEPOSIT_OPTION : CasinoPaymentOption::WITHDRAW_OPTION;
    // A new list is built for each answer and swapped in under the lock. A thread that still holds
    // the old pointer goes on reading a complete old list.
    auto list = std::make_shared<std::vector<CasinoPaymentOption>>();
    for (const Argument& a : getArguments(m, N::PAYMENT_OPTION))
        list->push_back(CasinoPaymentOption::fromArgument(a, type));
    {
        std::lock_guard g(stateLock);
        paymentOptions(kind) = std::move(list);
    }
    // Called outside the block because sendPaymentOptions takes stateLock itself.
    sendPaymentOptions(kind);
}

void CashierFlashPanel::requestTransferInfoResponse(const Message& m) {
    {
        std::lock_guard g(stateLock);
        // The object is created by the first answer and updated in place later. It changes under
        // the lock, so sendTransferOptions copies its values under the same lock.
        if (!transferOption) transferOption = std::make_shared<TransferOption>();
        if (const Argument* a = argumentOf(m, N::TRANSFER_OPTION)) transferOption->update(*a);
    }
    sendTransferOptions();
}

void CashierFlashPanel::requestUserPaymentOptionsResponse(const Message& m) {
    auto list = std::make_shared<std::vector<UserPaymentOption>>();
    for (const Argument& a : getArguments(m, N::PAYMENT_OPTION))
        list->push_back(UserPaymentOption::fromArgument(a));
    {
        std::lock_guard g(stateLock);
        // Replaced as a whole, as with the payment options, so a deleted option disappears with
        // the next answer.
        userPaymentOptions = std::move(list);
    }
    sendUserPaymentOptions();
}

void CashierFlashPanel::createPaymentOptionResponse(const Message& m) {
    // The new option's id is passed to the movie; an answer without one is reported as an error
    // although the request succeeded.
    if (const Argument* id = argumentOf(m, N::OPTION_ID)) {
        addMessageToList(argumentText("stateNewPaymentOption", id->getValue1()));
    } else {
        errorBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00357"), std::nullopt);
    }
}

void CashierFlashPanel::requestDeletePaymentOptionResponse(const Message&) {
    addMessageToList("game state stateDeletedPaymentOption");
    // The stored list still holds the deleted option, so a new one is requested.
    requestUserPaymentOptions();
}

// Handles an accepted deposit: tells the movie the pending transaction and shows a box. For an
// e-wallet it also stores the address that is opened when the player presses OK.
void CashierFlashPanel::depositResponse(const Message& m) {
    std::optional<std::string> transactionId, typeId, url;
    bool haveTransaction = false;
    if (const Function* f = m.getFunction()) {
        for (const Argument& a : f->getArgument()) {
            if (a.getName() == N::TRANSACTION_ID) {
                transactionId = a.getValue1();
                // Kept apart from the id because the argument may be present without a value; that
                // still counts as a transaction, with an empty id in the box.
                haveTransaction = true;
            } else if (a.getName() == N::PAYMENT_TYPE_ID) {
                typeId = a.getValue1();
            } else if (a.getName() == N::URL) {
                url = a.getValue1();
            }
        }
    }
    if (!haveTransaction) {
        messageBox(CashierFailureTable::FAILURE_TITLE, textOf("00357"),
                   std::string(CashierCallbacks::DEPOSIT_FAILED));
        return;
    }
    const std::string id = transactionId.value_or("");
    addMessageToList(argumentText("stateDepositPending", transactionId));
    // A missing or unreadable type gives none, which matches no wallet and ends in the ordinary
    // box below.
    const auto type = typeId ? NumberUtils::tryParseInt(*typeId) : std::nullopt;
    for (const EWallet& w : eWallets()) {
        if (!type || *type != w.type->getKey()) continue;
        {
            std::lock_guard g(stateLock);
            // Stored before the box is shown, because buttonPressed looks it up on OK. An answer
            // without an address overwrites an earlier one with none, so no stale page opens.
            eWalletAddresses[w.type->getKey()] = url;
        }
        messageBox("00369", replace(textOf(w.textKey), "%transaction_id%", id), std::string(w.callBack));
        return;
    }
    messageBox("00369", replace(textOf("00370"), "%transaction_id%", id),
               std::string(CashierCallbacks::DEPOSIT_SUBMITTED));
}

void CashierFlashPanel::applyRealBalance(const std::optional<std::string>& balance, bool setUserBalance) {
    const auto amount = CashierWallet::amountOf(balance, true);
    // Without a usable amount the account, the extensions and the wallet all keep the balances
    // they had.
    if (!amount) return;
    // The flag tells whether the account record is written too; the extensions and the wallet are
    // updated either way.
    if (setUserBalance && hub) {
        if (auto user = hub->getUser()) user->setRealBalance(*amount);
    }
    if (hub) hub->updateExtensionBalance(*amount, true);
    updateWalletBalance(amount->toString(), true);
}

void CashierFlashPanel::requestWithdrawResponse(const Message& m, bool transfer) {
    const Argument* id = argumentOf(m, N::TRANSACTION_ID);
    // The answer needs a transaction id to count as accepted. Without one the box carries the
    // failure word, so OK tells the movie that the request failed.
    if (!id) {
        messageBox(
            CashierFailureTable::FAILURE_TITLE, textOf("00357"),
            std::string(transfer ? CashierCallbacks::TRANSFER_FAILED : CashierCallbacks::WITHDRAW_FAILED));
        return;
    }
    // The balance is updated before the box appears, so the player sees the new amount behind it.
    applyRealBalance(valueOf(m, N::BALANCE), true);
    std::string text;
    if (transfer) {
        // For a transfer the mere presence of LIMIT_EXCEEDED selects the other text; its value is
        // not read.
        text = textOf(argumentOf(m, N::LIMIT_EXCEEDED) ? "00825" : "00752");
    } else {
        text = textOf("00364");
    }
    text = replace(text, "%transaction_id%", id->getValue1().value_or(""));
    messageBox(
        transfer ? "00751" : "00363", text,
        std::string(transfer ? CashierCallbacks::TRANSFER_SUBMITTED : CashierCallbacks::WITHDRAW_SUBMITTED));
}

void CashierFlashPanel::requestCancelTransactionResponse(const Message& m) {
    const Argument* balance = argumentOf(m, N::BALANCE);
    if (!balance) {
        errorBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00357"), std::nullopt);
        return;
    }
    // Passing false leaves the account record's balance as it is and updates just the extensions
    // and the wallet.
    applyRealBalance(balance->getValue1(), false);
    // Reloads the grid, whose rows still show the transaction as pending.
    requestHistory();
    messageBox(CashierFailureTable::MESSAGE_TITLE, textOf("00362"), std::nullopt);
}

void CashierFlashPanel::requestDepositPlayMoneyResponse(const Message& m) {
    const Argument* amount = argumentOf(m, N::AMOUNT);
    const Argument* balance = argumentOf(m, N::BALANCE);
    if (!amount || !balance) {
        errorBox(CashierFailureTable::ERROR_TITLE, LanguageMgr::text("00368"), std::nullopt);
        return;
    }
    // The wallet takes the balance as text, while the hub needs a number; that is why only the
    // second step can fail on a bad value.
    updateWalletBalance(balance->getValue1(), false);
    try {
        if (hub) hub->updateExtensionBalance(CurrencyUtils::create(balance->getValue1().value_or("")), false);
    } catch (const std::exception&) {
        LogMgr::writeToLog("Play balance is invalid : " + balance->getValue1().value_or("null"));
    }
    addMessageToList("game state stateDepositedPlayMoney");
    std::string text = replace(textOf("00367"), "%amount%", amount->getValue1().value_or(""));
    text = replace(text, "%balance%", balance->getValue1().value_or(""));
    messageBox(CashierFailureTable::MESSAGE_TITLE, text, std::nullopt);
}

void CashierFlashPanel::requestTransactionsPendingResponse(const Message& m) {
    const Argument* pending = argumentOf(m, N::TRANSACTION_PENDING);
    const Argument* option = argumentOf(m, N::PAYMENT_OPTION);
    // Clears the pending transaction on both pages, with "-1" standing for no transaction.
    auto none = [this] {
        addMessageToList("game state stateDepositPending -1");
        addMessageToList("game state stateWithdrawPending -1");
    };
    if (!pending || !option) {
        none();
        return;
    }
    std::string state;
    if (option->getCode1() == C::DEPOSIT) {
        state = "stateDepositPending";
    } else if (option->getCode1() == C::WITHDRAW) {
        state = "stateWithdrawPending";
    } else {
        // A code that is neither kind matches no page, so the movie is told nothing.
        return;
    }
    // A negative answer clears both pages, not just the one that was asked about.
    if (pending->getCode1() != C::TRUE) {
        none();
        return;
    }
    const Argument* id = argumentOf(m, N::TRANSACTION_ID);
    // With a pending deposit of id 42 the movie gets stateDepositPending and 42; an answer without
    // the id argument sends "-1" instead.
    addMessageToList(argumentText(state, id ? id->getValue1() : std::string("-1")));
}

void CashierFlashPanel::requestGetInstantWithdrawResponse(const Message& m) {
    const Argument* option = argumentOf(m, N::OPTION_ID);
    const Argument* amount = argumentOf(m, N::AMOUNT);
    // An incomplete answer is dropped without a box, so the movie keeps what it showed before.
    if (!option || !amount) return;
    addMessageToList(instantWithdrawalText(option->getValue1(), amount->getValue1()));
}

void CashierFlashPanel::requestCouponsResponse(const Message& m) {
    auto status = valueOf(m, N::STATUS);
    // A missing status and an empty one both fall back to the standard text "00726".
    addMessageToList(couponsText(status && !status->empty() ? *status : LanguageMgr::text("00726")));
}

// --- Option lists.

std::string CashierFlashPanel::paymentOptionsText(ArgumentCodeEnum kind,
                                                  const std::vector<CasinoPaymentOption>& options) {
    // Only a deposit option tells the wire transfer's description.
    const bool deposit = kind == C::DEPOSIT;
    MovieText text(MovieTexts::CASHIER_SYSTEM_ENTRIES,
                   deposit ? "stateDepositOptions" : "stateWithdrawOptions");
    // The count goes first, followed by the options' entries; two withdrawal options give the
    // number 2 and six entries.
    text.number(static_cast<int64_t>(options.size()));
    if (options.empty()) text.own("");  // the bar after the count stays
    for (const auto& o : options) {
        // A missing id or limit is written as the word "null", which keeps the later entries in
        // place.
        text.value(o.getPaymentTypeId(), "null", MovieField::Place::ENTRY)
            .value(o.getMinTransaction(), "null", MovieField::Place::ENTRY)
            .value(o.getMaxTransaction(), "null", MovieField::Place::ENTRY);
        if (deposit) text.value(o.getWireTransferDesc(), "", MovieField::Place::ENTRY);
    }
    return std::move(text).str();
}

// Each option takes fifteen entries: its id, its type and the thirteen fields below. Missing
// fields are written empty instead of being left out, because the movie goes by position.
std::string CashierFlashPanel::userPaymentOptionsText(const std::vector<UserPaymentOption>& options) {
    MovieText text(MovieTexts::CASHIER_ENTRIES, "statePaymentOptions");
    text.number(static_cast<int64_t>(options.size()));
    for (const auto& o : options) {
        // The order of this array is the order in which the movie reads the fields; a new field
        // changes the size of every record.
        const std::optional<std::string> fields[] = {o.getAccountId(),
                                                     o.getBankAccountId(),
                                                     o.getWireTransferName(),
                                                     o.getWireTransferDesc(),
                                                     o.getCreditCardNumber(),
                                                     o.getCreditCardExpiryMonth(),
                                                     o.getCreditCardExpiryYear(),
                                                     o.getTransitNumber(),
                                                     o.getAccountNumber(),
                                                     o.getEmailAddress(),
                                                     o.getCardNumber(),
                                                     o.getUsername(),
                                                     o.getEwalletxpressUsername()};
        // An option of a type the client does not know goes with an empty type.
        text.value(o.getPaymentOptionId(), "null", MovieField::Place::ENTRY)
            .own(o.getPaymentType() ? std::to_string(o.getPaymentType()->getKey()) : std::string());
        for (const auto& f : fields) text.value(f, "", MovieField::Place::ENTRY);
    }
    return std::move(text).str();
}

void CashierFlashPanel::sendPaymentOptions(ArgumentCodeEnum kind) {
    std::shared_ptr<const std::vector<CasinoPaymentOption>> list;
    {
        std::lock_guard g(stateLock);
        // Copies just the pointer under the lock. The text is built afterwards from a list that is
        // replaced, not changed, by later answers.
        list = paymentOptions(kind);
    }
    // A null list means that no answer has come yet, so nothing is sent; an empty list is sent
    // with a count of zero.
    if (list) addMessageToList(paymentOptionsText(kind, *list));
}

void CashierFlashPanel::sendTransferOptions() {
    std::optional<std::string> min, max;
    {
        std::lock_guard g(stateLock);
        if (!transferOption) return;
        // Copied as values and not by pointer, because requestTransferInfoResponse changes this
        // object in place.
        min = transferOption->getMinTransfer();
        max = transferOption->getMaxTransfer();
    }
    addMessageToList(MovieText(MovieTexts::CASHIER_SYSTEM_ENTRIES, "stateTransferOptions")
                         .value(min, "", MovieField::Place::ENTRY)
                         .value(max, "", MovieField::Place::ENTRY));
}

void CashierFlashPanel::sendUserPaymentOptions() {
    std::shared_ptr<const std::vector<UserPaymentOption>> list;
    {
        std::lock_guard g(stateLock);
        list = userPaymentOptions;
    }
    // As with the payment options, nothing is sent before the first answer, while an empty list
    // does reach the movie and clears its page.
    if (list) addMessageToList(userPaymentOptionsText(*list));
}

}  // namespace gaming::client
