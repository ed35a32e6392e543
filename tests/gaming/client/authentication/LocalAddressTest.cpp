/*
 * Checks the two ways a local address is found: from the name of a peer and from a connected
 * socket. Hosts come from a table in which an empty list of acceptable answers means that no
 * address may come back. The socket test makes its own loopback listener and looks at the client
 * end before and after it is closed.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "gaming/client/authentication/LocalAddress.h"

using gaming::client::LocalAddress;

namespace {

TEST(LocalAddressTest, RouteTowardsAPeerGivesTheAddressAConnectionWouldUse) {
    struct Case {
        std::string host;
        std::vector<std::string> acceptable;  // empty: none expected
    };
    const Case cases[] = {
        {"127.0.0.1", {"127.0.0.1"}},
        {"localhost", {"127.0.0.1", "::1"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto got = LocalAddress::towards(c.host, 4000);
        if (c.acceptable.empty()) {
            EXPECT_FALSE(got) << c.host;
            continue;
        }
        ASSERT_TRUE(got) << c.host;
        EXPECT_NE(std::find(c.acceptable.begin(), c.acceptable.end(), *got), c.acceptable.end()) << *got;
    }
}

TEST(LocalAddressTest, ConnectedSocketGivesItsOwnAddressAndAClosedOneNone) {
    int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(server, 1), 0);
    // The port was left zero, so bind chose a free one; getsockname writes it back into the
    // structure that connect then uses.
    socklen_t size = sizeof a;
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&a), &size), 0);
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(LocalAddress::ofSocket(client), "127.0.0.1");
    ::close(client);
    ::close(server);
    EXPECT_EQ(LocalAddress::ofSocket(client), std::nullopt);
}

}  // namespace
