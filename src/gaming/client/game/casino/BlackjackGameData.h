#pragma once

#include "gaming/client/game/casino/CasinoTableGameData.h"

namespace gaming::client {

// A blackjack table to create.
class BlackjackGameData : public CasinoTableGameData {
public:
    BlackjackGameData() = default;
};

}  // namespace gaming::client
