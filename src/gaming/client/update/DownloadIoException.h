#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A transfer failed on the way: the network, the server's answer, a time-out.
// Transport failures and server errors (5xx, 408, 429) may pass with time and
// are worth another attempt; other answers are not.
class DownloadIoException : public std::runtime_error {
public:
    DownloadIoException(const std::string& message, long httpCode, bool retryable)
        : std::runtime_error(message), httpCode_(httpCode), retryable_(retryable) {}
    // 0 when no answer arrived.
    long httpCode() const { return httpCode_; }
    bool isRetryable() const { return retryable_; }

private:
    long httpCode_;
    bool retryable_;
};

}  // namespace gaming::client
