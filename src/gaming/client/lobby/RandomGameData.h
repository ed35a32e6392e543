#pragma once

#include <cstdint>

namespace gaming::client {

// A game chosen for quick start.
struct RandomGameData {
    int32_t serverId = 0;
    int64_t id = 0;
    int32_t gameTypeId = 0;
};

}  // namespace gaming::client
