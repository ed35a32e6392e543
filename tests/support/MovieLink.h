#pragma once
// One loopback connection as a movie opens it: connects to the client's
// movie listener, sends NUL-terminated texts and collects the client's texts
// on a thread of its own.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class MovieLink {
public:
    MovieLink() = default;
    ~MovieLink();
    MovieLink(const MovieLink&) = delete;
    MovieLink& operator=(const MovieLink&) = delete;

    // Connects to 127.0.0.1:port; false when the connection fails.
    bool connect(int port);
    // Called on the link's thread for every text from the client.
    void setOnText(std::function<void(const std::string&)> f) { onText_ = std::move(f); }

    // A text followed by its NUL.
    bool send(const std::string& text);
    // Bytes as they are.
    bool sendRaw(const std::string& bytes);
    // Closes our side.
    void close();

    std::vector<std::string> received() const;
    // The first text from index `from` on that matches the pattern
    // (std::regex search), waiting up to the time-out; its index in *at.
    std::optional<std::string> waitForText(const std::string& pattern, std::chrono::milliseconds timeout,
                                           size_t from = 0, size_t* at = nullptr) const;
    // Waits until the client has closed the connection.
    bool waitForClosed(std::chrono::milliseconds timeout) const;
    bool isClosedByPeer() const;
    // Waits until at least n texts have arrived.
    bool waitForCount(size_t n, std::chrono::milliseconds timeout) const;

private:
    void readLoop();

    int fd_ = -1;
    std::function<void(const std::string&)> onText_;
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> texts_;
    bool peerClosed_ = false;
    std::thread thread_;
};

}  // namespace testsupport
