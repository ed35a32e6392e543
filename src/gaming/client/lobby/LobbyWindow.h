#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/lobby/LobbyRefreshHost.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/Window.h"

class QStackedLayout;

namespace gaming::client {

class AuthenticationHub;
class CashierFlashPanel;
class FlashHub;
class GameClient;
class LobbyFlashPanel;
class LobbyRefreshProcessor;
class LoginFlashPanel;
class NotificationHub;

// The lobby window: the client's main window. It shows the login movie until
// the player has logged in, then the lobby movie, which its refresh thread
// keeps current. Its close box asks the hub about leaving, and it answers the
// hub's connection and leave boxes.
//
// Shell work runs on the UI thread; initLogin, loadLobby, updateClientTitle,
// the update signals, startMaintenanceMode and setOnlineUserCount may be
// called from any thread and post themselves there or go through the panels'
// queues.
class LobbyWindow : public Window,
                    public NotificationResponseListener,
                    public LobbyRefreshHost,
                    public ExtensionBarListener {
public:
    static constexpr int32_t WINDOW_ID = 0;
    // How far above the pages' foot the note that their movie is loading stands.
    static constexpr int LOADING_NOTE_MARGIN = 40;

    // Builds the window (not shown), connects its shell to the window manager,
    // registers it there, creates the login panel, the tray icon and the
    // refresh thread (not started). UI thread.
    static std::shared_ptr<LobbyWindow> create(GameClient* hub, FlashHub* flashHub,
                                               AuthenticationHub* authHub, NotificationHub* notificationHub,
                                               int width, int height);

    LobbyWindow(GameClient* hub, int width, int height);
    ~LobbyWindow() override;

    // The listener id of the lobby window on the event bus.
    int64_t getId() const override { return -1; }  // the lobby window's fixed listener id

    // Shows the window.
    void open() override;
    void dispose() override;
    bool isDisposed() const { return disposed.load(); }

    // ExtensionBarListener: the bar along the top of the window, started with the lobby.
    void addExtensionBarMessageToList(const std::string& text) override;
    void registerExtension(Extension& extension, bool current) override;
    QWidget* getExtensionBarStrip() const { return extensionBarStrip.data(); }
    QWidget* getShell() const override { return disposed.load() ? nullptr : shell.data(); }

    // The login panel until the lobby is loaded; the lobby panel after it.
    std::shared_ptr<LoginFlashPanel> getLoginFlashPanel() const;
    std::shared_ptr<LobbyFlashPanel> getLobbyFlashPanel() const;
    // The cashier panel, made with the lobby after login; null before.
    std::shared_ptr<CashierFlashPanel> getCashierFlashPanel() const;
    bool isLobbyInitialised() const { return lobbyInitialised.load(); }
    std::shared_ptr<LobbyRefreshProcessor> getRefreshThread() const { return refreshThread; }

    // Any thread.
    void initLogin();
    void loadLobby();
    void updateClientTitle();
    // The login's or the lobby's movie plays: the note over its page goes (any thread).
    void moviePlaying(int64_t panelId) override;
    // The start-up update's signals: the title says what the update does,
    // the login movie shows its progress and, at the end, that a restart is
    // due ("game state updateStatus ...", "game state restartRequired").
    void signalCheckingForUpdates();
    void signalDownloadingUpdates();
    void signalRestartRequired();
    void updateStatus(int32_t totalSize, int32_t totalReceived, const std::string& name, int32_t size,
                      int32_t received);
    // "game state openURL " + an address already checked (MovieTexts::LOBBY_ARGUMENT).
    static std::string openURLText(const std::string& address);
    // The login movie's progress text; "./" and ".\" are left out of the name.
    static std::string updateStatusText(int32_t totalSize, int32_t totalReceived,
                                        const std::optional<std::string>& name, int32_t size,
                                        int32_t received);
    void startMaintenanceMode(int minutes);
    void setOnlineUserCount(int32_t count);

    // The answers of the hub's connection, leave and restart boxes.
    void buttonPressed(NotificationResponseListenerData& data) override;

    // The window's outer bounds, its frame included, on a screen of that size: the whole screen
    // without decoration on an 800 x 600 screen, else 808 x 630 (or the screen, when smaller)
    // centred.
    static QRect normalGeometry(int screenWidth, int screenHeight);
    // The inside of a framed window of those outer bounds: the 800 x 600 of the lobby's movies
    // (its bar and the movie below it) in a window of 808 x 630; the whole of a frameless one.
    static QSize insideSize(const QRect& outer, bool framed);
    // Lays the movie of one of the window's areas over the whole area (UI thread).
    void fitPage(QWidget* page);

    // Opens a web page through the lobby movie; only http and https
    // addresses, with the player's login token filled in (any thread).
    void openURL(const std::optional<std::string>& url);
    // The address openURL hands to the movie; none when it is refused.
    std::optional<std::string> urlForMovie(const std::string& url) const;
    // The one check every address the client has the movie open goes through: an http or https
    // address with a host and no control character; none, logged, when it is refused.
    static std::optional<std::string> checkedAddress(const std::string& address);

    // Panel switching (UI thread unless said otherwise).
    void setCurrentlyDisplayedPanel(const PanelPtr& panel);  // any thread
    void setActivateExtension(const PanelPtr& panel);
    void handleEvent(const ClientEvent& event) override;

    // Window
    void activateExtension(int64_t id) override;
    void chatWindowClosed() override;
    void closeGameContainer(int64_t id) override;
    PanelPtr getCurrentlyDisplayedPanel() override;
    int getGameContainerInUseCount() override;
    PanelPtr getLastDisplayedPanel() override;
    int getMaximumContainersCount() override { return -1; }  // any number of tables: no limit
    QWidget* getNewGameContainer(int64_t id) override;
    bool isCurrentlyDisplayedPanel(int64_t id) override;
    void onActive(bool active) override;
    // Asks about logging out, closing the viewer or leaving the game shown;
    // the close itself is always cancelled.
    bool promptWindowClose() override;
    // Closing leaves the game in front at once: the player's option says so, or he only watches it.
    bool leavesWithoutAsking(const FlashPanel& game) const;
    void setActiveFlashPanel(int64_t id) override;
    void shellResized() override;
    void tile() override;

    // LobbyRefreshHost
    bool isLobbyShown() override;
    void refreshCurrentTable() override;
    bool isTournamentDetailsDisplayed() override;
    void refreshTournamentDetails() override;
    void refreshOnlineUserCount() override;
    bool isAnnouncementsLoaded() override;
    bool loadAnnouncements() override;
    void sendAnnouncements() override;
    bool isSideGameInfoLoaded() override;
    void sendSideGameInfoToLobby() override;

private:
    void createLoginPanel(FlashHub* flashHub, AuthenticationHub* authHub);
    // The cashier's panel and movie in the window's cashier place (UI thread).
    void createCashierPanel();
    // The load task's steps, on the UI thread.
    void showLobby();
    // Deletes the hand histories older than the options keep, when the player stores them.
    void purgeHandHistory();
    // Starts the bar movie in its strip and puts the window among the bars (UI thread).
    void startExtensionBar();
    // "showGame <instance id>": the started table's window comes forward.
    void showGame(const std::string& callBack);
    // "tournamentTransfer <instance id>,<server id>,<game type id>,<view type>":
    // the player's tournament moved to another table, which is joined.
    void joinTransferredTournament(const std::string& callBack);
    // "waitlistNotify <instance>,<server>,<game type>,<view type>,<seat>".
    // Every answer, even one that cannot be read, lets the next reserved seat be offered.
    void answerSeatReserved(const std::string& callBack, NotificationResponseListenerData& data);
    // The player's choices about the other waiting lists, as far as they were carried out.
    struct SeatChoices {
        bool leaveAll = false;
        bool leaveAtStakes = false;
    };
    SeatChoices carryOutSeatAnswer(const std::string& callBack, const StringUtils::Pieces& fields,
                                   NotificationResponseListenerData& data);
    void answerNotification(NotificationResponseListenerData& data);
    void sendToLobbyMovie(const std::string& text);
    // The stack page that holds the panel's movie, or null.
    QWidget* containerOf(const PanelPtr& panel) const;

    GameClient* const hub;
    FlashHub* flashHub = nullptr;
    QPointer<QWidget> shell;
    QStackedLayout* stack = nullptr;
    QPointer<QWidget> extensionBarStrip;
    std::atomic<bool> barListener{false};
    QPointer<QWidget> loginContainer;
    QPointer<QWidget> lobbyContainer;
    std::map<int64_t, QPointer<QWidget>> gameContainers;  // UI thread
    // Lays each page's movie, and the bar's, over the whole of its area whenever the area changes
    // size or gets its movie: the movies follow the window.
    QObject* pageFitter = nullptr;
    void watchPage(QWidget* page);
    // Brings the window that shows the game forward, with the game on top (UI thread).
    void bringForward(int64_t id);
    // Places the shell at its normal bounds on a screen of that size.
    void placeNormally(int screenWidth, int screenHeight);
    QPointer<QWidget> cashierContainer;
    // "Loading..." over the login's or the lobby's page until its movie plays: the engine takes
    // seconds to start its first movies, and a player logged in by himself would meanwhile see
    // an empty window.
    QPointer<QWidget> loadingNote;
    std::set<int64_t> playingMovies;  // UI thread
    void updateLoadingNote();
    PanelPtr currentlyDisplayedPanel;  // under panelLock
    PanelPtr lastDisplayedPanel;       // under panelLock
    // Guards the panel pointers, which other threads read.
    mutable std::mutex panelLock;
    std::shared_ptr<LoginFlashPanel> login;
    std::shared_ptr<LobbyFlashPanel> lobbyFlashPanel;
    std::shared_ptr<CashierFlashPanel> cashier;
    std::shared_ptr<LobbyRefreshProcessor> refreshThread;
    std::atomic<bool> lobbyInitialised{false};
    std::atomic<bool> disposed{false};
};

}  // namespace gaming::client
