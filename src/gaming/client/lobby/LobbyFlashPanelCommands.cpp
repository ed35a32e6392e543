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

// Takes the text commands that the lobby's movie sends and turns each one into an action on the
// panel, the hub or one of the client's managers. A command is queued as a task on the panel; the
// task logs it and then either treats it as a completion reply or dispatches it to the first
// matching row of a fixed table. After a dispatched command the next message is sent to the movie,
// whether or not the command succeeded. Rows either act at once or post their work to the UI
// thread, where they read the grids' and the player list's current selection.
void LobbyFlashPanel::onSocketCommand(const std::string& command, const std::string& text) {
    if (disposed) return;
    // The task holds its own copies of both strings, so it does not depend on the caller's
    // references staying alive until it runs.
    executeAs<LobbyFlashPanel>("Lobby SocketCommand", [command, text](LobbyFlashPanel& self) {
        self.handleSocketCommand(command, text);
    });
}

// Separates replies from commands. A completion reply is never looked up in the table and returns
// before sendNextMessage; everything else is dispatched and then followed by the next message.
void LobbyFlashPanel::handleSocketCommand(const std::string& command, const std::string& text) {
    logFSCommand(command, text);
    if (isCompleteText(text)) {
        // This one reply, in any letter case, closes the client instead of completing the message.
        // Without a hub nothing happens, and the message is not completed either.
        if (StringUtils::equalsIgnoreCase(text, "system state suspended complete")) {
            if (hub) hub->closeClient();
        } else {
            completeMessage();
        }
        return;
    }
    // A standard exception from decoding or from a command stops here and is logged, so one
    // failing command does not keep the following message from going out.
    try {
        dispatch(text);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    // Reached after a command that ran, one that threw a standard exception and one that no row
    // matched.
    sendNextMessage();
}

// Compares the whole text from the movie, parameters included, with this row's text. EQUALS and
// BEGINS are case sensitive.
bool LobbyFlashPanel::MovieCommand::matches(const std::string& movieText) const {
    switch (test) {
        case Test::EQUALS:
            return movieText == text;
        case Test::BEGINS:
            // The rest of the text may hold parameters: "system action showgrid
            // othergames,backgammon" matches the row "system action showgrid". A longer command
            // that starts alike matches too, so such rows depend on their order or on a trailing
            // blank.
            return movieText.starts_with(text);
        case Test::EQUALS_IGNORING_CASE:
            return StringUtils::equalsIgnoreCase(std::string_view(movieText), text);
    }
    // Reached only if test holds none of the three listed values.
    return false;
}

// Decodes the text once, then runs the first row that matches and stops. Text that no row matches
// is dropped without an error. The decoded data lives only for this call, so a row that posts work
// must copy what it needs first.
void LobbyFlashPanel::dispatch(const std::string& text) {
    const FlashData data = decodeMessage(text);
    for (const MovieCommand& command : movieCommands()) {
        if (command.matches(text)) {
            command.run(*this, text, data);
            return;
        }
    }
}

// The table is built on the first call and shared by all lobby panels. Its functions capture no
// panel; they get the one to act on as an argument. The shared steps are static so that the rows
// can use them without capturing them.
const std::vector<LobbyFlashPanel::MovieCommand>& LobbyFlashPanel::movieCommands() {
    using P = LobbyFlashPanel;
    using T = const std::string&;
    using D = const FlashData&;
    using enum MovieCommand::Test;

    // The steps several commands share.
    static constexpr auto showHideGrid = [](P& p, T text, D) {
        // The queued task keeps a weak pointer, so waiting in the queue does not keep the panel
        // alive.
        std::weak_ptr<FlashPanel> weak = p.weak_from_this();
        GameClient::forceRunAsAsync("Lobby showHideGrid", [weak, text] {
            // The lock holds the panel for the length of the task. Casting an empty pointer gives
            // an empty pointer, so the check below covers a panel that is already gone as well as
            // one that is disposed.
            auto panel = std::static_pointer_cast<LobbyFlashPanel>(weak.lock());
            if (!panel || panel->isDisposed()) return;
            // The full command text is passed on, since it tells showing from hiding and names the
            // grids.
            panel->showHideGrid(std::nullopt, text);
            if (auto* w = dynamic_cast<Window*>(panel->getWindow())) w->signalActive();
        });
    };
    static constexpr auto openPage = [](P& p, const char* page) {
        // Nothing opens when the page has no URL, or when the hub or its lobby is absent.
        if (auto url = p.getPageURL(page)) {
            if (auto lobby = p.hub ? p.hub->getLobby() : nullptr) lobby->openURL(*url);
        }
    };
    static constexpr auto cancelDownload = [](P& p, const GameType& type) {
        // The movie is told that the download has finished before the cancel is requested, and is
        // told even when there is no update manager.
        p.sendFinishedDownloadingResourceToMovie(type);
        if (auto updates = UpdateMgr::getInstance()) {
            const auto resource = type.getRequiredResourceName();
            // A game type without a required resource still leads to a cancel call, with an empty
            // optional in place of the name.
            updates->cancelActiveDownload(resource ? std::optional<std::string>(*resource) : std::nullopt);
        }
    };
    // A grid switch the movie sends as "0" or "1" (any other value changes nothing): the client
    // keeps the choice and the grids show it; `on` is the value that shows.
    static constexpr auto gridSwitch = [](P& p, D data, const char* on, void (GameClient::*keep)(bool),
                                          void (P::*show)(bool)) {
        const auto& param = data.getParam();
        // A missing parameter differs from both values and returns here as well, so the parameter
        // can be dereferenced below.
        if (param != std::optional<std::string>("0") && param != std::optional<std::string>("1")) return;
        // With `on` as "0", a parameter of "1" gives false, which hides; with `on` as "1", the
        // same parameter gives true, which shows.
        const bool shown = *param == on;
        // The choice is stored only when there is a hub, but the panel's grids are updated either
        // way.
        if (p.hub) (p.hub->*keep)(shown);
        (p.*show)(shown);
    };
    // The player list shows the players of one status.
    static constexpr auto listPlayers = [](P& p, const char* status, bool backgammon) {
        if (p.playerList) {
            // The status is set before the refresh, so that the refresh works with the new choice.
            p.playerList->showStatus(status, backgammon);
            p.playerList->refresh();
        }
    };
    static constexpr auto settings = [](P& p, int tab) {
        if (p.parent) p.parent->displayLobbyOptions(tab);
    };

    // The first command that matches runs. The open and cancel commands are told apart from the
    // longer commands that start alike by their full words ("system action open " with its blank
    // is no prefix of "system action openTable"), and "system request news" goes before the
    // requests every movie may make.
    static const std::vector<MovieCommand> commands{
        {"system action showFilter", EQUALS, [](P& p, T, D) { p.openTableFilter(); }},
        {"system action showFilterTourny", EQUALS, [](P& p, T, D) { p.openTableFilter(); }},
        {"system action hidegrid", BEGINS, showHideGrid},
        {"system action showgrid", BEGINS, showHideGrid},
        {"system action mute", BEGINS,
         [](P& p, T, D data) {
             const auto& param = data.getParam();
             if (!param) return;
             // The parameter is a comma-separated list of which only the first value counts:
             // "0,50" passes true to mute, and any other first value passes false. An empty list
             // or a missing first piece changes nothing.
             const StringUtils::PieceViews values = StringUtils::splitViews(*param, ",");
             if (values.empty() || !values[0]) return;
             const bool on = *values[0] == "0";
             p.mute(on);
             // The panel is muted or unmuted even without options; the setting is stored, and the
             // hub's properties are updated from it, only when lobby options exist.
             if (auto opts = p.options(); opts && opts->getLobbyOptions()) {
                 opts->getLobbyOptions()->setLobbyMute(on);
                 if (p.hub) p.hub->setPropertiesFromOptions();
             }
         }},
        {"system action open store", BEGINS, [](P& p, T, D) { openPage(p, "compPointsStore"); }},
        {"system action open rules", BEGINS, [](P& p, T, D) { openPage(p, "rules"); }},
        {"system action open forum", BEGINS, [](P& p, T, D) { openPage(p, "forum"); }},
        {"system action open blog", BEGINS, [](P& p, T, D) { openPage(p, "blog"); }},
        {"system action open admin", BEGINS, [](P& p, T, D) { openPage(p, "admin"); }},
        {"system action open support", BEGINS, [](P& p, T, D) { openPage(p, "liveChat"); }},
        {"system action open help", BEGINS, [](P& p, T, D) { openPage(p, "help"); }},
        {"system action openBlackjack", BEGINS,
         [](P& p, T, D data) { p.openLimitCheckedCasinoGame(data, "openBlackjack"); }},
        {"system action openVideoPoker", BEGINS,
         [](P& p, T, D data) { p.openLimitCheckedCasinoGame(data, "openVideoPoker"); }},
        {"system action openRoulette", BEGINS,
         [](P& p, T, D data) { p.openLimitCheckedCasinoGame(data, "openRoulette"); }},
        {"system action openCaribbean", BEGINS,
         [](P& p, T, D data) { p.openLimitCheckedCasinoGame(data, "openCaribbean"); }},
        {"system action cancelBlackjackDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::BLACKJACK); }},
        {"system action cancelJacksDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::JACKS_OR_BETTER); }},
        {"system action cancelJokerDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::JOKER_POKER); }},
        {"system action cancelDeucesDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::DEUCES_WILD); }},
        {"system action cancelRouletteDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::ROULETTE); }},
        {"system action cancelCaribbeanDownload", BEGINS,
         [](P& p, T, D) { cancelDownload(p, GameType::CARIBBEAN_STUD); }},
        {"system action cancelBackgammonDownload", EQUALS,
         [](P& p, T, D) {
             // Does more than the shared cancel step: it also clears the panel's downloading flag
             // and brings the backgammon grid back.
             p.sendFinishedDownloadingResourceToMovie(GameType::BACKGAMMON);
             p.setBackgammonDownloading(false);
             // The grids are shown and hidden on the UI thread, as the movie's own "showgrid" is.
             p.postUI("Lobby cancelBackgammonDownload", [](LobbyFlashPanel& panel) {
                 // Reuses the text form of the movie's own command, so the grids named after
                 // "showgrid" are handled just as if the movie had asked for them.
                 panel.showHideGrid(std::nullopt, "system action showgrid othergames,backgammon");
             });
             // Unlike the shared cancel step, this skips the cancel call when the game type names
             // no resource.
             if (auto updater = UpdateMgr::getInstance())
                 if (auto resource = GameType::BACKGAMMON.getRequiredResourceName())
                     updater->cancelActiveDownload(std::string(*resource));
         }},
        {"system action openTable", BEGINS,
         [](P& p, T, D) {
             // At the limit of open games the command ends here, and nothing is posted.
             if (p.maxGamesOpen()) return;
             auto mgr = WindowMgr::getInstance();
             // Both modes are read when the command arrives and copied into the posted work, so a
             // later change does not affect this opening. Without a window manager both are -1.
             const int windowMode = mgr ? mgr->getWindowMode() : -1;
             const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
             p.postUI("Lobby openTable", [windowMode, layoutMode](LobbyFlashPanel& panel) {
                 panel.handleOpenTable(windowMode, layoutMode);
             });
         }},
        {"system action addTag", BEGINS,
         [](P& p, T, D) { p.postUI("Lobby addTag", [](LobbyFlashPanel& panel) { panel.addContact(); }); }},
        {"system action removeTag", BEGINS,
         [](P& p, T, D) { p.postUI("Lobby removeTag", [](LobbyFlashPanel& panel) { panel.deleteTag(); }); }},
        {"system action tagPlayer", BEGINS,
         [](P& p, T, D) {
             // The player list's selection and rows belong to the UI thread, which replaces them
             // while the list refreshes: they are read there.
             p.postUI("Lobby tagPlayer", [](LobbyFlashPanel& panel) {
                 auto selected = panel.playerList ? panel.playerList->getCurrentlySelectedItem() : nullptr;
                 // With no player list or no selected row, the player sees an error instead of a
                 // silent return.
                 if (!selected) {
                     panel.showLobbyError("00379");
                     return;
                 }
                 // The name to tag is the second piece of the row's key: "7|ann" tags "ann". A key
                 // with fewer than two pieces, or an empty second one, tags nobody.
                 const StringUtils::PieceViews parts = StringUtils::splitViews(selected->getKey(), "|");
                 if (parts.size() >= 2 && parts[1] && panel.hub && panel.hub->getAuthProcessor())
                     panel.hub->getAuthProcessor()->addTag(std::string(*parts[1]), 0);
             });
         }},
        {"system action createPokerGame", BEGINS,
         [](P& p, T, D data) {
             if (p.maxGamesOpen()) return;
             // Worked out before posting, because the decoded data is gone once dispatch returns.
             // Any parameter other than "tournament", or none, asks for the ordinary dialog.
             const bool tournament = data.getParam() == std::optional<std::string>("tournament");
             p.postUI("Lobby createPokerGame",
                      [tournament](LobbyFlashPanel& panel) { panel.openCreateGameDialog(tournament); });
         }},
        {"system action createBackgammon", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby createBackgammon", [](LobbyFlashPanel& panel) { panel.createNewBackgammon(); });
         }},
        {"system action quickStart", BEGINS,
         [](P& p, T, D) {
             // Checked here to avoid posting needless work, and again in the posted work because
             // the panel may have lost its quick start by then.
             if (!p.quickStart) return;
             p.postUI("Lobby quickStart", [](LobbyFlashPanel& panel) {
                 if (panel.quickStart) panel.quickStart->buttonClicked();
             });
         }},
        {"system action showPlayMoney", BEGINS,
         [](P& p, T, D data) { gridSwitch(p, data, "1", &GameClient::setShowPlayMoney, &P::showPlayMoney); }},
        {"system action showTablePlayers", BEGINS,
         [](P& p, T, D) {
             auto grid = p.getCurrentTable();
             // The backgammon flag is true only when a grid is current and its table id is a
             // backgammon one; with no current grid the list is shown with the flag off.
             listPlayers(p, "P", grid && LobbyTableUtils::isBackgammon(grid->getTableId()));
         }},
        {"system action showTableWaiters", BEGINS, [](P& p, T, D) { listPlayers(p, "A", false); }},
        {"system action showTableContacts", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby showTableContacts",
                      [](LobbyFlashPanel& panel) { panel.showTaggedPlayersTable(); });
         }},
        {"system action showTableMyGames", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby showTableMyGames", [](LobbyFlashPanel& panel) { panel.showMyGamesListTable(); });
         }},
        {"system action hideFinished", BEGINS,
         [](P& p, T, D data) {
             // The movie says "hide" while the client stores "show", so the sense is turned round:
             // "1" stores and shows false, "0" true.
             gridSwitch(p, data, "0", &GameClient::setShowEndedStatus, &P::showEndedStatus);
         }},
        {"system action hideFullTables", BEGINS,
         [](P& p, T, D data) {
             // Turned round in the same way: a parameter of "0" means that full tables are shown.
             gridSwitch(p, data, "0", &GameClient::setShowFullTables, &P::showFullTables);
         }},
        {"system action showTournamentDetails", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby showTournamentDetails", [](LobbyFlashPanel& panel) {
                 auto grid = panel.getCurrentTable();
                 // The grid is looked up when the posted work runs, so what counts is the one
                 // current at that moment, and it must be a tournament grid.
                 if (!grid || !LobbyTableUtils::isTournamentTable(grid->getTableId())) return;
                 // The cast gives null when no row is selected or the row's key is of another
                 // kind, and then no details are opened.
                 auto key = std::dynamic_pointer_cast<TournamentKeyData>(grid->getCurrentlySelectedItem());
                 if (key) panel.displayTournamentDetails(*key);
             });
         }},
        {"system action showSettings", EQUALS, [](P& p, T, D) { settings(p, 0); }},
        {"system action showSettingsTags", EQUALS, [](P& p, T, D) { settings(p, 1); }},
        {"system action showSettingsGame", EQUALS, [](P& p, T, D) { settings(p, 2); }},
        {"system action showSettingsGamelist", EQUALS, [](P& p, T, D) { settings(p, 3); }},
        {"system action showSettingsWindow", EQUALS, [](P& p, T, D) { settings(p, 4); }},
        {"system action showSettingsPerformance", EQUALS, [](P& p, T, D) { settings(p, 5); }},
        {"system action gotoSpecificTable", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby gotoSpecificTable", [](LobbyFlashPanel& panel) { panel.gotoMyGamesTable(); });
         }},
        {"system action joinWaitingList", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby joinWaitingList", [](LobbyFlashPanel& panel) { panel.joinWaitingList(); });
         }},
        {"system action leaveWaitingList", BEGINS,
         [](P& p, T, D) {
             p.postUI("Lobby leaveWaitingList", [](LobbyFlashPanel& panel) { panel.leaveWaitingList(); });
         }},
        {"system action history", EQUALS_IGNORING_CASE,
         [](P&, T, D) {
             if (auto history = PlayerHistoryMgr::getInstance())
                 history->displayHistory(std::nullopt, std::nullopt, false);
         }},
        {"system action adjustVolume ", BEGINS,
         [](P&, T text, D) {
             // Splitting at blanks puts the volume in the fourth piece: "system action
             // adjustVolume 40" gives "40" at index 3. It is sent on as text, without being
             // checked as a number.
             const StringUtils::PieceViews words = StringUtils::splitViews(text, " ");
             if (words.size() >= 4 && words[3])
                 ClientEventMgr::createNewEvent(ClientEventType::ADJUST_VOLUME, std::string(*words[3]));
         }},
        {"system request news", BEGINS,
         [](P& p, T, D) {
             std::shared_ptr<ClientOptionsData> opts = p.options();
             std::shared_ptr<LobbyOptionsData> lobbyOptions = opts ? opts->getLobbyOptions() : nullptr;
             // When the client options or the lobby options are missing, the value defaults to
             // true.
             p.displayNews(lobbyOptions ? lobbyOptions->showGameNews() : true);
         }},
        {"system request", BEGINS, [](P& p, T text, D) { p.processRequestFromMovie(text); }},
        {"system state exit", BEGINS,
         [](P& p, T, D) {
             if (p.hub) p.hub->promptLogout();
         }},
        {"system action cashier", BEGINS,
         [](P& p, T, D) {
             if (auto mgr = WindowMgr::getInstance()) {
                 // A window that already holds the cashier is activated and switched to that panel
                 // first. The display call below is made in either case, whether or not such a
                 // window was found.
                 if (auto window = mgr->findFlashPanelWindow(FlashConstants::CASHIER_ID)) {
                     window->signalActive();
                     window->setActiveFlashPanel(FlashConstants::CASHIER_ID);
                 }
             }
             p.displayCashier("game state showDeposit");
         }},
        {"system state about", BEGINS,
         [](P& p, T, D) {
             // The about box needs both the panel's window and the hub; if either is absent, the
             // command does nothing.
             if (p.getWindow() && p.hub) p.hub->showAboutBox();
         }},
    };
    return commands;
}

}  // namespace gaming::client
