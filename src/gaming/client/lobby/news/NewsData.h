#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// One news item.
struct NewsData {
    // The item as the movies' ticker reads it: id, type, text, display type,
    // command, display time and real-play flag joined by "|"; an unset text
    // reads "null", except the command, which is left empty.
    std::string toListItem() const {
        auto text = [](const std::optional<std::string>& t) { return t.value_or("null"); };
        return std::to_string(newsId) + "|" + text(newsType) + "|" + text(newsText) + "|" +
               text(newsDisplayType) + "|" + fsCommand.value_or("") + "|" + std::to_string(newsDisplayTime) +
               "|" + text(realPlay);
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
