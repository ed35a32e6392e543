// The lobby panel's handling of the movie's commands.
#include <string_view>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/quickstart/QuickStartPanel.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// The movie's "open" buttons and the page each opens.
const std::vector<std::pair<std::string, std::string>> OPEN_COMMANDS{
    {"system action open store", "compPointsStore"},
    {"system action open rules", "rules"},
    {"system action open forum", "forum"},
    {"system action open blog", "blog"},
    {"system action open admin", "admin"},
    {"system action open support", "liveChat"},
    {"system action open help", "help"},
};

}  // namespace

void LobbyFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    executeAs<LobbyFlashPanel>("Lobby SocketCommand", [command, text](LobbyFlashPanel& self) {
        self.handleSocketCommand(command, text);
    });
}

void LobbyFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (isCompleteText(text)) {
        if (StringUtils::equalsIgnoreCase(text, "system state suspended complete")) {
            if (hub) hub->closeClient();
        } else {
            completeMessage();
        }
        return;
    }
    try {
        dispatch(text);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    sendNextMessage();
}

void LobbyFlashPanel::dispatch(const std::string& text) {
    const FlashData data = decodeMessage(text);
    auto mgr = WindowMgr::getInstance();
    const int windowMode = mgr ? mgr->getWindowMode() : -1;
    const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
    auto begins = [&](std::string_view prefix) { return text.starts_with(prefix); };

    if (text == "system action showFilter" || text == "system action showFilterTourny") {
        openTableFilter();
    } else if (begins("system action hidegrid") || begins("system action showgrid")) {
        std::weak_ptr<FlashPanel> weak = weak_from_this();
        GameClient::forceRunAsAsync("Lobby showHideGrid", [weak, text] {
            auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!panel || panel->isDisposed()) return;
            panel->showHideGrid(std::nullopt, text);
            if (auto* w = dynamic_cast<Window*>(panel->getWindow())) w->signalActive();
        });
    } else if (begins("system action mute")) {
        const auto& param = data.getParam();
        if (!param) return;
        const StringUtils::PieceViews values = StringUtils::splitViews(*param, ",");
        if (values.empty() || !values[0]) return;
        const bool on = *values[0] == "0";
        mute(on);
        if (auto opts = options(); opts && opts->getLobbyOptions()) {
            opts->getLobbyOptions()->setLobbyMute(on);
            if (hub) hub->setPropertiesFromOptions();
        }
    } else if (begins("system action open ")) {
        for (const auto& [prefix, page] : OPEN_COMMANDS) {
            if (!begins(prefix)) continue;
            if (auto url = getPageURL(page)) {
                if (auto lobby = hub ? hub->getLobby() : nullptr) lobby->openURL(*url);
            }
            break;
        }
    } else if (begins("system action openBlackjack")) {
        openLimitCheckedCasinoGame(data, "openBlackjack");
    } else if (begins("system action openVideoPoker")) {
        openLimitCheckedCasinoGame(data, "openVideoPoker");
    } else if (begins("system action openRoulette")) {
        openLimitCheckedCasinoGame(data, "openRoulette");
    } else if (begins("system action openCaribbean")) {
        openLimitCheckedCasinoGame(data, "openCaribbean");
    } else if (begins("system action cancel") && text != "system action cancelBackgammonDownload") {
        static const std::vector<std::pair<std::string, const GameType*>> downloads{
            {"system action cancelBlackjackDownload", &GameType::BLACKJACK},
            {"system action cancelJacksDownload", &GameType::JACKS_OR_BETTER},
            {"system action cancelJokerDownload", &GameType::JOKER_POKER},
            {"system action cancelDeucesDownload", &GameType::DEUCES_WILD},
            {"system action cancelRouletteDownload", &GameType::ROULETTE},
            {"system action cancelCaribbeanDownload", &GameType::CARIBBEAN_STUD},
        };
        for (const auto& [prefix, type] : downloads) {
            if (!begins(prefix)) continue;
            sendFinishedDownloadingResourceToMovie(*type);
            if (auto updates = UpdateMgr::getInstance()) {
                const auto resource = type->getRequiredResourceName();
                updates->cancelActiveDownload(resource ? std::optional<std::string>(*resource)
                                                       : std::nullopt);
            }
            break;
        }
    } else if (text == "system action cancelBackgammonDownload") {
        sendFinishedDownloadingResourceToMovie(GameType::BACKGAMMON);
        setBackgammonDownloading(false);
        // The grids are shown and hidden on the UI thread, as the movie's own "showgrid" is.
        postUI("Lobby cancelBackgammonDownload", [](LobbyFlashPanel& panel) {
            panel.showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
        });
        if (auto updater = UpdateMgr::getInstance())
            if (auto resource = GameType::BACKGAMMON.getRequiredResourceName())
                updater->cancelActiveDownload(std::string(*resource));
    } else if (begins("system action openTable")) {
        if (maxGamesOpen()) return;
        postUI("Lobby openTable", [windowMode, layoutMode](LobbyFlashPanel& panel) {
            panel.handleOpenTable(windowMode, layoutMode);
        });
    } else if (begins("system action addTag")) {
        postUI("Lobby addTag", [](LobbyFlashPanel& panel) { panel.addContact(); });
    } else if (begins("system action removeTag")) {
        postUI("Lobby removeTag", [](LobbyFlashPanel& panel) { panel.deleteTag(); });
    } else if (begins("system action tagPlayer")) {
        // The player list's selection and rows belong to the UI thread, which replaces them
        // while the list refreshes: they are read there.
        postUI("Lobby tagPlayer", [](LobbyFlashPanel& panel) {
            auto selected = panel.playerList ? panel.playerList->getCurrentlySelectedItem() : nullptr;
            if (!selected) {
                panel.showLobbyError("00379");
                return;
            }
            const StringUtils::PieceViews parts = StringUtils::splitViews(selected->getKey(), "|");
            if (parts.size() >= 2 && parts[1] && panel.hub && panel.hub->getAuthProcessor())
                panel.hub->getAuthProcessor()->addTag(std::string(*parts[1]), 0);
        });
    } else if (begins("system action createPokerGame")) {
        if (maxGamesOpen()) return;
        const bool tournament = data.getParam() == std::optional<std::string>("tournament");
        postUI("Lobby createPokerGame",
               [tournament](LobbyFlashPanel& panel) { panel.openCreateGameDialog(tournament); });
    } else if (begins("system action createBackgammon")) {
        postUI("Lobby createBackgammon", [](LobbyFlashPanel& panel) { panel.createNewBackgammon(); });
    } else if (begins("system action quickStart")) {
        if (!quickStart) return;
        postUI("Lobby quickStart", [](LobbyFlashPanel& panel) {
            if (panel.quickStart) panel.quickStart->buttonClicked();
        });
    } else if (begins("system action showPlayMoney")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("0") || param == std::optional<std::string>("1")) {
            const bool show = *param == "1";
            if (hub) hub->setShowPlayMoney(show);
            showPlayMoney(show);
        }
    } else if (begins("system action showTablePlayers")) {
        auto grid = getCurrentTable();
        if (playerList) {
            playerList->showStatus("P", grid && LobbyTableUtils::isBackgammon(grid->getTableId()));
            playerList->refresh();
        }
    } else if (begins("system action showTableWaiters")) {
        if (playerList) {
            playerList->showStatus("A", false);
            playerList->refresh();
        }
    } else if (begins("system action showTableContacts")) {
        postUI("Lobby showTableContacts", [](LobbyFlashPanel& panel) { panel.showTaggedPlayersTable(); });
    } else if (begins("system action showTableMyGames")) {
        postUI("Lobby showTableMyGames", [](LobbyFlashPanel& panel) { panel.showMyGamesListTable(); });
    } else if (begins("system action hideFinished")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("1") || param == std::optional<std::string>("0")) {
            const bool show = *param == "0";
            if (hub) hub->setShowEndedStatus(show);
            showEndedStatus(show);
        }
    } else if (begins("system action hideFullTables")) {
        const auto& param = data.getParam();
        if (param == std::optional<std::string>("1") || param == std::optional<std::string>("0")) {
            const bool show = *param == "0";
            if (hub) hub->setShowFullTables(show);
            showFullTables(show);
        }
    } else if (begins("system action showTournamentDetails")) {
        postUI("Lobby showTournamentDetails", [](LobbyFlashPanel& panel) {
            auto grid = panel.getCurrentTable();
            if (!grid || !LobbyTableUtils::isTournamentTable(grid->getTableId())) return;
            auto key = std::dynamic_pointer_cast<TournamentKeyData>(grid->getCurrentlySelectedItem());
            if (key) panel.displayTournamentDetails(*key);
        });
    } else if (text == "system action showSettings" || text == "system action showSettingsTags" ||
               text == "system action showSettingsGame" || text == "system action showSettingsGamelist" ||
               text == "system action showSettingsWindow" ||
               text == "system action showSettingsPerformance") {
        static const std::vector<std::string> tabs{"", "Tags", "Game", "Gamelist", "Window", "Performance"};
        for (size_t tab = 0; tab < tabs.size(); ++tab)
            if (text == "system action showSettings" + tabs[tab] && parent)
                parent->displayLobbyOptions(static_cast<int>(tab));
    } else if (begins("system action gotoSpecificTable")) {
        postUI("Lobby gotoSpecificTable", [](LobbyFlashPanel& panel) { panel.gotoMyGamesTable(); });
    } else if (begins("system action joinWaitingList")) {
        postUI("Lobby joinWaitingList", [](LobbyFlashPanel& panel) { panel.joinWaitingList(); });
    } else if (begins("system action leaveWaitingList")) {
        postUI("Lobby leaveWaitingList", [](LobbyFlashPanel& panel) { panel.leaveWaitingList(); });
    } else if (StringUtils::equalsIgnoreCase(std::string_view(text), "system action history")) {
        if (auto history = PlayerHistoryMgr::getInstance())
            history->displayHistory(std::nullopt, std::nullopt, false);
    } else if (begins("system action adjustVolume ")) {
        const StringUtils::PieceViews words = StringUtils::splitViews(text, " ");
        if (words.size() >= 4 && words[3])
            ClientEventMgr::createNewEvent(ClientEventType::ADJUST_VOLUME, std::string(*words[3]));
    } else if (begins("system request news")) {
        std::shared_ptr<ClientOptionsData> opts = options();
        std::shared_ptr<LobbyOptionsData> lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
        displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
    } else if (begins("system request")) {
        processRequestFromMovie(text);
    } else if (begins("system state exit")) {
        if (hub) hub->promptLogout();
    } else if (begins("system action cashier")) {
        if (mgr) {
            if (auto window = mgr->findFlashPanelWindow(FlashConstants::CASHIER_ID)) {
                window->signalActive();
                window->setActiveFlashPanel(FlashConstants::CASHIER_ID);
            }
        }
        displayCashier("game state showDeposit");
    } else if (begins("system state about")) {
        if (getWindow() && hub) hub->showAboutBox();
    }
}

}  // namespace gaming::client
