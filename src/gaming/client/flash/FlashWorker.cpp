#include "gaming/client/flash/FlashWorker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "gaming/client/framework/RejectedExecutionException.h"
#include "gaming/client/framework/SingleThreadExecutor.h"
#include "gaming/client/framework/ThreadInterrupt.h"

namespace gaming::client {

namespace {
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

void FlashWorker::loop(std::stop_token token) {
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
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
            const bool keep = reading->readIdle();
            lock.lock();
            if (!keep) {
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
