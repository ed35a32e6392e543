// The lobby panel's tournament actions: the details window, registering and
// deregistering from the grids and from the details window, the registering
// indication and the registration state the movie shows.
#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyFlashPanelDialogs.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/joining/RegisteringWindow.h"
#include "gaming/client/lobby/mygames/MyGamesKeyData.h"
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// The selected row of a tournament grid and its key's parts, when the key has at least six.
struct SelectedTournament {
    std::shared_ptr<TournamentKeyData> key;
    StringUtils::Pieces parts;
    // Each of the three ids is empty when its part is missing or is not a number; callers must
    // test them before use.
    std::optional<int64_t> instanceId;
    std::optional<int32_t> serverId;
    std::optional<int64_t> number;
};

// Gives nothing without a grid, on a grid that is not for tournaments, or without a selected
// tournament row. A key "9001|3|4711|P|x|Cup" gives instance 9001, server 3 and number 4711.
std::optional<SelectedTournament> selectedTournament(const std::shared_ptr<LobbyTablePanel>& grid) {
    if (!grid || !LobbyTableUtils::isTournamentTable(grid->getTableId())) return std::nullopt;
    auto key = std::dynamic_pointer_cast<TournamentKeyData>(grid->getCurrentlySelectedItem());
    if (!key) return std::nullopt;
    SelectedTournament s{key, StringUtils::split(key->getKey(), "|"), {}, {}, {}};
    // The callers read parts 3 and 5 without checking the size, so a shorter key must not get past
    // here.
    if (s.parts.size() < 6) return std::nullopt;
    // The key's parts: instance id, server id, tournament number, private mark, money, name.
    s.instanceId = s.parts[0] ? NumberUtils::tryParseLong(*s.parts[0]) : std::nullopt;
    s.serverId = s.parts[1] ? NumberUtils::tryParseInt(*s.parts[1]) : std::nullopt;
    s.number = s.parts[2] ? NumberUtils::tryParseLong(*s.parts[2]) : std::nullopt;
    return s;
}

// Puts the casino's support address in place of the mark in the translated text.
std::string supportText(const std::string& key) {
    return StringUtils::replaceAll(LanguageMgr::text(key),
                                   std::string(LanguageConstants::PARAM_SUPPORT_EMAIL),
                                   Casino::getSupportEmail());
}

}  // namespace

// No value means the player gave up the box, which the registration takes as a cancel and not as
// an empty password.
std::optional<std::string> LobbyFlashPanel::promptForPassword(QWidget* parentWidget) {
    return dialogs->askPassword(parentWidget);
}

// The ids are copied into the posted work, which catches its own exceptions because it may run
// after this method has returned.
void LobbyFlashPanel::displayTournamentDetails(int64_t instanceId, int32_t serverId, int64_t number) {
    postUI("Lobby displayTournamentDetails", [instanceId, serverId, number](LobbyFlashPanel& panel) {
        try {
            // Thrown to reach the catch below, so a missing window ends like a failed opening:
            // logged, shown to the player, and the joining state cleared.
            if (!panel.tournamentDetails) throw std::runtime_error("No tournament details window");
            panel.tournamentDetails->open(instanceId, serverId, number);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            panel.showLobbyError("00385");
            if (panel.hub) panel.hub->clearJoining();
        }
    });
}

void LobbyFlashPanel::displayTournamentDetails(const TournamentKeyData& key) {
    displayTournamentDetails(key.getGameInstanceId(), key.getGameServerId(), key.getGameNumber());
}

void LobbyFlashPanel::displayTournamentDetails(const MyGamesKeyData& key) {
    displayTournamentDetails(key.getInstanceId(), key.getGameServerId(), key.getGameNumber());
}

// Takes the ids from the selected row's key object and not from its split text, so the six part
// rule of selectedTournament does not apply here.
void LobbyFlashPanel::displayTournamentDetails() {
    auto grid = getCurrentTable();
    if (!grid || !LobbyTableUtils::isTournamentTable(grid->getTableId())) return;
    if (auto key = std::dynamic_pointer_cast<TournamentKeyData>(grid->getCurrentlySelectedItem()))
        displayTournamentDetails(*key);
}

// Checks the row's state, asks for a password if one is needed, marks the tournament as
// registering, and only then sends the request through registerForTournament.
void LobbyFlashPanel::registerForSelectedTournament() {
    auto s = selectedTournament(getCurrentTable());
    if (!s) return;
    // A tournament already registered, or with a request under way either way, is left alone
    // without a message. The test needs the instance id and number; a row without them falls
    // through to the exception below.
    if (s->instanceId && s->number &&
        (isRegisteringTournament(*s->instanceId, *s->number) ||
         isTournamentRegistered(*s->instanceId, *s->number) ||
         isDeregisteringTournament(*s->instanceId, *s->number)))
        return;
    // Not caught here: the caller has to deal with a row whose ids cannot be read.
    if (!s->instanceId || !s->serverId || !s->number)
        throw std::invalid_argument("Tournament row without ids: " + s->key->getKey());
    std::optional<std::string> password;
    // Only a row with the private mark "P" asks. The question comes before the tournament is
    // marked as registering, so a cancel has just the hub's joining state to clear.
    if (s->parts[3] == std::optional<std::string>("P")) {
        password = promptForPassword(lobbyShell());
        if (!password) {
            if (hub) hub->clearJoining();
            return;
        }
    }
    // Comes before the request is sent, so the answer cannot arrive ahead of it. Part 5 is the
    // tournament's name.
    registeringTournament(*s->instanceId, *s->number, *s->serverId, s->parts[5]);
    refreshMyGames();
    registerForTournament(*s->instanceId, *s->serverId, *s->number, password, s->key->isRegisterDelay());
}

// The reverse of registering: a tournament that is not registered is left alone, and a row without
// readable ids throws. The mark is again set before the message goes out.
void LobbyFlashPanel::deregisterSelectedTournament() {
    auto s = selectedTournament(getCurrentTable());
    if (!s) return;
    if (s->instanceId && s->number && !isTournamentRegistered(*s->instanceId, *s->number)) return;
    if (!s->instanceId || !s->serverId || !s->number)
        throw std::invalid_argument("Tournament row without ids: " + s->key->getKey());
    deRegisteringTournament(*s->instanceId, *s->number, *s->serverId, s->parts[5]);
    deregisterFromTournament(*s->instanceId, *s->serverId);
    refreshMyGames();
}

// Failures end here and do not reach the caller: they are logged, the player gets the error with
// the support address, and the indication is hidden.
void LobbyFlashPanel::registerForTournament(int64_t instanceId, int32_t serverId, int64_t number,
                                            const std::optional<std::string>& password, bool showIndication) {
    try {
        auto games = GameProcessor::getInstance();
        if (!games) throw std::runtime_error("No game processor to register with");
        games->sendRegisterMsg(instanceId, serverId, number, password);
        // Shown only once the send has returned without an exception. For a selected row, its
        // key's register delay decides whether it is wanted.
        if (showIndication) showRegistering();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr, supportText("00383"));
        hideRegistering();
    }
}

// Handles failures as registerForTournament does, but has no indication to show or hide.
void LobbyFlashPanel::deregisterFromTournament(int64_t instanceId, int32_t serverId) {
    try {
        auto games = GameProcessor::getInstance();
        if (!games) throw std::runtime_error("No game processor to deregister with");
        games->sendDeregisterMsg(instanceId, serverId);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr, supportText("00384"));
    }
}

// The field is emptied before the window closes, so a second call, even one made by the closing
// itself, finds nothing left to close. Without a box it does nothing.
void LobbyFlashPanel::hideRegistering() {
    postUI("Lobby hideRegistering", [](LobbyFlashPanel& panel) {
        if (auto registering = std::exchange(panel.registeringWindow, nullptr)) registering->close();
    });
}

void LobbyFlashPanel::showRegistering() {
    std::weak_ptr<FlashPanel> weak = weak_from_this();
    GameClient::runAsAsync("Lobby showRegistering", [weak] {
        auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
        // The panel may have been closed between the request and this run.
        if (!panel || panel->isDisposed()) return;
        try {
            // An earlier box is closed first, since the field can hold only one and
            // hideRegistering could no longer reach the other.
            if (auto earlier = std::exchange(panel->registeringWindow, nullptr)) earlier->close();
            // The callback holds the panel weakly: the panel holds the box, and a strong pointer
            // back would keep both alive.
            auto box = std::make_shared<RegisteringWindow>(panel->lobbyShell(), [weak] {
                if (auto p = std::static_pointer_cast<LobbyFlashPanel>(weak.lock())) p->hideRegistering();
            });
            // Must be stored before the box opens, because open does not return until the box is
            // closed, and hideRegistering finds it through this field.
            panel->registeringWindow = box;
            // Runs until the answer or the player's OK closes it; the box is kept alive meanwhile.
            box->open(panel->hub);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
            panel->hideRegistering();
        }
    });
}

// Tells the movie the new state, refreshes the details window if it is displayed, then turns the
// game list off and on again with the current refresh interval. The enabling message has to come
// last, or the list would be left disabled.
void LobbyFlashPanel::setRegisteredForTournament(bool registered) {
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "setTournamentRegistered").flag(registered));
    refreshTournamentDetails();
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "disableGameList", ""));
    addMessageToList(MovieText(MovieTexts::LOBBY_ARGUMENT, "enableGameList").number(getGameListRefresh()));
}

void LobbyFlashPanel::setTournamentRegisterable() {
    // The movie learns the registration from the successful answers only
    // (setRegisteredForTournament): a refused one changes nothing there.
    if (isTournamentDetailsDisplayed()) {
        // The displayed check above also proves that the window exists. The opposite action is
        // switched off first, so the change does not pass through a moment with both on offer.
        tournamentDetails->disableDeregisterable();
        tournamentDetails->enableRegisterable();
    }
}

void LobbyFlashPanel::setTournamentDeregisterable() {
    // The movie learns the registration from the successful answers only
    // (setRegisteredForTournament): a refused one changes nothing there.
    if (isTournamentDetailsDisplayed()) {
        // The same order as in setTournamentRegisterable, with the actions swapped.
        tournamentDetails->disableRegisterable();
        tournamentDetails->enableDeregisterable();
    }
}

// Checks only that there is a window; the ids go along for it to compare with the tournament it
// displays.
void LobbyFlashPanel::setTournamentActionsDisabled(int64_t instanceId, int64_t gameNumber) {
    if (tournamentDetails) tournamentDetails->setTournamentActionsDisabledIfDisplayed(instanceId, gameNumber);
}

// False without a window too, so callers may use tournamentDetails directly once this is true.
bool LobbyFlashPanel::isTournamentDetailsDisplayed() const {
    return tournamentDetails && tournamentDetails->isDisplayed();
}

void LobbyFlashPanel::refreshTournamentDetails() {
    if (isTournamentDetailsDisplayed()) tournamentDetails->refreshTournamentDetails();
}

}  // namespace gaming::client
