#pragma once

#include <cstdint>
#include <optional>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// The stakes of one casino game type.
struct GameStakesData {
    int32_t gameTypeId = 0;
    int32_t numberOfHands = 0;
    std::optional<Decimal> minBet;
    std::optional<Decimal> maxBet;
};

}  // namespace gaming::client
