/*
 * Wraps a std::function as a named task, allocated through TaskAllocator in one block with its
 * reference count.
 */
#include "gaming/client/framework/ClientRunnable.h"

namespace gaming::client {

namespace {
class FunctionRunnable final : public ClientRunnable {
public:
    FunctionRunnable(Name name, std::function<void()> fn)
        : ClientRunnable(std::move(name)), fn_(std::move(fn)) {}
    void run() override {
        // Calling an empty std::function would throw std::bad_function_call, so it is skipped.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};
}  // namespace

std::shared_ptr<ClientRunnable> ClientRunnable::make(Name name, std::function<void()> fn) {
    return std::allocate_shared<FunctionRunnable>(TaskAllocator<FunctionRunnable>(), std::move(name),
                                                  std::move(fn));
}

}  // namespace gaming::client
