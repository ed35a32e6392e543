#pragma once
// The floor under the movie links: the same exchange over loopback TCP between plain blocking
// sockets, a peer on a thread of its own answering each text with "echo:" and the text as it
// arrives; nothing polls, each side sleeps in the kernel until its bytes come. Run in the same
// process as the link it is set beside, round by round, so that both meet the same machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace benchfloor {

inline bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Blocking reads until `buffer` holds a whole text (up to its NUL); the text, without it, in `out`.
inline bool readText(int fd, std::string& buffer, std::string* out) {
    char chunk[4096];
    for (size_t nul; (nul = buffer.find('\0')) == std::string::npos;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    const size_t nul = buffer.find('\0');
    if (out) *out = buffer.substr(0, nul);
    buffer.erase(0, nul + 1);
    return true;
}

class LoopbackFloor {
public:
    LoopbackFloor() {
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(server, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(server, 1) != 0 ||
            ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(server);
            return;
        }
        peer_ = std::thread([address] {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // Every text that came in one read is answered in one write, as a buffered socket
                // that writes out when its thread is done with the read does.
                std::string buffer, answers;
                char chunk[65536];
                for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
                    buffer.append(chunk, static_cast<size_t>(n));
                    answers.clear();
                    for (size_t nul; (nul = buffer.find('\0')) != std::string::npos; buffer.erase(0, nul + 1))
                        answers += "echo:" + buffer.substr(0, nul + 1);
                    if (!sendAll(fd, answers.data(), answers.size())) break;
                }
            }
            ::close(fd);
        });
        fd_ = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(server);
        const int one = 1;
        if (fd_ >= 0) ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~LoopbackFloor() {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
            ::close(fd_);
        }
        if (peer_.joinable()) peer_.join();
    }
    LoopbackFloor(const LoopbackFloor&) = delete;
    LoopbackFloor& operator=(const LoopbackFloor&) = delete;

    bool ok() const { return fd_ >= 0; }
    // `inFlight` texts out in one write (as the client's buffered socket sends what it has), then
    // their answers, each checked.
    bool round(const std::string& text, int inFlight) {
        std::string batch;
        for (int k = 0; k < inFlight; ++k) batch += text + '\0';
        if (!sendAll(fd_, batch.data(), batch.size())) return false;
        std::string got;
        for (int k = 0; k < inFlight; ++k)
            if (!readText(fd_, buffer_, &got) || got != "echo:" + text) return false;
        return true;
    }

private:
    int fd_ = -1;
    std::thread peer_;
    std::string buffer_;
};

}  // namespace benchfloor
