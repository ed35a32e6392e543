// The lobby panel's creating of games: private ring games and tournaments,
// backgammon games and the quick start.
#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/RandomGameData.h"
#include "gaming/client/lobby/backgammon/CreateBackgammonWindow.h"
#include "gaming/client/lobby/create/CreateGameWindow.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

void LobbyFlashPanel::createNewBackgammon() {
    try {
        // Checked before the box opens, so the player does not fill in a game that could not be
        // opened.
        if (maxGamesOpen()) return;
        CreateBackgammonWindow dialog(lobbyShell());
        // Any way out of the box other than OK creates nothing.
        if (dialog.open() != NotificationConstants::BUTTON_OK()) return;
        // The values are read while the dialog still exists; it is a local and goes away when this
        // block ends.
        createBackgammonGame(&GameType::BACKGAMMON, dialog.getStake(), dialog.getLimit(),
                             dialog.getMatchLength(), dialog.isRealMoney(), dialog.isDoublingAllowed(),
                             dialog.isJacobyRuleEnabled(), dialog.isCrawfordRuleEnabled(),
                             dialog.isBeaversAllowed(), dialog.isAutomaticDoublesEnabled(),
                             dialog.getPassword());
    } catch (...) {
        // The catch takes anything thrown, so there may be no std::exception to read;
        // current_exception hands over whatever it was.
        LogMgr::writeToLog(std::current_exception());
        LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr,
                             StringUtils::replaceAll(LanguageMgr::text("00387"),
                                                     std::string_view(LanguageConstants::PARAM_SUPPORT_EMAIL),
                                                     std::string_view(Casino::getSupportEmail())));
        // The joining state is cleared on failure here and in the other create methods, so that a
        // failed attempt does not leave the client marked as joining.
        if (hub) hub->clearJoining();
    }
}

// Passes the choices on to the game processor after checking the money. It handles its own
// failures, so the catch in createNewBackgammon does not see them.
void LobbyFlashPanel::createBackgammonGame(const GameType* gameType, const std::optional<Decimal>& stake,
                                           const std::optional<Decimal>& limit, int32_t matchLength,
                                           bool realMoney, bool doublingAllowed, bool jacobyRuleEnabled,
                                           bool crawfordRuleEnabled, bool beaversAllowed,
                                           bool automaticDoublesEnabled,
                                           const std::optional<std::string>& password) {
    try {
        auto cashier = hub && hub->getLobby() ? hub->getLobby()->getCashierFlashPanel() : nullptr;
        // Play-money games skip the check. For real money, a missing hub, lobby or cashier counts
        // the same as having none available.
        if (realMoney && !(cashier && cashier->hasRealMoneyAvailable())) {
            LogMgr::displayError(hub ? hub->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
                                 LanguageMgr::text("00381"));
            if (hub) hub->clearJoining();
            return;
        }
        auto games = GameProcessor::getInstance();
        // The throw leads to the catch below, so a missing processor ends like any other failure:
        // logged, shown to the player and the joining state cleared.
        if (!games) throw std::runtime_error("No game processor to create the backgammon game");
        games->createBackgammonGame(gameType, stake, limit, matchLength, realMoney, doublingAllowed,
                                    jacobyRuleEnabled, crawfordRuleEnabled, beaversAllowed,
                                    automaticDoublesEnabled, password);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
        showLobbyError("00382");
        if (hub) hub->clearJoining();
    }
}

// One dialog serves both kinds of game; the flag only sets up the dialog. Which kind is created
// depends on the game type it returns, tested in createPokerGame.
void LobbyFlashPanel::openCreateGameDialog(bool tournament) {
    try {
        CreateGameWindow dialog(lobbyShell(), tournament);
        if (dialog.open() != NotificationConstants::BUTTON_OK()) return;
        // The view type is always "0" from this dialog.
        createPokerGame(dialog.getGameType(), "0", dialog.getGameName(), dialog.getStakes(),
                        dialog.getMaxPlayers(), dialog.isRealMoney(), dialog.getPassword());
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00374");
        if (hub) hub->clearJoining();
    }
}

// Creates a ring game or a tournament, as the game type decides. Every failure ends in one message
// to the player and a cleared joining state.
void LobbyFlashPanel::createPokerGame(const GameType* gameType, const std::string& viewType,
                                      const std::string& name, const std::string& stakes,
                                      const std::string& maxPlayers, bool realMoney,
                                      const std::string& password) {
    try {
        // Checked before the game processor is fetched, so a refused real-money game sends
        // nothing.
        if (realMoney) {
            auto lobby = hub ? hub->getLobby() : nullptr;
            auto cashier = lobby ? lobby->getCashierFlashPanel() : nullptr;
            // The balance is compared as an amount: no cashier, or nothing in it, is no real money.
            if (!cashier || !cashier->hasRealMoneyAvailable()) {
                LogMgr::writeToLog(
                    "Lobby: a real-money game was not created: the cashier holds no real money");
                showLobbyError("00381");
                if (hub) hub->clearJoining();
                return;
            }
        }
        auto games = GameProcessor::getInstance();
        // gameType comes from the dialog and is used just below, so null is turned into an
        // ordinary failure here instead of being dereferenced.
        if (!games || !gameType) throw std::runtime_error("No game processor or game type to create a game");
        // An empty password becomes none, so a game without a password is told apart from one that
        // has one.
        const std::optional<std::string> pass = password.empty() ? std::nullopt : std::optional(password);
        if (gameType->isTournament()) {
            // A tournament needs its seats as a number while a ring game passes the text on
            // unchanged, so only this branch parses it: "9" becomes 9, and "nine" ends in the
            // error message.
            const auto seats = NumberUtils::tryParseInt(maxPlayers);
            if (!seats) throw std::invalid_argument("A seat count that is no number: " + maxPlayers);
            // The same name is handed over twice, for two separate parameters.
            games->createTournament(gameType, name, name, stakes, 1, *seats, 0, realMoney, pass);
        } else {
            games->createPokerGame(gameType, viewType, name, stakes, maxPlayers, realMoney, pass);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showLobbyError("00382");
        if (hub) hub->clearJoining();
    }
}

// Looks for a game matching the stakes and player counts and asks for a seat at the first one
// found. The checks run on the calling thread, the search and the reservation on a worker.
void LobbyFlashPanel::handleQuickStart(const std::vector<std::string>& listTypes, int32_t maxPlayers,
                                       const std::string& stakes, int32_t minPlayers) {
    // Fetched before the try so that the catch at the end can still lower the quick-start flag.
    auto games = GameProcessor::getInstance();
    try {
        if (!games) throw std::runtime_error("No game processor for a quick start");
        // One quick start at a time: a press meanwhile is dropped.
        if (games->isQuickStartActive()) return;
        // Tested before the flag is raised, so this way out has nothing to undo.
        if (maxGamesOpen()) return;
        // Raised before the worker starts, so a second press is dropped from this moment. From
        // here on every path that fails must lower it, or no later quick start would get past the
        // check above.
        games->setQuickStartActive(true);
        std::shared_ptr<const User> user = hub ? hub->getUser() : nullptr;
        // The user's casino comes first, then the hub's, then 0. Both numbers are read here and
        // copied, so the worker need not touch the user.
        const int32_t casinoId = user ? user->getCasinoId() : (hub ? hub->getCasinoId() : 0);
        const int32_t classId = hub ? hub->getClassId() : 0;
        // The search must not keep the panel alive, so the worker holds it weakly and locks it
        // when needed.
        std::weak_ptr<FlashPanel> weak = weak_from_this();
        ClientThread::startNew(
            "Join Random Game", hub,
            [weak, games, listTypes, maxPlayers, stakes, minPlayers, casinoId, classId] {
                // The common way out for an empty result, a closed panel and an exception in the
                // worker.
                auto nothingFound = [weak, games] {
                    // The list is cleared before the flag is lowered. The other way round, a new
                    // quick start could begin in between and have its own list wiped.
                    games->setRandomGamesList(std::nullopt);
                    games->setQuickStartActive(false);
                    // weak_from_this yields the base type FlashPanel, hence the cast. With the
                    // panel gone the state is still reset, only the message is left out.
                    if (auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock()))
                        panel->showLobbyMessage("00290", "00292");
                };
                try {
                    auto lists = GameListMgr::getInstance();
                    std::optional<std::vector<RandomGameData>> found =
                        lists ? lists->getRandomGameByStakes(casinoId, listTypes, stakes, maxPlayers, classId,
                                                             minPlayers, 10, true)
                              : std::nullopt;
                    auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
                    // A closed panel ends the search as well, since isGamePlaying is asked of the
                    // panel below.
                    if (!found || !panel) return nothingFound();
                    std::vector<RandomGameData> candidates = std::move(*found);
                    // Tables the player already sits at are no candidates.
                    while (!candidates.empty() && panel->isGamePlaying(candidates.front().id))
                        candidates.erase(candidates.begin());
                    // The loop may have used up the list, and front() on an empty vector is
                    // undefined. With games 7, 9 and 12 and a seat at 7, it stops with 9 in front.
                    if (candidates.empty()) return nothingFound();
                    // Copied, not referenced: the list is moved away below, and the reservation
                    // still needs the id and server id.
                    const RandomGameData first = candidates.front();
                    LogMgr::writeToLog("Quick start: asking for a seat at " + std::to_string(first.id));
                    // The list is handed over before the reservation's answer can arrive.
                    games->setRandomGamesList(std::move(candidates));
                    // The flag stays raised here, because the reservation has only been sent and
                    // its answer is still to come.
                    games->reserveSeat(first.id, first.serverId, -1, std::nullopt);
                } catch (const std::exception& e) {
                    // The outer catch cannot see exceptions thrown on this thread, so they are
                    // caught here and end in nothingFound.
                    LogMgr::writeToLog(e);
                    nothingFound();
                }
            });
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        // Reached when the preparations or the start of the thread failed. games is tested because
        // its being null is one of the reasons for coming here.
        if (games) games->setQuickStartActive(false);
        showLobbyError("00292");
        if (hub) hub->clearJoining();
    }
}

}  // namespace gaming::client
