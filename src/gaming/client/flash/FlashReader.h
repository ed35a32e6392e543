#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class FlashHub;
class FlashPanel;
class FlashProcessor;
class FlashSocket;

// The movie-to-client half of a link. Its constructor, on the processor's
// thread, reads the panel id the movie sends first, finds that panel and
// hands it the processor; its thread then hands every text to the panel.
class FlashReader : public ClientThread {
public:
    // A text longer than the link allows.
    class TextTooLong : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Throws when the id is not a number, no panel has it, it does not come
    // in time, or reading fails.
    FlashReader(FlashHub* parent, const std::shared_ptr<FlashProcessor>& processor,
                std::shared_ptr<FlashSocket> socket, FlashLinkLimits limits = {});

    // The panel id.
    int64_t getId() const { return id; }
    std::shared_ptr<FlashPanel> getPanel() const { return panel.lock(); }
    // The next text without its terminator; an empty text for a lone
    // terminator; none at end of stream (a partial text is dropped).
    std::optional<std::string> readMessage();
    void shutdown();

    // The panel an id names, by the fixed ids and the window registry.
    static std::shared_ptr<FlashPanel> findPanel(FlashHub& hub, int64_t id);

protected:
    void run() override;

private:
    bool fill(std::optional<std::chrono::steady_clock::time_point> deadline);
    // readMessage into `text`, reusing its storage; false at end of stream.
    bool readInto(std::string& text);

    std::atomic<bool> connected{false};
    int64_t id = 0;
    FlashHub* const hub;
    std::shared_ptr<FlashSocket> socket;
    std::weak_ptr<FlashProcessor> processor;
    std::weak_ptr<FlashPanel> panel;
    const FlashLinkLimits limits;
    std::vector<char> buffer;
    size_t pos = 0;
    size_t len = 0;
};

}  // namespace gaming::client
