#include "gaming/client/flash/FlashReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <iostream>
#include <system_error>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashProcessor.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

namespace {
int64_t parseId(const std::string& text) {
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // A leading plus sign is accepted as a decimal integer allows it.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) {
        throw std::invalid_argument("panel id is not a number: \"" + text.substr(0, 64) + "\"");
    }
    return value;
}
}  // namespace

std::shared_ptr<FlashPanel> FlashReader::findPanel(FlashHub& hub, int64_t id) {
    switch (id) {
        case FlashConstants::LOBBY_ID:
            return hub.getLobbyFlashPanel();
        case FlashConstants::CASHIER_ID:
            return hub.getCashierFlashPanel();
        case FlashConstants::LOGIN_ID:
            return hub.getLoginFlashPanel();
        case FlashConstants::HAND_HISTORY_ID:
            return hub.findFlashPanel(FlashConstants::HAND_HISTORY_ID);
        case FlashConstants::NOTIFICATION_ID:
            return hub.findFlashPanel(FlashConstants::NOTIFICATION_ID);
        default:
            break;
    }
    if (id <= FlashConstants::EXTENSION_BAR_ID) {
        return hub.getExtensionBarFlashPanel(FlashConstants::EXTENSION_BAR_ID - id);
    }
    return hub.findFlashPanel(id);
}

FlashReader::FlashReader(FlashHub* parent, const std::shared_ptr<FlashProcessor>& owner,
                         std::shared_ptr<FlashSocket> s, FlashLinkLimits lim)
    : ClientThread("FlashReader", nullptr),
      hub(parent),
      socket(std::move(s)),
      processor(owner),
      limits(lim),
      buffer(64 * 1024) {
    auto deadline = std::chrono::steady_clock::now() + limits.idTimeout;
    // The id is read against a deadline; the first text must come in time.
    std::string text;
    bool done = false;
    while (!done) {
        if (pos == len && !fill(deadline)) throw std::runtime_error("connection closed before the panel id");
        while (pos < len) {
            char c = buffer[pos++];
            if (c == '\0') {
                done = true;
                break;
            }
            text.push_back(c);
            if (text.size() > 64) throw std::invalid_argument("panel id is not a number");
        }
    }
    id = parseId(text);
    std::shared_ptr<FlashPanel> found = findPanel(*hub, id);
    if (!found) throw std::runtime_error("no movie panel with id " + std::to_string(id));
    panel = found;
    found->setFlashProcessor(owner);
    connected = true;
}

bool FlashReader::fill(std::optional<std::chrono::steady_clock::time_point> deadline) {
    const int fd = socket->getFd();
    while (true) {
        if (deadline) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) throw std::runtime_error("no panel id in time");
            if (ThreadInterrupt::isInterrupted())
                throw std::runtime_error("link stopped while reading the id");
            pollfd p{fd, POLLIN, 0};
            int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
            if (r == 0 || (r < 0 && errno == EINTR)) continue;
            if (r < 0) throw std::system_error(errno, std::generic_category(), "poll");
        }
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            pos = 0;
            len = static_cast<size_t>(n);
            return true;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        // A connection shut down by our side reads as the end of the stream.
        if (socket->isShutdown()) return false;
        throw std::system_error(errno, std::generic_category(), "read");
    }
}

std::optional<std::string> FlashReader::readMessage() {
    std::string text;
    if (!readInto(text)) return std::nullopt;
    return text;
}

bool FlashReader::readInto(std::string& text) {
    text.clear();
    // Bytes EF BF BF (U+FFFF) end a text as a NUL does.
    int ffffMatch = 0;
    auto tooLong = [&] {
        return TextTooLong("movie text longer than " + std::to_string(limits.maxTextBytes) + " bytes");
    };
    while (true) {
        if (pos == len && !fill(std::nullopt)) return false;
        while (pos < len) {
            if (ffffMatch == 0) {
                // Plain bytes up to the next NUL or EF are taken together.
                const char* from = buffer.data() + pos;
                const char* end = buffer.data() + len;
                const char* stop = from;
                while (stop != end && *stop != '\0' && static_cast<unsigned char>(*stop) != 0xEF) ++stop;
                const size_t plain = static_cast<size_t>(stop - from);
                if (plain > 0) {
                    if (text.size() + plain > limits.maxTextBytes) throw tooLong();
                    text.append(from, plain);
                    pos += plain;
                    if (pos == len) break;
                }
            }
            const unsigned char c = static_cast<unsigned char>(buffer[pos++]);
            if (c == 0) return true;
            if (c == 0xEF) {
                ffffMatch = 1;
            } else if (c == 0xBF && ffffMatch > 0) {
                if (++ffffMatch == 3) {
                    text.resize(text.size() - 2);
                    return true;
                }
            } else {
                ffffMatch = 0;
            }
            text.push_back(static_cast<char>(c));
            if (text.size() > limits.maxTextBytes) throw tooLong();
        }
    }
}

void FlashReader::shutdown() {
    connected = false;
    interrupt();
}

void FlashReader::run() {
    // One text at a time, read into the same storage: the panel copies what it keeps.
    std::string text;
    const std::string command = "update";
    try {
        while (connected) {
            try {
                if (!readInto(text)) {
                    connected = false;
                } else if (text.empty()) {
                    if (LogMgr::getShowMessages()) std::cout << "Empty message read from " << id << std::endl;
                } else if (auto p = panel.lock()) {
                    p->onSocketCommand(command, text);
                    // A rare long text does not keep its storage for the short ones after it.
                    if (text.capacity() > 64 * 1024) std::string().swap(text);
                } else {
                    connected = false;
                }
            } catch (const TextTooLong& e) {
                // A text that long is no movie's: drop the link, keep the panel.
                if (connected) LogMgr::writeToLog("FlashReader closing the link of " + std::to_string(id), e);
                connected = false;
            } catch (const std::exception& e) {
                if (!connected) break;
                LogMgr::writeToLog("Error occurred in FlashReader reading message", e);
                if (auto p = panel.lock()) p->onSocketBroken();
                connected = false;
            }
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred in FlashReader", e);
    }
    if (auto p = processor.lock()) p->shutdown();
}

}  // namespace gaming::client
