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
    interrupt();
}

void FlashWriter::write(const std::string& text) {
    // The text and its terminator go out in one call, without copying the text.
    static char terminator = '\0';
    iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&terminator, 1}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    size_t left = text.size() + 1;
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

void FlashWriter::run() {
    try {
        while (connected) {
            try {
                std::string text = queue->take(getStopToken());
                if (!connected) {
                    // This link was replaced or closed while the text came in:
                    // it belongs to whichever link writes for the panel next.
                    queue->putBack(std::move(text));
                    break;
                }
                write(text);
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
    if (auto p = processor.lock()) p->shutdown();
}

}  // namespace gaming::client
