#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A task handed to a timer or executor that has been shut down.
class RejectedExecutionException : public std::runtime_error {
public:
    explicit RejectedExecutionException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace gaming::client
