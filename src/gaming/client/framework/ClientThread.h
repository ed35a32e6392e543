#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace gaming::client {

class GameClient;

// Base of the client's worker threads. Each worker is a member of the
// "Client Threads" group from the moment it starts until its run() returns.
//
// A worker must be owned by a std::shared_ptr when it is started: the running
// thread holds a reference to it, so a worker cannot be destroyed while its
// body runs. The constructor writes the "Thread started: " debug line, whether or
// not the worker is ever started.
//
// Stopping: a subclass's stop operation sets `shutdown` and calls interrupt(),
// which wakes the worker from interruptible waits (BlockingQueue,
// ThreadInterrupt::sleep) with InterruptedException; run() then reads the flag.
// An exception that escapes run() is logged and ends this worker only.
class ClientThread : public std::enable_shared_from_this<ClientThread> {
public:
    ClientThread(std::string name, GameClient* parent);
    virtual ~ClientThread();
    ClientThread(const ClientThread&) = delete;
    ClientThread& operator=(const ClientThread&) = delete;

    GameClient* getGameClient() const { return parent; }
    int64_t getStartTime() const { return startTime; }
    const std::string& getName() const { return name_; }

    // Starts the thread. Throws std::logic_error when the worker is not owned
    // by a shared_ptr or was started before.
    void start();
    // Asks the worker to stop: wakes it from interruptible waits.
    void interrupt();
    bool isInterrupted() const { return stop_.stop_requested(); }
    std::stop_token getStopToken() const { return stop_.get_token(); }

    bool isStarted() const;
    // Started and run() not yet returned.
    bool isAlive() const;
    // Waits until run() has returned (at once when never started).
    void join();
    // As join(), at most the given time; true when the worker has ended.
    bool join(std::chrono::milliseconds timeout);

    // The worker running on the calling thread, if any.
    static std::shared_ptr<ClientThread> currentThread();

    // A worker whose body is fn, created and started at once; for short-lived
    // workers named "Class (action)". It runs on a system thread kept from an
    // earlier such worker when one is idle: periodic work starts no thread per
    // pass.
    static std::shared_ptr<ClientThread> startNew(std::string name, GameClient* parent,
                                                  std::function<void()> fn);
    // System threads of ended short-lived workers that wait for the next one.
    static size_t idleSpareThreads();

protected:
    // The worker's body.
    virtual void run() = 0;

    const int64_t startTime;
    GameClient* const parent;
    std::atomic<bool> shutdown{false};

private:
    void body(std::shared_ptr<ClientThread> self);

    const std::string name_;
    std::stop_source stop_;
    mutable std::mutex stateMutex_;
    std::condition_variable ended_;
    bool started_ = false;
    bool finished_ = false;
    bool onSpareThread_ = false;
    std::jthread thread_;
};

}  // namespace gaming::client
