#pragma once

#include <atomic>
#include <string>

namespace gaming::client {

// One connected loopback socket shared by a link's processor, reader and
// writer. shutdownBoth() wakes every thread blocked on it; the descriptor is
// closed only when the last holder lets go, so no thread ever reads from a
// descriptor number that was closed and reused meanwhile.
class FlashSocket {
public:
    explicit FlashSocket(int fd) : fd_(fd) {}
    ~FlashSocket();
    FlashSocket(const FlashSocket&) = delete;
    FlashSocket& operator=(const FlashSocket&) = delete;

    int getFd() const { return fd_; }
    void shutdownBoth();
    bool isShutdown() const { return shut_.load(); }

    // The user id owning the peer socket of a loopback connection, or -1 when
    // it cannot be found. (Credentials passing does not exist for TCP, so the
    // owner is read from the kernel's socket table.)
    static long peerUid(int fd);

private:
    const int fd_;
    std::atomic<bool> shut_{false};
};

}  // namespace gaming::client
