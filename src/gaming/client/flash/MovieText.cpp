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

// What free text shows for a separator of its text: a character that reads as it and that the
// engine's own font draws (its subset of Noto Sans has no full-width forms, which showed as
// nothing: "50% sure" read "50 sure").
std::string_view standIn(char c) {
    switch (c) {
        case ',':
            return "\xE2\x80\x9A";  // U+201A, a low single quotation mark
        case '|':
            return "\xC7\x80";  // U+01C0, a Latin letter drawn as a bar
        case '#':
            return "\xE2\x8B\x95";  // U+22D5, "equal and parallel to"
        case '%':
            return "\xE2\x81\x92";  // U+2052, the commercial minus sign
        case '~':
            return "\xE2\x88\xBC";  // U+223C, the tilde operator
    }
    // (The texts' separators are those above and the blank, which free text keeps: nothing else
    // comes here; should it, it goes rather than part its text.)
    return "";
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
            out += standIn(c);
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
            out += standIn(c);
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
