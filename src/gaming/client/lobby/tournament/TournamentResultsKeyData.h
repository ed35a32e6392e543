#pragma once

#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a row of a tournament's prize list; its text is the finishing place.
// Nothing is read back from it.
class TournamentResultsKeyData : public TableKeyData {
public:
    explicit TournamentResultsKeyData(std::string key) : TableKeyData(std::move(key), false) {}

    void updateKey(const std::string& text) override { setKey(text); }
};

}  // namespace gaming::client
