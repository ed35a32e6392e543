// LogMgr's message, error and notification boxes. They live beside the
// notification window rather than in framework/, so that code which only
// logs does not have to link the windows.
#include <QApplication>
#include <QWidget>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationGate.h"
#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/window/Window.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using NC = NotificationConstants;
// Logged when no window can be found, both before a task is posted and again when it runs.
constexpr const char* kNoWindow = "Unable to find active window to display notification on";

// The window a box belongs to: the given one, else the active window, else
// the lobby window.
LogMgr::WindowPtr resolveWindow(const LogMgr::WindowPtr& window) {
    // The result may be null, when there is no window manager or it has no window to offer;
    // callers have to check.
    if (window) return window;
    if (auto mgr = WindowMgr::getInstance()) return mgr->getActiveWindow();
    return nullptr;
}

// Everything one box needs, carried to the UI thread.
struct BoxRequest {
    LogMgr::WindowPtr window;  // the caller's, may be null
    LogMgr::ListenerPtr listener;
    LogMgr::Text title;
    LogMgr::Text callBack;
    LogMgr::Text message;
    NotificationButtons buttons;
    // Position in the button list, counted from 0: with OK and Cancel, 1 means Cancel.
    int defaultButton = 0;
    bool modal = true;
    int timeoutInSeconds = 0;
    // Plain message boxes keep these minimum sizes; displayNotification() overwrites them with its
    // own.
    int height = NotificationWindow::MIN_HEIGHT;
    int width = NotificationWindow::MIN_WIDTH;
    // Its presence is also what marks a request as a notification: loadMessage() applies the
    // limits and the closing check just to requests that have it.
    std::optional<NotificationResponseListenerData> record;  // pre-filled for notifications
    // Skipped for a request that is dropped; for one that waits it runs later, when its window
    // opens.
    std::function<void()> onShown;                           // notifications: run once open
};

// The server's notifications that are open, and those waiting for a place. A server can send
// them faster than anyone answers them; each open one costs a window, so only so many are open
// at once and the rest wait their turn, oldest first. UI thread only.
struct NotificationPlaces {
    // Raised in loadMessage() before the window opens and lowered in notificationClosed() once the
    // window is destroyed.
    std::size_t open = 0;
    std::deque<BoxRequest> waiting;
};

// There is no lock around this state, so it must be reached from the UI thread alone; other
// threads come in through post().
NotificationPlaces& notificationPlaces() {
    static NotificationPlaces places;
    return places;
}

void loadMessage(const BoxRequest& request);

// Atomic because it can be set from a thread other than the UI thread that checks it. Nothing here
// sets it back to false.
std::atomic<bool> gateShut{false};

// Once the client has begun to close, no notice opens: the closing itself
// closes the open ones, which would otherwise let the waiting ones in.
bool clientClosing() {
    // Any one of three signs is enough: the gate was shut, Qt is closing down, or the client
    // object is disposed. A client object that does not exist does not count as closing.
    if (gateShut.load() || QCoreApplication::closingDown()) return true;
    GameClient* hub = GameClient::getInstance();
    return hub && hub->isDisposed();
}

// Runs on the UI thread once a notification window is gone.
void notificationClosed() {
    auto& places = notificationPlaces();
    // The count is unsigned: taking 1 from 0 would wrap to a huge value, and every later
    // notification would then have to wait.
    if (places.open > 0) --places.open;
    if (clientClosing()) {
        if (!places.waiting.empty())
            LogMgr::writeToLog("Notifications not shown, the client is closing: " +
                               std::to_string(places.waiting.size()));
        // The waiting requests are discarded without being shown, so their onShown callbacks do
        // not run.
        places.waiting.clear();
        return;
    }
    // Usually one close admits one request: the count drops to one below the limit, loadMessage()
    // raises it again and the loop ends. A request that fails to open before it is counted takes
    // no place, so the next one is tried; every pass removes an entry, which keeps the loop
    // finite.
    while (!places.waiting.empty() && places.open < NotificationWindow::MAX_OPEN_NOTIFICATIONS) {
        // The request leaves the queue before it is loaded, so if opening a window leads back into
        // this function the same request cannot be opened twice.
        BoxRequest next = std::move(places.waiting.front());
        places.waiting.pop_front();
        loadMessage(next);
    }
}

// Runs on the UI thread.
void loadMessage(const BoxRequest& request) {
    try {
        // Resolved afresh at this point, because the active window may have changed since post()
        // checked, or while the request was waiting.
        LogMgr::WindowPtr window = resolveWindow(request.window);
        if (!window) {
            LogMgr::writeToLog(kNoWindow);
            return;
        }
        const bool notification = request.record.has_value();
        // Plain boxes skip this check and the limits below; they open as long as a window is
        // found.
        if (notification && clientClosing()) {
            LogMgr::writeToLog("Notification not shown, the client is closing: " +
                               request.message.value_or(""));
            return;
        }
        auto& places = notificationPlaces();
        if (notification && places.open >= NotificationWindow::MAX_OPEN_NOTIFICATIONS) {
            // When the queue is full too, the newest notification is the one lost; those already
            // waiting keep their order.
            if (places.waiting.size() >= NotificationWindow::MAX_WAITING_NOTIFICATIONS) {
                LogMgr::writeToLog("Notification dropped, too many waiting: " + request.message.value_or(""));
            } else {
                // A copy is stored, since the request belongs to the caller and ends with the
                // task.
                places.waiting.push_back(request);
                LogMgr::writeToLog("Notification waits for a free place: " + request.message.value_or(""));
            }
            return;
        }
        window->signalActive();
        auto* box =
            new NotificationWindow(request.height, request.width, window->getShell(), request.title,
                                   request.message, request.buttons, {request.callBack}, request.listener,
                                   request.record.value_or(NotificationResponseListenerData()),
                                   request.defaultButton, request.modal, request.timeoutInSeconds);
        if (notification) {
            // Counted before open(), so that a notification handled while open() is running
            // already sees this place as taken. The place is given back when the object is
            // destroyed, not when it is merely hidden.
            ++places.open;
            QObject::connect(box, &QObject::destroyed, [] { notificationClosed(); });
        }
        box->open();  // beeps and shows
        // Traced so that a run without a screen shows what the player was told.
        LogMgr::writeToLog("Notification window opened: " + request.title.value_or("") + ": " +
                           request.message.value_or(""));
        // Reached after open() has returned without an exception, so a callback here means that
        // the window was really opened.
        if (notification && request.onShown) request.onShown();
    } catch (...) {
        LogMgr::writeToLog("Error occurred opening notification window");
        LogMgr::writeToLog(std::current_exception());
    }
}

// Hands a request to the UI thread. The window check here lets a hopeless request fail early; the
// request still carries the caller's own window, possibly null, so that loadMessage() can resolve
// it again.
void post(const char* name, BoxRequest request) {
    if (!resolveWindow(request.window)) {
        LogMgr::writeToLog(kNoWindow);
        return;
    }
    try {
        // The request is moved into the task, which therefore does not depend on anything in the
        // calling thread's stack.
        GameClient::runAsAsync(name, [request = std::move(request)] { loadMessage(request); });
    } catch (...) {
        LogMgr::writeToLog("Error occurred opening notification window");
        LogMgr::writeToLog(std::current_exception());
    }
}

// Guards leaveDialog(), which is set by setLeaveGameDialog() on the caller's thread and read by a
// task on the UI thread.
std::mutex& leaveDialogLock() {
    static std::mutex m;
    return m;
}

// Empty until a dialog is set; displayLeaveGameWindow() then falls back to
// defaultLeaveGameDialog().
LogMgr::LeaveGameDialog& leaveDialog() {
    static LogMgr::LeaveGameDialog d;
    return d;
}

// Blocks in runModal() until the player answers and returns that answer. The default button is
// position 1, which is Cancel in the OK and Cancel pair passed in, so a hasty Enter does not leave
// the game.
NotificationResponseListenerData defaultLeaveGameDialog(QWidget* parent, const std::string& title,
                                                        const std::string& message,
                                                        const NotificationButtons& buttons,
                                                        const std::string& question) {
    // No listener here: the caller hands the answer on itself. Closing the
    // box means "stay" (Cancel).
    auto* box = new NotificationWindow(parent, title, message, buttons, {NC::CALLBACK_LEAVE_GAME}, nullptr,
                                       std::nullopt, 1, true, 0);
    box->setAdditionalQuestion(question);
    return box->runModal();
}

}  // namespace

// The other displayMessage() and displayError() overloads end up here with their defaults filled
// in. No record is set, so the box is treated as a plain one: it is neither counted, queued nor
// dropped for want of a place.
void LogMgr::displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack, Text message,
                            NotificationButtons buttonList, int defaultButton, bool modal,
                            int timeoutInSeconds) {
    BoxRequest request;
    request.window = std::move(window);
    request.listener = std::move(listener);
    request.title = std::move(title);
    request.callBack = std::move(callBack);
    request.message = std::move(message);
    request.buttons = std::move(buttonList);
    request.defaultButton = defaultButton;
    request.modal = modal;
    request.timeoutInSeconds = timeoutInSeconds;
    post("LogMgr displayMessage", std::move(request));
}

void LogMgr::displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack, Text message,
                            NotificationButtons buttonList, int defaultButton) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::move(callBack),
                   std::move(message), std::move(buttonList), defaultButton, true, 0);
}

// Without a button list the box gets a single OK, is modal and has a timeout value of 0.
void LogMgr::displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack, Text message) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::move(callBack),
                   std::move(message), NC::BUTTONS_OK(), 0, true, 0);
}

void LogMgr::displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text message) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::nullopt, std::move(message),
                   NC::BUTTONS_OK(), 0, true, 0);
}

// The title comes from the language texts and is looked up on the calling thread, before the
// request is posted.
void LogMgr::displayMessage(WindowPtr window, ListenerPtr listener, Text message) {
    displayMessage(std::move(window), std::move(listener), LanguageMgr::text(LanguageConstants::MSG_00142),
                   std::nullopt, std::move(message), NC::BUTTONS_OK(), 0, true, 0);
}

void LogMgr::displayMessageWithTimeout(WindowPtr window, ListenerPtr listener, Text title, Text callBack,
                                       Text message, bool modal, int timeoutInSeconds) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::move(callBack),
                   std::move(message), NC::BUTTONS_OK(), 0, modal, timeoutInSeconds);
}

// Errors take the same path as messages; among these overloads just the default title of the
// shortest one differs.
void LogMgr::displayError(WindowPtr window, ListenerPtr listener, Text title, Text callBack, Text message) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::move(callBack),
                   std::move(message), NC::BUTTONS_OK(), 0, true, 0);
}

void LogMgr::displayError(WindowPtr window, ListenerPtr listener, Text title, Text message) {
    displayMessage(std::move(window), std::move(listener), std::move(title), std::nullopt, std::move(message),
                   NC::BUTTONS_OK(), 0, true, 0);
}

void LogMgr::displayError(WindowPtr window, ListenerPtr listener, Text message) {
    displayMessage(std::move(window), std::move(listener), LanguageMgr::text(LanguageConstants::MSG_00141),
                   std::nullopt, std::move(message), NC::BUTTONS_OK(), 0, true, 0);
}

// From here on new notifications are refused and waiting ones are discarded at the next close.
// Windows already open are left to whoever closes them.
void NotificationGate::shut() {
    gateShut.store(true);
}

// Reports the flag alone; clientClosing() also looks at Qt and at the client object.
bool NotificationGate::isShut() {
    return gateShut.load();
}

void LogMgr::displayNotification(int height, int width, WindowPtr window, ListenerPtr listener,
                                 std::optional<ArgumentCodeEnum> eventType, Text message, Text url,
                                 Text buttons, Text additionalInfo) {
    NotificationGate::displayNotification(height, width, std::move(window), std::move(listener), eventType,
                                          std::move(message), std::move(url), std::move(buttons),
                                          std::move(additionalInfo), {});
}

// Builds the request for a server notification: fixed title and callback, a button set chosen by
// name, and a record that already holds the url, the extra information and the event type for the
// answer.
void NotificationGate::displayNotification(int height, int width, LogMgr::WindowPtr window,
                                           LogMgr::ListenerPtr listener,
                                           std::optional<ArgumentCodeEnum> eventType, LogMgr::Text message,
                                           LogMgr::Text url, LogMgr::Text buttons,
                                           LogMgr::Text additionalInfo, std::function<void()> onShown) {
    BoxRequest request;
    request.onShown = std::move(onShown);
    request.window = std::move(window);
    request.listener = std::move(listener);
    request.title = NC::NOTIFICATION_TITLE();
    request.callBack = NC::NOTIFICATION_CALLBACK;
    request.message = std::move(message);
    request.height = height;
    request.width = width;
    request.buttons = NC::BUTTONS_OK();
    // A missing or unknown button name keeps the single OK. For OK and Cancel the default moves to
    // position 1, Cancel; the other pairs keep position 0, such as Close in Close and Continue.
    if (buttons == NC::BUTTON_OK_CANCEL) {
        request.buttons = NC::BUTTONS_OK_CANCEL();
        request.defaultButton = 1;
    } else if (buttons == NC::BUTTON_CLOSE_CONTINUE) {
        request.buttons = NC::BUTTONS_CLOSE_CONTINUE();
    } else if (buttons == NC::BUTTON_OK_MOREINFO) {
        request.buttons = NC::BUTTONS_OK_MOREINFO();
    }
    NotificationResponseListenerData record;
    record.setCallBack(NC::NOTIFICATION_CALLBACK);
    record.setUrl(std::move(url));
    record.setAdditionalInfo(std::move(additionalInfo));
    record.setEventType(eventType);
    request.record = std::move(record);
    post("LogMgr displayNotification", std::move(request));
}

void LogMgr::displayNotification(WindowPtr window, ListenerPtr listener,
                                 std::optional<ArgumentCodeEnum> eventType, Text message, Text url,
                                 Text buttons, Text additionalInfo) {
    displayNotification(NotificationWindow::MIN_HEIGHT, NotificationWindow::MIN_WIDTH, std::move(window),
                        std::move(listener), eventType, std::move(message), std::move(url),
                        std::move(buttons), std::move(additionalInfo));
}

// Replaces the dialog for later requests; an empty function brings the default one back. A dialog
// that is already showing runs from its own copy.
void LogMgr::setLeaveGameDialog(LeaveGameDialog dialog) {
    std::lock_guard lock(leaveDialogLock());
    leaveDialog() = std::move(dialog);
}

void LogMgr::displayLeaveGameWindow(WindowPtr window, ListenerPtr listener) {
    // Over the given or the active window only: the lobby is not asked.
    auto over = [](const WindowPtr& w) -> WindowPtr {
        if (w) return w;
        auto mgr = WindowMgr::getInstance();
        return mgr ? mgr->getCurrentActivatedWindow() : nullptr;
    };
    if (!over(window)) {
        writeToLog(kNoWindow);
        return;
    }
    try {
        // The captures are copies because the task may run after this call has returned; the
        // window is looked up again inside for the same reason.
        GameClient::runAsAsync("LogMgr displayLeaveGameWindow", [window, listener, over] {
            try {
                WindowPtr w = over(window);
                if (!w) {
                    writeToLog(kNoWindow);
                    return;
                }
                LeaveGameDialog dialog;
                {
                    // The dialog is copied under the lock and run outside it. It can stay open as
                    // long as the player likes, and holding the lock would block
                    // setLeaveGameDialog() all that time.
                    std::lock_guard lock(leaveDialogLock());
                    dialog = leaveDialog();
                }
                if (!dialog) dialog = defaultLeaveGameDialog;
                NotificationResponseListenerData answer =
                    dialog(w->getShell(), LanguageMgr::text(LanguageConstants::MSG_00143),
                           LanguageMgr::text(LanguageConstants::MSG_00144), NC::BUTTONS_OK_CANCEL(),
                           LanguageMgr::text(LanguageConstants::MSG_00145));
                // The answer is delivered from here, for a replaced dialog as well as the default
                // one, which is why the default box is given no listener of its own.
                if (listener) listener->buttonPressed(answer);
            } catch (...) {
                writeToLog("Error occurred opening notification window");
                writeToLog(std::current_exception());
            }
        });
    } catch (...) {
        writeToLog(std::current_exception());
    }
}

// Uses the same window choice as the boxes, and returns null when no window is found.
GameClient* LogMgr::getGameClient(const WindowPtr& window) {
    WindowPtr w = resolveWindow(window);
    return w ? w->getGameClient() : nullptr;
}

}  // namespace gaming::client
