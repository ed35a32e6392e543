#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/notification/NotificationButton.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

class QWidget;

namespace gaming::client {

class GameClient;
class NotificationResponseListener;
class Window;

// The client's one place for error logging (and its message boxes).
// Static operations only; callable from any thread; never throws to its caller.
//
// Every line that leaves through here (console or warning file) first goes
// through Redactor, so no password, card number or session token is printed.
class LogMgr {
public:
    // One line to standard output when console messages are on.
    static void writeToLog(std::string_view text);
    // The exception's description to standard error when console messages are
    // on; otherwise it goes to the warning file.
    static void writeToLog(const std::exception& e);
    static void writeToLog(std::exception_ptr e);
    static void writeToLog(std::string_view text, const std::exception& e);
    static void writeToLog(std::string_view text, std::exception_ptr e);
    // Like the previous one; with console messages off the warning file is used
    // only when useWarningFile is true. A null text writes no line.
    static void writeToLog(const char* text, std::exception_ptr e, bool useWarningFile);

    // "Server->Client - <type> (<function>) : <message text>" when console
    // messages are on. M is the router message type (getType, getFunctionName,
    // toString); a template so that logging does not depend on the message code.
    template <class M>
    static void outputIncomingMsg(const M& message);

    // Message, error and notification boxes. Any thread; each returns at
    // once and the box opens on the UI thread (before the call returns when
    // called there) over `window`, else the active window, else the lobby
    // window; with no window at all nothing is shown. The listener gets the
    // answer on the UI thread, and only when the box has a callback word.
    // These are defined with the notification windows (LogMgrBoxes.cpp): code
    // that shows boxes links the notification and window modules, code that
    // only logs does not.
    using WindowPtr = std::shared_ptr<Window>;
    using ListenerPtr = std::shared_ptr<NotificationResponseListener>;
    using Text = std::optional<std::string>;

    static void displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack,
                               Text message, NotificationButtons buttonList, int defaultButton, bool modal,
                               int timeoutInSeconds);
    static void displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack,
                               Text message, NotificationButtons buttonList, int defaultButton);
    static void displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text callBack,
                               Text message);
    static void displayMessage(WindowPtr window, ListenerPtr listener, Text title, Text message);
    // Title: the text of key "00142".
    static void displayMessage(WindowPtr window, ListenerPtr listener, Text message);
    static void displayMessageWithTimeout(WindowPtr window, ListenerPtr listener, Text title, Text callBack,
                                          Text message, bool modal, int timeoutInSeconds);
    static void displayError(WindowPtr window, ListenerPtr listener, Text title, Text callBack, Text message);
    static void displayError(WindowPtr window, ListenerPtr listener, Text title, Text message);
    // Title: the text of key "00141".
    static void displayError(WindowPtr window, ListenerPtr listener, Text message);
    // A server notification's box. `buttons` is a button-set word
    // ("OK_CANCEL", "CLOSE_CONTINUE", "OK_MOREINFO"; anything else: OK).
    static void displayNotification(int height, int width, WindowPtr window, ListenerPtr listener,
                                    std::optional<ArgumentCodeEnum> eventType, Text message, Text url,
                                    Text buttons, Text additionalInfo);
    static void displayNotification(WindowPtr window, ListenerPtr listener,
                                    std::optional<ArgumentCodeEnum> eventType, Text message, Text url,
                                    Text buttons, Text additionalInfo);
    // Asks whether to leave a game, over `window` or else the active window
    // (never the lobby by default); the answer record goes to the listener.
    static void displayLeaveGameWindow(WindowPtr window, ListenerPtr listener);

    // The leave-game dialog: runs modally over `parent` and returns its
    // answer. The game windows install theirs; the default is a message box
    // with the tick-box question.
    using LeaveGameDialog = std::function<NotificationResponseListenerData(
        QWidget* parent, const std::string& title, const std::string& message,
        const NotificationButtons& buttons, const std::string& question)>;
    static void setLeaveGameDialog(LeaveGameDialog dialog);

    // The hub of `window`; without a window that of the active window, else
    // of the lobby window; null when there is none.
    static GameClient* getGameClient(const WindowPtr& window);

    static bool getShowMessages() { return showMessages.load(); }
    static void setShowMessages(bool on) { showMessages.store(on); }
    static bool getShowEventMessages() { return showEventMessages.load(); }
    static void setShowEventMessages(bool on) { showEventMessages.store(on); }

    // Describes any exception: its what() text, or "unknown exception".
    static std::string describe(std::exception_ptr e);
    // "<exception type>: <what()>", the one-line form written to the console.
    static std::string describeWithType(std::exception_ptr e);

    // The warning file. The writer receives the exception and whether to
    // append (false for the first exception of the run, which replaces the
    // file). It is called under the warning lock, one report at a time; the
    // default writer is the enciphered warning file "warn.jex" (written only
    // while "gameclient.writeDebug" is on). Without a writer nothing is
    // written but the count still rises.
    using WarningWriter = std::function<void(std::exception_ptr e, bool append)>;
    static void setWarningWriter(WarningWriter writer);
    static WarningWriter defaultWarningWriter();

    static inline std::atomic<bool> showMessages{false};
    static inline std::atomic<bool> showEventMessages{false};
    static inline std::atomic<int> foundExceptions{0};

    // One redacted line, whatever the message settings, to standard error or
    // standard output (its control characters escaped, oneLine), written whole under the client's one console
    // lock: every writer of the client's console lines goes through here, so that lines of threads printing
    // together never cut into each other.
    static void printLine(bool toError, std::string_view text);

    // Qt's own messages, and the movie pages' console that the movie engine passes through them,
    // become console lines like the client's: printLine to standard error, in Qt's message pattern.
    // Off again puts Qt's default writer back (before the process's statics go).
    static void takeQtMessages(bool on);

private:
    // A console line as one line: every control character (a line break, a tab, a
    // carriage return, and the rest below 0x20 and 0x7F) written as an escape ("\n",
    // "\t", "\r", "\xHH"), so that a value from the server (a
    // message's, a notice's) can neither end its line nor start a line of its own in whatever file the
    // console goes to.
    static std::string oneLine(std::string_view text);
    static void report(const char* text, std::exception_ptr e, const std::string& description,
                       bool useWarningFile);
    static void toWarningFile(std::exception_ptr e);
};

namespace log_detail {
// The text of a wire-enumeration member: its toString() member, or the free
// toString(member) of its namespace.
template <class T>
std::string memberText(const T& member) {
    if constexpr (requires { member.toString(); }) {
        return std::string(member.toString());
    } else {
        return std::string(toString(member));
    }
}
}  // namespace log_detail

template <class M>
void LogMgr::outputIncomingMsg(const M& message) {
    if (!getShowMessages()) return;
    try {
        const auto& typeOpt = message.getType();
        std::string type = typeOpt ? log_detail::memberText(*typeOpt) : "UNKNOWN";
        auto fn = message.getFunctionName();
        std::string function = fn ? log_detail::memberText(*fn) : "UNKNOWN";
        std::string text;
        try {
            text = message.toString();
        } catch (const std::exception& e) {
            text = std::string("Error interpreting message (") + e.what() + ")";
            writeToLog(e);
        }
        writeToLog("Server->Client - " + type + " (" + function + ") : " + text);
    } catch (...) {
        writeToLog(std::current_exception());
    }
}

}  // namespace gaming::client
