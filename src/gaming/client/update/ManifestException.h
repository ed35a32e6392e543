#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A manifest location failed: unreachable, a bad answer or an unreadable line.
class ManifestException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gaming::client
