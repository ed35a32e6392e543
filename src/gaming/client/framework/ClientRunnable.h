#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "gaming/client/framework/TaskPool.h"

namespace gaming::client {

// A named unit of work, handed to the UI thread (GameClient::runAsAsync), to
// the timer or to an executor. The name is a label made of the class and the
// action ("LogMgr displayMessage", "Window setTitle") used in logs and dumps.
class ClientRunnable {
public:
    // A task's name. Nearly every name is a string literal, which lives as
    // long as the program: it is kept as a pointer, so that naming a task
    // costs no allocation. A name built at run time is kept as a copy.
    class Name {
    public:
        // A string literal (a constant character array: one that outlives the task).
        template <std::size_t N>
        Name(const char (&literal)[N]) : literal_(literal), size_(std::char_traits<char>::length(literal)) {}
        // Texts that may not outlive the task are copied.
        template <std::size_t N>
        Name(char (&buffer)[N]) : owned_(buffer) {}
        template <class T>
        requires(std::is_same_v<T, const char*> || std::is_same_v<T, char*>) Name(T text) : owned_(text) {}
        Name(std::string text) : owned_(std::move(text)) {}
        Name(std::string_view text) : owned_(text) {}

        std::string_view view() const { return literal_ ? std::string_view(literal_, size_) : owned_; }

    private:
        const char* literal_ = nullptr;
        std::size_t size_ = 0;
        std::string owned_;
    };

    explicit ClientRunnable(Name name) : name(std::move(name)) {}
    virtual ~ClientRunnable() = default;

    std::string getName() const { return std::string(name.view()); }
    std::string_view getNameView() const { return name.view(); }
    // The name as held, to name a task that stands in for this one without copying it.
    const Name& getRunnableName() const { return name; }
    virtual void run() {}

    // A runnable that calls fn; an empty fn makes a runnable that does nothing.
    static std::shared_ptr<ClientRunnable> make(Name name, std::function<void()> fn);
    // The same for a lambda or other function object, held in the runnable's
    // own block, which comes from the task pool: a task posted to another
    // thread allocates nothing once the pool is warm (a name built at run
    // time longer than a short string holds in place is one allocation).
    template <class Fn>
    requires(std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
             std::is_invocable_v<std::decay_t<Fn>&>) static std::shared_ptr<ClientRunnable> make(Name name,
                                                                                                 Fn&& fn);

private:
    Name name;
};

namespace client_runnable_detail {
template <class Fn>
class CallableRunnable final : public ClientRunnable {
public:
    CallableRunnable(Name name, Fn fn) : ClientRunnable(std::move(name)), fn_(std::move(fn)) {}
    void run() override { fn_(); }

private:
    Fn fn_;
};
}  // namespace client_runnable_detail

template <class Fn>
requires(std::is_class_v<std::decay_t<Fn>> && !std::is_same_v<std::decay_t<Fn>, std::function<void()>> &&
         std::is_invocable_v<std::decay_t<Fn>&>)
    std::shared_ptr<ClientRunnable> ClientRunnable::make(Name name, Fn&& fn) {
    using Runnable = client_runnable_detail::CallableRunnable<std::decay_t<Fn>>;
    return std::allocate_shared<Runnable>(TaskAllocator<Runnable>(), std::move(name), std::forward<Fn>(fn));
}

}  // namespace gaming::client
