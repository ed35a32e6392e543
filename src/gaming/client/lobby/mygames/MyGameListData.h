#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace gaming::client {

// One open game of the player, as the game-list server lists it.
struct MyGameListData {
    int32_t serverID = 0;
    int64_t instanceID = 0;
    int64_t gameNumber = 0;
    int64_t tournamentInstanceId = 0;
    int32_t gameTypeID = 0;
    std::optional<std::string> status;
    std::optional<std::string> gameName;
};

}  // namespace gaming::client
