#pragma once

#include "gaming/client/game/casino/CasinoTableGameData.h"

namespace gaming::client {

// A Caribbean stud table to create.
class CaribbeanStudGameData : public CasinoTableGameData {
public:
    CaribbeanStudGameData() = default;
};

}  // namespace gaming::client
