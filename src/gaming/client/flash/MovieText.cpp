#include "gaming/client/flash/MovieText.h"

#include <algorithm>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// The separators that would end a value at its place, when its text uses them.
std::string_view separatorsOf(MovieField::Place place) {
    switch (place) {
        case MovieField::Place::REST:
            return "";
        case MovieField::Place::FIELD:
            return ",%~";
        case MovieField::Place::LEAD:
            return ",";
        case MovieField::Place::LIST:
            return "|#%~";
        case MovieField::Place::ENTRY:
            return ",|#%~";
        case MovieField::Place::WORD:
            return " ,%~";
        case MovieField::Place::WRAPPED:
            return "%";
    }
    return ",|#%~";
}

bool refuses(std::string_view separators, MovieField::Place place, char c) {
    return separators.find(c) != std::string_view::npos &&
           separatorsOf(place).find(c) != std::string_view::npos;
}

// The full-width form of a printable ASCII character (U+FF01 to U+FF5E), in UTF-8.
std::string fullWidth(char c) {
    const unsigned code = 0xFF00u + static_cast<unsigned char>(c) - 0x20u;
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

bool MovieField::fits(std::string_view value, Place place, std::string_view separators) {
    return std::none_of(value.begin(), value.end(),
                        [&](char c) { return isControl(c) || refuses(separators, place, c); });
}

std::optional<std::string> MovieField::fit(const std::optional<std::string>& value, Place place,
                                           std::string_view separators) {
    if (!value) return std::nullopt;
    if (!fitView(*value, place, separators)) return std::nullopt;
    return value;
}

std::optional<std::string_view> MovieField::fitView(std::optional<std::string_view> value, Place place,
                                                    std::string_view separators) {
    if (!value) return std::nullopt;
    if (!fits(*value, place, separators)) {
        LogMgr::writeToLog("Refused a server value that would add to a movie text: " + printable(*value));
        return std::nullopt;
    }
    return value;
}

std::string MovieField::field(const std::optional<std::string>& value, std::string_view empty, Place place,
                              std::string_view separators) {
    if (!value || !fitView(*value, place, separators)) return std::string(empty);
    return *value;
}

std::string MovieField::freeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isControl(c)) continue;
        if (c == '%')
            out += "\xEF\xBC\x85";  // U+FF05, the full-width percent sign
        else
            out.push_back(c);
    }
    return out;
}

std::string MovieField::freeText(std::string_view text, std::string_view separators) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (isControl(c)) continue;
        if (separators.find(c) != std::string_view::npos && c != ' ')
            out += fullWidth(c);
        else
            out.push_back(c);
    }
    return out;
}

std::string MovieField::withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!isControl(c)) out.push_back(c);
    return out;
}

std::string MovieField::printable(std::string_view value) {
    constexpr size_t SHOWN = 200;
    std::string out;
    for (char c : value.substr(0, SHOWN)) out.push_back(isControl(c) ? '?' : c);
    if (value.size() > SHOWN) out += "...";
    return out;
}

void MovieText::separate() {
    if (!first) text.push_back(between);
    first = false;
}

MovieText& MovieText::value(const std::optional<std::string>& v, std::string_view empty, Place place) {
    separate();
    text += MovieField::field(v, empty, place, separators);
    return *this;
}

MovieText& MovieText::own(std::string_view field) {
    separate();
    text += field;
    return *this;
}

}  // namespace gaming::client
