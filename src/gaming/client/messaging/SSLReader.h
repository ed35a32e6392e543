#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/RouterFrameCodec.h"

namespace gaming::client {

class GameRouterProcessor;
class RouterHub;
class RouterSocket;

// Reads the router's frames from one connection, decodes each into a Message and puts it on the
// hub's response queue. A frame that cannot be decoded counts as a broken connection; a text
// without a message is logged and dropped.
class SSLReader : public ClientThread {
public:
    static constexpr std::size_t BUFFER_SIZE = RouterFrameCodec::BUFFER_SIZE;
    static constexpr std::size_t SIZELEN = RouterFrameCodec::SIZELEN;

    SSLReader(std::shared_ptr<RouterSocket> inputStream, RouterHub& hub,
              std::weak_ptr<GameRouterProcessor> processor,
              std::size_t maxText = RouterFrameCodec::DEFAULT_MAX_TEXT, GameClient* parent = nullptr);

    bool isFinished() const { return finished.load(); }
    bool isShutdown() const { return ClientThread::shutdown.load(); }
    // Stops the loop. A blocked read ends only when the connection is closed.
    void shutdown();

protected:
    void run() override;

private:
    std::atomic<bool> connected{true};
    std::atomic<bool> finished{false};
    std::shared_ptr<RouterSocket> inputStream;
    RouterHub& hub;
    std::weak_ptr<GameRouterProcessor> processor;
    const std::size_t maxText;
};

}  // namespace gaming::client
