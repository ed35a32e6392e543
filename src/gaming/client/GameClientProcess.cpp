// The process around the hub: the entry point and its UI loop, the crash reports, and the
// hand-off to the updater.

#include <unistd.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "gaming/client/ClientCommandLine.h"
#include "gaming/client/GameClient.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/GameClientSupport.h"
#include "gaming/client/display/ClientApplication.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/BugReportSender.h"
#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ResourceException.h"
#include "gaming/client/framework/StartTrace.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/ErrorWindow.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/utils/AffiliateIdUtils.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/SWTUtils.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "gaming/client/utils/StringUtils.h"
#include "refitter/ProgramStart.h"
#include "refitter/WaitingFileName.h"

extern char** environ;

namespace gaming::client {

namespace fs = std::filesystem;

using game_client_detail::printToStandardError;

namespace {

// Every file name of the client is relative to the installation directory,
// the folder of the executable.
void enterInstallationDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) fs::current_path(exe.parent_path(), ec);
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

// An update cut short while the updater put its files in place leaves its journal: some files
// new, the others staged beside them. The client must not run on such a mix; the updater
// finishes the replacement and starts the client again. False when the updater cannot be
// started: the client then runs on what is there, and its update check fetches what differs.
bool handOverAnInterruptedUpdate(const std::vector<std::string>& args, bool startedByUpdater) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(std::string(refitter::WaitingFileName::JOURNAL), ec))) return false;
    if (startedByUpdater) {
        // The updater has had it and reported why it could not finish: handed back, it would only
        // start this client again, for ever.
        LogMgr::writeToLog(
            "An update that was cut short could not be finished: the client starts on "
            "what is there");
        return false;
    }
    // As in update mode, what happens goes to the console; a client that runs on after all
    // shows as much as it did before.
    const bool shown = LogMgr::getShowMessages();
    LogMgr::setShowMessages(true);
    LogMgr::writeToLog("An update was cut short: the updater finishes it");
    try {
        GameClient::update(args);
        return true;
    } catch (const std::exception& e) {
        LogMgr::writeToLog("The updater cannot finish the update", e);
        LogMgr::setShowMessages(shown);
        return false;
    }
}

// Whether the updater started this client, told once: the variable goes, so that nothing the
// client starts (the updater again) inherits it.
bool takeStartedByUpdater() {
    const std::string name(refitter::WaitingFileName::STARTED_BY_UPDATER);
    const bool started = std::getenv(name.c_str()) != nullptr;
    ::unsetenv(name.c_str());
    return started;
}

// The program this process runs is no longer the installation's (an update renamed a new one over
// it after this process started).
bool ownProgramReplaced() {
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    constexpr std::string_view DELETED = " (deleted)";
    return !ec && self.size() > DELETED.size() &&
           self.compare(self.size() - DELETED.size(), DELETED.size(), DELETED) == 0;
}

// How long a client started while an updater puts files in place waits for it: far longer than
// copying a release takes.
constexpr std::chrono::seconds UPDATER_WAIT{120};

// Holds the installation's shared lock for the whole run, so that no updater puts files in place
// under this client; waits (bounded) while one does. False when the client must not run: its own
// program was replaced meanwhile (the updater starts the new one), or the updater still works.
bool holdInstallation() {
    static SingleInstanceLock installation;  // held until the process ends
    const fs::path file = fs::current_path() / std::string(refitter::WaitingFileName::LOCK);
    const auto deadline = std::chrono::steady_clock::now() + UPDATER_WAIT;
    bool waited = false;
    for (;;) {
        std::string error;
        const auto result = installation.tryAcquire(file, &error, SingleInstanceLock::Mode::Shared);
        if (result == SingleInstanceLock::Result::Unavailable) {
            // A lock that cannot be had (an installation the user may not write) says nothing
            // about an updater: the client starts as it did before there was one.
            LogMgr::writeToLog(error);
            return true;
        }
        if (result == SingleInstanceLock::Result::Acquired) {
            if (!ownProgramReplaced()) return true;
            LogMgr::printLine(true,
                              "An update replaced the client's program as it started: the updater "
                              "starts the new one");
            return false;
        }
        if (!waited) {
            LogMgr::printLine(true, "An update is being put in place: the client waits for it");
            waited = true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            LogMgr::printLine(true,
                              "An update is still being put in place: the client starts when it is "
                              "done");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

}  // namespace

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
    // Without the client properties there is nowhere to send the reports to; taking the file would
    // only drop them (and they may be another running client's).
    if (request.url.empty()) {
        LogMgr::writeToLog("Bug reports kept: no bug-report address");
        return;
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
    const std::vector<std::string> arguments = ClientCommandLine::updaterArguments(args);
    std::string line = exe.string();
    for (const auto& a : arguments) line += " " + a;
    LogMgr::writeToLog("About to execute " + line);
    pid_t pid = -1;
    if (refitter::ProgramStart::spawn(&pid, exe.string(), arguments, environ) != 0)
        throw UpdateException(exe.string(), "Unable to start " + exe.string());
}

void GameClient::showErrorWindow(ClientDisplay* display, const std::string& title, const std::string& message,
                                 int width, int height) {
    ErrorWindow window(display, title, message, width, height, ErrorWindow::LOG_LEVEL_ERROR);
    window.open(true);
}

int GameClient::main(int argc, char** argv) {
    startTrace("main");
    ClientApplication::installTerminationHandler();
    enterInstallationDirectory();
    const bool startedByUpdater = takeStartedByUpdater();
    // Before anything of the installation is read or started.
    if (!holdInstallation()) endProcess();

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
    // Ends as update mode does.
    bool handedOver = false;
    try {
        getClientThreadGroup();
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            throw std::runtime_error("No display to show the client on");
        application = std::make_unique<ClientApplication>(qtArgc, qtArgv);
        startTrace("application");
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
        } else if (handOverAnInterruptedUpdate(args, startedByUpdater)) {
            handedOver = true;
        } else {
            ClientDebugMgr::init();
        }
    } catch (...) {
        printToStandardError(std::current_exception());
        endProcess();
    }

    if (!a.updateMode && !handedOver) {
        ClientApplication::setExceptionFileWriter(&GameClient::writeExceptionFile);
        // A signal to end that comes while the engine starts (its start runs the event loop a
        // while, before the hub exists) ends the client before the hub is made.
        static std::atomic<bool> endBeforeHub{false};
        ClientApplication::setTerminationListener([] {
            if (GameClient* hub = getInstance()) {
                if (!hub->isDisposed()) hub->closeClient();
            } else {
                endBeforeHub.store(true);
            }
        });
        // The movie engine starts its processes and compiles its code beside the rest of the start;
        // a second client, which the hub refuses at once, starts none.
        if (display && !SWTUtils::isClientAlreadyRunning(
                           SingleInstanceLock::markerFile(GameClientConstants::UNIQUE_SHELL_ID)))
            movie::EngineMovieRuntime::startEarly();
        startTrace("engine started early");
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
            if (endBeforeHub.load()) started = false;
            if (started) {
                auto* hub = new GameClient(display, a.affiliateId, a.routerHost, a.gameListHost, a.width,
                                           a.height, a.macAddress, a.casinoId, a.environmentId,
                                           a.propertiesUrl, a.backupPropertiesUrl, a.useLocalResources, args);
                client.store(hub);
                startTrace("hub made");
                if (!hub->isDisposed()) hub->open();
                startTrace("lobby window opened");
                // A construction that stopped (another client runs, the properties or the update
                // files failed) has shown its box: nothing more starts for a client that is ending.
                if (hub->isDisposed()) started = false;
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
            startTrace("event loop");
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

}  // namespace gaming::client
