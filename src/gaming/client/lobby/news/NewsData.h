#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/flash/MovieText.h"

namespace gaming::client {

// One news item.
struct NewsData {
    // The item as the movies' ticker reads it: id, type, text, display type,
    // command, display time and real-play flag joined by "|"; an unset text
    // reads "null", except the command, which is left empty. The news text is
    // the site's own words: a "~" or "|" in it shows as a stand-in that reads as it
    // rather than start an item or a field. The other members are codes, and
    // one that would start an item or a field is refused as an unset one.
    std::string toListItem() const {
        const std::string_view separators = MovieTexts::NEWS.separators;
        auto code = [separators](const std::optional<std::string>& t, std::string_view unset = "null") {
            return MovieField::field(t, unset, MovieField::Place::ENTRY, separators);
        };
        return std::to_string(newsId) + "|" + code(newsType) + "|" +
               (newsText ? MovieField::freeText(*newsText, MovieTexts::NEWS) : "null") + "|" +
               code(newsDisplayType) + "|" + code(fsCommand, "") + "|" + std::to_string(newsDisplayTime) +
               "|" + code(realPlay);
    }

    std::optional<std::string> newsType;
    int64_t newsId = 0;
    int64_t newsDisplayTime = 0;
    std::optional<std::string> newsDisplayType;
    std::optional<std::string> newsText;
    std::optional<std::string> fsCommand;
    std::optional<std::string> realPlay;
};

}  // namespace gaming::client
