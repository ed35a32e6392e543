#pragma once

#include <stdexcept>

namespace gaming::client {

// Work posted to a display that has been disposed.
class DisplayDisposedException : public std::runtime_error {
public:
    DisplayDisposedException() : std::runtime_error("Device is disposed") {}
};

}  // namespace gaming::client
