#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "gaming/client/flash/FlashTextQueue.h"
#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class FlashHub;
class FlashPanel;
class FlashProcessor;
class FlashSocket;

// The client-to-movie half of a link: writes each text of the panel's queue
// followed by one NUL, as soon as it is queued. While it waits, the queue may
// write a text on the link itself (FlashTextQueue).
class FlashWriter : public ClientThread {
public:
    using TextQueue = FlashTextQueue;

    FlashWriter(FlashHub* parent, const std::shared_ptr<FlashProcessor>& processor,
                std::shared_ptr<FlashSocket> socket, std::shared_ptr<TextQueue> queue,
                const std::shared_ptr<FlashPanel>& panel);

    void shutdown();

protected:
    void run() override;

private:
    // Writes the bytes, then a NUL when `terminate`; blocks until all went out.
    void write(const std::string& bytes, bool terminate);

    std::atomic<bool> connected{true};
    std::shared_ptr<FlashSocket> stream;
    std::weak_ptr<FlashProcessor> processor;
    std::shared_ptr<TextQueue> queue;
    std::weak_ptr<FlashPanel> panel;
};

}  // namespace gaming::client
