#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace gaming::client {

// A named unit of work, handed to the UI thread (GameClient::runAsAsync), to
// the timer or to an executor. The name is a label made of the class and the
// action ("LogMgr displayMessage", "Window setTitle") used in logs and dumps.
class ClientRunnable {
public:
    explicit ClientRunnable(std::string name) : name(std::move(name)) {}
    virtual ~ClientRunnable() = default;

    const std::string& getName() const { return name; }
    virtual void run() {}

    // A runnable that calls fn; an empty fn makes a runnable that does nothing.
    static std::shared_ptr<ClientRunnable> make(std::string name, std::function<void()> fn);
    // The same for a lambda or other function object, held in the runnable's
    // own allocation: a task posted to another thread costs one allocation
    // (two with a name too long to be held in place), not three.
    template <class Fn>
    requires(
        std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
        std::is_invocable_v<std::decay_t<Fn>&>) static std::shared_ptr<ClientRunnable> make(std::string name,
                                                                                            Fn&& fn);

protected:
    std::string name;
};

namespace client_runnable_detail {
template <class Fn>
class CallableRunnable final : public ClientRunnable {
public:
    CallableRunnable(std::string name, Fn fn) : ClientRunnable(std::move(name)), fn_(std::move(fn)) {}
    void run() override { fn_(); }

private:
    Fn fn_;
};
}  // namespace client_runnable_detail

template <class Fn>
requires(std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
         std::is_invocable_v<std::decay_t<Fn>&>)
    std::shared_ptr<ClientRunnable> ClientRunnable::make(std::string name, Fn&& fn) {
    return std::make_shared<client_runnable_detail::CallableRunnable<std::decay_t<Fn>>>(std::move(name),
                                                                                        std::forward<Fn>(fn));
}

}  // namespace gaming::client
