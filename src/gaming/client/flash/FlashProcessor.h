#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

class FlashHub;
class FlashReader;
class FlashSocket;
class FlashWriter;

// One movie connection: reads the panel id, then runs a reader (movie to
// client) and a writer (client to movie) until either ends or the panel
// stops the link; then it closes the connection.
class FlashProcessor : public ClientThread {
public:
    FlashProcessor(FlashHub* parent, std::shared_ptr<FlashSocket> socket, FlashLinkLimits limits = {});
    ~FlashProcessor() override;

    // Stops the reader and the writer and shuts the connection; once.
    void closeSocket();
    std::shared_ptr<FlashReader> getReader() const;
    std::shared_ptr<FlashWriter> getWriter() const;
    bool isConnected() const { return connected.load(); }
    // Interrupts the processor; its clean-up then runs on its own thread.
    void shutdown();
    // The panel id the movie sent; 0 until read.
    int64_t getPanelId() const { return panelId.load(); }
    // Connected and its id not read yet.
    bool waitsForId() const { return waitingForId.load() && connected.load(); }

protected:
    void run() override;

private:
    FlashHub* const hub;
    const FlashLinkLimits limits;
    std::atomic<bool> connected{true};
    std::shared_ptr<FlashSocket> socket;
    mutable std::mutex partsLock;
    std::shared_ptr<FlashReader> reader;
    std::shared_ptr<FlashWriter> writer;
    std::atomic<int64_t> panelId{0};
    std::atomic<bool> waitingForId{true};
};

}  // namespace gaming::client
