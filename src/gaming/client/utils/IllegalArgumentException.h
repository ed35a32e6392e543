#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// An argument that a function cannot work with (an empty delimiter, a missing
// text where one is required, an offset outside the bytes given).
class IllegalArgumentException : public std::runtime_error {
public:
    explicit IllegalArgumentException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gaming::client
