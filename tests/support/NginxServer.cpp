/*
 * Runs an nginx process for a test on loopback ports picked at run time, with configuration, logs
 * and certificate in a fresh temporary folder. Construction makes the folder, optionally the
 * certificate, and then tries to start the server. An attempt counts as started only once the
 * spawned process itself is seen holding the listening sockets. What clients sent is read back
 * later from the log files in that folder, so the folder has to outlive the process and is removed
 * last.
 */
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/Process.h"
#include "support/Spawn.h"

namespace testsupport {

namespace {

// Binding to port 0 lets the kernel choose an unused port, which getsockname then reads back. The
// socket is closed before returning, so the number is only a candidate and a caller must cope with
// finding it taken.
int freePort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Whether the process holds the socket that listens on 127.0.0.1:`port`. A port found free may be
// taken by another program before nginx binds it (suites running side by side on one machine):
// that program then answers on it while nginx gives up, and the client under test would talk to
// it.
bool listensOn(pid_t pid, int port) {
    char local[32];
    std::snprintf(local, sizeof local, "0100007F:%04X", static_cast<unsigned>(port));
    std::set<std::string> inodes;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> address >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
            inode;
        // State 0A is a listening socket. The inode is put in the form that the links under
        // /proc/<pid>/fd show, so inode 12345 becomes socket:[12345] and can be compared as text
        // below.
        if (address == local && state == "0A") inodes.insert("socket:[" + inode + "]");
    }
    if (inodes.empty()) return false;
    std::error_code ec;
    // With the error code, a process that has already gone gives an empty listing here and so the
    // answer false, not an exception.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code unreadable;
        const auto target = std::filesystem::read_symlink(fd.path(), unreadable);
        if (!unreadable && inodes.count(target.string())) return true;
    }
    return false;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // Stepping over the inserted text keeps a replacement that contains the searched text from
    // being expanded again. The searched text must not be empty, since it would match at every
    // position.
    for (size_t i = 0; (i = s.find(from, i)) != std::string::npos; i += to.size())
        s.replace(i, from.size(), to);
}

}  // namespace

// Does not throw when nginx fails to start: after five failed attempts pid_ is still -1 and
// isRunning() tells the caller.
NginxServer::NginxServer(const std::filesystem::path& root, bool https) : root_(root), https_(https) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/nginx-test-XXXXXX";
    prefix_ = ::mkdtemp(pattern);
    if (https_) {
        const std::string key = (prefix_ / "server.key").string();
        const std::string crt = (prefix_ / "server.crt").string();
        std::vector<std::string> args = {"/usr/bin/openssl",
                                         "req",
                                         "-x509",
                                         "-newkey",
                                         "rsa:2048",
                                         "-nodes",
                                         "-keyout",
                                         key,
                                         "-out",
                                         crt,
                                         "-days",
                                         "2",
                                         "-subj",
                                         "/CN=127.0.0.1",
                                         "-addext",
                                         "subjectAltName=IP:127.0.0.1"};
        runProcess(args, "", 120);
    }
    // All the work is in the condition: each failed attempt is followed by another with newly
    // chosen ports.
    for (int attempt = 0; attempt < 5 && !startOnce(); ++attempt) {
    }
}

NginxServer::~NginxServer() {
    // nginx must be gone before its folder is removed, or it could still be writing there.
    stop();
    std::error_code ec;
    std::filesystem::remove_all(prefix_, ec);
}

// Makes one attempt: picks ports, fills in the configuration, spawns nginx and waits up to 30
// seconds for it to listen. pid_ is set only on success; on failure the child has been reaped.
bool NginxServer::startOnce() {
    port_ = freePort();
    tlsPort_ = freePort();
    std::ifstream in(std::string(GC_SOURCE_DIR) + "/tests/support/NginxUpdateServer.conf");
    std::stringstream text;
    text << in.rdbuf();
    std::string conf = text.str();
    replaceAll(conf, "@PREFIX@", prefix_.string());
    replaceAll(conf, "@ROOT@", root_.string());
    replaceAll(conf, "@PORT@", std::to_string(port_));
    replaceAll(conf, "@TLSPORT@", std::to_string(tlsPort_));
    // Lines marked with "#tls " are comments to nginx until the marker is removed, which turns
    // them on for https.
    if (https_) replaceAll(conf, "#tls ", "");
    const std::string confPath = (prefix_ / "nginx.conf").string();
    // The temporary stream closes at the end of this statement, so the file is complete before
    // nginx is spawned.
    std::ofstream(confPath) << conf;

    std::vector<std::string> args = {
        "/usr/sbin/nginx", "-p", prefix_.string(), "-e", (prefix_ / "error.log").string(), "-c", confPath};
    SpawnRequest request;
    request.argv = args;
    request.env = environmentWith({});
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    request.output = quiet;
    const pid_t pid = spawnOwned(request);
    if (quiet >= 0) ::close(quiet);
    if (pid < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        // The sockets must belong to this very pid, so another program answering on the port does
        // not pass for nginx.
        if (listensOn(pid, port_) && (!https_ || listensOn(pid, tlsPort_))) {
            pid_ = pid;
            return true;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;  // e.g. the port was taken meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

// Asks nginx to end, and kills it if it is still there after 20 seconds. Resetting pid_ makes a
// second call do nothing.
void NginxServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string NginxServer::httpsUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(tlsPort_) + path;
}

// Takes the second word after the first quote of each log line: from "GET /files/a HTTP/1.1" in
// quotes it keeps /files/a. Lines without a quote are skipped, and a log that cannot be opened
// gives an empty list.
std::vector<std::string> NginxServer::requests() const {
    std::vector<std::string> paths;
    std::ifstream in(prefix_ / "access.log");
    for (std::string line; std::getline(in, line);) {
        size_t q = line.find('"');
        if (q == std::string::npos) continue;
        std::istringstream req(line.substr(q + 1));
        std::string method, path;
        req >> method >> path;
        paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> NginxServer::bodies() const {
    std::vector<std::string> lines;
    std::ifstream in(prefix_ / "bodies.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int NginxServer::closedPort() {
    // Bound and never listening, the socket refuses every connection, and no program beside the
    // test can take its port; it stays open until the test ends.
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // If the port cannot be reserved, the fallback is one that was merely free when asked for.
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return freePort();
    return ntohs(a.sin_port);
}

}  // namespace testsupport
