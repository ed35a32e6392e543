#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "gaming/client/flash/FlashInbound.h"
#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class FlashHub;
class FlashPanel;
class FlashProcessor;
class FlashSocket;

// The movie-to-client half of a link. Its constructor, on the processor's
// thread, reads the panel id the movie sends first, finds that panel and
// hands it the processor; from then on every text goes to the panel, read by
// this thread or, while the panel's worker has nothing to run, by that
// worker (FlashInbound).
class FlashReader : public ClientThread {
public:
    // A text longer than the link allows.
    using TextTooLong = FlashInbound::TextTooLong;

    // Throws when the id is not a number, no panel has it, it does not come
    // in time, or reading fails.
    FlashReader(FlashHub* parent, const std::shared_ptr<FlashProcessor>& processor,
                std::shared_ptr<FlashSocket> socket, FlashLinkLimits limits = {});

    // The panel id.
    int64_t getId() const { return id; }
    std::shared_ptr<FlashPanel> getPanel() const { return panel.lock(); }
    void shutdown();

    // The panel an id names, by the fixed ids and the window registry.
    static std::shared_ptr<FlashPanel> findPanel(FlashHub& hub, int64_t id);

protected:
    void run() override;

private:
    // Waits while the panel has more of the movie's texts to handle than the link allows.
    void waitForPanel();

    std::atomic<bool> connected{false};
    int64_t id = 0;
    FlashHub* const hub;
    std::shared_ptr<FlashSocket> socket;
    std::weak_ptr<FlashProcessor> processor;
    std::weak_ptr<FlashPanel> panel;
    const FlashLinkLimits limits;
    const std::shared_ptr<FlashInbound> inbound;
};

}  // namespace gaming::client
