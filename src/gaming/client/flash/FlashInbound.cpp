#include "gaming/client/flash/FlashInbound.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

namespace {
constexpr size_t kInboundBuffer = 64 * 1024;

// The reader's set: the socket, watched from the start (the reader reads
// first), and the descriptor by which the worker hands the reader what it met.
int makeEpoll(int fd, int wakeFd) {
    const int ep = ::epoll_create1(EPOLL_CLOEXEC);
    if (ep < 0) throw std::system_error(errno, std::generic_category(), "epoll_create1");
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.fd = fd;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = wakeFd;
    if (::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev) != 0 || ::epoll_ctl(ep, EPOLL_CTL_ADD, wakeFd, &wake) != 0) {
        const int e = errno;
        ::close(ep);
        throw std::system_error(e, std::generic_category(), "epoll_ctl");
    }
    return ep;
}

// A text's hold on what the panel has still to handle.
template <class Unhandled>
class HeldText {
public:
    HeldText(std::shared_ptr<Unhandled> u, size_t n) : unhandled(std::move(u)), bytes(n) {
        std::lock_guard g(unhandled->mutex);
        unhandled->bytes += bytes;
    }
    ~HeldText() {
        bool below;
        {
            std::lock_guard g(unhandled->mutex);
            below = unhandled->bytes >= unhandled->bound && unhandled->bytes - bytes < unhandled->bound;
            unhandled->bytes -= bytes;
        }
        // Only the reader waits, and only at the bound.
        if (below) unhandled->handled.notify_all();
    }
    HeldText(const HeldText&) = delete;
    HeldText& operator=(const HeldText&) = delete;

private:
    const std::shared_ptr<Unhandled> unhandled;
    const size_t bytes;
};

int makeEventFd() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}
}  // namespace

FlashInbound::FlashInbound(std::shared_ptr<FlashSocket> s, FlashLinkLimits lim)
    : socket(std::move(s)),
      limits(lim),
      buffer(kInboundBuffer),
      unhandled_(std::make_shared<Unhandled>(lim.maxUnhandledBytes)) {
    wakeFd = makeEventFd();
    try {
        epollFd = makeEpoll(socket->getFd(), wakeFd);
    } catch (...) {
        ::close(wakeFd);
        throw;
    }
}

FlashInbound::~FlashInbound() {
    ::close(epollFd);
    ::close(wakeFd);
}

std::string FlashInbound::readId(std::chrono::steady_clock::time_point deadline) {
    const int fd = socket->getFd();
    std::string idText;
    while (true) {
        while (pos < len) {
            const char c = buffer[pos++];
            if (c == '\0') return idText;
            idText.push_back(c);
            if (idText.size() > 64) throw std::invalid_argument("panel id is not a number");
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) throw std::runtime_error("no panel id in time");
        if (ThreadInterrupt::isInterrupted()) throw std::runtime_error("link stopped while reading the id");
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (r == 0 || (r < 0 && errno == EINTR)) continue;
        if (r < 0) throw std::system_error(errno, std::generic_category(), "poll");
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            pos = 0;
            len = static_cast<size_t>(n);
            continue;
        }
        if (n == 0) throw std::runtime_error("connection closed before the panel id");
        if (errno == EINTR) continue;
        // A connection shut down by our side reads as the end of the stream.
        if (socket->isShutdown()) throw std::runtime_error("connection closed before the panel id");
        throw std::system_error(errno, std::generic_category(), "read");
    }
}

void FlashInbound::setPanel(const std::shared_ptr<FlashPanel>& p, int64_t panelId) {
    std::lock_guard g(mutex_);
    panel = p;
    id = panelId;
}

void FlashInbound::watch(bool on) {
    epoll_event ev{};
    // Off, the set still reports a hang-up or an error once (epoll always does);
    // the reader then finds the worker reading and waits again.
    ev.events = on ? (EPOLLIN | EPOLLRDHUP | EPOLLONESHOT) : EPOLLONESHOT;
    ev.data.fd = socket->getFd();
    // Cannot fail for a descriptor in the set short of a broken kernel; said rather than thrown,
    // as this runs where the worker hands its reading back.
    if (::epoll_ctl(epollFd, EPOLL_CTL_MOD, socket->getFd(), &ev) != 0)
        LogMgr::writeToLog("FlashInbound epoll_ctl failed, errno " + std::to_string(errno));
}

bool FlashInbound::deliver(FlashPanel* target) {
    ffffMatch = 0;
    if (text.empty()) {
        LogMgr::writeToLog("Empty message read from " + std::to_string(id));
    } else if (target) {
        // Released once the panel has done with every task it queued for the text (or queued none).
        FlashPanel::HandingOn hold(std::make_shared<HeldText<Unhandled>>(unhandled_, text.size() + 1));
        target->onSocketCommand(command, text);
    } else {
        return false;
    }
    text.clear();
    // A rare long text does not keep its storage for the short ones after it.
    if (text.capacity() > kInboundBuffer) std::string().swap(text);
    return true;
}

bool FlashInbound::handOn(FlashPanel* target) {
    auto tooLong = [&] {
        return TextTooLong("movie text longer than " + std::to_string(limits.maxTextBytes) + " bytes");
    };
    while (pos < len) {
        if (ffffMatch == 0) {
            // Plain bytes up to the next NUL or EF are taken together.
            const char* from = buffer.data() + pos;
            const char* end = buffer.data() + len;
            const char* stop = from;
            while (stop != end && *stop != '\0' && static_cast<unsigned char>(*stop) != 0xEF) ++stop;
            const size_t plain = static_cast<size_t>(stop - from);
            if (plain > 0) {
                if (text.size() + plain > limits.maxTextBytes) throw tooLong();
                text.append(from, plain);
                pos += plain;
                if (pos == len) break;
            }
        }
        const unsigned char c = static_cast<unsigned char>(buffer[pos++]);
        if (c == 0) {
            if (!deliver(target)) return false;
            continue;
        }
        if (c == 0xEF) {
            ffffMatch = 1;
        } else if (c == 0xBF && ffffMatch > 0) {
            if (++ffffMatch == 3) {
                text.resize(text.size() - 2);
                if (!deliver(target)) return false;
                continue;
            }
        } else {
            ffffMatch = 0;
        }
        text.push_back(static_cast<char>(c));
        if (text.size() > limits.maxTextBytes) throw tooLong();
    }
    return true;
}

bool FlashInbound::pump(bool read, FlashPanel* target, bool drain, bool* got) {
    const int fd = socket->getFd();
    for (bool again = false;; again = true) {
        if (pos < len && !handOn(target)) return false;
        // What the panel has not handled yet is bounded (FlashReader): a flood is not drained
        // past it.
        if (!read || (again && unhandled() >= limits.maxUnhandledBytes)) return true;
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n > 0) {
            if (got) *got = true;
            pos = 0;
            len = static_cast<size_t>(n);
            // Only a read that filled the buffer may have left bytes behind.
            read = drain && len == buffer.size();
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        // A connection shut down by our side reads as the end of the stream.
        if (socket->isShutdown()) return false;
        throw std::system_error(errno, std::generic_category(), "read");
    }
}

bool FlashInbound::readerTurn(bool readable) {
    // Held outside the lock: a panel let go here must not be destroyed under it.
    std::shared_ptr<FlashPanel> target = panel.lock();
    std::lock_guard g(mutex_);
    if (failure) std::rethrow_exception(std::exchange(failure, nullptr));
    if (ended) return false;
    if (workerIdle) return true;
    if (!pump(readable, target.get(), true)) {
        ended = true;
        return false;
    }
    watch(true);
    return true;
}

size_t FlashInbound::unhandled() const {
    std::lock_guard g(unhandled_->mutex);
    return unhandled_->bytes;
}

void FlashInbound::waitForPanel() {
    std::unique_lock g(unhandled_->mutex);
    if (!unhandled_->handled.wait(g, ThreadInterrupt::current(),
                                  [this] { return unhandled_->bytes < unhandled_->bound; })) {
        throw InterruptedException();
    }
}

void FlashInbound::waitReadable() {
    epoll_event events[2];
    int n;
    while ((n = ::epoll_wait(epollFd, events, 2, -1)) < 0) {
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "epoll_wait");
    }
    for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == wakeFd) {
            eventfd_t count;
            ::eventfd_read(wakeFd, &count);
        }
    }
}

void FlashInbound::readerOnly() {
    std::lock_guard g(mutex_);
    readerAlone = true;
    if (workerIdle) {
        workerIdle = false;
        watch(true);
    }
}

void FlashInbound::handToReader(std::exception_ptr met) {
    if (met) {
        failure = std::move(met);
    } else {
        ended = true;
    }
    readerAlone = true;
    workerIdle = false;
    watch(true);
    // What the worker met may have left nothing on the socket to wake the reader.
    ::eventfd_write(wakeFd, 1);
}

int FlashInbound::enterIdle() {
    std::shared_ptr<FlashPanel> target = panel.lock();
    std::lock_guard g(mutex_);
    if (readerAlone || ended || failure) return -1;
    try {
        // Bytes read earlier (those after the panel id) go before any wait.
        if (pos < len && !pump(false, target.get(), false)) {
            handToReader(nullptr);
            return -1;
        }
        watch(false);
    } catch (...) {
        handToReader(std::current_exception());
        return -1;
    }
    workerIdle = true;
    return socket->getFd();
}

FlashInbound::Read FlashInbound::readIdle() {
    std::shared_ptr<FlashPanel> target = panel.lock();
    std::lock_guard g(mutex_);
    if (!workerIdle) return readerAlone ? Read::Done : Read::Nothing;
    try {
        // One read at a time: the worker goes back to its tasks between reads
        // (and the reader takes over a flood of texts), as when the reader read them all.
        bool got = false;
        if (pump(true, target.get(), false, &got)) return got ? Read::Bytes : Read::Nothing;
        handToReader(nullptr);
    } catch (...) {
        handToReader(std::current_exception());
    }
    return Read::Done;
}

void FlashInbound::leaveIdle() {
    std::lock_guard g(mutex_);
    if (!workerIdle) return;
    workerIdle = false;
    watch(true);
}

}  // namespace gaming::client
