#pragma once

#include <string>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// The key of a transaction-history row: "<transaction id>|<status key>|<kind key>".
class CashierKeyData : public TableKeyData {
public:
    static constexpr const char* ROW_KEY_DELIMITER = "|";

    explicit CashierKeyData(std::string key) : TableKeyData(std::move(key), false) {}

    void updateKey(const std::string& text) override { setKey(text); }
};

}  // namespace gaming::client
