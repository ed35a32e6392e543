#pragma once

#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a row of a tournament's table list: instance id, server id and game name joined with "|".
// Nothing is read back from it.
class TournamentTableListKeyData : public TableKeyData {
public:
    explicit TournamentTableListKeyData(std::string key) : TableKeyData(std::move(key), false) {}

    void updateKey(const std::string& text) override { setKey(text); }
};

}  // namespace gaming::client
