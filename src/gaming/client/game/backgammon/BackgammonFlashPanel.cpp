/*
 * Runs the panel of one backgammon table between server and movie. Server messages are queued as
 * tasks, turned into steps under stateLock, and the steps are carried out after the lock is
 * released. Messages that come too early are held until the opening message is handled, then
 * replayed in order. In the other direction, movie texts are decoded into requests or local
 * actions. gameShutdown marks the end of the game: once set, server messages are ignored.
 */
#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"

#include "gaming/client/GameClient.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEvent.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanelRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStatusType.h"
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
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using K = BackgammonStep::Kind;
using MC = BackgammonMovieCommands;

using BackgammonTask = FlashPanelTask<BackgammonFlashPanel>;

std::string nameOf(const GameType* type) {
    return type ? type->getGameTypeName() : std::string();
}

// A free function because its result goes to the base class constructor, which runs before any
// member of this class exists.
CasinoFlashPanel::GameNames backgammonNames() {
    return {"Backgammon Init", "Backgammon SocketCommand",
            "Error occurred in movie : ", BackgammonFlashPanel::MOVIE_FILE};
}

}  // namespace

// The unnamed bool is accepted but not used. gameName is built once, as the type's name and the
// instance number, for example "X (42)" for a type named X, and is the name that boxes, lobby and
// cashier are given.
BackgammonFlashPanel::BackgammonFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino,
                                           GameClient* client, FlashWindow* window, int64_t instanceID,
                                           int32_t serverID, const GameType* gameType,
                                           std::optional<std::string> password, bool, int windowMode,
                                           int layoutMode)
    : CasinoFlashPanel(hub, std::move(casino), window, instanceID, serverID, gameType, backgammonNames(),
                       windowMode, layoutMode),
      client(client),
      instanceID(instanceID),
      password(std::move(password)),
      gameName(nameOf(gameType) + " (" + std::to_string(instanceID) + ")") {
    record.setGameType(gameType);
}

BackgammonFlashPanel::~BackgammonFlashPanel() = default;

// Depends on realMoney, which handleServerMessage refreshes from the table state, so the id can
// change once messages arrive. Without a game type it is 0.
int32_t BackgammonFlashPanel::getGameTypeId() const {
    const GameType* type = getGameType();
    if (!type) return 0;
    return realMoney ? type->getRealMoneyGameTypeId() : type->getPlayMoneyGameTypeId();
}

// Compares with the one backgammon row, so an id of another game, or of none, is not a member.
bool BackgammonFlashPanel::isGroupMember(int32_t gameTypeId) const {
    return GameType::fromID(gameTypeId) == &GameType::BACKGAMMON;
}

// Returns a copy made under the lock. The caller can read it freely, but it does not follow later
// messages.
BackgammonTableState BackgammonFlashPanel::getTableState() const {
    std::lock_guard g(stateLock);
    return state;
}

size_t BackgammonFlashPanel::getPreInitMessageCount() const {
    std::lock_guard g(stateLock);
    return preInitMessages.size();
}

// ---------------------------------------------------------------------------------------------
// Start-up: the casino panel places the panel and loads the movie

void BackgammonFlashPanel::queueFirstTexts() {
    // Queued before the base class's texts, so the volume comes ahead of them. Without a client or
    // its lobby options no volume is sent.
    if (auto lobbyOptions = client ? client->getLobbyOptions() : nullptr)
        queue("system state adjustVolume " + std::to_string(lobbyOptions->getGameVolume()));
    CasinoFlashPanel::queueFirstTexts();
}

void BackgammonFlashPanel::startAfterMovieLoaded(const std::shared_ptr<Message>& first) {
    {
        // Must be stored before the base class passes the message on: handleServerMessage knows
        // the opening message by this pointer, and a worker that ran first would not recognise it.
        std::lock_guard g(stateLock);
        openingMessage = first;
    }
    // Hands the opening message to processMessage, so it takes its turn on the worker.
    CasinoFlashPanel::startAfterMovieLoaded(first);
}

// ---------------------------------------------------------------------------------------------
// Server messages

void BackgammonFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    // The task captures the shared pointer, which keeps the message alive until the task runs.
    execute(std::make_shared<BackgammonTask>(
        shared_from_this(), "BackgammonFlashPanel processMessage",
        [message](BackgammonFlashPanel& p) { p.handleServerMessage(message); }));
}

void BackgammonFlashPanel::handleServerMessage(const std::shared_ptr<Message>& message) {
    // Tested when the task runs, so messages queued before a shutdown are dropped as well.
    if (!message || gameShutdown) return;
    const auto function = message->getFunctionName();
    // The two move-game messages skip the step machinery, so they are neither held for the movie
    // nor applied to the table state.
    if (function == FunctionNameEnum::MOVE_GAME_NOTIFY) return handleMoveGameNotify(message);
    if (function == FunctionNameEnum::MOVE_GAME_SUCCESS) return handleMoveGameSuccess(message);
    BackgammonServerMessages::Steps steps;
    std::vector<std::shared_ptr<Message>> waiting;
    try {
        std::shared_ptr<ClientOptionsData> options = client ? client->getOptionsData() : nullptr;
        // One lock spans the opening test, the state change and the held list. Otherwise a message
        // could be put on hold just after the list had been emptied.
        std::lock_guard g(stateLock);
        // The movie runs from the opening message on; what came before it waited.
        const bool opening = !state.initDone && message == openingMessage;
        // Set before the message is handled, so that the handler already sees a started movie when
        // it works on the opening message.
        if (opening) state.initDone = true;
        steps = BackgammonServerMessages::handle(*message, state, options.get());
        for (auto& s : steps) {
            // A second join answer while the movie starts waits for it like any other message.
            if (s.kind == K::START_MOVIE && movieRequested) s.kind = K::HOLD;
            if (s.kind == K::START_MOVIE) movieRequested = true;
            if (s.kind != K::HOLD) continue;
            // Keeps the list bounded if the movie never starts. Taking from the front drops the
            // oldest message and leaves the rest in arrival order.
            if (preInitMessages.size() >= MAX_PRE_INIT_MESSAGES) {
                LogMgr::writeToLog("Backgammon game " + std::to_string(instanceID) +
                                   ": too many messages before the movie started; the oldest is dropped");
                preInitMessages.erase(preInitMessages.begin());
            }
            preInitMessages.push_back(message);
        }
        // Takes the held messages out while locked; they are replayed later because
        // handleServerMessage locks stateLock itself. The replay goes only one level deep, since
        // initDone is now set and no replayed message can count as opening.
        if (opening) waiting.swap(preInitMessages);
        // A copy of the state's flag, so that getGameTypeId and the cashier updates can read it
        // without taking stateLock.
        realMoney = state.realMoney;
        record.setRealMoney(state.realMoney);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    // Called without the lock, because some steps, such as the cashier updates, read the table
    // state through getTableState and so lock again.
    applySteps(steps, message);
    // What arrived while the movie started follows the opening state, in arrival order.
    for (const auto& m : waiting) handleServerMessage(m);
}

void BackgammonFlashPanel::applySteps(const BackgammonServerMessages::Steps& steps,
                                      const std::shared_ptr<Message>& message) {
    // This shared pointer also keeps the panel alive to the end of the loop, even if a DISPOSE
    // step makes others let go of it.
    auto self = std::static_pointer_cast<FlashPanel>(shared_from_this());
    for (const auto& s : steps) {
        // Each step has its own try block: one that throws is logged and the steps after it still
        // run.
        try {
            switch (s.kind) {
                case K::TEXT:
                    queue(s.text);
                    break;
                case K::HOLD:
                    break;  // kept by handleServerMessage
                case K::START_MOVIE:
                    // Needs the whole message, not just the step's text, since the movie is
                    // started from it.
                    init(message);
                    break;
                case K::UPDATE_PLAYER:
                    parent->sendUpdatePlayer(instanceID, getServerId(), true, std::nullopt);
                    break;
                case K::REJOIN:
                    // Joins again with the password the panel was created with, so the player need
                    // not enter it a second time.
                    joinGame(0, password);
                    break;
                case K::DISPOSE:
                    getCasino().disposePanel(self);
                    break;
                case K::ERROR_BOX:
                    parent->displayError(getWindow(), BOX_TITLE, "", s.text, nullptr);
                    break;
                case K::PANEL_ERROR_BOX:
                    parent->displayError(getWindow(), BOX_TITLE, "", s.text, this);
                    break;
                case K::MESSAGE_BOX:
                    showActionMessage(s.text);
                    break;
                case K::CLEAR_JOINING:
                    getCasino().clearJoining();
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
                    refreshUserDetails();
                    break;
                case K::PLAY_GAME:
                    tellLobbyPlaying();
                    break;
                case K::INACTIVITY_BOX:
                    showRemovedForInactivityNotification(gameName, self);
                    break;
                case K::LEAVE_CONFIRMED:
                    // The exchange tests and sets the flag in one go, so a second confirmation, or
                    // one that follows a shutdown, does not leave the game again.
                    if (!gameShutdown.exchange(true)) getCasino().leaveGame(self, instanceID, isRealMoney());
                    break;
                case K::UNHANDLED:
                    if (LogMgr::getShowMessages())
                        LogMgr::writeToLog("Unhandled message received : " + s.text);
                    break;
            }
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
}

// Takes a language key and looks the text up here, unlike the error boxes, whose steps carry the
// text to show. A false result means the box was not shown, and that is only logged.
void BackgammonFlashPanel::showActionMessage(const std::string& key) {
    if (!parent->displayMessage(getWindow(), BOX_TITLE, LanguageMgr::text(key), std::nullopt, false, this,
                                true))
        LogMgr::writeToLog("Unable to find active window to display notification on");
}

void BackgammonFlashPanel::tellLobbyPlaying() {
    auto actions = GameProcessor::lobbyActionsOf(client);
    if (!actions) {
        // No lobby panel (a client without its lobby): the casino hub's own account of it.
        getCasino().playGame(instanceID, gameName, getServerId(), getGameType());
        getCasino().refreshMyGames();
        return;
    }
    // Steps can ask for this more than once; a game the lobby already lists as playing is not
    // reported again.
    if (actions->isGamePlaying(instanceID)) return;
    actions->playGame(instanceID, gameName, getServerId(), getGameType(), &GameStatusType::PLAYING);
    actions->refreshMyGames();
}

void BackgammonFlashPanel::updateCashierBalance(const std::string& balance) {
    // Only a player with a seat has money on the table, so a watcher's panel sends the cashier
    // nothing. The state is read afresh, as it stands after the whole message was handled.
    if (!getTableState().holdsSeat()) return;
    // Client, lobby and cashier panel may each be absent; the update is then skipped without a log
    // entry.
    auto cashier = client && client->getLobby() ? client->getLobby()->getCashierFlashPanel() : nullptr;
    if (cashier)
        cashier->updateGameBalanceMsg("+1", gameName, std::to_string(instanceID), balance, realMoney);
}

void BackgammonFlashPanel::removeCashierBalance() {
    if (!getTableState().holdsSeat()) return;
    auto cashier = client && client->getLobby() ? client->getLobby()->getCashierFlashPanel() : nullptr;
    // The counterpart of updateCashierBalance: the same instance number, but "-1", no name and a
    // zero balance.
    if (cashier)
        cashier->updateGameBalanceMsg("-1", std::string(), std::to_string(instanceID), "0.00", realMoney);
}

// ---------------------------------------------------------------------------------------------
// Movie texts (the casino panel's intake, then these hooks)

bool BackgammonFlashPanel::processGameAction(const std::string& title,
                                             const std::optional<std::string>& param) {
    // The result tells the caller whether the text was recognised, not whether it succeeded: a
    // refused action also returns true, and only an unknown one returns false.
    const MC::Action action = MC::decodeAction(title, param, password);
    switch (action.kind) {
        case MC::ActionKind::REQUEST:
            send(*action.request);
            return true;
        case MC::ActionKind::HELP: {
            // Stays empty when there is no game type or the type names no help property; the help
            // call is made either way.
            std::optional<std::string> property;
            if (const GameType* type = getGameType())
                if (auto help = type->getHelpPropertyName()) property = std::string(*help);
            openHelpURL(property);
            return true;
        }
        case MC::ActionKind::REFUSED:
            return true;  // known, refused and logged where it was read
        case MC::ActionKind::REPEAT_LAST_SEND:
            // With nothing sent so far there is nothing to repeat, yet the action still counts as
            // handled.
            if (auto last = getLastMessage()) addMessageToList(*last, true);
            return true;
        case MC::ActionKind::UNKNOWN:
            return false;
    }
    return false;
}

bool BackgammonFlashPanel::processOtherMovieText(const std::string& text) {
    switch (MC::classify(text)) {
        case MC::TextKind::UPDATE_CONFIG:
            // The options are changed in place, and the client is told only when applyUpdateConfig
            // reports true. The text counts as handled even without options to change.
            if (auto options = client ? client->getOptionsData() : nullptr)
                if (MC::applyUpdateConfig(text, *options)) client->setPropertiesFromOptions(*options);
            return true;
        case MC::TextKind::ATTENTION:
            if (auto bar = ExtensionBarMgr::getInstance()) bar->attentionExtension(instanceID, true);
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Requests

void BackgammonFlashPanel::send(const BackgammonRequest& request) {
    // Joining, leaving and the movie's decoded requests all pass through here; only a repeated
    // last message goes another way.
    sendRequest(request.function, request.arguments);
}

void BackgammonFlashPanel::joinGame(int seat, const std::optional<std::string>& pw) {
    send(MC::joinGame(seat, pw));
}

void BackgammonFlashPanel::leaveGame() {
    // Only asks the server. The panel leaves the game when the answer produces a LEAVE_CONFIRMED
    // step.
    send(MC::plain(FunctionNameEnum::LEAVE_GAME));
}

// ---------------------------------------------------------------------------------------------
// Events and closing

void BackgammonFlashPanel::handleEvent(const ClientEvent& event) {
    // Volume events end here and do not reach the base class, even when their data is not a string
    // and nothing is adjusted.
    if (event.getClientEventType() == ClientEventType::ADJUST_VOLUME) {
        if (auto* text = event.dataAs<std::string>()) adjustVolume(*text);
        return;
    }
    CasinoFlashPanel::handleEvent(event);
}

void BackgammonFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    // Other notifications, and those without a callback name, are ignored.
    if (data.getCallBack() != std::optional<std::string>("shutdown")) return;
    execute(std::make_shared<BackgammonTask>(
        shared_from_this(), "BackgammonFlashPanel buttonPressed", [](BackgammonFlashPanel& p) {
            // Checked when the task runs, as the game may have ended since the button was pressed.
            // Before the opening message there is no running game to leave.
            if (p.gameShutdown || !p.initDone()) return;
            // Set before leaving, so that server messages handled from then on are ignored and a
            // late confirmation does not leave the game again.
            p.gameShutdown = true;
            p.getCasino().leaveGame(p.shared_from_this(), p.instanceID, p.isRealMoney());
        }));
}

void BackgammonFlashPanel::dispose() {
    // Read before the base class disposes, because the comparison afterwards shows whether this
    // call gave up the game's place in the count. A repeated dispose therefore logs nothing.
    const bool counted = isGameCountSet();
    CasinoFlashPanel::dispose();
    if (counted && !isGameCountSet())
        LogMgr::writeToLog("Backgammon game " + std::to_string(instanceID) +
                           " disposed; open games: " + std::to_string(client ? client->getOpenGames() : 0));
}

void BackgammonFlashPanel::onSocketBroken() {
    // A game that has already shut down needs neither a second leave nor a notice about the lost
    // connection.
    if (gameShutdown) return;
    if (auto games = GameProcessor::getInstance()) games->leaveGame(instanceID, getServerId());
    // Puts this game's name in place of the parameter mark in the translated text, so a player
    // with several tables can tell which one was lost.
    std::string text = StringUtils::replaceAll(LanguageMgr::text("00311"),
                                               std::string_view(LanguageConstants::PARAM_GAME_NAME),
                                               std::string_view(gameName));
    if (!parent->displayLobbyMessage(BOX_TITLE, text))
        LogMgr::writeToLog("Unable to find lobby window for notice");
}

}  // namespace gaming::client
