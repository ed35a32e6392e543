#include "gaming/client/flash/FlashReader.h"

#include <charconv>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/FlashHub.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashProcessor.h"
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
      inbound(std::make_shared<FlashInbound>(socket, limits)) {
    // The id is read against a deadline; the first text must come in time.
    id = parseId(inbound->readId(std::chrono::steady_clock::now() + limits.idTimeout));
    std::shared_ptr<FlashPanel> found = findPanel(*hub, id);
    if (!found) throw std::runtime_error("no movie panel with id " + std::to_string(id));
    panel = found;
    inbound->setPanel(found, id);
    found->setFlashProcessor(owner);
    found->readWhenIdle(inbound);
    connected = true;
}

void FlashReader::shutdown() {
    connected = false;
    // The stop of the socket that follows must reach this thread, not an idle worker.
    inbound->readerOnly();
    interrupt();
}

void FlashReader::waitForPanel() {
    // A movie that sends faster than its panel handles what it sends waits, with its texts in the
    // socket, rather than in the panel's queue without end.
    inbound->waitForPanel();
}

void FlashReader::run() {
    try {
        // First what came with the panel id, then whatever the socket brings.
        bool readable = false;
        while (connected) {
            try {
                waitForPanel();
                if (!inbound->readerTurn(readable)) {
                    connected = false;
                } else {
                    inbound->waitReadable();
                    readable = true;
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
    // The worker stops watching a link that has ended.
    inbound->readerOnly();
    if (auto p = processor.lock()) p->shutdown();
}

}  // namespace gaming::client
