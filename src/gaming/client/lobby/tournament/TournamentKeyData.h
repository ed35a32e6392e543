#pragma once

#include <string>

#include "gaming/client/lobby/LobbyTableKeyData.h"

namespace gaming::client {

// The key of a tournament or sit-and-go row: instance id, server id,
// tournament number, private flag ("P"), money flag ("P" for play money),
// name, limit letter and game type id joined with "|".
class TournamentKeyData : public LobbyTableKeyData {
public:
    explicit TournamentKeyData(std::string key);

    // With fewer than seven parts only the text changes. The numbers are read
    // in key order; the first that does not parse ends the reading with the
    // fields read so far.
    void updateKey(const std::string& text) override;
};

}  // namespace gaming::client
