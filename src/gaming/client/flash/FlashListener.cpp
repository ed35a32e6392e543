#include "gaming/client/flash/FlashListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "gaming/client/flash/FlashProcessor.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"

namespace gaming::client {

FlashListener::FlashListener(FlashHub* parent, FlashLinkLimits lim)
    : ClientThread("FlashListener", nullptr), hub(parent), limits(lim) {
    connected = false;
    try {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::system_error(errno, std::generic_category(), "socket");
        serverSocket = fd;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = 0;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            throw std::system_error(errno, std::generic_category(), "bind");
        }
        if (::listen(fd, SOMAXCONN) != 0) throw std::system_error(errno, std::generic_category(), "listen");
        socklen_t len = sizeof addr;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::system_error(errno, std::generic_category(), "getsockname");
        }
        port = ntohs(addr.sin_port);
        connected = true;
        // Movies that play inside the client reach the listener through this port.
        movie::movieLinkPort() = port.load();
    } catch (const std::exception& e) {
        LogMgr::writeToLog("FlashListener unable to load", e);
        port = 0;
        try {
            closeSocket();
        } catch (...) {
        }
    }
}

FlashListener::~FlashListener() {
    try {
        closeSocket();
    } catch (...) {
    }
}

void FlashListener::shutdown() {
    connected = false;
    interrupt();
}

void FlashListener::closeSocket() {
    std::lock_guard<std::mutex> g(socketLock);
    if (serverSocket >= 0) {
        if (::close(serverSocket) != 0) {
            serverSocket = -1;
            throw std::system_error(errno, std::generic_category(), "close");
        }
        serverSocket = -1;
    }
}

void FlashListener::boundWaitingForId(Waiting& waitingForId, size_t bound) {
    std::erase_if(waitingForId, [](const std::weak_ptr<FlashProcessor>& w) {
        auto p = w.lock();
        return !p || !p->waitsForId();
    });
    if (waitingForId.size() < bound) {
        crowdLogged = false;
        return;
    }
    // Many connections that say nothing: not the client's movies, which send their id at once. One
    // line for the crowd, not one for each.
    if (!crowdLogged) {
        crowdLogged = true;
        LogMgr::writeToLog("FlashListener has " + std::to_string(waitingForId.size()) +
                           " connections waiting for their id; closing the oldest as more come");
    }
    while (waitingForId.size() >= bound) {
        if (auto oldest = waitingForId.front().lock()) {
            oldest->closeSocket();
            // Its read ends as soon as its socket is shut. Waiting for its thread to end keeps the
            // crowd's threads to the bound however busy the machine is, where accepting on would let
            // the ending threads pile up.
            if (!oldest->join(std::chrono::seconds(5)))
                LogMgr::writeToLog("FlashListener: a closed connection's thread has not ended in 5 s");
        }
        waitingForId.pop_front();
    }
}

void FlashListener::run() {
    LogMgr::writeToLog("FlashListener started");
    int fd;
    {
        std::lock_guard<std::mutex> g(socketLock);
        fd = serverSocket;
    }
    const long ownUid = static_cast<long>(::geteuid());
    // The loop wakes a few times a second so that shutdown() ends it without
    // closing the socket under a thread that waits on it.
    while (connected && fd >= 0 && !isInterrupted()) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 200);
        if (r <= 0) continue;
        int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) continue;
            if (connected) {
                LogMgr::writeToLog("FlashListener unable to handle accept",
                                   std::system_error(errno, std::generic_category(), "accept"));
                continue;
            }
            break;
        }
        auto socket = std::make_shared<FlashSocket>(client);
        // Texts are small and each waits for its answer: send them at once.
        int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        long uid = FlashSocket::peerUid(client);
        if (uid != ownUid) {
            ++refused;
            LogMgr::writeToLog("FlashListener refused a connection from another user (uid " +
                               std::to_string(uid) + ")");
            socket->shutdownBoth();
            continue;
        }
        try {
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            const bool own = ::getpeername(client, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
                             peer.sin_family == AF_INET && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
                             movie::OwnLinks::instance().contains(ntohs(peer.sin_port));
            Waiting& waiting = own ? ownWaitingForId : waitingForId;
            boundWaitingForId(waiting, own ? limits.maxOwnWaitingForId : limits.maxWaitingForId);
            FlashLinkLimits linkLimits = limits;
            if (own) linkLimits.idTimeout = limits.ownIdTimeout;
            auto processor = std::make_shared<FlashProcessor>(hub, socket, linkLimits);
            waiting.push_back(processor);
            processor->start();
        } catch (const std::exception& e) {
            if (!connected) break;
            LogMgr::writeToLog("FlashListener unable to handle accept", e);
        }
    }
    try {
        closeSocket();
    } catch (...) {
    }
    LogMgr::writeToLog("FlashListener exiting!");
}

}  // namespace gaming::client
