#pragma once

#include <stdexcept>

namespace gaming::client {

// A router frame that cannot be taken apart or decoded: a length field that is not four decimal
// digits of at least 4, a payload that does not inflate, inflates beyond the bound or is not
// UTF-8 text, or an outgoing message that does not fit in a frame.
class RouterFrameException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace gaming::client
