#pragma once

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/GameClientChatIgnores.h"
#include "gaming/client/GameClientTables.h"
#include "gaming/client/GameClientTags.h"
#include "gaming/client/authentication/AuthenticationHub.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/messaging/ClientRouterHub.h"
#include "gaming/client/messaging/GameListHub.h"
#include "gaming/client/notification/NotificationResponseListener.h"

class QWidget;

namespace gaming::client {

class CashierFlashPanel;
class EncryptedProperties;
class FlashHub;
class FlashListener;
class GameClientFlashHub;
class GameClientNotificationHub;
class NotificationHub;
class NewsProcessor;
class LobbyWindow;
class LobbyFlashPanel;
class ClientOptionsData;
class FilterItemOptionData;
class LobbyOptionsData;
class NotificationResponseListener;
class RemoteEncryptedProperties;
class SingleInstanceLock;
class UpdateMgrHost;
class Window;
namespace movie {
struct SiteFile;
struct SitePost;
}  // namespace movie

// The client hub.
//
// The hand-off to the UI thread (runAsAsync, forceRunAsAsync) and the static
// accessors are defined here, inline, so that code which only hands work to
// the UI thread needs the framework and display modules and not the hub's
// start-up code.
class GameClient : public AuthenticationHub, public GameListHub, public NotificationResponseListener {
public:
    // The process entry point. Never returns: the process ends with exit
    // code 0 on every path.
    [[noreturn]] static int main(int argc, char** argv);

    // The one hub; null until its construction has returned.
    static GameClient* getInstance() { return client.load(); }
    // The group "Client Threads" of every worker.
    static std::shared_ptr<ClientThreadGroup> getClientThreadGroup() {
        return ClientThreadGroup::getDefault();
    }
    static bool getUseLocalResources() { return useLocalResources.load(); }

    // On the UI thread: runs the task at once, on the caller's stack (its
    // exception reaches the caller). On any other thread: posts it as
    // forceRunAsAsync does and returns before it runs.
    static void runAsAsync(std::shared_ptr<ClientRunnable> task) {
        if (ClientDisplay::isUIThread()) {
            if (task) task->run();
        } else {
            forceRunAsAsync(std::move(task));
        }
    }
    static void runAsAsync(ClientRunnable::Name name, std::function<void()> fn) {
        runAsAsync(ClientRunnable::make(std::move(name), std::move(fn)));
    }
    // A lambda goes into the task as it is, without a std::function around it.
    template <class Fn>
    requires(std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
             std::is_invocable_v<std::decay_t<Fn>&>) static void runAsAsync(ClientRunnable::Name name,
                                                                            Fn&& fn) {
        runAsAsync(ClientRunnable::make(std::move(name), std::forward<Fn>(fn)));
    }
    // Always posts the task to the UI thread, from the UI thread too; it runs
    // from the event loop after the tasks posted before it. Throws
    // DisplayDisposedException once the display is disposed.
    static void forceRunAsAsync(std::shared_ptr<ClientRunnable> task) {
        ClientDisplay::getDefault()->asyncExec(std::move(task));
    }
    static void forceRunAsAsync(ClientRunnable::Name name, std::function<void()> fn) {
        forceRunAsAsync(ClientRunnable::make(std::move(name), std::move(fn)));
    }
    template <class Fn>
    requires(std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
             std::is_invocable_v<std::decay_t<Fn>&>) static void forceRunAsAsync(ClientRunnable::Name name,
                                                                                 Fn&& fn) {
        forceRunAsAsync(ClientRunnable::make(std::move(name), std::forward<Fn>(fn)));
    }

    // The plain text of an enciphered option value (see ClientCommandLine).
    static std::string decrypt(const std::string& value);

    // Writes a failure to the crash file.
    static void writeExceptionFile(std::exception_ptr e);
    // Sends the crash file of earlier runs to the bug-report server.
    static void submitBugReports();
    // At the end of the process: wakes the client's workers from their
    // waits, gives them a moment to end, then names each one still running.
    static void awaitClientThreads();
    static constexpr std::chrono::milliseconds EXIT_WAIT_FOR_THREADS{3000};

    // Update mode: puts a downloaded updater in place and starts the updater.
    static void update(const std::vector<std::string>& args);
    // Starts the updater with the start arguments less "-u" and "-su"; throws
    // UpdateException when its file is missing.
    static void runUpdate(const std::vector<std::string>& args);

    // The client's version, sent at login.
    static constexpr const char* GAME_CLIENT_VERSION = "4.2.0";
    static std::string getClientVersion() { return GAME_CLIENT_VERSION; }

    // Built on the UI thread by main(). A failure the player can act on shows
    // an error window and leaves the hub disposed; a missing or invalid server
    // setting throws.
    GameClient(ClientDisplay* display, std::optional<std::string> affiliateId,
               std::optional<std::string> routerHostname, std::optional<std::string> gameListHostname,
               int width, int height, std::optional<std::string> macAddress, int casinoId, int environmentId,
               std::optional<std::string> propertiesURL, std::optional<std::string> backupPropertiesURL,
               bool useLocalResources, std::vector<std::string> args);
    ~GameClient() override;
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;

    // ---- Construction, client properties and settings (GameClient.cpp) ----
    // Reads the start-up file and settles casino, environment and the two
    // properties addresses; command-line values win. Throws when one cannot be
    // settled.
    void loadStartupProperties(int casinoId, int environmentId, const std::optional<std::string>& url,
                               const std::optional<std::string>& backupUrl);
    void loadClientProperties();
    std::optional<std::string> getClientProperty(const std::string& key) const override;

    std::shared_ptr<LobbyWindow> getLobby() const;
    LobbyWindow* getLobbyWindow() const { return getLobby().get(); }
    const std::vector<std::string>& getStartArgs() const { return startArgs; }
    ClientDisplay* getDisplay() const { return display; }
    FlashHub* getFlashHub() const;
    NotificationHub* getNotificationHub() const;
    int32_t getFlashPort() const;
    AuthenticationProcessor* getAuthProcessor() override { return authProcessor.get(); }

    int getCasinoId() const { return casinoId; }
    int getEnvironmentId() const { return environmentId; }
    const std::string& getRouterHostname() const { return routerHostname_; }
    int getRouterPort() const { return routerPort; }
    bool compressData() const { return routerHub.compressData(); }
    int64_t getGameListRefreshInterval() const { return gamelistRefreshInterval; }
    int64_t getAnimationDisableDelay() const { return animationDisableDelay; }
    std::string getFileServerURL() const { return fileServerURL; }
    // A file of the site's file server `fileServer` for a movie, at most maxBytes: with GET, or
    // with POST and the body. The address, and every address a redirect leads to, must lie on
    // that server (EngineMovieRuntime::siteFileRefusal); otherwise the file is refused with the
    // reason. Blocks (GameClientMovieFiles.cpp).
    static movie::SiteFile fetchSiteFile(const std::string& fileServer, const std::string& url,
                                         const movie::SitePost* post, int64_t maxBytes);
    int getMaxOpenGames() const { return maxOpenGames; }
    // Hub settings beside the options record, not kept in the user data:
    // their start values come from the client properties.
    bool isShowSideGames() const { return showSideGames.load(); }
    bool getShowSideGames() const { return showSideGames.load(); }
    void setShowSideGames(bool show) { showSideGames.store(show); }
    bool isShowSystemTray() const { return showSystemTray.load(); }
    void setShowSystemTray(bool show) { showSystemTray.store(show); }
    bool isShowMyContacts() const { return showMyContacts.load(); }
    bool isTileAllowed() const { return tileAllowed.load(); }

    // ---- The router connection (GameClientConnection.cpp) ----
    // A new router connection, not started; failures are logged.
    void initSSLProcessor();
    void startSSLProcessor() override;
    void startResponseProcessor();
    ClientRouterHub& getRouterHub() { return routerHub; }
    void sendMessageToRouter(std::shared_ptr<Message> message) override {
        routerHub.sendMessageToRouter(std::move(message));
    }
    // False while no router connection exists.
    bool isConnected() const override;
    // Between a lost connection's first attempt to come back and its end (success or giving up).
    bool isReconnecting() const { return reconnecting.load(); }

    // ---- Closing (GameClientClosing.cpp) ----
    // Starts the closing (once; later calls return at once).
    void closeClient() override;
    // Stops what construction started and disposes the windows (UI thread,
    // after the loop).
    void shutdown();
    // The closing's two waits: at most this many tests, one step apart.
    static constexpr int CLOSE_WAIT_TESTS = 10;
    void setCloseWaitStep(std::chrono::milliseconds step) { closeWaitStep = step; }
    // Waits until the closing thread has ended (tests, shut-down).
    void joinClosing();

    void restartRequired() { restart.store(true); }
    void clearRestartRequired() { restart.store(false); }
    bool isRestartRequired() const { return restart.load(); }

    bool isDisposed() const { return disposed.load(); }
    // Marks the hub disposed and wakes the UI thread so that its loop ends.
    void setDisposed() {
        disposed.store(true);
        if (auto* d = ClientDisplay::getDefault()) d->wake();
    }

    // ---- The logged-in session (GameClientSession.cpp) ----
    bool isLoggedIn() const override { return routerHub.isLoggedIn(); }
    bool isAttemptingLogin() const override { return routerHub.isAttemptingLogIn(); }
    bool isAttemptingLogIn() const { return routerHub.isAttemptingLogIn(); }
    void setAttemptingLogIn(bool on) override { routerHub.setAttemptingLogIn(on); }
    void clearAttemptingLogin() override { routerHub.clearAttemptingLogin(); }
    void setLoggedIn() override;
    void setLoggedOut() override { routerHub.setLoggedOut(); }
    int64_t getSessionID() const override { return routerHub.getSessionID(); }
    void setSessionID(int64_t id) override { routerHub.setSessionID(id); }
    std::string getToken() const;
    void setToken(const std::optional<std::string>& token) override;
    std::shared_ptr<User> getUser() override { return user; }
    std::shared_ptr<const User> getUser() const { return user; }
    void setUser(std::shared_ptr<User> u) { user = std::move(u); }
    std::optional<std::string> getAffiliateSessionId() const override;
    void setAffiliateSessionId(std::optional<std::string> id);
    int64_t getLastNotificationId() const override { return lastNotificationId.load(); }
    void setLastNotificationId(int64_t id) override { lastNotificationId.store(id); }
    void setOperatorChatNickName(const std::string& nickName) override;
    void setOperatorChatHash(const std::string& hash) override;
    std::optional<std::string> getOperatorChatNickName() const;
    std::optional<std::string> getOperatorChatHash() const;
    std::optional<std::string> getMacAddress() const override;
    std::optional<std::string> getVolumeSerialNumber() const override;
    std::optional<std::string> getNickName() const;
    void setNickName(const std::optional<std::string>& nickName) override;
    int32_t getClassId() const;
    void setClassId(int32_t classId) override;
    bool isRealMoneyPlayer() const;
    void setRealMoneyPlayer(bool realMoney) override;
    void setPlayerHistorySessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                                        const std::optional<std::string>& nickName) override;
    void updateSelfAccolade(const std::string& accoladeId, bool realMoney) override;

    // ---- Server time and maintenance (GameClientServerTime.cpp) ----
    // The last server time and its text as received (none until known).
    static std::optional<DateUtils::Date> getServerTime();
    static std::optional<std::string> getServerTimeText();
    void updateServerTime(const Argument& argument);
    void setServerTime(const std::optional<DateUtils::Date>& date,
                       const std::optional<std::string>& text) override;
    // Fetches the client properties again; "gameclient.maintenanceMode" is "true".
    bool isInMaintenanceMode() const override;
    // Minutes to "gameclient.maintenanceEndTime" (Jamaica wall time), at least 1.
    int32_t getMaintenanceModeMinutesRemaining() const override;
    static int32_t maintenanceMinutesRemaining(const std::optional<std::string>& endTime, int64_t nowMillis);
    void startMaintenanceMode(int32_t minutesRemaining) override;

    // ---- Open tables (GameClientTables.cpp) ----
    int incrementGameCount();
    int incrementTournamentCount();
    void decrementGameCount();
    void decrementGameTournamentCount();
    int getOpenGames() const;
    bool isMaxGamesOpen() const;
    void showMaxGamesReachedError(const std::shared_ptr<Window>& window);
    // The lobby's notice that a table is being joined: shown, and taken away.
    void showJoining();
    void clearJoining();
    void recoverUserSessions() override;

    // ---- The lobby window (GameClientLobby.cpp) ----
    // Opens the lobby window (UI thread).
    void open();
    void loadLobby() override;
    bool isLobbyInitialised() const override;
    void clearCreating() override;
    std::shared_ptr<LoginFlashPanel> findLoginPanel() override;
    void showAboutBox() override;
    void setOnlineUserCount(int32_t count) override;
    int32_t getOnlineUserCount() const { return onlineUserCount.load(); }
    void refreshOnlineUserCount();
    // A new news ticker, started; each call starts another.
    void startNewsTicker();
    std::shared_ptr<NewsProcessor> getNewsTicker() const;

    // ---- The hub's boxes and their answers (GameClientPrompts.cpp) ----
    void promptLogout();
    void buttonPressed(NotificationResponseListenerData& data) override;
    void showError(const std::string& text) override;
    void showMessage(const std::string& text) override;
    void processNotificationEvent(const Argument& event) override;
    // The hub as the listener of its own boxes.
    std::shared_ptr<NotificationResponseListener> asListener();

    // ---- The lobby's cashier panel (GameClientCashier.cpp) ----
    // sendMessageToRouter with its failure logged and swallowed (cashier).
    void processCreditMessage(std::shared_ptr<Message> message);
    // The lobby window's cashier panel; each does nothing before the lobby has loaded.
    std::shared_ptr<CashierFlashPanel> getCashierFlashPanel() const;
    void disableCashierUserDetails() override;
    void updateCashierUserDetails(const User& user) override;
    void updateCashierWalletBalance(const std::optional<std::string>& balance, bool realMoney) override;
    void updateExtensionBalance(const std::optional<Decimal>& balance, bool realMoney) override;
    // The cashier asks again for the payment options, the deposit
    // information, the pending transactions and the history, in that order;
    // false without a cashier or once the client is closing.
    bool refreshCashier();

    // ---- User data (GameClientUserData.cpp) ----
    // Where "user.dat", "notes.dat", "cu.dat" and "ln.dat" live (the
    // installation directory).
    const std::filesystem::path& getDataDirectory() const { return dataDirectory; }
    EncryptedProperties& getUserProperties() { return *userProps; }
    void setUserLoginProperties(const User& user, bool autoLogin, bool savePassword) override;
    void loginAfterCreate() override;
    void updateUsername() override;
    bool userDetailsSupplied() const;
    bool isAutoLoginMode() const;
    bool isNewUser() const override { return newUser.load(); }
    void storeAffiliateSessionId(const std::string& id);
    std::optional<std::string> loadPlayerBlackjackOptions();
    std::optional<std::string> loadPlayerBlackjackStrategy();
    void saveBlackjackOptions(const std::string& text);
    void saveBlackjackStrategy(const std::string& text);
    void writeLastNickNameFile(const std::optional<std::string>& nickname) override;

    // ---- Player notes (GameClientNotes.cpp) ----
    EncryptedProperties& getNotes() { return *notes; }
    std::optional<std::string> loadPlayerNotes(const std::string& nickname) const;
    bool isPlayerIgnored(const std::string& nickname) const;
    void savePlayerNotes(const std::string& nickname, const std::optional<std::string>& tag,
                         const std::optional<std::string>& note, const std::optional<std::string>& ignored);
    void broadcastPlayerNotes(const std::string& nickname, const std::optional<std::string>& note);
    void broadcastIgnoreUser(const std::string& nickname, bool ignore);

    // ---- Chat ignored for the session (GameClientChatIgnores.cpp) ----
    void ignoreUser(const std::optional<std::string>& nickname);
    void unignoreUser(const std::optional<std::string>& nickname);
    bool isIgnoredUser(const std::optional<std::string>& nickname) const;

    // ---- The player's contacts: the tags he gave other players (GameClientTags.cpp) ----
    void removeTaggedPlayer(const std::string& nickName) override;
    void addTag(const std::string& nickName, const std::string& tagId, bool online) override;
    void updateTaggedPlayer(const std::string& nickName, const std::string& tagId) override;
    // The tag number of that contact as the server last confirmed it (tag
    // answers, contact events), else as the lobby panel knows it; none for
    // a player without a tag.
    std::optional<int32_t> getPlayerTagId(const std::string& nickname) const;
    // A contact logged in or out.
    void refreshTaggedPlayer(const std::string& nickname, bool online);
    // Announcing contacts is on, the contact has a tag above 0 and that tag
    // asks for the notice.
    bool notifyWhenTaggedPlayerLogin(const std::string& nickname) const;
    // The text of the contact's tag; none without one.
    std::optional<std::string> getTagName(const std::string& nickname) const;

    // ---- The player's options, written back to the user data (GameClientOptions.cpp) ----
    std::shared_ptr<ClientOptionsData> getOptionsData() const { return optionsData; }
    // The stored options of the logged-in user read into the record.
    void setOptionsFromProperties() override;
    // Copies every stored option of the record into the user data under the
    // logged-in user's keys and writes the user data file.
    void setPropertiesFromOptions(const ClientOptionsData& options);
    void setPropertiesFromOptions();
    // The grid's filter replaces its earlier one and the options are written.
    void saveTableFilterValues(int32_t gridId, FilterItemOptionData filter);
    // The record's tab, or the default tab without one.
    std::string getActiveLobbyPokerTab() const;
    std::string getActiveLobbyTournamentTab() const;
    // Each sets the record's field and writes the options; nothing without a record.
    void setActiveLobbyPokerTab(const std::string& key);
    void setActiveLobbyTournamentTab(const std::string& key);
    void setShowEndedStatus(bool show);
    void setShowFullTables(bool show);
    void setShowOfflineContacts(bool show);
    void setShowPlayMoney(bool show);
    void setSupportSlowPC(bool support);

    // The lobby options record (the options record's lobby part); none
    // without an options record.
    std::shared_ptr<LobbyOptionsData> getLobbyOptions() const;
    // Replaces the record; no save.
    void setLobbyOptions(std::shared_ptr<LobbyOptionsData> options);
    // An older single-text form applied to the record (made when missing); no save.
    void parseLobbyOptions(const std::optional<std::string>& text);
    // "high" without a record.
    std::string getMovieQuality() const;
    // A given quality that differs from the current one is taken; no save.
    void setMovieQuality(const std::optional<std::string>& quality);
    // False without a record.
    bool isLobbyMute() const;
    bool isGameMute() const;
    // A change is kept and the options written.
    void setLobbyMute(bool mute);
    // True without a record.
    bool bringToFront() const;
    bool notifyContactOnline() const;
    // Set on the record when there is one, then the options are written.
    void setBringToFront(bool on);
    void setNotifyContactOnline(bool on);

protected:
    // For test doubles: a hub that built nothing but its property containers,
    // its player record and its options, keeping its files in `directory`.
    explicit GameClient(std::filesystem::path directory = ".");

    void setStartArgs(std::vector<std::string> args) { startArgs = std::move(args); }
    void setMaxOpenGames(int max) { maxOpenGames = max; }
    void setFileServerURL(std::string url) { fileServerURL = std::move(url); }
    void setAuthProcessor(std::unique_ptr<AuthenticationProcessor> processor);
    // Under the lobby's lock, like every other change of it: the router's thread may already
    // ask for the lobby. The old one goes once the lock is released.
    void setLobbyWindow(std::shared_ptr<LobbyWindow> lobby) {
        std::lock_guard g(lobbyLock);
        lobbyWindow.swap(lobby);
    }

    void loadUserProperties();
    void storeUserProperties();
    void loadNotes();
    void storeNotes();
    std::optional<std::map<std::string, std::string>> getCreateUserProperties();
    void setUserFromProperties(User& user);
    // A new game window is told the connection's signal level.
    void wireWindowMgr();
    // Crash and warning reports tell this hub's state and the client's live
    // threads.
    void installReportContext();

    // Read by the UI thread's loop on every turn, written by the closing thread.
    std::atomic<bool> disposed{false};
    std::atomic<bool> restart{false};
    std::atomic<bool> newUser{false};

private:
    // The start-up failure window: blocks until the player closes it.
    static void showErrorWindow(ClientDisplay* display, const std::string& title, const std::string& message,
                                int width, int height);
    void createContainers();
    void construct(bool useLocalResources);
    void readSettings();
    void wireRouterHub();
    // Gives the movies their road to the site's file server (GameClientMovieFiles.cpp).
    void openMovieFileRoad();
    std::shared_ptr<LobbyFlashPanel> lobbyPanel() const;
    void onConnectionSignal(ClientRouterHub::ConnectionSignal s);
    void runClosing();
    std::shared_ptr<Window> boxWindow() const;
    std::optional<std::string> nickKey() const;
    std::filesystem::path dataFile(std::string_view name) const;
    // The secret-store entry of a user's remembered password.
    static std::string secretKey(const std::string& userName);

    ClientDisplay* display = nullptr;
    std::optional<std::string> affiliateId;
    std::optional<std::string> commandLineRouterHost;
    std::optional<std::string> commandLineGameListHost;
    int width = -1;
    int height = -1;
    int casinoId = -1;
    int environmentId = -1;
    std::optional<std::string> getPropertiesURL;
    std::optional<std::string> getPropertiesBackupURL;
    std::vector<std::string> startArgs;
    std::filesystem::path dataDirectory{"."};

    // Settings.
    std::string routerHostname_;
    int routerPort = -1;
    std::string gameListHost;
    int gameListPort = -1;
    std::string gameListBackupHost;
    int gameListBackupPort = -1;
    int64_t gamelistRefreshInterval = 15000;
    int64_t animationDisableDelay = 3000;
    std::string fileServerURL;
    int maxOpenGames = 8;
    std::atomic<bool> showSideGames{true};
    std::atomic<bool> showSystemTray{true};
    std::atomic<bool> showMyContacts{true};
    std::atomic<bool> tileAllowed{true};

    // State shared across threads.
    mutable std::mutex stateLock;  // the texts below
    std::optional<std::string> token;
    std::optional<std::string> affiliateSessionId;
    std::optional<std::string> operatorChatNickName;
    std::optional<std::string> operatorChatHash;
    std::optional<std::string> macAddress;
    std::optional<std::string> volumeSerialNumber;
    std::atomic<int64_t> lastNotificationId{0};
    std::atomic<int32_t> onlineUserCount{-1};
    GameClientTables openTables;
    std::atomic<bool> closing{false};
    std::atomic<bool> reconnecting{false};
    GameClientChatIgnores chatIgnores;
    GameClientTags contacts;

    std::unique_ptr<EncryptedProperties> userProps;
    std::unique_ptr<EncryptedProperties> startupProps;
    std::unique_ptr<RemoteEncryptedProperties> clientProps;
    std::unique_ptr<EncryptedProperties> notes;
    std::shared_ptr<User> user;
    std::shared_ptr<ClientOptionsData> optionsData;
    std::unique_ptr<AuthenticationProcessor> authProcessor;
    std::unique_ptr<SingleInstanceLock> instanceLock;
    std::unique_ptr<GameClientFlashHub> flashHub;
    std::unique_ptr<GameClientNotificationHub> notificationHub;
    std::shared_ptr<UpdateMgrHost> updateHost;
    std::shared_ptr<FlashListener> flashListener;
    QWidget* idShell = nullptr;
    mutable std::mutex lobbyLock;
    std::shared_ptr<LobbyWindow> lobbyWindow;
    std::shared_ptr<ClientThread> closingThread;
    std::shared_ptr<NewsProcessor> ticker;  // under lobbyLock
    std::chrono::milliseconds closeWaitStep{1000};
    ClientRouterHub routerHub;
    // Last, so that it goes first: the crash report stops asking the hub before any part of it goes.
    std::unique_ptr<ExceptionFile::ContextProviderScope> reportContext;

    static inline std::atomic<GameClient*> client{nullptr};
    static inline std::atomic<bool> useLocalResources{false};
};

}  // namespace gaming::client
