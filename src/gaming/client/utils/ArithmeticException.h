#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A calculation without a representable result: division by zero, or a value
// beyond the range of the number type (never silently wrapped).
class ArithmeticException : public std::runtime_error {
public:
    explicit ArithmeticException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gaming::client
