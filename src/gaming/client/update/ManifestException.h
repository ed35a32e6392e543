#pragma once

#include <stdexcept>
#include <string>

namespace gaming::client {

// A manifest location failed: unreachable, a bad answer or an unreadable line.
class ManifestException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The manifest was read but asks for something the client will not do: a
// target outside the installation, or a file required at start-up that has
// no valid checksum.
class ManifestRefusedException : public ManifestException {
public:
    using ManifestException::ManifestException;
};

}  // namespace gaming::client
