#pragma once

#include <stdexcept>

namespace gaming::client {

// A router text that cannot be read, or a message that cannot be written. Distinct from a
// text that merely holds no message, which reads as none.
class XMLParserException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gaming::client
