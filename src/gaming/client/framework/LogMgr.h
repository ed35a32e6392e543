#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace gaming::client {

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

private:
    static void report(const char* text, std::exception_ptr e, const std::string& description,
                       bool useWarningFile);
    static void toWarningFile(std::exception_ptr e);
    static void printLine(bool toError, std::string_view text);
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
