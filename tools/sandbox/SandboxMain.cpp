// Starts the sandbox site and, with --run-client, the client copy that points at it.
//
//   sandbox_site [--site DIR] [--install DIR] [--movies swf|scripted] [--runtime PROGRAM]
//                [--scripts DIR] [--password TEXT] [--traffic] [--run-client] [-- client arguments]
//
// The movies: "swf" gives the client the site's SWF movies, which its movie engine plays and a
// person works with the mouse and keyboard; "scripted" leaves the movie files placeholders that
// the scripted movie runtime plays by itself. By default "swf" when the installed client has its
// engine files, else "scripted".
//
// Without --run-client the site runs until the program gets SIGINT or SIGTERM. With it, the
// site stops when the client ends, or, when the client closed to be updated, once the client that
// its updater restarted has ended too; the last client's exit code is ours. The functions the
// router receives and the game-list requests are listed as they arrive (names only: the texts
// carry passwords) in "traffic.log" of the site's folder, or with --traffic on the terminal.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "SandboxSite.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/WireEnum.h"

namespace {

namespace fs = std::filesystem;

std::atomic<int> stopSignal{0};

void usage() {
    std::cerr
        << "usage: sandbox_site [--site DIR] [--install DIR] [--movies swf|scripted] [--runtime PROGRAM]\n"
           "                    [--scripts DIR] [--password TEXT] [--https-files] [--traffic]\n"
           "                    [--run-client] [-- client arguments]\n";
}

// Lists the router's functions and the game-list requests until told to stop.
class TrafficPrinter {
public:
    TrafficPrinter(sandbox::SandboxSite& site, std::ostream& out)
        : thread_([this, &site, &out] {
              size_t routerSeen = 0, masterSeen = 0, backupSeen = 0;
              auto gameLists = [&out](testsupport::GameListServer& server, size_t& seen, const char* name) {
                  auto requests = server.requests();
                  for (; seen < requests.size(); ++seen) {
                      const auto& f = requests[seen].fields;
                      out << name << " <- " << (f.size() > 2 ? f[2] : "?") << std::endl;
                  }
              };
              std::unique_lock lock(mutex_);
              while (!stop_) {
                  lock.unlock();
                  auto received = site.router().received();
                  for (; routerSeen < received.size(); ++routerSeen) {
                      const auto& r = received[routerSeen];
                      auto name = r.message ? r.message->getFunctionName() : std::nullopt;
                      out << "router <- " << (name ? gaming::client::toString(*name) : "(unreadable)")
                          << std::endl;
                  }
                  gameLists(site.gameListMaster(), masterSeen, "game list (master)");
                  gameLists(site.gameListBackup(), backupSeen, "game list (backup)");
                  lock.lock();
                  changed_.wait_for(lock, std::chrono::milliseconds(250));
              }
          }) {}
    ~TrafficPrinter() {
        {
            std::lock_guard g(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    std::thread thread_;
};

int runSite(const sandbox::SandboxSite::Options& options, bool runClient, bool trafficHere,
            const std::vector<std::string>& clientArgs);

}  // namespace

int main(int argc, char** argv) {
    sandbox::SandboxSite::Options options;
    options.installDir = GC_INSTALL_DIR;
    options.siteDir = GC_SANDBOX_DIR;
    options.movieRuntime = GC_SANDBOX_RUNTIME;
    options.movieScripts = GC_SANDBOX_SCRIPTS;
    bool runClient = false;
    bool trafficHere = false;
    std::string movies;
    bool runtimeNamed = false;
    std::vector<std::string> clientArgs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--site") {
            options.siteDir = value();
        } else if (a == "--install") {
            options.installDir = value();
        } else if (a == "--movies") {
            movies = value();
            if (movies != "swf" && movies != "scripted") {
                usage();
                return 2;
            }
        } else if (a == "--runtime") {
            options.movieRuntime = value();
            runtimeNamed = true;
        } else if (a == "--scripts") {
            options.movieScripts = value();
        } else if (a == "--password") {
            options.password = value();
        } else if (a == "--https-files") {
            options.httpsFileServer = true;
        } else if (a == "--traffic") {
            trafficHere = true;
        } else if (a == "--run-client") {
            runClient = true;
        } else if (a == "--") {
            for (++i; i < argc; ++i) clientArgs.emplace_back(argv[i]);
        } else {
            usage();
            return 2;
        }
    }
    if (movies.empty())
        movies =
            !runtimeNamed && fs::exists(options.installDir / "engine" / "ruffle.js") ? "swf" : "scripted";
    if (movies == "swf") {
        options.swfMovies = GC_SANDBOX_MOVIES;
        options.movieRuntime.clear();
        std::cout << "sandbox: the movies are the site's SWF movies, played by the client's engine"
                  << std::endl;
    }
    if (!options.movieRuntime.empty() && !fs::exists(options.movieRuntime)) {
        std::cerr << "sandbox: no movie runtime at " << options.movieRuntime
                  << "; movies stay placeholders\n";
        options.movieRuntime.clear();
    }

    // A handler rather than a blocked mask: the servers' own programs (nginx) inherit the mask,
    // and must still stop when asked to.
    struct sigaction sa {};
    sa.sa_handler = [](int sig) { stopSignal = sig; };
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);

    int rc = runSite(options, runClient, trafficHere, clientArgs);
    // The router's certificate was made for this run only; the client copy keeps its own copy.
    try {
        std::error_code ec;
        fs::remove_all(testsupport::RouterCertificates::get().dir, ec);
    } catch (...) {
    }
    return rc;
}

namespace {

int runSite(const sandbox::SandboxSite::Options& options, bool runClient, bool trafficHere,
            const std::vector<std::string>& clientArgs) {
    try {
        sandbox::SandboxSite site(options);
        const fs::path trafficFile = fs::absolute(options.siteDir) / "traffic.log";
        std::ofstream trafficLog;
        if (!trafficHere) {
            trafficLog.open(trafficFile, std::ios::trunc);
            if (!trafficLog) std::cerr << "sandbox: cannot write " << trafficFile.string() << "\n";
        }
        std::cout << "sandbox: client copy   " << site.clientDir().string() << "\n"
                  << "sandbox: properties    " << site.propertiesUrl() << "\n"
                  << "sandbox: manifest      " << site.manifestUrl() << "\n"
                  << "sandbox: file server   " << site.fileServerUrl() << "\n"
                  << "sandbox: router        127.0.0.1:" << site.router().port() << " (TLS)\n"
                  << "sandbox: game lists    127.0.0.1:" << site.gameListMaster().port()
                  << ", 127.0.0.1:" << site.gameListBackup().port() << "\n"
                  << "sandbox: traffic       "
                  << (trafficHere ? std::string("listed here")
                                  : trafficFile.string() + " (--traffic lists it here)")
                  << "\n"
                  << "sandbox: any user name, password \"" << options.password << "\"" << std::endl;
        TrafficPrinter printer(site, trafficHere ? std::cout : static_cast<std::ostream&>(trafficLog));

        if (!runClient) {
            std::cout << "sandbox: running; stop with Ctrl+C" << std::endl;
            while (stopSignal == 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return 0;
        }

        std::vector<std::string> argvClient{site.clientProgram().string()};
        argvClient.insert(argvClient.end(), clientArgs.begin(), clientArgs.end());
        // The updater and the client it restarts would otherwise be orphans of no one here:
        // as their reaper, the site learns how the last client ended.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        sandbox::ChildProcess client(argvClient, site.clientDir());
        std::optional<sandbox::ChildProcess::Status> status;
        while (!(status = client.wait(std::chrono::milliseconds(200)))) {
            // Ctrl+C asks the client to close, as closing its window would.
            if (stopSignal.exchange(0) != 0) client.signal(SIGTERM);
        }
        std::cout << "sandbox: client ended, " << (status->exited ? "exit code " : "signal ") << status->code
                  << std::endl;
        // A client that closed for an update has started the updater, which restarts it: the
        // site serves until no client of its copy (nor its updater) is left.
        bool announced = false;
        std::set<pid_t> seen, restarted;
        // Reaps the updater and the clients handed to us, noting how each client ended.
        auto reap = [&] {
            for (auto it = seen.begin(); it != seen.end();) {
                int st = 0;
                const pid_t r = ::waitpid(*it, &st, WNOHANG);
                if (r == 0) {
                    ++it;
                    continue;
                }
                if (r == *it && restarted.count(r))
                    status = sandbox::ChildProcess::Status{WIFEXITED(st) != 0,
                                                           WIFEXITED(st) ? WEXITSTATUS(st) : WTERMSIG(st)};
                it = seen.erase(it);
            }
        };
        for (std::vector<pid_t> left; !(left = site.runningClients(true)).empty();) {
            if (!announced) std::cout << "sandbox: the client restarts after its update" << std::endl;
            announced = true;
            if (stopSignal.exchange(0) != 0)
                for (pid_t p : site.runningClients()) ::kill(p, SIGTERM);
            for (pid_t p : left) seen.insert(p);
            reap();
            for (pid_t p : site.runningClients()) restarted.insert(p);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        reap();
        if (announced)
            std::cout << "sandbox: the last client ended, " << (status->exited ? "exit code " : "signal ")
                      << status->code << std::endl;
        return status->exited ? status->code : 128 + status->code;
    } catch (const std::exception& e) {
        std::cerr << "sandbox: " << e.what() << std::endl;
        return 1;
    }
}

}  // namespace
