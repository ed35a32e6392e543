#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A filter value that the column it is typed for cannot take; the message is
// the one the player is shown.
class FilterValueException : public std::runtime_error {
public:
    explicit FilterValueException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gaming::client
