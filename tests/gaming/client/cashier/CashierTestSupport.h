/*
 * Turns the calls made by the code under test into lists that a test can read back, and builds the
 * messages to feed it in return. BoxHub and FakeCashierHub append under a mutex, so their
 * recording calls may come from threads other than the test's. A test can let a request go out,
 * wait with await until it is recorded, and then hand back a message made with answer and code.
 * RecordingListener has no lock and belongs on a single thread.
 */
#pragma once
// A movie host and a client hub for the cashier panel's tests: they record the boxes, the credit
// requests and the other calls the panel makes, and the panel is built over a real widget so that
// its history grid exists.
#include <QApplication>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/cashier/CashierHub.h"
#include "gaming/client/cashier/WalletListener.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/messaging/WireEnum.h"

namespace cashiertest {

using namespace gaming::client;

// The movie host, with the texts of its boxes.
class BoxHub : public movietest::TestHub {
public:
    // The error flag tells which of the two display calls made the box. The listener is a plain
    // pointer that the box does not own.
    struct Box {
        bool error;
        std::string title;
        std::string text;
        std::string callBack;
        NotificationResponseListener* listener;
    };
    // Returns a copy taken under the lock, so a test can walk the boxes while new ones are still
    // being added.
    std::vector<Box> boxes() const {
        std::lock_guard g(boxLock);
        return shown;
    }
    bool displayMessage(FlashWindow*, const std::string& titleKey, const std::string& message,
                        const std::optional<std::string>& callBack, bool,
                        NotificationResponseListener* listener, bool) override {
        std::lock_guard g(boxLock);
        // A missing callback is stored as an empty string, so afterwards it looks the same as one
        // that was given empty.
        shown.push_back({false, titleKey, message, callBack.value_or(""), listener});
        return true;
    }
    // The callback comes before the message here, the other way round from displayMessage; both
    // end up in the same Box order.
    void displayError(FlashWindow*, const std::string& titleKey, const std::string& callBack,
                      const std::string& message, NotificationResponseListener* listener) override {
        std::lock_guard g(boxLock);
        shown.push_back({true, titleKey, message, callBack, listener});
    }

private:
    mutable std::mutex boxLock;
    std::vector<Box> shown;
};

// The lock covers requests and calls only. Set user and detailsSupplied before other threads use
// the hub.
class FakeCashierHub : public CashierHub {
public:
    std::shared_ptr<User> user = std::make_shared<User>();
    bool detailsSupplied = true;
    std::vector<std::shared_ptr<Message>> requests;
    std::vector<std::string> calls;

    std::shared_ptr<User> getUser() override { return user; }
    bool userDetailsSupplied() override { return detailsSupplied; }
    void processCreditMessage(std::shared_ptr<Message> m) override {
        std::lock_guard g(lock);
        requests.push_back(std::move(m));
    }
    void getUserFromAuthServer() override { record("getUser"); }
    void updateUser(const User&) override { record("updateUser"); }
    void registerExtension(const std::shared_ptr<FlashPanel>&) override { record("registerExtension"); }
    void setCurrentExtension(int64_t id) override { record("currentExtension " + std::to_string(id)); }
    void updateExtensionBalance(const Decimal& b, bool real) override {
        // The suffix records the flag: " R" when real is true, " P" when it is false.
        record("extensionBalance " + b.toString() + (real ? " R" : " P"));
    }
    void showLobbyPanel() override { record("showLobby"); }
    void setInFocusPanel(const std::shared_ptr<FlashPanel>&) override { record("focus"); }
    GameClient* getClient() override { return nullptr; }

    // Takes the lock itself, and the mutex is not recursive, so it must not be called with the
    // lock held.
    void record(std::string s) {
        std::lock_guard g(lock);
        calls.push_back(std::move(s));
    }
    // The functions of the credit requests sent so far, in order.
    std::vector<std::string> functions() {
        std::lock_guard g(lock);
        std::vector<std::string> out;
        // The name is dereferenced unchecked, so each recorded request must carry a function.
        for (const auto& m : requests) out.push_back(toString(*m->getFunctionName()));
        return out;
    }
    void clear() {
        std::lock_guard g(lock);
        requests.clear();
        calls.clear();
    }
    std::mutex lock;
};

class RecordingListener : public WalletListener {
public:
    void walletUpdated(const std::string& balance) override { balances.push_back(balance); }
    std::vector<std::string> balances;
};

// An answer of the credit service.
inline std::shared_ptr<Message> answer(FunctionNameEnum f, bool success, std::vector<Argument> args = {}) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CREDIT, f);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(success ? ArgumentCodeEnum::SUCCESS : ArgumentCodeEnum::FAILED);
    // The result goes in first and the caller's arguments follow in the order given.
    m->getFunction()->getArgument().push_back(result);
    for (auto& a : args) m->getFunction()->getArgument().push_back(std::move(a));
    return m;
}

inline Argument code(ArgumentNameEnum name, ArgumentCodeEnum c) {
    Argument a(name);
    a.setCode1(c);
    return a;
}

// Checks the condition before the clock, so one that already holds returns true at once. After 20
// seconds it gives up with false instead of hanging the test run.
inline bool await(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // Running the event loop here lets work queued to this thread happen; a plain sleep would
        // keep it from ever becoming true.
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace cashiertest
