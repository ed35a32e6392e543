/*
 * Passes texts in order to a link's socket by two routes: put() sends directly while the link is
 * idle, and otherwise the writer fetches chunks with take() and ends each with release(). busy_,
 * guarded by the mutex, marks the one write under way, so the lock can be dropped during the
 * system call. A text sent in part leaves its tail in rest_, tied to its socket, and take() serves
 * that before queued texts.
 */
#include "gaming/client/flash/FlashTextQueue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>

#include "gaming/client/flash/FlashSocket.h"
#include "gaming/client/flash/FlashWorker.h"
#include "gaming/client/framework/InterruptedException.h"

namespace gaming::client {

void FlashTextQueue::put(std::string text) {
    std::unique_lock lock(mutex_);
    // Each condition keeps the order: a write under way, a text already queued or an unsent tail
    // must go out before this text.
    if (direct_ && !busy_ && items_.empty() && !restSocket_) {
        busy_ = true;
        const std::shared_ptr<FlashSocket> socket = direct_;
        lock.unlock();
        const std::size_t sent = sendNow(*socket, text);
        // A panel's worker that wrote a whole text looks for the answer before it sleeps.
        if (sent == text.size() + 1) FlashWorker::wroteText(socket->getFd());
        lock.lock();
        busy_ = false;
        // Other threads may have queued texts while the lock was free; this one came earlier, so
        // it goes to the front.
        if (sent == 0) {
            // Nothing went out: the writer sends it, or meets the failure and reports it.
            items_.push_front(std::move(text));
        } else if (sent < text.size() + 1 && direct_ == socket) {
            // The socket took only part: its writer sends the rest before anything else.
            rest_.assign(text, sent < text.size() ? sent : text.size());
            // The terminator counts as sent too: of the 6 bytes for "hello", 2 sent leave "llo"
            // plus the zero byte, and 5 sent leave the zero byte alone.
            rest_.push_back('\0');
            restSocket_ = socket.get();
        }
        // (A part sent on a link whose writer stopped meanwhile ends with that link.)
        const bool wake = !items_.empty() || restSocket_;
        lock.unlock();
        if (wake) ready_.notify_all();
        return;
    }
    items_.push_back(std::move(text));
    lock.unlock();
    ready_.notify_all();
}

void FlashTextQueue::putBack(std::string text) {
    {
        std::lock_guard lock(mutex_);
        items_.push_front(std::move(text));
    }
    ready_.notify_all();
}

std::vector<std::string> FlashTextQueue::drain() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(items_.size());
    for (auto& item : items_) out.push_back(std::move(item));
    items_.clear();
    return out;
}

std::size_t FlashTextQueue::size() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void FlashTextQueue::attach(const std::shared_ptr<FlashSocket>& socket) {
    std::lock_guard lock(mutex_);
    direct_ = socket;
}

void FlashTextQueue::detach(const FlashSocket* socket) {
    {
        std::lock_guard lock(mutex_);
        // A newer link may have attached its own socket by now; that one differs and stays in
        // place.
        if (direct_.get() == socket) direct_.reset();
        if (restSocket_ == socket) {
            rest_.clear();
            restSocket_ = nullptr;
        }
    }
    ready_.notify_all();
}

bool FlashTextQueue::writerMayRun(const FlashSocket* socket) const {
    return !busy_ && ((restSocket_ && restSocket_ == socket) || !items_.empty());
}

FlashTextQueue::Chunk FlashTextQueue::take(const FlashSocket* socket, std::stop_token token) {
    std::unique_lock lock(mutex_);
    // The wait returns the predicate's value, not the stop: a chunk that is ready when the token
    // stops is still handed out.
    if (!ready_.wait(lock, token, [&] { return writerMayRun(socket); })) throw InterruptedException();
    busy_ = true;
    if (restSocket_ && restSocket_ == socket) {
        Chunk chunk{std::move(rest_), true};
        rest_.clear();
        restSocket_ = nullptr;
        return chunk;
    }
    Chunk chunk{std::move(items_.front()), false};
    items_.pop_front();
    return chunk;
}

void FlashTextQueue::release() {
    std::unique_lock lock(mutex_);
    busy_ = false;
    const bool more = !items_.empty() || restSocket_;
    lock.unlock();
    if (more) ready_.notify_all();
}

std::size_t FlashTextQueue::sendNow(const FlashSocket& socket, const std::string& text) {
    if (socket.isShutdown()) return 0;
    static char terminator = '\0';
    iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&terminator, 1}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = 2;
    while (true) {
        const ssize_t n = ::sendmsg(socket.getFd(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return static_cast<std::size_t>(n);
        // An interrupted call is repeated; any other failure, a full socket included, counts as
        // nothing sent, so put() leaves the text to the writer.
        if (errno != EINTR) return 0;
    }
}

}  // namespace gaming::client
