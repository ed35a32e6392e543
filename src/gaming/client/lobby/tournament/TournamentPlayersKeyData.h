#pragma once

#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a row of a tournament's player and result list; its text is the player's table number, "0" for a
// finished player. Nothing is read back from it.
class TournamentPlayersKeyData : public TableKeyData {
public:
    explicit TournamentPlayersKeyData(std::string key) : TableKeyData(std::move(key), false) {}

    void updateKey(const std::string& text) override { setKey(text); }
};

}  // namespace gaming::client
