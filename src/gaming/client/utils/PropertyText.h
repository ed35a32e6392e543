#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gaming::client {

// The key=value text carried by every enciphered property file. Reading takes
// every byte as one ISO-8859-1 character; keys and values come out as UTF-8.
// Writing escapes everything outside printable ASCII as \uXXXX, so the text
// written is plain ASCII.
class PropertyText {
public:
    using Sink = std::function<void(std::string key, std::string value)>;

    // Calls sink for each entry in order. The text ends at its first zero byte
    // (zero bytes only ever pad a deciphered text). Throws std::runtime_error
    // "Malformed \uxxxx encoding." for a \u not followed by four hex digits;
    // the entries before it have been passed on.
    static void read(std::string_view text, const Sink& sink);
    // read for a text that is still arriving, without its zero-byte rule:
    // calls sink for the entries whose lines are complete and returns where
    // reading has to go on once more of the text has come (the whole size
    // when atEnd says that nothing more comes).
    static size_t readComplete(std::string_view text, bool atEnd, const Sink& sink);
    // read into a table, a later key replacing an earlier one.
    static std::map<std::string, std::string> parse(std::string_view text);

    // "#" comment, "#" date line, then key=value lines, each ending CR LF.
    static std::string write(const std::vector<std::pair<std::string, std::string>>& entries,
                             std::string_view comment, std::time_t now);
    static std::string write(const std::map<std::string, std::string>& entries, std::string_view comment,
                             std::time_t now);

    // One key or value escaped as it is written.
    static std::string escape(std::string_view utf8, bool isKey);
    static void appendEscaped(std::string& out, std::string_view utf8, bool isKey);
    // The two comment lines that start a written text.
    static std::string header(std::string_view comment, std::time_t now);
    // Appends one "key=value" line.
    static void appendEntry(std::string& out, std::string_view key, std::string_view value);
    // "Mon Dec 14 08:19:29 UTC 2026" in local time, English names.
    static std::string dateText(std::time_t when);
};

}  // namespace gaming::client
