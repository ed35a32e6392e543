// The game processor itself: its one instance, its worker, the routing of each game message to
// its table or to the answer handler of its kind, and the look-ups its files share. The
// handlers live beside it by concern: GameProcessorTournaments, GameProcessorSeats (seat
// reservations, quick start and waiting lists), GameProcessorRequests, GameProcessorCreation,
// GameProcessorJoining, GameProcessorLeaving and GameProcessorRecovery.

#include "gaming/client/game/GameProcessor.h"

#include <chrono>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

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
    return lobbyActionsOf(hub);
}

std::shared_ptr<LobbyGameActions> GameProcessor::lobbyActionsOf(GameClient* client) {
    std::shared_ptr<LobbyWindow> lobby = client ? client->getLobby() : nullptr;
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

void GameProcessor::clearJoining() const {
    if (hub) hub->clearJoining();
}

void GameProcessor::refreshUser() const {
    if (AuthenticationProcessor* auth = hub ? hub->getAuthProcessor() : nullptr)
        auth->getUserFromAuthServer();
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
                // The quick start's seat was answered at a table the player watches: the table
                // shows the answer, and the quick start is over either way.
                if (isQuickStartAnswer(*message)) endQuickStart();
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

std::string GameProcessor::text(std::string_view key) {
    return LanguageMgr::text(key);
}

bool GameProcessor::hasCode1(const Argument* argument, ArgumentCodeEnum code) {
    return argument && argument->getCode1() == code;
}

int32_t GameProcessor::intValue(const Argument* argument, int k) {
    const auto& value = argument ? argument->getValue(k) : std::nullopt;
    return NumberUtils::parseInt(value ? std::string_view(*value) : std::string_view());
}

int64_t GameProcessor::longValue(const Argument* argument) {
    const auto& value = argument ? argument->getValue1() : std::nullopt;
    return NumberUtils::parseLong(value ? std::string_view(*value) : std::string_view());
}

std::optional<std::string> GameProcessor::value1(const Argument* argument) {
    return argument ? argument->getValue1() : std::nullopt;
}

std::optional<std::string_view> GameProcessor::view(const std::optional<std::string>& value) {
    return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

std::string GameProcessor::replaced(const std::string& text, const char* placeholder,
                                    const std::optional<std::string>& value) {
    return StringUtils::replaceAll(text, std::string_view(placeholder), view(value));
}

std::string GameProcessor::withLineBreaks(const std::string& text) {
    return StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_NEW_LINE),
                                   std::string_view(LanguageConstants::NEWLINE));
}

std::pair<int32_t, int32_t> GameProcessor::currentModes() {
    if (auto windows = WindowMgr::getInstance()) return {windows->getWindowMode(), windows->getLayoutMode()};
    return {-1, -1};
}

}  // namespace gaming::client
