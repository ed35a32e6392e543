#include "gaming/client/handhistory/HistoryText.h"

namespace gaming::client {

std::string HistoryText::escape(std::string_view value) {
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
                out += "&apos;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\t':
                out += "&#9;";
                break;
            default:
                // Other control characters are not allowed in an XML document at all.
                if (static_cast<unsigned char>(c) < 0x20) break;
                out.push_back(c);
        }
    }
    return out;
}

void HistoryText::attribute(std::string& out, std::string_view name, std::string_view value) {
    out.push_back(' ');
    out.append(name);
    out += "=\"";
    out += escape(value);
    out.push_back('"');
}

void HistoryText::attributeOrNull(std::string& out, std::string_view name,
                                  const std::optional<std::string>& value) {
    attribute(out, name, value ? std::string_view(*value) : std::string_view("null"));
}

void HistoryText::optionalAttribute(std::string& out, std::string_view name,
                                    const std::optional<std::string>& value) {
    if (value) attribute(out, name, std::string_view(*value));
}

}  // namespace gaming::client
