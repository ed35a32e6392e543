#include "gaming/client/framework/ClientThread.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <stdexcept>

#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

namespace {
thread_local std::weak_ptr<ClientThread> runningThread;

// The system threads that short-lived workers (startNew) run on. Much of the client's periodic
// work starts a worker per pass (a list's refresh, the players-online count); a thread whose
// worker has ended waits a while for the next one instead of ending, so that work at rest
// starts no system thread per pass. A worker never waits for a free thread: with none idle, a
// new one starts. Never destroyed: its idle threads may still wait as the process ends.
class SpareThreads {
public:
    static constexpr auto IDLE_TIME = std::chrono::seconds(60);
    static constexpr size_t MAX_IDLE = 8;

    static SpareThreads& instance() {
        static auto* spares = new SpareThreads();
        return *spares;
    }

    // Runs the job on an idle thread, or on a new one; throws as std::thread does when none can
    // be started.
    void run(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            if (idle_ > jobs_.size()) {
                jobs_.push_back(std::move(job));
                ready_.notify_one();
                return;
            }
        }
        std::thread([this, first = std::move(job)]() mutable { serve(std::move(first)); }).detach();
    }

    size_t idleCount() {
        std::lock_guard lock(mutex_);
        return idle_;
    }

private:
    void serve(std::function<void()> job) {
        for (;;) {
            job();
            job = nullptr;
            pthread_setname_np(pthread_self(), "spare worker");
            std::unique_lock lock(mutex_);
            if (idle_ >= MAX_IDLE) return;
            ++idle_;
            const bool got = ready_.wait_for(lock, IDLE_TIME, [this] { return !jobs_.empty(); });
            --idle_;
            if (!got) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    size_t idle_ = 0;
};

class FunctionThread final : public ClientThread {
public:
    FunctionThread(std::string name, GameClient* parent, std::function<void()> fn)
        : ClientThread(std::move(name), parent), fn_(std::move(fn)) {}

protected:
    void run() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};
}  // namespace

ClientThread::ClientThread(std::string name, GameClient* parent)
    : startTime(DateUtils::nowMillis()), parent(parent), name_(std::move(name)) {
    ClientDebugMgr::debugThread(this);
}

ClientThread::~ClientThread() {
    ClientDebugMgr::threadEnded(this);
    if (thread_.joinable()) {
        // The last reference may be dropped by the worker itself, as its body ends.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            stop_.request_stop();
            thread_.join();
        }
    }
}

void ClientThread::start() {
    std::shared_ptr<ClientThread> self = weak_from_this().lock();
    if (!self) throw std::logic_error("ClientThread " + name_ + " must be owned by a shared_ptr to start");
    {
        std::lock_guard lock(stateMutex_);
        if (started_) throw std::logic_error("ClientThread " + name_ + " already started");
        started_ = true;
    }
    ClientThreadGroup::getDefault()->add(self);
    try {
        if (onSpareThread_) {
            SpareThreads::instance().run([this, self]() mutable { body(std::move(self)); });
        } else {
            thread_ = std::jthread([this, self]() mutable { body(std::move(self)); });
        }
    } catch (...) {
        ClientThreadGroup::getDefault()->remove(this);
        std::lock_guard lock(stateMutex_);
        finished_ = true;
        ended_.notify_all();
        throw;
    }
}

void ClientThread::body(std::shared_ptr<ClientThread> self) {
    pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
    runningThread = self;
    {
        ThreadInterrupt::Scope scope(stop_.get_token());
        try {
            run();
        } catch (const InterruptedException&) {
            // An interrupted wait that the worker did not catch: it was being stopped.
        } catch (...) {
            LogMgr::writeToLog("Exception in thread \"" + name_ + "\"", std::current_exception());
        }
    }
    ClientThreadGroup::getDefault()->remove(this);
    ClientDebugMgr::threadEnded(this);
    {
        std::lock_guard lock(stateMutex_);
        finished_ = true;
    }
    ended_.notify_all();
    runningThread.reset();
    // May destroy this worker here; the destructor then detaches the thread.
    self.reset();
}

void ClientThread::interrupt() {
    stop_.request_stop();
}

bool ClientThread::isStarted() const {
    std::lock_guard lock(stateMutex_);
    return started_;
}

bool ClientThread::isAlive() const {
    std::lock_guard lock(stateMutex_);
    return started_ && !finished_;
}

void ClientThread::join() {
    std::unique_lock lock(stateMutex_);
    ended_.wait(lock, [this] { return !started_ || finished_; });
}

bool ClientThread::join(std::chrono::milliseconds timeout) {
    std::unique_lock lock(stateMutex_);
    return ended_.wait_for(lock, timeout, [this] { return !started_ || finished_; });
}

size_t ClientThread::idleSpareThreads() {
    return SpareThreads::instance().idleCount();
}

std::shared_ptr<ClientThread> ClientThread::currentThread() {
    return runningThread.lock();
}

std::shared_ptr<ClientThread> ClientThread::startNew(std::string name, GameClient* parent,
                                                     std::function<void()> fn) {
    auto t = std::make_shared<FunctionThread>(std::move(name), parent, std::move(fn));
    t->onSpareThread_ = true;
    t->start();
    return t;
}

}  // namespace gaming::client
