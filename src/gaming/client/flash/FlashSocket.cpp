/*
 * Closes a link's descriptor when its object goes, shuts the connection down once in both
 * directions, and finds the user who owns the other end of a loopback TCP connection. That lookup
 * asks the socket-diagnostics interface first and scans the kernel's text table when this yields
 * nothing. Both search from the peer's side, with our address as the remote one, and an owner not
 * found comes out as -1.
 */
#include "gaming/client/flash/FlashSocket.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace gaming::client {

FlashSocket::~FlashSocket() {
    if (fd_ >= 0) ::close(fd_);
}

void FlashSocket::shutdownBoth() {
    // The exchange lets only the first caller reach the system call. The descriptor stays open
    // here, so its number cannot be reused while another thread still blocks on it.
    if (!shut_.exchange(true) && fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

namespace {

// Exact lookup of the peer's socket through the socket-diagnostics netlink
// interface: the peer's socket has the peer's address as source and ours as
// destination.
long uidBySockDiag(const sockaddr_in& local, const sockaddr_in& peer) {
    int nl = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (nl < 0) return -1;
    struct {
        nlmsghdr nlh;
        inet_diag_req_v2 req;
    } msg;
    std::memset(&msg, 0, sizeof msg);
    msg.nlh.nlmsg_len = sizeof msg;
    msg.nlh.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    msg.nlh.nlmsg_flags = NLM_F_REQUEST;
    msg.req.sdiag_family = AF_INET;
    msg.req.sdiag_protocol = IPPROTO_TCP;
    msg.req.idiag_states = ~0u;
    msg.req.id.idiag_sport = peer.sin_port;
    msg.req.id.idiag_dport = local.sin_port;
    msg.req.id.idiag_src[0] = peer.sin_addr.s_addr;
    msg.req.id.idiag_dst[0] = local.sin_addr.s_addr;
    msg.req.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    msg.req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    long uid = -1;
    if (::sendto(nl, &msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof msg)) {
        alignas(nlmsghdr) char buf[8192];
        timeval tv{2, 0};
        ::setsockopt(nl, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssize_t n = ::recv(nl, buf, sizeof buf, 0);
        // The n > 0 test comes first: a timed-out recv gives -1, which the cast to unsigned would
        // turn into a huge length.
        for (auto* h = reinterpret_cast<nlmsghdr*>(buf); n > 0 && NLMSG_OK(h, static_cast<unsigned>(n));
             h = NLMSG_NEXT(h, n)) {
            // A refusal arrives as an error message, which has another type; uid then stays -1 and
            // the caller turns to the text table.
            if (h->nlmsg_type != SOCK_DIAG_BY_FAMILY) break;
            auto* d = static_cast<inet_diag_msg*>(NLMSG_DATA(h));
            if (d->id.idiag_sport == peer.sin_port && d->id.idiag_dport == local.sin_port) {
                uid = static_cast<long>(d->idiag_uid);
                break;
            }
        }
    }
    ::close(nl);
    return uid;
}

// The same from the kernel's text table, where addresses and ports are hex.
long uidByProcTable(const sockaddr_in& local, const sockaddr_in& peer) {
    std::ifstream in("/proc/net/tcp");
    if (!in) return -1;
    char want[64];
    std::snprintf(want, sizeof want, "%08X:%04X %08X:%04X", peer.sin_addr.s_addr, ntohs(peer.sin_port),
                  local.sin_addr.s_addr, ntohs(local.sin_port));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string sl, localAddr, remAddr, st, queues, timer, retr, uid;
        // The queue pair and the timer pair are each joined by a colon without a space, so each
        // reads as one field and the uid is the eighth.
        fields >> sl >> localAddr >> remAddr >> st >> queues >> timer >> retr >> uid;
        if (localAddr + " " + remAddr == want) return std::stol(uid);
    }
    return -1;
}

}  // namespace

long FlashSocket::peerUid(int fd) {
    sockaddr_in local{}, peer{};
    socklen_t len = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) != 0 || local.sin_family != AF_INET) {
        return -1;
    }
    len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) != 0 || peer.sin_family != AF_INET) {
        return -1;
    }
    long uid = uidBySockDiag(local, peer);
    if (uid < 0) uid = uidByProcTable(local, peer);
    return uid;
}

}  // namespace gaming::client
