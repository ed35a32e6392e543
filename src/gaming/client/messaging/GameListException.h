#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A game-list answer the client cannot use, or a request it refuses to send.
class GameListException : public std::runtime_error {
public:
    explicit GameListException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gaming::client
