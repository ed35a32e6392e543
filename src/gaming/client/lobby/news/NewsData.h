#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// One news item.
struct NewsData {
    std::optional<std::string> newsType;
    int64_t newsId = 0;
    int64_t newsDisplayTime = 0;
    std::optional<std::string> newsDisplayType;
    std::optional<std::string> newsText;
    std::optional<std::string> fsCommand;
    std::optional<std::string> realPlay;
};

}  // namespace gaming::client
