#include "gaming/client/GameClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "gaming/client/ClientCommandLine.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/GameClientFlashHub.h"
#include "gaming/client/GameClientNotificationHub.h"
#include "gaming/client/GameClientUpdateHost.h"
#include "gaming/client/SecretStore.h"
#include "gaming/client/SingleInstanceLock.h"
#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/authentication/UserSession.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/extensionbar/ExtensionBarListener.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/BugReportSender.h"
#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/OutputRedirector.h"
#include "gaming/client/framework/ResourceException.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/window/LeaveGameWindow.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/UpdateIgnoreUserData.h"
#include "gaming/client/lobby/contact/UpdatePlayerNoteData.h"
#include "gaming/client/lobby/contact/UpdateSelfAccoladeData.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/news/AnnouncementsMgr.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/WaitingListMgr.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/MessageResponseProcessor.h"
#include "gaming/client/notification/ErrorWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationGate.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationProcessor.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/AffiliateIdUtils.h"
#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/RemoteEncryptedProperties.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/utils/SystemUtils.h"
#include "gaming/client/window/AboutBox.h"
#include "gaming/client/window/WindowMgr.h"

extern char** environ;

namespace gaming::client {

namespace fs = std::filesystem;

namespace {

// A worker is fetching the announcements after a reconnection; a second reconnection meanwhile
// starts no second one.
std::atomic<bool> reloadingAnnouncements{false};

// Every file name of the client is relative to the installation directory,
// the folder of the executable.
void enterInstallationDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) fs::current_path(exe.parent_path(), ec);
}

// The dotted address the host name resolves to; the loopback address when it
// resolves to none.
std::string localHostAddress() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            auto* a = reinterpret_cast<sockaddr_in*>(found->ai_addr);
            std::string result = ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) ? text : "127.0.0.1";
            ::freeaddrinfo(found);
            return result;
        }
    }
    return "127.0.0.1";
}

void printToStandardError(std::exception_ptr e) {
    std::cerr << LogMgr::describe(e) << std::endl;
}

// A properties address the client will not fetch from: reported with its
// own text, since reinstalling does not help when the address is the
// cause.
class RefusedPropertiesAddress : public std::runtime_error {
public:
    explicit RefusedPropertiesAddress(const std::string& url)
        : std::runtime_error("Properties URL refused, it is not https: " + url), url(url) {}
    const std::string url;
};

// Logged and written to the crash file; used wherever start-up and the loop
// go on after a failure.
void logAndWrite(std::exception_ptr e) {
    try {
        LogMgr::writeToLog(nullptr, e, false);
        GameClient::writeExceptionFile(e);
    } catch (...) {
    }
}

// Ends the process with exit code 0. Workers may still run (the bug-report
// sender, a closing thread): they are not waited for, and static objects are
// not torn down under them.
[[noreturn]] void endProcess() {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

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
    construct(useLocalResources);
}

void GameClient::createContainers() {
    using C = GameClientConstants;
    userProps = std::make_unique<EncryptedProperties>("DESede", "DESede", C::USER_PROPS_KEY());
    startupProps = std::make_unique<EncryptedProperties>("AES/ECB/NoPadding", "AES", C::STARTUP_PROPS_KEY());
    clientProps =
        std::make_unique<RemoteEncryptedProperties>("AES/ECB/NoPadding", "AES", C::CLIENT_PROPS_KEY());
    notes = std::make_unique<EncryptedProperties>("DESede", "DESede", C::NOTES_KEY());
}

void GameClient::construct(bool useLocal) {
    using C = GameClientConstants;
    GameClient::useLocalResources.store(useLocal);
    std::error_code ec;
    dataDirectory = fs::current_path(ec);
    if (ec) dataDirectory = ".";
    createContainers();

    try {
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
        LogMgr::writeToLog(e);
        showErrorWindow(display, LanguageMgr::text("00099"), LanguageMgr::text("00100"), width, height);
        setDisposed();
        return;
    }

    instanceLock = std::make_unique<SingleInstanceLock>();
    std::string lockError;
    switch (instanceLock->tryAcquire(SingleInstanceLock::markerFile(C::UNIQUE_SHELL_ID), &lockError)) {
        case SingleInstanceLock::Result::Acquired:
            break;
        case SingleInstanceLock::Result::HeldElsewhere:
            showErrorWindow(display, LanguageMgr::text("00861"), LanguageMgr::text("00862"), width, height);
            setDisposed();
            return;
        case SingleInstanceLock::Result::Unavailable:
            // A marker that cannot be had says nothing about another client:
            // the start goes on without the check.
            std::cerr << lockError << std::endl;
            LogMgr::writeToLog(lockError);
            break;
    }

    // The hidden window that carries the UI thread's hand-off receiver.
    idShell = new QWidget(nullptr, Qt::Window);
    idShell->setWindowTitle(
        QString::fromUtf8(C::UNIQUE_SHELL_ID.data(), static_cast<qsizetype>(C::UNIQUE_SHELL_ID.size())));
    idShell->setVisible(false);
    AsyncProcessor::init(idShell);

    try {
        loadClientProperties();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
        showErrorWindow(display, LanguageMgr::text("00097"), LanguageMgr::text("00098"), width, height);
        setDisposed();
        return;
    }

    if (auto file = getClientProperty("gameclient.redirectoutput")) {
        if (OutputRedirector::redirect(*file, dataDirectory))
            LogMgr::writeToLog("*** New log session started *** ");
    }

    loadUserProperties();
    flashHub = std::make_unique<GameClientFlashHub>(this);
    notificationHub = std::make_unique<GameClientNotificationHub>(this);
    flashListener = std::make_shared<FlashListener>(flashHub.get());
    flashListener->start();
    Casino::init(getClientProperty("casino.name"), getClientProperty("casino.email"),
                 getClientProperty("casino.realMoney"), getClientProperty("casino.showAllGroupGames"));
    if (getClientProperty("gameclient.showmessages") == "true") LogMgr::setShowMessages(true);
    if (getClientProperty("gameclient.writeDebug") == "true") ExceptionFile::setWriteDebug(true);
    if (getClientProperty("gameclient.showeventmessages") == "true") LogMgr::setShowEventMessages(true);

    readSettings();

    wireRouterHub();
    ClientEventMgr::init(this);
    WindowMgr::init(this, height, width, 1, 0);
    wireWindowMgr();
    LeaveGameWindow::install();
    ExtensionBarMgr::init(this);

    updateHost = std::make_shared<GameClientUpdateHost>(this);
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
    GameListMgr::init(this, std::make_shared<GameListProcessor>(gameListHost, gameListPort),
                      std::make_shared<GameListProcessor>(gameListBackupHost, gameListBackupPort));

    user = std::make_shared<User>();
    user->setCasinoId(casinoId);
    if (auto created = getCreateUserProperties()) {
        auto name = user->getUsername();
        if (!name || name->empty()) {
            auto u = created->find("username");
            auto pw = created->find("password");
            if (u != created->end() && pw != created->end()) {
                user->setUsername(u->second);
                user->setPassword(pw->second);
                setUserLoginProperties(*user, false, true);
                loadUserProperties();
            }
        }
    }
    setUserFromProperties(*user);
    if (user->isSavePassword()) user->setAutoLogin(true);

    if (affiliateId) {
        storeAffiliateSessionId(*affiliateId);
    } else {
        setAffiliateSessionId(userProps->getProperty("affiliate.session.id"));
    }

    optionsData = std::make_shared<ClientOptionsData>();
    optionsData->setClientDefaults();
    // The remembered player's stored choices hold from the start (the tray's
    // check boxes show them before the login); the login reads them again.
    if (auto name = user->getUsername(); name && !name->empty()) {
        try {
            setOptionsFromProperties();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }

    installReportContext();
    ExceptionFile::installAsWarningWriter();
    AboutBox::setDetails(Casino::getRoomName(), Casino::getSupportEmail(), GAME_CLIENT_VERSION);

    {
        auto lobby = LobbyWindow::create(this, flashHub.get(), this, notificationHub.get(), width, height);
        std::lock_guard g(lobbyLock);
        lobbyWindow = std::move(lobby);
    }

    PlayerHistoryMgr::init(this);
    GameStakesMgr::init(this);

    startResponseProcessor();
    initSSLProcessor();
    loadNotes();
}

namespace {
// A required text setting: absent or empty throws.
std::string requiredText(const std::optional<std::string>& value, const char* failure) {
    if (!value || value->empty()) throw std::runtime_error(failure);
    return *value;
}

std::optional<int64_t> parseDecimal(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        size_t used = 0;
        long long v = std::stoll(*text, &used, 10);
        if (used != text->size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

// A required port: absent, not a number, 0 or negative throw.
int requiredPort(const std::optional<std::string>& value, const char* missing, const char* invalid) {
    if (!value) throw std::runtime_error(missing);
    auto v = parseDecimal(value);
    if (!v || *v <= 0 || *v > 65535) throw std::runtime_error(invalid);
    return static_cast<int>(*v);
}
}  // namespace

void GameClient::readSettings() {
    if (commandLineRouterHost && !commandLineRouterHost->empty()) {
        routerHostname_ = *commandLineRouterHost;
    } else {
        routerHostname_ = requiredText(getClientProperty("router.hostname"),
                                       "Router Hostname must be supplied when using SSL");
    }
    routerPort = requiredPort(getClientProperty("router.port"), "Router Port must be supplied when using SSL",
                              "Router Port must be a valid number greater than zero");
    auto compress = getClientProperty("router.compressdata");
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
    gamelistRefreshInterval = parseDecimal(getClientProperty("gamelist.refreshInterval")).value_or(15000);
    gameListBackupHost = requiredText(getClientProperty("gamelist.backup.hostname"),
                                      "Game List Backup Hostname must be supplied when using SSL");
    gameListBackupPort = requiredPort(getClientProperty("gamelist.backup.port"),
                                      "Game List Backup Port must be supplied when using SSL",
                                      "Game List Backup Port must be a valid number greater than zero");
    auto delay = getClientProperty("animation.disable.delay");
    if (delay && !delay->empty()) {
        auto v = parseDecimal(delay);
        if (!v || *v <= 0)
            throw std::runtime_error("Animation Disable Delay must be a valid number greater than zero");
        animationDisableDelay = *v;
    }
    fileServerURL = requiredText(getClientProperty("fileserver.url"), "File Server URL must be supplied");
    if (auto v = parseDecimal(getClientProperty("max.open.games")); v && *v >= INT32_MIN && *v <= INT32_MAX)
        maxOpenGames = static_cast<int>(*v);
    showSideGames = StringUtils::equalsIgnoreCase(getClientProperty("gameclient.showSideGames"), "true");
    showSystemTray = StringUtils::equalsIgnoreCase(getClientProperty("gameclient.systemtray"), "true");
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
        environmentId = (v && *v >= INT32_MIN && *v <= INT32_MAX) ? static_cast<int>(*v) : -1;
    }
    if (url) {
        getPropertiesURL = url;
    } else {
        getPropertiesURL = startupProps->getProperty("properties.url");
        if (!getPropertiesURL) throw std::runtime_error("Properties URL not found in startup properties");
    }
    getPropertiesBackupURL = backupUrl ? backupUrl : startupProps->getProperty("properties.url.backup");
    // The properties name the update manifest: over plain http they could be changed on the way.
    const bool plain = UpdateUtils::plainHttpAllowed();
    if (!UpdateUtils::isAcceptableAddress(*getPropertiesURL, plain))
        throw RefusedPropertiesAddress(*getPropertiesURL);
    if (getPropertiesBackupURL && !UpdateUtils::isAcceptableAddress(*getPropertiesBackupURL, plain)) {
        LogMgr::writeToLog("Ignoring the backup properties URL, it is not https: " + *getPropertiesBackupURL);
        getPropertiesBackupURL.reset();
    }
}

void GameClient::loadClientProperties() {
    clientProps->load(casinoId, environmentId, getPropertiesURL, getPropertiesBackupURL);
}

std::optional<std::string> GameClient::getClientProperty(const std::string& key) const {
    return clientProps ? clientProps->getProperty(key) : std::nullopt;
}

void GameClient::initSSLProcessor() {
    // A closing client makes no new connection, whatever asks for it (a Retry pressed while
    // the boxes are closed on the way out, say).
    if (closing.load()) {
        LogMgr::writeToLog("Not connecting to the router: the client is closing");
        return;
    }
    try {
        GameRouterProcessor::init(routerHub, routerHostname_, routerPort, this);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to init SSL Processor", e);
    }
}

void GameClient::startSSLProcessor() {
    if (closing.load()) return;
    try {
        if (auto processor = GameRouterProcessor::getInstance()) processor->start();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to start SSL Processor", e);
    }
}

void GameClient::startResponseProcessor() {
    try {
        if (MessageResponseProcessor::init(routerHub, this)) MessageResponseProcessor::getInstance()->start();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Unable to start Response Processor", e);
    }
}

GameClient::~GameClient() {
    if (client.load() == this) client.store(nullptr);
}

std::shared_ptr<LobbyWindow> GameClient::getLobby() const {
    std::lock_guard g(lobbyLock);
    return lobbyWindow;
}

FlashHub* GameClient::getFlashHub() const {
    return flashHub.get();
}

NotificationHub* GameClient::getNotificationHub() const {
    return notificationHub.get();
}

int32_t GameClient::getFlashPort() const {
    return flashListener ? flashListener->getPort() : 0;
}

void GameClient::open() {
    if (auto lobby = getLobby()) lobby->open();
}

void GameClient::closeClient() {
    // One closing: a second request (a second press, the tray and the
    // lobby at once) must not run the steps again or start a second updater.
    if (closing.exchange(true)) return;
    // No server notice opens any more, waiting ones included.
    NotificationGate::shut();
    // From here on a lost connection stays lost: no attempt and no login start any more.
    if (auto router = GameRouterProcessor::getInstance()) router->stopReconnecting();
    closingThread = ClientThread::startNew("GameClient (closeClient)", this, [this] { runClosing(); });
}

void GameClient::runClosing() {
    try {
        if (restart.load()) runUpdate(startArgs);
        auto mgr = WindowMgr::getInstance();
        if (mgr) mgr->setAllWindowsVisible(false);
        auto router = GameRouterProcessor::getInstance();
        if (router && router->isConnected()) {
            router->stopConnectionTimer();
            if (auto* bus = ClientEventMgr::getInstance())
                bus->createEvent(ClientEvent(ClientEventType::CLOSE_CLIENT));
            for (int i = 0; i < CLOSE_WAIT_TESTS; ++i) {
                if (!mgr || mgr->allPanelsClosed()) break;
                if (i + 1 < CLOSE_WAIT_TESTS) ThreadInterrupt::sleep(closeWaitStep);
            }
            if (isLoggedIn() && authProcessor) authProcessor->logout();
            for (int i = 0; i < CLOSE_WAIT_TESTS; ++i) {
                if (!isLoggedIn()) break;
                if (i + 1 < CLOSE_WAIT_TESTS) ThreadInterrupt::sleep(closeWaitStep);
            }
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    } catch (...) {
        LogMgr::writeToLog(std::current_exception());
    }
    try {
        if (auto mgr = WindowMgr::getInstance()) mgr->disposeAll();
    } catch (...) {
    }
    setDisposed();
}

void GameClient::shutdown() {
    if (auto dispatcher = MessageResponseProcessor::getInstance()) dispatcher->shutdown();
    if (auto router = GameRouterProcessor::getInstance()) {
        router->stopConnectionTimer();
        router->shutdown();
    }
    if (auto games = GameProcessor::getInstance()) games->shutdown();
    if (flashListener) flashListener->shutdown();
    if (auto news = getNewsTicker()) news->shutdown();
    // The request managers wait for work until the client ends.
    if (auto seats = SeatReservationMgr::getInstance()) seats->shutdown();
    if (auto waiting = WaitingListMgr::getInstance()) waiting->shutdown();
    if (ClientEventMgr* bus = ClientEventMgr::getInstance()) bus->shutdown();
    std::shared_ptr<LobbyWindow> lobby;
    {
        std::lock_guard g(lobbyLock);
        lobby = std::move(lobbyWindow);
    }
    if (lobby && !lobby->isDisposed()) lobby->dispose();
    lobby.reset();
    if (idShell) {
        delete idShell;
        idShell = nullptr;
    }
    NotificationMgr::reset();
    if (instanceLock) instanceLock->release();
    if (ImageMgr* images = ImageMgr::getInstance()) images->dispose();
}

std::string GameClient::decrypt(const std::string& value) {
    return ClientCommandLine::decrypt(value);
}

void GameClient::installReportContext() {
    ExceptionFile::setContextProvider([this] {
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

void GameClient::writeExceptionFile(std::exception_ptr e) {
    ExceptionFile::writeReport(e, ExceptionFile::POKER_EXCEPTIONS_FILE, true);
}

void GameClient::submitBugReports() {
    BugReportSender::Request request;
    request.crashFile = ExceptionFile::POKER_EXCEPTIONS_FILE;
    if (GameClient* hub = getInstance()) {
        request.url = hub->getClientProperty("url.bugReport").value_or("");
        for (auto& entry : hub->getUserProperties().snapshot()) request.userProperties.push_back(entry);
    }
    BugReportSender::submit(request);
}

void GameClient::update(const std::vector<std::string>& args) {
    LogMgr::writeToLog("Running in update mode");
    fs::path dir = fs::current_path();
    fs::path downloaded = dir / (std::string(GameClientConstants::UPDATE_TEMP_PREFIX) +
                                 std::string(GameClientConstants::UPDATE_EXECUTABLE));
    if (!fs::exists(downloaded)) {
        LogMgr::writeToLog("No new upgrade exe exists");
    } else {
        LogMgr::writeToLog("A new upgrade exe exists, need to rename it");
        std::string source = fs::absolute(downloaded).string();
        if (::access(source.c_str(), W_OK) != 0) {
            LogMgr::writeToLog("Unable to rename upgrade exe");
            throw FilePermissionException(source, "Unable to rename upgrade exe from temp location");
        }
        fs::path target = dir / GameClientConstants::UPDATE_EXECUTABLE;
        bool writable =
            fs::exists(target) ? ::access(target.c_str(), W_OK) == 0 : ::access(dir.c_str(), W_OK) == 0;
        if (!writable) {
            LogMgr::writeToLog("Unable to write to upgrade exe destination location");
            throw FilePermissionException(source, "Unable to delete previous update files");
        }
        UpdateMgr::copyFile(downloaded, target);
    }
    runUpdate(args);
}

void GameClient::runUpdate(const std::vector<std::string>& args) {
    fs::path exe = fs::current_path() / GameClientConstants::UPDATE_EXECUTABLE;
    if (!fs::exists(exe)) {
        LogMgr::writeToLog("Upgrade exe does not exist when trying to execute: " + exe.string());
        throw UpdateException(exe.string(), "Upgrade exe does not exist when trying to execute");
    }
    std::vector<std::string> argv{exe.string()};
    for (auto& a : ClientCommandLine::updaterArguments(args)) argv.push_back(std::move(a));
    std::string line;
    for (const auto& a : argv) line += (line.empty() ? "" : " ") + a;
    LogMgr::writeToLog("About to execute " + line);
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, cargv[0], nullptr, nullptr, cargv.data(), environ);
    if (rc != 0) throw UpdateException(exe.string(), "Unable to start " + exe.string());
}

void GameClient::showErrorWindow(ClientDisplay* display, const std::string& title, const std::string& message,
                                 int width, int height) {
    ErrorWindow window(display, title, message, width, height, ErrorWindow::LOG_LEVEL_ERROR);
    window.open(true);
}

int GameClient::main(int argc, char** argv) {
    ClientApplication::installTerminationHandler();
    enterInstallationDirectory();

    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        if (argv[i]) args.emplace_back(argv[i]);
    ClientCommandLine a = ClientCommandLine::parse(args);
    useLocalResources.store(a.useLocalResources);

    // Qt sees only the program name: the client's options are its own.
    static int qtArgc = 1;
    static char* qtArgv[] = {argc > 0 ? argv[0] : const_cast<char*>("client.exe"), nullptr};
    static std::unique_ptr<ClientApplication> application;
    ClientDisplay* display = nullptr;
    try {
        getClientThreadGroup();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw std::runtime_error("No display to show the client on");
        application = std::make_unique<ClientApplication>(qtArgc, qtArgv);
        display = ClientDisplay::getDefault();
        if (a.width == -1 || a.height == -1) {
            if (QScreen* screen = QGuiApplication::primaryScreen()) {
                a.width = screen->geometry().width();
                a.height = screen->geometry().height();
            }
        }
        if (a.updateMode) {
            LogMgr::setShowMessages(true);
            update(args);
        } else {
            ClientDebugMgr::init();
        }
    } catch (...) {
        printToStandardError(std::current_exception());
        endProcess();
    }

    if (!a.updateMode) {
        ClientApplication::setExceptionFileWriter(&GameClient::writeExceptionFile);
        ClientApplication::setTerminationListener([] {
            if (GameClient* hub = getInstance(); hub && !hub->isDisposed()) hub->closeClient();
        });
        bool started = true;
        try {
            if (!a.affiliateId)
                a.affiliateId =
                    AffiliateIdUtils::extractAffiliateId(GameClientConstants::SETUP_PROGRAM, true);
            try {
                ImageMgr::init(display);
            } catch (const ResourceException& e) {
                std::string message = LanguageMgr::text("00888");
                message = StringUtils::replaceAll(message, "%filename%", e.getResource().value_or("UNKNOWN"));
                showErrorWindow(display, LanguageMgr::text("00889"), message, a.width, a.height);
                logAndWrite(e.getNestedException() ? e.getNestedException() : std::current_exception());
                started = false;
            }
            if (started) {
                auto* hub = new GameClient(display, a.affiliateId, a.routerHost, a.gameListHost, a.width,
                                           a.height, a.macAddress, a.casinoId, a.environmentId,
                                           a.propertiesUrl, a.backupPropertiesUrl, a.useLocalResources, args);
                client.store(hub);
                if (!hub->isDisposed()) hub->open();
            }
        } catch (...) {
            logAndWrite(std::current_exception());
            started = false;
        }

        if (started) {
            try {
                std::thread sender([] {
                    try {
                        submitBugReports();
                    } catch (...) {
                        LogMgr::writeToLog("Error occurred submitting bug report", std::current_exception());
                    }
                });
                sender.detach();
            } catch (...) {
                LogMgr::writeToLog("Error occurred submitting bug report", std::current_exception());
            }
            try {
                if (auto updater = UpdateMgr::getInstance()) updater->start();
                if (ClientEventMgr::getInstance())
                    ClientEventMgr::createNewEvent(ClientEventType::CLIENT_DISPATCH_READY);
            } catch (...) {
                logAndWrite(std::current_exception());
                started = false;
            }
        }

        if (started) {
            GameClient* hub = getInstance();
            while (hub && !hub->isDisposed()) {
                try {
                    if (!display->readAndDispatch()) display->sleep();
                } catch (...) {
                    logAndWrite(std::current_exception());
                }
            }
        }
    }

    try {
        if (GameClient* hub = getInstance()) {
            try {
                hub->shutdown();
            } catch (...) {
                logAndWrite(std::current_exception());
            }
        }
        try {
            if (ClientDebugMgr* monitor = ClientDebugMgr::getInstance()) monitor->close();
            if (display) display->dispose();
        } catch (...) {
        }
        awaitClientThreads();
    } catch (...) {
        printToStandardError(std::current_exception());
    }
    endProcess();
}

void GameClient::awaitClientThreads() {
    // The stopped workers end on their own; the process end would cut off
    // one that is still finishing a write, so they get a moment, and any
    // that outlives it is named. A short-lived worker still waiting (for
    // announcements, say) is woken to end now.
    std::shared_ptr<ClientThreadGroup> group = getClientThreadGroup();
    for (const auto& thread : group->getActiveThreads()) thread->interrupt();
    const auto deadline = std::chrono::steady_clock::now() + EXIT_WAIT_FOR_THREADS;
    while (group->activeCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (const auto& thread : group->getActiveThreads())
        LogMgr::writeToLog("Thread still running at exit: " + thread->getName());
}

// ---- The router conversation (messaging/) ----

bool GameClient::isConnected() const {
    auto processor = GameRouterProcessor::getInstance();
    return processor && processor->isConnected();
}

void GameClient::processCreditMessage(std::shared_ptr<Message> message) {
    try {
        sendMessageToRouter(std::move(message));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::shared_ptr<CashierFlashPanel> GameClient::getCashierFlashPanel() const {
    auto lobby = getLobby();
    return lobby ? lobby->getCashierFlashPanel() : nullptr;
}

void GameClient::disableCashierUserDetails() {
    if (auto cashier = getCashierFlashPanel()) cashier->disableUserDetails();
}

void GameClient::updateCashierUserDetails(const User& details) {
    if (auto cashier = getCashierFlashPanel()) cashier->updateUserDetails(details);
}

void GameClient::updateCashierWalletBalance(const std::optional<std::string>& balance, bool realMoney) {
    if (auto cashier = getCashierFlashPanel()) cashier->updateWalletBalance(balance, realMoney);
}

void GameClient::updateExtensionBalance(const std::optional<Decimal>& balance, bool realMoney) {
    if (!balance) return;
    if (auto bar = ExtensionBarMgr::getInstance()) bar->updateBalance(balance->toString(), realMoney);
}

bool GameClient::refreshCashier() {
    // A closing client asks the server for nothing more.
    if (closing.load()) return false;
    auto cashier = getCashierFlashPanel();
    if (!cashier) return false;
    // After a server's payment notice, in this order (the cashier's own
    // refresh asks in another).
    cashier->requestUserPaymentOptions();
    cashier->requestDepositInfo();
    cashier->requestTransactionsPending();
    cashier->requestHistory();
    return true;
}

void GameClient::setAuthProcessor(std::unique_ptr<AuthenticationProcessor> processor) {
    authProcessor = std::move(processor);
}

void GameClient::joinClosing() {
    if (closingThread) closingThread->join();
}

std::shared_ptr<NotificationResponseListener> GameClient::asListener() {
    // The hub lives until the process ends; boxes never own it.
    return std::shared_ptr<NotificationResponseListener>(static_cast<NotificationResponseListener*>(this),
                                                         [](NotificationResponseListener*) {});
}

// ---- Router wiring and connection signals ----

void GameClient::wireRouterHub() {
    ClientRouterHub::Destinations d;
    d.initNotificationProcessor = [this] {
        if (notificationHub) NotificationProcessor::init(notificationHub.get());
    };
    d.notification = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = NotificationProcessor::getInstance()) p->processMessage(m);
    };
    d.gameAdmin = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = GameProcessor::getInstance()) p->processGameAdminResponse(m);
    };
    d.authentication = [this](const ClientRouterHub::MessagePtr& m) {
        if (authProcessor) authProcessor->processAuthenticationResponse(m);
    };
    d.cashier = [this](const ClientRouterHub::MessagePtr& m) {
        auto cashier = getCashierFlashPanel();
        if (!cashier) return false;
        cashier->processMessage(m);
        return true;
    };
    d.game = [](const ClientRouterHub::MessagePtr& m) {
        if (auto p = GameProcessor::getInstance()) p->processGameMessage(m);
    };
    d.serverTime = [this](const Argument& a) { updateServerTime(a); };
    d.closingMessage = [this](const char* titleKey, const char* callBack, const char* messageKey) {
        LogMgr::displayMessage(boxWindow(), getLobby(), LanguageMgr::text(titleKey), std::string(callBack),
                               LanguageMgr::text(messageKey), NotificationConstants::BUTTONS_OK(), 0, true,
                               0);
    };
    d.sessionCheck = [this](int64_t roundTrip) {
        if (auto lobby = getLobby()) lobby->updateClientTitle();
        if (auto bar = ExtensionBarMgr::getInstance()) {
            // The bar reads 0 ms as "nothing measured yet" and shows no signal; an echo that came
            // back within the same millisecond is the best connection there is, not none.
            bar->setSessionCheckTime(std::max<int64_t>(roundTrip, 1));
            bar->signal();
        }
    };
    routerHub.setDestinations(std::move(d));
    routerHub.setSignalListener([this](ClientRouterHub::ConnectionSignal s) { onConnectionSignal(s); });
}

void GameClient::wireWindowMgr() {
    auto mgr = WindowMgr::getInstance();
    if (!mgr) return;
    mgr->setNewWindowListener([](const std::shared_ptr<Window>& window) {
        auto* bar = dynamic_cast<ExtensionBarListener*>(window.get());
        auto bars = ExtensionBarMgr::getInstance();
        if (bar && bars) bars->signal(bar);
    });
}

std::shared_ptr<LobbyFlashPanel> GameClient::lobbyPanel() const {
    auto lobby = getLobby();
    return lobby ? lobby->getLobbyFlashPanel() : nullptr;
}

void GameClient::onConnectionSignal(ClientRouterHub::ConnectionSignal s) {
    using S = ClientRouterHub::ConnectionSignal;
    auto lobby = getLobby();
    reconnecting.store(s == S::Reconnecting);
    switch (s) {
        case S::Connecting:
            if (lobby) lobby->setTitle(LanguageMgr::text("00101") + "...");
            break;
        case S::InitialConnectFailed:
            if (lobby) lobby->setTitle(LanguageMgr::text("00104"));
            break;
        case S::Connected:
            if (lobby) {
                lobby->initLogin();
                lobby->updateClientTitle();
            }
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
            AnnouncementsMgr::setInstance(AnnouncementsMgr::create(this));
            break;
        case S::Disconnected:
            // The router hub has already cleared the login.
            if (auto* bus = ClientEventMgr::getInstance())
                bus->createEvent(ClientEvent(ClientEventType::CLIENT_DISCONNECTED));
            if (lobby) lobby->updateClientTitle();
            break;
        case S::Reconnecting:
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signalBreak();
            if (lobby) lobby->updateClientTitle();
            break;
        case S::Reconnected:
            if (lobby) lobby->updateClientTitle();
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signal();
            if (auto announcements = AnnouncementsMgr::getInstance();
                announcements && !announcements->isLoaded() && !reloadingAnnouncements.exchange(true)) {
                // A game-list server may take its read time-out to answer; the connection thread
                // must not wait for it (keep-alives, the login below), so a worker fetches them
                // and hands them to the lobby when they come.
                std::weak_ptr<LobbyWindow> weakLobby = lobby;
                try {
                    ClientThread::startNew("GameClient (loadAnnouncements)", this,
                                           [announcements, weakLobby] {
                                               struct Done {
                                                   ~Done() { reloadingAnnouncements.store(false); }
                                               } done;
                                               if (announcements->loadAnnouncements())
                                                   if (auto l = weakLobby.lock()) l->sendAnnouncements();
                                           });
                } catch (...) {
                    reloadingAnnouncements.store(false);
                    LogMgr::writeToLog(std::current_exception());
                }
            }
            if (closing.load()) {
                LogMgr::writeToLog("Not logging in again: the client is closing");
            } else if (lobby && lobby->isLobbyInitialised() && authProcessor && user) {
                // A new connection carries no session. An answer to the last login that was
                // handled after the loss was signalled would otherwise leave the hub logged in
                // (or logging in) and the login here would never be sent.
                clearAttemptingLogin();
                setLoggedOut();
                authProcessor->login(*user);
            }
            break;
        case S::MaxRetries: {
            auto window = boxWindow();
            if (!window) {
                LogMgr::writeToLog("Unable to find active window to display notification on");
            } else {
                LogMgr::displayMessage(window, lobby, LanguageMgr::text("00102"),
                                       std::string(NotificationConstants::CALLBACK_CONNECT_FAIL),
                                       LanguageMgr::text("00103"),
                                       NotificationConstants::BUTTONS_RETRY_EXIT(), 0, true, 0);
            }
            if (auto bar = ExtensionBarMgr::getInstance()) bar->signalBreak();
            break;
        }
    }
}

std::shared_ptr<Window> GameClient::boxWindow() const {
    if (auto mgr = WindowMgr::getInstance())
        if (auto w = mgr->getActiveWindow()) return w;
    return getLobby();
}

// ---- Login state ----

void GameClient::setLoggedIn() {
    routerHub.setLoggedIn();
    if (auto lobby = getLobby()) lobby->updateClientTitle();
}

std::string GameClient::getToken() const {
    std::lock_guard g(stateLock);
    return token.value_or("");
}

void GameClient::setToken(const std::optional<std::string>& t) {
    std::lock_guard g(stateLock);
    token = t;
}

std::optional<std::string> GameClient::getAffiliateSessionId() const {
    std::lock_guard g(stateLock);
    return affiliateSessionId;
}

void GameClient::setAffiliateSessionId(std::optional<std::string> id) {
    std::lock_guard g(stateLock);
    affiliateSessionId = std::move(id);
}

void GameClient::setOperatorChatNickName(const std::string& nickName) {
    std::lock_guard g(stateLock);
    operatorChatNickName = nickName;
}

void GameClient::setOperatorChatHash(const std::string& hash) {
    std::lock_guard g(stateLock);
    operatorChatHash = hash;
}

std::optional<std::string> GameClient::getOperatorChatNickName() const {
    std::lock_guard g(stateLock);
    return operatorChatNickName;
}

std::optional<std::string> GameClient::getOperatorChatHash() const {
    std::lock_guard g(stateLock);
    return operatorChatHash;
}

std::optional<std::string> GameClient::getMacAddress() const {
    std::lock_guard g(stateLock);
    return macAddress;
}

std::optional<std::string> GameClient::getVolumeSerialNumber() const {
    std::lock_guard g(stateLock);
    return volumeSerialNumber;
}

std::optional<std::string> GameClient::getRouterLocalAddress() const {
    auto processor = GameRouterProcessor::getInstance();
    if (!processor || !processor->isConnected()) return std::nullopt;
    return localHostAddress();
}

std::optional<std::string> GameClient::getNickName() const {
    return user ? user->getNickName() : std::nullopt;
}

void GameClient::setNickName(const std::optional<std::string>& nickName) {
    if (user) user->setNickName(nickName);
}

int32_t GameClient::getClassId() const {
    return user ? user->getClassId() : 0;
}

void GameClient::setClassId(int32_t classId) {
    if (user) user->setClassId(classId);
}

bool GameClient::isRealMoneyPlayer() const {
    return user && user->isRealMoneyPlayer();
}

void GameClient::setRealMoneyPlayer(bool realMoney) {
    if (user) user->setRealMoneyPlayer(realMoney);
}

// ---- Server time and maintenance ----

namespace {
std::mutex serverTimeLock;
std::optional<DateUtils::Date> clientServerTime;
std::optional<std::string> clientServerTimeText;
}  // namespace

std::optional<DateUtils::Date> GameClient::getServerTime() {
    std::lock_guard g(serverTimeLock);
    return clientServerTime;
}

std::optional<std::string> GameClient::getServerTimeText() {
    std::lock_guard g(serverTimeLock);
    return clientServerTimeText;
}

void GameClient::setServerTime(const std::optional<DateUtils::Date>& date,
                               const std::optional<std::string>& text) {
    std::lock_guard g(serverTimeLock);
    clientServerTime = date;
    clientServerTimeText = text;
}

void GameClient::updateServerTime(const Argument& argument) {
    const auto& text = argument.getValue1();
    std::optional<DateUtils::Date> date;
    if (text) {
        try {
            date = DateUtils::convertForXML(std::optional<std::string_view>(*text));
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    }
    setServerTime(date, text);
    auto lobby = getLobby();
    auto panel = lobby ? lobby->getLobbyFlashPanel() : nullptr;
    if (panel && panel->initDone()) panel->setTime();
}

bool GameClient::isInMaintenanceMode() const {
    try {
        clientProps->load(casinoId, environmentId, getPropertiesURL, getPropertiesBackupURL);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred loading client properties", e);
    }
    return getClientProperty("gameclient.maintenanceMode") == "true";
}

int32_t GameClient::maintenanceMinutesRemaining(const std::optional<std::string>& endTime, int64_t now) {
    std::optional<DateUtils::Date> end;
    try {
        if (endTime)
            end = DateUtils::convertServerMaintTimeToLocalTime(std::optional<std::string_view>(*endTime));
    } catch (...) {
    }
    if (!end) return 1;
    // Whole minutes, cut toward zero; far-off ends are held at the largest
    // count rather than wrapping into a negative one.
    int64_t millis = end->time_since_epoch().count() - now;
    int64_t minutes = millis / 60000;
    if (minutes > INT32_MAX) minutes = INT32_MAX;
    return minutes <= 0 ? 1 : static_cast<int32_t>(minutes);
}

int32_t GameClient::getMaintenanceModeMinutesRemaining() const {
    try {
        return maintenanceMinutesRemaining(getClientProperty("gameclient.maintenanceEndTime"),
                                           DateUtils::nowMillis());
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred determining maintenance mode time remaining", e);
        return 1;
    }
}

void GameClient::startMaintenanceMode(int32_t minutesRemaining) {
    if (auto lobby = getLobby()) lobby->startMaintenanceMode(minutesRemaining);
}

// ---- Open tables ----

int GameClient::incrementGameCount() {
    std::lock_guard g(gameCountLock);
    return ++gameCount;
}

int GameClient::incrementTournamentCount() {
    std::lock_guard g(gameCountLock);
    return ++gameTournamentCount;
}

void GameClient::decrementGameCount() {
    std::lock_guard g(gameCountLock);
    --gameCount;
}

void GameClient::decrementGameTournamentCount() {
    std::lock_guard g(gameCountLock);
    --gameTournamentCount;
}

int GameClient::getOpenGames() const {
    std::lock_guard g(gameCountLock);
    return gameCount + gameTournamentCount;
}

bool GameClient::isMaxGamesOpen() const {
    return maxOpenGames <= getOpenGames();
}

void GameClient::showMaxGamesReachedError(const std::shared_ptr<Window>& window) {
    std::string message =
        StringUtils::replaceAll(LanguageMgr::text("00109"), "%num_games%", std::to_string(maxOpenGames));
    LogMgr::displayError(window ? window : boxWindow(), nullptr, LanguageMgr::text("00141"), message);
    clearJoining();
}

// ---- Players online ----

void GameClient::setOnlineUserCount(int32_t count) {
    if (count == -1) return;
    onlineUserCount.store(count);
    if (auto lobby = getLobby()) lobby->setOnlineUserCount(count);
}

void GameClient::refreshOnlineUserCount() {
    ClientThread::startNew("GameClient (refreshOnlineUserCount)", this, [] {
        if (auto mgr = GameListMgr::getInstance()) mgr->refreshOnlineUserCount();
    });
}

// ---- Prompts and answers ----

void GameClient::promptLogout() {
    auto lobby = getLobby();
    std::shared_ptr<Window> window = lobby;
    if (!window) window = boxWindow();
    if (!window) {
        LogMgr::writeToLog("Unable to find active window to display notification on");
        return;
    }
    using C = NotificationConstants;
    if (restart.load()) {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00864"), std::string(C::CALLBACK_RESTART),
                               LanguageMgr::text("00865"), C::BUTTONS_OK(), 0, true, 0);
    } else if (isLoggedIn()) {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00105"), std::string(C::CALLBACK_LOGOUT),
                               LanguageMgr::text("00106"), C::BUTTONS_OK_CANCEL(), 1, true, 0);
    } else {
        LogMgr::displayMessage(window, lobby, LanguageMgr::text("00107"), std::string(C::CALLBACK_LOGOUT),
                               LanguageMgr::text("00108"), C::BUTTONS_OK_CANCEL(), 1, true, 0);
    }
}

void GameClient::buttonPressed(NotificationResponseListenerData& data) {
    const auto& callBack = data.getCallBack();
    if (!callBack) return;
    using C = NotificationConstants;
    if (*callBack == C::CALLBACK_INVALID_VERSION) {
        closeClient();
    } else if (*callBack == C::CALLBACK_FLASH_ERROR && data.getButton() == C::BUTTON_OK()) {
        try {
            SystemUtils::detectFlash();
        } catch (const std::exception& e) {
            LogMgr::writeToLog("Error running flash detect", e);
        }
        restartRequired();
        closeClient();
    }
}

void GameClient::clearJoining() {
    if (auto panel = lobbyPanel()) panel->hideJoining();
}

void GameClient::showJoining() {
    if (auto panel = lobbyPanel()) panel->showJoining();
}

void GameClient::clearCreating() {
    if (auto lobby = getLobby())
        if (auto login = lobby->getLoginFlashPanel()) login->addMessageToList("system error create", false);
}

void GameClient::startNewsTicker() {
    auto news = std::make_shared<NewsProcessor>("NewsTicker", this);
    news->enabled.store(true);
    news->newsInterval.store(300000);
    news->start();
    std::lock_guard g(lobbyLock);
    ticker = std::move(news);
}

std::shared_ptr<NewsProcessor> GameClient::getNewsTicker() const {
    std::lock_guard g(lobbyLock);
    return ticker;
}

void GameClient::loadLobby() {
    if (auto lobby = getLobby()) lobby->loadLobby();
}

// ---- The player's options ----

void GameClient::setPropertiesFromOptions(const ClientOptionsData& options) {
    auto name = user ? user->getUsername() : std::nullopt;
    options.storeToProperties(name.value_or(""), *userProps);
    storeUserProperties();
}

void GameClient::setPropertiesFromOptions() {
    if (optionsData) setPropertiesFromOptions(*optionsData);
}

void GameClient::saveTableFilterValues(int32_t gridId, FilterItemOptionData filter) {
    if (!optionsData) return;
    optionsData->putTableFilter(gridId, std::move(filter));
    setPropertiesFromOptions(*optionsData);
}

std::string GameClient::getActiveLobbyPokerTab() const {
    return optionsData ? optionsData->getActiveLobbyPokerTab()
                       : std::string(ClientOptionsData::DEFAULT_POKER_TAB);
}

std::string GameClient::getActiveLobbyTournamentTab() const {
    return optionsData ? optionsData->getActiveLobbyTournamentTab()
                       : std::string(ClientOptionsData::DEFAULT_TOURNAMENT_TAB);
}

void GameClient::setActiveLobbyPokerTab(const std::string& key) {
    if (!optionsData) return;
    optionsData->setActiveLobbyPokerTab(key);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setActiveLobbyTournamentTab(const std::string& key) {
    if (!optionsData) return;
    optionsData->setActiveLobbyTournamentTab(key);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setShowEndedStatus(bool show) {
    if (!optionsData) return;
    optionsData->setShowEndedStatus(show);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setShowFullTables(bool show) {
    if (!optionsData) return;
    optionsData->setShowFullTables(show);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setShowOfflineContacts(bool show) {
    if (!optionsData) return;
    optionsData->setShowOfflineContacts(show);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setShowPlayMoney(bool show) {
    if (!optionsData) return;
    optionsData->setShowPlayMoney(show);
    setPropertiesFromOptions(*optionsData);
}

void GameClient::setSupportSlowPC(bool support) {
    if (!optionsData) return;
    optionsData->setSupportSlowPC(support);
    setPropertiesFromOptions(*optionsData);
}

// ---- The lobby options record ----

std::shared_ptr<LobbyOptionsData> GameClient::getLobbyOptions() const {
    return optionsData ? optionsData->getLobbyOptions() : nullptr;
}

void GameClient::setLobbyOptions(std::shared_ptr<LobbyOptionsData> options) {
    if (optionsData) optionsData->setLobbyOptions(std::move(options));
}

void GameClient::parseLobbyOptions(const std::optional<std::string>& text) {
    if (optionsData) optionsData->parseLobbyOptions(text);
}

std::string GameClient::getMovieQuality() const {
    auto lobby = getLobbyOptions();
    return lobby ? lobby->getMovieQuality() : std::string(LobbyOptionsData::DEFAULT_MOVIE_QUALITY);
}

void GameClient::setMovieQuality(const std::optional<std::string>& quality) {
    auto lobby = getLobbyOptions();
    if (lobby && quality && *quality != lobby->getMovieQuality()) lobby->setMovieQuality(*quality);
}

bool GameClient::isLobbyMute() const {
    auto lobby = getLobbyOptions();
    return lobby && lobby->getLobbyMute();
}

bool GameClient::isGameMute() const {
    auto lobby = getLobbyOptions();
    return lobby && lobby->getGameMute();
}

void GameClient::setLobbyMute(bool mute) {
    auto lobby = getLobbyOptions();
    if (!lobby || lobby->getLobbyMute() == mute) return;
    lobby->setLobbyMute(mute);
    setPropertiesFromOptions();
}

bool GameClient::bringToFront() const {
    auto lobby = getLobbyOptions();
    return !lobby || lobby->bringToFront();
}

bool GameClient::notifyContactOnline() const {
    auto lobby = getLobbyOptions();
    return !lobby || lobby->notifyContactLogin();
}

void GameClient::setBringToFront(bool on) {
    if (auto lobby = getLobbyOptions()) lobby->setBringToFront(on);
    setPropertiesFromOptions();
}

void GameClient::setNotifyContactOnline(bool on) {
    if (auto lobby = getLobbyOptions()) lobby->setNotifyContactLogin(on);
    setPropertiesFromOptions();
}

// ---- What the login and its panel ask ----

void GameClient::setOptionsFromProperties() {
    auto name = user ? user->getUsername() : std::nullopt;
    ClientOptionsData::LoadHooks hooks;
    hooks.windowModeLoaded = [](int32_t mode) {
        if (auto mgr = WindowMgr::getInstance()) mgr->setWindowMode(mode);
    };
    hooks.layoutModeLoaded = [](int32_t mode) {
        if (auto mgr = WindowMgr::getInstance()) mgr->setLayoutMode(mode);
    };
    if (optionsData) optionsData->loadFromProperties(name.value_or(""), *userProps, hooks);
}

void GameClient::setPlayerHistorySessionDetails(int64_t sessionId, const std::optional<DateUtils::Date>& date,
                                                const std::optional<std::string>& nickName) {
    if (auto history = PlayerHistoryMgr::getInstance()) history->setSessionDetails(sessionId, date, nickName);
}

bool GameClient::isLobbyInitialised() const {
    auto lobby = getLobby();
    return lobby && lobby->isLobbyInitialised();
}

void GameClient::recoverUserSessions() {
    if (auto games = GameProcessor::getInstance()) games->recoverUserSessions();
}

void GameClient::processNotificationEvent(const Argument& event) {
    if (!NotificationProcessor::getInstance() && notificationHub)
        NotificationProcessor::init(notificationHub.get());
    if (auto processor = NotificationProcessor::getInstance()) processor->processNotification(&event);
}

// The server's tag answers are kept by the hub, which the notes' tag step and
// the contact notices read, and shown by the lobby's contacts list.

void GameClient::removeTaggedPlayer(const std::string& nickName) {
    {
        std::lock_guard g(contactsLock);
        // Known untagged: the lobby's older view of the player no longer counts.
        contacts[nickName] = Contact{0, false};
    }
    if (auto lobby = lobbyPanel()) lobby->removeTaggedPlayer(nickName);
}

void GameClient::addTag(const std::string& nickName, const std::string& tagId, bool online) {
    auto id = parseDecimal(tagId);
    if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        LogMgr::writeToLog("Tag of " + nickName + " is not a number : " + tagId);
        return;
    }
    {
        std::lock_guard g(contactsLock);
        contacts[nickName] = Contact{static_cast<int32_t>(*id), online};
    }
    if (auto lobby = lobbyPanel()) lobby->addTag(nickName, tagId, online);
}

void GameClient::updateTaggedPlayer(const std::string& nickName, const std::string& tagId) {
    auto id = parseDecimal(tagId);
    if (!id || *id < INT32_MIN || *id > INT32_MAX) {
        LogMgr::writeToLog("Tag of " + nickName + " is not a number : " + tagId);
        return;
    }
    {
        std::lock_guard g(contactsLock);
        contacts[nickName].tagId = static_cast<int32_t>(*id);
    }
    if (auto lobby = lobbyPanel()) lobby->updateTaggedPlayer(nickName, tagId);
}

std::optional<int32_t> GameClient::getPlayerTagId(const std::string& nickname) const {
    {
        std::lock_guard g(contactsLock);
        if (auto it = contacts.find(nickname); it != contacts.end()) {
            if (it->second.tagId > 0) return it->second.tagId;
            return std::nullopt;
        }
    }
    // Players tagged in earlier sessions are known to the lobby's contacts list.
    auto panel = lobbyPanel();
    auto* queries = dynamic_cast<LobbyPanelQueries*>(panel.get());
    auto tag = queries ? queries->getPlayerTag(nickname) : std::nullopt;
    if (!tag || tag->rfind("tag", 0) != 0) return std::nullopt;
    auto id = parseDecimal(tag->substr(3));
    if (!id || *id <= 0 || *id > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(*id);
}

void GameClient::refreshTaggedPlayer(const std::string& nickname, bool online) {
    {
        std::lock_guard g(contactsLock);
        if (auto it = contacts.find(nickname); it != contacts.end()) it->second.online = online;
    }
    if (auto lobby = lobbyPanel()) lobby->refreshTaggedPlayer(nickname, online);
}

bool GameClient::notifyWhenTaggedPlayerLogin(const std::string& nickname) const {
    if (!notifyContactOnline()) return false;
    auto id = getPlayerTagId(nickname);
    auto lobby = getLobbyOptions();
    auto tag = (id && lobby) ? lobby->getTagOptionsData(*id) : nullptr;
    return tag && tag->notifyWhenOnline();
}

std::optional<std::string> GameClient::getTagName(const std::string& nickname) const {
    auto id = getPlayerTagId(nickname);
    auto lobby = getLobbyOptions();
    auto tag = (id && lobby) ? lobby->getTagOptionsData(*id) : nullptr;
    return tag ? tag->getTagText() : std::nullopt;
}

void GameClient::showError(const std::string& text) {
    LogMgr::displayError(nullptr, nullptr, text);
}

void GameClient::showMessage(const std::string& text) {
    LogMgr::displayMessage(nullptr, nullptr, text);
}

std::shared_ptr<LoginFlashPanel> GameClient::findLoginPanel() {
    auto lobby = getLobby();
    return lobby ? lobby->getLoginFlashPanel() : nullptr;
}

void GameClient::showAboutBox() {
    if (auto lobby = getLobby()) lobby->showAboutBox();
}

// ---- User data and player notes ----

std::filesystem::path GameClient::dataFile(std::string_view name) const {
    return dataDirectory / std::string(name);
}

void GameClient::loadUserProperties() {
    try {
        userProps->load(dataFile(GameClientConstants::USER_PROPS));
    } catch (const std::exception& e) {
        newUser.store(true);
        LogMgr::writeToLog(e);
    }
}

void GameClient::storeUserProperties() {
    try {
        userProps->store(dataFile(GameClientConstants::USER_PROPS));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void GameClient::loadNotes() {
    fs::path file = dataFile(GameClientConstants::NOTES);
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    try {
        notes->load(file);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void GameClient::storeNotes() {
    try {
        notes->store(dataFile(GameClientConstants::NOTES));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

std::optional<std::map<std::string, std::string>> GameClient::getCreateUserProperties() {
    fs::path file = dataFile(GameClientConstants::CREATE_USER_PROPS);
    {
        std::ifstream probe(file, std::ios::binary);
        if (!probe) return std::nullopt;
    }
    std::optional<std::map<std::string, std::string>> result;
    try {
        EncryptedProperties created("AES/ECB/NoPadding", "AES", GameClientConstants::CREATE_USER_KEY());
        created.load(file);
        result = created.snapshot();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
    std::error_code ec;
    fs::remove(file, ec);
    return result;
}

std::string GameClient::secretKey(const std::string& userName) {
    return "password/" + userName;
}

void GameClient::setUserFromProperties(User& u) {
    u.setUsername(userProps->getProperty("username"));
    std::string name = u.getUsername().value_or("");
    auto value = [&](const std::string& suffix, const std::string& bare) {
        auto perUser = userProps->getProperty(name + suffix);
        return perUser ? perUser : userProps->getProperty(bare);
    };
    auto pw = value("_password", "password");
    if (SecretStore::isAvailable() && !name.empty()) {
        // A password left in the file by an earlier version moves to the
        // desktop's secret store once.
        if (pw && !pw->empty() && SecretStore::write(secretKey(name), *pw)) {
            userProps->setProperty(name + "_password", "");
            storeUserProperties();
        }
        auto secret = SecretStore::read(secretKey(name));
        if (secret.status == SecretStore::Status::Found) pw = secret.secret;
    }
    // Where the store cannot be reached, the password stays unknown: the
    // login movie asks for it (an automatic login with an empty password
    // would only be refused, and the refusal would switch auto-login off).
    // The stored choices are left as they are.
    if (pw) u.setPassword(pw);
    if (auto save = value("_savePassword", "savePassword")) u.setSavePassword(StringUtils::isTrue(save));
    if (auto autoLogin = value("_autoLogin", "autoLogin")) u.setAutoLogin(StringUtils::isTrue(autoLogin));

    if (!u.getSession()) {
        auto session = std::make_shared<UserSession>();
        session->setLocalIpAddress(localHostAddress());
        auto mac = getMacAddress();
        auto serial = getVolumeSerialNumber();
        if (mac && !mac->empty() && serial && !serial->empty()) {
            session->setGUIDs(*mac, *serial);
        } else {
            try {
                auto guids = SystemUtils::getGUIDs(session->getLocalIpAddress().value_or(""));
                session->setGUIDs(guids[0], guids[1]);
                std::lock_guard g(stateLock);
                macAddress = guids[0];
                volumeSerialNumber = guids[1];
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        }
        u.setSession(session);
    }
}

void GameClient::setUserLoginProperties(const User& u, bool autoLogin, bool savePassword) {
    // The record passed in may be a copy's view of the hub's own.
    if (user && &u == user.get()) user->setAutoLogin(autoLogin);
    std::string name = u.getUsername().value_or("");
    userProps->setProperty("username", name);
    userProps->setProperty(name + "_autoLogin", autoLogin ? "true" : "false");
    userProps->setProperty(name + "_savePassword", "false");
    std::string password = (autoLogin || savePassword) ? u.getPassword().value_or("") : "";
    if (SecretStore::isAvailable() && !name.empty()) {
        // Callers include the message dispatcher: the store's answer is not
        // waited for. A refused write is logged and the password is asked
        // for at the next start.
        if (password.empty()) {
            SecretStore::removeLater(secretKey(name));
        } else {
            SecretStore::writeLater(secretKey(name), password);
        }
        password.clear();
    }
    userProps->setProperty(name + "_password", password);
    storeUserProperties();
}

void GameClient::loginAfterCreate() {
    newUser.store(false);
    if (!user) return;
    setUserLoginProperties(*user, false, false);
    if (authProcessor) authProcessor->login(*user);
}

void GameClient::updateUsername() {
    if (!user) return;
    auto name = user->getUsername();
    auto email = user->getEmailAddress();
    if (!name || !email) return;
    auto at = name->find('@');
    if (at == std::string::npos || at == 0 || *name == *email) return;
    user->setUsername(email);
    setUserLoginProperties(*user, user->isAutoLogin(), false);
}

bool GameClient::userDetailsSupplied() const {
    if (!user) return false;
    auto filled = [](const std::optional<std::string>& t) { return t && !t->empty(); };
    return filled(user->getTitle()) && filled(user->getFirstName()) && filled(user->getAddress()) &&
           filled(user->getCity()) && filled(user->getStateCode()) && filled(user->getCountry()) &&
           filled(user->getPostCode()) && filled(user->getPhoneNumber()) && filled(user->getEmailAddress()) &&
           filled(user->getGender()) && user->getDob().has_value();
}

bool GameClient::isAutoLoginMode() const {
    return user && user->isAutoLogin();
}

void GameClient::storeAffiliateSessionId(const std::string& id) {
    setAffiliateSessionId(id);
    userProps->setProperty("affiliate.session.id", id);
    storeUserProperties();
}

std::optional<std::string> GameClient::nickKey() const {
    auto nick = getNickName();
    if (!nick || nick->empty()) return std::nullopt;
    return nick;
}

std::optional<std::string> GameClient::loadPlayerBlackjackOptions() {
    loadUserProperties();
    return userProps->getProperty(getNickName().value_or("") + "blackJackSinglePlayerOptions");
}

std::optional<std::string> GameClient::loadPlayerBlackjackStrategy() {
    loadUserProperties();
    return userProps->getProperty(getNickName().value_or("") + "blackJackSinglePlayerStrategy");
}

void GameClient::saveBlackjackOptions(const std::string& text) {
    userProps->setProperty(getNickName().value_or("") + "blackJackSinglePlayerOptions", text);
    storeUserProperties();
}

void GameClient::saveBlackjackStrategy(const std::string& text) {
    userProps->setProperty(getNickName().value_or("") + "blackJackSinglePlayerStrategy", text);
    storeUserProperties();
}

std::optional<std::string> GameClient::loadPlayerNotes(const std::string& nickname) const {
    auto own = nickKey();
    if (!own) return std::nullopt;
    return notes->getProperty(*own + nickname);
}

bool GameClient::isPlayerIgnored(const std::string& nickname) const {
    auto own = nickKey();
    if (!own) return false;
    return notes->getProperty(*own + nickname + std::string(GameClientConstants::IGNORE_PLAYER)) == "true";
}

void GameClient::savePlayerNotes(const std::string& nickname, const std::optional<std::string>& tag,
                                 const std::optional<std::string>& note,
                                 const std::optional<std::string>& ignored) {
    auto own = nickKey();
    bool changed = false;
    if (own) {
        const std::string key = *own + nickname;
        auto stored = notes->getProperty(key);
        if (note && note != stored) {
            notes->setProperty(key, *note);
            broadcastPlayerNotes(nickname, note);
            changed = true;
        } else if (!note && stored) {
            notes->remove(key);
            broadcastPlayerNotes(nickname, std::nullopt);
            changed = true;
        }
        if (ignored) {
            bool wish = *ignored == "true";
            const std::string ignoreKey = key + std::string(GameClientConstants::IGNORE_PLAYER);
            bool now = isPlayerIgnored(nickname);
            if (now && !wish) {
                notes->remove(ignoreKey);
                broadcastIgnoreUser(nickname, false);
                changed = true;
            } else if (!now && wish) {
                notes->setProperty(ignoreKey, "true");
                broadcastIgnoreUser(nickname, true);
                changed = true;
            }
        }
        if (changed) storeNotes();
    }

    if (!tag || *tag == "undefined") return;
    const std::optional<int32_t> current = getPlayerTagId(nickname);
    if (*tag == "none") {
        if (current && authProcessor) authProcessor->deleteTag(nickname);
        return;
    }
    bool blank =
        std::all_of(nickname.begin(), nickname.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) {
        LogMgr::displayMessage(nullptr, nullptr, LanguageMgr::text("00142"), LanguageMgr::text("00112"));
        return;
    }
    auto number = tag->size() > 3 ? parseDecimal(tag->substr(3)) : std::nullopt;
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
        LogMgr::writeToLog("Tag is not a tag number : " + *tag);
        return;
    }
    const auto id = static_cast<int32_t>(*number);
    if (current == id || !authProcessor) return;
    if (current) {
        authProcessor->updateTag(nickname, id);
    } else {
        authProcessor->addTag(nickname, id);
    }
}

void GameClient::broadcastPlayerNotes(const std::string& nickname, const std::optional<std::string>& note) {
    ClientEventMgr::createNewEvent(ClientEventType::NOTES_UPDATE, UpdatePlayerNoteData(nickname, note));
}

void GameClient::broadcastIgnoreUser(const std::string& nickname, bool ignore) {
    ClientEventMgr::createNewEvent(ClientEventType::IGNORE_USER_UPDATE,
                                   UpdateIgnoreUserData(nickname, ignore));
}

void GameClient::ignoreUser(const std::optional<std::string>& nickname) {
    if (!nickname) return;
    std::lock_guard g(chatIgnoreLock);
    chatIgnoreList.emplace(*nickname, *nickname);
}

void GameClient::unignoreUser(const std::optional<std::string>& nickname) {
    if (!nickname) return;
    std::lock_guard g(chatIgnoreLock);
    chatIgnoreList.erase(*nickname);
}

bool GameClient::isIgnoredUser(const std::optional<std::string>& nickname) const {
    if (!nickname) return false;
    std::lock_guard g(chatIgnoreLock);
    return chatIgnoreList.count(*nickname) > 0;
}

void GameClient::updateSelfAccolade(const std::string& accoladeId, bool realMoney) {
    ClientEventMgr::createNewEvent(ClientEventType::SET_PREFERRED_ACCOLADE,
                                   UpdateSelfAccoladeData(accoladeId, realMoney));
}

void GameClient::writeLastNickNameFile(const std::optional<std::string>& nickname) {
    try {
        AtomicFileWriter::writeFile(dataFile("ln.dat"), nickname.value_or(""),
                                    AtomicFileWriter::PRIVATE_MODE);
    } catch (...) {
        // Nothing reads the file; a failure to write it changes nothing.
    }
}

}  // namespace gaming::client
