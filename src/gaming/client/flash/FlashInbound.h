#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/flash/FlashWorker.h"

namespace gaming::client {

class FlashPanel;
class FlashSocket;

// What a link has read from its movie: the bytes not yet handed on, the text
// being put together, and which thread reads the socket.
//
// Two threads read it, never at once: the link's reader, and the panel's
// worker while that has nothing to run (it then waits on the socket and for
// tasks together; see FlashWorker). A text that comes while the worker waits
// is read and queued for it by the worker itself, one thread hop fewer than
// through the reader. The reader reads whenever the worker does not: while
// the worker runs a task, before it first waits, and for good once the worker
// has ended, has met the end of the stream or a failure (which the reader then
// reports from its own thread, as before), or the link is stopped. Whoever
// reads hands the texts on under one lock, so they reach the panel in the
// order they came. The reader waits on its own epoll set, where the socket is
// watched only while the reader is the one to read: lending the reading to
// the worker and taking it back wakes no thread.
class FlashInbound : public FlashWorker::IdleReading {
public:
    // A text longer than the link allows.
    class TextTooLong : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    FlashInbound(std::shared_ptr<FlashSocket> socket, FlashLinkLimits limits);
    ~FlashInbound() override;
    FlashInbound(const FlashInbound&) = delete;
    FlashInbound& operator=(const FlashInbound&) = delete;

    // --- Before the link is handed to its panel (the processor's thread).

    // The first text, read by the deadline: the panel id. Throws when it does
    // not come in time, is too long, the stream ends or reading fails; what
    // follows it stays for the texts.
    std::string readId(std::chrono::steady_clock::time_point deadline);
    // The panel the texts go to, and its id for the traces.
    void setPanel(const std::shared_ptr<FlashPanel>& panel, int64_t id);

    // --- The reader's thread.

    // Hands on what is read and not yet handed on and, when `readable`, what
    // the socket holds now; nothing while the worker reads. False at the end
    // of the stream or once the panel is gone. Throws what reading meets,
    // also when the worker met it.
    bool readerTurn(bool readable);
    // Waits until the reader is to read and the socket has bytes (or ended).
    void waitReadable();
    // The worker reads no more: the reader reads until the link ends. Any thread.
    void readerOnly();
    // The bytes of the texts handed on, by either thread, that the panel has not handled yet.
    size_t unhandled() const;
    // Waits while those reach the link's bound; the panel's worker wakes it as it handles them.
    // Throws InterruptedException when the reader is interrupted.
    void waitForPanel();

    // --- The panel's worker (FlashWorker::IdleReading).
    int enterIdle() override;
    Read readIdle() override;
    void leaveIdle() override;

private:
    // The reader's epoll set watches the socket (once), or not.
    void watch(bool on);
    // The worker met the end of the stream or a failure: the reader takes it.
    void handToReader(std::exception_ptr failure);
    // Hands on the complete texts in the buffer, reading the socket without
    // waiting when `read` (when `drain`, again while a read filled the whole
    // buffer); false at the end of the stream or when the panel is gone. When
    // `got`, tells whether a read brought bytes. Under mutex_.
    bool pump(bool read, FlashPanel* panel, bool drain, bool* got = nullptr);
    // Hands on the texts in buffer[pos, len); false when the panel is gone.
    bool handOn(FlashPanel* panel);
    bool deliver(FlashPanel* panel);

    const std::shared_ptr<FlashSocket> socket;
    const FlashLinkLimits limits;
    // Written when the worker hands the reader the end of the stream or a failure.
    int wakeFd = -1;
    int epollFd = -1;
    std::weak_ptr<FlashPanel> panel;
    int64_t id = 0;
    // What the panel is told each text is.
    const std::string command{"update"};

    std::mutex mutex_;
    std::vector<char> buffer;
    size_t pos = 0;
    size_t len = 0;
    std::string text;
    // How much of EF BF BF (U+FFFF, which ends a text as a NUL does) ends `text`.
    int ffffMatch = 0;
    // The worker waits on the socket; the reader's set does not watch it.
    bool workerIdle = false;
    // The worker is not to read this link again.
    bool readerAlone = false;
    // What the worker met for the reader to report: the end of the stream or a failure.
    bool ended = false;
    std::exception_ptr failure;
    // What the panel has still to handle; each text handed on holds its bytes until its tasks
    // are done with (FlashPanel::HandingOn). Shared with those holds, which may outlive the link.
    struct Unhandled {
        explicit Unhandled(size_t b) : bound(b) {}
        const size_t bound;
        mutable std::mutex mutex;
        std::condition_variable_any handled;
        size_t bytes = 0;
    };
    const std::shared_ptr<Unhandled> unhandled_;
};

}  // namespace gaming::client
