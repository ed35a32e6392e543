#include "gaming/client/flash/FlashWriter.h"

#include <sys/socket.h>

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
    std::string frame;
    frame.reserve(text.size() + 1);
    frame.append(text);
    frame.push_back('\0');
    size_t done = 0;
    while (done < frame.size()) {
        ssize_t n = ::send(stream->getFd(), frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "write");
        }
        done += static_cast<size_t>(n);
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
