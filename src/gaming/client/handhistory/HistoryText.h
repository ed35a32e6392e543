#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// How hand-history records write their elements: tab-indented lines ending
// in CR LF, attributes in double quotes. Values come from the server and
// from other players (names, chat, hand texts), so every value is escaped:
// a quote or an angle bracket in a nickname cannot end the attribute or
// start an element, and a NUL never reaches the file.
class HistoryText {
public:
    HistoryText() = delete;

    static constexpr std::string_view LINE_END = "\r\n";

    // The value with &, <, >, " and ' as entities, CR, LF and TAB as
    // character references, NUL and other control characters dropped.
    static std::string escape(std::string_view value);
    // For an attribute of the viewer's menus: &, <, > and " as entities, the
    // apostrophe kept as it is, every control character (CR, LF and TAB too)
    // dropped.
    static std::string escapeForMenu(std::string_view value);
    // ` name="value"`, the value escaped; a missing value is written "null".
    static void attributeOrNull(std::string& out, std::string_view name,
                                const std::optional<std::string>& value);
    static void attribute(std::string& out, std::string_view name, std::string_view value);
    // The attribute only when the value is present.
    static void optionalAttribute(std::string& out, std::string_view name,
                                  const std::optional<std::string>& value);
};

}  // namespace gaming::client
