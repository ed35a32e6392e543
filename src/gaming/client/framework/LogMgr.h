#pragma once

#include <atomic>
#include <exception>
#include <string>
#include <string_view>

namespace gaming::client {

// The client's one place for error logging (and, later, its message boxes).
// Static operations only; callable from any thread.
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

    static bool getShowMessages() { return showMessages.load(); }
    static void setShowMessages(bool on) { showMessages.store(on); }
    static bool getShowEventMessages() { return showEventMessages.load(); }
    static void setShowEventMessages(bool on) { showEventMessages.store(on); }

    // Describes any exception: its type-independent what() text, or "unknown".
    static std::string describe(std::exception_ptr e);

    static inline std::atomic<bool> showMessages{false};
    static inline std::atomic<bool> showEventMessages{false};
    static inline std::atomic<int> foundExceptions{0};

private:
    static void report(const char* text, const std::string* description, bool useWarningFile);
    static void toWarningFile(const std::string& description);
};

}  // namespace gaming::client
