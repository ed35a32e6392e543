// The answers about tournaments that no table takes: a tournament starting, and the
// registration and deregistration of the player.

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using L = LanguageConstants;

}  // namespace

// Announces the tournament, marks it as being played in the lobby and then opens its table. The
// box is given a timeout and the table is joined without waiting for an answer.
void GameProcessor::handleTournamentStart(const Message& message) {
    const Argument* typeId = message.findArgument(N::GAME_TYPE_ID);
    const std::optional<std::string> name = value1(message.findArgument(N::GAME_NAME));
    const Argument* number = message.findArgument(N::GAME_NUMBER);
    const Argument* tournament = message.findArgument(N::TOURNAMENT_ID);
    // Read before the join below, so the choice between a silent and an ordinary join depends on
    // the games that were open beforehand.
    const int openGames = hub ? hub->getOpenGames() : 0;
    const int64_t instanceId = message.getInstanceId();
    const int32_t serverId = message.getServerId();

    auto windows = WindowMgr::getInstance();
    const auto [windowMode, layoutMode] = currentModes();
    int inUse = 0;
    if (auto active = windows ? windows->getActiveWindow() : nullptr) {
        inUse = active->getGameContainerInUseCount();
        // The lobby's window has two containers taken off its count. With 2 in use there the
        // result is 0 and counts as no game, while 3 leaves 1. The count can drop below zero,
        // which is why the test below is for zero or less.
        if (active == windows->getLobbyWindow() || active == lobbyWindow()) inUse -= 2;
    }
    const bool newWindowMode = windowMode == 0;
    std::optional<std::string> callBack;
    // The box gets a callback naming the table only if the active window shows no game and window
    // mode is 0; otherwise it stays empty and the box merely informs.
    if (inUse <= 0 && newWindowMode) callBack = CALLBACK_SHOW_GAME + std::to_string(instanceId);
    std::shared_ptr<NotificationResponseListener> lobbyListener = hub ? hub->getLobby() : nullptr;
    LogMgr::displayMessageWithTimeout(nullptr, lobbyListener, name, callBack,
                                      replaced(text("00121"), L::PARAM_GAME_NAME, name), false,
                                      TOURNAMENT_START_BOX_SECONDS);

    // The lobby's entry is found by both numbers, so it is left alone if either is missing. The
    // table is joined in any case.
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
    // The ordinary join is used only when no game is open and the window mode is not 0. With one
    // game open, or in mode 0, the table is joined silently.
    if (openGames >= 1 || newWindowMode) {
        joinGameSilent(instanceId, serverId, type, viewType, windowMode, layoutMode);
    } else {
        joinGame(instanceId, serverId, type, viewType, std::nullopt, windowMode, layoutMode);
    }
}

// Brings the lobby into line with the answer to a registration: the player's games, the registered
// flag and the action offered next. An answer with neither a success nor a reason only hides the
// registering notice.
void GameProcessor::handleRegister(const Message& message) {
    auto lobby = lobbyActions();
    if (lobby) lobby->hideRegistering();
    const Argument* result = message.findArgument(N::RESULT);
    const Argument* reason = message.findArgument(N::REASON);
    const Argument* number = message.findArgument(N::GAME_NUMBER);
    const std::optional<std::string> name = value1(message.findArgument(N::GAME_NAME));
    const int64_t instanceId = message.getInstanceId();

    if (hasCode1(result, C::SUCCESS)) {
        // The user's data and the message box do not depend on the lobby, so both come before the
        // check that returns without one.
        refreshUser();
        LogMgr::displayMessage(nullptr, nullptr, text("00122"), withLineBreaks(text("00123")));
        if (!lobby) return;
        lobby->setRegisteredForTournament(true);
        // Without a game number no entry can be made in the player's games, but the action and the
        // table are still updated.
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
        // After a refusal registering is offered again, including when the reason was that the
        // player is already registered.
        lobby->setTournamentRegisterable();
        lobby->refreshCurrentTable();
    }
}

// The counterpart of handleRegister: success removes the entry from the player's games and offers
// registration again.
void GameProcessor::handleDeregister(const Message& message) {
    auto lobby = lobbyActions();
    const Argument* result = message.findArgument(N::RESULT);
    const Argument* reason = message.findArgument(N::REASON);
    const Argument* number = message.findArgument(N::GAME_NUMBER);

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
        // A refusal leaves the player registered, so deregistering is offered again and the entry
        // in the player's games stays.
        if (lobby) lobby->setTournamentDeregisterable();
    }
}

}  // namespace gaming::client
