// The hub's construction: the start-up and client properties, the settings read from them,
// and the wiring of the managers, windows and panels it owns.

#include "gaming/client/GameClient.h"

#include <QWidget>
#include <filesystem>

#include "gaming/client/ClientCommandLine.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/GameClientNotificationHub.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/GameClientUpdateHost.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/OutputRedirector.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/window/LeaveGameWindow.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/RemoteEncryptedProperties.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/AboutBox.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace fs = std::filesystem;

using game_client_detail::parseDecimal;
using game_client_detail::printToStandardError;

namespace {

// A properties address the client will not fetch from: reported with its
// own text, since reinstalling does not help when the address is the
// cause.
class RefusedPropertiesAddress : public std::runtime_error {
public:
    // The address is kept beside the message so that construct can put it into the window text in
    // place of %url%.
    explicit RefusedPropertiesAddress(const std::string& url)
        : std::runtime_error("Properties URL refused, it is not https: " + url), url(url) {}
    const std::string url;
};

// A required text setting: absent or empty throws.
std::string requiredText(const std::optional<std::string>& value, const char* failure) {
    // Each caller passes its own failure text, so the exception names the setting that is missing.
    if (!value || value->empty()) throw std::runtime_error(failure);
    return *value;
}

// A required port: absent, not a number, 0 or negative throw.
int requiredPort(const std::optional<std::string>& value, const char* missing, const char* invalid) {
    if (!value) throw std::runtime_error(missing);
    auto v = parseDecimal(value);
    // Checked before the narrowing to int: "0" and "70000" are refused, "65535" is the highest
    // port taken.
    if (!v || *v <= 0 || *v > 65535) throw std::runtime_error(invalid);
    return static_cast<int>(*v);
}

}  // namespace

// Builds a hub on a given directory with empty property stores, default options and the router
// wiring. It does not run construct, so no properties are loaded, no instance marker is taken, and
// there is no lobby, window manager or Flash listener.
GameClient::GameClient(std::filesystem::path directory) : dataDirectory(std::move(directory)) {
    createContainers();
    user = std::make_shared<User>();
    optionsData = std::make_shared<ClientOptionsData>();
    optionsData->setClientDefaults();
    flashHub = std::make_unique<GameClientFlashHub>(this);
    notificationHub = std::make_unique<GameClientNotificationHub>(this);
    wireRouterHub();
}

GameClient::GameClient(ClientDisplay* display, std::optional<std::string> affiliateId,
                       std::optional<std::string> routerHostname, std::optional<std::string> gameListHostname,
                       int width, int height, std::optional<std::string> macAddress, int casinoId,
                       int environmentId, std::optional<std::string> propertiesURL,
                       std::optional<std::string> backupPropertiesURL, bool useLocalResources,
                       std::vector<std::string> args)
    : display(display),
      affiliateId(std::move(affiliateId)),
      commandLineRouterHost(std::move(routerHostname)),
      commandLineGameListHost(std::move(gameListHostname)),
      width(width),
      height(height),
      casinoId(casinoId),
      environmentId(environmentId),
      getPropertiesURL(std::move(propertiesURL)),
      getPropertiesBackupURL(std::move(backupPropertiesURL)),
      startArgs(std::move(args)),
      macAddress(std::move(macAddress)) {
    // The members already hold the command line's values here; construct fills the gaps from the
    // start-up file and then does the rest of the start.
    construct(useLocalResources);
}

void GameClient::createContainers() {
    using C = GameClientConstants;
    // Creates the stores empty; each is loaded later by its own step. The start-up and client
    // properties share a cipher but not a key, and the user properties and notes use another
    // cipher, so one store cannot read another's data.
    userProps = std::make_unique<EncryptedProperties>("DESede", "DESede", C::USER_PROPS_KEY());
    startupProps = std::make_unique<EncryptedProperties>("AES/ECB/NoPadding", "AES", C::STARTUP_PROPS_KEY());
    clientProps =
        std::make_unique<RemoteEncryptedProperties>("AES/ECB/NoPadding", "AES", C::CLIENT_PROPS_KEY());
    notes = std::make_unique<EncryptedProperties>("DESede", "DESede", C::NOTES_KEY());
}

// Runs the start in stages, each relying on the ones before it. A stage that fails in an expected
// way shows an error window, marks the client disposed and returns, so the constructor still
// completes and the later members stay null. Other exceptions, such as those of readSettings,
// leave through the constructor.
void GameClient::construct(bool useLocal) {
    using C = GameClientConstants;
    GameClient::useLocalResources.store(useLocal);
    std::error_code ec;
    // The error_code form does not throw; if the working directory cannot be told, the relative
    // "." stands in for it.
    dataDirectory = fs::current_path(ec);
    if (ec) dataDirectory = ".";
    createContainers();
    openMovieFileRoad();

    try {
        // The refused address has its own handler, which must stay ahead of the one for
        // std::exception: it derives from that class, and the general handler would otherwise take
        // it and show the general text.
        loadStartupProperties(casinoId, environmentId, getPropertiesURL, getPropertiesBackupURL);
    } catch (const RefusedPropertiesAddress& e) {
        // Console messages and the warning file are not set up yet: the
        // reason goes to standard error so that it is not lost.
        printToStandardError(std::current_exception());
        LogMgr::writeToLog(e);
        showErrorWindow(display, LanguageMgr::text("00099"),
                        StringUtils::replaceAll(LanguageMgr::text("00901"), "%url%", e.url), width, height);
        setDisposed();
        return;
    } catch (const std::exception& e) {
        // Whether console messages are on is known only from the client properties: a start that
        // stops before them says why on standard error, or its output would hold nothing of it.
        printToStandardError(std::current_exception());
        LogMgr::writeToLog(e);
        showErrorWindow(display, LanguageMgr::text("00099"), LanguageMgr::text("00100"), width, height);
        setDisposed();
        return;
    }

    instanceLock = std::make_unique<SingleInstanceLock>();
    std::string lockError;
    // Taken before the client properties are fetched, so a second client stops without asking the
    // server for anything.
    switch (instanceLock->tryAcquire(SingleInstanceLock::markerFile(C::UNIQUE_SHELL_ID), &lockError)) {
        case SingleInstanceLock::Result::Acquired:
            break;
        case SingleInstanceLock::Result::HeldElsewhere:
            LogMgr::printLine(true, "Another client holds the instance marker " +
                                        SingleInstanceLock::markerFile(C::UNIQUE_SHELL_ID).string());
            showErrorWindow(display, LanguageMgr::text("00861"), LanguageMgr::text("00862"), width, height);
            setDisposed();
            return;
        case SingleInstanceLock::Result::Unavailable:
            // A marker that cannot be had says nothing about another client:
            // the start goes on without the check.
            LogMgr::printLine(true, lockError);
            LogMgr::writeToLog(lockError);
            break;
    }

    // The hidden window that carries the UI thread's hand-off receiver.
    idShell = new QWidget(nullptr, Qt::Window);
    idShell->setWindowTitle(
        QString::fromUtf8(C::UNIQUE_SHELL_ID.data(), static_cast<qsizetype>(C::UNIQUE_SHELL_ID.size())));
    idShell->setVisible(false);
    // Comes before the property fetch and the managers, so that work handed to the UI thread from
    // then on has its receiver.
    AsyncProcessor::init(idShell);

    try {
        startTrace("properties fetch");
        // Every getClientProperty call below reads what this loads. A failure ends the start here,
        // before any setting is looked at.
        loadClientProperties();
        startTrace("properties fetched");
    } catch (const std::exception& e) {
        printToStandardError(std::current_exception());
        LogMgr::writeToLog(e);
        showErrorWindow(display, LanguageMgr::text("00097"), LanguageMgr::text("00098"), width, height);
        setDisposed();
        return;
    }

    // Told once the console settings are known (below).
    std::optional<std::string> redirectRefused;
    // Done as soon as the properties are there, so that the output of the later stages goes to the
    // file. A refusal does not stop the start; it is only remembered for the message below.
    if (auto file = getClientProperty("gameclient.redirectoutput")) {
        if (OutputRedirector::redirect(*file, dataDirectory)) {
            LogMgr::writeToLog("*** New log session started *** ");
        } else {
            redirectRefused = file;
        }
    }

    loadUserProperties();
    // The hub is created before the listener, which receives its bare address and is started at
    // once.
    flashHub = std::make_unique<GameClientFlashHub>(this);
    notificationHub = std::make_unique<GameClientNotificationHub>(this);
    flashListener = std::make_shared<FlashListener>(flashHub.get());
    flashListener->start();
    Casino::init(getClientProperty("casino.name"), getClientProperty("casino.email"),
                 getClientProperty("casino.realMoney"), getClientProperty("casino.showAllGroupGames"));
    // These switches need exactly "true" in lower case; an absent property leaves them as they
    // are. The settings compared in readSettings without regard to case also accept "True".
    if (getClientProperty("gameclient.showmessages") == "true") LogMgr::setShowMessages(true);
    if (getClientProperty("gameclient.writeDebug") == "true") ExceptionFile::setWriteDebug(true);
    if (getClientProperty("gameclient.showeventmessages") == "true") LogMgr::setShowEventMessages(true);
    if (redirectRefused)
        LogMgr::writeToLog("The console output stays where it was: \"" + *redirectRefused +
                           "\" is not a new file or one the client made for it");

    // Fills the host, port and interval members, so it has to run before the game list processors
    // are built from them further down. A missing required setting throws out of construct.
    readSettings();

    wireRouterHub();
    ClientEventMgr::init(this);
    WindowMgr::init(this, height, width, 1, 0);
    // Must follow WindowMgr::init: without an instance wireWindowMgr returns and no listener is
    // installed.
    wireWindowMgr();
    LeaveGameWindow::install();
    ExtensionBarMgr::init(this);

    updateHost = std::make_shared<GameClientUpdateHost>(this);
    // Only an UpdateException is turned into an error window, with the name of the file concerned
    // filled into the text. The return leaves the client without user, lobby and processors.
    try {
        UpdateMgr::init(getClientProperty("update.manifest.location"),
                        getClientProperty("update.manifest.location.backup"), this, useLocal, updateHost);
    } catch (const UpdateException& e) {
        LogMgr::writeToLog(e);
        std::string message =
            StringUtils::replaceAll(LanguageMgr::text("00869"), "%filename%", e.getFilename());
        showErrorWindow(display, LanguageMgr::text("00868"), message, width, height);
        setDisposed();
        return;
    }

    SeatReservationMgr::init(this);
    WaitingListMgr::init(this);
    authProcessor = std::make_unique<AuthenticationProcessor>(this);
    GameProcessor::setInstance(std::make_shared<GameProcessor>(this));
    // Two processors, one for the main game list server and one for the backup, built from the
    // hosts and ports that readSettings stored.
    GameListMgr::init(this, std::make_shared<GameListProcessor>(gameListHost, gameListPort),
                      std::make_shared<GameListProcessor>(gameListBackupHost, gameListBackupPort));

    user = std::make_shared<User>();
    user->setCasinoId(casinoId);
    if (auto created = getCreateUserProperties()) {
        auto name = user->getUsername();
        // Credentials supplied for a new user count only while no name is set, and only when both
        // name and password are there.
        if (!name || name->empty()) {
            auto u = created->find("username");
            auto pw = created->find("password");
            if (u != created->end() && pw != created->end()) {
                user->setUsername(u->second);
                user->setPassword(pw->second);
                // The login is stored first and the user properties are loaded again, so that
                // setUserFromProperties below works on the new values and not on those read
                // earlier in the start.
                setUserLoginProperties(*user, false, true);
                loadUserProperties();
            }
        }
    }
    setUserFromProperties(*user);
    // A remembered password implies automatic login, whatever was set before.
    if (user->isSavePassword()) user->setAutoLogin(true);

    // An affiliate given on the command line wins and is stored; without one, the id kept in the
    // user properties is used again.
    if (affiliateId) {
        storeAffiliateSessionId(*affiliateId);
    } else {
        setAffiliateSessionId(userProps->getProperty("affiliate.session.id"));
    }

    optionsData = std::make_shared<ClientOptionsData>();
    // Defaults go in first, so that a choice the player never stored still has a value when the
    // stored ones are laid over them.
    optionsData->setClientDefaults();
    // The remembered player's stored choices hold from the start (the tray's
    // check boxes show them before the login); the login reads them again.
    if (auto name = user->getUsername(); name && !name->empty()) {
        try {
            setOptionsFromProperties();
        } catch (const std::exception& e) {
            // Unreadable choices are logged and the start goes on; they do not cost the player the
            // client.
            LogMgr::writeToLog(e);
        }
    }

    installReportContext();
    ExceptionFile::installAsWarningWriter();
    AboutBox::setDetails(Casino::getRoomName(), Casino::getSupportEmail(), GAME_CLIENT_VERSION);

    {
        // The window is created without holding lobbyLock, and only the finished pointer is put in
        // place under it. Threads calling getLobby are not held up by the creation and see either
        // null or the complete window.
        auto lobby = LobbyWindow::create(this, flashHub.get(), this, notificationHub.get(), width, height);
        std::lock_guard g(lobbyLock);
        lobbyWindow = std::move(lobby);
    }

    PlayerHistoryMgr::init(this);
    GameStakesMgr::init(this);

    // These come after the managers and the lobby exist. The early returns above leave before
    // either processor is started.
    startResponseProcessor();
    initSSLProcessor();
    loadNotes();
}

void GameClient::readSettings() {
    // An empty host on the command line counts as none given. The port below still comes from the
    // properties, also when the host was overridden.
    if (commandLineRouterHost && !commandLineRouterHost->empty()) {
        routerHostname_ = *commandLineRouterHost;
    } else {
        routerHostname_ = requiredText(getClientProperty("router.hostname"),
                                       "Router Hostname must be supplied when using SSL");
    }
    routerPort = requiredPort(getClientProperty("router.port"), "Router Port must be supplied when using SSL",
                              "Router Port must be a valid number greater than zero");
    auto compress = getClientProperty("router.compressdata");
    // The property must be present, but its content is not checked: "true" in any case turns
    // compression on, and any other text turns it off.
    if (!compress || compress->empty())
        throw std::runtime_error("Router Compression must be supplied when using SSL");
    routerHub.setCompressData(StringUtils::equalsIgnoreCase(compress, "true"));

    if (commandLineGameListHost && !commandLineGameListHost->empty()) {
        gameListHost = *commandLineGameListHost;
    } else {
        gameListHost = requiredText(getClientProperty("gamelist.hostname"),
                                    "Game List Hostname must be supplied when using SSL");
    }
    gameListPort =
        requiredPort(getClientProperty("gamelist.port"), "Game List Port must be supplied when using SSL",
                     "Game List Port must be a valid number greater than zero");
    // Optional: a value that is absent or not a number gives 15000.
    gamelistRefreshInterval = parseDecimal(getClientProperty("gamelist.refreshInterval")).value_or(15000);
    gameListBackupHost = requiredText(getClientProperty("gamelist.backup.hostname"),
                                      "Game List Backup Hostname must be supplied when using SSL");
    gameListBackupPort = requiredPort(getClientProperty("gamelist.backup.port"),
                                      "Game List Backup Port must be supplied when using SSL",
                                      "Game List Backup Port must be a valid number greater than zero");
    auto delay = getClientProperty("animation.disable.delay");
    // Optional too, but stricter: absent or empty keeps the present delay, while "0", a negative
    // value or a text that is no number stops the start.
    if (delay && !delay->empty()) {
        auto v = parseDecimal(delay);
        if (!v || *v <= 0)
            throw std::runtime_error("Animation Disable Delay must be a valid number greater than zero");
        animationDisableDelay = *v;
    }
    fileServerURL = requiredText(getClientProperty("fileserver.url"), "File Server URL must be supplied");
    // A limit that is absent, not a number or beyond 32 bits is passed over, and maxOpenGames
    // keeps its value.
    if (auto v = parseDecimal(getClientProperty("max.open.games")); v && *v >= INT32_MIN && *v <= INT32_MAX)
        maxOpenGames = static_cast<int>(*v);
    showSideGames = StringUtils::equalsIgnoreCase(getClientProperty("gameclient.showSideGames"), "true");
    showSystemTray = StringUtils::equalsIgnoreCase(getClientProperty("gameclient.systemtray"), "true");
    // On unless the property is exactly "false", so an absent one shows the contacts. The two
    // switches above work the other way round and are off when absent.
    showMyContacts = getClientProperty("gameclient.showMyContacts") != "false";
}

void GameClient::loadStartupProperties(int casino, int environment, const std::optional<std::string>& url,
                                       const std::optional<std::string>& backupUrl) {
    try {
        startupProps->load(dataFile(GameClientConstants::STARTUP_PROPS));
    } catch (...) {
        // A missing or unreadable start-up file leaves every value to the
        // command line; what is missing then is reported below.
    }
    // The command line leaves an id it was not given at -1, so only a positive one overrides the
    // file.
    if (casino > 0) {
        casinoId = casino;
    } else {
        auto text = startupProps->getProperty("casino.id");
        if (!text) throw std::runtime_error("Casino Id not found or invalid in startup properties");
        auto v = parseDecimal(text);
        if (!v || *v < INT32_MIN || *v > INT32_MAX)
            throw std::runtime_error("Casin Id not found or invalid in startup properties");
        casinoId = static_cast<int>(*v);
    }
    if (environment > 0) {
        environmentId = environment;
    } else {
        auto text = startupProps->getProperty("environment.id");
        if (!text) throw std::runtime_error("Environment Id not found or invalid in startup properties");
        auto v = parseDecimal(text);
        // Milder than the casino id: a text that is no 32-bit number becomes -1 and the start goes
        // on. Only an absent entry throws.
        environmentId = (v && *v >= INT32_MIN && *v <= INT32_MAX) ? static_cast<int>(*v) : -1;
    }
    // construct passes the members themselves, so url and getPropertiesURL are the same object in
    // that call. The test has to come before anything is assigned to the member.
    if (url) {
        getPropertiesURL = url;
    } else {
        getPropertiesURL = startupProps->getProperty("properties.url");
        if (!getPropertiesURL) throw std::runtime_error("Properties URL not found in startup properties");
    }
    // A missing backup is allowed and leaves the member empty; only the main address is required.
    getPropertiesBackupURL = backupUrl ? backupUrl : startupProps->getProperty("properties.url.backup");
    // The properties name the update manifest: over plain http they could be changed on the way.
    const bool plain = UpdateUtils::plainHttpAllowed();
    if (!UpdateUtils::isAcceptableAddress(*getPropertiesURL, plain))
        throw RefusedPropertiesAddress(*getPropertiesURL);
    // A backup that is not acceptable is dropped and logged, since the main address can still
    // serve; a main address that is not acceptable ends the start.
    if (getPropertiesBackupURL && !UpdateUtils::isAcceptableAddress(*getPropertiesBackupURL, plain)) {
        LogMgr::writeToLog("Ignoring the backup properties URL, it is not https: " + *getPropertiesBackupURL);
        getPropertiesBackupURL.reset();
    }
}

void GameClient::loadClientProperties() {
    clientProps->load(casinoId, environmentId, getPropertiesURL, getPropertiesBackupURL);
}

std::optional<std::string> GameClient::getClientProperty(const std::string& key) const {
    // Gives nothing while the store has not been created yet, so callers need no check of their
    // own.
    return clientProps ? clientProps->getProperty(key) : std::nullopt;
}

GameClient::~GameClient() {
    // Clears the shared pointer only if it still names this hub; one that another hub has since
    // taken over is left alone.
    if (client.load() == this) client.store(nullptr);
}

std::shared_ptr<LobbyWindow> GameClient::getLobby() const {
    std::lock_guard g(lobbyLock);
    // Returns a copy made under the lock, so the window stays alive for the caller even if the
    // member is replaced afterwards. Null until construct has created the lobby.
    return lobbyWindow;
}

FlashHub* GameClient::getFlashHub() const {
    // The hub keeps ownership; the pointer is null if construct stopped early and must not be used
    // after this object is gone.
    return flashHub.get();
}

NotificationHub* GameClient::getNotificationHub() const {
    return notificationHub.get();
}

int32_t GameClient::getFlashPort() const {
    // 0 means there is no listener, as after a start that stopped early or with the constructor
    // that takes a directory.
    return flashListener ? flashListener->getPort() : 0;
}

std::string GameClient::decrypt(const std::string& value) {
    return ClientCommandLine::decrypt(value);
}

void GameClient::installReportContext() {
    // Removed with the hub, also when its construction throws after this: main's catch writes the
    // crash file through whatever provider is installed.
    reportContext = std::make_unique<ExceptionFile::ContextProviderScope>([this] {
        // Filled anew at each call, so a report shows the state of that moment and not the one at
        // installation. The name stays unset when there is no user or the user has none.
        ExceptionReportContext c;
        if (auto name = user ? user->getUsername() : std::nullopt) c.userName = *name;
        c.connected = isConnected();
        c.loggedIn = isLoggedIn();
        c.loggingIn = isAttemptingLogin();
        c.openGames = getOpenGames();
        for (const auto& thread : getClientThreadGroup()->getActiveThreads())
            c.threadNames.push_back(thread->getName());
        return c;
    });
}

void GameClient::setAuthProcessor(std::unique_ptr<AuthenticationProcessor> processor) {
    // Takes ownership; the processor held before is destroyed, so pointers to it must no longer be
    // in use.
    authProcessor = std::move(processor);
}

void GameClient::wireWindowMgr() {
    auto mgr = WindowMgr::getInstance();
    if (!mgr) return;
    // Windows that do not implement ExtensionBarListener give a null cast and are passed over. The
    // bar manager is looked up at each call because construct installs this listener before
    // ExtensionBarMgr::init has run.
    mgr->setNewWindowListener([](const std::shared_ptr<Window>& window) {
        auto* bar = dynamic_cast<ExtensionBarListener*>(window.get());
        auto bars = ExtensionBarMgr::getInstance();
        if (bar && bars) bars->signal(bar);
    });
}

std::shared_ptr<LobbyFlashPanel> GameClient::lobbyPanel() const {
    // Holds its own reference to the lobby while asking it for the panel; gives null as long as
    // there is no lobby.
    auto lobby = getLobby();
    return lobby ? lobby->getLobbyFlashPanel() : nullptr;
}

}  // namespace gaming::client
