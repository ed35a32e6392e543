// A movie-side peer run as another user by the link tests: connects to the
// movie listener, sends a panel id and reports what the client did.
// Exit codes: 0 the client closed without a word, 2 no connection, 3 the
// client sent something, 4 the client left the connection open (for the
// milliseconds of the optional third argument, else ten seconds).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 2;
    std::string id = std::string(argv[2]) + std::string(1, '\0');
    ::send(fd, id.data(), id.size(), MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    int waitMs = argc > 3 ? std::atoi(argv[3]) : 10000;
    if (::poll(&p, 1, waitMs) <= 0) return 4;
    char c;
    ssize_t n = ::recv(fd, &c, 1, 0);
    return n > 0 ? 3 : 0;
}
