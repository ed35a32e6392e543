#pragma once

#include <QPointer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/lobby/mygames/LobbyGameActions.h"
#include "gaming/client/table/TableItemListener.h"
#include "gaming/client/table/TablePanel.h"

class QWidget;

namespace gaming::client {

class ClientOptionsData;
class FlashTablePanel;
class GameClient;
class GamePlayerTablePanel;
class GameStatusType;
class GameType;
class User;
class JoiningWindow;
class QuickStartPanel;
class RegisteringWindow;
class JoinWaitingListWindow;
class LeaveWaitingListWindow;
class LobbyFlashPanelDialogs;
class LobbyTablePanel;
class MyClientTablePanel;
class RingGameKeyData;
class TableKeyData;
class TagOptionsData;
class TaggedPlayerKeyData;
class TournamentDetailsWindow;
class TournamentKeyData;
class Window;
class MyGamesKeyData;

// The lobby movie's panel in the lobby window, made once the player has
// logged in. The movie draws the tabs and buttons; the panel lays the game
// grids over it, fills them from the game-list servers, opens the tables the
// player double-clicks and carries out the movie's commands.
class LobbyFlashPanel : public FlashPanel,
                        public LobbyPanelQueries,
                        public LobbyTableActions,
                        public TableItemListener,
                        public LobbyGameActions {
public:
    static constexpr int MOVIE_HEIGHT = 572;
    // The design size the grids are laid out for.
    static constexpr int BASE_WIDTH = 800;
    static constexpr int BASE_HEIGHT = 600;

    // ---- The panel itself: making, start-up, activation, options (LobbyFlashPanel.cpp) ----
    // Builds the panel, loads its movie and creates its grids (UI thread). A
    // control that cannot be made or a movie that cannot be loaded is told to
    // the player; the panel then exists without a working movie.
    static std::shared_ptr<LobbyFlashPanel> create(FlashHub* parent, GameClient* hub, FlashWindow* window,
                                                   QWidget* container);

    LobbyFlashPanel(FlashHub* parent, GameClient* hub, FlashWindow* window);
    ~LobbyFlashPanel() override;

    int64_t getId() const override { return id; }
    int32_t getServerId() const override { return -1; }  // the lobby runs on no game server
    std::string getName() const override { return "Lobby"; }
    int32_t getGameTypeId() const override { return 0; }  // the lobby is no game
    bool isRealMoney() const override { return true; }    // its extension button shows as real money
    void close() override {}                              // the lobby closes with the client only
    void processMessage(const std::shared_ptr<Message>&) override {}  // the lobby receives no game messages
    void onFocus() override;
    void resize(int width, int height) override;

    // Queues the start-up texts, then marks the start-up done (UI thread).
    void init() override;
    bool initDone() const override { return initDone_.load(); }
    void onTop(bool top) override;
    void dispose() override;
    void handleEvent(const ClientEvent& event) override;
    void saveOptions(const std::shared_ptr<ClientOptionsData>& options);

    // The start-up's first text: the lobby settings the movie opens with.
    std::string stateInitText() const;
    static std::string stateInitText(const ClientOptionsData* options, const User* user);

    // Any thread.
    void setTime();
    void setOnlineUserCount(int32_t count);

    // The web pages of the lobby's buttons.
    std::optional<std::string> getSuspendedURL() const;
    std::optional<std::string> getPageURL(const std::string& which) const;
    int64_t getGameListRefresh() const;

    // ---- The movie's commands (LobbyFlashPanelCommands.cpp) ----
    void onSocketCommand(const std::string& command, const std::string& text) override;
    // One movie text, on the panel's worker.
    void handleSocketCommand(const std::string& command, const std::string& text);

    // ---- News (LobbyFlashPanelNews.cpp) ----
    void showGameNews(bool show);
    // Sends the announcements of the player's class and of everybody, once
    // they have loaded (waits a few seconds for them on a worker).
    void sendAnnouncements();
    // The announcement text for the player's class, or empty while none have
    // loaded.
    std::string announcementText() const;

    // ---- Casino side games and resource downloads (LobbyFlashPanelSideGames.cpp) ----
    // Sends the casino side games' stakes and numbers of hands on a worker,
    // fetching them first while the stakes manager has none.
    void sendSideGameInfoToLobby();
    void sendSideGameStakes();
    void sendSideGameNumberOfHands();
    // "name#min,max|min,max..." of one game's stakes levels; empty without levels.
    static std::string getLobbyStakesForGameTypeId(const std::string& name, const GameType& type,
                                                   int32_t numberOfHands, bool realMoney);
    // "name#hands|hands..." of one game's numbers of hands; empty without any.
    static std::string getLobbyNumberOfHandsForGameTypeId(const std::string& name, const GameType& type,
                                                          bool realMoney);
    // Creates a blackjack table at these stakes. The form with a window is the casino quick
    // start's; the table finds its own window once it opens, so that one is not needed.
    void createBlackjackGame(const std::optional<Decimal>& minBet, const std::optional<Decimal>& maxBet,
                             const std::optional<Decimal>& minChipValue, bool realMoney);
    void createBlackjackGame(const std::shared_ptr<Window>& window, const std::optional<Decimal>& minBet,
                             const std::optional<Decimal>& maxBet, const std::optional<Decimal>& minChipValue,
                             bool realMoney);
    // The movie's word for a game's resource download ("blackjack", ...);
    // empty for a game without one.
    static std::string downloadWord(const GameType& gameType);
    void sendStartDownloadingResourceToMovie(const GameType& gameType) override;
    void sendFinishedDownloadingResourceToMovie(const GameType& gameType) override;
    void setBackgammonDownloading(bool downloading) override;
    bool isBackgammonDownloadingNow() const { return isBackgammonDownloading.load(); }

    // ---- Grids (LobbyFlashPanelGrids.cpp) ----
    // How a grid's listing is asked for and read.
    enum class ListKind { RING, SCHEDULED, SITNGO, BACKGAMMON };

    // One game grid of the lobby: its field name (used in the names of its
    // refresh threads), its id, the showgrid words that select it, the game
    // categories it lists and how its listing is read.
    struct GridPlan {
        const char* name;
        int32_t id;
        const char* words;
        std::vector<std::string> categories;
        ListKind kind;
        bool community;
    };
    // Every game grid in the order they are created (the backgammon grid last).
    static const std::vector<GridPlan>& gridPlans();
    static const GridPlan* planOf(int32_t gridId);

    // Builds every grid, the player list and the my-client panel over the
    // container, hidden (UI thread).
    void createTables(QWidget* container);
    std::shared_ptr<LobbyTablePanel> getTable(int32_t gridId) const;
    std::shared_ptr<LobbyTablePanel> getCurrentTable() const;
    // The grid a showgrid text selects, or the rule it matches (UI thread).
    void showHideGrid(const std::optional<std::string>& gridKey, const std::string& command) override;
    void setCurrentTable(std::shared_ptr<LobbyTablePanel> grid);
    void refreshAndSetCurrentTable(std::shared_ptr<LobbyTablePanel> grid);
    void refreshCurrentTable() override;
    void handleTablesOnActive(bool active);
    void showFullTables(bool show);
    void showPlayMoney(bool show);
    void showEndedStatus(bool show);
    void stickRow() override;
    void unStickRow() override;
    void openTableFilter();

    // ---- Refreshing the grids (LobbyFlashPanelListings.cpp) ----
    void refreshTable(const std::shared_ptr<LobbyTablePanel>& grid);
    void refreshLobbyTable(const std::string& name, const std::shared_ptr<LobbyTablePanel>& grid,
                           const std::vector<std::string>& categories, bool tournament, bool sitngo,
                           bool community, bool backgammon);
    // Parses a listing the grid was asked for and shows it, unless a newer
    // listing of the grid has been shown already. False when it was dropped.
    bool applyListing(const std::shared_ptr<LobbyTablePanel>& grid, uint64_t generation,
                      const std::optional<std::string>& listing, ListKind kind);
    // Starts the next fetch of the grid: its generation number.
    uint64_t nextGeneration(int32_t gridId);

    // ---- The lists beside the grid: players, contacts, my games (LobbyFlashPanelPlayerList.cpp) ----
    std::shared_ptr<GamePlayerTablePanel> getPlayerList() const { return playerList; }
    std::shared_ptr<MyClientTablePanel> getMyClientTable() const { return myClientTable; }
    void setExtraTableDisplay(bool contacts, bool players, bool backgammonPlayers, bool quickStart);
    void showPlayersAndContacts();
    void hidePlayersAndContacts();
    void refreshGamePlayerList() override;
    void loadLobbyExtraTables();
    void refreshLobbyExtraTable(const std::shared_ptr<FlashTablePanel>& list, bool force);
    void repopulatePlayerList(int64_t instanceId, bool backgammon);
    void showOfflineContacts(bool show);
    void showMyGamesListTable();
    void showTaggedPlayersTable();

    // ---- Opening tables (LobbyFlashPanelJoining.cpp) ----
    void tableItemDoubleClicked(int32_t gridId, const std::shared_ptr<TableKeyData>& key) override;
    void handleOpenTable(int windowMode, int layoutMode) override;
    void openTable(int windowMode, int layoutMode);
    void joinSelectedGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                          const std::optional<std::string>& viewType,
                          const std::optional<std::string>& password, int windowMode, int layoutMode);
    void gotoMyGamesTable();
    void gotoMyTournamentTable(int64_t instanceId, int32_t serverId, const GameType* gameType);
    void leaveGame(int64_t instanceId, int32_t serverId);
    // The joining indication (any thread: each posts its UI task).
    void showJoining();
    void hideJoining();
    // UI thread only: the box itself.
    JoiningWindow* getJoinWindow() const { return joinWindow.get(); }

    // ---- Creating games and quick start (LobbyFlashPanelCreateGames.cpp) ----
    // Runs the create-game dialog over the lobby and creates what it asks for (UI thread).
    void openCreateGameDialog(bool tournament);
    // Creates a private ring game or tournament; a real-money one only while the cashier holds
    // real money.
    void createPokerGame(const GameType* gameType, const std::string& viewType, const std::string& name,
                         const std::string& stakes, const std::string& maxPlayers, bool realMoney,
                         const std::string& password);
    // Opens the create-backgammon dialog over the lobby and creates the game the player sets up
    // (UI thread; the dialog runs the UI's events until it closes).
    void createNewBackgammon();
    // Searches, on the thread "Join Random Game", for a table matching the quick-start choices
    // and asks for a seat there; one quick start at a time.
    void handleQuickStart(const std::vector<std::string>& listTypes, int32_t maxPlayers,
                          const std::string& stakes, int32_t minPlayers);
    std::shared_ptr<QuickStartPanel> getQuickStart() const { return quickStart; }

    // ---- Tournament details and registration (LobbyFlashPanelTournaments.cpp) ----
    // The details window, made with the grids (UI thread).
    std::shared_ptr<TournamentDetailsWindow> getTournamentDetails() const { return tournamentDetails; }
    bool isTournamentDetailsDisplayed() const;
    void refreshTournamentDetails();
    // Opens the details window on a tournament (posted to the UI thread).
    void displayTournamentDetails(int64_t instanceId, int32_t serverId, int64_t tournamentNumber);
    void displayTournamentDetails(const TournamentKeyData& key);
    void displayTournamentDetails(const MyGamesKeyData& key);
    // The current grid's selected tournament, if any.
    void displayTournamentDetails();
    void registerForSelectedTournament();
    void deregisterSelectedTournament();
    void registerForTournament(int64_t instanceId, int32_t serverId, int64_t tournamentNumber,
                               const std::optional<std::string>& password, bool showIndication);
    void deregisterFromTournament(int64_t instanceId, int32_t serverId);
    // A private table's or tournament's password; none when the player cancels (UI thread).
    std::optional<std::string> promptForPassword(QWidget* parent);
    // The registering indication (any thread: each posts its UI task).
    void showRegistering();
    void hideRegistering() override;
    // UI thread only: the box itself.
    std::shared_ptr<RegisteringWindow> getRegisteringWindow() const { return registeringWindow; }
    void setRegisteredForTournament(bool registered) override;
    void setTournamentRegisterable() override;
    void setTournamentDeregisterable() override;
    void setTournamentActionsDisabled(int64_t instanceId, int64_t gameNumber) override;

    // ---- Contacts (LobbyFlashPanelContacts.cpp) ----
    // The add-contact dialog, then the request (UI thread).
    void addContact();
    // The server's answers: the contacts list and every window follow. Any thread.
    void addTag(const std::string& nickname, const std::string& tagId, bool online);
    void updateTaggedPlayer(const std::string& nickname, const std::string& tagId);
    void removeTaggedPlayer(const std::string& nickname);
    // The contacts list's menu (UI thread).
    void deleteTag();
    void updateTag(const TagOptionsData& tag);
    void listTaggedPlayerTables();
    void refreshTaggedPlayers(bool initialLoad);
    void refreshTaggedPlayer(const std::string& nickname, bool online);
    bool notifyWhenTaggedPlayerLogin(const std::string& nickname);
    // The contact of that nickname (case ignored), or null.
    std::shared_ptr<TaggedPlayerKeyData> getPlayerTagKeyData(const std::string& nickname);
    std::shared_ptr<TaggedPlayerKeyData> getTaggedPlayerKeyData(const std::string& nickname) {
        return getPlayerTagKeyData(nickname);
    }
    std::optional<std::string> getTagName(const std::string& nickname);
    std::optional<std::string> getPlayerTag(const std::string& nickname) override;
    std::shared_ptr<QPixmap> getTagImage(int32_t tagNumber) override;

    // ---- Waiting lists (LobbyFlashPanelWaitingLists.cpp) ----
    void joinWaitingList() override;
    void leaveWaitingList() override;
    // The ring-game row selected in the current grid for a waiting-list action; a tournament row
    // is refused with its box (UI thread).
    std::shared_ptr<RingGameKeyData> selectedWaitingListTable();
    // Asks which waiting lists to leave for the table and leaves them (UI thread).
    void leaveWaitingList(int64_t instanceId, int32_t serverId, const std::string& tableName,
                          const GameType* gameType, const std::string& gameLimitType, const Decimal& minBet,
                          bool realMoney);

    // ---- The player's own games (LobbyFlashPanelMyGames.cpp) ----
    // The forwards to the player's games; each holds the panel's lock, and does nothing (or
    // answers false) while there is no games list.
    bool isWaiting(int64_t instanceId) override;
    bool isGamePlaying(int64_t instanceId) override;
    bool isTournamentPlaying(int64_t instanceId, int64_t tournamentNumber) override;
    bool isTournamentRegistered(int64_t instanceId, int64_t tournamentNumber) override;
    bool isRegisteringTournament(int64_t instanceId, int64_t tournamentNumber);
    bool isDeregisteringTournament(int64_t instanceId, int64_t tournamentNumber);
    void registeringTournament(int64_t instanceId, int64_t tournamentNumber, int32_t serverId,
                               const std::optional<std::string>& name);
    void deRegisteringTournament(int64_t instanceId, int64_t tournamentNumber, int32_t serverId,
                                 const std::optional<std::string>& name);
    void playGame(int64_t instanceId, const std::optional<std::string>& name, int32_t serverId,
                  const GameType* type, const GameStatusType* status) override;
    void leaveGame(int64_t instanceId) override;
    void joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* gameType,
                         const std::optional<std::string>& name, const std::string& limit,
                         const Decimal& minStake, bool realMoney) override;
    void leaveWaitingList(int64_t instanceId) override;
    void registerTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                            const std::optional<std::string>& name) override;
    void playTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                        const std::optional<std::string>& name) override;
    void endTournament(int64_t instanceId, int64_t gameNumber) override;
    void refreshMyGames() override;

private:
    struct GridState {
        std::atomic<uint64_t> started{0};
        uint64_t shown = 0;  // under listingLock
    };

    std::shared_ptr<LobbyFlashPanel> self();
    std::shared_ptr<ClientOptionsData> options() const;
    QWidget* lobbyShell() const;
    void showLobbyError(const std::string& messageKey);
    void showLobbyMessage(const std::string& titleKey, const std::string& messageKey);
    bool maxGamesOpen();
    void postUI(const std::string& name, std::function<void(LobbyFlashPanel&)> task);
    // Commands: the movie's texts and what each one does, matched in the order of the table.
    struct MovieCommand {
        enum class Test { EQUALS, BEGINS, EQUALS_IGNORING_CASE };
        const char* text;
        Test test;
        void (*run)(LobbyFlashPanel&, const std::string& text, const FlashData& data);
        bool matches(const std::string& movieText) const;
    };
    static const std::vector<MovieCommand>& movieCommands();
    void dispatch(const std::string& text);
    // Side games.
    void openLimitCheckedCasinoGame(const FlashData& data, const std::string& title);
    // The lists beside the grid.
    void clearPlayerList();
    // The player's games as the grids draw them: a grid marks the player's tables and waiting
    // lists when its listing arrives, which is only every so often; a change the client knows of
    // reaches every grid at once (UI thread, posted).
    void markPlayersTables();
    // The player list stops naming the player at a table he has left.
    void dropPlayerFromPlayerList(int64_t instanceId);
    // Opening tables.
    void openPrivateOrJoin(int64_t instanceId, int32_t serverId, const GameType* type,
                           const std::optional<std::string>& viewType, bool privateGame, int windowMode,
                           int layoutMode);
    // Creating games.
    void createBackgammonGame(const GameType* gameType, const std::optional<Decimal>& stake,
                              const std::optional<Decimal>& limit, int32_t matchLength, bool realMoney,
                              bool doublingAllowed, bool jacobyRuleEnabled, bool crawfordRuleEnabled,
                              bool beaversAllowed, bool automaticDoublesEnabled,
                              const std::optional<std::string>& password);

    // A lobby movie that started over is given its start-up texts and the players online again.
    void movieStartedAgain() override;

    GameClient* const hub;
    const int64_t id;
    std::atomic<bool> initDone_{false};
    // The last count of players online the movie was given; negative before any.
    std::atomic<int32_t> usersOnline{-1};

    // Guards the grid shown and the player's own games.
    mutable std::recursive_mutex panelLock;
    std::shared_ptr<LobbyTablePanel> currentTable;
    std::map<int32_t, std::shared_ptr<LobbyTablePanel>> grids;
    std::shared_ptr<LobbyTablePanel> backgammonTable;
    std::shared_ptr<GamePlayerTablePanel> playerList;
    std::shared_ptr<MyClientTablePanel> myClientTable;

    std::mutex listingLock;
    std::map<int32_t, std::shared_ptr<GridState>> gridStates;

    mutable std::mutex urlLock;
    std::map<std::string, std::string> pageURLs;

    std::atomic<bool> tournamentDetailsDisplayed{false};
    std::atomic<bool> showMyContactsGames{false};
    std::atomic<bool> showPlayerList{false};
    std::atomic<bool> backgamonPlayerList{false};
    std::atomic<bool> showQuickStart{false};
    std::atomic<bool> isBackgammonDownloading{false};
    // Every box that asks the player something; tests answer them in the
    // player's place through the seam.
    std::unique_ptr<LobbyFlashPanelDialogs> dialogs;
    friend struct LobbyFlashPanelTestSeam;
    // UI thread only.
    std::shared_ptr<QuickStartPanel> quickStart;
    std::unique_ptr<JoiningWindow> joinWindow;
    std::shared_ptr<RegisteringWindow> registeringWindow;
    std::shared_ptr<TournamentDetailsWindow> tournamentDetails;
};

}  // namespace gaming::client
