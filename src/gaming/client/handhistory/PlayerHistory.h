#pragma once

#include <optional>
#include <string>

#include "gaming/client/handhistory/History.h"

namespace gaming::client {

// A player at a table: nickname and balance as the server sent them.
class PlayerHistory : public History {
public:
    PlayerHistory(std::optional<std::string> nickname, std::optional<std::string> balance)
        : nickname(std::move(nickname)), balance(std::move(balance)) {}

    const std::optional<std::string>& getNickname() const { return nickname; }
    void setNickname(std::optional<std::string> v) { nickname = std::move(v); }
    const std::optional<std::string>& getBalance() const { return balance; }
    void setBalance(std::optional<std::string> v) { balance = std::move(v); }

protected:
    std::optional<std::string> nickname;
    std::optional<std::string> balance;
};

}  // namespace gaming::client
