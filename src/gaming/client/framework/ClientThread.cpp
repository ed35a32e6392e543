#include "gaming/client/framework/ClientThread.h"

#include <pthread.h>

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
        thread_ = std::jthread([this, self]() mutable { body(std::move(self)); });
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

std::shared_ptr<ClientThread> ClientThread::currentThread() {
    return runningThread.lock();
}

std::shared_ptr<ClientThread> ClientThread::startNew(std::string name, GameClient* parent,
                                                     std::function<void()> fn) {
    auto t = std::make_shared<FunctionThread>(std::move(name), parent, std::move(fn));
    t->start();
    return t;
}

}  // namespace gaming::client
