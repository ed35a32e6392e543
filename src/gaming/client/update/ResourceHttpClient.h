#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <utility>

namespace gaming::client {

// HTTP GET for the update: connect and low-speed time-outs, a few redirects
// but never from https down to http, and only 2xx answers deliver a body.
class ResourceHttpClient {
public:
    struct Options {
        long connectTimeoutMs = 15000;
        // Slower than lowSpeedBytes per second for lowSpeedTimeSec fails.
        long lowSpeedBytes = 1;
        long lowSpeedTimeSec = 30;
        long maxRedirects = 5;
        // Certificate authorities to trust instead of the system's, if set;
        // otherwise those of the setting UpdateUtils::CA_FILE_SETTING, if set.
        std::string caFile;
        // Why the transfer may not go on to the address a redirect names; empty when it may. Asked
        // for every hop, after the rule that https never leads down to http; unset, every such
        // redirect is followed. A refused hop ends the transfer (not worth retrying) before
        // anything is sent there.
        std::function<std::string(const std::string& url)> redirectRefusal;
    };
    using Sink = std::function<void(std::span<const uint8_t>)>;
    // Sees the answer's content type (none when it has none) once, before
    // the first byte of the body reaches the sink; may throw to refuse it.
    using HeaderCheck = std::function<void(const std::optional<std::string>& contentType)>;

    ResourceHttpClient() = default;
    explicit ResourceHttpClient(Options options) : options_(std::move(options)) {}

    // Streams the body to the sink. Throws DownloadIoException for transport
    // failures and non-2xx answers (and, with exactly200, any answer but 200);
    // an exception from the sink ends the transfer and passes through. A stop
    // request ends the transfer with InterruptedException.
    void get(const std::string& url, const Sink& sink, bool exactly200 = false, std::stop_token stop = {},
             const HeaderCheck& headerCheck = {}) const;

    // A body to send, and its content type (printable characters only).
    struct Post {
        std::string body;
        std::string contentType;
    };
    // As get, sending the body with POST. A redirect of 301, 302 or 303 goes on with GET and no
    // body, as a browser's would; one of 307 or 308 sends the body again to its address. Throws
    // std::invalid_argument for a content type that could not be a header's value.
    void post(const std::string& url, const Post& post, const Sink& sink, bool exactly200 = false,
              std::stop_token stop = {}, const HeaderCheck& headerCheck = {}) const;

    const Options& options() const { return options_; }

private:
    void transfer(const std::string& url, const Post* post, const Sink& sink, bool exactly200,
                  std::stop_token stop, const HeaderCheck& headerCheck) const;

    Options options_;
};

}  // namespace gaming::client
