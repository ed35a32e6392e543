#pragma once

#include <functional>
#include <optional>
#include <string>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

// The server's notices as boxes: what LogMgr::displayNotification does, and
// the gate that shuts for good once the client begins to close (the closing
// closes the open notices, which would otherwise let the waiting ones in).
class NotificationGate {
public:
    // Nothing new opens from now on; the waiting notices are dropped.
    static void shut();
    static bool isShut();

    // LogMgr::displayNotification with `onShown`, which runs on the UI thread
    // once the window is open; a notice that never opens never runs it.
    static void displayNotification(int height, int width, LogMgr::WindowPtr window,
                                    LogMgr::ListenerPtr listener, std::optional<ArgumentCodeEnum> eventType,
                                    LogMgr::Text message, LogMgr::Text url, LogMgr::Text buttons,
                                    LogMgr::Text additionalInfo, std::function<void()> onShown);
};

}  // namespace gaming::client
