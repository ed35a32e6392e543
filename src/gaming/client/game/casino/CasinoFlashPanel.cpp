/*
 * Runs the life of a casino table panel and carries traffic between the game server and the Flash
 * movie. A server message updates the game record under recordLock and is then dispatched; the
 * first success starts the movie, and answers that arrive while it loads are held and replayed in
 * order. Texts for the movie go through one queue, which moves on when the movie acknowledges a
 * text or reports an error. Movie actions come back as texts and become server requests. Leaving
 * and disposal can be reached by several routes, so atomic flags make the one-time steps happen
 * once.
 */
#include "gaming/client/game/casino/CasinoFlashPanel.h"

#include <QWidget>
#include <algorithm>

#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/casino/CasinoGameData.h"
#include "gaming/client/game/casino/CasinoTableGameData.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

void console(const std::string& line) {
    LogMgr::writeToLog(line);
}

}  // namespace

// Without a game type the name stays empty, and handleServerMessage then reports no balance to the
// hub.
CasinoFlashPanel::CasinoFlashPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casinoHub, FlashWindow* window,
                                   int64_t instanceId, int32_t serverId, const GameType* gameType,
                                   GameNames gameNames, int windowMode, int layoutMode)
    : FlashPanel(hub, window, windowMode, layoutMode),
      casino(std::move(casinoHub)),
      names(std::move(gameNames)),
      instanceId(instanceId),
      serverId(serverId),
      gameType(gameType),
      name(gameType ? gameType->getGameTypeName() : std::string()) {
    // The hub is used without a check everywhere else, so a panel cannot exist without one. The
    // throw comes before the game count is raised, which leaves nothing to give back.
    if (!casino) throw std::invalid_argument("A casino panel needs its hub");
    casino->incrementGameCount();
    // Marks that this panel owes the hub one decrement. Both dispose and the destructor exchange
    // the flag to false before paying it, so whichever comes first does so and the other does
    // nothing.
    gameCountSet = true;
}

CasinoFlashPanel::~CasinoFlashPanel() {
    // A panel dropped without dispose still gives its count back.
    if (gameCountSet.exchange(false)) casino->decrementGameCount();
}

// The panel must be owned by a shared_ptr, so this cannot be used from the constructor or the
// destructor.
std::shared_ptr<CasinoFlashPanel> CasinoFlashPanel::self() {
    return std::static_pointer_cast<CasinoFlashPanel>(shared_from_this());
}

// Real and play money have separate ids for the same game, so the result can change once the
// server reports the money mode. It is 0 without a game type.
int32_t CasinoFlashPanel::getGameTypeId() const {
    if (!gameType) return 0;
    return isRealMoney() ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId();
}

std::optional<std::string> CasinoFlashPanel::getLastMessage() const {
    std::lock_guard<std::recursive_mutex> g(flashMessagesLock);
    return lastMsg;
}

std::optional<ArgumentCodeEnum> CasinoFlashPanel::getRecordStateCode() const {
    std::lock_guard<std::recursive_mutex> g(recordLock);
    return gameData().getCurrentStateCode();
}

// ---------------------------------------------------------------------------------------------
// Values

CasinoFlashPanel::GameNames CasinoFlashPanel::GameNames::forGame(const std::string& game,
                                                                 std::string movieFile) {
    // The game name is joined to fixed endings: "CaribbeanStud" gives the tasks "CaribbeanStud
    // init" and "CaribbeanStud SocketCommand", and the error prefix "CaribbeanStudError
    // Movie->Client: ".
    return {game + " init", game + " SocketCommand", game + "Error Movie->Client: ", std::move(movieFile)};
}

// Text that cannot be read as an amount gives an empty result instead of an exception, so callers
// treat absent and malformed amounts alike.
std::optional<Decimal> CasinoFlashPanel::movieAmount(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        return CurrencyUtils::create(std::string_view(*text));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Decimal> CasinoFlashPanel::serverAmount(const Argument& argument) {
    return movieAmount(argument.getValue1());
}

std::optional<std::string> CasinoFlashPanel::gameBalanceText() const {
    const auto& balance = gameData().getPlayerBalance();
    return balance ? std::optional<std::string>(balance->toString()) : std::nullopt;
}

std::string CasinoFlashPanel::field(const std::optional<std::string>& text, MovieField::Place place) {
    return MovieField::field(text, "null", place, MovieTexts::CASINO_FIELDS.separators);
}

bool CasinoFlashPanel::isAcknowledgement(const std::string& text) {
    return isCompleteText(text);
}

// Plain values travel as an argument with the code DATA and the text in the first value; the bet,
// ante and buy-in requests share this form.
Argument CasinoFlashPanel::dataArgument(ArgumentNameEnum argumentName, const std::string& value) {
    Argument argument(argumentName);
    argument.setCode1(C::DATA);
    argument.setValue1(value);
    return argument;
}

// ---------------------------------------------------------------------------------------------
// Requests

std::shared_ptr<Message> CasinoFlashPanel::getSkeletonGameServerRequestMsg() {
    auto message = std::make_shared<Message>();
    message->setService(ServiceEnum::GAME);
    // Each message built here takes the next id, so calling this without sending the result leaves
    // a gap in the numbering.
    message->setId(++messageId);
    message->setType(MessageTypeEnum::REQUEST);
    message->setInstanceId(instanceId);
    message->setServerId(getServerId());
    message->setSessionId(parent->getSessionId());
    return message;
}

// Built from a request, so an answer also takes a new id from the same counter; only the type
// differs.
std::shared_ptr<Message> CasinoFlashPanel::getSkeletonGameServerResponseMsg() {
    auto message = getSkeletonGameServerRequestMsg();
    message->setType(MessageTypeEnum::RESPONSE);
    return message;
}

// Returns true when the argument has been used up. A nameless argument is treated as RESULT, which
// has no case here and so gives false.
bool CasinoFlashPanel::readCommonArgument(const Argument& a) {
    CasinoGameData& record = gameData();
    switch (a.getName().value_or(ArgumentNameEnum::RESULT)) {
        case ArgumentNameEnum::CURRENT_STATE:
            record.setCurrentStateCode(a.getCode1());
            return true;
        case ArgumentNameEnum::REAL_MONEY:
            // Any code other than TRUE, or none, means play money.
            record.setRealMoney(a.getCode1() == ArgumentCodeEnum::TRUE);
            return true;
        case ArgumentNameEnum::GAME_ID:
            record.setGameId(a.getValue1());
            return true;
        case ArgumentNameEnum::PLAYER_BALANCE:
            // An unreadable amount empties the stored balance, after which no balance text is
            // queued until a good one arrives.
            record.setPlayerBalance(serverAmount(a));
            return true;
        case ArgumentNameEnum::PLAYER_WINNINGS:
            record.setPlayerWinnings(serverAmount(a));
            return true;
        default:
            return false;
    }
}

// Arguments without a name are skipped and the common ones are stored here, so the game's own
// reader gets only named arguments that are still unused. A message without a function changes
// nothing.
void CasinoFlashPanel::readArguments(const Message& message,
                                     const std::function<void(const Argument&, ArgumentNameEnum)>& read) {
    const Function* function = message.getFunction();
    if (!function) return;
    for (const Argument& a : function->getArgument()) {
        if (!a.getName()) continue;
        if (readCommonArgument(a)) continue;
        read(a, *a.getName());
    }
}

// Works like readCommonArgument for the limits that table games share: true means the argument was
// stored and the caller should go on to the next one.
bool CasinoFlashPanel::readTableLimit(CasinoTableGameData& record, const Argument& a) {
    switch (a.getName().value_or(ArgumentNameEnum::RESULT)) {
        case ArgumentNameEnum::MINBET:
            record.setMinBet(serverAmount(a));
            return true;
        case ArgumentNameEnum::MAXBET:
            record.setMaxBet(serverAmount(a));
            return true;
        case ArgumentNameEnum::MIN_CHIP_VALUE:
            record.setMinChipValue(serverAmount(a));
            return true;
        default:
            return false;
    }
}

void CasinoFlashPanel::sendBuyInOrDeposit(const std::optional<std::string>& amountText,
                                          std::vector<Argument> joinExtras) {
    const auto amount = movieAmount(amountText);
    if (!amount) return;
    // The same movie action serves two requests. An amount of 50 is sent as the buy-in of
    // JOIN_GAME before the player has bought in, and as the amount of DEPOSIT afterwards, where
    // the join extras are not used.
    if (isAlreadyBoughtIn()) {
        sendRequest(FunctionNameEnum::DEPOSIT, {dataArgument(ArgumentNameEnum::AMOUNT, amount->toString())});
        return;
    }
    std::vector<Argument> arguments{dataArgument(ArgumentNameEnum::BUY_IN, amount->toString())};
    for (auto& extra : joinExtras) arguments.push_back(std::move(extra));
    sendRequest(FunctionNameEnum::JOIN_GAME, std::move(arguments));
}

void CasinoFlashPanel::sendRequest(FunctionNameEnum function, std::vector<Argument> arguments) {
    auto message = getSkeletonGameServerRequestMsg();
    Function f(function);
    f.getArgument() = std::move(arguments);
    message->setFunction(std::move(f));
    processGameServerMessage(message);
}

void CasinoFlashPanel::queue(const std::string& text) {
    const std::string plain = MovieField::withoutControls(text);
    // Taking characters out can only shorten the text, so comparing the sizes is enough to tell
    // whether anything was removed.
    if (plain.size() != text.size()) LogMgr::writeToLog("Control characters taken out of a movie text");
    addMessageToList(plain);
}

void CasinoFlashPanel::refreshUserDetails() {
    casino->getUserFromAuthServer();
}

void CasinoFlashPanel::queueBalance() {
    if (const auto& balance = gameData().getPlayerBalance())
        queue("game state currentPlayerBalance " + balance->toString());
}

void CasinoFlashPanel::queueGameId() {
    if (gameData().getGameId()) queue(MovieText(fieldsText(), "gameId").value(gameData().getGameId()));
}

void CasinoFlashPanel::queueState() {
    if (const auto& state = gameData().getCurrentStateCode())
        queue("game state currentState " + std::string(getValue(*state)));
}

// The constraints go out whole or not at all. The fields are the game type id, the game id, the
// minimum and maximum bet, the minimum chip, the game's own limits in the order given, and last
// whether the player has bought in.
void CasinoFlashPanel::queueTableConstraints(const CasinoTableGameData& record,
                                             const std::vector<std::optional<Decimal>>& gameLimits) {
    if (!record.getMinBet() || !record.getMaxBet() || !record.getMinChipValue()) return;
    MovieText text(fieldsText(), "currentConstraints");
    text.number(getGameTypeId())
        .value(record.getGameId())
        .own(record.getMinBet()->toString())
        .own(record.getMaxBet()->toString())
        .own(record.getMinChipValue()->toString());
    for (const auto& limit : gameLimits) {
        // One unknown game limit drops the partly built text, since a shorter one would shift the
        // flag into the limit's place.
        if (!limit) return;
        text.own(limit->toString());
    }
    queue(text.flag(isAlreadyBoughtIn()));
}

void CasinoFlashPanel::queueClosingTexts() {
    // The server's actions list is the text's one argument, in the form the server gives it.
    queue(MovieText(MovieTexts::CASINO_ACTIONS)
              .value(gameData().getPlayerActions(), "null", MovieField::Place::REST));
    queueState();
}

// ---------------------------------------------------------------------------------------------
// Movie texts

void CasinoFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    // The task holds its own copies of both strings and so does not depend on the caller's.
    executeAs<CasinoFlashPanel>(
        names.socketTask, [command, text](CasinoFlashPanel& p) { p.handleSocketCommand(command, text); });
}

void CasinoFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (gameShutdown) return;
    // Decides whether the next queued text may go out. An acknowledgement or an error report
    // always releases it, so a text the movie failed on does not block the queue; an action or
    // other text does so only for panels that ask for it.
    bool releasesNext = sendsNextAfterEveryText();
    try {
        if (isAcknowledgement(text)) {
            acknowledgeLastMessage();
            releasesNext = true;
        } else if (StringUtils::startsWithIgnoreCase(text, "system error")) {
            console(names.errorPrefix + text);
            releasesNext = true;
        } else if (StringUtils::startsWithIgnoreCase(text, "system action")) {
            processActionFromMovie(text);
        } else {
            processOtherMovieText(text);
        }
    } catch (const std::exception& e) {
        // One bad text from the movie must not stop the texts that follow it.
        LogMgr::writeToLog(e);
    }
    // Placed after the catch, so a text whose handling failed can still let the queue move on.
    if (releasesNext) sendNextMessage();
}

void CasinoFlashPanel::processActionFromMovie(const std::string& text) {
    const FlashData data = decodeAction(text);
    FlashPanel::processActionFromMovie(data);
    if (!data.getTitle()) return;
    const std::string& title = *data.getTitle();
    // The movie can ask for the last text again. This is answered here for every game, before the
    // game's own actions are tried; if nothing has been sent yet, nothing is queued.
    if (StringUtils::equalsIgnoreCase(std::string_view(title), "repeatLastSend")) {
        if (auto last = getLastMessage()) addMessageToList(*last, true);
        return;
    }
    if (!processGameAction(title, data.getParam())) console("Unknown Movie Action : " + title);
}

// The fallback for actions a game does not know itself. False makes the caller log the title as
// unknown.
bool CasinoFlashPanel::processSharedAction(const std::string& title) {
    const ActionTitle is{title};
    if (is("requestHelp")) return true;  // the movie shows its own help
    if (is("requestLeave") || is("requestQuit")) {
        // This only sends the leave request. The panel itself goes when the server's LEAVE_GAME
        // response reaches handleServerMessage.
        close();
        return true;
    }
    return false;
}

void CasinoFlashPanel::walletUpdated(const std::string& balance) {
    if (gameShutdown) return;
    // The cashier's own amount text, one field.
    queue(MovieText(fieldsText(), walletBalanceCommand()).value(balance, ""));
}

// ---------------------------------------------------------------------------------------------
// Server messages

void CasinoFlashPanel::processMessage(const std::shared_ptr<Message>& message) {
    handleServerMessage(message);
}

// The record is updated before the message is dispatched, so every handler below reads the new
// values. The lock is held throughout, and handlers that take it again rely on its being
// recursive.
void CasinoFlashPanel::handleServerMessage(const std::shared_ptr<Message>& message) {
    if (!message || gameShutdown) return;
    std::lock_guard<std::recursive_mutex> g(recordLock);
    updateGameAttributesFromServerMsg(*message);
    // Copied before the balance is reported, because that report carries the money mode.
    realMoney = gameData().isRealMoney();
    if (const auto balance = gameBalanceText(); balance && !name.empty())
        casino->updateGameBalance(name, instanceId, *balance, isRealMoney());

    const auto function = message->getFunctionName();
    const auto type = message->getType();
    // These functions are matched before the message type is looked at, so they are handled the
    // same way whether they come as a request, a response or a notice.
    if (function == F::CONNECTION_CHECK) {
        auto answer = getSkeletonGameServerResponseMsg();
        answer->setFunction(Function(F::CONNECTION_CHECK));
        processGameServerMessage(answer);
    } else if (function == F::MOVE_GAME_NOTIFY) {
        handleMoveGameNotify(message);
    } else if (function == F::MOVE_GAME_SUCCESS) {
        handleMoveGameSuccess(message);
    } else if (function == F::GAME_INSTANCE_SHUTDOWN) {
        processGameShutdown(*message, name, this, false, false);
    } else if (type == MessageTypeEnum::RESPONSE && function == F::LEAVE_GAME) {
        // The server confirms the leave.
        leaveGame();
    } else if (type == MessageTypeEnum::RESPONSE) {
        // From here on a response needs a result code: SUCCESS goes one way and every other code
        // counts as a failure.
        const Argument* result = getArgument(*message, N::RESULT);
        if (!result || !result->getCode1()) {
            // An answer that says neither success nor failure carries nothing to act on.
            LogMgr::writeToLog("Casino answer without result ignored: " +
                               std::string(function ? getValue(*function) : "null"));
        } else if (*result->getCode1() == C::SUCCESS) {
            processSuccessResponseFromServer(message);
        } else {
            processFailureResponseFromServer(*message);
        }
    } else if (type == MessageTypeEnum::NOTIFY && function == F::LEAVE_GAME) {
        showRemovedForInactivityNotification(name, shared_from_this());
    } else if (!processOtherServerMessage(message)) {
        console("Unhandled message received : " +
                std::string(message->getService() ? getValue(*message->getService()) : "null") + "/" +
                std::string(type ? getValue(*type) : "null") + "/" +
                std::string(function ? getValue(*function) : "null"));
    }
}

void CasinoFlashPanel::processSuccessResponseFromServer(const std::shared_ptr<Message>& message) {
    // The first success does not reach the game's handler yet, because no movie exists to show it.
    // init keeps the message, and startAfterMovieLoaded passes it through again.
    if (!initDone_) {
        init(message);
        return;
    }
    // Set before the game's handler runs, so the bought-in flag in a constraints text queued there
    // is already right. A player who only watches does not count as bought in.
    if (!alreadyBoughtIn && gameData().getCurrentStateCode() != C::WATCHING) alreadyBoughtIn = true;
    processGameSuccess(*message);
}

void CasinoFlashPanel::showBox(const std::string& text) {
    if (!parent->displayMessage(getWindow(), BOX_TITLE, text, std::nullopt, false, this, true))
        LogMgr::writeToLog("Unable to find active window to display notification on");
}

// Failures are sorted by the request that failed: joining, then depositing, then all others. An
// answer without a reason is dropped without a word to the player.
void CasinoFlashPanel::processFailureResponseFromServer(const Message& message) {
    const Argument* reason = getArgument(message, N::REASON);
    if (!reason) return;
    const std::optional<ArgumentCodeEnum> code = reason->getCode1();
    const auto function = message.getFunctionName();
    if (function == F::JOIN_GAME) {
        // The server already has this player at the table, so the panel asks for a player update
        // instead of showing an error.
        if (code == C::ALREADY_WATCHING || code == C::ALREADY_PLAYING) {
            parent->sendUpdatePlayer(instanceId, getServerId(), true, gameData().getCurrentStateCode());
            return;
        }
        // With these reasons the panel is disposed. Other refusals leave it open, and in both
        // cases the player sees the reason and the hub's joining state is cleared.
        if (code == C::SHUTDOWN || code == C::GAME_NOT_EXIST || code == C::INCORRECT_PASSWORD ||
            code == C::PASSWORD_INCORRECT || code == C::GAME_TYPE_RESTRICTION)
            casino->disposePanel(self());
        showBox(GameMessageUtils::formatJoinGameResponse(code));
        casino->clearJoining();
        return;
    }
    if (function == F::DEPOSIT) {
        // This text stays in use for a deposit refused with a code not listed below.
        std::string key = "00060";
        if (code == C::AMOUNT_TOO_HIGH) {
            key = "00061";
        } else if (code == C::AMOUNT_TOO_LOW) {
            key = "00062";
        } else if (code == C::INSUFFICIENT_FUNDS) {
            key = "00063";
        } else if (code == C::PENDING_DEPOSIT_EXISTS) {
            key = "00064";
        } else if (code == C::BANNED_MAC_ADDRESS) {
            // The only deposit text with a placeholder, so it is filled in and shown here instead
            // of through the key.
            showBox(StringUtils::replaceAll(LanguageMgr::text("00065"), std::string_view("%support_email%"),
                                            std::string_view(casino->getSupportEmail())));
            return;
        }
        showBox(LanguageMgr::text(key));
        return;
    }
    // A table that does not exist closes the panel only when a player update failed. For other
    // requests the same code falls through to the general text at the end.
    if (code == C::SHUTDOWN || (code == C::GAME_NOT_EXIST && function == F::UPDATE_PLAYER)) {
        casino->disposePanel(self());
        casino->clearJoining();
        return;
    }
    if (code == C::INSUFFICIENT_FUNDS) {
        showBox(LanguageMgr::text("00312"));
        return;
    }
    showBox(LanguageMgr::text("00313"));
    casino->clearJoining();
}

void CasinoFlashPanel::handleMoveGameNotify(const std::shared_ptr<Message>& message) {
    // A notice that names another server than the panel's present one is ignored.
    if (!message || message->getServerId() != getServerId()) return;
    setMoving(true);
    // Before start-up is done there is no movie to tell, so only the moving mark is kept.
    if (initDone_) addMovingServersMessage();
}

void CasinoFlashPanel::handleMoveGameSuccess(const std::shared_ptr<Message>& message) {
    if (!message) return;
    // Replaced first, so that requests built from now on go to the new server.
    serverId = message->getServerId();
    // The movie hears of the move only if an earlier notice marked it as begun. The mark is
    // cleared afterwards because this check needs it.
    if (initDone_ && isMoving()) addMovedServersMessage();
    setMoving(false);
}

// ---------------------------------------------------------------------------------------------
// Start-up

void CasinoFlashPanel::init(const std::shared_ptr<Message>& first) {
    // The exchange lets one caller start the movie, even if two answers arrive together.
    if (initStarted.exchange(true)) {
        // The movie is loading: the answer waits until it runs rather than starting it again.
        std::lock_guard<std::mutex> g(heldLock);
        heldAnswers.push_back(first);
        return;
    }
    // A weak pointer keeps the waiting task from prolonging the panel's life; if the panel is gone
    // by then, the task does nothing.
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    parent->runAsAsync(ClientRunnable::make(names.initTask, [weak, first] {
        if (auto panel = std::dynamic_pointer_cast<CasinoFlashPanel>(weak.lock())) panel->initTask(first);
    }));
    if (usesWallet()) casino->addWalletUpdateListener(self(), isRealMoney());
    casino->setExtensionTooltip(instanceId, std::nullopt);
    if (tellsLobbyOnStart()) {
        casino->playGame(instanceId, name, getServerId(), gameType);
        casino->refreshMyGames();
    }
}

void CasinoFlashPanel::initTask(const std::shared_ptr<Message>& first) {
    // The panel may have been closed while the task was waiting to run.
    if (disposed || gameShutdown) return;
    CasinoHub::Placement placement;
    try {
        placement = casino->placePanel(shared_from_this());
        // Without a window in the placement the panel keeps the one it has.
        if (placement.window) setWindow(placement.window);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        return;
    }
    // The control's own failures are told to the player by createFlashPlayer.
    if (!createFlashPlayer(placement.container, names.movieFile, 0, 0, MOVIE_WIDTH, MOVIE_HEIGHT, 0)) return;
    if (placement.container) placement.container->updateGeometry();
    casino->registerExtension(*this);
    casino->clearJoining();
    // Queued before the first answer is replayed, so the help address comes ahead of the texts for
    // that answer.
    queueFirstTexts();
    startAfterMovieLoaded(first);
}

void CasinoFlashPanel::queueFirstTexts() {
    if (!gameType) return;
    const auto property = gameType->getHelpPropertyName();
    if (!property) return;
    // The site's help address is the text's one argument: a "%" of its escapes may stay.
    if (auto help = parent->getClientProperty(std::string(*property)))
        queue(MovieText(fieldsText(), "url help").value(help, "", MovieField::Place::REST));
}

void CasinoFlashPanel::startAfterMovieLoaded(const std::shared_ptr<Message>& first) {
    // Must be set before the first answer is replayed. Otherwise processSuccessResponseFromServer
    // would send it back to init, which would only add it to the held answers.
    initDone_ = true;
    processMessage(first);
    std::vector<std::shared_ptr<Message>> held;
    {
        // The list is swapped out under the lock and handled after its release, so heldLock is not
        // held during message handling. The held answers follow the first one in the order they
        // came.
        std::lock_guard<std::mutex> g(heldLock);
        held.swap(heldAnswers);
    }
    for (const auto& message : held) processMessage(message);
}

// ---------------------------------------------------------------------------------------------
// Focus, boxes, leaving

void CasinoFlashPanel::onTop(bool top) {
    setOnTop(top);
    // Losing the top place mutes the table without condition; regaining it brings the sound back
    // only if the player has not muted games for the whole client.
    if (!top) {
        mute(true);
    } else if (!parent->isGameMute()) {
        mute(false);
    }
}

void CasinoFlashPanel::onFocus() {
    casino->setCurrentExtension(instanceId);
    casino->setInFocusPanel(shared_from_this());
}

void CasinoFlashPanel::buttonPressed(NotificationResponseListenerData& data) {
    // Only the box answer tagged "shutdown" closes the table, and only while the panel is started
    // and not yet leaving.
    if (data.getCallBack() != std::optional<std::string>("shutdown")) return;
    if (gameShutdown || !initDone_) return;
    leaveGame();
}

// Tells the hub that the panel is leaving, once, without sending the server anything. Later calls,
// and a dispose that follows, find the flag already set.
void CasinoFlashPanel::leaveGame() {
    if (gameShutdown.exchange(true)) return;
    casino->leaveGame(shared_from_this(), instanceId, isRealMoney());
}

void CasinoFlashPanel::close() {
    sendRequest(F::LEAVE_GAME);
}

// Can run more than once. The first block is for a panel nobody has taken out of the game yet; the
// steps after it also run when leaveGame came first, and they must bear repetition. It needs a
// living shared owner, so the destructor cannot call it.
void CasinoFlashPanel::dispose() {
    if (!gameShutdown.exchange(true)) {
        if (usesWallet()) casino->removeWalletUpdateListener(self(), isRealMoney());
        // The server is told only if start-up was finished.
        if (initDone_) sendRequest(F::LEAVE_GAME);
        // The game processor closes the panel's container and takes it off the extension bar;
        // without it a panel disposed by an event or a broken link would leave an empty
        // container behind. It disposes the panel again, which then changes nothing.
        casino->leaveGame(shared_from_this(), instanceId, isRealMoney());
    }
    disposed = true;
    shutdown();
    // Repeated outside the block because leaveGame sets gameShutdown without removing the
    // listener, so a panel that left that way skips the removal above.
    if (usesWallet()) casino->removeWalletUpdateListener(self(), isRealMoney());
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    // The control is torn down in a task of its own, which does nothing if the panel has been
    // destroyed in the meantime.
    parent->runAsAsync(ClientRunnable::make("CasinoFlashPanel dispose", [weak] {
        if (auto panel = weak.lock()) panel->disposeFlashPlayer();
    }));
    if (gameCountSet.exchange(false)) casino->decrementGameCount();
}

void CasinoFlashPanel::onCloseClient() {
    dispose();
    closed = true;
}

}  // namespace gaming::client
