#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// Where the player's blackjack autoplay options and strategy table are kept between sessions
// (the user file, under the player's nickname). The values are the movie's own texts.
class BlackjackPlayerStore {
public:
    virtual ~BlackjackPlayerStore() = default;
    virtual std::optional<std::string> loadOptions() = 0;
    virtual std::optional<std::string> loadStrategy() = 0;
    virtual void saveOptions(const std::string& options) = 0;
    virtual void saveStrategy(const std::string& strategy) = 0;
};

}  // namespace gaming::client
