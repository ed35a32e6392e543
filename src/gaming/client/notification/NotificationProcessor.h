#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

namespace gaming::client {

class NotificationHub;

// Shows the server's events to the player: tagged players coming online,
// player and support-ticket notices as tray balloons, every other kind as a
// notification window over the active window. Events other than the three
// balloon kinds refresh the user's details and are shown once each, by their
// increasing id. Runs on the response dispatcher's thread and never throws.
class NotificationProcessor {
public:
    using Text = std::optional<std::string>;

    static constexpr int NOTIFICATION_HEIGHT = 240;
    static constexpr int NOTIFICATION_WIDTH = 320;
    static constexpr std::chrono::milliseconds CASHIER_REFRESH_DELAY{500};

    explicit NotificationProcessor(NotificationHub* hub) : parent(hub) {}
    virtual ~NotificationProcessor();

    // Creates the one processor when there is none.
    static void init(NotificationHub* hub);
    static std::shared_ptr<NotificationProcessor> getInstance();
    // Lets go of the processor, so that the next init makes one for a new hub (a test's own).
    static void resetForTests();

    // A NOTIFY message: its first EVENT argument, if any.
    virtual void processMessage(const std::shared_ptr<Message>& message);
    // One event; nothing for none.
    virtual void processNotification(const Argument* event);

protected:
    // Where the event goes: a tray balloon (the tray manager falls back to a
    // box without a tray) or a notification window. Overridable for tests.
    virtual void showTrayNotification(bool autohide, Text title, Text message,
                                      std::optional<NotificationResponseListenerData> record);
    // `onShown` (may be empty) runs once the window is open.
    virtual void showNotificationWindow(std::optional<ArgumentCodeEnum> kind, Text message, Text url,
                                        Text buttons, Text additionalInfo, std::function<void()> onShown);
    // A cashier notice was shown: the cashier refreshes once for every burst
    // of such notices, CASHIER_REFRESH_DELAY after the first. UI thread.
    void cashierNoticeShown();

    NotificationHub* const parent;

private:
    void userTag(const Argument& event);
    void balloonNotice(ArgumentCodeEnum kind, const Argument& event);
    void serverEvent(const Argument& event);

    // A cashier refresh is asked for and has not run yet; a refresh still
    // waiting when the processor goes is dropped.
    struct CashierRefresh {
        std::atomic<bool> pending{false};
        std::atomic<bool> alive{true};
    };
    std::shared_ptr<CashierRefresh> cashierRefresh = std::make_shared<CashierRefresh>();

    static inline std::mutex instanceLock;
    static inline std::shared_ptr<NotificationProcessor> instance;
};

}  // namespace gaming::client
