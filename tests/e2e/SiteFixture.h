#pragma once
// The fixture of the end-to-end tests: a whole sandbox site on 127.0.0.1 with a copy of the
// real client.exe, and helpers that read what the client printed, what its movies were told and
// what the router and game-list servers received.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "SandboxLobby.h"
#include "SandboxSite.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/update/Manifest.h"
#include "gaming/client/update/UpdatePaths.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/RemoteEncryptedProperties.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/Process.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using gaming::client::FunctionNameEnum;
using gaming::client::GameClientConstants;

// The command line of a process, its arguments joined by spaces.
inline std::string commandLine(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(text.begin(), text.end(), '\0', ' ');
    return std::to_string(pid) + " " + text;
}

// Every process whose parent is `parent`, read from /proc.
inline std::set<pid_t> childrenOf(pid_t parent) {
    std::set<pid_t> out;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ")".
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) out.insert(static_cast<pid_t>(std::stol(name)));
    }
    return out;
}

// Alive: present and not a zombie.
inline bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    rest >> state;
    return state != 'Z' && state != 'X';
}

// Ends what is still running among our child processes once the test is over: orphans of what
// the test started come to us (we are their subreaper), so a client started again by another
// program is found too. Gives each a moment to end by itself; returns those it had to kill.
inline std::vector<std::string> endLeftoverProcesses(std::chrono::milliseconds grace) {
    std::vector<std::string> killed;
    const auto end = std::chrono::steady_clock::now() + grace;
    for (;;) {
        std::vector<pid_t> running;
        for (pid_t child : childrenOf(::getpid())) {
            if (alive(child)) {
                running.push_back(child);
            } else {
                ::waitpid(child, nullptr, WNOHANG);
            }
        }
        if (running.empty()) return killed;
        if (std::chrono::steady_clock::now() >= end) {
            for (pid_t child : running) {
                killed.push_back(commandLine(child));
                if (::getpgid(child) == child) ::kill(-child, SIGKILL);
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

class SiteFixture : public ::testing::Test {
protected:
    // Runs after the derived fixture's members (a virtual screen) have ended theirs: whatever
    // still runs then was left behind by the test.
    ~SiteFixture() override {
        for (const auto& leftover : endLeftoverProcesses(std::chrono::seconds(5)))
            ADD_FAILURE() << "a process the test started was still running after it: " << leftover;
    }

    // A fresh folder of the test's own as dir_, named from the pattern ("/tmp/gc-...-XXXXXX").
    bool makeDir(std::string pattern) {
        if (!::mkdtemp(pattern.data())) return false;
        dir_ = pattern;
        return true;
    }

    // A site in the folder from the copy built here, whose client's traces show the pop-ups it
    // opens and the workers it leaves behind; its movies are the caller's to name.
    static sandbox::SandboxSite::Options siteIn(const fs::path& siteDir) {
        sandbox::SandboxSite::Options o;
        o.installDir = GC_INSTALL_DIR;
        o.siteDir = siteDir;
        o.extraProperties["gameclient.showmessages"] = "true";
        return o;
    }

    void SetUp() override {
        // Orphans of what the test starts (a client that another program started) become our
        // children rather than init's, so that the check above finds them.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        ASSERT_TRUE(makeDir("/tmp/gc-sandbox-XXXXXX"));
        site_ = std::make_unique<sandbox::SandboxSite>(scriptedSite());
    }
    // The site of SetUp: in the test's folder, its movies the scripted ones.
    sandbox::SandboxSite::Options scriptedSite() const {
        sandbox::SandboxSite::Options o = siteIn(dir_);
        o.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
        o.movieScripts = std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies";
        return o;
    }
    void TearDown() override {
        site_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // The client's output so far. Every client writes it by appending, and a test that starts
    // another removes it first: only what was added since the last look is read, as the waits
    // look several times a second at an output of some megabytes. A file made since (its birth
    // time, or its inode where the system keeps no birth time) is read whole.
    std::string clientOutput() const {
        const fs::path file = dir_ / "client.out";
        std::lock_guard lock(outputLock_);
        struct statx now {};
        if (::statx(AT_FDCWD, file.c_str(), 0, STATX_INO | STATX_SIZE | STATX_BTIME, &now) != 0) {
            output_.clear();
            return {};
        }
        const bool born = (now.stx_mask & STATX_BTIME) != 0;
        if (!born || now.stx_ino != outputFile_.stx_ino ||
            now.stx_btime.tv_sec != outputFile_.stx_btime.tv_sec ||
            now.stx_btime.tv_nsec != outputFile_.stx_btime.tv_nsec || now.stx_size < output_.size())
            output_.clear();
        outputFile_ = now;
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(output_.size()));
        output_.append(std::istreambuf_iterator<char>(in), {});
        return output_;
    }

    // Waits (bounded) for a client to end and expects it to have ended of itself with code 0. A
    // failure shows `output` (by default the fixture's client's), read once the wait is over.
    void expectCleanExit(sandbox::ChildProcess& client, const std::function<std::string()>& output = {}) {
        const auto shown = [&] { return output ? output() : clientOutput(); };
        auto status = client.wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << shown();
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0) << shown();
    }

    // The client's lines that name any of the keys, the last `lines` of them cut to a readable
    // width: what a failure prints first, before the whole output a log may shorten.
    std::string clientTrace(const std::vector<std::string>& keys, size_t lines = 30) const {
        std::istringstream in(clientOutput());
        std::vector<std::string> found;
        for (std::string line; std::getline(in, line);)
            for (const auto& key : keys)
                if (line.find(key) != std::string::npos) {
                    found.push_back(line.substr(0, 180));
                    break;
                }
        std::string out = "client lines naming the table:\n";
        for (size_t i = found.size() > lines ? found.size() - lines : 0; i < found.size(); ++i)
            out += "  " + found[i] + "\n";
        return out + "whole output:\n" + clientOutput();
    }

    // What the scripted runtime of one movie was told, a text a line.
    std::vector<std::string> transcript(const std::string& movie) const {
        std::ifstream in(dir_ / "transcripts" / (movie + ".transcript"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Waits (bounded) until the movie has been told a text.
    bool waitForTranscript(const std::string& movie, const std::string& text,
                           std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            for (const auto& line : transcript(movie))
                if (line == text) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Waits (bounded) until the movie has been told a text that matches the regular expression.
    bool waitForTranscriptMatch(const std::string& movie, const std::string& pattern,
                                std::chrono::seconds timeout) const {
        const std::regex re(pattern);
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            for (const auto& line : transcript(movie))
                if (std::regex_search(line, re)) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Waits (bounded) until the movie has been told `count` texts that begin with `prefix`: a
    // text goes to the movie after the client printed why, so the transcript is waited for too.
    bool waitForTranscriptCount(const std::string& movie, const std::string& prefix, size_t count,
                                std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const auto lines = transcript(movie);
            if (static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                    return l.rfind(prefix, 0) == 0;
                })) >= count)
                return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Waits (bounded) until the client's output holds a text.
    bool waitForOutput(const std::string& text, std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (clientOutput().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // Starts the site's copy of client.exe with the given arguments, on the offscreen platform
    // unless `screen` names another ("QT_QPA_PLATFORM=xcb", "DISPLAY=:70"); its movies write
    // their transcripts, its output goes to "client.out".
    std::unique_ptr<sandbox::ChildProcess> startClient(std::vector<std::string> args = {},
                                                       std::vector<std::string> screen = {
                                                           "QT_QPA_PLATFORM=offscreen"}) const {
        fs::create_directories(dir_ / "transcripts");
        args.insert(args.begin(), site_->clientProgram().string());
        screen.push_back("MOVIE_TRANSCRIPT_DIR=" + (dir_ / "transcripts").string());
        return std::make_unique<sandbox::ChildProcess>(args, site_->clientDir(), screen, dir_ / "client.out");
    }

    fs::path dir_;
    // What clientOutput() has read of the client's output, and the file it read it from.
    mutable std::mutex outputLock_;
    mutable std::string output_;
    mutable struct statx outputFile_ {};
    std::unique_ptr<sandbox::SandboxSite> site_;
};

// The request codes that both game-list servers have received so far.
inline std::multiset<std::string> gameListCodes(sandbox::SandboxSite& site) {
    std::multiset<std::string> codes;
    for (auto* server : {&site.gameListMaster(), &site.gameListBackup()})
        for (const auto& r : server->requests())
            if (r.fields.size() > 2) codes.insert(r.fields[2]);
    return codes;
}

inline bool waitForGameListCodes(sandbox::SandboxSite& site, const std::vector<std::string>& wanted,
                                 std::chrono::seconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        auto codes = gameListCodes(site);
        bool all = true;
        for (const auto& code : wanted) all = all && codes.count(code) > 0;
        if (all) return true;
        std::this_thread::sleep_for(100ms);
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// The first id of the events a test pushes itself. The client shows an event only when its id is
// above the last one shown, and the sandbox cashier's own deposit notice (9102) may come first;
// ids from here lie above any the sandbox gives.
inline constexpr int TEST_EVENT_ID = 900001;

// A server event as the router pushes it: one EVENT argument of the given kind.
inline std::string notifyText(gaming::client::ArgumentCodeEnum kind, const std::string& id,
                              const std::string& text) {
    using namespace gaming::client;
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, FunctionNameEnum::NOTIFY);
    m->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument event(ArgumentNameEnum::EVENT);
    event.setCode1(kind);
    // A value travels only beside a code.
    event.setCode2(ArgumentCodeEnum::DATA);
    event.setValue2(id);
    event.setCode3(ArgumentCodeEnum::DATA);
    event.setValue3(text);
    m->getFunction()->getArgument().push_back(event);
    return XMLParser::marshal(*m);
}

// Waits (bounded) until `done` holds, looking every `every`; true as soon as it does.
template <typename Pred>
bool waitUntil(Pred done, std::chrono::seconds timeout, std::chrono::milliseconds every = 100ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

// Clicks until `done` holds, looking for a few seconds after each click, within the time: for a
// button that answers only once an answer of the site's has come (a tournament's Register button
// once its details have), which no time bounds; a person whose click did nothing clicks again.
// A click that did its work leaves the button disabled or gone, so a second one asks nothing more.
template <typename Click, typename Done>
bool clickUntil(Click click, Done done, std::chrono::seconds timeout = 60s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (!click()) return false;
        if (waitUntil(done, 3s)) return true;
    }
    return done();
}

inline int countOf(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// A file's whole content, byte for byte; empty when it cannot be read.
inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many messages of the function are among those received.
inline int countFunction(const std::vector<testsupport::TestRouter::Received>& received, FunctionNameEnum f) {
    return static_cast<int>(std::count_if(received.begin(), received.end(), [f](const auto& r) {
        return r.message && r.message->getFunctionName() == f;
    }));
}

inline bool hasFunction(const std::vector<testsupport::TestRouter::Received>& received, FunctionNameEnum f) {
    return countFunction(received, f) > 0;
}

// How many logins the site's router has received.
inline int loginsReceived(sandbox::SandboxSite& site) {
    return countFunction(site.router().received(), FunctionNameEnum::LOGIN_USER);
}

// Waits (bounded) until the router has received a message of the function.
inline bool waitForFunction(sandbox::SandboxSite& site, FunctionNameEnum f,
                            std::chrono::seconds timeout = std::chrono::seconds(60)) {
    return site.router().waitFor([f](const auto& r) { return hasFunction(r, f); }, timeout);
}

}  // namespace e2e
