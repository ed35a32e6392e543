#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// The local address this machine uses to reach a peer: what the login tells
// the server as the player's local address. On a machine whose host name
// resolves to a loopback address, the host name says nothing useful; the
// route to the router does.
class LocalAddress {
public:
    LocalAddress() = delete;

    // The local address of a connected socket, numeric; none on failure.
    static std::optional<std::string> ofSocket(int fd);
    // The local address the system would choose for a connection to
    // host:port (the route is looked up; nothing is sent); none when the
    // host cannot be resolved or reached.
    static std::optional<std::string> towards(const std::string& host, int port);
    // The dotted IPv4 address the machine's host name resolves to (a name lookup, which may wait
    // on the resolver); none when it cannot be resolved. What a session records before any
    // connection stands.
    static std::optional<std::string> ofHostName();
};

}  // namespace gaming::client
