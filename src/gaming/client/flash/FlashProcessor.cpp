#include "gaming/client/flash/FlashProcessor.h"

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashReader.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/flash/FlashWriter.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

FlashProcessor::FlashProcessor(FlashHub* parent, std::shared_ptr<FlashSocket> s, FlashLinkLimits lim)
    : ClientThread("FlashProcessor", nullptr), hub(parent), limits(lim), socket(std::move(s)) {}

FlashProcessor::~FlashProcessor() = default;

std::shared_ptr<FlashReader> FlashProcessor::getReader() const {
    std::lock_guard<std::mutex> g(partsLock);
    return reader;
}

std::shared_ptr<FlashWriter> FlashProcessor::getWriter() const {
    std::lock_guard<std::mutex> g(partsLock);
    return writer;
}

void FlashProcessor::shutdown() {
    interrupt();
}

void FlashProcessor::closeSocket() {
    if (!connected.exchange(false)) return;
    std::shared_ptr<FlashReader> r;
    std::shared_ptr<FlashWriter> w;
    {
        std::lock_guard<std::mutex> g(partsLock);
        r = reader;
        w = writer;
    }
    try {
        if (r) r->shutdown();
    } catch (...) {
    }
    try {
        if (w) w->shutdown();
    } catch (...) {
    }
    try {
        socket->shutdownBoth();
    } catch (...) {
    }
}

void FlashProcessor::run() {
    auto self = std::static_pointer_cast<FlashProcessor>(shared_from_this());
    try {
        std::shared_ptr<FlashReader> r;
        try {
            r = std::make_shared<FlashReader>(hub, self, socket, limits);
        } catch (...) {
            waitingForId = false;
            throw;
        }
        waitingForId = false;
        {
            std::lock_guard<std::mutex> g(partsLock);
            reader = r;
        }
        panelId = r->getId();
        r->start();
        {
            // The panel is held only while the writer is made: the link must
            // not keep its panel alive.
            auto panel = r->getPanel();
            if (!panel) throw std::runtime_error("panel went away while linking");
            auto w = std::make_shared<FlashWriter>(hub, self, socket, panel->getMessageQueue(), panel);
            {
                std::lock_guard<std::mutex> g(partsLock);
                writer = w;
            }
            // A link stopped while it was being set up stops its writer at once.
            if (!connected) w->shutdown();
            w->start();
        }
        LogMgr::writeToLog("FlashProcessor " + std::to_string(panelId) + " started");
        while (true) ThreadInterrupt::sleep(std::chrono::milliseconds(10000000));
    } catch (const InterruptedException&) {
    } catch (const std::exception& e) {
        // A link closed from this side (its panel stopped it, or the listener made room for newer
        // connections) has already been told for.
        if (connected) LogMgr::writeToLog("FlashProcessor caught exception", e);
    }
    closeSocket();
    LogMgr::writeToLog("FlashProcessor " + std::to_string(panelId) + " exited");
}

}  // namespace gaming::client
