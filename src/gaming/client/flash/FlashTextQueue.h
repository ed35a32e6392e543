#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace gaming::client {

class FlashSocket;

// A panel's texts for its movie, in order, and the way they go out.
//
// The link's writer drains the queue. While that writer is idle and nothing
// waits in the queue, the thread that queues a text writes it to the socket
// itself, without blocking: that spares each text the wake-up of the writer,
// which is most of its cost on a link with one text in flight. Whatever cannot
// go out at once (the socket is full, or failed) is left to the writer, which
// also reports a failed link from its own thread, as before. Writes never
// overlap and leave in the order the texts were queued.
class FlashTextQueue {
public:
    FlashTextQueue() = default;
    FlashTextQueue(const FlashTextQueue&) = delete;
    FlashTextQueue& operator=(const FlashTextQueue&) = delete;

    // Queues a text at the tail (or writes it at once, see above).
    void put(std::string text);
    // Gives back a text that was taken but not written, ahead of the others.
    void putBack(std::string text);
    // Removes and returns the texts not yet taken, in order.
    std::vector<std::string> drain();
    std::size_t size() const;
    bool isEmpty() const { return size() == 0; }

    // --- The writer's side.

    // What a writer is to send next: a queued text (its terminator still to be
    // added), or the rest of a text that went out only in part on its socket
    // (terminator included).
    struct Chunk {
        std::string bytes;
        bool rest = false;
    };

    // The writer of `socket` may be bypassed while it is idle.
    void attach(const std::shared_ptr<FlashSocket>& socket);
    // Stops that; the unsent rest of a text on that socket is dropped with it.
    void detach(const FlashSocket* socket);
    // Waits for the next chunk for the writer of `socket` and marks the link
    // busy until release(); InterruptedException when the token is stopped.
    Chunk take(const FlashSocket* socket, std::stop_token token);
    // The writer finished (or gave up) the chunk it took.
    void release();

private:
    // Writes text and terminator without blocking; the bytes that went out
    // (0 when none could, or the socket failed).
    static std::size_t sendNow(const FlashSocket& socket, const std::string& text);
    bool writerMayRun(const FlashSocket* socket) const;

    mutable std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::string> items_;
    // The idle writer's socket; none while no writer may be bypassed.
    std::shared_ptr<FlashSocket> direct_;
    // A write is under way (by the writer or by a producer).
    bool busy_ = false;
    // The unsent end of a text written directly only in part, for the writer
    // of that socket; it goes before anything else on that socket.
    std::string rest_;
    const FlashSocket* restSocket_ = nullptr;
};

}  // namespace gaming::client
