#include "gaming/client/GameClient.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "gaming/client/ClientCommandLine.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/display/AsyncProcessor.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/BugReportSender.h"
#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ResourceException.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/notification/ErrorWindow.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/AffiliateIdUtils.h"
#include "gaming/client/utils/StringUtils.h"

extern char** environ;

namespace gaming::client {

namespace fs = std::filesystem;

namespace {

// Every file name of the client is relative to the installation directory,
// the folder of the executable.
void enterInstallationDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) fs::current_path(exe.parent_path(), ec);
}

void printToStandardError(std::exception_ptr e) {
    std::cerr << LogMgr::describe(e) << std::endl;
}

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

GameClient::GameClient() = default;

GameClient::GameClient(ClientDisplay* display, std::optional<std::string> affiliateId,
                       std::optional<std::string> routerHostname, std::optional<std::string> gameListHostname,
                       int width, int height, std::optional<std::string> macAddress, int casinoId,
                       int environmentId, std::optional<std::string> propertiesURL,
                       std::optional<std::string> backupPropertiesURL, bool useLocalResources,
                       std::vector<std::string> args)
    : display(display),
      affiliateId(std::move(affiliateId)),
      routerHostname(std::move(routerHostname)),
      gameListHostname(std::move(gameListHostname)),
      width(width),
      height(height),
      macAddress(std::move(macAddress)),
      casinoId(casinoId),
      environmentId(environmentId),
      getPropertiesURL(std::move(propertiesURL)),
      getPropertiesBackupURL(std::move(backupPropertiesURL)),
      startArgs(std::move(args)) {
    GameClient::useLocalResources.store(useLocalResources);
    // The hidden window that marks the running client and holds the UI
    // thread's hand-off receiver.
    idShell = new QWidget(nullptr, Qt::Window);
    idShell->setWindowTitle(
        QString::fromUtf8(GameClientConstants::UNIQUE_SHELL_ID.data(),
                          static_cast<qsizetype>(GameClientConstants::UNIQUE_SHELL_ID.size())));
    idShell->setVisible(false);
    AsyncProcessor::init(idShell);

    ClientEventMgr::init(this);

    lobbyWindow = std::make_unique<LobbyWindow>(this, width, height);
}

GameClient::~GameClient() = default;

void GameClient::open() {
    if (lobbyWindow) lobbyWindow->open();
}

void GameClient::closeClient() {
    ClientThread::startNew("GameClient (closeClient)", this, [this] {
        try {
            if (restart.load()) runUpdate(startArgs);
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
        try {
            runAsAsync("GameClient disposeAll", [this] {
                if (lobbyWindow) lobbyWindow->dispose();
            });
        } catch (...) {
        }
        setDisposed();
    });
}

void GameClient::shutdown() {
    if (ClientEventMgr* bus = ClientEventMgr::getInstance()) bus->shutdown();
    if (lobbyWindow) {
        lobbyWindow->dispose();
        lobbyWindow.reset();
    }
    if (idShell) {
        delete idShell;
        idShell = nullptr;
    }
    if (ImageMgr* images = ImageMgr::getInstance()) images->dispose();
}

std::string GameClient::decrypt(const std::string& value) {
    return ClientCommandLine::decrypt(value);
}

void GameClient::writeExceptionFile(std::exception_ptr e) {
    ExceptionFile::writeReport(e, ExceptionFile::POKER_EXCEPTIONS_FILE, true);
}

void GameClient::submitBugReports() {
    BugReportSender::Request request;
    request.crashFile = ExceptionFile::POKER_EXCEPTIONS_FILE;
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
    } catch (...) {
        printToStandardError(std::current_exception());
    }
    endProcess();
}

// ---- The router conversation (messaging/) ----

bool GameClient::isConnected() const {
    auto processor = GameRouterProcessor::getInstance();
    return processor && processor->isConnected();
}

}  // namespace gaming::client
