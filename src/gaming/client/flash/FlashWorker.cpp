#include "gaming/client/flash/FlashWorker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/SingleThreadExecutor.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

namespace {

using Clock = std::chrono::steady_clock;

// How long the worker looks for an answer before it sleeps: about what a
// movie takes to answer when its processor was idle; a longer look would
// mostly burn time on texts that get no answer.
constexpr auto kLookFor = std::chrono::microseconds(50);
// How long it stops looking after a look that went unanswered or lost its
// processor: twice the last pause, which each look that paid halves (on a
// machine where looks pay only now and then, they stay rare).
constexpr auto kFirstPause = std::chrono::microseconds(500);
constexpr auto kLongestPause = std::chrono::microseconds(128'000);
// A look began this recently: the processor the thread lost since was lost
// during that look or the handling of its answer.
constexpr auto kRecentLook = std::chrono::microseconds(1000);

// The worker running on this thread, and the socket it last wrote a text on.
thread_local FlashWorker* currentWorker = nullptr;
thread_local int wroteFd = -1;

// Times the calling thread lost its processor to another (not counting its waits).
long preemptions() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

int makeWakeFd() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}
}  // namespace

FlashWorker::FlashWorker(std::string name) : name_(std::move(name)), wakeFd_(makeWakeFd()) {
    try {
        thread_ = std::jthread([this](std::stop_token token) { loop(std::move(token)); });
    } catch (...) {
        ::close(wakeFd_);
        throw;
    }
}

FlashWorker::~FlashWorker() {
    shutdownNow();
    if (thread_.joinable()) thread_.join();
    ::close(wakeFd_);
}

void FlashWorker::wake() {
    if (sleeping_ && !woken_) {
        woken_ = true;
        ::eventfd_write(wakeFd_, 1);
    }
}

void FlashWorker::execute(std::shared_ptr<ClientRunnable> task) {
    if (!task) throw std::invalid_argument("FlashWorker: no task");
    std::lock_guard lock(mutex_);
    if (shutdown_) throw RejectedExecutionException(name_ + " has been shut down");
    queue_.push_back(std::move(task));
    // A task the worker hands itself (a text it read while idle) wakes nothing.
    wake();
}

size_t FlashWorker::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::vector<std::shared_ptr<ClientRunnable>> FlashWorker::shutdownNow() {
    std::vector<std::shared_ptr<ClientRunnable>> unrun;
    {
        std::lock_guard lock(mutex_);
        shutdown_ = true;
        unrun.assign(queue_.begin(), queue_.end());
        queue_.clear();
    }
    thread_.request_stop();
    return unrun;
}

void FlashWorker::setIdleReading(std::shared_ptr<IdleReading> reading) {
    std::shared_ptr<IdleReading> previous;
    std::lock_guard lock(mutex_);
    previous = std::exchange(reading_, std::move(reading));
    // The thread gives the previous link back and takes this one at its next wait.
    wake();
}

void FlashWorker::wroteText(int fd) {
    if (currentWorker) wroteFd = fd;
}

FlashWorker::Look FlashWorker::lookForAnswer(const std::shared_ptr<IdleReading>& idle,
                                             std::unique_lock<std::mutex>& lock,
                                             const std::stop_token& token) {
    const auto end = Clock::now() + kLookFor;
    Look found = Look::Nothing;
    // Tasks are queued meanwhile without writing the wake-up descriptor
    // (sleeping_ is false): the look sees them in the queue.
    lock.unlock();
    while (true) {
        // Read at once rather than asked first whether there is anything to read.
        const IdleReading::Read read = idle->readIdle();
        if (read != IdleReading::Read::Nothing) {
            found = read == IdleReading::Read::Bytes ? Look::Answer : Look::Ended;
            break;
        }
        {
            std::lock_guard g(mutex_);
            if (!queue_.empty() || shutdown_ || idle != reading_) {
                found = Look::Task;
                break;
            }
        }
        if (token.stop_requested()) {
            found = Look::Task;
            break;
        }
        if (Clock::now() >= end) break;
    }
    if (found == Look::Nothing) pauseLooking(Clock::now());
    look_.answered = found == Look::Answer;
    lock.lock();
    return found;
}

void FlashWorker::pauseLooking(Clock::time_point now) {
    look_.pause = std::clamp(look_.pause * 2, std::chrono::microseconds(kFirstPause),
                             std::chrono::microseconds(kLongestPause));
    look_.pausedUntil = now + look_.pause;
}

bool FlashWorker::mayLook() {
    const auto now = Clock::now();
    if (now < look_.pausedUntil) return false;
    // Asked here, while the movie has its text, rather than on the way from an answer to the next text.
    const long preempted = preemptions();
    if (now - look_.began < kRecentLook) {
        if (preempted != look_.preempted) {
            // Lost during the last look or the handling of its answer: on a busy machine
            // the look takes the time of the very threads that bring the answer.
            look_.preempted = preempted;
            pauseLooking(now);
            return false;
        }
        // The last look paid.
        if (look_.answered) look_.pause /= 2;
    }
    look_.began = now;
    look_.preempted = preempted;
    return true;
}

void FlashWorker::loop(std::stop_token token) {
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    currentWorker = this;
    ThreadInterrupt::Scope scope(token);
    // A stop wakes the wait; registered once rather than at every wait.
    std::stop_callback onStop(token, [this] {
        std::lock_guard lock(mutex_);
        wake();
    });
    // The link whose reading the worker holds now, and its descriptor.
    std::shared_ptr<IdleReading> idle;
    int idleFd = -1;
    std::unique_lock lock(mutex_);
    while (!token.stop_requested()) {
        if (idle && (!queue_.empty() || shutdown_ || idle != reading_)) {
            // The reading goes back before anything runs.
            std::shared_ptr<IdleReading> leaving = std::move(idle);
            lock.unlock();
            leaving->leaveIdle();
            leaving.reset();
            lock.lock();
            continue;
        }
        if (!queue_.empty()) {
            auto task = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            SingleThreadExecutor::runQueued(*task, name_);
            task.reset();
            lock.lock();
            continue;
        }
        if (shutdown_) break;
        if (!idle && reading_) {
            std::shared_ptr<IdleReading> entering = reading_;
            lock.unlock();
            const int fd = entering->enterIdle();
            lock.lock();
            if (fd >= 0) {
                idle = std::move(entering);
                idleFd = fd;
            } else if (reading_ == entering) {
                reading_.reset();
            }
            // Texts handed on by enterIdle are tasks now: look again before sleeping.
            continue;
        }
        // A text this thread has just written on the link it watches: its answer may be near.
        const int wrote = std::exchange(wroteFd, -1);
        if (idle && wrote == idleFd && mayLook()) {
            if (lookForAnswer(idle, lock, token) == Look::Ended) {
                if (reading_ == idle) reading_.reset();
                idle.reset();
            }
            // The queue is looked at again before sleeping: an answer is a task
            // now, and a task queued as the look ended wrote no wake-up.
            continue;
        }
        sleeping_ = true;
        lock.unlock();
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {idleFd, POLLIN | POLLRDHUP, 0}};
        const int ready = ::poll(fds, idle ? 2 : 1, -1);
        lock.lock();
        sleeping_ = false;
        if (woken_) {
            eventfd_t count;
            ::eventfd_read(wakeFd_, &count);
            woken_ = false;
        }
        if (ready > 0 && idle && fds[1].revents != 0) {
            std::shared_ptr<IdleReading> reading = idle;
            lock.unlock();
            const IdleReading::Read read = reading->readIdle();
            lock.lock();
            if (read == IdleReading::Read::Done) {
                if (reading_ == idle) reading_.reset();
                idle.reset();
            }
        }
    }
    lock.unlock();
    // A worker that ends gives the reading back for good.
    if (idle) idle->leaveIdle();
}

}  // namespace gaming::client
