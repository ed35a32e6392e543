#pragma once

#include <string>

namespace gaming::client {

// A panel told of the player's new balance text (the table and casino panels).
class WalletListener {
public:
    virtual ~WalletListener() = default;
    virtual void walletUpdated(const std::string& balance) = 0;
};

}  // namespace gaming::client
