/*
 * Wraps a raw listener so that an answer reaches it only while its owner lives; once the owner is
 * gone, the answer is dropped silently.
 */
#include "gaming/client/notification/NotificationResponseListener.h"

#include <utility>

namespace gaming::client {

namespace {

class ListenerWhileAlive final : public NotificationResponseListener {
public:
    ListenerWhileAlive(std::weak_ptr<const void> owner, NotificationResponseListener* listener)
        : owner_(std::move(owner)), listener_(listener) {}
    void buttonPressed(NotificationResponseListenerData& data) override {
        // Held for the call: the answer may close what asked the question.
        if (const auto alive = owner_.lock()) listener_->buttonPressed(data);
    }

private:
    std::weak_ptr<const void> owner_;
    // Not owned, and used only under the lock on the owner, so it must live as long as that owner.
    NotificationResponseListener* listener_;
};

}  // namespace

std::shared_ptr<NotificationResponseListener> NotificationResponseListener::whileAlive(
    std::weak_ptr<const void> owner, NotificationResponseListener* listener) {
    // No listener gives no wrapper.
    if (!listener) return nullptr;
    return std::make_shared<ListenerWhileAlive>(std::move(owner), listener);
}

}  // namespace gaming::client
