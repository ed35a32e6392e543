#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"

#include <QWidget>
#include <algorithm>
#include <cctype>
#include <iostream>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using Text = std::optional<std::string>;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsWith(const std::string& s, std::string_view p) {
    return s.compare(0, p.size(), p) == 0;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string codeText(std::optional<C> c) {
    return c ? std::string(getValue(*c)) : std::string();
}

std::string functionText(const Message& m) {
    const auto f = m.getFunctionName();
    return f ? std::string(getValue(*f)) : std::string();
}

// An amount from the movie with two fraction digits, cut toward zero; none when absent or unreadable.
std::optional<Decimal> amountOf(const Text& text) {
    if (!text) return std::nullopt;
    try {
        return CurrencyUtils::create(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

class BlackjackTask : public FlashPanelRunnable {
public:
    BlackjackTask(const std::shared_ptr<FlashPanel>& panel, std::string name,
                  std::function<void(BlackjackFlashPanel&)> fn)
        : FlashPanelRunnable(panel, std::move(name)), fn(std::move(fn)) {}
    void run() override {
        if (auto p = std::static_pointer_cast<BlackjackFlashPanel>(flashPanel.lock())) fn(*p);
    }

private:
    std::function<void(BlackjackFlashPanel&)> fn;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction

BlackjackFlashPanel::BlackjackFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window,
                                         int64_t instanceID, int32_t serverID, const GameType* gameType,
                                         int windowMode, int layoutMode)
    : FlashPanel(hub, window, windowMode, layoutMode),
      client(client),
      instanceID(instanceID),
      serverID(serverID),
      gameType(gameType),
      name(gameType ? gameType->getGameTypeName() : std::string()) {
    round.setName(name);
    if (client) {
        client->incrementGameCount();
        gameCountSet = true;
    }
}

BlackjackFlashPanel::~BlackjackFlashPanel() {
    // A panel dropped without dispose still gives its count back.
    if (gameCountSet.exchange(false) && client) client->decrementGameCount();
}

int32_t BlackjackFlashPanel::getGameTypeId() const {
    if (!gameType) return -1;
    return isRealMoney() ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId();
}

bool BlackjackFlashPanel::isGroupMember(int32_t typeId) const {
    return typeId == GameType::BLACKJACK.getRealMoneyGameTypeId() ||
           typeId == GameType::BLACKJACK.getPlayMoneyGameTypeId();
}

std::optional<ArgumentCodeEnum> BlackjackFlashPanel::getCurrentStateCode() const {
    std::lock_guard g(roundLock);
    return round.getCurrentStateCode();
}

bool BlackjackFlashPanel::isAlreadyBoughtIn() const {
    std::lock_guard g(roundLock);
    return round.isAlreadyBoughtIn();
}

std::optional<std::string> BlackjackFlashPanel::getInitialBet() const {
    std::lock_guard g(roundLock);
    return round.getInitialBet();
}

void BlackjackFlashPanel::queueAll(const std::vector<std::string>& texts) {
    for (const auto& t : texts) addMessageToList(t);
}

// ---------------------------------------------------------------------------------------------
// Server messages

void BlackjackFlashPanel::processMessage(const std::shared_ptr<Message>& mp) {
    if (!mp || gameShutdown) return;
    const Message& m = *mp;
    try {
        const auto f = m.getFunctionName();
        switch (f.value_or(F::NOTIFY)) {
            case F::CONNECTION_CHECK:
                return send(BlackjackRequests::connectionCheck(header()));
            case F::MOVE_GAME_NOTIFY:
                return handleMoveGameNotify(mp);
            case F::MOVE_GAME_SUCCESS:
                return handleMoveGameSuccess(mp);
            case F::GAME_INSTANCE_SHUTDOWN:
                return processGameShutdown(m, name, this, false, false);
            default:
                break;
        }
        const Argument* result = getArgument(m, N::RESULT);
        if (m.getType() == MessageTypeEnum::RESPONSE) {
            if (f == F::LEAVE_GAME) {
                if (!gameShutdown.exchange(true)) {
                    if (auto games = GameProcessor::getInstance())
                        games->leaveGame(shared_from_this(), instanceID, isRealMoney());
                }
                return;
            }
            // An answer without a result says nothing the table can act on.
            if (!result) {
                LogMgr::writeToLog("Blackjack answer without a result: " + functionText(m));
                return;
            }
            if (result->getCode1() == C::SUCCESS) return processStatus(m, false);
            return processGameResponse(m);
        }
        if (m.getType() == MessageTypeEnum::NOTIFY && f == F::LEAVE_GAME)
            return showRemovedForInactivityNotification(name, shared_from_this());
        if (m.getType() == MessageTypeEnum::NOTIFY && result && result->getCode1() != C::SUCCESS)
            return processGameResponse(m);
        if (LogMgr::getShowMessages()) {
            const auto& s = m.getService();
            const auto& t = m.getType();
            std::cout << "Unhandled message received : " << (s ? std::string(getValue(*s)) : "null") << "/"
                      << (t ? std::string(getValue(*t)) : "null") << "/" << functionText(m) << std::endl;
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void BlackjackFlashPanel::processStatus(const Message& m, bool initial) {
    if (const Argument* real = getArgument(m, N::REAL_MONEY)) realMoney = real->getCode1() == C::TRUE;
    if (!initDone_) {
        startInit(std::make_shared<Message>(m));
        return;
    }
    BlackjackRound::Outcome out;
    Text gameName;
    {
        std::lock_guard g(roundLock);
        out = round.applyStatus(m, initial);
        gameName = round.getGameName();
    }
    if (initial) sendStateInit();
    if (out.balance && gameName) tellCashierBalance(out.balance);
    if (out.refreshUser) refreshUser();
    queueAll(out.commands);
}

void BlackjackFlashPanel::processGameResponse(const Message& m) {
    const Argument* reasonArg = getArgument(m, N::REASON);
    const std::optional<C> reason = reasonArg ? reasonArg->getCode1() : std::nullopt;
    const std::string function = functionText(m);
    const auto f = m.getFunctionName();
    if (m.getType() == MessageTypeEnum::NOTIFY) {
        box(LanguageMgr::text("00313"));
        const Argument* result = getArgument(m, N::RESULT);
        queue(BlackjackRound::getGameErrorMsg(
            function, reasonArg ? codeText(reason) : codeText(result ? result->getCode1() : std::nullopt)));
        return;
    }
    if (!reasonArg) {
        const Argument* result = getArgument(m, N::RESULT);
        box(LanguageMgr::text("00313"));
        queue(
            BlackjackRound::getGameErrorMsg(function, codeText(result ? result->getCode1() : std::nullopt)));
        clearJoining();
        return;
    }
    if (f == F::JOIN_GAME) {
        if (reason == C::ALREADY_WATCHING || reason == C::ALREADY_PLAYING) {
            if (auto games = GameProcessor::getInstance())
                games->sendUpdatePlayer(instanceID, getServerId(), true, getCurrentStateCode());
            return;
        }
        if (reason == C::SHUTDOWN || reason == C::GAME_NOT_EXIST || reason == C::INCORRECT_PASSWORD ||
            reason == C::PASSWORD_INCORRECT || reason == C::GAME_TYPE_RESTRICTION)
            disposeEvent();
        box(GameMessageUtils::formatJoinGameResponse(reason.value_or(C::FAILED)));
        queue(BlackjackRound::getGameErrorMsg(function));
        clearJoining();
        return;
    }
    if (f == F::UPDATE_PLAYER) {
        if (reason == C::CLIENT_NOT_JOINED) {
            joinGame(std::nullopt, std::nullopt);
        } else if (reason == C::SHUTDOWN || reason == C::GAME_NOT_EXIST) {
            disposeEvent();
            clearJoining();
        }
        return;
    }
    if (f == F::DEPOSIT) {
        box(GameMessageUtils::formatDepositResponse(reason.value_or(C::FAILED)));
        queue(BlackjackRound::getGameErrorMsg(function, codeText(reason)));
        return;
    }
    if (reason == C::INSUFFICIENT_FUNDS) {
        box(LanguageMgr::text("00312"));
        queue(BlackjackRound::getGameErrorMsg(function, codeText(reason)));
        // The player chooses again among the actions still offered.
        Text actions;
        {
            std::lock_guard g(roundLock);
            actions = round.getCurrentPlayerActionsMsg();
        }
        queue(actions);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up

void BlackjackFlashPanel::startInit(const std::shared_ptr<Message>& message) {
    // The movie starts once; what the server says meanwhile reaches it through later answers.
    if (initStarted.exchange(true)) {
        LogMgr::writeToLog("Blackjack answer before the movie started: " + functionText(*message));
        return;
    }
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("Blackjack init", [weak, message] {
        if (auto self = std::static_pointer_cast<BlackjackFlashPanel>(weak.lock()))
            self->initOnUiThread(message);
    }));
}

void BlackjackFlashPanel::initOnUiThread(const std::shared_ptr<Message>& message) {
    if (disposed || gameShutdown) return;
    auto self = std::static_pointer_cast<BlackjackFlashPanel>(shared_from_this());
    std::shared_ptr<Window> gameWindow;
    QWidget* container = nullptr;
    try {
        auto windows = WindowMgr::getInstance();
        if (!windows) throw std::runtime_error("No window manager");
        gameWindow = windows->getNewWindow(client, instanceID, self);
        windows->removeUnassignedFlashPanel(instanceID);
        if (!gameWindow) throw std::runtime_error("No window for the blackjack table");
        setWindow(gameWindow.get());
        container = gameWindow->getNewGameContainer(instanceID);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    if (!createFlashPlayer(container, MOVIE_FILE, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0)) return;
    if (container) container->updateGeometry();
    if (auto bar = ExtensionBarMgr::getInstance()) {
        bar->registerExtension(*this);
        bar->activateExtension(instanceID);
    }
    clearJoining();
    if (gameType) {
        if (auto property = gameType->getHelpPropertyName()) {
            if (auto help = parent->getClientProperty(std::string(*property)))
                queue("game state url help " + *help);
        }
    }
    initDone_ = true;
    queue("game state setDefault " + DEFAULT_AUTOPLAY_STRATEGY());
    queue("game state loadStrategy " + storedStrategy().value_or(DEFAULT_AUTOPLAY_STRATEGY()));
    if (LogMgr::getShowMessages())
        std::cout << "Blackjack table " << instanceID << " opened in window " << gameWindow->getWindowName()
                  << std::endl;
    processStatus(*message, true);
}

void BlackjackFlashPanel::sendStateInit() {
    auto self = std::static_pointer_cast<BlackjackFlashPanel>(shared_from_this());
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr) {
        cashier->addWalletUpdateListener(self, isRealMoney());
        walletRegistered = true;
    }
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setExtensionTooltip(instanceID, std::nullopt);
    auto lobby = client && client->getLobby() ? client->getLobby()->getLobbyFlashPanel() : nullptr;
    if (auto actions = std::dynamic_pointer_cast<LobbyGameActions>(lobby)) actions->refreshMyGames();
}

void BlackjackFlashPanel::tellCashierBalance(const Text& balance) {
    if (gameShutdown) return;
    if (auto cashier = client ? client->getCashierFlashPanel() : nullptr)
        cashier->updateGameBalanceMsg(std::string("+1"), name, std::to_string(instanceID), balance,
                                      isRealMoney());
}

void BlackjackFlashPanel::refreshUser() {
    if (auto* auth = client ? client->getAuthProcessor() : nullptr) auth->getUserFromAuthServer();
}

void BlackjackFlashPanel::disposeEvent() {
    if (auto* bus = ClientEventMgr::getInstance())
        bus->createEvent(ClientEventType::FLASHPANEL_DISPOSE, shared_from_this(), 0);
}

void BlackjackFlashPanel::clearJoining() {
    if (client) client->clearJoining();
}

void BlackjackFlashPanel::box(const std::string& text) {
    if (!parent->displayMessage(getWindow(), "00141", text, std::nullopt, false, this, true))
        LogMgr::writeToLog("Unable to find active window to display notification on");
}

Text BlackjackFlashPanel::storedStrategy() const {
    if (!client) return std::nullopt;
    Text stored = client->loadPlayerBlackjackStrategy();
    if (stored && stored->empty()) return std::nullopt;
    return stored;
}

// ---------------------------------------------------------------------------------------------
// Movie texts

void BlackjackFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    execute(std::make_shared<BlackjackTask>(
        shared_from_this(), "Blackjack SocketCommand",
        [command, text](BlackjackFlashPanel& p) { p.handleSocketCommand(command, text); }));
}

void BlackjackFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (gameShutdown) return;
    const std::string low = lower(text);
    try {
        if (isCompleteText(text)) {
            acknowledgeLastMessage();
        } else if (startsWith(low, "system error")) {
            if (LogMgr::getShowMessages()) std::cout << "BlackjackError Movie->Client: " << text << std::endl;
        } else if (startsWith(low, "system action")) {
            processActionFromMovie(text);
        } else {
            processStateFromMovie(low, text);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    sendNextMessage();
}

bool BlackjackFlashPanel::processStateFromMovie(const std::string& low, const std::string& text) {
    const Text param = decodeMessage(text).getParam();
    if (startsWith(low, "system state loadautoplayoptions")) {
        Text options = client ? client->loadPlayerBlackjackOptions() : std::nullopt;
        queue(std::string("game state loadAutoPlayOptions") + (options ? " " + *options : std::string()));
    } else if (startsWith(low, "system state saveautoplayoptions")) {
        if (param && client) client->saveBlackjackOptions(*param);
        autoPlayStart();
    } else if (startsWith(low, "system state stopautoplay")) {
        autoPlayStop();
    } else if (startsWith(low, "system state loadstrategy")) {
        queue("game state loadStrategy " + storedStrategy().value_or(DEFAULT_AUTOPLAY_STRATEGY()));
    } else if (startsWith(low, "system state setdefault")) {
        queue("game state loadStrategy " + DEFAULT_AUTOPLAY_STRATEGY());
    } else if (startsWith(low, "system state savestrategy")) {
        if (param && client) client->saveBlackjackStrategy(*param);
    } else if (startsWith(low, "system state attention")) {
        // The table asks for no attention of its own: the extension bar shows it already.
    } else {
        return false;
    }
    return true;
}

void BlackjackFlashPanel::processActionFromMovie(const std::string& text) {
    const FlashData data = decodeMessage(text);
    const std::string title = data.getTitle().value_or("");
    const Text param = data.getParam();
    auto is = [&](std::string_view action) { return equalsIgnoreCase(title, action); };
    auto fields = [&]() {
        std::vector<Text> out;
        if (!param) return out;
        for (const auto& piece : StringUtils::split(*param, ","))
            out.push_back(piece ? Text(std::string(*piece)) : Text());
        return out;
    };

    if (is("repeatLastSend")) {
        Text last;
        {
            std::lock_guard g(flashMessagesLock);
            last = lastMsg;
        }
        if (last) addMessageToList(*last, true);
    } else if (is("requestDeposit")) {
        const auto amount = amountOf(param);
        if (!amount) return;
        if (isAlreadyBoughtIn())
            rebuy(amount);
        else
            joinGame(amount, std::nullopt);
    } else if (is("requestWithdraw")) {
        if (const auto amount = amountOf(param)) withdraw(amount);
    } else if (is("requestDeal")) {
        const auto values = fields();
        if (values.size() < 3) return;
        const auto bet = amountOf(values[0]);
        if (!bet) return;
        {
            std::lock_guard g(roundLock);
            round.setInitialBet(values[0]);
        }
        deal(bet, values[1] && equalsIgnoreCase(*values[1], "true"), amountOf(values[2]));
    } else if (is("requestStand")) {
        stand();
    } else if (is("requestHit")) {
        hit();
    } else if (is("requestSplit")) {
        split();
    } else if (is("requestDoubleDown")) {
        doubleDown(amountOf(getInitialBet()));
    } else if (is("requestSurrender")) {
        surrender();
    } else if (is("requestInsurance")) {
        const auto values = fields();
        if (values.empty() || !values[0]) return;
        if (*values[0] == "-1") {
            const auto bet = amountOf(getInitialBet());
            if (!bet) return;
            insure(true, CurrencyUtils::divide(*bet, CurrencyUtils::create(2)));
            return;
        }
        const auto amount = amountOf(values[0]);
        if (!amount) return;
        if (amount->signum() > 0)
            insure(true, amount);
        else
            insure(false, std::nullopt);
    } else if (is("requestHelp")) {
        // The movie shows its own help; the address came with the start-up texts.
    } else if (is("requestLeave") || is("requestQuit")) {
        leaveGame();
    } else if (LogMgr::getShowMessages()) {
        std::cout << "Unknown Movie Action : " << title << std::endl;
    }
}

// ---------------------------------------------------------------------------------------------
// Requests

BlackjackRequests::Header BlackjackFlashPanel::header() {
    return {++messageID, instanceID, getServerId(), parent->getSessionId()};
}

void BlackjackFlashPanel::send(const std::shared_ptr<Message>& message) {
    processGameServerMessage(message);
}

void BlackjackFlashPanel::joinGame(const std::optional<Decimal>& buyIn,
                                   const std::optional<std::string>& password) {
    send(BlackjackRequests::joinGame(header(), buyIn, password));
}

void BlackjackFlashPanel::rebuy(const std::optional<Decimal>& amount) {
    send(BlackjackRequests::rebuy(header(), amount));
}

void BlackjackFlashPanel::withdraw(const std::optional<Decimal>& amount) {
    send(BlackjackRequests::withdraw(header(), amount));
}

void BlackjackFlashPanel::deal(const std::optional<Decimal>& bet, bool jackpot,
                               const std::optional<Decimal>& bonus) {
    const auto marks = autoPlay.nextDeal(
        autoPlay.isAutoPlay() && !autoPlay.isStrategySent() ? storedStrategy() : std::nullopt);
    send(BlackjackRequests::deal(header(), bet, jackpot, bonus, marks.autoPlay, marks.strategy));
}

void BlackjackFlashPanel::hit() {
    send(BlackjackRequests::plain(header(), F::HIT));
}

void BlackjackFlashPanel::stand() {
    send(BlackjackRequests::plain(header(), F::STAND));
}

void BlackjackFlashPanel::split() {
    send(BlackjackRequests::plain(header(), F::SPLIT));
}

void BlackjackFlashPanel::surrender() {
    send(BlackjackRequests::plain(header(), F::SURRENDER));
}

void BlackjackFlashPanel::doubleDown(const std::optional<Decimal>& bet) {
    send(BlackjackRequests::doubleDown(header(), bet));
}

void BlackjackFlashPanel::insure(bool take, const std::optional<Decimal>& amount) {
    {
        std::lock_guard g(roundLock);
        round.setInsurance(take && amount ? Text(CurrencyUtils::scale(*amount).toString())
                                          : Text(std::string()));
    }
    send(BlackjackRequests::insure(header(), take, amount));
}

void BlackjackFlashPanel::leaveGame() {
    send(BlackjackRequests::plain(header(), F::LEAVE_GAME));
}

// ---------------------------------------------------------------------------------------------
// Wallet, boxes, events, focus, closing

void BlackjackFlashPanel::walletUpdated(const std::string& balance) {
    if (gameShutdown) return;
    queue(BlackjackRound::getUpdateWalletMsg(balance));
}

void BlackjackFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    // "waitlistNotify" and the other callbacks ask nothing of the table.
    if (!callBack || *callBack != "shutdown") return;
    if (!initDone_ || gameShutdown.exchange(true)) return;
    if (auto games = GameProcessor::getInstance())
        games->leaveGame(shared_from_this(), instanceID, isRealMoney());
}

void BlackjackFlashPanel::handleEvent(const ClientEvent& event) {
    if (event.getClientEventType() == ClientEventType::ADJUST_VOLUME) {
        if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
        return;
    }
    FlashPanel::handleEvent(event);
}

void BlackjackFlashPanel::handleMoveGameNotify(const std::shared_ptr<Message>& m) {
    if (!m || m->getServerId() != getServerId()) return;
    moving = true;
    if (initDone_) addMovingServersMessage();
}

void BlackjackFlashPanel::handleMoveGameSuccess(const std::shared_ptr<Message>& m) {
    if (!m) return;
    serverID = m->getServerId();
    if (initDone_ && moving) addMovedServersMessage();
    moving = false;
}

void BlackjackFlashPanel::onTop(bool top) {
    setOnTop(top);
    if (top) {
        if (!parent->isGameMute()) mute(false);
    } else {
        mute(true);
    }
}

void BlackjackFlashPanel::onFocus() {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(instanceID);
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

void BlackjackFlashPanel::close() {
    leaveGame();
}

void BlackjackFlashPanel::dispose() {
    auto self = std::static_pointer_cast<BlackjackFlashPanel>(shared_from_this());
    auto cashier = client ? client->getCashierFlashPanel() : nullptr;
    if (!gameShutdown.exchange(true)) {
        if (cashier) cashier->removeWalletUpdateListener(self, isRealMoney());
        if (initDone_) {
            leaveGame();
        } else if (auto games = GameProcessor::getInstance()) {
            games->leaveGame(shared_from_this(), instanceID, isRealMoney());
        }
    }
    disposed = true;
    shutdown();
    if (cashier) cashier->removeWalletUpdateListener(self, isRealMoney());
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("Blackjack dispose", [weak] {
        if (auto p = weak.lock()) p->disposeFlashPlayer();
    }));
    if (gameCountSet.exchange(false) && client) {
        client->decrementGameCount();
        if (LogMgr::getShowMessages())
            std::cout << "Blackjack table " << instanceID
                      << " disposed; open games: " << client->getOpenGames() << std::endl;
    }
}

void BlackjackFlashPanel::onCloseClient() {
    dispose();
    closed = true;
}

void BlackjackFlashPanel::onSocketBroken() {
    if (gameShutdown) return;
    std::string text = StringUtils::replaceAll(
        LanguageMgr::text("00311"), std::string_view(LanguageConstants::PARAM_GAME_NAME),
        std::string_view(name + " (" + std::to_string(instanceID) + ")"));
    if (!parent->displayLobbyMessage("00141", text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

}  // namespace gaming::client
