#include "gaming/client/GameClient.h"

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
#include <iostream>
#include <thread>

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
#include "gaming/client/notification/ErrorWindow.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/StringUtils.h"

extern char** environ;

namespace gaming::client {

namespace fs = std::filesystem;

namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A whole decimal integer of int range ("+5", "-3", "42"); throws otherwise.
int parseDecimal(const std::string& text) {
    std::size_t used = 0;
    long v = std::stol(text, &used, 10);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX || text.empty() ||
        std::isspace(static_cast<unsigned char>(text[0])))
        throw std::invalid_argument("not a decimal integer: " + text);
    return static_cast<int>(v);
}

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
    idShell->setWindowTitle(UNIQUE_SHELL_ID);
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

GameClient::StartupArguments GameClient::parseArguments(const std::vector<std::string>& args) {
    StartupArguments a;
    // Enciphered options: a failure is logged and the option stays absent.
    auto enciphered = [](const std::function<void()>& parse) {
        try {
            parse();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(e);
        }
    };
    for (const std::string& arg : args) {
        auto value = [&arg](std::string_view prefix) { return arg.substr(prefix.size()); };
        auto is = [&arg](std::string_view prefix) { return arg.rfind(prefix, 0) == 0; };
        if (is("-a=")) {
            a.affiliateId = value("-a=");
        } else if (is("-gr=")) {
            a.routerHostname = value("-gr=");
        } else if (is("-gl=")) {
            a.gameListHostname = value("-gl=");
        } else if (is("-d=")) {
            // Width, then height; a part that is missing or not a number
            // leaves that dimension as it was.
            std::string v = value("-d=");
            std::size_t comma = v.find(',');
            try {
                a.width = parseDecimal(v.substr(0, comma));
                if (comma != std::string::npos) a.height = parseDecimal(v.substr(comma + 1));
            } catch (const std::exception&) {
            }
        } else if (is("-m=")) {
            std::string v = value("-m=");
            a.macAddress = v.size() == 17 ? v : std::string();
        } else if (is("-c=")) {
            enciphered([&] { a.casinoId = parseDecimal(decrypt(value("-c="))); });
        } else if (is("-e=")) {
            enciphered([&] { a.environmentId = parseDecimal(decrypt(value("-e="))); });
        } else if (is("-p=")) {
            enciphered([&] { a.propertiesURL = decrypt(value("-p=")); });
        } else if (is("-bp=")) {
            enciphered([&] { a.backupPropertiesURL = decrypt(value("-bp=")); });
        } else if (is("-r=")) {
            enciphered([&] { a.useLocalResources = equalsIgnoreCase(decrypt(value("-r=")), "true"); });
        } else if (equalsIgnoreCase(arg, "-u")) {
            a.updateMode = true;
        }
    }
    return a;
}

std::string GameClient::decrypt(const std::string& value) {
    std::vector<uint8_t> bytes = Base64Utils::decode(value);
    std::vector<uint8_t> plain =
        EncryptionUtilities::decrypt(bytes, EncryptionUtilities::AES_ECB_NOPADDING,
                                     EncryptionUtilities::AES_KEY_ALGORITHM, ClientSettings::aesKeyText());
    auto zero = std::find(plain.begin(), plain.end(), uint8_t{0});
    return std::string(plain.begin(), zero);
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
    fs::path downloaded = dir / (std::string(UPDATE_TEMP_PREFIX) + UPDATE_EXECUTABLE);
    if (!fs::exists(downloaded)) {
        LogMgr::writeToLog("No new upgrade exe exists");
    } else {
        LogMgr::writeToLog("A new upgrade exe exists, need to rename it");
        std::string source = fs::absolute(downloaded).string();
        if (::access(source.c_str(), W_OK) != 0) {
            LogMgr::writeToLog("Unable to rename upgrade exe");
            throw FilePermissionException(source, "Unable to rename upgrade exe from temp location");
        }
        fs::path target = dir / UPDATE_EXECUTABLE;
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
    fs::path exe = fs::current_path() / UPDATE_EXECUTABLE;
    if (!fs::exists(exe)) {
        LogMgr::writeToLog("Upgrade exe does not exist when trying to execute: " + exe.string());
        throw UpdateException(exe.string(), "Upgrade exe does not exist when trying to execute");
    }
    std::vector<std::string> argv{exe.string()};
    for (const auto& a : args)
        if (!equalsIgnoreCase(a, "-u") && !equalsIgnoreCase(a, "-su")) argv.push_back(a);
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
    StartupArguments a = parseArguments(args);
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
                auto* hub = new GameClient(display, a.affiliateId, a.routerHostname, a.gameListHostname,
                                           a.width, a.height, a.macAddress, a.casinoId, a.environmentId,
                                           a.propertiesURL, a.backupPropertiesURL, a.useLocalResources, args);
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

}  // namespace gaming::client
