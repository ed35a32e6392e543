#include "gaming/client/game/poker/PokerCommandFormat.h"

#include "gaming/client/flash/FlashConstants.h"

namespace gaming::client {

std::string PokerCommandFormat::gameState(std::string_view name,
                                          std::initializer_list<std::string_view> fields) {
    std::string text(GAME_STATE);
    text.append(name).append(" ");
    return appendFields(text, fields);
}

std::string& PokerCommandFormat::appendFields(std::string& text,
                                              std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) text.append(FlashConstants::MSG_FIELD_DELIMITER);
        text.append(field);
        first = false;
    }
    return text;
}

std::string PokerCommandFormat::replaceEvery(std::string_view text, std::string_view from,
                                             std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::optional<std::string> PokerCommandFormat::cardList(Text cards) {
    if (!cards) return std::nullopt;
    return replaceEvery(*cards, FlashConstants::MSG_FIELD_DELIMITER, FlashConstants::MSG_LIST_SEPERATOR);
}

std::string PokerCommandFormat::encodeFileName(Text path) {
    if (!path) return {};
    std::string out;
    out.reserve(path->size());
    for (char c : *path) {
        switch (c) {
            case '\\':
            case '/':
                out += '\'';
                break;
            case ' ':
                out += '^';
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string PokerCommandFormat::freeText(Text text) {
    return text ? replaceEvery(*text, " ", FlashConstants::MSG_SPACE_DELIMITER) : std::string();
}

std::string PokerCommandFormat::tagText(Text text) {
    return text ? replaceEvery(*text, " ", "_") : std::string();
}

}  // namespace gaming::client
