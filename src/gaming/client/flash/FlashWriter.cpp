#include "gaming/client/flash/FlashWriter.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <system_error>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashProcessor.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

FlashWriter::FlashWriter(FlashHub*, const std::shared_ptr<FlashProcessor>& owner,
                         std::shared_ptr<FlashSocket> s, std::shared_ptr<TextQueue> q,
                         const std::shared_ptr<FlashPanel>& p)
    : ClientThread("FlashWriter", nullptr),
      stream(std::move(s)),
      processor(owner),
      queue(std::move(q)),
      panel(p) {}

void FlashWriter::shutdown() {
    connected = false;
    // From now on texts wait in the queue for whichever link writes for the panel next.
    queue->detach(stream.get());
    interrupt();
}

void FlashWriter::write(const std::string& bytes, bool terminate) {
    // The text and its terminator go out in one call, without copying the text.
    static char terminator = '\0';
    iovec parts[2] = {{const_cast<char*>(bytes.data()), bytes.size()}, {&terminator, 1}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = terminate ? 2 : 1;
    size_t left = bytes.size() + (terminate ? 1 : 0);
    while (left > 0) {
        ssize_t n = ::sendmsg(stream->getFd(), &message, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        left -= static_cast<size_t>(n);
        // A partial send: skip what went out.
        size_t sent = static_cast<size_t>(n);
        while (message.msg_iovlen > 0 && sent >= message.msg_iov[0].iov_len) {
            sent -= message.msg_iov[0].iov_len;
            ++message.msg_iov;
            --message.msg_iovlen;
        }
        if (message.msg_iovlen > 0) {
            message.msg_iov[0].iov_base = static_cast<char*>(message.msg_iov[0].iov_base) + sent;
            message.msg_iov[0].iov_len -= sent;
        }
    }
}

namespace {
// Ends the writer's turn on the queue however the write ends.
struct Turn {
    FlashWriter::TextQueue& queue;
    ~Turn() { queue.release(); }
};
}  // namespace

void FlashWriter::run() {
    queue->attach(stream);
    // A shut-down that came before the attach must not leave it in place.
    if (!connected) queue->detach(stream.get());
    try {
        while (connected) {
            try {
                FlashTextQueue::Chunk next = queue->take(stream.get(), getStopToken());
                Turn turn{*queue};
                if (!connected) {
                    // This link was replaced or closed while the text came in:
                    // it belongs to whichever link writes for the panel next.
                    // (The end of a text begun on this link goes nowhere else.)
                    if (!next.rest) queue->putBack(std::move(next.bytes));
                    break;
                }
                write(next.bytes, !next.rest);
            } catch (const InterruptedException&) {
                continue;
            } catch (const std::exception& e) {
                if (!connected) break;
                LogMgr::writeToLog("Error occurred in FlashWriter writing message", e);
                if (auto p = panel.lock()) p->onSocketBroken();
                connected = false;
            }
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error occurred in FlashWriter", e);
    }
    queue->detach(stream.get());
    if (auto p = processor.lock()) p->shutdown();
}

}  // namespace gaming::client
