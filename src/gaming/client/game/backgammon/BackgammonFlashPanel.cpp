#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"

#include <QWidget>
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
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using K = BackgammonStep::Kind;
using MC = BackgammonMovieCommands;

class BackgammonTask : public FlashPanelRunnable {
public:
    BackgammonTask(const std::shared_ptr<FlashPanel>& panel, std::string name,
                   std::function<void(BackgammonFlashPanel&)> fn)
        : FlashPanelRunnable(panel, std::move(name)), fn(std::move(fn)) {}
    void run() override {
        if (auto p = std::static_pointer_cast<BackgammonFlashPanel>(flashPanel.lock())) fn(*p);
    }

private:
    std::function<void(BackgammonFlashPanel&)> fn;
};

std::string nameOf(const GameType* type) {
    return type ? type->getGameTypeName() : std::string();
}

}  // namespace

BackgammonFlashPanel::BackgammonFlashPanel(FlashHub* hub, GameClient* client, FlashWindow* window,
                                           int64_t instanceID, int32_t serverID, const GameType* gameType,
                                           std::optional<std::string> password, bool, int windowMode,
                                           int layoutMode)
    : FlashPanel(hub, window, windowMode, layoutMode),
      client(client),
      instanceID(instanceID),
      serverID(serverID),
      password(std::move(password)),
      gameType(gameType),
      name(nameOf(gameType)),
      gameName(name + " (" + std::to_string(instanceID) + ")") {
    if (client) {
        client->incrementGameCount();
        gameCountSet = true;
    }
}

BackgammonFlashPanel::~BackgammonFlashPanel() {
    // A panel dropped without dispose still gives its count back.
    if (gameCountSet.exchange(false) && client) client->decrementGameCount();
}

int32_t BackgammonFlashPanel::getGameTypeId() const {
    if (!gameType) return 0;
    return realMoney ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId();
}

bool BackgammonFlashPanel::isGroupMember(int32_t gameTypeId) const {
    return GameType::fromID(gameTypeId) == &GameType::BACKGAMMON;
}

BackgammonTableState BackgammonFlashPanel::getTableState() const {
    std::lock_guard g(stateLock);
    return state;
}

size_t BackgammonFlashPanel::getPreInitMessageCount() const {
    std::lock_guard g(stateLock);
    return preInitMessages.size();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void BackgammonFlashPanel::init(const std::shared_ptr<Message>& message) {
    // The movie is started once: a second join answer finds the start under way and is dropped,
    // the first one brings the whole state.
    if (initStarted.exchange(true)) return;
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("Backgammon Init", [weak, message] {
        if (auto self = std::static_pointer_cast<BackgammonFlashPanel>(weak.lock()))
            self->startOnUiThread(message);
    }));
}

void BackgammonFlashPanel::startOnUiThread(const std::shared_ptr<Message>& message) {
    if (disposed || gameShutdown) return;
    auto self = std::static_pointer_cast<BackgammonFlashPanel>(shared_from_this());
    std::shared_ptr<Window> gameWindow;
    QWidget* container = nullptr;
    try {
        auto windows = WindowMgr::getInstance();
        if (!windows) throw std::runtime_error("No window manager");
        gameWindow = windows->getNewWindow(client, instanceID, self);
        windows->removeUnassignedFlashPanel(instanceID);
        if (!gameWindow) throw std::runtime_error("No window for the backgammon game");
        setWindow(gameWindow.get());
        container = gameWindow->getNewGameContainer(instanceID);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    if (!createFlashPlayer(container, MOVIE_FILE, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0)) return;
    try {
        if (auto lobbyOptions = client ? client->getLobbyOptions() : nullptr)
            addMessageToList("system state adjustVolume " + std::to_string(lobbyOptions->getGameVolume()));
        if (auto bar = ExtensionBarMgr::getInstance()) {
            bar->registerExtension(*this);
            bar->activateExtension(instanceID);
        }
        if (container) container->updateGeometry();
        if (auto bar = ExtensionBarMgr::getInstance()) bar->setExtensionTooltip(instanceID, std::nullopt);
        if (gameType) {
            if (auto property = gameType->getHelpPropertyName())
                if (auto help = parent->getClientProperty(std::string(*property)))
                    addMessageToList("game state url help " + *help);
        }
        if (client) client->clearJoining();
        if (LogMgr::getShowMessages())
            std::cout << "Backgammon game " << instanceID << " opened in window "
                      << gameWindow->getWindowName() << std::endl;
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    execute(std::make_shared<BackgammonTask>(
        self, "PokerFlashPanel init", [message](BackgammonFlashPanel& p) { p.onMovieStarted(message); }));
}

void BackgammonFlashPanel::onMovieStarted(const std::shared_ptr<Message>& message) {
    std::vector<std::shared_ptr<Message>> waiting;
    {
        std::lock_guard g(stateLock);
        state.initDone = true;
        waiting.swap(preInitMessages);
    }
    initDone_ = true;
    handleServerMessage(message);
    // What arrived while the movie started follows the opening state, in arrival order.
    for (const auto& m : waiting) handleServerMessage(m);
}

// ---------------------------------------------------------------------------------------------
// Server messages

void BackgammonFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    execute(std::make_shared<BackgammonTask>(
        shared_from_this(), "BackgammonFlashPanel processMessage",
        [message](BackgammonFlashPanel& p) { p.handleServerMessage(message); }));
}

void BackgammonFlashPanel::handleServerMessage(const std::shared_ptr<Message>& message) {
    if (!message || gameShutdown) return;
    const auto function = message->getFunctionName();
    if (function == FunctionNameEnum::MOVE_GAME_NOTIFY) return handleMoveGameNotify(message);
    if (function == FunctionNameEnum::MOVE_GAME_SUCCESS) return handleMoveGameSuccess(message);
    BackgammonServerMessages::Steps steps;
    try {
        std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
        std::lock_guard g(stateLock);
        steps = BackgammonServerMessages::handle(*message, state, options.get());
        for (auto& s : steps) {
            // A second join answer while the movie starts waits for it like any other message.
            if (s.kind == K::START_MOVIE && initStarted) s.kind = K::HOLD;
            if (s.kind != K::HOLD) continue;
            if (preInitMessages.size() >= MAX_PRE_INIT_MESSAGES) {
                LogMgr::writeToLog("Backgammon game " + std::to_string(instanceID) +
                                   ": too many messages before the movie started; the oldest is dropped");
                preInitMessages.erase(preInitMessages.begin());
            }
            preInitMessages.push_back(message);
        }
        realMoney = state.realMoney;
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    applySteps(steps, message);
}

void BackgammonFlashPanel::applySteps(const BackgammonServerMessages::Steps& steps,
                                      const std::shared_ptr<Message>& message) {
    auto self = std::static_pointer_cast<FlashPanel>(shared_from_this());
    for (const auto& s : steps) {
        try {
            switch (s.kind) {
                case K::TEXT:
                    addMessageToList(s.text);
                    break;
                case K::HOLD:
                    break;  // kept by handleServerMessage
                case K::START_MOVIE:
                    init(message);
                    break;
                case K::UPDATE_PLAYER:
                    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
                    break;
                case K::REJOIN:
                    joinGame(0, password);
                    break;
                case K::DISPOSE:
                    if (auto* events = ClientEventMgr::getInstance())
                        events->createEvent(ClientEventType::FLASHPANEL_DISPOSE, self, 0);
                    break;
                case K::ERROR_BOX:
                    parent->displayError(getWindow(), "00141", "", s.text, nullptr);
                    break;
                case K::PANEL_ERROR_BOX:
                    parent->displayError(getWindow(), "00141", "", s.text, this);
                    break;
                case K::MESSAGE_BOX:
                    showActionMessage(s.text);
                    break;
                case K::CLEAR_JOINING:
                    if (client) client->clearJoining();
                    break;
                case K::GAME_SHUTDOWN:
                    processGameShutdown(*message, gameName, this, false, true);
                    break;
                case K::UPDATE_CASHIER:
                    updateCashierBalance(s.text);
                    break;
                case K::REMOVE_CASHIER:
                    removeCashierBalance();
                    break;
                case K::REFRESH_USER:
                    refreshUser();
                    break;
                case K::PLAY_GAME:
                    tellLobbyPlaying();
                    break;
                case K::INACTIVITY_BOX:
                    showRemovedForInactivityNotification(gameName, self);
                    break;
                case K::LEAVE_CONFIRMED:
                    if (!gameShutdown.exchange(true))
                        if (auto games = GameProcessor::getInstance())
                            games->leaveGame(self, instanceID, realMoney);
                    break;
                case K::UNHANDLED:
                    if (LogMgr::getShowMessages())
                        std::cout << "Unhandled message received : " << s.text << std::endl;
                    break;
            }
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
}

void BackgammonFlashPanel::showActionMessage(const std::string& key) {
    if (!parent->displayMessage(getWindow(), "00141", LanguageMgr::text(key), std::nullopt, false, this,
                                true))
        LogMgr::writeToLog("Unable to find active window to display notification on");
}

void BackgammonFlashPanel::refreshUser() const {
    if (client && client->getAuthProcessor()) client->getAuthProcessor()->getUserFromAuthServer();
}

void BackgammonFlashPanel::tellLobbyPlaying() {
    auto lobby = client && client->getLobby() ? client->getLobby()->getLobbyFlashPanel() : nullptr;
    auto actions = std::dynamic_pointer_cast<LobbyGameActions>(lobby);
    if (!actions || actions->isGamePlaying(instanceID)) return;
    // The lobby's list of the player's games takes the game up from its own refresh.
    actions->refreshMyGames();
}

void BackgammonFlashPanel::updateCashierBalance(const std::string& balance) {
    if (!getTableState().holdsSeat()) return;
    auto cashier = client && client->getLobby() ? client->getLobby()->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg("+1", gameName, std::to_string(instanceID), balance, realMoney);
}

void BackgammonFlashPanel::removeCashierBalance() {
    if (!getTableState().holdsSeat()) return;
    auto cashier = client && client->getLobby() ? client->getLobby()->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg("-1", std::string(), std::to_string(instanceID), "0.00", realMoney);
}

void BackgammonFlashPanel::walletUpdated(const std::string& balance) {
    if (gameShutdown) return;
    addMessageToList("game state stateUpdateWallet " + balance);
}

void BackgammonFlashPanel::handleMoveGameNotify(const std::shared_ptr<Message>& message) {
    FlashPanel::handleMoveGameNotify(message);
    addMovingServersMessage();
}

void BackgammonFlashPanel::handleMoveGameSuccess(const std::shared_ptr<Message>& message) {
    FlashPanel::handleMoveGameSuccess(message);
    if (message && message->getServerId() > 0) serverID = message->getServerId();
    addMovedServersMessage();
}

// ---------------------------------------------------------------------------------------------
// Movie texts

void BackgammonFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    execute(std::make_shared<BackgammonTask>(
        shared_from_this(), "Backgammon SocketCommand",
        [command, text](BackgammonFlashPanel& p) { p.handleSocketCommand(command, text); }));
}

void BackgammonFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (gameShutdown) return;
    try {
        switch (MC::classify(text)) {
            case MC::TextKind::ACTION:
                return processActionFromMovie(text);
            case MC::TextKind::ACKNOWLEDGE:
                return completeMessage();
            case MC::TextKind::ERROR:
                if (LogMgr::getShowMessages()) std::cout << "Error occurred in movie : " << text << std::endl;
                return sendNextMessage();
            case MC::TextKind::UPDATE_CONFIG:
                if (auto options = client ? client->getOptionsData() : nullptr)
                    if (MC::applyUpdateConfig(text, *options)) client->setPropertiesFromOptions(*options);
                return;
            case MC::TextKind::ATTENTION:
                if (auto bar = ExtensionBarMgr::getInstance()) bar->attentionExtension(instanceID, true);
                return;
            case MC::TextKind::OTHER:
                return;  // the movie's other texts ask nothing of the client
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void BackgammonFlashPanel::processActionFromMovie(const std::string& text) {
    const FlashData data = decodeMessage(text);
    FlashPanel::processActionFromMovie(data);
    const std::string title = data.getTitle().value_or("");
    const MC::Action action = MC::decodeAction(title, data.getParam(), password);
    switch (action.kind) {
        case MC::ActionKind::REQUEST:
            send(*action.request);
            return;
        case MC::ActionKind::REPEAT_LAST_SEND: {
            std::optional<std::string> last;
            {
                std::lock_guard g(flashMessagesLock);
                last = lastMsg;
            }
            if (last) addMessageToList(last, true);
            return;
        }
        case MC::ActionKind::HELP: {
            std::optional<std::string> property;
            if (gameType)
                if (auto name = gameType->getHelpPropertyName()) property = std::string(*name);
            openHelpURL(property);
            return;
        }
        case MC::ActionKind::REFUSED:
            return;  // logged where it was refused
        case MC::ActionKind::UNKNOWN:
            if (LogMgr::getShowMessages()) std::cout << "Unknown Movie Action : " << title << std::endl;
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Requests

void BackgammonFlashPanel::send(const BackgammonRequest& request) {
    auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, request.function);
    m->setId(++messageID);
    m->setInstanceId(instanceID);
    m->setServerId(getServerId());
    m->setSessionId(parent->getSessionId());
    for (const Argument& a : request.arguments) m->getFunction()->getArgument().push_back(a);
    processGameServerMessage(m);
}

void BackgammonFlashPanel::joinGame(int seat, const std::optional<std::string>& pw) {
    send(MC::joinGame(seat, pw));
}

void BackgammonFlashPanel::leaveGame() {
    send(MC::plain(FunctionNameEnum::LEAVE_GAME));
}

// ---------------------------------------------------------------------------------------------
// Events, focus, closing

void BackgammonFlashPanel::handleEvent(const ClientEvent& event) {
    if (event.getClientEventType() == ClientEventType::ADJUST_VOLUME) {
        if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
        return;
    }
    FlashPanel::handleEvent(event);
}

void BackgammonFlashPanel::onTop(bool top) {
    setOnTop(top);
    if (top) {
        if (!parent->isGameMute()) mute(false);
        if (client) client->clearJoining();
    } else {
        mute(true);
    }
}

void BackgammonFlashPanel::onFocus() {
    if (auto bar = ExtensionBarMgr::getInstance()) bar->setCurrentExtension(instanceID);
    if (auto* w = dynamic_cast<Window*>(getWindow())) w->setInFocusPanel(shared_from_this());
}

void BackgammonFlashPanel::close() {
    leaveGame();
}

void BackgammonFlashPanel::dispose() {
    if (!gameShutdown.exchange(true)) {
        if (initDone_) {
            leaveGame();
        } else if (auto games = GameProcessor::getInstance()) {
            games->leaveGame(std::static_pointer_cast<FlashPanel>(shared_from_this()), instanceID,
                             isRealMoney());
        }
    }
    disposed = true;
    shutdown();
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make("BackgammonFlashPanel dispose", [weak] {
        if (auto self = weak.lock()) self->disposeFlashPlayer();
    }));
    if (gameCountSet.exchange(false) && client) {
        client->decrementGameCount();
        if (LogMgr::getShowMessages())
            std::cout << "Backgammon game " << instanceID
                      << " disposed; open games: " << client->getOpenGames() << std::endl;
    }
}

void BackgammonFlashPanel::onCloseClient() {
    dispose();
    closed = true;
}

void BackgammonFlashPanel::onSocketBroken() {
    if (gameShutdown) return;
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceID, getServerId());
    std::string text = StringUtils::replaceAll(LanguageMgr::text("00311"),
                                               std::string_view(LanguageConstants::PARAM_GAME_NAME),
                                               std::string_view(gameName));
    if (!parent->displayLobbyMessage("00141", text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

void BackgammonFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    const auto callBack = data.getCallBack();
    if (!callBack || *callBack != "shutdown") return;
    execute(std::make_shared<BackgammonTask>(
        shared_from_this(), "BackgammonFlashPanel buttonPressed", [](BackgammonFlashPanel& p) {
            if (p.gameShutdown || !p.initDone_) return;
            p.gameShutdown = true;
            if (auto games = GameProcessor::getInstance())
                games->leaveGame(p.shared_from_this(), p.instanceID, p.isRealMoney());
        }));
}

}  // namespace gaming::client
