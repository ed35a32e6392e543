/*
 * Finds this machine's own numeric address in three ways: from a connected socket, from the route
 * to a given peer, or from the machine's host name. The route lookup opens a throwaway socket and
 * lets the socket reader name the address the system picked. Nothing is kept between calls, and a
 * failed system call ends as an empty optional.
 */
#include "gaming/client/authentication/LocalAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace gaming::client {

std::optional<std::string> LocalAddress::ofSocket(int fd) {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (local.ss_family == AF_INET) {
        address = &reinterpret_cast<const sockaddr_in*>(&local)->sin_addr;
    } else if (local.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&local);
        // An IPv4 peer reached over an IPv6 socket: the dotted form.
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr)) {
            in_addr v4;
            // The last four of the 16 bytes hold the IPv4 address, already in the network order
            // inet_ntop expects.
            std::memcpy(&v4, in6->sin6_addr.s6_addr + 12, sizeof v4);
            if (!::inet_ntop(AF_INET, &v4, text, sizeof text)) return std::nullopt;
            return std::string(text);
        }
        address = &in6->sin6_addr;
    } else {
        return std::nullopt;
    }
    if (!::inet_ntop(local.ss_family, address, text, sizeof text)) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> LocalAddress::ofHostName() {
    char host[256] = {};
    // One byte less than the buffer is offered, so the zeroed last byte still ends a name of 255
    // characters.
    if (::gethostname(host, sizeof host - 1) != 0) return std::nullopt;
    addrinfo hints{};
    // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // The outcome is kept in a flag so that the list is freed on both ways out.
    const bool ok = ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    ::freeaddrinfo(found);
    if (!ok) return std::nullopt;
    return std::string(text);
}

std::optional<std::string> LocalAddress::towards(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return std::nullopt;
    std::optional<std::string> result;
    // Candidates are tried in the resolver's order until one yields an address; a family without a
    // usable socket is passed over.
    for (addrinfo* a = found; a && !result; a = a->ai_next) {
        // Connecting a datagram socket only picks the route and the source address.
        int fd = ::socket(a->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) result = ofSocket(fd);
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return result;
}

}  // namespace gaming::client
