/*
 * Turns raw values into text that can stand inside a double-quoted XML attribute, and appends
 * whole attributes to a record being built. One loop serves both the stored records and the
 * viewer's menu, with a flag for the few characters they treat differently. The attribute writers
 * go through the record form, so callers pass raw values: escaping twice would turn an ampersand
 * into "&amp;amp;".
 */
#include "gaming/client/handhistory/HistoryText.h"

namespace gaming::client {

namespace {

// Both escapes walk the value the same way; a record also writes the
// apostrophe as an entity and keeps line breaks and tabs as references.
std::string escaped(std::string_view value, bool record) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                if (record)
                    out += "&apos;";
                else
                    out.push_back(c);
                break;
            // An XML reader turns a literal line break or tab in an attribute into a space; a
            // character reference survives. It also keeps the value on one line, and the files are
            // read back line by line.
            case '\r':
                if (record) out += "&#13;";
                break;
            case '\n':
                if (record) out += "&#10;";
                break;
            case '\t':
                if (record) out += "&#9;";
                break;
            // The cast matters for UTF-8: where char is signed, byte 0xC3 is -61 and would be
            // dropped as a control character.
            default:
                // Other control characters are not allowed in an XML document at all.
                if (static_cast<unsigned char>(c) < 0x20) break;
                out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::string HistoryText::escape(std::string_view value) {
    return escaped(value, true);
}

std::string HistoryText::escapeForMenu(std::string_view value) {
    return escaped(value, false);
}

// Only the value is escaped; the name is copied as it is and must be a valid attribute name.
void HistoryText::attribute(std::string& out, std::string_view name, std::string_view value) {
    out.push_back(' ');
    out.append(name);
    out += "=\"";
    out += escape(value);
    out.push_back('"');
}

void HistoryText::attributeOrNull(std::string& out, std::string_view name,
                                  const std::optional<std::string>& value) {
    // Once written, a missing value and the text "null" look the same.
    attribute(out, name, value ? std::string_view(*value) : std::string_view("null"));
}

void HistoryText::optionalAttribute(std::string& out, std::string_view name,
                                    const std::optional<std::string>& value) {
    // An empty string counts as present and is written as an empty attribute.
    if (value) attribute(out, name, std::string_view(*value));
}

}  // namespace gaming::client
