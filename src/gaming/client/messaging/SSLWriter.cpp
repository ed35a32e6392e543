/*
 * Runs the sending side of the router connection on its own thread. run() takes one message at a
 * time from the hub's request queue, puts it through passesGate(), encodes it and writes the frame
 * to the socket. The loop lasts while connected holds; shutdown(), an interrupted wait or a failed
 * write clears it. The shared shutdown flag then decides whether the processor hears of a lost
 * connection.
 */
#include "gaming/client/messaging/SSLWriter.h"

#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/RouterFrameCodec.h"
#include "gaming/client/messaging/RouterHub.h"
#include "gaming/client/messaging/RouterSocket.h"
#include "gaming/client/xml/XMLParser.h"

namespace gaming::client {

SSLWriter::SSLWriter(std::shared_ptr<RouterSocket> outputStream, RouterHub& hub,
                     std::weak_ptr<GameRouterProcessor> processor, GameClient* parent)
    : ClientThread("SSLWriter", parent),
      outputStream(std::move(outputStream)),
      hub(hub),
      processor(std::move(processor)) {}

// The shutdown flag is set before the interrupt, so when run() leaves its loop it finds a wanted
// stop and does not report a disconnect.
void SSLWriter::shutdown() {
    ClientThread::shutdown.store(true);
    connected.store(false);
    interrupt();
}

// A login alone is not enough: with session id 0 a logged-in client is still held to the login,
// account creation and SYSTEM check messages.
bool SSLWriter::passesGate(const Message& message, bool loggedIn) {
    auto function = message.getFunctionName();
    if (loggedIn && message.getSessionId() != 0) return true;
    if (function == FunctionNameEnum::LOGIN_USER) return true;
    if (function == FunctionNameEnum::CREATE_USER) return true;
    return message.getService() == ServiceEnum::SYSTEM && function == FunctionNameEnum::CHECK;
}

void SSLWriter::run() {
    const bool compressed = hub.compressData();
    while (connected.load()) {
        std::shared_ptr<Message> message;
        try {
            message = hub.getRequestQueue().take();
        } catch (const InterruptedException&) {
            connected.store(false);
            break;
        }
        if (!message) {
            LogMgr::writeToLog("Ignoring message put on request queue : null");
            continue;
        }
        if (!passesGate(*message, hub.isLoggedIn())) continue;
        try {
            std::string frame;
            try {
                // Encoding finishes before the first write, so a refused message leaves no partial
                // frame on the connection.
                frame = RouterFrameCodec::encode(XMLParser::marshal(*message), compressed);
            } catch (const RouterFrameException& e) {
                // Four digits cannot frame it: the router would misread every later frame, so the
                // message is refused and the connection kept.
                LogMgr::writeToLog("Unable to send message", e);
                continue;
            }
            // The size field goes out first, then the rest: a frame of 104 bytes is written as 4
            // and then 100.
            outputStream->write(frame.data(), SIZELEN);
            outputStream->write(frame.data() + SIZELEN, frame.size() - SIZELEN);
            outputStream->flush();
        } catch (...) {
            LogMgr::writeToLog("SSL Connection failed on write", std::current_exception());
            connected.store(false);
        }
    }
    // exchange() both tests and sets the flag, so the processor is told just when nobody had asked
    // for the stop.
    if (!ClientThread::shutdown.exchange(true)) {
        if (auto p = processor.lock()) p->disconnected();
    }
    // The connection thread closes and frees the socket once it has joined this thread; the last
    // share must not stay with a thread that is on its way out.
    outputStream.reset();
    RouterSocket::releaseThreadState();
    // Set last, so that whoever sees isFinished() return true knows this thread has already given
    // up its share of the socket.
    finished.store(true);
}

}  // namespace gaming::client
