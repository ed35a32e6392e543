#pragma once

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/RefreshThreads.h"
#include "gaming/client/lobby/tournament/TournamentDetailsData.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/window/ClientWindow.h"

class QWidget;

namespace gaming::client {

class DialogTablePanel;
class GameClient;
class GameType;
class LobbyFlashPanel;
class TournamentLevelsWindow;

// The dialog in which the player studies one multi-table tournament: its
// settings, times, levels and money, the prize list, the tables in play and
// the players or results. From it he registers and deregisters, goes to the
// table he sits at, watches any table of the tournament and opens the levels
// window. Made once by the lobby panel; closing it only hides it. The details
// are fetched again on every refresh, on a worker. UI thread, except where
// said.
class TournamentDetailsWindow : public ClientWindow,
                                public std::enable_shared_from_this<TournamentDetailsWindow> {
public:
    static constexpr int WIDTH = 785;
    static constexpr int HEIGHT = 515;

    // Where a tournament's details come from; the game-list servers by default.
    using DetailsSource =
        std::function<std::optional<TournamentDetailsData>(int64_t instanceId, int64_t number)>;

    // Built hidden. `width` and `height` are the lobby's design size.
    TournamentDetailsWindow(GameClient* client, QWidget* parentShell, int width, int height);
    ~TournamentDetailsWindow() override;
    TournamentDetailsWindow(const TournamentDetailsWindow&) = delete;
    TournamentDetailsWindow& operator=(const TournamentDetailsWindow&) = delete;

    // The lobby panel the window's actions go to.
    void setLobbyPanel(std::weak_ptr<LobbyFlashPanel> panel) { lobby = std::move(panel); }
    void setDetailsSource(DetailsSource source) { detailsSource = std::move(source); }

    // Shows the window for a tournament and fetches its details.
    void open(int64_t instanceId, int32_t serverId, int64_t gameNumber);
    void show(bool visible);
    // Fetches the shown tournament's details on a worker. Any thread.
    void refreshTournamentDetails();
    // Shows a record; posts itself to the UI thread. Any thread.
    void parseTableDetails(const std::optional<TournamentDetailsData>& details);
    // The update itself (UI thread).
    void updateFromDetails(const TournamentDetailsData& details);

    void registerTournament();
    void deregister();
    void goToMyTable();
    void openDetailsAndResults();
    void openLevels();

    void tableItemDoubleClicked(int32_t tableId, const std::shared_ptr<TableKeyData>& row) override;
    void handleJoinTournamentTable(int32_t tableId, const std::shared_ptr<TableKeyData>& row, int windowMode,
                                   int layoutMode);
    void joinTournamentTable(int64_t instanceId, int32_t serverId, const GameType* type, int windowMode,
                             int layoutMode);

    // Any thread: posted to the UI thread.
    void setRegisterable(bool enabled);
    void setDeregisterable(bool enabled);
    void enableRegisterable() { setRegisterable(true); }
    void disableRegisterable() { setRegisterable(false); }
    void enableDeregisterable() { setDeregisterable(true); }
    void disableDeregisterable() { setDeregisterable(false); }
    void setGoToMyTable(bool enabled);
    void disableGoToMyTable() { setGoToMyTable(false); }
    void enableRefresh();
    void disableRefresh();
    void setDetailAndResultsVisible(bool visible);
    // Disables register and deregister while a request for the shown
    // tournament is under way. Any thread.
    void setTournamentActionsDisabledIfDisplayed(int64_t instanceId, int64_t gameNumber);

    bool isDisplayed() const { return displayed.load(); }
    bool isTournamentFull() const { return tournamentFull.load(); }
    bool isTournamentPlaying() const { return tournamentPlaying.load(); }
    bool isTournamentRegistering() const { return tournamentRegistering.load(); }
    void dispose();
    // Waits until the refreshes started so far have ended (tests only: the window never waits).
    void joinRefresh();

    int64_t getGameInstanceId() const { return gameInstanceId.load(); }
    int64_t getGameNumber() const { return gameNumber.load(); }
    QDialog* getShell() const { return shell.data(); }
    // A value label by its field name ("numRegistered", "levels", ...), or null.
    QLabel* valueLabel(const std::string& name) const;
    std::shared_ptr<DialogTablePanel> getTablesGrid() const { return tournamentTables; }
    std::shared_ptr<DialogTablePanel> getPrizesGrid() const { return tournamentPrizes; }
    std::shared_ptr<DialogTablePanel> getPlayersGrid() const { return tournamentPlayers; }
    std::shared_ptr<TournamentLevelsWindow> getLevelsWindow() const { return tournamentLevels; }
    const std::map<std::string, std::string>& getTournamentsPlaying() const { return tournamentsPlaying; }

    // The grids' rows of a record.
    static TablePanel::Rows tableRows(const TournamentDetailsData& details, const GameType* type);
    static TablePanel::Rows prizeRows(const TournamentDetailsData& details);
    static TablePanel::Rows playerRows(const TournamentDetailsData& details);
    // An amount with a zero fraction dropped ("1500", "10.50").
    static std::string shortAmount(const Decimal& amount);
    // "Hands" and "Minutes" in the player's language.
    static std::string localiseLevelWords(const std::string& text);
    // The add-on or rebuy value: none, unlimited or a count, with chips and price.
    static std::string extrasText(int32_t count, const std::optional<Decimal>& chips,
                                  const std::optional<Decimal>& price);

private:
    struct Field {
        QPointer<QLabel> caption;
        QPointer<QLabel> value;
    };
    void build(int width, int height);
    void placeOverLobby();
    void clearAllFields();
    void setShown(const std::string& name, bool visible);
    void setValue(const std::string& name, const std::string& text);
    void applyVisibility(bool sitAndGo, bool playing, bool registering);
    void updateStanding(const TournamentDetailsData& details);
    std::shared_ptr<LobbyFlashPanel> lobbyPanel() const;
    void postUI(const std::string& name, std::function<void(TournamentDetailsWindow&)> task);

    GameClient* const client;
    QPointer<QDialog> shell;
    std::shared_ptr<DialogTablePanel> tournamentTables;
    std::shared_ptr<DialogTablePanel> tournamentPrizes;
    std::shared_ptr<DialogTablePanel> tournamentPlayers;
    std::shared_ptr<TournamentLevelsWindow> tournamentLevels;
    std::atomic<int64_t> gameInstanceId{-1};
    std::atomic<int64_t> gameNumber{-1};
    std::atomic<int32_t> gameServerId{-1};
    std::string gameName;
    const GameType* gameType = nullptr;
    std::string gameLimitType;
    int32_t tournamentLevelId = -1;
    std::vector<TournamentMTListData> currentTournamentTables;
    std::map<std::string, std::string> tournamentsPlaying;
    std::map<std::string, Field> fields;
    QPointer<QLabel> totalPayout;
    QPointer<QPushButton> closeButton, refreshButton, goToMyTableButton, detailsAndResultsButton,
        registerButton, deregisterButton;
    std::unique_ptr<QFont> labelFont;
    std::atomic<bool> displayed{false};
    std::atomic<bool> disposed{false};
    std::atomic<bool> passwordTournament{false};
    std::atomic<bool> tournamentPlaying{false};
    std::atomic<bool> tournamentRegistering{false};
    std::atomic<bool> tournamentIsSitNGo{false};
    std::atomic<bool> tournamentFull{false};
    std::atomic<bool> tournamentRegisterDelay{false};
    std::weak_ptr<LobbyFlashPanel> lobby;
    DetailsSource detailsSource;
    RefreshThreads refreshThreads;
};

}  // namespace gaming::client
