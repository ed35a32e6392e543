/*
 * Runs the receiving end of one router connection: bytes go from the socket into the frame codec's
 * buffer, complete frames through the XML parser, and the resulting messages onto the hub's
 * response queue. The loop ends at the end of the stream, on an exception or after shutdown.
 * Unless shutdown was asked for, the connection's processor, if it still exists, is then told of
 * the loss.
 */
#include "gaming/client/messaging/SSLReader.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/messaging/GameRouterProcessor.h"
#include "gaming/client/messaging/RouterHub.h"
#include "gaming/client/messaging/RouterSocket.h"
#include "gaming/client/xml/XMLParser.h"

namespace gaming::client {

SSLReader::SSLReader(std::shared_ptr<RouterSocket> inputStream, RouterHub& hub,
                     std::weak_ptr<GameRouterProcessor> processor, std::size_t maxText, GameClient* parent)
    : ClientThread("SSLReader", parent),
      inputStream(std::move(inputStream)),
      hub(hub),
      processor(std::move(processor)),
      maxText(maxText) {}

void SSLReader::shutdown() {
    // Set before connected is cleared, so that run sees the stop as wanted and does not report a
    // disconnect.
    ClientThread::shutdown.store(true);
    connected.store(false);
    interrupt();
}

void SSLReader::run() {
    RouterFrameCodec frames(hub.compressData(), maxText);
    try {
        while (connected.load()) {
            std::size_t count = inputStream->read(frames.readPointer(), frames.readSpace());
            frames.commit(count);
            // Draining until none leaves at most 9998 bytes at the front, so the next read has at
            // least 54002 bytes of room; a read of size 0 would look like the end of the stream.
            while (auto text = frames.next()) {
                std::shared_ptr<Message> message = XMLParser::unmarshal(*text);
                if (message) {
                    hub.getResponseQueue().offer(std::move(message));
                } else {
                    LogMgr::writeToLog("Unable to parse message: " + *text);
                }
            }
            if (count == 0) {
                LogMgr::writeToLog("SSL Connection failed on read (negative bytes read)");
                connected.store(false);
            }
        }
    } catch (...) {
        if (!isInterrupted()) {
            LogMgr::writeToLog("SSL Connection failed on read");
            LogMgr::writeToLog(std::current_exception());
        }
        connected.store(false);
    }
    if (!ClientThread::shutdown.exchange(true)) {
        if (auto p = processor.lock()) p->disconnected();
    }
    // The connection thread closes and frees the socket once it has joined this thread; the last
    // share must not stay with a thread that is on its way out.
    inputStream.reset();
    RouterSocket::releaseThreadState();
    // Set last, so isFinished means that the socket share is already given up.
    finished.store(true);
}

}  // namespace gaming::client
