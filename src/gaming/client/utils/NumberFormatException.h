#pragma once

#include <string>

#include "gaming/client/utils/IllegalArgumentException.h"

namespace gaming::client {

// A text that is not a number of the kind asked for.
class NumberFormatException : public IllegalArgumentException {
public:
    explicit NumberFormatException(const std::string& message) : IllegalArgumentException(message) {}
};

}  // namespace gaming::client
