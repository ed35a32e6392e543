#pragma once

#include <chrono>
#include <exception>
#include <string>
#include <vector>

namespace gaming::client {

// What a crash or warning report tells about the client at the moment of the
// failure. The defaults are those of a failure while no hub exists.
struct ExceptionReportContext {
    std::string userName = "unknown";
    bool connected = false;
    bool loggedIn = false;
    bool loggingIn = false;
    int openGames = 0;
    std::vector<std::string> threadNames;  // live threads of the client's thread group, in order
};

// The plain text of one report: one "Name: value" line per fact, the active
// threads, the time and the exception with its nested causes, each line ended
// by CR LF and the whole ended by an empty line.
class ExceptionReport {
public:
    static constexpr const char* LINE_END = "\r\n";

    static std::string build(std::exception_ptr failure, const ExceptionReportContext& context,
                             std::chrono::system_clock::time_point when);

    // "<type>: <message>" of an exception (the message part is left out when
    // empty); "null" for no exception.
    static std::string describe(std::exception_ptr failure);

    // The readable name of a type from its typeid name ("std::runtime_error"
    // for "St13runtime_error"); the name as it is when it does not demangle.
    static std::string typeName(const char* name);

    // The local time as "Mon Dec 14 08:20:13 UTC 2026", English names whatever
    // the process's locale.
    static std::string formatTime(std::chrono::system_clock::time_point when);

    // Free bytes in the process's heap (built with the address sanitizer: the
    // most the process may use less its resident size) and the most the
    // process may use.
    static long long freeMemory();
    static long long maxMemory();
};

}  // namespace gaming::client
