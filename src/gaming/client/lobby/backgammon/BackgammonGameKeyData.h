#pragma once

#include <string>

#include "gaming/client/lobby/LobbyTableKeyData.h"

namespace gaming::client {

// The key of a backgammon match row: instance id, server id, private flag
// ("true") and real-money flag ("true" or "false") joined with "|".
class BackgammonGameKeyData : public LobbyTableKeyData {
public:
    explicit BackgammonGameKeyData(std::string key);

    // With at least four parts: a third part "true" marks the game private, a fourth part "true"
    // real money; other values leave the flags as they are.
    void updateKey(const std::string& text) override;
};

}  // namespace gaming::client
