#pragma once

#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The row object of the tournament levels grid: it has no key text, no
// colours and no image of its own.
class TournamentLevelKeyData : public TableKeyData {
public:
    TournamentLevelKeyData() : TableKeyData("", false) {}
    void updateKey(const std::string&) override {}  // a level row has no key to change
};

}  // namespace gaming::client
