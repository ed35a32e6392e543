/*
 * Opens one loopback connection and cuts the incoming byte stream at each NUL into texts, on a
 * reader thread that connect() starts. The texts and the closed flag are shared under one mutex,
 * and the waiting methods sleep on a condition variable that the reader signals. The reader calls
 * the text callback without that mutex, so the callback has to be set before connect().
 */
#include "support/MovieLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

namespace testsupport {

MovieLink::~MovieLink() {
    // The shutdown wakes the reader from its blocking recv; without it the join could wait
    // forever. The descriptor is released only once no thread uses it.
    close();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

bool MovieLink::connect(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Call connect() once per object: assigning over a thread that is still joinable ends the
    // program.
    thread_ = std::thread([this] { readLoop(); });
    return true;
}

bool MovieLink::sendRaw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool MovieLink::send(const std::string& text) {
    // The NUL is built by count because a "\0" literal would append nothing.
    return sendRaw(text + std::string(1, '\0'));
}

void MovieLink::close() {
    // Only shuts the connection down and keeps fd_, as the reader may still be using it. The
    // reader's loop then ends too, so the link counts as closed afterwards.
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void MovieLink::readLoop() {
    // Kept across reads, since a text may arrive in pieces: "ab\0c" and then "d\0" give "ab" and
    // "cd". An unfinished text is dropped when the connection ends.
    std::string text;
    char buf[65536];
    while (true) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] != '\0') {
                text.push_back(buf[i]);
                continue;
            }
            // The movie takes the text in before anyone sees it arrive: a test that acknowledges a text
            // it saw arrive must find it already counted as received.
            if (onText_) onText_(text);
            {
                std::lock_guard<std::mutex> g(lock_);
                texts_.push_back(text);
            }
            changed_.notify_all();
            text.clear();
        }
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        peerClosed_ = true;
    }
    changed_.notify_all();
}

std::vector<std::string> MovieLink::received() const {
    std::lock_guard<std::mutex> g(lock_);
    return texts_;
}

std::optional<std::string> MovieLink::waitForText(const std::string& pattern,
                                                  std::chrono::milliseconds timeout, size_t from,
                                                  size_t* at) const {
    std::regex re(pattern);
    std::unique_lock<std::mutex> g(lock_);
    std::optional<std::string> found;
    // Each wake-up searches again from the same index, so the earliest match wins. On a time-out
    // the result is empty and *at is untouched. To find the next match, pass the returned index
    // plus one.
    changed_.wait_for(g, timeout, [&] {
        for (size_t i = from; i < texts_.size(); ++i) {
            if (std::regex_search(texts_[i], re)) {
                found = texts_[i];
                if (at) *at = i;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool MovieLink::waitForClosed(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, timeout, [&] { return peerClosed_; });
}

bool MovieLink::isClosedByPeer() const {
    std::lock_guard<std::mutex> g(lock_);
    return peerClosed_;
}

bool MovieLink::waitForCount(size_t n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, timeout, [&] { return texts_.size() >= n; });
}

}  // namespace testsupport
