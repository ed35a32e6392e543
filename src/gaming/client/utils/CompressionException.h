#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A compression or decompression failure; carries a message text only.
class CompressionException : public std::runtime_error {
public:
    explicit CompressionException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gaming::client
