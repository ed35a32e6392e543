#include "gaming/client/game/GameProcessor.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/ClientGameData.h"
#include "gaming/client/game/GameCreationMessages.h"
#include "gaming/client/game/GameInstanceConstants.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/PokerGameData.h"
#include "gaming/client/game/SitNGoGameData.h"
#include "gaming/client/game/TournamentGameData.h"
#include "gaming/client/game/backgammon/BackgammonFlashPanel.h"
#include "gaming/client/game/blackjack/BlackjackFlashPanel.h"
#include "gaming/client/game/blackjack/GameClientBlackjackStore.h"
#include "gaming/client/game/casino/BackgammonGameData.h"
#include "gaming/client/game/casino/BlackjackGameData.h"
#include "gaming/client/game/casino/CaribbeanStudGameData.h"
#include "gaming/client/game/casino/CasinoPanels.h"
#include "gaming/client/game/casino/CasinoTableGameData.h"
#include "gaming/client/game/casino/GameClientCasinoHub.h"
#include "gaming/client/game/casino/RouletteGameData.h"
#include "gaming/client/game/casino/VideoPokerGameData.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/handhistory/HistoryConstants.h"
#include "gaming/client/handhistory/HistoryController.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/mygames/MyGamesMgr.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using L = LanguageConstants;

constexpr const char* NO_WINDOW_LOG = "Unable to find active window to display notification on";

std::string text(std::string_view key) {
    return LanguageMgr::text(key);
}

bool hasCode1(const Argument* argument, C code) {
    return argument && argument->getCode1() == code;
}

// The argument's value1 as a number; a missing value fails like a malformed one.
int32_t intValue(const Argument* argument, int k = 1) {
    const auto& value = argument ? argument->getValue(k) : std::nullopt;
    return NumberUtils::parseInt(value ? std::string_view(*value) : std::string_view());
}

int64_t longValue(const Argument* argument) {
    const auto& value = argument ? argument->getValue1() : std::nullopt;
    return NumberUtils::parseLong(value ? std::string_view(*value) : std::string_view());
}

std::optional<std::string> value1(const Argument* argument) {
    return argument ? argument->getValue1() : std::nullopt;
}

std::optional<std::string_view> view(const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

std::string replaced(const std::string& text, const char* placeholder,
                     const std::optional<std::string>& value) {
    return StringUtils::replaceAll(text, std::string_view(placeholder), view(value));
}

std::string withLineBreaks(const std::string& text) {
    return StringUtils::replaceAll(text, std::string_view(L::PARAM_NEW_LINE), std::string_view(L::NEWLINE));
}

// A password that stands for none: missing, or the movie's "undefined".
bool isPassword(const std::optional<std::string>& password) {
    return password && *password != GameProcessor::NO_PASSWORD;
}

// The stakes code without surrounding blanks.
std::optional<std::string> trimmed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text->substr(first, text->find_last_not_of(" \t\r\n") - first + 1);
}

std::pair<int32_t, int32_t> currentModes() {
    if (auto windows = WindowMgr::getInstance()) return {windows->getWindowMode(), windows->getLayoutMode()};
    return {-1, -1};
}

}  // namespace

GameProcessor::GameProcessor(GameClient* hub) : hub(hub) {}

GameProcessor::~GameProcessor() {
    // The worker's tasks use this object: they must be over before its fields go.
    worker.shutdownNow();
    worker.awaitTermination(std::chrono::seconds(10));
}

std::shared_ptr<GameProcessor> GameProcessor::init(GameClient* hub) {
    auto processor = std::make_shared<GameProcessor>(hub);
    setInstance(processor);
    return processor;
}

std::shared_ptr<GameProcessor> GameProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void GameProcessor::setInstance(std::shared_ptr<GameProcessor> processor) {
    std::lock_guard lock(instanceLock);
    instance = std::move(processor);
}

// ---------------------------------------------------------------------------------------------
// The worker

void GameProcessor::processGameMessage(const std::shared_ptr<Message>& message) {
    execute(ClientRunnable::make("GameProcessor processGameMessage",
                                 [this, message] { routeGameMessage(message); }));
}

bool GameProcessor::offerReservedSeat(const std::shared_ptr<Message>& message) {
    if (!message || worker.isShutdown()) return false;
    processGameMessage(message);
    return true;
}

bool GameProcessor::execute(std::shared_ptr<ClientRunnable> task) {
    if (!task) return false;
    try {
        worker.execute(std::move(task));
        return true;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("GameProcessor worker execute", e);
        return false;
    }
}

void GameProcessor::shutdown() {
    worker.shutdownNow();
}

void GameProcessor::setLobbyActions(std::shared_ptr<LobbyGameActions> actions) {
    std::lock_guard lock(lobbyLock);
    lobbyOverride = std::move(actions);
}

std::shared_ptr<LobbyGameActions> GameProcessor::lobbyActions() const {
    {
        std::lock_guard lock(lobbyLock);
        if (lobbyOverride) return lobbyOverride;
    }
    std::shared_ptr<LobbyWindow> lobby = hub ? hub->getLobby() : nullptr;
    std::shared_ptr<LobbyFlashPanel> panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    return std::dynamic_pointer_cast<LobbyGameActions>(panel);
}

std::shared_ptr<Window> GameProcessor::lobbyWindow() const {
    if (hub) {
        if (auto lobby = hub->getLobby()) return lobby;
    }
    auto windows = WindowMgr::getInstance();
    return windows ? windows->getLobbyWindow() : nullptr;
}

const Argument* GameProcessor::getArgument(const Message& message, ArgumentNameEnum name) {
    const Function* function = message.getFunction();
    if (!function) return nullptr;
    for (const Argument& argument : function->getArgument())
        if (argument.getName() == name) return &argument;
    return nullptr;
}

void GameProcessor::routeGameMessage(const std::shared_ptr<Message>& message) {
    if (!message) return;
    try {
        // Every message for an open game goes to its panel, whatever it is. A reserved seat is
        // queued and put before the player here all the same: the panel may drop or hold it (shut
        // down, not started yet, its worker stopped), and the reservation manager offers no
        // further seat until the one handed back is answered.
        const bool seatReserved = message->getFunctionName() == FunctionNameEnum::SEAT_RESERVED;
        std::shared_ptr<Message> own = message;
        if (auto windows = WindowMgr::getInstance()) {
            if (auto panel = windows->findFlashPanel(message->getInstanceId())) {
                panel->processMessage(message);
                if (!seatReserved) return;
                // The manager marks the seat it hands back: the panel's copy is left as it came.
                own = std::make_shared<Message>(*message);
            }
        }
        const auto function = own->getFunctionName();
        if (function) switch (*function) {
                case FunctionNameEnum::CREATE_GAME:
                    return handleCreateGame(*message);
                case FunctionNameEnum::TOURNAMENT_START:
                    return handleTournamentStart(*message);
                case FunctionNameEnum::REGISTER:
                    return handleRegister(*message);
                case FunctionNameEnum::DEREGISTER:
                    return handleDeregister(*message);
                case FunctionNameEnum::SEAT_RESERVED:
                    return handleSeatReserved(own);
                case FunctionNameEnum::RESERVE:
                    return handleReserve(message);
                case FunctionNameEnum::ADD_TO_WAITLIST:
                    return displayAddedToWaitlist(message);
                case FunctionNameEnum::REMOVE_FROM_WAITLIST:
                    return displayRemovedFromWaitlist(message);
                case FunctionNameEnum::UPDATE_PLAYER:
                    return handleUpdatePlayer(*message);
                default:
                    break;
            }
        LogMgr::writeToLog(NO_PANEL_LOG + std::to_string(message->getInstanceId()));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

// ---------------------------------------------------------------------------------------------
// Answers for games without a table here

void GameProcessor::handleCreateGame(const Message& message) {
    const Argument* result = getArgument(message, N::RESULT);
    const Argument* reason = getArgument(message, N::REASON);
    // The record goes whatever the answer: a second answer to the same request finds nothing.
    std::shared_ptr<ClientGameData> record = takeRecord(message.getId(), message.getServerId());
    if (!record) return;
    const bool success = hasCode1(result, C::SUCCESS);
    const auto [windowMode, layoutMode] = currentModes();
    const int64_t instanceId = message.getInstanceId();
    const int32_t serverId = message.getServerId();

    auto refuse = [&] {
        if (!reason) return;
        LogMgr::displayError(
            nullptr, nullptr,
            GameMessageUtils::formatCreateGameResponse(reason->getCode1(), view(reason->getValue1())));
        clearJoining();
    };

    if (auto* poker = dynamic_cast<PokerGameData*>(record.get())) {
        if (!success) return refuse();
        joinGame(instanceId, serverId, poker->getGameType(), poker->getViewType(), poker->getPassword(),
                 windowMode, layoutMode);
    } else if (auto* sng = dynamic_cast<SitNGoGameData*>(record.get())) {
        if (!success) return refuse();
        joinGame(instanceId, serverId, sng->getGameType(), sng->getViewType(), sng->getPassword(), windowMode,
                 layoutMode);
    } else if (auto* mtt = dynamic_cast<TournamentGameData*>(record.get())) {
        if (!success) return refuse();
        // A scheduled tournament is entered by registering, not joined.
        LogMgr::displayMessage(nullptr, nullptr, text("00119"),
                               replaced(withLineBreaks(text("00120")), L::PARAM_GAME_NAME, mtt->getName()));
        clearJoining();
    } else if (dynamic_cast<CasinoTableGameData*>(record.get()) ||
               dynamic_cast<VideoPokerGameData*>(record.get())) {
        if (!success) return refuse();
        joinGame(instanceId, serverId, record->getGameType(), windowMode, layoutMode);
    } else if (auto* backgammon = dynamic_cast<BackgammonGameData*>(record.get())) {
        if (!success) {
            if (!reason) return;
            LogMgr::displayError(nullptr, nullptr,
                                 GameMessageUtils::formatCreateBackgammonGameResponse(
                                     reason->getCode1(), view(reason->getValue1())));
            return clearJoining();
        }
        joinGame(instanceId, serverId, backgammon->getGameType(), std::string("0"), backgammon->getPassword(),
                 windowMode, layoutMode);
    }
}

void GameProcessor::handleTournamentStart(const Message& message) {
    const Argument* typeId = getArgument(message, N::GAME_TYPE_ID);
    const std::optional<std::string> name = value1(getArgument(message, N::GAME_NAME));
    const Argument* number = getArgument(message, N::GAME_NUMBER);
    const Argument* tournament = getArgument(message, N::TOURNAMENT_ID);
    const int openGames = hub ? hub->getOpenGames() : 0;
    const int64_t instanceId = message.getInstanceId();
    const int32_t serverId = message.getServerId();

    auto windows = WindowMgr::getInstance();
    const auto [windowMode, layoutMode] = currentModes();
    int inUse = 0;
    if (auto active = windows ? windows->getActiveWindow() : nullptr) {
        inUse = active->getGameContainerInUseCount();
        if (active == windows->getLobbyWindow() || active == lobbyWindow()) inUse -= 2;
    }
    const bool newWindowMode = windowMode == 0;
    std::optional<std::string> callBack;
    if (inUse <= 0 && newWindowMode) callBack = CALLBACK_SHOW_GAME + std::to_string(instanceId);
    std::shared_ptr<NotificationResponseListener> lobbyListener = hub ? hub->getLobby() : nullptr;
    LogMgr::displayMessageWithTimeout(nullptr, lobbyListener, name, callBack,
                                      replaced(text("00121"), L::PARAM_GAME_NAME, name), false,
                                      TOURNAMENT_START_BOX_SECONDS);

    if (number && tournament) {
        const int64_t tournamentId = longValue(tournament);
        const int64_t gameNumber = longValue(number);
        if (auto lobby = lobbyActions()) {
            lobby->playTournament(tournamentId, gameNumber, serverId, name);
            lobby->refreshMyGames();
            lobby->setTournamentActionsDisabled(tournamentId, gameNumber);
        }
    }

    const GameType* type = GameType::fromID(intValue(typeId));
    std::optional<std::string> viewType;
    if (auto options = hub ? hub->getOptionsData() : nullptr) viewType = options->getDefaultPokerViewType();
    if (openGames >= 1 || newWindowMode) {
        joinGameSilent(instanceId, serverId, type, viewType, windowMode, layoutMode);
    } else {
        joinGame(instanceId, serverId, type, viewType, std::nullopt, windowMode, layoutMode);
    }
}

void GameProcessor::handleRegister(const Message& message) {
    auto lobby = lobbyActions();
    if (lobby) lobby->hideRegistering();
    const Argument* result = getArgument(message, N::RESULT);
    const Argument* reason = getArgument(message, N::REASON);
    const Argument* number = getArgument(message, N::GAME_NUMBER);
    const std::optional<std::string> name = value1(getArgument(message, N::GAME_NAME));
    const int64_t instanceId = message.getInstanceId();

    if (hasCode1(result, C::SUCCESS)) {
        refreshUser();
        LogMgr::displayMessage(nullptr, nullptr, text("00122"), withLineBreaks(text("00123")));
        if (!lobby) return;
        lobby->setRegisteredForTournament(true);
        if (number) {
            lobby->registerTournament(instanceId, longValue(number), message.getServerId(), name);
            lobby->refreshMyGames();
        }
        lobby->setTournamentDeregisterable();
        lobby->refreshCurrentTable();
    } else if (reason) {
        LogMgr::displayError(nullptr, nullptr, text("00124"),
                             GameMessageUtils::formatTournamentRegisterResponse(reason->getCode1(),
                                                                                view(reason->getValue1())));
        if (!lobby) return;
        // Already registered: the entry in the player's games is right as it is.
        if (number && reason->getCode1() != C::USER_ALREADY_REGISTERED) {
            lobby->endTournament(instanceId, longValue(number));
            lobby->refreshMyGames();
        }
        lobby->setTournamentRegisterable();
        lobby->refreshCurrentTable();
    }
}

void GameProcessor::handleDeregister(const Message& message) {
    auto lobby = lobbyActions();
    const Argument* result = getArgument(message, N::RESULT);
    const Argument* reason = getArgument(message, N::REASON);
    const Argument* number = getArgument(message, N::GAME_NUMBER);

    if (hasCode1(result, C::SUCCESS)) {
        refreshUser();
        LogMgr::displayMessage(nullptr, nullptr, text("00125"), text("00126"));
        if (!lobby) return;
        lobby->setRegisteredForTournament(false);
        if (number) {
            lobby->endTournament(message.getInstanceId(), longValue(number));
            lobby->refreshMyGames();
        }
        lobby->setTournamentRegisterable();
        lobby->refreshCurrentTable();
    } else if (reason) {
        LogMgr::displayError(nullptr, nullptr, text("00127"),
                             GameMessageUtils::formatTournamentDeregisterResponse(reason->getCode1(),
                                                                                  view(reason->getValue1())));
        if (lobby) lobby->setTournamentDeregisterable();
    }
}

bool GameProcessor::isOfferedSeat(const Message& message) {
    if (message.getFunctionName() != FunctionNameEnum::SEAT_RESERVED) return false;
    const Argument* mark = getArgument(message, N::FROM_SEAT_RESERVATION_MGR);
    return mark && mark->getCode1() == C::TRUE;
}

void GameProcessor::handleSeatReserved(const std::shared_ptr<Message>& message) {
    if (isOfferedSeat(*message)) {
        if (auto lobby = lobbyActions()) {
            lobby->leaveWaitingList(message->getInstanceId());
            lobby->refreshMyGames();
        }
        displaySeatAvailable(message);
    } else if (auto reservations = SeatReservationMgr::getInstance()) {
        reservations->queueSeatReservedMsg(message);
    } else {
        LogMgr::writeToLog("No seat reservation manager for the seat at Instance Id " +
                           std::to_string(message->getInstanceId()));
    }
}

void GameProcessor::handleReserve(const std::shared_ptr<Message>& message) {
    const Argument* result = getArgument(*message, N::RESULT);
    if (!result) return;
    const Argument* reason = getArgument(*message, N::REASON);
    const bool success = result->getCode1() == C::SUCCESS;

    bool quickStart = false;
    if (quickStartActive.load()) {
        std::lock_guard lock(quickStartLock);
        quickStart = randomGamesList && !randomGamesList->empty() &&
                     randomGamesList->front().id == message->getInstanceId() &&
                     randomGamesList->front().serverId == message->getServerId();
    }
    if (!quickStart) {
        if (!success) return;
        // An ordinary reservation: the player decides through the reservation manager.
        message->getFunction()->setName(FunctionNameEnum::SEAT_RESERVED);
        if (auto reservations = SeatReservationMgr::getInstance())
            reservations->queueSeatReservedMsg(message);
        return;
    }

    if (success) {
        endQuickStart();
        const Argument* seat = getArgument(*message, N::SEAT);
        if (!seat) return;
        const auto [windowMode, layoutMode] = currentModes();
        std::optional<std::string> viewType;
        if (auto options = hub ? hub->getOptionsData() : nullptr)
            viewType = options->getDefaultPokerViewType();
        joinGame(message->getInstanceId(), message->getServerId(), GameType::fromID(intValue(seat, 4)),
                 viewType, intValue(seat), windowMode, layoutMode);
        return;
    }

    const std::optional<C> code = reason ? reason->getCode1() : std::nullopt;
    if (code == C::NOT_ELIGIBLE || code == C::EMAIL_VERIFICATION_REQUIRED ||
        code == C::REAL_MONEY_FIELDS_MISSING || code == C::GAME_TYPE_RESTRICTION) {
        // The player cannot sit at any of the candidates: one box ends it.
        endQuickStart();
        if (code == C::REAL_MONEY_FIELDS_MISSING) {
            LogMgr::displayError(lobbyWindow(), shared_from_this(), text("00290"),
                                 CALLBACK_CASHIER_USER_DETAILS, text("00291"));
        } else {
            LogMgr::displayError(nullptr, nullptr, text("00290"),
                                 GameMessageUtils::formatReserveResponse(code));
        }
        return;
    }

    // Try the next candidate at which the player does not sit already.
    std::optional<RandomGameData> next;
    {
        auto lobby = lobbyActions();
        std::lock_guard lock(quickStartLock);
        if (randomGamesList && !randomGamesList->empty()) randomGamesList->erase(randomGamesList->begin());
        while (randomGamesList && !randomGamesList->empty() && lobby &&
               lobby->isGamePlaying(randomGamesList->front().id))
            randomGamesList->erase(randomGamesList->begin());
        if (randomGamesList && !randomGamesList->empty()) next = randomGamesList->front();
    }
    if (next) {
        reserveSeat(next->id, next->serverId, -1, std::nullopt);
    } else {
        endQuickStart();
        LogMgr::displayMessage(nullptr, nullptr, text("00290"), text("00292"));
    }
}

void GameProcessor::handleUpdatePlayer(const Message& message) {
    const Argument* name = getArgument(message, N::GAME_NAME);
    const Argument* typeId = getArgument(message, N::GAME_TYPE_ID);
    if (!name || !typeId) return;
    const Argument* limit = getArgument(message, N::GAME_LIMIT_TYPE);
    const Argument* minStake = getArgument(message, N::MIN_STAKE);
    const Decimal stake = minStake && minStake->getValue1() ? CurrencyUtils::create(*minStake->getValue1())
                                                            : CurrencyUtils::ZERO;
    const std::string limitText = limit ? limit->getValue1().value_or("") : "";
    const bool realMoney = hasCode1(getArgument(message, N::REAL_MONEY), C::TRUE);
    const GameType* type = GameType::fromID(intValue(typeId));
    if (auto lobby = lobbyActions()) {
        lobby->joinWaitingList(message.getInstanceId(), message.getServerId(), type, name->getValue1(),
                               limitText, stake, realMoney);
        lobby->refreshMyGames();
    }
}

void GameProcessor::endQuickStart() {
    std::lock_guard lock(quickStartLock);
    randomGamesList.reset();
    quickStartActive.store(false);
}

void GameProcessor::setRandomGamesList(std::optional<std::vector<RandomGameData>> list) {
    std::lock_guard lock(quickStartLock);
    randomGamesList = std::move(list);
}

std::optional<std::vector<RandomGameData>> GameProcessor::getRandomGamesList() const {
    std::lock_guard lock(quickStartLock);
    return randomGamesList;
}

// ---------------------------------------------------------------------------------------------
// Waiting lists and the seat offer

void GameProcessor::displayAddedToWaitlist(const std::shared_ptr<Message>& message) {
    const int64_t instanceId = message->getInstanceId();
    auto waitingLists = WaitingListMgr::getInstance();
    // Read before the answer is noted: noting it forgets the table.
    const bool primary = waitingLists && waitingLists->isPrimaryInstanceId(instanceId);
    if (waitingLists) waitingLists->notifyAddToWaitlistResponseReceived(instanceId);

    const Argument* result = getArgument(*message, N::RESULT);
    if (hasCode1(result, C::SUCCESS)) {
        const Argument* typeId = getArgument(*message, N::GAME_TYPE_ID);
        const Argument* limit = getArgument(*message, N::GAME_LIMIT_TYPE);
        const Argument* minStake = getArgument(*message, N::MIN_STAKE);
        if (!typeId || !limit || !minStake) return;
        auto lobby = lobbyActions();
        if (const Argument* name = getArgument(*message, N::GAME_NAME)) {
            const int32_t id = intValue(typeId);
            const GameType* type = GameType::fromID(id);
            const Decimal stake = CurrencyUtils::create(minStake->getValue1().value_or(""));
            if (lobby)
                lobby->joinWaitingList(instanceId, message->getServerId(), type, name->getValue1(),
                                       limit->getValue1().value_or(""), stake,
                                       type && type->isRealMoneyGameTypeId(id));
        }
        if (lobby) lobby->refreshMyGames();
    } else if (primary) {
        const Argument* reason = getArgument(*message, N::REASON);
        LogMgr::displayError(
            nullptr, nullptr, text("00141"),
            GameMessageUtils::formatAddToWaitList(reason ? reason->getCode1() : std::nullopt));
    }
}

void GameProcessor::displayRemovedFromWaitlist(const std::shared_ptr<Message>& message) {
    if (auto waitingLists = WaitingListMgr::getInstance())
        waitingLists->notifyRemoveFromWaitlistResponseReceived(message->getInstanceId());
    if (auto lobby = lobbyActions()) {
        lobby->leaveWaitingList(message->getInstanceId());
        lobby->refreshMyGames();
    }
}

void GameProcessor::displaySeatAvailable(const std::shared_ptr<Message>& message) {
    if (!message) return;
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    GameClient::runAsAsync("LogMgr SeatReservedWindow", [weak, message] {
        if (auto self = weak.lock()) self->showSeatOffer(*message);
    });
}

void GameProcessor::showSeatOffer(const Message& message) {
    try {
        const Argument* seat = getArgument(message, N::SEAT);
        // The numbers are written back in decimal: the answer's callback is read as fields
        // split at commas, and a server text must not add fields of its own.
        const std::string seatNumber = std::to_string(intValue(seat));
        const std::string gameName = seat ? seat->getValue2().value_or("") : "";
        const std::string typeIdText = seat ? seat->getValue4().value_or("") : "";
        const std::string typeId =
            typeIdText.empty() ? "" : std::to_string(NumberUtils::parseInt(typeIdText));
        const Argument* limit = getArgument(message, N::GAME_LIMIT_TYPE);
        const Argument* minStake = getArgument(message, N::MIN_STAKE);
        std::optional<Decimal> stake;
        if (minStake) stake = CurrencyUtils::create(minStake->getValue1());
        const bool realMoney = hasCode1(getArgument(message, N::REAL_MONEY), C::TRUE);
        std::string viewType;
        if (auto options = hub ? hub->getOptionsData() : nullptr)
            viewType = options->getDefaultPokerViewType().value_or("");
        const std::string callBack = CALLBACK_WAITLIST_NOTIFY + std::to_string(message.getInstanceId()) +
                                     "," + std::to_string(message.getServerId()) + "," + typeId + "," +
                                     viewType + "," + seatNumber;

        auto windows = WindowMgr::getInstance();
        auto active = windows ? windows->getActiveWindow() : nullptr;
        if (!active) {
            if (LogMgr::getShowMessages()) LogMgr::writeToLog(NO_WINDOW_LOG);
            declineSeatOffer(message);
            return;
        }
        active->signalActive();
        const GameType* type = GameType::fromID(NumberUtils::tryParseInt(typeId).value_or(0));
        NotificationResponseListenerData answer =
            SeatReservedWindow::prompt(active->getShell(), callBack, gameName, type,
                                       limit ? limit->getValue1().value_or("") : "", stake, realMoney);
        auto lobby = hub ? hub->getLobby() : nullptr;
        if (!lobby) return declineSeatOffer(message);
        lobby->buttonPressed(answer);
    } catch (...) {
        LogMgr::writeToLog("Error occurred opening notification window");
        LogMgr::writeToLog(std::current_exception());
        declineSeatOffer(message);
    }
}

void GameProcessor::declineSeatOffer(const Message& message) {
    // The player could not be asked: the seat is given back so that the next offer is not held
    // back behind an answer that will never come.
    unreserveSeat(message.getInstanceId(), message.getServerId());
    if (auto seats = SeatReservationMgr::getInstance())
        seats->notifySeatReservedMsgProcessed(message.getInstanceId(), false, false);
}

void GameProcessor::buttonPressed(NotificationResponseListenerData& data) {
    if (data.getCallBack() != CALLBACK_CASHIER_USER_DETAILS) return;
    if (auto windows = WindowMgr::getInstance())
        windows->displayCashier(std::string(CASHIER_USER_DETAILS_COMMAND));
}

// ---------------------------------------------------------------------------------------------
// The server-id answer of a creation

void GameProcessor::processGameAdminResponse(const std::shared_ptr<Message>& message) {
    if (!message) return;
    try {
        const Argument* result = getArgument(*message, N::RESULT);
        if (!result) return;
        if (result->getCode1() != C::SUCCESS ||
            message->getFunctionName() != FunctionNameEnum::GET_SERVER_ID) {
            LogMgr::displayError(nullptr, nullptr, text("00141"), text("00118"));
            return;
        }
        const int32_t messageId = message->getId();
        std::shared_ptr<ClientGameData> record = getCreationRecord(messageId);
        if (!record) {
            LogMgr::displayError(nullptr, nullptr, text("00141"), text("00303"));
            return;
        }
        const GameType* type = record->getGameType();
        if (!type) throw std::runtime_error("Creation record without a game type");
        const int32_t serverId = intValue(getArgument(*message, N::SERVER_ID));
        const bool backgammon = type == &GameType::BACKGAMMON;

        std::weak_ptr<GameProcessor> weak = weak_from_this();
        auto task =
            ClientRunnable::make("GameProcessor joinGame", [weak, type, backgammon, messageId, serverId] {
                auto self = weak.lock();
                if (!self) return;
                if (auto lobby = self->lobbyActions()) {
                    lobby->sendFinishedDownloadingResourceToMovie(*type);
                    if (backgammon) {
                        lobby->setBackgammonDownloading(false);
                        lobby->showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
                    }
                }
                self->sendCreateGameToServer(messageId, serverId);
            });
        if (processAfterResourceUpdate(*type, std::move(task))) {
            if (auto lobby = lobbyActions()) {
                lobby->sendStartDownloadingResourceToMovie(*type);
                if (backgammon) {
                    lobby->showHideGrid(std::nullopt, "system action hidegrid");
                    lobby->setBackgammonDownloading(true);
                }
            }
        }
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

bool GameProcessor::processAfterResourceUpdate(const GameType& gameType,
                                               std::shared_ptr<ClientRunnable> task) {
    if (!task) return false;
    auto updater = UpdateMgr::getInstance();
    if (!updater) {
        // No update service (a client made without one): the files carried
        // in the installation are used as they are.
        GameClient::runAsAsync(std::move(task));
        return false;
    }
    // Already brought up to date in this run: no need to test the files again.
    if (auto name = gameType.getRequiredResourceName();
        name && updater->hasResourceBeenDownloaded(std::string(*name))) {
        GameClient::runAsAsync(std::move(task));
        return false;
    }
    return updater->processAfterResourceUpdate(gameType, std::move(task), false);
}

// ---------------------------------------------------------------------------------------------
// Requests

std::shared_ptr<Message> GameProcessor::newRequest(FunctionNameEnum function, int64_t instanceId,
                                                   int32_t serverId) {
    auto message = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, function);
    message->setId(++messageID);
    message->setInstanceId(instanceId);
    message->setServerId(serverId);
    message->setSessionId(hub ? hub->getSessionID() : 0);
    return message;
}

void GameProcessor::processGameServerMessage(const std::shared_ptr<Message>& message) {
    try {
        if (!hub) throw std::runtime_error("No client to send the game request through");
        hub->sendMessageToRouter(message);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        clearJoining();
    }
}

void GameProcessor::processGameAdminMessage(const std::shared_ptr<Message>& message) {
    processGameServerMessage(message);
}

void GameProcessor::clearJoining() const {
    if (hub) hub->clearJoining();
}

void GameProcessor::refreshUser() const {
    if (AuthenticationProcessor* auth = hub ? hub->getAuthProcessor() : nullptr)
        auth->getUserFromAuthServer();
}

void GameProcessor::sendJoinGame(int64_t instanceId, int32_t serverId,
                                 const std::optional<std::string>& password, bool transfer, int32_t seat,
                                 bool reserved) {
    auto message = newRequest(FunctionNameEnum::JOIN_GAME, instanceId, serverId);
    auto& args = message->getFunction()->getArgument();
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    if (seat >= 0) {
        Argument argument = Argument::data(N::SEAT, std::to_string(seat));
        if (reserved) argument.setCode2(C::RESERVE);
        args.push_back(std::move(argument));
    }
    if (transfer) args.push_back(Argument::flag(N::TRANSFER, true));
    processGameServerMessage(message);
}

void GameProcessor::leaveGame(int64_t instanceId, int32_t serverId) {
    processGameServerMessage(newRequest(FunctionNameEnum::LEAVE_GAME, instanceId, serverId));
}

void GameProcessor::addToWaitlist(int64_t instanceId, int32_t serverId, int32_t minPlayers,
                                  const std::optional<std::string>& password) {
    auto message = newRequest(FunctionNameEnum::ADD_TO_WAITLIST, instanceId, serverId);
    auto& args = message->getFunction()->getArgument();
    args.push_back(Argument::data(N::MIN_PLAYERS, std::to_string(minPlayers)));
    if (password && !password->empty()) args.push_back(Argument::data(N::PASSWORD, *password));
    processGameServerMessage(message);
}

void GameProcessor::removeFromWaitlist(int64_t instanceId, int32_t serverId) {
    processGameServerMessage(newRequest(FunctionNameEnum::REMOVE_FROM_WAITLIST, instanceId, serverId));
}

void GameProcessor::reserveSeat(int64_t instanceId, int32_t serverId, int32_t seat,
                                const std::optional<std::string>& password) {
    auto message = newRequest(FunctionNameEnum::RESERVE, instanceId, serverId);
    auto& args = message->getFunction()->getArgument();
    if (seat >= 0) args.push_back(Argument::data(N::SEAT, std::to_string(seat)));
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    processGameServerMessage(message);
}

void GameProcessor::unreserveSeat(int64_t instanceId, int32_t serverId) {
    processGameServerMessage(newRequest(FunctionNameEnum::UNRESERVE, instanceId, serverId));
}

void GameProcessor::sendRegisterMsg(int64_t instanceId, int32_t serverId, int64_t gameNumber,
                                    const std::optional<std::string>& password) {
    auto message = newRequest(FunctionNameEnum::REGISTER, instanceId, serverId);
    auto& args = message->getFunction()->getArgument();
    args.push_back(Argument::data(N::GAME_NUMBER, std::to_string(gameNumber)));
    if (isPassword(password)) args.push_back(Argument::data(N::PASSWORD, *password));
    processGameServerMessage(message);
}

void GameProcessor::sendDeregisterMsg(int64_t instanceId, int32_t serverId) {
    processGameServerMessage(newRequest(FunctionNameEnum::DEREGISTER, instanceId, serverId));
}

void GameProcessor::sendUpdatePlayer(int64_t instanceId, int32_t serverId, bool watching,
                                     std::optional<ArgumentCodeEnum> stateCode) {
    auto message = newRequest(FunctionNameEnum::UPDATE_PLAYER, instanceId, serverId);
    auto& args = message->getFunction()->getArgument();
    if (watching) {
        Argument argument(N::PLAYER_DETAILS);
        argument.setCode1(C::WATCHING);
        args.push_back(std::move(argument));
    }
    if (stateCode) {
        Argument argument(N::CURRENT_STATE);
        argument.setCode1(stateCode);
        args.push_back(std::move(argument));
    }
    processGameServerMessage(message);
}

// ---------------------------------------------------------------------------------------------
// Creation

void GameProcessor::fileRecord(int32_t messageId, std::shared_ptr<ClientGameData> record, int32_t serverId) {
    std::lock_guard lock(mapLock);
    if (messageId == 0) {
        creationsSent.emplace_back(serverId, std::move(record));
    } else {
        messageIDMap[messageId] = std::move(record);
    }
}

std::shared_ptr<ClientGameData> GameProcessor::takeRecord(int32_t messageId, int32_t serverId) {
    std::lock_guard lock(mapLock);
    if (messageId == 0) {
        if (creationsSent.empty()) return nullptr;
        auto it = std::find_if(creationsSent.begin(), creationsSent.end(),
                               [serverId](const auto& entry) { return entry.first == serverId; });
        if (it == creationsSent.end()) it = creationsSent.begin();
        auto record = std::move(it->second);
        creationsSent.erase(it);
        return record;
    }
    auto it = messageIDMap.find(messageId);
    if (it == messageIDMap.end()) return nullptr;
    auto record = std::move(it->second);
    messageIDMap.erase(it);
    return record;
}

std::shared_ptr<ClientGameData> GameProcessor::getCreationRecord(int32_t messageId) const {
    std::lock_guard lock(mapLock);
    if (messageId == 0) return creationsSent.empty() ? nullptr : creationsSent.front().second;
    auto it = messageIDMap.find(messageId);
    return it == messageIDMap.end() ? nullptr : it->second;
}

void GameProcessor::requestServerId(std::shared_ptr<ClientGameData> record) {
    auto message =
        Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAMEADMIN, FunctionNameEnum::GET_SERVER_ID);
    message->setId(++messageID);
    message->setSessionId(hub ? hub->getSessionID() : 0);
    message->getFunction()->getArgument().push_back(
        Argument::data(N::GAME_TYPE_ID, std::to_string(GameCreationMessages::gameTypeId(*record))));
    fileRecord(message->getId(), std::move(record));
    processGameAdminMessage(message);
}

void GameProcessor::createPokerGame(const GameType* gameType, const std::optional<std::string>& viewType,
                                    const std::optional<std::string>& name,
                                    const std::optional<std::string>& stakes,
                                    const std::optional<std::string>& maxPlayers, bool realMoney,
                                    const std::optional<std::string>& password) {
    if (!gameType || gameType->isTournament()) return;
    auto stakesMgr = GameStakesMgr::getInstance();
    if (!stakesMgr) {
        LogMgr::writeToLog("No stakes to create the game from");
        return;
    }
    auto record = std::make_shared<PokerGameData>();
    record->setGameType(gameType);
    record->setViewType(viewType);
    record->setName(name);
    record->setPassword(password);
    record->setRealMoney(realMoney);
    record->setMaxPlayers(maxPlayers ? NumberUtils::tryParseInt(*maxPlayers).value_or(10) : 10);
    const bool antes = GameTypeUtils::usesAntesOnlyForCashGames(gameType) ||
                       GameTypeUtils::usesAntesAndBlindsForCashGames(gameType);
    const bool blinds = GameTypeUtils::usesBlindsOnlyForCashGames(gameType) ||
                        GameTypeUtils::usesAntesAndBlindsForCashGames(gameType);
    stakesMgr->setCashGameDetailsFromStakes(trimmed(stakes), realMoney, antes, blinds, record.get());
    record->setListType(std::string("Custom"));
    requestServerId(std::move(record));
}

void GameProcessor::createTournament(const GameType* gameType, const std::optional<std::string>& name,
                                     const std::optional<std::string>&,
                                     const std::optional<std::string>& stakes, int32_t payoutId,
                                     int32_t maxPlayers, int32_t startDelayMinutes, bool realMoney,
                                     const std::optional<std::string>& password) {
    if (!gameType || !gameType->isTournament()) return;
    auto stakesMgr = GameStakesMgr::getInstance();
    if (!stakesMgr) {
        LogMgr::writeToLog("No stakes to create the tournament from");
        return;
    }
    auto record = std::make_shared<TournamentGameData>();
    record->setGameType(gameType);
    // The lobby's dialog has one text for both.
    record->setName(name);
    record->setDescription(name);
    record->setRealMoney(realMoney);
    stakesMgr->setTournamentDetailsFromStakes(trimmed(stakes), realMoney, record.get());
    record->setPayoutId(payoutId);
    record->setMaxPlayers(maxPlayers);
    record->setMaxPlayersPerTable(std::min(gameType->getMaxPlayers(), maxPlayers));
    record->setPassword(password);
    if (startDelayMinutes > 0) {
        auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
        record->setStartTime(now + std::chrono::minutes(startDelayMinutes));
    }
    record->setListType(std::string("Tournament SitNGo Custom"));
    requestServerId(std::move(record));
}

namespace {

template <class Record>
std::shared_ptr<Record> casinoTable(const GameType& type, const GameProcessor::Amount& minBet,
                                    const GameProcessor::Amount& maxBet,
                                    const GameProcessor::Amount& minChipValue, bool realMoney) {
    auto record = std::make_shared<Record>();
    record->setGameType(&type);
    record->setRealMoney(realMoney);
    record->setMinBet(minBet);
    record->setMaxBet(maxBet);
    record->setMinChipValue(minChipValue);
    return record;
}

}  // namespace

void GameProcessor::createBlackjackGame(const std::shared_ptr<Window>&, const Amount& minBet,
                                        const Amount& maxBet, const Amount& minChipValue, bool realMoney) {
    createBlackjackGame(minBet, maxBet, minChipValue, realMoney);
}

void GameProcessor::createBlackjackGame(const Amount& minBet, const Amount& maxBet,
                                        const Amount& minChipValue, bool realMoney) {
    requestServerId(
        casinoTable<BlackjackGameData>(GameType::BLACKJACK, minBet, maxBet, minChipValue, realMoney));
}

void GameProcessor::createCaribbeanStudGame(const Amount& minBet, const Amount& maxBet,
                                            const Amount& minChipValue, bool realMoney) {
    requestServerId(casinoTable<CaribbeanStudGameData>(GameType::CARIBBEAN_STUD, minBet, maxBet, minChipValue,
                                                       realMoney));
}

void GameProcessor::createRouletteGame(const Amount& minBet, const Amount& maxBet, const Amount& minChipValue,
                                       bool realMoney) {
    requestServerId(
        casinoTable<RouletteGameData>(GameType::ROULETTE, minBet, maxBet, minChipValue, realMoney));
}

void GameProcessor::createVideoPokerGame(const GameType* gameType, int32_t numberHands, bool realMoney) {
    if (!gameType) return;
    auto record = std::make_shared<VideoPokerGameData>();
    record->setGameType(gameType);
    record->setRealMoney(realMoney);
    record->setNumberHands(numberHands);
    requestServerId(std::move(record));
}

void GameProcessor::createBackgammonGame(const GameType* gameType, const Amount& stake, const Amount& limit,
                                         int32_t maxLength, bool realMoney, bool doublingAllowed,
                                         bool jacobyRuleEnabled, bool crawfordRuleEnabled,
                                         bool beaversAllowed, bool automaticDoublesEnabled,
                                         const std::optional<std::string>& password) {
    if (gameType != &GameType::BACKGAMMON) return;
    auto record = std::make_shared<BackgammonGameData>();
    record->setGameType(gameType);
    record->setRealMoney(realMoney);
    record->setStake(stake);
    record->setLimit(limit);
    record->setMaxLength(maxLength);
    record->setPassword(password);
    record->setDoublingAllowed(doublingAllowed);
    record->setJacobyRuleEnabled(jacobyRuleEnabled);
    record->setCrawfordRuleEnabled(crawfordRuleEnabled);
    record->setBeaversAllowed(beaversAllowed);
    record->setAutomaticDoublesEnabled(automaticDoublesEnabled);
    requestServerId(std::move(record));
}

void GameProcessor::sendCreateGameToServer(int32_t messageId, int32_t serverId) {
    std::shared_ptr<ClientGameData> record = takeRecord(messageId);
    std::shared_ptr<Message> message = record ? GameCreationMessages::build(*record, serverId) : nullptr;
    if (!message) {
        LogMgr::displayError(nullptr, nullptr, text("00141"), text("00118"));
        return;
    }
    message->setSessionId(hub ? hub->getSessionID() : 0);
    // The creation carries id 0; its answer takes the oldest creation sent to its server.
    fileRecord(message->getId(), std::move(record), serverId);
    processGameServerMessage(message);
}

// ---------------------------------------------------------------------------------------------
// Game types

const GameType* GameProcessor::getGameTypeForID(int32_t id) {
    return id <= 0 ? nullptr : GameType::fromID(id);
}

const GameType* GameProcessor::getGameTypeForName(const std::optional<std::string>& name,
                                                  const std::optional<std::string>& listType) {
    if (!name) return nullptr;
    std::string key = *name;
    if ((listType == "sitngo" || listType == "tournament") &&
        (StringUtils::equalsIgnoreCase(key, "texasholdem") || StringUtils::equalsIgnoreCase(key, "omaha"))) {
        const bool holdem = StringUtils::equalsIgnoreCase(key, "texasholdem");
        key = std::string(holdem ? "texasholdem" : "omaha") + (listType == "sitngo" ? "_stt" : "_mtt");
    }
    return GameType::fromName(key);
}

bool GameProcessor::isPokerGame(const GameType& type) {
    return type.isPokerGame();
}

// ---------------------------------------------------------------------------------------------
// Joining

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, int32_t windowMode,
                             int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, password, false, -1, false, true, windowMode,
             layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             int32_t windowMode, int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, std::optional<std::string>(), std::optional<std::string>(),
             windowMode, layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType, int32_t seat, int32_t windowMode,
                             int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, std::nullopt, false, seat, true, true, windowMode,
             layoutMode);
}

void GameProcessor::joinGameSilent(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                   const std::optional<std::string>& viewType, int32_t windowMode,
                                   int32_t layoutMode) {
    joinGame(instanceId, serverId, gameType, viewType, std::nullopt, false, -1, false, false, windowMode,
             layoutMode);
}

void GameProcessor::joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, bool transfer, int32_t seat,
                             bool reserved, bool highlight, int32_t windowMode, int32_t layoutMode) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    auto task = ClientRunnable::make("GameProcessor joinGame", [=] {
        if (auto self = weak.lock())
            self->joinTask(instanceId, serverId, gameType, viewType, password, transfer, seat, reserved,
                           highlight, windowMode, layoutMode);
    });
    if (!gameType) {
        // No game type, no resources to check: the server is still asked.
        GameClient::runAsAsync(std::move(task));
        return;
    }
    try {
        if (processAfterResourceUpdate(*gameType, std::move(task))) {
            if (auto lobby = lobbyActions()) {
                lobby->sendStartDownloadingResourceToMovie(*gameType);
                if (gameType == &GameType::BACKGAMMON) {
                    lobby->showHideGrid(std::nullopt, "system action hidegrid");
                    lobby->setBackgammonDownloading(true);
                }
            }
        }
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void GameProcessor::joinTask(int64_t instanceId, int32_t serverId, const GameType* gameType,
                             const std::optional<std::string>& viewType,
                             const std::optional<std::string>& password, bool transfer, int32_t seat,
                             bool reserved, bool highlight, int32_t windowMode, int32_t layoutMode) {
    if (auto lobby = lobbyActions(); lobby && gameType) {
        lobby->sendFinishedDownloadingResourceToMovie(*gameType);
        if (gameType == &GameType::BACKGAMMON) {
            lobby->setBackgammonDownloading(false);
            lobby->showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
        }
    }
    if (hub) hub->showJoining();
    const bool send =
        initGameWindow(instanceId, serverId, gameType, viewType, password, highlight, windowMode, layoutMode);
    if (send || transfer || reserved) sendJoinGame(instanceId, serverId, password, transfer, seat, reserved);
    // A table that gets no answer is not left half open: it tells the player and closes.
    if (send)
        if (auto windows = WindowMgr::getInstance())
            if (auto poker = std::dynamic_pointer_cast<PokerFlashPanel>(windows->findFlashPanel(instanceId));
                poker && !poker->initDone())
                poker->expectJoinAnswer();
}

bool GameProcessor::initGameWindow(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                   const std::optional<std::string>& viewType,
                                   const std::optional<std::string>& password, bool highlight,
                                   int32_t windowMode, int32_t layoutMode) {
    std::shared_ptr<FlashPanel> created;
    try {
        auto windows = WindowMgr::getInstance();
        if (auto panel = windows ? windows->findFlashPanel(instanceId) : nullptr) {
            // Still starting: the join goes out again and nothing else changes.
            if (!panel->initDone()) return true;
            if (highlight) {
                try {
                    if (auto bar = ExtensionBarMgr::getInstance()) bar->activateExtension(instanceId);
                } catch (const std::exception& e) {
                    LogMgr::writeToLog(e);
                }
            }
            clearJoining();
            return false;
        }
        if (gameType == &GameType::BACKGAMMON) {
            FlashHub* movies = hub ? hub->getFlashHub() : nullptr;
            if (!movies) throw std::runtime_error("No movie hub for the backgammon game");
            created = std::make_shared<BackgammonFlashPanel>(
                movies, std::make_shared<GameClientCasinoHub>(hub), hub, nullptr, instanceId, serverId,
                gameType, password, highlight, windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (gameType == &GameType::BLACKJACK) {
            FlashHub* flashHub = hub ? hub->getFlashHub() : nullptr;
            if (!flashHub) throw std::runtime_error("No movie hub for the blackjack table");
            created = std::make_shared<BlackjackFlashPanel>(
                flashHub, std::make_shared<GameClientCasinoHub>(hub),
                std::make_shared<GameClientBlackjackStore>(hub), nullptr, instanceId, serverId, gameType,
                windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (CasinoPanels::isCasinoPanelGame(gameType)) {
            created = CasinoPanels::create(hub ? hub->getFlashHub() : nullptr, hub, instanceId, serverId,
                                           gameType, windowMode, layoutMode);
            if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
            return true;
        }
        if (!gameType || !gameType->isPokerGame()) {
            // Casino tables open in panels of their own kind, which come with the casino games.
            LogMgr::writeToLog("No table panel for game type " +
                               (gameType ? gameType->getGameTypeName() : std::string("none")));
            return true;
        }
        FlashHub* flashHub = hub ? hub->getFlashHub() : nullptr;
        if (!flashHub) throw std::runtime_error("No movie hub for the table");
        created = std::make_shared<PokerFlashPanel>(flashHub, hub, nullptr, instanceId, serverId, gameType,
                                                    password, viewType, highlight, windowMode, layoutMode);
        // Filed before its join goes out: the answer can come back before this task ends.
        // My games learns of the table from the table itself: as played once the player's own join
        // or snapshot gives him a seat, under the table's name; a watched table is not his game.
        if (windows) windows->addUnassignedFlashPanel(instanceId, created, windowMode, layoutMode);
        return true;
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
        if (created) {
            if (auto windows = WindowMgr::getInstance()) windows->removeUnassignedFlashPanel(instanceId);
            created->dispose();
        }
        return true;
    }
}

// ---------------------------------------------------------------------------------------------
// Leaving

void GameProcessor::leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney) {
    // The task holds the panel weakly: a panel gone by then has nothing left to dispose.
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    GameClient::runAsAsync("GameProcessor leaveGame", [weak, table, instanceId, realMoney] {
        if (auto self = weak.lock()) self->closeTable(table.lock(), instanceId, realMoney, false);
    });
}

void GameProcessor::leaveGameSilent(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId,
                                    bool realMoney) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    GameClient::runAsAsync("GameProcessor leaveGameSilent", [weak, table, instanceId, realMoney] {
        if (auto self = weak.lock()) self->closeTable(table.lock(), instanceId, realMoney, true);
    });
}

void GameProcessor::closeTable(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                               bool silent) {
    try {
        if (!silent) {
            if (auto history = PlayerHistoryMgr::getInstance())
                history->storePlayerHistory(std::make_shared<HistoryController>(
                    std::to_string(instanceId), HistoryConstants::CONTROL_CLOSE_TABLE));
        }
        auto windows = WindowMgr::getInstance();
        std::shared_ptr<Window> holder = windows ? windows->findFlashPanelWindow(instanceId) : nullptr;
        std::shared_ptr<Window> show;
        if (holder && holder->getGameContainerInUseCount() > 1) {
            show = holder;
        } else if (auto last = windows ? windows->getLastDisplayedWindow() : nullptr;
                   last && holder && !last->containsFlashPanel(instanceId)) {
            show = last;
        } else {
            show = lobbyWindow();
        }
        if (auto games = MyGamesMgr::getInstance();
            games && games->wasLeaveGameRequestedFromMyGames(instanceId)) {
            // The player left from the lobby's own list: he is looking at the lobby, so it stays in front.
            if (!silent) show = lobbyWindow();
            // The mark must not outlive the table, also when the game closed itself meanwhile.
            games->removeGameIdFromMyGames(instanceId);
        }
        if (auto bar = ExtensionBarMgr::getInstance()) bar->deregisterExtension(instanceId);
        if (show && (silent || show != holder)) show->signalActive();
        if (windows) {
            windows->removeUnassignedFlashPanel(instanceId);
            windows->closeContainer(instanceId);
        }
        removeCashierGameBalance(instanceId, realMoney);
        if (!silent) refreshUser();
        if (panel) panel->dispose();
        if (auto lobby = lobbyActions()) {
            lobby->leaveGame(instanceId);
            lobby->refreshMyGames();
        }
        LogMgr::writeToLog("Table " + std::to_string(instanceId) +
                           " left; open games: " + std::to_string(hub ? hub->getOpenGames() : 0));
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
}

void GameProcessor::removeCashierGameBalance(int64_t instanceId, bool realMoney) const {
    // The cashier lists a balance per open table; the line of a table left goes with it.
    if (auto cashier = hub ? hub->getCashierFlashPanel() : nullptr)
        cashier->updateGameBalanceMsg(std::string("-1"), std::string(), std::to_string(instanceId),
                                      std::string(), realMoney);
}

void GameProcessor::leaveGame(const std::shared_ptr<FlashPanel>& panel, int64_t instanceId, bool realMoney,
                              int64_t newInstanceId) {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    std::weak_ptr<FlashPanel> table = panel;
    auto task = [weak, table, instanceId, realMoney, newInstanceId] {
        auto self = weak.lock();
        if (!self) return;
        try {
            if (auto bar = ExtensionBarMgr::getInstance()) {
                bar->activateExtension(newInstanceId);
                bar->deregisterExtension(instanceId);
            }
            if (auto windows = WindowMgr::getInstance()) windows->closeContainer(instanceId);
            self->removeCashierGameBalance(instanceId, realMoney);
            self->refreshUser();
            if (auto panel = table.lock()) panel->dispose();
        } catch (...) {
            LogMgr::writeToLog(std::current_exception());
        }
    };
    GameClient::runAsAsync("GameProcessor leaveGame(Transfer)", task);
}

// ---------------------------------------------------------------------------------------------
// Recovery

void GameProcessor::updatePlayer(int64_t instanceId, int32_t serverId, int32_t gameTypeId,
                                 const std::optional<std::string>& status, const std::string& viewType,
                                 int32_t windowMode, int32_t layoutMode) {
    const GameType* type = getGameTypeForID(gameTypeId);
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    auto task = ClientRunnable::make("GameProcessor updatePlayer", [=] {
        auto self = weak.lock();
        if (!self) return;
        if (status == "A") {
            // Only waiting for a seat: the server tells of the waiting-list entry.
            self->sendUpdatePlayer(instanceId, serverId, false, std::nullopt);
        } else {
            auto windows = WindowMgr::getInstance();
            if (!windows || !windows->findFlashPanelWindow(instanceId))
                self->initGameWindow(instanceId, serverId, type, viewType, std::nullopt, true, windowMode,
                                     layoutMode);
            self->sendUpdatePlayer(instanceId, serverId, true, std::nullopt);
        }
        if (auto lobby = self->lobbyActions()) lobby->refreshMyGames();
    });
    if (!type) {
        LogMgr::writeToLog("Recovered game of unknown type " + std::to_string(gameTypeId) + " skipped");
        return;
    }
    processAfterResourceUpdate(*type, std::move(task));
}

void GameProcessor::recoverUserSessions() {
    std::weak_ptr<GameProcessor> weak = weak_from_this();
    ClientThread::startNew(RECOVERY_THREAD_NAME, hub, [weak] {
        auto self = weak.lock();
        if (!self) return;
        try {
            self->recover();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    });
}

void GameProcessor::recover() {
    std::shared_ptr<LobbyWindow> lobby = hub ? hub->getLobby() : nullptr;
    std::shared_ptr<LobbyFlashPanel> panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    if (!panel || !panel->initDone()) return;
    if (ClientEventMgr* bus = ClientEventMgr::getInstance())
        bus->createEvent(ClientEvent(ClientEventType::UPDATE_PLAYER, 0));

    std::shared_ptr<GameListMgr> list = GameListMgr::getInstance();
    std::shared_ptr<const User> user = hub->getUser();
    if (!list || !user) return;
    auto games = list->getUserGames(user->getNickName().value_or(""));
    std::shared_ptr<WindowMgr> windows = WindowMgr::getInstance();
    const int32_t windowMode = windows ? windows->getWindowMode() : -1;
    const int32_t layoutMode = windows ? windows->getLayoutMode() : -1;
    for (const MyGameListData& game : games.value_or(std::vector<MyGameListData>{})) {
        if (game.instanceID != 0) {
            // A table played at is listed under its name; a waited-for one when its stakes come,
            // and a watched one is no game of the player's.
            if (game.status == GameInstanceConstants::PLAYER_STATUS_PLAYING)
                panel->playGame(game.instanceID, game.gameName, game.serverID,
                                getGameTypeForID(game.gameTypeID), &GameStatusType::PLAYING);
            if (!windows || !windows->findFlashPanelWindow(game.instanceID))
                updatePlayer(game.instanceID, game.serverID, game.gameTypeID, game.status, "0", windowMode,
                             layoutMode);
        } else if (game.status == REGISTERING_STATUS) {
            panel->registerTournament(game.tournamentInstanceId, game.gameNumber, game.serverID,
                                      game.gameName);
        } else {
            panel->playTournament(game.tournamentInstanceId, game.gameNumber, game.serverID, game.gameName);
        }
    }
    panel->refreshMyGames();
}

}  // namespace gaming::client
