/*
 * Implements the hub interface with two real queues, a few settable answers and a log. Each signal
 * or handler call adds an entry under the mutex and wakes whoever waits, so a test can block until
 * a call has come and then compare the whole order. Where an argument matters it becomes part of
 * the entry's name, which lets tests compare plain strings.
 */
#pragma once
// A hub for the router connection and the dispatcher that records what reaches it.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/messaging/RouterHub.h"
#include "gaming/client/xml/XMLParser.h"

namespace testsupport {

class RecordingHub : public gaming::client::RouterHub {
public:
    using Clock = std::chrono::steady_clock;
    struct Call {
        std::string name;
        // Null for calls that carry no message, such as the connection signals.
        std::shared_ptr<gaming::client::Message> message;
        Clock::time_point at;
    };

    MessageQueue& getRequestQueue() override { return requests; }
    MessageQueue& getResponseQueue() override { return responses; }
    bool compressData() const override { return compress; }
    bool isLoggedIn() const override { return loggedIn.load(); }
    void sendSessionCheck(std::shared_ptr<gaming::client::Message> m) override {
        // Recorded first, because the move on the next line empties the pointer. Putting the
        // message on the request queue is what gets the keep-alive sent to the router.
        record("sendSessionCheck", m);
        requests.put(std::move(m));
    }

    void signalConnecting() override { record("signalConnecting"); }
    void signalInitialConnectFailed() override { record("signalInitialConnectFailed"); }
    void clientConnected() override { record("clientConnected"); }
    void signalDisconnected() override { record("signalDisconnected"); }
    void signalReconnecting() override { record("signalReconnecting"); }
    void signalReconnected() override { record("signalReconnected"); }
    void signalMaxRetries() override { record("signalMaxRetries"); }

    void initNotificationProcessor() override { record("initNotificationProcessor"); }
    void processGameAdminResponse(const std::shared_ptr<gaming::client::Message>& m) override {
        handle("processGameAdminResponse", m);
    }
    void processAuthenticationResponse(const std::shared_ptr<gaming::client::Message>& m) override {
        handle("processAuthenticationResponse", m);
    }
    bool processCashierMessage(const std::shared_ptr<gaming::client::Message>& m) override {
        handle("processCashierMessage", m);
        return hasCashier;
    }
    void processNotification(const std::shared_ptr<gaming::client::Message>& m) override {
        handle("processNotification", m);
    }
    void processGameMessage(const std::shared_ptr<gaming::client::Message>& m) override {
        handle("processGameMessage", m);
    }
    void sessionCheckReceived() override { record("sessionCheckReceived"); }
    void updateServerTime(const gaming::client::Argument& a) override {
        // A missing value is written as "null", a present one as it stands, for example
        // "updateServerTime:20250102030405".
        record("updateServerTime:" + a.getValue1().value_or("null"));
    }
    void displayClosingMessage(const char* title, const char* callBack, const char* message) override {
        record(std::string("displayClosingMessage:") + title + "," + callBack + "," + message);
    }

    // Hands out a copy, so the caller can walk through it while other threads go on recording.
    std::vector<Call> calls() const {
        std::lock_guard lock(mutex);
        return log;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : calls()) out.push_back(c.name);
        return out;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& c : calls()) n += c.name == name;
        return n;
    }
    // Counts from the last clear and is content with more than n. The counting is written out here
    // because calls() would lock the mutex that is already held.
    bool waitForCount(const std::string& name, int n,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) const {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [&] {
            int k = 0;
            for (const auto& c : log) k += c.name == name;
            return k >= n;
        });
    }
    void clear() {
        std::lock_guard lock(mutex);
        log.clear();
    }

    // These plain fields are read from other threads, so they are set before the thread under test
    // starts; loggedIn is atomic because a test changes it while the connection runs.
    bool compress = true;
    std::atomic<bool> loggedIn{false};
    bool hasCashier = true;
    // A handler that throws for messages of this function (the dispatcher must go on).
    std::optional<gaming::client::FunctionNameEnum> failOn;
    MessageQueue requests;
    MessageQueue responses;

private:
    void handle(const std::string& name, const std::shared_ptr<gaming::client::Message>& m) {
        // Recording comes before the throw, so a failing call still shows up in the log.
        record(name, m);
        if (failOn && m->getFunctionName() == failOn) throw std::runtime_error("handler failed");
    }
    void record(const std::string& name, std::shared_ptr<gaming::client::Message> m = nullptr) {
        std::lock_guard lock(mutex);
        // The time is taken under the lock, so entries are in time order and the gap between two
        // neighbours is never negative.
        log.push_back({name, std::move(m), Clock::now()});
        changed.notify_all();
    }

    // Mutable, so that the const readers can lock and wait as well.
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<Call> log;
};

}  // namespace testsupport
