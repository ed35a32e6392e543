#pragma once

#include <string>
#include <vector>

#include "gaming/client/notification/NotificationButton.h"

namespace gaming::client {

// The shared vocabulary of message, error and notification boxes: button
// labels and sets, the button-set words of server notifications, callback
// words, and the notification box's title and callback word.
//
// Labels are language texts read once, at first use, in the language of the
// language file at that moment (a key without text shows the key). Each
// button also has an identity of its own (ButtonId), reported with every
// answer, so that two buttons with equal labels stay distinguishable.
class NotificationConstants {
public:
    NotificationConstants() = delete;

    enum ButtonId : int {
        CUSTOM = 0,  // a button of the caller's own label
        ID_OK = 1,
        ID_CANCEL,
        ID_RETRY,
        ID_EXIT,
        ID_TAKE_SEAT,
        ID_NO_THANKS,
        ID_CLOSE,
        ID_CONTINUE,
        ID_MOREINFO,
    };

    using Button = NotificationButton;
    using Buttons = NotificationButtons;

    // A button of the caller's own label.
    static Button custom(std::string label) { return Button{CUSTOM, std::move(label)}; }
    // Buttons of the caller's own labels, left to right.
    static Buttons customButtons(const std::vector<std::string>& labels);

    // Button labels.
    static const std::string& BUTTON_OK();
    static const std::string& BUTTON_CANCEL();
    static const std::string& BUTTON_RETRY();
    static const std::string& BUTTON_EXIT();
    static const std::string& BUTTON_TAKE_SEAT();
    static const std::string& BUTTON_NO_THANKS();
    static const std::string& BUTTON_CLOSE();
    static const std::string& BUTTON_CONTINUE();
    static const std::string& BUTTON_MOREINFO();
    // The label of a button identity; empty for CUSTOM or an unknown id.
    static const std::string& labelOf(int id);
    static Button button(ButtonId id) { return Button{id, labelOf(id)}; }

    // Button sets, left to right as shown.
    static const Buttons& BUTTONS_OK();
    static const Buttons& BUTTONS_OK_CANCEL();
    static const Buttons& BUTTONS_TAKE_SEAT_NO_THANKS();
    static const Buttons& BUTTONS_RETRY_EXIT();
    static const Buttons& BUTTONS_CLOSE_CONTINUE();
    static const Buttons& BUTTONS_OK_MOREINFO();

    // Button-set words of server notifications.
    static constexpr const char* BUTTON_OK_CANCEL = "OK_CANCEL";
    static constexpr const char* BUTTON_CLOSE_CONTINUE = "CLOSE_CONTINUE";
    static constexpr const char* BUTTON_OK_MOREINFO = "OK_MOREINFO";

    // The notification box.
    static const std::string& NOTIFICATION_TITLE();
    static constexpr const char* NOTIFICATION_CALLBACK = "NOTIFICATION_CALLBACK";

    // Callback words.
    static constexpr const char* CALLBACK_CANCEL = "cancel";
    static constexpr const char* CALLBACK_CHAT_REQUEST = "chatRequest";
    static constexpr const char* CALLBACK_CLOSE_GAME_WINDOW = "closeGameWindow";
    static constexpr const char* CALLBACK_CONNECT_FAIL = "connectFail";
    static constexpr const char* CALLBACK_CONTACT_SUPPORT_AND_EXIT = "contactSupportAndExit";
    static constexpr const char* CALLBACK_DELETE_CONTACT = "deleteContact";
    static constexpr const char* CALLBACK_DELETE_HISTORY = "deleteHistory";
    static constexpr const char* CALLBACK_FLASH_ERROR = "flashError";
    static constexpr const char* CALLBACK_GOTO_CASHIER = "gotoCashierUserDetails";
    static constexpr const char* CALLBACK_INVALID_SESSION_ID = "invalidSession";
    static constexpr const char* CALLBACK_INVALID_VERSION = "invalidVersion";
    static constexpr const char* CALLBACK_LEAVE_GAME = "leaveGame";
    static constexpr const char* CALLBACK_LOGOUT = "logout";
    static constexpr const char* CALLBACK_RESTART = "restart";
    static constexpr const char* CALLBACK_SHOW_GAME = "showGame";
    static constexpr const char* CALLBACK_SHUTDOWN = "shutdown";
    static constexpr const char* CALLBACK_SLOWRESPONSE = "slowResponse";
    static constexpr const char* CALLBACK_SWITCH_REAL = "switchToReal";
    static constexpr const char* CALLBACK_TOURNAMENT_TRANSFER = "tournamentTransfer";
    static constexpr const char* CALLBACK_UNRESERVE = "unreserve";
    static constexpr const char* CALLBACK_WAITLIST = "waitlistNotify";
};

}  // namespace gaming::client
