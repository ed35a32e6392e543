#pragma once

#include "gaming/client/game/casino/CasinoTableGameData.h"

namespace gaming::client {

// A roulette table to create.
class RouletteGameData : public CasinoTableGameData {
public:
    RouletteGameData() = default;
};

}  // namespace gaming::client
