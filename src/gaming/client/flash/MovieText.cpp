#include "gaming/client/flash/MovieText.h"

#include <algorithm>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

std::string_view separatorsOf(MovieField::Place place) {
    switch (place) {
        case MovieField::Place::REST:
            return "";
        case MovieField::Place::FIELD:
            return ",%";
        case MovieField::Place::LIST:
            return "|#%";
        case MovieField::Place::ENTRY:
            return ",|#%";
        case MovieField::Place::WORD:
            return " ,%";
    }
    return ",|#%";
}

}  // namespace

bool MovieField::fits(std::string_view value, Place place) {
    const std::string_view refused = separatorsOf(place);
    return std::none_of(value.begin(), value.end(), [refused](char c) {
        return isControl(c) || refused.find(c) != std::string_view::npos;
    });
}

std::optional<std::string> MovieField::fit(const std::optional<std::string>& value, Place place) {
    if (!value) return std::nullopt;
    if (!fitView(*value, place)) return std::nullopt;
    return value;
}

std::optional<std::string_view> MovieField::fitView(std::optional<std::string_view> value, Place place) {
    if (!value) return std::nullopt;
    if (!fits(*value, place)) {
        LogMgr::writeToLog("Refused a server value that would add to a movie text: " + printable(*value));
        return std::nullopt;
    }
    return value;
}

std::string MovieField::field(const std::optional<std::string>& value, std::string_view empty, Place place) {
    auto fitted = fit(value, place);
    return fitted ? std::move(*fitted) : std::string(empty);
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
    if (!first) text.push_back(',');
    first = false;
}

MovieText& MovieText::value(const std::optional<std::string>& v, std::string_view empty, Place place) {
    separate();
    text += MovieField::field(v, empty, place);
    return *this;
}

MovieText& MovieText::own(std::string_view field) {
    separate();
    text += field;
    return *this;
}

}  // namespace gaming::client
