/*
 * Assembles the table movie's text commands and fits single values into them. A value is checked
 * by MovieField against the separators of the text it goes into; what does not fit becomes that
 * place's fallback, and appendFields then joins the accepted pieces with commas. The helpers hold
 * no state. Those that return a view point into the caller's value or fallback, while those that
 * rewrite characters return a string of their own.
 */
#include "gaming/client/game/poker/PokerCommandFormat.h"

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"

namespace gaming::client {

namespace {

using Place = MovieField::Place;

// A missing value and one that does not fit come out the same way, as the fallback. The result is
// a view of one of the two arguments, so both must outlive it.
std::string_view fitOr(const MovieTextShape& in, PokerCommandFormat::Text value, Place place,
                       std::string_view fallback) {
    const PokerCommandFormat::Text fitted = MovieField::fitView(value, place, in.separators);
    return fitted ? *fitted : fallback;
}

}  // namespace

std::string_view PokerCommandFormat::orDefault(const MovieTextShape& in, Text value,
                                               std::string_view fallback) {
    return fitOr(in, value, Place::FIELD, fallback);
}

std::string_view PokerCommandFormat::wordOrNull(const MovieTextShape& in, Text value) {
    return fitOr(in, value, Place::WORD, "null");
}

std::string_view PokerCommandFormat::wordOrEmpty(const MovieTextShape& in, Text value) {
    return fitOr(in, value, Place::WORD, {});
}

PokerCommandFormat::Text PokerCommandFormat::playerName(const MovieTextShape& in, Text name, Place place) {
    if (!name) return std::nullopt;
    // The name is handed back exactly as given or not at all; a shortened or altered name is never
    // returned.
    if (MovieField::fits(*name, place, in.separators)) return name;
    LogMgr::writeToLog("A player's name that a " + std::string(in.movie) +
                       " text cannot carry is not written there: " + MovieField::printable(*name));
    return std::nullopt;
}

PokerCommandFormat::Text PokerCommandFormat::asSentList(const MovieTextShape& in, Text list) {
    return MovieField::fitView(list, Place::LIST, in.separators);
}

std::string_view PokerCommandFormat::restOrEmpty(const MovieTextShape& in, Text value) {
    const Text fitted = MovieField::fitView(value, Place::REST, in.separators);
    return fitted ? *fitted : std::string_view();
}

std::string PokerCommandFormat::wrapped(std::string_view text) {
    return std::string(FlashConstants::MSG_STRING_DELIMITER)
        .append(MovieField::freeText(text))
        .append(FlashConstants::MSG_STRING_DELIMITER);
}

// The blank after the name is written even for an empty field list, so callers can append their
// own text directly behind it.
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
        // The comma depends on the position and not on the content, so empty fields keep their
        // place: "3", "" and "" give "3,,".
        if (!first) text.append(FlashConstants::MSG_FIELD_DELIMITER);
        text.append(field);
        first = false;
    }
    return text;
}

std::string PokerCommandFormat::replaceEvery(std::string_view text, std::string_view from,
                                             std::string_view to) {
    // An empty search text would be found at the same position again and again, and the loop below
    // would not end.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
        out.append(text.substr(start, at - start)).append(to);
        // The search goes on behind the match in the original text, so a replacement that contains
        // the searched text is not replaced again.
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

std::optional<std::string> PokerCommandFormat::cardList(const MovieTextShape& in, Text cards) {
    // Checked before the commas are replaced: afterwards a "|" that came with the list could not
    // be told from one written here.
    const Text fitted = asSentList(in, cards);
    if (!fitted) return std::nullopt;
    return replaceEvery(*fitted, FlashConstants::MSG_FIELD_DELIMITER, FlashConstants::MSG_LIST_SEPERATOR);
}

// For example "bg/my table.png" becomes "bg'my^table.png". The path is checked first, so a refused
// one gives an empty string.
std::string PokerCommandFormat::encodeFileName(const MovieTextShape& in, Text given) {
    const Text path = MovieField::fitView(given, Place::FIELD, in.separators);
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

std::string PokerCommandFormat::freeText(const MovieTextShape& in, Text given) {
    const Text text = MovieField::fitView(given, Place::FIELD, in.separators);
    return text ? replaceEvery(*text, " ", FlashConstants::MSG_SPACE_DELIMITER) : std::string();
}

std::string PokerCommandFormat::tagText(Text given, const MovieTextShape& text) {
    if (!given) return {};
    // Blanks are replaced before the check, so a blank cannot get the tag refused in a text whose
    // parts are separated by blanks: "Reg #2" is checked as "Reg_#2".
    const std::string tag = replaceEvery(*given, " ", "_");
    // Copied into a string because the view returned by in() may point into the local tag.
    return std::string(in(text, tag, Place::ENTRY));
}

std::string_view PokerCommandFormat::in(const MovieTextShape& text, Text value, Place place,
                                        std::string_view fallback) {
    return fitOr(text, value, place, fallback);
}

}  // namespace gaming::client
