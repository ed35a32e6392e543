#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/messaging/Message.h"

namespace gaming::client {

class GameRouterProcessor;
class RouterHub;
class RouterSocket;

// Takes messages from the hub's request queue, lets through those the send gate allows, and
// writes each as one frame. The only thread that writes to the connection after the preamble.
class SSLWriter : public ClientThread {
public:
    static constexpr std::size_t SIZELEN = 4;

    SSLWriter(std::shared_ptr<RouterSocket> outputStream, RouterHub& hub,
              std::weak_ptr<GameRouterProcessor> processor, GameClient* parent = nullptr);

    bool isFinished() const { return finished.load(); }
    bool isShutdown() const { return ClientThread::shutdown.load(); }
    // Stops the loop; a wait on the request queue ends at once.
    void shutdown();

    // The send gate: logged in with a session id, or a login, an account creation or the
    // keep-alive. Everything else waits for a session and is dropped here.
    static bool passesGate(const Message& message, bool loggedIn);

protected:
    void run() override;

private:
    std::atomic<bool> connected{true};
    std::atomic<bool> finished{false};
    std::shared_ptr<RouterSocket> outputStream;
    RouterHub& hub;
    std::weak_ptr<GameRouterProcessor> processor;
};

}  // namespace gaming::client
