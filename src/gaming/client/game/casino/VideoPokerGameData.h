#pragma once

#include <cstdint>

#include "gaming/client/game/ClientGameData.h"

namespace gaming::client {

// A video poker machine to create: how many hands are dealt at once.
class VideoPokerGameData : public ClientGameData {
public:
    VideoPokerGameData() = default;

    int32_t getNumberHands() const { return numberHands; }
    void setNumberHands(int32_t value) { numberHands = value; }

private:
    int32_t numberHands = 1;
};

}  // namespace gaming::client
